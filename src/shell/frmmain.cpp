/*
 * Builds and runs the main window. The constructor creates the default serial control, then the
 * menus, then the controls (which read the menu bar's height), then the unit pictures. Form_Load
 * rebuilds the three tabs, sizes the tab strip, pages and status bar, reloads the four addresses
 * from the stored settings and sets the serial defaults. Form_Unload stores the addresses and
 * unloads the other forms. Tabstrip1_Click keeps CurrentTab, a one-based tab number, in step with
 * the one visible page, and each address edit is mirrored into the Program-page label that the
 * Write actions send.
 */
#include "shell/frmmain.h"

#include "platform/controls.h"
#include "platform/menushortcuts.h"
#include "platform/msgbox.h"
#include "platform/serialcontrol.h"
#include "platform/settings.h"
#include "platform/statusbar.h"
#include "platform/twips.h"
#include "shell/module1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace {
// Application and section names under which Form_Load reads the four addresses and Form_Unload
// writes them.
const QString kApp = QStringLiteral("VELMTESKORA");
const QString kSection = QStringLiteral("Settings");
// Fixed client width. The window's width and the status bar's width are both derived from it.
constexpr int kClientWidth = 8520; // twips

} // namespace

// A default MSComm serves until SetSerialControl swaps it. MSComm1() dereferences m_comm, so it
// must never be null.
frmMain::frmMain() : m_comm(std::make_unique<MSComm>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("VELM TESKORA"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/velmtool.png")));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // buildMenus must run first, because buildControls reads the menu bar's height to place the
    // client area below it.
    buildMenus();
    buildControls();
    loadUnitPictures();
    GiveMenuShortcutsPrecedence(this);
}

frmMain::~frmMain() = default;

void frmMain::SetSerialControl(std::unique_ptr<SerialControl> comm)
{
    // The settings Form_Load made were made on the previous control, not on this one.
    m_comm = std::move(comm);
}

void frmMain::buildMenus()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Keeping the bar inside the window makes its height part of the layout that buildControls and
    // Form_Load compute.
    menuBar->setNativeMenuBar(false);

    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFilePrint = mnuFile->addAction(QStringLiteral("&Print"));
    mnuFilePrint->setObjectName(QStringLiteral("mnuFilePrint"));
    mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuFileBar3"));
    mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    mnuHelp = menuBar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpContents = mnuHelp->addAction(QStringLiteral("&Contents"));
    mnuHelpContents->setObjectName(QStringLiteral("mnuHelpContents"));
    mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelpSearch = mnuHelp->addAction(QStringLiteral("&Search For Help On..."));
    mnuHelpSearch->setObjectName(QStringLiteral("mnuHelpSearch"));
    mnuHelpSearch->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    mnuHelp->addSeparator()->setObjectName(QStringLiteral("mnuHelpBar1"));
    mnuHelpAbout = mnuHelp->addAction(QStringLiteral("&About VELM TESKORA..."));
    mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));

    // Shortcuts work anywhere in the window, menus open or not.
    for (QAction *a : {mnuFilePrint, mnuFileExit, mnuHelpContents, mnuHelpSearch, mnuHelpAbout}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(mnuFilePrint, &QAction::triggered, this, [this] { mnuFilePrint_Click(); });
    connect(mnuFileExit, &QAction::triggered, this, [this] { mnuFileExit_Click(); });
    connect(mnuHelpContents, &QAction::triggered, this, [this] { mnuHelpContents_Click(); });
    connect(mnuHelpSearch, &QAction::triggered, this, [this] { mnuHelpSearch_Click(); });
    connect(mnuHelpAbout, &QAction::triggered, this, [this] { mnuHelpAbout_Click(); });
}

