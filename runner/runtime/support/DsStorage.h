#pragma once
// Storage of the data structures' values. A runner value takes 48 bytes, so
// a list of 100,000 values holds almost 5 MB, and a game that builds and
// destroys such structures every step would, with the system allocator,
// receive fresh pages from the kernel each time (large blocks are mapped and
// unmapped as a whole) and pay a page fault for every 4 KB it fills. The
// allocator below keeps freed large blocks, by size, up to a bounded total
// and hands them to the next structure that grows to that size.
#include <cstddef>
#include <new>
#include <vector>

#include "lang/Value.h"

namespace tarvo {

// Blocks from this size on are kept when freed; smaller ones go back at once.
inline constexpr size_t DS_BLOCK_KEEP_FROM = size_t(64) << 10;
// The most bytes kept for reuse.
inline constexpr size_t DS_BLOCK_KEEP_LIMIT = size_t(64) << 20;

void* DS_BLOCK_ALLOCATE(size_t bytes);
void DS_BLOCK_FREE(void* block, size_t bytes);
// Gives every kept block back (tests, the runner's end).
void DS_BLOCK_RELEASE_ALL();
size_t DS_BLOCK_KEPT_BYTES();

template <class T> struct DsAllocator {
    using value_type = T;
    DsAllocator() = default;
    template <class U> DsAllocator(const DsAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(DS_BLOCK_ALLOCATE(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { DS_BLOCK_FREE(p, n * sizeof(T)); }
    template <class U> bool operator==(const DsAllocator<U>&) const noexcept { return true; }
};

using DsValues = std::vector<RVALUE, DsAllocator<RVALUE>>;

}  // namespace tarvo
