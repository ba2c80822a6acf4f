#pragma once
#include <QString>
#include <cstdint>

// The model name of a unit model code (compared as signed 32-bit); 1 for a
// listed code, 0 otherwise.
int32_t GetUnitModelName(int32_t code, QString &name);
