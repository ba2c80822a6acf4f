#pragma once
// Control of the simulated driver library, for tests and the demo. These are
// exported by libndqx_w3v.so (the simulated one) next to the 19 operations.
//
// The simulated world: one unit answers at every address; its model code is
// chosen per address. Its I/O state (analog outputs, digital ports, serial
// receive queues, frozen input counts) is one set, shared by all addresses,
// since the program tests one unit at a time. What a model has:
//   0xC510: 4 digital ports, 2 serial ports
//   0xC520, 0xC521: 16 analog inputs, 2 analog outputs, 2 digital ports, 2 serial ports
//   0xC530: 2 serial ports;  0xC531: 4 serial ports
//   any other code: everything (16 inputs, 2 outputs, 4 digital, 4 serial ports)
// A channel or port the model lacks, a bad count or length, a null pointer or
// an unknown range code gives VELMSIM_BAD_ARGUMENT; a handle that no
// nSessionBegin gave (or that nSessionEnd ended) gives VELMSIM_BAD_HANDLE.
// Locks are granted again to a session that holds them; unlocking what is not
// locked succeeds.
//
// Counts are 16-bit. Range code 4 (+/-10 V) is two's complement:
// -32768..32767 is -10 V/gain .. just under +10 V/gain. Range code 1 (0-10 V)
// is straight binary: the count's bits read as 0..65535 are 0 V .. just under
// 10 V/gain (so 5 V is the count -32768). Volts beyond the range clamp to
// the end counts. nVoltsToCounts converts with gain 1.
//
// Analog inputs, unless frozen, follow a slow sine per channel on the
// library's own clock (milliseconds since the last reset):
//   v(c) = 5 V + 4 V * sin(2 pi t / (8000 + 500 c) ms + c pi / 8).
#include <cstdint>

extern "C" {

// Statuses of the simulated library's own failures.
enum {
    VELMSIM_BAD_HANDLE = 10,
    VELMSIM_BAD_ARGUMENT = 11,
    VELMSIM_NO_UNIT = 12, // nSessionBegin found no unit (next handle set to 0)
};

// Back to the start: no session, default units, no script, empty log, clock at 0.
void velmsim_reset(void);

// Model code of the unit at an address; addresses not named get the default
// (0xC520, a multifunction unit, unless changed).
void velmsim_set_model(const char *address, int16_t code);
void velmsim_set_default_model(int16_t code);
// Handle that the next nSessionBegin writes (once); 0 makes that begin fail
// with VELMSIM_NO_UNIT. -1 (the default) gives a fresh handle above 0
// (1, 2, 3, ... since the last reset).
void velmsim_set_next_handle(int32_t handle);

// Scripting by operation name ("nAIRead", ...; "*" for any operation):
// the next `times` calls, after `skip` calls that behave normally, return
// `status` without doing anything else (no out value is written). status
// -801 is the busy storm. times -1: for ever. Scripts count calls
// independently; when two would fire on one call, the older one does.
void velmsim_script(const char *operation, int skip, int32_t status, int times);

// Analog inputs change over time unless frozen; frozen, they read the counts set here.
void velmsim_freeze_inputs(int frozen);
void velmsim_set_ai_count(int channel, int16_t count);
// Value that a digital port set to input reads. Until this is called for a
// port, the port reads the last value written to it (0 at first).
void velmsim_set_dio_input(int port, int16_t value);
// Bytes that the next receive calls on a serial port hand over (after anything
// looped back). A count above 256 is handed over as the count the library
// reports, to test a misbehaving library: that receive writes 256 bytes and
// reports the whole length.
void velmsim_serial_inject(int port, const uint8_t *bytes, int length);
void velmsim_serial_force_count(int port, int16_t count); // next receive reports this count

// A function run as each of the 19 operations is entered, before it does
// anything (before a script fires), outside the library's lock: a test can
// look at the program's state at the moment of a call. One at a time; null
// removes it, and so does velmsim_reset.
typedef void (*velmsim_call_hook)(const char *operation, void *context);
void velmsim_on_call(velmsim_call_hook hook, void *context);

// The log of calls: one line per call of the 19 operations, scripted calls
// included, oldest first (the oldest lines are dropped past 100000):
//   name(arg, arg, ...) -> status
// Arguments in the order of the call, separated by ", ":
//   - numbers in decimal; volts as printf "%g" (2.5, -12, 0);
//   - a pointer to a value the call reads is shown as that value
//     (nInitSW's preset value, nDIOWrite's port value);
//   - a record list as [{f0,f1,...},{...}] with `count` entries (no blanks),
//     [] for a count of 0 or below and [?] for a count beyond what the model
//     has (not read); nAOWrite's counts as [c0,c1], one per configured channel;
//   - a byte buffer as "text": nSERIALSend's `length` bytes ("?" without
//     quotes when the length is outside 0..256), the session name and unit
//     address up to their 0 byte (16 bytes at most); a byte outside 0x20..0x7E,
//     and the characters " and \, as \xNN with two upper-case hex digits;
//   - a pointer that the call only writes as &; a null pointer as null.
// For example:
//   nInitSW(0, 2048, 0) -> 0
//   nSessionBegin(0, "", "111.111.111.111", 0, 0, &) -> 0
//   nSYSInquire(1, &, &) -> 0
//   nVERInquire(1, &) -> 0
//   nIOLock(1, 3, 0, 1) -> 0
//   nAIConfigureList(1, 16, [{0,1,4,0,-1},{1,1,4,0,-1},...]) -> 0
//   nAIRead(1, 100, 1, &) -> 0
//   nCountsToVolts(16384, 1, 4, &) -> 0
//   nAOConfigureList(1, 2, [{0,4},{1,4}]) -> 0
//   nVoltsToCounts(2.5, 4, &) -> 0
//   nAOWrite(1, 100, [8192,0]) -> 0
//   nDIOConfigureList(1, 1, [{0,1,0,0}]) -> 0
//   nDIORead(1, 0, &) -> 0
//   nDIOWrite(1, 0, 12) -> 0
//   nSERIALConfigure(1, 0, 9600, 78, 8, 1, 0, 0) -> 0
//   nSERIALReceive(1, 0, 0, 0, 13, 255, &, &, &) -> 0
//   nSERIALSend(1, 0, 0, 0, 13, 6, "hello\x0D", &, &) -> 0
//   nSessionEnd(1) -> 0
//   nSWDeinit() -> 0
// A line's text stays valid until the next call into the library.
int velmsim_log_count(void);
const char *velmsim_log_line(int index);
void velmsim_log_clear(void);

// Outputs as the unit holds them.
int16_t velmsim_ao_count(int channel);
int16_t velmsim_dio_output(int port);
}
