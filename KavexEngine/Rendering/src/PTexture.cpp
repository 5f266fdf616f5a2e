// Texture bases and their GL rings.
#include "Kavex/Rendering/PTexture.h"

#include <algorithm>
#include <cstring>

#include "Kavex/Core/PPlatform.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderTarget.h"

namespace {

// Clearing the lowest set bit leaves zero only for a power of two; zero itself would pass that
// test, hence the first check.
bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }
// Rounds up to whole 4-texel blocks but leaves powers of two alone, so the small tail mips keep
// their true size: 6 becomes 8 and 10 becomes 12, while 1 and 2 stay.
uint32_t RoundUnlessPowerOfTwo(uint32_t v) { return IsPowerOfTwo(v) ? v : (v + 3) & ~3u; }
// Never drops below 1, so a narrow mip chain runs 8x2, 4x1, 2x1, 1x1.
uint32_t Half(uint32_t v) { return std::max(1u, v / 2); }

// A mip count the larger dimension allows: max >= 2^count.
bool MipCountFits(uint32_t largest, uint32_t mipmapCount) {
  if (mipmapCount == 0) return true;
  // Shifting a 32-bit value by 32 or more is undefined, so such counts are refused before the
  // shift.
  if (mipmapCount >= 32) return false;
  // A largest side of 256 accepts 8 mips (256 >= 256) and refuses 9 (512).
  return largest >= (1u << mipmapCount);
}

bool IsFloatType(uint32_t type) { return type == GL_FLOAT || type == GL_HALF_FLOAT; }

// PSharray storage holds no pointer into itself, so two arrays can trade
// their bytes; this moves a ring without a second allocation.
template <class A>
void TradeStorage(A& a, A& b) {
  unsigned char held[sizeof(A)];
  // Raw bytes move and no copy or destructor runs, so each storage block still has exactly one
  // owner afterwards.
  std::memcpy(held, static_cast<void*>(&a), sizeof(A));
  std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(A));
  std::memcpy(static_cast<void*>(&b), held, sizeof(A));
}

// Shared by all textures in the process, so the cube map warning is printed once and not per
// texture.
std::atomic<bool> s_floatCubeWarningGiven{false};

}  // namespace

// Index of the last level in a full chain, the base-2 logarithm rounded down: 256 gives 8, and so
// does 300 (150, 75, 37, 18, 9, 4, 2, 1). Sizes 0 and 1 give 0. Callers pass 0 for a dimension
// they lack.
uint32_t CalculateMaxMipLevel(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t largest = std::max(a, std::max(b, c));
  uint32_t levels = 0;
  while (largest > 1) {
    largest /= 2;
    ++levels;
  }
  return levels;
}

void* CopyStridedRows(void* destination, uint32_t destinationPitch, const void* source, uint32_t sourcePitch,
                      uint32_t rowBytes, uint32_t rowCount) {
  auto* to = static_cast<unsigned char*>(destination);
  auto* from = static_cast<const unsigned char*>(source);
  for (uint32_t row = 0; row < rowCount; ++row, to += destinationPitch, from += sourcePitch)
    std::memcpy(to, from, rowBytes);
  // Points one destination pitch past the start of the last row, so consecutive slices can be
  // copied by feeding the result back in as the next destination.
  return to;
}

// ---- bases

PTextureCommonBase::PTextureCommonBase() : m_format(GetUnknownTextureFormat()) {}

PTextureCommonBase::~PTextureCommonBase() {
  if (m_mapState != 0) PTTYCallback::Printf(3, "A PTextureCommonBase object is being destroyed whilst still mapped");
  // The target stops naming this texture (and clears its render-target bit).
  // A copy of a texture carries the original's target pointer: only the
  // texture the target names detaches it.
  if (m_renderTarget && m_renderTarget->m_texture == this) m_renderTarget->unsetTexture();
}

// Only records the new shape; no GL call is made, so textures that already exist keep their
// storage until they are released and created again. The range check comes before the first write,
// so a refused call leaves the object as it was.
PResult PTexture2DBase::setDimensions(uint32_t width, uint32_t height, const PTextureFormatBase* format,
                                      uint32_t mipmapCount) {
  if (!MipCountFits(std::max(width, height), mipmapCount)) return PE_OUT_OF_RANGE;
  if (width == m_width && height == m_height && format == m_format && mipmapCount == m_mipmapCount)
    return PE_NOERROR;
  m_width = width;
  m_height = height;
  m_format = format;
  m_mipmapCount = mipmapCount;
  updateMaxMipLevel();
  return PE_NOERROR;
}

