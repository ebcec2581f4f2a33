/*
 * Runs a file's validator on its own thread, or adopts a future begun elsewhere, and answers it
 * through Wait while idling the work pulse; destruction stops and waits for any unfinished check.
 */
#include "CVFileCheck.h"

#include "CVWorkPulse.h"

#include <chrono>

TCVFileCheck::TCVFileCheck(TCVFileValidator validate, const QString &fileName)
{
    if (validate)
        m_result = std::async(std::launch::async, validate, fileName);
}

TCVFileCheck::TCVFileCheck(std::future<bool> begun) : m_result(std::move(begun))
{
}

TCVFileCheck::~TCVFileCheck()
{
    Abandon();
}

bool TCVFileCheck::Wait()
{
    if (!m_result.valid())
        return false;
    while (m_result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        try {
            TCVWorkPulse::Idle();
        } catch (...) {
            Abandon();
            throw;
        }
    }
    // Moving the future out leaves m_result invalid, so a second Wait answers false and the
    // destructor's Abandon returns at once.
    return std::future<bool>(std::move(m_result)).get();
}

void TCVFileCheck::Abandon() noexcept
{
    if (!m_result.valid())
        return;
    TCVWorkPulse::TAbandonOthers stop;
    m_result.wait();
    m_result = std::future<bool>(); // its answer or failure serves no one now
}
