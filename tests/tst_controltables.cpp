// Every window's controls as the user meets them, one table per window: each
// control's name, kind, container, caption and rectangle, the window's title,
// size and focus order, and the items of its lists. The windows are the real
// ones, the test windows loaded on the simulated driver library.
#include "simwindow.h"

#include "platform/appinfo.h"
#include "platform/linecontrol.h"
#include "session/dqxtypew.h"
#include "shell/frmabout.h"
#include "testwindows/ai_form.h"
#include "testwindows/ao_form.h"
#include "testwindows/dio_form.h"
#include "testwindows/serio_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

namespace {

// The address every launched window's caption ends with.
const QString kAddress = QStringLiteral("111.111.111.111");

// One control. The container is the objectName of the widget the control lies
// on, empty for the window's client area; the rectangle is left, top, width
// and height in twips on that container.
struct Control {
    QString name;
    QString kind; // the Qt class the control kind is built from
    QString container;
    QString caption;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Whether the control would be visible once its parent is shown; false for a control kept
    // hidden, such as TimerInterval.
    bool shown = true;
};
using Table = QList<Control>;

// A window is laid out at 96 dpi, where 15 twips make one pixel; each of the
// four values is rounded to the nearest pixel.
int Px(int twips)
{
    // qRound rounds to the nearest pixel: 6455 twips are 430.33 pixels and give 430, while 3053
    // twips are 203.53 and give 204.
    return qRound(twips / 15.0);
}

QRect PxRect(int left, int top, int width, int height)
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

QString CaptionOf(const QWidget *w)
{
    // Combo boxes and other kinds fall through to an empty caption, which is why the tables give
    // combos "". Radio buttons count as buttons here.
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return box->title();
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    return QString();
}

QString Describe(const QRect &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Each row of the table against the window; the differences, one line each.
QStringList Mismatches(QWidget *window, QWidget *clientArea, const Table &table)
{
    QStringList out;
    for (const Control &c : table) {
        // Each control name must be unique in the window. Zero or several matches give one
        // mismatch line, and the row's other checks are skipped.
        const QList<QWidget *> found = window->findChildren<QWidget *>(c.name);
        if (found.size() != 1) {
            out << QStringLiteral("%1: %2 controls of that name").arg(c.name).arg(found.size());
            continue;
        }
        const QWidget *w = found.first();
        // className is the most derived class, so a subclass of a Qt class is reported under its
        // own name, as StatusBar is.
        const QString kind = QString::fromLatin1(w->metaObject()->className());
        if (kind != c.kind)
            out << QStringLiteral("%1: kind %2, expected %3").arg(c.name, kind, c.kind);
        // An empty container means the client area passed in by the caller.
        QWidget *container = c.container.isEmpty() ? clientArea : window->findChild<QWidget *>(c.container);
        // Only the direct parent counts, so a control nested one level deeper is reported as
        // misplaced.
        if (!container || w->parentWidget() != container)
            out << QStringLiteral("%1: lies on %2, expected %3")
                       .arg(c.name, w->parentWidget()->objectName(), c.container.isEmpty() ? "the window" : c.container);
        if (CaptionOf(w) != c.caption)
            out << QStringLiteral("%1: caption \"%2\", expected \"%3\"").arg(c.name, CaptionOf(w), c.caption);
        const QRect expected = PxRect(c.left, c.top, c.width, c.height);
        // geometry is in parent coordinates, so each expected rectangle is relative to its
        // container.
        if (w->geometry() != expected)
            out << QStringLiteral("%1: at %2, expected %3").arg(c.name, Describe(w->geometry()), Describe(expected));
        // isVisibleTo(parent) ignores whether the window itself is shown, so this checks only the
        // control's own hidden state.
        if (w->isVisibleTo(w->parentWidget()) != c.shown)
            out << QStringLiteral("%1: %2").arg(c.name, c.shown ? "hidden" : "shown");
    }
    return out;
}

// A macro rather than a function, so a failing QVERIFY2 returns from the test itself. All of a
// table's mismatches are reported in one failure.
#define CHECK_TABLE(window, clientArea, table)                                                                        \
    do {                                                                                                              \
        const QStringList problems = Mismatches((window), (clientArea), (table));                                     \
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));              \
    } while (false)

