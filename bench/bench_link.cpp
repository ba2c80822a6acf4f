// The configuration link against the unit simulator on a pty:
//  (a) a whole Attach at 9600 bit/s: wall time against the wire time of the
//      bytes exchanged (target: at most 1.05 times);
//  (b) a read that gets no answer: CPU time against its 10 s (target: at
//      most 2%).
#include "link/module1link.h"
#include "platform/msgbox.h"
#include "platform/serialcontrol.h"
#include "shell/frmmain.h"
#include "shell/module1.h"
#include "unitsimulator.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int kBaud = 9600;
constexpr int kPaceMicros = 10'000'000 / kBaud; // start, 8 data and stop bit

double cpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int attachAt9600()
{
    velmsim::UnitSimulator unit;
    unit.SetPaceMicros(kPaceMicros);
    qputenv("VELMTESKORA_COM1", QByteArray::fromStdString(unit.OpenPty()));

    const int runs = 7;
    std::vector<double> walls;
    double wire = 0;
    for (int i = 0; i < runs; ++i) {
        const uint64_t in0 = unit.BytesHandled(), out0 = unit.BytesSent();
        const double t0 = now();
        MainForm->TalkToCOMPort_Click();
        const double wall = now() - t0;
        const uint64_t bytes = (unit.BytesHandled() - in0) + (unit.BytesSent() - out0);
        wire = double(bytes) * kPaceMicros / 1e6;
        walls.push_back(wall);
        std::printf("attach %d: %llu bytes, wall %.1f ms, wire %.1f ms, ratio %.3f\n", i + 1,
                    static_cast<unsigned long long>(bytes), wall * 1e3, wire * 1e3, wall / wire);
    }
    // A busy machine wakes the simulator late; the best run shows the program.
    std::sort(walls.begin(), walls.end());
    std::printf("attach at %d bit/s: wire %.1f ms; wall best %.1f ms = %.3f, median %.1f ms = %.3f "
                "(target <= 1.05)\n",
                kBaud, wire * 1e3, walls.front() * 1e3, walls.front() / wire, walls[walls.size() / 2] * 1e3,
                walls[walls.size() / 2] / wire);
    if (MainForm->CurrentEthernet->text() != QString::fromStdString(unit.Settings().ethernet)) {
        std::printf("attach did not read the unit\n");
        return 1;
    }
    return 0;
}

int readWithNoAnswer()
{
    velmsim::UnitSimulator unit;
    velmsim::UnitFaults silent;
    silent.silent = true;
    unit.SetFaults(silent);
    qputenv("VELMTESKORA_COM2", QByteArray::fromStdString(unit.OpenPty()));

    MSComm comm;
    comm.setCommPort(2);
    comm.setPortOpen(true);
    QString reply;
    const double c0 = cpuSeconds(), t0 = now();
    const bool ok = ReadUnitIPAddress(comm, reply);
    const double cpu = cpuSeconds() - c0, wall = now() - t0;
    comm.setPortOpen(false);
    std::printf("read with no answer: %s, wall %.2f s, CPU %.3f s = %.2f%% (target <= 2%%)\n",
                ok ? "answered?" : "false", wall, cpu, 100.0 * cpu / wall);
    return ok ? 1 : 0;
}
} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QTemporaryDir store; // keep the user's own settings out of it
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    SetMsgBoxResponder([](const MsgBoxCall &box) {
        std::printf("box: %s\n", qPrintable(box.text));
        return int(vbOK);
    });
    Main();
    int rc = attachAt9600();
    rc |= readWithNoAnswer();
    MainForm->Unload();
    return rc;
}
