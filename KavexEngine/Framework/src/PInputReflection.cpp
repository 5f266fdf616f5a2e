// Class descriptors of the input sources, actions and mapper, and the two
// pointer-array classes through which their arrays are reflected.
#include <algorithm>
#include <new>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Framework/PInputMapper.h"
#include "Kavex/Framework/PInputSource.h"

namespace {

uint32_t pointerFlag() { return PClassMember::FlagPointer; }

template <class T>
PType* semanticType() {
  return GetNamedSemanticDescriptor<T>();
}

// The class name of each touch and motion kind.
const char* plainClassName(PInputSourceKind kind) {
  switch (kind) {
    case PInputSourceKind::TouchDragX: return "PInputSourceTouchDragX";
    case PInputSourceKind::TouchDragY: return "PInputSourceTouchDragY";
    case PInputSourceKind::TouchTwoFingerDragX: return "PInputSourceTouchTwoFingerDragX";
    case PInputSourceKind::TouchTwoFingerDragY: return "PInputSourceTouchTwoFingerDragY";
    case PInputSourceKind::TouchPinch: return "PInputSourceTouchPinch";
    case PInputSourceKind::TouchRotate: return "PInputSourceTouchRotate";
    case PInputSourceKind::MotionQuatX: return "PInputSourceMotionQuatX";
    case PInputSourceKind::MotionQuatY: return "PInputSourceMotionQuatY";
    case PInputSourceKind::MotionQuatZ: return "PInputSourceMotionQuatZ";
    case PInputSourceKind::MotionQuatW: return "PInputSourceMotionQuatW";
    case PInputSourceKind::MotionAngularVelocityX: return "PInputSourceMotionAngularVelocityX";
    case PInputSourceKind::MotionAngularVelocityY: return "PInputSourceMotionAngularVelocityY";
    case PInputSourceKind::MotionAngularVelocityZ: return "PInputSourceMotionAngularVelocityZ";
    case PInputSourceKind::MotionLinearAccelerationX: return "PInputSourceMotionLinearAccelerationX";
    case PInputSourceKind::MotionLinearAccelerationY: return "PInputSourceMotionLinearAccelerationY";
    case PInputSourceKind::MotionLinearAccelerationZ: return "PInputSourceMotionLinearAccelerationZ";
    default: return nullptr;
  }
}

// Classes without members of their own: the type and the bound mark.
void bindPlain(PClassDescriptor* d) {
  PType::registerType(d);
  d->setBound();
}

}  // namespace

// ---------------------------------------------------------------------------
// PInputSource and the kinds with members

PClassDescriptor* PInputSource::GetClassDescriptor() {
  static PClassDescriptorAbstract<PInputSource> descriptor("PInputSource", PBase::GetClassDescriptor());
  // Declared 16-byte aligned (never less than the type's own alignment).
  static const bool aligned = (descriptor.m_alignment = std::max<uint32_t>(descriptor.m_alignment, 16), true);
  (void)aligned;
  return &descriptor;
}

void PInputSource::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember type(d, semanticType<PInputTypeSemantic>(), "m_typeSemantic",
                               KX_OFFSETOF(PInputSource, m_typeSemantic), pointerFlag());
  static PClassDataMember id(d, PTypeDefault<PUInt32>::GetType(), "m_id", KX_OFFSETOF(PInputSource, m_id), 0);
  static PClassDataMember invert(d, PTypeDefault<bool>::GetType(), "m_invert", KX_OFFSETOF(PInputSource, m_invert), 0);
  static PClassDataMember scale(d, PTypeDefault<float>::GetType(), "m_scale", KX_OFFSETOF(PInputSource, m_scale), 0);
  d->setBound();
}

PClassDescriptor* PInputSourceKey::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputSourceKey> descriptor("PInputSourceKey",
                                                                               PInputSource::GetClassDescriptor());
  return &descriptor;
}

void PInputSourceKey::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember positive(d, semanticType<PInputKeySemantic>(), "m_positiveKeySemantic",
                                   KX_OFFSETOF(PInputSourceKey, m_positiveKeySemantic), pointerFlag());
  static PClassDataMember negative(d, semanticType<PInputKeySemantic>(), "m_negativeKeySemantic",
                                   KX_OFFSETOF(PInputSourceKey, m_negativeKeySemantic), pointerFlag());
  d->setBound();
}

PClassDescriptor* PInputSourceJoypadButton::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputSourceJoypadButton> descriptor(
      "PInputSourceJoypadButton", PInputSource::GetClassDescriptor());
  return &descriptor;
}