// Title, fixed size in pixels, no minimise or maximise button; a test window
// is kept off the taskbar.
void CheckWindow(QWidget *window, const QString &title, const QSize &size)
{
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->size(), size);
    // A minimum and a maximum equal to the size make the window fixed-size.
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Only test windows must be tool windows; the main window and the About box skip this check.
    if (qobject_cast<TestWindow *>(window))
        QCOMPARE(window->windowType(), Qt::Tool);
}

void CheckList(QWidget *window, const QString &name, const QStringList &items, bool enabled)
{
    auto *list = window->findChild<QComboBox *>(name);
    QVERIFY2(list, qPrintable(name));
    QVERIFY2(!list->isEditable(), qPrintable(name)); // a choice from the items only
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    QCOMPARE(shown, items);
    // An empty list has no current item (-1); a filled one starts on its first item.
    QCOMPARE(list->currentIndex(), items.isEmpty() ? -1 : 0);
    QCOMPARE(list->isEnabled(), enabled);
}

// The names of the controls that Tab visits from `first` on, until the focus
// is back on `first` (or has gone round more often than the window has
// controls).
QStringList TabWalk(QWidget *window, const QString &first)
{
    window->activateWindow();
    // Returns a marker line instead of names when the window cannot be activated.
    if (!QTest::qWaitForWindowActive(window))
        return {QStringLiteral("<window not active>")};
    auto *start = window->findChild<QWidget *>(first);
    if (!start)
        return {QStringLiteral("<no %1>").arg(first)};
    start->setFocus(Qt::TabFocusReason);
    QStringList names;
    QWidget *focus = QApplication::focusWidget();
    // The child count bounds the walk: a cycle that never returns to the start still ends after at
    // most limit + 1 steps.
    const int limit = window->findChildren<QWidget *>().size();
    for (int i = 0; focus && i <= limit; ++i) {
        names << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        // The start control is the first name, and the walk stops when Tab brings the focus back
        // to it.
        if (focus == start)
            return names;
    }
    // The marker makes an unclosed cycle fail the comparison even when the names collected so far
    // match.
    return names << QStringLiteral("<did not come back>");
}

QStringList Indexed(const QStringList &roles, int from, int to)
{
    // Names role_i for each i from `from` up to but excluding `to`, with the roles in order within
    // each i: Indexed({"A", "B"}, 0, 2) gives A_0, B_0, A_1, B_1.
    QStringList names;
    for (int i = from; i < to; ++i)
        for (const QString &role : roles)
            names << QStringLiteral("%1_%2").arg(role).arg(i);
    return names;
}

// The design caption of the four Current Configuration labels.
const char *const kPress = "Press Attach to VELM...";

