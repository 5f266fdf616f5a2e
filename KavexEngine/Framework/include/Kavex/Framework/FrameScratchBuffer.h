#pragma once
// Per-frame memory of the application: two blocks that alternate by frame.
//
// The 2D batches take vertex and index bytes from the current block by
// advancing its used count (bump allocation, no per-take alignment: callers
// take multiples of 4 from 4-aligned storage). The frame's end flips to the
// other block and empties it, so memory handed out in one frame stays valid
// until the end of the next. A take that does not fit answers null and logs
// one warning per block and frame instead of writing past the block.
#include <cstdint>

#include "Kavex/Core/PResult.h"

// One block: {used bytes, size, owned flag, storage}.
struct FrameScratchBlock {
  uint32_t m_used = 0;
  uint32_t m_size = 0;
  bool m_owned = false;
  uint8_t* m_data = nullptr;

  // Takes size bytes of storage (PMemory::Allocate, alignment 4), records the
  // size and sets the owned flag; the used count is left as it is.
  // PE_OUT_OF_MEMORY (block unchanged) when the storage cannot be had.
  PResult initialize(uint32_t size);
  // Frees the storage (none allowed) and sets all four fields to 0.
  void release();
};

class FrameScratchBuffer {
 public:
  static constexpr uint32_t kBlockSize = 0x400000;  // 4 MiB per block

  FrameScratchBuffer() = default;
  ~FrameScratchBuffer() { release(); }
  FrameScratchBuffer(const FrameScratchBuffer&) = delete;
  FrameScratchBuffer& operator=(const FrameScratchBuffer&) = delete;

  // Current index := 0, then each block gets size bytes (see the block's
  // initialize). On failure both blocks are released again.
  PResult initialize(uint32_t size = kBlockSize);
  // Releases both blocks.
  void release();

  // bytes from the current block, or null (logged once per block and frame)
  // when the block has no storage or too little room left.
  void* take(uint32_t bytes);
  // End of frame: index := (index & 1) xor 1; the new current block's used
  // count := 0.
  void flip();

  int32_t currentIndex() const { return m_index; }
  FrameScratchBlock& currentBlock() { return m_blocks[m_index & 1]; }
  const FrameScratchBlock& block(int i) const { return m_blocks[i & 1]; }

 private:
  FrameScratchBlock m_blocks[2];
  int32_t m_index = 0;
  bool m_reportedFull[2] = {false, false};
};
