// Attach and the Write actions of the main window: end to end through the
// unit simulator on a pty with the real serial control, and on a scripted
// line where a fault must strike at one exact point.
#include "fakecomm.h"
#include "simline.h"
#include "shell/frmmain.h"
#include "testsupport.h"
#include "unitsimulator.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <fcntl.h>
#include <mutex>
#include <termios.h>
#include <unistd.h>

namespace {
const QString kCommTitle = QStringLiteral("Communication Error!!!");
const QString kOpenError =
    QStringLiteral("Error opening serial port.  Verify that the selected port actually exists on the system.");
// The communication error text names the port by its number, so COM1 gives "port COM 1".
QString commErrorText(int port)
{
    return QStringLiteral("Error in serial communications with port COM %1.  Please verify that the VELM is "
                          "connected to the selected port.  It may also be helpful to cycle power to the VELM "
                          "unit.")
        .arg(port);
}
const QString kReminder = QStringLiteral(
    "Don't forget to cycle power to the VELM unit before attempting to communicate with it over Ethernet.");
const QString kWarning = QStringLiteral(
    "Ethernet addresses are assigned at the factory and must be unique throughout the world.  Incorrectly "
    "programming an Ethernet address can cause your network to stop functioning.  Are you sure you want to "
    "program the new Ethernet address?");
// The caption each Current Configuration label keeps until a read fills it; a failed read leaves
// it in place.
const QString kDesign = QStringLiteral("Press Attach to VELM...");

// Turns the simulator's record of received command lines, which carry no terminating carriage
// return, into a QStringList for comparison.
QStringList lines(const velmsim::UnitSimulator &unit)
{
    QStringList list;
    for (const std::string &l : unit.Lines())
        list << QString::fromStdString(l);
    return list;
}

// Converts the expected resource picture to ARGB32, the same format the window's pixmap is
// converted to, so the comparison is pixel by pixel whatever format the file itself is stored in.
QImage pictureOf(const char *file)
{
    return QImage(QLatin1String(file)).convertToFormat(QImage::Format_ARGB32);
}
} // namespace

// Each test gets a fresh settings store, message box recorder, main window, fake clock and unit
// simulator. cleanup destroys the window first because the SimLine it owns refers to the simulator
// and the clock.
class tst_AttachWrite : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void attachShowsPictureAndAddresses_data();
    void attachShowsPictureAndAddresses();
    void silentUnitGivesTheCommunicationsError();
    void staleBytesAreThrownAway_data();
    void staleBytesAreThrownAway();
    void lateAnswerToTheAttentionSequenceCostsTheFirstAttempt();
    void portTakesTheLineSettings();
    void unitLeavingOneReadUnanswered_data();
    void unitLeavingOneReadUnanswered();
    void unusablePortEndsInTheErrorExit_data();
    void unusablePortEndsInTheErrorExit();
    void writeIsReadBack_data();
    void writeIsReadBack();
    void ethernetWriteAnsweredNoSendsNothing();
    void failedWriteShowsNothing();
    void failureMidActionEndsInTheErrorExit_data();
    void failureMidActionEndsInTheErrorExit();

private:
    // Gives the window a SimLine to the simulator, timed by the fake clock. The window owns the
    // line; the returned pointer stays valid until cleanup destroys the window, and it lets a test
    // read the line's event log.
    SimLine *useSimulator();
    void leaveProgramPage();

    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<MainWindowFixture> m_main;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<velmsim::UnitSimulator> m_unit;
    // Refreshed in each init from the new fixture, and owned by it.
    frmMain *w = nullptr;
};

void tst_AttachWrite::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_boxes = std::make_unique<MsgBoxRecorder>();
    m_main = std::make_unique<MainWindowFixture>();
    m_clock = std::make_unique<FakeClock>(0xFFFFF000u); // a wrap lies ahead
    m_unit = std::make_unique<velmsim::UnitSimulator>();
    // Points COM1 at the simulator's pseudo-terminal, so the window's own serial control reaches
    // the same unit whenever no SimLine replaces it.
    qputenv("VELMTESKORA_COM1", QByteArray::fromStdString(m_unit->OpenPty()));
    w = m_main->Window();
    // Tabs are numbered from 1, so 2 is the Program page, where Attach and the Write buttons are.
    ClickTab(w, 2);
}

