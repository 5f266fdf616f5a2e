#pragma once
// The application's group of per-worker renderers: a storage block counted
// in 16-byte units (16-byte aligned) and the array of per-worker renderers,
// which is a view into that block (bit 31 of its count set: not owned).
// Both arrays are engine arrays {count word, element pointer}; bit 31 of a
// count marks storage the array does not own.
//
// Teardown: a per-worker array that owns its storage destroys its elements
// and frees its block; then the owned storage block is freed; both arrays
// end empty. As the application sets the group up, the workers live in the
// storage block, so they are not destroyed one by one and the block is
// freed once. The worker type comes from the renderer.
#include <cstdint>
#include <cstring>
#include <new>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PResult.h"

template <class Worker>
class PRendererGroup {
 public:
  static constexpr uint32_t kNotOwned = 0x80000000u;

  struct Units {
    uint32_t m_count = 0;  // 16-byte units
    void* m_els = nullptr;
  };
  struct Workers {
    uint32_t m_count = 0;
    Worker* m_els = nullptr;
  };

  PRendererGroup() = default;
  PRendererGroup(const PRendererGroup&) = delete;
  PRendererGroup& operator=(const PRendererGroup&) = delete;
  ~PRendererGroup() { release(); }

  // `count` renderers over `renderContext`, constructed in the storage
  // block: 0 at once when the group already holds that many. The block is
  // kept when its size in 16-byte units stays the same, else a new
  // zero-filled one replaces it (13, and the group unchanged, when it cannot
  // be had). The previous renderers are not destroyed (they live in the block).
  PResult setWorkerCount(uint32_t count, void* renderContext) {
    if (m_workers.m_els != nullptr && getWorkerCount() == count) return PE_NOERROR;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(Worker);
    const uint64_t units = (bytes + 15) / 16;
    if (units * 16 > UINT32_MAX) return PE_OUT_OF_MEMORY;
    if (units != (m_storage.m_count & ~kNotOwned)) {
      void* block = nullptr;
      if (units != 0) {
        block = PMemory::Allocate(static_cast<uint32_t>(units * 16), 16);
        if (block == nullptr) return PE_OUT_OF_MEMORY;
        std::memset(block, 0, static_cast<size_t>(units * 16));
      }
      releaseWorkers();
      if ((m_storage.m_count & kNotOwned) == 0 && m_storage.m_els != nullptr) PMemory::Free(m_storage.m_els);
      m_storage.m_els = block;
      m_storage.m_count = static_cast<uint32_t>(units);
    } else {
      releaseWorkers();
    }
    auto* workers = static_cast<Worker*>(m_storage.m_els);
    for (uint32_t i = 0; i < count; ++i) new (workers + i) Worker(renderContext);
    m_workers.m_els = workers;
    m_workers.m_count = count | kNotOwned;
    return PE_NOERROR;
  }

  void release() {
    releaseWorkers();
    if ((m_storage.m_count & kNotOwned) == 0 && m_storage.m_els != nullptr) PMemory::Free(m_storage.m_els);
    m_storage = Units{};
  }

  uint32_t getWorkerCount() const { return m_workers.m_count & ~kNotOwned; }
  Worker* getWorker(uint32_t i) { return i < getWorkerCount() ? m_workers.m_els + i : nullptr; }
  const Units& storage() const { return m_storage; }
  const Workers& workers() const { return m_workers; }
  // Tests and special set-ups hand the group arrays they made themselves.
  void adopt(const Units& storage, const Workers& workers) {
    release();
    m_storage = storage;
    m_workers = workers;
  }

 private:
  // An owned worker array destroys its workers and frees its block; a view
  // into the storage is only forgotten.
  void releaseWorkers() {
    if ((m_workers.m_count & kNotOwned) == 0 && m_workers.m_els != nullptr) {
      const uint32_t n = m_workers.m_count & ~kNotOwned;
      for (uint32_t i = 0; i < n; ++i) m_workers.m_els[i].~Worker();
      PMemory::Free(m_workers.m_els);
    }
    m_workers = Workers{};
  }

  Units m_storage;
  Workers m_workers;
};
