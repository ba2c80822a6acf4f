// The nine unit configuration commands against a scripted line and a fake clock.
#include "fakecomm.h"
#include "link/module1link.h"
#include "testsupport.h"

#include <QtTest>
#include <stdexcept>

namespace {
using Op = bool (*)(SerialControl &, QString &);
// Pairs a data-row name with its command. All nine commands take the line and a string that
// carries the value to write in and the reply text out.
struct NamedOp {
    const char *name;
    Op op;
};
const NamedOp kOps[] = {
    {"ReadUnitID", ReadUnitID},
    {"ReadUnitIPAddress", ReadUnitIPAddress},
    {"ReadUnitSubnetMask", ReadUnitSubnetMask},
    {"ReadUnitGatewayAddress", ReadUnitGatewayAddress},
    {"ReadUnitEthernetAddress", ReadUnitEthernetAddress},
    {"WriteUnitIPAddress", WriteUnitIPAddress},
    {"WriteUnitSubnetMask", WriteUnitSubnetMask},
    {"WriteUnitGatewayAddress", WriteUnitGatewayAddress},
    {"WriteUnitEthernetAddress", WriteUnitEthernetAddress},
};
// A misspelt row name stops the whole run through qFatal instead of failing one row.
Op opNamed(const QString &name)
{
    for (const NamedOp &o : kOps)
        if (name == QLatin1String(o.name))
            return o.op;
    qFatal("no operation %s", qPrintable(name));
}

QStringList repeated(const QString &text, int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << text;
    return list;
}

// Gives one reply per command sent. An empty list means the fake line never answers.
QList<QByteArray> lines(std::initializer_list<const char *> texts)
{
    QList<QByteArray> list;
    for (const char *t : texts)
        list << QByteArray(t);
    return list;
}
} // namespace

class tst_UnitCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void unknownIdentity();
    void attemptsAreSpacedByTheWait_data();
    void attemptsAreSpacedByTheWait();
    void replyAtTheEdgeOfTheWait_data();
    void replyAtTheEdgeOfTheWait();
    void crLfDriftsOneAttemptPerLine();
    void lateLineEndCostsTheNextAttempt();
    void lineTooShortIsAnError_data();
    void lineTooShortIsAnError();
    void portErrorRestoresInputLen();
    void floodWithoutLineEndEndsInTime();
    void overlongLineIsCutButEndsAtItsLineEnd();
};