void tst_AttachWrite::cleanup()
{
    m_main.reset();
    m_unit.reset();
    m_clock.reset();
    m_boxes.reset();
    m_settings.reset();
}

SimLine *tst_AttachWrite::useSimulator()
{
    auto line = std::make_unique<SimLine>(*m_unit, *m_clock);
    SimLine *raw = line.get();
    w->SetSerialControl(std::move(line));
    return raw;
}

// Tab 1 is the Configuration page. Leaving the Program page is when the window shows the
// power-cycle reminder after a write was attempted.
void tst_AttachWrite::leaveProgramPage()
{
    ClickTab(w, 1);
}

void tst_AttachWrite::attachShowsPictureAndAddresses_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("picture");
    QTest::newRow("digital") << "C510" << ":/units/digital.png";
    QTest::newRow("multifunction") << "C520" << ":/units/multifunction.png";
    QTest::newRow("16-bit multifunction") << "C521" << ":/units/multifunction.png";
    QTest::newRow("serial, 2 ports") << "C530" << ":/units/serial.png";
    QTest::newRow("serial, 4 ports") << "C531" << ":/units/serial.png";
}

void tst_AttachWrite::attachShowsPictureAndAddresses()
{
    QFETCH(QString, code);
    QFETCH(QString, picture);
    // The identity code the unit reports selects the picture: five codes map onto three pictures.
    m_unit->SetIdentityCode(code.toStdString());
    m_unit->SetSettings({"192.168.7.20", "255.255.0.0", "192.168.7.1", "0.32.77.9.8.7"});
    SimLine *line = useSimulator();

    // A real mouse click, so the button's connection to its handler is covered as well as the
    // handler.
    QTest::mouseClick(w->TalkToCOMPort, Qt::LeftButton);

    QVERIFY2(m_boxes->Calls().isEmpty(), qPrintable(m_boxes->Texts().join(QLatin1Char('|'))));
    QCOMPARE(w->VELMImage->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             pictureOf(picture.toLatin1().constData()));
    QCOMPARE(w->CurrentIP->text(), QStringLiteral("192.168.7.20"));
    QCOMPARE(w->CurrentSubnet->text(), QStringLiteral("255.255.0.0"));
    QCOMPARE(w->CurrentGateway->text(), QStringLiteral("192.168.7.1"));
    QCOMPARE(w->CurrentEthernet->text(), QStringLiteral("0.32.77.9.8.7"));
    // Attention sequence, identity read, then the four settings reads, each answered at the first
    // attempt.
    QCOMPARE(lines(*m_unit), (QStringList{"@@@@", "dr", "nri", "nrs", "nrg", "nre"}));
    // Attach ends by closing the port, and it leaves no unread bytes behind.
    QCOMPARE(line->Events.last(), QStringLiteral("close"));
    QVERIFY(!w->MSComm1().PortOpen());
    QCOMPARE(w->MSComm1().InputLen(), int16_t(0));
}

void tst_AttachWrite::silentUnitGivesTheCommunicationsError()
{
    // A fault set in which the unit answers nothing.
    m_unit->SetFaults({true, false, false, "", 0, "", "", false});
    useSimulator();
    bool openDuringBox = false;
    // Captures, while the message is up, whether the port is still open.
    m_boxes->OnBox([&](const MsgBoxCall &) { openDuringBox = w->MSComm1().PortOpen(); });

    w->TalkToCOMPort_Click();

    QCOMPARE(m_boxes->Calls().size(), 1);
    QCOMPARE(m_boxes->Calls()[0].text, commErrorText(1));
    QCOMPARE(m_boxes->Calls()[0].title, kCommTitle);
    QCOMPARE(m_boxes->Calls()[0].style, int(vbOKOnly));
    QVERIFY(openDuringBox); // the port closes after the message
    QVERIFY(!w->MSComm1().PortOpen());
    // The identity read is tried five times before the error is shown, and no settings read
    // follows it.
    QCOMPARE(lines(*m_unit), (QStringList{"@@@@", "dr", "dr", "dr", "dr", "dr"}));
    // A failed Attach shows nothing: no picture, and every label keeps its design caption.
    QVERIFY(w->VELMImage->pixmap().isNull());
    for (QLabel *l : {w->CurrentIP, w->CurrentSubnet, w->CurrentGateway, w->CurrentEthernet})
        QCOMPARE(l->text(), kDesign);
}

