#pragma once
#include <QString>
#include <cstdint>

// Text to a 0-ended single-byte (Latin-1) buffer of size + 1 bytes, and back
// (appending). size is the buffer's last index. StringToBytes gives the
// number of characters it placed before the 0 byte: a character outside the
// Basic Multilingual Plane is one character, one '?'.
int16_t StringToBytes(const QString &text, uint8_t *buffer, int16_t size);
void BytesToString(const uint8_t *buffer, QString &text, int16_t size);
