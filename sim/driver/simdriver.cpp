// The simulated driver library: the 19 operations of ndqx_w3v over a
// simulated unit, with the control functions of simctl.h.
#include "simctl.h"
#include "session/dqxtypew.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Implements the driver library's operations over one in-process simulated unit, with the control
// functions a test uses to shape and observe that unit. All state lives in a single World reached
// through world() and guarded by g_mutex. Each operation builds a Call, which runs the call hook,
// takes the lock, gathers the arguments into a log line, lets a script end the call early, and
// appends the line with its status on Done(). Sessions made by nSessionBegin carry the model and
// the configured channel lists for their handle, while inputs, outputs and serial queues are
// shared by every session. The control functions at the end take the same lock and change World
// directly.
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int AiChannels = 16;
constexpr int AoChannels = 2;
constexpr int MaxDioPorts = 4;
constexpr int MaxSerialPorts = 4;
// Also the longest text nSERIALSend accepts. A receive with more than this pending hands over this
// many bytes and drops the rest of the queue.
constexpr int SerialChunk = 256; // most bytes one receive places
constexpr size_t LogLimit = 100000;
constexpr int16_t DefaultModel = MODEL_QM7;

// What a model has: analog inputs, analog outputs, digital ports and serial ports. Each count
// bounds the channel or port numbers an operation accepts, from 0 up to one less than the count.
struct Capabilities {
    int ai, ao, dio, serial;
};

// Only the named model constants get a reduced set. Any other code, including one no test named,
// gets every channel and port.
Capabilities CapabilitiesOf(int16_t model)
{
    switch (model) {
    case MODEL_QD7: return {0, 0, 4, 2};
    case MODEL_QM7:
    case MODEL_QM9: return {AiChannels, AoChannels, 2, 2};
    case MODEL_QS5_1: return {0, 0, 0, 2};
    case MODEL_QS5_2: return {0, 0, 0, 4};
    default: return {AiChannels, AoChannels, MaxDioPorts, MaxSerialPorts};
    }
}

// Per-handle state. model is fixed at nSessionBegin. aiList and aoList hold the last list that
// passed validation, and empty means not configured. locks holds (subsystem, channel) pairs, so
// locking twice, or unlocking what is not held, leaves the set unchanged.
struct Session {
    int16_t model = DefaultModel;
    std::vector<AIChannelEntry> aiList;
    std::vector<AOChannelEntry> aoList;
    std::set<std::pair<int, int>> locks;
};

// One scripted failure. skip is how many matching calls still pass normally; times is how many
// more calls it fires on, with -1 meaning without end.
struct Script {
    std::string operation;
    int skip;
    int32_t status;
    int times;
};

// Receive side of one serial port. Injected and looped-back bytes wait in pending. forced marks a
// one-shot count that replaces what the next receive reports.
struct SerialPort {
    std::deque<uint8_t> pending;
    int16_t forcedCount = 0;
    bool forced = false;
};

// Everything that velmsim_reset replaces. nextHandle -1 means the next session gets
// ++handleCounter. epoch is the zero of the sine inputs' clock. dioInputSet says whether a port
// reads dioInput or echoes dioOutput.
struct World {
    std::map<std::string, int16_t> models;
    int16_t defaultModel = DefaultModel;
    int32_t nextHandle = -1;
    int32_t handleCounter = 0;
    std::map<int32_t, Session> sessions;
    std::vector<Script> scripts;
    std::deque<std::string> log;
    std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    bool frozen = false;
    int16_t aiCounts[AiChannels] = {};
    int16_t aoCounts[AoChannels] = {};
    int16_t dioOutput[MaxDioPorts] = {};
    bool dioInputSet[MaxDioPorts] = {};
    int16_t dioInput[MaxDioPorts] = {};
    SerialPort serial[MaxSerialPorts];
    velmsim_call_hook hook = nullptr;
    void *hookContext = nullptr;
};

// Held by a Call for the whole of an operation and by each control function, but never while the
// call hook runs.
std::mutex g_mutex;

