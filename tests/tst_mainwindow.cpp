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
#include <QSettings>
#include <QTabBar>
#include <QtTest>

namespace {
// A window that records the order in which windows are unloaded.
class Probe : public Form {
public:
    Probe(QStringList &log, QString name) : m_log(log), m_name(std::move(name)) {}

protected:
    void Form_Unload(int16_t &) override { m_log << m_name; }

private:
    QStringList &m_log;
    QString m_name;
};

void selectTab(frmMain *w, int number)
{
    w->TabStrip1->setCurrentIndex(number - 1);
    w->Tabstrip1_Click();
}

QString stored(const TempSettings &s, const char *key)
{
    QSettings ini(s.FilePath(), QSettings::IniFormat);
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
        QCOMPARE(w->IPAddress->text(), QStringLiteral("111.111.111.111"));
        QCOMPARE(w->SubnetMask->text(), QStringLiteral("255.255.255.0"));
        QCOMPARE(w->GatewayAddress->text(), QStringLiteral("111.111.111.1"));
        QCOMPARE(w->EthernetAddress->text(), QStringLiteral("0.32.77.0.0.0"));
        QCOMPARE(w->IPLabel->text(), w->IPAddress->text());
        QCOMPARE(w->SubnetLabel->text(), w->SubnetMask->text());
        QCOMPARE(w->GatewayLabel->text(), w->GatewayAddress->text());
        QCOMPARE(w->EthernetLabel->text(), w->EthernetAddress->text());
        for (QLabel *l : {w->CurrentIP, w->CurrentSubnet, w->CurrentGateway, w->CurrentEthernet})
            QCOMPARE(l->text(), QStringLiteral("Press Attach to VELM..."));
        QCOMPARE(w->COMPortList->currentText(), QStringLiteral("COM1"));
        QCOMPARE(w->MSComm1().CommPort(), int16_t(1));
        QCOMPARE(w->MSComm1().Settings(), QStringLiteral("9600,N,8,1"));
        QCOMPARE(w->MSComm1().InputLen(), int16_t(0));
        QVERIFY(!w->MSComm1().PortOpen());
        QCOMPARE(w->sbStatusBar->Text(),
                 QStringLiteral("Enter the IP address, subnet mask, and other information for the VELM."));
        QVERIFY(w->Frame1[0]->isVisible());
        QVERIFY(!w->Frame1[1]->isVisible());
        QVERIFY(!w->Frame1[2]->isVisible());
        QCOMPARE(w->OuterHeightTwips(), 7385.0f);
        QCOMPARE(w->windowTitle(), QStringLiteral("VELM TESKORA"));
        QCOMPARE(AIWindowOpen, vbFalse);
        QCOMPARE(AOWindowOpen, vbFalse);
        QCOMPARE(DIOWindowOpen, vbFalse);
        QCOMPARE(SerialWindowOpen, vbFalse);
        QCOMPARE(Form::Forms().size(), 1);
    }

    void addressesSurviveARestartEmptyOnesIncluded()
    {
        TempSettings settings;
        {
            MainWindowFixture fx;
            fx.Window()->IPAddress->setText(QStringLiteral("10.0.0.5"));
            fx.Window()->SubnetMask->setText(QString());
        }
        QCOMPARE(stored(settings, "IP"), QStringLiteral("10.0.0.5"));
        QCOMPARE(stored(settings, "Subnet"), QString());
        // Unchanged values are written too.
        QCOMPARE(stored(settings, "Gateway"), QStringLiteral("111.111.111.1"));
        QCOMPARE(stored(settings, "Ethernet"), QStringLiteral("0.32.77.0.0.0"));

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
        selectTab(w, 2);
        QCOMPARE(w->sbStatusBar->Text(),
                 QStringLiteral("Select the serial port to which the VELM is connected.  Click Attach to VELM to "
                                "read the current configuration."));
        QVERIFY(w->Frame1[1]->isVisible() && !w->Frame1[0]->isVisible());
        selectTab(w, 3);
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
        selectTab(w, 2);
        // A port that cannot open: an error box, but the write went ahead.
        qputenv("VELMTESKORA_COM1", "/nonexistent/velm-port");
        w->WriteIPAddress_Click();
        qunsetenv("VELMTESKORA_COM1");
        boxes.Clear();
        selectTab(w, 2); // the same tab: nothing
        QCOMPARE(boxes.Calls().size(), 0);
        selectTab(w, 3);
        QCOMPARE(boxes.Calls().size(), 1);
        QCOMPARE(boxes.Calls()[0].title, QStringLiteral("Reminder"));
        QCOMPARE(boxes.Calls()[0].text,
                 QStringLiteral("Don't forget to cycle power to the VELM unit before attempting to communicate with "
                                "it over Ethernet."));
        selectTab(w, 2);
        selectTab(w, 1);
        QCOMPARE(boxes.Calls().size(), 1);
    }

    void addressLockNests()
    {
        TempSettings settings;
        MainWindowFixture fx;
        frmMain *w = fx.Window();
        const QList<QLineEdit *> boxes{w->IPAddress, w->SubnetMask, w->GatewayAddress, w->EthernetAddress};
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
        Main();
        auto *probe = new Probe(log, QStringLiteral("probe"));
        probe->Load();
        MainForm->IPAddress->setText(QStringLiteral("192.0.2.7"));
        MainForm->close(); // the close box
        QVERIFY(Form::Forms().isEmpty());
        QCOMPARE(log, QStringList{QStringLiteral("probe")});
        QCOMPARE(stored(settings, "IP"), QStringLiteral("192.0.2.7"));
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
        QVERIFY(Form::Forms().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void secondUnloadOfAClosingWindowDoesNothing()
    {
        QStringList log;
        struct Reentrant : Probe {
            using Probe::Probe;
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
