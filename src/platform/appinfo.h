#pragma once
#include <QString>

// The application's version information and its help-file setting, as the
// windows read them.
namespace App {

QString Title(); // "Velmtool"
int Major();
int Minor();
int Revision();
QString Comments();
QString LegalCopyright();

// Path of the help collection the Help menu opens. By default our collection
// in help/ beside the program, else the one in the build tree; an empty text
// means the program has no help.
QString HelpFile();
void SetHelpFile(const QString &path);
// Back to the default.
void ResetHelpFile();

} // namespace App
