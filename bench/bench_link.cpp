// The configuration link against the unit simulator on a pty:
//  (a) a whole Attach at 9600 bit/s: wall time against the wire time of the
//      bytes exchanged (target: at most 1.05 times);
//  (b) a read that gets no answer: CPU time against its 10 s (target: at
//      most 2%);
//  (c) a read on a device that sends without pause and never a line end:
//      the bytes the control holds and the reply text stay under their
//      bounds, the peak memory stays flat, and the read still ends after
//      its five attempts. The wait reads every byte as it comes, so it keeps
//      one core busy for those 10 s.
#include "link/module1link.h"
#include "platform/msgbox.h"
#include "platform/serialcontrol.h"
#include "platform/tickcount.h"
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
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int kBaud = 9600;
constexpr int kPaceMicros = 10'000'000 / kBaud; // start, 8 data and stop bit

// CPU time of the process (RUSAGE_SELF) or of the calling thread (RUSAGE_THREAD).
double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage r{};
    getrusage(who, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// The serial control opened on COMn, with COMn pointed at the simulator's pty.
void openOnSimulator(MSComm &comm, velmsim::UnitSimulator &unit, int port)
{
    qputenv(QByteArray("VELMTESKORA_COM") + QByteArray::number(port), QByteArray::fromStdString(unit.OpenPty()));
    comm.setCommPort(int16_t(port));
    comm.setPortOpen(true);
}

long peakRssKiB()
{
    long kib = -1;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                kib = std::strtol(line + 6, nullptr, 10);
        std::fclose(f);
    }
    return kib;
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
    MSComm comm;
    openOnSimulator(comm, unit, 2);
    QString reply;
    const double c0 = cpuSeconds(), t0 = now();
    const bool ok = ReadUnitIPAddress(comm, reply);
    const double cpu = cpuSeconds() - c0, wall = now() - t0;
    comm.setPortOpen(false);
    std::printf("read with no answer: %s, wall %.2f s, CPU %.3f s = %.2f%% (target <= 2%%)\n",
                ok ? "answered?" : "false", wall, cpu, 100.0 * cpu / wall);
    return ok ? 1 : 0;
}
int readWhileFlooded()
{
    velmsim::UnitSimulator device;
    velmsim::UnitFaults flood;
    flood.flood = true;
    device.SetFaults(flood);
    MSComm comm;
    openOnSimulator(comm, device, 3);
    // Real time, with a look at the control at every pass of the wait. A
    // control that holds far too much stops the flood before it takes the
    // machine's memory.
    qint64 held = 0;
    SetTickSource([&] {
        held = std::max(held, comm.BytesHeld());
        if (held > (qint64(256) << 20))
            device.SetFaults({});
        const auto t = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
    });
    const long rss0 = peakRssKiB();
    const uint64_t sent0 = device.BytesSent();
    QString reply;
    const double c0 = cpuSeconds(RUSAGE_THREAD), t0 = now();
    const bool ok = ReadUnitIPAddress(comm, reply);
    const double cpu = cpuSeconds(RUSAGE_THREAD) - c0, wall = now() - t0;
    SetTickSource({});
    comm.setPortOpen(false);
    std::printf("read on a flooding line: %s, wall %.2f s, CPU %.2f s = %.0f%%; device sent %.1f MiB; "
                "peak held %lld bytes (bound %lld); reply %lld characters (bound %d); peak RSS %+ld KiB\n",
                ok ? "answered?" : "false", wall, cpu, 100.0 * cpu / wall,
                double(device.BytesSent() - sent0) / (1 << 20), static_cast<long long>(held),
                static_cast<long long>(MSComm::MaxUnreadBytes), static_cast<long long>(reply.size()), MaxReplyChars,
                peakRssKiB() - rss0);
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
    rc |= readWhileFlooded();
    MainForm->Unload();
    return rc;
}