void tst_AttachWrite::staleBytesAreThrownAway_data()
{
    QTest::addColumn<QByteArray>("stale");
    // The stale bytes end in a complete identity answer for a digital unit. The multifunction
    // picture below shows that the identity came from the fresh read instead.
    QTest::newRow("a line, then another unit's identity") << QByteArray("junk\rDC510\r");
    // An unterminated line, which must not merge with the next reply.
    QTest::newRow("a line cut off") << QByteArray("Ni9.9.9.9");
}

// Bytes that sat on the line before the attention sequence answer nothing:
// the read after it throws them away, and the unit is identified at once.
void tst_AttachWrite::staleBytesAreThrownAway()
{
    QFETCH(QByteArray, stale);
    useSimulator();
    // Queues bytes on the line that the host never asked for, before Attach sends anything.
    QVERIFY(m_unit->SendUnasked(stale.toStdString()));

    QTest::mouseClick(w->TalkToCOMPort, Qt::LeftButton);

    QVERIFY2(m_boxes->Calls().isEmpty(), qPrintable(m_boxes->Texts().join(QLatin1Char('|'))));
    QCOMPARE(lines(*m_unit), (QStringList{"@@@@", "dr", "nri", "nrs", "nrg", "nre"}));
    QCOMPARE(w->VELMImage->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             pictureOf(":/units/multifunction.png"));
    QCOMPARE(w->CurrentIP->text(), QString::fromStdString(m_unit->Settings().ip));
}

// A unit that answers the attention sequence only after the read that empties
// the line: the first attempt takes that answer and fails, and from then on
// each reply is one command behind, so every command costs two attempts.
// Attach still reads the unit.
void tst_AttachWrite::lateAnswerToTheAttentionSequenceCostsTheFirstAttempt()
{
    // A fault set in which the unit's answer to the attention sequence arrives late.
    m_unit->SetFaults({false, false, false, "", 0, "", "OK", false});
    SimLine *line = useSimulator();

    QTest::mouseClick(w->TalkToCOMPort, Qt::LeftButton);

    QVERIFY2(m_boxes->Calls().isEmpty(), qPrintable(m_boxes->Texts().join(QLatin1Char('|'))));
    // What the host sent: the last command's reply came before the unit saw it.
    QCOMPARE(line->Events, (QStringList{"open", "out:@@@@\r", "out:dr\r", "out:dr\r", "out:nri\r", "out:nri\r",
                                        "out:nrs\r", "out:nrs\r", "out:nrg\r", "out:nrg\r", "out:nre\r",
                                        "out:nre\r", "close"}));
    // Even with every reply a command behind, the picture and the addresses shown are the unit's
    // own.
    QCOMPARE(w->VELMImage->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             pictureOf(":/units/multifunction.png"));
    const velmsim::UnitSettings s = m_unit->Settings();
    QCOMPARE(w->CurrentIP->text(), QString::fromStdString(s.ip));
    QCOMPARE(w->CurrentSubnet->text(), QString::fromStdString(s.subnet));
    QCOMPARE(w->CurrentGateway->text(), QString::fromStdString(s.gateway));
    QCOMPARE(w->CurrentEthernet->text(), QString::fromStdString(s.ethernet));
}

