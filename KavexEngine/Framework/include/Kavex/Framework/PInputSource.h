#pragma once
// Input sources and actions. A source names one place a value comes from (a
// key pair, a joypad button pair, a stick axis, a mouse button, mouse
// movement, a touch gesture or a motion value) with a device index, an
// inversion flag and a scale. An action is a named list of sources, which it
// owns; the input mapper evaluates it as the source value of the largest
// magnitude.
//
// Each concrete class has its own kind (classKind); m_typeSemantic says
// which kind the source stands for. Constructors and clone() repair invalid
// semantic members (never reported).
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PString.h"
#include "Kavex/Framework/PInputSemantics.h"

// Sources and actions live on the engine heap, as the devices do.
class PInputSource : public PBase, public PMemoryBase {
 public:
  // Reflected (abstract): its descriptor, bound on first use.
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PInputSource(PInputSourceKind kind, uint32_t id, bool invert, float scale);
  virtual ~PInputSource() = default;
  PInputSource(const PInputSource&) = delete;
  PInputSource& operator=(const PInputSource&) = delete;
  // A new source of the same class, members copied and validated (the
  // caller owns it); null when memory runs out.
  virtual PInputSource* clone() const = 0;
  // The kind of the object's own class.
  PInputSourceKind classKind() const { return m_classKind; }
  // The kind its type semantic names (Count for none).
  PInputSourceKind typeKind() const { return GetInputSourceKind(m_typeSemantic); }
  // The reflected class of the object's own kind.
  PClassDescriptor* getSourceClassDescriptor() const;
  // Type semantic, id, inversion, scale and kind (a script's copy of a
  // source of the same class).
  void copySourceMembers(const PInputSource& other);

  PInputTypeSemantic* m_typeSemantic;
  uint32_t m_id;
  bool m_invert;
  float m_scale;

 private:
  PInputSourceKind m_classKind;
};

class PInputSourceKey : public PInputSource {
 public:
  // Reflected; no default object (built only with its semantics).
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }

  PInputSourceKey(PInputKeySemantic* positive, PInputKeySemantic* negative, uint32_t id = 0, bool invert = false,
                  float scale = 1.0f);
  PInputSource* clone() const override;
  int32_t m_positiveValue = 0;
  int32_t m_negativeValue = 0;
  PInputKeySemantic* m_positiveKeySemantic;
  PInputKeySemantic* m_negativeKeySemantic;
};

class PInputSourceJoypadButton : public PInputSource {
 public:
  // Reflected; no default object (built only with its semantics).
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }

  PInputSourceJoypadButton(PInputJoypadButtonSemantic* positive, PInputJoypadButtonSemantic* negative,
                           uint32_t id = 0, bool invert = false, float scale = 1.0f);
  PInputSource* clone() const override;
  int32_t m_positiveValue = 0;
  int32_t m_negativeValue = 0;
  PInputJoypadButtonSemantic* m_positiveButtonSemantic;
  PInputJoypadButtonSemantic* m_negativeButtonSemantic;
};

class PInputSourceJoypadAxis : public PInputSource {
 public:
  // Reflected; no default object (built only with its semantics).
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }

  PInputSourceJoypadAxis(PInputAxisSemantic* axis, uint32_t id = 0, bool invert = false, float scale = 1.0f);
  PInputSource* clone() const override;
  int32_t m_axisValue = 0;
  PInputAxisSemantic* m_joypadAxisSemantic;
};

class PInputSourceMouseButton : public PInputSource {
 public:
  // Reflected; no default object (built only with its semantics).
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }

  PInputSourceMouseButton(PInputMouseButtonSemantic* button, uint32_t id = 0, bool invert = false,
                          float scale = 1.0f);
  PInputSource* clone() const override;
  int32_t m_buttonValue = 0;
  PInputMouseButtonSemantic* m_mouseButtonSemantic;
};

// MouseDeltaX and MouseDeltaY: movement while the modifier button is held
// (or always, without one). The modifier key is kept but not consulted.
class PInputSourceMouseDelta : public PInputSource {
 public:
  PInputSourceMouseDelta(PInputSourceKind kind, PInputMouseButtonSemantic* button, PInputKeySemantic* key,
                         uint32_t id, bool invert, float scale);
  PInputSource* clone() const override;
  int32_t m_modifierButtonValue = 0;
  int32_t m_modifierKeyValue = 0;
  PInputMouseButtonSemantic* m_modifierButtonSemantic;
  PInputKeySemantic* m_modifierKeySemantic;
};

class PInputSourceMouseDeltaX : public PInputSourceMouseDelta {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }

  explicit PInputSourceMouseDeltaX(PInputMouseButtonSemantic* button = nullptr, PInputKeySemantic* key = nullptr,
                                   uint32_t id = 0, bool invert = false, float scale = 1.0f)
      : PInputSourceMouseDelta(PInputSourceKind::MouseDeltaX, button, key, id, invert, scale) {}
};

