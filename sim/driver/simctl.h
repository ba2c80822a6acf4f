#pragma once
// Control of the simulated driver library, for tests and the demo. These are
// exported by libndqx_w3v.so (the simulated one) next to the 19 operations.
#include <cstdint>

extern "C" {

// Back to the start: no session, default units, no script, empty log, clock at 0.
void velmsim_reset(void);

// Model code of the unit at an address; addresses not named get the default
// (0xC520, a multifunction unit, unless changed).
void velmsim_set_model(const char *address, int16_t code);
void velmsim_set_default_model(int16_t code);
// Handle that the next nSessionBegin writes; 0 makes the begin fail. -1 (the
// default) gives a fresh handle above 0.
void velmsim_set_next_handle(int32_t handle);

// Scripting by operation name ("nAIRead", ...; "*" for any operation):
// the next `times` calls, after `skip` calls that behave normally, return
// `status` without doing anything else. status -801 is the busy storm.
// times -1: for ever.
void velmsim_script(const char *operation, int skip, int32_t status, int times);

// Analog inputs change over time unless frozen; frozen, they read the counts set here.
void velmsim_freeze_inputs(int frozen);
void velmsim_set_ai_count(int channel, int16_t count);
// Value that a digital port set to input reads.
void velmsim_set_dio_input(int port, int16_t value);
// Bytes that the next receive calls on a serial port hand over (after anything
// looped back). A count above 256 is handed over as the count the library
// reports, to test a misbehaving library.
void velmsim_serial_inject(int port, const uint8_t *bytes, int length);
void velmsim_serial_force_count(int port, int16_t count); // next receive reports this count

// The log of calls: one line per call, oldest first, in the form
//   name(arg, arg, ...) -> status
// with records written as {f0,f1,...} lists in [] and buffers as "text".
int velmsim_log_count(void);
const char *velmsim_log_line(int index);
void velmsim_log_clear(void);

// Outputs as the unit holds them.
int16_t velmsim_ao_count(int channel);
int16_t velmsim_dio_output(int port);
}
