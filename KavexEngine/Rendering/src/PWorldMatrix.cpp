/*
 * Converts world matrices between a packed form of 12 floats and a column-major 4x4 form, aims one
 * at a target and registers the class for reflection. The packed form keeps Y in 0 to 2, Z in 4 to
 * 6, T in 8 to 10 and X in 3, 7 and 11. The functions here share that layout, and so does
 * RenderWorldForView, so the indices can only change together.
 */
#include "Kavex/Rendering/PWorldMatrix.h"

#include <cmath>

namespace {

struct V3 {
  float x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(V3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// False for a vector without a usable length.
bool Normalize(V3& a) {
  const float len = Length(a);
  // Written as a negated comparison so that NaN fails as well; the vector is then left unchanged.
  if (!(len > 1e-12f) || !std::isfinite(len)) return false;
  a = {a.x / len, a.y / len, a.z / len};
  return true;
}

}  // namespace

PMatrix4x3 PackedWorldIdentity() {
  PMatrix4x3 m;
  m.m_elements[1] = 1;  // Y.y
  m.m_elements[3] = 1;  // X.x
  m.m_elements[6] = 1;  // Z.z
  return m;
}

PWorldMatrix::PWorldMatrix() : m_matrix(PackedWorldIdentity()) {}

// Drops the bottom row of m, so only an affine matrix survives the trip back through toMatrix4.
void PWorldMatrix::setMatrix(const PMatrix4& m) {
  const float* c = m.m_elements;
  float* e = m_matrix.m_elements;
  // X = column 0, Y = column 1, Z = column 2, T = column 3.
  e[3] = c[0], e[7] = c[1], e[11] = c[2];
  e[0] = c[4], e[1] = c[5], e[2] = c[6];
  e[4] = c[8], e[5] = c[9], e[6] = c[10];
  e[8] = c[12], e[9] = c[13], e[10] = c[14];
}

void PWorldMatrix::toMatrix4(PMatrix4& out) const {
  const float* e = m_matrix.m_elements;
  float* c = out.m_elements;
  c[0] = e[3], c[1] = e[7], c[2] = e[11], c[3] = 0;
  c[4] = e[0], c[5] = e[1], c[6] = e[2], c[7] = 0;
  c[8] = e[4], c[9] = e[5], c[10] = e[6], c[11] = 0;
  c[12] = e[8], c[13] = e[9], c[14] = e[10], c[15] = 1;
}

// Turns the matrix so that -Z points at the target, keeping its position but not its scale. From
// the origin with up +Y and a target at (0, 0, -5), d is (0, 0, -1), x is (1, 0, 0) and y is (0,
// 1, 0). On false nothing has been written.
bool PWorldMatrix::lookAtWorldMatrix(const PWorldMatrix& target) {
  float* e = m_matrix.m_elements;
  const float* t = target.m_matrix.m_elements;
  V3 d = Sub({t[8], t[9], t[10]}, {e[8], e[9], e[10]});
  V3 u = {e[0], e[1], e[2]};
  if (!Normalize(d) || !Normalize(u)) return false;
  V3 x = Cross(d, u);
  if (!Normalize(x)) return false;  // target straight along the up axis
  V3 y = Cross(x, d);
  if (!Normalize(y)) return false;
  e[3] = x.x, e[7] = x.y, e[11] = x.z;
  e[0] = y.x, e[1] = y.y, e[2] = y.z;
  e[4] = -d.x, e[5] = -d.y, e[6] = -d.z;
  return true;
}

PClassDescriptor* GetTypedObjectArrayClassDescriptor() {
  return PArray<PTypedObject, 4>::DeclareClassDescriptor("PArray<PTypedObject>");
}

PClassDescriptor* PWorldMatrix::GetClassDescriptor() {
  static PClassDescriptorConcrete<PWorldMatrix> descriptor("PWorldMatrix", PBase::GetClassDescriptor());
  return &descriptor;
}

void PWorldMatrix::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember matrix(d, PReflectedClass<PMatrix4x3>::Get(), "m_matrix", KX_OFFSETOF(PWorldMatrix, m_matrix),
                                 PClassMember::FlagReadOnly);
  KX_BIND_METHOD(d, PWorldMatrix, "getMatrix", getMatrix);
  KX_BIND_METHOD(d, PWorldMatrix, "setMatrix", setMatrix);
  KX_BIND_METHOD(d, PWorldMatrix, "lookAtWorldMatrix", lookAtWorldMatrix);
  PType::registerType(GetTypedObjectArrayClassDescriptor());
  d->setBound();
}
