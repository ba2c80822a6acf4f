#pragma once
#include "testwindows/testwindow.h"

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The serial port test window: one frame per serial port of the unit, in
// which the user sends a text on the port and sees the port's received line.
// Ports are numbered 0 to 3 in the driver calls ("COM1" is port 0).
class SERIO_Form : public TestWindow {
    Q_OBJECT
public:
    SERIO_Form();

    QString SERIPAddress() const { return UnitAddress(); }
    void SetSERIPAddress(const QString &address) { SetUnitAddress(address); }

    void Receive_Input_Data_Timer_Timer();
    void Send_Click(int16_t Index);

    // A received line that never gets a CR keeps only its newest characters.
    static constexpr int MaxLineLength = 4096;

    QLabel *Unit_Label = nullptr;
    QLabel *Unit_Name = nullptr;
    std::array<QGroupBox *, 4> COMFrame{};
    std::array<QLabel *, 4> Input_Data_Label{};
    std::array<QLabel *, 4> Input_Data_Text{};
    std::array<QLabel *, 4> Output_Data_Label{};
    std::array<QLineEdit *, 4> Output_Data_Text{};
    std::array<QPushButton *, 4> Send{};
    QTimer *Receive_Input_Data_Timer = nullptr;

    // Number of the unit's serial ports; ports 0 to PortCount - 1 are present.
    int16_t PortCount = 0;
    // 1 once a port's lock was taken, until the unload has released them.
    int16_t PortsLocked = 0;
    // Per port: True while its line holds no CR, so the next chunk is appended.
    std::array<VbBool, 5> LineOpen{};
    std::array<QString, 5> LineText;

protected:
    void Form_Load() override;
    QTimer *WindowTimer() override { return Receive_Input_Data_Timer; }
    void ReleaseOwn() override;
};
