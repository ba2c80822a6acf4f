/*
 * Builds and runs the analog input test window. The constructor lays out the controls in twips and
 * wires the timer. Form_Load opens the session, fills the range, gain and input configuration
 * lists and starts the timer, all only for MODEL_QM7 and MODEL_QM9 units. Each tick turns the
 * three selections into driver codes and sends a new channel list only when they differ from what
 * entry 0 of AIChannelList last recorded. It then reads all sixteen inputs and writes the volts of
 * each shown channel into its value label, found by name.
 */
#include "testwindows/ai_form.h"

#include "platform/controls.h"
#include "session/drivercall.h"
#include "session/errw.h"
#include "session/ndqxw.h"
#include "session/session.h"
#include "shell/module1.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

namespace {
constexpr int kChannels = 16;

// "#0.0000 V" with the given decimal separator and no group separator.
QString FormatVolts(double volts, const QString &decimalPoint)
{
    // Four decimals in C notation first: -0.00004 gives "-0.0000", which the next step turns into
    // "0.0000"; with a comma separator the result reads "0,0000 V".
    QString text = QString::number(volts, 'f', 4);
    if (text == QLatin1String("-0.0000"))
        text.remove(0, 1); // a tiny negative reading rounds to plain zero
    text.replace(QLatin1Char('.'), decimalPoint);
    return text + QLatin1String(" V");
}
} // namespace

AI_Form::AI_Form() : TestWindow(AIWindow, AIWindowOpen)
{
    setObjectName(QStringLiteral("AI_Form"));
    setWindowTitle(QStringLiteral("Analog Input Test"));
    SetClientSizeTwips(8745, 3960);

    Unit_Label = MakeLabel(this, QStringLiteral("Unit_Label"), QStringLiteral("Unit:"), 120, 240, 495, 255);
    Unit_Name = MakeLabel(this, QStringLiteral("Unit_Name"), QStringLiteral("Label1"), 720, 240, 6495, 255);
    Range_Label = MakeLabel(this, QStringLiteral("Range_Label"), QStringLiteral("Range:"), 120, 840, 735, 255);
    Range_Combo = MakeControl<QComboBox>(this, QStringLiteral("Range_Combo"), 1440, 840, 1935, 315);
    Gain_Label = MakeLabel(this, QStringLiteral("Gain_Label"), QStringLiteral("Gain:"), 120, 1320, 495, 255);
    Gain_Combo = MakeControl<QComboBox>(this, QStringLiteral("Gain_Combo"), 1440, 1320, 1935, 315);
    Input_Config_Label = MakeLabel(this, QStringLiteral("Input_Config_Label"), QStringLiteral("Input Configuration:"),
                               120, 1680, 1215, 495);
    Input_Config_Label->setWordWrap(true);
    Input_Config_Combo = MakeControl<QComboBox>(this, QStringLiteral("Input_Config_Combo"), 1440, 1800, 1935, 315);

    for (int k = 0; k < kChannels; ++k) {
        // Channels 0 to 7 fill the left column and 8 to 15 the right, in eight rows 360 twips
        // apart: channel 9 sits at column 6720, top 1200.
        const int column = k < 8 ? 4200 : 6720;
        const int top = 840 + 360 * (k % 8);
        Channel[k] = MakeLabel(this, QStringLiteral("Channel_%1").arg(k), QStringLiteral("Channel %1:").arg(k), column,
                           top, 975, 255);
        // The value label is kept only as a child named AI0 to AI15; AITimer_Timer looks it up by
        // that name on each tick.
        MakeLabel(this, QStringLiteral("AI%1").arg(k), QString(), column + 1080, top, 915, 195);
    }

    TimerInterval = new QLineEdit(this);
    TimerInterval->setObjectName(QStringLiteral("TimerInterval"));
    TimerInterval->setText(QStringLiteral("1000"));
    PlaceTwips(TimerInterval, 840, 3360, 1455, 285);
    TimerInterval->hide();

    AITimer = new QTimer(this);
    AITimer->setObjectName(QStringLiteral("AITimer"));
    AITimer->setInterval(1000);

    setTabOrder(Range_Combo, Input_Config_Combo);
    setTabOrder(Input_Config_Combo, Gain_Combo);

    connect(AITimer, &QTimer::timeout, this, [this] { AITimer_Timer(); });
    connect(TimerInterval, &QLineEdit::textChanged, this, [this] { TimerInterval_Change(); });
}