World &world()
{
    // Built on first use and kept for the process. velmsim_reset assigns new contents to this
    // object rather than building another, so the reference stays the same.
    static World w;
    return w;
}

// ---- conversions ------------------------------------------------------------

bool FullScale(int16_t range, int16_t gain, double &fullScale)
{
    // Only range codes 4 and 1 with a positive gain are known. fullScale is the span end in volts;
    // for example, gain 2 gives 5 V.
    if ((range != 4 && range != 1) || gain <= 0)
        return false;
    fullScale = 10.0 / gain;
    return true;
}

// Range 4 reads the count as signed, range 1 reads its bits as unsigned. At gain 1, count 16384 on
// range 4 gives 16384 * 10 / 32768 = 5 V. Count -32768 on range 1 reads as 32768 and also gives 5
// V.
double CountsToVolts(int16_t count, int16_t range, double fullScale)
{
    if (range == 4)
        return count * fullScale / 32768.0;
    return static_cast<uint16_t>(count) * fullScale / 65536.0;
}

// Rounds to the nearest count and clamps to the range ends before narrowing. At gain 1, 2.5 V on
// range 4 gives 8192, and 10 V gives 32768, which clamps to 32767. 12 V on range 1 rounds to
// 78643, clamps to 65535 and comes back as the count -1.
int16_t VoltsToCounts(double volts, int16_t range, double fullScale)
{
    if (range == 4) {
        const double c = std::round(volts / fullScale * 32768.0);
        return static_cast<int16_t>(std::clamp(c, -32768.0, 32767.0));
    }
    const double c = std::round(volts / fullScale * 65536.0);
    return static_cast<int16_t>(static_cast<uint16_t>(std::clamp(c, 0.0, 65535.0)));
}

// Each channel swings between 1 V and 9 V around 5 V with its own period, from 8000 ms for channel
// 0 up to 15500 ms for channel 15, and a phase step of pi/8 per channel. t counts from the epoch
// set at the last reset.
double SignalVolts(int channel)
{
    const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - world().epoch).count();
    const double pi = 3.14159265358979323846;
    return 5.0 + 4.0 * std::sin(2 * pi * t / (8000.0 + 500.0 * channel) + channel * pi / 8);
}

// Gives null for a handle no nSessionBegin created, or one nSessionEnd erased. Every caller runs
// while a Call holds g_mutex.
Session *FindSession(int32_t h)
{
    auto it = world().sessions.find(h);
    return it == world().sessions.end() ? nullptr : &it->second;
}

// ---- log lines --------------------------------------------------------------

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 64-byte buffer. It is used only for short fields, such as one hex escape or one
// list entry.
std::string Format(const char *fmt, ...)
{
    char text[64];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

// Escapes every byte outside printable ASCII, and the quote and backslash themselves, so a log
// line stays on one printable line. For example, byte 13 becomes \x0D.
std::string Quoted(const uint8_t *bytes, size_t length)
{
    std::string s = "\"";
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (b < 0x20 || b > 0x7E || b == '"' || b == '\\')
            s += Format("\\x%02X", b);
        else
            s += static_cast<char>(b);
    }
    return s + "\"";
}

// A 0-ended text of at most `limit` bytes.
std::string QuotedText(const uint8_t *bytes, size_t limit)
{
    if (!bytes)
        return "null";
    // Stops at the first 0 or at limit, so a name with no 0 in its first 16 bytes is shown cut at
    // 16.
    size_t n = 0;
    while (n < limit && bytes[n] != 0)
        ++n;
    return Quoted(bytes, n);
}

// One call being logged: arguments are added as the call is entered, the
// status when it returns.
class Call {
public:
    // Members are built in declaration order. m_entered runs the hook first; then m_lock takes
    // g_mutex, which is released only when the Call is destroyed at the operation's return.
    // Swapping the two members would run the hook under the lock, and a hook that calls into the
    // library would then block on a mutex its own thread holds.
    explicit Call(const char *name)
        : m_entered(name), m_lock(g_mutex), m_name(name), m_line(std::string(name) + "(")
    {
    }

