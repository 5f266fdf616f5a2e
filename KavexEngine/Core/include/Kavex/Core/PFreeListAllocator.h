#pragma once
// Fixed-size element pools with an intrusive free list. Elements come from
// blocks taken from PMemory; a free element's first word links the next
// free element. Element size and alignment are rounded up to a multiple of
// the pointer size (so every element can hold the link).
#include <cstdint>

#include "Kavex/Core/PCriticalSection.h"

class PFreeListAllocator {
 public:
  PFreeListAllocator(uint32_t elementSize, uint32_t elementsPerBlock, uint32_t alignment, const char* name);
  ~PFreeListAllocator() { freeAllBlocks(); }
  PFreeListAllocator(const PFreeListAllocator&) = delete;
  PFreeListAllocator& operator=(const PFreeListAllocator&) = delete;

  // 1 on success; 0 for count 0 or when memory runs out.
  int allocateBlock(uint32_t count);
  void* allocate();
  void free(void* element);
  // Puts the element into the free list right after `link` (the head field
  // itself, &m_freeList, or a free element).
  void insertAfter(void* element, void* link);
  // 1 when count is not 0 but first is null; else 0.
  int linkElements(void* first, uint32_t count);
  bool isFree(const void* element) const;
  // 5 when the element sizes differ (nothing moves); else 0.
  PResult absorb(PFreeListAllocator& other);
  void freeAllBlocks();
  void releaseBlocks() { freeAllBlocks(); }
  void releaseFreeBlocks();

  uint32_t getElementSize() const { return m_elementSize; }
  uint32_t getAlignment() const { return m_alignment; }
  uint32_t getElementsPerBlock() const { return m_elementsPerBlock; }
  const char* getName() const { return m_name; }
  uint32_t getBlockCount() const;
  void* getFreeListHead() const { return m_freeList; }
  void** getFreeListHeadLink() { return &m_freeList; }

  static uint32_t HeaderSize(uint32_t alignment);

 protected:
  struct Block {
    Block* next;
    unsigned char* first;
    uintptr_t count;
  };
  void* m_freeList = nullptr;
  uint32_t m_elementSize;
  uint32_t m_elementsPerBlock;
  uint32_t m_alignment;
  const char* m_name;
  Block* m_blocks = nullptr;
};

// Keeps the number of elements handed out and its peak.
class PFreeListAllocatorCounting : public PFreeListAllocator {
 public:
  using PFreeListAllocator::PFreeListAllocator;
  void* allocate();
  void free(void* element);
  uint32_t getAllocatedCount() const { return m_allocated; }
  uint32_t getPeakCount() const { return m_peak; }

 private:
  uint32_t m_allocated = 0;
  uint32_t m_peak = 0;
};

// allocate, free and releaseFreeBlocks under a recursive critical section.
class PFreeListAllocatorLocked : public PFreeListAllocator {
 public:
  PFreeListAllocatorLocked(uint32_t elementSize, uint32_t elementsPerBlock, uint32_t alignment, const char* name);
  ~PFreeListAllocatorLocked();
  PResult getInitializeResult() const { return m_initResult; }
  void* allocate();
  void free(void* element);
  void releaseFreeBlocks();

 private:
  PCriticalSection m_lock;
  PResult m_initResult;
};
