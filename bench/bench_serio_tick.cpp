// CPU time of one receive tick of the serial test window on a four-port unit,
// against the simulated driver library: idle ports, and every port receiving.
// Prints the figures; the goal is at most 1 ms of CPU per tick.
#include "testsupport.h"

#include "../sim/driver/simctl.h"
#include "session/dqxtypew.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "testwindows/serio_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double CpuMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

void Report(const char *what, std::vector<double> &samples)
{
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double s : samples)
        sum += s;
    const auto at = [&](double q) { return samples[size_t(q * double(samples.size() - 1))]; };
    std::printf("%-44s ticks %6zu  mean %8.1f us  median %8.1f us  p99 %8.1f us  max %8.1f us\n", what,
                samples.size(), sum / double(samples.size()), at(0.5), at(0.99), samples.back());
}

// bytesPerPort 0: idle ports. lineBreak: a CR closes the line in every chunk.
std::vector<double> Run(SERIO_Form *w, int ticks, int bytesPerPort, bool lineBreak)
{
    QByteArray chunk(bytesPerPort, 'x');
    if (lineBreak && bytesPerPort > 0)
        chunk[bytesPerPort - 1] = '\r';
    std::vector<double> samples;
    samples.reserve(size_t(ticks));
    for (int t = 0; t < ticks; ++t) {
        for (int port = 0; port < 4 && bytesPerPort > 0; ++port)
            velmsim_serial_inject(port, reinterpret_cast<const uint8_t *>(chunk.constData()), int(chunk.size()));
        const double start = CpuMicroseconds();
        w->Receive_Input_Data_Timer_Timer();
        samples.push_back(CpuMicroseconds() - start);
        if (t % 256 == 0)
            velmsim_log_clear(); // keep the simulator's log from growing
    }
    return samples;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmsim_reset();
    TempSettings settings;
    MsgBoxRecorder boxes;
    MainWindowFixture fixture;

    velmsim_set_default_model(MODEL_QS5_2);
    MainForm->IPAddress->setText(QStringLiteral("10.0.0.7"));
    MainForm->PerformSerialTest_Click();
    auto *w = qobject_cast<SERIO_Form *>(SerialWindow.data());
    if (!w || w->PortCount != 4) {
        std::fprintf(stderr, "the serial test window did not open on a four-port unit\n");
        return 1;
    }
    w->Receive_Input_Data_Timer->stop(); // ticks are driven here

    const int ticks = 4000;
    Run(w, 200, 32, true); // warm up
    std::printf("serial receive tick, four ports (goal: at most 1000 us of CPU)\n");
    auto idle = Run(w, ticks, 0, false);
    Report("idle ports", idle);
    auto lines = Run(w, ticks, 64, true);
    Report("64 bytes per port, each chunk ends a line", lines);
    auto open = Run(w, ticks, 200, false);
    Report("200 bytes per port, no CR (line at its bound)", open);
    if (!boxes.Calls().isEmpty())
        std::printf("note: %lld message boxes during the run\n", static_cast<long long>(boxes.Calls().size()));
    return 0;
}
