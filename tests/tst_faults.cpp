// What the program does when the world around it fails: a unit that goes away
// in the middle of a serial action, a port that another program holds or
// that the user may not open, a driver that stays busy, and a connection lost
// at every kind of driver call. End to end: the real serial control on the
// unit simulator's pty, the test windows on the simulated driver library.
#include "fakecomm.h"
#include "simline.h"
#include "simwindow.h"
#include "testsupport.h"
#include "unitsimulator.h"

#include "link/module1link.h"
#include "platform/form.h"
#include "platform/tickcount.h"
#include "session/dqxtypew.h"
#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/ai_form.h"
#include "testwindows/ao_form.h"
#include "testwindows/dio_form.h"
#include "testwindows/serio_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
const QString kOpenError =
    QStringLiteral("Error opening serial port.  Verify that the selected port actually exists on the system.");
const QString kLostConnection = QStringLiteral("The connection with the VELM was lost.  Closing test windows.");
const QString kDesign = QStringLiteral("Press Attach to VELM...");
const QString kCommErrorCom1 =
    QStringLiteral("Error in serial communications with port COM 1.  Please verify that the VELM is connected to "
                   "the selected port.  It may also be helpful to cycle power to the VELM unit.");

// Set in a child run of this program: it holds the named port open until its
// standard input closes, as another program would.
const char *const kHoldPortEnv = "VELM_FAULTS_HOLD_PORT";
// Set in a child run without the capability to override file modes.
const char *const kUnprivilegedEnv = "VELM_FAULTS_UNPRIVILEGED";

int HoldPort(const QByteArray &device)
{
    qputenv("VELMTESKORA_COM1", device);
    MSComm comm;
    try {
        comm.setCommPort(1);
        comm.setPortOpen(true);
    } catch (const CommError &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

bool AnyAddressBoxLocked()
{
    for (QLineEdit *box : {MainForm->IPAddress, MainForm->SubnetMask, MainForm->GatewayAddress,
                           MainForm->EthernetAddress})
        if (box->isReadOnly())
            return true;
    return false;
}

// What a test presses in the windows of the driver suite.
enum class Press {
    LaunchAI,
    LaunchAO,
    LaunchDIO,
    LaunchSerial,
    TickAI,
    TickDIO,
    TickSerial,
    WriteAO,
    WriteDIO,
    OutputDIO,
    SendSerial,
};

void Do(Press press)
{
    switch (press) {
    case Press::LaunchAI:
        MainForm->PerformAITest_Click();
        break;
    case Press::LaunchAO:
        MainForm->PerformAOTest_Click();
        break;
    case Press::LaunchDIO:
        MainForm->PerformDIOTest_Click();
        break;
    case Press::LaunchSerial:
        MainForm->PerformSerialTest_Click();
        break;
    case Press::TickAI:
        qobject_cast<AI_Form *>(AIWindow.data())->AITimer_Timer();
        break;
    case Press::TickDIO:
        qobject_cast<DIO_Form *>(DIOWindow.data())->DIOTimer_Timer();
        break;
    case Press::TickSerial:
        qobject_cast<SERIO_Form *>(SerialWindow.data())->Receive_Input_Data_Timer_Timer();
        break;
    case Press::WriteAO:
        qobject_cast<AO_Form *>(AOWindow.data())->Write_Output_Data_Click();
        break;
    case Press::WriteDIO:
        qobject_cast<DIO_Form *>(DIOWindow.data())->Write_Output_Data_Click(0);
        break;
    case Press::OutputDIO:
        qobject_cast<DIO_Form *>(DIOWindow.data())->Port_Output_Option_Click(0);
        break;
    case Press::SendSerial:
        qobject_cast<SERIO_Form *>(SerialWindow.data())->Send_Click(0);
        break;
    }
}

// Presses the launchers named in a list such as "AI,DIO", in its order.
void Launch(const QString &kinds)
{
    const QMap<QString, Press> launchers{{"AI", Press::LaunchAI},
                                         {"AO", Press::LaunchAO},
                                         {"DIO", Press::LaunchDIO},
                                         {"Serial", Press::LaunchSerial}};
    for (const QString &kind : kinds.split(QLatin1Char(','), Qt::SkipEmptyParts))
        Do(launchers.value(kind));
}
} // namespace

Q_DECLARE_METATYPE(Press)

class tst_Faults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void unitGoesAwayDuringAnAction_data();
    void unitGoesAwayDuringAnAction();
    void portHeldByAnotherProgram();
    void portWithoutPermission();
    void floodingLineDuringAttach();

    void busyStormReachesTheBound_data();
    void busyStormReachesTheBound();
    void lostConnectionAtEachKindOfCall_data();
    void lostConnectionAtEachKindOfCall();
    void lostConnectionWhileAWindowsMessageIsOpen();

private:
    // The Program page with the real control on a simulated unit at COM1.
    void attachTo(velmsim::UnitSimulator &unit);
    void chooseComPort(int port, velmsim::UnitSimulator &unit);
    void attachShowsTheUnit(const velmsim::UnitSimulator &unit);

    std::unique_ptr<ProgramFixture> m_program;
    std::unique_ptr<FakeClock> m_clock;
    SimLine *m_line = nullptr;
};