// The settings the window gave its control at load reach the device: read
// back from the line itself while the port is open, 9600 bit/s both ways, 8
// data bits, no parity, one stop bit. The line starts out set otherwise.
void tst_AttachWrite::portTakesTheLineSettings()
{
    m_clock.reset(); // the window's own control, on real time
    // The test opens the pty itself, so it can set the line's attributes beforehand and inspect
    // them while the window's port is open.
    const int fd = open(m_unit->Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto closeFd = qScopeGuard([fd] { close(fd); });
    termios t{};
    QCOMPARE(tcgetattr(fd, &t), 0);
    // Starts the line at 2400 bit/s with 7 data bits, odd parity and two stop bits. An open that
    // kept the line's existing settings would fail every check below.
    cfsetispeed(&t, B2400);
    cfsetospeed(&t, B2400);
    t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | PARODD | CSTOPB;
    QCOMPARE(tcsetattr(fd, TCSANOW, &t), 0);

    // The mutex guards seen and looked between the hook and the checks after the click.
    std::mutex mutex;
    termios seen{};
    bool looked = false;
    m_unit->SetLineHook([&](const std::string &line) {
        // Samples only while the identity read is on the line, which is while the window's port is
        // open.
        if (line != "dr")
            return;
        std::lock_guard<std::mutex> lock(mutex);
        looked = tcgetattr(fd, &seen) == 0;
    });
    QTest::mouseClick(w->TalkToCOMPort, Qt::LeftButton);
    // Removes the hook before the locals it captures by reference go out of scope.
    m_unit->SetLineHook({});

    QVERIFY2(m_boxes->Calls().isEmpty(), qPrintable(m_boxes->Texts().join(QLatin1Char('|'))));
    std::lock_guard<std::mutex> lock(mutex);
    QVERIFY(looked);
    QCOMPARE(cfgetispeed(&seen), speed_t(B9600));
    QCOMPARE(cfgetospeed(&seen), speed_t(B9600));
    QCOMPARE(seen.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(seen.c_cflag & PARENB, tcflag_t(0));
    QCOMPARE(seen.c_cflag & CSTOPB, tcflag_t(0));
}

void tst_AttachWrite::unitLeavingOneReadUnanswered_data()
{
    QTest::addColumn<QString>("ignored");
    QTest::addColumn<QString>("keepsCaption");
    QTest::addColumn<bool>("message");
    QTest::newRow("IP address") << "nri" << "CurrentIP" << false;
    QTest::newRow("subnet mask") << "nrs" << "CurrentSubnet" << false;
    QTest::newRow("gateway address") << "nrg" << "CurrentGateway" << false;
    // Only an unanswered Ethernet read brings up the communications error; the other three reads
    // fail without a message.
    QTest::newRow("Ethernet address") << "nre" << "CurrentEthernet" << true;
}

void tst_AttachWrite::unitLeavingOneReadUnanswered()
{
    QFETCH(QString, ignored);
    QFETCH(QString, keepsCaption);
    QFETCH(bool, message);
    // The fourth field names the one command the unit leaves unanswered.
    m_unit->SetFaults({false, false, false, ignored.toStdString(), 0, "", "", false});
    useSimulator();

    w->TalkToCOMPort_Click();

    const velmsim::UnitSettings s = m_unit->Settings();
    const QMap<QString, QString> expected{{"CurrentIP", QString::fromStdString(s.ip)},
                                          {"CurrentSubnet", QString::fromStdString(s.subnet)},
                                          {"CurrentGateway", QString::fromStdString(s.gateway)},
                                          {"CurrentEthernet", QString::fromStdString(s.ethernet)}};
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        auto *label = w->findChild<QLabel *>(it.key());
        // Every other label still gets its value, so one failed read does not stop the reads after
        // it.
        QCOMPARE(label->text(), it.key() == keepsCaption ? kDesign : it.value());
    }
    QVERIFY(!w->VELMImage->pixmap().isNull());
    QCOMPARE(m_boxes->Texts(), message ? QStringList{commErrorText(1)} : QStringList{});
    // The unanswered read is tried five times, the same count as the identity read for a silent
    // unit.
    QCOMPARE(lines(*m_unit).count(ignored), 5);
    QVERIFY(!w->MSComm1().PortOpen());
}

// COM4 cannot be opened: the error exit, then COM1 works; a Write on that
// port fails the same way and still earns the reminder.
void tst_AttachWrite::unusablePortEndsInTheErrorExit_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("no such device") << false;
    QTest::newRow("held by another program") << true;
}