// One reply per command sent; what comes back, and what went out.
void tst_UnitCommands::commands_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("valueIn");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("outputs");

    const QString noValue;
    // The leading D and the line end are dropped, so DC510 followed by CR gives C510 after one
    // command.
    QTest::newRow("identify") << "ReadUnitID" << noValue << lines({"DC510\r"}) << true << "C510"
                              << QStringList{"dr\r"};
    QTest::newRow("identify, every known code")
        << "ReadUnitID" << noValue << lines({"DC531\r"}) << true << "C531" << QStringList{"dr\r"};
    // Lower-case hex is rejected. Each of the five attempts sends the command again, and text
    // keeps the last raw line, line end included.
    QTest::newRow("identify, lower-case hex is no identity reply")
        << "ReadUnitID" << noValue << lines({"Dc510\r", "Dc510\r", "Dc510\r", "Dc510\r", "Dc510\r"}) << false
        << "Dc510\r" << repeated("dr\r", 5);
    QTest::newRow("identify, seven characters")
        << "ReadUnitID" << noValue << lines({"DC5100\r", "DC5100\r", "DC5100\r", "DC5100\r", "DC5100\r"})
        << false << "DC5100\r" << repeated("dr\r", 5);
    // The first reply is not hex, so a second attempt goes out and its reply is accepted.
    QTest::newRow("identify, not hex")
        << "ReadUnitID" << noValue << lines({"DC51G\r", "DC520\r"}) << true << "C520" << repeated("dr\r", 2);
    // A six-character line with no CR is still taken when the wait runs out. Its last character is
    // dropped like a line end.
    QTest::newRow("identify, cut by the time-out")
        << "ReadUnitID" << noValue << lines({"DC521Z"}) << true << "C521" << QStringList{"dr\r"};
    // Address replies lose their two leading characters and their last five, the four filler
    // characters plus the line end.
    QTest::newRow("IP read") << "ReadUnitIPAddress" << noValue << lines({"Ni10.0.0.5abcd\r"}) << true
                             << "10.0.0.5" << QStringList{"nri\r"};
    QTest::newRow("subnet read, LF ends the line")
        << "ReadUnitSubnetMask" << noValue << lines({"Ns255.255.0.0abcd\n"}) << true << "255.255.0.0"
        << QStringList{"nrs\r"};
    // The unit echoing the command back does not count as its reply, so a second attempt is
    // needed.
    QTest::newRow("gateway read after an echo")
        << "ReadUnitGatewayAddress" << noValue << lines({"nrg\r", "Ng10.0.0.1abcd\r"}) << true << "10.0.0.1"
        << repeated("nrg\r", 2);
    QTest::newRow("IP read, wrong case five times")
        << "ReadUnitIPAddress" << noValue
        << lines({"nI1.2.3.4abcd\r", "nI1.2.3.4abcd\r", "nI1.2.3.4abcd\r", "nI1.2.3.4abcd\r", "nI1.2.3.4abcd\r"})
        << false << "nI1.2.3.4abcd\r" << repeated("nri\r", 5);
    QTest::newRow("IP read, another setting's reply")
        << "ReadUnitIPAddress" << noValue << lines({"Ns1.2.3.4abcd\r", "Ni1.2.3.4abcd\r"}) << true << "1.2.3.4"
        << repeated("nri\r", 2);
    // Seven characters are exactly the two leading and five trailing ones, so the value is empty
    // but the read still succeeds.
    QTest::newRow("IP read, seven characters give the empty value")
        << "ReadUnitIPAddress" << noValue << lines({"Niabcd\r"}) << true << "" << QStringList{"nri\r"};
    // Without a line end the same cut applies: 22 characters lose 2 and 5, leaving 15.
    QTest::newRow("IP read, cut by the time-out")
        << "ReadUnitIPAddress" << noValue << lines({"Ni12345678901234567890"}) << true << "123456789012345"
        << QStringList{"nri\r"};
    // No answer: reads are tried five times, and text ends empty.
    QTest::newRow("IP read, no answer")
        << "ReadUnitIPAddress" << noValue << lines({}) << false << "" << repeated("nri\r", 5);
    // Ethernet reads drop only the line end at the back.
    QTest::newRow("Ethernet read drops one at the end")
        << "ReadUnitEthernetAddress" << noValue << lines({"Ne0.32.77.1.2.3\r"}) << true << "0.32.77.1.2.3"
        << QStringList{"nre\r"};
    QTest::newRow("Ethernet read, empty value")
        << "ReadUnitEthernetAddress" << noValue << lines({"Ne\r"}) << true << "" << QStringList{"nre\r"};
    QTest::newRow("IP write") << "WriteUnitIPAddress" << "10.0.0.5" << lines({"Ni10.0.0.5abcd\r"}) << true
                              << "10.0.0.5" << QStringList{"ni10.0.0.5\r"};
    // Writes are tried twice, each sending n, the setting letter, the value and CR.
    QTest::newRow("IP write, no answer sends the same twice")
        << "WriteUnitIPAddress" << "10.0.0.5" << lines({}) << false << "" << repeated("ni10.0.0.5\r", 2);
    QTest::newRow("IP write, empty value") << "WriteUnitIPAddress" << "" << lines({"Niabcd\r"}) << true << ""
                                           << QStringList{"ni\r"};
    QTest::newRow("subnet write") << "WriteUnitSubnetMask" << "255.0.0.0" << lines({"Ns255.0.0.0abcd\r"}) << true
                                  << "255.0.0.0" << QStringList{"ns255.0.0.0\r"};
    // A failed write leaves the last raw line it received in text.
    QTest::newRow("gateway write, failed twice keeps the last text")
        << "WriteUnitGatewayAddress" << "1.1.1.1" << lines({"?\r", "Nx\r"}) << false << "Nx\r"
        << repeated("ng1.1.1.1\r", 2);
    QTest::newRow("Ethernet write drops five at the end")
        << "WriteUnitEthernetAddress" << "0.32.77.1.2.3" << lines({"Ne0.32.77.1.2.3abcd\r"}) << true
        << "0.32.77.1.2.3" << QStringList{"ne0.32.77.1.2.3\r"};
}

