#pragma once
// The engine allocator: an aligned layer over malloc/free. Each block stores
// the raw malloc pointer in the pointer-sized word just before the returned
// address (rounded down to a pointer boundary); no size, tag or guard.
#include <cstddef>
#include <cstdint>
#include <new>

class PMemory {
 public:
  // Alignment must be a power of two (0 is taken as 1). Null when out of
  // memory; callers report 13.
  static void* Allocate(uint32_t size, uint32_t alignment);
  static void* AllocateDefaultAligned(uint32_t size) { return Allocate(size, 16); }
  static void Free(void* block);
  // Start and stop hooks of the engine start-up; they do nothing.
  static int32_t StartHook() { return 0; }
  static void StopHook() {}

  // Test-only failure injection (off by default; see PMemoryTesting.h).
  // After `skip` more allocations succeed, the next `failures` allocations
  // return null (failures < 0: every later one). Thread-safe.
  static void FailAllocationsAfter(int64_t skip, int64_t failures = -1);
  static void StopFailingAllocations();
  // Allocations refused by the injection since it was last armed.
  static int64_t InjectedFailureCount();
};

// Base of engine classes that live on the engine heap: `new` and `delete`
// of a derived object go through PMemory::AllocateDefaultAligned and
// PMemory::Free. Empty and without virtual operations, so it adds nothing to
// a derived object. Placement forms are kept usable.
class PMemoryBase {
 public:
  static void* operator new(size_t size) {
    void* p = allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
  }
  static void* operator new[](size_t size) {
    void* p = allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
  }
  static void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
  static void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
  static void operator delete(void* block) noexcept { PMemory::Free(block); }
  static void operator delete[](void* block) noexcept { PMemory::Free(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { PMemory::Free(block); }
  static void operator delete[](void* block, const std::nothrow_t&) noexcept { PMemory::Free(block); }
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void* operator new[](size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
  static void operator delete[](void*, void*) noexcept {}

 private:
  // Sizes beyond the allocator's 32-bit size are refused, never cut short.
  static void* allocate(size_t size) {
    return size > UINT32_MAX ? nullptr : PMemory::AllocateDefaultAligned(static_cast<uint32_t>(size));
  }
};

// Diagnostic figures of allocation groups (filled by callers).
struct PMemoryAllocationGroup {
  const char* m_name;
  int32_t m_identifier;
  const char* m_tag;
  int32_t m_allocationCount;
  int32_t m_byteCount;
};

class PMemoryAllocationSummary {
 public:
  PMemoryAllocationSummary() = default;
  ~PMemoryAllocationSummary() { Clear(); }
  PMemoryAllocationSummary(const PMemoryAllocationSummary&) = delete;
  PMemoryAllocationSummary& operator=(const PMemoryAllocationSummary&) = delete;

  enum SortOrder { kNone = 0, kBytesAscending = 1, kBytesDescending = 2, kCountAscending = 3, kCountDescending = 4 };
  typedef void (*Visitor)(const PMemoryAllocationGroup& group, void* user);

  PMemoryAllocationGroup* AddGroup(const char* name, int32_t identifier, const char* tag);
  void Clear();
  PMemoryAllocationGroup* FindGroup(const char* name, int32_t identifier, const char* tag) const;
  int32_t ComputeDifference(const PMemoryAllocationSummary& before, const PMemoryAllocationSummary& after);
  uint32_t VisitGroups(Visitor visitor, int sortOrder, void* user, uint32_t limit);
  void Print(int sortOrder);
  static void PrintMemoryGroup(const PMemoryAllocationGroup& group, int32_t totals[2]);

  uint32_t getCount() const { return m_count; }
  PMemoryAllocationGroup* getGroups() const { return m_groups; }

 private:
  void sort(int sortOrder);
  PMemoryAllocationGroup* m_groups = nullptr;
  uint32_t m_count = 0;
};
