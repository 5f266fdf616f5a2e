// Triggers, quarries and receivers.
#include "Kavex/Gameplay/PTrigger.h"

#include <cstring>

#include "Kavex/Core/PEngine.h"

#include "Kavex/Scripting/PScheduler.h"

using PScripting::PScheduler;
using PScripting::PScript;

// ---------------------------------------------------------------------------
// Components

PQuarryComponent::PQuarryComponent(PWorldMatrix* localToWorld)
    : PComponent(GetClassDescriptor()), m_localToWorldMatrix(localToWorld) {}

// The world matrix is shared by pointer, while the previous matrix is taken by value, so the two
// quarries can advance their history separately afterwards.
PQuarryComponent& PQuarryComponent::operator=(const PQuarryComponent& other) {
  PComponent::operator=(other);
  m_localToWorldMatrix = other.m_localToWorldMatrix;
  m_previousLocalToWorldMatrix.m_matrix = other.m_previousLocalToWorldMatrix.m_matrix;
  return *this;
}

PTriggerReceiverComponent::PTriggerReceiverComponent(PGameplay::PTriggerReceiverType& type)
    : PComponent(GetClassDescriptor()), m_receiverType(&type) {}

PClassDescriptor* PQuarryComponent::GetClassDescriptor() {
  static PClassDescriptorConcrete<PQuarryComponent> descriptor("PQuarryComponent", PComponent::GetClassDescriptor());
  return &descriptor;
}

// Registers the type, attaches the members and calls setBound last, so the bound state that
// BindOnce tests is set once the description is complete. The members are function-local statics:
// they last until exit, and a second call does not build them again.
void PQuarryComponent::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember current(d, PWorldMatrix::GetClassDescriptor(), "m_localToWorldMatrix",
                                  KX_OFFSETOF(PQuarryComponent, m_localToWorldMatrix), PClassMember::FlagPointer);
  static PClassDataMember previous(d, PWorldMatrix::GetClassDescriptor(), "m_previousLocalToWorldMatrix",
                                   KX_OFFSETOF(PQuarryComponent, m_previousLocalToWorldMatrix), 0);
  d->setBound();
}

PClassDescriptor* PTriggerReceiverComponent::GetClassDescriptor() {
  static PClassDescriptorConcrete<PTriggerReceiverComponent> descriptor("PTriggerReceiverComponent",
                                                                        PComponent::GetClassDescriptor());
  return &descriptor;
}

void PTriggerReceiverComponent::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t readOnlyPointer = PClassMember::FlagPointer | PClassMember::FlagReadOnly;
  // Kinds are stored in clusters by name: the loader finds them through the type table.
  PType::registerType(PGameplay::PTriggerReceiverType::GetType());
  static PClassDataMember type(d, PGameplay::PTriggerReceiverType::GetType(), "m_receiverType",
                               KX_OFFSETOF(PTriggerReceiverComponent, m_receiverType), readOnlyPointer);
  static PClassDataMember script(d, PScript::GetClassDescriptor(), "m_script",
                                 KX_OFFSETOF(PTriggerReceiverComponent, m_script), readOnlyPointer);
  d->setBound();
}

// Looks up all three fallback objects before touching the memory, so a false result leaves it
// unwritten. The record points at those shared objects and owns none of them. No constructor runs
// here, so a field added to the record needs its own assignment below.
bool PTriggerReceiverTypeCallbackData::ConstructDefaultInstance(void* memory) {
  PBase* receiver = PTriggerReceiverComponent::GetClassDescriptor()->getFallbackObject();
  PBase* trigger = PTrigger::GetClassDescriptor()->getFallbackObject();
  PBase* quarry = PQuarryComponent::GetClassDescriptor()->getFallbackObject();
  if (!receiver || !trigger || !quarry) return false;
  auto* data = static_cast<PTriggerReceiverTypeCallbackData*>(memory);
  data->m_triggerReceiverComponent = PFromBase<PTriggerReceiverComponent>(receiver);
  data->m_trigger = PFromBase<PTrigger>(trigger);
  data->m_quarryComponent = PFromBase<PQuarryComponent>(quarry);
  data->m_entryCount = 0;
  return true;
}

PClassDescriptor* PTriggerReceiverTypeCallbackData::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PTriggerReceiverTypeCallbackData> descriptor(
      "PTriggerReceiverTypeCallbackData", PBase::GetClassDescriptor());
  return &descriptor;
}

void PTriggerReceiverTypeCallbackData::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using D = PTriggerReceiverTypeCallbackData;
  constexpr uint32_t ptr = PClassMember::FlagPointer;
  static PClassDataMember members[] = {
      {d, PTriggerReceiverComponent::GetClassDescriptor(), "m_triggerReceiverComponent",
       KX_OFFSETOF(D, m_triggerReceiverComponent), ptr},
      {d, PTrigger::GetClassDescriptor(), "m_trigger", KX_OFFSETOF(D, m_trigger), ptr},
      {d, PQuarryComponent::GetClassDescriptor(), "m_quarryComponent", KX_OFFSETOF(D, m_quarryComponent), ptr},
      {d, PTypeDefault<PUInt32>::GetType(), "m_entryCount", KX_OFFSETOF(D, m_entryCount), 0},
  };
  (void)members;
  d->setBound();
}