    Call &Int(long value) { return Arg(std::to_string(value)); }
    Call &Real(double value) { return Arg(Format("%g", value)); }
    Call &Out(const void *p) { return Arg(p ? "&" : "null"); }
    Call &In(const int16_t *p) { return Arg(p ? std::to_string(*p) : "null"); }
    Call &In(const int32_t *p) { return Arg(p ? std::to_string(*p) : "null"); }
    Call &Arg(const std::string &text)
    {
        // Puts a separator before every argument but the first.
        if (m_args++)
            m_line += ", ";
        m_line += text;
        return *this;
    }

    // True when the call ends before doing anything: a script fired. Done()
    // then gives the scripted status.
    bool Ends()
    {
        // Every matching script with skip left counts this call down, even when another script
        // fires, so scripts count calls independently. Example: nAIRead scripted with skip 2 and
        // times 1 passes two calls, fires on the third, and is then erased.
        auto &scripts = world().scripts;
        int fired = -1;
        for (size_t i = 0; i < scripts.size(); ++i) {
            Script &s = scripts[i];
            if (s.operation != "*" && s.operation != m_name)
                continue;
            if (s.skip > 0)
                --s.skip;
            else if (fired < 0 && s.times != 0)
                fired = static_cast<int>(i);
        }
        if (fired < 0)
            return false;
        m_status = scripts[fired].status;
        // velmsim_script never stores times 0, so a fired script is either -1 (kept for ever) or
        // counts down and is erased on reaching 0.
        if (scripts[fired].times > 0 && --scripts[fired].times == 0)
            scripts.erase(scripts.begin() + fired);
        return true;
    }

    // The session of h; null when the call ends here (a script fired or no
    // such session), and Done() then gives the status.
    Session *Enter(int32_t h)
    {
        // Scripts are checked before the handle, so a script can make a call with a bad handle
        // return the scripted status.
        if (Ends())
            return nullptr;
        Session *s = FindSession(h);
        if (!s)
            m_status = VELMSIM_BAD_HANDLE;
        return s;
    }

    int32_t Done() { return Done(m_status); }
    int32_t Done(int32_t status)
    {
        auto &log = world().log;
        // Drops the oldest line once LogLimit lines are kept, so the log holds at most 100000
        // lines.
        if (log.size() >= LogLimit)
            log.pop_front();
        log.push_back(m_line + ") -> " + std::to_string(status));
        return status;
    }

private:
    // Runs the hook before the lock is taken, so that it may call back.
    struct Entered {
        explicit Entered(const char *name)
        {
            // Hook and context are copied together under the lock, then the hook is called with
            // the lock released, so a hook changed meanwhile never pairs with the wrong context.
            velmsim_call_hook hook;
            void *context;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                hook = world().hook;
                context = world().hookContext;
            }
            if (hook)
                hook(name, context);
        }
    };

    Entered m_entered;
    std::lock_guard<std::mutex> m_lock;
    const char *m_name;
    std::string m_line;
    int m_args = 0;
    int32_t m_status = 0;
};

template <typename Entry, typename Fields>
std::string List(const Entry *list, int count, int limit, Fields fields)
{
    // The caller's list is read only when count lies in 1..limit, so logging never reads beyond
    // the allowed count. The operation rejects the other counts afterwards.
    if (!list)
        return "null";
    if (count <= 0)
        return "[]";
    if (count > limit)
        return "[?]";
    std::string s = "[";
    for (int i = 0; i < count; ++i)
        s += (i ? ",{" : "{") + fields(list[i]) + "}";
    return s + "]";
}

Capabilities Caps(const Session &s)
{
    return CapabilitiesOf(s.model);
}

} // namespace

// ---- the 19 operations -------------------------------------------------------

