#include "testwindows/textnumber.h"

#include <QByteArray>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// strtod follows the process locale's decimal point; the boxes always use '.'.
double parseDecimalC(const std::string &number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale); // +/-HUGE_VAL (infinity) on overflow
}

double readHex(const char *p, const char *end)
{
    int digits = 0;
    uint32_t bits = 0;
    double plain = 0;
    for (; p < end && hexDigit(*p) >= 0; ++p, ++digits) {
        bits = ((bits << 4) | uint32_t(hexDigit(*p))) & 0xFFFFu;
        plain = plain * 16 + hexDigit(*p);
    }
    if (digits == 0)
        return 0;
    if (digits <= 4)
        return int16_t(uint16_t(bits));
    return plain;
}
} // namespace

double TextNumber(const char *text, std::size_t length)
{
    const char *p = text;
    const char *const end = text + length;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (end - p >= 2 && p[0] == '&' && (p[1] == 'H' || p[1] == 'h'))
        return readHex(p + 2, end);

    const char *const start = p;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    bool mantissaDigits = false;
    while (p < end && isDigit(*p)) {
        ++p;
        mantissaDigits = true;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) {
            ++p;
            mantissaDigits = true;
        }
    }
    if (!mantissaDigits)
        return 0;
    // An exponent counts only with at least one digit: "1e" and "1e+" read as 1.
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q))
                ++q;
            p = q;
        }
    }
    return parseDecimalC(std::string(start, p));
}

double TextNumber(const QString &text)
{
    // Anything outside ASCII ends a number anyway; Latin-1 keeps one byte per character.
    const QByteArray bytes = text.toLatin1();
    return TextNumber(bytes.constData(), std::size_t(bytes.size()));
}

std::optional<int16_t> BoxValue(const QString &text)
{
    // nearbyint rounds in the default mode: to nearest, exact halves to even.
    const double rounded = std::nearbyint(TextNumber(text));
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return int16_t(rounded);
}
