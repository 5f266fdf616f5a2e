// Recording the draws of a mesh instance: per segment the material, the
// shader of the current pass type and context variant, the material copy and
// segment block with its stream bindings, then one draw record per pass.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Geometry/PDynamicMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PTypeID.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PSceneWideParameters.h"
#include "Kavex/Rendering/PSegmentDraws.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShadowCaster.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PShaderUsage.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PWorldMatrix.h"

namespace {

// The shader of one segment: the variant's pass for the (remapped) pass type
// first, then the context variant, the segment context's cached one when it
// was cached for this variant, else the one the effect's switches give (the
// lights switch fills `lights`). Null when either is missing. While a
// shader-usage map is active the choice is counted (atomically: workers
// select too).
const PShader* SelectSegmentShader(const PMaterial& material, const PSceneRenderPassType* type, PMeshInstance& instance,
                                   const PMeshInstanceSegmentContext* segmentContext, const void* renderContext,
                                   PContextSwitchLightOutput& lights, PMeshInstanceRenderContext& context) {
  const PEffectVariant* variant = material.m_effectVariant;
  if (!type || !variant) return nullptr;
  const PSceneRenderPass* pass = variant->getSceneRenderPass(material.remap(type));
  if (!pass) return nullptr;
  // When the cached index is used, the switches do not run and `lights` is not written; callers
  // copy the cached lights themselves. With neither a usable cache nor an effect, -1 is passed on
  // to the pass.
  int32_t index = -1;
  if (segmentContext && segmentContext->m_cachedVariant == variant)
    index = segmentContext->m_cachedShaderIndex;
  else if (variant->m_effect)
    index = variant->m_effect->findContextVariantIndex(&instance, renderContext, &lights, &context);
  const PShader* shader = pass->getShader(index);
  if (shader) PSceneRenderPassUsageStats::CountUse(pass, shader);
  return shader;
}

// The segment context's cached lights.
void CopyCachedLights(const PMeshInstanceSegmentContext& segmentContext, PContextSwitchLightOutput& lights) {
  // The count is cut to the four lights a segment context stores, which keeps the copy inside the
  // cached array.
  lights.m_count = std::min<uint32_t>(segmentContext.m_cachedLightCount, 4);
  for (uint32_t l = 0; l < lights.m_count; ++l) lights.m_lights[l] = segmentContext.m_cachedLights[l];
}
// 0 stays 0, 16 stays 16 and 17 becomes 32. A result of 0 is used below as the sign that a block
// is not needed.
constexpr uint32_t RoundUp16(uint32_t n) { return (n + 15u) & ~15u; }
// Room for the instance's own matrix and up to 127 pose matrices; at 16 floats each that is 8 KB
// of stack.
constexpr uint32_t kStackMatrices = 128;
// How often a recording waits (1 ms each) for the preprocess ring's oldest
// block before it goes without its block. The block it waits for may be one
// that is only released after this recording: the job block of the worker
// that records, or a per-draw block of a list not yet submitted.
constexpr uint32_t kRecordingBlockWaits = 1000;

void SetIdentity(PMatrix4& m) {
  std::memset(m.m_elements, 0, sizeof m.m_elements);
  for (int i = 0; i < 4; ++i) m.m_elements[i * 5] = 1.0f;
}

// Inverse of an affine matrix: the 3 x 3 part by cofactors, then the translation.
void AffineInverse(const PMatrix4& m, PMatrix4& out) {
  // `out` must not be the same matrix as `m`: the first three columns are written before the
  // translation of `m` is read.
  const float* a = m.m_elements;
  const float c00 = a[5] * a[10] - a[9] * a[6], c01 = a[9] * a[2] - a[1] * a[10], c02 = a[1] * a[6] - a[5] * a[2];
  const float c10 = a[8] * a[6] - a[4] * a[10], c11 = a[0] * a[10] - a[8] * a[2], c12 = a[4] * a[2] - a[0] * a[6];
  const float c20 = a[4] * a[9] - a[8] * a[5], c21 = a[8] * a[1] - a[0] * a[9], c22 = a[0] * a[5] - a[4] * a[1];
  const float det = a[0] * c00 + a[4] * c01 + a[8] * c02;
  // A matrix that cannot be inverted gives a zero 3 x 3 part and a zero translation instead of
  // infinities. The general inverse further down returns the identity in that case.
  const float inv = det != 0.0f ? 1.0f / det : 0.0f;
  float* r = out.m_elements;
  r[0] = c00 * inv, r[1] = c01 * inv, r[2] = c02 * inv, r[3] = 0;
  r[4] = c10 * inv, r[5] = c11 * inv, r[6] = c12 * inv, r[7] = 0;
  r[8] = c20 * inv, r[9] = c21 * inv, r[10] = c22 * inv, r[11] = 0;
  // The new translation is the old one put through the inverted 3 x 3 part and negated. A scale of
  // 2 with a translation of 4 in x gives a scale of 0.5 and a translation of -2.
  for (int row = 0; row < 3; ++row)
    r[12 + row] = -(r[row] * a[12] + r[4 + row] * a[13] + r[8 + row] * a[14]);
  r[15] = 1;
}

bool SameName(const PString& a, const PString& b) {
  const char* x = a.c_str();
  const char* y = b.c_str();
  // Two strings without text do not match, even with each other.
  return x && y && std::strcmp(x, y) == 0;
}

// The first block with a stream of `type` (and, when given, of stream set `set`).
template <class Blocks>
bool FindStream(Blocks& blocks, const PRenderDataType* type, int32_t set, PDataBlockGL*& block,
                PVertexStream*& stream) {
  // Blocks are searched in order and the first match wins. A negative `set` accepts a stream of
  // whatever set. `block` and `stream` are left alone when nothing is found.
  for (PDataBlockGL& candidate : blocks)
    for (PVertexStream& s : candidate.m_streams)
      if (s.m_renderDataType == type && (set < 0 || s.m_streamSet == static_cast<uint32_t>(set))) {
        block = &candidate;
        stream = &s;
        return true;
      }
  return false;
}
}  // namespace

// General 4 x 4 product of column-major matrices.
static void Multiply(const PMatrix4& a, const PMatrix4& b, PMatrix4& out) {
  // Gathered in a local array, so `out` may be one of the inputs. All four rows are computed,
  // which makes this fit for projections, unlike MultiplyAffine.
  float r[16];
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m_elements[k * 4 + row] * b.m_elements[column * 4 + k];
      r[column * 4 + row] = sum;
    }
  std::memcpy(out.m_elements, r, sizeof r);
}

// General 4 x 4 inverse (cofactors); the identity for a singular matrix.
static void Inverse(const PMatrix4& matrix, PMatrix4& out) {
  const float* m = matrix.m_elements;
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // The determinant comes from the cofactors already computed for the first column. The test is
  // for exact zero, so a nearly singular matrix still goes through the division and can give very
  // large values.
  const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0f) {
    SetIdentity(out);
    return;
  }
  for (int i = 0; i < 16; ++i) out.m_elements[i] = inv[i] / det;
}

