/*
 * Exercises the main window frmMain through fixtures: default and stored addresses, the mirror
 * labels, the three pages of the tab strip with the status text for each, the reminder shown on
 * leaving the Program page after a Write, the window's fixed size, the nesting of the address
 * lock, and the order and side effects of unloading windows. Helpers in the anonymous namespace
 * select tabs the way a user would and check that the strip, the shown page, the tab number and
 * the status text agree. Settings go through TempSettings, whose file stored() reads back directly
 * to see what was saved.
 */
#include "fakecomm.h"
#include "platform/form.h"
#include "platform/serialcontrol.h"
#include "platform/statusbar.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testsupport.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QtTest>

namespace {
// A window that records the order in which windows are unloaded.
class Probe : public Form {
public:
    // Holds a reference to the caller's list, which must outlive the window; each unload appends
    // the name, so the list records the order windows were unloaded in.
    Probe(QStringList &log, QString name) : m_log(log), m_name(std::move(name)) {}

protected:
    void Form_Unload(int16_t &) override { m_log << m_name; }

private:
    QStringList &m_log;
    QString m_name;
};

// Status text for each page, indexed by tab number minus one, so tab 2 uses kStatus[1].
const QString kStatus[3] = {
    QStringLiteral("Enter the IP address, subnet mask, and other information for the VELM."),
    QStringLiteral("Select the serial port to which the VELM is connected.  Click Attach to VELM to read the "
                   "current configuration."),
    QStringLiteral("Select a test to open a test window of that type for the VELM specified on the Configuration "
                   "page."),
};
// The text of the box shown when the user leaves the Program page after a Write.
const QString kReminder = QStringLiteral(
    "Don't forget to cycle power to the VELM unit before attempting to communicate with it over Ethernet.");

// One notch of a mouse wheel over the strip; up is away from the user.
void wheelOverStrip(frmMain *w, bool up)
{
    const QPointF pos = w->TabStrip1->rect().center();
    // A delta of 120 is one notch and a positive delta is away from the user; sendEvent delivers
    // it at once, so any tab change has happened when this returns.
    QWheelEvent wheel(pos, w->TabStrip1->mapToGlobal(pos), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->TabStrip1, &wheel);
}

// Selects a tab the way a user does: "click 1".."click 3", "Right", "Left",
// "wheel up", "wheel down".
void selectBy(frmMain *w, const QString &how)
{
    // mid(6) drops the six characters of "click ", so "click 3" clicks tab 3; an unknown way fails
    // the test.
    if (how.startsWith(QLatin1String("click ")))
        ClickTab(w, how.mid(6).toInt());
    else if (how == QLatin1String("Right"))
        QTest::keyClick(w->TabStrip1, Qt::Key_Right);
    else if (how == QLatin1String("Left"))
        QTest::keyClick(w->TabStrip1, Qt::Key_Left);
    else if (how == QLatin1String("wheel up"))
        wheelOverStrip(w, true);
    else if (how == QLatin1String("wheel down"))
        wheelOverStrip(w, false);
    else
        QFAIL(qPrintable(QStringLiteral("no such way: ") + how));
}

// The page shown, the strip, the window's tab number and the status text
// agree on one tab.
void verifyOnTab(frmMain *w, int number)
{
    // number runs from 1 to 3 while the strip's index and the Frame1 array are zero-based, hence
    // number - 1, and exactly one page may be visible.
    QCOMPARE(w->CurrentTabNumber(), int16_t(number));
    QCOMPARE(w->TabStrip1->currentIndex(), number - 1);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w->Frame1[i]->isVisible(), i == number - 1);
    QCOMPARE(w->sbStatusBar->Text(), kStatus[number - 1]);
}

