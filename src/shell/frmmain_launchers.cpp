// The Test page's launchers.
#include "shell/frmmain.h"

#include "shell/module1.h"
#include "testwindows/ai_form.h"
#include "testwindows/serio_form.h"

void frmMain::PerformAITest_Click()
{
    LaunchTestWindow(AIWindow, AIWindowOpen, [] { return new AI_Form; });
}
void frmMain::PerformAOTest_Click() {}
void frmMain::PerformDIOTest_Click() {}
void frmMain::PerformSerialTest_Click()
{
    LaunchTestWindow(SerialWindow, SerialWindowOpen, [] { return new SERIO_Form; });
}
