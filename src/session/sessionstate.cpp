/*
 * Defines the session globals; InitSession clears the address, count and handle, keeping the model
 * code and name.
 */
#include "session/session.h"

int32_t SessionHandle = 0;
int16_t UnitModelCode = 0;
QString UnitModelName;
QString SessionUnitAddress;
int16_t SessionUseCount = 0;

void InitSession()
{
    SessionUnitAddress.clear();
    SessionUseCount = 0;
    SessionHandle = 0;
}