void tst_AttachWrite::unusablePortEndsInTheErrorExit()
{
    QFETCH(bool, held);
    velmsim::UnitSimulator other;
    MSComm holder;
    // Another program holds COM4: a second simulator's pty, opened first by a separate control.
    if (held) {
        qputenv("VELMTESKORA_COM4", QByteArray::fromStdString(other.OpenPty()));
        holder.setCommPort(4);
        holder.setPortOpen(true);
    } else {
        // A path with no device behind it.
        qputenv("VELMTESKORA_COM4", "/nonexistent/ttyVELM");
    }
    useSimulator();
    // Index 3 of the port list is COM4.
    w->COMPortList->setCurrentIndex(3);

    w->TalkToCOMPort_Click();
    QCOMPARE(m_boxes->Texts(), QStringList{kOpenError});
    QCOMPARE(m_boxes->Calls()[0].title, kCommTitle);
    QVERIFY(!w->MSComm1().PortOpen());

    m_boxes->Clear();
    // A Write fails at the open the same way, and nothing reaches the unit on COM4.
    w->WriteGatewayAddress_Click();
    QCOMPARE(m_boxes->Texts(), QStringList{kOpenError});
    QVERIFY(!w->MSComm1().PortOpen());
    QVERIFY(other.Lines().empty());

    m_boxes->Clear();
    w->COMPortList->setCurrentIndex(0);
    // Back on COM1, the same window attaches normally after the earlier failures.
    w->TalkToCOMPort_Click();
    QVERIFY(m_boxes->Calls().isEmpty());
    QCOMPARE(w->CurrentIP->text(), QString::fromStdString(m_unit->Settings().ip));

    leaveProgramPage();
    // The failed Write still counts toward the reminder shown on leaving the page.
    QCOMPARE(m_boxes->Texts(), QStringList{kReminder});
}

void tst_AttachWrite::writeIsReadBack_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("value");
    QTest::newRow("IP address") << "IPAddress" << "WriteIPAddress" << "ni" << "CurrentIP" << "10.1.2.3";
    QTest::newRow("subnet mask") << "SubnetMask" << "WriteSubnetMask" << "ns" << "CurrentSubnet" << "255.0.0.0";
    QTest::newRow("gateway address") << "GatewayAddress" << "WriteGatewayAddress" << "ng" << "CurrentGateway"
                                     << "10.1.2.254";
    QTest::newRow("Ethernet address") << "EthernetAddress" << "WriteEthernetAddress" << "ne" << "CurrentEthernet"
                                      << "0.32.77.5.6.7";
}

void tst_AttachWrite::writeIsReadBack()
{
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, command);
    QFETCH(QString, current);
    QFETCH(QString, value);
    SimLine *line = useSimulator();

    // The value sent follows the latest edit of the Configuration page box.
    w->findChild<QLineEdit *>(box)->setText(QStringLiteral("1.1.1.1"));
    w->findChild<QLineEdit *>(box)->setText(value);
    QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);

    // Only the Ethernet write asks first. The recorder's default answer lets it go on, as the
    // lines below show.
    const bool asks = button == QLatin1String("WriteEthernetAddress");
    if (asks) {
        QCOMPARE(m_boxes->Calls().size(), 1);
        QCOMPARE(m_boxes->Calls()[0].text, kWarning);
        QCOMPARE(m_boxes->Calls()[0].title, QStringLiteral("Warning!"));
        QCOMPARE(m_boxes->Calls()[0].style, int(vbYesNo | vbQuestion | vbDefaultButton1));
    } else {
        QVERIFY(m_boxes->Calls().isEmpty());
    }
    // A write is a session of its own: attention sequence, the write command, close. A full Attach
    // follows that reads every value back into the labels.
    QCOMPARE(lines(*m_unit), (QStringList{"@@@@", command + value, "@@@@", "dr", "nri", "nrs", "nrg", "nre"}));
    QCOMPARE(line->Events,
             (QStringList{"open", "out:@@@@\r", "out:" + command + value + "\r", "close", "open", "out:@@@@\r",
                          "out:dr\r", "out:nri\r", "out:nrs\r", "out:nrg\r", "out:nre\r", "close"}));
    QCOMPARE(w->findChild<QLabel *>(current)->text(), value);

    m_boxes->Clear();
    leaveProgramPage();
    // A completed write earns the power-cycle reminder on leaving the page.
    QCOMPARE(m_boxes->Texts(), QStringList{kReminder});
}