void frmMain::buildControls()
{
    const int menuHeight = menuBar->sizeHint().height();
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The client area starts under the menu bar, and every later y position is relative to it.
    client->move(0, menuHeight);

    // The strip is first given the full page height. Form_Load cuts it down to its tabs and uses
    // the rest as the page area.
    TabStrip1 = MakeControl<QTabBar>(client, QStringLiteral("TabStrip1"), 0, 0, 8535, 6455);
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    // Every selection the strip makes (primary-button click, arrow keys,
    // wheel) runs the click handler once, after the selection has moved.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { Tabstrip1_Click(); });
    // The bordered area and the pages are siblings under client, not children of the strip.
    // Form_Load stacks the pages over this border.
    tabClient = new QFrame(client);
    tabClient->setObjectName(QStringLiteral("TabStrip1Client"));
    tabClient->setFrameShape(QFrame::StyledPanel);

    for (int i = 0; i < 3; ++i) {
        // Pages are placed at 0,0 here and moved into the tab area by Form_Load. Index 0 is
        // Configuration, 1 is Program and 2 is Test, which is CurrentTab minus one.
        Frame1[i] = MakeControl<QFrame>(client, QStringLiteral("Frame1_%1").arg(i), 0, 0, 8295, 5975);
        Frame1[i]->setFrameShape(QFrame::NoFrame);
    }

    // Configuration page.
    QWidget *p = Frame1[0];
    Label1 = MakeLabel(p, QStringLiteral("Label1"), QStringLiteral("IP Address:"), 240, 255, 1455, 255);
    IPAddress = MakeControl<QLineEdit>(p, QStringLiteral("IPAddress"), 1800, 240, 1815, 285);
    Label2[0] = MakeLabel(p, QStringLiteral("Label2_0"), QStringLiteral("Subnet Mask:"), 240, 735, 1455, 255);
    SubnetMask = MakeControl<QLineEdit>(p, QStringLiteral("SubnetMask"), 1800, 720, 1815, 285);
    Label3 = MakeLabel(p, QStringLiteral("Label3"), QStringLiteral("Gateway Address:"), 240, 1215, 1455, 255);
    GatewayAddress = MakeControl<QLineEdit>(p, QStringLiteral("GatewayAddress"), 1800, 1200, 1815, 285);
    Label4 = MakeLabel(p, QStringLiteral("Label4"), QStringLiteral("Ethernet Address:"), 240, 1695, 1455, 255);
    EthernetAddress = MakeControl<QLineEdit>(p, QStringLiteral("EthernetAddress"), 1800, 1680, 1815, 285);
    for (QLineEdit *box : {IPAddress, SubnetMask, GatewayAddress, EthernetAddress})
        box->setMaxLength(32767); // no limit of its own
    // Each edit change copies the edit's text into the matching Program-page label, which the
    // Write actions send.
    connect(IPAddress, &QLineEdit::textChanged, this, [this] { IPAddress_Change(); });
    connect(SubnetMask, &QLineEdit::textChanged, this, [this] { SubnetMask_Change(); });
    connect(GatewayAddress, &QLineEdit::textChanged, this, [this] { GatewayAddress_Change(); });
    connect(EthernetAddress, &QLineEdit::textChanged, this, [this] { EthernetAddress_Change(); });

    // Program page.
    p = Frame1[1];
    Label8 = MakeLabel(p, QStringLiteral("Label8"), QStringLiteral("COM Port:"), 120, 270, 1095, 255);
    COMPortList = MakeControl<QComboBox>(p, QStringLiteral("COMPortList"), 1200, 240, 1575, 315);
    COMPortList->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                           QStringLiteral("COM4")});
    // The list is fixed, so the selected index maps straight to a port number: index 0 is COM1 and
    // index 3 is COM4.
    COMPortList->setEditable(false);
    TalkToCOMPort = MakeButton(p, QStringLiteral("TalkToCOMPort"), QStringLiteral("Attach to VELM"), 3120, 240, 2055, 375);
    WriteIPAddress = MakeButton(p, QStringLiteral("WriteIPAddress"), QStringLiteral("Write IP Address"), 120, 1320, 2055, 375);
    IPLabel = MakeLabel(p, QStringLiteral("IPLabel"), QString(), 2400, 1380, 2175, 255);
    WriteSubnetMask = MakeButton(p, QStringLiteral("WriteSubnetMask"), QStringLiteral("Write Subnet Mask"), 120, 1800, 2055, 375);
    SubnetLabel = MakeLabel(p, QStringLiteral("SubnetLabel"), QString(), 2400, 1860, 2175, 255);
    WriteGatewayAddress = MakeButton(p, QStringLiteral("WriteGatewayAddress"), QStringLiteral("Write Gateway Address"), 120, 2280, 2055, 375);
    GatewayLabel = MakeLabel(p, QStringLiteral("GatewayLabel"), QString(), 2400, 2340, 2175, 255);
    WriteEthernetAddress = MakeButton(p, QStringLiteral("WriteEthernetAddress"), QStringLiteral("Write Ethernet Address"), 120, 2760, 2055, 375);
    EthernetLabel = MakeLabel(p, QStringLiteral("EthernetLabel"), QString(), 2400, 2820, 2175, 255);
    VELMImage = MakeControl<QLabel>(p, QStringLiteral("VELMImage"), 4320, 1080, 3855, 2295);
    // The unit picture is stretched to the label's size, whatever the image's own size.
    VELMImage->setScaledContents(true);
    Frame2 = MakeControl<QGroupBox>(p, QStringLiteral("Frame2"), 4320, 3480, 3975, 2295);
    Frame2->setTitle(QStringLiteral("Current Configuration"));
    Label7 = MakeLabel(Frame2, QStringLiteral("Label7"), QStringLiteral("IP Address:"), 240, 360, 1455, 255);
    CurrentIP = MakeLabel(Frame2, QStringLiteral("CurrentIP"), QStringLiteral("Press Attach to VELM..."), 1680, 360, 2175, 255);
    Label2[1] = MakeLabel(Frame2, QStringLiteral("Label2_1"), QStringLiteral("Subnet Mask:"), 240, 840, 1455, 255);
    CurrentSubnet = MakeLabel(Frame2, QStringLiteral("CurrentSubnet"), QStringLiteral("Press Attach to VELM..."), 1680, 840, 2175, 255);
    Label6 = MakeLabel(Frame2, QStringLiteral("Label6"), QStringLiteral("Gateway Address:"), 240, 1320, 1455, 255);
    CurrentGateway = MakeLabel(Frame2, QStringLiteral("CurrentGateway"), QStringLiteral("Press Attach to VELM..."), 1680, 1320, 2175, 255);
    Label5 = MakeLabel(Frame2, QStringLiteral("Label5"), QStringLiteral("Ethernet Address:"), 240, 1800, 1455, 255);
    CurrentEthernet = MakeLabel(Frame2, QStringLiteral("CurrentEthernet"), QStringLiteral("Press Attach to VELM..."), 1680, 1800, 2175, 255);
    connect(TalkToCOMPort, &QPushButton::clicked, this, [this] { TalkToCOMPort_Click(); });
    connect(WriteIPAddress, &QPushButton::clicked, this, [this] { WriteIPAddress_Click(); });
    connect(WriteSubnetMask, &QPushButton::clicked, this, [this] { WriteSubnetMask_Click(); });
    connect(WriteGatewayAddress, &QPushButton::clicked, this, [this] { WriteGatewayAddress_Click(); });
    connect(WriteEthernetAddress, &QPushButton::clicked, this, [this] { WriteEthernetAddress_Click(); });

    // Test page.
    p = Frame1[2];
    PerformDIOTest = MakeButton(p, QStringLiteral("PerformDIOTest"), QStringLiteral("Perform Digital I/O Test"), 3053, 840, 2415, 375);
    PerformAITest = MakeButton(p, QStringLiteral("PerformAITest"), QStringLiteral("Perform Analog Input Test"), 3053, 1440, 2415, 375);
    PerformAOTest = MakeButton(p, QStringLiteral("PerformAOTest"), QStringLiteral("Perform Analog Output Test"), 3053, 2040, 2415, 375);
    PerformSerialTest = MakeButton(p, QStringLiteral("PerformSerialTest"), QStringLiteral("Perform Serial Test"), 3053, 2640, 2415, 375);
    connect(PerformDIOTest, &QPushButton::clicked, this, [this] { PerformDIOTest_Click(); });
    connect(PerformAITest, &QPushButton::clicked, this, [this] { PerformAITest_Click(); });
    connect(PerformAOTest, &QPushButton::clicked, this, [this] { PerformAOTest_Click(); });
    connect(PerformSerialTest, &QPushButton::clicked, this, [this] { PerformSerialTest_Click(); });

    // Focus order: down each page's table.
    setTabOrder(IPAddress, SubnetMask);
    setTabOrder(SubnetMask, GatewayAddress);
    setTabOrder(GatewayAddress, EthernetAddress);
    setTabOrder(COMPortList, TalkToCOMPort);
    setTabOrder(TalkToCOMPort, WriteIPAddress);
    setTabOrder(WriteIPAddress, WriteSubnetMask);
    setTabOrder(WriteSubnetMask, WriteGatewayAddress);
    setTabOrder(WriteGatewayAddress, WriteEthernetAddress);
    setTabOrder(PerformDIOTest, PerformAITest);
    setTabOrder(PerformAITest, PerformAOTest);
    setTabOrder(PerformAOTest, PerformSerialTest);

    sbStatusBar = new StatusBar(client);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));

    // Only the width is fixed here. The height waits for Form_Load, which knows the tab height.
    const int width = Twips(kClientWidth);
    setFixedWidth(width);
    // The menu bar spans the full window width at its own preferred height.
    menuBar->setGeometry(0, 0, width, menuHeight);
}

