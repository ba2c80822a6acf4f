/*
 * Reads and writes per-user settings in an INI file chosen by the application name, which serves
 * as both the organization and the application. Each call opens the store anew, so no settings
 * object is shared between calls.
 */
#include "platform/settings.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {
QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    const QVariant v = store.value(keyPath(section, key));
    // A missing key gives an invalid QVariant, so the caller's default is returned.
    if (!v.isValid())
        return defaultValue;
    // An edited file may hold a list ("a, b"); it is still text to us.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

bool SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    store.setValue(keyPath(section, key), value);
    // sync() writes the file now, so the status check below reflects this write.
    store.sync();
    return store.status() == QSettings::NoError && store.isWritable();
}
