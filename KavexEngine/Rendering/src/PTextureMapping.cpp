// Mapping of volume and cube textures, and the software mipmap generators.
#include "Kavex/Rendering/PTextureMapping.h"

#include <algorithm>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PTextureFormat.h"

namespace {
// Moves volume and cube textures between GL and the CPU through pixel buffer objects, and builds
// mip chains in software. A mapping starts in layOutLevels, which writes byte offsets into the
// record's address fields; map and mapForRead turn them into pointers once the buffer is mapped,
// and unmap subtracts the first address to get the offsets back for the upload. The record's
// m_buffer carries the buffer name from one call to the next. The generateMipmaps overloads make
// no GL calls: they filter level after level through one scratch block and copy the results to the
// addresses in a record.
uint32_t RoundUp16(uint32_t n) { return (n + 15u) & ~15u; }
// The clamp at 1 lets a non-square chain run on after its short side is used up: 8x2 goes to 4x1,
// 2x1 and 1x1.
uint32_t Half(uint32_t v) { return std::max(1u, v / 2); }
bool IsPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }
// Gives the extents passed to the compressed uploads: 6 becomes 8, while 1 and 2 are powers of two
// and stay as they are.
uint32_t RoundUnlessPowerOfTwo(uint32_t v) { return IsPowerOfTwo(v) ? v : (v + 3) & ~3u; }
// With a pixel buffer bound, GL reads the pointer argument of a transfer as a byte offset into
// that buffer, hence the cast.
void* AsPointer(uintptr_t offset) { return reinterpret_cast<void*>(offset); }
// The product is formed in 64 bits because 8192 * 8192 pixels at 64 bits each is 2^32 bits, which
// would wrap to 0; the result, 2^29 bytes, fits. The division rounds down, so one pixel at 4 bits
// gives 0.
uint32_t Bytes(uint32_t pixels, uint32_t bitsPerPixel) {
  return static_cast<uint32_t>(static_cast<uint64_t>(pixels) * bitsPerPixel / 8);
}

// A fresh buffer bound to `target` and mapped; 9 without a name or an address.
PResult CreateAndMap(uint32_t target, uint32_t size, uint32_t access, uint32_t& name, unsigned char** base) {
  const PGLDispatch& gl = PGL::Get();
  gl.GenBuffers(1, &name);
  if (name == 0) return PE_UNKNOWN;
  gl.BindBuffer(target, name);
  // The null pointer reserves the storage without filling it, so the contents are undefined until
  // the caller or a read-back writes them.
  gl.BufferData(target, size, nullptr, GL_STATIC_DRAW);
  // On this path neither `base` nor `access` is used, which is why mapForRead may pass a null
  // `base`.
  if (target == GL_PIXEL_PACK_BUFFER) return PE_NOERROR;  // mapped after the read-back
  *base = static_cast<unsigned char*>(gl.MapBuffer(target, access));
  // The name stays in the caller's record even when mapping fails; MapReadWrite finds the buffer
  // to give back by it.
  return *base ? PE_NOERROR : PE_UNKNOWN;
}

template <class Info>
void ReleaseReadBuffer(Info& info) {
  PRenderInterface& renderInterface = PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  renderInterface.releaseTextureReadBuffer(info.m_buffer);
}

// A write mapping given up without uploading anything.
template <class Info>
void DiscardWriteBuffer(Info& info) {
  // A zero name means there is no buffer to give back, so the call does nothing.
  if (info.m_buffer == 0) return;
  PRenderInterface& renderInterface = PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, info.m_buffer);
  gl.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
  gl.DeleteBuffers(1, &info.m_buffer);
  info.m_buffer = 0;
  renderInterface.forgetTextureUploadBinding();
}

