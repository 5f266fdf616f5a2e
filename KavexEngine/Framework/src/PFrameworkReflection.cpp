// Class descriptors of the application and its viewports, and the order in
// which the framework's descriptors are made and bound.
#include <algorithm>
#include <new>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PFrameworkClasses.h"
#include "Kavex/Framework/PInputSource.h"

namespace {

// Class reported to scripts for the application object. It is null until registry() fills in
// PApplication's descriptor or setScriptClassDescriptor() names another one.
PClassDescriptor* g_scriptClass = nullptr;

// A viewport is built as a copy of the class's fallback object. The fallback
// rule of the reflection would otherwise ask for the default buffer, whose
// construction comes back here: without a fallback object nothing is built.
class ViewportDescriptor : public PClassDescriptorWithoutDefaultConstructor<PApplicationViewport> {
 public:
  using PClassDescriptorWithoutDefaultConstructor<PApplicationViewport>::PClassDescriptorWithoutDefaultConstructor;
  bool constructInstance(void* memory) override {
    // Null memory reports success without building anything, and does so before the fallback
    // object is looked at.
    if (!memory) return true;
    if (!m_fallbackObject) return false;
    // Placement new copies into storage the caller provides, so that storage must be large enough
    // and aligned for a PApplicationViewport.
    new (memory) PApplicationViewport(*static_cast<PApplicationViewport*>(m_fallbackObject));
    return true;
  }
};

}  // namespace

// The descriptor is a function-local static, built on the first call with the base class's
// descriptor as its parent. That makes the parent's descriptor exist first, whatever order callers
// ask in.
PClassDescriptor* PApplication::GetClassDescriptor() {
  static PClassDescriptorAbstract<PApplication> descriptor("PApplication", PBase::GetClassDescriptor());
  // Declared 16-byte aligned (never less than the type's own alignment).
  static const bool aligned = (descriptor.m_alignment = std::max<uint32_t>(descriptor.m_alignment, 16), true);
  (void)aligned;
  return &descriptor;
}

// Registers the type, attaches its script-visible members and marks it bound last, once the
// members are in place.
void PApplication::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  KX_BIND_STATIC_FUNCTION(d, "GetApplicationForScript", &PApplication::GetApplicationForScript);
  KX_BIND_METHOD(d, PApplication, "getElapsedTime", getElapsedTime);
  KX_BIND_METHOD(d, PApplication, "getInput", getInput);
  // The data members are static locals: they are constructed on the first call and last as long as
  // the static descriptor they are attached to.
  static PClassDataMember mapper(d, PInputMapper::GetClassDescriptor(), "m_inputMapper",
                                 KX_OFFSETOF(PApplication, m_inputMapper), 0);
  static PClassDataMember frames(d, PTypeDefault<PInt32>::GetType(), "m_frameCount",
                                 KX_OFFSETOF(PApplication, m_frameCount), 0);
  d->setBound();
}

// Pairs the running application with the class a script should see it as, so a derived application
// can expose its own members. If no script class has been set, PApplication's own descriptor is
// used.
PTypedObject PApplication::GetApplicationForScript() {
  PTypedObject typed;
  typed.m_object = GetInstance();
  typed.m_classDescriptor = g_scriptClass ? g_scriptClass : GetClassDescriptor();
  return typed;
}

// A class set before registration is kept, because registry() fills the variable only while it is
// null. Passing null afterwards brings back the PApplication descriptor through the fallback in
// GetApplicationForScript().
void PApplication::setScriptClassDescriptor(PClassDescriptor* descriptor) { g_scriptClass = descriptor; }

PResult PApplication::preKavexInit() {
  BindFrameworkClasses();
  return PE_NOERROR;
}

PClassDescriptor* PApplicationViewport::GetClassDescriptor() {
  static ViewportDescriptor descriptor("PApplicationViewport", PBase::GetClassDescriptor());
  return &descriptor;
}

void PApplicationViewport::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  d->setBound();
}