void tst_Faults::cleanup()
{
    m_program.reset();
    m_clock.reset();
    m_line = nullptr;
    SetTickSource({});
}

void tst_Faults::attachTo(velmsim::UnitSimulator &unit)
{
    m_program = std::make_unique<ProgramFixture>();
    m_clock = std::make_unique<FakeClock>();
    auto line = std::make_unique<SimLine>(unit, *m_clock);
    m_line = line.get();
    MainForm->SetSerialControl(std::move(line));
    chooseComPort(1, unit);
}

void tst_Faults::chooseComPort(int port, velmsim::UnitSimulator &unit)
{
    qputenv(QStringLiteral("VELMTESKORA_COM%1").arg(port).toLatin1().constData(), unit.Path().c_str());
    MainForm->COMPortList->setCurrentIndex(port - 1);
    m_line->SetUnit(unit);
}

void tst_Faults::attachShowsTheUnit(const velmsim::UnitSimulator &unit)
{
    m_program->boxes.Clear();
    MainForm->TalkToCOMPort_Click();
    QCOMPARE(m_program->boxes.Texts(), QStringList());
    QCOMPARE(MainForm->CurrentIP->text(), QString::fromStdString(unit.Settings().ip));
    QCOMPARE(MainForm->CurrentEthernet->text(), QString::fromStdString(unit.Settings().ethernet));
    QVERIFY(!MainForm->MSComm1().PortOpen());
}

void tst_Faults::unitGoesAwayDuringAnAction_data()
{
    QTest::addColumn<QString>("hangUpOn");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("identified");
    QTest::addColumn<QString>("ipShown");
    QTest::newRow("before it answers the attention sequence") << "@@@@" << false << false << kDesign;
    QTest::newRow("while it is identified") << "dr" << false << false << kDesign;
    QTest::newRow("between the reads") << "nrs" << false << true << "10.0.0.50";
    QTest::newRow("during a write") << "ni" << true << false << kDesign;
}

// The unit is unplugged in the middle of an action: its end of the line
// closes. The action ends in its error exit at once, the port is closed, what
// was shown before stays, and the next Attach on a good port works.
void tst_Faults::unitGoesAwayDuringAnAction()
{
    QFETCH(QString, hangUpOn);
    QFETCH(bool, write);
    QFETCH(bool, identified);
    QFETCH(QString, ipShown);
    velmsim::UnitSimulator leaving;
    leaving.OpenPty();
    leaving.SetFaults({false, false, false, "", 0, hangUpOn.toStdString(), "", false});
    attachTo(leaving);

    if (write)
        MainForm->WriteIPAddress_Click();
    else
        MainForm->TalkToCOMPort_Click();

    QVERIFY(leaving.HungUp());
    QCOMPARE(m_program->boxes.Texts(), QStringList{kOpenError});
    QCOMPARE(m_program->boxes.Calls()[0].title, QStringLiteral("Communication Error!!!"));
    QVERIFY(!MainForm->MSComm1().PortOpen());
    // It ended as the line hung up: no reply wait ran out, no command went again.
    QCOMPARE(m_clock->Elapsed(), uint64_t(0));
    QCOMPARE(m_line->Events.removeDuplicates(), 0);
    QCOMPARE(MainForm->VELMImage->pixmap().isNull(), !identified);
    QCOMPARE(MainForm->CurrentIP->text(), ipShown);
    QCOMPARE(MainForm->CurrentSubnet->text(), kDesign);

    velmsim::UnitSimulator good;
    good.OpenPty();
    chooseComPort(2, good);
    attachShowsTheUnit(good);
}

