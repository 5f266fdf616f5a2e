// Context switches and their registry.
#include "Kavex/Rendering/PContextSwitch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PShadowCaster.h"

namespace {
// Registration goes through these plain globals (constant-initialised), so
// the built-in switches can register while the registry is being made.
PContextSwitch* g_head = nullptr;
uint32_t g_total = 0;

struct BuiltInSwitches {
  // Registered in this order; the list then reads them backwards.
  PContextSwitchLights lights;
  PContextSwitchLODBlend lodBlend;
  PContextSwitchInstancing instancing;
  PContextSwitchShaderLODLevel shaderLODLevel;
  PContextSwitchShaderOrthoCamera orthoCamera;
};

BuiltInSwitches& BuiltIns() {
  // The pools first: they outlive the switches at exit.
  PContextSwitch::ValuePool();
  PContextSwitch::NamePool();
  static BuiltInSwitches switches;
  return switches;
}
[[maybe_unused]] const bool g_builtInsMade = (BuiltIns(), true);

PResult SetDefine(PArray<PString>& options, uint32_t index, const std::string& text) {
  options[index] = text.c_str();
  return options[index].c_str() ? PE_NOERROR : PE_OUT_OF_MEMORY;
}
}  // namespace

// ---- registry

PContextSwitch::PContextSwitch(const char* name, uint32_t packedWordCount) : m_name(name) {
  if (packedWordCount == 0 || !name) return;
  for (PContextSwitch* s = g_head; s; s = s->m_next)
    if (s->m_name && std::strcmp(s->m_name, name) == 0) return;
  m_next = g_head;
  g_head = this;
  g_total += packedWordCount;
  m_packedWordCount = packedWordCount;
}

PContextSwitch::~PContextSwitch() {
  for (PContextSwitch** link = &g_head; *link; link = &(*link)->m_next) {
    if (*link != this) continue;
    *link = m_next;
    g_total -= m_packedWordCount;
    return;
  }
}

PContextSwitch*& PContextSwitch::ListHead() {
  BuiltIns();
  return g_head;
}
uint32_t PContextSwitch::GetPackedWordTotal() {
  BuiltIns();
  return g_total;
}
PFreeListAllocator& PContextSwitch::ValuePool() {
  static PFreeListAllocator pool(sizeof(PContextSwitch), 256, alignof(PContextSwitch), "PContextSwitch");
  return pool;
}
PFreeListAllocator& PContextSwitch::NamePool() {
  static PFreeListAllocator pool(64, 256, 1, "PContextSwitch");
  return pool;
}
bool& PContextSwitch::WarningFlag() {
  static bool warned = false;
  return warned;
}
PContextSwitch* PContextSwitch::ConstructOnDemand(void* record, const char* name) {
  return new (record) PContextSwitch(name, 1);
}
PNamedSemanticDescriptorForDynamicType<PContextSwitch>* PContextSwitch::GetType() {
  return PNamedSemanticDescriptorForDynamicType<PContextSwitch>::GetDescriptor();
}
PContextSwitch* PContextSwitch::FindStatic(const char* name) {
  if (!name) return nullptr;
  for (PContextSwitch* s = ListHead(); s; s = s->m_next)
    if (s->m_name && std::strcmp(s->m_name, name) == 0) return s;
  return nullptr;
}

namespace PContextSwitches {
PContextSwitchLights& Lights() { return BuiltIns().lights; }
PContextSwitchLODBlend& LODBlend() { return BuiltIns().lodBlend; }
PContextSwitchInstancing& Instancing() { return BuiltIns().instancing; }
PContextSwitchShaderLODLevel& ShaderLODLevel() { return BuiltIns().shaderLODLevel; }
PContextSwitchShaderOrthoCamera& OrthoCamera() { return BuiltIns().orthoCamera; }
}  // namespace PContextSwitches

// ---- single-word switches

