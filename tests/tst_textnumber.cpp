/*
 * Checks TextNumber, which reads the leading number of a text as a double, and BoxValue, which
 * rounds that number into an int16_t or returns nothing when it does not fit. The data rows pin
 * down each edge. Empty or non-numeric text reads 0, and the number stops at the first character
 * that cannot continue it. &H hex of up to four digits reads as a signed 16-bit value, and longer
 * hex reads as its plain value. Overflow gives infinity, and halves round to even.
 */
#include "testwindows/textnumber.h"

#include <QtTest>
#include <limits>

class TextNumberTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_data();
    void reads();
    void boxValue_data();
    void boxValue();
};

void TextNumberTest::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // The expected result of the overflow rows.
    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("unit only") << "V" << 0.0;
    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("trailing unit") << "2.5V" << 2.5;
    // A comma is not a decimal separator here; it ends the number, so 1,5 reads 1.
    QTest::newRow("comma ends the number") << "1,5" << 1.0;
    QTest::newRow("negative") << "-12" << -12.0;
    QTest::newRow("plus sign") << "+3.25" << 3.25;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("negative leading point") << "-.5" << -0.5;
    QTest::newRow("trailing point") << "7." << 7.0;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("leading blanks") << "  \t4" << 4.0;
    QTest::newRow("blank inside ends") << "1 000" << 1.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("upper exponent, sign") << "2.5E-1" << 0.25;
    // An e with no digits after it is dropped, and the number before it stands: 1e and 1e+ both
    // read 1.
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("exponent sign without digits") << "1e+" << 1.0;
    QTest::newRow("exponent then letters") << "3e2x" << 300.0;
    QTest::newRow("overflow") << "1e999" << inf;
    QTest::newRow("negative overflow") << "-1e999" << -inf;
    QTest::newRow("overflow by digits") << QString(400, QLatin1Char('9')) << inf;
    QTest::newRow("underflow") << "1e-999" << 0.0;
    QTest::newRow("hex") << "&HFF" << 255.0;
    QTest::newRow("hex lower case") << "&hff" << 255.0;
    // Hex of at most four digits is taken as a 16-bit two's-complement value: FFFF is -1, 8000 is
    // -32768 and 7FFF stays 32767.
    QTest::newRow("hex all bits") << "&HFFFF" << -1.0;
    QTest::newRow("hex sign bit") << "&H8000" << -32768.0;
    QTest::newRow("hex largest") << "&H7FFF" << 32767.0;
    QTest::newRow("hex one digit") << "&HA" << 10.0;
    QTest::newRow("hex stops at non-digit") << "&H1G" << 1.0;
    QTest::newRow("hex without digits") << "&H" << 0.0;
    // Five digits escape the 16-bit reading, even with a leading zero, so 0FFFF reads 65535 rather
    // than -1.
    QTest::newRow("hex five digits") << "&H10000" << 65536.0;
    QTest::newRow("hex leading zero, five digits") << "&H0FFFF" << 65535.0;
    QTest::newRow("ampersand alone") << "&" << 0.0;
    // Only &H marks hex. &O, 0x and a sign in front of & all read 0.
    QTest::newRow("other prefix") << "&O17" << 0.0;
    QTest::newRow("C prefix") << "0x1F" << 0.0;
    QTest::newRow("sign before hex") << "-&H1" << 0.0;
    // Only ASCII digits count, so a digit from another script reads 0.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\xd9\xa3") << 0.0;
}

void TextNumberTest::reads()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(TextNumber(text), expected);
}

void TextNumberTest::boxValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("representable");
    QTest::addColumn<int>("expected");

    QTest::newRow("whole") << "12" << true << 12;
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("letters") << "abc" << true << 0;
    QTest::newRow("trailing letters") << "12abc" << true << 12;
    // Halves round to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2); anything past a half
    // rounds away from zero.
    QTest::newRow("half to even, down") << "2.5" << true << 2;
    QTest::newRow("half to even, up") << "3.5" << true << 4;
    QTest::newRow("negative half") << "-2.5" << true << -2;
    QTest::newRow("not a half") << "2.6" << true << 3;
    QTest::newRow("hex") << "&HFF" << true << 255;
    QTest::newRow("hex lower case") << "&hff" << true << 255;
    QTest::newRow("hex all bits") << "&HFFFF" << true << -1;
    QTest::newRow("hex sign bit") << "&H8000" << true << -32768;
    QTest::newRow("lowest") << "-32768" << true << -32768;
    QTest::newRow("highest") << "32767" << true << 32767;
    // The range is checked after rounding: -32768.5 rounds to the even -32768 and fits, while
    // 32767.5 rounds to 32768 and does not.
    QTest::newRow("half below lowest rounds in") << "-32768.5" << true << -32768;
    QTest::newRow("half above highest rounds out") << "32767.5" << false << 0;
    QTest::newRow("one above") << "32768" << false << 0;
    QTest::newRow("one below") << "-32769" << false << 0;
    QTest::newRow("large") << "1e9" << false << 0;
    QTest::newRow("too large for a double") << "1e999" << false << 0;
    QTest::newRow("too small for a double") << "-1e999" << false << 0;
    // The hex reads 65536, which is beyond int16_t.
    QTest::newRow("hex five digits") << "&H10000" << false << 0;
}

void TextNumberTest::boxValue()
{
    QFETCH(QString, text);
    QFETCH(bool, representable);
    QFETCH(int, expected);
    const std::optional<int16_t> value = BoxValue(text);
    // Rows that do not fit expect an empty optional, and their expected value is never compared.
    QCOMPARE(value.has_value(), representable);
    if (representable)
        QCOMPARE(int(*value), expected);
}

QTEST_GUILESS_MAIN(TextNumberTest)
#include "tst_textnumber.moc"
