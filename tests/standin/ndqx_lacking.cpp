// A driver library that answers as a multifunction unit at every address, for
// the suites that show how the program takes a library without an operation.
// Each build leaves out the operations named by LACKS_<operation> defines.
#include "session/dqxtypew.h"

// Gives each operation C linkage and default visibility, so a program that loads the library finds
// it under its plain name even when symbols are hidden by default.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef LACKS_nInitSW
// Every operation that is present returns 0 and ignores its unnamed arguments. An operation whose
// LACKS_ define is set has no symbol at all in that build.
STANDIN_EXPORT int32_t nInitSW(int32_t *, int32_t, int32_t)
{
    return 0;
}
#endif

#ifndef LACKS_nSWDeinit
STANDIN_EXPORT int32_t nSWDeinit()
{
    return 0;
}
#endif

#ifndef LACKS_nSessionBegin
// Writes handle 1 whatever address or arguments are passed, so a session opens at every address.
STANDIN_EXPORT int32_t nSessionBegin(int32_t, uint8_t *, uint8_t *, int32_t, int32_t, int32_t *handle)
{
    *handle = 1;
    return 0;
}
#endif

#ifndef LACKS_nSessionEnd
STANDIN_EXPORT int32_t nSessionEnd(int32_t)
{
    return 0;
}
#endif

#ifndef LACKS_nSYSInquire
STANDIN_EXPORT int32_t nSYSInquire(int32_t, int16_t *systemInfo, int32_t *)
{
    // Writes only the first element, the model code MODEL_QM7; the rest of the caller's buffer
    // keeps what it held.
    systemInfo[0] = MODEL_QM7;
    return 0;
}
#endif

#ifndef LACKS_nVERInquire
STANDIN_EXPORT int32_t nVERInquire(int32_t, uint8_t *)
{
    return 0;
}
#endif

#ifndef LACKS_nIOLock
STANDIN_EXPORT int32_t nIOLock(int32_t, int16_t, int16_t, int16_t)
{
    return 0;
}
#endif

#ifndef LACKS_nAIConfigureList
STANDIN_EXPORT int32_t nAIConfigureList(int32_t, int16_t, AIChannelEntry *)
{
    return 0;
}
#endif

#ifndef LACKS_nAIRead
STANDIN_EXPORT int32_t nAIRead(int32_t, int16_t, int16_t, int16_t *readings)
{
    // Writes 16 zero readings whatever channel arguments are passed, so the caller's buffer must
    // hold at least 16 values.
    for (int i = 0; i < 16; ++i)
        readings[i] = 0;
    return 0;
}
#endif

#ifndef LACKS_nCountsToVolts
STANDIN_EXPORT int32_t nCountsToVolts(int16_t, int16_t, int16_t, double *volts)
{
    *volts = 0;
    return 0;
}
#endif

#ifndef LACKS_nAOConfigureList
STANDIN_EXPORT int32_t nAOConfigureList(int32_t, int16_t, AOChannelEntry *)
{
    return 0;
}
#endif

#ifndef LACKS_nVoltsToCounts
STANDIN_EXPORT int32_t nVoltsToCounts(double, int16_t, int16_t *count)
{
    *count = 0;
    return 0;
}
#endif

#ifndef LACKS_nAOWrite
STANDIN_EXPORT int32_t nAOWrite(int32_t, int16_t, int16_t *)
{
    return 0;
}
#endif

#ifndef LACKS_nDIOConfigureList
STANDIN_EXPORT int32_t nDIOConfigureList(int32_t, int16_t, DIOPortEntry *)
{
    return 0;
}
#endif

#ifndef LACKS_nDIORead
STANDIN_EXPORT int32_t nDIORead(int32_t, int16_t, int16_t *value)
{
    *value = 0;
    return 0;
}
#endif

#ifndef LACKS_nDIOWrite
STANDIN_EXPORT int32_t nDIOWrite(int32_t, int16_t, int16_t *)
{
    return 0;
}
#endif

#ifndef LACKS_nSERIALConfigure
STANDIN_EXPORT int32_t nSERIALConfigure(int32_t, int16_t, int32_t, int16_t, int16_t, int16_t, int16_t, int16_t)
{
    return 0;
}
#endif

#ifndef LACKS_nSERIALReceive
STANDIN_EXPORT int32_t nSERIALReceive(int32_t, int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t *buffer,
                                      int16_t *count, int16_t *)
{
    // Reports an empty receive: a count of 0 and a zero first byte, so a reader that treats the
    // buffer as a C string also sees an empty text.
    buffer[0] = 0;
    *count = 0;
    return 0;
}
#endif

#ifndef LACKS_nSERIALSend
STANDIN_EXPORT int32_t nSERIALSend(int32_t, int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t *, int16_t *,
                                   int16_t *)
{
    return 0;
}
#endif
