#pragma once
// The box a mesh instance is culled with: m_min to m_min + m_size in the
// space of m_worldMatrix (null: world space). A null m_meshInstance means
// nothing is drawn for the bounds (level of detail links and unlinks it).
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PVectorMath.h"

class PMeshInstance;
class PWorldMatrix;

class alignas(16) PMeshInstanceBounds : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  // The box under `m` (box space to clip space) is not entirely outside one
  // clip plane (conservative).
  bool isVisible(const PMatrix4& m) const;
  // isVisible(viewProjection x world), or isVisible(viewProjection) without
  // a world matrix.
  bool isVisibleForViewProjection(const PMatrix4& viewProjection) const;

  PMeshInstance* m_meshInstance = nullptr;
  PWorldMatrix* m_worldMatrix = nullptr;
  float m_min[3] = {0, 0, 0};
  float m_size[3] = {0, 0, 0};
};