void frmMain::loadUnitPictures()
{
    // One picture per unit kind; the two multifunction and the two serial
    // units share theirs.
    const struct {
        const char *key;
        const char *file;
    } pictures[] = {
        {"C510", ":/units/digital.png"},    {"C520", ":/units/multifunction.png"},
        {"C521", ":/units/multifunction.png"}, {"C530", ":/units/serial.png"},
        {"C531", ":/units/serial.png"},
    };
    // A file that fails to load leaves its key out of ImageList1 instead of adding an empty
    // picture.
    for (const auto &pic : pictures) {
        QPixmap pixmap(QLatin1String(pic.file));
        if (!pixmap.isNull())
            ImageList1.Add(QLatin1String(pic.key), pixmap);
    }
}

void frmMain::Form_Load()
{
    // A fresh load starts with no pending power-cycle reminder.
    AddressWritten = vbFalse;

    {
        // Making the tabs is no user's selection.
        const QSignalBlocker quiet(TabStrip1);
        // Any existing tabs are removed first, so exactly three remain.
        while (TabStrip1->count() > 0)
            TabStrip1->removeTab(0);
        TabStrip1->addTab(QStringLiteral("Configuration"));
        TabStrip1->addTab(QStringLiteral("Program"));
        TabStrip1->addTab(QStringLiteral("Test"));
        TabStrip1->setCurrentIndex(0);
    }

    // Set by hand because the blocker kept Tabstrip1_Click from doing it. Tab numbers are
    // one-based.
    CurrentTab = 1;
    ShowStatusText(*sbStatusBar, CurrentTab);

    // The pages lie over the tab strip's client area, inside the tabs.
    const int tabsHeight = TabStrip1->sizeHint().height();
    const QRect strip = TabStrip1->geometry();
    // Example: if the strip's geometry is 400 pixels tall and the tabs need 24, the strip shrinks
    // to 24 and the area below is 376 tall, starting 24 lower.
    TabStrip1->setGeometry(strip.x(), strip.y(), strip.width(), tabsHeight);
    const QRect area(strip.x(), strip.y() + tabsHeight, strip.width(), strip.height() - tabsHeight);
    tabClient->setGeometry(area);
    // The 2-pixel inset keeps the pages inside the border that tabClient draws.
    const QRect pages = area.adjusted(2, 2, -2, -2);
    for (int i = 0; i < 3; ++i) {
        Frame1[i]->setGeometry(pages);
        // Only the current tab's page is shown, and raise puts every page above tabClient in the
        // stacking order.
        Frame1[i]->setVisible(i == CurrentTab - 1);
        Frame1[i]->raise();
    }

    // Outer height: tab strip + status bar + title, menu and borders.
    m_outerHeightTwips = static_cast<float>(6455) + static_cast<float>(270) + 660.0f;
    const int sbHeight = Twips(270);
    // The status bar sits directly under the strip's original bottom edge and spans the full
    // client width.
    sbStatusBar->setGeometry(0, strip.y() + strip.height(), Twips(kClientWidth), sbHeight);
    client->resize(Twips(kClientWidth), strip.y() + strip.height() + sbHeight);
    // The fixed height is the menu bar (the client's y) plus the strip and the status bar.
    setFixedHeight(client->y() + client->height());

    IPAddress->setText(GetSetting(kApp, kSection, QStringLiteral("IP"), QStringLiteral("111.111.111.111")));
    SubnetMask->setText(GetSetting(kApp, kSection, QStringLiteral("Subnet"), QStringLiteral("255.255.255.0")));
    GatewayAddress->setText(
        GetSetting(kApp, kSection, QStringLiteral("Gateway"), QStringLiteral("111.111.111.1")));
    EthernetAddress->setText(
        GetSetting(kApp, kSection, QStringLiteral("Ethernet"), QStringLiteral("0.32.77.0.0.0")));

    // The Program-page labels are also copied explicitly, so they match the edits right after
    // loading.
    IPLabel->setText(IPAddress->text());
    SubnetLabel->setText(SubnetMask->text());
    GatewayLabel->setText(GatewayAddress->text());
    EthernetLabel->setText(EthernetAddress->text());

    // Serial defaults on the current control: port 1, 9600 baud, no parity, 8 data bits, 1 stop
    // bit and an input length of 0. OpenAndAttend relies on that length to read everything
    // buffered.
    MSComm1().setCommPort(1);
    MSComm1().setSettings(QStringLiteral("9600,N,8,1"));
    MSComm1().setInputLen(0);

    // Port 1 selects index 0, which is COM1, in the list.
    COMPortList->setCurrentIndex(MSComm1().CommPort() - 1);
}

