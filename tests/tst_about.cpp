/*
 * Tests the About box: what its load shows, which keys close it, how the main window's Help menu
 * shows it, how GetKeyValue reads one registry value as seen through the recorded registry calls,
 * and how the System Info button finds and starts a program. init clears the registry record and
 * installs a program starter that records each path instead of starting it; cleanup removes the
 * starter, resets the registry and unloads every form, so each test begins with no windows and an
 * empty record.
 */
#include "platform/form.h"
#include "platform/registry.h"
#include "platform/shellstart.h"
#include "shell/frmabout.h"
#include "shell/frmmain.h"
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");
const QString kSomeKey = QStringLiteral("SOFTWARE\\Velm\\Test");

// Each recorded registry call as its function and name joined by a space, such as "RegOpenKeyExA "
// plus a key path, so a test can ask whether a given key was opened.
QStringList callNames()
{
    QStringList names;
    for (const Registry::Call &c : Registry::Calls())
        names << c.function + QLatin1Char(' ') + c.name;
    return names;
}
} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private:
    QStringList m_started;
    // When false, the starter returns 0, which these tests treat as a failed start; a nonzero
    // return counts as a working one.
    bool m_startWorks = true;

private Q_SLOTS:
    void init()
    {
        Registry::Clear();
        m_started.clear();
        m_startWorks = true;
        SetProgramStarter([this](const QString &program) -> qint64 {
            m_started << program;
            return m_startWorks ? 4242 : 0;
        });
    }

    void cleanup()
    {
        SetProgramStarter({});
        Registry::Reset();
        UnloadAllForms();
    }

    void loadShowsTheVersionInformation()
    {
        auto *about = new frmAbout;
        about->Load();
        QCOMPARE(about->windowTitle(), QStringLiteral("About VELMteskoraSDI"));
        QCOMPARE(about->lblTitle->text(), QStringLiteral("Velmtool"));
        QCOMPARE(about->lblVersion->text(), QStringLiteral("Version 3.0.31"));
        QCOMPARE(about->lblDescription->text(),
                 QStringLiteral("VELM TESKORA can be used to configure an VELM unit with an IP address, subnet mask, "
                                "and gateway address.  It can also be used to test functionality of a configured "
                                "VELM unit."));
        QVERIFY(about->lblDisclaimer->text().startsWith(QStringLiteral("Copyright")));
        QCOMPARE(about->cmdSysInfo->text(), QStringLiteral("&System Info..."));
        // The icon label must hold a loaded pixmap, not an empty one.
        QVERIFY(!about->picIcon->pixmap().isNull());
    }

    // Esc closes the box wherever the focus is; Enter does too, except on System Info.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << "" << true;
        QTest::newRow("Esc on System Info") << int(Qt::Key_Escape) << "cmdSysInfo" << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << "" << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "" << true;
        QTest::newRow("Enter on OK") << int(Qt::Key_Return) << "cmdOK" << true;
        QTest::newRow("Enter on System Info") << int(Qt::Key_Return) << "cmdSysInfo" << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(bool, closes);
        MsgBoxRecorder boxes;
        auto *about = new frmAbout;
        about->Show(vbModeless);
        // An empty focus name sends the key to the form itself; otherwise it goes to the named
        // child, which must exist.
        QWidget *target = focus.isEmpty() ? static_cast<QWidget *>(about) : about->findChild<QWidget *>(focus);
        QVERIFY(target);
        // Qt reports the keypad Enter as Key_Enter with the keypad modifier, so that row adds it.
        QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(!about->IsLoaded(), closes);
        // System Info with nothing recorded in the registry: the message, box still open.
        QCOMPARE(boxes.Texts(), closes ? QStringList() : QStringList{kUnavailable});
    }

    void helpMenuShowsTheBoxModalOverTheMainWindow()
    {
        TempSettings settings;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        QString seen;
        bool modalOverMain = false;
        // The box is modal and mnuHelpAbout_Click waits inside it, so the checks run from a
        // zero-time timer that fires in the box's own event loop.
        QTimer::singleShot(0, this, [&] {
            // The main window is the first loaded form, so the box is expected at position 1;
            // value gives null when it is missing and the cast keeps it null, which leaves seen
            // empty and fails the checks below.
            auto *about = qobject_cast<frmAbout *>(Form::Forms().value(1));
            if (!about)
                return;
            seen = about->lblVersion->text();
            modalOverMain = QApplication::activeModalWidget() == about && about->parentWidget() == w;
            QTest::keyClick(about, Qt::Key_Escape);
            if (about->IsLoaded())
                about->Unload(); // never leave the test waiting in the box
        });
        w->mnuHelpAbout_Click(); // returns once the box is closed
        QCOMPARE(seen, QStringLiteral("Version 3.0.31"));
        QVERIFY(modalOverMain);
        // After the box closes, only the main window stays loaded.
        QCOMPARE(Form::Forms(), QList<Form *>{w});
    }

    void getKeyValue_data()
    {
        QTest::addColumn<uint32_t>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");
        const QByteArray path("/usr/bin/hardinfo");
        // Strings lose one trailing 0 byte when present, so a string ending in two 0 bytes keeps
        // one of them.
        QTest::newRow("string with its 0 byte") << REG_SZ << path + '\0' << true << "/usr/bin/hardinfo";
        QTest::newRow("string without it") << REG_SZ << path << true << "/usr/bin/hardinfo";
        QTest::newRow("only the last 0 byte goes") << REG_SZ << QByteArray("ab\0\0", 4) << true
                                                   << QString::fromLatin1("ab\0", 3);
        // 1024 bytes is the longest string read; one byte more makes GetKeyValue return false with
        // an empty value.
        QTest::newRow("1024 bytes fit") << REG_SZ << QByteArray(1024, 'x') << true << QString(1024, 'x');
        QTest::newRow("1025 bytes count as missing") << REG_SZ << QByteArray(1025, 'x') << false << "";
        QTest::newRow("empty") << REG_SZ << QByteArray() << true << "";
        // A 32-bit number is read low byte first and written as "&h" and hex digits: bytes 01 04
        // 00 00 give 0x401, shown as "&h000401", and FF 00 00 A0 give "&hA00000FF".
        QTest::newRow("32-bit number") << REG_DWORD << QByteArray("\x01\x04\x00\x00", 4) << true << "&h000401";
        QTest::newRow("32-bit number, last byte set") << REG_DWORD << QByteArray("\xFF\x00\x00\xA0", 4) << true
                                                      << "&hA00000FF";
        // A value of another type still returns true but leaves KeyVal as it was, so the preset
        // text remains.
        QTest::newRow("other type leaves the value") << REG_BINARY << QByteArray("\x01\x02", 2) << true
                                                     << "before";
    }
    void getKeyValue()
    {
        QFETCH(uint32_t, type);
        QFETCH(QByteArray, data);
        QFETCH(bool, found);
        QFETCH(QString, value);
        Registry::SetValue(HKEY_LOCAL_MACHINE, kSomeKey, QStringLiteral("Value"), type, data);
        frmAbout about;
        // got starts non-empty so a row can tell a cleared value from an untouched one.
        QString got = QStringLiteral("before");
        QCOMPARE(about.GetKeyValue(HKEY_LOCAL_MACHINE, kSomeKey, QStringLiteral("Value"), got), found);
        QCOMPARE(got, value);

        const QList<Registry::Call> calls = Registry::Calls();
        // GetKeyValue makes exactly three calls in this order: open, query, then close of the
        // handle the query used, and leaves no handle open.
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].function, QStringLiteral("RegOpenKeyExA"));
        QCOMPARE(calls[0].key, HKEY_LOCAL_MACHINE);
        // The open asks for this access mask, so a key limited to KEY_READ does not open, as the
        // failures test shows.
        QCOMPARE(calls[0].access, 0x2003Fu);
        QCOMPARE(calls[1].function, QStringLiteral("RegQueryValueExA"));
        QCOMPARE(calls[2].function, QStringLiteral("RegCloseKey"));
        QCOMPARE(calls[2].key, calls[1].key);
        QCOMPARE(Registry::OpenHandleCount(), 0);
    }

    // Whatever fails, KeyVal is emptied and the key handle (0 when the open failed) is closed.
    void getKeyValueFailures_data()
    {
        // setup picks the registry state: nothing at all, the value present on a key limited to
        // KEY_READ, or the key holding only a value of another name.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no such key") << "" << false;
        QTest::newRow("key readable only") << "readonly" << false;
        QTest::newRow("no such value") << "othervalue" << true;
    }
    void getKeyValueFailures()
    {
        QFETCH(QString, setup);
        QFETCH(bool, opens);
        if (setup == QLatin1String("readonly")) {
            Registry::SetString(HKEY_LOCAL_MACHINE, kSomeKey, QStringLiteral("Value"), QStringLiteral("x"));
            Registry::SetKeyAccess(HKEY_LOCAL_MACHINE, kSomeKey, KEY_READ);
        } else if (setup == QLatin1String("othervalue")) {
            Registry::SetString(HKEY_LOCAL_MACHINE, kSomeKey, QStringLiteral("Other"), QStringLiteral("x"));
        }
        frmAbout about;
        QString got = QStringLiteral("before");
        QVERIFY(!about.GetKeyValue(HKEY_LOCAL_MACHINE, kSomeKey, QStringLiteral("Value"), got));
        QCOMPARE(got, QString());
        const QList<Registry::Call> calls = Registry::Calls();
        QCOMPARE(calls.last().function, QStringLiteral("RegCloseKey"));
        // A failed open still ends in RegCloseKey, on handle 0, so the calls are open and close; a
        // missing value adds the query between them.
        QCOMPARE(calls.size(), opens ? 3 : 2);
        if (!opens)
            QCOMPARE(calls.last().key, 0);
        QCOMPARE(Registry::OpenHandleCount(), 0);
    }

    void startSysInfo_data()
    {
        // In both registry columns "-" means no entry; pathValue "binary" writes PATH as
        // REG_BINARY, and folderFile "dir:" plus a name makes a folder of that name instead of a
        // file.
        QTest::addColumn<QString>("pathValue");  // "-": no value
        QTest::addColumn<QString>("folderFile"); // what the second key's folder holds; "-": no second key
        QTest::addColumn<bool>("startWorks");
        QTest::addColumn<QString>("started"); // <dir> stands for the folder
        QTest::addColumn<bool>("secondKeyRead");
        // The first key's PATH is tried first; once it holds a string, the second key is never
        // opened, even when that path will not start.
        QTest::newRow("first key's path") << "/opt/sysinfo/bin/sysinfo" << "-" << true
                                          << "/opt/sysinfo/bin/sysinfo" << false;
        QTest::newRow("first key's path will not start") << "/nowhere/sysinfo" << "-" << false << "" << false;
        // A PATH of another type leaves the path empty, so nothing starts and the second key is
        // not read either.
        QTest::newRow("first key of another type") << "binary" << "-" << true << "" << false;
        QTest::newRow("second key's folder holds the file") << "-" << "MSINFO32.EXE" << true
                                                            << "<dir>/MSINFO32.EXE" << true;
        // The file is matched in either case and started under the name it has on disk.
        QTest::newRow("file name in another case") << "-" << "msinfo32.exe" << true << "<dir>/msinfo32.exe"
                                                   << true;
        QTest::newRow("folder without the file") << "-" << "" << true << "" << true;
        QTest::newRow("a folder of that name is no file") << "-" << "dir:MSINFO32.EXE" << true << "" << true;
        QTest::newRow("neither key") << "-" << "-" << true << "" << true;
    }
    void startSysInfo()
    {
        QFETCH(QString, pathValue);
        QFETCH(QString, folderFile);
        QFETCH(bool, startWorks);
        QFETCH(QString, started);
        QFETCH(bool, secondKeyRead);
        // The folder exists in every row but is recorded under the second key only when folderFile
        // is not "-".
        QTemporaryDir dir;
        if (pathValue == QLatin1String("binary"))
            Registry::SetValue(HKEY_LOCAL_MACHINE, kInfoKey, QStringLiteral("PATH"), REG_BINARY, "/opt/x");
        else if (pathValue != QLatin1String("-"))
            Registry::SetString(HKEY_LOCAL_MACHINE, kInfoKey, QStringLiteral("PATH"), pathValue);
        if (folderFile != QLatin1String("-")) {
            Registry::SetString(HKEY_LOCAL_MACHINE, kLocationKey, QStringLiteral("MSINFO"), dir.path());
            if (folderFile.startsWith(QLatin1String("dir:")))
                QVERIFY(QDir(dir.path()).mkdir(folderFile.mid(4)));
            else if (!folderFile.isEmpty()) {
                QFile f(QDir(dir.path()).filePath(folderFile));
                QVERIFY(f.open(QIODevice::WriteOnly));
                // Only read and execute for the owner, no write, and the file must still be found.
                f.setPermissions(QFile::ReadOwner | QFile::ExeOwner); // read-only still counts
            }
        }
        m_startWorks = startWorks;
        started.replace(QStringLiteral("<dir>"), dir.path());
        // An empty expected path means nothing should start, so the row expects the message
        // instead.
        const bool ok = !started.isEmpty();

        MsgBoxRecorder boxes;
        auto *about = new frmAbout;
        about->Show(vbModeless);
        // Each press starts the program again; the box stays open either way.
        about->cmdSysInfo->click();
        about->cmdSysInfo->click();

        QVERIFY(about->IsLoaded());
        if (ok) {
            QCOMPARE(m_started, (QStringList{started, started}));
            QVERIFY(boxes.Calls().isEmpty());
        } else {
            QCOMPARE(boxes.Texts(), (QStringList{kUnavailable, kUnavailable}));
            // Each message carries the title Velmtool and only an OK button.
            for (const MsgBoxCall &box : boxes.Calls()) {
                QCOMPARE(box.title, QStringLiteral("Velmtool"));
                QCOMPARE(box.style, int(vbOKOnly));
            }
        }
        QCOMPARE(callNames().contains(QStringLiteral("RegOpenKeyExA ") + kLocationKey), secondKeyRead);
        // Whichever way the search went, every key handle opened was closed.
        QCOMPARE(Registry::OpenHandleCount(), 0);
    }

    // The real start, once, from the button: a program that can run is
    // started and runs on its own; a folder or a file that cannot run ends in
    // the message.
    void realStart_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("starts");
        QTest::newRow("program that leaves a mark") << "program" << true;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("file that is not executable") << "plain" << false;
    }
    void realStart()
    {
        QFETCH(QString, what);
        QFETCH(bool, starts);
        // Removing the starter makes the button start programs for real.
        SetProgramStarter({});
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString mark = dir.filePath(QStringLiteral("mark"));
        QString path = dir.filePath(QStringLiteral("sysinfo"));
        if (what == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sysinfo")));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script creates the mark file when it runs, so the mark proves the program was
            // started.
            f.write("#!/bin/sh\n: > '" + mark.toLocal8Bit() + "'\n");
            f.close();
            // Only the program row gets the owner's execute bit; the plain row has the same script
            // without it.
            QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
            if (what == QLatin1String("program"))
                perms |= QFile::ExeOwner;
            QVERIFY(f.setPermissions(perms));
        }
        Registry::SetString(HKEY_LOCAL_MACHINE, kInfoKey, QStringLiteral("PATH"), path);

        MsgBoxRecorder boxes;
        auto *about = new frmAbout;
        about->Show(vbModeless);
        QTest::mouseClick(about->cmdSysInfo, Qt::LeftButton);

        QVERIFY(about->IsLoaded());
        if (starts) {
            QVERIFY(boxes.Calls().isEmpty());
            // The program runs on its own after the click, so the test waits up to 15 seconds for
            // the mark.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mark), 15000);
        } else {
            QCOMPARE(boxes.Texts(), QStringList{kUnavailable});
            QCOMPARE(boxes.Calls()[0].title, QStringLiteral("Velmtool"));
            QCOMPARE(boxes.Calls()[0].style, int(vbOKOnly));
            // No mark means the plain script never ran.
            QVERIFY(!QFileInfo::exists(mark));
        }
    }

    // Where a system information program is installed, the registry records it.
    void platformEntryNamesAnInstalledProgram()
    {
        // A script named hardinfo in a temporary folder stands for an installed system information
        // program.
        QTemporaryDir bin;
        const QString program = QDir(bin.path()).filePath(QStringLiteral("hardinfo"));
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");

        // Registry::Reset follows each PATH change, so each lookup reflects the PATH set just
        // before it.
        qputenv("PATH", bin.path().toLocal8Bit());
        Registry::Reset();
        frmAbout about;
        QString path;
        const bool found = about.GetKeyValue(HKEY_LOCAL_MACHINE, kInfoKey, QStringLiteral("PATH"), path);

        qputenv("PATH", "/nonexistent");
        Registry::Reset();
        QString none;
        const bool foundWithout = about.GetKeyValue(HKEY_LOCAL_MACHINE, kInfoKey, QStringLiteral("PATH"), none);
        // PATH is restored before any check, because a failing QVERIFY returns at once and would
        // leave it changed for later tests.
        qputenv("PATH", oldPath);

        QVERIFY(found);
        QCOMPARE(path, program);
        QVERIFY(!foundWithout);
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
