/*
 * A Qt Test suite that drives the digital I/O window against a simulated driver and checks both
 * the driver calls it makes and the state of its widgets. Each test builds a Fixture, launches the
 * window for a model code, usually clears the simulation log, performs one step, and then compares
 * the log with expected lines. Message boxes are recorded through fx.boxes, so tests can count
 * them, read their text, or run a hook at the moment one appears. Instead of waiting for the
 * timer, the tests call DIOTimer_Timer directly, which keeps each tick deterministic.
 */
#include "session/dqxtypew.h"
#include "simwindow.h"
#include "testwindows/dio_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {
// Filter passed to SimLog so that only port configuration, read and write entries are compared;
// session calls such as nSessionEnd are left out.
const QStringList kPortCalls = {QStringLiteral("nDIOConfigureList"), QStringLiteral("nDIORead"),
                                QStringLiteral("nDIOWrite")};

// Builds the expected log line for configuring one port. Direction 1 is input and 0 is output, as
// the tests use it; for example, configure(2, 1, 0) gives "nDIOConfigureList(1, 1, [{2,1,0,0}]) ->
// 0".
QString configure(int port, int direction, int value)
{
    return QStringLiteral("nDIOConfigureList(1, 1, [{%1,%2,0,%3}]) -> 0").arg(port).arg(direction).arg(value);
}

// Binds the generic launcher to DIO_Form, the main form's click handler and the DIOWindow pointer,
// so each test needs only a model code.
struct Fixture : SimWindowFixture {
    DIO_Form *Launch(int16_t model)
    {
        return SimWindowFixture::Launch<DIO_Form>(model, &frmMain::PerformDIOTest_Click, DIOWindow);
    }
};
} // namespace

// Each slot with a _data partner runs once per row added in that partner.
class TestDIOForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadConfiguresPresentPortsAsInputTwice_data();
    void loadConfiguresPresentPortsAsInputTwice();
    void missingPortsDisabledBeforeAnyConfiguration_data();
    void missingPortsDisabledBeforeAnyConfiguration();
    void tickShowsInputValuesInHex_data();
    void tickShowsInputValuesInHex();
    void outputSwitchAndWriteSendTheBoxValue_data();
    void outputSwitchAndWriteSendTheBoxValue();
    void valueOutOfRangeSendsNothing_data();
    void valueOutOfRangeSendsNothing();
    void backToInput();
    void failedConfigurationStillSwitches();
    void failedReadShowsTheTicksValue();
    void lostConnectionDuringTick();
    void closingSendsNothingToThePorts();
};

// Maps model codes to the number of ports the window must treat as present: QD7 has four, QM7 and
// QM9 have two, and the serial models and an unrecognized code have none.
void TestDIOForm::loadConfiguresPresentPortsAsInputTwice_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("ports");
    QTest::newRow("digital") << int(MODEL_QD7) << 4;
    QTest::newRow("QM7") << int(MODEL_QM7) << 2;
    QTest::newRow("QM9") << int(MODEL_QM9) << 2;
    QTest::newRow("serial 2 ports") << int(MODEL_QS5_1) << 0;
    QTest::newRow("serial 4 ports") << int(MODEL_QS5_2) << 0;
    QTest::newRow("unknown") << 0x0042 << 0;
}

void TestDIOForm::loadConfiguresPresentPortsAsInputTwice()
{
    QFETCH(int, model);
    QFETCH(int, ports);
    Fixture fx;
    DIO_Form *w = fx.Launch(int16_t(model));
    QVERIFY(w && w->isVisible());
    QCOMPARE(int(w->PortCount), ports);
    QCOMPARE(DIOWindowOpen, vbTrue);
    QVERIFY(w->DIOTimer->isActive());
    QCOMPARE(w->DIOTimer->interval(), 1000);
    QVERIFY(w->Unit_Name->text().endsWith(QStringLiteral(" at 111.111.111.111")));

    // The order is port by port, with each configuration repeated. For QM7 that gives port 0, port
    // 0, port 1, port 1.
    QStringList expected;
    for (int i = 0; i < ports; ++i)
        expected << configure(i, 1, 0) << configure(i, 1, 0);
    QCOMPARE(SimLog(kPortCalls), expected);

    // The loop runs over all kPorts, not only the present ones, so ports a model lacks must show
    // as disabled and unchecked.
    for (int i = 0; i < DIO_Form::kPorts; ++i) {
        const bool present = i < ports;
        QCOMPARE(w->Port_Group[i]->isEnabled(), present);
        // Each control's own state, not the one its frame imposes.
        QCOMPARE(w->Port_Input_Option[i]->isEnabledTo(w->Port_Group[i]), present);
        QCOMPARE(w->Port_Output_Option[i]->isEnabledTo(w->Port_Group[i]), present);
        QCOMPARE(w->Input_Data[i]->isEnabledTo(w->Port_Group[i]), present);
        QVERIFY(!w->Output_Data[i]->isEnabledTo(w->Port_Group[i]));
        QVERIFY(!w->Write_Output_Data[i]->isEnabledTo(w->Port_Group[i]));
        QCOMPARE(w->Port_Input_Option[i]->isChecked(), present);
        QVERIFY(!w->Port_Output_Option[i]->isChecked());
        // Unlike the isEnabledTo checks, this is the effective state after the frame is applied.
        QCOMPARE(w->Input_Data[i]->isEnabled(), present);
        QCOMPARE(w->Input_Data[i]->text(), QStringLiteral("0"));
        QVERIFY(!w->Output_Data[i]->isEnabled());
        QVERIFY(!w->Write_Output_Data[i]->isEnabled());
    }

    // Without ports the tick runs and calls nothing.
    velmsim_log_clear();
    w->DIOTimer_Timer();
    // Each present input port is read once per tick, so QD7 logs four reads and the serial models
    // log none.
    QCOMPARE(SimLog(kPortCalls).size(), ports);
    QVERIFY(fx.boxes.Calls().isEmpty());
}

