// The GL part of cluster loading.
#include "Kavex/Rendering/PClusterGL.h"

#include <algorithm>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"

namespace PClusterGL {
namespace {

// Where the load state keeps what the hooks share.
struct StateView {
  explicit StateView(PClusterLoadStateGL& s) : state(s) {}
  void*& mappedVertices() { return state.buffers[0]; }
  void*& mappedIndices() { return state.buffers[1]; }
  uint32_t& vertexBuffer() { return state.words[0]; }
  uint32_t& indexBuffer() { return state.words[1]; }
  uint32_t& uploadBuffer() { return state.words[2]; }
  uint32_t& uploadSize() { return state.words[3]; }
  uint32_t vertexSize() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(state.buffers[2])); }
  uint32_t indexSize() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(state.buffers[3])); }
  void setVertexSize(uint32_t size) { state.buffers[2] = reinterpret_cast<void*>(static_cast<uintptr_t>(size)); }
  void setIndexSize(uint32_t size) { state.buffers[3] = reinterpret_cast<void*>(static_cast<uintptr_t>(size)); }
  PClusterLoadStateGL& state;
};

constexpr PResult kCorrupt = PE_CORRUPT_DATA;

// Every object of `cls` (and its subclasses) in cluster order; a class that
// is not reflected has no objects.
template <class T, class F>
PResult ForEachObject(PCluster& cluster, const PClassDescriptor* cls, F&& visit) {
  if (!cls) return PE_NOERROR;
  for (PClusterObjectIterator it(cluster, cls); !it.isDone(); it.gotoNextObject()) {
    PResult result = visit(*static_cast<T*>(it.getObject()));
    if (result != PE_NOERROR) return result;
  }
  return PE_NOERROR;
}

const PClassDescriptor* FindClass(const char* name) { return static_cast<const PClassDescriptor*>(PType::FindType(name)); }

// The cluster's buffer goes into the first ring entry; a block without one
// cannot take it.
template <class Block>
PResult Attach(Block& block, uint32_t buffer) {
  if (block.m_buffers.getCount() == 0) return kCorrupt;
  block.m_buffers[0].m_glBuffer = buffer;
  block.m_stateFlags |= 1u;
  return PE_NOERROR;
}

bool IsUnknown(const PTextureCommonBase& texture) {
  return !texture.m_format || texture.m_format->m_id == PTextureFormatBase::kUnknownId;
}

// Maps the upload buffer, reads one level into it, unmaps it.
PResult ReadLevel(PStreamReader& stream, uint32_t uploadBuffer, uint32_t uploadSize, uint32_t levelSize) {
  if (levelSize > uploadSize) return kCorrupt;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  void* mapped = ri.mapTextureUploadBuffer(uploadBuffer, uploadSize);
  if (!mapped) return PE_UNKNOWN;
  const PResult read = stream.readExact(mapped, levelSize);
  ri.unmapTextureUploadBuffer(uploadBuffer);
  return read == PE_NOERROR ? PE_NOERROR : PE_UNKNOWN;
}

uint32_t Half(uint32_t v) { return std::max(v / 2, 1u); }

// The largest side a cluster's texture may have (what the GL renderers here
// take); a damaged side or level count must not size GL storage.
constexpr uint32_t kMaxTextureSide = 16384;

// A level's bytes in 64 bits (block-compressed levels round to 4 x 4).
uint64_t LevelBytes(const PTextureFormatBase& format, uint32_t width, uint32_t height) {
  uint64_t w = width, h = height;
  if (format.isCompressed()) {
    w = (w + 3) & ~uint64_t(3);
    h = (h + 3) & ~uint64_t(3);
  }
  return w * h * format.m_bitsPerPixel / 8;
}

// The formats' limits, checked before any GL texture is made: every side
// from 1 to kMaxTextureSide, no more levels than halvings of the largest of
// width and height down to 1, and every level (times the depth) within the
// upload buffer.
PResult CheckLimits(const PTextureFormatBase& format, uint32_t width, uint32_t height, uint32_t depth,
                    uint32_t mipmapCount, uint32_t uploadSize) {
  for (uint32_t side : {width, height, depth})
    if (side == 0 || side > kMaxTextureSide) return kCorrupt;
  uint32_t halvings = 0;
  for (uint32_t largest = std::max(width, height); largest > 1; largest /= 2) ++halvings;
  if (mipmapCount > halvings) return kCorrupt;
  for (uint32_t level = 0; level <= mipmapCount; ++level) {
    if (LevelBytes(format, width, height) * depth > uploadSize) return kCorrupt;
    width = Half(width);
    height = Half(height);
    depth = Half(depth);
  }
  return PE_NOERROR;
}