void PInputSourceJoypadButton::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember positive(d, semanticType<PInputJoypadButtonSemantic>(), "m_positiveButtonSemantic",
                                   KX_OFFSETOF(PInputSourceJoypadButton, m_positiveButtonSemantic), pointerFlag());
  static PClassDataMember negative(d, semanticType<PInputJoypadButtonSemantic>(), "m_negativeButtonSemantic",
                                   KX_OFFSETOF(PInputSourceJoypadButton, m_negativeButtonSemantic), pointerFlag());
  d->setBound();
}

PClassDescriptor* PInputSourceJoypadAxis::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputSourceJoypadAxis> descriptor(
      "PInputSourceJoypadAxis", PInputSource::GetClassDescriptor());
  return &descriptor;
}

void PInputSourceJoypadAxis::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember axis(d, semanticType<PInputAxisSemantic>(), "m_joypadAxisSemantic",
                               KX_OFFSETOF(PInputSourceJoypadAxis, m_joypadAxisSemantic), pointerFlag());
  d->setBound();
}

PClassDescriptor* PInputSourceMouseButton::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputSourceMouseButton> descriptor(
      "PInputSourceMouseButton", PInputSource::GetClassDescriptor());
  return &descriptor;
}

void PInputSourceMouseButton::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember button(d, semanticType<PInputMouseButtonSemantic>(), "m_mouseButtonSemantic",
                                 KX_OFFSETOF(PInputSourceMouseButton, m_mouseButtonSemantic), pointerFlag());
  d->setBound();
}

namespace {
// Both mouse-movement classes declare the shared modifier members.
template <class T>
void bindMouseDelta(PClassDescriptor* d) {
  PType::registerType(d);
  static PClassDataMember button(d, semanticType<PInputMouseButtonSemantic>(), "m_modifierButtonSemantic",
                                 KX_OFFSETOF(T, m_modifierButtonSemantic), pointerFlag());
  static PClassDataMember key(d, semanticType<PInputKeySemantic>(), "m_modifierKeySemantic",
                              KX_OFFSETOF(T, m_modifierKeySemantic), pointerFlag());
  d->setBound();
}
}  // namespace

PClassDescriptor* PInputSourceMouseDeltaX::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputSourceMouseDeltaX> descriptor(
      "PInputSourceMouseDeltaX", PInputSource::GetClassDescriptor());
  return &descriptor;
}

void PInputSourceMouseDeltaX::BindClassDescriptor() { bindMouseDelta<PInputSourceMouseDeltaX>(GetClassDescriptor()); }

PClassDescriptor* PInputSourceMouseDeltaY::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputSourceMouseDeltaY> descriptor(
      "PInputSourceMouseDeltaY", PInputSource::GetClassDescriptor());
  return &descriptor;
}

void PInputSourceMouseDeltaY::BindClassDescriptor() { bindMouseDelta<PInputSourceMouseDeltaY>(GetClassDescriptor()); }

// ---------------------------------------------------------------------------
// The touch and motion kinds

template <PInputSourceKind K>
PClassDescriptor* PInputSourcePlainOf<K>::GetClassDescriptor() {
  static PClassDescriptorConcrete<PInputSourcePlainOf<K>> descriptor(plainClassName(K),
                                                                     PInputSource::GetClassDescriptor());
  return &descriptor;
}

template <PInputSourceKind K>
void PInputSourcePlainOf<K>::BindClassDescriptor() {
  bindPlain(GetClassDescriptor());
}

template class PInputSourcePlainOf<PInputSourceKind::TouchRotate>;
template class PInputSourcePlainOf<PInputSourceKind::TouchPinch>;
template class PInputSourcePlainOf<PInputSourceKind::TouchDragX>;
template class PInputSourcePlainOf<PInputSourceKind::TouchDragY>;
template class PInputSourcePlainOf<PInputSourceKind::TouchTwoFingerDragX>;
template class PInputSourcePlainOf<PInputSourceKind::TouchTwoFingerDragY>;
template class PInputSourcePlainOf<PInputSourceKind::MotionQuatX>;
template class PInputSourcePlainOf<PInputSourceKind::MotionQuatY>;
template class PInputSourcePlainOf<PInputSourceKind::MotionQuatZ>;
template class PInputSourcePlainOf<PInputSourceKind::MotionQuatW>;
template class PInputSourcePlainOf<PInputSourceKind::MotionAngularVelocityX>;
template class PInputSourcePlainOf<PInputSourceKind::MotionAngularVelocityY>;
template class PInputSourcePlainOf<PInputSourceKind::MotionAngularVelocityZ>;
template class PInputSourcePlainOf<PInputSourceKind::MotionLinearAccelerationX>;
template class PInputSourcePlainOf<PInputSourceKind::MotionLinearAccelerationY>;
template class PInputSourcePlainOf<PInputSourceKind::MotionLinearAccelerationZ>;

