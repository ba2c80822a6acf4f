#include "platform/dirsearch.h"

#include <QDir>

QString Dir(const QString &pathname)
{
    QString path = pathname;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return QString();
    const QDir dir(slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash)));
    // Files only: no directories, no hidden files, no devices, FIFOs or sockets.
    const QStringList found = dir.entryList({name}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : found.first();
}