// With several ring entries, reading and writing use separate buffers and separate textures. With
// one entry, a single buffer is read back, mapped for both uses and later uploaded again.
template <class Texture, class Info>
PResult MapReadWrite(Texture& texture, uint32_t readIndex, Info& readInfo, uint32_t writeIndex, Info& writeInfo) {
  readInfo.m_word = 0;
  writeInfo.m_word = 0;
  if (texture.m_buffers.getCount() > 1) {
    const PResult read = texture.mapForRead(readIndex, readInfo);
    const PResult write = texture.map(writeIndex, writeInfo);
    // Both mappings are attempted before either result is looked at, so the cleanup below has to
    // cope with one, both or neither having a buffer.
    if (read == PE_NOERROR && write == PE_NOERROR) return PE_NOERROR;
    if (readInfo.m_buffer) ReleaseReadBuffer(readInfo);
    DiscardWriteBuffer(writeInfo);
    // When both fail, the read error is the one reported.
    return read != PE_NOERROR ? read : write;
  }
  if (PResult result = texture.mapForRead(readIndex, readInfo, kTextureMapReadWrite)) {
    // unmapReadWrite never releases the read record of a one-entry ring.
    if (readInfo.m_buffer) ReleaseReadBuffer(readInfo);
    return result;
  }
  // Ownership of the single buffer moves to the write record. Zeroing the name in the read record
  // leaves one owner, so unmap alone deletes the buffer.
  writeInfo.m_buffer = readInfo.m_buffer;
  readInfo.m_buffer = 0;
  // Both records now point into the same mapping: what is written through one is seen through the
  // other, and both sets of addresses die with the one unmap.
  std::copy(readInfo.m_levels, readInfo.m_levels + Info::kMaxLevels, writeInfo.m_levels);
  return PE_NOERROR;
}

template <class Texture, class Info>
PResult UnmapReadWrite(Texture& texture, uint32_t readIndex, Info& readInfo, uint32_t writeIndex, Info& writeInfo) {
  texture.unmap(writeIndex, writeInfo);
  // With one entry, unmap has already deleted the shared buffer and the read record holds no name,
  // so there is nothing left to release.
  if (texture.m_buffers.getCount() > 1) texture.unmapRead(readIndex, readInfo);
  return PE_NOERROR;
}

template <class Texture>
uint32_t RingName(const Texture& texture, uint32_t index) {
  // An index outside the ring gives 0, the name of GL's default texture, instead of reading past
  // the array.
  return index < texture.m_buffers.getCount() ? texture.m_buffers[index].m_glTexture : 0;
}
}  // namespace

// ---- volume

PResult PTexture3DGL::layOutLevels(PTexture3DMapInfo& info, uint32_t* bufferSize) const {
  const uint32_t levels = mappedLevelCount();
  // Checked before the record is touched, so the loops that later run to mappedLevelCount stay
  // inside m_levels.
  if (levels > PTexture3DMapInfo::kMaxLevels) return PE_INVALID_ARGUMENT;
  info.m_word = 0;
  uint32_t offset = 0, w = m_width, h = m_height, d = m_depth;
  for (uint32_t i = 0; i < PTexture3DMapInfo::kMaxLevels; ++i) {
    if (i >= levels) {
      // Entries past the last level are reset so that a reused record keeps no stale addresses.
      info.m_levels[i] = PTexture3DMapInfo::Level{};
      continue;
    }
    const uint32_t slice = m_format->levelSize(w, h);
    // For now this is an offset from the start of the buffer, not an address that can be
    // dereferenced.
    info.m_levels[i].m_address = AsPointer(offset);
    info.m_levels[i].m_rowPitch = m_format->rowPitch(w);
    info.m_levels[i].m_slicePitch = slice;
    // Levels start on 16-byte boundaries. If the slices take 64, 16 and 4 bytes at depths 4, 2 and
    // 1, the levels start at 0, 256 and 288, and the end at 292 is rounded to a buffer size of
    // 304.
    offset = RoundUp16(offset + slice * d);
    w = Half(w);
    h = Half(h);
    d = Half(d);
  }
  *bufferSize = offset;
  return PE_NOERROR;
}

