#include "CVSharedFont.h"

#include <QHash>
#include <QMutex>

static size_t qHash(const TCVFont &f, size_t seed = 0)
{
    return qHashMulti(seed, f.Name, f.Size, f.Color, f.Bold, f.Italic, f.Underline, f.StrikeOut);
}

namespace {

// The cache only watches the instances; the graphics own them, so a font
// goes with its last user and never outlives the application's graphics.
struct TCache
{
    QMutex mutex;
    QHash<TCVFont, std::weak_ptr<const TCVSharedFont>> fonts;
    qsizetype sweepAt = 64;
};

TCache &Cache()
{
    static TCache cache;
    return cache;
}

} // namespace

TCVSharedFont::TCVSharedFont(const TCVFont &font) : m_font(font.ToQFont()), m_metrics(m_font)
{
}

std::shared_ptr<const TCVSharedFont> TCVSharedFont::Get(const TCVFont &font)
{
    TCache &c = Cache();
    QMutexLocker lock(&c.mutex);
    std::weak_ptr<const TCVSharedFont> &slot = c.fonts[font];
    if (std::shared_ptr<const TCVSharedFont> shared = slot.lock())
        return shared;
    auto made = std::make_shared<const TCVSharedFont>(font);
    slot = made;
    if (c.fonts.size() >= c.sweepAt) {
        // Drop the entries of fonts nobody uses any more.
        c.fonts.removeIf([](const auto &entry) { return entry.value().expired(); });
        c.sweepAt = qMax<qsizetype>(64, 2 * c.fonts.size());
    }
    return made;
}
