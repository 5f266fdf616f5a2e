#pragma once
// Textures: the platform-neutral bases (format, mip chain, dimensions,
// flags), their GL parts (a ring of GL texture objects with busy counts) and
// the concrete classes the engine uses.
//
// m_textureFlags: bit 1 (2) automatic mip chain (only level 0 is supplied;
// m_maxMipLevel follows the dimensions); bit 8 (0x100) used by a render
// target. A ring entry is never deleted or rewritten while its busy count
// is above 0; waits sleep 1 ms per check and never hold the render-interface
// lock (the render thread needs it to lower the counts).
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Rendering/PTextureFormat.h"

class PRenderTargetBase;

enum PTextureFlag : int32_t { kTextureAutoMip = 0x2, kTextureRenderTarget = 0x100 };

// floor(log2(max(a, b, c))), 0 for 0 or 1.
uint32_t CalculateMaxMipLevel(uint32_t a, uint32_t b, uint32_t c);
// Copies rowCount rows of rowBytes; answers the destination after them.
void* CopyStridedRows(void* destination, uint32_t destinationPitch, const void* source, uint32_t sourcePitch,
                      uint32_t rowBytes, uint32_t rowCount);

class PTextureCommonBase : public PBase {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PTextureCommonBase();
  ~PTextureCommonBase();
  PTextureCommonBase(const PTextureCommonBase&) = default;
  PTextureCommonBase& operator=(const PTextureCommonBase&) = default;
  const char* getFormatName() const { return m_format ? m_format->m_name : nullptr; }
  bool hasAutoMip() const { return (m_textureFlags & kTextureAutoMip) != 0; }
  const PTextureFormatGL& glFormat() const { return GLFormatOf(m_format); }

  const PTextureFormatBase* m_format;
  uint8_t m_mapState = 0;  // 0 not mapped, 1 for reading, 2 for writing
  uint8_t m_memoryType = 0;
  uint32_t m_currentBuffer = 0;
  uint32_t m_mipmapCount = 0;
  uint32_t m_maxMipLevel = 0;
  int32_t m_textureFlags = kTextureAutoMip;
  PRenderTargetBase* m_renderTarget = nullptr;
};

class PTexture2DBase : public PTextureCommonBase {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // 3 (nothing changed) when the mip count exceeds what the larger
  // dimension allows; unchanged values change nothing.
  PResult setDimensions(uint32_t width, uint32_t height, const PTextureFormatBase* format, uint32_t mipmapCount);
  void updateMaxMipLevel();
  uint32_t getDataSize(uint32_t levelCount) const;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
};

class PTexture3DBase : public PTextureCommonBase {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The range test uses only width and height.
  PResult setDimensions(uint32_t width, uint32_t height, uint32_t depth, const PTextureFormatBase* format,
                        uint32_t mipmapCount);
  void updateMaxMipLevel();
  uint32_t getDataSize(uint32_t levelCount) const;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_depth = 0;
};

class PTextureCubeMapBase : public PTextureCommonBase {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PResult setDimensions(uint32_t size, const PTextureFormatBase* format, uint32_t mipmapCount);
  void updateMaxMipLevel();
  uint32_t getDataSize(uint32_t levelCount) const;  // one face
  uint32_t m_size = 0;
};

// One ring entry: {GL texture name, busy count}.
class PTextureBufferGL : public PBase {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint32_t m_glTexture = 0;
  int32_t m_busyCount = 0;
  int32_t busyCount() const { return std::atomic_ref<const int32_t>(m_busyCount).load(); }
  void addBusy(int32_t delta) { std::atomic_ref<int32_t>(m_busyCount).fetch_add(delta); }
};

namespace PTextureUtilsGL {
// Default parameters of the bound texture of `target`.
void SetupGLDefaultTextureParameters(const PTextureFormatBase* format, uint32_t target, uint32_t maxLevel,
                                     bool autoMip);
}  // namespace PTextureUtilsGL

// The ring operations shared by the three GL parts (no virtual functions:
// the GL part gives its level allocation as Derived::allocateLevels).
template <class Base, class Derived>
class PTextureRingGL : public Base {
 public:
  PTextureRingGL();
  ~PTextureRingGL();
  PTextureRingGL(const PTextureRingGL& other) : Base(other) { m_buffers = other.m_buffers; }
  // Copies every setting and the ring entries; the GL objects are shared.
  PTextureRingGL& operator=(const PTextureRingGL& other);

