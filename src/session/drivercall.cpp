/*
 * Repeats driver calls while the library answers busy, up to a time bound, and holds the flag that
 * tells ReportDriverError the user was already told.
 */
#include "session/drivercall.h"

#include "platform/msgbox.h"
#include "platform/tickcount.h"
#include "session/dqxtypew.h"

namespace {
bool callReported = false;
}

bool DriverCallReported()
{
    return callReported;
}

void SetDriverCallReported(bool reported)
{
    callReported = reported;
}

int32_t CallDriver(const char *operation, const std::function<int32_t()> &call)
{
    int32_t status = call();
    if (status != NDQX_BUSY)
        return status;
    const uint32_t start = GetTickCount();
    for (;;) {
        status = call();
        if (status != NDQX_BUSY)
            return status;
        // Unsigned subtraction survives the counter's wrap: start 0xFFFFF000 and now 0x00000388
        // give 0x1388, which is 5000 ms, so the call gives up.
        if (GetTickCount() - start >= DriverBusyLimitMs)
            break;
    }
    MsgBox(QStringLiteral("The VELM stayed busy for %1 seconds: %2 was given up.")
               .arg(DriverBusyLimitMs / 1000)
               .arg(QString::fromLatin1(operation)),
           vbOKOnly, QStringLiteral("Driver Error!!!"));
    callReported = true;
    return DriverCallFailed;
}
