#pragma once
// The simulated driver library's log, for tests that link it.
#include "../../sim/driver/simctl.h"

#include <QString>
#include <QStringList>

// Lines of the log whose operation is one of `operations` (all lines when
// empty), oldest first.
inline QStringList SimLog(const QStringList &operations = {})
{
    QStringList lines;
    for (int i = 0; i < velmsim_log_count(); ++i) {
        const QString line = QString::fromLatin1(velmsim_log_line(i));
        const QString name = line.left(line.indexOf(QLatin1Char('(')));
        if (operations.isEmpty() || operations.contains(name))
            lines << line;
    }
    return lines;
}
