#pragma once
// Box triggers and the components they watch: a quarry (an entity whose
// movement triggers test), receivers told when a quarry enters or leaves a
// trigger that lists them (by a script's "OnEnter" / "OnExit" through the
// scheduler, or their kind's native callbacks), and the record handed to
// both.
#include "Kavex/Core/PArray.h"
#include "Kavex/Gameplay/PTriggerType.h"
#include "Kavex/Rendering/PScene.h"
#include "Kavex/Rendering/PWorldMatrix.h"

namespace PScripting {
class PScheduler;
class PScript;
}  // namespace PScripting

class PQuarryComponent : public PComponent {
 public:
  explicit PQuarryComponent(PWorldMatrix* localToWorld = nullptr);
  PQuarryComponent(const PQuarryComponent&) = delete;
  PQuarryComponent& operator=(const PQuarryComponent& other);

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PWorldMatrix* m_localToWorldMatrix;
  PWorldMatrix m_previousLocalToWorldMatrix;  // the identity until something copies into it
};

class PTriggerReceiverComponent : public PComponent {
 public:
  PTriggerReceiverComponent() : PTriggerReceiverComponent(PGameplay::PTriggerReceiverType::Unset()) {}
  explicit PTriggerReceiverComponent(PGameplay::PTriggerReceiverType& type);
  PTriggerReceiverComponent(const PTriggerReceiverComponent&) = delete;
  PTriggerReceiverComponent& operator=(const PTriggerReceiverComponent&) = default;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PGameplay::PTriggerReceiverType* m_receiverType;
  const PScripting::PScript* m_script = nullptr;
  // Entries minus exits told to this receiver (wraps below 0); not reflected.
  uint32_t m_entryCounter = 0;
};

class PTrigger;

struct PTriggerReceiverTypeCallbackData : PBase {
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The three classes' fallback objects and count 0; false when one is missing.
  static bool ConstructDefaultInstance(void* memory);

  PTriggerReceiverComponent* m_triggerReceiverComponent;
  PTrigger* m_trigger;
  PQuarryComponent* m_quarryComponent;
  PUInt32 m_entryCount;
};

// The unit cube around its local origin, placed by its world matrix.
class PTrigger : public PBase {
 public:
  PTrigger() : PTrigger(PGameplay::PTriggerType::Unset()) {}
  explicit PTrigger(PGameplay::PTriggerType& type);
  PTrigger(const PTrigger& other) : PTrigger() { *this = other; }
  PTrigger& operator=(const PTrigger& other);
  ~PTrigger() = default;

  // Exact, case-sensitive; false for null (and for a trigger without a type).
  bool isTriggerType(const char* name) const;
  // Tests the current position against the box now and the previous one
  // against the box at the previous update; on entry or exit updates every
  // listed receiver's counter and runs its script (with a scheduler) or its
  // kind's callback. A trigger without a world matrix does nothing.
  void checkQuarry(PQuarryComponent* quarry, const float position[3], const float previousPosition[3],
                   PScripting::PScheduler* scheduler);

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PGameplay::PTriggerType* m_type;
  PSharray<PTriggerReceiverComponent*> m_triggerReceivers;
  PWorldMatrix* m_localToWorldMatrix = nullptr;
  PWorldMatrix m_previousLocalToWorldMatrix;
};

namespace PGameplay {
using ::PQuarryComponent;
using ::PTrigger;
using ::PTriggerReceiverComponent;
using ::PTriggerReceiverTypeCallbackData;
// Binds the four classes (once each).
void BindGameplayClasses();
// Start-up: registers the four classes' binders (PEngine::RegisterClassBinder)
// so PEngine::Initialize binds them at their place.
void Install();
}  // namespace PGameplay