// m_maxMipLevel is a level index and m_mipmapCount counts the levels after the base: a count of 3
// means levels 0 to 3. With auto mips the chain runs down to 1x1 whatever the count says.
void PTexture2DBase::updateMaxMipLevel() {
  m_maxMipLevel = hasAutoMip() ? CalculateMaxMipLevel(m_width, m_height, 0) : m_mipmapCount;
}

// Here levelCount includes the base level, so 0 gives 0 bytes. An 8x8 texture at 32 bits per pixel
// with two levels takes 256 + 64 = 320 bytes, without padding between levels.
uint32_t PTexture2DBase::getDataSize(uint32_t levelCount) const {
  if (!m_format) return 0;
  uint32_t total = 0, w = m_width, h = m_height;
  for (uint32_t i = 0; i < levelCount; ++i, w = Half(w), h = Half(h)) total += m_format->levelSize(w, h);
  return total;
}

PResult PTexture3DBase::setDimensions(uint32_t width, uint32_t height, uint32_t depth,
                                      const PTextureFormatBase* format, uint32_t mipmapCount) {
  // Depth takes no part in this limit: a 16x16x64 volume accepts at most 4 mips.
  if (!MipCountFits(std::max(width, height), mipmapCount)) return PE_OUT_OF_RANGE;
  if (width == m_width && height == m_height && depth == m_depth && format == m_format &&
      mipmapCount == m_mipmapCount)
    return PE_NOERROR;
  m_width = width;
  m_height = height;
  m_depth = depth;
  m_format = format;
  m_mipmapCount = mipmapCount;
  updateMaxMipLevel();
  return PE_NOERROR;
}

void PTexture3DBase::updateMaxMipLevel() {
  m_maxMipLevel = hasAutoMip() ? CalculateMaxMipLevel(m_width, m_height, m_depth) : m_mipmapCount;
}

// Depth halves along with the other sides, unlike the layers of an array. A 4x4x4 volume at 32
// bits per pixel takes 4 * 64 bytes, then 2 * 16 for the next level, 288 in all.
uint32_t PTexture3DBase::getDataSize(uint32_t levelCount) const {
  if (!m_format) return 0;
  uint32_t total = 0, w = m_width, h = m_height, d = m_depth;
  for (uint32_t i = 0; i < levelCount; ++i, w = Half(w), h = Half(h), d = Half(d))
    total += d * m_format->levelSize(w, h);
  return total;
}

PResult PTextureCubeMapBase::setDimensions(uint32_t size, const PTextureFormatBase* format, uint32_t mipmapCount) {
  if (!MipCountFits(size, mipmapCount)) return PE_OUT_OF_RANGE;
  if (size == m_size && format == m_format && mipmapCount == m_mipmapCount) return PE_NOERROR;
  m_size = size;
  m_format = format;
  m_mipmapCount = mipmapCount;
  updateMaxMipLevel();
  return PE_NOERROR;
}

void PTextureCubeMapBase::updateMaxMipLevel() {
  m_maxMipLevel = hasAutoMip() ? CalculateMaxMipLevel(m_size, 0, 0) : m_mipmapCount;
}

// Counts the bytes of a single face; the six faces together need six times this.
uint32_t PTextureCubeMapBase::getDataSize(uint32_t levelCount) const {
  if (!m_format) return 0;
  uint32_t total = 0, s = m_size;
  for (uint32_t i = 0; i < levelCount; ++i, s = Half(s)) total += m_format->levelSize(s, s);
  return total;
}

// ---- default parameters

