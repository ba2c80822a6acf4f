/*
 * Drives the analog output test window against the simulated driver library. Each test opens the
 * window for one unit model through a fixture, clears the simulator log, presses the window's
 * controls, and compares the filtered call log and the recorded message boxes with what the window
 * must send and show. The window keeps state from one press to the next: the range it last
 * configured, and whether that configuration already went out or failed. Several tests therefore
 * press Write twice and check only the calls of the second press.
 */
#include "simwindow.h"
#include "testwindows/ao_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The driver calls that belong to output work. Filtering the log down to these drops the session
// calls the launch and the unload also make, such as nSessionEnd and nSWDeinit.
const QStringList kOutputCalls = {QStringLiteral("nIOLock"), QStringLiteral("nAOConfigureList"),
                                  QStringLiteral("nVoltsToCounts"), QStringLiteral("nAOWrite")};

struct Fixture : SimWindowFixture {
    // Opens AO_Form through the main window's analog output test handler, with the simulated unit
    // reporting `model`. When the load fails, the object is unloaded but not deleted, so the
    // returned pointer can still be inspected.
    AO_Form *Launch(int16_t model) { return SimWindowFixture::Launch<AO_Form>(model, &frmMain::PerformAOTest_Click, AOWindow); }
};
} // namespace

class TestAOForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unitWithoutOutputsGetsDisabledControls_data();
    void unitWithoutOutputsGetsDisabledControls();
    void multifunctionUnitTakesTheOutputLock_data();
    void multifunctionUnitTakesTheOutputLock();
    void refusedLockFailsTheLoad();
    void listSentOnlyWhenTheRangeChanges();
    void voltageReadFromTheBox_data();
    void voltageReadFromTheBox();
    void noSelectionFallsBackToFirstRange();
    void failedConfigurationIsNotRepeated();
    void failedWriteIsTriedAgain();
    void voltageTooLargeToReadSendsNothing();
    void lostConnectionStopsTheWrite();
    void closingReleasesNothingAtTheUnit();
};

void TestAOForm::unitWithoutOutputsGetsDisabledControls_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("name");
    QTest::newRow("digital") << int(MODEL_QD7) << "VELM-QD7 Digital VELM Unit";
    QTest::newRow("serial 2 ports") << int(MODEL_QS5_1) << "VELM-QS5-1 Serial/Ethernet Unit (2 Ports)";
    QTest::newRow("serial 4 ports") << int(MODEL_QS5_2) << "VELM-QS5-2 Serial/Ethernet Unit (4 Ports)";
    // An id that matches no model still opens the window, captioned with the generic name.
    QTest::newRow("unknown") << 0x1234 << "Unknown hardware component";
}

void TestAOForm::unitWithoutOutputsGetsDisabledControls()
{
    QFETCH(int, model);
    QFETCH(QString, name);
    Fixture fx;
    AO_Form *w = fx.Launch(int16_t(model));
    // A unit without outputs still loads and shows the window; only its controls are disabled.
    QVERIFY(w && w->IsLoaded() && w->isVisible());
    QCOMPARE(AOWindowOpen, vbTrue);
    QCOMPARE(w->Unit_Name->text(), name + QStringLiteral(" at 111.111.111.111"));
    QVERIFY(!w->Range_Combo->isEnabled());
    QCOMPARE(w->Range_Combo->count(), 0);
    // Each value box is both disabled and read-only, so it can neither be focused nor typed into.
    for (QLineEdit *box : w->Channel_Data)
        QVERIFY(!box->isEnabled() && box->isReadOnly());
    QVERIFY(!w->Write_Output_Data->isEnabled());
    // No lock, no list, no conversion and no write: such a unit never reaches the output calls,
    // and no message box appears.
    QCOMPARE(SimLog(kOutputCalls), QStringList());
    QVERIFY(fx.boxes.Calls().isEmpty());
}