namespace {

// Fixed table of descriptors in creation order. add() does not check the bound, and the 27 calls
// in registry() fill the array exactly, so another class needs a larger array first.
struct Registry {
  PClassDescriptor* descriptors[27] = {};
  size_t count = 0;
  void add(PClassDescriptor* d) { descriptors[count++] = d; }
};

// The initializer runs once, on the first call, and later calls return the same table.
// FrameworkClassDescriptors() can therefore hand out a pointer into it that stays valid until the
// program's statics are destroyed.
Registry& registry() {
  static Registry r = [] {
    Registry made;
    made.add(PApplication::GetClassDescriptor());
    // Entry 0 is PApplication because it was added just above; this line depends on that order.
    if (!g_scriptClass) g_scriptClass = made.descriptors[0];
    made.add(PApplicationViewport::GetClassDescriptor());
    made.add(PInputSource::GetClassDescriptor());
    made.add(PInputSourceKey::GetClassDescriptor());
    made.add(PInputSourceJoypadButton::GetClassDescriptor());
    made.add(PInputSourceJoypadAxis::GetClassDescriptor());
    made.add(PInputSourceMouseButton::GetClassDescriptor());
    made.add(PInputSourceMouseDeltaX::GetClassDescriptor());
    made.add(PInputSourceMouseDeltaY::GetClassDescriptor());
    made.add(PInputSourceTouchRotate::GetClassDescriptor());
    made.add(PInputSourceTouchPinch::GetClassDescriptor());
    made.add(PInputSourceTouchDragX::GetClassDescriptor());
    made.add(PInputSourceTouchDragY::GetClassDescriptor());
    made.add(PInputSourceTouchTwoFingerDragX::GetClassDescriptor());
    made.add(PInputSourceTouchTwoFingerDragY::GetClassDescriptor());
    made.add(PInputSourceMotionQuatX::GetClassDescriptor());
    made.add(PInputSourceMotionQuatY::GetClassDescriptor());
    made.add(PInputSourceMotionQuatZ::GetClassDescriptor());
    made.add(PInputSourceMotionQuatW::GetClassDescriptor());
    made.add(PInputSourceMotionAngularVelocityX::GetClassDescriptor());
    made.add(PInputSourceMotionAngularVelocityY::GetClassDescriptor());
    made.add(PInputSourceMotionAngularVelocityZ::GetClassDescriptor());
    made.add(PInputSourceMotionLinearAccelerationX::GetClassDescriptor());
    made.add(PInputSourceMotionLinearAccelerationY::GetClassDescriptor());
    made.add(PInputSourceMotionLinearAccelerationZ::GetClassDescriptor());
    made.add(PInputAction::GetClassDescriptor());
    made.add(PInputMapper::GetClassDescriptor());
    return made;
  }();
  return r;
}

}  // namespace

void RegisterFrameworkClasses() { registry(); }

// Makes the descriptors on demand, so it can be called before BindFrameworkClasses(). The count is
// optional.
PClassDescriptor* const* FrameworkClassDescriptors(size_t* count) {
  Registry& r = registry();
  if (count) *count = r.count;
  return r.descriptors;
}

// The descriptors are all made before the first one is bound, so a binding can refer to another
// class's descriptor, as PApplication does with PInputMapper's for m_inputMapper.
void BindFrameworkClasses() {
  RegisterFrameworkClasses();
  PApplication::BindClassDescriptor();
  PInputMapper::BindClassDescriptor();
  PInputSource::BindClassDescriptor();
  PInputSourceKey::BindClassDescriptor();
  PInputSourceJoypadButton::BindClassDescriptor();
  PInputSourceJoypadAxis::BindClassDescriptor();
  PInputSourceMouseButton::BindClassDescriptor();
  PInputSourceMouseDeltaX::BindClassDescriptor();
  PInputSourceMouseDeltaY::BindClassDescriptor();
  PInputAction::BindClassDescriptor();
}
