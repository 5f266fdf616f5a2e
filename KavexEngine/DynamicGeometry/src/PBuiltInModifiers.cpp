// The fourteen built-in modifiers: five skinning and nine morph modifiers.
#include <atomic>
#include <cmath>
#include <cstring>

#include "Kavex/Core/PResult.h"
#include "Kavex/DynamicGeometry/PModifier.h"
#include "Kavex/DynamicGeometry/PModifierNetwork.h"

namespace PDynamicGeometry {

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
std::atomic<PSkinPaletteSourceReader> s_skinReader{nullptr};
std::atomic<bool> s_singularLogged{false};
}  // namespace

void SetSkinPaletteSourceReader(PSkinPaletteSourceReader reader) { s_skinReader.store(reader); }

void AffineMultiply(const float* a, const float* b, float* out) {
  float r[16];
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row)
      r[4 * c + row] = (a[row] * b[4 * c] + a[4 + row] * b[4 * c + 1]) + a[8 + row] * b[4 * c + 2];
  for (int row = 0; row < 3; ++row)
    r[12 + row] = ((a[row] * b[12] + a[4 + row] * b[13]) + a[8 + row] * b[14]) + a[12 + row];
  r[3] = r[7] = r[11] = 0.0f;
  r[15] = 1.0f;
  memcpy(out, r, sizeof r);
}

bool AffineInverse(const float* W, float* out) {
  const float u = W[0] * W[5] - W[1] * W[4];
  const float v = W[1] * W[6] - W[2] * W[5];
  const float w = W[2] * W[4] - W[0] * W[6];
  const float det = W[10] * u + (W[8] * v + W[9] * w);
  if (det == 0.0f || !std::isfinite(det)) {
    memcpy(out, kIdentity, sizeof kIdentity);
    return false;
  }
  const float k = 1.0f / det;
  float r[16];
  r[0] = (W[5] * W[10] - W[6] * W[9]) * k;
  r[4] = (W[6] * W[8] - W[4] * W[10]) * k;
  r[8] = (W[4] * W[9] - W[5] * W[8]) * k;
  r[1] = (W[2] * W[9] - W[10] * W[1]) * k;
  r[5] = (W[10] * W[0] - W[8] * W[2]) * k;
  r[9] = (W[8] * W[1] - W[9] * W[0]) * k;
  r[2] = v * k;
  r[6] = w * k;
  r[10] = u * k;
  for (int row = 0; row < 3; ++row)
    r[12 + row] = -((r[row] * W[12] + r[4 + row] * W[13]) + r[8 + row] * W[14]);
  r[3] = r[7] = r[11] = 0.0f;
  r[15] = 1.0f;
  memcpy(out, r, sizeof r);
  return true;
}

