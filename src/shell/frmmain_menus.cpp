// The File and Help menus.
#include "platform/appinfo.h"
#include "platform/msgbox.h"
#include "platform/printform.h"
#include "platform/winhelp.h"
#include "shell/frmabout.h"
#include "shell/frmmain.h"

#include <QFile>

namespace {
// Contents and Search differ only in the help command.
void showHelp(frmMain *window, uint32_t command)
{
    const QString helpFile = App::HelpFile();
    // When no help file is recorded, the message carries the window's title and no help is
    // started.
    if (helpFile.isEmpty()) {
        MsgBox(QStringLiteral("Unable to display Help Contents. There is no Help associated with this project."),
               vbOKOnly | vbInformation, window->windowTitle());
        return;
    }
    try {
        const int16_t noKeyword = 0; // for the search: nothing typed
        // encodeName gives the path in the file system's 8-bit encoding, which WinHelp's char
        // pointer needs.
        const QByteArray path = QFile::encodeName(helpFile);
        WinHelp(window, path.constData(), command, &noKeyword);
    } catch (const std::exception &e) {
        // A failure inside WinHelp shows the exception's own text.
        MsgBox(QString::fromStdString(e.what()), vbOKOnly);
    }
}
} // namespace

void frmMain::mnuFilePrint_Click()
{
    const QString why = PrintForm(this);
    // PrintForm returns an empty string on success and otherwise a reason, which is shown inside
    // the message.
    if (!why.isEmpty())
        MsgBox(QStringLiteral("Nothing was printed: %1.").arg(why), vbOKOnly);
}

void frmMain::mnuFileExit_Click()
{
    Unload();
}

void frmMain::mnuHelpContents_Click()
{
    showHelp(this, HELP_CONTENTS);
}

void frmMain::mnuHelpSearch_Click()
{
    showHelp(this, HELP_PARTIALKEY);
}

void frmMain::mnuHelpAbout_Click()
{
    auto *about = new frmAbout;
    // The About box is shown modal, with this window as its owner.
    about->Show(vbModal, this);
}