void PTextureUtilsGL::SetupGLDefaultTextureParameters(const PTextureFormatBase* format, uint32_t target,
                                                      uint32_t maxLevel, bool autoMip) {
  // The parameter calls below act on whatever texture is bound to target, so the caller must bind
  // it first, as createRing does.
  const PTextureFormatGL& gl = GLFormatOf(format);
  const PGLDispatch& g = PGL::Get();
  // The exchange stands last in the chain, so the flag is only used up when the warning is really
  // due.
  if (target == GL_TEXTURE_CUBE_MAP && IsFloatType(gl.m_glType) && !PRenderInterface::s_floatTextures &&
      !s_floatCubeWarningGiven.exchange(true))
    PTTYCallback::Printf(2,
                         "PTextureUtilsGL::SetupGLDefaultTextureParameters: This hardware does not support floating "
                         "point cubemap textures.\n");
  GLint filter = GL_LINEAR, mipFilter = GL_LINEAR_MIPMAP_LINEAR;
  // 32-bit float data on a rectangle target is sampled unfiltered; other formats and targets get
  // linear filtering.
  if (target == GL_TEXTURE_RECTANGLE &&
      (gl.m_glInternalFormat == GL_RGBA32F_ARB || gl.m_glInternalFormat == GL_LUMINANCE32F_ARB ||
       gl.m_glInternalFormat == GL_LUMINANCE_ALPHA32F_ARB)) {
    filter = GL_NEAREST;
    mipFilter = GL_NEAREST_MIPMAP_NEAREST;
  }
  // A mipmap filter on a texture that has only its base level would leave it incomplete to GL, so
  // level 0 alone gets the plain filter.
  g.TexParameteri(target, GL_TEXTURE_MIN_FILTER, maxLevel != 0 ? mipFilter : filter);
  g.TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
  g.TexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
  g.TexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
  g.TexParameteri(target, GL_TEXTURE_WRAP_R, GL_REPEAT);
  const GLfloat border[4] = {0, 0, 0, 0};
  g.TexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
  // Rectangle textures have no mip chain, so the level range and mipmap generation are set for the
  // other targets only.
  if (target != GL_TEXTURE_RECTANGLE) {
    if (target == GL_TEXTURE_2D) g.TexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    g.TexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // Tells GL where the chain ends; without it a chain that stops before 1x1 would count as
    // incomplete.
    g.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(maxLevel));
    // With this on, GL rebuilds the smaller levels whenever the base level is specified, which is
    // why allocateLevels then handles level 0 alone.
    g.TexParameteri(target, GL_GENERATE_MIPMAP, autoMip ? 1 : 0);
    g.TexParameterf(target, GL_TEXTURE_LOD_BIAS, 0.0f);
  }
  // A value of 1.0 means no anisotropy. The parameter belongs to an extension, so it is sent only
  // when a positive maximum was recorded.
  if (PRenderInterface::s_maxAnisotropy > 0.0f) g.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
}

// ---- rings

template <class Base, class Derived>
PTextureRingGL<Base, Derived>::PTextureRingGL() {
  // A constructor cannot report a failed resize; createRing tries again when it finds the ring
  // empty.
  m_buffers.resizeWithPreserve(1);
}

template <class Base, class Derived>
PTextureRingGL<Base, Derived>::~PTextureRingGL() {
  // The busy counts live in the entries, so the ring's memory must outlast the draws that still
  // refer to it.
  waitUntilNotBusy();
}

template <class Base, class Derived>
PTextureRingGL<Base, Derived>& PTextureRingGL<Base, Derived>::operator=(const PTextureRingGL& other) {
  if (this == &other) return *this;
  Base::operator=(other);
  m_buffers = other.m_buffers;
  return *this;
}

// Sleeps until each entry has been seen idle, with no upper limit, so it is kept for destructors.
// Entries are checked in turn, and nothing here stops an earlier one from becoming busy again.
template <class Base, class Derived>
void PTextureRingGL<Base, Derived>::waitUntilNotBusy() const {
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i)
    while (m_buffers[i].busyCount() >= 1) PThread::Sleep(1);
}

// The allowance is shared by the whole ring, not given per entry. With maxWaits of 3 it sleeps up
// to three times and returns false on the fourth busy check; with 0 it tests without sleeping.
template <class Base, class Derived>
bool PTextureRingGL<Base, Derived>::waitUntilNotBusy(uint32_t maxWaits) const {
  uint32_t waits = 0;
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i)
    while (m_buffers[i].busyCount() >= 1) {
      if (waits++ == maxWaits) return false;
      PThread::Sleep(1);
    }
  return true;
}

// An index outside the ring gives 0, the name GL uses for no texture.
template <class Base, class Derived>
uint32_t PTextureRingGL<Base, Derived>::currentGLTexture() const {
  return this->m_currentBuffer < m_buffers.getCount() ? m_buffers[this->m_currentBuffer].m_glTexture : 0;
}