// ---------------------------------------------------------------------------
// Triggers

namespace {

// Whether p lies in the unit cube around the matrix's origin: no local
// coordinate below -0.5 or above 0.5 (NaN counts as inside).
bool InsideBox(const PWorldMatrix& world, const float p[3]) {
  // Moves p into the box's local space by removing the translation and applying the inverse of the
  // matrix's 3x3 part. With a scale of 2 and a translation of 10 on x, p.x = 10.8 gives d = 0.8
  // and local 0.4, inside; 11.2 gives 0.6, outside; 11 gives exactly 0.5, still inside.
  PMatrix4 m;
  world.toMatrix4(m);
  // Elements are stored column by column: r(0, 1) reads element 4, and the translation sits in
  // elements 12 to 14. The bottom row is not read, so the matrix is taken to be affine.
  auto r = [&](int row, int col) { return m.m_elements[col * 4 + row]; };
  // The cofactors of the first row serve twice: for the determinant in s and as the first column
  // of the inverse.
  const float c00 = r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1);
  const float c01 = r(1, 2) * r(2, 0) - r(1, 0) * r(2, 2);
  const float c02 = r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0);
  const float s = 1.0f / (r(0, 0) * c00 + r(0, 1) * c01 + r(0, 2) * c02);
  const float inv[3][3] = {
      {c00 * s, (r(0, 2) * r(2, 1) - r(0, 1) * r(2, 2)) * s, (r(0, 1) * r(1, 2) - r(0, 2) * r(1, 1)) * s},
      {c01 * s, (r(0, 0) * r(2, 2) - r(0, 2) * r(2, 0)) * s, (r(0, 2) * r(1, 0) - r(0, 0) * r(1, 2)) * s},
      {c02 * s, (r(0, 1) * r(2, 0) - r(0, 0) * r(2, 1)) * s, (r(0, 0) * r(1, 1) - r(0, 1) * r(1, 0)) * s},
  };
  const float d[3] = {p[0] - m.m_elements[12], p[1] - m.m_elements[13], p[2] - m.m_elements[14]};
  for (int a = 0; a < 3; ++a) {
    const float local = inv[a][0] * d[0] + inv[a][1] * d[1] + inv[a][2] * d[2];
    if (local < -0.5f || local > 0.5f) return false;
  }
  return true;
}

constexpr const char* kNoScheduler =
    "Can't run specified script because no script scheduler was supplied.  Falling back to native callbacks.\n";
constexpr const char* kNoCallRecord =
    "Can't run specified script because the script scheduler had no room for its call record.  Falling back to "
    "native callbacks.\n";

}  // namespace

PTrigger::PTrigger(PGameplay::PTriggerType& type) : m_type(&type) {}

// The copy constructor comes through here too. The list holds pointers, so both triggers name the
// same receivers, and an event on either one moves the same entry counters.
PTrigger& PTrigger::operator=(const PTrigger& other) {
  if (this == &other) return *this;
  m_type = other.m_type;
  m_triggerReceivers = other.m_triggerReceivers;
  m_localToWorldMatrix = other.m_localToWorldMatrix;
  m_previousLocalToWorldMatrix.m_matrix = other.m_previousLocalToWorldMatrix.m_matrix;
  return *this;
}

// A trigger whose kind is named "Door" answers false to "door", although the registry's lookup
// ignores case.
bool PTrigger::isTriggerType(const char* name) const {
  return name && m_type && m_type->m_name && std::strcmp(m_type->m_name, name) == 0;
}

