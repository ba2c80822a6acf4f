// A driver library that answers as a multifunction unit but lacks the analog
// input read and the count conversion (nAIRead, nCountsToVolts): for the
// suites that show how the program takes a library without an operation.
#include "session/dqxtypew.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

STANDIN_EXPORT int32_t nInitSW(int32_t *, int32_t, int32_t)
{
    return 0;
}

STANDIN_EXPORT int32_t nSWDeinit()
{
    return 0;
}

STANDIN_EXPORT int32_t nSessionBegin(int32_t, uint8_t *, uint8_t *, int32_t, int32_t, int32_t *handle)
{
    *handle = 1;
    return 0;
}

STANDIN_EXPORT int32_t nSessionEnd(int32_t)
{
    return 0;
}

STANDIN_EXPORT int32_t nSYSInquire(int32_t, int16_t *systemInfo, int32_t *)
{
    systemInfo[0] = MODEL_QM7;
    return 0;
}

STANDIN_EXPORT int32_t nVERInquire(int32_t, uint8_t *)
{
    return 0;
}

STANDIN_EXPORT int32_t nAIConfigureList(int32_t, int16_t, AIChannelEntry *)
{
    return 0;
}
