/*
 * Builds a ready Lua state inside one fixed block of memory, so that a used state can be reset by
 * copying bytes back. PExecutionImage::initialize runs the same set-up twice: the analyzer pass
 * learns how large each allocation ends up, and the recorder pass replays it with blocks of that
 * size. The header at the start of the block holds the fill position, and a record table above the
 * blocks carries the sizes between passes. Afterwards a plain bump allocator serves the state, and
 * restore() copies the snapshot back. PScriptMemoryMap stands apart and keeps one bit per 4-byte
 * unit of a range.
 */
#include "Kavex/Scripting/PExecutionImage.h"

#include <algorithm>
#include <cstring>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Scripting/PScript.h"
#include "Kavex/Scripting/PScriptBridge.h"

namespace PScripting {

namespace {

// Blocks are kept 8-aligned: Lua's userdata and numbers need it on 64-bit
// builds (4 would do on 32-bit ones).
constexpr size_t kGrain = sizeof(void*) > 4 ? 8 : 4;
// The mask works because kGrain is a power of two. With a grain of 8, 13 becomes (13 + 7) & ~7 =
// 16, while 16 and 0 stay as they are.
size_t RoundUp(size_t n) { return (n + kGrain - 1) & ~(kGrain - 1); }

// State set-up shared by both passes; runs protected so that a lack of
// memory ends the pass instead of the process.
int SetUpImageState(lua_State* L) {
  RegisterGlobalNamespace(L);
  OpenScriptLibraries(L);
  return 0;
}

}  // namespace

void* PScriptMemoryAllocatorBase::LuaAllocator(void* user, void* block, size_t oldSize, size_t newSize) {
  // For a new block Lua passes a type tag in oldSize, not a size, so it is replaced by 0 before it
  // can be taken for a byte count.
  return static_cast<PScriptMemoryAllocatorBase*>(user)->reallocate(block, block ? oldSize : 0, newSize);
}

// ---------------------------------------------------------------------------
// Analyzer

void PScriptMemoryAnalyzer::attach(PImageHeader* header, unsigned char* first, unsigned char* end) {
  m_header = header;
  m_first = first;
  m_end = end;
  m_count = 0;
  m_failed = false;
  header->m_current = first;
  header->m_end = end;
}

// Searches from the newest record back. A moved block has its record's address updated, so only
// its current address is found.
PAllocationRecord* PScriptMemoryAnalyzer::findRecord(const void* address) const {
  for (uint32_t k = m_count; k >= 1; --k)
    if (recordAt(k)->m_address == address) return recordAt(k);
  return nullptr;
}

// Pass 1 never reuses memory: each growth takes fresh space and leaves the old copy behind, while
// the block keeps its one record. A block of 20 bytes that grows to 40 uses 24 + 40 bytes here,
// but its record ends at 40, which is what pass 2 hands out at once.
void* PScriptMemoryAnalyzer::reallocate(void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0 || newSize <= oldSize) {
    // A freed block keeps its record with size 0. The record must stay, because pass 2 pairs
    // allocations with records by their order.
    if (block && newSize == 0)
      if (PAllocationRecord* r = findRecord(block)) r->m_size = 0;
    return block;
  }
  const size_t a = RoundUp(newSize);
  PAllocationRecord* r = block ? findRecord(block) : nullptr;
  const uint32_t records = r ? m_count : m_count + 1;
  // The allocation and the record table must never meet.
  unsigned char* tableBottom = reinterpret_cast<unsigned char*>(recordAt(records));
  // The order of the tests matters: with the table already below the fill position, the difference
  // would be negative and turn into a huge size_t.
  if (tableBottom < m_header->m_current || a > static_cast<size_t>(tableBottom - m_header->m_current)) {
    m_failed = true;
    return nullptr;
  }
  if (!r) {
    m_count = records;
    r = recordAt(m_count);
  }
  unsigned char* p = m_header->m_current;
  m_header->m_current += a;
  if (block && oldSize) memcpy(p, block, oldSize);
  r->m_address = p;
  r->m_size = a;
  return p;
}

// ---------------------------------------------------------------------------
// Recorder

void PScriptMemoryRecorder::attach(PImageHeader* header, unsigned char* first, unsigned char* end) {
  // Pass 1 left its final fill position in the header. It has to be read before m_current is reset
  // below, as it becomes the start of the overflow area; the main area is everything before it.
  m_overflow = header->m_current;
  m_overflowStart = m_overflow;
  m_header = header;
  m_first = first;
  m_end = end;
  m_count = 0;
  m_failed = false;
  header->m_current = first;
  header->m_end = end;
}

