#include "CVGraphicHeap.h"

#include <cstdint>
#include <mutex>
#include <new>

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

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kMaxPooledSize / kGrain + 1;

#if !defined(CV_GRAPHIC_HEAP_PLAIN) && defined(__linux__)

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
};

struct TClass
{
    TBlock *Current = nullptr; // the block new objects are cut from
    TBlock *Partial = nullptr; // blocks with freed room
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

TBlock *NewBlock(TClass &cls, std::size_t objectSize)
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
    const bool growing = cls.BlocksMade > 0;
    if (growing)
        madvise(base, kBlockSize, MADV_HUGEPAGE);
    auto *b = new (base) TBlock;
    b->ObjectSize = objectSize;
    b->Bump = base + ((sizeof(TBlock) + 63) & ~std::size_t(63));
    b->End = base + kBlockSize;
    b->FilledEnd = base;
    b->Step = growing ? kBlockSize : kFirstBlockStep;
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
        try {
            b = NewBlock(cls, objectSize);
        } catch (...) {
            --heap.Objects;
            throw;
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

TStats Stats()
{
    return {};
}

#endif

} // namespace CVGraphicHeap
