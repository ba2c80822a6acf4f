#pragma once
// Test windows against the simulated driver library, for suites that link it.
#include "../../sim/driver/simctl.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testsupport.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

// Lines of the simulated library's log whose operation is one of
// `operations` (all lines when empty), oldest first.
inline QStringList SimLog(const QStringList &operations = {})
{
    QStringList lines;
    for (int i = 0; i < velmsim_log_count(); ++i) {
        const QString line = QString::fromLatin1(velmsim_log_line(i));
        if (operations.isEmpty() || operations.contains(line.section(QLatin1Char('('), 0, 0)))
            lines << line;
    }
    return lines;
}

// The operation names of the simulated library's log, oldest first.
inline QStringList SimOperations()
{
    QStringList names;
    for (const QString &line : SimLog())
        names << line.section(QLatin1Char('('), 0, 0);
    return names;
}

// Runs `hook` with the operation's name as each call of the simulated
// library is entered, before it does anything, for as long as it lives.
class SimCallHook {
public:
    explicit SimCallHook(std::function<void(const QString &operation)> hook) : m_hook(std::move(hook))
    {
        velmsim_on_call(&SimCallHook::Entered, this);
    }
    ~SimCallHook() { velmsim_on_call(nullptr, nullptr); }
    SimCallHook(const SimCallHook &) = delete;
    SimCallHook &operator=(const SimCallHook &) = delete;

private:
    static void Entered(const char *operation, void *self)
    {
        static_cast<SimCallHook *>(self)->m_hook(QString::fromLatin1(operation));
    }
    std::function<void(const QString &)> m_hook;
};

// A fresh simulated library, a main window with its own settings store and a
// recorder for the message boxes.
struct SimWindowFixture {
    SimWindowFixture() { velmsim_reset(); }
    TempSettings settings;
    MsgBoxRecorder boxes;
    MainWindowFixture main;

    // Presses a Test-page button with every unit of the given model; the
    // window of the kind, or null when none is left.
    template <typename W>
    W *Launch(int16_t model, void (frmMain::*launcher)(), const QPointer<Form> &window)
    {
        velmsim_set_default_model(model);
        (MainForm->*launcher)();
        return qobject_cast<W *>(window.data());
    }
};