SIM_EXPORT int32_t nInitSW(int32_t *value, int32_t memory, int32_t flags)
{
    // nInitSW has no handle, so it calls Ends() itself instead of Enter(). Its only check is that
    // the preset value pointer is given.
    Call call("nInitSW");
    call.In(value).Int(memory).Int(flags);
    if (call.Ends())
        return call.Done();
    return call.Done(value ? 0 : VELMSIM_BAD_ARGUMENT);
}

SIM_EXPORT int32_t nSWDeinit(void)
{
    Call call("nSWDeinit");
    if (call.Ends())
        return call.Done();
    return call.Done(0);
}

SIM_EXPORT int32_t nSessionBegin(int32_t a, uint8_t *sessionName, uint8_t *unitAddress, int32_t b, int32_t c,
                                 int32_t *handle)
{
    Call call("nSessionBegin");
    // Arguments are logged before any check, so a call that fails or is scripted still shows what
    // it was given.
    call.Int(a).Arg(QuotedText(sessionName, 16)).Arg(QuotedText(unitAddress, 16)).Int(b).Int(c).Out(handle);
    if (call.Ends())
        return call.Done();
    if (!sessionName || !unitAddress || !handle)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    World &w = world();
    // A handle set by velmsim_set_next_handle is used once and then reset to -1. Only -1 draws
    // from the counter, so a forced handle does not advance it.
    int32_t h = w.nextHandle;
    w.nextHandle = -1;
    if (h == -1)
        h = ++w.handleCounter;
    *handle = h;
    // Handle 0 is written out but no session is made, so later calls with it fail with
    // VELMSIM_BAD_HANDLE.
    if (h == 0)
        return call.Done(VELMSIM_NO_UNIT);
    size_t n = 0;
    // The address is taken up to its 0 byte or 16 bytes, as it is logged, and looked up exactly in
    // models.
    while (n < 16 && unitAddress[n] != 0)
        ++n;
    const std::string address(reinterpret_cast<const char *>(unitAddress), n);
    auto model = w.models.find(address);
    Session s;
    s.model = model == w.models.end() ? w.defaultModel : model->second;
    // A forced handle that is already in use replaces that session, along with its lists and
    // locks.
    w.sessions[h] = s;
    return call.Done(0);
}

SIM_EXPORT int32_t nSessionEnd(int32_t h)
{
    Call call("nSessionEnd");
    call.Int(h);
    if (call.Ends())
        return call.Done();
    // erase returns how many sessions it removed, so ending a handle twice gives
    // VELMSIM_BAD_HANDLE the second time. The shared I/O state is kept.
    return call.Done(world().sessions.erase(h) ? 0 : VELMSIM_BAD_HANDLE);
}

SIM_EXPORT int32_t nSYSInquire(int32_t h, int16_t *systemInfo, int32_t *systemInfoTable)
{
    Call call("nSYSInquire");
    call.Int(h).Out(systemInfo).Out(systemInfoTable);
    Session *s = call.Enter(h);
    if (!s)
        return call.Done();
    if (!systemInfo || !systemInfoTable)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    const Capabilities caps = Caps(*s);
    systemInfo[0] = s->model;
    systemInfo[1] = 1; // hardware revision
    // The whole table is zeroed first. Only its first four entries carry the model's input,
    // output, digital and serial counts.
    std::fill(systemInfoTable, systemInfoTable + NDQX_SYSINFO_TABLE_ENTRIES, 0);
    systemInfoTable[0] = caps.ai;
    systemInfoTable[1] = caps.ao;
    systemInfoTable[2] = caps.dio;
    systemInfoTable[3] = caps.serial;
    return call.Done(0);
}

SIM_EXPORT int32_t nVERInquire(int32_t h, uint8_t *versionInfo)
{
    Call call("nVERInquire");
    call.Int(h).Out(versionInfo);
    if (!call.Enter(h))
        return call.Done();
    if (!versionInfo)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    static const char version[] = "VELM simulated driver 1.0";
    // Clears NDQX_VERSIONINFO_BYTES bytes, then copies the text with its 0 byte, so the caller's
    // buffer must hold at least that many bytes.
    std::memset(versionInfo, 0, NDQX_VERSIONINFO_BYTES);
    std::memcpy(versionInfo, version, sizeof version);
    return call.Done(0);
}

