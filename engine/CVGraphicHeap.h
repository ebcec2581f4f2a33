#pragma once
// Memory for the many small objects of a sheet (topics, their lines and
// link-line lists). A 100,000-topic map makes some 200,000 of them in one go,
// and on a fresh heap most of that time went into the first touch of each
// new page. Here objects of one size share 2 MiB blocks that are asked for
// as large pages and filled in ahead of use, a step at a time; a block is
// given back when its last object goes.
//
// Used through the classes' own operator new and delete; sizes above
// kMaxPooledSize, and every object in a build with AddressSanitizer (which
// must see each allocation), come from the ordinary heap.

#include <cstddef>

namespace CVGraphicHeap {

constexpr std::size_t kMaxPooledSize = 2048;

void *Allocate(std::size_t size);
void Free(void *p, std::size_t size) noexcept;

// Makes the room for count more objects of size ready ahead (a map about
// to be built), its pages filled in, on the calling thread; a worker can do
// it while the objects' thread does other work. Reserves run one at a time:
// one that comes while another runs counts the room that one made.
void Reserve(std::size_t size, std::size_t count);
// Gives back the room made ahead that no object took.
void ReleaseReserve();

// Blocks the heap holds now, and the objects alive in them (tests).
struct TStats
{
    std::size_t Blocks = 0;
    std::size_t Objects = 0;
};
TStats Stats();

} // namespace CVGraphicHeap

// Gives a class the heap above (its own size passed back on delete, which a
// virtual destructor guarantees for derived classes).
#define CV_GRAPHIC_HEAP_OPERATORS                                                      \
    static void *operator new(std::size_t size) { return CVGraphicHeap::Allocate(size); } \
    static void operator delete(void *p, std::size_t size) noexcept                   \
    {                                                                                  \
        CVGraphicHeap::Free(p, size);                                                  \
    }