void tst_UnitCommands::commands()
{
    QFETCH(QString, op);
    QFETCH(QString, valueIn);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, ok);
    QFETCH(QString, reply);
    QFETCH(QStringList, outputs);

    MsgBoxRecorder boxes;
    FakeClock clock;
    FakeComm comm(clock);
    comm.setPortOpen(true);
    // Input length starts at 0 here and must be 0 again afterwards, and every Input call must have
    // seen it set to 1. So each command reads one character at a time and then puts the length
    // back.
    comm.setInputLen(0);
    comm.Replies = replies;
    comm.ReplyDelay = 3;

    QString text = valueIn;
    QCOMPARE(opNamed(op)(comm, text), ok);
    QCOMPARE(text, reply);
    QCOMPARE(comm.Outputs, outputs);
    QVERIFY(boxes.Calls().isEmpty());
    QCOMPARE(comm.InputLen(), int16_t(0));
    for (int16_t len : comm.InputLenAtInput)
        QCOMPARE(len, int16_t(1));
}

void tst_UnitCommands::unknownIdentity()
{
    MsgBoxRecorder boxes;
    FakeClock clock;
    FakeComm comm(clock);
    comm.setPortOpen(true);
    // ABCD is valid hex but not a known code, so each of the five attempts shows a box and moves
    // on, and the read fails with ABCD in text.
    comm.Replies = lines({"DABCD\r", "DABCD\r", "DABCD\r", "DABCD\r", "DABCD\r"});

    QString text;
    QVERIFY(!ReadUnitID(comm, text));
    QCOMPARE(text, QStringLiteral("ABCD"));
    QCOMPARE(comm.Outputs.size(), 5);
    QCOMPARE(boxes.Calls().size(), 5);
    for (const MsgBoxCall &box : boxes.Calls()) {
        QCOMPARE(box.text, QStringLiteral("Got unknown id ABCD"));
        QCOMPARE(box.title, QStringLiteral("Velmtool"));
        QCOMPARE(box.style, int(vbOKOnly));
    }

    // A box, then the next attempt, which may find a known code.
    boxes.Clear();
    // A new line on the same clock, so time carries on from the first read.
    FakeComm second(clock);
    second.setPortOpen(true);
    second.Replies = lines({"DFFFF\r", "DC530\r"});
    QVERIFY(ReadUnitID(second, text));
    QCOMPARE(text, QStringLiteral("C530"));
    QCOMPARE(boxes.Texts(), QStringList{"Got unknown id FFFF"});
}

void tst_UnitCommands::attemptsAreSpacedByTheWait_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<uint32_t>("start");
    QTest::addColumn<int>("attempts");

    QTest::newRow("read") << "ReadUnitIPAddress" << 1000u << 5;
    QTest::newRow("identify") << "ReadUnitID" << 0u << 5;
    QTest::newRow("write") << "WriteUnitEthernetAddress" << 77u << 2;
    QTest::newRow("read, counter wraps") << "ReadUnitSubnetMask" << 0xFFFFFFFFu - 4500u << 5;
    QTest::newRow("write, counter wraps") << "WriteUnitGatewayAddress" << 0xFFFFFFFFu - 1000u << 2;
}

// No answer: each attempt waits exactly 2000 ms and sleeps instead of polling.
void tst_UnitCommands::attemptsAreSpacedByTheWait()
{
    QFETCH(QString, op);
    QFETCH(uint32_t, start);
    QFETCH(int, attempts);

    MsgBoxRecorder boxes;
    FakeClock clock(start);
    FakeComm comm(clock);
    comm.setPortOpen(true);
    QString text = QStringLiteral("1.2.3.4");
    QVERIFY(!opNamed(op)(comm, text));

    // Attempt i goes out i times 2000 ms after the start: a read's five attempts leave at 0, 2000,
    // 4000, 6000 and 8000, and the last wait ends at 10000.
    QList<uint64_t> expected;
    for (int i = 0; i < attempts; ++i)
        expected << uint64_t(i) * 2000;
    QCOMPARE(comm.OutputTimes, expected);
    QCOMPARE(clock.Elapsed(), uint64_t(attempts) * 2000);
    // One Input and one Wait per attempt: with nothing queued, the attempt looks once and then
    // waits out the full 2000 ms.
    QCOMPARE(comm.InputCalls, attempts);
    QCOMPARE(comm.WaitCalls, attempts);
    QVERIFY(boxes.Calls().isEmpty());
}

