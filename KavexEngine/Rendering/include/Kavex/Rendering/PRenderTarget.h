#pragma once
// Render targets: a texture made drawable, optionally through a multisampled
// renderbuffer that is resolved into the texture when the target is
// replaced after drawing. The renderer records attachments per slot (four
// colour, one depth); the render interface keeps its own bound entries and
// builds one framebuffer from them when a scene begins.
#include <cstdint>

#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PTexture.h"

// Reflected: "PRenderTargetBase" (abstract, alignment 16; m_msaaType,
// m_renderTargetFlags), "PRenderTargetGL" (abstract, bound with the GL
// classes), "PRenderTarget" (built over PTexture2D's fallback object).
class alignas(16) PRenderTargetBase : public PBase {
 public:
  enum Kind : uint8_t { kKind2D = 0, kKindVolume = 1, kKindCube = 2 };
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  explicit PRenderTargetBase(PTexture2D* texture) { attach(texture, kKind2D); }
  explicit PRenderTargetBase(PTexture3D* texture) { attach(texture, kKindVolume); }
  explicit PRenderTargetBase(PTextureCubeMap* texture) { attach(texture, kKindCube); }
  ~PRenderTargetBase() { unsetTexture(); }
  PRenderTargetBase(const PRenderTargetBase&) = delete;
  PRenderTargetBase& operator=(const PRenderTargetBase&) = delete;

  void unsetTexture();
  // 21 without texture, 20 for a volume target; cube targets answer their size twice.
  PResult getSize(uint32_t& width, uint32_t& height) const;
  PTexture2D* texture2D() const { return m_kind == kKind2D ? static_cast<PTexture2D*>(m_texture) : nullptr; }

  PTextureCommonBase* m_texture = nullptr;
  uint8_t m_kind = kKind2D;
  uint8_t m_msaaType = 0;  // 0 none; else samples (5 means 4)
  int32_t m_renderTargetFlags = 1;  // bit 0: resolve when unbound after drawing

 private:
  void attach(PTextureCommonBase* texture, Kind kind);
};

class PRenderTargetGL : public PRenderTargetBase {
 public:
  using PRenderTargetBase::PRenderTargetBase;
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The renderbuffer goes with its target (under the render-interface lock).
  ~PRenderTargetGL();
  uint32_t m_renderbuffer = 0;
};

class PRenderTarget : public PRenderTargetGL {
 public:
  using PRenderTargetGL::PRenderTargetGL;
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // A 2D target over PTexture2D's fallback object; false when there is none.
  static bool ConstructDefaultInstance(void* memory);
};

struct PRenderTargetAttachment {
  PRenderTarget* m_renderTarget = nullptr;
  uint32_t m_faceOrSlice = 0;
  uint32_t m_mipLevel = 0;
  uint32_t m_reserved = 0;
  PRenderTargetAttachment() = default;
  PRenderTargetAttachment(PRenderTarget* target, uint32_t mipLevel) : m_renderTarget(target), m_mipLevel(mipLevel) {}
  PRenderTargetAttachment(PRenderTarget* target, uint32_t faceOrSlice, uint32_t mipLevel)
      : m_renderTarget(target), m_faceOrSlice(faceOrSlice), m_mipLevel(mipLevel) {}
};

struct PRenderTargetConfig {
  PRenderTargetAttachment m_color[4];
  PRenderTargetAttachment m_depth;
  uint8_t m_colorEnableMask = 0;
  uint8_t m_depthEnabled = 0;

  // The MSAA check, then the size check; 0 or 21 (warnings at level 2).
  PResult validate() const;
  PResult checkColorFormats() const;
};

// The blit filter of a copy filter index (0, 2, 4 nearest; 1, 3, 5 linear).
uint32_t BlitFilter(uint32_t index);
