// The driver library as the program itself finds it. This suite is linked
// like velmtool (no driver library, no path to the simulated one), so only the
// ordinary library search can give it one. CTest runs it twice: missingLibrary
// with no driver library on the search path, simulatedLibrary with the
// simulated library's folder first on LD_LIBRARY_PATH.
#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testsupport.h"
#include "testwindows/ai_form.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <memory>

namespace {
const QString kAddress = QStringLiteral("111.111.111.111");

// Windows the user can see, the main window included.
QList<QWidget *> VisibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}
} // namespace

class TestDriverSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFixture> m_program;

    // The Test page's "Perform Analog Input Test", pressed as a user does.
    static void PressAnalogInputTest()
    {
        ClickTab(MainForm, 3);
        QVERIFY(MainForm->PerformAITest->isVisible());
        QTest::mouseClick(MainForm->PerformAITest, Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        MainForm->IPAddress->setText(kAddress);
    }
    void cleanup()
    {
        m_program.reset();
    }

    // One box naming the library at each press, no window, no session; each
    // press looks for the library again.
    void missingLibrary()
    {
        for (int press = 1; press <= 2; ++press) {
            PressAnalogInputTest();
            QCOMPARE(m_program->boxes.Calls().size(), press);
            const MsgBoxCall &box = m_program->boxes.Calls().last();
            QCOMPARE(box.title, QStringLiteral("Driver Error!!!"));
            QVERIFY2(box.text.contains(QLatin1String("libndqx_w3v.so")), qPrintable(box.text));
            QCOMPARE(SessionHandle, 0);
            QCOMPARE(int(SessionUseCount), 0);
            QCOMPARE(TestWindowsLoaded(), 0);
            QCOMPARE(AIWindowOpen, vbFalse);
            QCOMPARE(VisibleWindows(), QList<QWidget *>{MainForm});
        }
    }

    // The simulated unit answers: the window opens and names it.
    void simulatedLibrary()
    {
        PressAnalogInputTest();
        QVERIFY2(m_program->boxes.Calls().isEmpty(), qPrintable(m_program->boxes.Texts().join(QLatin1Char('|'))));
        auto *w = qobject_cast<AI_Form *>(AIWindow.data());
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->Unit_Name->text(), QStringLiteral("VELM-QM7 Multifunction VELM Unit at ") + kAddress);
        QVERIFY(SessionHandle > 0);
        QCOMPARE(int(SessionUseCount), 1);
    }
};

QTEST_MAIN(TestDriverSearch)
#include "tst_driversearch.moc"
