#pragma once
// Sampler states: how a shader reads a texture (filters, wraps, LOD range,
// anisotropy, depth comparison). Settings are open until create; created
// states refuse every setter (22) until release.
//
// This back end has no sampler objects: the entry-point table holds
// fallbacks (GenSamplers answers name 1), and states reach the GPU as the
// texture parameters of each bound texture (applyToBoundTexture).
// Filters outside 0-5, magnification filters outside 0-1 and wraps outside
// 0-4 are refused with 5 by the setters and by create.
#include <cstdint>

#include "Kavex/Core/PResult.h"
#include "Kavex/Core/PType.h"

class PSamplerStateBase : public PBase {
 public:
  enum PSamplerStateFilterFormatType : uint32_t {
    Nearest = 0,
    Linear = 1,
    NearestMipmapNearest = 2,
    LinearMipmapNearest = 3,
    NearestMipmapLinear = 4,
    LinearMipmapLinear = 5,
  };
  enum PSamplerStateWrapFormatType : uint32_t {
    Clamp = 0,
    Repeat = 1,
    ClampToEdge = 2,
    ClampToBorder = 3,
    MirroredRepeat = 4,
  };
  static constexpr uint32_t kFlagCompare = 0x40;
  static constexpr uint32_t kFlagCreated = 0x80;

  // Script-callable, bound in this order (the enumerations are registered
  // under their full names at bind time).
  PResult setMinFilter(PSamplerStateFilterFormatType filter);
  PResult setMagFilter(PSamplerStateFilterFormatType filter);
  PResult setWrapS(PSamplerStateWrapFormatType wrap);
  PResult setWrapT(PSamplerStateWrapFormatType wrap);
  PResult setWrapR(PSamplerStateWrapFormatType wrap);
  PResult setLodBias(float bias);
  PResult setMaxAnisotropy(float anisotropy);
  PResult setBorderColor(uint32_t color);
  PResult setBaseLevel(uint32_t level);
  PResult setMaxLevel(uint32_t level);
  PResult setEnableCompare(bool enable);
  bool isCreated() const { return (m_flags & kFlagCreated) != 0; }
  // True when every filter and wrap lies inside its table.
  bool hasValidModes() const;

  // Reflected class "PSamplerStateBase" (members in layout order).
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint8_t m_minFilter = LinearMipmapLinear;
  uint8_t m_magFilter = Linear;
  uint8_t m_wrapS = Repeat;
  uint8_t m_wrapT = Repeat;
  uint8_t m_wrapR = Repeat;
  float m_lodBias = 0.0f;
  float m_maxAnisotropy = 1.0f;
  uint32_t m_borderColor = 0;
  uint32_t m_baseLevel = 0;
  uint32_t m_maxLevel = 1024;
  uint32_t m_flags = 0;
};

// The sampler entry points of the back end.
struct SamplerEntryPoints {
  void (*SamplerParameteri)(uint32_t sampler, uint32_t parameter, int32_t value) = nullptr;
  void (*SamplerParameterf)(uint32_t sampler, uint32_t parameter, float value) = nullptr;
  void (*GenSamplers)(int32_t count, uint32_t* names) = nullptr;
  void (*DeleteSamplers)(int32_t count, const uint32_t* names) = nullptr;
  void (*BindSampler)(uint32_t unit, uint32_t sampler) = nullptr;
};

class PSamplerStateGL : public PSamplerStateBase {
 public:
  PSamplerStateGL() = default;
  PSamplerStateGL(const PSamplerStateGL&) = default;
  PSamplerStateGL& operator=(const PSamplerStateGL&) = default;
  ~PSamplerStateGL() { release(); }

  // 0 (also when it exists), 5 for a mode outside its table, 14 when no
  // name is given.
  PResult create();
  PResult release();
  PResult applySamplerParameters() const;
  PResult applyToBoundTexture(uint32_t target) const;

  static PResult InitializeEntryPoints(SamplerEntryPoints& table);
  static SamplerEntryPoints& GetEntryPoints();
  // True when BindSampler is present and not the fallback.
  static bool SamplerObjectsUsable();

  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint32_t m_samplerObject = 0;
};

class PSamplerState : public PSamplerStateGL {
 public:
  static class PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};
