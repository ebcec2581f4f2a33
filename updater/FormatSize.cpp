#include "FormatSize.h"

namespace {

// 100 * remainder / unit rounded to the nearest integer, halves to even.
qint64 hundredths(qint64 remainder, qint64 unit)
{
    const qint64 scaled = remainder * 100;
    qint64 q = scaled / unit;
    const qint64 r = scaled % unit;
    if (r * 2 > unit || (r * 2 == unit && (q % 2) == 1))
        ++q;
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
