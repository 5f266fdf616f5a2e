#pragma once
// Vector and matrix value types and their reflection ("Vector3", "Vector4",
// "Point3", "Quat", "Matrix3", "Matrix4", "PMatrix4", "PMatrix4x3"): each has
// one fixed float array member "m_elements" covering the whole value.
//
// PMatrix4x3 holds an affine transform as twelve floats in the order
// Y.x, Y.y, Y.z, X.x, Z.x, Z.y, Z.z, X.y, T.x, T.y, T.z, X.z (elements 8-10
// are the translation).
#include "Kavex/Core/PClassBinding.h"

namespace qmt {
namespace Vectormath {
namespace Scalar {
namespace Aos {

struct alignas(16) Vector3 {
  float m_elements[4] = {0, 0, 0, 0};
  Vector3() = default;
  Vector3(float x, float y, float z) : m_elements{x, y, z, 0} {}
  float getX() const { return m_elements[0]; }
  float getY() const { return m_elements[1]; }
  float getZ() const { return m_elements[2]; }
  Vector3& setX(float v) { m_elements[0] = v; return *this; }
  Vector3& setY(float v) { m_elements[1] = v; return *this; }
  Vector3& setZ(float v) { m_elements[2] = v; return *this; }
};
struct alignas(16) Point3 : Vector3 {
  using Vector3::Vector3;
  Point3& setX(float v) { m_elements[0] = v; return *this; }
  Point3& setY(float v) { m_elements[1] = v; return *this; }
  Point3& setZ(float v) { m_elements[2] = v; return *this; }
};
struct alignas(16) Vector4 {
  float m_elements[4] = {0, 0, 0, 0};
  Vector4() = default;
  Vector4(float x, float y, float z, float w) : m_elements{x, y, z, w} {}
  float getX() const { return m_elements[0]; }
  float getW() const { return m_elements[3]; }
  Vector4& setX(float v) { m_elements[0] = v; return *this; }
  Vector4& setY(float v) { m_elements[1] = v; return *this; }
  Vector4& setZ(float v) { m_elements[2] = v; return *this; }
  Vector4& setW(float v) { m_elements[3] = v; return *this; }
};
struct alignas(16) Quat : Vector4 {
  using Vector4::Vector4;
  Quat& setX(float v) { m_elements[0] = v; return *this; }
  Quat& setY(float v) { m_elements[1] = v; return *this; }
  Quat& setZ(float v) { m_elements[2] = v; return *this; }
  Quat& setW(float v) { m_elements[3] = v; return *this; }
};
// Three columns of four floats (the fourth of each is spare).
struct Matrix3 {
  float m_elements[12] = {};
};
// Four columns of four floats.
struct Matrix4 {
  float m_elements[16] = {};
};

}  // namespace Aos
}  // namespace Scalar
}  // namespace Vectormath
}  // namespace qmt

// 16 floats; element (row r, column c) at 4c + r; translation in 12-14.
struct PMatrix4 {
  float m_elements[16] = {};
  PMatrix4& operator=(const PMatrix4& o) {
    for (int i = 0; i < 16; ++i) m_elements[i] = o.m_elements[i];
    return *this;
  }
};
struct PMatrix4x3 {
  float m_elements[12] = {};
  PMatrix4x3& setTranslation(const qmt::Vectormath::Scalar::Aos::Vector3& t) {
    m_elements[8] = t.m_elements[0];
    m_elements[9] = t.m_elements[1];
    m_elements[10] = t.m_elements[2];
    return *this;
  }
};

namespace PVectorMath {
// Creates and binds the eight descriptors and registers them in the type
// table in the order "Vector3", "Vector4", "Quat", "Point3", "Matrix3",
// "Matrix4", "PMatrix4", "PMatrix4x3".
void RegisterTypes();
}  // namespace PVectorMath

#define KX_VECTOR_TYPE(T)                            \
  template <>                                        \
  struct PReflectedClass<T> {                        \
    static constexpr bool kReflected = true;         \
    static PClassDescriptor* Get();                  \
  };
KX_VECTOR_TYPE(qmt::Vectormath::Scalar::Aos::Vector3)
KX_VECTOR_TYPE(qmt::Vectormath::Scalar::Aos::Vector4)
KX_VECTOR_TYPE(qmt::Vectormath::Scalar::Aos::Point3)
KX_VECTOR_TYPE(qmt::Vectormath::Scalar::Aos::Quat)
KX_VECTOR_TYPE(qmt::Vectormath::Scalar::Aos::Matrix3)
KX_VECTOR_TYPE(qmt::Vectormath::Scalar::Aos::Matrix4)
KX_VECTOR_TYPE(PMatrix4)
KX_VECTOR_TYPE(PMatrix4x3)
#undef KX_VECTOR_TYPE
