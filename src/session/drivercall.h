#pragma once
#include <cstdint>
#include <functional>

// Makes a driver call and repeats it at once while the library answers busy
// (-801). The repeats are bounded: when the library stays busy past the bound
// the user is told which operation gave up, and a failure status (above 0) is
// returned. Every driver call of the program that may be repeated goes
// through here.
int32_t CallDriver(const char *operation, const std::function<int32_t()> &call);