// Another program has the port open: the error exit, nothing sent; once it
// lets go, Attach works.
void tst_Faults::portHeldByAnotherProgram()
{
    velmsim::UnitSimulator unit;
    unit.OpenPty();
    attachTo(unit);

    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kHoldPortEnv), QString::fromStdString(unit.Path()));
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(holder.waitForStarted(30000), qPrintable(holder.errorString()));
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    MainForm->TalkToCOMPort_Click();
    QCOMPARE(m_program->boxes.Texts(), QStringList{kOpenError});
    QVERIFY(!MainForm->MSComm1().PortOpen());
    QVERIFY(unit.Lines().empty());

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);
    attachShowsTheUnit(unit);
}

// A port the user may not open. Root with its capabilities opens any device
// whatever its mode, so as root the case runs again in a child that has none.
void tst_Faults::portWithoutPermission()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty(kUnprivilegedEnv)) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is not installed: as root no device can be made unopenable");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kUnprivilegedEnv), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(setpriv, {"--bounding-set=-all", "--inh-caps=-all", "--ambient-caps=-all", "--",
                              QCoreApplication::applicationFilePath(), "portWithoutPermission"});
        QVERIFY2(child.waitForStarted(30000), qPrintable(child.errorString()));
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        if (child.exitCode() == 126 || child.exitCode() == 127) // setpriv could not drop them or start the run
            QSKIP(qPrintable(QStringLiteral("no run without capabilities possible here: ") + output.trimmed()));
        QVERIFY2(child.exitCode() == 0 && output.contains(QLatin1String("PASS   : tst_Faults::portWithoutPermission()")),
                 qPrintable(output));
        return;
    }

    velmsim::UnitSimulator unit;
    unit.OpenPty();
    QCOMPARE(chmod(unit.Path().c_str(), 0), 0);
    attachTo(unit);

    MainForm->TalkToCOMPort_Click();
    QCOMPARE(m_program->boxes.Texts(), QStringList{kOpenError});
    QVERIFY(!MainForm->MSComm1().PortOpen());
    QVERIFY(unit.Lines().empty());

    QCOMPARE(chmod(unit.Path().c_str(), 0600), 0);
    attachShowsTheUnit(unit);
}

// A device that sends without pause, faster than any line, and never a line
// end: Attach ends as with a silent unit, five identify attempts of 2000 ms
// and the communications-error message, while what the control holds unread
// and what one attempt collects stay bounded.
void tst_Faults::floodingLineDuringAttach()
{
    velmsim::UnitSimulator device;
    device.SetFaults({false, false, false, "", 0, "", "", true});
    device.OpenPty();
    m_program = std::make_unique<ProgramFixture>();
    qputenv("VELMTESKORA_COM1", QByteArray::fromStdString(device.Path()));
    auto *comm = dynamic_cast<MSComm *>(&MainForm->MSComm1());
    QVERIFY(comm);

    // Time moves one millisecond every 8 passes of the reply wait, however
    // fast the machine: each attempt takes 16000 characters of the flood. A
    // control that holds far too much stops the flood, so that a broken build
    // fails without eating the machine's memory.
    qint64 held = 0;
    uint64_t ticks = 0;
    const auto look = [&] {
        held = std::max(held, comm->BytesHeld());
        if (held > 4 * MSComm::MaxUnreadBytes)
            device.SetFaults({});
    };
    SetTickSource([&] {
        look();
        return uint32_t(++ticks / 8);
    });
    bool openAtMessage = false;
    m_program->boxes.OnBox([&](const MsgBoxCall &) {
        look();
        openAtMessage = comm->PortOpen();
    });
    const auto forget = qScopeGuard([this] {
        SetTickSource({});
        m_program->boxes.OnBox({});
    });

    MainForm->TalkToCOMPort_Click();

    QCOMPARE(m_program->boxes.Texts(), QStringList{kCommErrorCom1});
    QVERIFY(openAtMessage);
    QVERIFY(!comm->PortOpen());
    const auto received = [&] {
        QStringList lines;
        for (const std::string &line : device.Lines())
            lines << QString::fromStdString(line);
        return lines;
    };
    QTRY_COMPARE(received(), (QStringList{"@@@@", "dr", "dr", "dr", "dr", "dr"}));
    QVERIFY2(held <= MSComm::MaxUnreadBytes, qPrintable(QString::number(held)));
    QVERIFY2(held > MSComm::MaxUnreadBytes / 2, qPrintable(QString::number(held))); // the flood did reach it

    // What one attempt collects: the identify command on the same line keeps
    // the text of its last attempt.
    comm->setPortOpen(true);
    QString reply;
    QVERIFY(!ReadUnitID(*comm, reply));
    comm->setPortOpen(false);
    QCOMPARE(reply.size(), MaxReplyChars);
    QVERIFY2(held <= MSComm::MaxUnreadBytes, qPrintable(QString::number(held)));
}