void TestDIOForm::missingPortsDisabledBeforeAnyConfiguration_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("QM7") << int(MODEL_QM7);
    QTest::newRow("QM9") << int(MODEL_QM9);
}

// When the first configuration goes out, ports 2 and 3 are already shut:
// frame, options, value label and box each disabled in their own right.
void TestDIOForm::missingPortsDisabledBeforeAnyConfiguration()
{
    QFETCH(int, model);
    Fixture fx;
    // The hook runs on every simulated operation and snapshots the widgets at the instant each
    // configuration is sent, not after launch finishes.
    QStringList seen; // one line per configuration: the missing ports' enabled controls
    SimCallHook hook([&seen](const QString &operation) {
        if (operation != QLatin1String("nDIOConfigureList"))
            return;
        // The window is reached through DIOWindow because w does not exist yet while Launch is
        // still running.
        auto *w = qobject_cast<DIO_Form *>(DIOWindow.data());
        QString enabled;
        // The loop starts at port 2 because both models in the data have only ports 0 and 1.
        for (int i = 2; i < DIO_Form::kPorts; ++i) {
            const QWidget *frame = w->Port_Group[i];
            const QList<std::pair<const char *, const QWidget *>> controls = {
                {"frame", frame}, {"input option", w->Port_Input_Option[i]},
                {"output option", w->Port_Output_Option[i]}, {"value label", w->Input_Data[i]},
                {"box", w->Output_Data[i]}, {"button", w->Write_Output_Data[i]}};
            for (const auto &[name, control] : controls)
                if (control == frame ? frame->isEnabledTo(w) : control->isEnabledTo(frame))
                    enabled += QStringLiteral(" %1 of port %2;").arg(QLatin1String(name)).arg(i);
        }
        seen << enabled;
    });
    DIO_Form *w = fx.Launch(int16_t(model));
    QVERIFY(w && w->isVisible());
    // Two ports configured twice give four snapshots, and each must list no enabled control.
    QCOMPARE(seen, QStringList(4, QString()));
}

void TestDIOForm::tickShowsInputValuesInHex_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    // Values are shown with an &H prefix as 16-bit patterns, so -1 appears as &HFFFF and -32768 as
    // &H8000.
    QTest::newRow("zero") << 0 << "&H0";
    QTest::newRow("ten") << 10 << "&HA";
    QTest::newRow("255") << 255 << "&HFF";
    QTest::newRow("4096") << 4096 << "&H1000";
    QTest::newRow("-1") << -1 << "&HFFFF";
    QTest::newRow("lowest") << -32768 << "&H8000";
}

void TestDIOForm::tickShowsInputValuesInHex()
{
    QFETCH(int, value);
    QFETCH(QString, shown);
    Fixture fx;
    DIO_Form *w = fx.Launch(MODEL_QD7);
    // Only port 2 gets a value; the other ports stay at 0, which is why port 0 must show &H0.
    velmsim_set_dio_input(2, int16_t(value));
    velmsim_log_clear();
    w->DIOTimer_Timer();
    QCOMPARE(SimLog(kPortCalls), (QStringList{QStringLiteral("nDIORead(1, 0, &) -> 0"),
                                              QStringLiteral("nDIORead(1, 1, &) -> 0"),
                                              QStringLiteral("nDIORead(1, 2, &) -> 0"),
                                              QStringLiteral("nDIORead(1, 3, &) -> 0")}));
    QCOMPARE(w->Input_Data[2]->text(), shown);
    QCOMPARE(w->Input_Data[0]->text(), QStringLiteral("&H0"));
    // The ampersand is shown, not taken as an access-key mark.
    QCOMPARE(w->Input_Data[2]->textFormat(), Qt::PlainText);
    // Having no buddy, together with plain text format, keeps the label from turning the ampersand
    // into a shortcut.
    QVERIFY(!w->Input_Data[2]->buddy());
}