// The ring index is ignored here because the fresh buffer belongs to no texture yet; unmap picks
// the target. Nothing is read back, so the caller has to fill the mapped levels.
PResult PTexture3DGL::map(uint32_t, PTexture3DMapInfo& info) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  uint32_t size = 0;
  if (PResult result = layOutLevels(info, &size)) return result;
  unsigned char* base = nullptr;
  if (PResult result = CreateAndMap(GL_PIXEL_UNPACK_BUFFER, size, GL_WRITE_ONLY, info.m_buffer, &base)) return result;
  for (uint32_t i = 0; i < mappedLevelCount(); ++i)
    info.m_levels[i].m_address = base + reinterpret_cast<uintptr_t>(info.m_levels[i].m_address);
  // The mapping outlives the unbinding. Left bound, the buffer would make GL take the client
  // pointers of unrelated texture uploads as offsets into it.
  PGL::Get().BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  PRenderInterface::GetInstance().forgetTextureUploadBinding();
  return PE_NOERROR;
}

PResult PTexture3DGL::unmap(uint32_t ringIndex, PTexture3DMapInfo& info) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  // After a one-entry read-write mapping this buffer was filled through the pack target; GL lets
  // the same object serve as the unpack source.
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, info.m_buffer);
  gl.BindTexture(GL_TEXTURE_3D, RingName(*this, ringIndex));
  const uint32_t levels = std::min(mappedLevelCount(), PTexture3DMapInfo::kMaxLevels);
  // Level 0 lies at offset 0, so its address is the start of the mapping. The caller must hand
  // back the addresses as map set them.
  const auto* base = static_cast<const unsigned char*>(info.m_levels[0].m_address);
  // GL may not source an upload from a buffer that is still mapped, so this has to come before the
  // loop. The old addresses are used below for subtraction and are not dereferenced.
  gl.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
  const PTextureFormatGL& f = glFormat();
  uint32_t w = m_width, h = m_height, d = m_depth;
  // The extents shrink exactly as in layOutLevels; the two must stay in step, or a level would be
  // uploaded with the wrong size for its offset.
  for (uint32_t i = 0; i < levels; ++i, w = Half(w), h = Half(h), d = Half(d)) {
    const void* offset = AsPointer(static_cast<uintptr_t>(static_cast<const unsigned char*>(info.m_levels[i].m_address) - base));
    if (f.usesCompressedCalls()) {
      const uint32_t depth = RoundUnlessPowerOfTwo(d);
      gl.CompressedTexSubImage3D(GL_TEXTURE_3D, i, 0, 0, 0, RoundUnlessPowerOfTwo(w), RoundUnlessPowerOfTwo(h), depth,
                                 f.m_glFormat, depth * f.levelSize(w, h), offset);
    } else {
      gl.TexSubImage3D(GL_TEXTURE_3D, i, 0, 0, 0, w, h, d, f.m_glFormat, f.m_glType, offset);
    }
  }
  // GL keeps the storage alive until the uploads that use it are done. Deleting a bound buffer
  // also resets the binding to 0, so no separate unbind is needed.
  gl.DeleteBuffers(1, &info.m_buffer);
  info.m_buffer = 0;
  PRenderInterface::GetInstance().forgetTextureUploadBinding();
  return PE_NOERROR;
}

PResult PTexture3DGL::mapForRead(uint32_t ringIndex, PTexture3DMapInfo& info, uint32_t access) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  // The read-back below works on whichever texture is bound, so the ring entry is bound first.
  gl.BindTexture(GL_TEXTURE_3D, RingName(*this, ringIndex));
  uint32_t size = 0;
  if (PResult result = layOutLevels(info, &size)) return result;
  // The buffer is left bound to the pack target, which makes the calls below write into it at the
  // offsets from layOutLevels.
  if (PResult result = CreateAndMap(GL_PIXEL_PACK_BUFFER, size, GL_READ_ONLY, info.m_buffer, nullptr)) return result;
  const PTextureFormatGL& f = glFormat();
  const uint32_t levels = mappedLevelCount();
  for (uint32_t i = 0; i < levels; ++i) {
    if (f.usesCompressedCalls())
      gl.GetCompressedTexImage(GL_TEXTURE_3D, i, info.m_levels[i].m_address);
    else
      gl.GetTexImage(GL_TEXTURE_3D, i, f.m_glFormat, f.m_glType, info.m_levels[i].m_address);
  }
  // Mapping comes after the read-back because GL may not write into a mapped buffer. MapReadWrite
  // passes its own access here to make the memory writable too.
  auto* base = static_cast<unsigned char*>(gl.MapBuffer(GL_PIXEL_PACK_BUFFER, access));
  if (!base) return PE_UNKNOWN;
  // Adding the base turns the offsets into addresses the caller can read. It must wait until here,
  // since the read-back needed the plain offsets.
  for (uint32_t i = 0; i < levels; ++i)
    info.m_levels[i].m_address = base + reinterpret_cast<uintptr_t>(info.m_levels[i].m_address);
  // Unbound so that later read-backs into client memory are not redirected into this buffer.
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return PE_NOERROR;
}