// A line edit's caption is its initial text. The Program page's right-hand labels start with the
// same values as the Configuration page's boxes, and Frame2's rows are placed relative to that
// group box.
Table MainWindowTable()
{
    return {
        // Window level. The tab strip and the pages are placed by the load
        // (checked on their own); the status bar lies under the tab strip.
        {"sbStatusBar", "StatusBar", "", "", 0, 6455, 8520, 270},
        // Configuration page.
        {"Label1", "QLabel", "Frame1_0", "IP Address:", 240, 255, 1455, 255},
        {"IPAddress", "QLineEdit", "Frame1_0", "111.111.111.111", 1800, 240, 1815, 285},
        {"Label2_0", "QLabel", "Frame1_0", "Subnet Mask:", 240, 735, 1455, 255},
        {"SubnetMask", "QLineEdit", "Frame1_0", "255.255.255.0", 1800, 720, 1815, 285},
        {"Label3", "QLabel", "Frame1_0", "Gateway Address:", 240, 1215, 1455, 255},
        {"GatewayAddress", "QLineEdit", "Frame1_0", "111.111.111.1", 1800, 1200, 1815, 285},
        {"Label4", "QLabel", "Frame1_0", "Ethernet Address:", 240, 1695, 1455, 255},
        {"EthernetAddress", "QLineEdit", "Frame1_0", "0.32.77.0.0.0", 1800, 1680, 1815, 285},
        // Program page.
        {"Label8", "QLabel", "Frame1_1", "COM Port:", 120, 270, 1095, 255},
        {"COMPortList", "QComboBox", "Frame1_1", "", 1200, 240, 1575, 315},
        {"TalkToCOMPort", "QPushButton", "Frame1_1", "Attach to VELM", 3120, 240, 2055, 375},
        {"WriteIPAddress", "QPushButton", "Frame1_1", "Write IP Address", 120, 1320, 2055, 375},
        {"IPLabel", "QLabel", "Frame1_1", "111.111.111.111", 2400, 1380, 2175, 255},
        {"WriteSubnetMask", "QPushButton", "Frame1_1", "Write Subnet Mask", 120, 1800, 2055, 375},
        {"SubnetLabel", "QLabel", "Frame1_1", "255.255.255.0", 2400, 1860, 2175, 255},
        {"WriteGatewayAddress", "QPushButton", "Frame1_1", "Write Gateway Address", 120, 2280, 2055, 375},
        {"GatewayLabel", "QLabel", "Frame1_1", "111.111.111.1", 2400, 2340, 2175, 255},
        {"WriteEthernetAddress", "QPushButton", "Frame1_1", "Write Ethernet Address", 120, 2760, 2055, 375},
        {"EthernetLabel", "QLabel", "Frame1_1", "0.32.77.0.0.0", 2400, 2820, 2175, 255},
        {"VELMImage", "QLabel", "Frame1_1", "", 4320, 1080, 3855, 2295},
        {"Frame2", "QGroupBox", "Frame1_1", "Current Configuration", 4320, 3480, 3975, 2295},
        {"Label7", "QLabel", "Frame2", "IP Address:", 240, 360, 1455, 255},
        {"CurrentIP", "QLabel", "Frame2", kPress, 1680, 360, 2175, 255},
        {"Label2_1", "QLabel", "Frame2", "Subnet Mask:", 240, 840, 1455, 255},
        {"CurrentSubnet", "QLabel", "Frame2", kPress, 1680, 840, 2175, 255},
        {"Label6", "QLabel", "Frame2", "Gateway Address:", 240, 1320, 1455, 255},
        {"CurrentGateway", "QLabel", "Frame2", kPress, 1680, 1320, 2175, 255},
        {"Label5", "QLabel", "Frame2", "Ethernet Address:", 240, 1800, 1455, 255},
        {"CurrentEthernet", "QLabel", "Frame2", kPress, 1680, 1800, 2175, 255},
        // Test page.
        {"PerformDIOTest", "QPushButton", "Frame1_2", "Perform Digital I/O Test", 3053, 840, 2415, 375},
        {"PerformAITest", "QPushButton", "Frame1_2", "Perform Analog Input Test", 3053, 1440, 2415, 375},
        {"PerformAOTest", "QPushButton", "Frame1_2", "Perform Analog Output Test", 3053, 2040, 2415, 375},
        {"PerformSerialTest", "QPushButton", "Frame1_2", "Perform Serial Test", 3053, 2640, 2415, 375},
    };
}

// All rows lie directly on the dialog, so the table is checked with the dialog as its own client
// area.
Table AboutTable()
{
    return {
        {"picIcon", "QLabel", "", "", 240, 240, 540, 540},
        {"lblTitle", "QLabel", "", "Velmtool", 1050, 240, 3885, 480},
        {"lblVersion", "QLabel", "", "Version 3.0.31", 1050, 780, 3885, 225},
        {"lblDescription", "QLabel", "",
         "VELM TESKORA can be used to configure an VELM unit with an IP address, subnet mask, and gateway address.  "
         "It can also be used to test functionality of a configured VELM unit.",
         1050, 1125, 3885, 1170},
        // Its wording is ours: the version information's copyright line.
        {"lblDisclaimer", "QLabel", "", App::LegalCopyright(), 255, 2625, 3870, 825},
        {"cmdOK", "QPushButton", "", "OK", 4245, 2625, 1260, 345},
        {"cmdSysInfo", "QPushButton", "", "&System Info...", 4260, 3075, 1245, 345},
    };
}

