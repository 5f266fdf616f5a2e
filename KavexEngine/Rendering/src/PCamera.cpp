// Cameras and their reflection.
#include "Kavex/Rendering/PCamera.h"

#include <cmath>

#include "Kavex/Core/PTypes.h"
#include "Kavex/Rendering/PWorldMatrix.h"

// Writes just the three ones of the packed order (Y, X.x | Z, X.y | T, X.z); the other nine
// elements have to be zero from the construction of m.
PMatrix4x3 PackedAffineIdentity() {
  PMatrix4x3 m;
  m.m_elements[1] = 1.0f;  // Y.y
  m.m_elements[3] = 1.0f;  // X.x
  m.m_elements[6] = 1.0f;  // Z.z
  return m;
}

void SetMatrix4Identity(PMatrix4& m) {
  m = PMatrix4();
  // The diagonal of a column-major 4x4 matrix lies at every fifth element.
  m.m_elements[0] = m.m_elements[5] = m.m_elements[10] = m.m_elements[15] = 1.0f;
}

// Narrows the stored projection to a rectangle given in normalized device coordinates, where -1 to
// 1 is the full view. The full rectangle gives back the same x and y scales; the right half, l = 0
// and r = 1, doubles the x scale and has a = 1, which moves the old centre to the left edge.
void PCamera::calculateSubRegionProjection(PMatrix4& out, float l, float b, float r, float t) const {
  const float* p = m_projectionMatrix.m_elements;
  out = m_projectionMatrix;
  // A rectangle without width or height would divide by zero, so the full projection is returned.
  if (r - l == 0.0f || t - b == 0.0f) return;
  const float n = m_nearPlane, f = m_farPlane;
  out.m_elements[0] = 2 * p[0] / (r - l);
  out.m_elements[5] = 2 * p[5] / (t - b);
  const float a = (l + r) / (r - l);
  const float bb = (b + t) / (t - b);
  // Element 15 tells the kinds apart: it is 0 in the perspective matrix and 1 in the orthographic
  // one.
  if (p[15] == 0.0f) {
    out.m_elements[10] = (f + n) / (n - f);
    out.m_elements[14] = 2 * f * n / (n - f);
    // The offset is multiplied by z and later divided by w = -z, which turns its sign; that is why
    // it is added here and subtracted in the orthographic case.
    out.m_elements[8] = p[8] + a;
    out.m_elements[9] = p[9] + bb;
  } else {
    out.m_elements[10] = 2 / (n - f);
    out.m_elements[14] = (n + f) / (n - f);
    out.m_elements[12] = p[12] - a;
    out.m_elements[13] = p[13] - bb;
  }
}

// The visible range is -w to w and -h to h, so m_height is half of the visible height. A height of
// 10 with aspect 2 shows x from -20 to 20. Depth maps the near plane to -1 and the far plane to 1.
void PCameraOrthographic::orthographicProjection(PMatrix4& m) const {
  const float n = m_nearPlane, f = m_farPlane, h = m_height, w = m_aspect * m_height;
  m = PMatrix4();
  m.m_elements[0] = 1 / w;
  m.m_elements[5] = 1 / h;
  m.m_elements[10] = 2 / (n - f);
  m.m_elements[12] = -0.0f;
  m.m_elements[13] = -0.0f;
  m.m_elements[14] = (n + f) / (n - f);
  m.m_elements[15] = 1;
}

// The factor a scales the height and b the width. Because of the 2 in the numerator, a = b = 2
// equals the plain projection and 1 shows half its extent. A factor of zero returns the stored
// projection.
void PCameraOrthographic::calculateScaledProjection(PMatrix4& out, float a, float b) const {
  if (a == 0.0f || b == 0.0f) {
    out = m_projectionMatrix;
    return;
  }
  const float h = m_height, w = m_aspect * m_height;
  orthographicProjection(out);
  out.m_elements[0] = 2 / (w * b);
  out.m_elements[5] = 2 / (h * a);
}

void PCameraOrthographic::setOrthoAttributesFromAnimation(const qmt::Vectormath::Scalar::Aos::Vector4* attributes) {
  if (!attributes) return;
  // Only the first element of the vector is used, as the new height.
  m_height = attributes->m_elements[0];  // the aspect stays the camera's own
  orthographicProjection(m_projectionMatrix);
}

