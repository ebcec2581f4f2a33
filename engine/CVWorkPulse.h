#pragma once
// A long piece of work on the user-interface thread (reading a large map)
// lets the window breathe. The work calls Tick() as it advances (a sheet
// does for every topic and line it takes in); while a listener is
// installed, it is called on the installing thread about every interval
// with the number of ticks so far, so that it can show progress and repaint
// the window. The listener may throw to abandon the work: whatever ticks
// unwinds as it does for a damaged file. Without a listener a tick costs
// one test of a flag.
//
//   TCVWorkPulse pulse([&](qint64 ticks) { ShowProgress(ticks); });
//   reader->Open();   // ticks as it builds

#include <QtGlobal>

#include <atomic>
#include <functional>

class TCVWorkPulse
{
public:
    using TListener = std::function<void(qint64 ticks)>;

    // Installs listener until this object goes (one at a time: a second one
    // while another is installed hears nothing).
    explicit TCVWorkPulse(TListener listener, int intervalMs = 40);
    ~TCVWorkPulse();
    TCVWorkPulse(const TCVWorkPulse &) = delete;
    TCVWorkPulse &operator=(const TCVWorkPulse &) = delete;

    static void Tick()
    {
        if (s_active.load(std::memory_order_relaxed))
            Advance(true);
    }
    // As Tick, for work that is not counted (reading a file before its
    // topics are made).
    static void Breathe()
    {
        if (s_active.load(std::memory_order_relaxed))
            Advance(false);
    }
    // Calls the listener now (on the installing thread), whatever the
    // interval: a step of the work that is about to take a while.
    static void Beat();

    qint64 Ticks() const;

private:
    // One more step, counted in the ticks or not; the listener is called
    // when the interval has passed.
    static void Advance(bool counted);
    static void Call();

    static std::atomic<bool> s_active;
    bool m_installed = false;
};
