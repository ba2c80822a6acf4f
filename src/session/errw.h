#pragma once
#include <QString>
#include <cstdint>

// The one place where a driver status reaches the user: nothing for 0 and
// below, nor for a call whose failure the driver layer has already told
// (DriverCallReported); for 802 every test window is closed first, then the
// lost-connection message; otherwise the message with the status.
void ReportDriverError(const QString &message, int32_t status);