SIM_EXPORT int32_t nIOLock(int32_t h, int16_t subsystem, int16_t channel, int16_t lockIt)
{
    Call call("nIOLock");
    call.Int(h).Int(subsystem).Int(channel).Int(lockIt);
    Session *s = call.Enter(h);
    if (!s)
        return call.Done();
    const Capabilities caps = Caps(*s);
    // Only analog output and serial channels can be locked. Any other subsystem gets limit 0 and
    // is always rejected.
    const int limit = subsystem == NDQX_SUBSYS_AO ? caps.ao : subsystem == NDQX_SUBSYS_SERIAL ? caps.serial : 0;
    if (channel < 0 || channel >= limit || (lockIt != NDQX_LOCK && lockIt != NDQX_UNLOCK))
        return call.Done(VELMSIM_BAD_ARGUMENT);
    if (lockIt == NDQX_LOCK)
        s->locks.insert({subsystem, channel});
    else
        s->locks.erase({subsystem, channel});
    return call.Done(0);
}

SIM_EXPORT int32_t nAIConfigureList(int32_t h, int16_t count, AIChannelEntry *list)
{
    Call call("nAIConfigureList");
    // The session is looked up before Enter only to bound the list shown in the log. Without a
    // session, the log uses all 16 channels, and Enter then reports the bad handle.
    Session *s = FindSession(h);
    const int limit = s ? Caps(*s).ai : AiChannels;
    call.Int(h).Int(count).Arg(List(list, count, limit, [](const AIChannelEntry &e) {
        return Format("%d,%d,%d,%d,%d", e.channel, e.gain, e.range, e.mode, e.fifth);
    }));
    if (!call.Enter(h))
        return call.Done();
    if (!list || count <= 0 || count > limit)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    // Every entry is checked before aiList changes, so a rejected list leaves the previous
    // configuration in force.
    for (int i = 0; i < count; ++i) {
        double fs;
        if (list[i].channel < 0 || list[i].channel >= limit || !FullScale(list[i].range, list[i].gain, fs))
            return call.Done(VELMSIM_BAD_ARGUMENT);
    }
    s->aiList.assign(list, list + count);
    return call.Done(0);
}

SIM_EXPORT int32_t nAIRead(int32_t h, int16_t a, int16_t b, int16_t *readings)
{
    Call call("nAIRead");
    call.Int(h).Int(a).Int(b).Out(readings);
    Session *s = call.Enter(h);
    if (!s)
        return call.Done();
    if (!readings || Caps(*s).ai == 0)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    // readings gets one count per entry, in list order. The caller's buffer must therefore hold as
    // many counts as the configured list has, or 16 when nothing is configured.
    std::vector<AIChannelEntry> list = s->aiList;
    if (list.empty()) // not configured: every channel, +/-10 V, gain 1
        for (int16_t c = 0; c < AiChannels; ++c)
            list.push_back({c, 1, 4, 0, -1});
    World &w = world();
    for (size_t i = 0; i < list.size(); ++i) {
        const AIChannelEntry &e = list[i];
        double fs = 10.0;
        // Configured entries were validated when set, so FullScale succeeds here. The default list
        // uses range 4 and gain 1, which also gives 10 V.
        FullScale(e.range, e.gain, fs);
        // Frozen inputs read the set counts as they stand, whatever the entry's range or gain.
        readings[i] = w.frozen ? w.aiCounts[e.channel] : VoltsToCounts(SignalVolts(e.channel), e.range, fs);
    }
    return call.Done(0);
}