void TestDIOForm::outputSwitchAndWriteSendTheBoxValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // Rows cover how box text becomes a value: hex is case-insensitive, unparsable text gives 0,
    // halves round to even (2.5 to 2, 3.5 to 4), &HFFFF wraps to -1, and a leading number is kept
    // when text follows it.
    QTest::newRow("whole") << "12" << 12;
    QTest::newRow("hex") << "&HFF" << 255;
    QTest::newRow("hex lower case") << "&hff" << 255;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("half down to even") << "2.5" << 2;
    QTest::newRow("half up to even") << "3.5" << 4;
    QTest::newRow("all bits") << "&HFFFF" << -1;
    QTest::newRow("trailing text") << "12abc" << 12;
}

void TestDIOForm::outputSwitchAndWriteSendTheBoxValue()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    Fixture fx;
    DIO_Form *w = fx.Launch(MODEL_QM7);
    w->Output_Data[1]->setText(text);
    velmsim_log_clear();
    // The switch sends one configuration with direction 0 that carries the parsed box value, so
    // the port starts driving it right away.
    w->Port_Output_Option[1]->click();
    QCOMPARE(SimLog(kPortCalls), QStringList{configure(1, 0, value)});
    QVERIFY(!w->Input_Data[1]->isEnabled());
    QCOMPARE(w->Input_Data[1]->text(), QString());
    QVERIFY(w->Output_Data[1]->isEnabled());
    QVERIFY(w->Write_Output_Data[1]->isEnabled());
    QVERIFY(!w->Port_Input_Option[1]->isChecked());

    velmsim_log_clear();
    w->Write_Output_Data[1]->click();
    QCOMPARE(SimLog(kPortCalls), QStringList{QStringLiteral("nDIOWrite(1, 1, %1) -> 0").arg(value)});
    QCOMPARE(int(velmsim_dio_output(1)), value);
    // Writing reads the box without rewriting it, so the text the user typed stays as entered.
    QCOMPARE(w->Output_Data[1]->text(), text);
    QVERIFY(fx.boxes.Calls().isEmpty());
}

void TestDIOForm::valueOutOfRangeSendsNothing_data()
{
    QTest::addColumn<QString>("text");
    // Each row is outside -32768..32767: 32767.5 rounds to 32768, &H10000 needs 17 bits, and 1e999
    // overflows a double.
    QTest::newRow("above") << "32768";
    QTest::newRow("below") << "-32769";
    QTest::newRow("half rounds out") << "32767.5";
    QTest::newRow("long hex") << "&H10000";
    QTest::newRow("too large for a double") << "1e999";
}

void TestDIOForm::valueOutOfRangeSendsNothing()
{
    QFETCH(QString, text);
    Fixture fx;
    DIO_Form *w = fx.Launch(MODEL_QD7);
    w->Output_Data[3]->setText(text);
    velmsim_log_clear();

    // At the switch: a message, nothing sent, and the box open for a correction.
    w->Port_Output_Option[3]->click();
    QCOMPARE(fx.boxes.Calls().size(), 1);
    // The message must name the port so the user knows which box to fix.
    QVERIFY(fx.boxes.Texts().first().contains(QStringLiteral("Port 3")));
    QCOMPARE(SimLog(kPortCalls), QStringList());
    QVERIFY(w->Output_Data[3]->isEnabled());

    // At a write: the same.
    w->Write_Output_Data[3]->click();
    QCOMPARE(fx.boxes.Calls().size(), 2);
    QCOMPARE(SimLog(kPortCalls), QStringList());
    QCOMPARE(w->Output_Data[3]->text(), text);
    // A rejected value only shows a message; the window stays open.
    QVERIFY(w->IsLoaded());
}

