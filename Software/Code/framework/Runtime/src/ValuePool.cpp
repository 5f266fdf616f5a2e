/*
 * Carves one heap buffer per pool into fixed-size blocks and threads the free ones into a list
 * stored inside the blocks themselves. Shared pools sit behind accessor functions that create them
 * on first use. TakeOrStop reports an exhausted pool to the host, and PoolsHaveRoomFor lets a
 * caller check for space before it starts on a large job.
 */
#include "vrt/ValuePool.h"

#include <cstdio>
#include <cstdlib>

#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/Value.h"

namespace vrt {

ValuePool::ValuePool(uint32_t blockCount, uint32_t blockSize) : blockSize_(blockSize) { Allocate(blockCount); }

ValuePool::~ValuePool() { std::free(buffer_); }

// Drops the old buffer first, so blocks from it are dead even when the new size is refused.
// Returns 0 on success and 1 on failure, which leaves the pool without blocks. A block must be
// able to hold a pointer, for the free list.
int ValuePool::Allocate(uint32_t blockCount) {
    std::free(buffer_);
    buffer_ = nullptr;
    base_ = nullptr;
    bytes_ = 0;
    freeHead_ = nullptr;
    inUse_ = 0;
    const uint64_t bytes = static_cast<uint64_t>(blockCount) * blockSize_;
    if (blockSize_ < sizeof(void*) || bytes > 0xFFFFFFFFu) return 1;
    // The 16 spare bytes let base_ move up to a multiple of 16: an address with remainder 8 moves
    // by 8, and the largest move is 15.
    buffer_ = static_cast<uint8_t*>(std::malloc(bytes + 16));
    if (buffer_ == nullptr) return 1;
    const uintptr_t address = reinterpret_cast<uintptr_t>(buffer_);
    base_ = (address % 16 == 0) ? buffer_ : buffer_ + (16 - address % 16);
    bytes_ = static_cast<uint32_t>(bytes);
    BuildFreeList();
    return 0;
}

void ValuePool::BuildFreeList() {
    const uint32_t count = BlockCount();
    inUse_ = 0;
    if (count == 0) {
        freeHead_ = nullptr;
        return;
    }
    // Each free block starts with the address of the next: three 8-byte blocks link offset 0 to 8,
    // 8 to 16, and 16 to null.
    freeHead_ = base_;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        *reinterpret_cast<void**>(base_ + static_cast<size_t>(i) * blockSize_) =
            base_ + static_cast<size_t>(i + 1) * blockSize_;
    }
    *reinterpret_cast<void**>(base_ + static_cast<size_t>(count - 1) * blockSize_) = nullptr;
}

// Makes all blocks free at once and keeps the buffer; the links overwrite the start of whatever
// was still in use.
int ValuePool::Reset() {
    BuildFreeList();
    return 0;
}

bool ValuePool::Contains(const void* block) const {
    const uint8_t* p = static_cast<const uint8_t*>(block);
    // Accepts just the first byte of a block: with 16-byte blocks, offset 16 passes and 20 does
    // not.
    return base_ != nullptr && p >= base_ && p < base_ + bytes_ &&
           static_cast<size_t>(p - base_) % blockSize_ == 0;
}

namespace {
ValuePool* g_countPool = nullptr;
ValuePool* g_valuePool = nullptr;
ValuePool* g_holderPool = nullptr;
ValuePool* g_tablePool = nullptr;
ValuePool* g_recordPool = nullptr;

uint32_t RoundUp8(size_t size) { return static_cast<uint32_t>((size + 7) & ~static_cast<size_t>(7)); }

void EnsurePools() {
    // The static runs once, so the test below it is what brings pools back after a Destroy call
    // has set them to null.
    static const int created = CreateValuePools();
    (void)created;
    if (g_countPool == nullptr || g_valuePool == nullptr || g_holderPool == nullptr) CreateValuePools();
}
}  // namespace

int CreateValuePools() {
    if (g_countPool == nullptr) g_countPool = new ValuePool(kCountPoolBlocks, 8);
    if (g_valuePool == nullptr) g_valuePool = new ValuePool(kValuePoolBlocks, ValueBlockSize());
    if (g_holderPool == nullptr) g_holderPool = new ValuePool(kHolderPoolBlocks, RoundUp8(sizeof(ValueHandle)));
    if (g_tablePool == nullptr)
        g_tablePool = new ValuePool(kInstanceTablePoolBlocks, RoundUp8(sizeof(InstanceVariableTable)));
    if (g_recordPool == nullptr)
        g_recordPool = new ValuePool(kInstanceRecordPoolBlocks, RoundUp8(sizeof(InstanceRecord)));
    return 1;
}

void DestroyCountAndValuePools() {
    delete g_countPool;
    g_countPool = nullptr;
    delete g_valuePool;
    g_valuePool = nullptr;
}

void DestroyValuePools() {
    DestroyCountAndValuePools();
    delete g_holderPool;
    g_holderPool = nullptr;
}

ValuePool& CountPool() {
    EnsurePools();
    return *g_countPool;
}
ValuePool& ValueObjectPool() {
    EnsurePools();
    return *g_valuePool;
}
ValuePool& HolderPool() {
    EnsurePools();
    return *g_holderPool;
}
ValuePool& InstanceTablePool() {
    EnsurePools();
    return *g_tablePool;
}
ValuePool& InstanceRecordPool() {
    EnsurePools();
    return *g_recordPool;
}

void* TakeOrStop(ValuePool& pool, const char* name) {
    void* block = pool.Take();
    if (block == nullptr) {
        char message[160];
        std::snprintf(message, sizeof message, "ValuePool - %s pool exhausted (%u blocks in use)\n", name,
                      pool.BlockCount());
        // If Stop returns, the null block goes back to the caller.
        Host().Stop(message);
    }
    return block;
}

bool PoolsHaveRoomFor(uint64_t blocks) {
    const uint64_t need = blocks + kPoolReserve;
    return CountPool().FreeCount() >= need && ValueObjectPool().FreeCount() >= need;
}

}  // namespace vrt
