// Conversions of the values map files carry.

#include "CVError.h"
#include "CVValueConvert.h"

#include <gtest/gtest.h>

// Accepted: a sign, surrounding spaces, leading zeros and the full qint32 range. Refused: empty
// input, decimals, hex, trailing letters, inner spaces, and 2147483648, one past the maximum. The
// text and byte overloads must agree.
TEST(ValueConvert, IntegersAreStrict)
{
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an int
    // before it is negated.
    const struct { const char *text; qint32 value; } good[] = {
        {"0", 0}, {"-16777208", -16777208}, {"+12", 12}, {" 42 ", 42},
        {"2147483647", 2147483647}, {"-2147483648", qint32(-2147483647 - 1)}, {"007", 7},
    };
    for (const auto &c : good) {
        EXPECT_EQ(CVStrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(CVStrToInt(QByteArrayView(c.text)), c.value) << c.text;
    }
    for (const char *bad : {"", " ", "-", "1.5", "12a", "0x10", "$10", "2147483648", "1 2", "ab"}) {
        EXPECT_THROW(CVStrToInt(QString::fromLatin1(bad)), CVConvertError) << bad;
        EXPECT_THROW(CVStrToInt(QByteArrayView(bad)), CVConvertError) << bad;
    }
}

// Any number counts, zero being false, even decimals such as 0.5 (true) and 0.0 (false). True and
// false are accepted in any case. True is written back as -1.
TEST(ValueConvert, BooleansAreNumbersOrTrueFalse)
{
    const struct { const char *text; bool value; } good[] = {
        {"-1", true}, {"0", false}, {"1", true}, {"7", true}, {"True", true},
        {"TRUE", true}, {"false", false}, {"FaLsE", false}, {"0.0", false}, {"0.5", true},
    };
    for (const auto &c : good)
        EXPECT_EQ(CVStrToBool(QString::fromLatin1(c.text)), c.value) << c.text;
    for (const char *bad : {"", "yes", "no", "T", "-", "1x"})
        EXPECT_THROW(CVStrToBool(QByteArrayView(bad)), CVConvertError) << bad;
    EXPECT_EQ(CVBoolToText(true), QStringLiteral("-1"));
    EXPECT_EQ(CVBoolToText(false), QStringLiteral("0"));
}

// Truncates toward zero (-40.5 gives -40, -0.5 gives 0), skips commas and other non-digits (12-3
// gives 123), and clamps to the qint32 range instead of failing.
TEST(ValueConvert, IntegerPartNeverFails)
{
    const struct { const char *text; int value; } cases[] = {
        {"12.75", 12}, {"-40.5", -40}, {" 7ab", 7}, {"abc", 0}, {"", 0}, {"3.9", 3},
        {"-0.5", 0}, {"1,234.5", 1234}, {"12-3", 123}, {"--5", -5}, {".5", 0},
        {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CVIntegerPart(QString::fromLatin1(c.text)), c.value) << c.text;
    // Only a plain number with a point is a decimal an integer field may hold.
    for (const char *decimal : {"12.5", " -3. ", "+.5", "0.0"})
        EXPECT_TRUE(CVIsDecimalWithPoint(QString::fromLatin1(decimal))) << decimal;
    // A bare point, two points, a comma, trailing letters, or a space between the sign and the
    // digits each disqualify the text.
    for (const char *other : {"12", "", ".", "1.2.3", "1,5", "1.5x", "- 1.5"})
        EXPECT_FALSE(CVIsDecimalWithPoint(QString::fromLatin1(other))) << other;
}
