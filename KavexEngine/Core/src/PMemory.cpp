/*
 * Allocates aligned memory on top of malloc, with a switch that makes chosen allocations fail, and
 * compares and prints summaries of memory use. Allocate stores the pointer malloc returned just
 * below the block, and Free reads it back, so the two must agree on that position. The summaries
 * keep their groups in a plain malloc array, which keeps injected failures away from them.
 * ComputeDifference fills one summary from two others, and sorting changes the stored order of the
 * groups.
 */
#include "Kavex/Core/PMemory.h"

#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Kavex/Core/PResult.h"

namespace {

// Failure injection state. Allocate reads only g_failureArmed (relaxed) when
// the injection is off.
std::atomic<bool> g_failureArmed{false};
std::atomic<int64_t> g_failureSkip{0};
std::atomic<int64_t> g_failureBudget{0};
std::atomic<int64_t> g_failureCount{0};

bool TakeInjectedFailure() {
  // fetch_sub returns the old value. With a skip of 2 and a budget of 1, two calls see 2 and 1 and
  // pass, the third sees 0 and fails, and the fourth finds the budget spent and passes.
  if (g_failureSkip.fetch_sub(1, std::memory_order_relaxed) > 0) return false;
  int64_t budget = g_failureBudget.load(std::memory_order_relaxed);
  for (;;) {
    if (budget == 0) return false;
    // A negative budget is never used up, so failures go on until they are stopped.
    if (budget < 0) break;
    if (g_failureBudget.compare_exchange_weak(budget, budget - 1, std::memory_order_relaxed)) break;
  }
  g_failureCount.fetch_add(1, std::memory_order_relaxed);
  return true;
}

}  // namespace

void PMemory::FailAllocationsAfter(int64_t skip, int64_t failures) {
  // Disarmed while the three counters are replaced, and armed again once they are stored.
  g_failureArmed.store(false, std::memory_order_relaxed);
  g_failureSkip.store(skip < 0 ? 0 : skip, std::memory_order_relaxed);
  g_failureBudget.store(failures, std::memory_order_relaxed);
  g_failureCount.store(0, std::memory_order_relaxed);
  g_failureArmed.store(true, std::memory_order_release);
}

void PMemory::StopFailingAllocations() { g_failureArmed.store(false, std::memory_order_release); }

// Keeps its value after StopFailingAllocations; the next FailAllocationsAfter resets it.
int64_t PMemory::InjectedFailureCount() { return g_failureCount.load(std::memory_order_relaxed); }

// The alignment must be a power of two, or 0, which counts as 1. A size of 0 still yields a block
// that has to be freed.
void* PMemory::Allocate(uint32_t size, uint32_t alignment) {
  if (g_failureArmed.load(std::memory_order_relaxed) && TakeInjectedFailure()) return nullptr;
  if (alignment == 0) alignment = 1;
  const uintptr_t word = sizeof(void*);
  // Computed in size_t: no wrap-around for sizes near 4 GiB.
  unsigned char* raw = static_cast<unsigned char*>(malloc(static_cast<size_t>(size) + alignment + word));
  if (!raw) return nullptr;
  uintptr_t afterWord = reinterpret_cast<uintptr_t>(raw) + word;
  // The distance to the next aligned address. With 8-byte pointers, raw at 0x1010 and alignment
  // 32, afterWord is 0x1018, offset 8 and result 0x1020, and raw is stored at 0x1018.
  uintptr_t offset = (alignment - 1) & (0 - afterWord);
  uintptr_t result = afterWord + offset;
  void** slot = reinterpret_cast<void**>((result - word) & ~(word - 1));
  *slot = raw;
  return reinterpret_cast<void*>(result);
}

void PMemory::Free(void* block) {
  if (!block) return;
  const uintptr_t word = sizeof(void*);
  // Must match the slot formula in Allocate; a pointer from elsewhere has no such slot.
  void** slot = reinterpret_cast<void**>((reinterpret_cast<uintptr_t>(block) - word) & ~(word - 1));
  free(*slot);
}

namespace {

// Two missing tags are equal, a missing tag never equals a present one, and case is ignored.
bool SameTag(const char* a, const char* b) {
  if (!b) return a == nullptr;
  return a && strcasecmp(a, b) == 0;
}

int CompareBytesAsc(const void* a, const void* b) {
  int32_t x = static_cast<const PMemoryAllocationGroup*>(a)->m_byteCount;
  int32_t y = static_cast<const PMemoryAllocationGroup*>(b)->m_byteCount;
  // Comparing instead of subtracting avoids overflow, for instance with 2000000000 and
  // -2000000000.
  return (x > y) - (x < y);
}
int CompareBytesDesc(const void* a, const void* b) { return CompareBytesAsc(b, a); }
int CompareCountAsc(const void* a, const void* b) {
  int32_t x = static_cast<const PMemoryAllocationGroup*>(a)->m_allocationCount;
  int32_t y = static_cast<const PMemoryAllocationGroup*>(b)->m_allocationCount;
  return (x > y) - (x < y);
}
int CompareCountDesc(const void* a, const void* b) { return CompareCountAsc(b, a); }

}  // namespace

// Does not look for an existing equal group. The name and tag pointers are stored as they are, so
// the strings must outlive the group. The returned pointer is valid only until the next AddGroup
// or Clear.
PMemoryAllocationGroup* PMemoryAllocationSummary::AddGroup(const char* name, int32_t identifier, const char* tag) {
  PMemoryAllocationGroup* grown =
      static_cast<PMemoryAllocationGroup*>(malloc(sizeof(PMemoryAllocationGroup) * (m_count + 1)));
  if (!grown) return nullptr;
  if (m_count) memcpy(grown, m_groups, sizeof(PMemoryAllocationGroup) * m_count);
  free(m_groups);
  m_groups = grown;
  PMemoryAllocationGroup& g = m_groups[m_count++];
  g.m_name = name;
  g.m_identifier = identifier;
  g.m_tag = tag;
  g.m_allocationCount = 0;
  g.m_byteCount = 0;
  return &g;
}

