#pragma once
// The Qt font and metrics of a font value, made once and shared by every
// graphic that uses that value. A map of 100,000 topics has a handful of
// fonts; making a QFont and its metrics for each topic cost a large part of
// loading it.

#include "CVGraphicStyle.h"

#include <QFont>
#include <QFontMetrics>

#include <memory>

class TCVSharedFont
{
public:
    explicit TCVSharedFont(const TCVFont &font);

    // The one instance for that font value, alive while anyone holds it.
    static std::shared_ptr<const TCVSharedFont> Get(const TCVFont &font);

    const QFont &Font() const { return m_font; }
    // Measuring needs a QGuiApplication.
    const QFontMetrics &Metrics() const { return m_metrics; }

private:
    QFont m_font;
    QFontMetrics m_metrics;
};