SIM_EXPORT int32_t nCountsToVolts(int16_t count, int16_t gain, int16_t range, double *volts)
{
    Call call("nCountsToVolts");
    call.Int(count).Int(gain).Int(range).Out(volts);
    if (call.Ends())
        return call.Done();
    double fs;
    if (!volts || !FullScale(range, gain, fs))
        return call.Done(VELMSIM_BAD_ARGUMENT);
    *volts = CountsToVolts(count, range, fs);
    return call.Done(0);
}

SIM_EXPORT int32_t nAOConfigureList(int32_t h, int16_t count, AOChannelEntry *list)
{
    Call call("nAOConfigureList");
    Session *s = FindSession(h);
    const int limit = s ? Caps(*s).ao : AoChannels;
    call.Int(h).Int(count).Arg(List(list, count, limit, [](const AOChannelEntry &e) {
        return Format("%d,%d", e.channel, e.range);
    }));
    if (!call.Enter(h))
        return call.Done();
    if (!list || count <= 0 || count > limit)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    for (int i = 0; i < count; ++i) {
        double fs;
        if (list[i].channel < 0 || list[i].channel >= limit || !FullScale(list[i].range, 1, fs))
            return call.Done(VELMSIM_BAD_ARGUMENT);
    }
    s->aoList.assign(list, list + count);
    return call.Done(0);
}

SIM_EXPORT int32_t nVoltsToCounts(double volts, int16_t range, int16_t *count)
{
    Call call("nVoltsToCounts");
    call.Real(volts).Int(range).Out(count);
    if (call.Ends())
        return call.Done();
    double fs;
    if (!count || std::isnan(volts) || !FullScale(range, 1, fs))
        return call.Done(VELMSIM_BAD_ARGUMENT);
    *count = VoltsToCounts(volts, range, fs);
    return call.Done(0);
}

SIM_EXPORT int32_t nAOWrite(int32_t h, int16_t a, int16_t *counts)
{
    Call call("nAOWrite");
    Session *s = FindSession(h);
    std::vector<int16_t> channels;
    // Counts pair up with the configured channels in list order. With a list of channel 1 alone,
    // counts[0] lands on channel 1. With nothing configured, counts[0] and counts[1] go to
    // channels 0 and 1.
    if (s && !s->aoList.empty())
        for (const AOChannelEntry &e : s->aoList)
            channels.push_back(e.channel);
    else
        channels = {0, 1};
    call.Int(h).Int(a);
    if (counts) {
        std::string shown = "[";
        for (size_t i = 0; i < channels.size(); ++i)
            shown += (i ? "," : "") + std::to_string(counts[i]);
        call.Arg(shown + "]");
    } else {
        call.Arg("null");
    }
    if (!call.Enter(h))
        return call.Done();
    if (!counts || Caps(*s).ao == 0)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    for (size_t i = 0; i < channels.size(); ++i)
        world().aoCounts[channels[i]] = counts[i];
    return call.Done(0);
}

SIM_EXPORT int32_t nDIOConfigureList(int32_t h, int16_t count, DIOPortEntry *list)
{
    Call call("nDIOConfigureList");
    Session *s = FindSession(h);
    const int limit = s ? Caps(*s).dio : MaxDioPorts;
    call.Int(h).Int(count).Arg(List(list, count, limit, [](const DIOPortEntry &e) {
        return Format("%d,%d,%d,%d", e.port, e.direction, e.third, e.value);
    }));
    if (!call.Enter(h))
        return call.Done();
    if (!list || count <= 0 || count > limit)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    // All entries are validated before any output changes, so a bad entry leaves every port as it
    // was.
    for (int i = 0; i < count; ++i)
        if (list[i].port < 0 || list[i].port >= limit || (list[i].direction != 0 && list[i].direction != 1))
            return call.Done(VELMSIM_BAD_ARGUMENT);
    for (int i = 0; i < count; ++i)
        if (list[i].direction == 0) // an output starts at once with its value
            world().dioOutput[list[i].port] = list[i].value;
    return call.Done(0);
}

