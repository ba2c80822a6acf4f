#pragma once
#include <QString>
#include <functional>
#include <stdexcept>

// Window styles for a started program. The windowing system places and
// focuses a new program's window itself, so the style is a wish.
enum VbAppWinStyle : int {
    vbHide = 0,
    vbNormalFocus = 1,
    vbMinimizedFocus = 2,
    vbMaximizedFocus = 3,
    vbNormalNoFocus = 4,
    vbMinimizedNoFocus = 6,
};

// A program that could not be started.
class ShellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts the program at pathName on its own, with no arguments and without a
// command shell, and returns its process id; nothing waits for it. Throws
// ShellError when it cannot be started.
qint64 Shell(const QString &pathName, int windowStyle = vbMinimizedFocus);

// Tests put a starter of their own in place of the real one; it returns the
// process id, or 0 when the start failed. An empty function restores the real one.
using ProgramStarter = std::function<qint64(const QString &program)>;
void SetProgramStarter(ProgramStarter starter);