// Uploads nothing: changes made to a read mapping are dropped with its buffer.
PResult PTexture3DGL::unmapRead(uint32_t, PTexture3DMapInfo& info) {
  ReleaseReadBuffer(info);
  return PE_NOERROR;
}

// ---- cube maps

PResult PTextureCubeMapGL::layOutLevels(PTextureCubeMapInfo& info, uint32_t* bufferSize) const {
  const uint32_t levels = mappedLevelCount();
  if (levels > PTextureCubeMapInfo::kMaxLevels) return PE_INVALID_ARGUMENT;
  info.m_word = 0;
  uint32_t offsets[PTextureCubeMapInfo::kMaxLevels] = {};
  // `block` grows to the size of one face's whole chain, padding included. The faces are then laid
  // one after another, so an address cannot be known until this loop has finished.
  uint32_t block = 0, s = m_size;
  for (uint32_t i = 0; i < levels; ++i) {
    offsets[i] = block;
    info.m_levels[i].m_rowPitch = m_format->rowPitch(s);
    block = RoundUp16(block + m_format->levelSize(s, s));
    s = Half(s);
  }
  for (uint32_t i = 0; i < PTextureCubeMapInfo::kMaxLevels; ++i) {
    if (i >= levels) {
      info.m_levels[i] = PTextureCubeMapInfo::Level{};
      continue;
    }
    // With levels of 64, 16 and 4 bytes the offsets in a face are 0, 64 and 80 and the block is
    // 96, so level 1 of face 2 lies at 2 * 96 + 64 = 256 and the buffer takes 576 bytes.
    for (uint32_t face = 0; face < 6; ++face) info.m_levels[i].m_faces[face] = AsPointer(face * block + offsets[i]);
  }
  *bufferSize = 6 * block;
  return PE_NOERROR;
}

namespace {
// Must run once per layout, since a second pass would add the base again.
void CubeOffsetsToAddresses(PTextureCubeMapInfo& info, uint32_t levels, unsigned char* base) {
  for (uint32_t i = 0; i < levels; ++i)
    for (void*& face : info.m_levels[i].m_faces) face = base + reinterpret_cast<uintptr_t>(face);
}
}  // namespace

PResult PTextureCubeMapGL::map(uint32_t, PTextureCubeMapInfo& info) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  uint32_t size = 0;
  if (PResult result = layOutLevels(info, &size)) return result;
  unsigned char* base = nullptr;
  if (PResult result = CreateAndMap(GL_PIXEL_UNPACK_BUFFER, size, GL_WRITE_ONLY, info.m_buffer, &base)) return result;
  // The level count is within the record here, because layOutLevels has already refused a larger
  // one.
  CubeOffsetsToAddresses(info, mappedLevelCount(), base);
  PGL::Get().BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  PRenderInterface::GetInstance().forgetTextureUploadBinding();
  return PE_NOERROR;
}