// Fills only the entries that have no GL name, so it can be called again after a partial or
// resized ring. It takes no lock itself; the createGLTextures methods hold the render interface
// lock around it.
template <class Base, class Derived>
PResult PTextureRingGL<Base, Derived>::createRing(uint32_t target) {
  if (m_buffers.getCount() == 0) {
    PResult result = m_buffers.resizeWithPreserve(1);
    if (result != PE_NOERROR) return result;
  }
  const PGLDispatch& gl = PGL::Get();
  // Id 41 is the UNKNOWN format, whose GL format is 0: its entries get a name and parameters here
  // but no storage, because of the check before allocateLevels.
  if (this->m_format && this->m_format->m_id <= 41) {
    for (uint32_t i = 0; i < m_buffers.getCount(); ++i) {
      PTextureBufferGL& entry = m_buffers[i];
      // Keeps the texture that resizeRing carries over; generating a name over it would lose the
      // old one.
      if (entry.m_glTexture != 0) continue;
      gl.GenTextures(1, &entry.m_glTexture);
      gl.BindTexture(target, entry.m_glTexture);
      // Parameters go in before storage, so mipmap generation is already switched on when level 0
      // is specified.
      PTextureUtilsGL::SetupGLDefaultTextureParameters(this->m_format, target, this->m_maxMipLevel,
                                                       this->hasAutoMip());
      if (this->glFormat().m_glFormat != 0) static_cast<Derived*>(this)->allocateLevels(target);
    }
  }
  gl.BindTexture(target, 0);
  return PE_NOERROR;
}

// The caller must have waited for the ring and hold the render interface lock. GL ignores name 0,
// so empty entries do no harm, and each name is zeroed so that createRing will fill the entry
// again.
template <class Base, class Derived>
void PTextureRingGL<Base, Derived>::deleteRing() {
  const PGLDispatch& gl = PGL::Get();
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i) {
    gl.DeleteTextures(1, &m_buffers[i].m_glTexture);
    m_buffers[i].m_glTexture = 0;
  }
}

// Changes the number of entries while keeping the current texture, which becomes entry 0. Going
// from 2 entries to 3, the current name survives, the other old one is deleted and two new ones
// are generated.
template <class Base, class Derived>
PResult PTextureRingGL<Base, Derived>::resizeRing(uint32_t count) {
  // Counts with the top bit set, such as a negative number turned unsigned, are refused before
  // anything is allocated.
  if (count & 0x80000000u) return PE_INVALID_ARGUMENT;
  // The new ring first: nothing is given up when it cannot be had.
  PSharray<PTextureBufferGL> fresh;
  PResult result = fresh.resizeWithPreserve(count);
  if (result != PE_NOERROR) return result;
  Derived& self = static_cast<Derived&>(*this);
  // Recorded draws still read the entries (their busy counts live in the
  // ring): nothing is released or replaced while they may be waited for
  // without end.
  if (!waitUntilNotBusy(kBusyWaits)) return PE_RESOURCE_UNAVAILABLE;
  const uint32_t kept = currentGLTexture();
  if (self.hasGLTexture()) {
    const bool inRing = this->m_currentBuffer < m_buffers.getCount();
    // Hides the current texture from deleteRing: with its entry at 0, the release deletes only the
    // others.
    if (inRing) m_buffers[this->m_currentBuffer].m_glTexture = 0;
    result = self.releaseGLTextures();
    if (result != PE_NOERROR) {  // a draw recorded since the wait holds an entry
      // Puts the hidden name back, so after a refusal the old ring is whole and still in use.
      if (inRing) m_buffers[this->m_currentBuffer].m_glTexture = kept;
      return result;
    }
  }
  // From here on fresh holds the old entries and frees their memory when it goes out of scope.
  TradeStorage(m_buffers, fresh);
  this->m_currentBuffer = 0;
  if (count != 0) m_buffers[0].m_glTexture = kept;
  // Creates names for the entries still at 0. For 2D textures it also chooses m_glTarget again,
  // which the release has set to 0.
  self.createGLTextures();
  return PE_NOERROR;
}

// The template bodies are in this source file, so the classes used elsewhere must be instantiated
// here, after the definitions. A new texture kind needs a line of its own.
template class PTextureRingGL<PTexture2DBase, PTexture2DGL>;
template class PTextureRingGL<PTexture3DBase, PTexture3DGL>;
template class PTextureRingGL<PTextureCubeMapBase, PTextureCubeMapGL>;

// ---- 2D

PTexture2DGL& PTexture2DGL::operator=(const PTexture2DGL& other) {
  PTextureRingGL::operator=(other);
  // The target lies outside the ring base, so the base assignment does not carry it over.
  m_glTarget = other.m_glTarget;
  return *this;
}