void tst_Faults::busyStormReachesTheBound_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Press>("press");
    QTest::addColumn<bool>("windowStays");
    QTest::newRow("port lock at a load") << "" << "nIOLock" << Press::LaunchSerial << false;
    QTest::newRow("read at a tick") << "AI" << "nAIRead" << Press::TickAI << true;
    QTest::newRow("send on a click") << "Serial" << "nSERIALSend" << Press::SendSerial << true;
}

// A unit that answers busy for ever: the repeats stop at the bound with one
// message naming the call, and the program goes on as after a failed call.
void tst_Faults::busyStormReachesTheBound()
{
    QFETCH(QString, opened);
    QFETCH(QString, operation);
    QFETCH(Press, press);
    QFETCH(bool, windowStays);
    SimWindowFixture f;
    velmsim_set_default_model(MODEL_QM7);
    Launch(opened);
    uint32_t now = 0;
    SetTickSource([&now] { return now += 100; });
    velmsim_script(operation.toLatin1().constData(), 0, NDQX_BUSY, -1);
    velmsim_log_clear();

    Do(press);

    QCOMPARE(f.boxes.Texts(),
             QStringList{QStringLiteral("The VELM stayed busy for 5 seconds: %1 was given up.").arg(operation)});
    QVERIFY(SimLog({operation}).size() > 1);
    QCOMPARE(TestWindowsLoaded(), windowStays ? 1 : 0);
    QCOMPARE(AnyAddressBoxLocked(), windowStays);
    QCOMPARE(SessionHandle > 0, windowStays);
    if (!windowStays)
        QCOMPARE(SerialWindowOpen, vbFalse);
}

void tst_Faults::lostConnectionAtEachKindOfCall_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Press>("press");
    const QString all = QStringLiteral("AI,AO,DIO,Serial");
    QTest::newRow("driver start") << "" << "nInitSW" << Press::LaunchAI;
    QTest::newRow("session begin") << "" << "nSessionBegin" << Press::LaunchAI;
    QTest::newRow("output lock at a load") << "AI,DIO,Serial" << "nIOLock" << Press::LaunchAO;
    QTest::newRow("port lock at a load") << "AI,AO,DIO" << "nIOLock" << Press::LaunchSerial;
    QTest::newRow("port configuration at a load") << "AI,AO,DIO" << "nSERIALConfigure" << Press::LaunchSerial;
    QTest::newRow("channel list at a tick") << all << "nAIConfigureList" << Press::TickAI;
    QTest::newRow("output channel list") << all << "nAOConfigureList" << Press::WriteAO;
    QTest::newRow("digital port configuration") << all << "nDIOConfigureList" << Press::OutputDIO;
    QTest::newRow("analog read") << all << "nAIRead" << Press::TickAI;
    QTest::newRow("digital read") << all << "nDIORead" << Press::TickDIO;
    QTest::newRow("analog write") << all << "nAOWrite" << Press::WriteAO;
    QTest::newRow("digital write") << all << "nDIOWrite" << Press::WriteDIO;
    QTest::newRow("serial receive") << all << "nSERIALReceive" << Press::TickSerial;
    QTest::newRow("serial send") << all << "nSERIALSend" << Press::SendSerial;
}

