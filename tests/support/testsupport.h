#pragma once
#include "platform/msgbox.h"

#include <QList>
#include <Qt>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <memory>

class frmMain;
class QPushButton;
class QWidget;

// Records every message box and answers it (OK, or the next queued answer).
class MsgBoxRecorder {
public:
    MsgBoxRecorder();
    ~MsgBoxRecorder();
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    // Run inside the box, before it returns: lets a test look at the state
    // of the program while a box is open.
    void OnBox(std::function<void(const MsgBoxCall &)> hook) { m_hook = std::move(hook); }
    const QList<MsgBoxCall> &Calls() const { return m_calls; }
    QStringList Texts() const;
    void Clear() { m_calls.clear(); }

private:
    QList<MsgBoxCall> m_calls;
    std::deque<int> m_answers;
    std::function<void(const MsgBoxCall &)> m_hook;
};

// A settings store of its own in a temporary directory.
class TempSettings {
public:
    TempSettings();
    QString Path() const { return m_dir.path(); }
    QString FilePath() const; // the ini file of the application's store

private:
    QTemporaryDir m_dir;
};

// Runs Main() and gives the main window; unloads it again (and every window
// left) at the end of the scope.
class MainWindowFixture {
public:
    MainWindowFixture();
    ~MainWindowFixture();
    frmMain *Window() const;
};

// One test's program: its own settings store, recorded message boxes and the
// main window, torn down in the reverse order.
struct ProgramFixture {
    TempSettings settings;
    MsgBoxRecorder boxes;
    MainWindowFixture main;
};

// Unloads every loaded window and lets deferred deletes run.
void UnloadAllForms();

// Test windows loaded now (closing ones are no longer loaded).
int TestWindowsLoaded();

// Windows the user can see, the main window included.
QList<QWidget *> VisibleWindows();

// A click on tab number (1 to 3) of the main window's strip, as a user makes it.
void ClickTab(frmMain *w, int number, Qt::MouseButton button = Qt::LeftButton);

// The user's way to a test: the "Test" tab, then one of its Perform buttons.
void PressPerform(QPushButton *button);
