/*
 * Builds the two kind registries on function-local statics, so that a kind constructed during
 * start-up by another source file still finds its list ready. Asking for a list head first creates
 * the unset value, which in turn creates the two pools; destruction runs the other way round,
 * leaving the pools alive while the unset value unlists itself. New names go to the front, so the
 * unset value stays last.
 */
#include "Kavex/Gameplay/PTriggerType.h"

#include <new>

namespace PGameplay {


// Both types are built alike; this walks the list and pushes when the name is new.
template <class T>
static void ListIfNew(T* value) {
  // Nameless values and repeated names stay unlisted, though the object itself is built. The match
  // is case-sensitive. Constructing "Door" and then "Lamp" gives the order Lamp, Door,
  // UnsetTrigger.
  if (!value->m_name) return;
  for (T* v = T::ListHead(); v; v = v->m_next)
    if (v->m_name && strcmp(v->m_name, value->m_name) == 0) return;
  value->m_next = T::ListHead();
  T::ListHead() = value;
}
template <class T>
static void Unlist(T* value) {
  // link points at the pointer that leads to the current value, so removing the head needs no
  // separate case. A value that was not listed, such as a copy, is not found and nothing changes.
  for (T** link = &T::ListHead(); *link; link = &(*link)->m_next) {
    if (*link == value) {
      *link = value->m_next;
      value->m_next = nullptr;
      return;
    }
  }
}

// Stores the name pointer without copying the text, so the text must live as long as the value.
PTriggerType::PTriggerType(const char* name, uint8_t onDemand) : m_name(name), m_onDemand(onDemand) {
  ListIfNew(this);
}
PTriggerType::~PTriggerType() { Unlist(this); }
PTriggerType& PTriggerType::Unset() {
  // The pools first, so that at exit the value is unlisted before they go.
  ValuePool();
  NamePool();
  static PTriggerType value("UnsetTrigger", StaticValue{});
  return value;
}
PTriggerType*& PTriggerType::ListHead() {
  static PTriggerType* head = &Unset();
  return head;
}
PFreeListAllocator& PTriggerType::ValuePool() {
  static PFreeListAllocator pool(sizeof(PTriggerType), 256, alignof(PTriggerType), "PTriggerType");
  return pool;
}
PFreeListAllocator& PTriggerType::NamePool() {
  static PFreeListAllocator pool(64, 256, 1, "PTriggerType");
  return pool;
}
bool& PTriggerType::WarningFlag() {
  static bool warned = false;
  return warned;
}
// Builds in memory the caller supplies, which must fit a PTriggerType in size and alignment; the 1
// marks the value as made on demand.
PTriggerType* PTriggerType::ConstructOnDemand(void* record, const char* name) {
  return new (record) PTriggerType(name, 1);
}
PNamedSemanticDescriptorForDynamicType<PTriggerType>* PTriggerType::GetType() {
  return PNamedSemanticDescriptorForDynamicType<PTriggerType>::GetDescriptor();
}

PTriggerReceiverType::PTriggerReceiverType(const char* name, PTriggerReceiverCallback enter,
                                           PTriggerReceiverCallback exit, uint8_t onDemand)
    : m_name(name), m_onDemand(onDemand), m_enterCallback(enter), m_exitCallback(exit) {
  ListIfNew(this);
}
PTriggerReceiverType::~PTriggerReceiverType() { Unlist(this); }
PTriggerReceiverType& PTriggerReceiverType::Unset() {
  ValuePool();
  NamePool();
  static PTriggerReceiverType value("UnsetTriggerReceiver", StaticValue{});
  return value;
}
PTriggerReceiverType*& PTriggerReceiverType::ListHead() {
  static PTriggerReceiverType* head = &Unset();
  return head;
}
PFreeListAllocator& PTriggerReceiverType::ValuePool() {
  static PFreeListAllocator pool(sizeof(PTriggerReceiverType), 256, alignof(PTriggerReceiverType),
                                 "PTriggerReceiverType");
  return pool;
}
PFreeListAllocator& PTriggerReceiverType::NamePool() {
  static PFreeListAllocator pool(64, 256, 1, "PTriggerReceiverType");
  return pool;
}
bool& PTriggerReceiverType::WarningFlag() {
  static bool warned = false;
  return warned;
}
// Both callbacks start null; native behaviour has to be assigned to the value afterwards.
PTriggerReceiverType* PTriggerReceiverType::ConstructOnDemand(void* record, const char* name) {
  return new (record) PTriggerReceiverType(name, nullptr, nullptr, 1);
}
PNamedSemanticDescriptorForDynamicType<PTriggerReceiverType>* PTriggerReceiverType::GetType() {
  return PNamedSemanticDescriptorForDynamicType<PTriggerReceiverType>::GetDescriptor();
}

}  // namespace PGameplay
