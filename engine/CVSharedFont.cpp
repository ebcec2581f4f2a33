#include "CVSharedFont.h"

#include <QHash>
#include <QMutex>
#include <QThread>

size_t qHash(const TCVFont &f, size_t seed)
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

TCVSharedFont::TCVSharedFont(const TCVFont &font)
    : m_value(font), m_font(font.ToQFont()), m_metrics(m_font), m_thread(QThread::currentThread())
{
}

const QFont &TCVSharedFont::Font() const
{
    return m_thread == QThread::currentThread() ? m_font : InThisThread().m_font;
}

const QFontMetrics &TCVSharedFont::Metrics() const
{
    return m_thread == QThread::currentThread() ? m_metrics : InThisThread().m_metrics;
}

int TCVSharedFont::Width(const QString &text) const
{
    const TCVSharedFont &own = m_thread == QThread::currentThread() ? *this : InThisThread();
    // Fonts shared with a thread that has none of its own keep no memory.
    if (own.m_thread != QThread::currentThread())
        return own.m_metrics.horizontalAdvance(text);
    TMeasured *oldest = &own.m_measured[0];
    for (TMeasured &m : own.m_measured) {
        if (m.Used != 0 && m.Text == text) {
            m.Used = ++own.m_measures;
            return m.Width;
        }
        if (m.Used < oldest->Used)
            oldest = &m;
    }
    oldest->Text = text;
    oldest->Width = own.m_metrics.horizontalAdvance(text);
    oldest->Used = ++own.m_measures;
    return oldest->Width;
}

const TCVLineBox &TCVSharedFont::LineBox() const
{
    const TCVSharedFont &own = m_thread == QThread::currentThread() ? *this : InThisThread();
    if (own.m_lineBox.Height == 0)
        own.m_lineBox = CV_LineBox(own.m_font);
    return own.m_lineBox;
}

namespace {
thread_local TCVThreadFonts *t_threadFonts = nullptr;
}

const TCVSharedFont &TCVSharedFont::InThisThread() const
{
    if (!t_threadFonts)
        return *this; // a thread without fonts of its own shares them
    std::shared_ptr<const TCVSharedFont> &slot = t_threadFonts->m_fonts[m_value];
    if (!slot)
        slot = std::make_shared<const TCVSharedFont>(m_value);
    return *slot;
}

TCVThreadFonts::TCVThreadFonts() : m_outer(t_threadFonts)
{
    t_threadFonts = this;
}

TCVThreadFonts::~TCVThreadFonts()
{
    t_threadFonts = m_outer;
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