// Sixteen channels in two columns of eight. For k from 0 to 7, the left column holds channel k and
// the right holds k + 8, rows 360 twips apart starting at 840.
Table AITable(const QString &unit)
{
    Table t = {
        {"Unit_Label", "QLabel", "", "Unit:", 120, 240, 495, 255},
        {"Unit_Name", "QLabel", "", unit, 720, 240, 6495, 255},
        {"Range_Label", "QLabel", "", "Range:", 120, 840, 735, 255},
        {"Range_Combo", "QComboBox", "", "", 1440, 840, 1935, 315},
        {"Gain_Label", "QLabel", "", "Gain:", 120, 1320, 495, 255},
        {"Gain_Combo", "QComboBox", "", "", 1440, 1320, 1935, 315},
        {"Input_Config_Label", "QLabel", "", "Input Configuration:", 120, 1680, 1215, 495},
        {"Input_Config_Combo", "QComboBox", "", "", 1440, 1800, 1935, 315},
        {"TimerInterval", "QLineEdit", "", "1000", 840, 3360, 1455, 285, false},
    };
    for (int k = 0; k < 8; ++k) {
        // k = 3 gives top 1920, shared by channels 3 and 11; k = 7 gives 3360.
        const int top = 840 + 360 * k;
        t.append({QStringLiteral("Channel_%1").arg(k), "QLabel", "", QStringLiteral("Channel %1:").arg(k), 4200, top,
                  975, 255});
        // The reading labels start empty.
        t.append({QStringLiteral("AI%1").arg(k), "QLabel", "", "", 5280, top, 915, 195});
        t.append({QStringLiteral("Channel_%1").arg(k + 8), "QLabel", "", QStringLiteral("Channel %1:").arg(k + 8),
                  6720, top, 975, 255});
        t.append({QStringLiteral("AI%1").arg(k + 8), "QLabel", "", "", 7800, top, 915, 195});
    }
    return t;
}

// Channel 0's captions are named Channel_Label and Voltage_Label while channel 1's are Label1 and
// Label2. Only the value boxes carry indices in their names.
Table AOTable(const QString &unit)
{
    return {
        {"Unit_Label", "QLabel", "", "Unit:", 120, 240, 615, 255},
        {"Unit_Name", "QLabel", "", unit, 960, 240, 6615, 255},
        {"Range_Label", "QLabel", "", "Range:", 120, 960, 735, 255},
        {"Range_Combo", "QComboBox", "", "", 1440, 960, 1575, 315},
        {"Channel_Label", "QLabel", "", "Channel 0:", 120, 1440, 765, 195},
        {"Channel_Data_0", "QLineEdit", "", "0.0", 1440, 1440, 1335, 285},
        {"Voltage_Label", "QLabel", "", "V", 2880, 1440, 255, 255},
        {"Label1", "QLabel", "", "Channel 1:", 120, 1920, 765, 195},
        {"Channel_Data_1", "QLineEdit", "", "0.0", 1440, 1920, 1335, 285},
        {"Label2", "QLabel", "", "V", 2880, 1920, 255, 255},
        {"Write_Output_Data", "QPushButton", "", "Write Output Data", 3360, 1680, 2415, 375},
    };
}

// Four port frames stacked 1320 twips apart from 720, each 1215 high, so port 3's frame lies at
// 4680.
Table DIOTable(const QString &unit)
{
    Table t = {
        {"Unit_Label", "QLabel", "", "Unit:", 120, 240, 495, 255},
        {"Unit_Name", "QLabel", "", unit, 720, 240, 6495, 255},
    };
    // The caption labels of each frame, input row then output row.
    const char *const captions[4][2] = {{"Input_Data_0_Label", "Output_Data_0_Label"},
                                        {"Input_Data_1_Label", "Output_Data_1_Label"},
                                        {"Label2", "Label1"},
                                        {"Label4", "Label3"}};
    for (int i = 0; i < 4; ++i) {
        const QString frame = QStringLiteral("Port_Group_%1").arg(i);
        // Yields role_i for the current port, such as Output_Data_2 when i is 2.
        const auto name = [i](const char *role) { return QStringLiteral("%1_%2").arg(QLatin1String(role)).arg(i); };
        t.append({frame, "QGroupBox", "", QStringLiteral("Port %1").arg(i), 120, 720 + 1320 * i, 7095, 1215});
        // Positions inside a frame are relative to it and repeat unchanged in every frame.
        t.append({name("Port_Input_Option"), "QRadioButton", frame, "Input", 240, 360, 975, 255});
        t.append({name("Port_Output_Option"), "QRadioButton", frame, "Output", 240, 720, 1095, 255});
        t.append({captions[i][0], "QLabel", frame, "Input Data:", 1560, 360, 1215, 255});
        t.append({captions[i][1], "QLabel", frame, "Output Data:", 1560, 720, 1215, 255});
        // The input reading label and the output value box both start at 0.
        t.append({name("Input_Data"), "QLabel", frame, "0", 2880, 360, 1215, 255});
        t.append({name("Output_Data"), "QLineEdit", frame, "0", 2880, 720, 1215, 285});
        t.append({name("Write_Output_Data"), "QPushButton", frame, "Write Output Data", 4440, 720, 2175, 255});
    }
    return t;
}