void tst_UnitCommands::replyAtTheEdgeOfTheWait_data()
{
    QTest::addColumn<uint32_t>("start");
    QTest::addColumn<uint64_t>("arrival");
    QTest::addColumn<int>("outputs");

    // A reply at 1999 ms falls inside the first wait. At 2000 ms that wait is over, so a second
    // command goes out and reads it. Starting 999 short of the counter's top tests the same edge
    // across the wrap.
    QTest::newRow("just inside") << 0u << uint64_t(1999) << 1;
    QTest::newRow("at 2000 the next attempt reads it") << 0u << uint64_t(2000) << 2;
    QTest::newRow("just inside, across the wrap") << 0xFFFFFFFFu - 999u << uint64_t(1999) << 1;
    QTest::newRow("at 2000, across the wrap") << 0xFFFFFFFFu - 999u << uint64_t(2000) << 2;
}

void tst_UnitCommands::replyAtTheEdgeOfTheWait()
{
    QFETCH(uint32_t, start);
    QFETCH(uint64_t, arrival);
    QFETCH(int, outputs);

    FakeClock clock(start);
    FakeComm comm(clock);
    comm.setPortOpen(true);
    comm.Arrive(arrival, "Ni10.0.0.5abcd\r");
    QString text;
    QVERIFY(ReadUnitIPAddress(comm, text));
    QCOMPARE(text, QStringLiteral("10.0.0.5"));
    QCOMPARE(comm.Outputs.size(), outputs);
}

// The line ends at CR; the LF stays queued and costs the next attempt, so
// from then on each accepted line answers an earlier command.
void tst_UnitCommands::crLfDriftsOneAttemptPerLine()
{
    FakeClock clock;
    FakeComm comm(clock);
    comm.setPortOpen(true);
    // What a unit answers to each command that goes out below.
    comm.Replies = lines({"Ni10.0.0.5abcd\r\n", "Ns255.0.0.0abcd\r\n", "Ns255.0.0.0abcd\r\n",
                          "Ng10.0.0.1abcd\r\n", "Ng10.0.0.1abcd\r\n", "Ng10.0.0.1abcd\r\n",
                          "Ng10.0.0.1abcd\r\n"});
    comm.ReplyDelay = 5;

    QString text;
    QVERIFY(ReadUnitIPAddress(comm, text));
    // Only the LF stays queued after the read.
    QCOMPARE(comm.Pending(), 1); // the LF
    QVERIFY(ReadUnitSubnetMask(comm, text));
    QCOMPARE(text, QStringLiteral("255.0.0.0"));
    QVERIFY(ReadUnitGatewayAddress(comm, text));
    QCOMPARE(text, QStringLiteral("10.0.0.1"));
    // Subnet: LF, then the first reply. Gateway: LF, the subnet's second
    // reply, LF, then the first gateway reply.
    QCOMPARE(comm.Outputs, (QStringList{"nri\r", "nrs\r", "nrs\r", "nrg\r", "nrg\r", "nrg\r", "nrg\r"}));
    // Each later read leaves another LF behind, so the queue keeps growing.
    QVERIFY(comm.Pending() > 1); // the queue grows
}

void tst_UnitCommands::lateLineEndCostsTheNextAttempt()
{
    FakeClock clock;
    FakeComm comm(clock);
    comm.setPortOpen(true);
    // The first reply's characters arrive at 5 ms with no line end, and its CR arrives at 2001 ms,
    // after the first attempt's wait ended at 2000.
    comm.Arrive(5, "DC52");
    comm.Arrive(2001, "\r"); // the line end of the first reply, after its attempt
    // The first command's scripted reply is empty because its bytes come from the two Arrive
    // calls. DC520 answers the second command and is read by the third attempt.
    comm.Replies = lines({"", "DC520\r"});
    comm.ReplyDelay = 10;

    MsgBoxRecorder boxes;
    QString text;
    QVERIFY(ReadUnitID(comm, text));
    QCOMPARE(text, QStringLiteral("C520"));
    // Attempt 1 timed out on "DC52", attempt 2 read the late CR alone,
    // attempt 3 read the reply to attempt 2.
    QCOMPARE(comm.Outputs.size(), 3);
}

