/*
 * Builds, copies and converts input sources, and owns them on behalf of named actions. Most
 * constructors put an empty semantic in place of one whose value is out of range, then cache the
 * resulting numbers beside the pointers. CreateInputSource picks the class for a kind, and
 * ReplaceSourceByKind uses it when a source's type no longer matches its class. PInputAction holds
 * clones of the sources given to it and deletes them. Objects come from nothrow new, so a null
 * result has to be checked after a clone or create.
 */
#include "Kavex/Framework/PInputSource.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

// Semantic values read through the shared layout, so that a member holding
// a semantic of another type (from reflection or a script) is judged by its
// value like any other.
// The four valued semantic types share one layout; the value is read as
// bytes at its offset so no object is accessed as a type it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t kValueOffset = offsetof(PInputKeySemantic, m_value);
static_assert(offsetof(PInputJoypadButtonSemantic, m_value) == kValueOffset);
static_assert(offsetof(PInputMouseButtonSemantic, m_value) == kValueOffset);
static_assert(offsetof(PInputAxisSemantic, m_value) == kValueOffset);
#pragma GCC diagnostic pop

// A null semantic reads as 0, the same value the empty semantics are looked up by, so the range
// checks below need no null test of their own.
template <class T>
int32_t valueOf(const T* semantic) {
  if (!semantic) return 0;
  int32_t value = 0;
  memcpy(&value, reinterpret_cast<const unsigned char*>(semantic) + kValueOffset, sizeof(value));
  return value;
}

PInputKeySemantic* emptyKey() { return FindInputSemanticByValue<PInputKeySemantic>(0); }
PInputJoypadButtonSemantic* emptyButton() { return FindInputSemanticByValue<PInputJoypadButtonSemantic>(0); }
PInputMouseButtonSemantic* emptyMouseButton() { return FindInputSemanticByValue<PInputMouseButtonSemantic>(0); }

// Accepts 11, 12 and 13 only; 10, 14 and the 0 of a null semantic are refused.
bool isMouseButton(int32_t v) { return v >= 11 && v <= 13; }

}  // namespace

PInputSource::PInputSource(PInputSourceKind kind, uint32_t id, bool invert, float scale)
    : m_typeSemantic(GetInputTypeSemantic(kind)), m_id(id), m_invert(invert), m_scale(scale), m_classKind(kind) {}

// Copies the class kind too, so both objects need to be of the same class: otherwise this one
// would carry the kind of a class it is not, and the comparison in ReplaceSourceByKind would
// mislead.
void PInputSource::copySourceMembers(const PInputSource& other) {
  m_typeSemantic = other.m_typeSemantic;
  m_id = other.m_id;
  m_invert = other.m_invert;
  m_scale = other.m_scale;
  m_classKind = other.m_classKind;
}

PInputSourceKey::PInputSourceKey(PInputKeySemantic* positive, PInputKeySemantic* negative, uint32_t id, bool invert,
                                 float scale)
    : PInputSource(PInputSourceKind::Key, id, invert, scale),
      m_positiveKeySemantic(positive),
      m_negativeKeySemantic(negative) {
  // A semantic of value 26 or less, a null one included, becomes the empty key, while 27 is kept.
  // The cached values are read only after this, so they agree with the stored pointers.
  if (valueOf(m_positiveKeySemantic) <= 26) m_positiveKeySemantic = emptyKey();
  if (valueOf(m_negativeKeySemantic) <= 26) m_negativeKeySemantic = emptyKey();
  m_positiveValue = valueOf(m_positiveKeySemantic);
  m_negativeValue = valueOf(m_negativeKeySemantic);
}

// Goes through the constructor, so the copy's semantics are checked again and its cached values
// are read afresh, not copied.
PInputSource* PInputSourceKey::clone() const {
  return new (std::nothrow)
      PInputSourceKey(m_positiveKeySemantic, m_negativeKeySemantic, m_id, m_invert, m_scale);
}

PInputSourceJoypadButton::PInputSourceJoypadButton(PInputJoypadButtonSemantic* positive,
                                                   PInputJoypadButtonSemantic* negative, uint32_t id, bool invert,
                                                   float scale)
    : PInputSource(PInputSourceKind::JoypadButton, id, invert, scale),
      m_positiveButtonSemantic(positive),
      m_negativeButtonSemantic(negative) {
  // The bound runs the other way from the keys: 26 is kept and 27 is replaced. A null semantic
  // reads as 0, passes the test and stays null, with 0 as its cached value.
  if (valueOf(m_positiveButtonSemantic) >= 27) m_positiveButtonSemantic = emptyButton();
  if (valueOf(m_negativeButtonSemantic) >= 27) m_negativeButtonSemantic = emptyButton();
  m_positiveValue = valueOf(m_positiveButtonSemantic);
  m_negativeValue = valueOf(m_negativeButtonSemantic);
}