SIM_EXPORT int32_t nDIORead(int32_t h, int16_t port, int16_t *value)
{
    Call call("nDIORead");
    call.Int(h).Int(port).Out(value);
    Session *s = call.Enter(h);
    if (!s)
        return call.Done();
    if (!value || port < 0 || port >= Caps(*s).dio)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    // A port given a value by velmsim_set_dio_input reads that value from then on, whatever its
    // direction. Any other port reads back its own output.
    const World &w = world();
    *value = w.dioInputSet[port] ? w.dioInput[port] : w.dioOutput[port];
    return call.Done(0);
}

SIM_EXPORT int32_t nDIOWrite(int32_t h, int16_t port, int16_t *value)
{
    Call call("nDIOWrite");
    call.Int(h).Int(port).In(value);
    Session *s = call.Enter(h);
    if (!s)
        return call.Done();
    if (!value || port < 0 || port >= Caps(*s).dio)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    // The value goes into the state shared by all sessions, not into this session.
    world().dioOutput[port] = *value;
    return call.Done(0);
}

SIM_EXPORT int32_t nSERIALConfigure(int32_t h, int16_t port, int32_t baud, int16_t parity, int16_t bits,
                                    int16_t stop, int16_t a, int16_t b)
{
    Call call("nSERIALConfigure");
    call.Int(h).Int(port).Int(baud).Int(parity).Int(bits).Int(stop).Int(a).Int(b);
    Session *s = call.Enter(h);
    if (!s)
        return call.Done();
    // Only port, baud, data bits and stop bits are checked. Parity and the last two arguments are
    // logged and otherwise ignored.
    if (port < 0 || port >= Caps(*s).serial || baud <= 0 || bits < 5 || bits > 8 || stop < 1 || stop > 2)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    return call.Done(0);
}

SIM_EXPORT int32_t nSERIALReceive(int32_t h, int16_t port, int16_t a, int16_t b, int16_t terminator,
                                  int16_t maximum, uint8_t *buffer, int16_t *count, int16_t *extra)
{
    Call call("nSERIALReceive");
    call.Int(h).Int(port).Int(a).Int(b).Int(terminator).Int(maximum).Out(buffer).Out(count).Out(extra);
    Session *s = call.Enter(h);
    if (!s)
        return call.Done();
    if (!buffer || !count || !extra || port < 0 || port >= Caps(*s).serial)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    SerialPort &p = world().serial[port];
    // Injected beyond a chunk: hand over a chunk and report the whole.
    const size_t pending = p.pending.size();
    // The terminator, a and b play no part here. maximum bounds the take only when at most a chunk
    // is pending. With 10 bytes pending and maximum 255, all 10 go and 10 is reported. With
    // maximum 4, 4 go and 6 stay. With 300 pending, 256 go, 300 is reported and the queue empties.
    const size_t take = pending > SerialChunk ? SerialChunk : std::min<size_t>(pending, std::clamp<int>(maximum, 0, SerialChunk));
    std::copy_n(p.pending.begin(), take, buffer);
    // Cut at 32767 to fit the 16-bit count.
    int16_t reported = static_cast<int16_t>(pending > SerialChunk ? std::min<size_t>(pending, 32767) : take);
    p.pending.erase(p.pending.begin(), p.pending.begin() + (pending > SerialChunk ? pending : take));
    // A forced count replaces the report once and is then cleared. The bytes handed over are the
    // same either way.
    if (p.forced) {
        reported = p.forcedCount;
        p.forced = false;
    }
    *count = reported;
    *extra = 0;
    return call.Done(0);
}

