#pragma once
#include "platform/vbtypes.h"

#include <QPointer>
#include <QString>

class Form;
class frmMain;
class StatusBar;

// Shared state of the program, alive for the whole run.
extern frmMain *MainForm;

// Newest window of each test kind (it may since have been unloaded) and
// whether one is set up.
extern QPointer<Form> AIWindow;
extern VbBool AIWindowOpen;
extern QPointer<Form> SerialWindow;
extern VbBool SerialWindowOpen;
extern QPointer<Form> AOWindow;
extern VbBool AOWindowOpen;
extern QPointer<Form> DIOWindow;
extern VbBool DIOWindowOpen;

extern QString StatusTexts[3];

// Puts the status text of a 1-based tab number into the bar.
void ShowStatusText(StatusBar &bar, int16_t &tab);

// Entry procedure: status texts, main window, flags, session state.
void Main();