class PInputSourceMouseDeltaY : public PInputSourceMouseDelta {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void*) { return false; }

  explicit PInputSourceMouseDeltaY(PInputMouseButtonSemantic* button = nullptr, PInputKeySemantic* key = nullptr,
                                   uint32_t id = 0, bool invert = false, float scale = 1.0f)
      : PInputSourceMouseDelta(PInputSourceKind::MouseDeltaY, button, key, id, invert, scale) {}
};

// The touch and motion kinds: no members of their own.
class PInputSourcePlain : public PInputSource {
 public:
  PInputSourcePlain(PInputSourceKind kind, uint32_t id = 0, bool invert = false, float scale = 1.0f)
      : PInputSource(kind, id, invert, scale) {}
  PInputSource* clone() const override;
};

// The reflected class of one touch or motion kind ("PInputSource" followed
// by the kind's name); its default object has id 0, no inversion, scale 1
// and the kind's type semantic.
template <PInputSourceKind K>
class PInputSourcePlainOf : public PInputSourcePlain {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PInputSourcePlainOf() : PInputSourcePlain(K) {}
  PInputSourcePlainOf(const PInputSourcePlainOf&) = delete;
  PInputSourcePlainOf& operator=(const PInputSourcePlainOf& other) {
    if (this != &other) copySourceMembers(other);
    return *this;
  }
};
typedef PInputSourcePlainOf<PInputSourceKind::TouchRotate> PInputSourceTouchRotate;
typedef PInputSourcePlainOf<PInputSourceKind::TouchPinch> PInputSourceTouchPinch;
typedef PInputSourcePlainOf<PInputSourceKind::TouchDragX> PInputSourceTouchDragX;
typedef PInputSourcePlainOf<PInputSourceKind::TouchDragY> PInputSourceTouchDragY;
typedef PInputSourcePlainOf<PInputSourceKind::TouchTwoFingerDragX> PInputSourceTouchTwoFingerDragX;
typedef PInputSourcePlainOf<PInputSourceKind::TouchTwoFingerDragY> PInputSourceTouchTwoFingerDragY;
typedef PInputSourcePlainOf<PInputSourceKind::MotionQuatX> PInputSourceMotionQuatX;
typedef PInputSourcePlainOf<PInputSourceKind::MotionQuatY> PInputSourceMotionQuatY;
typedef PInputSourcePlainOf<PInputSourceKind::MotionQuatZ> PInputSourceMotionQuatZ;
typedef PInputSourcePlainOf<PInputSourceKind::MotionQuatW> PInputSourceMotionQuatW;
typedef PInputSourcePlainOf<PInputSourceKind::MotionAngularVelocityX> PInputSourceMotionAngularVelocityX;
typedef PInputSourcePlainOf<PInputSourceKind::MotionAngularVelocityY> PInputSourceMotionAngularVelocityY;
typedef PInputSourcePlainOf<PInputSourceKind::MotionAngularVelocityZ> PInputSourceMotionAngularVelocityZ;
typedef PInputSourcePlainOf<PInputSourceKind::MotionLinearAccelerationX> PInputSourceMotionLinearAccelerationX;
typedef PInputSourcePlainOf<PInputSourceKind::MotionLinearAccelerationY> PInputSourceMotionLinearAccelerationY;
typedef PInputSourcePlainOf<PInputSourceKind::MotionLinearAccelerationZ> PInputSourceMotionLinearAccelerationZ;

// A new source of the kind with default members (id 0, not inverted,
// scale 1, no semantics, validated); null for Count or out of memory.
PInputSource* CreateInputSource(PInputSourceKind kind);

// A source whose class is not the one its type names is replaced by a
// default source of that type's class (the old one deleted); others come
// back unchanged.
PInputSource* ReplaceSourceByKind(PInputSource* source);

class PInputAction : public PBase, public PMemoryBase {
 public:
  // Reflected: the sources are the array member "m_inputSources" (class
  // "PArray<PInputSource *>"); no default object.
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);

  explicit PInputAction(const char* name);
  virtual ~PInputAction();
  PInputAction(const PInputAction&) = delete;
  PInputAction& operator=(const PInputAction&) = delete;
  // Appends a clone of the source; out of memory leaves the action as it
  // was.
  void addSource(const PInputSource* source);
  // The source at the position, or null outside 0..count-1.
  PInputSource* getInputAt(int64_t index) const;
  // Script methods "getInputAt" and "getInputType": the source at the
  // index (seen as a plain object) and its class; null outside the range.
  PBase* getInputObjectAt(PUInt32 index) const { return getInputAt(index); }
  const PClassDescriptor* getInputType(PUInt32 index) const;
  // A new action of the same name with clones of the sources; null when
  // memory runs out (nothing left allocated).
  PInputAction* clone() const;

  PString m_name;
  PArray<PInputSource*> m_inputSources;
  uint32_t m_arraySize = 0;
};
