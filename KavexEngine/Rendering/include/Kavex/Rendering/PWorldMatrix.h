#pragma once
// World placement shared by pointer between cameras, lights, mesh instances
// and scene nodes: one affine transform in the packed PMatrix4x3 order
// (Y, X.x | Z, X.y | T, X.z).
#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PVectorMath.h"

class PWorldMatrix : public PBase {
 public:
  // The identity.
  PWorldMatrix();

  const PMatrix4x3& getMatrix() const { return m_matrix; }
  // Packs columns 0-3 (x, y, z of each) of a column-major matrix into X, Y,
  // Z and T; the fourth row is dropped.
  void setMatrix(const PMatrix4& m);
  // Unpacks into a column-major matrix with columns (X,0) (Y,0) (Z,0) (T,1).
  void toMatrix4(PMatrix4& out) const;
  // Turns this matrix to look down its negative Z axis at the target's
  // translation, with its own Y axis as the up hint; the translation stays.
  // A target at this matrix's position, or straight along its Y axis, gives
  // no direction: the matrix is left unchanged and false is returned.
  bool lookAtWorldMatrix(const PWorldMatrix& target);

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PMatrix4x3 m_matrix;
};

// The packed identity {0,1,0,1, 0,0,1,0, 0,0,0,0}.
PMatrix4x3 PackedWorldIdentity();
// The class "PArray<PTypedObject>" (declared on first use).
PClassDescriptor* GetTypedObjectArrayClassDescriptor();
