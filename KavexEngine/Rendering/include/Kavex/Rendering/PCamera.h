#pragma once
// Cameras: the matrices a renderer needs for one view. Column vectors, the
// camera looks down -Z, clip depth -1 (near) to +1 (far). Whoever moves a
// camera keeps m_viewMatrix and m_viewProjectionMatrix up to date.
#include "Kavex/Core/PVectorMath.h"

class PClassDescriptor;
class PWorldMatrix;

// The identity in the packed affine order (Y.x, Y.y, Y.z, X.x, Z.x, Z.y, Z.z,
// X.y, T.x, T.y, T.z, X.z).
PMatrix4x3 PackedAffineIdentity();
void SetMatrix4Identity(PMatrix4& out);

class PCamera : public PBase {
 public:
  PCamera() {
    SetMatrix4Identity(m_projectionMatrix);
    SetMatrix4Identity(m_viewProjectionMatrix);
  }
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The projection restricted to [left, right] x [bottom, top] of the
  // normalised view, stretched to fill the output; the stored projection for
  // an empty rectangle.
  void calculateSubRegionProjection(PMatrix4& out, float left, float bottom, float right, float top) const;

  PMatrix4x3 m_viewMatrix = PackedAffineIdentity();
  PMatrix4 m_projectionMatrix;
  PMatrix4 m_viewProjectionMatrix;
  PWorldMatrix* m_localToWorldMatrix = nullptr;
  float m_nearPlane = 0.1f;
  float m_farPlane = 10000.0f;
};

class PCameraOrthographic : public PCamera {
 public:
  PCameraOrthographic() { orthographicProjection(m_projectionMatrix); }
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // x scale times 2 / horizontal extent, y scale times 2 / vertical extent.
  void calculateScaledProjection(PMatrix4& out, float verticalExtent, float horizontalExtent) const;
  // Half height from x (the aspect is kept); rebuilds the projection, not the
  // view or view-projection matrix. Nothing for null.
  void setOrthoAttributesFromAnimation(const qmt::Vectormath::Scalar::Aos::Vector4* attributes);
  void orthographicProjection(PMatrix4& out) const;

  float m_height = 1.0f;
  float m_aspect = 1.0f;
};

class PCameraPerspective : public PCamera {
 public:
  PCameraPerspective() { perspectiveProjection(m_projectionMatrix); }
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  void calculateSubRegionProjection(PMatrix4& out, float left, float bottom, float right, float top) const;
  void perspectiveProjection(PMatrix4& out) const;

  float m_FOV = 0.7853982f;
  float m_aspect = 1.0f;
};
