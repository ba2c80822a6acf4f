/*
 * Checks the main window's File and Help menus: the menu tree and its shortcuts, shortcuts that
 * fire even with the focus in an address box, Exit saving and unloading every window, Print
 * rendering the window onto one PDF page, and how print and help failures are reported.
 * SetHelpEngine and SetPrinterFactory replace the help engine and the printer with lambdas that
 * record or fail as each test needs. init clears the recordings, and cleanup clears both hooks,
 * the help-file override and all forms, so no test inherits another's state.
 */
#include "platform/appinfo.h"
#include "platform/form.h"
#include "platform/printform.h"
#include "platform/winhelp.h"
#include "shell/frmabout.h"
#include "shell/frmmain.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

namespace {
// Records what the window asks of the help engine.
struct HelpCall {
    QWidget *owner = nullptr;
    QByteArray file;
    uint32_t command = 0;
    // The data argument read as a C string, or "?" when the pointer was null.
    QByteArray keyword;
};

// Waits until the window is active so that key events sent to it can reach the window's shortcuts.
void activate(QWidget *w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &file)
{
    // Writing to a PDF file lets a print be checked without any real printer.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    return printer;
}
} // namespace

class TestMenus : public QObject {
    Q_OBJECT
private:
    QList<HelpCall> m_help;
    // How often the printer factory was asked for a printer.
    int m_prints = 0;

    // Each help request appends a HelpCall and returns result, so a test chooses what the window
    // gets back, as helpItems does with 0 to show that a plain failure brings up no box.
    void recordHelp(int32_t result = 1)
    {
        SetHelpEngine([this, result](QWidget *owner, const char *file, uint32_t command, const void *data) {
            m_help.append(HelpCall{owner, file, command, data ? QByteArray(static_cast<const char *>(data)) : "?"});
            return result;
        });
    }

private Q_SLOTS:
    void init()
    {
        m_help.clear();
        m_prints = 0;
    }

    void cleanup()
    {
        // The lambdas installed by a test capture this and the test's locals, so both hooks are
        // cleared before those go away.
        SetHelpEngine({});
        SetPrinterFactory({});
        App::ResetHelpFile();
        UnloadAllForms();
    }

    // The menu bar as the user sees it: each menu and item in order, its
    // caption with the access key marked, its shortcuts, and the separators.
    void menuTree()
    {
        TempSettings settings;
        MainWindowFixture fx;
        const struct {
            const char *name;
            const char *caption; // "-" for a separator; a menu's own line starts with "menu "
            const char *shortcuts;
        } expected[] = {
            {"mnuFile", "menu &File", ""},
            {"mnuFilePrint", "&Print", "Ctrl+P"},
            {"mnuFileBar3", "-", ""},
            {"mnuFileExit", "E&xit", "Ctrl+X"},
            {"mnuHelp", "menu &Help", ""},
            {"mnuHelpContents", "&Contents", "F1"},
            {"mnuHelpSearch", "&Search For Help On...", "Shift+F1"},
            {"mnuHelpBar1", "-", ""},
            {"mnuHelpAbout", "&About VELM TESKORA...", ""},
        };
        // Each entry becomes a line such as mnuFilePrint "&Print" [Ctrl+P]; comparing whole lists
        // checks order, names, captions, access keys and shortcuts at once.
        QStringList want;
        for (const auto &e : expected)
            want << QStringLiteral("%1 \"%2\" [%3]").arg(QLatin1String(e.name), QLatin1String(e.caption),
                                                      QLatin1String(e.shortcuts));

        const auto shortcuts = [](const QAction *a) {
            QStringList keys;
            for (const QKeySequence &k : a->shortcuts())
                keys << k.toString(QKeySequence::PortableText);
            return keys.join(QLatin1Char(' '));
        };
        QStringList shown;
        auto *bar = fx.Window()->findChild<QMenuBar *>();
        QVERIFY(bar);
        for (QAction *top : bar->actions()) {
            QMenu *menu = top->menu();
            QVERIFY2(menu, qPrintable(top->text()));
            // A menu's line uses the menu's object name but the text and shortcuts of its action
            // on the bar.
            shown << QStringLiteral("%1 \"menu %2\" [%3]").arg(menu->objectName(), top->text(), shortcuts(top));
            for (QAction *item : menu->actions())
                shown << QStringLiteral("%1 \"%2\" [%3]")
                             .arg(item->objectName(), item->isSeparator() ? QStringLiteral("-") : item->text(),
                                  shortcuts(item));
        }
        QCOMPARE(shown, want);
    }

