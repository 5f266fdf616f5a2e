// Vertex and index data blocks in GL buffers.
#include "Kavex/Geometry/PDataBlockGL.h"

#include <cstring>
#include <type_traits>

#include "Kavex/Core/PPlatform.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PTypeID.h"

// ---- base

PDataBlockBase::PDataBlockBase(const PDataBlockBase& other) : PBase() { *this = other; }

// The copy gets stream records of its own: the old array is dropped, a new one is sized and each
// record is assigned. If the resize fails, the loop is skipped while stride, element count and the
// remaining fields are still taken over.
PDataBlockBase& PDataBlockBase::operator=(const PDataBlockBase& other) {
  // Without this test, destroying m_streams below would wipe the very records that are about to be
  // read.
  if (this == &other) return *this;
  m_stride = other.m_stride;
  m_elementCount = other.m_elementCount;
  m_streams.destroy();
  const uint32_t n = other.m_streams.getCount();
  if (n && m_streams.resize(n) == PE_NOERROR)
    for (uint32_t i = 0; i < n; ++i) m_streams[i] = other.m_streams[i];
  m_currentBufferIndex = other.m_currentBufferIndex;
  m_mapState = other.m_mapState;
  m_memoryType = other.m_memoryType;
  return *this;
}

// The result speaks for the stream array only; stride and element count are stored even when the
// resize fails. The raw m_count is compared, so an external array (top bit set, 0x80000003 for
// three records) never equals a plain 3 and goes through the resize.
PResult PDataBlockBase::setLayout(uint32_t stride, uint32_t elementCount, uint32_t streamCount) {
  PResult result = PE_NOERROR;
  if (streamCount == 0)
    m_streams.destroy();
  else if (m_streams.m_count != streamCount)
    result = m_streams.resizeWithPreserve(streamCount);
  m_stride = stride;
  m_elementCount = elementCount;
  return result;
}

// Adopts the caller's records without copying them, so they must outlive the block's use of them.
// The top bit of m_count marks the array as external: count 2 is stored as 0x80000002, which is
// why a negative count is refused.
PResult PDataBlockBase::setExternalStreams(PVertexStream* records, int32_t count) {
  if (count < 0) return PE_INVALID_ARGUMENT;
  // Passing the block's present array again must not destroy it, since the same pointer is stored
  // next.
  if (records != m_streams.m_els) m_streams.destroy();
  m_streams.m_els = records;
  m_streams.m_count = static_cast<uint32_t>(count) | 0x80000000u;
  return PE_NOERROR;
}

// ---- GL blocks

template <class Base, class Entry, uint32_t Target>
PGLDataBlock<Base, Entry, Target>::PGLDataBlock() {
  // The ring starts with one entry; no GL buffer exists until createBuffers().
  m_buffers.resizeWithPreserve(1);
}

template <class Base, class Entry, uint32_t Target>
PGLDataBlock<Base, Entry, Target>::PGLDataBlock(const PGLDataBlock& other) : Base(other) {
  copyRingFrom(other);
  m_offsetInBuffer = other.m_offsetInBuffer;
  m_stateFlags = other.m_stateFlags;
  m_dataSize = other.m_dataSize;
  m_mappedData = other.m_mappedData;
  // Bit 0 says that the GL buffers exist. It has just been copied from the source, so it must be
  // cleared after that assignment when the ring did not come along.
  if (m_buffers.getCount() != other.m_buffers.getCount()) m_stateFlags &= ~1u;
}

template <class Base, class Entry, uint32_t Target>
PGLDataBlock<Base, Entry, Target>& PGLDataBlock<Base, Entry, Target>::operator=(const PGLDataBlock& other) {
  if (this == &other) return *this;
  Base::operator=(other);
  copyRingFrom(other);
  m_offsetInBuffer = other.m_offsetInBuffer;
  m_stateFlags = other.m_stateFlags;
  m_dataSize = other.m_dataSize;
  m_mappedData = other.m_mappedData;
  if (m_buffers.getCount() != other.m_buffers.getCount()) m_stateFlags &= ~1u;
  return *this;
}

// A ring that cannot be allocated leaves the copy with an empty ring (and
// the copy constructor's callers then see a block that is not created).
template <class Base, class Entry, uint32_t Target>
void PGLDataBlock<Base, Entry, Target>::copyRingFrom(const PGLDataBlock& other) {
  m_buffers = other.m_buffers;
  if (m_buffers.getCount() != other.m_buffers.getCount()) m_buffers.destroy();
}

template <class Base, class Entry, uint32_t Target>
PGLDataBlock<Base, Entry, Target>::~PGLDataBlock() {
  // The busy counts live in the ring entries, so the entries may not go while one is in use. No GL
  // buffer is deleted here; only releaseBuffers() does that.
  waitUntilNotBusy();
}