namespace {
// Builds the palette (header n, then n matrices) from the draw's matrices.
uint32_t WriteSkinPalette(void* stateArea, PModifierStateContext* context, bool local) {
  PSkinPaletteSource src;
  PSkinPaletteSourceReader reader = s_skinReader.load();
  if (!context || !reader || !reader(context->m_segmentRecord, &src)) src = PSkinPaletteSource{};
  const uint32_t n = src.m_remapCount;
  const uint32_t size = kSkinPaletteHeaderSize + 64u * n;
  if (!stateArea) return size;
  auto* header = static_cast<uint32_t*>(stateArea);
  header[0] = n;
  header[1] = header[2] = header[3] = 0;
  float* palette = reinterpret_cast<float*>(static_cast<unsigned char*>(stateArea) + kSkinPaletteHeaderSize);
  float inverse[16];
  if (local) {
    const float* W = src.m_localToWorld ? src.m_localToWorld : kIdentity;
    if (!AffineInverse(W, inverse) && !s_singularLogged.exchange(true))
      PTTYCallback::Printf(1, "WriteSkinMatricesLocal: the local-to-world matrix cannot be inverted; using the "
                              "identity\n");
  }
  for (uint32_t j = 0; j < n; ++j) {
    const PSkinBoneRemap& remap = src.m_remaps[j];
    const float* H = remap.m_hierarchyMatrixIndex < src.m_hierarchyCount
                         ? src.m_hierarchy + 16u * remap.m_hierarchyMatrixIndex
                         : kIdentity;
    const float* S = remap.m_skeletonMatrixIndex < src.m_skeletonCount
                         ? src.m_skeleton + 16u * remap.m_skeletonMatrixIndex
                         : kIdentity;
    float* P = palette + 16u * j;
    if (local) {
      float wh[16];
      AffineMultiply(inverse, H, wh);
      AffineMultiply(wh, S, P);
    } else {
      AffineMultiply(H, S, P);
    }
  }
  return size;
}

// Palette entry for a skin index; an index beyond the palette reads the identity.
inline const float* Entry(const void* stateArea, uint32_t index) {
  const uint32_t n = *static_cast<const uint32_t*>(stateArea);
  const float* palette =
      reinterpret_cast<const float*>(static_cast<const unsigned char*>(stateArea) + kSkinPaletteHeaderSize);
  return index < n ? palette + 16u * index : kIdentity;
}

inline void Point(const float* P, const float* p, float* t) {
  for (int r = 0; r < 3; ++r) t[r] = ((P[r] * p[0] + P[4 + r] * p[1]) + P[8 + r] * p[2]) + P[12 + r];
}
inline void Rotate(const float* P, const float* n, float* out) {
  const float x = n[0], y = n[1], z = n[2];
  for (int r = 0; r < 3; ++r) out[r] = (P[r] * x + P[4 + r] * y) + P[8 + r] * z;
}

template <int kRotated>
void SkinKernel(void* state, uint32_t count, const float* pos, const float* const* rotIn, const float* weights,
                const uint8_t* indices, float* outPos, float* const* rotOut) {
  for (uint32_t e = 0; e < count; ++e) {
    const float* p = pos + 3u * e;
    const float* w = weights + 4u * e;
    const uint8_t* i = indices + 4u * e;
    float t0[3], t1[3], t2[3], t3[3];
    const float* P0 = Entry(state, i[0]);
    Point(P0, p, t0);
    Point(Entry(state, i[1]), p, t1);
    Point(Entry(state, i[2]), p, t2);
    Point(Entry(state, i[3]), p, t3);
    float* o = outPos + 3u * e;
    for (int r = 0; r < 3; ++r) o[r] = ((w[0] * t0[r] + w[1] * t1[r]) + w[2] * t2[r]) + w[3] * t3[r];
    for (int k = 0; k < kRotated; ++k) Rotate(P0, rotIn[k] + 3u * e, rotOut[k] + 3u * e);
  }
}
}  // namespace

uint32_t WriteSkinMatricesWorld(void* stateArea, PModifierStateContext* context) {
  return WriteSkinPalette(stateArea, context, false);
}
uint32_t WriteSkinMatricesLocal(void* stateArea, PModifierStateContext* context) {
  return WriteSkinPalette(stateArea, context, true);
}

void SkinKernelVertexNormal(void* state, uint32_t count, void* const* in, void* const* out, PModifierKernelContext*) {
  if (!count) return;
  const float* rotIn[1] = {static_cast<const float*>(in[1])};
  float* rotOut[1] = {static_cast<float*>(out[1])};
  SkinKernel<1>(state, count, static_cast<const float*>(in[0]), rotIn, static_cast<const float*>(in[2]),
                static_cast<const uint8_t*>(in[3]), static_cast<float*>(out[0]), rotOut);
}

void SkinKernelVertexNormalTangent(void* state, uint32_t count, void* const* in, void* const* out,
                                   PModifierKernelContext*) {
  if (!count) return;
  const float* rotIn[2] = {static_cast<const float*>(in[1]), static_cast<const float*>(in[2])};
  float* rotOut[2] = {static_cast<float*>(out[1]), static_cast<float*>(out[2])};
  SkinKernel<2>(state, count, static_cast<const float*>(in[0]), rotIn, static_cast<const float*>(in[3]),
                static_cast<const uint8_t*>(in[4]), static_cast<float*>(out[0]), rotOut);
}

