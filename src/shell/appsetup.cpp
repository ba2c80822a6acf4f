#include "shell/appsetup.h"

#include "platform/appinfo.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

void SetUpApplication(QApplication &app)
{
    QApplication::setApplicationName(App::Title());
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(App::Major()).arg(App::Minor()).arg(App::Revision()));
    QApplication::setOrganizationName(QStringLiteral("VELMTESKORA"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/velmtool.png")));
    // The windows are laid out in twips for an 8-point face at 96 dpi.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // A touch narrower, so the longest captions fit their fixed label widths.
    font.setStretch(94);
    QApplication::setFont(font);
}
