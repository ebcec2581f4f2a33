#pragma once
// Versions as the version records hold them: four numbers "a.b.c.d". Fewer
// parts count as zeros ("2.1" is 2.1.0.0); anything else is no version.

#include <QString>

#include <array>
#include <optional>

using CVVersionNumber = std::array<quint32, 4>;

std::optional<CVVersionNumber> ParseVersionNumber(const QString &text);

// How the site's version stands to the installed one. The texts decide
// whether it is offered at all: any text other than the installed one is,
// since the maker may step back a broken release. The numbers only say
// whether the offer is an older release, which the user is told.
enum class CVOfferedVersion {
    Same,     // the installed text (blanks around either ignored): nothing to offer
    Newer,    // both read as numbers, the offer is later
    Older,    // both read as numbers, the offer is earlier
    Other,    // offered, but not comparable ("2.0 beta", "1.0" for "1.0.0.0", no installed version)
};
CVOfferedVersion CompareOfferedVersion(const QString &offered, const QString &installed);