template <class Texture>
PResult Prepare(Texture& texture, uint32_t width, uint32_t height, uint32_t depth, uint32_t uploadSize) {
  if (IsUnknown(texture)) return PE_INSUFFICIENT_INFORMATION;
  if (PResult result = CheckLimits(*texture.m_format, width, height, depth, texture.m_mipmapCount, uploadSize))
    return result;
  return texture.hasGLTexture() ? PE_NOERROR : texture.createGLTextures();
}

}  // namespace

uint32_t LevelSize2D(const PTexture2DGL& texture, uint32_t width, uint32_t height) {
  return texture.m_format ? texture.m_format->levelSize(width, height) : 0;
}

PResult LoadTextureLevels(PTexture2DGL& texture, PStreamReader& stream, uint32_t uploadBuffer, uint32_t uploadSize) {
  if (PResult result = Prepare(texture, texture.m_width, texture.m_height, 1, uploadSize)) return result;
  uint32_t width = texture.m_width, height = texture.m_height;
  for (uint32_t level = 0; level <= texture.m_mipmapCount; ++level) {
    if (PResult result = ReadLevel(stream, uploadBuffer, uploadSize, texture.m_format->levelSize(width, height)))
      return result;
    texture.uploadLevel(level, width, height);
    width = Half(width);
    height = Half(height);
  }
  return PE_NOERROR;
}

PResult LoadTextureLevels(PTexture3DGL& texture, PStreamReader& stream, uint32_t uploadBuffer, uint32_t uploadSize) {
  if (PResult result = Prepare(texture, texture.m_width, texture.m_height, texture.m_depth, uploadSize)) return result;
  uint32_t width = texture.m_width, height = texture.m_height, depth = texture.m_depth;
  for (uint32_t level = 0; level <= texture.m_mipmapCount; ++level) {
    const uint64_t size = static_cast<uint64_t>(texture.m_format->levelSize(width, height)) * depth;
    if (size > 0xFFFFFFFFu) return kCorrupt;
    if (PResult result = ReadLevel(stream, uploadBuffer, uploadSize, static_cast<uint32_t>(size))) return result;
    texture.uploadLevel(level, width, height, depth);
    width = Half(width);
    height = Half(height);
    depth = Half(depth);
  }
  return PE_NOERROR;
}

PResult LoadTextureLevels(PTextureCubeMapGL& texture, PStreamReader& stream, uint32_t uploadBuffer,
                          uint32_t uploadSize) {
  for (uint32_t face = 0; face < 6; ++face) {
    if (PResult result = Prepare(texture, texture.m_size, texture.m_size, 1, uploadSize)) return result;
    uint32_t size = texture.m_size;
    for (uint32_t level = 0; level <= texture.m_mipmapCount; ++level) {
      if (PResult result = ReadLevel(stream, uploadBuffer, uploadSize, texture.m_format->levelSize(size, size)))
        return result;
      texture.uploadLevel(face, level, size);
      size = Half(size);
    }
  }
  return PE_NOERROR;
}

PResult CreateClusterGLBuffers(PClusterLoadStateGL& loadState, PCluster& cluster, const PClusterHeader& header) {
  if (header.m_indexBufferSize == 0 && header.m_vertexBufferSize == 0 && header.m_maxTextureBufferSize == 0)
    return PE_NOERROR;
  StateView state(loadState);
  PRenderInterfaceLock lock;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  if (header.m_indexBufferSize) {
    const uint32_t buffer = ri.createIndexBuffer(header.m_indexBufferSize);
    if (!buffer) return PE_OUT_OF_MEMORY;
    void* mapped = ri.mapIndexBuffer(buffer, GL_WRITE_ONLY);
    if (!mapped) return PE_OUT_OF_MEMORY;
    cluster.setIndexBuffer(buffer);
    state.indexBuffer() = buffer;
    state.setIndexSize(header.m_indexBufferSize);
    state.mappedIndices() = mapped;
  }
  if (header.m_vertexBufferSize) {
    const uint32_t buffer = ri.createVertexBuffer(header.m_vertexBufferSize);
    if (!buffer) return PE_OUT_OF_MEMORY;
    void* mapped = ri.mapVertexBuffer(buffer, GL_WRITE_ONLY);
    if (!mapped) return PE_OUT_OF_MEMORY;
    cluster.setVertexBuffer(buffer);
    state.vertexBuffer() = buffer;
    state.setVertexSize(header.m_vertexBufferSize);
    state.mappedVertices() = mapped;
  }
  if (header.m_maxTextureBufferSize) {
    const uint32_t buffer = ri.createTextureUploadBuffer(header.m_maxTextureBufferSize);
    if (!buffer) return PE_OUT_OF_MEMORY;
    state.uploadBuffer() = buffer;
    state.uploadSize() = header.m_maxTextureBufferSize;
  }
  return PE_NOERROR;
}

