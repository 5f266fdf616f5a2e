// The texture format set and its registration.
#include "Kavex/Rendering/PTextureFormat.h"

#include <GL/glew.h>

#include <cstring>

namespace {

// Indexed directly by format id; a slot is null until a format with that id registers. The table
// and the list below only point at formats and do not own them.
PTextureFormatBase* s_idTable[PTextureFormatBase::kIdCount] = {};
PTextureFormatBase* s_first = nullptr;

// These bits are worked out from the id in ChannelsOf; the constructor masks them out of the flags
// it is given.
constexpr uint32_t kRed = 0x0200, kGreen = 0x0400, kBlue = 0x0800, kAlpha = 0x1000, kDepthBit = 0x2000,
                   kStencil = 0x4000;

// Compressed formats are given as an average per pixel: DXT1 has 4 bits, so a 4x4 block is 8
// bytes. The array covers ids 0 to 35 by position, so its order must follow the ids.
uint32_t BitsOf(uint32_t id) {
  static const uint32_t kBits[] = {8,  8,  16, 16, 16, 16, 32, 32, 16, 16, 16, 32,  32, 32, 64, 4,  8, 8,
                                   0,  0,  0,  0,  64, 128, 16, 16, 32, 32, 32, 32, 64, 64, 16, 32, 32, 32};
  if (id < sizeof kBits / sizeof kBits[0]) return kBits[id];
  if (id == 38) return 12;
  // Reached by ids 36, 37, 39 and 40; from 41 on, UNKNOWN included, the size is 0.
  if (id <= 40) return 32;
  return 0;
}

uint32_t ChannelsOf(uint32_t id) {
  const uint32_t rgb = kRed | kGreen | kBlue, rgba = rgb | kAlpha;
  switch (id) {
    // Luminance formats count as red, green and blue, because the one stored value is read as all
    // three.
    case 0: case 4: case 10: case 25: case 27: return rgb;
    case 1: case 5: return kAlpha;
    case 3: case 7: case 28: case 30: return kRed | kGreen;
    case 24: case 26: return kRed;
    case 32: case 33: case 35: return kDepthBit;
    case 34: return kDepthBit | kStencil;
    // Listed so that these ids, which also have 0 bits, do not fall into the default and claim
    // four channels.
    case 18: case 19: case 20: case 21: return 0;
    default: return id <= 40 ? rgba : 0;
  }
}

// The ranges do not overlap, so an id gets at most one of these flags, and plain integer colour
// formats get none.
uint32_t KindOf(uint32_t id) {
  uint32_t flags = 0;
  if (id >= 15 && id <= 17) flags |= kFormatCompressed;
  if (id >= 32 && id <= 35) flags |= kFormatDepth;
  if (id >= 22 && id <= 31) flags |= kFormatFloat;
  return flags;
}

// Both values pass through the constructor's mask unchanged.
constexpr uint32_t kColor = 0x78, kDepth = 0x48;

// Constructed in table order; registered by RegisterTextureFormats.
PTextureFormatGL s_formats[] = {
    {"L8", 0, kColor, GL_LUMINANCE, GL_INTENSITY, GL_UNSIGNED_BYTE, 1},
    {"A8", 1, kColor, GL_LUMINANCE, GL_INTENSITY, GL_UNSIGNED_BYTE, 1},
    {"LA8", 2, kColor, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
    {"RG8", 3, kColor, GL_RG, GL_RG8, GL_UNSIGNED_BYTE, 2},
    {"L16", 4, kColor, GL_LUMINANCE, GL_INTENSITY16, GL_UNSIGNED_SHORT, 1},
    {"A16", 5, kColor, GL_LUMINANCE, GL_INTENSITY16, GL_UNSIGNED_SHORT, 1},
    {"LA16", 6, kColor, GL_LUMINANCE_ALPHA, GL_LUMINANCE16_ALPHA16, GL_UNSIGNED_SHORT, 2},
    {"RG16", 7, kColor, GL_RG, GL_RG16, GL_UNSIGNED_SHORT, 2},
    {"ARGB1555", 8, kColor, GL_BGRA, GL_RGB5_A1, GL_UNSIGNED_SHORT_1_5_5_5_REV, 4},
    {"ARGB4444", 9, kColor, GL_BGRA, GL_RGBA4, GL_UNSIGNED_SHORT_4_4_4_4_REV, 4},
    {"RGB565", 10, kColor, GL_RGB, GL_RGB5, GL_UNSIGNED_SHORT_5_6_5, 3},
    {"RGBA8", 11, kColor, GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE, 4},
    {"ARGB8", 12, kColor, GL_BGRA, GL_RGBA8, GL_UNSIGNED_BYTE, 4},
    {"A2RGB10", 13, kColor, GL_BGRA, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4},
    {"RGBA16", 14, kColor, GL_RGBA, GL_RGBA16, GL_UNSIGNED_SHORT, 4},
    {"DXT1", 15, kColor, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_UNSIGNED_BYTE, 0},
    {"DXT3", 16, kColor, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_UNSIGNED_BYTE, 0},
    {"DXT5", 17, kColor, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_UNSIGNED_BYTE, 0},
    {"RGBA16F", 22, kColor, GL_RGBA, GL_RGBA16F_ARB, GL_HALF_FLOAT, 4},
    {"RGBA32F", 23, kColor, GL_RGBA, GL_RGBA32F_ARB, GL_FLOAT, 4},
    {"R16F", 24, kColor, GL_LUMINANCE, GL_LUMINANCE16F_ARB, GL_HALF_FLOAT, 1},
    {"L16F", 25, kColor, GL_LUMINANCE, GL_LUMINANCE16F_ARB, GL_HALF_FLOAT, 1},
    {"R32F", 26, kColor, GL_LUMINANCE, GL_LUMINANCE32F_ARB, GL_FLOAT, 1},
    {"L32F", 27, kColor, GL_LUMINANCE, GL_LUMINANCE32F_ARB, GL_FLOAT, 1},
    {"RG16F", 28, kColor, GL_RG, GL_RG16F, GL_HALF_FLOAT, 2},
    {"LA16F", 29, kColor, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA16F_ARB, GL_HALF_FLOAT, 2},
    {"RG32F", 30, kColor, GL_RG, GL_RG32F, GL_FLOAT, 2},
    {"LA32F", 31, kColor, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA32F_ARB, GL_FLOAT, 2},
    {"DEPTH16", 32, kDepth, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, 1},
    {"DEPTH24", 33, kDepth, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT24, GL_UNSIGNED_INT, 1},
    {"DEPTH24S8", 34, kDepth, GL_DEPTH_STENCIL, GL_DEPTH24_STENCIL8, GL_UNSIGNED_INT_24_8, 1},
    {"DEPTH32", 35, kDepth, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT32, GL_UNSIGNED_INT, 1},
    {"UNKNOWN", 41, 0, 0, 0, 0, 0},
};

}  // namespace

// Size, kind and channels follow from the id alone. The mask clears 0x7E07, which covers the
// channel bits, so a caller cannot set those by hand: DXT1 passes 0x78 and gains the compressed
// flag plus 0x1E00 for RGBA.
PTextureFormatBase::PTextureFormatBase(const char* name, uint32_t id, uint32_t registrationFlags)
    : m_name(name),
      m_id(id),
      m_bitsPerPixel(BitsOf(id)),
      m_flags((registrationFlags & 0xFFFF81F8u) | KindOf(id) | ChannelsOf(id)) {}

PResult PTextureFormatBase::registerFormat() {
  if (m_id < kIdCount) s_idTable[m_id] = this;
  if (!m_name) return PE_INSUFFICIENT_DATA;
  // Names must be unique in the list. Registering the same object twice also stops here on its own
  // name, which keeps m_next from pointing back at itself.
  for (PTextureFormatBase* f = s_first; f; f = f->m_next)
    if (f->m_name && std::strcmp(f->m_name, m_name) == 0) return PE_NAME_EXISTS;
  m_next = s_first;
  s_first = this;
  return PE_NOERROR;
}

PResult PTextureFormatBase::unregisterFormat() {
  if (m_id < kIdCount) s_idTable[m_id] = nullptr;
  // Walks the links and not the nodes, so removing the head needs no special case. A format that
  // is not in the list is passed over without an error.
  for (PTextureFormatBase** link = &s_first; *link; link = &(*link)->m_next)
    if (*link == this) {
      *link = m_next;
      // Cleared so the format no longer leads into the list.
      m_next = nullptr;
      break;
    }
  return PE_NOERROR;
}

uint32_t PTextureFormatBase::levelSize(uint32_t width, uint32_t height) const {
  // Whole blocks are stored even for partly covered edges: a 5x5 DXT1 level counts as 8x8 and
  // takes 32 bytes.
  if (isCompressed()) {
    width = (width + 3) & ~3u;
    height = (height + 3) & ~3u;
  }
  // The bit count needs 64 bits before the division: 8192x8192 at 64 bits per pixel is 2^32 bits,
  // though only 536870912 bytes.
  return static_cast<uint32_t>(static_cast<uint64_t>(width) * height * m_bitsPerPixel / 8);
}

// For compressed formats this is the pitch of a row of blocks, covering four pixel rows: a DXT1
// width of 8 gives two 8-byte blocks, 16 bytes. Code that steps by it must count block rows.
uint32_t PTextureFormatBase::rowPitch(uint32_t width) const {
  if (isCompressed()) return ((width + 3) & ~3u) * m_bitsPerPixel / 8 * 4;
  return width * m_bitsPerPixel / 8;
}

// Newest first, since registration adds at the head; follow m_next for the rest.
PTextureFormatBase* PTextureFormatBase::GetFirstRegistered() { return s_first; }

PTextureFormatBase* PTextureFormatBase::GetById(uint32_t id) { return id < kIdCount ? s_idTable[id] : nullptr; }

// Goes through the semantic descriptor and does not search the linked list here.
PTextureFormatBase* PTextureFormatBase::FindByName(const char* name) {
  return GetSemanticDescriptor()->getSemanticForString(name);
}

PNamedSemanticDescriptorForType<PTextureFormatBase>* PTextureFormatBase::GetSemanticDescriptor() {
  return PNamedSemanticDescriptorForType<PTextureFormatBase>::GetDescriptor();
}

// The count is optional. The result points at static storage, which the caller must not free.
const PTextureFormatGL* GetTextureFormatTable(uint32_t* count) {
  if (count) *count = sizeof s_formats / sizeof s_formats[0];
  return s_formats;
}

// Relies on UNKNOWN being the last table entry, so new formats must go above it. It does not
// depend on registration, so texture constructors can use it before that.
const PTextureFormatGL* GetUnknownTextureFormat() { return &s_formats[sizeof s_formats / sizeof s_formats[0] - 1]; }

// Stops at the first failure and leaves the earlier formats registered. A second call without
// unregistering fails at once, as L8 is already listed.
PResult RegisterTextureFormats() {
  for (PTextureFormatGL& format : s_formats) {
    PResult result = format.registerFormat();
    if (result != PE_NOERROR) return result;
  }
  return PE_NOERROR;
}

PResult UnregisterTextureFormats() {
  // Also clears up after a registration that stopped halfway, because unregistering an unlisted
  // format is not an error.
  for (PTextureFormatGL& format : s_formats) format.unregisterFormat();
  return PE_NOERROR;
}