PResult PTextureCubeMapGL::unmap(uint32_t ringIndex, PTextureCubeMapInfo& info) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, info.m_buffer);
  gl.BindTexture(GL_TEXTURE_CUBE_MAP, RingName(*this, ringIndex));
  const uint32_t levels = std::min(mappedLevelCount(), PTextureCubeMapInfo::kMaxLevels);
  // Level 0 of face 0 lies at offset 0, so its address stands for the start of the buffer.
  const auto* base = static_cast<const unsigned char*>(info.m_levels[0].m_faces[0]);
  gl.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
  const PTextureFormatGL& f = glFormat();
  for (uint32_t face = 0; face < 6; ++face) {
    // The six face targets are consecutive GL constants, so the face index can simply be added.
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
    uint32_t s = m_size;
    for (uint32_t i = 0; i < levels; ++i, s = Half(s)) {
      const void* offset =
          AsPointer(static_cast<uintptr_t>(static_cast<const unsigned char*>(info.m_levels[i].m_faces[face]) - base));
      // Both calls define the level anew, size and format included, whereas the volume path
      // updates storage that must already exist.
      if (f.usesCompressedCalls())
        gl.CompressedTexImage2D(target, i, f.m_glInternalFormat, RoundUnlessPowerOfTwo(s), RoundUnlessPowerOfTwo(s), 0,
                                f.levelSize(s, s), offset);
      else
        gl.TexImage2D(target, i, f.m_glInternalFormat, s, s, 0, f.m_glFormat, f.m_glType, offset);
    }
  }
  gl.DeleteBuffers(1, &info.m_buffer);
  info.m_buffer = 0;
  PRenderInterface::GetInstance().forgetTextureUploadBinding();
  return PE_NOERROR;
}

PResult PTextureCubeMapGL::mapForRead(uint32_t ringIndex, PTextureCubeMapInfo& info, uint32_t access) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  gl.BindTexture(GL_TEXTURE_CUBE_MAP, RingName(*this, ringIndex));
  uint32_t size = 0;
  if (PResult result = layOutLevels(info, &size)) return result;
  if (PResult result = CreateAndMap(GL_PIXEL_PACK_BUFFER, size, GL_READ_ONLY, info.m_buffer, nullptr)) return result;
  const PTextureFormatGL& f = glFormat();
  const uint32_t levels = mappedLevelCount();
  // GL reads a cube back through its face targets, so each face and level needs its own call.
  for (uint32_t face = 0; face < 6; ++face) {
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
    for (uint32_t i = 0; i < levels; ++i) {
      if (f.usesCompressedCalls())
        gl.GetCompressedTexImage(target, i, info.m_levels[i].m_faces[face]);
      else
        gl.GetTexImage(target, i, f.m_glFormat, f.m_glType, info.m_levels[i].m_faces[face]);
    }
  }
  auto* base = static_cast<unsigned char*>(gl.MapBuffer(GL_PIXEL_PACK_BUFFER, access));
  // The buffer name is still in the record at this point, so MapReadWrite can release the buffer.
  if (!base) return PE_UNKNOWN;
  CubeOffsetsToAddresses(info, levels, base);
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return PE_NOERROR;
}

PResult PTextureCubeMapGL::unmapRead(uint32_t, PTextureCubeMapInfo& info) {
  ReleaseReadBuffer(info);
  return PE_NOERROR;
}

// ---- read-write mappings of the three kinds

#define KX_READ_WRITE_MAPPING(Texture, Info)                                                                    \
  PResult Texture::mapReadWrite(uint32_t readIndex, Info& readInfo, uint32_t writeIndex, Info& writeInfo) {   \
    return MapReadWrite(*this, readIndex, readInfo, writeIndex, writeInfo);                                   \
  }                                                                                                           \
  PResult Texture::unmapReadWrite(uint32_t readIndex, Info& readInfo, uint32_t writeIndex, Info& writeInfo) { \
    return UnmapReadWrite(*this, readIndex, readInfo, writeIndex, writeInfo);                                 \
  }
// The members of the three classes are thin wrappers, so a change to MapReadWrite or
// UnmapReadWrite reaches 2D, volume and cube textures alike.
KX_READ_WRITE_MAPPING(PTexture2DGL, PTextureMapInfo)
KX_READ_WRITE_MAPPING(PTexture3DGL, PTexture3DMapInfo)
KX_READ_WRITE_MAPPING(PTextureCubeMapGL, PTextureCubeMapInfo)
#undef KX_READ_WRITE_MAPPING

// ---- software mipmaps

