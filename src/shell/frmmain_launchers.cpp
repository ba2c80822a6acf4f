// The Test page's launchers.
#include "shell/frmmain.h"

#include "shell/module1.h"
#include "testwindows/ai_form.h"
#include "testwindows/ao_form.h"
#include "testwindows/dio_form.h"
#include "testwindows/serio_form.h"

// Each Test-page button hands LaunchTestWindow its window variable, its open flag and a factory.
// The factory lambda builds a new form only when LaunchTestWindow calls it.
void frmMain::PerformAITest_Click()
{
    LaunchTestWindow(AIWindow, AIWindowOpen, [] { return new AI_Form; });
}
void frmMain::PerformAOTest_Click()
{
    LaunchTestWindow(AOWindow, AOWindowOpen, [] { return new AO_Form; });
}
void frmMain::PerformDIOTest_Click()
{
    LaunchTestWindow(DIOWindow, DIOWindowOpen, [] { return new DIO_Form; });
}
void frmMain::PerformSerialTest_Click()
{
    LaunchTestWindow(SerialWindow, SerialWindowOpen, [] { return new SERIO_Form; });
}
