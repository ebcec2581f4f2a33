/*
 * Keeps one process-wide pulse in shared state, installed by a constructor on some thread. Tick
 * and Breathe count steps from any thread, and only every 64th step looks further. On the
 * installing thread, that look calls the listener once the interval has passed since the last
 * call. On other threads, it only checks whether a TAbandonOthers is alive and throws if one is.
 */
#include "CVWorkPulse.h"

#include <QElapsedTimer>
#include <QThread>

#include <exception>

std::atomic<bool> TCVWorkPulse::s_active{false};

namespace {

// Work on other threads stops while this is above 0 (TAbandonOthers).
std::atomic<int> othersAbandoned{0};

struct TPulseState
{
    TCVWorkPulse::TListener listener;
    QThread *thread = nullptr;
    QElapsedTimer since;
    qint64 intervalMs = 40;
    std::atomic<qint64> ticks{0};
    std::atomic<qint64> uncounted{0};
    bool calling = false;
};

TPulseState &State()
{
    static TPulseState state;
    return state;
}

// Time is looked at once in this many ticks.
constexpr qint64 kTicksPerLook = 64;

} // namespace

TCVWorkPulse::TCVWorkPulse(TListener listener, int intervalMs)
{
    TPulseState &s = State();
    // A second pulse while one is active, or an empty listener, leaves m_installed false. Its
    // destructor then leaves the active pulse's state alone.
    if (s_active.load() || !listener)
        return;
    s.listener = std::move(listener);
    s.thread = QThread::currentThread();
    s.intervalMs = intervalMs;
    s.ticks = 0;
    s.calling = false;
    s.since.start();
    m_installed = true;
    s_active.store(true);
}

TCVWorkPulse::~TCVWorkPulse()
{
    if (!m_installed)
        return;
    s_active.store(false);
    TPulseState &s = State();
    s.listener = nullptr;
    s.thread = nullptr;
}

qint64 TCVWorkPulse::Ticks() const
{
    return m_installed ? State().ticks.load() : 0;
}

void TCVWorkPulse::Advance(bool counted)
{
    TPulseState &s = State();
    std::atomic<qint64> &steps = counted ? s.ticks : s.uncounted;
    const qint64 n = steps.fetch_add(1, std::memory_order_relaxed) + 1;
    // Counted and uncounted steps keep separate counters. With 64 steps per look, steps 64, 128
    // and so on check the thread and the clock.
    if (n % kTicksPerLook != 0)
        return;
    if (QThread::currentThread() != s.thread) {
        if (othersAbandoned.load(std::memory_order_relaxed) > 0)
            throw TCVWorkAbandoned();
        return;
    }
    if (s.since.elapsed() < s.intervalMs)
        return;
    Call();
}

TCVWorkPulse::TAbandonOthers::TAbandonOthers()
{
    ++othersAbandoned;
}

TCVWorkPulse::TAbandonOthers::~TAbandonOthers()
{
    --othersAbandoned;
}

void TCVWorkPulse::Beat()
{
    if (s_active.load() && QThread::currentThread() == State().thread)
        Call();
}

void TCVWorkPulse::Idle()
{
    if (!s_active.load())
        return;
    const TPulseState &s = State();
    if (QThread::currentThread() == s.thread && s.since.elapsed() >= s.intervalMs)
        Call();
}

void TCVWorkPulse::Call()
{
    TPulseState &s = State();
    // The listener repaints the window: work it sets off hears no pulse.
    if (s.calling || !s.listener)
        return;
    // The flag and the clock are reset on both paths, so a listener that throws to abandon the
    // work does not silence later pulses.
    s.calling = true;
    try {
        s.listener(s.ticks.load());
    } catch (...) {
        s.calling = false;
        s.since.start();
        throw;
    }
    s.calling = false;
    s.since.start();
}
