// Scene render pass types: the list, the run-time pools and the built-ins.
#include "Kavex/Rendering/PSceneRenderPassType.h"

#include <cstring>
#include <new>

// Keeps one process-wide list of named pass types, linked through the records themselves.
// Construction puts a record at the front of the list unless its name is null or already listed;
// such a record exists but Find does not return it. Destruction unlinks a record and changes
// nothing if it was never linked. Records made at run time carry a dynamic flag, which lets
// ReleaseFreeList drop them and keep the built-in ones.
PSceneRenderPassType::PSceneRenderPassType(const char* name, uint8_t isDynamic) : m_name(name), m_isDynamic(isDynamic) {
  if (!name || Find(name)) return;
  m_next = ListHead();
  ListHead() = this;
}

PSceneRenderPassType::~PSceneRenderPassType() {
  for (PSceneRenderPassType** link = &ListHead(); *link; link = &(*link)->m_next)
    if (*link == this) {
      *link = m_next;
      m_next = nullptr;
      return;
    }
}

PSceneRenderPassType*& PSceneRenderPassType::ListHead() {
  static PSceneRenderPassType* head = nullptr;
  return head;
}

PFreeListAllocator& PSceneRenderPassType::ValuePool() {
  static PFreeListAllocator pool(sizeof(PSceneRenderPassType), 256, alignof(PSceneRenderPassType),
                                 "PSceneRenderPassType");
  return pool;
}

PFreeListAllocator& PSceneRenderPassType::NamePool() {
  static PFreeListAllocator pool(PNamedSemanticDynamic<PSceneRenderPassType>::kNameBufferSize, 256, 1,
                                 "PSceneRenderPassType");
  return pool;
}

bool& PSceneRenderPassType::WarningFlag() {
  static bool warned = false;
  return warned;
}

// Builds in storage supplied by the caller. The 1 marks the record as dynamic, which is what
// ReleaseFreeList looks for.
PSceneRenderPassType* PSceneRenderPassType::ConstructOnDemand(void* record, const char* name) {
  return new (record) PSceneRenderPassType(name, 1);
}

PNamedSemanticDescriptorForDynamicType<PSceneRenderPassType>* PSceneRenderPassType::GetType() {
  return PNamedSemanticDescriptorForDynamicType<PSceneRenderPassType>::GetDescriptor();
}

void PSceneRenderPassType::ResetLookupIndices() {
  for (PSceneRenderPassType* t = ListHead(); t; t = t->m_next) t->m_lookupIndex = -1;
}

PSceneRenderPassType* PSceneRenderPassType::FindOrCreateDynamic(const char* name) {
  return PNamedSemanticDynamic<PSceneRenderPassType>::FindOrCreateDynamic(name);
}

PSceneRenderPassType* PSceneRenderPassType::Find(const char* name) {
  if (!name) return nullptr;
  for (PSceneRenderPassType* t = ListHead(); t; t = t->m_next)
    if (t->m_name && std::strcmp(t->m_name, name) == 0) return t;
  return nullptr;
}

void PSceneRenderPassType::ReleaseFreeList() {
  // link is the address of the pointer that leads to the current record, so removing the head
  // needs no special case. After a removal link stays where it is, because it already leads to the
  // next record.
  for (PSceneRenderPassType** link = &ListHead(); *link;) {
    PSceneRenderPassType* t = *link;
    if (t->m_isDynamic) {
      *link = t->m_next;
      t->m_next = nullptr;
    } else {
      link = &t->m_next;
    }
  }
  // Has to follow the unlinking, since the walk above reads the records. No destructor runs for
  // them, and pointers to records from the pool are invalid afterwards.
  ValuePool().freeAllBlocks();
  NamePool().freeAllBlocks();
}

namespace {
struct BuiltInTypes {
  // Constructed in this order, so "NULL" ends up first in the list.
  PSceneRenderPassType opaque{"Opaque", 0};
  PSceneRenderPassType transparent{"Transparent", 0};
  PSceneRenderPassType shadow{"Shadow", 0};
  PSceneRenderPassType shadowTransparent{"ShadowTransparent", 0};
  PSceneRenderPassType zPrePass{"ZPrePass", 0};
  PSceneRenderPassType deferredRender{"DeferredRender", 0};
  PSceneRenderPassType null{"NULL", 0};
};
BuiltInTypes& BuiltIns() {
  // The pools and the list head outlive the records (made first, so they
  // are destroyed after them).
  PSceneRenderPassType::ListHead();
  PSceneRenderPassType::ValuePool();
  PSceneRenderPassType::NamePool();
  static BuiltInTypes types;
  return types;
}
}  // namespace

// Called for its side effect: building the static records links them. Further calls find them
// built and change nothing.
void PSceneRenderPassType::RegisterBuiltInTypes() { BuiltIns(); }

// Also works before RegisterBuiltInTypes, since BuiltIns creates the records on demand.
PSceneRenderPassType* PSceneRenderPassType::GetNullType() { return &BuiltIns().null; }
