#include "CVGraphicHeap.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CV_GRAPHIC_HEAP_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CV_GRAPHIC_HEAP_PLAIN 1
#endif
#endif

#if !defined(CV_GRAPHIC_HEAP_PLAIN) && defined(__linux__)
#include <sys/mman.h>
#else
#include <cstdlib>
#endif

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace CVGraphicHeap {

namespace {

#if !defined(CV_GRAPHIC_HEAP_PLAIN) && defined(__linux__)

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kMaxPooledSize / kGrain + 1;

// A block's objects are found from their address: blocks are aligned to
// their size, and the header opens the block.
constexpr std::uintptr_t kBlockSize = std::uintptr_t(2) << 20;
// A class's first block is filled in a small step at a time, so that a
// small map costs little memory; later blocks (a large map being built) are
// asked for as large pages and filled in whole.
constexpr std::size_t kFirstBlockStep = 64 << 10;

struct TBlock
{
    TBlock *PrevPartial = nullptr;
    TBlock *NextPartial = nullptr;
    bool InPartial = false;
    std::size_t ObjectSize = 0;
    char *Bump = nullptr;
    char *End = nullptr;
    char *FilledEnd = nullptr; // pages up to here are already present
    std::size_t Step = 0;
    void *FreeList = nullptr;
    std::size_t Live = 0;
    TBlock *NextSpare = nullptr;
};

struct TClass
{
    TBlock *Current = nullptr; // the block new objects are cut from
    TBlock *Partial = nullptr; // blocks with freed room
    TBlock *Spare = nullptr;   // made ahead, not used yet
    std::size_t BlocksMade = 0;
};

struct THeap
{
    std::mutex Mutex;
    TClass Classes[kClasses];
    std::size_t Blocks = 0;
    std::size_t Objects = 0;
};

THeap &Heap()
{
    static THeap *heap = new THeap; // outlives every static that frees into it
    return *heap;
}

TBlock *BlockOf(void *p)
{
    return reinterpret_cast<TBlock *>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlockSize - 1));
}

void FillTo(TBlock *b, char *needed)
{
    // Present the pages ahead in one call instead of one fault each.
    while (b->FilledEnd < needed && b->FilledEnd < b->End) {
        char *from = b->FilledEnd;
        char *to = from + b->Step < b->End ? from + b->Step : b->End;
        madvise(from, std::size_t(to - from), MADV_POPULATE_WRITE); // a failure leaves ordinary faults
        b->FilledEnd = to;
    }
}

// A block of its own, not yet counted by the heap; large pages asked for
// when large.
TBlock *MapBlock(std::size_t objectSize, bool large)
{
    const std::size_t span = 2 * kBlockSize;
    void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kBlockSize - 1) & ~(kBlockSize - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (start + span > aligned + kBlockSize)
        munmap(reinterpret_cast<void *>(aligned + kBlockSize), start + span - aligned - kBlockSize);
    char *base = reinterpret_cast<char *>(aligned);
    if (large)
        madvise(base, kBlockSize, MADV_HUGEPAGE);
    auto *b = new (base) TBlock;
    b->ObjectSize = objectSize;
    b->Bump = base + ((sizeof(TBlock) + 63) & ~std::size_t(63));
    b->End = base + kBlockSize;
    b->FilledEnd = base;
    b->Step = large ? kBlockSize : kFirstBlockStep;
    return b;
}

TBlock *NewBlock(TClass &cls, std::size_t objectSize)
{
    TBlock *b = MapBlock(objectSize, cls.BlocksMade > 0);
    ++cls.BlocksMade;
    ++Heap().Blocks;
    return b;
}

void Unlink(TClass &cls, TBlock *b)
{
    if (!b->InPartial)
        return;
    if (b->PrevPartial)
        b->PrevPartial->NextPartial = b->NextPartial;
    else
        cls.Partial = b->NextPartial;
    if (b->NextPartial)
        b->NextPartial->PrevPartial = b->PrevPartial;
    b->PrevPartial = b->NextPartial = nullptr;
    b->InPartial = false;
}

#endif

} // namespace

#if !defined(CV_GRAPHIC_HEAP_PLAIN) && defined(__linux__)