void SkinKernelVertex(void* state, uint32_t count, void* const* in, void* const* out, PModifierKernelContext*) {
  if (!count) return;
  SkinKernel<0>(state, count, static_cast<const float*>(in[0]), nullptr, static_cast<const float*>(in[1]),
                static_cast<const uint8_t*>(in[2]), static_cast<float*>(out[0]), nullptr);
}

// ---- Morph ------------------------------------------------------------------
PMorphModifierWeightsUserDataObject& PMorphModifierWeightsUserDataObject::operator=(
    const PMorphModifierWeightsUserDataObject& other) {
  if (this != &other) m_weights = other.m_weights;  // owned copy; empty when memory runs out
  return *this;
}

PResult PMorphModifierWeightsUserDataObject::setWeightCount(uint32_t count) {
  if (!m_weights.isOwned()) {
    PArray<float> copy;
    PResult r = copy.resize(count);
    if (r != PE_NOERROR) return r;
    const uint32_t keep = count < m_weights.getCount() ? count : m_weights.getCount();
    for (uint32_t i = 0; i < keep; ++i) copy[i] = m_weights[i];
    m_weights.destroy();
    m_weights.m_els = copy.m_els;
    m_weights.m_count = copy.m_count;
    copy.m_els = nullptr;
    copy.m_count = 0;
    return PE_NOERROR;
  }
  return m_weights.resizeWithPreserve(count);
}

PMorphModifier* PMorphModifier::s_morphList = nullptr;

PMorphModifier::PMorphModifier(const char* name, PModifierKernel kernel, uint32_t targetCount,
                               const PRenderDataType* type, uint32_t typeId, uint32_t parameter)
    : PModifier(name, &WriteMorphWeights, kernel, targetCount, 1, m_inputs, &m_output, parameter, 0, 0),
      m_previousMorph(s_morphList) {
  s_morphList = this;
  for (auto& d : m_inputs) d = {type, typeId, 0};
  m_output = {type, typeId, 0};
}

uint32_t WriteMorphWeights(void* stateArea, PModifierStateContext* context) {
  PModifierNetworkInstance* instance = context ? context->m_networkInstance : nullptr;
  PModifierNetwork* network = instance ? instance->m_modifierNetwork : nullptr;
  if (!network || context->m_modifierIndex >= network->m_modifiers.getCount() ||
      !network->m_modifiers[context->m_modifierIndex].m_modifier) {
    // Without its slot the target count is unknown; the kernel still reads
    // its weights, so the area holds four weights of 1.0 (no weights object).
    if (stateArea)
      for (int i = 0; i < 4; ++i) static_cast<float*>(stateArea)[i] = 1.0f;
    return 16;
  }
  const PModifierAndInputs& slot = network->m_modifiers[context->m_modifierIndex];
  const uint32_t n = slot.m_modifier->inputCount();
  if (!stateArea) return 4u * n;
  const PBase* data = instance->getModifierUserData(context->m_modifierIndex);
  const auto* weights = static_cast<const PMorphModifierWeightsUserDataObject*>(data);
  if (weights && weights->m_userDataTag != PMorphModifierWeightsUserDataObject::kTag) weights = nullptr;
  float* out = static_cast<float*>(stateArea);
  for (uint32_t i = 0; i < n; ++i) {
    float value = 1.0f;
    if (i < slot.m_inputs.getCount() && slot.m_inputs[i].m_source < 0) {
      value = 0.0f;
      const int32_t stream = slot.m_inputs[i].m_stream;
      if (!weights) {
        value = 1.0f;
      } else if (stream >= 0 && static_cast<uint32_t>(stream) < network->m_inputs.getCount()) {
        const uint32_t info = network->m_inputs[static_cast<uint32_t>(stream)].m_info;
        if (info < weights->m_weights.getCount()) value = weights->m_weights[info];
      }
    }
    out[i] = value;
  }
  return 4u * n;
}

