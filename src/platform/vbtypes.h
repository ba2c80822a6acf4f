#pragma once
#include <cstdint>

// Flags the program sets are 16-bit: True is -1, False is 0.
using VbBool = int16_t;
constexpr VbBool vbTrue = -1;
constexpr VbBool vbFalse = 0;