PAllocationRecord* PScriptMemoryRecorder::findRecord(const void* address) const {
  for (uint32_t k = m_count; k >= 1; --k)
    if (recordAt(k)->m_address == address) return recordAt(k);
  return nullptr;
}

unsigned char* PScriptMemoryRecorder::take(unsigned char** position, size_t bytes) {
  // A replay that differs from the analysis may outgrow the main area: the
  // block then goes to the overflow area rather than over its blocks.
  if (position == &m_header->m_current &&
      (m_overflowStart < *position || bytes > static_cast<size_t>(m_overflowStart - *position)))
    position = &m_overflow;
  // Records from pass 1 that have not been replayed yet are still needed, so the table's full
  // extent is protected, not just the part used so far.
  const uint32_t records = m_count > m_analyzed ? m_count : m_analyzed;
  unsigned char* tableBottom = reinterpret_cast<unsigned char*>(recordAt(records));
  if (tableBottom < *position || bytes > static_cast<size_t>(tableBottom - *position)) {
    m_failed = true;
    return nullptr;
  }
  unsigned char* p = *position;
  *position += bytes;
  return p;
}

// Replays the set-up using the sizes from pass 1. The k-th new block takes its size from record k,
// so both passes must make their allocations in the same order for the sizes to fit. Blocks that
// pass 1 saw freed, or that do not fit their record, go to the overflow area, beyond the part that
// the snapshot covers.
void* PScriptMemoryRecorder::reallocate(void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0 || newSize <= oldSize) {
    if (block && newSize == 0 && static_cast<unsigned char*>(block) < m_header->m_current &&
        static_cast<unsigned char*>(block) >= m_first)
      PTTYCallback::Printf(PLOG_INFO, "Moved an old block\n");
    return block;
  }
  const size_t a = RoundUp(newSize);
  unsigned char* result = nullptr;
  PAllocationRecord* r = nullptr;
  if (block) {
    r = findRecord(block);
    // This is the gain of the second pass: if pass 1 recorded 40 bytes, the block got 40 from the
    // start, and growing from 24 to 40 returns the same pointer without a copy.
    if (r && r->m_size >= a) return block;  // made large enough in advance
    const uintptr_t recorded = r ? r->m_size : 0;
    PTTYCallback::Printf(PLOG_INFO, "Presized buffer was not enough (%d bytes at %p, needed %d bytes)\n",
                         static_cast<int>(recorded), r ? static_cast<void*>(r->m_address) : block,
                         static_cast<int>(a));
    result = recorded ? take(&m_header->m_current, a) : take(&m_overflow, a);
    if (!result) return nullptr;
    memcpy(result, block, oldSize);
  } else {
    const uint32_t k = m_count + 1;
    // Zero means that pass 1 saw the block freed, or that it made no such allocation. Either way
    // the block is kept out of the main area.
    const uintptr_t analyzed = k <= m_analyzed ? recordAt(k)->m_size : 0;
    if (analyzed && analyzed >= a)
      result = take(&m_header->m_current, analyzed);
    else
      result = take(&m_overflow, a);
    if (!result) return nullptr;
    m_count = k;
    r = recordAt(k);
    // A record past the analysed ones holds leftover bytes, so its size is cleared. A later growth
    // of the block then goes to the overflow area too.
    if (k > m_analyzed) r->m_size = 0;
  }
  if (r) r->m_address = result;
  return result;
}

// ---------------------------------------------------------------------------
// Bump allocator

void* AllocateInImage(PImageHeader* header, void* block, size_t oldSize, size_t newSize) {
  // Freeing and shrinking do nothing, and growing leaves the old copy in place. The space comes
  // back only when the whole image is restored.
  if (newSize == 0 || newSize <= oldSize) return block;
  const size_t a = RoundUp(newSize);
  if (a > static_cast<size_t>(header->m_end - header->m_current)) {
    PTTYCallback::Printf(PLOG_WARNING, "Failed to allocate %d bytes during script execution.", static_cast<int>(a));
    return nullptr;
  }
  unsigned char* p = header->m_current;
  header->m_current += a;
  if (block && oldSize) memcpy(p, block, oldSize);
  return p;
}

void* ImageAllocatorFunction(void* user, void* block, size_t oldSize, size_t newSize) {
  return AllocateInImage(static_cast<PImageHeader*>(user), block, block ? oldSize : 0, newSize);
}

// ---------------------------------------------------------------------------
// Image

PExecutionImage::~PExecutionImage() { release(); }

void PExecutionImage::release() {
  // A set top bit in a size marks memory that this object does not own, so it is not freed. The
  // image below follows the same rule.
  if (m_snapshot && !(m_snapshotSize & 0x80000000u)) PMemory::Free(m_snapshot);
  if (m_image && !(m_imageSize & 0x80000000u)) PMemory::Free(m_image);
  m_snapshot = m_image = nullptr;
  m_snapshotSize = m_imageSize = 0;
  m_state = nullptr;
}

