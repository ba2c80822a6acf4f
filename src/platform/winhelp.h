#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>

class QWidget;
class HelpViewer;

// Help commands.
constexpr uint32_t HELP_CONTENTS = 0x0003;
constexpr uint32_t HELP_PARTIALKEY = 0x0105;

// A run-time failure of the help engine: the help file cannot be opened.
class HelpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The help engine: opens the help collection lpszHelp (a path in the
// system's 8-bit encoding) in our help window, owned by hWndMain.
// HELP_CONTENTS shows its contents and first page; HELP_PARTIALKEY shows its
// search with the keyword that dwData points to (a 0-terminated 8-bit text;
// empty or null: nothing typed). Returns nonzero once the request is taken,
// 0 for any other command. Throws HelpError when the file cannot be opened.
int32_t WinHelp(QWidget *hWndMain, const char *lpszHelp, uint32_t uCommand, const void *dwData);

// Tests put an engine of their own in place of the real one; an empty function
// restores it.
using HelpEngine = std::function<int32_t(QWidget *, const char *, uint32_t, const void *)>;
void SetHelpEngine(HelpEngine engine);

// The help window the real engine opened, while it is open.
HelpViewer *CurrentHelpViewer();
