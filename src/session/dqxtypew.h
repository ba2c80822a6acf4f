#pragma once
// Our own declarations of the driver library ndqx_w3v: constants, records and
// the C signatures of its operations. Shared by the program and the
// simulated library.
#include <cstdint>

// ---- DQXCONSW: constants -------------------------------------------------
constexpr int32_t NDQX_BUSY = -801;          // call again at once
constexpr int32_t NDQX_CONNECTION_LOST = 802;
constexpr int16_t NDQX_SUBSYS_AO = 3;        // I/O subsystem codes of nIOLock
constexpr int16_t NDQX_SUBSYS_SERIAL = 9;
constexpr int16_t NDQX_LOCK = 1;
constexpr int16_t NDQX_UNLOCK = 0;

// Unit model codes (signed 16-bit).
constexpr int16_t MODEL_QD7 = int16_t(0xC510);  // digital
constexpr int16_t MODEL_QM7 = int16_t(0xC520);  // multifunction
constexpr int16_t MODEL_QM9 = int16_t(0xC521);  // 16-bit multifunction
constexpr int16_t MODEL_QS5_1 = int16_t(0xC530); // serial, 2 ports
constexpr int16_t MODEL_QS5_2 = int16_t(0xC531); // serial, 4 ports

// ---- DQXTYPEW: records -----------------------------------------------------
// Contiguous little-endian signed 16-bit fields, no padding.
#pragma pack(push, 1)
struct AIChannelEntry {
    int16_t channel;
    int16_t gain;
    int16_t range;  // 4: +/-10 V, 1: 0-10 V
    int16_t mode;   // 0 single-ended, 1 differential
    int16_t fifth;  // always -1
};
struct AOChannelEntry {
    int16_t channel;
    int16_t range;
};
struct DIOPortEntry {
    int16_t port;
    int16_t direction; // 1 input, 0 output
    int16_t third;     // always 0
    int16_t value;     // output value; 0 for input
};
#pragma pack(pop)
static_assert(sizeof(AIChannelEntry) == 10, "AIChannelEntry is 10 bytes");
static_assert(sizeof(AOChannelEntry) == 4, "AOChannelEntry is 4 bytes");
static_assert(sizeof(DIOPortEntry) == 8, "DIOPortEntry is 8 bytes");

// Sizes of the session's records.
constexpr int NDQX_SYSINFO_BYTES = 4;        // first field: unit model code
constexpr int NDQX_VERSIONINFO_BYTES = 132;
constexpr int NDQX_SYSINFO_TABLE_ENTRIES = 33;
constexpr int NDQX_SERIAL_BUFFER_BYTES = 257;

// C signatures of the library's exports, as the simulated library defines them.
extern "C" {
typedef int32_t (*nInitSW_t)(int32_t *value, int32_t memory, int32_t flags);
typedef int32_t (*nSWDeinit_t)(void);
typedef int32_t (*nSessionBegin_t)(int32_t a, uint8_t *sessionName, uint8_t *unitAddress, int32_t b,
                                   int32_t c, int32_t *handle);
typedef int32_t (*nSessionEnd_t)(int32_t h);
typedef int32_t (*nSYSInquire_t)(int32_t h, int16_t *systemInfo, int32_t *systemInfoTable);
typedef int32_t (*nVERInquire_t)(int32_t h, uint8_t *versionInfo);
typedef int32_t (*nIOLock_t)(int32_t h, int16_t subsystem, int16_t channel, int16_t lock);
typedef int32_t (*nAIConfigureList_t)(int32_t h, int16_t count, AIChannelEntry *list);
typedef int32_t (*nAIRead_t)(int32_t h, int16_t a, int16_t b, int16_t *readings);
typedef int32_t (*nCountsToVolts_t)(int16_t count, int16_t gain, int16_t range, double *volts);
typedef int32_t (*nAOConfigureList_t)(int32_t h, int16_t count, AOChannelEntry *list);
typedef int32_t (*nVoltsToCounts_t)(double volts, int16_t range, int16_t *count);
typedef int32_t (*nAOWrite_t)(int32_t h, int16_t a, int16_t *counts);
typedef int32_t (*nDIOConfigureList_t)(int32_t h, int16_t count, DIOPortEntry *list);
typedef int32_t (*nDIORead_t)(int32_t h, int16_t port, int16_t *value);
typedef int32_t (*nDIOWrite_t)(int32_t h, int16_t port, int16_t *value);
typedef int32_t (*nSERIALConfigure_t)(int32_t h, int16_t port, int32_t baud, int16_t parity, int16_t bits,
                                      int16_t stop, int16_t a, int16_t b);
typedef int32_t (*nSERIALReceive_t)(int32_t h, int16_t port, int16_t a, int16_t b, int16_t terminator,
                                    int16_t maximum, uint8_t *buffer, int16_t *count, int16_t *extra);
typedef int32_t (*nSERIALSend_t)(int32_t h, int16_t port, int16_t a, int16_t b, int16_t terminator,
                                 int16_t length, uint8_t *buffer, int16_t *out1, int16_t *out2);
}

