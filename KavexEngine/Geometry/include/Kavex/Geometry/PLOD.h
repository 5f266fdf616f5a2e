#pragma once
// Level of detail: metric and blend types, screen coverage of boxes, groups
// and levels, the "LOD" module and the noise texture.
//
// A group measures a metric for a view (distance to its box, distance to its
// centre, or screen coverage), chooses the first level whose band holds it,
// and fades levels in and out over a band of the metric ("Distance") or a
// span of time ("Time"). A level's mesh instances are linked to their
// bounds while its blend is not 0, so the visibility pass draws exactly the
// shown ones. Per-view state (one entry per view, PLODGroup::SetViewCount)
// lives in the bytes the class descriptors allocate behind each object.
#include <cstdint>
#include <cstring>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PNamedSemantic.h"
#include "Kavex/Core/PVectorMath.h"

class PCamera;
class PCluster;
class PInstanceList;
class PMeshInstance;
class PTexture2D;
class PWorldMatrix;
using Vector3 = qmt::Vectormath::Scalar::Aos::Vector3;
using Vector4 = qmt::Vectormath::Scalar::Aos::Vector4;

// Named values, listed newest first at construction; a value whose name is
// already listed stays unlisted. Names match case.
template <class T>
class PLODNamedValue {
 public:
  explicit PLODNamedValue(const char* name) : m_name(name) {}
  virtual ~PLODNamedValue() = default;
  PLODNamedValue(const PLODNamedValue&) = delete;
  PLODNamedValue& operator=(const PLODNamedValue&) = delete;
  static T* GetFirstRegistered() { return T::s_list; }
  static PNamedSemanticDescriptorForType<T>* GetDescriptor() { return PNamedSemanticDescriptorForType<T>::GetDescriptor(); }

  const char* m_name;
  T* m_next = nullptr;

 protected:
  // Called by the value's own constructor and destructor.
  static void List(T* value) {
    if (!value->m_name) return;
    for (T* v = T::s_list; v; v = v->m_next)
      if (v->m_name && strcmp(v->m_name, value->m_name) == 0) return;
    value->m_next = T::s_list;
    T::s_list = value;
  }
  static void Unlist(T* value) {
    for (T** link = &T::s_list; *link; link = &(*link)->m_next) {
      if (*link == value) {
        *link = value->m_next;
        break;
      }
    }
    value->m_next = nullptr;
  }
};

class PLODMetricType : public PLODNamedValue<PLODMetricType> {
 public:
  explicit PLODMetricType(const char* name) : PLODNamedValue(name) { List(this); }
  ~PLODMetricType() override { Unlist(this); }
  static constexpr const char* kTypeName = "PLODMetricType";
  static constexpr bool kAllSemanticsCompareCountWord = true;  // an external array gets owned storage
  static PLODMetricType* s_list;
  static PLODMetricType s_distanceToNode, s_distanceToBoundBox, s_screenSize;
};

class PLODBlendType : public PLODNamedValue<PLODBlendType> {
 public:
  explicit PLODBlendType(const char* name) : PLODNamedValue(name) { List(this); }
  ~PLODBlendType() override { Unlist(this); }
  static constexpr const char* kTypeName = "PLODBlendType";
  static constexpr bool kAllSemanticsCompareCountWord = true;  // an external array gets owned storage
  static PLODBlendType* s_list;
  static PLODBlendType s_distance, s_time;
};

// Share of the screen ([0, 1]) an axis-aligned box covers from a camera.
class PLODCalculation {
 public:
  typedef float (*DistanceFn)(const Vector4& p);
  static constexpr uint32_t kClipBufferSize = 12;

  static float CalculateLODValue(const Vector3& min, const Vector3& max, const PCamera& camera,
                                 const PMatrix4& objectToWorld, const PMatrix4& worldToObject);
  // The same with the outline cut to the screen square first.
  static float CalculateLODValueWithClipping(const Vector3& min, const Vector3& max, const PCamera& camera,
                                             const PMatrix4& objectToWorld, const PMatrix4& worldToObject);
  // Twice the signed area of the polygon in x and y.
  static float CalculateContourIntegral(const Vector4* points, uint32_t count);
  static float DistanceFromPositiveX(const Vector4& p) { return p.m_elements[0] - 1.0f; }
  static float DistanceFromPositiveY(const Vector4& p) { return p.m_elements[1] - 1.0f; }
  static float DistanceFromNegativeX(const Vector4& p) { return -(p.m_elements[0] + 1.0f); }
  static float DistanceFromNegativeY(const Vector4& p) { return -(p.m_elements[1] + 1.0f); }
  // Where the segment from a (inside) to b crosses the edge.
  static Vector4 ClipLine(const Vector4& a, const Vector4& b, DistanceFn distance);
  // One clipping step against one edge; out holds up to count + 1 points.
  static void ClipPoints(const Vector4* points, uint32_t count, Vector4* out, uint32_t& outCount,
                         DistanceFn distance);
  // Silhouette corners (bit 0 max.x, bit 1 max.y, bit 2 max.z) of a region
  // code; answers their count (0, 4 or 6).
  static uint32_t GetSilhouette(uint32_t regionCode, const uint8_t** corners);
};