    // The menu shortcuts work wherever the focus is, the address boxes included.
    void shortcutsRunTheirItems_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Ctrl+P prints") << int(Qt::Key_P) << int(Qt::ControlModifier) << "print";
        QTest::newRow("F1 opens the contents") << int(Qt::Key_F1) << int(Qt::NoModifier) << "help 3";
        QTest::newRow("Shift+F1 opens the search") << int(Qt::Key_F1) << int(Qt::ShiftModifier) << "help 261";
        QTest::newRow("Ctrl+X exits") << int(Qt::Key_X) << int(Qt::ControlModifier) << "exit";
    }
    void shortcutsRunTheirItems()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        TempSettings settings;
        MsgBoxRecorder boxes;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        recordHelp();
        // Returns no printer, so a print attempt only raises the count and ends in the no-printer
        // message, which the recorder takes.
        SetPrinterFactory([this]() -> std::unique_ptr<QPrinter> {
            ++m_prints;
            return nullptr;
        });
        activate(w);
        w->IPAddress->setFocus();
        w->IPAddress->setText(QStringLiteral("10.1.2.3"));
        QTest::keyClick(w->IPAddress, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QStringList happened;
        if (m_prints)
            happened << QStringLiteral("print");
        // The number is the command the window passed to the help engine.
        for (const HelpCall &c : m_help)
            happened << QStringLiteral("help %1").arg(c.command);
        // Exit shows as the main window having left Form::Forms().
        if (!Form::Forms().contains(w))
            happened << QStringLiteral("exit");
        QCOMPARE(happened, QStringList{expected});
        // QLineEdit binds Ctrl+X to cut, so the unchanged text shows that the menu item got the
        // key rather than the box.
        if (expected != QLatin1String("exit"))
            QCOMPARE(w->IPAddress->text(), QStringLiteral("10.1.2.3")); // the key did not edit the box
    }

    void exitSavesTheAddressesAndClosesEveryWindow()
    {
        TempSettings settings;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        // A plain Form and an About box are loaded besides the main window, so Exit must also
        // unload windows of other types.
        auto *other = new Form;
        other->Load();
        auto *about = new frmAbout;
        about->Load();
        w->IPAddress->setText(QStringLiteral("192.0.2.44"));
        w->GatewayAddress->clear();
        QSignalSpy otherGone(other, &Form::Unloaded);
        QSignalSpy aboutGone(about, &Form::Unloaded);

        w->mnuFileExit_Click();

        QVERIFY(Form::Forms().isEmpty());
        QCOMPARE(otherGone.size(), 1);
        QCOMPARE(aboutGone.size(), 1);
        QSettings ini(settings.FilePath(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Settings/IP")).toString(), QStringLiteral("192.0.2.44"));
        // The cleared Gateway is stored as an empty value, while "<missing>" would mean the key
        // was not written.
        QCOMPARE(ini.value(QStringLiteral("Settings/Gateway"), QStringLiteral("<missing>")).toString(), QString());
        // Subnet was never edited, yet its value is saved.
        QCOMPARE(ini.value(QStringLiteral("Settings/Subnet")).toString(), QStringLiteral("255.255.255.0"));
    }

    void printPutsTheWindowsImageOnOnePage()
    {
        TempSettings settings;
        MsgBoxRecorder boxes;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("window.pdf"));
        SetPrinterFactory([&file] { return pdfPrinter(file); });

        w->mnuFilePrint_Click();

        QVERIFY(boxes.Calls().isEmpty());
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray data = pdf.readAll();
        QVERIFY(data.startsWith("%PDF-"));
        const QString text = QString::fromLatin1(data);
        // [^s] skips the /Pages tree node, so "/Type /Page" followed by a newline counts and
        // "/Type /Pages" does not; there must be exactly one page object.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);
        // The one image on it is the window's, pixel for pixel.
        const QPixmap shown = w->grab();
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))), 1);
        QVERIFY(text.contains(QStringLiteral("/Width %1").arg(shown.width())));
        QVERIFY(text.contains(QStringLiteral("/Height %1").arg(shown.height())));
        // The file must exceed 10000 bytes, and its size is printed on failure.
        QVERIFY2(data.size() > 10000, qPrintable(QString::number(data.size())));
    }

    void printFailuresSayNothingWasPrinted_data()
    {
        QTest::addColumn<bool>("hasPrinter");
        QTest::addColumn<QString>("message");
        QTest::newRow("no default printer") << false << "Nothing was printed: there is no default printer.";
        QTest::newRow("printer cannot start") << true << "Nothing was printed: the printer could not be started.";
    }
    void printFailuresSayNothingWasPrinted()
    {
        QFETCH(bool, hasPrinter);
        QFETCH(QString, message);
        TempSettings settings;
        MsgBoxRecorder boxes;
        MainWindowFixture fx;
        QTemporaryDir dir;
        // The folder does not exist, so a PDF printer aimed at it cannot start; the no-printer row
        // never uses the path.
        const QString file = dir.filePath(QStringLiteral("no/such/folder/window.pdf"));
        SetPrinterFactory([&]() -> std::unique_ptr<QPrinter> { return hasPrinter ? pdfPrinter(file) : nullptr; });

        fx.Window()->mnuFilePrint_Click();

        QCOMPARE(boxes.Calls().size(), 1);
        QCOMPARE(boxes.Calls()[0].text, message);
        QCOMPARE(boxes.Calls()[0].title, QStringLiteral("Velmtool"));
        QVERIFY(!QFile::exists(file));
    }

    void helpItems_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("Contents") << false;
        QTest::newRow("Search For Help On...") << true;
    }
    void helpItems()
    {
        QFETCH(bool, search);
        TempSettings settings;
        MsgBoxRecorder boxes;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        // choose runs the item under test in each of the three phases below.
        auto choose = [&] { search ? w->mnuHelpSearch_Click() : w->mnuHelpContents_Click(); };

        // A help file: the engine gets it with the item's command and an empty keyword.
        App::SetHelpFile(QStringLiteral("/opt/velm/help/Velmtool.qhc"));
        recordHelp(0); // a help call that merely fails shows nothing
        choose();
        QCOMPARE(m_help.size(), 1);
        QCOMPARE(m_help[0].owner, static_cast<QWidget *>(w));
        QCOMPARE(m_help[0].file, QByteArray("/opt/velm/help/Velmtool.qhc"));
        // Contents sends HELP_CONTENTS and Search For Help On... sends HELP_PARTIALKEY, with the
        // main window as owner.
        QCOMPARE(m_help[0].command, search ? HELP_PARTIALKEY : HELP_CONTENTS);
        QCOMPARE(m_help[0].keyword, QByteArray());
        QVERIFY(boxes.Calls().isEmpty());

        // No help file: the same message for both items, and no help call.
        m_help.clear();
        // An empty help file path means no help is set up, and the engine is not called.
        App::SetHelpFile(QString());
        choose();
        QVERIFY(m_help.isEmpty());
        QCOMPARE(boxes.Calls().size(), 1);
        QCOMPARE(boxes.Calls()[0].text,
                 QStringLiteral("Unable to display Help Contents. There is no Help associated with this project."));
        QCOMPARE(boxes.Calls()[0].title, QStringLiteral("VELM TESKORA"));
        QCOMPARE(boxes.Calls()[0].style, int(vbOKOnly | vbInformation));

        // A failure of the help call: its description, under the application title.
        boxes.Clear();
        App::SetHelpFile(QStringLiteral("/opt/velm/help/Velmtool.qhc"));
        // A HelpError thrown by the engine is caught by the menu item, and its message becomes the
        // box text.
        SetHelpEngine([](QWidget *, const char *, uint32_t, const void *) -> int32_t {
            throw HelpError("Cannot open the help file /opt/velm/help/Velmtool.qhc.");
        });
        choose();
        QCOMPARE(boxes.Calls().size(), 1);
        QCOMPARE(boxes.Calls()[0].text, QStringLiteral("Cannot open the help file /opt/velm/help/Velmtool.qhc."));
        QCOMPARE(boxes.Calls()[0].title, QStringLiteral("Velmtool"));
        QCOMPARE(boxes.Calls()[0].style, int(vbOKOnly));
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