namespace {
template <uint32_t N, uint32_t M>
void MorphKernel(void* state, uint32_t count, void* const* in, void* const* out, PModifierKernelContext*) {
  if (!count) return;
  const float* w = static_cast<const float*>(state);
  const float* s[4] = {};
  float a[4] = {};
  uint32_t active = 0;
  for (uint32_t i = 0; i < N; ++i) {
    if (w[i] != 0.0f) {  // a NaN weight is active
      s[active] = static_cast<const float*>(in[i]);
      a[active++] = w[i];
    }
  }
  const uint32_t F = count * M;
  float* o = static_cast<float*>(out[0]);
  switch (active) {
    case 0: memset(o, 0, F * sizeof(float)); break;
    case 1:
      if (a[0] == 1.0f) memcpy(o, s[0], F * sizeof(float));
      else
        for (uint32_t f = 0; f < F; ++f) o[f] = s[0][f] * a[0];
      break;
    case 2:
      for (uint32_t f = 0; f < F; ++f) o[f] = a[0] * s[0][f] + a[1] * s[1][f];
      break;
    case 3:
      for (uint32_t f = 0; f < F; ++f) o[f] = (a[0] * s[0][f] + a[1] * s[1][f]) + a[2] * s[2][f];
      break;
    default:
      for (uint32_t f = 0; f < F; ++f)
        o[f] = ((a[0] * s[0][f] + a[1] * s[1][f]) + a[2] * s[2][f]) + a[3] * s[3][f];
      break;
  }
}

enum Kind : uint8_t { kSkinnableVertex, kSkinnableNormal, kSkinnableTangent, kSkinWeights, kSkinIndices,
                      kWorldVertex, kWorldNormal, kVertex, kNormal, kTangent, kKindCount };
const char* const kKindNames[kKindCount] = {"SkinnableVertex", "SkinnableNormal", "SkinnableTangent",
                                            "SkinWeights", "SkinIndices", "WorldVertex", "WorldNormal",
                                            "Vertex", "Normal", "Tangent"};

// Definition tables; their kinds are filled in when the lookup is installed.
PModifierStreamDefinition s_skinIn[4] = {{nullptr, 2, 0}, {nullptr, 2, 0}, {nullptr, 3, 0}, {nullptr, 19, 0}};
PModifierStreamDefinition s_skinOutWorld[2] = {{nullptr, 2, 0}, {nullptr, 2, 0}};
PModifierStreamDefinition s_skinOutLocal[2] = {{nullptr, 2, 0}, {nullptr, 2, 0}};
PModifierStreamDefinition s_skinTangentIn[5] = {
    {nullptr, 2, 0}, {nullptr, 2, 0}, {nullptr, 2, 0}, {nullptr, 3, 0}, {nullptr, 19, 0}};
PModifierStreamDefinition s_skinTangentOut[3] = {{nullptr, 2, 0}, {nullptr, 2, 0}, {nullptr, 2, 0}};
PModifierStreamDefinition s_skinVertexIn[3] = {{nullptr, 2, 0}, {nullptr, 3, 0}, {nullptr, 19, 0}};
PModifierStreamDefinition s_skinVertexOutWorld[1] = {{nullptr, 2, 0}};
PModifierStreamDefinition s_skinVertexOutLocal[1] = {{nullptr, 2, 0}};

struct KindSlot {
  PModifierStreamDefinition* definition;
  Kind kind;
};
const KindSlot kKindSlots[] = {
    {&s_skinIn[0], kSkinnableVertex}, {&s_skinIn[1], kSkinnableNormal}, {&s_skinIn[2], kSkinWeights},
    {&s_skinIn[3], kSkinIndices}, {&s_skinOutWorld[0], kWorldVertex}, {&s_skinOutWorld[1], kWorldNormal},
    {&s_skinOutLocal[0], kVertex}, {&s_skinOutLocal[1], kNormal},
    {&s_skinTangentIn[0], kSkinnableVertex}, {&s_skinTangentIn[1], kSkinnableNormal},
    {&s_skinTangentIn[2], kSkinnableTangent}, {&s_skinTangentIn[3], kSkinWeights},
    {&s_skinTangentIn[4], kSkinIndices}, {&s_skinTangentOut[0], kVertex}, {&s_skinTangentOut[1], kNormal},
    {&s_skinTangentOut[2], kTangent}, {&s_skinVertexIn[0], kSkinnableVertex}, {&s_skinVertexIn[1], kSkinWeights},
    {&s_skinVertexIn[2], kSkinIndices}, {&s_skinVertexOutWorld[0], kWorldVertex},
    {&s_skinVertexOutLocal[0], kVertex},
};

// The built-in modifiers, static objects built during static initialisation
// in declaration order (so the morph list begins with "Morph44"). They read
// only this unit's constant tables.
struct BuiltIns {
  PMorphModifier morph22{"Morph22", &MorphKernel<2, 2>, 2, nullptr, 1, 0};
  PMorphModifier morph32{"Morph32", &MorphKernel<3, 2>, 3, nullptr, 1, 0};
  PMorphModifier morph42{"Morph42", &MorphKernel<4, 2>, 4, nullptr, 1, 0};
  PMorphModifier morph23{"Morph23", &MorphKernel<2, 3>, 2, nullptr, 2, 0};
  PMorphModifier morph33{"Morph33", &MorphKernel<3, 3>, 3, nullptr, 2, 0};
  PMorphModifier morph43{"Morph43", &MorphKernel<4, 3>, 4, nullptr, 2, 0};
  PMorphModifier morph24{"Morph24", &MorphKernel<2, 4>, 2, nullptr, 3, 0};
  PMorphModifier morph34{"Morph34", &MorphKernel<3, 4>, 3, nullptr, 3, 0};
  PMorphModifier morph44{"Morph44", &MorphKernel<4, 4>, 4, nullptr, 3, 0};
  PModifier skin{"Skin", &WriteSkinMatricesWorld, &SkinKernelVertexNormal, 4, 2, s_skinIn, s_skinOutWorld, 0, 0, 0};
  PModifier skinLocal{"SkinLocal", &WriteSkinMatricesLocal, &SkinKernelVertexNormal, 4, 2, s_skinIn,
                      s_skinOutLocal, 0, 0, 0};
  PModifier skinLocalTangent{"SkinLocalTangent", &WriteSkinMatricesLocal, &SkinKernelVertexNormalTangent, 5, 3,
                             s_skinTangentIn, s_skinTangentOut, 0, 0, 0};
  PModifier skinVertex{"SkinVertex", &WriteSkinMatricesWorld, &SkinKernelVertex, 3, 1, s_skinVertexIn,
                       s_skinVertexOutWorld, 0, 0, 0};
  PModifier skinVertexLocal{"SkinVertexLocal", &WriteSkinMatricesLocal, &SkinKernelVertex, 3, 1, s_skinVertexIn,
                            s_skinVertexOutLocal, 0, 0, 0};
  PModifier* const all[14] = {&morph22, &morph32, &morph42, &morph23, &morph33, &morph43, &morph24,
                              &morph34, &morph44, &skin,    &skinLocal, &skinLocalTangent, &skinVertex,
                              &skinVertexLocal};
};
BuiltIns s_builtIns;
BuiltIns& GetBuiltIns() { return s_builtIns; }
}  // namespace

void SetRenderDataTypeLookup(PRenderDataTypeLookup lookup) {
  for (const KindSlot& slot : kKindSlots)
    slot.definition->m_renderDataType = lookup ? lookup(kKindNames[slot.kind]) : nullptr;
}

PModifier* const* GetBuiltInModifiers(uint32_t* count) {
  if (count) *count = 14;
  return GetBuiltIns().all;
}

PResult RegisterBuiltInModifiers() {
  for (PModifier* m : GetBuiltIns().all) {
    PResult r = PModifier::Register(m);
    if (r != PE_NOERROR) return r;
  }
  return PE_NOERROR;
}

void UnregisterBuiltInModifiers() {
  for (PModifier* m : GetBuiltIns().all) PModifier::Unregister(m);
}

}  // namespace PDynamicGeometry