void TestAOForm::multifunctionUnitTakesTheOutputLock_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("QM7") << int(MODEL_QM7);
    QTest::newRow("QM9") << int(MODEL_QM9);
}

void TestAOForm::multifunctionUnitTakesTheOutputLock()
{
    QFETCH(int, model);
    Fixture fx;
    AO_Form *w = fx.Launch(int16_t(model));
    QVERIFY(w && w->isVisible());
    QCOMPARE(AOWindowOpen, vbTrue);
    // Loading a multifunction unit takes the output lock once and sends nothing else. The list and
    // the writes wait for the first press of Write.
    QCOMPARE(SimLog(kOutputCalls), QStringList{QStringLiteral("nIOLock(1, 3, 0, 1) -> 0")});
    QCOMPARE(w->Range_Combo->count(), 2);
    QCOMPARE(w->Range_Combo->itemText(0), QStringLiteral("+/-10V"));
    QCOMPARE(w->Range_Combo->itemText(1), QStringLiteral("0-10V"));
    // The first range is preselected, and the first press configures that one.
    QCOMPARE(w->Range_Combo->currentIndex(), 0);
    QVERIFY(w->Write_Output_Data->isEnabled());
    QVERIFY(w->Unit_Name->text().endsWith(QStringLiteral(" at 111.111.111.111")));
}

void TestAOForm::refusedLockFailsTheLoad()
{
    Fixture fx;
    // Scripts nIOLock to fail, so the load shows an error box and gives up.
    velmsim_script("nIOLock", 0, 7, 1);
    QPointer<AO_Form> w = fx.Launch(MODEL_QM7);
    QCOMPARE(fx.boxes.Calls().size(), 1);
    // The load's only message names the call that failed.
    QVERIFY(fx.boxes.Texts().first().contains(QStringLiteral("Error in nIOLock")));
    QCOMPARE(AOWindowOpen, vbFalse);
    // formLoadErr tells the launcher the load failed, and the open flag is reset.
    QCOMPARE(MainForm->formLoadErr, vbTrue);
    // Unloaded by the launcher, never shown; its caption was set all the same.
    QVERIFY(w && !w->IsLoaded() && !w->isVisible());
    QCOMPARE(w->Unit_Name->text(), QStringLiteral("VELM-QM7 Multifunction VELM Unit at 111.111.111.111"));
    // The launcher's unload gave back the session and the address lock.
    QVERIFY(SimLog().last().startsWith(QStringLiteral("nSWDeinit(")));
    QVERIFY(!MainForm->IPAddress->isReadOnly());
}

void TestAOForm::listSentOnlyWhenTheRangeChanges()
{
    Fixture fx;
    AO_Form *w = fx.Launch(MODEL_QM7);
    // Drops what the launch logged, so only the presses below are compared.
    velmsim_log_clear();

    // No list was sent at load, so the first press sends one for both channels. It then converts
    // both boxes' 0.0 and writes both counts in a single nAOWrite.
    w->Write_Output_Data->click();
    QCOMPARE(SimLog(kOutputCalls), (QStringList{
                                       QStringLiteral("nAOConfigureList(1, 2, [{0,4},{1,4}]) -> 0"),
                                       QStringLiteral("nVoltsToCounts(0, 4, &) -> 0"),
                                       QStringLiteral("nVoltsToCounts(0, 4, &) -> 0"),
                                       QStringLiteral("nAOWrite(1, 100, [0,0]) -> 0"),
                                   }));

    // Same range: no list; a change of channel 1 alone still writes both.
    velmsim_log_clear();
    w->Channel_Data[1]->setText(QStringLiteral("2.5"));
    w->Write_Output_Data->click();
    QCOMPARE(SimLog(kOutputCalls), (QStringList{
                                       QStringLiteral("nVoltsToCounts(0, 4, &) -> 0"),
                                       QStringLiteral("nVoltsToCounts(2.5, 4, &) -> 0"),
                                       QStringLiteral("nAOWrite(1, 100, [0,8192]) -> 0"),
                                   }));
    // The simulator keeps the last count written to each channel: 2.5 V on range code 4 became
    // 8192.
    QCOMPARE(velmsim_ao_count(1), int16_t(8192));

    velmsim_log_clear();
    // Choosing 0-10V makes the next press send the list again, now with code 1 for both channels.
    w->Range_Combo->setCurrentIndex(1);
    w->Write_Output_Data->click();
    QCOMPARE(SimLog({QStringLiteral("nAOConfigureList")}),
             QStringList{QStringLiteral("nAOConfigureList(1, 2, [{0,1},{1,1}]) -> 0")});
    // None of these presses raised a message box.
    QVERIFY(fx.boxes.Calls().isEmpty());
}

