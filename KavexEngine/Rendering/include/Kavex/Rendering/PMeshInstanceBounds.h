#pragma once
// Placing things relative to mesh instances: attach points that drive a
// world matrix from one matrix of an instance's skeleton, bounds boxes in an
// instance's model space, and an aggregator of world boxes.
#include <cstdint>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Core/PVectorMath.h"
#include "Kavex/Rendering/PWorld.h"

class PMeshInstance;
class PWorldMatrix;
class PRendererBase;
class PCamera;

class PMeshInstanceAttachPoint : public PBase {
 public:
  // Reflected: m_destination, m_source (pointers, not owned) and
  // m_sourceMatrixIndex. The descriptor builds an attach point over the
  // fallback objects of the world-matrix and mesh-instance classes, index 0.
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);

  PMeshInstanceAttachPoint(PWorldMatrix* destination, PMeshInstance* source, uint32_t matrixIndex)
      : m_destination(destination), m_source(source), m_sourceMatrixIndex(matrixIndex) {}
  void setDestination(PWorldMatrix* destination) { m_destination = destination; }
  PWorldMatrix* getDestination() const { return m_destination; }
  PResult setSource(PMeshInstance* source, uint32_t matrixIndex) {
    m_source = source;
    m_sourceMatrixIndex = matrixIndex;
    return PE_NOERROR;
  }
  PMeshInstance* getSource(uint32_t* matrixIndex) const {
    if (matrixIndex) *matrixIndex = m_sourceMatrixIndex;
    return m_source;
  }
  // Destination = source's world matrix x the followed matrix in model
  // space. 1 without destination, source or mesh; 5 (nothing written) for
  // an index or a parent chain outside the pose (the walk takes at most one
  // step per pose matrix).
  PResult update();

  PWorldMatrix* m_destination;
  PMeshInstance* m_source;
  uint32_t m_sourceMatrixIndex;
};

// The box a mesh instance is culled with: m_min to m_min + m_size in the
// space of m_worldMatrix (null: world space). A null m_meshInstance means
// nothing is drawn for the bounds (level of detail links and unlinks it).
class alignas(16) PMeshInstanceBounds : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PMeshInstanceBounds() = default;
  // Takes the instance's world matrix and previous box, and becomes its bounds.
  explicit PMeshInstanceBounds(PMeshInstance& instance);
  void setMinAndSize(const float minimum[3], const float size[3]);
  void setMinMax(const float minimum[3], const float maximum[3]);
  // The box under `matrix` (upper 3 x 4 part), as the extremes of its corners.
  void computeWorldBounds(float minimum[3], float maximum[3], const PMatrix4& matrix) const;
  // Under the world matrix, or the identity without one.
  void getWorldBounds(float minimum[3], float maximum[3]) const;
  // Corner c: bit 2 x, bit 1 y, bit 0 z (set = maximum); four floats each, the fourth not written.
  static void GetCorners(const float minimum[3], const float maximum[3], float corners[8][4]);
  // Records a callback that draws the box's edges in red.
  PResult renderDebug(PRendererBase& renderer, const PCamera& camera);
  // The box under `m` (box space to clip space) is not entirely outside one
  // clip plane (conservative).
  bool isVisible(const PMatrix4& m) const;
  // isVisible(viewProjection x world), or isVisible(viewProjection) without
  // a world matrix.
  bool isVisibleForViewProjection(const PMatrix4& viewProjection) const;

  PMeshInstance* m_meshInstance = nullptr;  // null: hidden
  PWorldMatrix* m_worldMatrix = nullptr;
  float m_min[3] = {0, 0, 0};
  float m_size[3] = {0, 0, 0};
};

class PBoundsAggregator {
 public:
  void addPoint(const float point[3]);
  void addBounds(const PMeshInstanceBounds& bounds);
  // addBounds for every bounds the walk visits, in its order; hidden bounds
  // (null m_meshInstance) count too.
  void aggregateBoundsForIterator(PCluster::PConstObjectIteratorOfType<PMeshInstanceBounds>& iterator);
  void aggregateBoundsForIterator(PWorld::PConstObjectIteratorOfType<PMeshInstanceBounds>& iterator);
  void aggregateBoundsForCluster(const PCluster& cluster);
  void aggregateBoundsForWorld(const PWorld& world);
  uint32_t getCount() const { return m_count; }
  const float* getMin() const { return m_min; }
  const float* getMax() const { return m_max; }

 private:
  float m_min[4] = {0, 0, 0, 0};
  float m_max[4] = {0, 0, 0, 0};
  uint32_t m_count = 0;
};
