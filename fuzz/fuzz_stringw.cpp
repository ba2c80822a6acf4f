// Text to a 0-ended byte buffer and back, with buffers of exactly size + 1
// bytes on the heap so that any touch outside them is a sanitizer report.
// Beyond staying inside, both must do what the driver buffers rely on.
#include "session/stringw.h"

#include "fuzzcheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Sizes up to a little past the serial window's 256, and negative ones.
    const auto last = in.ConsumeIntegralInRange<int16_t>(-2, 300);
    const size_t bytes = last >= 0 ? size_t(last) + 1 : 0;

    // Any UTF-16, unpaired surrogates included.
    const std::vector<uint8_t> units = in.ConsumeBytes<uint8_t>(2 * in.ConsumeIntegralInRange<size_t>(0, 320));
    QString text;
    for (size_t i = 0; i + 1 < units.size(); i += 2)
        text += QChar(char16_t(units[i] | units[i + 1] << 8));

    // StringToBytes: the first characters, a 0 after them, the rest untouched.
    const uint8_t fill = in.ConsumeIntegral<uint8_t>();
    std::unique_ptr<uint8_t[]> buffer(bytes ? new uint8_t[bytes] : nullptr);
    if (bytes)
        std::memset(buffer.get(), fill, bytes);
    StringToBytes(text, buffer.get(), last);
    if (bytes) {
        // At most one byte per UTF-16 unit, then the 0; nothing past that moves.
        const size_t reach = size_t(std::min<qsizetype>(text.size(), last));
        bool ended = false;
        for (size_t i = 0; i <= reach; ++i)
            ended = ended || buffer[i] == 0;
        FUZZ_CHECK(ended);
        for (size_t i = reach + 1; i < bytes; ++i)
            FUZZ_CHECK(buffer[i] == fill);
    }

    // BytesToString: appends the bytes before the first 0, at most size of them.
    const std::vector<uint8_t> raw = in.ConsumeBytes<uint8_t>(bytes);
    std::unique_ptr<uint8_t[]> source(bytes ? new uint8_t[bytes] : nullptr);
    if (bytes) {
        std::memset(source.get(), 0x55, bytes);
        if (!raw.empty())
            std::memcpy(source.get(), raw.data(), raw.size());
    }
    const QString before = QString::fromLatin1(in.ConsumeRandomLengthString(8));
    QString appended = before;
    BytesToString(source.get(), appended, last);
    FUZZ_CHECK(appended.startsWith(before));
    const QString added = appended.mid(before.size());
    if (last <= 0) {
        FUZZ_CHECK(added.isEmpty());
    } else {
        size_t n = 0;
        while (n < size_t(last) && source[n] != 0)
            ++n;
        FUZZ_CHECK(added == QString::fromLatin1(reinterpret_cast<const char *>(source.get()), qsizetype(n)));
    }

    // A text that fits goes through and comes back as it was.
    if (bytes && last > 0) {
        QString latin;
        for (QChar c : text)
            if (c.unicode() != 0 && c.unicode() <= 0xFF && latin.size() < last)
                latin += c;
        StringToBytes(latin, buffer.get(), last);
        QString back;
        BytesToString(buffer.get(), back, last);
        FUZZ_CHECK(back == latin);
    }
    return 0;
}
