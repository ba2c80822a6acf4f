/*
 * Loads the driver library with dlopen on first need and looks each operation up by name with
 * dlsym, caching the result in a static DriverOperation inside each wrapper. Every wrapper goes
 * through Forward, which clears the reported flag and resolves, then either calls the library or
 * returns DriverCallFailed with the flag set. One static Library record holds the file, the handle
 * and a generation counter whose bump makes every cached lookup stale. The innermost
 * MissingOperationScope filters repeated missing-operation boxes.
 */
#include "session/ndqxload.h"

#include "platform/msgbox.h"
#include "session/drivercall.h"
#include "session/ndqxw.h"

#include <QString>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

const char *const DefaultLibrary = "libndqx_w3v.so";

// generation starts at 1 while a DriverOperation starts at 0, so no operation counts as resolved
// before its first lookup; tried records that a load was attempted, even a failed one.
struct Library {
    std::string file = DefaultLibrary;
    void *handle = nullptr;
    bool tried = false;
    unsigned generation = 1;
};

Library &library()
{
    static Library lib;
    return lib;
}

// The memory of the innermost MissingOperationScope; none outside every scope.
MissingOperationScope::Memory toldMissing;

void DriverMessage(const QString &text)
{
    MsgBox(text, vbOKOnly, QStringLiteral("Driver Error!!!"));
}

// RTLD_NOW makes the load fail at once when the library's own symbols cannot be bound; RTLD_LOCAL
// keeps its symbols out of the lookup of libraries loaded later.
bool LoadLibrary()
{
    Library &lib = library();
    lib.tried = true;
    lib.handle = dlopen(lib.file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib.handle)
        return true;
    const char *reason = dlerror();
    DriverMessage(QStringLiteral("The driver library %1 could not be loaded, so no test can run.\r\n%2")
                      .arg(QString::fromStdString(lib.file), QString::fromLocal8Bit(reason ? reason : "")));
    return false;
}

// The key is the address of the wrapper's static DriverOperation, and insert reports false for one
// already in the set, so within a scope each operation is told once.
void TellMissing(const DriverOperation &operation)
{
    if (toldMissing && !toldMissing->insert(&operation).second)
        return;
    DriverMessage(QStringLiteral("The driver library %1 has no operation %2.")
                      .arg(QString::fromStdString(library().file), QString::fromLatin1(operation.name)));
}

} // namespace

// The outer memory is parked in m_outer and restored by the destructor, so scopes must end in
// reverse order of their start, as stack objects do.
MissingOperationScope::MissingOperationScope(Memory memory) : m_outer(std::move(toldMissing))
{
    toldMissing = std::move(memory);
}

MissingOperationScope::~MissingOperationScope()
{
    toldMissing = std::move(m_outer);
}

void *ResolveDriverOperation(DriverOperation &operation)
{
    Library &lib = library();
    // A record from an older generation, or one never looked up, skips this and is resolved
    // afresh; a current missing one is told again, subject to the scope.
    if (operation.generation == lib.generation) {
        if (operation.address)
            return operation.address;
        if (operation.missing) {
            TellMissing(operation);
            return nullptr;
        }
    }
    if (!lib.handle) {
        // A missing library is looked for again when a session starts, so
        // that it is reported once per attempt, not once per operation.
        if (lib.tried && std::strcmp(operation.name, "nInitSW") != 0)
            return nullptr;
        // Example: with no library, a first nSessionBegin tries the load and shows a box; a later
        // nSYSInquire gets null silently; the next nInitSW tries the load again and, failing,
        // shows another box.
        if (!LoadLibrary())
            return nullptr;
    }
    // Clears any earlier error state before this lookup.
    dlerror();
    void *address = dlsym(lib.handle, operation.name);
    // A missing operation is cached too, under the current generation, so it is not searched for
    // again until the file changes.
    operation.address = address;
    operation.missing = !address;
    operation.generation = lib.generation;
    if (!address)
        TellMissing(operation);
    return address;
}

// A null or empty name restores the default; clearing tried lets the next call of any operation,
// not only nInitSW, load the file.
void SetDriverLibraryFile(const char *file)
{
    Library &lib = library();
    // The old library stays mapped: its state may still be looked at. A new
    // generation makes every operation be looked up afresh, missing ones too.
    lib.file = (file && *file) ? file : DefaultLibrary;
    lib.handle = nullptr;
    lib.tried = false;
    ++lib.generation;
}

namespace {

// The flag is cleared before resolving so that a true left by an earlier call cannot silence
// ReportDriverError; with no address it is set, since the resolver is where missing libraries and
// operations are reported.
template <typename Fn, typename... Args>
int32_t Forward(DriverOperation &operation, Args... args)
{
    SetDriverCallReported(false);
    void *address = ResolveDriverOperation(operation);
    if (!address) {
        SetDriverCallReported(true);
        return DriverCallFailed;
    }
    return reinterpret_cast<Fn>(address)(args...);
}

} // namespace

