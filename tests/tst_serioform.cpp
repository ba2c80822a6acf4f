// The serial port test window against the simulated driver library: what the
// load locks and configures, the received line of each port, the send action
// and what the unload releases.
#include "testsupport.h"

#include "../sim/driver/simctl.h"
#include "session/dqxtypew.h"
#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/serio_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

// The unit address given to the simulator's model and typed into the main window; tests check that
// the window's Unit_Name ends with " at " plus this address.
const QString Address = QStringLiteral("10.1.2.3");

// The driver log's lines of the serial window's own operations, with the
// session handle (first argument) left out, so tests name only what matters:
// "nIOLock(9, 0, 1) -> 0".
QStringList SerialCalls(const QStringList &operations = {"nIOLock", "nSERIALConfigure", "nSERIALReceive",
                                                         "nSERIALSend"})
{
    // Group 1 takes the operation name; the first argument and the ", " after it are matched but
    // not captured, and group 2 takes the rest up to the line's end. Example: a logged "nIOLock(5,
    // 9, 0, 1) -> 0" gives "nIOLock" and "9, 0, 1) -> 0". DotMatchesEverything lets group 2 run
    // past any line-break characters inside logged send text.
    static const QRegularExpression line(QStringLiteral("^(\\w+)\\(-?\\d+(?:, )?(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList calls;
    // Walks the driver log from its first line to its last, so the result keeps call order.
    for (int i = 0; i < velmsim_log_count(); ++i) {
        const QString text = QString::fromLatin1(velmsim_log_line(i));
        const QRegularExpressionMatch m = line.match(text);
        // Lines that do not match, or whose operation is not in the filter list, are dropped.
        if (m.hasMatch() && operations.contains(m.captured(1)))
            calls << m.captured(1) + QLatin1Char('(') + m.captured(2);
    }
    return calls;
}

// Builds the expected lock lines for ports 0 to ports-1, all with the same lock flag and status.
// Callers pick one port with [i] or last(): Locks(2, 1, "7")[1] is port 1's line, "nIOLock(9, 1,
// 1) -> 7". Locks(0, ...) is empty.
QStringList Locks(int ports, int lock, const QString &status = QStringLiteral("0"))
{
    QStringList calls;
    for (int i = 0; i < ports; ++i)
        calls << QStringLiteral("nIOLock(9, %1, %2) -> %3").arg(i).arg(lock).arg(status);
    return calls;
}

// The expected configuration line of one port, with the fixed settings the window uses; the status
// defaults to success, "0".
QString Configure(int port, const QString &status = QStringLiteral("0"))
{
    return QStringLiteral("nSERIALConfigure(%1, 9600, 78, 8, 1, 0, 0) -> %2").arg(port).arg(status);
}

// The text of a driver error box. Example: DriverError("Error in nSERIALSend", 3) gives "Error in
// nSERIALSend:  error =  3\r\n".
QString DriverError(const QString &message, int status)
{
    return message + QStringLiteral(":  error =  ") + QString::number(status) + QStringLiteral("\r\n");
}

// Queues bytes on the receive side of a simulated port, where the window's next tick reads them.
void Inject(int port, const QByteArray &bytes)
{
    velmsim_serial_inject(port, reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
}

} // namespace

// Each test gets a fresh simulator and fresh fixtures from init(). Tests open the window through
// Launch() and read its driver calls back through SerialCalls().
class TestSerioForm : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<MainWindowFixture> m_main;

    // Opens the serial test window for a unit of the given model, as the
    // Test page's button does, and clears the driver log.
    SERIO_Form *Launch(int16_t model)
    {
        // The model is set before the press, so the window's load reads it and sets up that many
        // ports.
        velmsim_set_model(Address.toLatin1().constData(), model);
        MainForm->IPAddress->setText(Address);
        // Calls the click handler directly. The result comes from SerialWindow and can be null or
        // unloaded when the load failed, so failure tests hold it in a QPointer.
        MainForm->PerformSerialTest_Click();
        return qobject_cast<SERIO_Form *>(SerialWindow.data());
    }
    // The address box is read-only while a test window holds the session; failure tests check that
    // it is unlocked again.
    bool AddressBoxesLocked() const { return MainForm->IPAddress->isReadOnly(); }
    void CloseWindow(SERIO_Form *w)
    {
        // Unload() releases the ports. Flushing DeferredDelete events then runs any pending
        // deleteLater() now, so the teardown is finished before the test reads the log.
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void init()
    {
        // The simulator is reset before the fixtures are built, so each test starts with an empty
        // log, no scripted results and no leftover model.
        velmsim_reset();
        m_settings = std::make_unique<TempSettings>();
        m_boxes = std::make_unique<MsgBoxRecorder>();
        m_main = std::make_unique<MainWindowFixture>();
    }
    // Tears down in the reverse of init's order.
    void cleanup()
    {
        m_main.reset();
        m_boxes.reset();
        m_settings.reset();
    }

    void loadByModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("ports");
        QTest::newRow("QS5-2, four ports") << int(MODEL_QS5_2) << 4;
        QTest::newRow("QS5-1") << int(MODEL_QS5_1) << 2;
        QTest::newRow("QD7") << int(MODEL_QD7) << 2;
        QTest::newRow("QM7") << int(MODEL_QM7) << 2;
        QTest::newRow("QM9") << int(MODEL_QM9) << 2;
        // A model code the window does not know gives zero ports: no locks, no configuration and
        // no active timer.
        QTest::newRow("unknown code") << 0x1234 << 0;
    }
    // Each present port is locked, then configured, in port order; missing
    // ports are disabled but their received-line label is left enabled.
    void loadByModel()
    {
        QFETCH(int, model);
        QFETCH(int, ports);
        SERIO_Form *w = Launch(int16_t(model));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->PortCount, ports);
        QCOMPARE(SerialWindowOpen, vbTrue);
        // The receive timer runs only when there is at least one port to poll, and it ticks every
        // 250 ms.
        QCOMPARE(w->Receive_Input_Data_Timer->isActive(), ports > 0);
        QCOMPARE(w->Receive_Input_Data_Timer->interval(), 250);
        QVERIFY(w->Unit_Name->text().endsWith(QStringLiteral(" at ") + Address));
        QVERIFY(m_boxes->Calls().isEmpty());

        QStringList expected;
        // Locks(i + 1, 1).last() is the lock line of port i alone, so the expected order
        // interleaves per port. For ports = 2: lock 0, configure 0, lock 1, configure 1.
        for (int i = 0; i < ports; ++i)
            expected << Locks(i + 1, 1).last() << Configure(i);
        QCOMPARE(SerialCalls(), expected);

        // All four frames are checked whatever the model, so missing ports are seen to be
        // disabled.
        for (int i = 0; i < 4; ++i) {
            const bool present = i < ports;
            QCOMPARE(w->COMFrame[i]->title(), QStringLiteral("COM%1").arg(i + 1));
            QCOMPARE(w->COMFrame[i]->isEnabled(), present);
            // isEnabledTo(frame) tests the widget's own flag. A disabled frame would make plain
            // isEnabled() false for every child.
            QCOMPARE(w->Send[i]->isEnabledTo(w->COMFrame[i]), present);
            QCOMPARE(w->Input_Data_Label[i]->isEnabledTo(w->COMFrame[i]), present);
            QCOMPARE(w->Output_Data_Label[i]->isEnabledTo(w->COMFrame[i]), present);
            QCOMPARE(w->Output_Data_Text[i]->isEnabledTo(w->COMFrame[i]), present);
            QCOMPARE(w->Output_Data_Text[i]->isReadOnly(), !present);
            // The received-line label is expected to stay enabled even on a missing port.
            QVERIFY(w->Input_Data_Text[i]->isEnabledTo(w->COMFrame[i]));
            QVERIFY(w->Input_Data_Text[i]->text().isEmpty());
            QCOMPARE(w->Input_Data_Text[i]->textFormat(), Qt::PlainText);
        }

        // A second press closes this window (releasing its ports) and opens a new one.
        velmsim_log_clear();
        // The second press must release the first window's ports before the new window locks any.
        SERIO_Form *second = Launch(int16_t(model));
        QVERIFY(second && second != w);
        QVERIFY(second->isVisible());
        // After the log clear, the first `ports` lock calls are the old window's releases. With
        // the unknown code both sides are empty.
        QCOMPARE(SerialCalls({"nIOLock"}).mid(0, ports), Locks(ports, 0));
    }

    void receivedLine_data()
    {
        QTest::addColumn<QList<QByteArray>>("polls");
        QTest::addColumn<QStringList>("labels");
        // Chunks add to the shown line until it holds a CR; then the next non-empty chunk replaces
        // it. Trace: "abc", "de" give "abcde"; "\rxy" is appended, giving "abcde\rxy", which now
        // holds a CR; "fg" then starts a new line.
        QTest::newRow("three polls, then a new line")
            << QList<QByteArray>{"abc", "de", "\rxy", "fg"}
            << QStringList{"abc", "abcde", "abcde\rxy", "fg"};
        QTest::newRow("no bytes after a completed line")
            << QList<QByteArray>{"done\r", "", "", "next"}
            << QStringList{"done\r", "done\r", "done\r", "next"};
        QTest::newRow("no bytes while a line is open")
            << QList<QByteArray>{"ab", "", "c"} << QStringList{"ab", "ab", "abc"};
        // The chunk is cut at its 0 byte, so "cd" is lost. The line "ab" has no CR, so "e" is
        // appended: "abe".
        QTest::newRow("a 0 byte ends the chunk")
            << QList<QByteArray>{QByteArray("ab\0cd", 5), "e"} << QStringList{"ab", "abe"};
        QTest::newRow("LF is an ordinary character")
            << QList<QByteArray>{"a\nb", "c\r"} << QStringList{"a\nb", "a\nbc\r"};
    }
    void receivedLine()
    {
        QFETCH(QList<QByteArray>, polls);
        QFETCH(QStringList, labels);
        SERIO_Form *w = Launch(MODEL_QS5_1);
        QVERIFY(w);
        // Each poll queues its bytes and runs exactly one tick by a direct call, without waiting
        // for the timer.
        for (int p = 0; p < polls.size(); ++p) {
            Inject(0, polls[p]);
            w->Receive_Input_Data_Timer_Timer();
            QCOMPARE(w->Input_Data_Text[0]->text(), labels[p]);
        }
        // Bytes sent to port 0 must never show on port 1.
        QVERIFY(w->Input_Data_Text[1]->text().isEmpty());
        QVERIFY(m_boxes->Calls().isEmpty());
    }

    // The tick's buffer is shared by the ports: each label still shows only
    // the bytes of its own port.
    void twoPortsInOneTick()
    {
        SERIO_Form *w = Launch(MODEL_QS5_2);
        QVERIFY(w);
        Inject(0, "first port");
        // Port 2 gets data and ports 1 and 3 do not, so a shared buffer that leaked between ports
        // would show in the empty labels.
        Inject(2, "P2");
        w->Receive_Input_Data_Timer_Timer();
        QCOMPARE(w->Input_Data_Text[0]->text(), QStringLiteral("first port"));
        QCOMPARE(w->Input_Data_Text[1]->text(), QString());
        QCOMPARE(w->Input_Data_Text[2]->text(), QStringLiteral("P2"));
        QCOMPARE(w->Input_Data_Text[3]->text(), QString());
    }

    // A failing port ends the tick: one message per tick, later ports unpolled
    // until it recovers.
    void receiveFailure()
    {
        SERIO_Form *w = Launch(MODEL_QS5_1);
        QVERIFY(w);
        velmsim_log_clear();
        // As used here, the next two receive calls return status 5, with none skipped.
        velmsim_script("nSERIALReceive", 0, 5, 2);
        Inject(1, "waiting");
        // Both ticks fail at port 0, so port 1's queued "waiting" stays unread and each tick shows
        // one box.
        w->Receive_Input_Data_Timer_Timer();
        w->Receive_Input_Data_Timer_Timer();
        QCOMPARE(m_boxes->Texts(), QStringList(2, DriverError(QStringLiteral("Error in nSERIALReceive"), 5)));
        QCOMPARE(m_boxes->Calls().first().title, QStringLiteral("Driver Error!!!"));
        const QStringList receives = SerialCalls({"nSERIALReceive"});
        QCOMPARE(receives.size(), 2);
        for (const QString &call : receives)
            QVERIFY2(call.startsWith(QLatin1String("nSERIALReceive(0, 0, 0, 13, 255,")), qPrintable(call));
        QVERIFY(w->Input_Data_Text[1]->text().isEmpty());

        // With the script used up, the third tick reaches port 1 and shows its bytes, and no new
        // box appears.
        w->Receive_Input_Data_Timer_Timer();
        QCOMPARE(w->Input_Data_Text[1]->text(), QStringLiteral("waiting"));
        QCOMPARE(m_boxes->Calls().size(), 2);
    }

    // A tick does not run again while its own message box is open.
    void tickNotReentered()
    {
        SERIO_Form *w = Launch(MODEL_QS5_1);
        QVERIFY(w);
        velmsim_log_clear();
        velmsim_script("nSERIALReceive", 0, 5, 1);
        // The box callback runs a tick while the failing tick's box is still open. The guard must
        // skip it, so only one receive is logged.
        m_boxes->OnBox([w](const MsgBoxCall &) { w->Receive_Input_Data_Timer_Timer(); });
        w->Receive_Input_Data_Timer_Timer();
        QCOMPARE(SerialCalls({"nSERIALReceive"}).size(), 1);
        m_boxes->OnBox({});
        // With the callback removed, a full tick polls both ports: 1 + 2 = 3 receive calls.
        w->Receive_Input_Data_Timer_Timer();
        QCOMPARE(SerialCalls({"nSERIALReceive"}).size(), 3);
    }

    void lostConnection_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QStringList>("calls");
        // The lost-connection status as it appears in the logged lines.
        const QString lost = QString::number(NDQX_CONNECTION_LOST);
        // The failed receive on port 0 is followed by releases of both ports. No receive is logged
        // for port 1.
        QTest::newRow("during a tick") << QStringLiteral("nSERIALReceive") << 0
                                       << QStringList{QStringLiteral("nSERIALReceive(0, 0, 0, 13, 255, &, &, &) -> ") + lost}
                                              + Locks(2, 0);
        // Skipping one lock lets port 0 lock and configure; port 1's lock then meets the lost
        // connection, and both ports are still released.
        QTest::newRow("locking port 1 at load")
            << QStringLiteral("nIOLock") << 1
            << QStringList{Locks(1, 1)[0], Configure(0), Locks(2, 1, lost)[1]} + Locks(2, 0);
        QTest::newRow("configuring port 0 at load")
            << QStringLiteral("nSERIALConfigure") << 0 << QStringList{Locks(1, 1)[0], Configure(0, lost)} + Locks(2, 0);
    }
    // A lost connection closes the window at once, releasing its ports; the
    // handler that met it stops there and the window is never shown.
    void lostConnection()
    {
        QFETCH(QString, operation);
        QFETCH(int, skip);
        QFETCH(QStringList, calls);
        // Load failures must be scripted before the press. A tick failure is scripted after the
        // window is up and the log is cleared.
        const bool duringTick = operation == QLatin1String("nSERIALReceive");
        if (!duringTick)
            velmsim_script(operation.toLatin1().constData(), skip, NDQX_CONNECTION_LOST, 1);
        // A QPointer turns null if the window is deleted, so the checks below accept either a
        // deleted window or an unloaded one.
        QPointer<SERIO_Form> w = Launch(MODEL_QS5_1);
        if (duringTick) {
            QVERIFY(w);
            velmsim_log_clear();
            velmsim_script("nSERIALReceive", 0, NDQX_CONNECTION_LOST, 1);
            w->Receive_Input_Data_Timer_Timer();
        }
        QCOMPARE(m_boxes->Texts(),
                 QStringList{QStringLiteral("The connection with the VELM was lost.  Closing test windows.")});
        QVERIFY(!w || !w->IsLoaded());
        QVERIFY(!w || !w->isVisible());
        QCOMPARE(SerialCalls(), calls);
        QCOMPARE(SerialWindowOpen, vbFalse);
        // The session use count must drop back to zero, so the failed window holds no session.
        QCOMPARE(SessionUseCount, 0);
        QVERIFY(!AddressBoxesLocked());
    }

    void send_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty box") << QString() << QString();
        QTest::newRow("short text") << QStringLiteral("hello") << QStringLiteral("hello");
        QTest::newRow("exactly 256") << QString(256, QLatin1Char('k')) << QString(256, QLatin1Char('k'));
        // A text longer than 256 characters. The expected send is its first 256: 250 'a's, then
        // "bcdefg".
        const QString long300 = QString(250, QLatin1Char('a')) + QStringLiteral("bcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX");
        QTest::newRow("300 characters") << long300.left(300) << long300.left(256);
    }
    // The length sent is the number of characters placed in the buffer; the
    // box keeps its text, so a second press sends it again.
    void send()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        SERIO_Form *w = Launch(MODEL_QS5_2);
        QVERIFY(w);
        velmsim_log_clear();
        w->Output_Data_Text[3]->setText(text);
        // The click and the direct Send_Click(3) send twice. Both sends must carry the same text,
        // because the box keeps it.
        QTest::mouseClick(w->Send[3], Qt::LeftButton);
        w->Send_Click(3);
        QCOMPARE(w->Output_Data_Text[3]->text(), text);
        // Expected prefix of each send on port 3, with the length taken from the expected text.
        // For "hello": nSERIALSend(3, 0, 0, 13, 5, "hello".
        const QString call = QStringLiteral("nSERIALSend(3, 0, 0, 13, %1, \"%2\"").arg(sent.size()).arg(sent);
        const QStringList sends = SerialCalls({"nSERIALSend"});
        QCOMPARE(sends.size(), 2);
        for (const QString &s : sends)
            QVERIFY2(s.startsWith(call), qPrintable(s));
        QVERIFY(m_boxes->Calls().isEmpty());
    }

    void sendCountsCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent"); // as the driver log quotes it
        // One character that takes two UTF-16 units, so size() counts it twice.
        const QString smile = QString::fromUtf8("\U0001F600");
        QString smiles256;
        for (int i = 0; i < 256; ++i)
            smiles256 += smile;
        QTest::newRow("one character outside the BMP") << "a" + smile + "b" << QByteArray("a?b");
        // left(258) takes 258 UTF-16 units, which is 129 such characters. That is more units than
        // 256 but fewer characters, so all 129 go out as '?'.
        QTest::newRow("129 such characters: more units than the limit")
            << smiles256.left(258) << QByteArray(129, '?');
        QTest::newRow("256 such characters") << smiles256 << QByteArray(256, '?');
        QTest::newRow("257 such characters: the first 256") << smiles256 + smile << QByteArray(256, '?');
        // 257 characters in all, and the 256th is the two-unit one. The send holds 255 'k's and
        // one '?', and the 'z' is cut off.
        QTest::newRow("the 256th is outside the BMP")
            << QString(255, QLatin1Char('k')) + smile + "z" << QByteArray(255, 'k') + '?';
    }
    // A character outside the Basic Multilingual Plane (two UTF-16 units) is
    // typed as one key and goes out as one "?", counted once in the length.
    void sendCountsCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        SERIO_Form *w = Launch(MODEL_QS5_1);
        QVERIFY(w);
        QLineEdit *box = w->Output_Data_Text[0];
        box->setFocus();
        // Each code point goes out as one key event, so a two-unit character arrives as a single
        // keystroke, as in real typing.
        for (const char32_t c : typed.toUcs4())
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
        QCOMPARE(box->text(), typed);
        velmsim_log_clear();
        QTest::mouseClick(w->Send[0], Qt::LeftButton);
        // The whole logged line is compared, so both the length and the '?' replacement must match
        // exactly.
        QCOMPARE(SerialCalls({"nSERIALSend"}),
                 QStringList{QStringLiteral("nSERIALSend(0, 0, 0, 13, %1, \"%2\", &, &) -> 0")
                                 .arg(sent.size())
                                 .arg(QString::fromLatin1(sent))});
        QVERIFY(m_boxes->Calls().isEmpty());
    }

    void sendFailure()
    {
        SERIO_Form *w = Launch(MODEL_QS5_1);
        QVERIFY(w);
        // The next send returns status 3 once; the box text and the window must both survive it.
        velmsim_script("nSERIALSend", 0, 3, 1);
        w->Output_Data_Text[1]->setText(QStringLiteral("kept"));
        w->Send_Click(1);
        QCOMPARE(m_boxes->Texts(), QStringList{DriverError(QStringLiteral("Error in nSERIALSend"), 3)});
        QCOMPARE(w->Output_Data_Text[1]->text(), QStringLiteral("kept"));
        QVERIFY(w->isVisible());
    }

    void setupFailure_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("released");
        const QString lock = QStringLiteral("nIOLock");
        const QString configure = QStringLiteral("nSERIALConfigure");
        // The very first lock is refused, so no lock is held and no release follows.
        QTest::newRow("lock refused on port 0")
            << lock << 0 << Locks(1, 1, "7") << QStringLiteral("Error in nIOLock") << 0;
        // Port 0 was locked and configured before port 1's lock was refused; both present ports
        // are then released.
        QTest::newRow("lock refused on port 1")
            << lock << 1 << QStringList{Locks(1, 1)[0], Configure(0), Locks(2, 1, "7")[1]}
            << QStringLiteral("Error in nIOLock") << 2;
        // Port 1 is never locked, yet both ports are released, because one lock had been taken.
        QTest::newRow("configuration refused on port 0")
            << configure << 0 << QStringList{Locks(1, 1)[0], Configure(0, "7")}
            << QStringLiteral("Error in nSERIALConfigure") << 2;
    }
    // A refused lock or configuration stops the set-up; the window is not
    // shown, and its unload releases every present port once any lock was taken.
    void setupFailure()
    {
        QFETCH(QString, operation);
        QFETCH(int, skip);
        QFETCH(QStringList, setup);
        QFETCH(QString, message);
        QFETCH(int, released);
        // The chosen operation returns status 7 once, after `skip` successful calls.
        velmsim_script(operation.toLatin1().constData(), skip, 7, 1);
        QPointer<SERIO_Form> w = Launch(MODEL_QS5_1);
        QVERIFY(!w || !w->IsLoaded());
        QCOMPARE(m_boxes->Texts(), QStringList{DriverError(message, 7)});
        QCOMPARE(SerialCalls(), setup + Locks(released, 0));
        QCOMPARE(SerialWindowOpen, vbFalse);
        // formLoadErr tells the main form that the window's load failed.
        QCOMPARE(MainForm->formLoadErr, vbTrue);
        QVERIFY(!AddressBoxesLocked());
        QCOMPARE(SessionUseCount, 0);
    }

    // Releases are repeated while busy and never reported; every port is released.
    void releaseNotReported()
    {
        SERIO_Form *w = Launch(MODEL_QS5_1);
        QVERIFY(w);
        velmsim_log_clear();
        // The first two lock calls of the unload report busy.
        velmsim_script("nIOLock", 0, NDQX_BUSY, 2);
        // Trace: calls 1 and 2 are port 0's busy releases, call 3 releases port 0, and call 4
        // releases port 1 and gets status 9. That status is neither shown nor retried.
        velmsim_script("nIOLock", 3, 9, 1); // skips count every nIOLock call, the busy ones too
        CloseWindow(w);
        QVERIFY(m_boxes->Calls().isEmpty());
        QCOMPARE(SerialCalls(), QStringList({Locks(1, 0, "-801")[0], Locks(1, 0, "-801")[0], Locks(1, 0)[0],
                                             Locks(2, 0, "9")[1]}));
        QCOMPARE(SerialWindowOpen, vbFalse);
        QVERIFY(!AddressBoxesLocked());
    }

    // A port that never sends a CR keeps a bounded line: the newest characters.
    void floodWithoutCR()
    {
        SERIO_Form *w = Launch(MODEL_QS5_1);
        QVERIFY(w);
        QString all;
        // Forty ticks of 200 bytes each, 8000 characters with no CR, are more than the line bound.
        for (int t = 0; t < 40; ++t) {
            const QByteArray chunk = QByteArray(200, char('a' + t % 26));
            all += QString::fromLatin1(chunk);
            Inject(0, chunk);
            w->Receive_Input_Data_Timer_Timer();
        }
        QCOMPARE(w->LineText[0].size(), SERIO_Form::MaxLineLength);
        QCOMPARE(w->Input_Data_Text[0]->text(), all.right(SERIO_Form::MaxLineLength));
        // The CR is appended to the bounded line, so the line ends with it.
        Inject(0, "end\r");
        w->Receive_Input_Data_Timer_Timer();
        QVERIFY(w->Input_Data_Text[0]->text().endsWith(QStringLiteral("end\r")));
        // The line held a CR, so "new" replaces it instead of being appended.
        Inject(0, "new");
        w->Receive_Input_Data_Timer_Timer();
        QCOMPARE(w->Input_Data_Text[0]->text(), QStringLiteral("new"));
    }

    void countOutOfRange_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("label");
        // A count above the buffer is cut to 256 characters of the 300 bytes queued.
        QTest::newRow("above 256: at most 256 characters")
            << 300 << QByteArray(300, 'z') << QString(256, QLatin1Char('z'));
        QTest::newRow("32767") << 32767 << QByteArray("abc") << QStringLiteral("abc");
        // A negative count is treated as nothing received: the label stays empty and no box
        // appears.
        QTest::newRow("negative: nothing received") << -5 << QByteArray("abc") << QString();
        QTest::newRow("most negative") << -32768 << QByteArray("abc") << QString();
    }
    // A count the 257-byte buffer cannot hold never reaches outside it.
    void countOutOfRange()
    {
        QFETCH(int, count);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, label);
        SERIO_Form *w = Launch(MODEL_QS5_1);
        QVERIFY(w);
        Inject(0, bytes);
        // Overrides the count the simulated receive reports for port 0. Every value in the data
        // fits int16_t.
        velmsim_serial_force_count(0, int16_t(count));
        w->Receive_Input_Data_Timer_Timer();
        QCOMPARE(w->Input_Data_Text[0]->text(), label);
        // Whatever the count, the kept line never grows past 256 characters.
        QVERIFY(w->LineText[0].size() <= 256);
        QVERIFY(m_boxes->Calls().isEmpty());
    }

    // What a user does: type a text, press "Send Now", see it come back.
    void sentTextLoopsBack()
    {
        // A two-port model. What is sent on port 1 is expected back on port 1 at the next tick.
        SERIO_Form *w = Launch(MODEL_QM7);
        QVERIFY(w);
        QTest::keyClicks(w->Output_Data_Text[1], QStringLiteral("ping"));
        QTest::mouseClick(w->Send[1], Qt::LeftButton);
        w->Receive_Input_Data_Timer_Timer();
        QVERIFY2(w->Input_Data_Text[1]->text().startsWith(QStringLiteral("ping")),
                 qPrintable(w->Input_Data_Text[1]->text()));
        // The loop-back must not reach port 0.
        QVERIFY(w->Input_Data_Text[0]->text().isEmpty());
    }
};

// QTEST_MAIN builds the QApplication that the widgets need.
QTEST_MAIN(TestSerioForm)
#include "tst_serioform.moc"
