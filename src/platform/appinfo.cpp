/*
 * Answers the program's fixed title and version texts and keeps the help-file path as a setting.
 * HelpFile works out the default on first use and keeps it, SetHelpFile replaces it, and
 * ResetHelpFile clears it so that the next HelpFile works out the default again.
 */
#include "platform/appinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {
// A function-local static, made on first call; an empty optional means no path has been chosen
// yet.
std::optional<QString> &helpFileSetting()
{
    static std::optional<QString> path;
    return path;
}

QString defaultHelpFile()
{
    const QString name = QStringLiteral("help/Velmtool.qhc");
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(name);
#ifdef VELM_BUILD_HELP_FILE
    // The build-tree file is taken only when none lies beside the program and it exists.
    if (!QFileInfo::exists(besideProgram) && QFileInfo::exists(QStringLiteral(VELM_BUILD_HELP_FILE)))
        return QStringLiteral(VELM_BUILD_HELP_FILE);
#endif
    return besideProgram;
}
} // namespace

namespace App {

QString Title() { return QStringLiteral("Velmtool"); }
int Major() { return 3; }
int Minor() { return 0; }
int Revision() { return 31; }

QString Comments()
{
    return QStringLiteral("VELM TESKORA can be used to configure an VELM unit with an IP address, subnet mask, "
                          "and gateway address.  It can also be used to test functionality of a configured "
                          "VELM unit.");
}

QString LegalCopyright()
{
    return QStringLiteral("Copyright \u00A9 2026 the VELM TESKORA developers. All rights reserved.");
}

QString HelpFile()
{
    if (!helpFileSetting())
        helpFileSetting() = defaultHelpFile();
    return *helpFileSetting();
}

void SetHelpFile(const QString &path) { helpFileSetting() = path; }

void ResetHelpFile() { helpFileSetting().reset(); }

} // namespace App