// Four COM frames 1680 twips apart from 720. Frame i is captioned COM followed by i + 1, so
// COMFrame_0 shows COM1.
Table SerialTable(const QString &unit)
{
    Table t = {
        {"Unit_Label", "QLabel", "", "Unit:", 120, 240, 495, 255},
        {"Unit_Name", "QLabel", "", unit, 840, 240, 7695, 255},
    };
    for (int i = 0; i < 4; ++i) {
        const QString frame = QStringLiteral("COMFrame_%1").arg(i);
        const auto name = [i](const char *role) { return QStringLiteral("%1_%2").arg(QLatin1String(role)).arg(i); };
        t.append({frame, "QGroupBox", "", QStringLiteral("COM%1").arg(i + 1), 120, 720 + 1680 * i, 8415, 1575});
        t.append({name("Input_Data_Label"), "QLabel", frame, "Input Data:", 240, 360, 1095, 255});
        t.append({name("Input_Data_Text"), "QLabel", frame, "", 1440, 360, 6855, 255});
        t.append({name("Output_Data_Label"), "QLabel", frame, "Output Data:", 240, 720, 975, 255});
        t.append({name("Output_Data_Text"), "QLineEdit", frame, "", 1440, 720, 6855, 285});
        t.append({name("Send"), "QPushButton", frame, "Send Now", 3360, 1080, 1935, 375});
    }
    return t;
}

// Each row is named after the unit's display name, which is also the expected start of the
// window's caption.
void AddModelRows(const QList<std::pair<int, const char *>> &models)
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("unit");
    for (const auto &[code, name] : models)
        QTest::newRow(name) << code << QString::fromLatin1(name);
}

} // namespace

class TestControlTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Unloads every form after each test, so the next test starts with none loaded.
    void cleanup() { UnloadAllForms(); }

    void mainWindow();
    void mainWindowFocusOrder_data();
    void mainWindowFocusOrder();
    void aboutBox();
    void analogInputWindow_data();
    void analogInputWindow();
    void analogOutputWindow_data();
    void analogOutputWindow();
    void digitalWindow_data();
    void digitalWindow();
    void serialWindow_data();
    void serialWindow();
};