uint32_t PExecutionImage::getFreeBytes() const {
  if (!m_image) return 0;
  const PImageHeader* h = reinterpret_cast<const PImageHeader*>(m_image);
  return static_cast<uint32_t>(h->m_end - h->m_current);
}

PResult PExecutionImage::runPass(PScriptMemoryAllocatorBase& allocator) {
  PImageHeader* header = reinterpret_cast<PImageHeader*>(m_image);
  unsigned char* end = m_image + getImageSize();
  allocator.attach(header, m_image + sizeof(PImageHeader), end);
  m_state = lua_newstate(&PScriptMemoryAllocatorBase::LuaAllocator, &allocator);
  if (!m_state) return PE_OUT_OF_MEMORY;
  lua_atpanic(m_state, &ScriptPanicHandler);
  lua_pushcfunction(m_state, &SetUpImageState);
  // Lua may recover from a refused allocation and let the call succeed, so the allocator's own
  // failure flag is checked as well.
  if (lua_pcall(m_state, 0, 0, 0) != LUA_OK || allocator.hasFailed()) return PE_OUT_OF_MEMORY;
  // The collection must run while the pass's allocator is still installed: in pass 1 it gives
  // leftover set-up garbage a record size of 0, which steers those blocks to the overflow area in
  // pass 2.
  lua_gc(m_state, LUA_GCCOLLECT, 0);
  if (allocator.hasFailed()) return PE_OUT_OF_MEMORY;
  // The pass's allocator is a local of initialize(), so the state must stop using it before that
  // returns. The header lives in the image and remains valid.
  lua_setallocf(m_state, &ImageAllocatorFunction, header);
  allocator.detach();
  return PE_NOERROR;
}

PResult PExecutionImage::initialize(uint32_t size) {
  // Rounds down to a multiple of 16, so 1000 becomes 992.
  size &= ~15u;
  if (size != getImageSize() || !m_image) {
    // The new block is allocated before the old one is freed, so a failure here leaves the old
    // image in place.
    unsigned char* memory = size ? static_cast<unsigned char*>(PMemory::Allocate(size, 16)) : nullptr;
    if (size && !memory) return PE_OUT_OF_MEMORY;
    if (m_image && !(m_imageSize & 0x80000000u)) PMemory::Free(m_image);
    m_image = memory;
    m_imageSize = size;
  }
  m_state = nullptr;
  if (!m_image || size < sizeof(PImageHeader) + 64) return PE_OUT_OF_MEMORY;

  PScriptMemoryAnalyzer analyzer;
  PResult r = runPass(analyzer);
  PImageHeader* header = reinterpret_cast<PImageHeader*>(m_image);
  // This is the fill position after pass 1, including the copies left behind by growing blocks.
  // Pass 2 resets the position, so it must be read now.
  m_highWater = static_cast<uint32_t>(header->m_current - m_image);
  if (r == PE_NOERROR) {
    // Pass 1's state is abandoned: pass 2 overwrites its memory.
    PScriptMemoryRecorder recorder(analyzer.getRecordCount());
    r = runPass(recorder);
  }
  if (r != PE_NOERROR) {
    m_state = nullptr;
    return r;
  }
  // The count starts at m_image, so the snapshot includes the header. Restoring it therefore
  // rewinds the fill position too.
  const uint32_t n = static_cast<uint32_t>(header->m_current - m_image);
  if (n != getSnapshotSize() || !m_snapshot) {
    unsigned char* copy = n ? static_cast<unsigned char*>(PMemory::Allocate(n, 1)) : nullptr;
    if (n && !copy) {
      m_state = nullptr;
      return PE_OUT_OF_MEMORY;
    }
    if (m_snapshot && !(m_snapshotSize & 0x80000000u)) PMemory::Free(m_snapshot);
    m_snapshot = copy;
    m_snapshotSize = n;
  }
  memcpy(m_snapshot, m_image, n);
  return PE_NOERROR;
}

// Lua's internal pointers stay valid because the bytes return to the address they were copied
// from, so the same state pointer is returned each time. Whatever scripts allocated above the
// snapshot is simply given up. A failed initialize() leaves m_state null, and this then returns
// null.
lua_State* PExecutionImage::restore() {
  if (!m_state || !m_snapshot) return nullptr;
  memcpy(m_image, m_snapshot, getSnapshotSize());
  return m_state;
}

// ---------------------------------------------------------------------------
// Memory map