PTexture2DGL::~PTexture2DGL() {
  waitUntilNotBusy();  // no bound: a destructor cannot refuse
  // Done here because the ring's own destructor only waits and deletes no GL names.
  if (hasGLTexture()) releaseGLTextures();
}

// Float formats fall back to a rectangle target when float textures are not supported on ordinary
// ones. A format without a GL format stays on the 2D target.
uint32_t PTexture2DGL::chooseTarget() const {
  const PTextureFormatGL& gl = glFormat();
  if (gl.m_glFormat != 0 && IsFloatType(gl.m_glType) && !PRenderInterface::s_floatTextures)
    return GL_TEXTURE_RECTANGLE;
  return GL_TEXTURE_2D;
}

PResult PTexture2DGL::createGLTextures() {
  PRenderInterfaceLock lock;
  if (m_buffers.getCount() == 0) {
    PResult result = m_buffers.resizeWithPreserve(1);
    if (result != PE_NOERROR) return result;
  }
  // Chosen anew on each creation, since the format may have changed, and stored first because
  // binding, upload and mapping all use m_glTarget.
  m_glTarget = chooseTarget();
  return createRing(m_glTarget);
}

PResult PTexture2DGL::releaseGLTextures() {
  if (!hasGLTexture()) return PE_NOERROR;
  // Waits before taking the lock, so this method does not hold it while sleeping. On a timeout
  // nothing has been deleted and the caller may try again.
  if (!waitUntilNotBusy(kBusyWaits)) return PE_RESOURCE_UNAVAILABLE;
  PRenderInterfaceLock lock;
  deleteRing();
  m_glTarget = 0;
  return PE_NOERROR;
}

PResult PTexture2DGL::setBufferCount(uint32_t count) { return resizeRing(count); }

// GL ties a texture name to the first target it is bound to, so a new target needs new names.
// These have neither parameters nor storage yet, and the previous contents are gone.
void PTexture2DGL::setGLTarget(uint32_t target) {
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  m_glTarget = target;
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i) {
    gl.DeleteTextures(1, &m_buffers[i].m_glTexture);
    gl.GenTextures(1, &m_buffers[i].m_glTexture);
  }
}

// Applies to the texture bound to m_glTarget at the time of the call; it binds nothing itself.
void PTexture2DGL::setupDefaultParameters(uint32_t maxLevel, bool autoMip) {
  PTextureUtilsGL::SetupGLDefaultTextureParameters(m_format, m_glTarget, maxLevel, autoMip);
}

// Reserves storage for the texture createRing has just bound. The null data pointer means no
// texels are supplied, provided no pixel unpack buffer is bound.
void PTexture2DGL::allocateLevels(uint32_t target) {
  const PTextureFormatGL& f = glFormat();
  const PGLDispatch& gl = PGL::Get();
  const uint32_t levels = hasAutoMip() ? 0 : m_mipmapCount;
  uint32_t w = m_width, h = m_height;
  // The bound is inclusive because m_mipmapCount leaves out the base: a count of 2 allocates
  // levels 0, 1 and 2.
  for (uint32_t i = 0; i <= levels; ++i, w = Half(w), h = Half(h)) {
    // The rounded sides agree with levelSize, which rounds to blocks as well. A 2x2 DXT1 level is
    // passed as 2x2 yet still takes one full 8-byte block.
    if (f.usesCompressedCalls())
      gl.CompressedTexImage2D(target, i, f.m_glInternalFormat, RoundUnlessPowerOfTwo(w), RoundUnlessPowerOfTwo(h), 0,
                              f.levelSize(w, h), nullptr);
    else
      gl.TexImage2D(target, i, f.m_glInternalFormat, w, h, 0, f.m_glFormat, f.m_glType, nullptr);
  }
}

// Writes one level into every ring entry and leaves the last one bound. The null pointer is read
// as offset 0 when a pixel unpack buffer is bound, so the data comes from that buffer; width and
// height must be those of the level.
void PTexture2DGL::uploadLevel(uint32_t level, uint32_t width, uint32_t height) {
  const PTextureFormatGL& f = glFormat();
  const PGLDispatch& gl = PGL::Get();
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i) {
    gl.BindTexture(m_glTarget, m_buffers[i].m_glTexture);
    if (f.usesCompressedCalls())
      gl.CompressedTexImage2D(m_glTarget, level, f.m_glInternalFormat, RoundUnlessPowerOfTwo(width),
                              RoundUnlessPowerOfTwo(height), 0, f.levelSize(width, height), nullptr);
    else
      gl.TexSubImage2D(m_glTarget, level, 0, 0, width, height, f.m_glFormat, f.m_glType, nullptr);
  }
}

