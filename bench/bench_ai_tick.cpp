// CPU time of one analog input tick on a multifunction unit: sixteen channels
// read, converted and shown. Run headless:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_ai_tick [ticks]
#include "platform/msgbox.h"
#include "shell/appsetup.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/ai_form.h"

#include "../sim/driver/simctl.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    QTemporaryDir settingsDir; // leave the user's own settings alone
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    const long ticks = argc > 1 ? std::atol(argv[1]) : 20000;
    int boxes = 0;
    SetMsgBoxResponder([&boxes](const MsgBoxCall &) { ++boxes; return int(vbOK); });

    velmsim_reset();
    Main();
    MainForm->IPAddress->setText(QStringLiteral("111.111.111.111"));
    MainForm->PerformAITest_Click();
    auto *window = qobject_cast<AI_Form *>(AIWindow.data());
    if (!window || !window->isVisible()) {
        std::fprintf(stderr, "the analog input window did not open\n");
        return 1;
    }
    window->AITimer->stop(); // ticks are driven here, not by the clock

    window->AITimer_Timer(); // the first tick also sends the channel list
    for (int i = 0; i < 100; ++i)
        window->AITimer_Timer();

    velmsim_log_clear();
    const double start = cpuSeconds();
    for (long i = 0; i < ticks; ++i) {
        window->AITimer_Timer();
        if (i % 1000 == 999)
            velmsim_log_clear(); // keep the simulator's call log from growing
    }
    const double perTickMs = (cpuSeconds() - start) * 1000.0 / double(ticks);

    std::printf("analog input tick, 16 channels: %.4f ms CPU per tick over %ld ticks (target: at most 1 ms)\n",
                perTickMs, ticks);
    std::printf("message boxes during the run: %d\n", boxes);
    window->Unload();
    MainForm->Unload();
    return 0;
}