void AI_Form::Form_Load()
{
    TakeAddressLock();
    // Cleared so that the first tick always sends a channel list.
    ListConfigured = 0;
    if (!OpenSessionChecked())
        return;

    // Other models get disabled, empty lists and no timer, so no tick ever reads.
    const bool hasAnalogInputs = UnitModelCode == MODEL_QM7 || UnitModelCode == MODEL_QM9;
    const auto fill = [hasAnalogInputs](QComboBox *list, const QStringList &items) {
        if (hasAnalogInputs) {
            list->addItems(items);
            list->setCurrentIndex(0);
        } else {
            list->setEnabled(false);
        }
    };
    fill(Range_Combo, {QStringLiteral("+/-10V"), QStringLiteral("0-10V")});
    fill(Gain_Combo, {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100")});
    fill(Input_Config_Combo, {QStringLiteral("Single-Ended"), QStringLiteral("Differential")});

    SetUnitNameCaption(Unit_Name);
    if (hasAnalogInputs)
        AITimer->start();
    SetOpenFlag();
}

void AI_Form::AITimer_Timer()
{
    TickScope tick(this);
    // Stop when TickScope refuses this tick or the window has already been closed.
    if (!tick || Closed())
        return;

    int16_t gain = 1;
    switch (Gain_Combo->currentIndex()) {
    case 0: gain = 1; break;
    case 1: gain = 10; break;
    case 2: gain = 100; break;
    // Any other index, such as -1 for no selection, keeps gain 1 and asks for the first item.
    default: Gain_Combo->setCurrentIndex(0); break;
    }
    int16_t range = 4;
    switch (Range_Combo->currentIndex()) {
    case 0: range = 4; break;
    case 1: range = 1; break;
    default: Range_Combo->setCurrentIndex(0); break;
    }
    const bool singleEnded = Input_Config_Combo->currentIndex() == 0;
    const int16_t mode = singleEnded ? 0 : 1;
    // Differential input shows channels 0 to 7 only; the last eight labels are blanked.
    const int shown = singleEnded ? 16 : 8;

    const AIChannelEntry &last = AIChannelList[0];
    // Entry 0 holds what was sent last, so an unchanged choice skips the configuration call; the
    // first tick always fails this test because ListConfigured is 0.
    const bool current = ListConfigured != 0 && last.gain == gain && last.range == range && last.mode == mode;
    if (!current) {
        for (int16_t i = 0; i < kChannels; ++i)
            AIChannelList[i] = AIChannelEntry{i, gain, range, int16_t(i >= 8 ? 0 : mode), -1};
        const int32_t status = CallDriver("nAIConfigureList", [this] {
            return nAIConfigureList(SessionHandle, kChannels, AIChannelList.data());
        });
        ReportDriverError(QStringLiteral("Error in nAIConfigureList"), status);
        // Whatever the status: a refused list is not resent until the choice changes.
        ListConfigured = 1;
        // The call or its error report may have closed the window; leave before touching its
        // controls.
        if (Closed())
            return;
    }

    const int32_t status = CallDriver("nAIRead", [this] { return nAIRead(SessionHandle, 100, 1, AIReadings.data()); });
    ReportDriverError(QStringLiteral("Error in nAIRead"), status);
    if (Closed())
        return;

    // Taken once per tick from the default locale and used for every label.
    const QString decimalPoint = QLocale().decimalPoint();
    double volts = 0;
    for (int i = 0; i < kChannels; ++i) {
        auto *value = findChild<QLabel *>(QStringLiteral("AI%1").arg(i), Qt::FindDirectChildrenOnly);
        if (!value)
            continue;
        if (i < shown) {
            nCountsToVolts(AIReadings[i], gain, range, &volts);
            value->setText(FormatVolts(volts, decimalPoint));
        } else {
            value->setText(QString());
        }
    }
}

void AI_Form::TimerInterval_Change()
{
    // The box is hidden and nothing writes it; should a text arrive anyway, only
    // a whole number of milliseconds from 1 up is taken (0 would poll the unit
    // without pause), and anything else leaves the interval as it was.
    bool ok = false;
    const int interval = TimerInterval->text().trimmed().toInt(&ok);
    if (ok && interval >= 1)
        AITimer->setInterval(interval);
}
