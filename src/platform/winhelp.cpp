/*
 * Routes help requests to a test engine when one is set, else to a single HelpViewer held in a
 * guarded pointer that turns null when the viewer is destroyed.
 */
#include "platform/winhelp.h"

#include "platform/helpviewer.h"

#include <QFile>
#include <QPointer>

namespace {
HelpEngine &engine()
{
    static HelpEngine e;
    return e;
}

QPointer<HelpViewer> &viewer()
{
    static QPointer<HelpViewer> v;
    return v;
}
} // namespace

void SetHelpEngine(HelpEngine e)
{
    engine() = std::move(e);
}

HelpViewer *CurrentHelpViewer()
{
    return viewer();
}

int32_t WinHelp(QWidget *hWndMain, const char *lpszHelp, uint32_t uCommand, const void *dwData)
{
    if (engine())
        return engine()(hWndMain, lpszHelp, uCommand, dwData);
    if (uCommand != HELP_CONTENTS && uCommand != HELP_PARTIALKEY)
        return 0;

    const QString path = QFile::decodeName(lpszHelp ? lpszHelp : "");
    HelpViewer *v = viewer();
    // The viewer is reused only for the same file and owner; otherwise it is replaced, and a
    // throwing constructor leaves viewer() null, since deleting the old viewer already cleared it.
    if (!v || v->CollectionFile() != path || v->parentWidget() != hWndMain) {
        delete v;
        v = new HelpViewer(path, hWndMain); // throws when the file cannot be opened
        viewer() = v;
    }
    if (uCommand == HELP_CONTENTS)
        v->ShowContents();
    else
        v->ShowSearch(QString::fromLocal8Bit(dwData ? static_cast<const char *>(dwData) : ""));
    return 1;
}