// What level of detail needs of mesh instances, which the drawing side
// provides (nothing happens while no hooks are installed).
struct PLODMeshInstanceHooks {
  // Sets the instance's bounds' mesh instance to the instance (shown) or
  // null; nothing for an instance without bounds.
  void (*link)(PMeshInstance* instance, bool shown) = nullptr;
  // The world-space box of the instance's bounds; false without bounds.
  bool (*worldBox)(PMeshInstance* instance, Vector3& min, Vector3& max) = nullptr;
  PWorldMatrix* (*localToWorld)(PMeshInstance* instance) = nullptr;
};

struct PLODLevelViewState {
  float m_blend = 1.0f;
  float m_blendTime = 0.0f;
  uint32_t m_blendState = 4;  // 0 hidden, 1 shown, 2 fading in, 3 fading out, 4 not evaluated
};

class PLODGroup;

class PLODLevel : public PBase {
 public:
  PLODLevel() { m_viewStates.resizeWithPreserve(1); }
  void link(bool shown) const;
  float getBlend(uint32_t view) const { return view < m_viewStates.getCount() ? m_viewStates[view].m_blend : 0.0f; }

  PLODGroup* m_lodGroup = nullptr;
  PSharray<PMeshInstance*> m_meshInstances;
  float m_minimumThreshold = 0.0f;
  float m_maximumThreshold = 10000.0f;
  PSharray<PLODLevelViewState> m_viewStates;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // Per-view set-up of a loaded or created list of levels (7 without room).
  static PResult FixObjectsAfterLoading(PInstanceList* list);
};

class PLODGroup : public PBase {
 public:
  PLODGroup();

  // 18 once any group was created or loaded.
  static PResult SetViewCount(uint32_t count);
  static uint32_t GetViewCount();
  // A group of levelCount levels in the cluster, null on failure (nothing of
  // it stays in the cluster).
  static PLODGroup* Create(PCluster& cluster, uint32_t levelCount);
  static void SetMeshInstanceHooks(const PLODMeshInstanceHooks& hooks);
  // Tests only: forget that groups exist and return to one view.
  static void ResetForTesting();

  void setEnabled(bool enabled);
  bool isEnabled() const { return m_enabled; }
  void calculateBounds();
  // Chooses and blends the levels for one view; a view past the object's
  // per-view entries does nothing (logged once).
  void evaluate(const PCamera& camera, float elapsed, uint32_t view);
  PWorldMatrix* getLocalToWorldMatrix() const;
  uint32_t getViewLevel(uint32_t view) const { return view < m_viewLevels.getCount() ? m_viewLevels[view] : 0; }

  Vector3 m_minBounds;
  Vector3 m_maxBounds;
  PSharray<uint32_t> m_viewLevels;
  float m_blendRange = 1.0f;
  float m_shaderLODLevelDistance = 1000.0f;
  uint32_t m_shaderLODLevel = 0;
  PLODMetricType* m_lodMetricType;
  PLODBlendType* m_lodBlendType;
  PArray<PLODLevel> m_levels;
  bool m_enabled = true;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static PResult FixObjectsAfterLoading(PInstanceList* list);
};

// The "LOD" module: registers the two named-semantic types and binds the
// level and group classes (a second initialize changes nothing). Its unit's
// static initialiser makes the module object; GetModule returns it.
class PUtilityLOD : public PUtility {
 public:
  static PUtilityLOD& GetModule();
  PResult initialize() override;
  PResult terminate() override { return PE_NOERROR; }

 private:
  PUtilityLOD() : PUtility("LOD", 255) {}
};

namespace PLOD {
// Fills a size x size "ARGB8" texture (no mip levels) with hashed noise
// bytes: 19 without the format, 7 for an "UNKNOWN" format, else the texture
// operations' errors (nothing written after a failed mapping).
PResult InitializeNoiseTexture(PTexture2D& texture, uint32_t size);
// Byte k (from 1) of every noise texture.
uint8_t NoiseByte(uint32_t k);
}  // namespace PLOD
