#pragma once
// Scene render pass types: the kinds of scene pass an effect variant can be
// drawn in ("Opaque", "Shadow", the game's blend modes ...). A type is its
// record's address; records are listed newest first.
//
// Registration is explicit and ordered: the host's types first (before the
// engine's modules are made), then the engine's seven (when the rendering
// module object is made), then the text module's seven. Names met in
// clusters that no type has create a type at run time (case is ignored when
// looking up; one warning per run); names of 64 characters or more are
// refused.
#include <cstdint>

#include "Kavex/Core/PNamedSemantic.h"

class PSceneRenderPassType {
 public:
  static constexpr const char* kTypeName = "PSceneRenderPassType";
  static constexpr bool kAllSemanticsCompareCountWord = true;  // an external array gets owned storage

  // Links the record at the head of the list unless the name is null or a
  // type of exactly this name is listed already.
  PSceneRenderPassType(const char* name, uint8_t isDynamic);
  ~PSceneRenderPassType();
  PSceneRenderPassType(const PSceneRenderPassType&) = delete;
  PSceneRenderPassType& operator=(const PSceneRenderPassType&) = delete;

  // The type descriptor (the dynamic variant: unknown names create types).
  static PNamedSemanticDescriptorForDynamicType<PSceneRenderPassType>* GetType();
  static void ResetLookupIndices();
  // Case-insensitive lookup; a new run-time type when nothing matches.
  static PSceneRenderPassType* FindOrCreateDynamic(const char* name);
  // Unlists every run-time type and frees both pools.
  static void ReleaseFreeList();
  // Exact (case-sensitive) lookup without creating anything.
  static PSceneRenderPassType* Find(const char* name);

  // The engine's seven, registered once: "Opaque", "Transparent", "Shadow",
  // "ShadowTransparent", "ZPrePass", "DeferredRender", "NULL".
  static void RegisterBuiltInTypes();
  static PSceneRenderPassType* GetNullType();

  // Hooks of the dynamic named-semantic template.
  static PSceneRenderPassType*& ListHead();
  static PSceneRenderPassType* GetFirstRegistered() { return ListHead(); }
  static PFreeListAllocator& ValuePool();
  static PFreeListAllocator& NamePool();
  static bool& WarningFlag();
  static PSceneRenderPassType* ConstructOnDemand(void* record, const char* name);

  const char* m_name;
  PSceneRenderPassType* m_next = nullptr;
  uint8_t m_isDynamic;
  int32_t m_lookupIndex = -1;
};