void TestAOForm::voltageReadFromTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("volts");
    QTest::newRow("letters") << "abc" << "0";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("unit only") << "V" << "0";
    QTest::newRow("number and unit") << "2.5V" << "2.5";
    // Reading stops at the first character that cannot continue a number, so "1,5" yields 1.
    QTest::newRow("comma ends the number") << "1,5" << "1";
    // Out-of-range values go to the conversion unchanged; the window itself checks no limits.
    QTest::newRow("beyond the range, unchanged") << "-12" << "-12";
    // The &H prefix is read as hexadecimal, so "&H4" yields 4.
    QTest::newRow("hex") << "&H4" << "4";
}

void TestAOForm::voltageReadFromTheBox()
{
    QFETCH(QString, text);
    QFETCH(QString, volts);
    Fixture fx;
    AO_Form *w = fx.Launch(MODEL_QM9);
    w->Channel_Data[0]->setText(text);
    velmsim_log_clear();
    w->Write_Output_Data->click();
    // The first conversion in the log is channel 0's, the box this row filled.
    QCOMPARE(SimLog({QStringLiteral("nVoltsToCounts")}).first(),
             QStringLiteral("nVoltsToCounts(%1, 4, &) -> 0").arg(volts));
    QCOMPARE(SimLog({QStringLiteral("nAOWrite")}).size(), 1);
    // The box keeps what the user typed; the parsed value is never written back into it.
    QCOMPARE(w->Channel_Data[0]->text(), text);
}

void TestAOForm::noSelectionFallsBackToFirstRange()
{
    Fixture fx;
    AO_Form *w = fx.Launch(MODEL_QM7);
    // Leaves the combo with no current item.
    w->Range_Combo->setCurrentIndex(-1);
    velmsim_log_clear();
    // With nothing selected, the press selects the first range again and configures with it.
    w->Write_Output_Data_Click();
    QCOMPARE(w->Range_Combo->currentIndex(), 0);
    QCOMPARE(SimLog({QStringLiteral("nAOConfigureList")}),
             QStringList{QStringLiteral("nAOConfigureList(1, 2, [{0,4},{1,4}]) -> 0")});
}

void TestAOForm::failedConfigurationIsNotRepeated()
{
    Fixture fx;
    AO_Form *w = fx.Launch(MODEL_QM7);
    // Makes the next nAOConfigureList call fail.
    velmsim_script("nAOConfigureList", 0, 9, 1);
    velmsim_log_clear();
    w->Write_Output_Data->click();
    QCOMPARE(fx.boxes.Calls().size(), 1);
    QVERIFY(fx.boxes.Texts().first().contains(QStringLiteral("Error in nAOConfigureList")));
    QCOMPARE(SimLog({QStringLiteral("nAOWrite")}).size(), 1); // the write goes on

    velmsim_log_clear();
    // The failed list counts as sent: with the range unchanged, the next press does not send it
    // again.
    w->Write_Output_Data->click();
    QCOMPARE(SimLog({QStringLiteral("nAOConfigureList")}), QStringList());
    QCOMPARE(SimLog({QStringLiteral("nAOWrite")}).size(), 1);
}