PInputSource* PInputSourceJoypadButton::clone() const {
  return new (std::nothrow)
      PInputSourceJoypadButton(m_positiveButtonSemantic, m_negativeButtonSemantic, m_id, m_invert, m_scale);
}

PInputSourceJoypadAxis::PInputSourceJoypadAxis(PInputAxisSemantic* axis, uint32_t id, bool invert, float scale)
    : PInputSource(PInputSourceKind::JoypadAxis, id, invert, scale), m_joypadAxisSemantic(axis) {
  m_axisValue = valueOf(m_joypadAxisSemantic);
}

PInputSource* PInputSourceJoypadAxis::clone() const {
  return new (std::nothrow) PInputSourceJoypadAxis(m_joypadAxisSemantic, m_id, m_invert, m_scale);
}

PInputSourceMouseButton::PInputSourceMouseButton(PInputMouseButtonSemantic* button, uint32_t id, bool invert,
                                                 float scale)
    : PInputSource(PInputSourceKind::MouseButton, id, invert, scale), m_mouseButtonSemantic(button) {
  if (!isMouseButton(valueOf(m_mouseButtonSemantic))) m_mouseButtonSemantic = emptyMouseButton();
  m_buttonValue = valueOf(m_mouseButtonSemantic);
}

PInputSource* PInputSourceMouseButton::clone() const {
  return new (std::nothrow) PInputSourceMouseButton(m_mouseButtonSemantic, m_id, m_invert, m_scale);
}

PInputSourceMouseDelta::PInputSourceMouseDelta(PInputSourceKind kind, PInputMouseButtonSemantic* button,
                                               PInputKeySemantic* key, uint32_t id, bool invert, float scale)
    : PInputSource(kind, id, invert, scale), m_modifierButtonSemantic(button), m_modifierKeySemantic(key) {
  if (!isMouseButton(valueOf(m_modifierButtonSemantic))) m_modifierButtonSemantic = emptyMouseButton();
  // The button has to be settled first, since a modifier key is kept only beside a valid modifier
  // button. With button 12 and key 30 both stay; with button 5 and key 30 the button is replaced
  // by the empty one, fails this second test, and the key is emptied as well.
  if (!m_modifierKeySemantic || !isMouseButton(valueOf(m_modifierButtonSemantic))) m_modifierKeySemantic = emptyKey();
  m_modifierButtonValue = valueOf(m_modifierButtonSemantic);
  m_modifierKeyValue = valueOf(m_modifierKeySemantic);
}

PInputSource* PInputSourceMouseDelta::clone() const {
  return new (std::nothrow) PInputSourceMouseDelta(classKind(), m_modifierButtonSemantic, m_modifierKeySemantic,
                                                   m_id, m_invert, m_scale);
}

PInputSource* PInputSourcePlain::clone() const {
  // The factory picks the instantiation that belongs to the class kind; it takes no settings, so
  // id, invert and scale are set by hand afterwards.
  PInputSource* copy = CreateInputSource(classKind());
  if (!copy) return nullptr;
  copy->m_id = m_id;
  copy->m_invert = m_invert;
  copy->m_scale = m_scale;
  return copy;
}

namespace {
template <PInputSourceKind K>
PInputSource* newPlain() {
  return new (std::nothrow) PInputSourcePlainOf<K>();
}
}  // namespace