namespace {
// The 2D procedure over one base level (a face of a cube, or a 2D texture).
PResult Generate2D(uint32_t width, uint32_t height, uint32_t bitsPerPixel, const void* base, uint32_t basePitch,
                   uint32_t levelCount, PMipFilter2D filter, void* const* addresses, size_t addressStride,
                   const uint32_t* pitches, size_t pitchStride) {
  if (levelCount <= 1) return PE_NOERROR;
  uint32_t w = width / 2, h = height / 2;
  // A base one pixel wide or high produces no levels and still reports success.
  if (w == 0 || h == 0) return PE_NOERROR;
  const uint32_t pitch = Bytes(w, bitsPerPixel);
  // Sized for level 1, the largest one produced, so the smaller levels fit in the same block.
  const uint32_t scratchSize = pitch * h;
  void* scratch = scratchSize ? PMemory::Allocate(scratchSize, 1) : nullptr;
  if (!scratch) return PE_OUT_OF_MEMORY;
  const void* source = base;
  uint32_t sourcePitch = basePitch;
  for (uint32_t i = 1; i < levelCount; ++i) {
    const uint32_t rowBytes = Bytes(w, bitsPerPixel);
    // From the second round on, source and destination are both the scratch block, so the filter
    // must be able to work in place.
    filter(scratch, rowBytes, source, sourcePitch, w, h);
    // Strides are in bytes, which lets one loop step through the level records of a 2D texture or
    // through one face of a cube's records.
    void* destination = *reinterpret_cast<void* const*>(reinterpret_cast<const unsigned char*>(addresses) + i * addressStride);
    const uint32_t destinationPitch =
        *reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(pitches) + i * pitchStride);
    // A null address skips the copy but not the filtering, because the next level is built from
    // this one. Reading back from scratch also means write-only mapped memory is never read.
    if (destination) CopyStridedRows(destination, destinationPitch, scratch, rowBytes, rowBytes, h);
    source = scratch;
    sourcePitch = rowBytes;
    w = Half(w);
    h = Half(h);
  }
  PMemory::Free(scratch);
  return PE_NOERROR;
}
}  // namespace

PResult generateMipmaps(const PTexture2DBase& texture, const void* base, uint32_t basePitch, PTextureMapInfo& info,
                        uint32_t levelCount, PMipFilter2D filter) {
  if (!texture.m_format) return PE_NULL_POINTER;
  if (levelCount > PTextureMapInfo::kMaxLevels) return PE_INVALID_ARGUMENT;  // past the record's levels
  // Level 0 of the record serves as the start for the strides; its address and pitch are not read,
  // as the base image comes in separately.
  return Generate2D(texture.m_width, texture.m_height, texture.m_format->m_bitsPerPixel, base, basePitch, levelCount,
                    filter, &info.m_levels[0].m_address, sizeof(PTextureMapInfo::Level), &info.m_levels[0].m_rowPitch,
                    sizeof(PTextureMapInfo::Level));
}

PResult generateMipmaps(const PTexture3DBase& texture, const void* base, uint32_t basePitch, uint32_t baseSlicePitch,
                        PTexture3DMapInfo& info, uint32_t levelCount, PMipFilter3D filter) {
  if (!texture.m_format) return PE_NULL_POINTER;
  if (levelCount > PTexture3DMapInfo::kMaxLevels) return PE_INVALID_ARGUMENT;  // past the record's levels
  if (levelCount <= 1) return PE_NOERROR;
  const uint32_t bpp = texture.m_format->m_bitsPerPixel;
  uint32_t w = texture.m_width / 2, h = texture.m_height / 2, d = texture.m_depth / 2;
  // Computed in 64 bits because the allocator takes a 32-bit size. A 2048-cubed volume at 32 bits
  // per pixel needs 1024 * 4 * 1024 * 1024 = 2^32 bytes for level 1 and is refused instead of
  // wrapping to 0.
  const uint64_t scratchSize = static_cast<uint64_t>(Bytes(w, bpp)) * h * d;
  void* scratch = scratchSize && scratchSize <= 0xFFFFFFFFu ? PMemory::Allocate(static_cast<uint32_t>(scratchSize), 1)
                                                            : nullptr;
  if (!scratch) return PE_OUT_OF_MEMORY;
  const void* source = base;
  uint32_t sourcePitch = basePitch, sourceSlicePitch = baseSlicePitch;
  for (uint32_t i = 1; i < levelCount; ++i) {
    const uint32_t rowBytes = Bytes(w, bpp);
    const uint32_t slicePitch = h * rowBytes;
    filter(scratch, rowBytes, slicePitch, source, sourcePitch, sourceSlicePitch, w, h, d);
    // The slices are copied as one run of h * d rows. m_slicePitch is not consulted, so the
    // destination slices must follow each other without a gap.
    if (info.m_levels[i].m_address)
      CopyStridedRows(info.m_levels[i].m_address, info.m_levels[i].m_rowPitch, scratch, rowBytes, rowBytes, h * d);
    source = scratch;
    sourcePitch = rowBytes;
    sourceSlicePitch = slicePitch;
    w = Half(w);
    h = Half(h);
    d = Half(d);
  }
  PMemory::Free(scratch);
  return PE_NOERROR;
}

