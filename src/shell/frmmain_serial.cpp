// Attach and the Write actions of the Program page.
#include "shell/frmmain.h"

#include "link/module1link.h"
#include "platform/msgbox.h"
#include "platform/serialcontrol.h"

#include <QComboBox>
#include <QLabel>
#include <exception>

namespace {
const QString kCommErrorTitle = QStringLiteral("Communication Error!!!");
}

int16_t frmMain::SelectedCommPort() const
{
    // Index 0 is COM1, so the third entry gives port 3.
    return static_cast<int16_t>(COMPortList->currentIndex() + 1);
}

void frmMain::OpenAndAttend()
{
    // The order matters: open, send the attention sequence, then drain the input, so the reads
    // that follow start from an empty buffer.
    MSComm1().setPortOpen(true);
    MSComm1().setOutput(QLatin1String(AttentionSequence));
    MSComm1().Input(); // InputLen is 0 here: throws away whatever came before
}

// Every failure of a serial action ends here, whatever raised it: the port,
// a reply too short for its strip, a unit picture that is missing.
void frmMain::SerialErrorExit()
{
    MsgBox(QStringLiteral("Error opening serial port.  Verify that the selected port actually exists on the "
                          "system."),
           vbOKOnly, kCommErrorTitle);
    // Only an open port is closed, since the failure may have come before or after opening.
    if (MSComm1().PortOpen())
        MSComm1().setPortOpen(false);
}

void frmMain::TalkToCOMPort_Click()
{
    // Set before the try, so the port chosen in the list is the one used even when opening fails.
    MSComm1().setCommPort(SelectedCommPort());
    try {
        OpenAndAttend();

        QString reply;
        const bool identified = ReadUnitID(MSComm1(), reply);
        bool lastRead = false;
        if (identified) {
            // The unit ID reply picks the unit picture from ImageList1.
            VELMImage->setPixmap(ImageList1.ListImages(reply));
            // Each of the first three reads updates its label only on success. A failed read
            // leaves the old text and does not raise the message by itself.
            if (ReadUnitIPAddress(MSComm1(), reply))
                CurrentIP->setText(reply);
            if (ReadUnitSubnetMask(MSComm1(), reply))
                CurrentSubnet->setText(reply);
            if (ReadUnitGatewayAddress(MSComm1(), reply))
                CurrentGateway->setText(reply);
            lastRead = ReadUnitEthernetAddress(MSComm1(), reply);
            if (lastRead)
                CurrentEthernet->setText(reply);
        }
        // Only a failed identification or a failed last (Ethernet) read raises the message. For
        // example, a failed IP read followed by a good Ethernet read shows no message.
        if (!identified || !lastRead)
            MsgBox(QStringLiteral("Error in serial communications with port COM") + QStringLiteral(" %1").arg(SelectedCommPort())
                       + QStringLiteral(".  Please verify that the VELM is connected to the selected port.  It may "
                                        "also be helpful to cycle power to the VELM unit."),
                   vbOKOnly, kCommErrorTitle);
        // The port is closed here on the normal path; the catch path closes it through
        // SerialErrorExit.
        MSComm1().setPortOpen(false);
    } catch (const std::exception &) {
        SerialErrorExit();
    }
}

void frmMain::WriteAddress(QLabel *mirror, bool (*write)(SerialControl &, QString &))
{
    AddressWritten = vbTrue; // before the port, so the reminder follows even a failed write
    MSComm1().setCommPort(SelectedCommPort());
    bool written = false;
    try {
        OpenAndAttend();
        // The value sent is the Program-page mirror label, which tracks the matching Configuration
        // edit.
        QString value = mirror->text();
        written = write(MSComm1(), value);
        // The port is closed before TalkToCOMPort_Click reopens it to read back the new settings.
        MSComm1().setPortOpen(false);
    } catch (const std::exception &) {
        SerialErrorExit();
        // After an exception, nothing is read back.
        return;
    }
    if (written)
        TalkToCOMPort_Click(); // show what the unit now holds
}

void frmMain::WriteIPAddress_Click()
{
    WriteAddress(IPLabel, WriteUnitIPAddress);
}

void frmMain::WriteSubnetMask_Click()
{
    WriteAddress(SubnetLabel, WriteUnitSubnetMask);
}

void frmMain::WriteGatewayAddress_Click()
{
    WriteAddress(GatewayLabel, WriteUnitGatewayAddress);
}

void frmMain::WriteEthernetAddress_Click()
{
    const int answer = MsgBox(QStringLiteral("Ethernet addresses are assigned at the factory and must be unique "
                                             "throughout the world.  Incorrectly programming an Ethernet address can "
                                             "cause your network to stop functioning.  Are you sure you want to "
                                             "program the new Ethernet address?"),
                              vbYesNo | vbQuestion | vbDefaultButton1, QStringLiteral("Warning!"));
    // Yes is the default button, so Enter confirms. Any answer but Yes leaves the unit untouched.
    if (answer != vbYes)
        return;
    WriteAddress(EthernetLabel, WriteUnitEthernetAddress);
}
