// The Test page's launchers.
#include "shell/frmmain.h"

void frmMain::PerformAITest_Click() {}
void frmMain::PerformAOTest_Click() {}
void frmMain::PerformDIOTest_Click() {}
void frmMain::PerformSerialTest_Click() {}
