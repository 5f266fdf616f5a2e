/*
 * Describes the vector, point, quaternion and matrix types to the reflection system so scripts can
 * read them and call their setters. Each Get builds and binds its descriptor on the first call
 * through Describe and returns the same one afterwards; RegisterTypes then enters them all in the
 * type table by name.
 */
#include "Kavex/Core/PVectorMath.h"

#include <cstring>

using qmt::Vectormath::Scalar::Aos::Matrix3;
using qmt::Vectormath::Scalar::Aos::Matrix4;
using qmt::Vectormath::Scalar::Aos::Point3;
using qmt::Vectormath::Scalar::Aos::Quat;
using qmt::Vectormath::Scalar::Aos::Vector3;
using qmt::Vectormath::Scalar::Aos::Vector4;

namespace {

// Floats copied when a script value is read into an engine value.
template <class T>
void CopyValue(T* destination, const T* source) {
  // Only x, y and z are copied; whatever the destination holds behind them stays.
  if constexpr (std::is_same_v<T, Vector3> || std::is_same_v<T, Point3>) {
    memcpy(destination->m_elements, source->m_elements, 3 * sizeof(float));
  } else if constexpr (std::is_same_v<T, Matrix3>) {
    // Columns start four floats apart, so elements 0-2, 4-6 and 8-10 are copied, while 3, 7 and 11
    // keep their old contents.
    for (int c = 0; c < 3; ++c) memcpy(destination->m_elements + 4 * c, source->m_elements + 4 * c, 3 * sizeof(float));
  } else if constexpr (std::is_same_v<T, PMatrix4>) {
    *destination = *source;
  } else {
    memcpy(destination->m_elements, source->m_elements, sizeof(T::m_elements));
  }
}

template <class T>
class PVectorDescriptor : public PClassDescriptorWrapper<T> {
 public:
  PVectorDescriptor(const char* name, uint32_t alignment) : PClassDescriptorWrapper<T>(name, sizeof(T), alignment) {}
  void getValueFromScriptContext(lua_State* L, void* value) override {
    T* source = PScriptAccessors::PObjectAccessor<T>::GetReference(L);
    // Skipping a null source leaves the value unchanged, and skipping source == value avoids a
    // memcpy onto itself.
    if (source && value && source != value) CopyValue(static_cast<T*>(value), source);
  }
};

template <class T>
PClassDescriptor* Describe(const char* name, uint32_t alignment, void (*bindMethods)(PClassDescriptor*)) {
  // One descriptor exists per T, so name and alignment count only on the first call.
  static PVectorDescriptor<T> descriptor(name, alignment);
  static bool bound = false;
  if (!bound) {
    // Set before binding, so a nested call for the same T gets the descriptor instead of binding
    // twice.
    bound = true;
    // The whole object is exposed as floats from offset 0: 16 bytes give 4 elements, 64 give 16.
    static PClassDataMemberArrayFixedSize elements(&descriptor, PTypeDefault<float>::GetType(), "m_elements", 0, 0,
                                                   sizeof(T) / sizeof(float));
    if (bindMethods) bindMethods(&descriptor);
    // Comes last, once the elements and methods are attached.
    descriptor.setBound();
  }
  return &descriptor;
}

template <class T>
void BindXYZ(PClassDescriptor* d) {
  KX_BIND_METHOD(d, T, "setX", setX);
  KX_BIND_METHOD(d, T, "setY", setY);
  KX_BIND_METHOD(d, T, "setZ", setZ);
}
template <class T>
void BindXYZW(PClassDescriptor* d) {
  BindXYZ<T>(d);
  KX_BIND_METHOD(d, T, "setW", setW);
}
void BindTranslation(PClassDescriptor* d) { KX_BIND_METHOD(d, PMatrix4x3, "setTranslation", setTranslation); }

}  // namespace

// The alignment is the number given here, not alignof(T): 16 for vectors, points and quaternions,
// 4 for matrices.
PClassDescriptor* PReflectedClass<Vector3>::Get() { return Describe<Vector3>("Vector3", 16, &BindXYZ<Vector3>); }
PClassDescriptor* PReflectedClass<Vector4>::Get() { return Describe<Vector4>("Vector4", 16, &BindXYZW<Vector4>); }
PClassDescriptor* PReflectedClass<Point3>::Get() { return Describe<Point3>("Point3", 16, &BindXYZ<Point3>); }
PClassDescriptor* PReflectedClass<Quat>::Get() { return Describe<Quat>("Quat", 16, &BindXYZW<Quat>); }
PClassDescriptor* PReflectedClass<Matrix3>::Get() { return Describe<Matrix3>("Matrix3", 4, nullptr); }
PClassDescriptor* PReflectedClass<Matrix4>::Get() { return Describe<Matrix4>("Matrix4", 4, nullptr); }
PClassDescriptor* PReflectedClass<PMatrix4>::Get() { return Describe<PMatrix4>("PMatrix4", 4, nullptr); }
PClassDescriptor* PReflectedClass<PMatrix4x3>::Get() {
  return Describe<PMatrix4x3>("PMatrix4x3", 4, &BindTranslation);
}

// Each Get runs before its registerType call, so a type is already bound when it enters the table.
void PVectorMath::RegisterTypes() {
  PType::registerType(PReflectedClass<Vector3>::Get());
  PType::registerType(PReflectedClass<Vector4>::Get());
  PType::registerType(PReflectedClass<Quat>::Get());
  PType::registerType(PReflectedClass<Point3>::Get());
  PType::registerType(PReflectedClass<Matrix3>::Get());
  PType::registerType(PReflectedClass<Matrix4>::Get());
  PType::registerType(PReflectedClass<PMatrix4>::Get());
  PType::registerType(PReflectedClass<PMatrix4x3>::Get());
}
