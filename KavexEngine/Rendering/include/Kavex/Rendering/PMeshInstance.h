#pragma once
// Mesh instances: one placed copy of a mesh, with its pose, material set and
// one segment context per mesh segment (stream bindings and a draw cache).
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PString.h"
#include "Kavex/Core/PVectorMath.h"
#include "Kavex/Geometry/PMesh.h"

class PWorldMatrix;
class PDynamicMeshInstance;
class PMeshInstanceBounds;
class PLODLevel;
class PLight;
class PEffectVariant;
class PMeshInstance;

// Directs one shader stream input to one vertex stream.
class PMeshInstanceSegmentStreamBinding : public PBase {
 public:
  PMeshInstanceSegmentStreamBinding() = default;
  PMeshInstanceSegmentStreamBinding(const PMeshInstanceSegmentStreamBinding& other) { *this = other; }
  PMeshInstanceSegmentStreamBinding& operator=(const PMeshInstanceSegmentStreamBinding& other);
  // 13 (unchanged) when the name cannot be duplicated.
  PResult set(const char* name, const PRenderDataType* type, uint8_t index, uint8_t inputSet);

  // Class "PMeshInstanceSegmentStreamBinding": every member (hidden).
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  const PRenderDataType* m_renderDataType = nullptr;
  PString m_name;
  uint16_t m_nameHash = 0;
  uint8_t m_index = 0;
  uint8_t m_inputSet = 0;
};

// The draw cache the draw path may use for a segment (lights and the
// context-variant index of the cached variant).
class PMeshSegmentContext : public PBase {
 public:
  // Class "PMeshSegmentContext": no reflected members.
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PLight* m_cachedLights[4] = {};
  uint32_t m_cachedLightCount = 0;
};

class PMeshInstanceSegmentContext : public PMeshSegmentContext {
 public:
  PMeshInstanceSegmentContext() = default;
  // The bindings are shared; a copy whose pointer block cannot be had has none.
  PMeshInstanceSegmentContext(const PMeshInstanceSegmentContext& other) { *this = other; }
  PMeshInstanceSegmentContext& operator=(const PMeshInstanceSegmentContext& other);
  PResult addStreamBinding(const PMeshInstanceSegmentStreamBinding* binding);

  // Class "PMeshInstanceSegmentContext": only m_streamBindings is reflected
  // (hidden); the draw cache before it is run-time state.
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  int32_t m_cachedShaderIndex = -1;
  PEffectVariant* m_cachedVariant = nullptr;
  PSharray<const PMeshInstanceSegmentStreamBinding*> m_streamBindings;
};

class PMeshInstance : public PBase {
 public:
  explicit PMeshInstance(PMesh* mesh);
  PMeshInstance(const PMeshInstance&) = delete;
  PMeshInstance& operator=(const PMeshInstance&) = delete;
  ~PMeshInstance() = default;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The default object: an instance over PMesh's fallback object; false
  // when that class has none.
  static bool ConstructDefaultInstance(void* memory);

  // Binds the instance to a mesh: contexts remade when the segment count
  // changes, the pose refilled from the mesh's default pose, the mesh's
  // material set taken. 13 out of memory; 5 (nothing changed) for a mesh
  // whose matrix parents do not each come before their child.
  PResult setMesh(PMesh* mesh);
  PMesh& getMesh() const { return *m_mesh; }
  PWorldMatrix* getLocalToWorldMatrix() const { return m_localToWorldMatrix; }
  PMeshInstanceBounds* getBounds() const { return m_bounds; }
  void setVisibilityFromAnimation(const qmt::Vectormath::Scalar::Aos::Vector4* visibility);
  // out[i] = out[parent(i)] x pose[i] (affine); out[-1] must hold the roots' parent.
  void buildMeshInstanceMatrixHierarchy(PMatrix4* out) const;
  // 17 when the other mesh has fewer pose matrices, 21 when the hierarchies differ.
  PResult sharePose(const PMeshInstance& other);
  // 0, or 7 when a stream the materials' shaders need is found nowhere.
  PResult validateVertexStreams(const PMaterialSet* materials) const;

  // The instance's bounds from its skeleton's joint boxes (model space);
  // nothing without bounds or skeleton. 13 when the scratch matrices cannot be had.
  PResult updateBounds();
  // Whether every parent index of the mesh is -1 or below its child's.
  static bool HasOrderedParents(const PMesh& mesh);

  PMesh* m_mesh;
  PWorldMatrix* m_localToWorldMatrix = nullptr;
  PArray<PMeshMatrix4> m_currentPose;
  PMaterialSet* m_materialSet = nullptr;
  PMeshSegment* m_instanceSegment = nullptr;
  PDynamicMeshInstance* m_dynamicMeshInstance = nullptr;
  PMeshInstanceBounds* m_bounds = nullptr;
  PLODLevel* m_lodLevel = nullptr;
  PArray<PMeshInstanceSegmentContext> m_segmentContext;
};

// Multiplies the upper 3 x 4 parts of two column-major matrices; the
// result's bottom row is (0, 0, 0, 1).
void MultiplyAffine(const PMatrix4& a, const PMatrix4& b, PMatrix4& out);
