#pragma once
// Hands memory that the process has freed back to the system. A window that
// has just been shown asks for it; the trim runs once the event loop is idle
// again, never inside a paint or a show, and several requests before it runs
// make one trim.

namespace CVWorkingSet {
void TrimSoon();
// Trims now (glibc's malloc_trim; nothing elsewhere).
void TrimNow();
// How many trims have run in this process (tests).
int TrimCount();

// While one lives, a trim that comes due waits until the last one goes: a
// map being read frees memory it is about to use again.
class THold
{
public:
    THold();
    ~THold();
    THold(const THold &) = delete;
    THold &operator=(const THold &) = delete;
};
} // namespace CVWorkingSet
