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
#include <exception>
#include <functional>

// Thrown out of work on another thread that ticks while the work it serves
// is abandoned (TCVWorkPulse::TAbandonOthers).
class TCVWorkAbandoned : public std::exception
{
public:
    const char *what() const noexcept override { return "work abandoned"; }
};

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
    // Calls the listener once its interval has passed, counting nothing:
    // the installing thread waits for work done elsewhere.
    static void Idle();

    qint64 Ticks() const;

    // While one lives, work that ticks on any thread but the listener's
    // stops at its next look at the time by throwing TCVWorkAbandoned (a
    // check the user cancelled, done for the window's thread meanwhile).
    class TAbandonOthers
    {
    public:
        TAbandonOthers();
        ~TAbandonOthers();
        TAbandonOthers(const TAbandonOthers &) = delete;
        TAbandonOthers &operator=(const TAbandonOthers &) = delete;
    };

private:
    // One more step, counted in the ticks or not; the listener is called
    // when the interval has passed.
    static void Advance(bool counted);
    static void Call();

    static std::atomic<bool> s_active;
    bool m_installed = false;
};
