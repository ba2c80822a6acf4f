/*
 * Builds and runs the serial test window: four COM frames, each with a received-line label, an
 * output box and a Send Now button. Form_Load sets PortCount from the unit's model and disables
 * the frames beyond it. It then locks and configures each present port at 9600 baud, no parity, 8
 * data bits and 1 stop bit, and starts a 250 ms receive timer. Each tick polls every present port
 * and builds its line up to a CR. Send_Click sends a box's text, and ReleaseOwn unlocks the ports
 * once any lock was taken.
 */
#include "testwindows/serio_form.h"

#include "platform/controls.h"
#include "session/drivercall.h"
#include "session/errw.h"
#include "session/ndqxw.h"
#include "session/session.h"
#include "session/stringw.h"
#include "shell/frmmain.h"
#include "shell/module1.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Both buffers hold 256 characters and the 0 byte after them.
constexpr int16_t BufferLastIndex = 256;
constexpr int16_t SerialTerminator = 13;  // CR
constexpr int16_t ReceiveMaximum = 255;
constexpr int32_t LineBaud = 9600;        // "9600,N,8,1"
constexpr int16_t LineParity = 'N';
constexpr int16_t LineDataBits = 8;
constexpr int16_t LineStopBits = 1;

// Ports per model: MODEL_QS5_2 has four; MODEL_QD7, MODEL_QM7, MODEL_QM9 and MODEL_QS5_1 have two;
// any other model has none.
int16_t PortCountOf(int16_t modelCode)
{
    switch (modelCode) {
    case MODEL_QD7:
    case MODEL_QM7:
    case MODEL_QM9:
    case MODEL_QS5_1:
        return 2;
    case MODEL_QS5_2:
        return 4;
    default:
        return 0;
    }
}

} // namespace