// ---- volume

PTexture3DGL::~PTexture3DGL() {
  waitUntilNotBusy();  // no bound: a destructor cannot refuse
  if (hasGLTexture()) releaseGLTextures();
}

PResult PTexture3DGL::createGLTextures() {
  PRenderInterfaceLock lock;
  return createRing(GL_TEXTURE_3D);
}

// Same order as the 2D release, but there is no target to reset, since a volume always uses
// GL_TEXTURE_3D.
PResult PTexture3DGL::releaseGLTextures() {
  if (!hasGLTexture()) return PE_NOERROR;
  if (!waitUntilNotBusy(kBusyWaits)) return PE_RESOURCE_UNAVAILABLE;
  PRenderInterfaceLock lock;
  deleteRing();
  return PE_NOERROR;
}

PResult PTexture3DGL::setBufferCount(uint32_t count) { return resizeRing(count); }

void PTexture3DGL::allocateLevels(uint32_t target) {
  const PTextureFormatGL& f = glFormat();
  const PGLDispatch& gl = PGL::Get();
  // With auto mips only the base is specified and GL derives the rest.
  const uint32_t levels = hasAutoMip() ? 0 : m_mipmapCount;
  uint32_t w = m_width, h = m_height, d = m_depth;
  for (uint32_t i = 0; i <= levels; ++i, w = Half(w), h = Half(h), d = Half(d)) {
    // The byte size is that of one slice times the depth of this level, as each slice is
    // compressed on its own.
    if (f.usesCompressedCalls())
      gl.CompressedTexImage3D(target, i, f.m_glInternalFormat, w, h, d, 0, d * f.levelSize(w, h), nullptr);
    else
      gl.TexImage3D(target, i, f.m_glInternalFormat, w, h, d, 0, f.m_glFormat, f.m_glType, nullptr);
  }
}

void PTexture3DGL::uploadLevel(uint32_t level, uint32_t width, uint32_t height, uint32_t depth) {
  const PTextureFormatGL& f = glFormat();
  const PGLDispatch& gl = PGL::Get();
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i) {
    gl.BindTexture(GL_TEXTURE_3D, m_buffers[i].m_glTexture);
    if (f.usesCompressedCalls()) {
      const uint32_t w = RoundUnlessPowerOfTwo(width), h = RoundUnlessPowerOfTwo(height),
                     d = RoundUnlessPowerOfTwo(depth);
      // Sub-image calls take the compressed format in the format argument; this works because the
      // DXT entries of the format table hold the same value in m_glFormat and m_glInternalFormat.
      gl.CompressedTexSubImage3D(GL_TEXTURE_3D, level, 0, 0, 0, w, h, d, f.m_glFormat, d * f.levelSize(w, h),
                                 nullptr);
    } else {
      gl.TexSubImage3D(GL_TEXTURE_3D, level, 0, 0, 0, width, height, depth, f.m_glFormat, f.m_glType, nullptr);
    }
  }
}

// ---- cube maps

PTextureCubeMapGL::~PTextureCubeMapGL() {
  waitUntilNotBusy();  // no bound: a destructor cannot refuse
  if (hasGLTexture()) releaseGLTextures();
}

PResult PTextureCubeMapGL::createGLTextures() {
  PRenderInterfaceLock lock;
  return createRing(GL_TEXTURE_CUBE_MAP);
}

PResult PTextureCubeMapGL::releaseGLTextures() {
  if (!hasGLTexture()) return PE_NOERROR;
  if (!waitUntilNotBusy(kBusyWaits)) return PE_RESOURCE_UNAVAILABLE;
  PRenderInterfaceLock lock;
  deleteRing();
  return PE_NOERROR;
}

PResult PTextureCubeMapGL::setBufferCount(uint32_t count) { return resizeRing(count); }

// The target argument is not used: createRing binds the cube as a whole, while storage is
// specified through the separate face targets.
void PTextureCubeMapGL::allocateLevels(uint32_t) {
  const PTextureFormatGL& f = glFormat();
  const PGLDispatch& gl = PGL::Get();
  const uint32_t levels = hasAutoMip() ? 0 : m_mipmapCount;
  for (uint32_t face = 0; face < 6; ++face) {
    uint32_t s = m_size;
    for (uint32_t i = 0; i <= levels; ++i, s = Half(s)) {
      // GL numbers the face targets consecutively as +X, -X, +Y, -Y, +Z, -Z, so face 3 is -Y.
      const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
      if (f.usesCompressedCalls())
        gl.CompressedTexImage2D(target, i, f.m_glInternalFormat, s, s, 0, f.levelSize(s, s), nullptr);
      else
        gl.TexImage2D(target, i, f.m_glInternalFormat, s, s, 0, f.m_glFormat, f.m_glType, nullptr);
    }
  }
}

