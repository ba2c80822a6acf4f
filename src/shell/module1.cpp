/*
 * Holds the program-wide state: the main window, a guarded pointer and an open flag for each test
 * kind, and one status text per tab. Main fills the texts, shows the main window modeless, clears
 * every open flag and then calls InitSession.
 */
#include "shell/module1.h"

#include "platform/form.h"
#include "platform/statusbar.h"
#include "session/session.h"
#include "shell/frmmain.h"

frmMain *MainForm = nullptr;
QPointer<Form> AIWindow;
VbBool AIWindowOpen = vbFalse;
QPointer<Form> SerialWindow;
VbBool SerialWindowOpen = vbFalse;
QPointer<Form> AOWindow;
VbBool AOWindowOpen = vbFalse;
QPointer<Form> DIOWindow;
VbBool DIOWindowOpen = vbFalse;
QString StatusTexts[3];

void ShowStatusText(StatusBar &bar, int16_t &tab)
{
    // The tab number is 1-based, from 1 to 3: tab 2 shows StatusTexts[1].
    bar.SetText(StatusTexts[tab - 1]);
}

void Main()
{
    StatusTexts[0] = QStringLiteral("Enter the IP address, subnet mask, and other information for the VELM.");
    StatusTexts[1] = QStringLiteral("Select the serial port to which the VELM is connected.  Click Attach to VELM "
                                    "to read the current configuration.");
    StatusTexts[2] = QStringLiteral("Select a test to open a test window of that type for the VELM specified on "
                                    "the Configuration page.");

    MainForm = new frmMain;
    MainForm->Show(vbModeless);

    AIWindowOpen = vbFalse;
    SerialWindowOpen = vbFalse;
    AOWindowOpen = vbFalse;
    DIOWindowOpen = vbFalse;

    InitSession();
}
