#pragma once
// Texture formats: the closed set of 33 pixel formats, a named semantic
// found by name (cluster files store a texture's format by name) or by id.
//
// m_flags: bit 0 block-compressed (4 x 4 blocks), 1 depth, 2 floating point;
// bits 3-8 and 15-31 from the registration argument (0x78 for colour
// formats, 0x48 for depth, 0 for "UNKNOWN"; bit 6 = renderable); bits 9-14
// red, green, blue, alpha, depth, stencil.
#include <cstdint>

#include "Kavex/Core/PNamedSemantic.h"
#include "Kavex/Core/PResult.h"

enum PTextureFormatFlag : uint32_t {
  kFormatCompressed = 0x0001,
  kFormatDepth = 0x0002,
  kFormatFloat = 0x0004,
  kFormatRenderable = 0x0040,
};

class PTextureFormatBase {
 public:
  static constexpr const char* kTypeName = "PTextureFormatBase";
  static constexpr uint32_t kIdCount = 42;
  static constexpr uint32_t kUnknownId = 41;

  PTextureFormatBase(const char* name, uint32_t id, uint32_t registrationFlags);

  // 17 without a name, 18 for a name already registered; the id table
  // entry is written first either way.
  PResult registerFormat();
  PResult unregisterFormat();

  bool isCompressed() const { return (m_flags & kFormatCompressed) != 0; }
  // Byte size and row pitch of a w x h level (compressed: rounded to 4 x 4).
  uint32_t levelSize(uint32_t width, uint32_t height) const;
  uint32_t rowPitch(uint32_t width) const;

  static PTextureFormatBase* GetFirstRegistered();
  static PTextureFormatBase* GetById(uint32_t id);
  static PTextureFormatBase* FindByName(const char* name);
  static PNamedSemanticDescriptorForType<PTextureFormatBase>* GetSemanticDescriptor();

  const char* m_name;
  PTextureFormatBase* m_next = nullptr;
  uint32_t m_id;
  uint32_t m_bitsPerPixel;
  uint32_t m_flags;
};

class PTextureFormatGL : public PTextureFormatBase {
 public:
  PTextureFormatGL(const char* name, uint32_t id, uint32_t registrationFlags, uint32_t glFormat,
                   uint32_t glInternalFormat, uint32_t glType, uint32_t componentCount)
      : PTextureFormatBase(name, id, registrationFlags),
        m_glFormat(glFormat),
        m_glInternalFormat(glInternalFormat),
        m_glType(glType),
        m_componentCount(componentCount) {}
  bool usesCompressedCalls() const { return m_glInternalFormat >= 0x83F1 && m_glInternalFormat <= 0x83F3; }

  uint32_t m_glFormat;
  uint32_t m_glInternalFormat;
  uint32_t m_glType;
  uint32_t m_componentCount;
};

// The 33 formats in table order.
const PTextureFormatGL* GetTextureFormatTable(uint32_t* count);
// "UNKNOWN": the format of a texture that has not been given one.
const PTextureFormatGL* GetUnknownTextureFormat();
PResult RegisterTextureFormats();
PResult UnregisterTextureFormats();
// The GL description of a format (every registered format carries one).
inline const PTextureFormatGL& GLFormatOf(const PTextureFormatBase* format) {
  return *static_cast<const PTextureFormatGL*>(format);
}
