#pragma once
// Effects, their variants (one per combination of material switches) and
// materials.
//
// An effect's context-variant table holds one sorted key per compiled
// permutation; the key a draw's context switches write is found by binary
// search and its position selects the shader in every scene render pass of
// every variant. The switches themselves pack their words through the writer
// installed with PEffect::SetContextSwitchWriter (the draw recording's
// context switches); without one, a draw writes an empty key.
//
// Each registered pass type gets a lookup index at start-up; a loaded
// variant keeps one pass pointer per index in its instance list's extra
// memory, so the pass of a type is found with one index operation.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PString.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShadowCaster.h"

class PCluster;
class PInstanceList;
class PEffectVariant;
class PContextSwitch;

class PMaterialSwitch : public PBase {
 public:
  PMaterialSwitch() {}  // the leading word is left as it is
  PMaterialSwitch(const PMaterialSwitch& other) = default;
  PMaterialSwitch& operator=(const PMaterialSwitch& other);
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint32_t m_leading;
  PString m_name;
  PString m_value;
};

class PEffect : public PBase {
 public:
  // Writes the words of every context switch of the effect for one draw at
  // *cursor and advances it; a non-zero result stops the effect's writing.
  typedef PResult (*ContextSwitchWriter)(const PEffect& effect, const PContextSwitch* contextSwitch,
                                         const void* meshInstance, const void* renderContext, uint32_t*& cursor,
                                         void* lightOutput, const void* meshInstanceRenderContext);
  static void SetContextSwitchWriter(ContextSwitchWriter writer, uint32_t totalPackedWords);
  static uint32_t GetTotalPackedWordCount();

  PEffect() = default;
  PEffect(const PEffect&) = delete;
  PEffect& operator=(const PEffect& other);
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PResult writeContextSwitchValues(const void* meshInstance, const void* renderContext, uint32_t*& cursor,
                                   void* lightOutput, const void* meshInstanceRenderContext) const;
  // -1 when no permutation fits (or the table is empty).
  int32_t findContextVariantIndex(const void* meshInstance, const void* renderContext, void* lightOutput,
                                  const void* meshInstanceRenderContext) const;
  // Binary search of a key of `count` words.
  int32_t findContextVariantIndexForKey(const uint32_t* words, uint32_t count) const;
  // The first variant whose switches equal the list (texts compared), or null.
  PEffectVariant* findVariant(const PArray<PMaterialSwitch>& switches) const;

  uint32_t m_supportedLightMask = 0;
  uint32_t m_supportedShadowCasterMask = 0;
  PString m_effectFile;
  PArray<PEffectVariant*> m_effectVariants;
  PArray<const PLightType*> m_supportedLightTypes;
  PArray<const PShadowCasterType*> m_supportedShadowCasterTypes;
  PArray<const PContextSwitch*> m_contextSwitches;
  PArray<PNodeContext> m_contextVariantSwitches;
  PString m_effectSource;
  uint32_t m_maxLightCount = 0;
  uint32_t m_numSupportedShaderLODLevels = 0;
};

class PEffectVariant : public PBase {
 public:
  explicit PEffectVariant(PEffect* effect) : m_effect(effect) {}
  PEffectVariant(const PEffectVariant&) = delete;
  PEffectVariant& operator=(const PEffectVariant&) = delete;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);

  PSceneRenderPass* findSceneRenderPass(const PSceneRenderPassType* type);
  const PSceneRenderPass* findSceneRenderPass(const PSceneRenderPassType* type) const;
  // The lookup slot first, the linear search when it gives nothing.
  const PSceneRenderPass* getSceneRenderPass(const PSceneRenderPassType* type) const;
  PResult computeParameterBufferSizes(const PClassLayoutInterface& layout);

  // Numbers every registered pass type, newest first; 18 once frozen.
  static PResult InitializeSceneRenderPassLookup();
  // Numbers only the given types (null entries skipped); 18 once frozen, 1
  // for a null array with a non-zero count.
  static PResult SetSceneRenderPassLookupOrder(PSceneRenderPassType* const* types, uint32_t count);
  // After loading: each variant's lookup becomes its slice of the list's
  // extra memory. 7 when pass types are numbered and the list has none.
  static PResult FixupSceneRenderPassLookups(PInstanceList* list);
  static PResult FixObjectsAfterLoading(PInstanceList* list) { return FixupSceneRenderPassLookups(list); }
  static uint32_t GetSceneRenderPassLookupCount();
  static bool IsSceneRenderPassLookupFrozen();
  static void ResetSceneRenderPassLookupForTesting();

  PEffect* m_effect;
  PArray<PMaterialSwitch> m_switches;
  PArray<PSceneRenderPass> m_sceneRenderPasses;
  PArray<PSceneRenderPass*> m_sceneRenderPassLookup;
  uint16_t m_largestShaderPassCount = 0;
  PArray<PShaderParameterDefinition> m_tweakableShaderParameterDefinitions;
  PArray<PShaderParameterDefinition> m_untweakableShaderParameterDefinitions;
  uint16_t m_tweakableParameterBufferSize = 0;
  uint16_t m_untweakableParameterBufferSize = 0;
};

class PMaterial : public PBase {
 public:
  PMaterial(PEffectVariant* variant, PParameterBuffer* buffer) : m_effectVariant(variant), m_parameterBuffer(buffer) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);

  void setRemap(PSceneRenderPassType* from, PSceneRenderPassType* to) {
    m_remapFrom = from;
    m_remapTo = to;
  }
  void setEffectVariant(PEffectVariant* variant, PParameterBuffer* buffer) {
    m_effectVariant = variant;
    m_parameterBuffer = buffer;
  }
  // The type to look up for `type` (one remap at most).
  const PSceneRenderPassType* remap(const PSceneRenderPassType* type) const {
    return type == m_remapFrom ? m_remapTo : type;
  }
  // The draw path: the pass of the (remapped) type in the variant, then the
  // shader of the context variant; null when there is none.
  const PShader* findShader(const PSceneRenderPassType* type, int32_t contextVariantIndex) const {
    if (!m_effectVariant) return nullptr;
    const PSceneRenderPass* pass = m_effectVariant->getSceneRenderPass(remap(type));
    return pass ? pass->getShader(contextVariantIndex) : nullptr;
  }
  // A material and its zeroed parameter buffer, both objects of the
  // cluster; null (the cluster unchanged) when either cannot be made.
  static PMaterial* CreateInCluster(PEffectVariant* variant, PCluster* cluster);
  static PParameterBuffer* CreateParameterBufferInCluster(PEffectVariant* variant, PCluster* cluster);

  PEffectVariant* m_effectVariant;
  PParameterBuffer* m_parameterBuffer;
  PSceneRenderPassType* m_remapFrom = nullptr;
  PSceneRenderPassType* m_remapTo = nullptr;
};

void BindEffectClassDescriptors();
