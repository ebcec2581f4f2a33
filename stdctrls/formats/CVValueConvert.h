#pragma once
// Number and boolean text in map files.
//
// Reading our own files is strict on purpose, so a damaged value stops the
// read instead of quietly becoming 0: an integer must be a sign and decimal
// digits fitting 32 bits (blanks around are fine), a boolean an integer
// (0 is false) or true/false in any case; anything else, "" too, throws
// CVConvertError.
//
// Imports from other programs go through CVIntegerPart instead, which
// accepts anything, since those files often write coordinates with fractions.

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

// Never fails: collects the digits before the first ".", skipping anything
// else, negates when a "-" comes ahead of the first digit, and saturates at
// 32 bits. "12.75" -> 12, "-40.5" -> -40, " 7ab" -> 7, "abc" -> 0.
int CVIntegerPart(QStringView text);
// A plain decimal number with a fraction: blanks, sign, digits, ".",
// digits ("12.5", " -3. "), which an integer field of another program may
// hold where its integer part is meant.
bool CVIsDecimalWithPoint(QStringView text);