// m_FOV is the full vertical angle in radians. At 90 degrees c is 1, and an aspect of 2 gives an x
// scale of 0.5.
void PCameraPerspective::perspectiveProjection(PMatrix4& m) const {
  const float n = m_nearPlane, f = m_farPlane, c = 1 / std::tan(m_FOV / 2);
  m = PMatrix4();
  m.m_elements[0] = c / m_aspect;
  m.m_elements[5] = c;
  m.m_elements[10] = (f + n) / (n - f);
  // Makes w equal to -z, so points further down the negative z axis shrink.
  m.m_elements[11] = -1;
  m.m_elements[14] = 2 * f * n / (n - f);
}

// Unlike the base version this starts from the angle and aspect, not from the stored matrix, which
// is used only for an empty rectangle. For -1 to 1 the x scale is 2 / (e * aspect * 2), the same
// as in perspectiveProjection.
void PCameraPerspective::calculateSubRegionProjection(PMatrix4& out, float l, float b, float r, float t) const {
  if (r - l == 0.0f || t - b == 0.0f) {
    out = m_projectionMatrix;
    return;
  }
  const float n = m_nearPlane, f = m_farPlane, e = std::tan(m_FOV / 2);
  out = PMatrix4();
  out.m_elements[0] = 2 / (e * m_aspect * (r - l));
  out.m_elements[5] = 2 / (e * (t - b));
  out.m_elements[8] = (l + r) / (r - l);
  out.m_elements[9] = (b + t) / (t - b);
  out.m_elements[10] = (f + n) / (n - f);
  out.m_elements[11] = -1;
  out.m_elements[14] = 2 * f * n / (n - f);
}

// ---------------------------------------------------------------------------
// Reflection.

PClassDescriptor* PCamera::GetClassDescriptor() {
  static PClassDescriptorConcrete<PCamera> descriptor("PCamera", PBase::GetClassDescriptor());
  return &descriptor;
}

PClassDescriptor* PCameraOrthographic::GetClassDescriptor() {
  static PClassDescriptorConcrete<PCameraOrthographic> descriptor("PCameraOrthographic", PCamera::GetClassDescriptor());
  return &descriptor;
}

PClassDescriptor* PCameraPerspective::GetClassDescriptor() {
  static PClassDescriptorConcrete<PCameraPerspective> descriptor("PCameraPerspective", PCamera::GetClassDescriptor());
  return &descriptor;
}

void PCamera::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t ro = PClassMember::FlagReadOnly;
  PType* f = PTypeDefault<float>::GetType();
  // Static, so that the member descriptions outlive this call.
  static PClassDataMember members[] = {
      {d, PReflectedClass<PMatrix4x3>::Get(), "m_viewMatrix", KX_OFFSETOF(PCamera, m_viewMatrix), ro},
      {d, PReflectedClass<PMatrix4>::Get(), "m_projectionMatrix", KX_OFFSETOF(PCamera, m_projectionMatrix), ro},
      {d, PReflectedClass<PMatrix4>::Get(), "m_viewProjectionMatrix", KX_OFFSETOF(PCamera, m_viewProjectionMatrix), ro},
      {d, PWorldMatrix::GetClassDescriptor(), "m_localToWorldMatrix", KX_OFFSETOF(PCamera, m_localToWorldMatrix),
       ro | PClassMember::FlagPointer},
      {d, f, "m_nearPlane", KX_OFFSETOF(PCamera, m_nearPlane), ro},
      {d, f, "m_farPlane", KX_OFFSETOF(PCamera, m_farPlane), ro},
  };
  (void)members;
  d->setBound();
}

void PCameraOrthographic::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t ro = PClassMember::FlagReadOnly;
  PType* f = PTypeDefault<float>::GetType();
  static PClassDataMember members[] = {
      {d, f, "m_height", KX_OFFSETOF(PCameraOrthographic, m_height), ro},
      {d, f, "m_aspect", KX_OFFSETOF(PCameraOrthographic, m_aspect), ro},
  };
  (void)members;
  // Binds the method under its name next to the data members, so it can be reached through
  // reflection.
  KX_BIND_METHOD(d, PCameraOrthographic, "setOrthoAttributesFromAnimation", setOrthoAttributesFromAnimation);
  d->setBound();
}

void PCameraPerspective::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t ro = PClassMember::FlagReadOnly;
  PType* f = PTypeDefault<float>::GetType();
  static PClassDataMember members[] = {
      {d, f, "m_FOV", KX_OFFSETOF(PCameraPerspective, m_FOV), ro},
      {d, f, "m_aspect", KX_OFFSETOF(PCameraPerspective, m_aspect), ro},
  };
  (void)members;
  d->setBound();
}