void PMemoryAllocationSummary::Clear() {
  free(m_groups);
  m_groups = nullptr;
  m_count = 0;
}

PMemoryAllocationGroup* PMemoryAllocationSummary::FindGroup(const char* name, int32_t identifier,
                                                            const char* tag) const {
  for (uint32_t i = 0; i < m_count; ++i) {
    PMemoryAllocationGroup& g = m_groups[i];
    if (g.m_identifier != identifier) continue;
    // A group without a name matches nothing, not even another one without a name.
    if (!name || !g.m_name || strcasecmp(g.m_name, name) != 0) continue;
    if (!SameTag(g.m_tag, tag)) continue;
    return &g;
  }
  return nullptr;
}

int32_t PMemoryAllocationSummary::ComputeDifference(const PMemoryAllocationSummary& before,
                                                    const PMemoryAllocationSummary& after) {
  // Clears this summary first, so it must not be one of the two being compared. If memory runs out
  // later, the groups added so far remain.
  Clear();
  for (uint32_t i = 0; i < after.m_count; ++i) {
    const PMemoryAllocationGroup& a = after.m_groups[i];
    if (before.FindGroup(a.m_name, a.m_identifier, a.m_tag)) continue;
    PMemoryAllocationGroup* g = AddGroup(a.m_name, a.m_identifier, a.m_tag);
    if (!g) return PE_OUT_OF_MEMORY;
    g->m_allocationCount = a.m_allocationCount;
    g->m_byteCount = a.m_byteCount;
  }
  for (uint32_t i = 0; i < after.m_count; ++i) {
    const PMemoryAllocationGroup& a = after.m_groups[i];
    const PMemoryAllocationGroup* b = before.FindGroup(a.m_name, a.m_identifier, a.m_tag);
    // New groups were added by the first loop and unchanged ones are left out. Going from 3
    // allocations and 300 bytes to 5 and 420 is recorded as 2 and 120.
    if (!b || (b->m_allocationCount == a.m_allocationCount && b->m_byteCount == a.m_byteCount)) continue;
    PMemoryAllocationGroup* g = AddGroup(a.m_name, a.m_identifier, a.m_tag);
    if (!g) return PE_OUT_OF_MEMORY;
    g->m_allocationCount = a.m_allocationCount - b->m_allocationCount;
    g->m_byteCount = a.m_byteCount - b->m_byteCount;
  }
  for (uint32_t i = 0; i < before.m_count; ++i) {
    const PMemoryAllocationGroup& b = before.m_groups[i];
    if (after.FindGroup(b.m_name, b.m_identifier, b.m_tag)) continue;
    PMemoryAllocationGroup* g = AddGroup(b.m_name, b.m_identifier, b.m_tag);
    if (!g) return PE_OUT_OF_MEMORY;
    // A group that has gone is recorded with its old figures negated.
    g->m_allocationCount = -b.m_allocationCount;
    g->m_byteCount = -b.m_byteCount;
  }
  return PE_NOERROR;
}

void PMemoryAllocationSummary::sort(int sortOrder) {
  // An unknown order value leaves the groups as they are. qsort promises no particular order among
  // equal keys.
  if (m_count < 2) return;
  switch (sortOrder) {
    case kBytesAscending: qsort(m_groups, m_count, sizeof *m_groups, CompareBytesAsc); break;
    case kBytesDescending: qsort(m_groups, m_count, sizeof *m_groups, CompareBytesDesc); break;
    case kCountAscending: qsort(m_groups, m_count, sizeof *m_groups, CompareCountAsc); break;
    case kCountDescending: qsort(m_groups, m_count, sizeof *m_groups, CompareCountDesc); break;
    default: break;
  }
}

uint32_t PMemoryAllocationSummary::VisitGroups(Visitor visitor, int sortOrder, void* user, uint32_t limit) {
  sort(sortOrder);
  // A limit of 0 means all groups; with a limit, the first ones in the sorted order are visited.
  uint32_t n = (limit == 0 || limit > m_count) ? m_count : limit;
  for (uint32_t i = 0; i < n; ++i) visitor(m_groups[i], user);
  return n;
}

void PMemoryAllocationSummary::PrintMemoryGroup(const PMemoryAllocationGroup& g, int32_t totals[2]) {
  if (g.m_tag)
    PTTYCallback::Printf(PLOG_INFO, "%s (%d) - %d bytes in %d allocations \"%s\"\n", g.m_name, g.m_identifier,
                         g.m_byteCount, g.m_allocationCount, g.m_tag);
  else
    PTTYCallback::Printf(PLOG_INFO, "%s (%d) - %d bytes in %d allocations\n", g.m_name, g.m_identifier,
                         g.m_byteCount, g.m_allocationCount);
  // Adds to the caller's totals, bytes first and then allocations, so the caller must zero them
  // beforehand.
  totals[0] += g.m_byteCount;
  totals[1] += g.m_allocationCount;
}

void PMemoryAllocationSummary::Print(int sortOrder) {
  sort(sortOrder);
  int32_t totals[2] = {0, 0};
  for (uint32_t i = 0; i < m_count; ++i) PrintMemoryGroup(m_groups[i], totals);
  PTTYCallback::Printf(PLOG_INFO, "Total %d bytes in %d allocations\n", totals[0], totals[1]);
}