static void Transpose(const PMatrix4& m, PMatrix4& out) {
  // The temporary allows a matrix to be transposed onto itself, which the instance parameters
  // below do.
  PMatrix4 t;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) t.m_elements[c * 4 + r] = m.m_elements[r * 4 + c];
  out = t;
}

// Writes a matrix as 16 floats, or as 12 (four columns of three) for data type 48.
static void WriteMatrix(unsigned char* at, const PMatrix4& m, uint8_t dataType) {
  // The short form drops the fourth row and takes 48 bytes instead of 64. memcpy is used so that
  // the target needs no particular alignment.
  if (dataType == PTYPEID_MATRIX4X3) {
    float packed[12];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) packed[c * 3 + r] = m.m_elements[c * 4 + r];
    std::memcpy(at, packed, sizeof packed);
  } else {
    std::memcpy(at, m.m_elements, sizeof m.m_elements);
  }
}

// The instance block: word 0 its size, then each instance-frequency value.
static void FillInstanceParameters(unsigned char* block, uint32_t size, const PEffectVariant& variant,
                                   const PMeshInstanceRenderContext& context, const PCamera& camera,
                                   const PMatrix4& cameraMatrix, const PMatrix4& viewMatrix, const PMesh& mesh,
                                   uint32_t hierarchyCount) {
  // Definitions that are skipped below leave their bytes at zero, so a block does not show
  // leftovers from earlier use of the memory.
  std::memset(block, 0, size);
  *reinterpret_cast<uint32_t*>(block) = size;
  const PMatrix4& w = *context.m_worldMatrix;
  const PMatrix4& wi = context.m_worldMatrixInverse;
  // vw takes model space to view space and pw takes it to clip space. They are computed once here
  // because several parameter codes use them.
  PMatrix4 vw, pw, pwi, t;
  Multiply(viewMatrix, w, vw);
  Multiply(camera.m_viewProjectionMatrix, w, pw);
  for (const PShaderParameterDefinition& definition : variant.m_untweakableShaderParameterDefinitions) {
    const uint32_t offset = definition.m_bufferLoc.m_offset;
    const uint32_t bytes = definition.size();
    // Offsets 0 to 3 fall inside the size word and are skipped, which keeps the word intact. A
    // value that would end past the block is skipped too.
    if (offset <= 3 || offset + bytes > size) continue;
    unsigned char* at = block + offset;
    const uint8_t type = definition.m_dataType;
    switch (definition.m_parameterType) {
      case 128:
      case 129: {
        // The camera's third column is used as a direction or its fourth as a position, and both
        // are taken into model space with the inverse world matrix. For an instance moved to (5,
        // 0, 0) and a camera at (5, 0, 10), code 129 writes (0, 0, 10, 1). A direction ignores the
        // translation and ends in 0.
        const bool position = definition.m_parameterType == 129;
        const float* axis = &cameraMatrix.m_elements[position ? 12 : 8];
        float v[4];
        for (int r = 0; r < 3; ++r)
          v[r] = wi.m_elements[r] * axis[0] + wi.m_elements[4 + r] * axis[1] + wi.m_elements[8 + r] * axis[2] +
                 (position ? wi.m_elements[12 + r] : 0.0f);
        v[3] = position ? 1.0f : 0.0f;
        // A parameter narrower than four floats gets just its first components; a three-component
        // one takes x, y and z.
        std::memcpy(at, v, std::min<uint32_t>(bytes, sizeof v));
        break;
      }
      case 130: WriteMatrix(at, w, type); break;
      case 131: WriteMatrix(at, vw, type); break;
      case 132: WriteMatrix(at, pw, type); break;
      case 133: WriteMatrix(at, wi, type); break;
      case 134: Multiply(wi, cameraMatrix, t); WriteMatrix(at, t, type); break;
      // The inverse world matrix times the camera matrix takes view space back to model space.
      case 135: Inverse(pw, pwi); WriteMatrix(at, pwi, type); break;
      // This needs the general inverse, because a view-projection matrix need not have the fourth
      // row 0, 0, 0, 1 that AffineInverse assumes.
      case 136: Transpose(wi, t); WriteMatrix(at, t, type); break;
      case 137: Multiply(wi, cameraMatrix, t); Transpose(t, t); WriteMatrix(at, t, type); break;
      case 138: Inverse(pw, pwi); Transpose(pwi, t); WriteMatrix(at, t, type); break;
      case 139: Transpose(w, t); WriteMatrix(at, t, type); break;
      case 140: Transpose(vw, t); WriteMatrix(at, t, type); break;
      case 141: Transpose(pw, t); WriteMatrix(at, t, type); break;
      case 142: *reinterpret_cast<uint32_t*>(at) = mesh.m_skeletonMatrices.getCount(); break;
      case 143: {
        // H[node] B[bone] per skin bone of the segment; H starts at the
        // hierarchy's second matrix. A bone whose indices lie outside H or B
        // is left zero.
        static std::atomic<bool> s_unknownTypeLogged{false};
        if (type != PTYPEID_MATRIX4X4 && type != PTYPEID_MATRIX4X3) {
          if (!s_unknownTypeLogged.exchange(true))
            PTTYCallback::Printf(1, "Could not process skeleton matrices of unknown PTypeID:%d\n", int(type));
          break;
        }
        if (!context.m_segment) break;
        const uint32_t stride = type == PTYPEID_MATRIX4X4 ? 64u : 48u;
        const auto& bones = context.m_segment->m_skinBones;
        // Limited by the parameter's room as well as by the segment's bones: 200 bytes of 48-byte
        // matrices hold 4, so later bones are not written.
        const uint32_t count = std::min<uint32_t>(bones.getCount(), bytes / stride);
        for (uint32_t b = 0; b < count; ++b) {
          const uint32_t node = bones[b].m_hierarchyMatrixIndex, bone = bones[b].m_skeletonMatrixIndex;
          if (node + 1 >= hierarchyCount || bone >= mesh.m_skeletonMatrices.getCount()) continue;
          Multiply(context.m_matrixHierarchy[node + 1], mesh.m_skeletonMatrices[bone], t);
          WriteMatrix(at + b * stride, t, type);
        }
        break;
      }
      default: break;
    }
  }
}

// x, y, z of a column-major matrix applied to (v, w).
static void Transform(const PMatrix4& m, const float* v, float w, float* out) {
  for (int r = 0; r < 3; ++r)
    out[r] = m.m_elements[r] * v[0] + m.m_elements[4 + r] * v[1] + m.m_elements[8 + r] * v[2] + m.m_elements[12 + r] * w;
}

static void Normalise3(float* v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0f)
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

static bool IsRangedLight(const PLight& light) {
  // Compared by address, so the light has to point at the shared type objects themselves.
  return light.m_lightType == &PLightType::s_pointLight || light.m_lightType == &PLightType::s_spotLight;
}

