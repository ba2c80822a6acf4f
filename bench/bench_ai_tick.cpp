// CPU time of one analog input tick on a multifunction unit: sixteen channels
// read, converted and shown, against the simulated driver library. Prints the
// figure; the goal is at most 1 ms of CPU per tick.
#include "testsupport.h"

#include "../sim/driver/simctl.h"
#include "shell/appsetup.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/ai_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double CpuMilliseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(app); // the program's own font: label drawing is part of the tick
    const long ticks = argc > 1 ? std::atol(argv[1]) : 20000;
    velmsim_reset();
    ProgramFixture program;

    MainForm->IPAddress->setText(QStringLiteral("111.111.111.111"));
    MainForm->PerformAITest_Click();
    auto *window = qobject_cast<AI_Form *>(AIWindow.data());
    if (!window || !window->isVisible()) {
        std::fprintf(stderr, "the analog input window did not open\n");
        return 1;
    }
    window->AITimer->stop(); // ticks are driven here

    for (int i = 0; i < 100; ++i) // warm up; the first tick also sends the channel list
        window->AITimer_Timer();

    const double start = CpuMilliseconds();
    for (long i = 0; i < ticks; ++i) {
        window->AITimer_Timer();
        if (i % 1000 == 999)
            velmsim_log_clear(); // keep the simulator's log from growing
    }
    const double perTick = (CpuMilliseconds() - start) / double(ticks);

    std::printf("analog input tick, 16 channels: %.4f ms CPU per tick over %ld ticks (goal: at most 1 ms)\n",
                perTick, ticks);
    if (!program.boxes.Calls().isEmpty())
        std::printf("note: %lld message boxes during the run\n",
                    static_cast<long long>(program.boxes.Calls().size()));
    return 0;
}
