#include "unitsimulator.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace velmsim {
namespace {

std::runtime_error sysError(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

void makeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        throw sysError("tcgetattr");
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    t.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        throw sysError("tcsetattr");
}

// The four characters after the value in an address reply. The host drops
// them unread; this unit sends ":" and a checksum of the value.
std::string tail(const std::string &value)
{
    unsigned sum = 0;
    for (unsigned char c : value)
        sum += c;
    char buf[8];
    std::snprintf(buf, sizeof buf, ":%03X", sum & 0xFFFu);
    return buf;
}

bool startsWith(const std::string &s, const std::string &prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

UnitSimulator::UnitSimulator()
{
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw sysError("pipe");
}

UnitSimulator::~UnitSimulator()
{
    Stop();
    if (m_fd >= 0)
        close(m_fd);
    if (m_slaveFd >= 0)
        close(m_slaveFd);
    close(m_wake[0]);
    close(m_wake[1]);
}

std::string UnitSimulator::OpenPty()
{
    m_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throw sysError("posix_openpt");
    if (grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)
        throw sysError("unlockpt");
    char name[128];
    if (ptsname_r(m_fd, name, sizeof name) != 0)
        throw sysError("ptsname");
    m_path = name;
    m_slaveFd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveFd < 0)
        throw sysError("open " + m_path);
    // Raw from the start: no echo, no CR to LF, no line editing. A host that
    // opens the port and closes it again restores these.
    makeRaw(m_slaveFd);
    start();
    return m_path;
}

void UnitSimulator::OpenDevice(const std::string &path)
{
    m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throw sysError("open " + path);
    makeRaw(m_fd);
    m_path = path;
    start();
}

void UnitSimulator::start()
{
    const int flags = fcntl(m_fd, F_GETFL);
    fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void UnitSimulator::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    const char b = 1;
    (void)!write(m_wake[1], &b, 1);
    m_thread.join();
}

void UnitSimulator::SetIdentityCode(const std::string &code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_code = code;
}

void UnitSimulator::SetPaceMicros(int micros)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paceMicros = micros < 0 ? 0 : micros;
}

void UnitSimulator::SetFaults(const UnitFaults &faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

void UnitSimulator::SetSettings(const UnitSettings &settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = settings;
}

UnitSettings UnitSimulator::Settings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

std::vector<std::string> UnitSimulator::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void UnitSimulator::ClearLines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

void UnitSimulator::SetLineHook(std::function<void(const std::string &)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hook = std::move(hook);
}

std::string UnitSimulator::ReplyTo(const std::string &line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (line == "@@@@") {
        m_awake = true;
        m_attentionAnswer.clear();
        if (!m_faults.lateAttentionAnswer.empty())
            m_attentionAnswer = m_faults.lateAttentionAnswer + (m_faults.crlf ? "\r\n" : "\r");
        return {};
    }
    std::string late = std::move(m_attentionAnswer);
    m_attentionAnswer.clear();
    return late + answer(line);
}

std::string UnitSimulator::answer(const std::string &line)
{
    if (!m_awake || m_faults.silent || m_faults.flood)
        return {};
    if (!m_faults.ignoreCommand.empty() && startsWith(line, m_faults.ignoreCommand))
        return {};

    std::string reply;
    auto setting = [this](char letter) -> std::string * {
        switch (letter) {
        case 'i': return &m_settings.ip;
        case 's': return &m_settings.subnet;
        case 'g': return &m_settings.gateway;
        case 'e': return &m_settings.ethernet;
        default: return nullptr;
        }
    };
    if (line == "dr") {
        reply = "D" + m_code;
    } else if (line == "nre") {
        reply = "Ne" + m_settings.ethernet;
    } else if (line.size() == 3 && startsWith(line, "nr") && setting(line[2])) {
        const std::string &value = *setting(line[2]);
        reply = std::string("N") + line[2] + value + tail(value);
    } else if (line.size() >= 2 && line[0] == 'n' && setting(line[1])) {
        std::string *value = setting(line[1]);
        *value = line.substr(2);
        reply = std::string("N") + line[1] + *value + tail(*value);
    } else {
        return {}; // not a command this unit knows
    }
    if (m_faults.wrongCase)
        for (char &c : reply)
            c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c)))
                                                            : char(std::toupper(static_cast<unsigned char>(c)));
    reply += m_faults.crlf ? "\r\n" : "\r";
    return reply;
}

bool UnitSimulator::SendUnasked(const std::string &bytes)
{
    int before = 0;
    if (m_slaveFd >= 0)
        ioctl(m_slaveFd, FIONREAD, &before);
    size_t done = 0;
    for (int i = 0; done < bytes.size() && i < 5000; ++i) {
        const ssize_t w = write(m_fd, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += size_t(w);
            m_sent += uint64_t(w);
        } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else {
            usleep(1000);
        }
    }
    if (done < bytes.size())
        return false;
    if (m_slaveFd < 0)
        return true;
    // A pty hands written bytes to the other side's queue a moment later.
    for (int i = 0; i < 5000; ++i) {
        int queued = 0;
        ioctl(m_slaveFd, FIONREAD, &queued);
        if (size_t(queued) >= size_t(before) + bytes.size())
            return true;
        usleep(1000);
    }
    return false;
}