void *Allocate(std::size_t size)
{
    if (size == 0 || size > kMaxPooledSize)
        return ::operator new(size);
    const std::size_t index = (size + kGrain - 1) / kGrain;
    const std::size_t objectSize = index * kGrain;
    THeap &heap = Heap();
    std::lock_guard<std::mutex> lock(heap.Mutex);
    TClass &cls = heap.Classes[index];
    ++heap.Objects;
    if (TBlock *b = cls.Partial) {
        void *p = b->FreeList;
        b->FreeList = *static_cast<void **>(p);
        if (!b->FreeList)
            Unlink(cls, b);
        ++b->Live;
        return p;
    }
    TBlock *b = cls.Current;
    if (!b || b->Bump + objectSize > b->End) {
        if (cls.Spare) {
            b = cls.Spare;
            cls.Spare = b->NextSpare;
            b->NextSpare = nullptr;
        } else {
            try {
                b = NewBlock(cls, objectSize);
            } catch (...) {
                --heap.Objects;
                throw;
            }
        }
        // The full block given up serves again once objects in it are freed.
        cls.Current = b;
    }
    void *p = b->Bump;
    b->Bump += objectSize;
    FillTo(b, b->Bump);
    ++b->Live;
    return p;
}

void Free(void *p, std::size_t size) noexcept
{
    if (!p)
        return;
    if (size == 0 || size > kMaxPooledSize) {
        ::operator delete(p);
        return;
    }
    const std::size_t index = (size + kGrain - 1) / kGrain;
    THeap &heap = Heap();
    std::lock_guard<std::mutex> lock(heap.Mutex);
    TClass &cls = heap.Classes[index];
    TBlock *b = BlockOf(p);
    --heap.Objects;
    --b->Live;
    if (b->Live == 0 && b != cls.Current) {
        Unlink(cls, b);
        munmap(b, kBlockSize);
        --heap.Blocks;
        return;
    }
    *static_cast<void **>(p) = b->FreeList;
    b->FreeList = p;
    if (!b->InPartial) {
        b->InPartial = true;
        b->PrevPartial = nullptr;
        b->NextPartial = cls.Partial;
        if (cls.Partial)
            cls.Partial->PrevPartial = b;
        cls.Partial = b;
    }
}

void Reserve(std::size_t size, std::size_t count)
{
    if (size == 0 || size > kMaxPooledSize || count == 0)
        return;
    const std::size_t index = (size + kGrain - 1) / kGrain;
    const std::size_t objectSize = index * kGrain;
    const std::size_t perBlock = (kBlockSize - ((sizeof(TBlock) + 63) & ~std::size_t(63))) / objectSize;
    static std::mutex reserving;
    std::lock_guard<std::mutex> oneAtATime(reserving);
    THeap &heap = Heap();
    std::size_t room = 0;
    {
        std::lock_guard<std::mutex> lock(heap.Mutex);
        const TClass &cls = heap.Classes[index];
        if (cls.Current)
            room += std::size_t(cls.Current->End - cls.Current->Bump) / objectSize;
        for (const TBlock *b = cls.Spare; b; b = b->NextSpare)
            room += perBlock;
    }
    if (room >= count)
        return;
    // Made and filled in outside the lock: the window's thread goes on
    // making and freeing objects meanwhile.
    std::vector<TBlock *> made;
    for (std::size_t n = (count - room + perBlock - 1) / perBlock; n > 0; --n) {
        TBlock *b = nullptr;
        try {
            b = MapBlock(objectSize, true);
        } catch (const std::bad_alloc &) {
            break; // what is not ready ahead is made when needed
        }
        FillTo(b, b->End);
        made.push_back(b);
    }
    std::lock_guard<std::mutex> lock(heap.Mutex);
    TClass &cls = heap.Classes[index];
    for (TBlock *b : made) {
        b->NextSpare = cls.Spare;
        cls.Spare = b;
        ++cls.BlocksMade;
        ++heap.Blocks;
    }
}

void ReleaseReserve()
{
    std::vector<TBlock *> spare;
    THeap &heap = Heap();
    {
        std::lock_guard<std::mutex> lock(heap.Mutex);
        for (TClass &cls : heap.Classes) {
            for (TBlock *b = cls.Spare; b; b = b->NextSpare)
                spare.push_back(b);
            cls.Spare = nullptr;
        }
        heap.Blocks -= spare.size();
    }
    for (TBlock *b : spare)
        munmap(b, kBlockSize);
}

TStats Stats()
{
    THeap &heap = Heap();
    std::lock_guard<std::mutex> lock(heap.Mutex);
    return {heap.Blocks, heap.Objects};
}

#else

void *Allocate(std::size_t size)
{
    return ::operator new(size);
}

void Free(void *p, std::size_t) noexcept
{
    ::operator delete(p);
}

void Reserve(std::size_t, std::size_t)
{
}

void ReleaseReserve()
{
}

TStats Stats()
{
    return {};
}

#endif

} // namespace CVGraphicHeap
