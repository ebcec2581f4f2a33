/*
 * Converts number and boolean text from map files, with one set of templates serving both UTF-16
 * views and UTF-8 byte views. Ascii maps each unit to a char so that the same digit, sign and
 * blank tests apply to both. The strict integer and boolean readers throw on anything they reject,
 * while CVIntegerPart never fails.
 */
#include "CVValueConvert.h"

#include "CVError.h"

#include <limits>

namespace {

inline char Ascii(char c)
{
    return c;
}

inline char Ascii(QChar c)
{
    // Non-ASCII units become '\0', which matches no digit, sign, blank or letter, so any text
    // holding them is rejected.
    return c.unicode() < 0x80 ? char(c.unicode()) : '\0';
}

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The range [i, n) of the text without the blanks around it.
template <typename View> void TrimBlanks(View text, qsizetype &i, qsizetype &n)
{
    i = 0;
    n = text.size();
    // For text that is all blanks this leaves i == n, which the callers treat as empty.
    while (i < n && IsBlank(Ascii(text[i])))
        ++i;
    while (n > i && IsBlank(Ascii(text[n - 1])))
        --n;
}

template <typename View> bool TryInt(View text, qint32 &value)
{
    qsizetype i, n;
    TrimBlanks(text, i, n);
    bool negative = false;
    if (i < n && (Ascii(text[i]) == '-' || Ascii(text[i]) == '+'))
        negative = Ascii(text[i++]) == '-';
    if (i >= n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const char c = Ascii(text[i]);
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // The limit is max + 1 so that "-2147483648" can pass and be negated to min, while
        // "+2147483648" is refused below. The check also keeps v from overflowing on long runs of
        // digits.
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return false;
    value = qint32(v);
    return true;
}

// A plain decimal number: sign, digits, an optional fraction.
template <typename View> bool TryDecimal(View text, bool &isZero, bool &hasPoint)
{
    qsizetype i, n;
    TrimBlanks(text, i, n);
    // A lone "." or a bare sign has no digits, so it is refused. "-0.00" counts as zero.
    if (i < n && (Ascii(text[i]) == '-' || Ascii(text[i]) == '+'))
        ++i;
    bool digits = false;
    bool dot = false;
    isZero = true;
    for (; i < n; ++i) {
        const char c = Ascii(text[i]);
        if (c >= '0' && c <= '9') {
            digits = true;
            if (c != '0')
                isZero = false;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    hasPoint = dot;
    return digits;
}

template <typename View> bool EqualsNoCase(View text, const char *word)
{
    // No blanks are trimmed here, so " true" is refused while " 1" is accepted through TryDecimal.
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size())
            return false;
        char c = Ascii(text[i]);
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        if (c != word[i])
            return false;
    }
    return i == text.size();
}

template <typename View> bool TryBool(View text, bool &value)
{
    bool isZero = false;
    bool hasPoint = false;
    // Numbers are tried first: "0", "0.0" -> false; "-1", "2.5" -> true.
    if (TryDecimal(text, isZero, hasPoint)) {
        value = !isZero;
        return true;
    }
    if (EqualsNoCase(text, "true")) {
        value = true;
        return true;
    }
    if (EqualsNoCase(text, "false")) {
        value = false;
        return true;
    }
    return false;
}

[[noreturn]] void NotInteger(const QString &text)
{
    throw CVConvertError(QStringLiteral("“%1”不是有效的整数值").arg(text));
}

[[noreturn]] void NotBoolean(const QString &text)
{
    throw CVConvertError(QStringLiteral("“%1”不是有效的布尔值").arg(text));
}

} // namespace

qint32 CVStrToInt(QStringView text)
{
    qint32 value = 0;
    if (!TryInt(text, value))
        NotInteger(text.toString());
    return value;
}

qint32 CVStrToInt(QByteArrayView utf8)
{
    qint32 value = 0;
    if (!TryInt(utf8, value))
        NotInteger(QString::fromUtf8(utf8));
    return value;
}

bool CVStrToBool(QStringView text)
{
    bool value = false;
    if (!TryBool(text, value))
        NotBoolean(text.toString());
    return value;
}

bool CVStrToBool(QByteArrayView utf8)
{
    bool value = false;
    if (!TryBool(utf8, value))
        NotBoolean(QString::fromUtf8(utf8));
    return value;
}

bool CVIsDecimalWithPoint(QStringView text)
{
    bool isZero = false;
    bool hasPoint = false;
    return TryDecimal(text, isZero, hasPoint) && hasPoint;
}

int CVIntegerPart(QStringView text)
{
    qint64 value = 0;
    bool negative = false;
    bool anyDigit = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'.')
            break;
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            // The cap at 2^40 keeps value * 10 far below qint64 overflow; the result is later
            // clamped to int anyway.
            value = qMin<qint64>(value * 10 + (c - u'0'), qint64(1) << 40);
        } else if (c == u'-' && !anyDigit) {
            // A "-" after any digit is ignored, but any "-" before the first digit counts: "a-5"
            // -> -5, "5-" -> 5.
            negative = true;
        }
    }
    if (negative)
        value = -value;
    return int(qBound(qint64(std::numeric_limits<int>::min()), value,
                      qint64(std::numeric_limits<int>::max())));
}
