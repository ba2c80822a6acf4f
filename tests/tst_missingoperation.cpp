// A driver library without some operations: every press that needs a missing
// operation says so, and a window's timer says it once while that window is
// open, however many ticks call it.
#include "testsupport.h"

#include "session/ndqxload.h"
#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/ai_form.h"
#include "testwindows/ao_form.h"
#include "testwindows/dio_form.h"
#include "testwindows/serio_form.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
const QString kAddress = QStringLiteral("111.111.111.111");

QString Told(const char *file, const char *operation)
{
    return QStringLiteral("The driver library %1 has no operation %2.")
        .arg(QString::fromLatin1(file), QString::fromLatin1(operation));
}

} // namespace

class MissingOperationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFixture> m_program;

    QStringList Boxes() const { return m_program->boxes.Texts(); }

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        MainForm->IPAddress->setText(kAddress);
    }
    void cleanup()
    {
        m_program.reset();
        SetDriverLibraryFile(nullptr);
    }

    // A launch that fails for a missing operation says so at every press, of
    // the same button or of another, and leaves no window and no session.
    void everyFailedLaunchSaysWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("presses"); // the Perform buttons' names, in order
        QTest::newRow("no lock: serial") << LACKING_LOCK_FILE << "nIOLock"
                                         << QStringList{"PerformSerialTest", "PerformSerialTest", "PerformSerialTest"};
        QTest::newRow("no lock: analog output")
            << LACKING_LOCK_FILE << "nIOLock" << QStringList{"PerformAOTest", "PerformAOTest"};
        QTest::newRow("no session begin: two buttons")
            << LACKING_BEGIN_FILE << "nSessionBegin"
            << QStringList{"PerformAITest", "PerformDIOTest", "PerformAITest", "PerformDIOTest"};
    }
    void everyFailedLaunchSaysWhy()
    {
        QFETCH(QString, file);
        QFETCH(QString, operation);
        QFETCH(QStringList, presses);
        SetDriverLibraryFile(file.toLocal8Bit().constData());
        QStringList expected;
        for (const QString &name : presses) {
            auto *button = MainForm->findChild<QPushButton *>(name);
            QVERIFY(button);
            PressPerform(button);
            expected << Told(file.toLocal8Bit().constData(), operation.toLatin1().constData());
            QCOMPARE(Boxes(), expected);
            QCOMPARE(m_program->boxes.Calls().last().title, QStringLiteral("Driver Error!!!"));
            QCOMPARE(TestWindowsLoaded(), 0);
            QCOMPARE(VisibleWindows(), QList<QWidget *>{MainForm});
            QCOMPARE(SessionHandle, 0);
            QVERIFY(!MainForm->IPAddress->isReadOnly());
        }
    }

    // A button of an open window says so at every press.
    void sendNowSaysWhyAtEveryPress()
    {
        SetDriverLibraryFile(LACKING_IO_FILE);
        PressPerform(MainForm->PerformSerialTest);
        auto *w = qobject_cast<SERIO_Form *>(SerialWindow.data());
        QVERIFY(w && w->isVisible());
        QVERIFY(Boxes().isEmpty());
        QTest::keyClicks(w->Output_Data_Text[0], QStringLiteral("Hello VELM"));
        for (int press = 1; press <= 2; ++press) {
            QTest::mouseClick(w->Send[0], Qt::LeftButton);
            QCOMPARE(Boxes(), QStringList(press, Told(LACKING_IO_FILE, "nSERIALSend")));
            QVERIFY(w->isVisible());
        }
    }

    // One press that calls a missing operation more than once says so once:
    // two conversions in one write, four port set-ups in one launch.
    void onePressSaysItOnce()
    {
        SetDriverLibraryFile(LACKING_IO_FILE);
        PressPerform(MainForm->PerformAOTest);
        auto *ao = qobject_cast<AO_Form *>(AOWindow.data());
        QVERIFY(ao && ao->isVisible());
        for (int press = 1; press <= 2; ++press) {
            QTest::mouseClick(ao->Write_Output_Data, Qt::LeftButton);
            QCOMPARE(Boxes(), QStringList(press, Told(LACKING_IO_FILE, "nVoltsToCounts")));
        }
        m_program->boxes.Clear();
        for (int press = 1; press <= 2; ++press) {
            PressPerform(MainForm->PerformDIOTest);
            QCOMPARE(Boxes(), QStringList(press, Told(LACKING_IO_FILE, "nDIOConfigureList")));
            auto *dio = qobject_cast<DIO_Form *>(DIOWindow.data());
            QVERIFY(dio && dio->isVisible());
        }
    }

    // The analog input window's ticks say each missing operation once while
    // the window is open; closed and opened again, once more.
    void ticksSayItOncePerWindow()
    {
        SetDriverLibraryFile(LACKING_IO_FILE);
        const QStringList once = {Told(LACKING_IO_FILE, "nAIRead"), Told(LACKING_IO_FILE, "nCountsToVolts")};
        QStringList expected;
        for (int open = 1; open <= 2; ++open) {
            PressPerform(MainForm->PerformAITest);
            auto *w = qobject_cast<AI_Form *>(AIWindow.data());
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->Unit_Name->text(), QStringLiteral("VELM-QM7 Multifunction VELM Unit at ") + kAddress);
            expected << once;
            for (int tick = 0; tick < 4; ++tick) {
                w->AITimer_Timer();
                QCOMPARE(Boxes(), expected);
            }
            QVERIFY(w->isVisible());
            w->close();
            QCOMPARE(TestWindowsLoaded(), 0);
        }
    }
};

QTEST_MAIN(MissingOperationTest)
#include "tst_missingoperation.moc"
