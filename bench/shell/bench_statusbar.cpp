// One clock tick of the main window's status bar, with the repaint it
// causes, in a shown window (offscreen: painted into the backing store).
// The clock's text changes at every tick here, as it does once a second.
// BM_ClockTickRelayoutBaseline does what the bar did before: a stretching
// label whose new text lays out, and so repaints, the whole bar.

#include "CVInterfaceLanguage.h"
#include "CVKeyboardState.h"
#include "CVStatusPanels.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

struct Window
{
    Window()
    {
        CVInterfaceLanguage::Install(nullptr); // the Chinese formats only
        main.resize(1280, 800);
        bar = new QStatusBar(&main);
        main.setStatusBar(bar);
        main.setCentralWidget(new QWidget);
    }
    void Show()
    {
        main.show();
        (void)QTest::qWaitForWindowExposed(&main);
        QCoreApplication::processEvents();
    }
    QMainWindow main;
    QStatusBar *bar = nullptr;
};

// Runs what the tick left for the event loop: layout, paint, flush.
void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_ClockTick(benchmark::State &state)
{
    Window w;
    TCVKeyboardState keyboard;
    TCVStatusPanels panels(w.bar, &keyboard);
    w.Show();
    QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        now = now.addSecs(1);
        panels.Tick(now);
        Settle();
    }
}
BENCHMARK(BM_ClockTick)->Unit(benchmark::kMicrosecond);

void BM_ClockTickUnchanged(benchmark::State &state)
{
    Window w;
    TCVKeyboardState keyboard;
    TCVStatusPanels panels(w.bar, &keyboard);
    w.Show();
    const QDateTime now = QDateTime::currentDateTime();
    panels.Tick(now);
    Settle();
    for (auto _ : state) {
        panels.Tick(now);
        Settle();
    }
}
BENCHMARK(BM_ClockTickUnchanged)->Unit(benchmark::kMicrosecond);

void BM_ClockTickRelayoutBaseline(benchmark::State &state)
{
    Window w;
    QLabel *labels[4];
    const int widths[4] = {400, 45, 80, 50};
    for (int i = 0; i < 4; ++i) {
        labels[i] = new QLabel(w.bar);
        if (i < 3) {
            labels[i]->setFixedWidth(widths[i]);
            w.bar->addWidget(labels[i]);
        } else {
            labels[i]->setMinimumWidth(widths[i]);
            w.bar->addWidget(labels[i], 1);
        }
    }
    w.Show();
    QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        now = now.addSecs(1);
        labels[3]->setText(CVInterfaceLanguage::DateTime(now));
        labels[1]->setText(QStringLiteral("改写"));
        labels[2]->setText(QStringLiteral("小键盘关闭"));
        Settle();
    }
}
BENCHMARK(BM_ClockTickRelayoutBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
