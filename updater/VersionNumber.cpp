#include "VersionNumber.h"

#include <QStringList>

std::optional<CVVersionNumber> ParseVersionNumber(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;
    CVVersionNumber number{0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        number[size_t(i)] = part.toUInt();
    }
    return number;
}

bool IsNewerVersion(const QString &offered, const QString &installed)
{
    const std::optional<CVVersionNumber> offer = ParseVersionNumber(offered);
    if (!offer)
        return false;
    const CVVersionNumber current = ParseVersionNumber(installed).value_or(CVVersionNumber{0, 0, 0, 0});
    return *offer > current;
}
