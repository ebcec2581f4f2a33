#pragma once
// The Qt font and metrics of a font value, made once and shared by every
// graphic that uses that value. A map of 100,000 topics has a handful of
// fonts; making a QFont and its metrics for each topic cost a large part of
// loading it.
//
// Qt fonts are reentrant, not thread-safe: a font object keeps the font
// engines of the thread that used it. A worker thread that paints or
// measures (a sheet's preview made while the file is written) holds a
// TCVThreadFonts while it works; the shared fonts then hand it a font and
// metrics of its own for each value, made the same way.

#include "CVFontTable.h"
#include "CVGraphicStyle.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>

#include <array>
#include <memory>

size_t qHash(const TCVFont &f, size_t seed = 0);

class TCVSharedFont
{
public:
    explicit TCVSharedFont(const TCVFont &font);

    // The one instance for that font value, alive while anyone holds it.
    static std::shared_ptr<const TCVSharedFont> Get(const TCVFont &font);

    const QFont &Font() const;
    // Measuring needs a QGuiApplication.
    const QFontMetrics &Metrics() const;
    // Metrics().horizontalAdvance(text), the last few texts measured in a
    // thread with fonts of its own shaped once: a builder measures the same
    // placeholder and sample texts for every topic it makes.
    int Width(const QString &text) const;
    // The box a line of a title takes (see CV_LineBox), worked out once.
    const TCVLineBox &LineBox() const;

private:
    friend class TCVThreadFonts;
    // The font and metrics of the value in the calling thread.
    const TCVSharedFont &InThisThread() const;

    TCVFont m_value;
    QFont m_font;
    QFontMetrics m_metrics;
    const void *m_thread;
    struct TMeasured
    {
        QString Text;
        int Width = 0;
        quint64 Used = 0;
    };
    mutable std::array<TMeasured, 4> m_measured;
    mutable quint64 m_measures = 0;
    mutable TCVLineBox m_lineBox;
};

// The fonts of one worker thread, alive while it lives (on the worker's
// stack, so they go before the thread's font engines do).
class TCVThreadFonts
{
public:
    TCVThreadFonts();
    ~TCVThreadFonts();
    TCVThreadFonts(const TCVThreadFonts &) = delete;
    TCVThreadFonts &operator=(const TCVThreadFonts &) = delete;

private:
    friend class TCVSharedFont;
    QHash<TCVFont, std::shared_ptr<const TCVSharedFont>> m_fonts;
    TCVThreadFonts *m_outer;
};