SERIO_Form::SERIO_Form() : TestWindow(SerialWindow, SerialWindowOpen)
{
    setObjectName(QStringLiteral("SERIO_Form"));
    setWindowTitle(QStringLiteral("Serial Input/Output Test"));
    SetClientSizeTwips(8700, 7470);

    Unit_Label = MakeLabel(this, QStringLiteral("Unit_Label"), QStringLiteral("Unit:"), 120, 240, 495, 255);
    Unit_Name = MakeLabel(this, QStringLiteral("Unit_Name"), QString(), 840, 240, 7695, 255);

    for (int i = 0; i < 4; ++i) {
        const auto name = [i](const char *role) { return QStringLiteral("%1_%2").arg(QLatin1String(role)).arg(i); };
        // Frames stack 1680 twips apart from top 720: COM4, index 3, starts at 5760.
        QGroupBox *frame = MakeControl<QGroupBox>(this, name("COMFrame"), 120, 720 + 1680 * i, 8415, 1575);
        frame->setTitle(QStringLiteral("COM%1").arg(i + 1));
        COMFrame[i] = frame;
        Input_Data_Label[i] = MakeLabel(frame, name("Input_Data_Label"), QStringLiteral("Input Data:"), 240, 360, 1095, 255);
        // Bytes from the line are shown as plain text, never as markup.
        Input_Data_Text[i] = MakeLabel(frame, name("Input_Data_Text"), QString(), 1440, 360, 6855, 255);
        Input_Data_Text[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        Input_Data_Text[i]->setLineWidth(1);
        Output_Data_Label[i] =
            MakeLabel(frame, name("Output_Data_Label"), QStringLiteral("Output Data:"), 240, 720, 975, 255);
        Output_Data_Text[i] = MakeControl<QLineEdit>(frame, name("Output_Data_Text"), 1440, 720, 6855, 285);
        Send[i] = MakeButton(frame, name("Send"), QStringLiteral("Send Now"), 3360, 1080, 1935, 375);
        // i is captured by value, so each button sends its own port index.
        connect(Send[i], &QPushButton::clicked, this, [this, i] { Send_Click(int16_t(i)); });
    }

    Receive_Input_Data_Timer = new QTimer(this);
    Receive_Input_Data_Timer->setObjectName(QStringLiteral("Receive_Input_Data_Timer"));
    Receive_Input_Data_Timer->setInterval(250);
    connect(Receive_Input_Data_Timer, &QTimer::timeout, this, &SERIO_Form::Receive_Input_Data_Timer_Timer);
}

void SERIO_Form::Form_Load()
{
    TakeAddressLock();
    if (!OpenSessionChecked())
        return;
    // The caption comes before any port is touched.
    SetUnitNameCaption(Unit_Name);

    // Cleared so ReleaseOwn unlocks nothing until a lock succeeds.
    PortsLocked = 0;
    for (int i = 0; i < 4; ++i)
        LineOpen[i] = vbFalse;
    PortCount = PortCountOf(UnitModelCode);

    // The received-line label of a missing port stays enabled inside its disabled frame.
    for (int i = PortCount; i <= 3; ++i) {
        Send[i]->setEnabled(false);
        Input_Data_Label[i]->setEnabled(false);
        Output_Data_Label[i]->setEnabled(false);
        Output_Data_Text[i]->setEnabled(false);
        Output_Data_Text[i]->setReadOnly(true);
        COMFrame[i]->setEnabled(false);
    }

    // Copied once so the lambdas capture the handle by value.
    const int32_t h = SessionHandle;
    for (int16_t i = 0; i < PortCount; ++i) {
        int32_t status = CallDriver("nIOLock", [=] { return nIOLock(h, NDQX_SUBSYS_SERIAL, i, NDQX_LOCK); });
        ReportDriverError(QStringLiteral("Error in nIOLock"), status);
        if (Closed())
            return;
        // A positive status ends the load without the open flag; later ports are not tried.
        if (status > 0) {
            MainForm->formLoadErr = vbTrue;
            return;
        }
        // From here on, ReleaseOwn unlocks every present port.
        PortsLocked = 1;

        status = CallDriver("nSERIALConfigure", [=] {
            return nSERIALConfigure(h, i, LineBaud, LineParity, LineDataBits, LineStopBits, 0, 0);
        });
        ReportDriverError(QStringLiteral("Error in nSERIALConfigure"), status);
        if (Closed())
            return;
        // Unlike a failed lock, a refused configuration still marks the window open.
        if (status > 0) {
            MainForm->formLoadErr = vbTrue;
            SetOpenFlag();
            return;
        }
        // Started by the first port that succeeds; later ports leave the running timer alone.
        if (!Receive_Input_Data_Timer->isActive())
            Receive_Input_Data_Timer->start();
        SetOpenFlag();
    }
    // With no ports the window opens without locks or timer.
    if (PortCount == 0)
        SetOpenFlag();
}

void SERIO_Form::Receive_Input_Data_Timer_Timer()
{
    TickScope scope(this);
    if (!scope)
        return;

    uint8_t buffer[BufferLastIndex + 1] = {};
    int16_t count = 0;
    int16_t extra = 0;
    const int32_t h = SessionHandle;
    for (int16_t i = 0; i < PortCount; ++i) {
        const int32_t status = CallDriver("nSERIALReceive", [&] {
            return nSERIALReceive(h, i, 0, 0, SerialTerminator, ReceiveMaximum, buffer, &count, &extra);
        });
        // A failure on one port ends the whole tick, so the ports after it are not polled until
        // the next tick.
        if (status > 0) {
            ReportDriverError(QStringLiteral("Error in nSERIALReceive"), status);
            return;
        }

        // A count the buffer cannot hold is taken as the most it can: a
        // negative one as nothing received, one above 256 as 256.
        count = std::clamp<int16_t>(count, 0, BufferLastIndex);
        // Ends the text at the received count: a count of 5 puts the 0 byte at buffer[5].
        buffer[count] = 0;
        QString chunk;
        BytesToString(buffer, chunk, BufferLastIndex);

        QString &line = LineText[i];
        // The port's last text had no CR yet, so this chunk continues it.
        if (LineOpen[i] != vbFalse) {
            line += chunk;
            // Keep memory bounded for a port that never sends a CR. A chunk is
            // shorter than the bound, so the newest chunk (and any CR) survives.
            if (line.size() > MaxLineLength)
                line.remove(0, line.size() - MaxLineLength);
        } else {
            line = chunk;
        }
        // An empty poll leaves the label showing the previous text.
        if (count != 0)
            Input_Data_Text[i]->setText(line);
        // A line holding a CR is complete: "OK" followed by a CR makes the next chunk start a new
        // line instead of being appended.
        LineOpen[i] = line.contains(QChar(13)) ? vbFalse : vbTrue;
    }
}

void SERIO_Form::Send_Click(int16_t Index)
{
    // Only the four frame indexes 0 to 3 are accepted.
    if (Index < 0 || Index > 3)
        return;
    const QString text = Output_Data_Text[Index]->text();
    uint8_t buffer[BufferLastIndex + 1] = {};
    // The length is what was placed: characters, not UTF-16 units.
    const int16_t length = StringToBytes(text, buffer, BufferLastIndex);
    int16_t first = 0;
    int16_t second = 0;
    const int32_t h = SessionHandle;
    const int32_t status = CallDriver("nSERIALSend", [&] {
        return nSERIALSend(h, Index, 0, 0, SerialTerminator, length, buffer, &first, &second);
    });
    ReportDriverError(QStringLiteral("Error in nSERIALSend"), status);
}

void SERIO_Form::ReleaseOwn()
{
    // Nothing to release when no lock succeeded.
    if (PortsLocked == 0)
        return;
    // Every present port, also one whose lock failed or was never tried; the
    // statuses are not reported.
    const int32_t h = SessionHandle;
    for (int16_t i = 0; i < PortCount; ++i)
        CallDriver("nIOLock", [=] { return nIOLock(h, NDQX_SUBSYS_SERIAL, i, NDQX_UNLOCK); });
    // Cleared so a second call does nothing.
    PortsLocked = 0;
}
