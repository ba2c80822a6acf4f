#pragma once
#include "session/dqxtypew.h"
#include "testwindows/testwindow.h"

#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

// The analog input test window: on a multifunction unit it samples the
// sixteen analog inputs on every tick of AITimer and shows them in volts.
class AI_Form : public TestWindow {
    Q_OBJECT
public:
    AI_Form();

    QString AIIPAddress() const { return UnitAddress(); }
    void SetAIIPAddress(const QString &address) { SetUnitAddress(address); }

    void AITimer_Timer();
    void TimerInterval_Change();

    QLabel *Unit_Label = nullptr;
    QLabel *Unit_Name = nullptr;
    QLabel *Range_Label = nullptr;
    QComboBox *Range_Combo = nullptr;
    QLabel *Gain_Label = nullptr;
    QComboBox *Gain_Combo = nullptr;
    QLabel *Input_Config_Label = nullptr;
    QComboBox *Input_Config_Combo = nullptr;
    std::array<QLabel *, 16> Channel{}; // Channel_0 .. Channel_15
    // The value labels AI0 .. AI15 are children of the window, found by name.
    QLineEdit *TimerInterval = nullptr;
    QTimer *AITimer = nullptr;

protected:
    void Form_Load() override;
    QTimer *WindowTimer() override { return AITimer; }

private:
    int16_t ListConfigured = 0;
    // Entry 0 also records the gain, range and mode last sent; entry 16 is spare.
    std::array<AIChannelEntry, 17> AIChannelList{};
    std::array<int16_t, 17> AIReadings{};
};