// The segment block's light, shadow and level-of-detail values. Each
// definition names its light slot in the top three bits of its size.
static void FillSegmentValues(unsigned char* block, uint32_t size, const PShader& shader,
                              const PMeshInstanceRenderContext& context, const PContextSwitchLightOutput& lights,
                              const PMatrix4& viewMatrix, uint32_t lodIndex) {
  static std::atomic<bool> s_noShadowMapLogged{false};
  // The combined coefficients hold one component per light of the list.
  float combined[4][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
  for (uint32_t k = 0; k < lights.m_count && k < PContextSwitchLightOutput::kMaxLights; ++k) {
    const PLight* light = lights.m_lights[k];
    if (!light) continue;
    if (IsRangedLight(*light)) {
      const float inner2 = light->m_innerRange * light->m_innerRange;
      const float outer2 = light->m_outerRange * light->m_outerRange;
      // The pair makes a falloff linear in squared distance, scale * d * d + offset, that is 1 at
      // the inner range and 0 at the outer. Inner 1 and outer 3 give -0.125 and 1.125: d = 1
      // yields 1 and d = 3 yields 0. An outer range of the largest float overflows to infinity
      // when squared, which leaves scale 0 and offset 1 for ordinary inner ranges, so the light
      // does not fade.
      combined[0][k] = -1.0f / (outer2 - inner2);
      combined[1][k] = inner2 / (outer2 - inner2) + 1.0f;
    } else {
      combined[0][k] = 0.0f;
      combined[1][k] = 1.0f;
    }
    if (light->m_lightType == &PLightType::s_spotLight) {
      const float d = std::cos(light->m_outerConeAngle + 0.000001f) - std::cos(light->m_innerConeAngle - 0.000001f);
      // The same form over the cosine of the angle to the axis: 1 at the inner cone and 0 at the
      // outer. With cosines of 1 and 0.5, d is -0.5, the scale 2 and the offset -1. The small
      // constants push the two angles slightly apart.
      combined[2][k] = -1.0f / d;
      combined[3][k] = std::cos(light->m_outerConeAngle + 0.000001f) / d;
    } else {
      combined[2][k] = 0.0f;
      combined[3][k] = 1.0f;
    }
  }
  PMatrix4 identity;
  SetIdentity(identity);
  for (const PShaderParameterDefinition& definition : shader.m_parameterDefinitionsForPasses) {
    const uint32_t offset = definition.m_bufferLoc.m_offset;
    const uint32_t bytes = definition.size();
    if (offset <= 3 || offset + bytes > size) continue;
    unsigned char* at = block + offset;
    // A size field of 0x4010 has 2 in its top three bits and refers to the third light of the
    // list.
    const uint32_t slot = definition.m_bufferLoc.m_size >> 13;
    const PLight* light = slot < lights.m_count && slot < PContextSwitchLightOutput::kMaxLights ? lights.m_lights[slot] : nullptr;
    const PShadowCaster* caster = light ? light->m_shadowCaster : nullptr;
    const uint32_t splits = caster ? caster->m_splits.getCount() : 0;
    const uint8_t code = definition.m_parameterType;
    float v[4] = {0, 0, 0, 0};
    // Cases that write to the block themselves clear this, or the four floats of v would overwrite
    // their result at the end.
    bool write = true;
    // Used when the light has no world matrix: it points along z from the origin.
    float direction[3] = {0, 0, 1}, position[3] = {0, 0, 0};
    if (light && light->m_localToWorldMatrix) {
      const float* e = light->m_localToWorldMatrix->m_matrix.m_elements;
      std::memcpy(direction, e + 4, sizeof direction);
      std::memcpy(position, e + 8, sizeof position);
    }
    switch (code) {
      case 192: if (light) std::memcpy(v, &light->m_color, sizeof v); break;
      case 193: if (light) v[0] = v[1] = v[2] = v[3] = light->m_intensity; break;
      case 194:
        if (light) {
          std::memcpy(v, &light->m_color, sizeof v);
          for (float& c : v) c *= light->m_intensity;
        }
        break;
      case 195:
        if (light) {
          if (light->m_outerRange != std::numeric_limits<float>::max()) {
            // The last two values form a linear ramp, d * scale + offset, from 0 at the inner
            // range to 1 at the outer. Inner 2 and outer 10 give (2, 10, 0.125, -0.25). The lower
            // limit avoids a division by zero when the ranges are equal.
            const float a = 1.0f / std::max(light->m_outerRange - light->m_innerRange, 0.000001f);
            v[0] = light->m_innerRange, v[1] = light->m_outerRange, v[2] = a, v[3] = -light->m_innerRange * a;
          } else {
            // An unlimited range: with scale 0 the ramp stays at -100000 for finite distances,
            // which is well below its inner end.
            v[0] = 99999.0f, v[1] = 100000.0f, v[2] = 0.0f, v[3] = -100000.0f;
          }
        }
        break;
      case 196: case 197: case 198: case 199:
        if (light) {
          // 196 and 198 use the inner cone, 197 and 199 the outer; 198 and 199 write the cosine of
          // the angle instead of the angle.
          float angle = code == 196 || code == 198 ? light->m_innerConeAngle - 0.000001f : light->m_outerConeAngle + 0.000001f;
          if (code >= 198) angle = std::cos(angle);
          v[0] = v[1] = v[2] = v[3] = angle;
        }
        break;
      case 200:
        if (light) {
          const float inner = light->m_innerConeAngle, outer = light->m_outerConeAngle;
          const float cosInner = std::cos(inner), cosOuter = std::cos(outer);
          // The outer value is kept at least 0.001 away from the inner one, both as an angle and
          // as a cosine, so a shader that divides by the difference does not meet zero when the
          // cone has no soft edge.
          v[0] = inner, v[1] = inner + std::max(outer - inner, 0.001f);
          v[2] = cosInner, v[3] = cosInner - std::max(cosInner - cosOuter, 0.001f);
        }
        break;
      case 201: case 203: case 205:
        if (light) {
          // 203 keeps world space, 201 goes to model space and 205 to view space. The fourth
          // coordinate of 0 leaves translation out. Normalising comes last because the inverse
          // world matrix may contain a scale.
          if (code == 203) std::memcpy(v, direction, sizeof direction);
          else Transform(code == 201 ? context.m_worldMatrixInverse : viewMatrix, direction, 0.0f, v);
          Normalise3(v);
        }
        break;
      case 202: case 204: case 206:
        if (light) {
          // The same three spaces as for directions, but with a fourth coordinate of 1, so
          // translation applies.
          if (code == 204) std::memcpy(v, position, sizeof position);
          else Transform(code == 202 ? context.m_worldMatrixInverse : viewMatrix, position, 1.0f, v);
          v[3] = 1.0f;
        }
        break;
      case 207: case 208: case 209: case 210: std::memcpy(v, combined[code - 207], sizeof v); break;
      case 211: case 212: case 213: case 214: {
        write = false;
        const uint32_t n = code - 211u;
        // Without a caster the identity is written. With a caster that has too few splits a
        // message is printed and the matrix stays zero from the clearing of the block.
        if (!caster) WriteMatrix(at, identity, definition.m_dataType);
        else if (n < splits) WriteMatrix(at, caster->m_splits[n].m_shadowTransform, definition.m_dataType);
        else
          PTTYCallback::Printf(1, "Shadow split transform %d requested by shader; shadow caster only has %d splits.\n",
                               static_cast<int>(n), static_cast<int>(splits));
        break;
      }
      case 215: {
        write = false;
        const uint32_t stride = definition.m_dataType == PTYPEID_MATRIX4X3 ? 48u : 64u;
        const uint32_t count = std::min<uint32_t>(definition.m_arrayElementCount, bytes / stride);
        // Without a caster the whole array is filled with the identity; with one, the entries past
        // its last split stay zero.
        for (uint32_t n = 0; n < count && (!caster || n < splits); ++n)
          WriteMatrix(at + n * stride, caster ? caster->m_splits[n].m_shadowTransform : identity, definition.m_dataType);
        break;
      }
      // Splits the caster does not have get 100000 as their far plane. Two splits ending at 10 and
      // 50 give (10, 50, 100000, 100000). Without a caster all four values are zero.
      case 216:
        if (caster)
          for (uint32_t n = 0; n < 4; ++n) v[n] = n < splits ? caster->m_splits[n].m_farPlane : 100000.0f;
        break;
      case 217: case 218: case 219: case 220: {
        write = false;
        // A default value is written even when there is no caster or shadow map, so the parameter
        // holds a constructed record and not just zero bytes.
        PShaderParameterCaptureBufferTexture2D value;
        const uint32_t n = code - 217u;
        if (caster && n < splits) {
          value.m_samplerState = const_cast<PSamplerState*>(&caster->m_shadowSampler);
          const auto* target = static_cast<const PRenderTargetBase*>(caster->m_splits[n].m_shadowMap);
          if (!target) {
            // The flag is exchanged atomically and shared by all threads, so the message appears
            // once per process and not once per draw.
            if (!s_noShadowMapLogged.exchange(true))
              PTTYCallback::Printf(1, "Error: shadow caster has no shadow map for this split.");
          } else if (target->m_kind == PRenderTargetBase::kKind2D && target->texture2D()) {
            value.m_texture = target->texture2D();
            // The buffer in use now is noted with the texture, so the recorded draw keeps
            // referring to it if the texture moves to another buffer later.
            value.m_textureBufferIndex = value.m_texture->m_currentBuffer;
          }
        }
        std::memcpy(at, &value, std::min<uint32_t>(bytes, sizeof value));
        break;
      }
      case 222: {
        const PMeshInstance* instance = context.m_meshInstance;
        // 1 stands for an instance without a level-of-detail object, which means no fading.
        const float blend = instance && instance->m_lodLevel ? instance->m_lodLevel->getBlend(lodIndex) : 1.0f;
        v[0] = v[1] = v[2] = v[3] = blend;
        break;
      }
      default: break;  // other codes stay zero
    }
    if (write) std::memcpy(at, v, std::min<uint32_t>(bytes, sizeof v));
  }
}

// Dynamic geometry of a segment: the vertex blocks the mesh generates, laid
// out after the segment block's parameters, bound to the shader's streams of
// their render data types, and the per-draw index block after them. Room is
// kept for one block per dynamic stream of the segment (the streams no source
// block supplies); the mesh lays out one block per group of them, so the
// slots past the groups stay empty.
struct PDynamicSegmentLayout {
  uint32_t m_streams = 0;
  uint32_t m_groups = 0;
  bool m_indices = false;
  // Vertex blocks and the index block are rounded up separately, because SetupDynamicBlocks starts
  // the index block at the next multiple of 16. The two calculations have to agree, or the index
  // block would be constructed outside the room reserved for it.
  uint32_t extraBytes() const {
    return RoundUp16(m_streams * static_cast<uint32_t>(sizeof(PDataBlockGL))) +
           (m_indices ? RoundUp16(static_cast<uint32_t>(sizeof(PIndexDataBlockGL))) : 0u);
  }
};

static PDynamicSegmentLayout DynamicLayout(PDynamicMesh* mesh, uint32_t segment) {
  PDynamicSegmentLayout layout;
  // A missing mesh or a segment outside the dynamic mesh gives an empty layout, which adds no
  // bytes, so callers need no test of their own.
  if (!mesh || segment >= mesh->m_segments.getCount()) return layout;
  layout.m_groups = mesh->countSegmentStreamGroups(segment);
  // No groups: the segment's streams lie outside the mesh's stream table.
  layout.m_streams = layout.m_groups ? mesh->m_segments[segment].m_streamCount : 0;
  layout.m_indices = mesh->m_segments[segment].m_indexCount != 0;
  return layout;
}

uint32_t DynamicSegmentExtraBytes(PDynamicMesh* mesh, uint32_t segment) {
  return DynamicLayout(mesh, segment).extraBytes();
}

static void SetupDynamicBlocks(unsigned char* block, uint32_t parameterBytes, const PShader& shader, PDynamicMesh& mesh,
                               uint32_t segment, const PDynamicSegmentLayout& layout, PSegmentDrawSets& sets,
                               std::vector<bool>& bound, uint32_t& instanceCount) {
  // Expects `parameterBytes` to be the rounded size of the segment's parameters, so that the
  // blocks built from here on do not overlap them and start at a multiple of 16 from the block's
  // start.
  unsigned char* cursor = block + parameterBytes;
  if (layout.m_streams) {
    auto* blocks = reinterpret_cast<PDataBlockGL*>(cursor);
    // The blocks' list; one per thread, so its storage is not allocated again
    // for every segment.
    static thread_local std::vector<PDataBlockGL*> list;
    // One cleared entry per reserved slot: the mesh writes its blocks into the list, and entries
    // left null are skipped in the search below.
    list.assign(layout.m_streams, nullptr);
    const uint32_t made =
        mesh.createSegmentDataBlocks(segment, shader.m_streamDefinitionsForPasses, blocks, list.data());
    // The memory is only zeroed bytes until a constructor runs. The slots the mesh did not use are
    // constructed here, so the array holds valid blocks over its whole length.
    for (uint32_t g = made; g < layout.m_streams; ++g) new (&blocks[g]) PDataBlockGL();  // empty: nothing to generate
    sets.m_dynamicVertexBlocks = blocks;
    const uint32_t count = shader.m_streamDefinitionsForPasses.getCount();
    bound.assign(count, false);
    for (uint32_t d = 0; d < count; ++d) {
      const PShaderStreamDefinition& def = shader.m_streamDefinitionsForPasses[d];
      PDataBlockGL* data = nullptr;
      PVertexStream* stream = nullptr;
      for (uint32_t g = 0; g < made && !data; ++g)
        if (list[g])
          for (PVertexStream& candidate : list[g]->m_streams)
            if (def.m_renderType && candidate.m_renderDataType == def.m_renderType) {
              data = list[g];
              stream = &candidate;
              break;
            }
      // A definition without a dynamic stream stays open and is left to BindStaticStreams, which
      // looks in the segment's own vertex data.
      if (!data) continue;
      // The record is written straight into the segment block at the offset the shader definition
      // gives. Its pointers lead back into the same allocation, so they are good for as long as
      // the block is.
      auto& record = *reinterpret_cast<PShaderParameterCaptureBufferStream*>(block + def.m_bufferLoc.m_offset);
      record.m_dataBlock = data;
      record.m_vertexStream = stream;
      record.m_bufferIndex = 0;
      bound[d] = true;
      // The element count of a generated stream is not settled while recording, so a marker takes
      // the place of a number.
      if (def.m_renderType->m_perInstance) instanceCount = PRenderCommandLayout::Draw::kInstancesFromStream;
    }
    cursor += RoundUp16(layout.m_streams * static_cast<uint32_t>(sizeof(PDataBlockGL)));
  }
  if (layout.m_indices) {
    // The sign of the index count chooses the index size: 6 means six indices of 4 bytes, 24 bytes
    // in all, and -6 means six of 2 bytes, 12 in all. The subtraction is done in unsigned
    // arithmetic, where even the most negative count has a defined result.
    const int32_t c = mesh.m_segments[segment].m_indexCount;
    const uint32_t n = c > 0 ? static_cast<uint32_t>(c) : 0u - static_cast<uint32_t>(c);
    auto* index = new (cursor) PIndexDataBlockGL();
    index->m_elementCount = n;
    index->m_dataSize = n * (c > 0 ? 4u : 2u);
    index->m_type = c > 0 ? 8 : 12;
    index->m_memoryType = 4;
    index->m_mapState = 4;
    // No data is attached yet; the block just describes how many indices there will be and of what
    // size.
    index->m_mappedData = nullptr;
    sets.m_dynamicIndexBlock = index;
  }
}

// Binds the segment context's bindings first, then every open stream
// definition by render data type. 19 when a definition finds no stream.
// `bound` holds the definitions already bound (it is extended to every definition and updated).
static PResult BindStaticStreams(unsigned char* block, const PShader& shader, PMeshSegment& segment,
                                 const PMeshInstanceSegmentContext* context, PMeshSegment* instanceSegment,
                                 uint32_t& instanceCount, std::vector<bool>& bound) {
  const uint32_t count = shader.m_streamDefinitionsForPasses.getCount();
  // Extending keeps the marks made for dynamic streams, so those definitions are not bound a
  // second time. When there were none the list is empty here and all definitions start open.
  bound.resize(count, false);
  auto bind = [&](uint32_t d, PDataBlockGL* data, PVertexStream* stream) {
    auto& record = *reinterpret_cast<PShaderParameterCaptureBufferStream*>(
        block + shader.m_streamDefinitionsForPasses[d].m_bufferLoc.m_offset);
    record.m_dataBlock = data;
    record.m_vertexStream = stream;
    // The block's current buffer is fixed at recording time, so the draw goes on using it after
    // the block has moved to another.
    record.m_bufferIndex = data->m_currentBufferIndex;
    bound[d] = true;
  };
  if (context) {
    for (uint32_t b = 0; b < context->m_streamBindings.getCount(); ++b) {
      const PMeshInstanceSegmentStreamBinding* binding = context->m_streamBindings[b];
      if (!binding) continue;
      int32_t chosen = -1;
      // First choice is a definition with the same type and name; the hash is compared first to
      // avoid most string comparisons. If no name fits, the next loop accepts the same type and
      // index.
      for (uint32_t d = 0; d < count && chosen < 0; ++d) {
        const PShaderStreamDefinition& def = shader.m_streamDefinitionsForPasses[d];
        if (!bound[d] && def.m_renderType == binding->m_renderDataType && def.m_nameHash == binding->m_nameHash &&
            SameName(def.m_name, binding->m_name))
          chosen = static_cast<int32_t>(d);
      }
      for (uint32_t d = 0; d < count && chosen < 0; ++d) {
        const PShaderStreamDefinition& def = shader.m_streamDefinitionsForPasses[d];
        if (!bound[d] && def.m_renderType == binding->m_renderDataType && def.m_index == binding->m_index)
          chosen = static_cast<int32_t>(d);
      }
      if (chosen < 0) continue;
      PDataBlockGL* data = nullptr;
      PVertexStream* stream = nullptr;
      // When the segment has no such stream in that input set, the definition stays open and the
      // loop below may still fill it by type alone.
      if (FindStream(segment.m_vertexData, binding->m_renderDataType, binding->m_inputSet, data, stream))
        bind(static_cast<uint32_t>(chosen), data, stream);
    }
  }
  for (uint32_t d = 0; d < count; ++d) {
    if (bound[d]) continue;
    const PShaderStreamDefinition& def = shader.m_streamDefinitionsForPasses[d];
    const bool perInstance = def.m_renderType && def.m_renderType->m_perInstance;
    PDataBlockGL* data = nullptr;
    PVertexStream* stream = nullptr;
    // Per-instance streams come from the instance segment when there is one, otherwise from the
    // mesh segment like the rest.
    const bool found = perInstance && instanceSegment
                           ? FindStream(instanceSegment->m_vertexData, def.m_renderType, -1, data, stream)
                           : FindStream(segment.m_vertexData, def.m_renderType, -1, data, stream);
    if (!found) {
      if (def.m_renderType)
        PTTYCallback::Printf(1, "Failed to find data block/vertex stream to satisfy RDT %s for stream %d\n",
                             def.m_renderType->m_name, def.m_index);
      return PE_NOT_FOUND;
    }
    // The number of instances is the element count of the per-instance block; with several such
    // streams the last one bound decides.
    if (perInstance) instanceCount = data->m_elementCount;
    bind(d, data, stream);
  }
  return PE_NOERROR;
}

// A copy of the material's parameter buffer with the texture ring entries
// in use captured.
static void CaptureTextureEntries(PParameterBuffer& copy) {
  // Works on the recorded copy, so the live material is not changed. The note of the current
  // buffer keeps a later texture update from altering a draw that is already recorded.
  for (const PShaderParameterDefinition& definition : copy.m_tweakableShaderParameterDefinitions) {
    if (!IsTextureParameterType(definition.m_parameterType)) continue;
    auto* value = static_cast<PShaderParameterCaptureBufferTextureBase*>(copy.getParameterValue(definition));
    if (!value) continue;
    // A value without a texture, or of a texture kind not listed below, gets entry 0.
    uint32_t entry = 0;
    if (value->m_parameterType == PSPT_TEXTURE) {
      if (auto* t = static_cast<PShaderParameterCaptureBufferTexture2D*>(value)->m_texture) entry = t->m_currentBuffer;
    } else if (value->m_parameterType == PSPT_TEXTURE3D) {
      if (auto* t = static_cast<PShaderParameterCaptureBufferTexture3D*>(value)->m_texture) entry = t->m_currentBuffer;
    } else if (value->m_parameterType == PSPT_TEXTURE_CUBE) {
      if (auto* t = static_cast<PShaderParameterCaptureBufferTextureCubeMap*>(value)->m_texture) entry = t->m_currentBuffer;
    }
    value->m_textureBufferIndex = entry;
  }
}

// Dropping the cached buffer makes the next draw that needs scene-wide values compute them again.
// Neither argument is copied, so both have to stay alive while they are set.
void PRendererBase::setSceneWideParameters(PSceneWideParameters* parameters, const PSceneWideRecord* scene) {
  m_sceneWideParameters = parameters;
  m_sceneWideRecord = scene;
  m_sceneWideBuffer = nullptr;
}

// Computed on first demand and then shared by later draws, until the camera or the parameters are
// set again. Without parameters or a camera it returns null and still reports success, so callers
// have to test the pointer separately from the result.
PSceneWideParameterBuffer* PRendererBase::getSceneWideParameters(PResult* result) {
  if (result) *result = PE_NOERROR;
  if (!m_sceneWideBuffer && m_sceneWideParameters && m_camera)
    m_sceneWideBuffer = m_sceneWideParameters->update(*m_camera, m_sceneWideRecord,
                                                      static_cast<uint32_t>(std::max(m_viewportWidth, 0)),
                                                      static_cast<uint32_t>(std::max(m_viewportHeight, 0)), result);
  return m_sceneWideBuffer;
}

// Stores the pointer and derives both matrices at once. Moving the camera afterwards does not
// change them until this is called again. A null camera keeps the previous matrices, so code that
// reads them has to check the camera first.
void PRendererBase::setCamera(const PCamera* camera) {
  m_camera = camera;
  m_sceneWideBuffer = nullptr;
  if (!camera) return;
  PMatrix4 view;
  if (camera->m_localToWorldMatrix) {
    camera->m_localToWorldMatrix->toMatrix4(m_cameraMatrix);
  } else {
    // Without a world matrix the camera's own view matrix is the source. It is unpacked through a
    // temporary world matrix, because that type knows how to expand the stored form, and then
    // inverted.
    PWorldMatrix packed;
    packed.m_matrix = camera->m_viewMatrix;
    packed.toMatrix4(view);
    AffineInverse(view, m_cameraMatrix);
  }
  // In both cases the view matrix is the inverse of the camera matrix, so the two always belong
  // together.
  AffineInverse(m_cameraMatrix, m_viewMatrix);
}

namespace {
// The sizes of the sets one shader of a segment asks for, as recording
// allocates them.
struct PSegmentBlockSizes {
  uint32_t m_material = 0, m_segment = 0, m_instance = 0, m_dynamic = 0;
  uint32_t total() const { return m_material + m_segment + m_instance + m_dynamic; }
};

PSegmentBlockSizes ComputeBlockSizes(const PShader& shader, const PMaterial& material, const PEffectVariant* variant,
                                     PDynamicMesh* dynamicMesh, uint32_t segmentIndex,
                                     PDynamicSegmentLayout* layout = nullptr) {
  // Selection adds these sizes up to reserve a batch's memory and recording allocates by them
  // without checking for room again. Both therefore have to go through this function; a size
  // changed in one place alone would make recording run out of memory or leave some unused.
  PSegmentBlockSizes sizes;
  const uint32_t flags = shader.m_parameterBufferFrequenciesRequired;
  const PParameterBuffer* parameters = material.m_parameterBuffer;
  // Bits 2, 8 and 4 of the flags ask for the material, segment and instance sets. A set whose
  // source is missing gets size 0, and recording then leaves its pointer null. Bit 1, the
  // scene-wide set, needs no room here because its buffer is shared.
  sizes.m_material = (flags & 2) && parameters ? RoundUp16(parameters->m_parameterBufferSize) : 0;
  sizes.m_segment = (flags & 8) ? RoundUp16(shader.m_parameterBufferSize) : 0;
  sizes.m_instance = (flags & 4) && variant ? RoundUp16(variant->m_untweakableParameterBufferSize) : 0;
  // Counted with a dynamic mesh whatever sets the shader asks for; only a
  // segment set has the slots placed behind it.
  const PDynamicSegmentLayout dynamicLayout = DynamicLayout(dynamicMesh, segmentIndex);
  sizes.m_dynamic = dynamicLayout.extraBytes();
  if (layout) *layout = dynamicLayout;
  return sizes;
}

PMaterial* SegmentMaterial(const PMaterialSet* materials, const PMeshSegment& segment) {
  // An index outside the set gives null, as does a missing set; direct recording treats that as an
  // error, while a batch skips the segment.
  return materials && segment.m_materialIndex < materials->getCount() ? materials->get(segment.m_materialIndex)
                                                                       : nullptr;
}

// The view index of the application's render context (0 without one): the
// level of detail workers record with.
uint32_t ViewIndexOf(const void* renderContext) {
  return renderContext ? static_cast<const PApplicationRenderContext*>(renderContext)->m_currentViewIndex : 0;
}
}  // namespace

// First half of batch recording: chooses material, variant, shader and lights for the segments and
// adds up the draw records and bytes they will need. recordMeshInstanceFromBatch later reads the
// same entries, so the mesh's segments and the materials must not change in between.
PResult PRendererBase::selectBatchEntries(PMeshInstance& instance, PMeshInstanceBatchEntry* entries,
                                          uint32_t capacity, uint32_t& records, uint32_t& bytes,
                                          const PMeshInstanceBatchEntry* previous) const {
  records = 0;
  bytes = 0;
  if (!instance.m_mesh) return PE_INSUFFICIENT_INFORMATION;
  PMesh& mesh = *instance.m_mesh;
  const uint32_t segments = mesh.m_meshSegments.getCount();
  // Tested before the first entry is written; the caller sees the counters at zero and can retry
  // with a larger array.
  if (segments > capacity) return PE_OUT_OF_MEMORY;
  const auto* passType = static_cast<const PSceneRenderPassType*>(m_currentSceneRenderPassType);
  PDynamicMesh* dynamicMesh = instance.m_dynamicMeshInstance ? instance.m_dynamicMeshInstance->m_dynamicMesh : nullptr;
  // The selection reads the same fields as on the recording thread, level
  // of detail 0.
  PMeshInstanceRenderContext context;
  context.m_camera = m_camera;
  context.m_cameraMatrix = &m_cameraMatrix;
  context.m_viewMatrix = &m_viewMatrix;
  context.m_meshInstance = &instance;
  context.m_instanceSegment = instance.m_instanceSegment;
  for (uint32_t i = 0; i < segments; ++i) {
    PMeshSegment& segment = mesh.m_meshSegments[i];
    PMeshInstanceBatchEntry& entry = entries[i];
    // An entry starts from the one before it (variant, shader, lights; empty
    // for the batch's first): the lights switch writes over the lights.
    const PMeshInstanceBatchEntry* before = i ? &entries[i - 1] : previous;
    // The copy comes first and the fields are replaced afterwards. A segment without a material
    // clears its variant and shader but keeps the copied lights, so the chain carries on past it
    // to the next segment.
    entry = before ? *before : PMeshInstanceBatchEntry();
    entry.m_material = SegmentMaterial(instance.m_materialSet, segment);
    if (!entry.m_material) {
      entry.m_variant = nullptr;
      entry.m_shader = nullptr;
      continue;
    }
    PEffectVariant* variant = entry.m_material->m_effectVariant;
    entry.m_variant = variant;
    context.m_segment = &segment;
    context.m_segmentIndex = i;
    context.m_effectVariant = variant;
    const PMeshInstanceSegmentContext* segmentContext =
        i < instance.m_segmentContext.getCount() ? &instance.m_segmentContext[i] : nullptr;
    entry.m_shader = SelectSegmentShader(*entry.m_material, passType, instance, segmentContext, m_renderContext,
                                         entry.m_lights, context);
    // Done after the selection so that the cached lights replace those copied from the entry
    // before; with a cached variant the switches do not fill the list.
    if (segmentContext && variant && segmentContext->m_cachedVariant == variant)
      CopyCachedLights(*segmentContext, entry.m_lights);
    // Room for the most passes any shader of the variant has; a loaded
    // variant that counts fewer than its chosen shader has still gets room for
    // that shader's records (the worker records into exactly this memory).
    const uint32_t passes = entry.m_shader ? entry.m_shader->m_passes.getCount() : 0u;
    // A variant that claims 2 passes with a chosen shader of 3 reserves 3 records; with a shader
    // of 1 pass it still reserves 2. Records are counted even when no shader was chosen, whereas
    // bytes are not.
    if (variant) records += std::max<uint32_t>(variant->m_largestShaderPassCount, passes);
    if (!entry.m_shader) continue;
    bytes += ComputeBlockSizes(*entry.m_shader, *entry.m_material, variant, dynamicMesh, i).total();
  }
  return PE_NOERROR;
}

// Passing no entries makes recordInstance select materials and shaders itself and check for room
// segment by segment.
PResult PRendererBase::renderMeshInstance(PMeshInstance& instance, const PMaterialSet* materials,
                                          PMeshSegment* instanceSegment) {
  return recordInstance(instance, materials, instanceSegment, nullptr);
}

// The entries must come from selectBatchEntries for this instance and stand in segment order. The
// material set passed on is not consulted, since the entries already name the materials.
PResult PRendererBase::recordMeshInstanceFromBatch(PMeshInstance& instance, const PMeshInstanceBatchEntry* entries) {
  return recordInstance(instance, instance.m_materialSet, nullptr, entries);
}

PResult PRendererBase::recordInstance(PMeshInstance& instance, const PMaterialSet* materials,
                                      PMeshSegment* instanceSegment, const PMeshInstanceBatchEntry* entries) {
  // From a batch: the selection was made when the batch was sized, the
  // memory is exact (no room check), and a segment that fails is skipped.
  const bool fromBatch = entries != nullptr;
  // These checks come before the ring block is taken, so they can return directly with nothing to
  // release.
  if (!isSceneBegun()) return PE_SET_ONCE;
  if (!m_currentSceneRenderPassType) return PE_NOT_INITIALIZED;
  if (!instance.m_mesh) return PE_NULL_POINTER;
  PMesh& mesh = *instance.m_mesh;
  // A segment passed by the caller takes precedence over the one stored in the instance.
  if (!instanceSegment) instanceSegment = instance.m_instanceSegment;
  PDynamicMesh* dynamicMesh = instance.m_dynamicMeshInstance ? instance.m_dynamicMeshInstance->m_dynamicMesh : nullptr;
  const auto* passType = static_cast<const PSceneRenderPassType*>(m_currentSceneRenderPassType);

  // Matrix 0 places the instance; 1 and on are the model-space pose.
  const uint32_t matrixCount = mesh.m_defaultPose.getCount() + 1;
  // Only the matrices the mesh uses are constructed (zeroed): clearing the
  // whole stack array cost more than the rest of a sprite's recording.
  // Fewer than 129 matrices live on the stack; a larger hierarchy takes a
  // block of the preprocess ring (no heap allocation per draw).
  alignas(PMatrix4) unsigned char onStack[kStackMatrices * sizeof(PMatrix4)];
  auto* matrices = reinterpret_cast<PMatrix4*>(onStack);
  PPreprocessRingBufferBlock* hierarchyBlock = nullptr;
  if (matrixCount > kStackMatrices) {
    // Computed in 64 bits so that a huge matrix count cannot wrap to a small size. Anything above
    // the limit leaves the block null and ends in the out-of-memory return.
    const uint64_t bytes = static_cast<uint64_t>(matrixCount) * sizeof(PMatrix4);
    if (bytes <= 0xFFFFFFF0u)
      hierarchyBlock =
          PPreprocessRingBuffer::GetInstance().allocateBusyBlock(static_cast<uint32_t>(bytes), kRecordingBlockWaits);
    if (!hierarchyBlock) return PE_OUT_OF_MEMORY;
    matrices = static_cast<PMatrix4*>(hierarchyBlock->data());
  }
  // The memory is raw, whether from the stack or the ring, so the matrices are constructed in
  // place. If the instance's pose is shorter than the mesh's default pose, the ones beyond it keep
  // this initial state.
  for (uint32_t i = 0; i < matrixCount; ++i) new (&matrices[i]) PMatrix4();
  SetIdentity(matrices[0]);
  if (instance.m_localToWorldMatrix) instance.m_localToWorldMatrix->toMatrix4(matrices[0]);
  // Passing the address of matrix 1 puts the world matrix at index -1, where root matrices look
  // for their parent. The whole hierarchy therefore comes out in world space.
  instance.buildMeshInstanceMatrixHierarchy(matrices + 1);

  PMeshInstanceRenderContext context;
  context.m_camera = m_camera;
  context.m_cameraMatrix = &m_cameraMatrix;
  context.m_viewMatrix = &m_viewMatrix;
  context.m_lodIndex = fromBatch ? ViewIndexOf(m_renderContext) : 0;
  context.m_meshInstance = &instance;
  context.m_matrixHierarchy = matrices;
  context.m_instanceSegment = instanceSegment;
  PContextSwitchLightOutput scratchLights, cachedLights;
  PResult result = PE_NOERROR;
  PResult lastError = PE_NOERROR;
  // Direct recording stops at the first error, while a batch goes through all its segments and
  // remembers the latest error for the caller.
  for (uint32_t i = 0; i < mesh.m_meshSegments.getCount() && (fromBatch || result == PE_NOERROR); ++i) {
    PMeshSegment& segment = mesh.m_meshSegments[i];
    PMaterial* material = fromBatch ? entries[i].m_material : SegmentMaterial(materials, segment);
    if (!material) {
      if (fromBatch) continue;
      result = PE_INSUFFICIENT_INFORMATION;
      break;
    }
    PEffectVariant* variant = fromBatch ? entries[i].m_variant : material->m_effectVariant;
    const int32_t matrixIndex = segment.m_matrixIndex + 1;
    context.m_segment = &segment;
    context.m_segmentIndex = i;
    // A segment's index of -1 becomes 0, the instance's own world matrix, and index 4 becomes
    // matrices[5]. An index outside the hierarchy falls back to matrix 0 as well.
    context.m_worldMatrix = &matrices[matrixIndex >= 0 && static_cast<uint32_t>(matrixIndex) < matrixCount ? matrixIndex : 0];
    // Depends on the segment's matrix, so it is redone for each segment. It has to be ready before
    // the shader is selected and the parameters are filled, as both receive this context.
    AffineInverse(*context.m_worldMatrix, context.m_worldMatrixInverse);
    context.m_effectVariant = variant;

    const PMeshInstanceSegmentContext* segmentContext =
        i < instance.m_segmentContext.getCount() ? &instance.m_segmentContext[i] : nullptr;
    const PShader* shader = nullptr;
    const PContextSwitchLightOutput* lights = &scratchLights;
    if (fromBatch) {
      shader = entries[i].m_shader;
      lights = &entries[i].m_lights;
    } else {
      // The segment context's cached lights when they were cached for this
      // variant; else the instance's scratch list, which the lights switch
      // fills.
      if (segmentContext && variant && segmentContext->m_cachedVariant == variant) {
        CopyCachedLights(*segmentContext, cachedLights);
        lights = &cachedLights;
      }
      shader = SelectSegmentShader(*material, passType, instance, segmentContext, m_renderContext, scratchLights,
                                   context);
    }
    if (!shader) continue;  // no pass or variant for this draw: nothing recorded
    context.m_shader = shader;

    const uint32_t flags = shader->m_parameterBufferFrequenciesRequired;
    PParameterBuffer* parameters = material->m_parameterBuffer;
    PDynamicSegmentLayout dynamicLayout;
    const PSegmentBlockSizes sizes = ComputeBlockSizes(*shader, *material, variant, dynamicMesh, i, &dynamicLayout);
    const uint32_t materialBytes = sizes.m_material, segmentBytes = sizes.m_segment;
    const uint32_t instanceBytes = sizes.m_instance, dynamicBytes = sizes.m_dynamic;
    // Asked before the first allocation for this segment, so that its blocks and draw records are
    // not divided by a submit. The sum covers all the sets plus one record per pass.
    if (!fromBatch && !hasRoomFor(sizes.total(), shader->m_passes.getCount())) submitCommands();

    PSegmentDrawSets sets;
    if (flags & 1) {
      // Without the view's scene-wide buffer (the ring's next one stayed in
      // use) the segment is not drawn rather than drawn with other values.
      PResult sceneResult = PE_NOERROR;
      sets.m_sets[0] = getSceneWideParameters(&sceneResult);
      if (sceneResult != PE_NOERROR) {
        // The error goes into both variables, because a batch returns lastError and direct
        // recording returns result.
        result = lastError = sceneResult;
        if (fromBatch) continue;
        break;
      }
    }
    if (materialBytes) {
      if (unsigned char* copy = m_argumentRegion.allocate(materialBytes)) {
        // The material's parameters are copied byte for byte into the recording, so later changes
        // to the material do not reach this draw. No constructor runs on the copy, and so none of
        // its members may be destroyed through it. `parameters` is not null here, since a missing
        // buffer gives a size of 0.
        std::memcpy(copy, parameters, parameters->m_parameterBufferSize);
        CaptureTextureEntries(*reinterpret_cast<PParameterBuffer*>(copy));
        sets.m_sets[1] = copy;
      }
    }
    // Without a camera (or room) the instance set stays null.
    if (instanceBytes && m_camera) {
      if (unsigned char* block = m_argumentRegion.allocate(instanceBytes)) {
        // The unrounded size is passed, so word 0 of the block holds the true parameter size and
        // not the padding. `variant` can be used without a test because the size is 0 when there
        // is none.
        FillInstanceParameters(block, variant->m_untweakableParameterBufferSize, *variant, context, *m_camera,
                               m_cameraMatrix, m_viewMatrix, mesh, matrixCount);
        sets.m_sets[2] = block;
      }
    }
    uint32_t instanceCount = 0;
    if (segmentBytes) {
      // Parameters and dynamic blocks share one allocation, as SetupDynamicBlocks places the
      // blocks straight behind the rounded parameters. If there is no room, set 3 stays null and
      // recordSegmentDraws is still called.
      if (unsigned char* block = m_argumentRegion.allocate(segmentBytes + dynamicBytes)) {
        // Clearing matters: light and shadow values that are not written rely on being zero.
        std::memset(block, 0, segmentBytes + dynamicBytes);
        *reinterpret_cast<uint32_t*>(block) = shader->m_parameterBufferSize;
        FillSegmentValues(block, shader->m_parameterBufferSize, *shader, context, *lights, m_viewMatrix, context.m_lodIndex);
        // Which definitions are bound; one list per thread, so its storage is
        // not allocated again for every segment.
        static thread_local std::vector<bool> bound;
        bound.clear();
        // Dynamic streams go first and mark their definitions as bound. BindStaticStreams then
        // fills the gaps; in the other order it would fail on streams that exist only in the
        // dynamic mesh.
        if (dynamicMesh)
          SetupDynamicBlocks(block, segmentBytes, *shader, *dynamicMesh, i, dynamicLayout, sets, bound, instanceCount);
        // The dynamic mesh instance's per-draw data, read by the generation.
        PPreprocessRingBufferBlock* dynamicData = nullptr;
        if (const PDynamicMeshInstance* dynamicInstance = instance.m_dynamicMeshInstance) {
          if (const uint32_t bytes = dynamicInstance->getDynamicDataSize(context)) {
            // Waits at most about a second, 1000 tries of 1 ms. If no block comes free the draw
            // goes on without per-draw data.
            dynamicData = PPreprocessRingBuffer::GetInstance().allocateBusyBlock(bytes, kRecordingBlockWaits);
            if (dynamicData) dynamicInstance->writeDynamicData(dynamicData->data(), context);
          }
        }
        result = BindStaticStreams(block, *shader, segment, segmentContext, instanceSegment, instanceCount, bound);
        if (result != PE_NOERROR) {
          // No draw will carry this ring block once binding has failed, so it has to be given up
          // here.
          if (dynamicData) instance.m_dynamicMeshInstance->m_dynamicMesh->discardSegmentData(i, dynamicData);
          lastError = result;
          if (fromBatch) continue;
          break;
        }
        // The pointers are handed over only after binding has succeeded, so a half-filled block
        // does not reach the draw records.
        sets.m_sets[3] = block;
        sets.m_dynamicGeometryBlock = dynamicData;
      }
    }
    // Also reached when some sets stayed null. Direct recording leaves the loop on a failure
    // through the loop condition; a batch goes on with the next segment.
    result = recordSegmentDraws(*shader, dynamicMesh, segment, i, sets, instanceCount);
    if (result != PE_NOERROR) lastError = result;
  }
  // The matrices are needed until the last segment's parameters have been filled, since they were
  // copied into the blocks and not referenced. A new exit from the loop has to use break and not
  // return, or a large hierarchy would keep its ring block busy.
  if (hierarchyBlock) hierarchyBlock->release();
  return fromBatch ? lastError : result;
}
