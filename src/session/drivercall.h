#pragma once
#include <cstdint>
#include <functional>

// How long the library may answer busy without a break before a call is given up.
constexpr uint32_t DriverBusyLimitMs = 5000;

// The status of a driver call that was not made (no library, no such
// operation) or was given up while the unit stayed busy. Above 0, so callers
// take their failure path. The library may return the same value itself, so
// whether the user has been told is DriverCallReported(), never the status.
constexpr int32_t DriverCallFailed = 0x7FFFFFFF;

// True when the driver layer has itself told the user why the latest driver
// call failed; ReportDriverError then adds nothing. Every call of a library
// operation clears it first.
bool DriverCallReported();
void SetDriverCallReported(bool reported);

// Makes a driver call and repeats it at once while the library answers busy
// (-801). The repeats are bounded: when the library stays busy past the bound
// the user is told which operation gave up, and DriverCallFailed is returned
// with DriverCallReported() set. Every driver call of the program that may be
// repeated goes through here.
int32_t CallDriver(const char *operation, const std::function<int32_t()> &call);
