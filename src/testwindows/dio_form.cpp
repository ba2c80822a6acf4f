/*
 * Builds and runs the digital I/O test window. It has four port frames, each with an input and an
 * output option, a read-back label, an output box and a write button. Form_Load sets PortCount
 * from the unit's model, disables the frames beyond it, configures every present port as input and
 * starts a one-second timer. Selecting an option sends a one-entry configuration list through
 * ConfigurePort and swaps which controls are enabled. Each tick reads the ports whose input option
 * is checked, and a write button sends the value parsed by OutputValue.
 */
#include "testwindows/dio_form.h"

#include "platform/msgbox.h"
#include "session/drivercall.h"
#include "session/errw.h"
#include "session/ndqxw.h"
#include "session/session.h"
#include "shell/module1.h"
#include "platform/controls.h"
#include "testwindows/textnumber.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
// Direction codes of a port entry: 1 configures a port as input, 0 as output.
constexpr int16_t kDirectionInput = 1;
constexpr int16_t kDirectionOutput = 0;

QString indexed(const char *name, int i)
{
    // indexed("Port_Group", 2) gives "Port_Group_2".
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i);
}
} // namespace

DIO_Form::DIO_Form() : TestWindow(DIOWindow, DIOWindowOpen)
{
    setObjectName(QStringLiteral("DIO_Form"));
    setWindowTitle(QStringLiteral("Digital I/O Test"));
    SetClientSizeTwips(7350, 6060);

    Unit_Label = MakeLabel(this, QStringLiteral("Unit_Label"), QStringLiteral("Unit:"), 120, 240, 495, 255);
    Unit_Name = MakeLabel(this, QStringLiteral("Unit_Name"), QString(), 720, 240, 6495, 255);

    // Names of each frame's caption labels, input row then output row.
    static const char *const captionNames[kPorts][2] = {
        {"Input_Data_0_Label", "Output_Data_0_Label"},
        {"Input_Data_1_Label", "Output_Data_1_Label"},
        {"Label2", "Label1"},
        {"Label4", "Label3"},
    };
    std::array<QLabel *, kPorts> inputCaptions{};
    std::array<QLabel *, kPorts> outputCaptions{};

    for (int i = 0; i < kPorts; ++i) {
        // Frames stack 1320 twips apart from top 720: port 3 starts at 4680.
        QGroupBox *frame = MakeControl<QGroupBox>(this, indexed("Port_Group", i), 120, 720 + 1320 * i, 7095, 1215);
        frame->setTitle(QStringLiteral("Port %1").arg(i));
        Port_Group[i] = frame;

        // The two options of one frame are exclusive by sharing the frame as parent.
        Port_Input_Option[i] = MakeControl<QRadioButton>(frame, indexed("Port_Input_Option", i), 240, 360, 975, 255);
        Port_Input_Option[i]->setText(QStringLiteral("Input"));
        Port_Output_Option[i] =
            MakeControl<QRadioButton>(frame, indexed("Port_Output_Option", i), 240, 720, 1095, 255);
        Port_Output_Option[i]->setText(QStringLiteral("Output"));

        inputCaptions[i] = MakeLabel(frame, QLatin1String(captionNames[i][0]), QStringLiteral("Input Data:"), 1560,
                                     360, 1215, 255);
        outputCaptions[i] = MakeLabel(frame, QLatin1String(captionNames[i][1]), QStringLiteral("Output Data:"), 1560,
                                      720, 1215, 255);

        // Plain text and no buddy: "&H..." shows its ampersand.
        Input_Data[i] = MakeLabel(frame, indexed("Input_Data", i), QStringLiteral("0"), 2880, 360, 1215, 255);

        Output_Data[i] = MakeControl<QLineEdit>(frame, indexed("Output_Data", i), 2880, 720, 1215, 285);
        Output_Data[i]->setText(QStringLiteral("0"));
        // Output controls start disabled; only selecting the output option enables them.
        Output_Data[i]->setEnabled(false);

        Write_Output_Data[i] = MakeButton(frame, indexed("Write_Output_Data", i), QStringLiteral("Write Output Data"),
                                          4440, 720, 2175, 255);
        Write_Output_Data[i]->setEnabled(false);

        const int16_t port = int16_t(i);
        // Selecting an option, by the user or from the program, runs its handler.
        connect(Port_Input_Option[i], &QRadioButton::toggled, this, [this, port](bool on) {
            if (on)
                Port_Input_Option_Click(port);
        });
        connect(Port_Output_Option[i], &QRadioButton::toggled, this, [this, port](bool on) {
            if (on)
                Port_Output_Option_Click(port);
        });
        connect(Write_Output_Data[i], &QPushButton::clicked, this, [this, port] { Write_Output_Data_Click(port); });
    }
    // The caption labels are kept under their own field names after the loop; ports 2 and 3 use
    // Label2/Label1 and Label4/Label3.
    Input_Data_0_Label = inputCaptions[0];
    Output_Data_0_Label = outputCaptions[0];
    Input_Data_1_Label = inputCaptions[1];
    Output_Data_1_Label = outputCaptions[1];
    Label2 = inputCaptions[2];
    Label1 = outputCaptions[2];
    Label4 = inputCaptions[3];
    Label3 = outputCaptions[3];

    DIOTimer = new QTimer(this);
    DIOTimer->setObjectName(QStringLiteral("DIOTimer"));
    DIOTimer->setInterval(1000);
    connect(DIOTimer, &QTimer::timeout, this, [this] { DIOTimer_Timer(); });
}

