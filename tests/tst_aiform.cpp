// The analog input test window against the simulated driver library: what
// its load sets up per unit model, what each tick sends and shows, and how it
// takes the driver's failures.
#include "simwindow.h"
#include "testsupport.h"

#include "session/dqxtypew.h"
#include "session/ndqxw.h"
#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/ai_form.h"

#include "../sim/driver/simctl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The address typed into the main window; velmsim_set_model ties a unit model to this same
// address.
const QString kAddress = QStringLiteral("111.111.111.111");

// The channel list as the simulator's log writes it.
QString ChannelList(int16_t gain, int16_t range, int16_t mode)
{
    // Sixteen entries of the form {channel,gain,range,mode,-1}; only channels 0 to 7 carry the
    // mode and 8 to 15 always log 0, so ChannelList(1, 4, 0) starts "[{0,1,4,0,-1},{1,1,4,0,-1}".
    QStringList entries;
    for (int i = 0; i < 16; ++i)
        entries << QStringLiteral("{%1,%2,%3,%4,-1}").arg(i).arg(gain).arg(range).arg(i < 8 ? mode : 0);
    return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString Shown(int16_t count, int16_t gain, int16_t range)
{
    // The expected label text: the count turned into volts by the driver library's own conversion,
    // four decimals in the default locale with no group separator, then " V"; under a German
    // locale the decimal mark is a comma.
    double volts = 0;
    nCountsToVolts(count, gain, range, &volts);
    return QLocale().toString(volts, 'f', 4).remove(QLocale().groupSeparator()) + QStringLiteral(" V");
}

QLabel *Value(AI_Form *w, int channel)
{
    return w->findChild<QLabel *>(QStringLiteral("AI%1").arg(channel));
}

// Inputs frozen at distinct counts, both signs.
int16_t CountOf(int channel)
{
    // Channel 0 reads -11000 and channel 15 reads 11500, in steps of 1500, so every label differs
    // and both signs appear.
    return int16_t(channel * 1500 - 11000);
}
} // namespace

class AiFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFixture> m_program;

    // Calls the main window's analog input handler directly, not through the Test tab; returns
    // null when AIWindow holds no AI_Form.
    AI_Form *Launch()
    {
        MainForm->PerformAITest_Click();
        return qobject_cast<AI_Form *>(AIWindow.data());
    }

