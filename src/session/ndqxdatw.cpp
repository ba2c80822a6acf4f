/*
 * Starts the driver through nInitSW and returns its status unchanged.
 */
#include "session/ndqxdatw.h"

#include "session/ndqxw.h"

int32_t InitDriver()
{
    int32_t value = 0;
    return nInitSW(&value, 2048, 0);
}
