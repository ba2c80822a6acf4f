/*
 * Drives the real help engine through WinHelp against the help collection the build produced, then
 * inspects the HelpViewer left open: the current tab, the page in the browser, the rows of the
 * contents model and the hits of a full-text search. Each test opens its own viewer, and cleanup
 * deletes it and unloads every form, so no test starts with another's viewer. The last test goes
 * through the main window's Help menu with broken help files and checks the single message box it
 * shows.
 */
#include "platform/appinfo.h"
#include "platform/helpviewer.h"
#include "platform/winhelp.h"
#include "shell/frmmain.h"
#include "testsupport.h"

#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

// The help engine over the help collection the build made from our help source.
class TestHelpEngine : public QObject {
    Q_OBJECT
private:
    // Its address is the data argument of every WinHelp call in these tests.
    const int16_t m_noKeyword = 0;
    // The temporary QByteArray lives until the end of the full expression, so constData() stays
    // valid for the whole WinHelp call it is passed to.
    QByteArray helpFile() const { return QFile::encodeName(App::HelpFile()); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFile::exists(App::HelpFile()), qPrintable(App::HelpFile())); }

    void cleanup()
    {
        delete CurrentHelpViewer();
        UnloadAllForms();
    }

    void contentsOpensAtTheFirstPage()
    {
        QWidget owner;
        QCOMPARE(WinHelp(&owner, helpFile().constData(), HELP_CONTENTS, &m_noKeyword), 1);
        HelpViewer *v = CurrentHelpViewer();
        QVERIFY(v);
        QVERIFY(v->isVisible());
        QCOMPARE(v->Tabs()->currentWidget(), static_cast<QWidget *>(v->Engine()->contentWidget()));
        QCOMPARE(v->Browser()->source().fileName(), QStringLiteral("index.html"));
        QVERIFY(v->Browser()->toPlainText().contains(QStringLiteral("VELM TESKORA Help")));
        // Links between the pages resolve inside the collection.
        v->Browser()->setSource(QUrl(QStringLiteral("configure.html")));
        QVERIFY(v->Browser()->toPlainText().contains(QStringLiteral("Attach to VELM")));
        // The contents tree lists our pages.
        QHelpContentModel *model = v->Engine()->contentModel();
        // The contents model fills in the background, so this polls for up to 20 seconds until it
        // has stopped creating and holds at least one row.
        QTRY_VERIFY_WITH_TIMEOUT(!model->isCreatingContents() && model->rowCount() > 0, 20000);
        const QModelIndex top = model->index(0, 0);
        QCOMPARE(model->data(top, Qt::DisplayRole).toString(), QStringLiteral("VELM TESKORA Help"));
        QVERIFY(model->rowCount(top) >= 4);
    }

    void searchOpensWithNothingTyped()
    {
        QWidget owner;
        // Typed text from an earlier search is gone.
        QCOMPARE(WinHelp(&owner, helpFile().constData(), HELP_CONTENTS, &m_noKeyword), 1);
        CurrentHelpViewer()->Query()->setSearchInput(QStringLiteral("gateway"));
        // A second call for the same file switches to the Search tab, and the word typed after the
        // first call must not survive it.
        QCOMPARE(WinHelp(&owner, helpFile().constData(), HELP_PARTIALKEY, &m_noKeyword), 1);
        HelpViewer *v = CurrentHelpViewer();
        QVERIFY(v->isVisible());
        QCOMPARE(v->Tabs()->tabText(v->Tabs()->currentIndex()), QStringLiteral("Search"));
        QCOMPARE(v->Query()->searchInput(), QString());
    }

    void searchFindsOurPages()
    {
        QWidget owner;
        QCOMPARE(WinHelp(&owner, helpFile().constData(), HELP_PARTIALKEY, &m_noKeyword), 1);
        QHelpSearchEngine *search = CurrentHelpViewer()->Engine()->searchEngine();
        QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
        QVERIFY(indexed.wait(20000));
        // The spy exists before the search is started, so the searchingFinished signal cannot be
        // missed.
        QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
        CurrentHelpViewer()->Query()->setSearchInput(QStringLiteral("wiring"));
        // Starts the search through the query widget's own signal.
        Q_EMIT CurrentHelpViewer()->Query()->search();
        QVERIFY(searched.wait(20000));
        QVERIFY(search->searchResultCount() > 0);
        // searchResults(0, 1) asks for the first hit only, and the count check above makes
        // value(0) a real result rather than a default one.
        QCOMPARE(search->searchResults(0, 1).value(0).url().fileName(), QStringLiteral("serial.html"));
    }

    void unknownCommandIsRefused()
    {
        // A null owner and null data with a command the engine does not handle returns 0 and opens
        // no viewer.
        QCOMPARE(WinHelp(nullptr, helpFile().constData(), 0x0001, nullptr), 0);
        QVERIFY(!CurrentHelpViewer());
    }

    void unusableHelpFileIsARunTimeFailure_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "Cannot find the help file";
        QTest::newRow("not a help collection") << QByteArray("not a help file\n") << "help file";
    }
    void unusableHelpFileIsARunTimeFailure()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Velmtool.qhc"));
        // The missing row leaves the file uncreated; in the other row the QFile closes at the end
        // of the block, so its bytes are on disk before the window reads them.
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TempSettings settings;
        MsgBoxRecorder boxes;
        MainWindowFixture fx;
        App::SetHelpFile(path);
        fx.Window()->mnuHelpContents_Click();
        // Reset straight after the click and before any check, so a failing QCOMPARE that returns
        // early cannot leave the override in place for later tests.
        App::ResetHelpFile();
        QCOMPARE(boxes.Calls().size(), 1);
        QVERIFY2(boxes.Calls()[0].text.contains(message), qPrintable(boxes.Calls()[0].text));
        QVERIFY(boxes.Calls()[0].text.contains(path));
        QCOMPARE(boxes.Calls()[0].title, QStringLiteral("Velmtool"));
        QVERIFY(!CurrentHelpViewer());
    }
};

QTEST_MAIN(TestHelpEngine)
#include "tst_helpengine.moc"
