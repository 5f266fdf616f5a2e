/*
 * Hands out elements of one fixed size from larger blocks, keeping free elements in a linked list
 * whose next pointer is stored in the element itself. allocate and free work on the head of that
 * list, and an empty list triggers a new block. Blocks have a list of their own, which is used to
 * give memory back. The counting variant tracks use, and the locked one wraps allocate, free and
 * releaseFreeBlocks in a critical section.
 */
#include "Kavex/Core/PFreeListAllocator.h"

#include "Kavex/Core/PMemory.h"

namespace {
constexpr uint32_t kWord = sizeof(void*);
uint32_t RoundUp(uint32_t v, uint32_t m) { return (v + m - 1) / m * m; }
inline void*& NextOf(void* element) { return *static_cast<void**>(element); }
}  // namespace

// Rounds the header up so that the first element is aligned: a 24-byte header with alignment 16
// takes 32. The mask works only for powers of two.
uint32_t PFreeListAllocator::HeaderSize(uint32_t alignment) {
  const uint32_t header = sizeof(Block);
  return (alignment + header - 1) & ~(alignment - 1);
}

// Sizes are rounded up to whole pointers, since a free element must hold one: with 8-byte pointers
// 12 becomes 16, and 0 becomes 8.
PFreeListAllocator::PFreeListAllocator(uint32_t elementSize, uint32_t elementsPerBlock, uint32_t alignment,
                                       const char* name)
    : m_elementSize(RoundUp(elementSize ? elementSize : 1, kWord)),
      m_elementsPerBlock(elementsPerBlock),
      m_alignment(RoundUp(alignment ? alignment : 1, kWord)),
      m_name(name) {}

// Returns 1 on success and 0 on failure, whereas linkElements returns 0 on success.
int PFreeListAllocator::allocateBlock(uint32_t count) {
  if (count == 0) return 0;
  const uint32_t header = HeaderSize(m_alignment);
  // Summed in 64 bits, because PMemory::Allocate takes a 32-bit size.
  const uint64_t bytes = static_cast<uint64_t>(count) * m_elementSize + header;
  if (bytes > 0xFFFFFFFFull) return 0;
  unsigned char* raw = static_cast<unsigned char*>(PMemory::Allocate(static_cast<uint32_t>(bytes), m_alignment));
  if (!raw) return 0;
  Block* block = reinterpret_cast<Block*>(raw);
  block->first = raw + header;
  block->count = count;
  block->next = m_blocks;
  m_blocks = block;
  linkElements(block->first, count);
  return 1;
}

int PFreeListAllocator::linkElements(void* first, uint32_t count) {
  if (count == 0) return 0;
  if (!first) return 1;
  unsigned char* p = static_cast<unsigned char*>(first);
  for (uint32_t i = 0; i + 1 < count; ++i) NextOf(p + i * m_elementSize) = p + (i + 1) * m_elementSize;
  // The last new element leads on to the old list, so the new ones are handed out first, in
  // address order.
  NextOf(p + (count - 1) * m_elementSize) = m_freeList;
  m_freeList = first;
  return 0;
}

void* PFreeListAllocator::allocate() {
  // With m_elementsPerBlock at 0 this adds nothing, and an empty list then yields null.
  if (!m_freeList) allocateBlock(m_elementsPerBlock);
  if (!m_freeList) return nullptr;
  void* e = m_freeList;
  m_freeList = NextOf(e);
  return e;
}

// The element must come from this allocator and be in use; freeing it twice would tie the list
// into a loop.
void PFreeListAllocator::free(void* element) {
  if (!element) return;
  NextOf(element) = m_freeList;
  m_freeList = element;
}

void PFreeListAllocator::insertAfter(void* element, void* link) {
  // `link` is either the head field or a free element; both start with the
  // next pointer.
  NextOf(element) = NextOf(link);
  NextOf(link) = element;
}

bool PFreeListAllocator::isFree(const void* element) const {
  for (void* e = m_freeList; e; e = NextOf(e))
    if (e == element) return true;
  return false;
}

