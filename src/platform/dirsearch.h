#pragma once
#include <QString>

// The name of the first normal file that matches pathname, or "" when none
// does. The last part of pathname is a file name that may hold the wildcards
// * and ?, matched whatever the case; read-only files count, hidden ones,
// directories and special files do not. Both / and \ separate directories.
QString Dir(const QString &pathname);
