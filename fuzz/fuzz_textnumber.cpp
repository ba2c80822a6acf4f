// Any text must read as some number without crashing; the box value must be
// absent or a value the reading rounds to.
#include "testwindows/textnumber.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const double number = TextNumber(text, size);
    if (std::isnan(number))
        std::abort();

    const QString qtext = QString::fromLatin1(text, qsizetype(size));
    const std::optional<int16_t> box = BoxValue(qtext);
    if (box && std::fabs(double(*box) - TextNumber(qtext)) > 0.5)
        std::abort();
    return 0;
}