void tst_AttachWrite::ethernetWriteAnsweredNoSendsNothing()
{
    SimLine *line = useSimulator();
    const std::string before = m_unit->Settings().ethernet;
    // Queues No as the answer to the warning.
    m_boxes->QueueAnswer(vbNo);

    w->WriteEthernetAddress_Click();

    QCOMPARE(m_boxes->Texts(), QStringList{kWarning});
    // Answering No stops before the port is even opened.
    QVERIFY(line->Events.isEmpty());
    QVERIFY(lines(*m_unit).isEmpty());
    QCOMPARE(m_unit->Settings().ethernet, before);
    m_boxes->Clear();
    leaveProgramPage();
    QVERIFY(m_boxes->Calls().isEmpty()); // no write, no reminder
}

void tst_AttachWrite::failedWriteShowsNothing()
{
    // The unit ignores the IP write command.
    m_unit->SetFaults({false, false, false, "ni", 0, "", "", false});
    SimLine *line = useSimulator();
    w->IPAddress->setText(QStringLiteral("10.9.9.9"));

    w->WriteIPAddress_Click();

    QVERIFY(m_boxes->Calls().isEmpty());
    // The write is sent twice. With no answer it is given up without a message and without the
    // read-back Attach.
    QCOMPARE(lines(*m_unit), (QStringList{"@@@@", "ni10.9.9.9", "ni10.9.9.9"}));
    QCOMPARE(line->Events.last(), QStringLiteral("close"));
    QCOMPARE(w->CurrentIP->text(), kDesign);
    leaveProgramPage();
    QCOMPARE(m_boxes->Texts(), QStringList{kReminder});
}

// A reply too short for its strip or a port that fails in the middle: the
// error exit's message, the port closed, and what was shown before stays.
void tst_AttachWrite::failureMidActionEndsInTheErrorExit_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<int>("throwOnInput");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("ip");

    // The first reply answers the attention sequence: none.
    QTest::newRow("IP reply too short") << QList<QByteArray>{"", "DC520\r", "Ni\r"} << 0 << true << kDesign;
    // The Ethernet reply is only its two-character prefix, so its strip fails. The IP label was
    // filled from the earlier reply and keeps its value.
    QTest::newRow("Ethernet reply cut to 2")
        << QList<QByteArray>{"", "DC520\r", "Ni1.2.3.4abcd\r", "Ns1abcd\r", "Ng1abcd\r", "Ne"} << 0 << true
        << "1.2.3.4";
    // ThrowOnInput is the number of the input read at which the fake control throws: the first
    // falls in the flush of stale bytes, the third in identification.
    QTest::newRow("port fails during the flush") << QList<QByteArray>{} << 1 << false << kDesign;
    QTest::newRow("port fails while identifying") << QList<QByteArray>{} << 3 << false << kDesign;
}

void tst_AttachWrite::failureMidActionEndsInTheErrorExit()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, throwOnInput);
    QFETCH(bool, picture);
    QFETCH(QString, ip);
    // A FakeComm on the fake clock hands out the scripted replies in order.
    auto fake = std::make_unique<FakeComm>(*m_clock);
    FakeComm *comm = fake.get();
    comm->Replies = replies;
    comm->ThrowOnInput = throwOnInput;
    w->SetSerialControl(std::move(fake));

    w->TalkToCOMPort_Click();

    // Each of these failures ends in the open error message, not the communications error, and the
    // port is left closed and empty.
    QCOMPARE(m_boxes->Texts(), QStringList{kOpenError});
    QVERIFY(!comm->PortOpen());
    QCOMPARE(comm->Events.last(), QStringLiteral("close"));
    QCOMPARE(comm->InputLen(), int16_t(0));
    QCOMPARE(!w->VELMImage->pixmap().isNull(), picture);
    QCOMPARE(w->CurrentIP->text(), ip);
}

QTEST_MAIN(tst_AttachWrite)
#include "tst_attachwrite.moc"
