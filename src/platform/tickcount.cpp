/*
 * Serves GetTickCount from a replaceable tick source when one is set, else from the steady clock.
 */
#include "platform/tickcount.h"

#include <chrono>

namespace {
std::function<uint32_t()> &tickSource()
{
    static std::function<uint32_t()> source;
    return source;
}
} // namespace

uint32_t GetTickCount()
{
    if (tickSource())
        return tickSource()();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSource(std::function<uint32_t()> source)
{
    tickSource() = std::move(source);
}