int32_t nInitSW(int32_t *value, int32_t memory, int32_t flags)
{
    // Being function-static, the record is resolved once per generation, and its address is the
    // operation's key in a scope's memory.
    static DriverOperation op{"nInitSW"};
    return Forward<nInitSW_t>(op, value, memory, flags);
}

int32_t nSWDeinit()
{
    static DriverOperation op{"nSWDeinit"};
    return Forward<nSWDeinit_t>(op);
}

int32_t nSessionBegin(int32_t a, uint8_t *sessionName, uint8_t *unitAddress, int32_t b, int32_t c, int32_t *handle)
{
    static DriverOperation op{"nSessionBegin"};
    return Forward<nSessionBegin_t>(op, a, sessionName, unitAddress, b, c, handle);
}

int32_t nSessionEnd(int32_t h)
{
    static DriverOperation op{"nSessionEnd"};
    return Forward<nSessionEnd_t>(op, h);
}

int32_t nSYSInquire(int32_t h, int16_t *systemInfo, int32_t *systemInfoTable)
{
    static DriverOperation op{"nSYSInquire"};
    return Forward<nSYSInquire_t>(op, h, systemInfo, systemInfoTable);
}

int32_t nVERInquire(int32_t h, uint8_t *versionInfo)
{
    static DriverOperation op{"nVERInquire"};
    return Forward<nVERInquire_t>(op, h, versionInfo);
}

int32_t nIOLock(int32_t h, int16_t subsystem, int16_t channel, int16_t lock)
{
    static DriverOperation op{"nIOLock"};
    return Forward<nIOLock_t>(op, h, subsystem, channel, lock);
}

int32_t nAIConfigureList(int32_t h, int16_t count, AIChannelEntry *list)
{
    static DriverOperation op{"nAIConfigureList"};
    return Forward<nAIConfigureList_t>(op, h, count, list);
}

int32_t nAIRead(int32_t h, int16_t a, int16_t b, int16_t *readings)
{
    static DriverOperation op{"nAIRead"};
    return Forward<nAIRead_t>(op, h, a, b, readings);
}

int32_t nCountsToVolts(int16_t count, int16_t gain, int16_t range, double *volts)
{
    static DriverOperation op{"nCountsToVolts"};
    return Forward<nCountsToVolts_t>(op, count, gain, range, volts);
}

int32_t nAOConfigureList(int32_t h, int16_t count, AOChannelEntry *list)
{
    static DriverOperation op{"nAOConfigureList"};
    return Forward<nAOConfigureList_t>(op, h, count, list);
}

// The conversions take no handle, yet they still go through Forward, so they too reset and set the
// reported flag.
int32_t nVoltsToCounts(double volts, int16_t range, int16_t *count)
{
    static DriverOperation op{"nVoltsToCounts"};
    return Forward<nVoltsToCounts_t>(op, volts, range, count);
}

int32_t nAOWrite(int32_t h, int16_t a, int16_t *counts)
{
    static DriverOperation op{"nAOWrite"};
    return Forward<nAOWrite_t>(op, h, a, counts);
}

int32_t nDIOConfigureList(int32_t h, int16_t count, DIOPortEntry *list)
{
    static DriverOperation op{"nDIOConfigureList"};
    return Forward<nDIOConfigureList_t>(op, h, count, list);
}

int32_t nDIORead(int32_t h, int16_t port, int16_t *value)
{
    static DriverOperation op{"nDIORead"};
    return Forward<nDIORead_t>(op, h, port, value);
}

int32_t nDIOWrite(int32_t h, int16_t port, int16_t *value)
{
    static DriverOperation op{"nDIOWrite"};
    return Forward<nDIOWrite_t>(op, h, port, value);
}

int32_t nSERIALConfigure(int32_t h, int16_t port, int32_t baud, int16_t parity, int16_t bits, int16_t stop,
                         int16_t a, int16_t b)
{
    static DriverOperation op{"nSERIALConfigure"};
    return Forward<nSERIALConfigure_t>(op, h, port, baud, parity, bits, stop, a, b);
}

int32_t nSERIALReceive(int32_t h, int16_t port, int16_t a, int16_t b, int16_t terminator, int16_t maximum,
                       uint8_t *buffer, int16_t *count, int16_t *extra)
{
    static DriverOperation op{"nSERIALReceive"};
    return Forward<nSERIALReceive_t>(op, h, port, a, b, terminator, maximum, buffer, count, extra);
}

int32_t nSERIALSend(int32_t h, int16_t port, int16_t a, int16_t b, int16_t terminator, int16_t length,
                    uint8_t *buffer, int16_t *out1, int16_t *out2)
{
    static DriverOperation op{"nSERIALSend"};
    return Forward<nSERIALSend_t>(op, h, port, a, b, terminator, length, buffer, out1, out2);
}
