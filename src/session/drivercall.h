#pragma once
#include <cstdint>
#include <functional>

// How long the library may answer busy without a break before a call is given up.
constexpr uint32_t DriverBusyLimitMs = 5000;

// Makes a driver call and repeats it at once while the library answers busy
// (-801). The repeats are bounded: when the library stays busy past the bound
// the user is told which operation gave up, and NDQX_ALREADY_REPORTED (above
// 0) is returned. Every driver call of the program that may be repeated goes
// through here.
int32_t CallDriver(const char *operation, const std::function<int32_t()> &call);