void TestControlTables::mainWindow()
{
    ProgramFixture program;
    frmMain *w = MainForm;
    w->show();

    // The client area lies below the menu bar: the tab strip with the status
    // bar under it, 8520 twips wide.
    QWidget *client = w->findChild<QWidget *>(QStringLiteral("client"));
    QVERIFY(client);
    auto *menu = w->findChild<QMenuBar *>();
    QVERIFY(menu);
    // The client height is the tab strip's 6455 twips plus the status bar's 270, each rounded on
    // its own: 430 + 18 = 448 pixels.
    QCOMPARE(client->geometry(), QRect(0, menu->height(), Px(8520), Px(6455) + Px(270)));
    // The window height is the live menu bar height plus the client area, since the menu's height
    // is not fixed in twips.
    CheckWindow(w, QStringLiteral("VELM TESKORA"), QSize(Px(8520), menu->height() + client->height()));

    CHECK_TABLE(w, client, MainWindowTable());
    // Every control in the table must also be enabled after load.
    for (const Control &c : MainWindowTable())
        QVERIFY2(w->findChild<QWidget *>(c.name)->isEnabled(), qPrintable(c.name));

    // The tab strip: its tabs in a row along the top, its client area (with
    // its border) below them, together 8535 x 6455.
    auto *tabs = w->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    auto *tabClient = w->findChild<QFrame *>(QStringLiteral("TabStrip1Client"));
    QVERIFY(tabs && tabClient);
    QCOMPARE(tabs->parentWidget(), client);
    QCOMPARE(tabClient->parentWidget(), client);
    // The tab bar and its client area together are 8535 twips wide, 15 more than the client area:
    // 569 pixels against 568.
    QCOMPARE(tabs->geometry().united(tabClient->geometry()), PxRect(0, 0, 8535, 6455));
    QCOMPARE(tabs->geometry().topLeft(), QPoint(0, 0));
    // QRect::bottom is one less than y plus height, hence the + 1 for the next row.
    QCOMPARE(tabClient->y(), tabs->geometry().bottom() + 1);
    QStringList tabTexts;
    for (int i = 0; i < tabs->count(); ++i)
        tabTexts << tabs->tabText(i);
    QCOMPARE(tabTexts, (QStringList{"Configuration", "Program", "Test"}));
    QCOMPARE(tabs->currentIndex(), 0);

    // The three pages: borderless, one rectangle inside the tab strip's client
    // area, only the first shown, and each holds its controls whole.
    QRect pageRect;
    for (int i = 0; i < 3; ++i) {
        auto *page = w->findChild<QFrame *>(QStringLiteral("Frame1_%1").arg(i));
        QVERIFY(page);
        QCOMPARE(QString::fromLatin1(page->metaObject()->className()), QStringLiteral("QFrame"));
        QCOMPARE(page->frameShape(), QFrame::NoFrame);
        QCOMPARE(page->parentWidget(), client);
        // Only the Configuration page is visible after load, matching the current tab 0.
        QCOMPARE(page->isVisibleTo(client), i == 0);
        if (i == 0)
            pageRect = page->geometry();
        // Every page shares the first page's rectangle.
        QCOMPARE(page->geometry(), pageRect);
        QVERIFY2(tabClient->geometry().contains(page->geometry()), qPrintable(Describe(page->geometry())));
        // Each direct child must lie wholly inside its page.
        for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(page->rect().contains(control->geometry()), qPrintable(control->objectName()));
    }

    CheckList(w, QStringLiteral("COMPortList"), {"COM1", "COM2", "COM3", "COM4"}, true);
    QVERIFY(w->VELMImage->hasScaledContents()); // the unit's picture fills its rectangle
}

// On each page Tab goes from the tab strip down the page's controls and back.
void TestControlTables::mainWindowFocusOrder_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("Configuration") << 0
                                   << QStringList{"TabStrip1", "IPAddress", "SubnetMask", "GatewayAddress",
                                                  "EthernetAddress"};
    QTest::newRow("Program") << 1
                             << QStringList{"TabStrip1",       "COMPortList",         "TalkToCOMPort",
                                            "WriteIPAddress",  "WriteSubnetMask",     "WriteGatewayAddress",
                                            "WriteEthernetAddress"};
    QTest::newRow("Test") << 2
                          << QStringList{"TabStrip1", "PerformDIOTest", "PerformAITest", "PerformAOTest",
                                         "PerformSerialTest"};
}

void TestControlTables::mainWindowFocusOrder()
{
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    ProgramFixture program;
    frmMain *w = MainForm;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // tab is 0-based, while ClickTab and CurrentTabNumber count from 1.
    ClickTab(w, tab + 1);
    QCOMPARE(w->CurrentTabNumber(), int16_t(tab + 1));
    // Tab starts on the tab strip and visits only the current page's controls; those of hidden
    // pages are skipped.
    QCOMPARE(TabWalk(w, QStringLiteral("TabStrip1")), order);
}