PResult generateMipmaps(const PTextureCubeMapBase& texture, const void* const baseFaces[6], uint32_t basePitch,
                        PTextureCubeMapInfo& info, uint32_t levelCount, PMipFilter2D filter) {
  if (!texture.m_format) return PE_NULL_POINTER;
  if (levelCount > PTextureCubeMapInfo::kMaxLevels) return PE_INVALID_ARGUMENT;  // past the record's levels
  if (levelCount <= 1) return PE_NOERROR;
  // Generate2D would report success for a face of size 1; this check turns that case into an error
  // before any face is processed.
  if (Bytes(texture.m_size / 2, texture.m_format->m_bitsPerPixel) == 0) return PE_OUT_OF_MEMORY;
  for (uint32_t face = 0; face < 6; ++face) {
    PResult result = Generate2D(texture.m_size, texture.m_size, texture.m_format->m_bitsPerPixel, baseFaces[face],
                                basePitch, levelCount, filter, &info.m_levels[0].m_faces[face],
                                sizeof(PTextureCubeMapInfo::Level), &info.m_levels[0].m_rowPitch,
                                sizeof(PTextureCubeMapInfo::Level));
    // Faces finished before the failure keep their new levels.
    if (result != PE_NOERROR) return result;
  }
  return PE_NOERROR;
}

// This variant hands the filter a pixel count and no pitches, so the base faces and the
// destination levels must be tightly packed.
PResult generateMipmaps(const PTextureCubeMapBase& texture, const void* const baseFaces[6], PTextureCubeMapInfo& info,
                        uint32_t levelCount, PMipFilterPixels filter) {
  if (!texture.m_format) return PE_NULL_POINTER;
  if (levelCount > PTextureCubeMapInfo::kMaxLevels) return PE_INVALID_ARGUMENT;  // past the record's levels
  if (levelCount <= 1) return PE_NOERROR;
  const uint32_t bpp = texture.m_format->m_bitsPerPixel;
  const uint32_t first = texture.m_size / 2;
  const uint32_t scratchSize = Bytes(first * first, bpp);
  // One block serves all six faces, as every face starts again from its own base image.
  void* scratch = scratchSize ? PMemory::Allocate(scratchSize, 1) : nullptr;
  if (!scratch) return PE_OUT_OF_MEMORY;
  for (uint32_t face = 0; face < 6; ++face) {
    const void* source = baseFaces[face];
    uint32_t s = first;
    for (uint32_t i = 1; i < levelCount; ++i) {
      // The count is that of the pixels produced: a face of size 8 gives 16, 4 and 1.
      filter(scratch, source, s * s);
      if (void* destination = info.m_levels[i].m_faces[face])
        std::copy_n(static_cast<const unsigned char*>(scratch), Bytes(s * s, bpp), static_cast<unsigned char*>(destination));
      source = scratch;
      s = Half(s);
    }
  }
  PMemory::Free(scratch);
  return PE_NOERROR;
}
