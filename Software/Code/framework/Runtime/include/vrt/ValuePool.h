// Fixed-size block pools. Five of them are created once and never grow:
// reference counts, value objects, variable holders, instance variable tables
// and instance records. Takers that cannot refuse (makers, holders) stop the
// program with a message when their pool is exhausted; takers that can refuse
// (instance creation, stream reading) check first and refuse.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vrt {

class ValuePool {
public:
    ValuePool() = default;
    ValuePool(uint32_t blockCount, uint32_t blockSize);
    ~ValuePool();
    ValuePool(const ValuePool&) = delete;
    ValuePool& operator=(const ValuePool&) = delete;

    // 0 on success, 1 when the buffer cannot be allocated.
    int Allocate(uint32_t blockCount);
    void BuildFreeList();
    int Reset();

    // Null when exhausted.
    void* Take() {
        void* block = freeHead_;
        if (block != nullptr) {
            freeHead_ = *static_cast<void**>(block);
            ++inUse_;
        }
        return block;
    }
    void GiveBack(void* block) {
        *static_cast<void**>(block) = freeHead_;
        freeHead_ = block;
        --inUse_;
    }

    uint32_t BlockSize() const { return blockSize_; }
    uint32_t BlockCount() const { return blockSize_ ? bytes_ / blockSize_ : 0; }
    int32_t InUse() const { return inUse_; }
    uint32_t FreeCount() const { return BlockCount() - static_cast<uint32_t>(inUse_); }
    bool Contains(const void* block) const;

private:
    uint8_t* base_ = nullptr;
    uint8_t* buffer_ = nullptr;
    uint32_t bytes_ = 0;
    uint32_t blockSize_ = 0;
    void* freeHead_ = nullptr;
    int32_t inUse_ = 0;
};

// Block counts of the five pools.
inline constexpr uint32_t kCountPoolBlocks = 850000;
inline constexpr uint32_t kValuePoolBlocks = 800000;
inline constexpr uint32_t kHolderPoolBlocks = 200000;
inline constexpr uint32_t kInstanceTablePoolBlocks = 2048;
inline constexpr uint32_t kInstanceRecordPoolBlocks = 2048;

// Creates each pool that does not exist yet; returns 1.
int CreateValuePools();
// Frees the count, value and holder pools (simulation shutdown). The instance
// table and instance record pools live until the process ends.
void DestroyValuePools();
// Frees the count and value pools only (the application's exit, which runs
// after the simulation's shutdown has freed all three when it ran).
void DestroyCountAndValuePools();

ValuePool& CountPool();
ValuePool& ValueObjectPool();
ValuePool& HolderPool();
ValuePool& InstanceTablePool();
ValuePool& InstanceRecordPool();

// Take from a pool that the caller cannot do without: an exhausted pool stops
// the program through the host with "<name> pool exhausted".
void* TakeOrStop(ValuePool& pool, const char* name);

// Whether `blocks` more count cells and value objects can be taken while a
// reserve is kept for the rest of the program; readers and array growth refuse
// work that would fail this.
bool PoolsHaveRoomFor(uint64_t blocks);
inline constexpr uint32_t kPoolReserve = 4096;

}  // namespace vrt
