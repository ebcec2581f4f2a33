#pragma once
// A file's check before it is opened (its kind's validator, which reads an
// own-format map in full and keeps what it read) on a thread of its own,
// while the window's thread shows the read's progress and makes the map's
// window. A check begun elsewhere (the command line's map, read from the
// program's start) is taken over.
//
//   TCVFileCheck check(CVValidatorOf(kind), path);
//   ... the window made meanwhile ...
//   if (!check.Wait()) refuse(path);

#include "CVFileValidators.h"

#include <QString>

#include <future>

class TCVFileCheck
{
public:
    // Begins validate(fileName); without a validator the file fails.
    TCVFileCheck(TCVFileValidator validate, const QString &fileName);
    explicit TCVFileCheck(std::future<bool> begun);
    // A check no one waited for is abandoned: nothing it reads outlives it.
    ~TCVFileCheck();
    TCVFileCheck(const TCVFileCheck &) = delete;
    TCVFileCheck &operator=(const TCVFileCheck &) = delete;

    // The check's answer (a failure of the check passes on), the window
    // breathing meanwhile at the work pulse's pace. A cancel (the pulse
    // throws) abandons the check and passes on once the check has stopped.
    bool Wait();
    // Stops a check still running (a reader that breathes stops at its next
    // step while the work pulse is installed) and waits for it.
    void Abandon() noexcept;

private:
    std::future<bool> m_result;
};
