#pragma once
#include <QString>

// The per-user settings store, shaped like the calls the windows make.
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
// Returns false when the store could not be written.
bool SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value);
