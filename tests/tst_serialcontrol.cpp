// The real serial control over a pty pair.
#include "platform/serialcontrol.h"

#include <QtTest>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// The far end of a pty: the test writes what a unit would send and reads
// what the control sent. Holds the near end open too, so bytes can be
// counted in the line's queue before the control reads them.
class PtyPair {
public:
    PtyPair()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            qFatal("no pty");
        m_path = QString::fromLatin1(ptsname(m_master));
        m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(m_slave, &t);
        cfmakeraw(&t);
        tcsetattr(m_slave, TCSANOW, &t);
    }
    ~PtyPair()
    {
        close(m_slave);
        if (m_master >= 0)
            close(m_master);
    }
    // The far end goes away, as a unit unplugged.
    void HangUp()
    {
        close(m_master);
        m_master = -1;
    }
    QString Path() const { return m_path; }
    void Send(const QByteArray &bytes) const { QVERIFY(write(m_master, bytes.constData(), bytes.size()) == bytes.size()); }
    // Waits (boundedly) until n bytes sit in the line's queue.
    bool Queued(int n) const
    {
        for (int i = 0; i < 5000; ++i) {
            int q = 0;
            ioctl(m_slave, FIONREAD, &q);
            if (q >= n)
                return true;
            usleep(1000);
        }
        return false;
    }
    QByteArray Received() const
    {
        QByteArray all;
        char buf[256];
        for (int i = 0; i < 5000; ++i) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_master, &set);
            timeval tv{0, all.isEmpty() ? 1000 : 0};
            if (select(m_master + 1, &set, nullptr, nullptr, &tv) <= 0) {
                if (!all.isEmpty())
                    break;
                continue;
            }
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            all.append(buf, int(n));
        }
        return all;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};
} // namespace

class tst_SerialControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outputGoesOutUnchanged();
    void inputLenBoundsEachRead();
    void missingPortThrowsAndStaysClosed_data();
    void missingPortThrowsAndStaysClosed();
    void portIsClosedBetweenActions();
    void hungUpLineFailsAndCloses_data();
    void hungUpLineFailsAndCloses();
};

void tst_SerialControl::outputGoesOutUnchanged()
{
    PtyPair pty;
    qputenv("VELMTESKORA_COM2", pty.Path().toLocal8Bit());
    MSComm comm;
    comm.setCommPort(2);
    comm.setSettings(QStringLiteral("9600,N,8,1"));
    comm.setPortOpen(true);
    QVERIFY(comm.PortOpen());
    comm.setOutput(QStringLiteral("@@@@\r"));
    QCOMPARE(pty.Received(), QByteArray("@@@@\r"));
    comm.setOutput(QStringLiteral("ni10.0.0.5\r"));
    QCOMPARE(pty.Received(), QByteArray("ni10.0.0.5\r")); // no LF added
}

void tst_SerialControl::inputLenBoundsEachRead()
{
    PtyPair pty;
    qputenv("VELMTESKORA_COM2", pty.Path().toLocal8Bit());
    MSComm comm;
    comm.setCommPort(2);
    comm.setPortOpen(true);
    QCOMPARE(comm.Input(), QString()); // nothing yet, and no wait

    comm.setInputLen(0);
    pty.Send(QByteArray("junk\r\n\0x", 8));
    QVERIFY(pty.Queued(8));
    QCOMPARE(comm.Input(), QString::fromLatin1("junk\r\n\0x", 8)); // everything, NUL included
    QCOMPARE(comm.Input(), QString());

    comm.setInputLen(1);
    QCOMPARE(comm.InputLen(), int16_t(1));
    pty.Send("Ni1\r");
    QVERIFY(pty.Queued(4));
    QString got;
    for (int i = 0; i < 4; ++i) {
        const QString c = comm.Input();
        QCOMPARE(c.size(), 1);
        got += c;
    }
    QCOMPARE(got, QStringLiteral("Ni1\r"));
    QCOMPARE(comm.Input(), QString());

    comm.setInputLen(3);
    QCOMPARE(comm.InputLen(), int16_t(3));
    pty.Send("abcdef");
    QVERIFY(pty.Queued(6));
    QVERIFY(comm.WaitForInput(0));
    QCOMPARE(comm.Input(), QStringLiteral("abc"));
    QCOMPARE(comm.Input(), QStringLiteral("def"));
}

void tst_SerialControl::missingPortThrowsAndStaysClosed_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::newRow("no such device") << QByteArray("/nonexistent/ttyVELM");
    QTest::newRow("not a serial device") << QByteArray("/dev/null");
}

void tst_SerialControl::missingPortThrowsAndStaysClosed()
{
    QFETCH(QByteArray, device);
    qputenv("VELMTESKORA_COM4", device);
    MSComm comm;
    comm.setCommPort(4);
    QVERIFY_THROWS_EXCEPTION(CommError, comm.setPortOpen(true));
    QVERIFY(!comm.PortOpen());
    QVERIFY_THROWS_EXCEPTION(CommError, comm.setOutput(QStringLiteral("dr\r")));

    // The same control opens a good port afterwards.
    PtyPair pty;
    qputenv("VELMTESKORA_COM1", pty.Path().toLocal8Bit());
    comm.setCommPort(1);
    comm.setPortOpen(true);
    QVERIFY(comm.PortOpen());
}

void tst_SerialControl::portIsClosedBetweenActions()
{
    PtyPair pty;
    qputenv("VELMTESKORA_COM3", pty.Path().toLocal8Bit());
    MSComm comm;
    comm.setCommPort(3);
    comm.setPortOpen(true);
    QVERIFY_THROWS_EXCEPTION(CommError, comm.setCommPort(2)); // only while closed
    comm.setPortOpen(false);
    QVERIFY(!comm.PortOpen());
    comm.setPortOpen(false); // closing a closed port is harmless
    comm.setPortOpen(true);
    comm.setOutput(QStringLiteral("dr\r"));
    QCOMPARE(pty.Received(), QByteArray("dr\r"));
}

void tst_SerialControl::hungUpLineFailsAndCloses_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::newRow("while waiting for input") << true;
    QTest::newRow("at a read") << false;
}

// A line whose far end went away is a failure, not an empty line: a wait on
// it would otherwise return at once, again and again, until the reply wait
// runs out.
void tst_SerialControl::hungUpLineFailsAndCloses()
{
    QFETCH(bool, waiting);
    PtyPair pty;
    qputenv("VELMTESKORA_COM2", pty.Path().toLocal8Bit());
    MSComm comm;
    comm.setCommPort(2);
    comm.setPortOpen(true);
    comm.setInputLen(1);
    QCOMPARE(comm.Input(), QString());
    pty.HangUp();
    if (waiting)
        QVERIFY_THROWS_EXCEPTION(CommError, comm.WaitForInput(60000));
    else
        QVERIFY_THROWS_EXCEPTION(CommError, comm.Input());
    QVERIFY(!comm.PortOpen());
}

QTEST_GUILESS_MAIN(tst_SerialControl)
#include "tst_serialcontrol.moc"