SIM_EXPORT int32_t nSERIALSend(int32_t h, int16_t port, int16_t a, int16_t b, int16_t terminator, int16_t length,
                               uint8_t *buffer, int16_t *out1, int16_t *out2)
{
    Call call("nSERIALSend");
    call.Int(h).Int(port).Int(a).Int(b).Int(terminator).Int(length);
    // A length outside 0..256 is neither shown as text nor read.
    const bool lengthOk = length >= 0 && length <= SerialChunk;
    call.Arg(!buffer ? "null" : lengthOk ? Quoted(buffer, length) : "?").Out(out1).Out(out2);
    Session *s = call.Enter(h);
    if (!s)
        return call.Done();
    // A rejected send leaves the queue as it was. An accepted one adds its bytes behind anything
    // injected earlier and reports the whole length as sent.
    if (!buffer || !out1 || !out2 || !lengthOk || port < 0 || port >= Caps(*s).serial)
        return call.Done(VELMSIM_BAD_ARGUMENT);
    // The simulated port's line is looped back to its own receiver.
    world().serial[port].pending.insert(world().serial[port].pending.end(), buffer, buffer + length);
    *out1 = length;
    *out2 = 0;
    return call.Done(0);
}

// ---- control -------------------------------------------------------------------

SIM_EXPORT void velmsim_reset(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A fresh World brings a new epoch, so the sine inputs restart at t = 0. It also clears the
    // hook, scripts, log, sessions and handle counter.
    world() = World();
}

SIM_EXPORT void velmsim_set_model(const char *address, int16_t code)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A later call for the same address replaces its code. Only sessions begun afterwards see the
    // change, since a session keeps the model it started with.
    if (address)
        world().models[address] = code;
}

SIM_EXPORT void velmsim_set_default_model(int16_t code)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    world().defaultModel = code;
}

SIM_EXPORT void velmsim_set_next_handle(int32_t handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    world().nextHandle = handle;
}

SIM_EXPORT void velmsim_script(const char *operation, int skip, int32_t status, int times)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A null name or times 0 adds nothing. A negative skip counts as 0, and any negative times
    // becomes -1 (for ever).
    if (operation && times != 0)
        world().scripts.push_back({operation, std::max(skip, 0), status, times < 0 ? -1 : times});
}

SIM_EXPORT void velmsim_freeze_inputs(int frozen)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    world().frozen = frozen != 0;
}

SIM_EXPORT void velmsim_set_ai_count(int channel, int16_t count)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Channels outside 0..15 are ignored. The count is read only while inputs are frozen.
    if (channel >= 0 && channel < AiChannels)
        world().aiCounts[channel] = count;
}

SIM_EXPORT void velmsim_set_dio_input(int port, int16_t value)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (port >= 0 && port < MaxDioPorts) {
        world().dioInputSet[port] = true;
        world().dioInput[port] = value;
    }
}

SIM_EXPORT void velmsim_serial_inject(int port, const uint8_t *bytes, int length)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Null, empty or out-of-range injections are dropped. Bytes join the queue behind any bytes
    // still waiting.
    if (port >= 0 && port < MaxSerialPorts && bytes && length > 0)
        world().serial[port].pending.insert(world().serial[port].pending.end(), bytes, bytes + length);
}

SIM_EXPORT void velmsim_serial_force_count(int port, int16_t count)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (port >= 0 && port < MaxSerialPorts) {
        // Applies to the next receive on this port only, on any of the four ports whatever the
        // model.
        world().serial[port].forced = true;
        world().serial[port].forcedCount = count;
    }
}

SIM_EXPORT void velmsim_on_call(velmsim_call_hook hook, void *context)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    world().hook = hook;
    // Removing the hook also drops its context.
    world().hookContext = hook ? context : nullptr;
}

SIM_EXPORT int velmsim_log_count(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(world().log.size());
}

SIM_EXPORT const char *velmsim_log_line(int index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto &log = world().log;
    // An index outside the log gives an empty string, never null.
    if (index < 0 || static_cast<size_t>(index) >= log.size())
        return "";
    return log[index].c_str();
}

SIM_EXPORT void velmsim_log_clear(void)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    world().log.clear();
}

SIM_EXPORT int16_t velmsim_ao_count(int channel)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A channel out of range reads 0.
    return channel >= 0 && channel < AoChannels ? world().aoCounts[channel] : 0;
}

SIM_EXPORT int16_t velmsim_dio_output(int port)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return port >= 0 && port < MaxDioPorts ? world().dioOutput[port] : 0;
}
