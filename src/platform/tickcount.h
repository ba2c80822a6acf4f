#pragma once
#include <cstdint>
#include <functional>

// Milliseconds from a monotonic clock, wrapping at 2^32 like the Windows counter.
uint32_t GetTickCount();

// Tests put a fake clock here; an empty function restores the real one.
void SetTickSource(std::function<uint32_t()> source);
