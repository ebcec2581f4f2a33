/*
 * Turns byte counts into progress text by integer arithmetic only: the whole units come from
 * division, and the two decimals come from PercentOf applied to the remainder.
 */
#include "FormatSize.h"

qint64 PercentOf(qint64 part, qint64 whole)
{
    const qint64 scaled = part * 100;
    qint64 q = scaled / whole;
    const qint64 r = scaled % whole;
    // Ties go to even: 50 of 400 gives q=12, r=200, a tie with q even, so 12 stays; 150 of 400
    // gives q=37, r=200, odd, so 38.
    if (r * 2 > whole || (r * 2 == whole && (q % 2) == 1))
        ++q;
    return q;
}

namespace {

// Two decimals of the remainder; a rounded 100 is shown as 99.
qint64 hundredths(qint64 remainder, qint64 unit)
{
    const qint64 q = PercentOf(remainder, unit);
    return q == 100 ? 99 : q;
}

QString withFraction(qint64 size, qint64 unit, const char *suffix)
{
    return QStringLiteral("%1.%2 %3")
        .arg(size / unit)
        .arg(hundredths(size % unit, unit), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(suffix));
}

} // namespace

QString FormatSize(qint64 size)
{
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = 1024 * 1024;
    if (size <= kilo)
        return QString::number(size) + QStringLiteral(" Bytes");
    if (size <= mega)
        return withFraction(size, kilo, "KB");
    return withFraction(size, mega, "MB");
}