private Q_SLOTS:
    void init()
    {
        // The locale is fixed before the window is built, so labels use a period unless a row sets
        // another.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        velmsim_reset();
        // Frozen inputs keep each channel at its set count, so every read returns what CountOf
        // gives.
        velmsim_freeze_inputs(1);
        for (int i = 0; i < 16; ++i)
            velmsim_set_ai_count(i, CountOf(i));
        // MainForm exists only once the fixture is built, so the address is typed after it.
        m_program = std::make_unique<ProgramFixture>();
        MainForm->IPAddress->setText(kAddress);
    }
    void cleanup()
    {
        // The program is torn down before the locale is restored.
        m_program.reset();
        QLocale::setDefault(QLocale::system());
    }

    void valueLabelsStandBesideTheirChannels()
    {
        AI_Form w;
        for (int k = 0; k < 16; ++k) {
            const auto *caption = w.findChild<QLabel *>(QStringLiteral("Channel_%1").arg(k));
            QVERIFY(caption);
            QCOMPARE(caption->text(), QStringLiteral("Channel %1:").arg(k));
            QVERIFY(Value(&w, k));
            // Each value label sits on its caption's line, to its right, and starts empty; the
            // hidden interval box holds the timer's default of 1000 ms.
            QCOMPARE(Value(&w, k)->y(), caption->y());
            QVERIFY(Value(&w, k)->x() > caption->x());
            QCOMPARE(Value(&w, k)->text(), QString());
        }
        QVERIFY(w.TimerInterval->isHidden());
        QCOMPARE(w.TimerInterval->text(), QStringLiteral("1000"));
        QVERIFY(!w.AITimer->isActive());
        QCOMPARE(w.AITimer->interval(), 1000);
    }

    void unitWithoutAnalogInputs_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("digital") << 0xC510 << "VELM-QD7 Digital VELM Unit";
        QTest::newRow("serial, 2 ports") << 0xC530 << "VELM-QS5-1 Serial/Ethernet Unit (2 Ports)";
        QTest::newRow("serial, 4 ports") << 0xC531 << "VELM-QS5-2 Serial/Ethernet Unit (4 Ports)";
        QTest::newRow("unknown code") << 0x1234 << "Unknown hardware component";
    }
    void unitWithoutAnalogInputs()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        velmsim_set_model(kAddress.toLatin1().constData(), int16_t(code));
        AI_Form *w = Launch();
        QVERIFY(w && w->isVisible());
        // A unit without analog inputs leaves all three lists empty and disabled, never starts the
        // timer and sends nothing to the driver, yet the window still opens and names the unit.
        for (QComboBox *list : {w->Range_Combo, w->Gain_Combo, w->Input_Config_Combo}) {
            QVERIFY(!list->isEnabled());
            QCOMPARE(list->count(), 0);
        }
        QVERIFY(!w->AITimer->isActive());
        QCOMPARE(w->Unit_Name->text(), name + QStringLiteral(" at ") + kAddress);
        QCOMPARE(AIWindowOpen, vbTrue);
        QVERIFY(SimLog({QStringLiteral("nAIConfigureList")}).isEmpty());
        QVERIFY(SimLog({QStringLiteral("nAIRead")}).isEmpty());
        QVERIFY(m_program->boxes.Calls().isEmpty());
    }

    void firstTickSendsTheListAndShowsEveryChannel_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("QM7, period") << 0xC520 << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("QM9, comma") << 0xC521 << QLocale(QLocale::German, QLocale::Germany);
    }
    void firstTickSendsTheListAndShowsEveryChannel()
    {
        QFETCH(int, code);
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        velmsim_set_model(kAddress.toLatin1().constData(), int16_t(code));
        AI_Form *w = Launch();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->Range_Combo->currentText(), QStringLiteral("+/-10V"));
        QCOMPARE(w->Gain_Combo->currentText(), QStringLiteral("1"));
        QCOMPARE(w->Input_Config_Combo->currentText(), QStringLiteral("Single-Ended"));
        QVERIFY(w->AITimer->isActive());
        QCOMPARE(w->AITimer->interval(), 1000);
        QCOMPARE(w->Unit_Name->text(), (code == 0xC520 ? QStringLiteral("VELM-QM7 Multifunction VELM Unit")
                                                       : QStringLiteral("VELM-QM9 16-bit Multifunction VELM Unit"))
                                           + QStringLiteral(" at ") + kAddress);
        QCOMPARE(AIWindowOpen, vbTrue);

        velmsim_log_clear();
        w->AITimer_Timer();
        const QStringList configure = SimLog({QStringLiteral("nAIConfigureList")});
        QCOMPARE(configure.size(), 1);
        // The first tick always sends the list, with a count of 16 and the defaults gain 1, range
        // 4, mode 0.
        QVERIFY2(configure[0].contains(QStringLiteral(", 16, ") + ChannelList(1, 4, 0)), qPrintable(configure[0]));
        QCOMPARE(SimLog({QStringLiteral("nAIRead")}).size(), 1);
        // Each tick reads once after any configuration.
        QVERIFY(SimLog({QStringLiteral("nAIRead")})[0].contains(QStringLiteral(", 100, 1, ")));
        for (int i = 0; i < 16; ++i)
            QCOMPARE(Value(w, i)->text(), Shown(CountOf(i), 1, 4));
        // The labels must use the locale's own decimal mark.
        QVERIFY(Value(w, 0)->text().contains(locale.decimalPoint()));
        QVERIFY(m_program->boxes.Calls().isEmpty());
    }

    // Choices made before the first tick and again before the second: what
    // the second tick sends and shows.
    void choiceTakesEffectAtTheNextTick_data()
    {
        // Positions are indexes into the gain, range and input configuration lists; -1 clears that
        // list's selection.
        QTest::addColumn<QList<int>>("before");  // gain, range, input configuration positions
        QTest::addColumn<QList<int>>("changed"); // the same before the second tick
        QTest::addColumn<QString>("sent");       // "" when no list goes out
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("after");   // list positions after the tick
        const QList<int> start{0, 0, 0};
        // With no change since the first tick, the second sends no list and only reads.
        QTest::newRow("no change") << start << start << QString() << 16 << start;
        QTest::newRow("gain 100") << start << QList<int>{2, 0, 0} << ChannelList(100, 4, 0) << 16
                                  << QList<int>{2, 0, 0};
        QTest::newRow("gain 10, 0-10V") << start << QList<int>{1, 1, 0} << ChannelList(10, 1, 0) << 16
                                        << QList<int>{1, 1, 0};
        QTest::newRow("differential") << start << QList<int>{0, 0, 1} << ChannelList(1, 4, 1) << 8
                                      << QList<int>{0, 0, 1};
        QTest::newRow("single-ended again") << QList<int>{0, 0, 1} << start << ChannelList(1, 4, 0) << 16
                                            << start;
        // Clearing the gain sends gain 1 and puts the gain list back at position 0.
        QTest::newRow("no gain selected") << QList<int>{1, 0, 0} << QList<int>{-1, 0, 0} << ChannelList(1, 4, 0)
                                          << 16 << start;
        // Clearing the range sends nothing and puts the range list back at position 0.
        QTest::newRow("no range selected") << start << QList<int>{0, -1, 0} << QString() << 16 << start;
        // Clearing the input configuration sends the differential mode and shows 8 channels, while
        // that list stays unselected.
        QTest::newRow("no input configuration selected")
            << start << QList<int>{0, 0, -1} << ChannelList(1, 4, 1) << 8 << QList<int>{0, 0, -1};
    }
    void choiceTakesEffectAtTheNextTick()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, changed);
        QFETCH(QString, sent);
        QFETCH(int, shown);
        QFETCH(QList<int>, after);
        AI_Form *w = Launch();
        const auto choose = [w](const QList<int> &p) {
            w->Gain_Combo->setCurrentIndex(p[0]);
            w->Range_Combo->setCurrentIndex(p[1]);
            w->Input_Config_Combo->setCurrentIndex(p[2]);
        };
        choose(before);
        w->AITimer_Timer();
        choose(changed);
        velmsim_log_clear();
        w->AITimer_Timer();

        const QStringList configure = SimLog({QStringLiteral("nAIConfigureList")});
        if (sent.isEmpty()) {
            QCOMPARE(configure.size(), 0);
        } else {
            QCOMPARE(configure.size(), 1);
            QVERIFY2(configure[0].contains(sent), qPrintable(configure[0]));
        }
        QCOMPARE(SimLog({QStringLiteral("nAIRead")}).size(), 1);
        // Gain and range follow the positions after the tick: gain positions 0, 1, 2 give 1, 10,
        // 100 and any other gives 1; range position 1 gives 1, any other 4. For "gain 10, 0-10V"
        // the positions {1, 1, 0} give gain 10 and range 1.
        const int gain = QList<int>{1, 10, 100}.value(after[0], 1);
        const int range = after[1] == 1 ? 1 : 4;
        for (int i = 0; i < 16; ++i)
            QCOMPARE(Value(w, i)->text(), i < shown ? Shown(CountOf(i), gain, range) : QString());
        QCOMPARE((QList<int>{w->Gain_Combo->currentIndex(), w->Range_Combo->currentIndex(),
                             w->Input_Config_Combo->currentIndex()}),
                 after);
    }

    void refusedListIsNotResentWhileTheChoiceStays()
    {
        // The configure call fails once with error 5, on the first tick.
        velmsim_script("nAIConfigureList", 0, 5, 1);
        AI_Form *w = Launch();
        w->AITimer_Timer();
        QCOMPARE(m_program->boxes.Texts(), QStringList{QStringLiteral("Error in nAIConfigureList:  error =  5\r\n")});
        QCOMPARE(m_program->boxes.Calls()[0].title, QStringLiteral("Driver Error!!!"));
        QCOMPARE(Value(w, 15)->text(), Shown(CountOf(15), 1, 4)); // the read went on
        velmsim_log_clear();
        w->AITimer_Timer();
        // The refused list is not sent again while the choice stays; a new gain sends it, and no
        // second message appears.
        QCOMPARE(SimLog({QStringLiteral("nAIConfigureList")}).size(), 0);
        w->Gain_Combo->setCurrentIndex(1);
        w->AITimer_Timer();
        QCOMPARE(SimLog({QStringLiteral("nAIConfigureList")}).size(), 1);
        QCOMPARE(m_program->boxes.Calls().size(), 1);
    }

    void failedReadShowsWhatTheReadingsHold()
    {
        velmsim_script("nAIRead", 0, 7, 1);
        AI_Form *w = Launch();
        w->AITimer_Timer();
        QCOMPARE(m_program->boxes.Texts(), QStringList{QStringLiteral("Error in nAIRead:  error =  7\r\n")});
        // A failed first read leaves every label at zero volts.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(Value(w, i)->text(), QStringLiteral("0.0000 V"));

        // A later failure keeps the readings of the last read that wrote them.
        w->AITimer_Timer();
        // Channel 3 changes only before the failing read, so its label still showing the old count
        // proves that read wrote nothing.
        velmsim_set_ai_count(3, 1);
        velmsim_script("nAIRead", 0, 7, 1);
        w->AITimer_Timer();
        QCOMPARE(Value(w, 3)->text(), Shown(CountOf(3), 1, 4));
    }

    void busyCallsAreRepeatedWithoutAMessage()
    {
        AI_Form *w = Launch();
        // Busy twice and then success gives three configure calls, busy three times gives four
        // reads; busy answers are retried within one tick and show no message.
        velmsim_script("nAIConfigureList", 0, NDQX_BUSY, 2);
        velmsim_script("nAIRead", 0, NDQX_BUSY, 3);
        velmsim_log_clear();
        w->AITimer_Timer();
        QCOMPARE(SimLog({QStringLiteral("nAIConfigureList")}).size(), 3);
        QCOMPARE(SimLog({QStringLiteral("nAIRead")}).size(), 4);
        QVERIFY(m_program->boxes.Calls().isEmpty());
        QCOMPARE(Value(w, 0)->text(), Shown(CountOf(0), 1, 4));
    }

    void intervalBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("interval");
        // Only a whole number above zero within 32-bit range, blanks around it allowed, sets the
        // interval; anything else leaves 1000, and the timer keeps running either way.
        QTest::newRow("whole number") << "250" << 250;
        QTest::newRow("blanks around it") << " 500 " << 500;
        QTest::newRow("zero") << "0" << 1000;
        QTest::newRow("negative") << "-5" << 1000;
        QTest::newRow("fraction") << "12.5" << 1000;
        QTest::newRow("letters") << "abc" << 1000;
        QTest::newRow("empty") << "" << 1000;
        QTest::newRow("past 32 bits") << "3000000000" << 1000;
    }
    void intervalBox()
    {
        QFETCH(QString, text);
        QFETCH(int, interval);
        AI_Form *w = Launch();
        w->TimerInterval->setText(text);
        QCOMPARE(w->AITimer->interval(), interval);
        QVERIFY(w->AITimer->isActive());
    }
};

QTEST_MAIN(AiFormTest)
#include "tst_aiform.moc"
