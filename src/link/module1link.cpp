#include "link/module1link.h"

#include "platform/msgbox.h"
#include "platform/serialcontrol.h"
#include "platform/tickcount.h"

#include <stdexcept>

const char *const AttentionSequence = "@@@@\r";

namespace {
constexpr uint32_t kAttemptMs = 2000;

enum class ReplyForm {
    Identity, // "D", four hex digits, one more character
    Address,  // "N", the letter, the value, four characters, line end
    Ethernet, // "N", "e", the value, line end
};

struct Command {
    const char *letters;
    int attempts;
    bool sendsValue;
    ReplyForm form;
    char letter; // second character of an accepted address reply
};

bool isIdentityReply(const QString &line)
{
    if (line.size() != 6 || line[0] != QLatin1Char('D'))
        return false;
    for (int i = 1; i <= 4; ++i) {
        const char16_t c = line[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

bool judgeIdentity(QString &Reply)
{
    if (!isIdentityReply(Reply))
        return false;
    Reply = Reply.mid(1, 4);
    for (const char *known : {"c520", "c510", "c521", "c530", "c531"})
        if (Reply.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    MsgBox(QStringLiteral("Got unknown id ") + Reply, vbOKOnly);
    return false;
}

bool judgeAddress(QString &Reply, const Command &cmd)
{
    if (Reply.size() < 2 || Reply[0] != QLatin1Char('N') || Reply[1] != QLatin1Char(cmd.letter))
        return false;
    const int tail = cmd.form == ReplyForm::Ethernet ? 1 : 5;
    const int keep = Reply.size() - 2 - tail;
    if (keep < 0)
        throw std::invalid_argument("Reply line too short: \"" + Reply.toStdString() + "\"");
    Reply = Reply.mid(2, keep);
    return true;
}

bool hasLineEnd(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Waits for one reply line (or the end of the attempt's time) and returns
// what came, line end included. One character per read, so the line ends
// exactly at its first CR or LF and what follows stays queued. A line longer
// than MaxReplyChars keeps only its start: a device that never sends a line
// end must not grow the text for as long as the wait lasts.
QString receiveLine(SerialControl &Comm)
{
    QString text;
    bool ended = false;
    const uint32_t start = GetTickCount();
    while (!ended) {
        const uint32_t elapsed = GetTickCount() - start; // wraps like the counter
        if (elapsed >= kAttemptMs)
            break;
        const QString c = Comm.Input();
        if (c.isEmpty()) {
            Comm.WaitForInput(static_cast<int>(kAttemptMs - elapsed)); // sleep, don't spin
            continue;
        }
        ended = hasLineEnd(c);
        text += c.left(MaxReplyChars - text.size());
    }
    return text;
}

bool attempts(SerialControl &Comm, QString &Reply, const Command &cmd)
{
    QString out = QLatin1String(cmd.letters);
    if (cmd.sendsValue)
        out += Reply;
    out += QLatin1Char('\r');

    bool success = false;
    for (int attempt = 1; attempt <= cmd.attempts && !success; ++attempt) {
        Comm.setOutput(out);
        Reply = receiveLine(Comm);
        success = cmd.form == ReplyForm::Identity ? judgeIdentity(Reply) : judgeAddress(Reply, cmd);
    }
    return success;
}

bool runCommand(SerialControl &Comm, QString &Reply, const Command &cmd)
{
    const int16_t savedLen = Comm.InputLen();
    Comm.setInputLen(1);
    bool success;
    try {
        success = attempts(Comm, Reply, cmd);
    } catch (...) {
        Comm.setInputLen(savedLen);
        throw;
    }
    Comm.setInputLen(savedLen);
    return success;
}
} // namespace

bool ReadUnitID(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"dr", 5, false, ReplyForm::Identity, 0});
}

bool ReadUnitIPAddress(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"nri", 5, false, ReplyForm::Address, 'i'});
}

bool ReadUnitSubnetMask(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"nrs", 5, false, ReplyForm::Address, 's'});
}

bool ReadUnitGatewayAddress(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"nrg", 5, false, ReplyForm::Address, 'g'});
}

bool ReadUnitEthernetAddress(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"nre", 5, false, ReplyForm::Ethernet, 'e'});
}

bool WriteUnitIPAddress(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"ni", 2, true, ReplyForm::Address, 'i'});
}

bool WriteUnitSubnetMask(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"ns", 2, true, ReplyForm::Address, 's'});
}

bool WriteUnitGatewayAddress(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"ng", 2, true, ReplyForm::Address, 'g'});
}

bool WriteUnitEthernetAddress(SerialControl &Comm, QString &Reply)
{
    return runCommand(Comm, Reply, {"ne", 2, true, ReplyForm::Address, 'e'});
}