void DIO_Form::Form_Load()
{
    TakeAddressLock();
    if (!OpenSessionChecked())
        return;

    // Every code from MODEL_QM7 to MODEL_QM9 inclusive gets two ports; any other model except
    // MODEL_QD7 gets none, so every frame is disabled and the timer reads nothing.
    if (UnitModelCode == MODEL_QD7)
        PortCount = 4;
    else if (UnitModelCode >= MODEL_QM7 && UnitModelCode <= MODEL_QM9)
        PortCount = 2;
    else
        PortCount = 0;

    // Only ports from PortCount up to 3 are disabled here; their write buttons were already
    // disabled by the constructor.
    for (int i = PortCount; i < kPorts; ++i) {
        Port_Group[i]->setEnabled(false);
        Port_Input_Option[i]->setEnabled(false);
        Port_Output_Option[i]->setEnabled(false);
        Output_Data[i]->setEnabled(false);
        Input_Data[i]->setEnabled(false);
    }

    // Each present port is configured as input twice: once by the call, once
    // more by the handler that selecting the option raises.
    for (int16_t i = 0; i < PortCount; ++i) {
        Port_Input_Option_Click(i);
        if (Closed())
            return;
        Port_Input_Option[i]->setChecked(true);
        if (Closed())
            return;
    }

    SetUnitNameCaption(Unit_Name);
    DIOTimer->start();
    SetOpenFlag();
}

void DIO_Form::Port_Input_Option_Click(int16_t index)
{
    // Ports the unit lacks are ignored, so no list is sent for them.
    if (index < 0 || index >= PortCount)
        return;
    // Stop only if the window closed during the call; a refused configuration still switches the
    // controls.
    if (!ConfigurePort({index, kDirectionInput, 0, 0}))
        return;
    Input_Data[index]->setEnabled(true);
    Output_Data[index]->setEnabled(false);
    Write_Output_Data[index]->setEnabled(false);
}

void DIO_Form::Port_Output_Option_Click(int16_t index)
{
    if (index < 0 || index >= kPorts)
        return;
    int16_t value = 0;
    // A value that cannot be sent leaves the unit's port as it was; the
    // controls still switch, as after a refused configuration, so the user can
    // correct the box.
    if (OutputValue(index, value) && !ConfigurePort({index, kDirectionOutput, 0, value}))
        return;
    Input_Data[index]->setEnabled(false);
    // Clears the last reading shown while the port was an input.
    Input_Data[index]->setText(QString());
    Output_Data[index]->setEnabled(true);
    Write_Output_Data[index]->setEnabled(true);
}

void DIO_Form::DIOTimer_Timer()
{
    TickScope tick(this);
    if (!tick)
        return;
    // One value for the whole tick: a failed read shows what the variable holds.
    int16_t value = 0;
    for (int16_t i = 0; i < PortCount; ++i) {
        // Ports set to output are not read.
        if (!Port_Input_Option[i]->isChecked())
            continue;
        const int32_t status = CallDriver("nDIORead", [i, &value] { return nDIORead(SessionHandle, i, &value); });
        ReportDriverError(QStringLiteral("Error in nDIORead"), status);
        if (Closed())
            return;
        // The cast shows the 16 bits unsigned: -1 reads as "&HFFFF", 255 as "&HFF".
        Input_Data[i]->setText(QStringLiteral("&H") + QString::number(uint16_t(value), 16).toUpper());
    }
}

void DIO_Form::Write_Output_Data_Click(int16_t index)
{
    if (index < 0 || index >= kPorts)
        return;
    int16_t value = 0;
    // An unreadable box has already shown its message; nothing is written.
    if (!OutputValue(index, value))
        return;
    const int32_t status = CallDriver("nDIOWrite", [index, &value] { return nDIOWrite(SessionHandle, index, &value); });
    ReportDriverError(QStringLiteral("Error in nDIOWrite"), status);
}

bool DIO_Form::ConfigurePort(DIOPortEntry entry)
{
    // A list of one entry, passed as the address of this function's own copy of entry.
    const int32_t status =
        CallDriver("nDIOConfigureList", [&entry] { return nDIOConfigureList(SessionHandle, 1, &entry); });
    ReportDriverError(QStringLiteral("Error in nDIOConfigureList"), status);
    // The status only goes to ReportDriverError; a refused list still returns true while the
    // window is open.
    return !Closed();
}

bool DIO_Form::OutputValue(int16_t index, int16_t &value)
{
    const std::optional<int16_t> box = BoxValue(Output_Data[index]->text());
    if (!box) {
        MsgBox(QStringLiteral("The Output Data of Port %1 cannot be sent: enter a number from -32768 to 32767, "
                              "or &H0 to &HFFFF. Nothing was sent to the unit.")
                   .arg(index));
        return false;
    }
    // Set only on success; on failure the caller's value stays as it was.
    value = *box;
    return true;
}
