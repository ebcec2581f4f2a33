#pragma once
// How many jobs run on detached threads that the process must let finish
// before it ends; WaitForAll wakes when the last one has ended.

#include <condition_variable>
#include <mutex>

class CVRunningJobs
{
public:
    void Begin()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_running;
    }

    void End()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        --m_running;
        m_ended.notify_all();
    }

    void WaitForAll()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_ended.wait(guard, [this] { return m_running == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_running = 0;
};
