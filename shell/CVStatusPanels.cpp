/*
 * Creates the status bar's labels, gives each a fixed size, and rewrites their text on each Tick
 * from the clock and the keyboard state. The hint panel is only created and sized here. Tick
 * writes the clock and, when a keyboard state was given, the Insert and Num Lock panels, each
 * through SetText, which skips text that hasn't changed.
 */
#include "CVStatusPanels.h"

#include "CVInterfaceLanguage.h"
#include "CVKeyboardState.h"

#include <QDateTime>
#include <QLabel>
#include <QStatusBar>

namespace {

QLabel *newPanel(QStatusBar *bar, int index)
{
    auto *panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("Panel%1").arg(index));
    panel->setTextFormat(Qt::PlainText);
    return panel;
}

} // namespace

TCVStatusPanels::TCVStatusPanels(QStatusBar *bar, TCVKeyboardState *keyboard)
    : QObject(bar), FKeyboard(keyboard)
{
    // ClockPanel is 3, so this holds just the hint, Insert and Num Lock widths in enum order; the
    // clock's width is measured below.
    const int widths[ClockPanel] = {400, 45, 80};
    for (int i = 0; i < PanelCount; ++i)
        FPanels[i] = newPanel(bar, i);
    // A label of fixed size tells no layout about a new text: the bar is
    // not laid out (and repainted) again at every tick.
    const int height = FPanels[HintPanel]->fontMetrics().height() + 2;
    for (int i = 0; i < ClockPanel; ++i) {
        FPanels[i]->setFixedSize(widths[i], height);
        bar->addWidget(FPanels[i]);
    }
    // The clock's panel holds the longest date and time there can be.
    QLabel *clock = FPanels[ClockPanel];
    const QFontMetrics metrics = clock->fontMetrics();
    // Each digit is measured at the widest digit's width, so the sample's width bounds every time
    // with the same pattern of digits and separators.
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = qMax(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    int textWidth = 0;
    for (QChar c : CVInterfaceLanguage::DateTime(QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58))))
        textWidth += c.isDigit() ? digit : metrics.horizontalAdvance(c);
    // The clock gets at least 50 pixels, plus room for two average characters beyond the measured
    // text.
    clock->setFixedSize(qMax(50, textWidth + 2 * metrics.averageCharWidth()), height);
    bar->addWidget(clock);
}

QLabel *TCVStatusPanels::Panel(int index) const
{
    // Any index outside the panels gives nullptr rather than reading past the array.
    return index >= 0 && index < PanelCount ? FPanels[index] : nullptr;
}

QString TCVStatusPanels::InsertText(bool insertOn)
{
    return insertOn ? QStringLiteral("插入") : QStringLiteral("改写");
}

QString TCVStatusPanels::NumLockText(bool numLockOn)
{
    return numLockOn ? QStringLiteral("小键盘开启") : QStringLiteral("小键盘关闭");
}

void TCVStatusPanels::Tick()
{
    Tick(QDateTime::currentDateTime());
}

void TCVStatusPanels::Tick(const QDateTime &now)
{
    SetText(ClockPanel, CVInterfaceLanguage::DateTime(now));
    if (FKeyboard) {
        SetText(InsertPanel, InsertText(FKeyboard->InsertOn()));
        SetText(NumLockPanel, NumLockText(FKeyboard->NumLockOn()));
    }
}

void TCVStatusPanels::SetText(int index, const QString &text)
{
    if (FPanels[index]->text() != text)
        FPanels[index]->setText(text);
}