template <class Base, class Entry, uint32_t Target>
void PGLDataBlock<Base, Entry, Target>::bind(uint32_t name) {
  PRenderInterface& ri = PRenderInterface::GetInstance();
  if (Target == GL_ARRAY_BUFFER)
    ri.bindVertexBuffer(name);
  else
    ri.bindIndexBuffer(name);
}

// Makes one GL buffer of m_dataSize bytes per ring entry, so m_dataSize must be set first. Names
// already in the entries are overwritten, hence callers test isCreated() before.
template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::createBuffers() {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  // Only an index block regrows an empty ring. A vertex block's ring stays empty, which
  // beginWrite() checks for after this call.
  if (Target == GL_ELEMENT_ARRAY_BUFFER && m_buffers.getCount() == 0) m_buffers.resizeWithPreserve(1);
  const PGLDispatch& gl = PGL::Get();
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i) {
    gl.GenBuffers(1, &m_buffers[i].m_glBuffer);
    bind(m_buffers[i].m_glBuffer);
    // Null data reserves the bytes with undefined contents, so that a later map has storage to
    // work on.
    gl.BufferData(Target, m_dataSize, nullptr, GL_STREAM_DRAW);
  }
  m_stateFlags |= 1u;
  return PE_NOERROR;
}

template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::releaseBuffers() {
  // The wait comes before the lock is taken, so other threads can use the render interface while
  // this one sleeps.
  waitUntilNotBusy();
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  // Name 0 first: the cached binding then holds no name that is deleted.
  bind(0);
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i) {
    PGL::Get().DeleteBuffers(1, &m_buffers[i].m_glBuffer);
    m_buffers[i].m_glBuffer = 0;
  }
  m_stateFlags &= ~1u;
  return PE_NOERROR;
}

// Counts 0 and 1 both give one entry. Created buffers are released even when the count stays the
// same, so their contents are lost and the next beginWrite() creates them anew.
template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::setBufferCount(uint32_t count) {
  const uint32_t n = count <= 1 ? 1 : count;
  if (isCreated()) releaseBuffers();
  if (n == m_buffers.getCount()) return PE_NOERROR;
  waitUntilNotBusy();
  return m_buffers.resizeWithPreserve(n);
}

// Polls the entries in turn and does not look back at one already passed, so the result holds only
// if no new use starts meanwhile.
template <class Base, class Entry, uint32_t Target>
void PGLDataBlock<Base, Entry, Target>::waitUntilNotBusy() const {
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i)
    while (m_buffers[i].busyCount() >= 1) PThread::Sleep(1);
}

// GL maps whichever buffer is bound to the target, so binding and mapping happen under one lock.
// The buffer stays mapped after the lock is gone, until an unmap call. An index out of range
// leaves the mapping untouched.
template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::map(uint32_t bufferIndex, uint32_t access, PDataBlockMapping& mapping) {
  if (bufferIndex >= m_buffers.getCount()) return PE_OUT_OF_RANGE;
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  bind(m_buffers[bufferIndex].m_glBuffer);
  void* address = PGL::Get().MapBuffer(Target, access);
  // The block's offset is added also when the map gave no address: the
  // mapping then holds only the offset and the size, and 9 says that
  // nothing may be written through it.
  mapping.m_address = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) + m_offsetInBuffer);
  mapping.m_size = m_dataSize;
  return address ? PE_NOERROR : PE_UNKNOWN;
}

template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::mapForWrite(uint32_t bufferIndex, PDataBlockMapping& mapping) {
  return map(bufferIndex, GL_WRITE_ONLY, mapping);
}

template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::mapForRead(uint32_t bufferIndex, PDataBlockMapping& mapping) {
  return map(bufferIndex, GL_READ_ONLY, mapping);
}

template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::mapForReadWrite(uint32_t readIndex, PDataBlockMapping& readMapping,
                                                          uint32_t writeIndex, PDataBlockMapping& writeMapping) {
  // GL allows one mapping per buffer at a time, so equal indices share a single read-write mapping
  // and both results describe the same address.
  if (readIndex == writeIndex) {
    PResult result = map(readIndex, GL_READ_WRITE, readMapping);
    writeMapping = readMapping;
    return result;
  }
  PResult readResult = mapForRead(readIndex, readMapping);
  PResult writeResult = mapForWrite(writeIndex, writeMapping);
  // Both or neither: whichever map succeeded is undone, and when both failed the read error is the
  // one returned.
  if (readResult != PE_NOERROR || writeResult != PE_NOERROR) {
    if (readResult == PE_NOERROR) unmapAfterRead(readIndex);
    if (writeResult == PE_NOERROR) unmapAfterWrite(writeIndex);
    return readResult != PE_NOERROR ? readResult : writeResult;
  }
  return PE_NOERROR;
}