void TestAOForm::failedWriteIsTriedAgain()
{
    Fixture fx;
    AO_Form *w = fx.Launch(MODEL_QM7);
    w->Channel_Data[0]->setText(QStringLiteral("5"));
    // Makes the next nAOWrite call fail.
    velmsim_script("nAOWrite", 0, 9, 1);
    w->Write_Output_Data->click();
    QCOMPARE(fx.boxes.Calls().size(), 1);
    QVERIFY(fx.boxes.Texts().first().contains(QStringLiteral("Error in nAOWrite")));
    // The failure leaves the box's text in place.
    QCOMPARE(w->Channel_Data[0]->text(), QStringLiteral("5"));

    // The failed write is not remembered as done. The second press writes again and succeeds, and
    // channel 0 now holds 16384, the count for 5 V.
    w->Write_Output_Data->click();
    QCOMPARE(fx.boxes.Calls().size(), 1);
    QCOMPARE(velmsim_ao_count(0), int16_t(16384));
}

void TestAOForm::voltageTooLargeToReadSendsNothing()
{
    Fixture fx;
    AO_Form *w = fx.Launch(MODEL_QM7);
    // 1e999 is beyond the largest double, so channel 1's box cannot be read as a number.
    w->Channel_Data[1]->setText(QStringLiteral("1e999"));
    velmsim_log_clear();
    w->Write_Output_Data->click();
    QCOMPARE(fx.boxes.Calls().size(), 1);
    // The message names the channel whose box could not be read.
    QVERIFY(fx.boxes.Texts().first().contains(QStringLiteral("Channel 1")));
    // Nothing reaches the simulator, not even the list or channel 0's conversion: both boxes are
    // read before any driver call is made.
    QCOMPARE(SimLog(), QStringList());
    QVERIFY(w->IsLoaded());

    // Corrected, the next press sends the list it has not sent yet.
    w->Channel_Data[1]->setText(QStringLiteral("1"));
    w->Write_Output_Data->click();
    // The aborted press did not mark the list as sent, so it goes out now with the write.
    QCOMPARE(SimLog({QStringLiteral("nAOConfigureList")}).size(), 1);
    QCOMPARE(SimLog({QStringLiteral("nAOWrite")}).size(), 1);
}

void TestAOForm::lostConnectionStopsTheWrite()
{
    Fixture fx;
    QPointer<AO_Form> w = fx.Launch(MODEL_QM7);
    // Scripts a configuration failure whose result makes the window unload itself.
    velmsim_script("nAOConfigureList", 0, 802, 1);
    bool closedBeforeMessage = false;
    // Records, at the moment the message box appears, whether the window is already gone or
    // unloaded.
    fx.boxes.OnBox([&](const MsgBoxCall &) { closedBeforeMessage = !w || !w->IsLoaded(); });
    velmsim_log_clear();
    w->Write_Output_Data_Click();
    // The unload happens before the message is shown, not after it is dismissed.
    QVERIFY(closedBeforeMessage);
    QCOMPARE(fx.boxes.Calls().size(), 1);
    QCOMPARE(AOWindowOpen, vbFalse);
    QVERIFY(!MainForm->IPAddress->isReadOnly());
    // Once configuration has failed this way, neither the conversions nor the write run.
    QCOMPARE(SimLog({QStringLiteral("nVoltsToCounts"), QStringLiteral("nAOWrite")}), QStringList());
}

void TestAOForm::closingReleasesNothingAtTheUnit()
{
    Fixture fx;
    AO_Form *w = fx.Launch(MODEL_QM7);
    velmsim_log_clear();
    // The whole log of the unload is these two calls; the lock taken at load is not given back by
    // a call of its own.
    w->Unload();
    QCOMPARE(SimLog(), (QStringList{QStringLiteral("nSessionEnd(1) -> 0"), QStringLiteral("nSWDeinit() -> 0")}));
    QCOMPARE(AOWindowOpen, vbFalse);
    QVERIFY(!MainForm->IPAddress->isReadOnly());
}

QTEST_MAIN(TestAOForm)
#include "tst_aoform.moc"