PResult PScriptMemoryMap::initialize(const void* base, uint32_t size) {
  release();
  m_base = static_cast<const unsigned char*>(base);
  m_size = size;
  // Both divisions round up: 100 bytes make 25 units, which need 4 bitmap bytes. A size of 0
  // leaves no bitmap and still succeeds.
  const uint32_t units = (size + 3) / 4;
  m_bitmapSize = (units + 7) / 8;
  if (m_bitmapSize) {
    m_bitmap = static_cast<unsigned char*>(PMemory::Allocate(m_bitmapSize, 1));
    if (!m_bitmap) {
      m_bitmapSize = 0;
      return PE_OUT_OF_MEMORY;
    }
    memset(m_bitmap, 0, m_bitmapSize);
  }
  return PE_NOERROR;
}

void PScriptMemoryMap::release() {
  if (m_bitmap) PMemory::Free(m_bitmap);
  m_bitmap = nullptr;
  m_bitmapSize = 0;
}

namespace {
// The 4-byte unit holding `address` (negative before the base).
int64_t UnitOf(const unsigned char* base, const void* address) {
  const int64_t offset = static_cast<const unsigned char*>(address) - base;
  // Rounds towards minus infinity. Plain division would put offset -1 into unit 0, whereas this
  // gives -((1 + 3) / 4) = -1.
  return offset >= 0 ? offset / 4 : -((-offset + 3) / 4);
}
}  // namespace

void PScriptMemoryMap::mark(const void* address, uint32_t bytes, bool set) {
  if (!m_bitmap) return;
  int64_t unit = UnitOf(m_base, address);
  // A partial last unit counts as a whole one: 6 bytes from the base mark units 0 and 1.
  for (int64_t left = bytes; left > 0; left -= 4, ++unit) {
    if (unit < 0) continue;  // units before the tracked range
    if (unit / 8 >= m_bitmapSize) return;
    if (set)
      m_bitmap[unit / 8] |= static_cast<unsigned char>(1u << (unit % 8));
    else
      m_bitmap[unit / 8] &= static_cast<unsigned char>(~(1u << (unit % 8)));
  }
}

void PScriptMemoryMap::markAllocated(const void* address, uint32_t bytes) { mark(address, bytes, true); }
void PScriptMemoryMap::markFree(const void* address, uint32_t bytes) { mark(address, bytes, false); }

// The end is exclusive, and anything outside the tracked range counts as free. For offsets 4 to 9
// it tests units 1 and 2, as unit 3 starts at 12.
bool PScriptMemoryMap::isFree(const void* first, const void* end) const {
  const int64_t endOffset = static_cast<const unsigned char*>(end) - m_base;
  if (!m_bitmap) return true;
  for (int64_t unit = std::max<int64_t>(UnitOf(m_base, first), 0); unit * 4 < endOffset; ++unit) {
    if (unit / 8 >= m_bitmapSize) break;
    if (m_bitmap[unit / 8] & (1u << (unit % 8))) return false;
  }
  return true;
}

void PScriptMemoryMap::dump(const void* from, const void* to) const {
  PTTYCallback::Printf(PLOG_INFO, "Dumping memory allocation map (*=allocated, .=free)\n");
  const int64_t toOffset = static_cast<const unsigned char*>(to) - m_base;
  const int64_t fromOffset = static_cast<const unsigned char*>(from) - m_base;
  // One bitmap byte covers 32 bytes of memory and one printed line covers 16 of them, or 512
  // bytes. The range is widened to whole lines: an end offset of 513 gives 1024 / 32 = 32, two
  // lines, and a start offset of 600 gives 18, cut down to 16.
  int64_t last = ((toOffset + 511) / 32) & ~int64_t(15);
  int64_t first = (fromOffset / 32) & ~int64_t(15);
  if (first < 0) first = 0;
  if (last > static_cast<int64_t>(m_bitmapSize)) last = (static_cast<int64_t>(m_bitmapSize) + 15) & ~int64_t(15);
  int set = 0;
  char line[129];
  for (int64_t group = first; group < last; group += 16) {
    for (int byte = 0; byte < 16; ++byte) {
      const int64_t index = group + byte;
      const unsigned char bits = index < static_cast<int64_t>(m_bitmapSize) ? m_bitmap[index] : 0;
      for (int bit = 0; bit < 8; ++bit) {
        const bool on = (bits >> bit) & 1;
        line[byte * 8 + bit] = on ? '*' : '.';
        set += on ? 1 : 0;
      }
    }
    line[128] = 0;
    PTTYCallback::Printf(PLOG_INFO, "%05x %s\n", static_cast<unsigned>(group * 32), line);
  }
  // Counts only the units on the printed lines, not the whole map.
  PTTYCallback::Printf(PLOG_INFO, "Total memory used %d\n", set * 4);
}

}  // namespace PScripting
