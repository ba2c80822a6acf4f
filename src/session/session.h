#pragma once
#include "session/dqxtypew.h"

#include <QString>
#include <cstdint>

// The one driver session of the process.
extern int32_t SessionHandle;   // 0: no session; above 0: open
extern int16_t UnitModelCode;   // model code found by the last begin that reached the unit
extern QString UnitModelName;   // its name
extern QString SessionUnitAddress;
extern int16_t SessionUseCount;

// What the session hands to the library; alive for the whole run, all zero
// at start and never cleared between sessions.
extern uint8_t SessionNameBuffer[16];
extern uint8_t UnitAddressBuffer[16];
extern int16_t SystemInfo[NDQX_SYSINFO_BYTES / 2]; // [0]: unit model code
extern uint8_t VersionInfo[NDQX_VERSIONINFO_BYTES];
extern int32_t SystemInfoTable[NDQX_SYSINFO_TABLE_ENTRIES];

// Back to no session; the model code and name are kept.
void InitSession();

// Take and give back a share of the session for a unit address.
void OpenSession(QString address);
void CloseSession(QString address);

// Called only by OpenSession and CloseSession.
void BeginSession();
void EndSession();