void frmMain::Form_Unload(int16_t &Cancel)
{
    (void)Cancel;
    // Each SaveSetting call is placed before && saved, so every address is still written after an
    // earlier one fails, and one message covers all failures.
    bool saved = SaveSetting(kApp, kSection, QStringLiteral("IP"), IPAddress->text());
    saved = SaveSetting(kApp, kSection, QStringLiteral("Subnet"), SubnetMask->text()) && saved;
    saved = SaveSetting(kApp, kSection, QStringLiteral("Gateway"), GatewayAddress->text()) && saved;
    saved = SaveSetting(kApp, kSection, QStringLiteral("Ethernet"), EthernetAddress->text()) && saved;
    if (!saved) // no title of its own: the application title
        MsgBox(QStringLiteral("The addresses could not be saved: the settings store is not writable."),
               vbOKOnly);
    // This runs whether or not the save succeeded, and this method never sets Cancel.
    UnloadSubForms();
}

void frmMain::Tabstrip1_Click()
{
    // Qt's zero-based index becomes the one-based tab number, and a repeat of the current tab
    // changes nothing.
    const int16_t n = static_cast<int16_t>(TabStrip1->currentIndex() + 1);
    if (n == CurrentTab)
        return;
    // Leaving the Program page (tab 2) after any Write action shows the power-cycle reminder. The
    // flag is cleared on every tab change, so the reminder shows at most once per visit.
    if (CurrentTab == 2 && AddressWritten != vbFalse)
        MsgBox(QStringLiteral("Don't forget to cycle power to the VELM unit before attempting to communicate "
                              "with it over Ethernet."),
               vbOKOnly, QStringLiteral("Reminder"));
    AddressWritten = vbFalse;
    // Example: going from Program to Test shows Frame1[2], hides Frame1[1] and sets CurrentTab to
    // 3. The new page is shown before the old one is hidden.
    Frame1[n - 1]->setVisible(true);
    Frame1[CurrentTab - 1]->setVisible(false);
    CurrentTab = n;
    ShowStatusText(*sbStatusBar, CurrentTab);
}

