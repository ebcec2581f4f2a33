#pragma once
// How numbers and booleans are read from and written to map files.
//
// Reading is strict, as the class library's conversions are: an integer is
// an optional sign and decimal digits (blanks around it are allowed) within
// 32 bits; a boolean is a decimal number (zero is false) or "True" /
// "False" in any letter case. Anything else, the empty text included,
// raises CVConvertError, which ends the read of a map file.
//
// The importers read positions and sizes of other programs by their
// integer part, which never fails.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

qint32 CVStrToInt(QStringView text);
qint32 CVStrToInt(QByteArrayView utf8);
bool CVStrToBool(QStringView text);
bool CVStrToBool(QByteArrayView utf8);

// The text of a boolean as map files store the font styles and expansion.
inline QString CVBoolToText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// The integer part of a decimal text: up to its first ".", the decimal
// digits are kept and every other character skipped; a "-" before the
// first digit makes the number negative; no digits give 0. "12.75" -> 12,
// "-40.5" -> -40, " 7ab" -> 7, "abc" -> 0. Numbers beyond 32 bits saturate.
int CVIntegerPart(QStringView text);
// A plain decimal number with a fraction: blanks, sign, digits, ".",
// digits ("12.5", " -3. "), which an integer field of another program may
// hold where its integer part is meant.
bool CVIsDecimalWithPoint(QStringView text);
