// velm-unit-sim: a simulated VELM unit on a pty. Prints the pty's path, then
// answers the configuration protocol until it is killed.
#include "unitsimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {
// Prints the option list on stderr. It runs on an unknown option, on --help or -h, and when an
// option that needs a value comes last.
void usage(const char *argv0)
{
    std::cerr << "usage: " << argv0 << " [options]\n"
              << "  --model CODE      identity code: C510, C520 (default), C521, C530, C531, or any\n"
              << "                    four characters for a unit the host does not know\n"
              << "  --baud N          pace replies and commands as at N bit/s (9600 for a real line)\n"
              << "  --pace-us N       time per byte in microseconds (0: at once, the default)\n"
              << "  --device PATH     answer on this serial device instead of a new pty\n"
              << "  --ip A --subnet A --gateway A --ethernet A   the unit's settings at start\n"
              << "  --silent          answer nothing\n"
              << "  --crlf            end replies with CR LF\n"
              << "  --wrong-case      send replies with every letter in the other case\n"
              << "  --ignore CMD      leave commands starting with CMD unanswered (e.g. nri)\n"
              << "  --late-eol MS     send each reply's line end MS milliseconds late\n"
              << "  --hang-up-on CMD  go away (close the line) on a command starting with CMD\n"
              << "  --late-attention-answer LINE  answer the attention sequence with LINE, sent\n"
              << "                    only just before the reply to the next command\n"
              << "  --flood           send without pause and never a line end; answer nothing\n"
              << "  --log             print every line received on stderr\n";
}
} // namespace

int main(int argc, char **argv)
{
    velmsim::UnitFaults faults;
    velmsim::UnitSettings settings;
    std::string model = "C520", device;
    int pace = 0;
    bool log = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and advances i so the loop does not read it again as
        // an option. If the option is last, it prints usage and exits with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage(argv[0]);
                std::exit(2);
            }
            return argv[++i];
        };
        // Accepts only a whole decimal from 0 to 10000000. It rejects an empty value, trailing
        // characters such as "12x", and negatives, then exits with status 2. The upper bound keeps
        // the value within int.
        auto number = [&]() {
            const std::string v = value();
            char *end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0 || n > 10000000) {
                std::cerr << a << ": not a number: " << v << "\n";
                std::exit(2);
            }
            return int(n);
        };
        // For --baud, pace is 10000000 / b microseconds, ten bit times per byte. For example, 9600
        // gives 1041 µs per byte, and 0 means no pacing. A later --baud or --pace-us overrides an
        // earlier one.
        if (a == "--model") model = value();
        else if (a == "--baud") { const int b = number(); pace = b > 0 ? 10000000 / b : 0; }
        else if (a == "--pace-us") pace = number();
        else if (a == "--device") device = value();
        else if (a == "--ip") settings.ip = value();
        else if (a == "--subnet") settings.subnet = value();
        else if (a == "--gateway") settings.gateway = value();
        else if (a == "--ethernet") settings.ethernet = value();
        else if (a == "--silent") faults.silent = true;
        else if (a == "--crlf") faults.crlf = true;
        else if (a == "--wrong-case") faults.wrongCase = true;
        else if (a == "--ignore") faults.ignoreCommand = value();
        else if (a == "--late-eol") faults.lateLineEndMs = number();
        else if (a == "--hang-up-on") faults.hangUpOn = value();
        else if (a == "--late-attention-answer") faults.lateAttentionAnswer = value();
        else if (a == "--flood") faults.flood = true;
        else if (a == "--log") log = true;
        else {
            usage(argv[0]);
            // --help and -h exit with status 0; any other unknown option exits with status 2.
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }

    // Block the stop signals before the simulator's thread starts, so only
    // sigwait below takes them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    // The mask is inherited by threads created after this call, which includes the simulator's
    // reader thread started inside OpenPty or OpenDevice.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        // Constructing the simulator or opening a line can throw, for example when the pipe, the
        // pty or the device cannot be opened. The catch below reports the error and exits with
        // status 1.
        velmsim::UnitSimulator unit;
        // Settings go in before OpenPty or OpenDevice, because those calls start the thread that
        // answers commands.
        unit.SetIdentityCode(model);
        unit.SetPaceMicros(pace);
        unit.SetFaults(faults);
        unit.SetSettings(settings);
        if (log)
            unit.SetLineHook([](const std::string &line) { std::cerr << "unit got: " << line << std::endl; });
        if (device.empty())
            unit.OpenPty();
        else
            unit.OpenDevice(device);
        std::cout << unit.Path() << std::endl; // endl flushes: a script reads this line
        int sig = 0;
        // Blocks until SIGINT, SIGTERM or SIGHUP arrives. Which signal it was does not matter.
        sigwait(&stop, &sig);
        // Wakes the reader thread through its pipe and joins it, so it has finished before the
        // destructor closes the descriptors.
        unit.Stop();
    } catch (const std::exception &e) {
        std::cerr << "velm-unit-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
