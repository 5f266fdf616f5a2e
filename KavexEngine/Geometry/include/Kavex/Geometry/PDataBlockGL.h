#pragma once
// Vertex and index data blocks kept in GL buffer objects.
//
// Each block owns a ring of equal GL buffers; the current entry
// (m_currentBufferIndex) is drawn while a writer fills the next one
// (index + 1, 0 after the last). Every entry carries a busy count of
// recorded, not yet executed draws: recording raises it, the render thread
// lowers it, both atomically; writers and releases wait (1 ms sleeps, no
// render-interface lock held) until it is 0. Copies share GL buffer names;
// only releaseBuffers deletes them.
//
// m_mapState: 0 nothing pending, 2 the next entry is mapped for writing,
// 4 dynamic output still to be placed and generated.
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PArray.h"

class PRenderDataType;

class PVertexStream : public PBase {
 public:
  uint32_t m_offset = 0;
  const PRenderDataType* m_renderDataType = nullptr;
  uint8_t m_type = 52;        // data-type id; 52 unset
  uint8_t m_streamSet = 255;  // 255 unset

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// One ring entry {GL buffer name, busy count}.
struct PGLBufferEntry : public PBase {
  uint32_t m_glBuffer = 0;
  int32_t m_busyCount = 0;
  int32_t busyCount() const { return std::atomic_ref<const int32_t>(m_busyCount).load(); }
  void addBusy(int32_t delta) { std::atomic_ref<int32_t>(m_busyCount).fetch_add(delta); }
};
class PDataBlockBufferGL : public PGLBufferEntry {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};
class PIndexDataBlockBufferGL : public PGLBufferEntry {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

struct PDataBlockMapping {
  void* m_address = nullptr;
  uint32_t m_size = 0;
};

class PDataBlockBase : public PBase {
 public:
  PDataBlockBase() = default;
  PDataBlockBase(const PDataBlockBase& other);
  PDataBlockBase& operator=(const PDataBlockBase& other);
  ~PDataBlockBase() = default;
  // Resizes the streams (keeping records; new ones are unset), then stores
  // stride and count whatever the resize answered (0 or 13).
  PResult setLayout(uint32_t stride, uint32_t elementCount, uint32_t streamCount);
  PResult setExternalStreams(PVertexStream* records, int32_t count);

  uint32_t m_stride = 0;
  uint32_t m_elementCount = 0;
  PArray<PVertexStream> m_streams;
  uint32_t m_currentBufferIndex = 0;
  uint8_t m_mapState = 0;
  uint8_t m_memoryType = 0;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

class PIndexDataBlockBase : public PBase {
 public:
  uint32_t m_minimumIndex = 0;
  uint32_t m_maximumIndex = 0;
  uint32_t m_elementCount = 0;
  uint8_t m_type = 52;  // 8 32-bit, 16 8-bit, other values 16-bit
  uint8_t m_memoryType = 0;
  uint8_t m_mapState = 0;
  uint32_t m_currentBufferIndex = 0;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// The ring operations of both block kinds (Target: the GL buffer target).
template <class Base, class Entry, uint32_t Target>
class PGLDataBlock : public Base {
 public:
  PGLDataBlock();
  PGLDataBlock(const PGLDataBlock& other);
  PGLDataBlock& operator=(const PGLDataBlock& other);
  ~PGLDataBlock();

  bool isCreated() const { return (m_stateFlags & 1u) != 0; }
  PResult createBuffers();
  PResult releaseBuffers();
  // 0 or 1 gives one entry; a created block is released first (even for the
  // present count); 13 leaves the ring unchanged.
  PResult setBufferCount(uint32_t count);
  void waitUntilNotBusy() const;
  PResult mapForWrite(uint32_t bufferIndex, PDataBlockMapping& mapping);
  PResult mapForRead(uint32_t bufferIndex, PDataBlockMapping& mapping);
  PResult mapForReadWrite(uint32_t readIndex, PDataBlockMapping& readMapping, uint32_t writeIndex,
                          PDataBlockMapping& writeMapping);
  PResult unmapAfterWrite(uint32_t bufferIndex);
  PResult unmapAfterRead(uint32_t bufferIndex);
  PResult unmapAfterReadWrite(uint32_t readIndex, uint32_t writeIndex);
  // Render thread (its list lock held): orphan, then fill entry bufferIndex.
  PResult uploadData(uint32_t bufferIndex, const void* data, uint32_t size);
  uint32_t nextBufferIndex(uint32_t index) const {
    return index + 1 >= m_buffers.getCount() ? 0 : index + 1;
  }

  // The owner's direct write, in three steps (vertex and index blocks alike):
  //   beginWrite: size = stride x count (index blocks: the index type's size
  //     x count); a created block of another size is released; the size is
  //     stored; the ring is created when it is not; the entry after the
  //     current one is waited for (1 ms sleeps) and mapped for writing (map
  //     state 2). 9 when the map yields no address: nothing may be written.
  //   the owner writes m_dataSize bytes at mapping.m_address;
  //   endWrite: unmaps; the entry becomes current (map state 0).
  // The operations take the render-interface lock themselves. A caller may
  // hold it across all three only while no recorded draw can be pending on
  // the next entry (the render thread lowers busy counts under that lock).
  uint32_t computeDataSize() const;
  PResult beginWrite(PDataBlockMapping& mapping, uint32_t& entry);
  PResult endWrite(uint32_t entry);
  // beginWrite, copy m_dataSize bytes from data (null writes nothing), endWrite.
  PResult write(const void* data);

  PSharray<Entry> m_buffers;
  uint32_t m_offsetInBuffer = 0;
  uint32_t m_stateFlags = 0;
  uint32_t m_dataSize = 0;
  void* m_mappedData = nullptr;

 private:
  PResult map(uint32_t bufferIndex, uint32_t access, PDataBlockMapping& mapping);
  void bind(uint32_t name);
  void copyRingFrom(const PGLDataBlock& other);
};

// GL_ARRAY_BUFFER 0x8892, GL_ELEMENT_ARRAY_BUFFER 0x8893.
class PDataBlockGL : public PGLDataBlock<PDataBlockBase, PDataBlockBufferGL, 0x8892> {
 public:
  uint32_t& offsetInVertexBuffer() { return m_offsetInBuffer; }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};
class PIndexDataBlockGL : public PGLDataBlock<PIndexDataBlockBase, PIndexDataBlockBufferGL, 0x8893> {
 public:
  uint32_t& offsetInIndexBuffer() { return m_offsetInBuffer; }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// Binds the GL block and segment classes (the rendering start-up calls it).
void BindGeometryGLClasses();