void TestControlTables::aboutBox()
{
    ProgramFixture program;
    auto *about = new frmAbout;
    // Shown modeless, so the test goes on while the dialog is open.
    about->Show(vbModeless);
    QVERIFY(QTest::qWaitForWindowExposed(about));

    CheckWindow(about, QStringLiteral("About VELMteskoraSDI"), QSize(Px(5655), Px(3630)));
    QVERIFY(about->windowFlags() & Qt::Dialog);
    CHECK_TABLE(about, about, AboutTable());
    // The icon is 32 x 32 pixels inside a label 540 twips, that is 36 pixels, square.
    QCOMPARE(about->picIcon->pixmap().size(), QSize(32, 32));
    QVERIFY(about->lblDescription->wordWrap());

    // The etched separator: a grey line with a white line of width 2 just
    // below it, as drawn on the screen.
    for (LineControl *line : about->Line1) {
        QVERIFY(line);
        QCOMPARE(line->parentWidget(), static_cast<QWidget *>(about));
    }
    QCOMPARE(about->Line1[0]->objectName(), QStringLiteral("Line1_0"));
    QCOMPARE(about->Line1[1]->objectName(), QStringLiteral("Line1_1"));
    // grab renders the dialog, so these checks are on drawn pixels rather than on geometry.
    const QImage shown = about->grab().toImage();
    const QColor grey(128, 128, 128);
    const QColor white(255, 255, 255);
    const struct {
        int x;
        int y;
        QColor color;
    } points[] = {
        {Px(225), Px(2430), grey},      {Px(3000), Px(2430), grey},      {Px(5450), Px(2430), grey},
        {Px(240), Px(2445), white},     {Px(5450), Px(2445), white},     {Px(240), Px(2445) + 1, white},
        {Px(5450), Px(2445) + 1, white}, {Px(3000), Px(2445) + 1, white},
    };
    // The grey line runs along pixel row 162 (2430 twips), from x 15 to 363. The white line fills
    // rows 163 and 164, so a one-pixel white line fails the + 1 points.
    for (const auto &p : points)
        QVERIFY2(shown.pixelColor(p.x, p.y) == p.color,
                 qPrintable(QStringLiteral("(%1, %2) is %3").arg(p.x).arg(p.y).arg(shown.pixelColor(p.x, p.y).name())));
    // Nothing of either line beyond its end.
    QVERIFY(shown.pixelColor(Px(5450) + 2, Px(2430)) != grey);
    QVERIFY(shown.pixelColor(Px(5450) + 2, Px(2445)) != white);

    // Tab alternates between the two buttons; the labels take no focus.
    QCOMPARE(TabWalk(about, QStringLiteral("cmdOK")), (QStringList{"cmdOK", "cmdSysInfo"}));
}

void TestControlTables::analogInputWindow_data()
{
    // A digital and a serial unit are included to check that the window opens with empty, disabled
    // lists.
    AddModelRows({{MODEL_QM7, "VELM-QM7 Multifunction VELM Unit"},
                  {MODEL_QM9, "VELM-QM9 16-bit Multifunction VELM Unit"},
                  {MODEL_QD7, "VELM-QD7 Digital VELM Unit"},
                  {MODEL_QS5_2, "VELM-QS5-2 Serial/Ethernet Unit (4 Ports)"}});
}

void TestControlTables::analogInputWindow()
{
    QFETCH(int, model);
    QFETCH(QString, unit);
    {
        // The unit's caption is the load's; the design shows a placeholder.
        AI_Form unloaded;
        QCOMPARE(unloaded.findChild<QLabel *>(QStringLiteral("Unit_Name"))->text(), QStringLiteral("Label1"));
    }
    SimWindowFixture fx;
    auto *w = fx.Launch<AI_Form>(int16_t(model), &frmMain::PerformAITest_Click, AIWindow);
    QVERIFY(w && w->isVisible());

    CheckWindow(w, QStringLiteral("Analog Input Test"), QSize(Px(8745), Px(3960)));
    CHECK_TABLE(w, w, AITable(unit + QStringLiteral(" at ") + kAddress));
    QVERIFY(w->Input_Config_Label->wordWrap()); // two lines high

    // Only the two multifunction models fill and enable the lists.
    const bool analog = model == MODEL_QM7 || model == MODEL_QM9;
    const auto items = [analog](const QStringList &list) { return analog ? list : QStringList(); };
    CheckList(w, QStringLiteral("Range_Combo"), items({"+/-10V", "0-10V"}), analog);
    CheckList(w, QStringLiteral("Gain_Combo"), items({"1", "10", "100"}), analog);
    CheckList(w, QStringLiteral("Input_Config_Combo"), items({"Single-Ended", "Differential"}), analog);

    // The focus order is Range, Input Configuration, then Gain, although Gain at 1320 twips sits
    // above Input Configuration at 1800.
    if (analog)
        QCOMPARE(TabWalk(w, QStringLiteral("Range_Combo")),
                 (QStringList{"Range_Combo", "Input_Config_Combo", "Gain_Combo"}));
}

void TestControlTables::analogOutputWindow_data()
{
    AddModelRows({{MODEL_QM7, "VELM-QM7 Multifunction VELM Unit"},
                  {MODEL_QM9, "VELM-QM9 16-bit Multifunction VELM Unit"},
                  {MODEL_QS5_1, "VELM-QS5-1 Serial/Ethernet Unit (2 Ports)"}});
}

