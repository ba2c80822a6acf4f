#include "session/session.h"

#include "session/drivercall.h"
#include "session/errw.h"
#include "session/namew.h"
#include "session/ndqxdatw.h"
#include "session/ndqxw.h"
#include "session/stringw.h"

#include <limits>

uint8_t SessionNameBuffer[16];
uint8_t UnitAddressBuffer[16];
int16_t SystemInfo[NDQX_SYSINFO_BYTES / 2];
uint8_t VersionInfo[NDQX_VERSIONINFO_BYTES];
int32_t SystemInfoTable[NDQX_SYSINFO_TABLE_ENTRIES];

void OpenSession(QString address)
{
    if (address != SessionUnitAddress || SessionHandle <= 0) {
        SessionUnitAddress = address;
        BeginSession();
    }
    if (SessionHandle > 0 && SessionUseCount < std::numeric_limits<int16_t>::max())
        ++SessionUseCount;
}

void CloseSession(QString address)
{
    // A count of 0 while open only arises when a lost connection closed the
    // windows during the begin, before the opener was counted.
    if (address != SessionUnitAddress || SessionHandle <= 0 || SessionUseCount <= 0)
        return;
    if (--SessionUseCount == 0)
        EndSession();
}

void BeginSession()
{
    StringToBytes(QString(), SessionNameBuffer, sizeof SessionNameBuffer - 1);
    StringToBytes(SessionUnitAddress, UnitAddressBuffer, sizeof UnitAddressBuffer - 1);

    bool lost = false;
    auto report = [&lost](const char *message, int32_t status) {
        lost = lost || status == NDQX_CONNECTION_LOST;
        ReportDriverError(QString::fromLatin1(message), status);
    };

    report("Error during nSWInit", InitDriver());
    report("Error during nSessionBegin",
           nSessionBegin(0, SessionNameBuffer, UnitAddressBuffer, 0, 0, &SessionHandle));
    // A negative handle is no session: nothing is ever called with it.
    if (SessionHandle < 0)
        SessionHandle = 0;
    if (SessionHandle <= 0)
        return;

    report("Error in nSYSInquire", CallDriver("nSYSInquire", [] {
               return nSYSInquire(SessionHandle, SystemInfo, SystemInfoTable);
           }));
    // The lost connection may have closed every window, and the session with them.
    if (SessionHandle > 0) {
        UnitModelCode = SystemInfo[0];
        report("Error in nVERInquire", CallDriver("nVERInquire", [] { return nVERInquire(SessionHandle, VersionInfo); }));
        GetUnitModelName(int32_t(UnitModelCode), UnitModelName);
    }

    // A session whose connection was lost while it began is no use to anyone:
    // every test window has been closed, so nobody holds it.
    if (lost) {
        if (SessionHandle > 0)
            EndSession();
        SessionUseCount = 0;
    }
}

void EndSession()
{
    if (SessionHandle > 0) {
        nSessionEnd(SessionHandle);
        SessionHandle = 0;
    }
    nSWDeinit();
}
