/*
 * Declares two parallel registries of named kinds, one for triggers and one for trigger receivers,
 * as singly linked lists threaded through the values themselves. ListHead starts a list at the
 * static Unset value, the public constructors push new names in front of it, and the destructors
 * take values out again. Holders such as PTrigger keep a plain pointer to a kind, so a kind has to
 * outlive whatever refers to it.
 */
#pragma once
// Trigger kinds and receiver kinds: open-ended named values. Each type has one
// static "unset" value; further values are made on demand the first time a
// name is met (lookups ignore case). Receiver kinds carry the native enter and
// exit callbacks.
#include "Kavex/Core/PNamedSemantic.h"

struct PTriggerReceiverTypeCallbackData;

namespace PGameplay {

struct PTriggerType {
  static constexpr const char* kTypeName = "PTriggerType";
  PTriggerType(const char* name, uint8_t onDemand);
  ~PTriggerType();
  // A copy shares the name pointer but is not listed and starts with a null m_next, so a walk of
  // the list does not meet it and its destructor finds nothing to unlist.
  PTriggerType(const PTriggerType& other) : m_name(other.m_name), m_onDemand(other.m_onDemand) {}
  PTriggerType& operator=(const PTriggerType&) = delete;

  static PTriggerType*& ListHead();
  static PTriggerType* GetFirstRegistered() { return ListHead(); }
  static PFreeListAllocator& ValuePool();
  static PFreeListAllocator& NamePool();
  static bool& WarningFlag();
  static PTriggerType* ConstructOnDemand(void* record, const char* name);
  static PTriggerType& Unset();
  static PNamedSemanticDescriptorForDynamicType<PTriggerType>* GetType();

  const char* m_name;
  PTriggerType* m_next = nullptr;
  uint8_t m_onDemand;

 private:
  struct StaticValue {};
  // Leaves the list alone: ListHead starts from Unset, so listing the value here would re-enter
  // Unset while its static is still being built.
  constexpr PTriggerType(const char* name, StaticValue) : m_name(name), m_onDemand(0) {}
};

using PTriggerReceiverCallback = void (*)(const PTriggerReceiverTypeCallbackData& data);

struct PTriggerReceiverType {
  static constexpr const char* kTypeName = "PTriggerReceiverType";
  PTriggerReceiverType(const char* name, uint8_t onDemand) : PTriggerReceiverType(name, nullptr, nullptr, onDemand) {}
  PTriggerReceiverType(const char* name, PTriggerReceiverCallback enter, PTriggerReceiverCallback exit,
                       uint8_t onDemand);
  ~PTriggerReceiverType();
  PTriggerReceiverType(const PTriggerReceiverType& o)
      : m_name(o.m_name), m_onDemand(o.m_onDemand), m_enterCallback(o.m_enterCallback), m_exitCallback(o.m_exitCallback) {}
  PTriggerReceiverType& operator=(const PTriggerReceiverType&) = delete;

  static PTriggerReceiverType*& ListHead();
  static PTriggerReceiverType* GetFirstRegistered() { return ListHead(); }
  static PFreeListAllocator& ValuePool();
  static PFreeListAllocator& NamePool();
  static bool& WarningFlag();
  static PTriggerReceiverType* ConstructOnDemand(void* record, const char* name);
  static PTriggerReceiverType& Unset();
  static PNamedSemanticDescriptorForDynamicType<PTriggerReceiverType>* GetType();

  const char* m_name;
  PTriggerReceiverType* m_next = nullptr;
  uint8_t m_onDemand;
  // Null on a kind made from a name alone; PTrigger::checkQuarry then skips the call.
  PTriggerReceiverCallback m_enterCallback;
  PTriggerReceiverCallback m_exitCallback;

 private:
  struct StaticValue {};
  constexpr PTriggerReceiverType(const char* name, StaticValue)
      : m_name(name), m_onDemand(0), m_enterCallback(nullptr), m_exitCallback(nullptr) {}
};

}  // namespace PGameplay
