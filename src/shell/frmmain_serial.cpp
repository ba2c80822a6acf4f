// Attach and the Write actions of the Program page.
#include "shell/frmmain.h"

void frmMain::TalkToCOMPort_Click() {}
void frmMain::WriteIPAddress_Click() {}
void frmMain::WriteSubnetMask_Click() {}
void frmMain::WriteGatewayAddress_Click() {}
void frmMain::WriteEthernetAddress_Click() {}