PResult PContextSwitch::enumerateKeys(const PContextSwitchEffect&, PArray<PContextSwitchKey>& keys) const {
  if (keys.resize(2) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  for (uint32_t v = 0; v < 2; ++v) {
    if (keys[v].resize(1) != PE_NOERROR) return PE_OUT_OF_MEMORY;
    keys[v][0] = v;
  }
  return PE_NOERROR;
}

PResult PContextSwitch::packValue(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw,
                                  uint32_t*& cursor, PContextSwitchLightOutput*) const {
  *cursor++ = value(effect, draw);
  return PE_NOERROR;
}

PResult PContextSwitch::getCompileOptions(const uint32_t*& cursor, const void*, PArray<PString>& options) const {
  const uint32_t v = *cursor++;
  if (v == 0) return PE_NOERROR;
  if (options.resize(1) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  return SetDefine(options, 0, std::string("-D") + (m_name ? m_name : "") + "=" + std::to_string(v));
}

uint32_t PContextSwitch::value(const PContextSwitchEffect&, const PContextSwitchDraw&) const {
  return m_enabled ? 1u : 0u;
}

uint32_t PContextSwitchShaderOrthoCamera::value(const PContextSwitchEffect&, const PContextSwitchDraw& draw) const {
  if (!draw.m_hasMeshInstanceContext || !draw.m_camera) return 0;
  // Perspective projections have 0 there; a NaN counts as orthographic.
  return draw.m_camera->m_projectionMatrix.m_elements[15] < 0.01f ? 0u : 1u;
}

uint32_t PContextSwitchInstancing::value(const PContextSwitchEffect&, const PContextSwitchDraw& draw) const {
  return draw.m_hasMeshInstanceContext && draw.m_instanceSegment ? 1u : 0u;
}

uint32_t PContextSwitchShaderLODLevel::value(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw) const {
  const uint32_t level = draw.m_hasLODLevel ? draw.m_shaderLODLevel : 0;
  const uint32_t highest = effect.m_numSupportedShaderLODLevels ? effect.m_numSupportedShaderLODLevels - 1 : 0;
  return std::min(level, highest);
}

PResult PContextSwitchShaderLODLevel::enumerateKeys(const PContextSwitchEffect& effect,
                                                    PArray<PContextSwitchKey>& keys) const {
  const uint32_t n = effect.m_numSupportedShaderLODLevels;
  if (keys.resize(n) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  for (uint32_t v = 0; v < n; ++v) {
    if (keys[v].resize(1) != PE_NOERROR) return PE_OUT_OF_MEMORY;
    keys[v][0] = v;
  }
  return PE_NOERROR;
}

uint32_t PContextSwitchLODBlend::value(const PContextSwitchEffect&, const PContextSwitchDraw& draw) const {
  if (!draw.m_hasLODLevel || !draw.m_renderContext || draw.m_renderContext->m_lodBlendFlag == 0) return 0;
  return draw.m_lodBlendFactor != 0.0f && draw.m_lodBlendFactor != 1.0f ? 1u : 0u;
}

// ---- lights

void PContextSwitchLights::PackKey(uint32_t* key, const uint16_t* fields, uint32_t n) {
  std::fill(key, key + KeyWords(n), 0u);
  key[0] = n & 0xFu;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t bit = 4 + kFieldBits * k;
    const uint64_t field = fields[k] & 0x3FFu;
    key[bit / 32] |= static_cast<uint32_t>(field << (bit % 32));
    if (bit % 32 + kFieldBits > 32) key[bit / 32 + 1] |= static_cast<uint32_t>(field >> (32 - bit % 32));
  }
}

uint16_t PContextSwitchLights::ReadField(const uint32_t* key, uint32_t k) {
  const uint32_t bit = 4 + kFieldBits * k;
  uint64_t bits = key[bit / 32] >> (bit % 32);
  if (bit % 32 + kFieldBits > 32) bits |= static_cast<uint64_t>(key[bit / 32 + 1]) << (32 - bit % 32);
  return static_cast<uint16_t>(bits & 0x3FFu);
}

namespace {
// The most lights a draw keeps: the effect's count, and never more than
// the light output holds.
uint32_t LightLimit(const PContextSwitchEffect& effect) {
  return std::min(effect.m_maxLightCount, PContextSwitchLightOutput::kMaxLights);
}

// An accepted light with its 10-bit field (light type id, shadow-caster type
// id shifted left by 5).
struct PLightShadowSortEntry {
  uint16_t field;
  PLight* light;
  // Ascending by the field.
  static bool CompareByLightShadowBitfield(const PLightShadowSortEntry& a, const PLightShadowSortEntry& b) {
    return a.field < b.field;
  }
};
}  // namespace

PResult PContextSwitchLights::packValue(const PContextSwitchEffect& effect, const PContextSwitchDraw& draw,
                                        uint32_t*& cursor, PContextSwitchLightOutput* output) const {
  const uint32_t limit = LightLimit(effect);
  // The lowest `limit` fields among the accepted lights, stable for equal
  // fields; a single light is the first accepted whatever its field.
  PLightShadowSortEntry kept[PContextSwitchLightOutput::kMaxLights];
  uint32_t accepted = 0;
  uint32_t count = 0;
  if (draw.m_renderContext && limit > 0) {
    for (PLight* light : draw.m_renderContext->m_lights) {
      if (!light || !light->m_lightType || !(light->m_lightType->m_mask & effect.m_supportedLightMask)) continue;
      uint16_t field = static_cast<uint16_t>(light->m_lightType->m_id);
      const PShadowCaster* caster = light->m_shadowCaster;
      if (caster && caster->m_shadowCasterType &&
          (caster->m_shadowCasterType->m_mask & effect.m_supportedShadowCasterMask))
        field = static_cast<uint16_t>(field | (caster->m_shadowCasterType->m_id << 5));
      ++accepted;
      if (limit == 1) {
        if (count == 0) kept[count++] = {field, light};
        continue;
      }
      // Sorted in as it comes (equal fields keep their order).
      const PLightShadowSortEntry entry{field, light};
      uint32_t at = count;
      while (at > 0 && PLightShadowSortEntry::CompareByLightShadowBitfield(entry, kept[at - 1])) --at;
      if (at >= limit) continue;
      const uint32_t last = std::min(count, limit - 1);
      for (uint32_t i = last; i > at; --i) kept[i] = kept[i - 1];
      kept[at] = entry;
      count = std::min(count + 1, limit);
    }
  }
  if (count == 0) {
    *cursor++ = 0;
    return PE_NOERROR;
  }
  uint16_t fields[PContextSwitchLightOutput::kMaxLights];
  for (uint32_t k = 0; k < count; ++k) fields[k] = kept[k].field;
  PackKey(cursor, fields, count);
  if (output) {
    for (uint32_t k = 0; k < count; ++k) output->m_lights[k] = kept[k].light;
    output->m_count = count;
  }
  cursor += KeyWords(count);
  return PE_NOERROR;
}

PResult PContextSwitchLights::enumerateKeys(const PContextSwitchEffect& effect, PArray<PContextSwitchKey>& keys) const {
  // L: the supported light types by mask; S: "no shadow", then the shadow types.
  // Every entry of the effect's lists counts (a null light type has no mask and is left out).
  std::vector<const PLightType*> lights;
  std::vector<const PShadowCasterType*> shadows(1, nullptr);
  try {
    for (uint32_t i = 0; i < effect.m_supportedLightTypeCount; ++i)
      if (effect.m_supportedLightTypes[i]) lights.push_back(effect.m_supportedLightTypes[i]);
    for (uint32_t i = 0; i < effect.m_supportedShadowCasterTypeCount; ++i)
      shadows.push_back(effect.m_supportedShadowCasterTypes[i]);
  } catch (const std::bad_alloc&) {
    return PE_OUT_OF_MEMORY;
  }
  std::stable_sort(lights.begin(), lights.end(),
                   [](const PLightType* a, const PLightType* b) { return a->m_mask < b->m_mask; });
  const uint32_t lightCount = static_cast<uint32_t>(lights.size());
  const uint32_t shadowCount = static_cast<uint32_t>(shadows.size());

  const uint32_t maxLights = LightLimit(effect);
  // The key count is summed with every term held at 2^28, so the sum never wraps; a count past 2^28 keys is
  // more than memory holds and answers 13.
  constexpr uint64_t kMostKeys = 0x10000000u;
  uint64_t reserve = 1;
  const uint64_t perLight = static_cast<uint64_t>(lightCount) * shadowCount;
  for (uint64_t m = 1, power = 1; m <= maxLights; ++m) {
    power = perLight > kMostKeys ? kMostKeys : std::min<uint64_t>(power * perLight, kMostKeys);
    reserve += power;
  }
  if (reserve > kMostKeys || keys.resize(static_cast<uint32_t>(reserve)) != PE_NOERROR) return PE_OUT_OF_MEMORY;

  uint32_t produced = 0;
  for (uint32_t m = 1; m <= maxLights && lightCount > 0; ++m) {
    const uint32_t firstOfM = produced;
    uint64_t sequences = 1;
    for (uint32_t i = 0; i < m; ++i) sequences *= perLight;
    for (uint64_t number = 0; number < sequences; ++number) {
      // Least significant digits first: m shadow digits, then m light digits.
      uint32_t lightDigit[4], shadowDigit[4];
      uint64_t rest = number;
      for (int k = static_cast<int>(m) - 1; k >= 0; --k) {
        shadowDigit[k] = static_cast<uint32_t>(rest % shadowCount);
        rest /= shadowCount;
      }
      for (int k = static_cast<int>(m) - 1; k >= 0; --k) {
        lightDigit[k] = static_cast<uint32_t>(rest % lightCount);
        rest /= lightCount;
      }
      uint16_t fields[4];
      bool compatible = true;
      for (uint32_t k = 0; k < m && compatible; ++k) {
        const PLightType* light = lights[lightDigit[k]];
        const PShadowCasterType* shadow = shadows[shadowDigit[k]];
        if (shadow && !PShadowCasterType::IsCompatibleWithLightType(light, shadow)) compatible = false;
        fields[k] = static_cast<uint16_t>(light->m_id | ((shadow ? shadow->m_id : 0u) << 5));
      }
      if (!compatible) continue;
      // At most four fields: an insertion sort.
      for (uint32_t a = 1; a < m; ++a)
        for (uint32_t b = a; b > 0 && fields[b - 1] > fields[b]; --b) std::swap(fields[b - 1], fields[b]);
      uint32_t key[3];
      PackKey(key, fields, m);
      const uint32_t words = KeyWords(m);
      bool seen = false;
      for (uint32_t i = firstOfM; i < produced && !seen; ++i)
        seen = std::equal(key, key + words, keys[i].begin());
      if (seen) continue;
      if (keys[produced].resize(words) != PE_NOERROR) return PE_OUT_OF_MEMORY;
      std::copy(key, key + words, keys[produced].begin());
      ++produced;
    }
  }
  if (keys[produced].resize(1) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  keys[produced][0] = 0;
  ++produced;
  return keys.resizeWithPreserve(produced) == PE_NOERROR ? PE_NOERROR : PE_OUT_OF_MEMORY;
}

PResult PContextSwitchLights::getCompileOptions(const uint32_t*& cursor, const void*,
                                                PArray<PString>& options) const {
  const uint32_t* key = cursor;
  const uint32_t n = key[0] & 0xFu;
  cursor += n ? KeyWords(n) : 1;
  if (options.resize(2 * n + 1) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  uint32_t produced = 0;
  PResult result = SetDefine(options, produced++, std::string("-D") + m_name + "=" + std::to_string(n));
  for (uint32_t k = 0; k < n && result == PE_NOERROR; ++k) {
    const uint16_t field = ReadField(key, k);
    const PLightType* light = PLightType::GetSemanticFromID(field & 0x1Fu);
    result = SetDefine(options, produced++,
                       "-DLIGHTTYPE_" + std::to_string(k) + "=" + (light && light->m_name ? light->m_name : ""));
    const uint32_t shadowId = field >> 5;
    if (shadowId != 0 && result == PE_NOERROR) {
      const PShadowCasterType* shadow = PShadowCasterType::GetSemanticFromID(shadowId);
      result = SetDefine(options, produced++,
                         "-DSHADOWTYPE_" + std::to_string(k) + "=" + (shadow && shadow->m_name ? shadow->m_name : ""));
    }
  }
  if (result != PE_NOERROR) return result;
  return options.resizeWithPreserve(produced) == PE_NOERROR ? PE_NOERROR : PE_OUT_OF_MEMORY;
}
