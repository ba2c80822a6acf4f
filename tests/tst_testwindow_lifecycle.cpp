// The life cycle the test windows share: launch, replacement, a failed load,
// the shared session, a lost connection and ticks that must not pile up.
#include "simwindow.h"
#include "testsupport.h"

#include "platform/form.h"
#include "session/dqxtypew.h"
#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/ai_form.h"
#include "testwindows/testwindow.h"

#include "../sim/driver/simctl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The address put into the main window's IP box before each test; the probe window's unit-name
// caption must end with it.
const QString kAddress = QStringLiteral("111.111.111.111");
// The whole text of the box expected when a driver call reports a lost connection; the tests
// compare the full list of box texts against this one entry.
const QString kLostConnection = QStringLiteral("The connection with the VELM was lost.  Closing test windows.");

// A second kind of test window with nothing but the common steps, held in the
// digital I/O kind's globals.
class ProbeWindow : public TestWindow {
public:
    // Passing the digital I/O window pointer and open flag to the base puts the probe in that
    // kind's slot, so it can be open beside an AI window and share its session.
    ProbeWindow() : TestWindow(DIOWindow, DIOWindowOpen), Unit_Name(new QLabel(this)) {}
    QLabel *Unit_Name;

protected:
    // The address lock is taken before the session is opened. If OpenSessionChecked fails, the
    // load returns before the caption and the open flag are set, so the flag stays clear.
    void Form_Load() override
    {
        TakeAddressLock();
        if (!OpenSessionChecked())
            return;
        SetUnitNameCaption(Unit_Name);
        SetOpenFlag();
    }
};

// Reads the lock from the IP box alone; AllAddressBoxesLocked checks all four boxes.
bool AddressesLocked()
{
    return MainForm->IPAddress->isReadOnly();
}

// All four address boxes of the main window read-only.
bool AllAddressBoxesLocked()
{
    // Returns false at the first editable box, so a lock that covers only some of the boxes counts
    // as free.
    for (QLineEdit *box : {MainForm->IPAddress, MainForm->SubnetMask, MainForm->GatewayAddress,
                           MainForm->EthernetAddress})
        if (!box->isReadOnly())
            return false;
    return true;
}

// One kind of test window as its launcher on the Test page reaches it.
struct Kind {
    // The Test-page button whose press launches this kind.
    QPushButton *button;
    // The global that the launch stores the window in; tests read the window through it after
    // pressing the button.
    QPointer<Form> *window;
    // The global flag that the window sets once its load has finished and that the unload clears.
    VbBool *openFlag;
};

// Any name other than AI, AO or DIO falls through to the serial kind, so a misspelt row name tests
// the serial window without any warning.
Kind KindNamed(const QString &name)
{
    if (name == QLatin1String("AI"))
        return {MainForm->PerformAITest, &AIWindow, &AIWindowOpen};
    if (name == QLatin1String("AO"))
        return {MainForm->PerformAOTest, &AOWindow, &AOWindowOpen};
    if (name == QLatin1String("DIO"))
        return {MainForm->PerformDIOTest, &DIOWindow, &DIOWindowOpen};
    return {MainForm->PerformSerialTest, &SerialWindow, &SerialWindowOpen};
}

// Runs `seen` when the IP address box stops being read-only.
class UnlockWatch : public QObject {
public:
    // Installs itself as an event filter on the IP box when it is built, so only changes to that
    // box are seen.
    explicit UnlockWatch(std::function<void()> seen) : m_seen(std::move(seen))
    {
        MainForm->IPAddress->installEventFilter(this);
    }

protected:
    // Fires while the box is being unlocked, before close() returns, so the callback sees the
    // program's state at that exact step. Returning false lets the box still handle the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ReadOnlyChange && !static_cast<QLineEdit *>(watched)->isReadOnly())
            m_seen();
        return false;
    }

private:
    std::function<void()> m_seen;
};
} // namespace

// Each slot gets a freshly reset simulator and a new ProgramFixture from init. It checks the
// shared globals (window pointers, open flags, SessionHandle, SessionUseCount) and the simulator's
// call log.
class TestWindowLifecycleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFixture> m_program;

    // Goes through the main window's click handler, as a press of the AI button would. Returns
    // null when AIWindow is empty or does not hold an AI_Form.
    AI_Form *LaunchAI()
    {
        MainForm->PerformAITest_Click();
        return qobject_cast<AI_Form *>(AIWindow.data());
    }
    // The factory sends the probe through the same launch path as the real kinds. The static_cast
    // relies on the factory having just stored a ProbeWindow in DIOWindow.
    ProbeWindow *LaunchProbe()
    {
        LaunchTestWindow(DIOWindow, DIOWindowOpen, [] { return new ProbeWindow; });
        return static_cast<ProbeWindow *>(DIOWindow.data());
    }

