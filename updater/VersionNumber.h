#pragma once
// Versions as the version records hold them: four numbers "a.b.c.d". Fewer
// parts count as zeros ("2.1" is 2.1.0.0); anything else is no version.

#include <QString>

#include <array>
#include <optional>

using CVVersionNumber = std::array<quint32, 4>;

std::optional<CVVersionNumber> ParseVersionNumber(const QString &text);

// Whether offered is a later version than installed. An installed version
// that cannot be read counts as 0.0.0.0 (any readable offer is newer); an
// offer that cannot be read is never newer.
bool IsNewerVersion(const QString &offered, const QString &installed);
