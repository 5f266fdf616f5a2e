// Dynamic mesh instances.
#include "Kavex/Rendering/PDynamicMeshInstance.h"

#include <new>

#include "Kavex/Core/PClassBinding.h"

// Answers how many bytes of per-frame data a mesh instance needs and writes them. The base class
// needs none; the network subclass packs the context, itself and the segment's network instance
// into a call and hands that to its mesh. Size and write go through the same makeCall test, so
// they agree on which segments have data. The remaining code registers the classes and builds a
// default instance around a fallback mesh found by name.
uint32_t PDynamicMeshInstance::getDynamicDataSize(const PMeshInstanceRenderContext&) const { return 0; }

// Nothing is written because the size answered is 0, so the block is not touched.
PResult PDynamicMeshInstance::writeDynamicData(void*, const PMeshInstanceRenderContext&) const { return PE_NOERROR; }

// On false the call is left as the caller made it. With 3 network instances, segment indices 0 to
// 2 succeed and 3 fails.
bool PModifierNetworkDynamicMeshInstance::makeCall(const PMeshInstanceRenderContext& context,
                                                  PModifierNetworkCall& call) const {
  // A segment the network-instance array does not reach has no network.
  if (!m_dynamicMesh || context.m_segmentIndex >= m_modifierNetworkInstances.getCount()) return false;
  // The call keeps the address of the context, so it must not outlive it.
  call = {&context, this, m_modifierNetworkInstances[context.m_segmentIndex], 0};
  return true;
}

uint32_t PModifierNetworkDynamicMeshInstance::getDynamicDataSize(const PMeshInstanceRenderContext& context) const {
  PModifierNetworkCall call{};
  if (!makeCall(context, call)) return 0;
  // The cast is unchecked: an instance of this class must be given a mesh derived from
  // PModifierNetworkDynamicMeshBase.
  return static_cast<const PModifierNetworkDynamicMeshBase*>(m_dynamicMesh)->getNetworkWorkSize(context.m_segmentIndex,
                                                                                            call);
}

PResult PModifierNetworkDynamicMeshInstance::writeDynamicData(void* block,
                                                             const PMeshInstanceRenderContext& context) const {
  PModifierNetworkCall call{};
  // A segment without a network is no error here, matching the size of 0 reported for it.
  if (!makeCall(context, call)) return PE_NOERROR;
  return static_cast<const PModifierNetworkDynamicMeshBase*>(m_dynamicMesh)->fillNetworkData(context.m_segmentIndex, call,
                                                                                        block);
}

// ---- reflection

PClassDescriptor* PDynamicMeshInstance::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PDynamicMeshInstance> descriptor("PDynamicMeshInstance",
                                                                                    PBase::GetClassDescriptor());
  return &descriptor;
}

PDynamicMesh* PDynamicMeshInstance::GetFallbackNetworkMesh() {
  // The modifier-network mesh class belongs to the dynamic-geometry library,
  // which builds on this one: it is found by its registered name.
  PType* type = PType::FindType("PModifierNetworkDynamicMesh");
  // An unregistered name, a type that is not a class and a class without a fallback object each
  // end in null.
  PClassDescriptor* descriptor = type ? type->asClassDescriptor() : nullptr;
  PBase* mesh = descriptor ? descriptor->getFallbackObject() : nullptr;
  // PBase is the first base of every dynamic mesh class.
  return mesh ? static_cast<PDynamicMesh*>(mesh) : nullptr;
}

// Builds into memory the caller provides. On false no object has been constructed there.
bool PDynamicMeshInstance::ConstructDefaultInstance(void* memory) {
  PDynamicMesh* mesh = GetFallbackNetworkMesh();
  if (!mesh) return false;
  new (memory) PDynamicMeshInstance(mesh);
  return true;
}

void PDynamicMeshInstance::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember mesh(d, PDynamicMesh::GetClassDescriptor(), "m_dynamicMesh",
                               KX_OFFSETOF(PDynamicMeshInstance, m_dynamicMesh), PClassMember::FlagPointer);
  d->setBound();
}

namespace {
void (*s_networkInstanceBind)() = nullptr;
}  // namespace

// Replaces any earlier function; null makes RunBindOperation do nothing.
void PModifierNetworkDynamicMeshInstance::SetBindOperation(void (*bind)()) { s_networkInstanceBind = bind; }

void PModifierNetworkDynamicMeshInstance::RunBindOperation() {
  if (s_networkInstanceBind) s_networkInstanceBind();
}