// Status 802 from any call: every test window closes, the address lock is
// back to none, every open flag is False, the session is over, one message
// follows and nothing more goes to the ended session; the next launch begins
// a new session.
void tst_Faults::lostConnectionAtEachKindOfCall()
{
    QFETCH(QString, opened);
    QFETCH(QString, operation);
    QFETCH(Press, press);
    SimWindowFixture f;
    velmsim_set_default_model(MODEL_QM7);
    Launch(opened);
    QCOMPARE(TestWindowsLoaded(), opened.split(QLatin1Char(','), Qt::SkipEmptyParts).size());
    QVERIFY(f.boxes.Calls().isEmpty());
    velmsim_script(operation.toLatin1().constData(), 0, NDQX_CONNECTION_LOST, 1);
    velmsim_log_clear();

    Do(press);

    QCOMPARE(f.boxes.Texts(), QStringList{kLostConnection});
    QVERIFY(SimLog({operation}).first().endsWith(QLatin1String("-> 802")));
    QCOMPARE(TestWindowsLoaded(), 0);
    QVERIFY(!AnyAddressBoxLocked());
    for (VbBool flag : {AIWindowOpen, AOWindowOpen, DIOWindowOpen, SerialWindowOpen})
        QCOMPARE(flag, vbFalse);
    QCOMPARE(SessionHandle, 0);
    QCOMPARE(SessionUseCount, int16_t(0));
    for (const QString &line : SimLog())
        QVERIFY2(!line.endsWith(QLatin1String("-> 10")), qPrintable(line)); // no call on an ended session

    // The next launch begins anew, and its window alone holds the lock.
    velmsim_log_clear();
    MainForm->PerformAITest_Click();
    QCOMPARE(SimLog({"nSessionBegin"}).size(), 1);
    QVERIFY(AIWindow && AIWindow->isVisible());
    QCOMPARE(SessionUseCount, int16_t(1));
    QVERIFY(AnyAddressBoxLocked());
    AIWindow->Unload();
    QVERIFY(!AnyAddressBoxLocked());
    QCOMPARE(SessionHandle, 0);
}

// A tick's message box runs the event loop; another window's timer can fire
// in it and lose the connection, which closes the window whose handler waits
// on the box. That window must not be destroyed under its handler.
void tst_Faults::lostConnectionWhileAWindowsMessageIsOpen()
{
    SimWindowFixture f;
    velmsim_set_default_model(MODEL_QM7);
    Launch(QStringLiteral("AI,DIO"));
    QPointer<AI_Form> ai = qobject_cast<AI_Form *>(AIWindow.data());
    QPointer<DIO_Form> dio = qobject_cast<DIO_Form *>(DIOWindow.data());
    QVERIFY(ai && dio);
    velmsim_script("nAIRead", 0, 7, 1);
    velmsim_script("nDIORead", 0, NDQX_CONNECTION_LOST, 1);
    int depth = 0;
    f.boxes.OnBox([&](const MsgBoxCall &) {
        if (depth++ > 0)
            return;
        // A real box waits in its own event loop, in which the digital I/O
        // timer fires; the user answers it after that.
        QMessageBox box;
        QTimer::singleShot(0, dio, [&] { dio->DIOTimer_Timer(); });
        QTimer::singleShot(50, &box, [&] { box.done(0); });
        box.exec();
    });

    ai->AITimer_Timer();

    QCOMPARE(f.boxes.Texts(), (QStringList{"Error in nAIRead:  error =  7\r\n", kLostConnection}));
    QCOMPARE(TestWindowsLoaded(), 0);
    QVERIFY(!AnyAddressBoxLocked());
    QCOMPARE(SessionHandle, 0);
}

int main(int argc, char **argv)
{
    const QByteArray held = qgetenv(kHoldPortEnv);
    if (!held.isEmpty()) {
        QCoreApplication app(argc, argv);
        return HoldPort(held);
    }
    QApplication app(argc, argv);
    tst_Faults tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_faults.moc"