private Q_SLOTS:
    void init()
    {
        // The reset comes first, so scripted failures, the next handle and the call log left by
        // the previous test cannot reach the new program.
        velmsim_reset();
        m_program = std::make_unique<ProgramFixture>();
        // The box is filled before any launch because the unit-name caption is built from this
        // address.
        MainForm->IPAddress->setText(kAddress);
    }
    void cleanup()
    {
        m_program.reset();
    }

    void launchWithoutSessionShowsNothing()
    {
        // With the next handle at 0, the session begin fails. The load must then back out fully:
        // nothing loaded, flag clear, lock given back and SessionHandle still 0.
        velmsim_set_next_handle(0);
        LaunchAI();
        QCOMPARE(TestWindowsLoaded(), 0);
        QVERIFY(!AIWindow || !AIWindow->isVisible());
        QCOMPARE(AIWindowOpen, vbFalse);
        QVERIFY(!AddressesLocked());
        QCOMPARE(SessionHandle, 0);

        // The next press starts from the beginning.
        velmsim_set_next_handle(-1);
        velmsim_log_clear();
        AI_Form *w = LaunchAI();
        QVERIFY(w && w->isVisible());
        // A fresh nSessionBegin on the second press shows that the failed attempt left no
        // half-open session to reuse.
        QVERIFY(SimOperations().contains(QStringLiteral("nSessionBegin")));
        QCOMPARE(AIWindowOpen, vbTrue);
        QVERIFY(AddressesLocked());
    }

    void secondPressReplacesTheWindow()
    {
        // QPointer lets the check below pass whether the replaced window was deleted or only
        // unloaded.
        QPointer<AI_Form> first = LaunchAI();
        QVERIFY(first && first->isVisible());
        velmsim_log_clear();
        AI_Form *second = LaunchAI();
        QVERIFY(second && second != first);
        QVERIFY(!first || !first->IsLoaded());
        QVERIFY(second->isVisible());
        QCOMPARE(TestWindowsLoaded(), 1);
        QCOMPARE(AIWindowOpen, vbTrue);
        // It was the only test window: its session ended and a new one began.
        const QStringList ops = SimOperations();
        // The first window held the only share, so its unload ends the session before the new
        // window begins one. In the log, the end must come before the begin.
        QVERIFY(ops.indexOf(QStringLiteral("nSessionEnd")) >= 0);
        QVERIFY(ops.indexOf(QStringLiteral("nSessionEnd")) < ops.indexOf(QStringLiteral("nSessionBegin")));
        QCOMPARE(SessionUseCount, int16_t(1));

        // close() runs the same unload as the window's close box.
        second->close(); // the close box
        QCOMPARE(AIWindowOpen, vbFalse);
        QVERIFY(!AddressesLocked());
        QCOMPARE(SessionHandle, 0);
    }

    void twoKindsShareOneSession()
    {
        AI_Form *ai = LaunchAI();
        ProbeWindow *probe = LaunchProbe();
        QVERIFY(ai->isVisible() && probe->isVisible());
        // The probe reuses the session the AI window opened: one begin in the log, and the use
        // count rises to 2.
        QCOMPARE(SimOperations().count(QStringLiteral("nSessionBegin")), 1);
        QCOMPARE(SessionUseCount, int16_t(2));
        QCOMPARE(probe->Unit_Name->text(), QStringLiteral("VELM-QM7 Multifunction VELM Unit at ") + kAddress);

        // With one of the two windows still open, its share keeps the session handle and the
        // address lock.
        ai->close();
        QVERIFY(SessionHandle > 0);
        QVERIFY(AddressesLocked());
        QCOMPARE(AIWindowOpen, vbFalse);
        QCOMPARE(DIOWindowOpen, vbTrue);

        velmsim_log_clear();
        probe->close();
        // The last share ends the session and then deinitialises, and nothing else is called.
        QCOMPARE(SimOperations(), (QStringList{QStringLiteral("nSessionEnd"), QStringLiteral("nSWDeinit")}));
        QCOMPARE(SessionHandle, 0);
        QVERIFY(!AddressesLocked());
    }

    void lostConnectionClosesEveryTestWindowFirst_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("firstTick");
        // In the configure row, the first tick is the one that fails. In the read row, one tick
        // runs first, so the failure lands on a later tick's read.
        QTest::newRow("configure") << "nAIConfigureList" << true;
        QTest::newRow("read") << "nAIRead" << false;
    }
    void lostConnectionClosesEveryTestWindowFirst()
    {
        QFETCH(QString, operation);
        QFETCH(bool, firstTick);
        QPointer<AI_Form> ai = LaunchAI();
        QPointer<ProbeWindow> probe = LaunchProbe();
        if (!firstTick)
            ai->AITimer_Timer();
        // AI0's caption is kept so that the check below can show the failed tick wrote nothing to
        // it.
        const QString before = ai->findChild<QLabel *>(QStringLiteral("AI0"))->text();

        bool checked = false;
        // These checks run while the box is showing. By then every test window must be unloaded,
        // the lock given back and the session ended.
        m_program->boxes.OnBox([&](const MsgBoxCall &) {
            checked = true;
            QCOMPARE(TestWindowsLoaded(), 0);
            QVERIFY(!AddressesLocked());
            QCOMPARE(AIWindowOpen, vbFalse);
            QCOMPARE(DIOWindowOpen, vbFalse);
            QCOMPARE(SessionHandle, 0);
        });
        // Scripts the row's operation to fail with a lost connection, so the next tick meets it.
        velmsim_script(operation.toLatin1().constData(), 0, NDQX_CONNECTION_LOST, 1);
        velmsim_log_clear();
        ai->AITimer_Timer();
        QVERIFY(checked);
        QCOMPARE(m_program->boxes.Texts(), QStringList{kLostConnection});
        QCOMPARE(m_program->boxes.Calls()[0].title, QStringLiteral("Driver Error!!!"));
        // The tick stopped with its window: no call after the lost one, nothing shown.
        QCOMPARE(SimOperations().count(QStringLiteral("nAIRead")), operation == QLatin1String("nAIRead") ? 1 : 0);
        QCOMPARE(SimOperations().count(QStringLiteral("nCountsToVolts")), 0);
        // The unload may have deleted the window, so its timer and label are checked only if the
        // object still exists.
        if (ai) {
            QVERIFY(!ai->AITimer->isActive());
            QCOMPARE(ai->findChild<QLabel *>(QStringLiteral("AI0"))->text(), before);
        }

        // The next press begins a new session.
        m_program->boxes.OnBox({});
        velmsim_log_clear();
        AI_Form *again = LaunchAI();
        QVERIFY(again && again->isVisible());
        QCOMPARE(SimOperations().count(QStringLiteral("nSessionBegin")), 1);
        QCOMPARE(SessionUseCount, int16_t(1));
    }

    void lostConnectionDuringTheLoadShowsNoWindow()
    {
        // The system inquiry during the load fails, so the load itself hits the lost connection.
        velmsim_script("nSYSInquire", 0, NDQX_CONNECTION_LOST, 1);
        LaunchAI();
        QCOMPARE(m_program->boxes.Texts(), QStringList{kLostConnection});
        QCOMPARE(TestWindowsLoaded(), 0);
        QVERIFY(!AIWindow || !AIWindow->isVisible());
        QCOMPARE(AIWindowOpen, vbFalse);
        QVERIFY(!AddressesLocked());

        velmsim_log_clear();
        AI_Form *again = LaunchAI();
        QVERIFY(again && again->isVisible());
        // A use count of 1 after the relaunch shows that the failed load gave its share back.
        QCOMPARE(SessionUseCount, int16_t(1));
        again->close();
        QCOMPARE(SessionHandle, 0);
    }

    // Each window takes the address lock before its session begins, so the
    // boxes are read-only while a message of the begin is open.
    void addressesLockedDuringTheBeginsMessage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("opens");
        QTest::newRow("analog input, initialisation") << "AI" << "nInitSW" << true;
        QTest::newRow("analog output, session begin") << "AO" << "nSessionBegin" << false;
        QTest::newRow("digital I/O, system inquiry") << "DIO" << "nSYSInquire" << true;
        QTest::newRow("serial, version inquiry") << "Serial" << "nVERInquire" << true;
    }
    void addressesLockedDuringTheBeginsMessage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        QFETCH(bool, opens);
        const Kind k = KindNamed(kind);
        QList<bool> locked;
        // Records the lock state each time a box appears, so the list shows whether all four boxes
        // were read-only while the error was on screen.
        m_program->boxes.OnBox([&](const MsgBoxCall &) { locked << AllAddressBoxesLocked(); });
        // Fails the row's operation with error 5, which the box text is then expected to contain.
        velmsim_script(operation.toLatin1().constData(), 0, 5, 1);
        PressPerform(k.button);
        QCOMPARE(m_program->boxes.Texts().size(), 1);
        QVERIFY(m_program->boxes.Texts().first().contains(QStringLiteral("error =  5")));
        QCOMPARE(locked, QList<bool>{true});
        // Only AO's failed session begin keeps the window from opening. In the other rows the
        // error is reported but the window still opens, setting its flag and keeping the lock.
        QCOMPARE(*k.openFlag, opens ? vbTrue : vbFalse);
        // A window that did not open gave the lock back.
        QCOMPARE(AllAddressBoxesLocked(), opens);
    }

    // The unload's order: the timer stopped and the window's own release
    // before the session share goes back, the share before the open flag is
    // cleared, and the address lock given back last of all.
    void unloadOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("timer");
        QTest::newRow("analog input") << "AI" << "AITimer";
        // The analog output window has no timer, so an empty name skips the timer checks.
        QTest::newRow("analog output") << "AO" << QString();
        QTest::newRow("digital I/O") << "DIO" << "DIOTimer";
        QTest::newRow("serial") << "Serial" << "Receive_Input_Data_Timer";
    }
    void unloadOrder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, timer);
        const Kind k = KindNamed(kind);
        PressPerform(k.button);
        QPointer<Form> w = *k.window;
        QVERIFY(w && w->isVisible());
        QTimer *t = timer.isEmpty() ? nullptr : w->findChild<QTimer *>(timer);
        QVERIFY(timer.isEmpty() || (t && t->isActive()));
        velmsim_log_clear();

        QStringList atSessionEnd;
        // Snapshots the program's state when nSessionEnd is called. The log seen here holds only
        // the serial releases, not the end itself, so the hook runs before the end is logged.
        SimCallHook hook([&](const QString &operation) {
            if (operation != QLatin1String("nSessionEnd"))
                return;
            atSessionEnd << QStringLiteral("flag %1").arg(*k.openFlag == vbTrue ? "set" : "clear")
                         << QStringLiteral("boxes %1").arg(AllAddressBoxesLocked() ? "locked" : "free")
                         << QStringLiteral("timer %1").arg(t && t->isActive() ? "running" : "stopped")
                         << SimOperations();
        });
        QStringList atUnlock;
        // Snapshots the program's state as the lock is given back. By then the flag must be clear,
        // the handle 0, and the end and deinit already logged.
        UnlockWatch watch([&] {
            atUnlock << QStringLiteral("flag %1").arg(*k.openFlag == vbTrue ? "set" : "clear")
                     << QStringLiteral("handle %1").arg(SessionHandle) << SimOperations();
        });
        w->close(); // its close box

        // The serial window releases its two ports first.
        const QStringList release =
            kind == QLatin1String("Serial") ? QStringList{"nIOLock", "nIOLock"} : QStringList();
        QCOMPARE(atSessionEnd, QStringList({"flag set", "boxes locked", "timer stopped"}) + release);
        const QStringList end = {"nSessionEnd", "nSWDeinit"};
        // Example for the serial row: flag clear, handle 0, nIOLock, nIOLock, nSessionEnd,
        // nSWDeinit.
        QCOMPARE(atUnlock, QStringList({"flag clear", "handle 0"}) + release + end);
        QCOMPARE(*k.openFlag, vbFalse);
        QVERIFY(!AddressesLocked());
    }

    void tickIsNotEnteredAgainWhileItsBoxIsOpen()
    {
        AI_Form *w = LaunchAI();
        // Fails the next read with code 7, so the tick shows an error box.
        velmsim_script("nAIRead", 0, 7, 1);
        int readsInside = -1;
        m_program->boxes.OnBox([&](const MsgBoxCall &) {
            const int before = SimOperations().count(QStringLiteral("nAIRead"));
            // Calls the tick again from inside the open box. A guard must stop it before it reads.
            w->AITimer_Timer(); // the timer firing while the box waits
            readsInside = SimOperations().count(QStringLiteral("nAIRead")) - before;
        });
        w->AITimer_Timer();
        // Only one box appears, so the re-entered tick showed no second box.
        QCOMPARE(m_program->boxes.Calls().size(), 1);
        QCOMPARE(readsInside, 0);

        // Once the box is answered the next tick runs as usual.
        m_program->boxes.OnBox({});
        velmsim_log_clear();
        // Once the box has been answered, the guard is cleared and the tick reads again.
        w->AITimer_Timer();
        QCOMPARE(SimOperations().count(QStringLiteral("nAIRead")), 1);
    }
};

QTEST_MAIN(TestWindowLifecycleTest)
#include "tst_testwindow_lifecycle.moc"