template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::unmapAfterWrite(uint32_t bufferIndex) {
  if (bufferIndex >= m_buffers.getCount()) return PE_OUT_OF_RANGE;
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  // Another buffer may have been bound since the map call, so the binding is made again before
  // unmapping.
  bind(m_buffers[bufferIndex].m_glBuffer);
  PGL::Get().UnmapBuffer(Target);
  return PE_NOERROR;
}

template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::unmapAfterRead(uint32_t bufferIndex) {
  return unmapAfterWrite(bufferIndex);
}

template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::unmapAfterReadWrite(uint32_t readIndex, uint32_t writeIndex) {
  unmapAfterRead(readIndex);
  // Equal indices had one shared mapping; unmapping it twice would be a GL error.
  if (readIndex != writeIndex) unmapAfterWrite(writeIndex);
  return PE_NOERROR;
}

// Replaces the whole storage of one entry and leaves the current index and map state alone. If
// size differs from computeDataSize(), the next beginWrite() sees the mismatch and recreates the
// ring.
template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::uploadData(uint32_t bufferIndex, const void* data, uint32_t size) {
  if (bufferIndex >= m_buffers.getCount()) return PE_OUT_OF_RANGE;
  bind(m_buffers[bufferIndex].m_glBuffer);
  // Respecifying with null first lets the driver detach storage that pending draws still read, so
  // the upload below need not wait for them.
  PGL::Get().BufferData(Target, size, nullptr, GL_STREAM_DRAW);
  PGL::Get().BufferData(Target, size, data, GL_STREAM_DRAW);
  // Stored only when it changes: recording threads read this block for every
  // draw, and a store would take the line away from their cores each time.
  if (m_dataSize != size) m_dataSize = size;
  return PE_NOERROR;
}

// Vertex blocks: stride 32 with 100 elements gives 3200 bytes. Index blocks: a 2-byte type with
// 300 elements gives 600. The branch not taken is discarded at compile time, so each may use
// members that only its own base has.
template <class Base, class Entry, uint32_t Target>
uint32_t PGLDataBlock<Base, Entry, Target>::computeDataSize() const {
  if constexpr (std::is_same_v<Base, PDataBlockBase>)
    return this->m_stride * this->m_elementCount;
  else
    return GetPTypeIDSize(this->m_type) * this->m_elementCount;
}

// Prepares the ring entry after the current one for writing. m_currentBufferIndex does not move
// yet, so the last finished buffer remains the current one until endWrite(). The entry number is
// set only once the ring is known not to be empty.
template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::beginWrite(PDataBlockMapping& mapping, uint32_t& entry) {
  const uint32_t size = computeDataSize();
  if (size != m_dataSize) {
    if (isCreated()) releaseBuffers();
    // Must precede createBuffers(), which allocates m_dataSize bytes for each entry.
    m_dataSize = size;
  }
  if (!isCreated()) createBuffers();
  if (m_buffers.getCount() == 0) {
    mapping = PDataBlockMapping();
    return PE_UNKNOWN;  // a vertex ring left empty by a failed copy: nothing to map
  }
  // Only the chosen entry is waited for; draws that still use other entries do not hold up the
  // writer.
  entry = nextBufferIndex(this->m_currentBufferIndex);
  while (m_buffers[entry].busyCount() > 0) PThread::Sleep(1);
  const PResult result = mapForWrite(entry, mapping);
  if (result == PE_NOERROR) this->m_mapState = 2;
  return result;
}

// Takes the entry that beginWrite() gave. The buffer is unmapped before it becomes current,
// because GL does not draw from a mapped buffer. On failure the index and map state stay as they
// were.
template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::endWrite(uint32_t entry) {
  const PResult result = unmapAfterWrite(entry);
  if (result == PE_NOERROR) {
    this->m_currentBufferIndex = entry;
    this->m_mapState = 0;
  }
  return result;
}

template <class Base, class Entry, uint32_t Target>
PResult PGLDataBlock<Base, Entry, Target>::write(const void* data) {
  PDataBlockMapping mapping;
  uint32_t entry = 0;
  const PResult result = beginWrite(mapping, entry);
  if (result != PE_NOERROR) return result;
  // The data must hold computeDataSize() bytes. With null data nothing is copied, yet the ring
  // still advances to the new entry.
  if (data && mapping.m_size) memcpy(mapping.m_address, data, mapping.m_size);
  return endWrite(entry);
}

// The member definitions are in this source file, so only the two combinations instantiated here
// can be linked from elsewhere.
template class PGLDataBlock<PDataBlockBase, PDataBlockBufferGL, GL_ARRAY_BUFFER>;
template class PGLDataBlock<PIndexDataBlockBase, PIndexDataBlockBufferGL, GL_ELEMENT_ARRAY_BUFFER>;
