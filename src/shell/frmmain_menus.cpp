// The File and Help menus.
#include "shell/frmmain.h"

void frmMain::mnuFilePrint_Click() {}
void frmMain::mnuFileExit_Click() {}
void frmMain::mnuHelpContents_Click() {}
void frmMain::mnuHelpSearch_Click() {}
void frmMain::mnuHelpAbout_Click() {}
