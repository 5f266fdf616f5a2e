#pragma once
// Context switches: draw-time conditions (lights and shadows, instancing,
// orthographic camera, shader level of detail, level-of-detail blending)
// that each write their value as key words. The concatenated words of an
// effect's switches form the key of the compiled permutation a draw needs.
// A switch can also list every key it produces and turn a key back into the
// "-D" compiler defines its shaders are built with.
//
// Switches are dynamic named values: five built-in static switches, and
// plain switches made on demand for unknown names (names under 64
// characters; lookups through the dynamic descriptor ignore case).
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PNamedSemantic.h"
#include "Kavex/Core/PString.h"

class PLight;
class PLightType;
class PShadowCasterType;
class PCamera;

// The render context of the application that the switches read.
struct PApplicationRenderContext {
  PArray<PLight*> m_lights;
  uint32_t m_lodBlendFlag = 0;
  uint32_t m_currentViewIndex = 0;
};

// What the switches read of an effect.
struct PContextSwitchEffect {
  uint32_t m_supportedLightMask = 0;
  uint32_t m_supportedShadowCasterMask = 0;
  const PLightType* const* m_supportedLightTypes = nullptr;
  uint32_t m_supportedLightTypeCount = 0;
  const PShadowCasterType* const* m_supportedShadowCasterTypes = nullptr;
  uint32_t m_supportedShadowCasterTypeCount = 0;
  uint32_t m_maxLightCount = 0;
  uint32_t m_numSupportedShaderLODLevels = 0;
};

// What the switches read of one draw: the application's render context,
// the mesh instance's level of detail, and the mesh-instance render
// context's camera and instance segment.
struct PContextSwitchDraw {
  const PApplicationRenderContext* m_renderContext = nullptr;
  bool m_hasMeshInstanceContext = false;
  const PCamera* m_camera = nullptr;
  const void* m_instanceSegment = nullptr;
  bool m_hasLODLevel = false;
  uint32_t m_shaderLODLevel = 0;   // the LOD group's current shader level
  float m_lodBlendFactor = 0.0f;   // the level's blend factor for the current view
};

// The lights a draw keeps (filled by the lights switch).
struct PContextSwitchLightOutput {
  static constexpr uint32_t kMaxLights = 4;
  PLight* m_lights[kMaxLights] = {};
  uint32_t m_count = 0;
};

// One segment of a batch recorded on a worker: what the calling thread
// selected for it (a null shader: the segment draws nothing).
struct PMeshInstanceBatchEntry {
  class PEffectVariant* m_variant = nullptr;
  const class PShader* m_shader = nullptr;
  PContextSwitchLightOutput m_lights;
  class PMaterial* m_material = nullptr;
};

using PContextSwitchKey = PArray<PUInt32>;

class PContextSwitch {
 public:
  static constexpr const char* kTypeName = "PContextSwitch";
  PContextSwitch(const char* name, uint32_t packedWordCount);
  virtual ~PContextSwitch();
  PContextSwitch(const PContextSwitch&) = delete;
  PContextSwitch& operator=(const PContextSwitch&) = delete;

  // Every key the switch can write for the effect; 13 when memory runs out.
  virtual PResult enumerateKeys(const PContextSwitchEffect& effect, PArray<PContextSwitchKey>& keys) const;
  // Writes the key at the cursor and advances it; never fails.
  virtual PResult packValue(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw, uint32_t*& cursor,
                            PContextSwitchLightOutput* lights) const;
  // Reads a key at the cursor (advancing it) and stores its defines.
  virtual PResult getCompileOptions(const uint32_t*& cursor, const void* unused, PArray<PString>& options) const;

  bool isRegistered() const { return m_packedWordCount != 0; }

  // Registry: newest first, and the sum of the registered switches' word counts.
  static PContextSwitch*& ListHead();
  static PContextSwitch* GetFirstRegistered() { return ListHead(); }
  static uint32_t GetPackedWordTotal();
  static PFreeListAllocator& ValuePool();
  static PFreeListAllocator& NamePool();
  static bool& WarningFlag();
  static PContextSwitch* ConstructOnDemand(void* record, const char* name);
  static PNamedSemanticDescriptorForDynamicType<PContextSwitch>* GetType();
  // Exact, case-sensitive name search among the registered switches.
  static PContextSwitch* FindStatic(const char* name);

  const char* m_name;
  PContextSwitch* m_next = nullptr;
  uint32_t m_zero = 0;
  uint32_t m_packedWordCount = 0;
  bool m_enabled = true;

 protected:
  // The one-word value of a single-word switch.
  virtual uint32_t value(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw) const;
};

class PContextSwitchShaderOrthoCamera : public PContextSwitch {
 public:
  PContextSwitchShaderOrthoCamera() : PContextSwitch("ORTHO_CAMERA", 1) {}

 protected:
  uint32_t value(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw) const override;
};

class PContextSwitchShaderLODLevel : public PContextSwitch {
 public:
  PContextSwitchShaderLODLevel() : PContextSwitch("SHADER_LOD_LEVEL", 1) {}
  PResult enumerateKeys(const PContextSwitchEffect& effect, PArray<PContextSwitchKey>& keys) const override;

 protected:
  uint32_t value(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw) const override;
};

class PContextSwitchInstancing : public PContextSwitch {
 public:
  PContextSwitchInstancing() : PContextSwitch("INSTANCING_ENABLED", 1) {}

 protected:
  uint32_t value(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw) const override;
};

class PContextSwitchLODBlend : public PContextSwitch {
 public:
  PContextSwitchLODBlend() : PContextSwitch("LOD_BLEND", 1) {}

 protected:
  uint32_t value(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw) const override;
};

class PContextSwitchLights : public PContextSwitch {
 public:
  static constexpr uint32_t kFieldBits = 10;
  PContextSwitchLights() : PContextSwitch("NUM_LIGHTS", 3) {}
  PResult enumerateKeys(const PContextSwitchEffect& effect, PArray<PContextSwitchKey>& keys) const override;
  PResult packValue(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw, uint32_t*& cursor,
                    PContextSwitchLightOutput* lights) const override;
  PResult getCompileOptions(const uint32_t*& cursor, const void* unused, PArray<PString>& options) const override;

  // Words of a key of n lights.
  static uint32_t KeyWords(uint32_t n) { return (kFieldBits * n + 35) / 32; }
  // Packs n sorted fields (light type id | shadow id << 5) at `key`.
  static void PackKey(uint32_t* key, const uint16_t* fields, uint32_t n);
  static uint16_t ReadField(const uint32_t* key, uint32_t k);
};

// The built-in switches (static objects, listed ORTHO_CAMERA first).
namespace PContextSwitches {
PContextSwitchLights& Lights();
PContextSwitchLODBlend& LODBlend();
PContextSwitchInstancing& Instancing();
PContextSwitchShaderLODLevel& ShaderLODLevel();
PContextSwitchShaderOrthoCamera& OrthoCamera();
}  // namespace PContextSwitches
