// Shader usage statistics.
#include "Kavex/Rendering/PShaderUsage.h"

#include <algorithm>
#include <atomic>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PString.h"
#include "Kavex/Rendering/PEffect.h"

namespace {
// Counts how often each shader of a render pass is used and prints the averages, most used first.
// addCluster fills a map with zeroed counters, SetActiveMap makes it the one CountUse writes to,
// and report prints and clears it. Only a pointer to the map is held, so the map must outlive its
// time as the active one. CountUse may run on several threads at once, but report uses plain reads
// and writes and needs counting to be paused.
std::atomic<PSceneRenderPassUsageStats::Map*> s_activeMap{nullptr};
}

void PSceneRenderPassUsageStats::SetActiveMap(Map* map) { s_activeMap.store(map); }
PSceneRenderPassUsageStats::Map* PSceneRenderPassUsageStats::GetActiveMap() { return s_activeMap.load(); }

PResult PSceneRenderPassUsageStats::addSceneRenderPass(Map& map, const PEffectVariant* variant,
                                                        const PSceneRenderPass* pass) {
  if (map.contains(pass)) return PE_NAME_EXISTS;
  PResult r = map.insert(pass, PSceneRenderPassUsageStats());
  if (r != PE_NOERROR) return r;
  // Looked up again after the insert so that the counters are sized inside the map's own copy.
  PSceneRenderPassUsageStats& stats = *map.find(pass);
  stats.m_sceneRenderPass = pass;
  stats.m_effectVariant = variant;
  const uint32_t shaders = pass ? pass->m_shaders.getCount() : 0;
  if (stats.m_shaderUsage.resize(shaders) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  // Counting and reporting both start from zero, so the counters are set explicitly after the
  // resize.
  for (int32_t& c : stats.m_shaderUsage) c = 0;
  return PE_NOERROR;
}

PResult PSceneRenderPassUsageStats::addCluster(Map& map, const PCluster& cluster) {
  PClassDescriptor* variantClass = PEffectVariant::GetClassDescriptor();
  for (PInstanceList* list : PListRange<PInstanceList>(cluster.getInstanceLists())) {
    // Accepts lists of PEffectVariant or a class derived from it, which is what makes the cast
    // below valid.
    if (!list->getClass() || !list->getClass()->isTypeOf(variantClass)) continue;
    for (uint32_t i = 0; i < list->getObjectCount(); ++i) {
      auto* variant = static_cast<const PEffectVariant*>(list->getObject(i));
      if (!variant) continue;
      for (const PSceneRenderPass& pass : variant->m_sceneRenderPasses)
        if (PResult r = addSceneRenderPass(map, variant, &pass)) return r;
    }
  }
  return PE_NOERROR;
}

int32_t* PSceneRenderPassUsageStats::findCounter(const Map& map, const PSceneRenderPass* pass, const PShader* shader) {
  PSceneRenderPassUsageStats* stats = map.find(pass);
  if (!stats || !pass || !shader) return nullptr;
  const PShader* first = pass->m_shaders.m_els;
  if (shader < first || shader >= first + pass->m_shaders.getCount()) return nullptr;
  // A shader is identified by its place in the pass's array: the one at first + 2 uses counter 2.
  // A shader stored elsewhere gets null from the test above.
  const uint32_t index = uint32_t(shader - first);
  return index < stats->m_shaderUsage.getCount() ? &stats->m_shaderUsage[index] : nullptr;
}

void PSceneRenderPassUsageStats::CountUse(const PSceneRenderPass* pass, const PShader* shader) {
  Map* map = GetActiveMap();
  if (!map) return;
  if (int32_t* counter = findCounter(*map, pass, shader)) {
    std::atomic_ref<int32_t> c(*counter);
    int32_t seen = c.load();
    // A failed exchange reloads `seen`. If two threads both read 7, one stores 8, and the other
    // retries from 8 and stores 9.
    while (!c.compare_exchange_weak(seen, seen + 1)) {
    }
  }
}

namespace {
// Points at the live counter, so sorting moves small items and the reset reaches the map. The map
// must not change while items exist.
struct UsageItem {
  const PEffectVariant* m_variant;
  const PSceneRenderPass* m_pass;
  uint32_t m_index;
  int32_t* m_counter;
};
}  // namespace

void PSceneRenderPassUsageStats::report(Map& map, uint32_t frames) {
  if (frames == 0) return;
  // Counts the used shaders first to size the array; the filling loop repeats the same test.
  uint32_t count = 0;
  for (auto it = map.begin(); it != map.end(); ++it)
    for (int32_t c : it.value().m_shaderUsage) count += c > 0;
  if (count == 0) return;
  auto* items = static_cast<UsageItem*>(PMemory::Allocate(count * uint32_t(sizeof(UsageItem)), alignof(UsageItem)));
  if (!items) return;
  uint32_t n = 0;
  for (auto it = map.begin(); it != map.end(); ++it) {
    PSceneRenderPassUsageStats& s = it.value();
    for (uint32_t i = 0; i < s.m_shaderUsage.getCount(); ++i)
      if (s.m_shaderUsage[i] > 0) items[n++] = {s.m_effectVariant, s.m_sceneRenderPass, i, &s.m_shaderUsage[i]};
  }
  std::sort(items, items + n, [](const UsageItem& a, const UsageItem& b) { return *a.m_counter > *b.m_counter; });
  PTTYCallback::Printf(2, "Shader usage statistics averaged over %d frames\n", int(frames));
  // 90 uses over 60 frames print as 1.5.
  const float scale = 1.0f / float(frames);
  for (uint32_t i = 0; i < n; ++i) {
    const UsageItem& item = items[i];
    PStringBuilder switches;
    if (item.m_variant)
      for (const PMaterialSwitch& s : item.m_variant->m_switches)
        if (s.m_name.c_str()) {
          switches += " ";
          switches += s.m_name.c_str();
        }
    // This copy belongs to the caller and is freed after printing; it can be null, which the print
    // call handles.
    char* text = switches.duplicateCString();
    const char* passName = item.m_pass && item.m_pass->m_passType ? item.m_pass->m_passType->m_name : nullptr;
    // An empty text where nothing was appended (never a null for "%s").
    PTTYCallback::Printf(2, "MatSwitches:%s SceneRenderPass:%s ContextVariantIndex:%d Usage:%f\n", text ? text : "",
                         passName ? passName : "", int(item.m_index), double(float(*item.m_counter) * scale));
    PMemory::Free(text);
    *item.m_counter = 0;
  }
  PMemory::Free(items);
}
