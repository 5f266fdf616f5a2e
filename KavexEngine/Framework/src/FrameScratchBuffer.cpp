/*
 * Hands out short-lived memory by moving an offset through one of two equally sized blocks, with
 * no freeing of single pieces. flip changes to the other block and rewinds it, so memory taken
 * before a flip stays untouched until the second flip after it.
 */
#include "Kavex/Framework/FrameScratchBuffer.h"

#include "Kavex/Core/PMemory.h"

PResult FrameScratchBlock::initialize(uint32_t size) {
  void* storage = PMemory::Allocate(size, 4);
  if (storage == nullptr && size != 0) return PE_OUT_OF_MEMORY;
  m_data = static_cast<uint8_t*>(storage);
  m_size = size;
  m_owned = true;
  return PE_NOERROR;
}

void FrameScratchBlock::release() {
  if (m_owned) PMemory::Free(m_data);
  m_used = 0;
  m_size = 0;
  m_owned = false;
  m_data = nullptr;
}

PResult FrameScratchBuffer::initialize(uint32_t size) {
  m_index = 0;
  m_reportedFull[0] = m_reportedFull[1] = false;
  for (FrameScratchBlock& block : m_blocks) {
    PResult result = block.initialize(size);
    if (result != PE_NOERROR) {
      release();
      return result;
    }
  }
  return PE_NOERROR;
}

void FrameScratchBuffer::release() {
  for (FrameScratchBlock& block : m_blocks) block.release();
}

void* FrameScratchBuffer::take(uint32_t bytes) {
  const int i = m_index & 1;
  FrameScratchBlock& block = m_blocks[i];
  // used <= size holds, so the subtraction cannot wrap.
  if (block.m_data == nullptr || bytes > block.m_size - block.m_used) {
    // One warning per block until flip comes back to it; a full block would otherwise log at every
    // further take.
    if (!m_reportedFull[i]) {
      m_reportedFull[i] = true;
      PTTYCallback::Printf(PLOG_WARNING,
                           "FrameScratchBuffer: block %d full (%u of %u bytes used, %u requested)\n", i,
                           block.m_used, block.m_size, bytes);
    }
    return nullptr;
  }
  // Nothing is rounded: after a take of 3 bytes the next pointer lies 3 bytes further on.
  void* memory = block.m_data + block.m_used;
  block.m_used += bytes;
  return memory;
}

void FrameScratchBuffer::flip() {
  m_index = (m_index & 1) ^ 1;
  m_blocks[m_index].m_used = 0;
  m_reportedFull[m_index] = false;
}
