/*
 * Builds and runs the analog output test window. For MODEL_QM7 and MODEL_QM9 units, Form_Load
 * opens the session, fills the range list and locks the analog output subsystem; other models get
 * every input disabled. Each press of Write_Output_Data checks both voltages before anything is
 * sent. It reconfigures the two-entry channel list only when the range differs from the one last
 * sent, then converts both voltages to counts and writes them in one call.
 */
#include "testwindows/ao_form.h"

#include "platform/msgbox.h"
#include "session/drivercall.h"
#include "session/errw.h"
#include "session/ndqxw.h"
#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "platform/controls.h"
#include "testwindows/textnumber.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {
// Driver range codes for the two list items, index 0 and index 1 of Range_Combo.
constexpr int16_t kRangeBipolar10 = 4;  // "+/-10V"
constexpr int16_t kRangeUnipolar10 = 1; // "0-10V"
} // namespace

AO_Form::AO_Form() : TestWindow(AOWindow, AOWindowOpen)
{
    setObjectName(QStringLiteral("AO_Form"));
    setWindowTitle(QStringLiteral("Analog Output Test"));
    SetClientSizeTwips(7710, 2385);

    Unit_Label = MakeLabel(this, QStringLiteral("Unit_Label"), QStringLiteral("Unit:"), 120, 240, 615, 255);
    Unit_Name = MakeLabel(this, QStringLiteral("Unit_Name"), QString(), 960, 240, 6615, 255);
    Range_Label = MakeLabel(this, QStringLiteral("Range_Label"), QStringLiteral("Range:"), 120, 960, 735, 255);
    Range_Combo = MakeControl<QComboBox>(this, QStringLiteral("Range_Combo"), 1440, 960, 1575, 315);
    Range_Combo->setEditable(false);
    Channel_Label = MakeLabel(this, QStringLiteral("Channel_Label"), QStringLiteral("Channel 0:"), 120, 1440, 765, 195);
    Channel_Data[0] = MakeControl<QLineEdit>(this, QStringLiteral("Channel_Data_0"), 1440, 1440, 1335, 285);
    Voltage_Label = MakeLabel(this, QStringLiteral("Voltage_Label"), QStringLiteral("V"), 2880, 1440, 255, 255);
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Channel 1:"), 120, 1920, 765, 195);
    Channel_Data[1] = MakeControl<QLineEdit>(this, QStringLiteral("Channel_Data_1"), 1440, 1920, 1335, 285);
    Label2 = MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("V"), 2880, 1920, 255, 255);
    for (QLineEdit *box : Channel_Data)
        box->setText(QStringLiteral("0.0"));
    Write_Output_Data = MakeButton(this, QStringLiteral("Write_Output_Data"), QStringLiteral("Write Output Data"),
                                   3360, 1680, 2415, 375);
    connect(Write_Output_Data, &QPushButton::clicked, this, [this] { Write_Output_Data_Click(); });

    setTabOrder(Range_Combo, Channel_Data[0]);
    setTabOrder(Channel_Data[0], Channel_Data[1]);
    setTabOrder(Channel_Data[1], Write_Output_Data);
}

void AO_Form::Form_Load()
{
    TakeAddressLock();
    // Cleared so that the first press always sends a channel list.
    ListConfigured = 0;
    if (!OpenSessionChecked())
        return;

    if (UnitModelCode == MODEL_QM7 || UnitModelCode == MODEL_QM9) {
        Range_Combo->addItem(QStringLiteral("+/-10V"));
        Range_Combo->addItem(QStringLiteral("0-10V"));
        Range_Combo->setCurrentIndex(0);
        const int32_t status = CallDriver("nIOLock", [] {
            return nIOLock(SessionHandle, NDQX_SUBSYS_AO, 0, NDQX_LOCK);
        });
        ReportDriverError(QStringLiteral("Error in nIOLock"), status);
        if (Closed())
            return;
        // A positive status counts as a failed lock: the main form's formLoadErr is raised and the
        // open flag is left unset.
        if (status > 0)
            MainForm->formLoadErr = vbTrue;
        else
            SetOpenFlag();
    } else {
        Range_Combo->setEnabled(false);
        for (QLineEdit *box : Channel_Data) {
            box->setEnabled(false);
            box->setReadOnly(true);
        }
        Write_Output_Data->setEnabled(false);
        SetOpenFlag();
    }
    // Reached on every path that did not close the window, the failed lock included.
    SetUnitNameCaption(Unit_Name);
}

void AO_Form::Write_Output_Data_Click()
{
    MissingOperationScope press; // both conversions may lack the same operation
    int16_t range = kRangeBipolar10;
    switch (Range_Combo->currentIndex()) {
    case 0:
        break;
    case 1:
        range = kRangeUnipolar10;
        break;
    // Any other index, such as -1 for no selection, keeps the bipolar range and asks for the first
    // item.
    default:
        Range_Combo->setCurrentIndex(0);
        break;
    }

    // A number beyond a double's range reads as infinite and has no count:
    // say so and send nothing rather than hand the conversion a value it
    // cannot represent.
    std::array<double, 3> volts{};
    // Both boxes are read first, so one bad value stops the write of both channels.
    for (int i = 0; i < 2; ++i) {
        volts[i] = TextNumber(Channel_Data[i]->text());
        if (!std::isfinite(volts[i])) {
            MsgBox(QStringLiteral("The voltage for Channel %1 is too large to write. Nothing was sent to the unit.")
                       .arg(i));
            return;
        }
    }

    // Entry 0 records the range last sent: switching from "+/-10V" to "0-10V" resends the list,
    // while pressing twice with the same range does not.
    if (ListConfigured == 0 || AOChannelList[0].range != range) {
        AOChannelList[0] = {0, range};
        AOChannelList[1] = {1, range};
        const int32_t status = CallDriver("nAOConfigureList", [this] {
            return nAOConfigureList(SessionHandle, 2, AOChannelList.data());
        });
        // Set before the status is looked at, so a refused list is not resent until the range
        // changes.
        ListConfigured = 1;
        ReportDriverError(QStringLiteral("Error in nAOConfigureList"), status);
        if (Closed())
            return;
    }

    std::array<int16_t, 3> counts{};
    // Each voltage is converted with the same range code the list was configured with.
    for (int i = 0; i < 2; ++i)
        nVoltsToCounts(volts[i], range, &counts[i]);

    const int32_t status = CallDriver("nAOWrite", [&counts] { return nAOWrite(SessionHandle, 100, counts.data()); });
    ReportDriverError(QStringLiteral("Error in nAOWrite"), status);
}