// Compares the inside test at two moments and reports a difference to the listed receivers. It
// writes neither the trigger's nor the quarry's previous matrix: the caller has to advance those
// between updates, since repeating the call with nothing advanced reports the same crossing again.
void PTrigger::checkQuarry(PQuarryComponent* quarry, const float position[3], const float previousPosition[3],
                           PScheduler* scheduler) {
  if (!m_localToWorldMatrix) return;
  const bool now = InsideBox(*m_localToWorldMatrix, position);
  // The box's own earlier placement is used here, so a moving trigger can sweep over a quarry that
  // stands still and report an entry.
  const bool before = InsideBox(m_previousLocalToWorldMatrix, previousPosition);
  // Inside both times, or outside both times, is no event. Just the two end positions count, so a
  // quarry that passes right through between updates is not reported.
  if (now == before) return;
  const bool entering = now;
  const char* function = entering ? "OnEnter" : "OnExit";
  // Read once: receivers appended by a native callback wait for the next crossing. Callbacks run
  // inside this loop, so they must not shorten the list.
  const uint32_t count = m_triggerReceivers.getCount();
  for (uint32_t i = 0; i < count; ++i) {
    PTriggerReceiverComponent* receiver = m_triggerReceivers[i];
    if (!receiver) continue;
    // Adding 0xFFFFFFFF subtracts 1 in 32-bit arithmetic: 2 becomes 1. The counter belongs to the
    // receiver, so entries by several quarries, or through several triggers that list it, add up;
    // after two entries and one exit it reads 1.
    receiver->m_entryCounter += entering ? 1u : 0xFFFFFFFFu;
    const uint32_t entries = receiver->m_entryCounter;
    if (receiver->m_script) {
      // A script's record goes into the scheduler's buffer because its address is handed to the
      // scheduler, whereas the native record further down lives on the stack for the length of the
      // callback, which must not keep a reference to it.
      void* block = scheduler ? scheduler->getAsyncBuffer().allocateHeader(
                                    static_cast<uint32_t>(sizeof(PTriggerReceiverTypeCallbackData)))
                              : nullptr;
      if (block) {
        // The block is used as raw memory, so all four fields are assigned; a new field has to be
        // set here, in the native record below and in ConstructDefaultInstance.
        auto* data = static_cast<PTriggerReceiverTypeCallbackData*>(block);
        data->m_triggerReceiverComponent = receiver;
        data->m_trigger = this;
        data->m_quarryComponent = quarry;
        data->m_entryCount = entries;
        scheduler->addScript(receiver->m_script, data, PTriggerReceiverTypeCallbackData::GetClassDescriptor(),
                             function);
        // Once the script has been handed over, the native callback is skipped: a receiver gets
        // one or the other for an event.
        continue;
      }
      // Without a scheduler, or without a record from it, the kind's callback
      // stands in; the line says which of the two it was.
      PTTYCallback::Printf(PLOG_INFO, "%s", scheduler ? kNoCallRecord : kNoScheduler);
    }
    if (!receiver->m_receiverType) continue;
    PGameplay::PTriggerReceiverCallback callback =
        entering ? receiver->m_receiverType->m_enterCallback : receiver->m_receiverType->m_exitCallback;
    if (!callback) continue;
    PTriggerReceiverTypeCallbackData data;
    data.m_triggerReceiverComponent = receiver;
    data.m_trigger = this;
    data.m_quarryComponent = quarry;
    data.m_entryCount = entries;
    callback(data);
  }
}

PClassDescriptor* PTrigger::GetClassDescriptor() {
  static PClassDescriptorConcrete<PTrigger> descriptor("PTrigger", PBase::GetClassDescriptor());
  return &descriptor;
}

void PTrigger::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  PType::registerType(PGameplay::PTriggerType::GetType());
  static PClassDataMember type(d, PGameplay::PTriggerType::GetType(), "m_type", KX_OFFSETOF(PTrigger, m_type),
                               PClassMember::FlagPointer);
  static PClassDataMember current(d, PWorldMatrix::GetClassDescriptor(), "m_localToWorldMatrix",
                                  KX_OFFSETOF(PTrigger, m_localToWorldMatrix), PClassMember::FlagPointer);
  static PClassDataMember previous(d, PWorldMatrix::GetClassDescriptor(), "m_previousLocalToWorldMatrix",
                                   KX_OFFSETOF(PTrigger, m_previousLocalToWorldMatrix), 0);
  // Its own container class: the element class is the receiver (a file's
  // receiver list matches it), and no other list of plain object pointers
  // shares (and names) the container's descriptor.
  static PClassDataMemberKavexSharray<PTriggerReceiverComponent*> receivers(
      d, "m_triggerReceivers", KX_OFFSETOF(PTrigger, m_triggerReceivers), 0, "PSharray<PTriggerReceiverComponent *>");
  KX_BIND_METHOD(d, PTrigger, "isTriggerType", isTriggerType);
  d->setBound();
}

namespace PGameplay {
namespace {
template <class T>
void BindOnce() {
  // Makes binding repeatable: BindGameplayClasses and the binders registered by Install can both
  // run, in either order, and the later one finds the class bound.
  if (!T::GetClassDescriptor()->isBound()) T::BindClassDescriptor();
}
}  // namespace
void BindGameplayClasses() {
  BindOnce<PQuarryComponent>();
  BindOnce<PTriggerReceiverComponent>();
  BindOnce<PTrigger>();
  BindOnce<PTriggerReceiverTypeCallbackData>();
}
// Registers without binding anything itself. The record's binder is listed ahead of PTrigger's
// although it names PTrigger's descriptor; GetClassDescriptor creates a descriptor on first
// request, so it is there to be named.
void Install() {
  PEngine::RegisterClassBinder("PQuarryComponent", &BindOnce<PQuarryComponent>);
  PEngine::RegisterClassBinder("PTriggerReceiverComponent", &BindOnce<PTriggerReceiverComponent>);
  PEngine::RegisterClassBinder("PTriggerReceiverTypeCallbackData", &BindOnce<PTriggerReceiverTypeCallbackData>);
  PEngine::RegisterClassBinder("PTrigger", &BindOnce<PTrigger>);
}
}  // namespace PGameplay