PInputSource* CreateInputSource(PInputSourceKind kind) {
  // There is no default label, so a compiler that checks enum switches can warn when a new kind
  // has no case. Count, or a number outside the enum, reaches the final return and gives null.
  switch (kind) {
    case PInputSourceKind::Key: return new (std::nothrow) PInputSourceKey(nullptr, nullptr);
    case PInputSourceKind::JoypadButton: return new (std::nothrow) PInputSourceJoypadButton(nullptr, nullptr);
    case PInputSourceKind::JoypadAxis: return new (std::nothrow) PInputSourceJoypadAxis(nullptr);
    case PInputSourceKind::MouseButton: return new (std::nothrow) PInputSourceMouseButton(nullptr);
    case PInputSourceKind::MouseDeltaX: return new (std::nothrow) PInputSourceMouseDeltaX();
    case PInputSourceKind::MouseDeltaY: return new (std::nothrow) PInputSourceMouseDeltaY();
    case PInputSourceKind::TouchDragX: return newPlain<PInputSourceKind::TouchDragX>();
    case PInputSourceKind::TouchDragY: return newPlain<PInputSourceKind::TouchDragY>();
    case PInputSourceKind::TouchTwoFingerDragX: return newPlain<PInputSourceKind::TouchTwoFingerDragX>();
    case PInputSourceKind::TouchTwoFingerDragY: return newPlain<PInputSourceKind::TouchTwoFingerDragY>();
    case PInputSourceKind::TouchPinch: return newPlain<PInputSourceKind::TouchPinch>();
    case PInputSourceKind::TouchRotate: return newPlain<PInputSourceKind::TouchRotate>();
    case PInputSourceKind::MotionQuatX: return newPlain<PInputSourceKind::MotionQuatX>();
    case PInputSourceKind::MotionQuatY: return newPlain<PInputSourceKind::MotionQuatY>();
    case PInputSourceKind::MotionQuatZ: return newPlain<PInputSourceKind::MotionQuatZ>();
    case PInputSourceKind::MotionQuatW: return newPlain<PInputSourceKind::MotionQuatW>();
    case PInputSourceKind::MotionAngularVelocityX: return newPlain<PInputSourceKind::MotionAngularVelocityX>();
    case PInputSourceKind::MotionAngularVelocityY: return newPlain<PInputSourceKind::MotionAngularVelocityY>();
    case PInputSourceKind::MotionAngularVelocityZ: return newPlain<PInputSourceKind::MotionAngularVelocityZ>();
    case PInputSourceKind::MotionLinearAccelerationX: return newPlain<PInputSourceKind::MotionLinearAccelerationX>();
    case PInputSourceKind::MotionLinearAccelerationY: return newPlain<PInputSourceKind::MotionLinearAccelerationY>();
    case PInputSourceKind::MotionLinearAccelerationZ: return newPlain<PInputSourceKind::MotionLinearAccelerationZ>();
    case PInputSourceKind::Count: break;
  }
  return nullptr;
}

// Takes over the pointer: the caller must go on with the returned one, as the old source may have
// been deleted. A new source starts with the factory's settings, not with the old id, invert and
// scale.
PInputSource* ReplaceSourceByKind(PInputSource* source) {
  if (!source) return nullptr;
  const PInputSourceKind type = source->typeKind();
  if (type == PInputSourceKind::Count || type == source->classKind()) return source;
  PInputSource* replacement = CreateInputSource(type);
  if (!replacement) return source;  // out of memory: keep what there is
  delete source;
  return replacement;
}

PInputAction::PInputAction(const char* name) : m_name(name) {}

PInputAction::~PInputAction() {
  for (PInputSource* s : m_inputSources) delete s;
  m_inputSources.resize(0);
}

// Stores a clone, so the caller still owns its source. Null input, a failed clone or a failed add
// stores nothing, and a clone that found no place is deleted here.
void PInputAction::addSource(const PInputSource* source) {
  if (!source) return;
  PInputSource* copy = source->clone();
  if (!copy) return;
  if (m_inputSources.add(copy) != PE_NOERROR) {
    delete copy;
    return;
  }
  m_arraySize = m_inputSources.getCount();
}

PInputAction* PInputAction::clone() const {
  PInputAction* copy = new (std::nothrow) PInputAction(m_name.c_str() ? m_name.c_str() : "");
  if (!copy) return nullptr;
  const uint32_t n = m_inputSources.getCount();
  // A name that could not be copied would leave an action no name finds.
  if ((m_name.c_str() && !copy->m_name.c_str()) || copy->m_inputSources.resize(n) != PE_NOERROR) {
    delete copy;
    return nullptr;
  }
  copy->m_arraySize = n;
  // Null slots are skipped and the others keep their index. Deleting a half-filled copy relies on
  // resize having set the slots not reached yet to null, as the destructor deletes every slot.
  for (uint32_t i = 0; i < n; ++i) {
    if (!m_inputSources[i]) continue;
    copy->m_inputSources[i] = m_inputSources[i]->clone();
    if (!copy->m_inputSources[i]) {
      delete copy;  // deletes the clones made so far
      return nullptr;
    }
  }
  return copy;
}

// The check is made in 64 bits before the cast: 4294967296 would otherwise shrink to 0 and return
// the first source. With three sources, 0 to 2 are valid, and -1 and 3 give null. The action still
// owns the result.
PInputSource* PInputAction::getInputAt(int64_t index) const {
  if (index < 0 || index >= static_cast<int64_t>(m_inputSources.getCount())) return nullptr;
  return m_inputSources[static_cast<uint32_t>(index)];
}