void frmMain::IPAddress_Change()
{
    IPLabel->setText(IPAddress->text());
}

void frmMain::SubnetMask_Change()
{
    SubnetLabel->setText(SubnetMask->text());
}

void frmMain::GatewayAddress_Change()
{
    GatewayLabel->setText(GatewayAddress->text());
}

void frmMain::EthernetAddress_Change()
{
    EthernetLabel->setText(EthernetAddress->text());
}

void frmMain::EnableAddressEntry(bool &enable)
{
    // Nested lock count: the first disable makes the edits read-only, and only the enable that
    // brings the count back to 0 frees them. So two disables and one enable leave them read-only.
    if (!enable) {
        ++AddressLockCount;
        if (AddressLockCount == 1)
            for (QLineEdit *box : {IPAddress, SubnetMask, GatewayAddress, EthernetAddress})
                box->setReadOnly(true);
    } else {
        --AddressLockCount;
        if (AddressLockCount == 0)
            for (QLineEdit *box : {IPAddress, SubnetMask, GatewayAddress, EthernetAddress})
                box->setReadOnly(false);
    }
}

void frmMain::UnloadSubForms()
{
    // Walks Form::Forms() from the last entry down to index 1, leaving index 0 alone. The list is
    // re-read on each pass because an Unload may remove entries.
    const int c = Form::Forms().size();
    for (int p = c - 1; p >= 1; --p) {
        const QList<Form *> forms = Form::Forms();
        // Skips positions that an earlier Unload has pushed past the end of the shrunken list.
        if (p < forms.size())
            forms[p]->Unload();
    }
}