// The face must be 0 to 5, as it is added to the first face target unchecked. Binding uses the
// cube target and only the upload names the face.
void PTextureCubeMapGL::uploadLevel(uint32_t face, uint32_t level, uint32_t size) {
  const PTextureFormatGL& f = glFormat();
  const PGLDispatch& gl = PGL::Get();
  const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
  for (uint32_t i = 0; i < m_buffers.getCount(); ++i) {
    gl.BindTexture(GL_TEXTURE_CUBE_MAP, m_buffers[i].m_glTexture);
    if (f.usesCompressedCalls()) {
      const uint32_t s = RoundUnlessPowerOfTwo(size);
      gl.CompressedTexImage2D(target, level, f.m_glInternalFormat, s, s, 0, f.levelSize(s, s), nullptr);
    } else {
      gl.TexSubImage2D(target, level, 0, 0, size, size, f.m_glFormat, f.m_glType, nullptr);
    }
  }
}

// ---- 2D mapping

namespace {
// Moves up to the next multiple of 16: 20 becomes 32, while 16 stays.
uint32_t RoundUp16(uint32_t n) { return (n + 15u) & ~15u; }
}  // namespace

// Stores byte offsets in the address fields, to be turned into pointers once the buffer is mapped.
// For a 16x16 RGBA8 texture with five mapped levels the offsets are 0, 1024, 1280, 1344 and 1360,
// and the size is 1376 because the last 4 bytes are padded to 16.
PResult PTexture2DGL::layOutLevels(PTextureMapInfo& info, uint32_t* bufferSize) const {
  const uint32_t levels = mappedLevelCount();
  if (levels > PTextureMapInfo::kMaxLevels) return PE_INVALID_ARGUMENT;
  info.m_word = 0;
  uint32_t offset = 0, w = m_width, h = m_height;
  for (uint32_t i = 0; i < PTextureMapInfo::kMaxLevels; ++i) {
    if (i >= levels) {
      // Slots past the last level are cleared, so a reused record keeps no addresses from an
      // earlier mapping.
      info.m_levels[i] = PTextureMapInfo::Level{};
      continue;
    }
    info.m_levels[i].m_address = reinterpret_cast<void*>(static_cast<uintptr_t>(offset));
    info.m_levels[i].m_rowPitch = m_format->rowPitch(w);
    offset = RoundUp16(offset + m_format->levelSize(w, h));
    w = Half(w);
    h = Half(h);
  }
  *bufferSize = offset;
  return PE_NOERROR;
}

namespace {
// Offsets of a laid-out record become addresses inside the mapped buffer.
void OffsetsToAddresses(PTextureMapInfo& info, uint32_t levels, unsigned char* base) {
  // Must run exactly once per layout, since a second pass would add the base again. Levels must
  // not exceed the count that was laid out.
  for (uint32_t i = 0; i < levels; ++i)
    info.m_levels[i].m_address = base + reinterpret_cast<uintptr_t>(info.m_levels[i].m_address);
}
}  // namespace

// Hands out an empty write buffer, not the current texels; a caller that leaves part of it
// unwritten uploads undefined data. The ring index is not needed until unmap, which picks the
// texture to fill.
PResult PTexture2DGL::map(uint32_t, PTextureMapInfo& info) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  uint32_t size = 0;
  PResult result = layOutLevels(info, &size);
  if (result != PE_NOERROR) return result;
  const PGLDispatch& gl = PGL::Get();
  gl.GenBuffers(1, &info.m_buffer);
  if (info.m_buffer == 0) return PE_UNKNOWN;
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, info.m_buffer);
  gl.BufferData(GL_PIXEL_UNPACK_BUFFER, size, nullptr, GL_STATIC_DRAW);
  auto* base = static_cast<unsigned char*>(gl.MapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY));
  if (!base) return PE_UNKNOWN;
  OffsetsToAddresses(info, mappedLevelCount(), base);
  // The mapping outlives the binding. Left bound, this buffer would make later uploads read their
  // data pointers as offsets into it.
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  PRenderInterface::GetInstance().forgetTextureUploadBinding();
  return PE_NOERROR;
}