  // How often a release or a ring resize waits (1 ms each, all entries
  // together) for the ring's busy counts before it refuses with 14: the
  // draws that hold them may be in a list not yet submitted by the thread
  // that waits.
  static constexpr uint32_t kBusyWaits = 1000;
  // Until no entry is busy, without a bound (destruction cannot refuse).
  void waitUntilNotBusy() const;
  // The same, giving up (false) after maxWaits waits.
  bool waitUntilNotBusy(uint32_t maxWaits) const;
  // The GL texture of the current ring entry (0 outside the ring).
  uint32_t currentGLTexture() const;

  PSharray<PTextureBufferGL> m_buffers;

 protected:
  // Names and allocates every entry without a name (under the lock).
  PResult createRing(uint32_t target);
  void deleteRing();
  // Ring resize keeping the current image; `recreate` gives the new entries
  // their GL objects.
  PResult resizeRing(uint32_t count);
};

// Access of a read mapping (GL_READ_ONLY, or GL_READ_WRITE when the image is
// edited in place and uploaded again).
constexpr uint32_t kTextureMapReadOnly = 0x88B8;
constexpr uint32_t kTextureMapReadWrite = 0x88BA;

// A mapping of a 2D texture's mipmap chain in one pixel buffer.
struct PTextureMapInfo {
  static constexpr uint32_t kMaxLevels = 12;
  struct Level {
    void* m_address = nullptr;
    uint32_t m_rowPitch = 0;
  };
  uint32_t m_word = 0;
  Level m_levels[kMaxLevels];
  uint32_t m_buffer = 0;
};

class PTexture2DGL : public PTextureRingGL<PTexture2DBase, PTexture2DGL> {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PTexture2DGL() = default;
  PTexture2DGL(const PTexture2DGL& other) = default;
  PTexture2DGL& operator=(const PTexture2DGL& other);
  ~PTexture2DGL();
  bool hasGLTexture() const { return m_glTarget != 0; }
  // GL_TEXTURE_RECTANGLE for float formats without "GL_ATI_texture_float".
  uint32_t chooseTarget() const;
  PResult createGLTextures();
  // 14 (nothing released) while an entry stays busy for kBusyWaits waits.
  PResult releaseGLTextures();
  // Allocates the new ring before giving up anything: a failure (13, or 14
  // while an entry stays busy) leaves the texture and its GL objects as
  // they were.
  PResult setBufferCount(uint32_t count);
  void setGLTarget(uint32_t target);
  void setupDefaultParameters(uint32_t maxLevel, bool autoMip);
  // From the bound pixel-unpack buffer into every ring entry (caller holds the lock).
  void uploadLevel(uint32_t level, uint32_t width, uint32_t height);

  // Levels 0 to L of the mapped chain (L = 0 with an automatic chain) laid
  // out at 16-byte aligned offsets; answers the buffer size. 5 (nothing
  // written to info) when the chain has more levels than a record holds.
  PResult layOutLevels(PTextureMapInfo& info, uint32_t* bufferSize) const;
  // Write mapping: a fresh unpack buffer (9 without a name or an address).
  PResult map(uint32_t ringIndex, PTextureMapInfo& info);
  // Uploads the levels into ring entry ringIndex and deletes the buffer.
  PResult unmap(uint32_t ringIndex, PTextureMapInfo& info);
  PResult mapForRead(uint32_t ringIndex, PTextureMapInfo& info, uint32_t access = kTextureMapReadOnly);
  PResult unmapRead(uint32_t ringIndex, PTextureMapInfo& info);
  // A read mapping of entry readIndex and a write mapping for entry
  // writeIndex; with a ring of one entry the write record takes over the
  // read-back buffer (mapped read-write), so the image is edited in place.
  // When one of the two fails, both buffers are released: the read failure
  // is answered first.
  PResult mapReadWrite(uint32_t readIndex, PTextureMapInfo& readInfo, uint32_t writeIndex, PTextureMapInfo& writeInfo);
  // Uploads the write mapping, then releases the read mapping (ring of more than one).
  PResult unmapReadWrite(uint32_t readIndex, PTextureMapInfo& readInfo, uint32_t writeIndex, PTextureMapInfo& writeInfo);
  uint32_t mappedLevelCount() const { return (hasAutoMip() ? 0 : m_mipmapCount) + 1; }

  uint32_t m_glTarget = 0;

  void allocateLevels(uint32_t target);
};

