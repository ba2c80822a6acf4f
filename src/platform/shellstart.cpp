/*
 * Starts a program detached from this one, or hands the path to a starter that tests install. Both
 * report failure as a process id of 0 or less, which Shell turns into ShellError.
 */
#include "platform/shellstart.h"

#include <QProcess>

namespace {
ProgramStarter &starter()
{
    static ProgramStarter s;
    return s;
}

qint64 startDetached(const QString &program)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, {}, QString(), &pid))
        return 0;
    return pid;
}
} // namespace

void SetProgramStarter(ProgramStarter s)
{
    starter() = std::move(s);
}

qint64 Shell(const QString &pathName, int windowStyle)
{
    (void)windowStyle;
    if (pathName.isEmpty())
        throw ShellError("No program to start.");
    const qint64 pid = starter() ? starter()(pathName) : startDetached(pathName);
    if (pid <= 0)
        throw ShellError(("Cannot start the program " + pathName + ".").toStdString());
    return pid;
}
