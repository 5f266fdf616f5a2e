#pragma once
// Named values of the input layer: axes, joypad buttons, keys, mouse buttons
// and input source kinds. One numbering is shared by every device:
//   0 "Empty", 1-10 axes, 11-26 joypad buttons (mouse buttons 11-13),
//   27 and up keys (keyboards reserve 256 slots, 27-282).
// Each type keeps its registered values in a list, newest first; a value
// whose name is already listed stays out of the list. The values are made by
// RegisterInputSemantics(), called once in the application's start-up order.
#include <cstdint>

#include "Kavex/Core/PNamedSemantic.h"

template <class Self>
class PInputValuedSemantic {
 public:
  PInputValuedSemantic(const char* name, int32_t value) : m_name(name), m_value(value) {}
  PInputValuedSemantic(const PInputValuedSemantic&) = delete;
  PInputValuedSemantic& operator=(const PInputValuedSemantic&) = delete;
  virtual ~PInputValuedSemantic() = default;
  virtual int32_t getValue() const { return m_value; }

  const char* m_name;
  Self* m_next = nullptr;
  int32_t m_value;
};

class PInputAxisSemantic : public PInputValuedSemantic<PInputAxisSemantic> {
 public:
  using PInputValuedSemantic::PInputValuedSemantic;
  static constexpr const char* kTypeName = "PInputAxisSemantic";
  static PInputAxisSemantic* GetFirstRegistered();
};

class PInputJoypadButtonSemantic : public PInputValuedSemantic<PInputJoypadButtonSemantic> {
 public:
  using PInputValuedSemantic::PInputValuedSemantic;
  static constexpr const char* kTypeName = "PInputJoypadButtonSemantic";
  static PInputJoypadButtonSemantic* GetFirstRegistered();
};

class PInputKeySemantic : public PInputValuedSemantic<PInputKeySemantic> {
 public:
  using PInputValuedSemantic::PInputValuedSemantic;
  static constexpr const char* kTypeName = "PInputKeySemantic";
  static PInputKeySemantic* GetFirstRegistered();
};

class PInputMouseButtonSemantic : public PInputValuedSemantic<PInputMouseButtonSemantic> {
 public:
  using PInputValuedSemantic::PInputValuedSemantic;
  static constexpr const char* kTypeName = "PInputMouseButtonSemantic";
  static PInputMouseButtonSemantic* GetFirstRegistered();
};

// A source kind: identified by the object itself, no value.
class PInputTypeSemantic {
 public:
  explicit PInputTypeSemantic(const char* name) : m_name(name) {}
  PInputTypeSemantic(const PInputTypeSemantic&) = delete;
  PInputTypeSemantic& operator=(const PInputTypeSemantic&) = delete;
  virtual ~PInputTypeSemantic() = default;
  static constexpr const char* kTypeName = "PInputTypeSemantic";
  static PInputTypeSemantic* GetFirstRegistered();

  const char* m_name;
  PInputTypeSemantic* m_next = nullptr;
};

// Source kinds in their registration order (index into
// GetInputTypeSemantic).
enum class PInputSourceKind : int32_t {
  Key,
  JoypadButton,
  JoypadAxis,
  MouseButton,
  MouseDeltaX,
  MouseDeltaY,
  TouchDragX,
  TouchDragY,
  TouchTwoFingerDragX,
  TouchTwoFingerDragY,
  TouchPinch,
  TouchRotate,
  MotionQuatX,
  MotionQuatY,
  MotionQuatZ,
  MotionQuatW,
  MotionAngularVelocityX,
  MotionAngularVelocityY,
  MotionAngularVelocityZ,
  MotionLinearAccelerationX,
  MotionLinearAccelerationY,
  MotionLinearAccelerationZ,
  Count
};

// Makes every value and lists it (a second call does nothing).
void RegisterInputSemantics();
// Unlists and destroys the values, newest first (program exit, tests).
void UnregisterInputSemantics();
bool AreInputSemanticsRegistered();

// The source kind's value object; null before registration.
PInputTypeSemantic* GetInputTypeSemantic(PInputSourceKind kind);
// The kind a type value stands for; Count for null or an unknown object.
PInputSourceKind GetInputSourceKind(const PInputTypeSemantic* semantic);

// The type's descriptor (made on the first call, thread-safe).
template <class T>
PNamedSemanticDescriptorForType<T>* GetNamedSemanticDescriptor() {
  return PNamedSemanticDescriptorForType<T>::GetDescriptor();
}

// First listed value of the given number (the first name in list order that
// carries it), or null.
template <class T>
T* FindInputSemanticByValue(int32_t value) {
  for (T* v = T::GetFirstRegistered(); v; v = v->m_next)
    if (v->getValue() == value) return v;
  return nullptr;
}
