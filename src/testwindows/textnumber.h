#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// The number a test window reads from a text box: the number at the start of
// the text, leading blanks skipped. Either decimal (optional sign, digits, '.'
// as the decimal point whatever the locale, optional exponent) or "&H"/"&h"
// with hexadecimal digits: one to four digits are the signed 16-bit value with
// those bits (&HFFFF is -1); more digits are the plain, non-negative value of
// all of them. Reading stops at the first character that cannot continue the
// number; a text that does not start with a number gives 0. A number too large
// for a double gives +/-infinity.
double TextNumber(const QString &text);
double TextNumber(const char *text, std::size_t length);

// The value a digital port is driven with: the text number rounded to a whole
// number, an exact half to the even neighbour. Empty when the result cannot be
// carried by a signed 16-bit field (outside -32768..32767, or infinite).
std::optional<int16_t> BoxValue(const QString &text);