bool UnitSimulator::pauseUntil(std::chrono::steady_clock::time_point t)
{
    for (;;) {
        if (m_stop)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= t)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(t - now).count();
        if (left > 2000) {
            pollfd p{m_wake[0], POLLIN, 0};
            poll(&p, 1, static_cast<int>(left / 1000) - 1);
        } else {
            // Short waits by deadline, so per-byte pacing does not drift.
            std::this_thread::sleep_until(t);
        }
    }
}

void UnitSimulator::send(const std::string &bytes)
{
    int pace;
    int late;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pace = m_paceMicros;
        late = m_faults.lateLineEndMs;
    }
    size_t bodyEnd = bytes.size();
    while (bodyEnd > 0 && (bytes[bodyEnd - 1] == '\r' || bytes[bodyEnd - 1] == '\n'))
        --bodyEnd;

    auto writeAll = [this](const char *p, size_t n) {
        while (n > 0 && !m_stop) {
            const ssize_t w = write(m_fd, p, n);
            if (w > 0) {
                p += w;
                n -= size_t(w);
                m_sent += uint64_t(w);
            } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p2[2] = {{m_fd, POLLOUT, 0}, {m_wake[0], POLLIN, 0}};
                poll(p2, 2, 100);
            } else {
                return; // the line is gone; nothing to answer to
            }
        }
    };

    const auto lateEnd = [&] {
        return late <= 0 || pauseUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(late));
    };
    if (pace == 0) {
        writeAll(bytes.data(), bodyEnd);
        if (lateEnd())
            writeAll(bytes.data() + bodyEnd, bytes.size() - bodyEnd);
        return;
    }
    // The whole reply is queued now: each byte leaves one pace after the one
    // before, by deadline, so a late wake-up does not stretch the rest.
    m_nextTx = std::max(m_nextTx, std::chrono::steady_clock::now());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == bodyEnd && late > 0) {
            if (!lateEnd())
                return;
            m_nextTx = std::chrono::steady_clock::now();
        }
        m_nextTx += std::chrono::microseconds(pace);
        if (!pauseUntil(m_nextTx)) // the byte is on the wire until then
            return;
        writeAll(&bytes[i], 1);
    }
}

void UnitSimulator::handleByte(char c)
{
    int pace;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pace = m_paceMicros;
    }
    if (pace > 0) {
        // The host's byte is on the wire for its own time too.
        m_nextRx += std::chrono::microseconds(pace);
        if (!pauseUntil(m_nextRx))
            return;
    }
    if (c != '\r' && c != '\n') {
        if (m_partial.size() < 4096) // a line no unit would take; don't grow without end
            m_partial += c;
        return;
    }
    if (m_partial.empty())
        return;
    const std::string line = std::move(m_partial);
    m_partial.clear();
    std::function<void(const std::string &)> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
        hook = m_hook;
    }
    if (hook)
        hook(line);
    bool hangUp;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hangUp = !m_faults.hangUpOn.empty() && startsWith(line, m_faults.hangUpOn);
    }
    if (hangUp) {
        // Like a unit unplugged: both ends of our side close, so the host's
        // port sees the line hang up. Said before it happens, so that whoever
        // sees the line closed also sees HungUp().
        m_hungUp = true;
        close(m_fd);
        m_fd = -1;
        if (m_slaveFd >= 0)
            close(m_slaveFd);
        m_slaveFd = -1;
        return;
    }
    const std::string reply = ReplyTo(line);
    if (!reply.empty())
        send(reply);
}

void UnitSimulator::run()
{
    char buf[256];
    // What a flood sends: every byte but CR and LF, over and over.
    char junk[4096];
    for (size_t i = 0, b = 0; i < sizeof junk; ++i, ++b) {
        while (b % 256 == '\r' || b % 256 == '\n')
            ++b;
        junk[i] = char(b % 256);
    }
    while (!m_stop) {
        bool flooding;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            flooding = m_faults.flood;
        }
        pollfd p[2] = {{m_fd, short(POLLIN | (flooding ? POLLOUT : 0)), 0}, {m_wake[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            break;
        if (p[0].revents & (POLLERR | POLLNVAL))
            return;
        if (p[0].revents & POLLOUT) {
            const ssize_t w = write(m_fd, junk, sizeof junk);
            if (w > 0)
                m_sent += uint64_t(w);
            if (!(p[0].revents & (POLLIN | POLLHUP)))
                continue;
        }
        m_busy = true;
        const ssize_t n = read(m_fd, buf, sizeof buf);
        if (n <= 0) {
            m_busy = false;
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // A pty master reads EIO while no one has the other side open.
            pollfd w{m_wake[0], POLLIN, 0};
            poll(&w, 1, 50);
            continue;
        }
        // The bytes read together were sent together: they arrive one pace
        // apart from now, or from the end of those still arriving.
        m_nextRx = std::max(m_nextRx, std::chrono::steady_clock::now());
        for (ssize_t i = 0; i < n && !m_stop && !m_hungUp; ++i) {
            handleByte(buf[i]);
            ++m_handled;
        }
        m_busy = false;
        if (m_hungUp)
            return;
    }
}

} // namespace velmsim
