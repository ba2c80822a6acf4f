#pragma once
#include <QString>
#include <cstdint>

// The one driver session of the process.
extern int32_t SessionHandle;   // 0: no session; above 0: open
extern int16_t UnitModelCode;   // model code found by the last begin that reached the unit
extern QString UnitModelName;   // its name
extern QString SessionUnitAddress;
extern int16_t SessionUseCount;

// Back to no session; the model code and name are kept.
void InitSession();

// Take and give back a share of the session for a unit address.
void OpenSession(QString address);
void CloseSession(QString address);
