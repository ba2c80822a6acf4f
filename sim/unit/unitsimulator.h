#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmsim {

// Ways a simulated unit can misbehave.
struct UnitFaults {
    bool silent = false;        // answers nothing at all
    bool crlf = false;          // ends its lines with CR LF instead of CR
    bool wrongCase = false;     // every letter of a reply in the other case
    std::string ignoreCommand;  // commands starting with this go unanswered ("nri")
    int lateLineEndMs = 0;      // the line end follows the rest of a reply this late
    std::string hangUpOn;       // on a line starting with this the unit goes away: its end of the line closes
    // Answers the attention sequence with this line, late: only once the next
    // command has come in, just before that command's reply.
    std::string lateAttentionAnswer;
    // Not a unit at all: sends without pause, as fast as the line takes it,
    // and never a line end; answers nothing.
    bool flood = false;
};

// The four network settings a unit keeps.
struct UnitSettings {
    std::string ip = "10.0.0.50";
    std::string subnet = "255.255.255.0";
    std::string gateway = "10.0.0.1";
    std::string ethernet = "0.32.77.18.52.86";
};

// A VELM unit on the far end of a serial line: a pty it creates (or a real
// device), answered from its own thread with the configuration protocol.
// Commands are taken only after the attention sequence "@@@@" has been seen.
class UnitSimulator {
public:
    UnitSimulator();
    ~UnitSimulator();
    UnitSimulator(const UnitSimulator &) = delete;
    UnitSimulator &operator=(const UnitSimulator &) = delete;

    // Creates a pty and starts answering on it; returns the path the host
    // opens (/dev/pts/N). Throws std::runtime_error.
    std::string OpenPty();
    // Answers on a serial device instead (9600 8N1, raw).
    void OpenDevice(const std::string &path);
    const std::string &Path() const { return m_path; }
    void Stop();

    // The identity code answered to "dr": C510, C520, C521, C530, C531, or
    // any other four characters for a unit the host does not know.
    void SetIdentityCode(const std::string &code);
    // Time per byte in both directions; 1042 us is 9600 bit/s. 0: at once.
    void SetPaceMicros(int micros);
    void SetFaults(const UnitFaults &faults);
    void SetSettings(const UnitSettings &settings);
    UnitSettings Settings() const;

    // Every line received, attention sequences included, in order.
    std::vector<std::string> Lines() const;
    void ClearLines();
    // Called on the simulator's thread with each line received.
    void SetLineHook(std::function<void(const std::string &)> hook);

    // Bytes taken from the line and fully handled (replies sent), and bytes
    // sent. With Idle(), a test can tell that nothing more is coming.
    uint64_t BytesHandled() const { return m_handled.load(); }
    uint64_t BytesSent() const { return m_sent.load(); }
    bool Idle() const { return !m_busy.load(); }
    // True once the unit went away (the hangUpOn fault).
    bool HungUp() const { return m_hungUp.load(); }

    // Bytes the unit sends unasked (line noise, a start-up banner), at once,
    // while the host sends nothing. On a pty it waits (up to 5 s) until they
    // sit in the host's receive queue, so they are there before the host's
    // next read; false if they did not get there.
    bool SendUnasked(const std::string &bytes);

    // The reply to one command line, line end included; empty for none.
    // Faults of timing (pace, late line end) are applied when sending.
    std::string ReplyTo(const std::string &line);

private:
    std::string answer(const std::string &line); // ReplyTo less a late attention answer
    void start();
    void run();
    void handleByte(char c);
    void send(const std::string &bytes);
    bool pauseUntil(std::chrono::steady_clock::time_point t); // false when stopping

    int m_fd = -1;
    int m_slaveFd = -1; // keeps a pty from hanging up while the host has it closed
    int m_wake[2] = {-1, -1};
    std::string m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    std::string m_code = "C520";
    int m_paceMicros = 0;
    UnitFaults m_faults;
    UnitSettings m_settings;
    std::vector<std::string> m_lines;
    std::function<void(const std::string &)> m_hook;
    bool m_awake = false;
    std::string m_attentionAnswer; // owed since the last attention sequence

    std::string m_partial;
    std::chrono::steady_clock::time_point m_nextRx{}, m_nextTx{};
    std::atomic<uint64_t> m_handled{0}, m_sent{0};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_hungUp{false};
};

} // namespace velmsim
