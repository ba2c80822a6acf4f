#pragma once
#include <cstdint>

// Driver initialisation, run by every session begin; returns the driver status.
int32_t InitDriver();