namespace {
PResult LoadTextures(StateView& state, PStreamReader& stream, PCluster& cluster) {
  const uint32_t buffer = state.uploadBuffer();
  const uint32_t size = state.uploadSize();
  PResult result = ForEachObject<PTexture2DGL>(cluster, FindClass("PTexture2D"), [&](PTexture2DGL& texture) {
    return LoadTextureLevels(texture, stream, buffer, size);
  });
  if (result == PE_NOERROR)
    result = ForEachObject<PTexture3DGL>(cluster, FindClass("PTexture3D"), [&](PTexture3DGL& texture) {
      return LoadTextureLevels(texture, stream, buffer, size);
    });
  if (result == PE_NOERROR)
    result = ForEachObject<PTextureCubeMapGL>(cluster, FindClass("PTextureCubeMap"), [&](PTextureCubeMapGL& texture) {
      return LoadTextureLevels(texture, stream, buffer, size);
    });
  return result;
}
}  // namespace

PResult LoadClusterGLData(PClusterLoadStateGL& loadState, PStreamReader& stream, PCluster& cluster) {
  StateView state(loadState);
  if (state.indexSize() == 0 && state.vertexSize() == 0 && state.uploadSize() == 0) return PE_NOERROR;
  PRenderInterfaceLock lock;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  PResult result = PE_NOERROR;
  if (state.indexSize()) {
    if (!state.indexBuffer() || !state.mappedIndices()) return PE_NOT_INITIALIZED;
    result = stream.readExact(state.mappedIndices(), state.indexSize()) == PE_NOERROR ? PE_NOERROR : PE_UNKNOWN;
    if (result == PE_NOERROR) {
      ri.unmapIndexBuffer(state.indexBuffer());
      state.mappedIndices() = nullptr;
      const uint32_t buffer = state.indexBuffer();
      result = ForEachObject<PIndexDataBlockGL>(cluster, PIndexDataBlockGL::GetClassDescriptor(),
                                                [&](PIndexDataBlockGL& block) { return Attach(block, buffer); });
      if (result == PE_NOERROR)
        result = ForEachObject<PMeshSegmentGL>(cluster, PMeshSegmentGL::GetClassDescriptor(),
                                               [&](PMeshSegmentGL& segment) { return Attach(segment.m_indexData, buffer); });
    }
  }
  if (result == PE_NOERROR && state.vertexSize()) {
    if (!state.vertexBuffer() || !state.mappedVertices()) {
      result = PE_NOT_INITIALIZED;
    } else {
      result = stream.readExact(state.mappedVertices(), state.vertexSize()) == PE_NOERROR ? PE_NOERROR : PE_UNKNOWN;
      if (result == PE_NOERROR) {
        ri.unmapVertexBuffer(state.vertexBuffer());
        state.mappedVertices() = nullptr;
        const uint32_t buffer = state.vertexBuffer();
        result = ForEachObject<PDataBlockGL>(cluster, PDataBlockGL::GetClassDescriptor(),
                                             [&](PDataBlockGL& block) { return Attach(block, buffer); });
      }
    }
  }
  if (result == PE_NOERROR && state.uploadSize()) {
    if (!state.uploadBuffer()) {
      result = PE_NOT_INITIALIZED;
    } else {
      result = LoadTextures(state, stream, cluster);
      // Texture calls bound unpack buffer 0 behind the cache's back.
      ri.forgetTextureUploadBinding();
    }
  }
  // The upload buffer lives for this load only, however it ends.
  if (state.uploadBuffer()) {
    ri.deleteTextureUploadBuffer(state.uploadBuffer());
    state.uploadBuffer() = 0;
  }
  if (result != PE_NOERROR) return result;
  return ForEachObject<PSamplerStateGL>(cluster, PSamplerState::GetClassDescriptor(),
                                        [](PSamplerStateGL& sampler) { return sampler.create(); });
}

void UnmapClusterGLBuffers(PClusterLoadStateGL& loadState) {
  StateView state(loadState);
  if (!state.mappedVertices() && !state.mappedIndices() && !state.uploadBuffer()) return;
  PRenderInterfaceLock lock;
  PRenderInterface& ri = PRenderInterface::GetInstance();
  if (state.mappedVertices()) ri.unmapVertexBuffer(state.vertexBuffer());
  if (state.mappedIndices()) ri.unmapIndexBuffer(state.indexBuffer());
  // The upload buffer of a load stopped before its textures goes too.
  if (state.uploadBuffer()) {
    ri.deleteTextureUploadBuffer(state.uploadBuffer());
    state.uploadBuffer() = 0;
  }
}

void InstallHooks() {
  Kavex::PSerialization::PBinary::PClusterGLHooks hooks;
  hooks.createClusterGLBuffers = &CreateClusterGLBuffers;
  hooks.loadClusterGLData = &LoadClusterGLData;
  hooks.unmapClusterGLBuffers = &UnmapClusterGLBuffers;
  Kavex::PSerialization::PBinary::SetClusterGLHooks(hooks);
}

}  // namespace PClusterGL
