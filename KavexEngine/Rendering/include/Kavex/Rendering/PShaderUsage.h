#pragma once
// Shader usage statistics: per scene render pass of an effect variant, how
// often the renderer chose each of its shaders (one counter per context
// variant), reported averaged over a number of frames.
//
// Nothing installs a usage map in the engine; while none is installed
// (SetActiveMap, for tools and tests) nothing is counted.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PMap.h"

class PCluster;
class PEffectVariant;
class PSceneRenderPass;
class PShader;

class PSceneRenderPassUsageStats {
 public:
  typedef PMapDynamic<const PSceneRenderPass*, PSceneRenderPassUsageStats> Map;

  // 18 when the pass is in the map already; 13 when its counters cannot be
  // allocated (the entry stays, without counters); 14 without a map node.
  static PResult addSceneRenderPass(Map& map, const PEffectVariant* variant, const PSceneRenderPass* pass);
  // Every pass of every variant object of the cluster; the first failure stops.
  static PResult addCluster(Map& map, const PCluster& cluster);
  // The counter of that shader of the pass, or null.
  static int32_t* findCounter(const Map& map, const PSceneRenderPass* pass, const PShader* shader);
  // Logs the counters above 0, largest first, averaged over `frames`, and
  // resets them. Nothing for 0 frames or when no counter is above 0.
  static void report(Map& map, uint32_t frames);

  // The map the renderer counts into (null: none).
  static void SetActiveMap(Map* map);
  static Map* GetActiveMap();
  // One more use of the shader (atomic; several recording threads).
  static void CountUse(const PSceneRenderPass* pass, const PShader* shader);

  PArray<int32_t> m_shaderUsage;
  const PSceneRenderPass* m_sceneRenderPass = nullptr;
  const PEffectVariant* m_effectVariant = nullptr;
};