// Blocks change hands without moving, so pointers to elements stay valid, but from then on they
// must be freed here.
PResult PFreeListAllocator::absorb(PFreeListAllocator& other) {
  if (&other == this) return PE_NOERROR;
  if (other.m_elementSize != m_elementSize) return PE_INVALID_ARGUMENT;
  while (Block* b = other.m_blocks) {
    other.m_blocks = b->next;
    b->next = m_blocks;
    m_blocks = b;
  }
  while (void* e = other.m_freeList) {
    other.m_freeList = NextOf(e);
    NextOf(e) = m_freeList;
    m_freeList = e;
  }
  return PE_NOERROR;
}

// Elements still in use go with their blocks.
void PFreeListAllocator::freeAllBlocks() {
  while (Block* b = m_blocks) {
    m_blocks = b->next;
    PMemory::Free(b);
  }
  m_freeList = nullptr;
}

uint32_t PFreeListAllocator::getBlockCount() const {
  uint32_t n = 0;
  for (Block* b = m_blocks; b; b = b->next) ++n;
  return n;
}

void PFreeListAllocator::releaseFreeBlocks() {
  uint32_t blocks = getBlockCount();
  if (blocks == 0) return;
  struct Record {
    void* gathered;
    uint32_t gatheredCount;
    uintptr_t count;
    unsigned char* first;
    unsigned char* end;
    Block* block;
    Block** link;
  };
  Record* table = static_cast<Record*>(PMemory::Allocate(sizeof(Record) * blocks, alignof(Record)));
  if (!table) return;
  uint32_t i = 0;
  for (Block** link = &m_blocks; *link; link = &(*link)->next, ++i) {
    Block* b = *link;
    table[i] = Record{nullptr, 0, b->count, b->first, b->first + b->count * m_elementSize, b, link};
  }
  // Sorts the free elements by the block whose address range holds them.
  while (void* e = m_freeList) {
    m_freeList = NextOf(e);
    unsigned char* p = static_cast<unsigned char*>(e);
    for (uint32_t k = 0; k < blocks; ++k) {
      if (p >= table[k].first && p < table[k].end) {
        NextOf(e) = table[k].gathered;
        table[k].gathered = e;
        ++table[k].gatheredCount;
        break;
      }
    }
  }
  // Runs backwards because link points into the preceding block, which must still exist when this
  // one is unlinked.
  for (uint32_t k = blocks; k-- > 0;) {
    Record& r = table[k];
    // Every element is free, so the block can go; otherwise its free elements return to the list.
    if (r.gatheredCount == r.count) {
      *r.link = r.block->next;
      PMemory::Free(r.block);
    } else {
      if (r.gathered) {
        void* tail = r.gathered;
        while (NextOf(tail)) tail = NextOf(tail);
        NextOf(tail) = m_freeList;
        m_freeList = r.gathered;
      }
    }
  }
  PMemory::Free(table);
}

void* PFreeListAllocatorCounting::allocate() {
  void* e = PFreeListAllocator::allocate();
  // The count rises even when no new peak is reached.
  if (e && ++m_allocated > m_peak) m_peak = m_allocated;
  return e;
}

void PFreeListAllocatorCounting::free(void* element) {
  if (!element) return;
  PFreeListAllocator::free(element);
  --m_allocated;
}

// m_lock must stay declared before m_initResult, whose initialiser uses it.
PFreeListAllocatorLocked::PFreeListAllocatorLocked(uint32_t elementSize, uint32_t elementsPerBlock,
                                                   uint32_t alignment, const char* name)
    : PFreeListAllocator(elementSize, elementsPerBlock, alignment, name), m_initResult(m_lock.initialize()) {}

PFreeListAllocatorLocked::~PFreeListAllocatorLocked() {
  m_lock.terminate();
  freeAllBlocks();
}

void* PFreeListAllocatorLocked::allocate() {
  PScopedLock<PCriticalSection> hold(m_lock);
  return PFreeListAllocator::allocate();
}

void PFreeListAllocatorLocked::free(void* element) {
  PScopedLock<PCriticalSection> hold(m_lock);
  PFreeListAllocator::free(element);
}

void PFreeListAllocatorLocked::releaseFreeBlocks() {
  PScopedLock<PCriticalSection> hold(m_lock);
  PFreeListAllocator::releaseFreeBlocks();
}