void tst_UnitCommands::lineTooShortIsAnError_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("address reply of 2") << "ReadUnitIPAddress" << QByteArray("Ni");
    QTest::newRow("address reply of 3") << "ReadUnitSubnetMask" << QByteArray("Ns\r");
    QTest::newRow("address reply of 6") << "WriteUnitGatewayAddress" << QByteArray("Ngabc\r");
    QTest::newRow("Ethernet write reply of 6") << "WriteUnitEthernetAddress" << QByteArray("Ne123\n");
    QTest::newRow("Ethernet reply cut to 2") << "ReadUnitEthernetAddress" << QByteArray("Ne");
}

void tst_UnitCommands::lineTooShortIsAnError()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, line);

    FakeClock clock;
    FakeComm comm(clock);
    comm.setPortOpen(true);
    // An input length of 7 before the call must be restored even though the call throws.
    comm.setInputLen(7);
    comm.Replies = {line};
    QString text = QStringLiteral("9.9.9.9");
    // A line shorter than the characters to be dropped throws invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, opNamed(op)(comm, text));
    QCOMPARE(comm.InputLen(), int16_t(7));
    // The throw ends the command at once, so no second attempt goes out.
    QCOMPARE(comm.Outputs.size(), 1);
}

void tst_UnitCommands::portErrorRestoresInputLen()
{
    FakeClock clock;
    FakeComm comm(clock);
    comm.setPortOpen(true);
    comm.setInputLen(3);
    // Makes the fake throw from an Input call during the read.
    comm.ThrowOnInput = 2;
    QString text;
    QVERIFY_THROWS_EXCEPTION(CommError, ReadUnitGatewayAddress(comm, text));
    // The port error passes out as CommError, yet the input length is still put back.
    QCOMPARE(comm.InputLen(), int16_t(3));

    comm.setPortOpen(false); // Output on a closed port fails at once
    QVERIFY_THROWS_EXCEPTION(CommError, WriteUnitIPAddress(comm, text));
    // The input length is restored even when the output fails before any input is read.
    QCOMPARE(comm.InputLen(), int16_t(3));
}

// Garbage, NUL bytes and no line end, a byte every millisecond: the reads
// still end after their attempts.
void tst_UnitCommands::floodWithoutLineEndEndsInTime()
{
    FakeClock clock;
    FakeComm comm(clock);
    comm.setPortOpen(true);
    comm.MsPerInput = 1;
    QByteArray junk;
    // Every ninth byte is NUL and the rest cycle through x, y and z, giving 12000 bytes with no
    // line end.
    for (int i = 0; i < 12000; ++i)
        junk += char(i % 9 == 0 ? 0 : 'x' + i % 3);
    comm.Arrive(0, junk);

    QString text;
    QVERIFY(!ReadUnitIPAddress(comm, text));
    QCOMPARE(comm.Outputs.size(), 5);
    // Input never stops, yet the five attempts end after their 2000 ms each, 10000 ms in total.
    QCOMPARE(clock.Elapsed(), uint64_t(10000));
    // NUL bytes are kept in the text, not treated as an end.
    QVERIFY(text.contains(QChar(0)));
}

// A line far longer than any reply: the attempt keeps its first characters
// up to the bound and drops the rest, yet its line end still ends the wait
// at once and what follows stays queued.
void tst_UnitCommands::overlongLineIsCutButEndsAtItsLineEnd()
{
    FakeClock clock;
    FakeComm comm(clock);
    comm.setPortOpen(true);
    // 20000 filler characters, then the CR, then three bytes of a following line.
    comm.Replies = {"Ni" + QByteArray(20000, 'x') + "\rNs1"};

    QString text;
    QVERIFY(ReadUnitIPAddress(comm, text));
    QCOMPARE(comm.Outputs.size(), 1);
    // The CR ends the wait at once, so no time passes even after thousands of characters are
    // dropped.
    QCOMPARE(clock.Elapsed(), uint64_t(0));
    // The kept MaxReplyChars characters lose their two leading and five trailing ones, leaving
    // MaxReplyChars minus 7 x characters.
    QCOMPARE(text.size(), MaxReplyChars - 7);
    QVERIFY(text == QString(MaxReplyChars - 7, QLatin1Char('x')));
    // The three bytes after the CR stay queued for the next read.
    QCOMPARE(comm.Pending(), 3);
}

QTEST_GUILESS_MAIN(tst_UnitCommands)
#include "tst_unitcommands.moc"