struct PTexture3DMapInfo;
struct PTextureCubeMapInfo;

class PTexture3DGL : public PTextureRingGL<PTexture3DBase, PTexture3DGL> {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  ~PTexture3DGL();
  bool hasGLTexture() const { return m_buffers.getCount() && m_buffers[0].m_glTexture != 0; }
  PResult createGLTextures();
  PResult releaseGLTextures();
  PResult setBufferCount(uint32_t count);
  void uploadLevel(uint32_t level, uint32_t width, uint32_t height, uint32_t depth);
  // Mapping as for 2D textures (PTextureMapping.cpp): one unpack or pack
  // buffer for the mapped chain, levels at 16-byte aligned offsets.
  PResult layOutLevels(PTexture3DMapInfo& info, uint32_t* bufferSize) const;
  PResult map(uint32_t ringIndex, PTexture3DMapInfo& info);
  PResult unmap(uint32_t ringIndex, PTexture3DMapInfo& info);
  PResult mapForRead(uint32_t ringIndex, PTexture3DMapInfo& info, uint32_t access = kTextureMapReadOnly);
  PResult unmapRead(uint32_t ringIndex, PTexture3DMapInfo& info);
  // A read mapping of entry readIndex and a write mapping for entry
  // writeIndex; with a ring of one entry the write record takes over the
  // read-back buffer (mapped read-write), so the image is edited in place.
  // When one of the two fails, both buffers are released: the read failure
  // is answered first.
  PResult mapReadWrite(uint32_t readIndex, PTexture3DMapInfo& readInfo, uint32_t writeIndex, PTexture3DMapInfo& writeInfo);
  // Uploads the write mapping, then releases the read mapping (ring of more than one).
  PResult unmapReadWrite(uint32_t readIndex, PTexture3DMapInfo& readInfo, uint32_t writeIndex, PTexture3DMapInfo& writeInfo);
  uint32_t mappedLevelCount() const { return (hasAutoMip() ? 0 : m_mipmapCount) + 1; }

  void allocateLevels(uint32_t target);
};

class PTextureCubeMapGL : public PTextureRingGL<PTextureCubeMapBase, PTextureCubeMapGL> {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  ~PTextureCubeMapGL();
  bool hasGLTexture() const { return m_buffers.getCount() && m_buffers[0].m_glTexture != 0; }
  PResult createGLTextures();
  PResult releaseGLTextures();
  PResult setBufferCount(uint32_t count);
  void uploadLevel(uint32_t face, uint32_t level, uint32_t size);
  // Six face blocks one after the other, each laid out like a 2D chain.
  PResult layOutLevels(PTextureCubeMapInfo& info, uint32_t* bufferSize) const;
  PResult map(uint32_t ringIndex, PTextureCubeMapInfo& info);
  PResult unmap(uint32_t ringIndex, PTextureCubeMapInfo& info);
  PResult mapForRead(uint32_t ringIndex, PTextureCubeMapInfo& info, uint32_t access = kTextureMapReadOnly);
  PResult unmapRead(uint32_t ringIndex, PTextureCubeMapInfo& info);
  // A read mapping of entry readIndex and a write mapping for entry
  // writeIndex; with a ring of one entry the write record takes over the
  // read-back buffer (mapped read-write), so the image is edited in place.
  // When one of the two fails, both buffers are released: the read failure
  // is answered first.
  PResult mapReadWrite(uint32_t readIndex, PTextureCubeMapInfo& readInfo, uint32_t writeIndex, PTextureCubeMapInfo& writeInfo);
  // Uploads the write mapping, then releases the read mapping (ring of more than one).
  PResult unmapReadWrite(uint32_t readIndex, PTextureCubeMapInfo& readInfo, uint32_t writeIndex, PTextureCubeMapInfo& writeInfo);
  uint32_t mappedLevelCount() const { return (hasAutoMip() ? 0 : m_mipmapCount) + 1; }

  void allocateLevels(uint32_t target);
};

class PTexture2D : public PTexture2DGL {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};
class PTexture3D : public PTexture3DGL {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};
class PTextureCubeMap : public PTextureCubeMapGL {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};
// The platform-neutral texture classes (the rendering module's start-up),
// their GL parts (PRendering::Initialize), and both, for tools that write or
// read texture clusters without starting the engine.
void BindTextureBaseClassDescriptors();
void BindTextureGLClassDescriptors();
void BindTextureClassDescriptors();
