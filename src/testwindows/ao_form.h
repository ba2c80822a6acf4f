#pragma once
#include "session/dqxtypew.h"
#include "testwindows/testwindow.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The analog output test window: drives output channels 0 and 1 of a
// multifunction unit to the typed voltages, both at once, on each press of
// Write_Output_Data.
class AO_Form : public TestWindow {
    Q_OBJECT
public:
    AO_Form();

    QString AOIPAddress() const { return UnitAddress(); }
    void SetAOIPAddress(const QString &address) { SetUnitAddress(address); }

    void Write_Output_Data_Click();

    QLabel *Unit_Label = nullptr;
    QLabel *Unit_Name = nullptr;
    QLabel *Range_Label = nullptr;
    QComboBox *Range_Combo = nullptr;
    QLabel *Channel_Label = nullptr;
    std::array<QLineEdit *, 2> Channel_Data{};
    QLabel *Voltage_Label = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Write_Output_Data = nullptr;

protected:
    void Form_Load() override;

private:
    // 0 until the first channel list went to the driver, then 1.
    int16_t ListConfigured = 0;
    // Entries 0 and 1 are sent; entry 0's range is the range last sent.
    std::array<AOChannelEntry, 3> AOChannelList{};
};
