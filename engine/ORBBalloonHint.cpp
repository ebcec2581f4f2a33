/*
 * A frameless tool-tip window that shows a bold title and an optional description. ShowHint stores
 * the contents and the point, then starts a single-shot timer. Its timeout calls Appear, which
 * sizes the window from sizeHint and shows it without taking focus. sizeHint and paintEvent lay
 * the text out the same way: wrapped at 360 pixels inside an 8-pixel padding, with a 4-pixel gap
 * before the description.
 */
#include "ORBBalloonHint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadding = 8;
constexpr int kMaxTextWidth = 360;
constexpr int kRadius = 6;
} // namespace

TORBBalloonHint::TORBBalloonHint(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("BalloonHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse events pass through to the view beneath, which keeps receiving the pointer's events
    // while the hint covers it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_timer.setSingleShot(true);
    m_timer.setInterval(ShowDelay);
    connect(&m_timer, &QTimer::timeout, this, &TORBBalloonHint::Appear);
}

void TORBBalloonHint::ShowHint(const QString &title, const QString &description,
                               const QPoint &screenPoint)
{
    // Hiding first means a hint already on screen is not shown with the new contents at the old
    // size or place. It reappears only after a full delay.
    hide();
    m_title = title;
    m_description = description;
    m_at = screenPoint;
    m_timer.start();
}

void TORBBalloonHint::HideHint()
{
    m_timer.stop();
    hide();
}

void TORBBalloonHint::Appear()
{
    resize(sizeHint());
    move(m_at);
    show();
    raise();
}

QSize TORBBalloonHint::sizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titleMetrics(bold), textMetrics(font());
    // The 1000-pixel height only bounds the layout; the returned rectangle gives the wrapped
    // text's real size. For example, a 100 by 16 title with no description gives a 116 by 32
    // window.
    const QRect titleRect = titleMetrics.boundingRect(QRect(0, 0, kMaxTextWidth, 1000),
                                                      Qt::TextWordWrap, m_title);
    const QRect textRect = textMetrics.boundingRect(QRect(0, 0, kMaxTextWidth, 1000),
                                                    Qt::TextWordWrap, m_description);
    const int w = qMax(titleRect.width(), textRect.width()) + 2 * kPadding;
    const int h = titleRect.height() + (m_description.isEmpty() ? 0 : textRect.height() + 4)
                  + 2 * kPadding;
    return QSize(qMax(w, 40), qMax(h, 24));
}

void TORBBalloonHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // Insetting by half a pixel puts the one-pixel antialiased outline on pixel centres, so it is
    // not clipped at the window edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(path, palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::Dark));
    p.drawPath(path);
    p.setPen(palette().color(QPalette::ToolTipText));
    QFont bold = font();
    bold.setBold(true);
    const QRect area = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    p.setFont(bold);
    QRect titleRect;
    p.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_title, &titleRect);
    if (!m_description.isEmpty()) {
        p.setFont(font());
        // The description starts below the height the title actually took, plus the same 4-pixel
        // gap that sizeHint counts.
        p.drawText(area.adjusted(0, titleRect.height() + 4, 0, 0),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_description);
    }
}
