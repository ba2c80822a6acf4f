/*
 * Shared test helpers: a recorder that stands in for every message box and answers it, a temporary
 * settings store, a fixture that starts the program and unloads it, and small functions that act
 * on windows as a user would. The recorder installs its responder on construction and removes it
 * on destruction, so boxes are recorded only while a recorder lives.
 */
#include "testsupport.h"

#include "platform/form.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/testwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QDir>
#include <QEvent>
#include <QSettings>

MsgBoxRecorder::MsgBoxRecorder()
{
    SetMsgBoxResponder([this](const MsgBoxCall &call) {
        m_calls.append(call);
        if (m_hook)
            m_hook(call);
        // Queued answers are used first in, first out, one per box.
        if (!m_answers.empty()) {
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        // Only the low three bits of the style are compared, so a Yes/No box with other bits added
        // still gets Yes; every other style gets OK.
        return (call.style & 7) == vbYesNo ? int(vbYes) : int(vbOK);
    });
}

MsgBoxRecorder::~MsgBoxRecorder()
{
    SetMsgBoxResponder({});
}

QStringList MsgBoxRecorder::Texts() const
{
    QStringList texts;
    for (const MsgBoxCall &c : m_calls)
        texts << c.text;
    return texts;
}

TempSettings::TempSettings()
{
    // Points user-scope INI settings at the temporary directory, so the program reads and writes
    // no settings outside this test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

QString TempSettings::FilePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("VELMTESKORA/VELMTESKORA.ini"));
}

MainWindowFixture::MainWindowFixture()
{
    Main();
}

MainWindowFixture::~MainWindowFixture()
{
    UnloadAllForms();
}

frmMain *MainWindowFixture::Window() const
{
    return MainForm;
}

void UnloadAllForms()
{
    const QList<Form *> forms = Form::Forms();
    // The list is copied before unloading and walked from its end; the contains check skips forms
    // that an earlier Unload already took out, so none is unloaded twice.
    for (int i = forms.size() - 1; i >= 0; --i)
        if (Form::Forms().contains(forms[i]))
            forms[i]->Unload();
    // Sending the posted DeferredDelete events runs pending deletions now rather than during a
    // later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int TestWindowsLoaded()
{
    int n = 0;
    for (Form *f : Form::Forms())
        n += qobject_cast<TestWindow *>(f) != nullptr;
    return n;
}

void ClickTab(frmMain *w, int number, Qt::MouseButton button)
{
    // Tab numbers start at 1, so number 3 clicks the centre of tab index 2.
    QTest::mouseClick(w->TabStrip1, button, Qt::NoModifier, w->TabStrip1->tabRect(number - 1).center());
}

void PressPerform(QPushButton *button)
{
    ClickTab(MainForm, 3);
    // QVERIFY returns from this function on failure, so a hidden button is never clicked.
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

QList<QWidget *> VisibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}
