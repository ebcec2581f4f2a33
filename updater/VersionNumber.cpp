/*
 * Reads dotted version texts into four numbers and ranks an offered version against the installed
 * one.
 */
#include "VersionNumber.h"

#include <QStringList>

std::optional<CVVersionNumber> ParseVersionNumber(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    // Five or more parts are no version; "2.1" gives the parts 2 and 1, so the result is
    // {2,1,0,0}.
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;
    CVVersionNumber number{0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // Nine digits keep toUInt within quint32. An empty part (from "2..1") or any non-digit
        // fails the whole text.
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        number[size_t(i)] = part.toUInt();
    }
    return number;
}

CVOfferedVersion CompareOfferedVersion(const QString &offered, const QString &installed)
{
    // Blanks and line breaks around a version are layout, not part of it.
    if (offered.trimmed() == installed.trimmed())
        return CVOfferedVersion::Same;
    const std::optional<CVVersionNumber> offer = ParseVersionNumber(offered);
    const std::optional<CVVersionNumber> current = ParseVersionNumber(installed);
    if (!offer || !current || *offer == *current)
        return CVOfferedVersion::Other;
    return *offer > *current ? CVOfferedVersion::Newer : CVOfferedVersion::Older;
}
