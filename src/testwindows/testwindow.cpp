#include "testwindows/testwindow.h"

#include "session/session.h"
#include "shell/frmmain.h"
#include "shell/module1.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

TestWindow::TestWindow(QPointer<Form> &windowObject, VbBool &openFlag)
    : m_windowObject(windowObject), m_openFlag(openFlag)
{
    // A utility window: fixed border, no minimise or maximise, kept off the taskbar.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void TestWindow::TakeAddressLock()
{
    MainForm->EnableAddressEntry(false);
}

bool TestWindow::OpenSessionChecked()
{
    OpenSession(m_unitAddress);
    if (Closed())
        return false; // a lost connection during the begin closed this window
    if (SessionHandle <= 0) {
        MainForm->formLoadErr = vbTrue;
        return false;
    }
    return true;
}

void TestWindow::SetUnitNameCaption(QLabel *unitName)
{
    unitName->setTextFormat(Qt::PlainText); // the address is as typed: never read as markup
    unitName->setText(UnitModelName + QStringLiteral(" at ") + m_unitAddress);
}

void TestWindow::SetOpenFlag()
{
    if (!Closed())
        m_openFlag = vbTrue;
}

void TestWindow::Form_Unload(int16_t &Cancel)
{
    (void)Cancel;
    if (QTimer *timer = WindowTimer())
        timer->stop();
    ReleaseOwn();
    CloseSession(m_unitAddress);
    if (m_windowObject)
        m_windowObject->Unload(); // this window itself, already closing: nothing happens
    m_openFlag = vbFalse;
    MainForm->EnableAddressEntry(true);
}

void LaunchTestWindow(QPointer<Form> &windowObject, VbBool &openFlag,
                      const std::function<TestWindow *()> &create)
{
    // One press tells a missing driver operation once, however often the
    // closing, the load and the set-up call it.
    MissingOperationScope press;
    if (openFlag != vbFalse) {
        if (windowObject)
            windowObject->Unload();
        openFlag = vbFalse;
    }
    TestWindow *window = create();
    windowObject = window;
    window->SetUnitAddress(MainForm->IPAddress->text());
    MainForm->formLoadErr = vbFalse;
    QPointer<TestWindow> guard(window);
    window->Load();
    if (!guard || !guard->IsLoaded())
        return; // closed during its own load (lost connection)
    if (MainForm->formLoadErr != vbFalse)
        window->Unload();
    else
        window->Show(vbModeless);
}