// A Write on the Program page; the port will not open, but the write went ahead.
void writeAnAddress(frmMain *w, FakeClock &clock)
{
    // FailOpen makes the port refuse to open, so the Write yields an error box yet still counts as
    // a Write for the reminder.
    auto line = std::make_unique<FakeComm>(clock);
    line->FailOpen = true;
    // The unique_ptr is moved in, so the window owns the fake line from here.
    w->SetSerialControl(std::move(line));
    QTest::mouseClick(w->WriteIPAddress, Qt::LeftButton);
}

QString stored(const TempSettings &s, const char *key)
{
    QSettings ini(s.FilePath(), QSettings::IniFormat);
    // "<missing>" comes back only when the key is absent, which tells a missing entry from one
    // saved as an empty string.
    return ini.value(QStringLiteral("Settings/") + QLatin1String(key), QStringLiteral("<missing>")).toString();
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartShowsDefaults()
    {
        TempSettings settings;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        // These are the values when the settings file has nothing stored.
        QCOMPARE(w->IPAddress->text(), QStringLiteral("111.111.111.111"));
        QCOMPARE(w->SubnetMask->text(), QStringLiteral("255.255.255.0"));
        QCOMPARE(w->GatewayAddress->text(), QStringLiteral("111.111.111.1"));
        QCOMPARE(w->EthernetAddress->text(), QStringLiteral("0.32.77.0.0.0"));
        // Each label mirrors its address box.
        QCOMPARE(w->IPLabel->text(), w->IPAddress->text());
        QCOMPARE(w->SubnetLabel->text(), w->SubnetMask->text());
        QCOMPARE(w->GatewayLabel->text(), w->GatewayAddress->text());
        QCOMPARE(w->EthernetLabel->text(), w->EthernetAddress->text());
        for (QLabel *l : {w->CurrentIP, w->CurrentSubnet, w->CurrentGateway, w->CurrentEthernet})
            QCOMPARE(l->text(), QStringLiteral("Press Attach to VELM..."));
        QCOMPARE(w->COMPortList->currentText(), QStringLiteral("COM1"));
        // The serial control starts on port 1 at 9600 baud, no parity, 8 data bits and 1 stop bit,
        // and stays closed.
        QCOMPARE(w->MSComm1().CommPort(), int16_t(1));
        QCOMPARE(w->MSComm1().Settings(), QStringLiteral("9600,N,8,1"));
        QCOMPARE(w->MSComm1().InputLen(), int16_t(0));
        QVERIFY(!w->MSComm1().PortOpen());
        QCOMPARE(w->sbStatusBar->Text(),
                 QStringLiteral("Enter the IP address, subnet mask, and other information for the VELM."));
        QVERIFY(w->Frame1[0]->isVisible());
        QVERIFY(!w->Frame1[1]->isVisible());
        QVERIFY(!w->Frame1[2]->isVisible());
        QVERIFY(w->tabClient->isVisible()); // the border around the pages
        // 7385 twips is the tab strip's 6455 plus the status bar's 270 plus 660 for the title bar,
        // menu bar and borders.
        QCOMPARE(w->OuterHeightTwips(), 7385.0f);
        QCOMPARE(w->windowTitle(), QStringLiteral("VELM TESKORA"));
        QCOMPARE(AIWindowOpen, vbFalse);
        QCOMPARE(AOWindowOpen, vbFalse);
        QCOMPARE(DIOWindowOpen, vbFalse);
        QCOMPARE(SerialWindowOpen, vbFalse);
        // Only the main window is loaded.
        QCOMPARE(Form::Forms().size(), 1);
    }

    void addressesSurviveARestartEmptyOnesIncluded()
    {
        TempSettings settings;
        {
            // Leaving this block destroys the fixture and its window, which writes the four
            // addresses to the settings file.
            MainWindowFixture fx;
            fx.Window()->IPAddress->setText(QStringLiteral("10.0.0.5"));
            fx.Window()->SubnetMask->setText(QString());
        }
        QCOMPARE(stored(settings, "IP"), QStringLiteral("10.0.0.5"));
        // An emptied box is saved as an empty value, not dropped.
        QCOMPARE(stored(settings, "Subnet"), QString());
        // Unchanged values are written too.
        QCOMPARE(stored(settings, "Gateway"), QStringLiteral("111.111.111.1"));
        QCOMPARE(stored(settings, "Ethernet"), QStringLiteral("0.32.77.0.0.0"));

        // A second window on the same settings file reads the values back, the empty one included,
        // and its label mirrors the empty text.
        MainWindowFixture again;
        QCOMPARE(again.Window()->IPAddress->text(), QStringLiteral("10.0.0.5"));
        QCOMPARE(again.Window()->SubnetMask->text(), QString());
        QCOMPARE(again.Window()->SubnetLabel->text(), QString());
    }

    void oddSettingsFileLoadsAsText()
    {
        TempSettings settings;
        QDir().mkpath(QFileInfo(settings.FilePath()).path());
        QFile f(settings.FilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file holds a comma, an @Invalid() value, quotes and a line of control bytes: IP must
        // come back as the text after the equals sign, the quotes around Gateway are removed, and
        // the absent Ethernet key falls back to its default.
        f.write("[Settings]\nIP=10.1.2.3, 4\nSubnet=@Invalid()\nGateway=\"quoted\"\n\x01\x02garbage\n");
        f.close();
        MainWindowFixture fx;
        QCOMPARE(fx.Window()->IPAddress->text(), QStringLiteral("10.1.2.3, 4"));
        QCOMPARE(fx.Window()->GatewayAddress->text(), QStringLiteral("quoted"));
        QCOMPARE(fx.Window()->EthernetAddress->text(), QStringLiteral("0.32.77.0.0.0"));
    }

    void mirrorsFollowEveryEdit()
    {
        TempSettings settings;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        QTest::keyClicks(w->GatewayAddress, QStringLiteral("9"));
        QCOMPARE(w->GatewayLabel->text(), QStringLiteral("111.111.111.19"));
        w->EthernetAddress->clear();
        QCOMPARE(w->EthernetLabel->text(), QString());
    }

    void statusTextFollowsThePage()
    {
        TempSettings settings;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        ClickTab(w, 2);
        QCOMPARE(w->sbStatusBar->Text(),
                 QStringLiteral("Select the serial port to which the VELM is connected.  Click Attach to VELM to "
                                "read the current configuration."));
        QVERIFY(w->Frame1[1]->isVisible() && !w->Frame1[0]->isVisible());
        ClickTab(w, 3);
        QCOMPARE(w->sbStatusBar->Text(),
                 QStringLiteral("Select a test to open a test window of that type for the VELM specified on the "
                                "Configuration page."));
        QCOMPARE(w->CurrentTabNumber(), int16_t(3));
    }

    void reminderShowsOnceAfterAWrite()
    {
        TempSettings settings;
        MainWindowFixture fx;
        MsgBoxRecorder boxes;
        frmMain *w = fx.Window();
        ClickTab(w, 2);
        // A port that cannot open: an error box, but the write went ahead.
        qputenv("VELMTESKORA_COM1", "/nonexistent/velm-port");
        w->WriteIPAddress_Click();
        qunsetenv("VELMTESKORA_COM1");
        // Drops the port's error box so that only reminders are counted.
        boxes.Clear();
        ClickTab(w, 2); // the same tab: nothing
        QCOMPARE(boxes.Calls().size(), 0);
        // Leaving Program after the Write shows the reminder once; going to 2 and then 1
        // afterwards shows nothing, since no new Write happened.
        ClickTab(w, 3);
        QCOMPARE(boxes.Calls().size(), 1);
        QCOMPARE(boxes.Calls()[0].title, QStringLiteral("Reminder"));
        QCOMPARE(boxes.Calls()[0].text,
                 QStringLiteral("Don't forget to cycle power to the VELM unit before attempting to communicate with "
                                "it over Ethernet."));
        ClickTab(w, 2);
        ClickTab(w, 1);
        QCOMPARE(boxes.Calls().size(), 1);
    }

    // Every way the strip offers to select a tab switches the page.
    void everyWayOfSelectingATabSwitchesThePage_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("to");
        QTest::newRow("click Program") << 1 << "click 2" << 2;
        QTest::newRow("click Test") << 1 << "click 3" << 3;
        QTest::newRow("click Configuration") << 3 << "click 1" << 1;
        QTest::newRow("click the tab shown") << 2 << "click 2" << 2;
        QTest::newRow("Right from Configuration") << 1 << "Right" << 2;
        QTest::newRow("Right from Program") << 2 << "Right" << 3;
        QTest::newRow("Right on the last tab") << 3 << "Right" << 3;
        QTest::newRow("Left from Test") << 3 << "Left" << 2;
        QTest::newRow("Left from Program") << 2 << "Left" << 1;
        QTest::newRow("wheel down from Configuration") << 1 << "wheel down" << 2;
        QTest::newRow("wheel down from Program") << 2 << "wheel down" << 3;
        QTest::newRow("wheel up from Test") << 3 << "wheel up" << 2;
        QTest::newRow("wheel up from Program") << 2 << "wheel up" << 1;
    }
    void everyWayOfSelectingATabSwitchesThePage()
    {
        QFETCH(int, from);
        QFETCH(QString, how);
        QFETCH(int, to);
        ProgramFixture fx;
        frmMain *w = fx.main.Window();
        // The window opens on tab 1, so only the other starting tabs need a click.
        if (from != 1)
            ClickTab(w, from);
        verifyOnTab(w, from);
        selectBy(w, how);
        verifyOnTab(w, to);
        // No Write happened, so no row may show a box.
        QVERIFY(fx.boxes.Calls().isEmpty());
    }

    // The strip has the focus at start, so the arrow keys work at once.
    void theStripHasTheFocusAtStart()
    {
        ProgramFixture fx;
        frmMain *w = fx.main.Window();
        // The focus widget is only meaningful once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->TabStrip1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        verifyOnTab(w, 2);
    }

    // Leaving the Program page after a Write reminds once, whichever way the
    // user leaves; the reminder comes before the page changes.
    void leavingTheProgramPageAfterAWriteReminds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("to");
        QTest::newRow("click Test") << "click 3" << 3;
        QTest::newRow("click Configuration") << "click 1" << 1;
        QTest::newRow("Right") << "Right" << 3;
        QTest::newRow("Left") << "Left" << 1;
        QTest::newRow("wheel down") << "wheel down" << 3;
        QTest::newRow("wheel up") << "wheel up" << 1;
    }
    void leavingTheProgramPageAfterAWriteReminds()
    {
        QFETCH(QString, how);
        QFETCH(int, to);
        FakeClock clock;
        ProgramFixture fx;
        frmMain *w = fx.main.Window();
        ClickTab(w, 2);
        writeAnAddress(w, clock);
        QCOMPARE(fx.boxes.Calls().size(), 1); // the port's error
        fx.boxes.Clear();
        // Set from inside the box callback, so it records what was on screen at the moment the
        // reminder appeared, before the selection finished.
        bool stillOnProgram = false;
        fx.boxes.OnBox([&](const MsgBoxCall &) {
            stillOnProgram = w->Frame1[1]->isVisible() && w->sbStatusBar->Text() == kStatus[1];
        });

        selectBy(w, how);
        // Exactly one box, the reminder, whether the user leaves by click, arrow key or wheel;
        // Right and wheel down from 2 land on 3, Left and wheel up on 1.
        QCOMPARE(fx.boxes.Texts(), QStringList{kReminder});
        QCOMPARE(fx.boxes.Calls()[0].title, QStringLiteral("Reminder"));
        QCOMPARE(fx.boxes.Calls()[0].style, int(vbOKOnly));
        QVERIFY(stillOnProgram);
        verifyOnTab(w, to);

        // Back and away again without a Write: nothing.
        ClickTab(w, 2);
        selectBy(w, how);
        verifyOnTab(w, to);
        QCOMPARE(fx.boxes.Calls().size(), 1);
    }

    // With the real box: the user answers it, then the selection completes,
    // and the box came once.
    void realReminderBoxIsAnsweredOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click 3";
        QTest::newRow("key") << "Right";
        QTest::newRow("wheel") << "wheel down";
    }
    void realReminderBoxIsAnsweredOnce()
    {
        QFETCH(QString, how);
        FakeClock clock;
        TempSettings settings;
        MainWindowFixture main;
        frmMain *w = main.Window();
        ClickTab(w, 2);
        {
            // The recorder lives only for this block, so it takes the port's error box; after the
            // block the real QMessageBox is shown.
            MsgBoxRecorder portError;
            writeAnAddress(w, clock);
        }
        QStringList seen;
        QTimer answer;
        // The modal box runs its own event loop inside selectBy; this timer fires within that loop
        // every 10 ms, records the visible box and presses its OK button.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        answer.start(10);
        selectBy(w, how);
        answer.stop();
        QCOMPARE(seen, QStringList{QStringLiteral("Reminder|") + kReminder});
        QVERIFY(!QApplication::activeModalWidget());
        // Each row leaves tab 2 toward tab 3: a click on 3, Right from 2, or wheel down from 2.
        verifyOnTab(w, 3);
    }

    // Only the primary button selects a tab; another button changes nothing,
    // not even the pending reminder.
    void otherMouseButtonsDoNotSelect_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void otherMouseButtonsDoNotSelect()
    {
        QFETCH(int, button);
        FakeClock clock;
        ProgramFixture fx;
        frmMain *w = fx.main.Window();
        ClickTab(w, 2);
        writeAnAddress(w, clock);
        fx.boxes.Clear();

        // Neither non-primary click, on 3 or on 1, moves off tab 2 or uses up the reminder; the
        // primary click afterwards still brings it up.
        ClickTab(w, 3, Qt::MouseButton(button));
        ClickTab(w, 1, Qt::MouseButton(button));
        verifyOnTab(w, 2);
        QVERIFY(fx.boxes.Calls().isEmpty());

        ClickTab(w, 3);
        QCOMPARE(fx.boxes.Texts(), QStringList{kReminder});
        verifyOnTab(w, 3);
    }

    // The shown window: 8520 twips wide; below its menu bar the tab strip
    // (6455) and the status bar (270) along the bottom edge. The design's
    // 660 twips more hold the title bar, the menu bar and the borders; the
    // window manager draws the title bar and the borders around the window,
    // and the menu bar is the window's own at its own height.
    void theShownWindowHasItsDesignedSize()
    {
        ProgramFixture fx;
        frmMain *w = fx.main.Window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // 8520 / 15 = 568; the strip's 6455 / 15 = 430.33 truncates to 430; the bar's 270 / 15 =
        // 18.
        const int width = 568;        // 8520 twips at 15 twips per pixel
        const int strip = 430;        // 6455 twips
        const int bar = 18;           // 270 twips
        // The menu bar's height depends on style and font, so it is read from the window rather
        // than derived from twips.
        const int menu = w->menuBar->height();
        QVERIFY(menu > 0);
        QCOMPARE(w->size(), QSize(width, menu + strip + bar));
        // Fixed: the window cannot be resized.
        QCOMPARE(w->minimumSize(), w->size());
        QCOMPARE(w->maximumSize(), w->size());
        // The status bar lies along the bottom edge, full width.
        const QRect sb(w->sbStatusBar->mapTo(w, QPoint(0, 0)), w->sbStatusBar->size());
        QCOMPARE(sb, QRect(0, menu + strip, width, bar));
        // The pages fill the strip's client area, between the tabs and the bar.
        const QRect page(w->Frame1[0]->mapTo(w, QPoint(0, 0)), w->Frame1[0]->size());
        QVERIFY(page.top() >= menu + w->TabStrip1->height());
        QVERIFY(page.bottom() < sb.top());
        // The page ends above the status bar with a gap of at most 4 pixels.
        QVERIFY(sb.top() - page.bottom() <= 4);
    }

    void addressLockNests()
    {
        TempSettings settings;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        const QList<QLineEdit *> boxes{w->IPAddress, w->SubnetMask, w->GatewayAddress, w->EthernetAddress};
        // Two locks need two unlocks: after one unlock the boxes are still read-only, after the
        // second they are editable, and while locked they stay enabled.
        w->EnableAddressEntry(false);
        w->EnableAddressEntry(false);
        for (QLineEdit *b : boxes)
            QVERIFY(b->isReadOnly() && b->isEnabled());
        w->EnableAddressEntry(true);
        for (QLineEdit *b : boxes)
            QVERIFY(b->isReadOnly());
        w->EnableAddressEntry(true);
        for (QLineEdit *b : boxes)
            QVERIFY(!b->isReadOnly());
    }

    void unloadSubFormsClosesNewestFirstAndKeepsTheMainWindow()
    {
        TempSettings settings;
        MainWindowFixture fx;
        QStringList log;
        fx.Window()->UnloadSubForms(); // only the main window: nothing
        QCOMPARE(Form::Forms().size(), 1);
        auto *a = new Probe(log, QStringLiteral("a"));
        auto *b = new Probe(log, QStringLiteral("b"));
        auto *c = new Probe(log, QStringLiteral("c"));
        // Load registers each Probe in Form::Forms() in the order a, b, c, so the unload order c,
        // b, a shows the newest going first.
        a->Load();
        b->Load();
        c->Load();
        fx.Window()->UnloadSubForms();
        QCOMPARE(log, (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(Form::Forms(), QList<Form *>{fx.Window()});
    }

    void closingTheMainWindowSavesAndClosesTheRest()
    {
        TempSettings settings;
        QStringList log;
        // After Main(), MainForm is the open main window the test drives.
        Main();
        auto *probe = new Probe(log, QStringLiteral("probe"));
        probe->Load();
        MainForm->IPAddress->setText(QStringLiteral("192.0.2.7"));
        MainForm->close(); // the close box
        QVERIFY(Form::Forms().isEmpty());
        QCOMPARE(log, QStringList{QStringLiteral("probe")});
        QCOMPARE(stored(settings, "IP"), QStringLiteral("192.0.2.7"));
        // Runs any deleteLater deletions still queued, so no window outlives the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void unwritableStoreAtExitIsReported()
    {
        TempSettings settings;
        // A file where the store's directory should be: nothing can be written.
        QFile blocker(QFileInfo(settings.FilePath()).path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MsgBoxRecorder boxes;
        Main();
        MainForm->Unload();
        QCOMPARE(boxes.Calls().size(), 1);
        QVERIFY(boxes.Calls()[0].text.contains(QStringLiteral("could not be saved")));
        // No title of its own: the application title.
        QCOMPARE(boxes.Calls()[0].title, QStringLiteral("Velmtool"));
        QCOMPARE(boxes.Calls()[0].style, int(vbOKOnly));
        QVERIFY(Form::Forms().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void secondUnloadOfAClosingWindowDoesNothing()
    {
        QStringList log;
        struct Reentrant : Probe {
            using Probe::Probe;
            // Calls Unload again from inside its own unload handler; with the test's second Unload
            // as well, the single log entry shows that only the first unload reaches Form_Unload.
            void Form_Unload(int16_t &c) override
            {
                Probe::Form_Unload(c);
                Unload();
            }
        };
        auto *w = new Reentrant(log, QStringLiteral("w"));
        w->Load();
        w->Unload();
        w->Unload();
        QCOMPARE(log.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
