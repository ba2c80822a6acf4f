#pragma once
#include "session/dqxtypew.h"
#include "testwindows/testwindow.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// The digital I/O test window: each port of the unit set to input or output;
// input ports read once a second and shown as "&H" and the hexadecimal
// pattern, output ports driven with the value in their box.
class DIO_Form : public TestWindow {
    Q_OBJECT
public:
    DIO_Form();

    QString DIOIPAddress() const { return UnitAddress(); }
    void SetDIOIPAddress(const QString &address) { SetUnitAddress(address); }

    void Port_Input_Option_Click(int16_t index);
    void Port_Output_Option_Click(int16_t index);
    void DIOTimer_Timer();
    void Write_Output_Data_Click(int16_t index);

    static constexpr int kPorts = 4;

    QLabel *Unit_Label = nullptr;
    QLabel *Unit_Name = nullptr;
    std::array<QGroupBox *, kPorts> Port_Group{};
    std::array<QRadioButton *, kPorts> Port_Input_Option{};
    std::array<QRadioButton *, kPorts> Port_Output_Option{};
    std::array<QLabel *, kPorts> Input_Data{};
    std::array<QLineEdit *, kPorts> Output_Data{};
    std::array<QPushButton *, kPorts> Write_Output_Data{};
    // "Input Data:" and "Output Data:" captions of each frame.
    QLabel *Input_Data_0_Label = nullptr;
    QLabel *Output_Data_0_Label = nullptr;
    QLabel *Input_Data_1_Label = nullptr;
    QLabel *Output_Data_1_Label = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label3 = nullptr;
    QTimer *DIOTimer = nullptr;

    int16_t PortCount = 0;

protected:
    void Form_Load() override;
    QTimer *WindowTimer() override { return DIOTimer; }

private:
    // Sends a list of this one entry; false when a lost connection closed the window.
    bool ConfigurePort(DIOPortEntry entry);
    // The box value of a port's Output_Data, or a message and false when it
    // cannot be sent.
    bool OutputValue(int16_t index, int16_t &value);
};
