// The unit configuration commands against any line: the input chooses the
// command, the value it writes, where the tick counter starts, and what
// arrives on the line and when. Whatever comes, a command must end within its
// attempts' time, give InputLen back, and never make up characters.
#include "fakecomm.h"
#include "link/module1link.h"
#include "platform/msgbox.h"

#include "fuzzcheck.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {
struct Operation {
    bool (*run)(SerialControl &, QString &);
    const char *letters;
    int attempts;
    bool writes;
};

const Operation kOperations[] = {
    {ReadUnitID, "dr", 5, false},
    {ReadUnitIPAddress, "nri", 5, false},
    {ReadUnitSubnetMask, "nrs", 5, false},
    {ReadUnitGatewayAddress, "nrg", 5, false},
    {ReadUnitEthernetAddress, "nre", 5, false},
    {WriteUnitIPAddress, "ni", 2, true},
    {WriteUnitSubnetMask, "ns", 2, true},
    {WriteUnitGatewayAddress, "ng", 2, true},
    {WriteUnitEthernetAddress, "ne", 2, true},
};

} // namespace

// The input, byte by byte (missing bytes read as 0): the operation; InputLen
// before the call (2 bytes); where the tick counter starts (4 bytes, so it
// may wrap during the call); a flags byte (bits 0-1: ms each read of Input
// takes; bit 7: Input fails on read 1 + bits 2-6); the length of the value a
// write sends, and the value. The rest is the line: records of a delay (in
// 20 ms steps after the record before, so a reply can miss its attempt), a
// length and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t pos = 0;
    auto next = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };
    auto take = [&](size_t n) {
        const size_t k = std::min(n, size - pos);
        const QByteArray bytes(reinterpret_cast<const char *>(data + pos), qsizetype(k));
        pos += k;
        return bytes;
    };

    const Operation &op = kOperations[next() % std::size(kOperations)];
    const auto savedLen = int16_t((next() | next() << 8) & 0x7FFF);
    uint32_t start = 0;
    for (int i = 0; i < 4; ++i)
        start = start << 8 | next();
    const uint8_t flags = next();
    const QByteArray value = take(next() % 41);

    FakeClock clock(start);
    FakeComm comm(clock);
    comm.MsPerInput = flags & 3;
    comm.ThrowOnInput = (flags & 0x80) ? 1 + ((flags >> 2) & 0x1F) : 0;
    comm.setPortOpen(true);
    comm.setInputLen(savedLen);

    uint64_t at = 0;
    int arrived = 0;
    while (pos < size) {
        at += 20u * next();
        const QByteArray chunk = take(next());
        comm.Arrive(at, chunk);
        arrived += int(chunk.size());
    }

    int boxes = 0;
    SetMsgBoxResponder([&boxes](const MsgBoxCall &) {
        ++boxes;
        return int(vbOK);
    });

    const QString sent = op.writes ? QString::fromLatin1(value) : QString();
    QString reply = sent;
    bool raised = false;
    try {
        op.run(comm, reply);
    } catch (const CommError &) {
        raised = true; // the line failed: the caller's error exit
    } catch (const std::invalid_argument &) {
        raised = true; // an accepted line too short for its strip
    }
    SetMsgBoxResponder({});

    FUZZ_CHECK(comm.InputLen() == savedLen);
    // An attempt stops waiting at 2000 ms (a read may carry it a little past).
    FUZZ_CHECK(clock.Elapsed() <= uint64_t(op.attempts) * (2000 + comm.MsPerInput));
    FUZZ_CHECK(comm.Outputs.size() <= op.attempts);
    // Every attempt sends the same command, the value as it went in.
    for (const QString &out : comm.Outputs)
        FUZZ_CHECK(out == QLatin1String(op.letters) + sent + QLatin1Char('\r'));
    FUZZ_CHECK(boxes <= op.attempts);
    // Reply is cut from what arrived; only a failure before the first reply
    // wait leaves the value that went in.
    FUZZ_CHECK(reply.size() <= arrived || (raised && reply == sent));
    return 0;
}
