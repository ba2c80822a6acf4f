#pragma once
#include "platform/form.h"
#include "platform/imagelist.h"
#include "platform/vbtypes.h"

#include <QString>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabBar;
class SerialControl;
class StatusBar;

// The main window: three tab pages (Configuration, Program, Test), a status
// bar and the File and Help menus.
class frmMain : public Form {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // Set by a test window whose load failed; cleared and read by a launcher.
    VbBool formLoadErr = vbFalse;

    void UnloadSubForms();
    void EnableAddressEntry(bool &enable);
    void EnableAddressEntry(bool &&enable) { EnableAddressEntry(enable); }

    // Attach and the Write actions (the Program page).
    void TalkToCOMPort_Click();
    void WriteIPAddress_Click();
    void WriteSubnetMask_Click();
    void WriteGatewayAddress_Click();
    void WriteEthernetAddress_Click();

    // Test-page launchers.
    void PerformAITest_Click();
    void PerformAOTest_Click();
    void PerformDIOTest_Click();
    void PerformSerialTest_Click();

    // Menus.
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    void mnuHelpContents_Click();
    void mnuHelpSearch_Click();
    void mnuHelpAbout_Click();

    void Tabstrip1_Click();

    // The serial control; tests may hand in another one before a serial action.
    SerialControl &MSComm1() { return *m_comm; }
    void SetSerialControl(std::unique_ptr<SerialControl> comm);

    // The window's outer height as Form_Load computed it, in twips.
    float OuterHeightTwips() const { return m_outerHeightTwips; }
    int16_t CurrentTabNumber() const { return CurrentTab; }

    // Controls, named as the window code refers to them.
    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFilePrint = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpContents = nullptr;
    QAction *mnuHelpSearch = nullptr;
    QAction *mnuHelpAbout = nullptr;

    QWidget *client = nullptr; // everything below the menu bar
    QTabBar *TabStrip1 = nullptr;
    QFrame *tabClient = nullptr; // the tab strip's client area border
    std::array<QFrame *, 3> Frame1{};
    StatusBar *sbStatusBar = nullptr;

    QLabel *Label1 = nullptr;
    QLineEdit *IPAddress = nullptr;
    std::array<QLabel *, 2> Label2{};
    QLineEdit *SubnetMask = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *GatewayAddress = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *EthernetAddress = nullptr;

    QLabel *Label8 = nullptr;
    QComboBox *COMPortList = nullptr;
    QPushButton *TalkToCOMPort = nullptr;
    QPushButton *WriteIPAddress = nullptr;
    QLabel *IPLabel = nullptr;
    QPushButton *WriteSubnetMask = nullptr;
    QLabel *SubnetLabel = nullptr;
    QPushButton *WriteGatewayAddress = nullptr;
    QLabel *GatewayLabel = nullptr;
    QPushButton *WriteEthernetAddress = nullptr;
    QLabel *EthernetLabel = nullptr;
    QLabel *VELMImage = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *CurrentIP = nullptr;
    QLabel *CurrentSubnet = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *CurrentGateway = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *CurrentEthernet = nullptr;
    ImageList ImageList1;

    QPushButton *PerformDIOTest = nullptr;
    QPushButton *PerformAITest = nullptr;
    QPushButton *PerformAOTest = nullptr;
    QPushButton *PerformSerialTest = nullptr;

protected:
    void Form_Load() override;
    void Form_Unload(int16_t &Cancel) override;

private:
    void buildControls();
    void buildMenus();
    void loadUnitPictures();
    // The serial actions' shared frame: port number, open, attention, flush.
    int16_t SelectedCommPort() const;
    void OpenAndAttend();
    void SerialErrorExit();
    void WriteAddress(QLabel *mirror, bool (*write)(SerialControl &, QString &));

    void IPAddress_Change();
    void SubnetMask_Change();
    void GatewayAddress_Change();
    void EthernetAddress_Change();

    int16_t CurrentTab = 0;
    int16_t AddressLockCount = 0;
    VbBool AddressWritten = vbFalse;
    float m_outerHeightTwips = 0;
    std::unique_ptr<SerialControl> m_comm;
};
