#pragma once
// The 19 driver library operations the program calls. The library is loaded
// by name at run time; each function forwards to the library's operation of
// the same name.
#include "session/dqxtypew.h"

// The program's calls. Each forwards to the loaded library; when the library
// or the operation cannot be had, the user is told which, and a failure
// status (above 0) comes back without a call.
int32_t nInitSW(int32_t *value, int32_t memory, int32_t flags);
int32_t nSWDeinit();
int32_t nSessionBegin(int32_t a, uint8_t *sessionName, uint8_t *unitAddress, int32_t b, int32_t c,
                      int32_t *handle);
int32_t nSessionEnd(int32_t h);
int32_t nSYSInquire(int32_t h, int16_t *systemInfo, int32_t *systemInfoTable);
int32_t nVERInquire(int32_t h, uint8_t *versionInfo);
int32_t nIOLock(int32_t h, int16_t subsystem, int16_t channel, int16_t lock);
int32_t nAIConfigureList(int32_t h, int16_t count, AIChannelEntry *list);
int32_t nAIRead(int32_t h, int16_t a, int16_t b, int16_t *readings);
int32_t nCountsToVolts(int16_t count, int16_t gain, int16_t range, double *volts);
int32_t nAOConfigureList(int32_t h, int16_t count, AOChannelEntry *list);
int32_t nVoltsToCounts(double volts, int16_t range, int16_t *count);
int32_t nAOWrite(int32_t h, int16_t a, int16_t *counts);
int32_t nDIOConfigureList(int32_t h, int16_t count, DIOPortEntry *list);
int32_t nDIORead(int32_t h, int16_t port, int16_t *value);
int32_t nDIOWrite(int32_t h, int16_t port, int16_t *value);
int32_t nSERIALConfigure(int32_t h, int16_t port, int32_t baud, int16_t parity, int16_t bits, int16_t stop,
                         int16_t a, int16_t b);
int32_t nSERIALReceive(int32_t h, int16_t port, int16_t a, int16_t b, int16_t terminator, int16_t maximum,
                       uint8_t *buffer, int16_t *count, int16_t *extra);
int32_t nSERIALSend(int32_t h, int16_t port, int16_t a, int16_t b, int16_t terminator, int16_t length,
                    uint8_t *buffer, int16_t *out1, int16_t *out2);
