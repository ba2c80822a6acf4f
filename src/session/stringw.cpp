#include "session/stringw.h"

int16_t StringToBytes(const QString &text, uint8_t *buffer, int16_t size)
{
    // A negative size names a buffer without a byte 0: nothing can be written.
    if (!buffer || size < 0)
        return 0;
    int n = 0;
    for (int i = 0; i < text.size() && n < size; ++i, ++n) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside Latin-1, one '?'
        buffer[n] = c.unicode() <= 0xFF ? static_cast<uint8_t>(c.unicode()) : uint8_t('?');
    }
    buffer[n] = 0;
    return int16_t(n);
}

void BytesToString(const uint8_t *buffer, QString &text, int16_t size)
{
    if (!buffer || size <= 0)
        return;
    int n = 0;
    while (n < size && buffer[n] != 0)
        ++n;
    text += QString::fromLatin1(reinterpret_cast<const char *>(buffer), n);
}