void TestControlTables::analogOutputWindow()
{
    QFETCH(int, model);
    QFETCH(QString, unit);
    SimWindowFixture fx;
    auto *w = fx.Launch<AO_Form>(int16_t(model), &frmMain::PerformAOTest_Click, AOWindow);
    QVERIFY(w && w->isVisible());

    CheckWindow(w, QStringLiteral("Analog Output Test"), QSize(Px(7710), Px(2385)));
    CHECK_TABLE(w, w, AOTable(unit + QStringLiteral(" at ") + kAddress));

    // As in the input window, only the multifunction models fill and enable the range list.
    const bool analog = model == MODEL_QM7 || model == MODEL_QM9;
    CheckList(w, QStringLiteral("Range_Combo"), analog ? QStringList{"+/-10V", "0-10V"} : QStringList(), analog);

    if (analog)
        QCOMPARE(TabWalk(w, QStringLiteral("Range_Combo")),
                 (QStringList{"Range_Combo", "Channel_Data_0", "Channel_Data_1", "Write_Output_Data"}));
}

void TestControlTables::digitalWindow_data()
{
    AddModelRows({{MODEL_QD7, "VELM-QD7 Digital VELM Unit"},
                  {MODEL_QM9, "VELM-QM9 16-bit Multifunction VELM Unit"},
                  {MODEL_QS5_1, "VELM-QS5-1 Serial/Ethernet Unit (2 Ports)"}});
}

void TestControlTables::digitalWindow()
{
    QFETCH(int, model);
    QFETCH(QString, unit);
    SimWindowFixture fx;
    auto *w = fx.Launch<DIO_Form>(int16_t(model), &frmMain::PerformDIOTest_Click, DIOWindow);
    QVERIFY(w && w->isVisible());

    CheckWindow(w, QStringLiteral("Digital I/O Test"), QSize(Px(7350), Px(6060)));
    CHECK_TABLE(w, w, DIOTable(unit + QStringLiteral(" at ") + kAddress));

    // A user who sets every present port to output with the mouse and then
    // presses Tab goes down each frame in turn: the option last chosen (Tab
    // enters a group of options at that one), the value box, the button.
    const int ports = w->PortCount;
    if (ports == 0)
        return;
    // Activated first, so the clicks and the walk act on the focused window.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (int i = 0; i < ports; ++i)
        QTest::mouseClick(w->Port_Output_Option[i], Qt::LeftButton);
    // With two ports the order is Port_Output_Option_0, Output_Data_0, Write_Output_Data_0, then
    // the same three for port 1.
    QCOMPARE(TabWalk(w, QStringLiteral("Port_Output_Option_0")),
             Indexed({"Port_Output_Option", "Output_Data", "Write_Output_Data"}, 0, ports));
}

void TestControlTables::serialWindow_data()
{
    // Besides a four-port serial unit, a digital unit and an id no model matches must also open
    // the window.
    AddModelRows({{MODEL_QS5_2, "VELM-QS5-2 Serial/Ethernet Unit (4 Ports)"},
                  {MODEL_QD7, "VELM-QD7 Digital VELM Unit"},
                  {0x0042, "Unknown hardware component"}});
}

void TestControlTables::serialWindow()
{
    QFETCH(int, model);
    QFETCH(QString, unit);
    SimWindowFixture fx;
    auto *w = fx.Launch<SERIO_Form>(int16_t(model), &frmMain::PerformSerialTest_Click, SerialWindow);
    QVERIFY(w && w->isVisible());

    CheckWindow(w, QStringLiteral("Serial Input/Output Test"), QSize(Px(8700), Px(7470)));
    CHECK_TABLE(w, w, SerialTable(unit + QStringLiteral(" at ") + kAddress));
    for (QLabel *line : w->Input_Data_Text)
        QCOMPARE(line->frameShape(), QFrame::Box); // a thin border round the received line

    // With no ports the walk is skipped.
    const int ports = w->PortCount;
    if (ports == 0)
        return;
    // With two ports: Output_Data_Text_0, Send_0, Output_Data_Text_1, Send_1. The received-line
    // labels take no focus.
    QCOMPARE(TabWalk(w, QStringLiteral("Output_Data_Text_0")), Indexed({"Output_Data_Text", "Send"}, 0, ports));
}

QTEST_MAIN(TestControlTables)
#include "tst_controltables.moc"
