#pragma once
// Execution images: a fixed block of memory in which a Lua state was
// created once, with a snapshot of the block taken right after creation.
// Restoring the snapshot (one copy) gives a pristine state again; scripts
// then allocate by bumping a pointer inside the block and never free.
//
// The state is created twice: the analyzer pass records the final size of
// every allocation (records grow down from the image end), the recorder pass
// replays the same creation placing surviving blocks at their final size,
// packed right after the image header, and temporary blocks out of the way.
// Both passes check that allocations never reach the record table; an image
// too small for that fails with 13.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>

#include "Kavex/Core/PResult.h"

namespace PScripting {

// The first two words of an image.
struct PImageHeader {
  unsigned char* m_current;
  unsigned char* m_end;
};

struct PAllocationRecord {
  unsigned char* m_address;
  uintptr_t m_size;  // 0: the block was freed
};

class PScriptMemoryAllocatorBase {
 public:
  virtual ~PScriptMemoryAllocatorBase() = default;
  virtual void attach(PImageHeader* header, unsigned char* first, unsigned char* end) = 0;
  virtual void* reallocate(void* block, size_t oldSize, size_t newSize) = 0;
  virtual void detach() {}
  // Lua allocator form; the user data is the allocator.
  static void* LuaAllocator(void* user, void* block, size_t oldSize, size_t newSize);
  // True once an allocation would have reached the record table.
  bool hasFailed() const { return m_failed; }

 protected:
  PAllocationRecord* recordAt(uint32_t k) const {
    return reinterpret_cast<PAllocationRecord*>(m_end) - k;
  }
  PImageHeader* m_header = nullptr;
  unsigned char* m_first = nullptr;
  unsigned char* m_end = nullptr;  // end of the record table (the image end)
  uint32_t m_count = 0;
  bool m_failed = false;
};

class PScriptMemoryAnalyzer : public PScriptMemoryAllocatorBase {
 public:
  void attach(PImageHeader* header, unsigned char* first, unsigned char* end) override;
  void* reallocate(void* block, size_t oldSize, size_t newSize) override;
  PAllocationRecord* findRecord(const void* address) const;
  uint32_t getRecordCount() const { return m_count; }
};

class PScriptMemoryRecorder : public PScriptMemoryAllocatorBase {
 public:
  // `analyzedRecords`: the number of records the analyzer pass wrote.
  explicit PScriptMemoryRecorder(uint32_t analyzedRecords = 0) : m_analyzed(analyzedRecords) {}
  void attach(PImageHeader* header, unsigned char* first, unsigned char* end) override;
  void* reallocate(void* block, size_t oldSize, size_t newSize) override;
  PAllocationRecord* findRecord(const void* address) const;
  PAllocationRecord* getRecord(uint32_t index) const { return index == 0 || index > m_count ? nullptr : recordAt(index); }
  uint32_t getUsedBytes() const { return static_cast<uint32_t>(m_header->m_current - m_first); }
  unsigned char* getCurrentPosition() const { return m_header->m_current; }

 private:
  unsigned char* take(unsigned char** position, size_t bytes);
  uint32_t m_analyzed;
  unsigned char* m_overflow = nullptr;
  unsigned char* m_overflowStart = nullptr;  // the main area never grows past it
};

// The bump allocator used while scripts run (nothing is freed or shrunk).
void* AllocateInImage(PImageHeader* header, void* block, size_t oldSize, size_t newSize);
void* ImageAllocatorFunction(void* user, void* block, size_t oldSize, size_t newSize);

class PExecutionImage {
 public:
  PExecutionImage() = default;
  ~PExecutionImage();
  PExecutionImage(const PExecutionImage&) = delete;
  PExecutionImage& operator=(const PExecutionImage&) = delete;

  // Builds the image (reusing the memory when the size is unchanged); 13
  // when memory cannot be had or the state does not fit.
  PResult initialize(uint32_t size);
  // Copies the snapshot over the image and answers its state (null when the
  // image was never built).
  lua_State* restore();
  void release();

  uint32_t getImageSize() const { return m_imageSize & 0x7FFFFFFFu; }
  uint32_t getSnapshotSize() const { return m_snapshotSize & 0x7FFFFFFFu; }
  unsigned char* getImage() const { return m_image; }
  lua_State* getState() const { return m_state; }
  // Bytes pass 1 used in all (the snapshot keeps only the live ones).
  uint32_t getAnalyzedHighWater() const { return m_highWater; }
  // Bytes still free for scripts after a restore.
  uint32_t getFreeBytes() const;

 private:
  PResult runPass(PScriptMemoryAllocatorBase& allocator);
  uint32_t m_imageSize = 0;
  unsigned char* m_image = nullptr;
  uint32_t m_snapshotSize = 0;
  unsigned char* m_snapshot = nullptr;
  lua_State* m_state = nullptr;
  uint32_t m_highWater = 0;
};

// One bit per 4-byte unit of a tracked range (diagnostics).
class PScriptMemoryMap {
 public:
  ~PScriptMemoryMap() { release(); }
  PResult initialize(const void* base, uint32_t size);
  void markAllocated(const void* address, uint32_t bytes);
  void markFree(const void* address, uint32_t bytes);
  bool isFree(const void* first, const void* end) const;
  void dump(const void* from, const void* to) const;
  void release();

 private:
  void mark(const void* address, uint32_t bytes, bool set);
  const unsigned char* m_base = nullptr;
  uint32_t m_size = 0;
  uint32_t m_bitmapSize = 0;
  unsigned char* m_bitmap = nullptr;
};

}  // namespace PScripting