void TestDIOForm::backToInput()
{
    Fixture fx;
    DIO_Form *w = fx.Launch(MODEL_QM9);
    w->Output_Data[0]->setText(QStringLiteral("7"));
    w->Port_Output_Option[0]->click();
    velmsim_log_clear();

    // A port in output is skipped by the tick; its label stays blank.
    w->DIOTimer_Timer();
    // Only port 1 is read, because port 0 is in output.
    QCOMPARE(SimLog(kPortCalls), QStringList{QStringLiteral("nDIORead(1, 1, &) -> 0")});
    QCOMPARE(w->Input_Data[0]->text(), QString());

    velmsim_log_clear();
    w->Port_Input_Option[0]->click();
    QCOMPARE(SimLog(kPortCalls), QStringList{configure(0, 1, 0)});
    QVERIFY(w->Input_Data[0]->isEnabled());
    // Switching back does not read the port, so the label stays blank until the next tick.
    QCOMPARE(w->Input_Data[0]->text(), QString());
    QVERIFY(!w->Output_Data[0]->isEnabled());
    QVERIFY(!w->Write_Output_Data[0]->isEnabled());
    QCOMPARE(w->Output_Data[0]->text(), QStringLiteral("7"));

    w->DIOTimer_Timer();
    // The simulated port reads back the value it drove, so the read shows the 7 written earlier.
    QCOMPARE(w->Input_Data[0]->text(), QStringLiteral("&H7")); // the simulated port reads what it drove
}

void TestDIOForm::failedConfigurationStillSwitches()
{
    Fixture fx;
    DIO_Form *w = fx.Launch(MODEL_QM7);
    // Scripts a failure of the configuration call, as the error text checked below confirms.
    velmsim_script("nDIOConfigureList", 0, 5, 1);
    bool switchedBeforeMessage = true;
    // Records the box's state at the moment the message appears: the message must come before the
    // widgets switch, and the switch must still happen afterward.
    fx.boxes.OnBox([&](const MsgBoxCall &) { switchedBeforeMessage = w->Output_Data[0]->isEnabled(); });
    w->Port_Output_Option[0]->click();
    QCOMPARE(fx.boxes.Calls().size(), 1);
    QVERIFY(fx.boxes.Texts().first().contains(QStringLiteral("Error in nDIOConfigureList")));
    QVERIFY(!switchedBeforeMessage);
    QVERIFY(w->Output_Data[0]->isEnabled());
    QVERIFY(w->Write_Output_Data[0]->isEnabled());
    QVERIFY(!w->Input_Data[0]->isEnabled());
}

void TestDIOForm::failedReadShowsTheTicksValue()
{
    Fixture fx;
    DIO_Form *w = fx.Launch(MODEL_QM7);
    velmsim_set_dio_input(0, 255);
    velmsim_script("nDIORead", 1, 5, 1); // port 0 reads, port 1 fails
    w->DIOTimer_Timer();
    QCOMPARE(fx.boxes.Calls().size(), 1);
    QVERIFY(fx.boxes.Texts().first().contains(QStringLiteral("Error in nDIORead")));
    QCOMPARE(w->Input_Data[0]->text(), QStringLiteral("&HFF"));
    // Port 1's read fails, and its label is expected to show the value read from port 0 in the
    // same tick.
    QCOMPARE(w->Input_Data[1]->text(), QStringLiteral("&HFF"));
}

void TestDIOForm::lostConnectionDuringTick()
{
    Fixture fx;
    // A QPointer is used because the window may be destroyed during the tick, and the later checks
    // must not touch a dangling pointer.
    QPointer<DIO_Form> w = fx.Launch(MODEL_QD7);
    // Code 802 on the first read is expected to close the window before any message is shown.
    velmsim_script("nDIORead", 0, 802, 1);
    bool closedBeforeMessage = false;
    fx.boxes.OnBox([&](const MsgBoxCall &) { closedBeforeMessage = !w || !w->IsLoaded(); });
    velmsim_log_clear();
    w->DIOTimer_Timer();
    QVERIFY(closedBeforeMessage);
    QCOMPARE(fx.boxes.Calls().size(), 1);
    QCOMPARE(DIOWindowOpen, vbFalse);
    QVERIFY(!MainForm->IPAddress->isReadOnly());
    // Only the failing read is logged, so the tick stops reading the remaining three ports.
    QCOMPARE(SimLog({QStringLiteral("nDIORead")}).size(), 1); // no port read after the loss
}

void TestDIOForm::closingSendsNothingToThePorts()
{
    Fixture fx;
    DIO_Form *w = fx.Launch(MODEL_QD7);
    velmsim_log_clear();
    w->Unload();
    // The log is unfiltered here, so any port reconfiguration during unload would show up; only
    // the session end and driver deinit are allowed.
    QCOMPARE(SimLog(), (QStringList{QStringLiteral("nSessionEnd(1) -> 0"), QStringLiteral("nSWDeinit() -> 0")}));
    QCOMPARE(DIOWindowOpen, vbFalse);
    QVERIFY(!MainForm->IPAddress->isReadOnly());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDIOForm)
#include "tst_dioform.moc"