PResult PTexture2DGL::unmap(uint32_t ringIndex, PTextureMapInfo& info) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  const uint32_t name = ringIndex < m_buffers.getCount() ? m_buffers[ringIndex].m_glTexture : 0;
  gl.BindBuffer(GL_PIXEL_UNPACK_BUFFER, info.m_buffer);
  // Uploads go to this one entry, unlike uploadLevel, which fills the whole ring.
  gl.BindTexture(m_glTarget, name);
  const uint32_t levels = std::min(mappedLevelCount(), PTextureMapInfo::kMaxLevels);
  // Level 0 was laid out at offset 0, so its address is also the start of the mapping, and
  // subtracting it gives back the offset of any level.
  const auto* base = static_cast<unsigned char*>(info.m_levels[0].m_address);
  // GL refuses to read from a buffer that is still mapped, so this must come before the uploads.
  // The addresses in info may now serve only for the subtraction below.
  gl.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
  const PTextureFormatGL& f = glFormat();
  uint32_t w = m_width, h = m_height;
  for (uint32_t i = 0; i < levels; ++i, w = Half(w), h = Half(h)) {
    const void* offset = reinterpret_cast<const void*>(
        static_cast<uintptr_t>(static_cast<const unsigned char*>(info.m_levels[i].m_address) - base));
    // Each level is specified in full and not patched, so this also works on a texture that has no
    // storage yet.
    if (f.usesCompressedCalls())
      gl.CompressedTexImage2D(m_glTarget, i, f.m_glInternalFormat, RoundUnlessPowerOfTwo(w), RoundUnlessPowerOfTwo(h),
                              0, f.levelSize(w, h), offset);
    else
      gl.TexImage2D(m_glTarget, i, f.m_glInternalFormat, w, h, 0, f.m_glFormat, f.m_glType, offset);
  }
  // GL keeps the storage alive until the uploads already issued have finished with it, so deleting
  // right away is allowed.
  gl.DeleteBuffers(1, &info.m_buffer);
  info.m_buffer = 0;
  // The delete left unpack buffer 0 bound: the cache must say so.
  PRenderInterface::GetInstance().forgetTextureUploadBinding();
  return PE_NOERROR;
}

// Copies the levels of one ring entry into a new pack buffer and maps that. The caller sees a
// snapshot: later changes to the texture do not show in it.
PResult PTexture2DGL::mapForRead(uint32_t ringIndex, PTextureMapInfo& info, uint32_t access) {
  PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  const PGLDispatch& gl = PGL::Get();
  gl.BindTexture(m_glTarget, ringIndex < m_buffers.getCount() ? m_buffers[ringIndex].m_glTexture : 0);
  uint32_t size = 0;
  PResult result = layOutLevels(info, &size);
  if (result != PE_NOERROR) return result;
  gl.GenBuffers(1, &info.m_buffer);
  if (info.m_buffer == 0) return PE_UNKNOWN;
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, info.m_buffer);
  gl.BufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STATIC_DRAW);
  const PTextureFormatGL& f = glFormat();
  const uint32_t levels = mappedLevelCount();
  for (uint32_t i = 0; i < levels; ++i) {
    // Still an offset at this point, which is what GL expects while a pack buffer is bound.
    // Converting to addresses before this loop would send the copies to the wrong place.
    void* offset = info.m_levels[i].m_address;
    if (f.usesCompressedCalls())
      gl.GetCompressedTexImage(m_glTarget, i, offset);
    else
      gl.GetTexImage(m_glTarget, i, f.m_glFormat, f.m_glType, offset);
  }
  // Mapping makes the CPU wait until the copies above have landed in the buffer.
  auto* base = static_cast<unsigned char*>(gl.MapBuffer(GL_PIXEL_PACK_BUFFER, access));
  if (!base) return PE_UNKNOWN;
  OffsetsToAddresses(info, levels, base);
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return PE_NOERROR;
}

// Uploads nothing, so changes made through a read mapping never reach the texture. The buffer goes
// back through the render interface.
PResult PTexture2DGL::unmapRead(uint32_t, PTextureMapInfo& info) {
  PRenderInterface& renderInterface = PRenderInterface::GetInstance();
  PRenderInterfaceLock lock;
  renderInterface.releaseTextureReadBuffer(info.m_buffer);
  return PE_NOERROR;
}