PClassDescriptor* PInputSource::getSourceClassDescriptor() const {
  switch (m_classKind) {
    case PInputSourceKind::Key: return PInputSourceKey::GetClassDescriptor();
    case PInputSourceKind::JoypadButton: return PInputSourceJoypadButton::GetClassDescriptor();
    case PInputSourceKind::JoypadAxis: return PInputSourceJoypadAxis::GetClassDescriptor();
    case PInputSourceKind::MouseButton: return PInputSourceMouseButton::GetClassDescriptor();
    case PInputSourceKind::MouseDeltaX: return PInputSourceMouseDeltaX::GetClassDescriptor();
    case PInputSourceKind::MouseDeltaY: return PInputSourceMouseDeltaY::GetClassDescriptor();
    case PInputSourceKind::TouchDragX: return PInputSourceTouchDragX::GetClassDescriptor();
    case PInputSourceKind::TouchDragY: return PInputSourceTouchDragY::GetClassDescriptor();
    case PInputSourceKind::TouchTwoFingerDragX: return PInputSourceTouchTwoFingerDragX::GetClassDescriptor();
    case PInputSourceKind::TouchTwoFingerDragY: return PInputSourceTouchTwoFingerDragY::GetClassDescriptor();
    case PInputSourceKind::TouchPinch: return PInputSourceTouchPinch::GetClassDescriptor();
    case PInputSourceKind::TouchRotate: return PInputSourceTouchRotate::GetClassDescriptor();
    case PInputSourceKind::MotionQuatX: return PInputSourceMotionQuatX::GetClassDescriptor();
    case PInputSourceKind::MotionQuatY: return PInputSourceMotionQuatY::GetClassDescriptor();
    case PInputSourceKind::MotionQuatZ: return PInputSourceMotionQuatZ::GetClassDescriptor();
    case PInputSourceKind::MotionQuatW: return PInputSourceMotionQuatW::GetClassDescriptor();
    case PInputSourceKind::MotionAngularVelocityX: return PInputSourceMotionAngularVelocityX::GetClassDescriptor();
    case PInputSourceKind::MotionAngularVelocityY: return PInputSourceMotionAngularVelocityY::GetClassDescriptor();
    case PInputSourceKind::MotionAngularVelocityZ: return PInputSourceMotionAngularVelocityZ::GetClassDescriptor();
    case PInputSourceKind::MotionLinearAccelerationX:
      return PInputSourceMotionLinearAccelerationX::GetClassDescriptor();
    case PInputSourceKind::MotionLinearAccelerationY:
      return PInputSourceMotionLinearAccelerationY::GetClassDescriptor();
    case PInputSourceKind::MotionLinearAccelerationZ:
      return PInputSourceMotionLinearAccelerationZ::GetClassDescriptor();
    case PInputSourceKind::Count: break;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Actions and the mapper

PClassDescriptor* PInputAction::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputAction> descriptor("PInputAction",
                                                                            PBase::GetClassDescriptor());
  return &descriptor;
}

// Builds nothing: an action is made with its name.
bool PInputAction::ConstructDefaultInstance(void*) { return false; }

void PInputAction::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember name(d, PString::GetClassDescriptor(), "m_name", KX_OFFSETOF(PInputAction, m_name), 0);
  static PClassDataMember size(d, PTypeDefault<PUInt32>::GetType(), "m_arraySize",
                               KX_OFFSETOF(PInputAction, m_arraySize), 0);
  static PClassDataMemberKavexArray<PInputSource*> sources(d, "m_inputSources",
                                                            KX_OFFSETOF(PInputAction, m_inputSources), 0,
                                                            "PArray<PInputSource *>");
  KX_BIND_METHOD(d, PInputAction, "getInputAt", getInputObjectAt);
  KX_BIND_METHOD(d, PInputAction, "getInputType", getInputType);
  d->setBound();
}

const PClassDescriptor* PInputAction::getInputType(PUInt32 index) const {
  PInputSource* source = getInputAt(index);
  return source ? source->getSourceClassDescriptor() : nullptr;
}

PClassDescriptor* PInputMapper::GetClassDescriptor() {
  static PClassDescriptorConcrete<PInputMapper> descriptor("PInputMapper", PBase::GetClassDescriptor());
  return &descriptor;
}

void PInputMapper::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember size(d, PTypeDefault<PUInt32>::GetType(), "m_arraySize",
                               KX_OFFSETOF(PInputMapper, m_arraySize), 0);
  static PClassDataMemberKavexArray<PInputAction*> actions(d, "m_inputActions",
                                                            KX_OFFSETOF(PInputMapper, m_inputActions), 0,
                                                            "PArray<PInputAction *>");
  d->setBound();
}
