// Reflection of the dynamic-geometry classes: members in declaration order,
// value members read-only for scripts, pointers also flagged as pointers.
// Render data types belong to the geometry module: the buffer's `m_type`
// joins the reflection when that type is in the type table.
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/DynamicGeometry/PModifierNetwork.h"
#include "Kavex/DynamicGeometry/PModifierNetworkDynamicMesh.h"

namespace PDynamicGeometry {

namespace {
constexpr uint32_t kReadOnly = PClassMember::FlagReadOnly;
constexpr uint32_t kPointer = PClassMember::FlagReadOnly | PClassMember::FlagPointer;
PType* U32() { return PTypeDefault<PUInt32>::GetType(); }
PType* I32() { return PTypeDefault<PInt32>::GetType(); }
}  // namespace

PClassDescriptor* PRenderStreamInput::GetClassDescriptor() {
  static PClassDescriptorConcrete<PRenderStreamInput> d("PRenderStreamInput", PBase::GetClassDescriptor());
  return &d;
}
void PRenderStreamInput::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember source(d, I32(), "m_source", KX_OFFSETOF(PRenderStreamInput, m_source), kReadOnly);
  static PClassDataMember stream(d, I32(), "m_stream", KX_OFFSETOF(PRenderStreamInput, m_stream), kReadOnly);
  d->setBound();
}

PClassDescriptor* PModifierAndInputs::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierAndInputs> d("PModifierAndInputs", PBase::GetClassDescriptor());
  return &d;
}
void PModifierAndInputs::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember modifier(d, PModifier::GetType(), "m_modifier", KX_OFFSETOF(PModifierAndInputs, m_modifier),
                                   kPointer);
  static PClassDataMember persistent(d, U32(), "m_persistentStateOffset",
                                     KX_OFFSETOF(PModifierAndInputs, m_persistentStateOffset), kReadOnly);
  static PClassDataMember state(d, U32(), "m_stateBlockOffset", KX_OFFSETOF(PModifierAndInputs, m_stateBlockOffset),
                                kReadOnly);
  static PClassDataMemberKavexArray<PRenderStreamInput> inputs(d, "m_inputs", KX_OFFSETOF(PModifierAndInputs, m_inputs),
                                                               kReadOnly, "PArray<PRenderStreamInput>");
  d->setBound();
}

PClassDescriptor* PModifierNetworkBuffer::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkBuffer> d("PModifierNetworkBuffer", PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetworkBuffer::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  if (PType* kind = PType::FindType("PRenderDataType")) {
    static PClassDataMember type(d, kind, "m_type", KX_OFFSETOF(PModifierNetworkBuffer, m_type), kPointer);
  }
  static PClassDataMember modifier(d, U32(), "m_modifier", KX_OFFSETOF(PModifierNetworkBuffer, m_modifier), kReadOnly);
  static PClassDataMember stream(d, U32(), "m_stream", KX_OFFSETOF(PModifierNetworkBuffer, m_stream), kReadOnly);
  static PClassDataMember size(d, U32(), "m_elementSize", KX_OFFSETOF(PModifierNetworkBuffer, m_elementSize),
                               kReadOnly);
  static PClassDataMember info(d, U32(), "m_info", KX_OFFSETOF(PModifierNetworkBuffer, m_info), kReadOnly);
  d->setBound();
}

PClassDescriptor* PModifierNetwork::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetwork> d("PModifierNetwork", PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetwork::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using N = PModifierNetwork;
  static PClassDataMemberKavexArray<PModifierAndInputs> modifiers(d, "m_modifiers", KX_OFFSETOF(N, m_modifiers),
                                                                  kReadOnly, "PArray<PModifierAndInputs>");
  static PClassDataMember totalInputs(d, U32(), "m_totalInputCount", KX_OFFSETOF(N, m_totalInputCount), kReadOnly);
  static PClassDataMemberKavexArray<PModifierNetworkBuffer> inputs(d, "m_inputs", KX_OFFSETOF(N, m_inputs), kReadOnly,
                                                                   "PArray<PModifierNetworkBuffer>");
  static PClassDataMemberKavexArray<PModifierNetworkBuffer> outputs(d, "m_outputs", KX_OFFSETOF(N, m_outputs),
                                                                    kReadOnly, "PArray<PModifierNetworkBuffer>");
  static PClassDataMember outputSize(d, U32(), "m_totalOutputElementSize", KX_OFFSETOF(N, m_totalOutputElementSize),
                                     kReadOnly);
  static PClassDataMemberEnum strategy(d, I32(), "m_streamingStrategy", KX_OFFSETOF(N, m_streamingStrategy),
                                       kReadOnly, 1);
  static PClassDataMember packet(d, PModifierNetworkInfoPacket::GetClassDescriptor(), "m_infoPacket",
                                 KX_OFFSETOF(N, m_infoPacket), kPointer);
  static PClassDataMember persistent(d, U32(), "m_totalPersistentStateSize",
                                     KX_OFFSETOF(N, m_totalPersistentStateSize), kReadOnly);
  static PClassDataMember stateBlock(d, U32(), "m_totalStateBlockSize", KX_OFFSETOF(N, m_totalStateBlockSize),
                                     kReadOnly);
  static PClassDataMember compiled(d, PTypeDefault<bool>::GetType(), "m_isCompiled", KX_OFFSETOF(N, m_isCompiled),
                                   kReadOnly);
  static PClassDataMember packetModifier(d, I32(), "m_packetModifier", KX_OFFSETOF(N, m_packetModifier), kReadOnly);
  static PClassDataMember packetCount(d, U32(), "m_packetModifierCount", KX_OFFSETOF(N, m_packetModifierCount),
                                      kReadOnly);
  static PClassDataMember packetInputs(d, U32(), "m_packetModifierInputCount",
                                       KX_OFFSETOF(N, m_packetModifierInputCount), kReadOnly);
  static PClassDataMember packetOutputs(d, U32(), "m_packetModifierOutputCount",
                                        KX_OFFSETOF(N, m_packetModifierOutputCount), kReadOnly);
  static PClassDataMemberKavexArray<int32_t> sources(d, "m_inputElementCountSources",
                                                     KX_OFFSETOF(N, m_inputElementCountSources), kReadOnly,
                                                     "PArray<PInt32>");
  d->setBound();
}

PClassDescriptor* PModifierNetworkInstance::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkInstance> d("PModifierNetworkInstance", PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetworkInstance::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using I = PModifierNetworkInstance;
  static PClassDataMember network(d, PModifierNetwork::GetClassDescriptor(), "m_modifierNetwork",
                                  KX_OFFSETOF(I, m_modifierNetwork), kPointer);
  static PClassDataMemberKavexArray<PBase*> userData(d, "m_modifierUserData", KX_OFFSETOF(I, m_modifierUserData),
                                                     kReadOnly, "PArray<PBase *>");
  static PClassDataMemberKavexArray<PUInt128, 16> persistent(d, "m_persistentState", KX_OFFSETOF(I, m_persistentState),
                                                             kReadOnly, "PArray<PUInt128>");
  d->setBound();
}

PClassDescriptor* PModifierNetworkInstancePacketInput::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkInstancePacketInput> d("PModifierNetworkInstancePacketInput",
                                                                          PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetworkInstancePacketInput::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using P = PModifierNetworkInstancePacketInput;
  static PClassDataMember source(d, U32(), "m_source", KX_OFFSETOF(P, m_source), kReadOnly);
  static PClassDataMember list(d, U32(), "m_list", KX_OFFSETOF(P, m_list), kReadOnly);
  d->setBound();
}

PClassDescriptor* PModifierNetworkInstanceInput::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkInstanceInput> d("PModifierNetworkInstanceInput",
                                                                    PRenderStreamInput::GetClassDescriptor());
  return &d;
}
void PModifierNetworkInstanceInput::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using I = PModifierNetworkInstanceInput;
  static PClassDataMember size(d, U32(), "m_elementSize", KX_OFFSETOF(I, m_elementSize), kReadOnly);
  static PClassDataMember stream(d, PRenderStream::GetClassDescriptor(), "m_renderStream",
                                 KX_OFFSETOF(I, m_renderStream), kReadOnly);
  d->setBound();
}

PClassDescriptor* PMorphModifierWeightsUserDataObject::GetClassDescriptor() {
  static PClassDescriptorConcrete<PMorphModifierWeightsUserDataObject> d("PMorphModifierWeightsUserDataObject",
                                                                          PBase::GetClassDescriptor());
  return &d;
}
void PMorphModifierWeightsUserDataObject::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<float> weights(d, "m_weights",
                                                   KX_OFFSETOF(PMorphModifierWeightsUserDataObject, m_weights),
                                                   kReadOnly, "PArray<float>");
  d->setBound();
}

PClassDescriptor* PModifierNetworkInfoPacket_ModifierCode::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkInfoPacket_ModifierCode> d(
      "PModifierNetworkInfoPacket_ModifierCode", PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetworkInfoPacket_ModifierCode::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using C = PModifierNetworkInfoPacket_ModifierCode;
  static PClassDataMember modifier(d, PModifier::GetType(), "m_modifier", KX_OFFSETOF(C, m_modifier), kPointer);
  static PClassDataMember inputs(d, U32(), "m_inputCount", KX_OFFSETOF(C, m_inputCount), kReadOnly);
  static PClassDataMember outputs(d, U32(), "m_outputCount", KX_OFFSETOF(C, m_outputCount), kReadOnly);
  d->setBound();
}

PClassDescriptor* PModifierNetworkInfoPacket_ModifierInstance::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkInfoPacket_ModifierInstance> d(
      "PModifierNetworkInfoPacket_ModifierInstance", PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetworkInfoPacket_ModifierInstance::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using I = PModifierNetworkInfoPacket_ModifierInstance;
  static PClassDataMember persistent(d, U32(), "m_persistentStateOffset", KX_OFFSETOF(I, m_persistentStateOffset),
                                     kReadOnly);
  static PClassDataMember state(d, U32(), "m_stateBlockOffset", KX_OFFSETOF(I, m_stateBlockOffset), kReadOnly);
  static PClassDataMember code(d, PTypeDefault<PUInt8>::GetType(), "m_codeIndex", KX_OFFSETOF(I, m_codeIndex),
                               kReadOnly);
  static PClassDataMemberArrayFixedSize indices(d, PTypeDefault<PUInt8>::GetType(), "m_inputOutputIndices",
                                                KX_OFFSETOF(I, m_inputOutputIndices), kReadOnly, 23);
  d->setBound();
}

PClassDescriptor* PModifierNetworkInfoPacket_Buffer::GetClassDescriptor() {
  static PClassDescriptorConcrete<PModifierNetworkInfoPacket_Buffer> d("PModifierNetworkInfoPacket_Buffer",
                                                                        PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetworkInfoPacket_Buffer::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember size(d, PTypeDefault<PUInt16>::GetType(), "m_elementSize",
                               KX_OFFSETOF(PModifierNetworkInfoPacket_Buffer, m_elementSize), kReadOnly);
  d->setBound();
}

PClassDescriptor* PModifierNetworkInfoPacket::GetClassDescriptor() {
  static PClassDescriptorHeader<PModifierNetworkInfoPacket> d("PModifierNetworkInfoPacket",
                                                              PBase::GetClassDescriptor());
  return &d;
}
void PModifierNetworkInfoPacket::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  using P = PModifierNetworkInfoPacket;
  static PClassDataMember size(d, U32(), "m_size", KX_OFFSETOF(P, m_size), kReadOnly);
  static PClassDataMember codes(d, U32(), "m_modifierCodeCount", KX_OFFSETOF(P, m_modifierCodeCount), kReadOnly);
  static PClassDataMember instances(d, U32(), "m_modifierInstanceCount", KX_OFFSETOF(P, m_modifierInstanceCount),
                                    kReadOnly);
  static PClassDataMember inputs(d, PTypeDefault<PUInt16>::GetType(), "m_inputCount", KX_OFFSETOF(P, m_inputCount),
                                 kReadOnly);
  static PClassDataMember outputs(d, PTypeDefault<PUInt16>::GetType(), "m_outputCount",
                                  KX_OFFSETOF(P, m_outputCount), kReadOnly);
  static PClassDataMemberEnum strategy(d, I32(), "m_streamingStrategy", KX_OFFSETOF(P, m_streamingStrategy), kReadOnly,
                                       1);
  static PClassDataMember persistent(d, U32(), "m_totalPersistentStateSize",
                                     KX_OFFSETOF(P, m_totalPersistentStateSize), kReadOnly);
  static PClassDataMember stateBlock(d, U32(), "m_totalStateBlockSize", KX_OFFSETOF(P, m_totalStateBlockSize),
                                     kReadOnly);
  static PClassDataMember spu(d, U32(), "m_spuModifierCodeSize", KX_OFFSETOF(P, m_spuModifierCodeSize), kReadOnly);
  d->setBound();
}

// The tail needs no destruction: a deleting visit sees nothing.
void PModifierNetworkInfoPacket::VisitChildren(PModifierNetworkInfoPacket* packet, PIChildClassVisitor& visitor) {
  if (!packet || visitor.isDestroying()) return;
  if (packet->m_modifierCodeCount)
    visitor.visitChildArray(PacketCodes(packet), packet->m_modifierCodeCount,
                            PModifierNetworkInfoPacket_ModifierCode::GetClassDescriptor(), 0);
  if (packet->m_modifierInstanceCount)
    visitor.visitChildArray(PacketInstances(packet), packet->m_modifierInstanceCount,
                            PModifierNetworkInfoPacket_ModifierInstance::GetClassDescriptor(), 0);
  const uint32_t buffers = uint32_t(packet->m_inputCount) + packet->m_outputCount;
  if (buffers)
    visitor.visitChildArray(PacketBufferSizes(packet), buffers, PModifierNetworkInfoPacket_Buffer::GetClassDescriptor(),
                            0);
}

// Binds every class of the module in its fixed order (the type table and the
// namespace list them so), then the draw path's network mesh instance, whose
// reflection lives here.
void BindDynamicGeometryClasses() {
  PMorphModifierWeightsUserDataObject::BindClassDescriptor();
  PRenderStreamInput::BindClassDescriptor();
  PModifierNetworkBuffer::BindClassDescriptor();
  PModifierAndInputs::BindClassDescriptor();
  PModifierNetworkInfoPacket_ModifierCode::BindClassDescriptor();
  PModifierNetworkInfoPacket_ModifierInstance::BindClassDescriptor();
  PModifierNetworkInfoPacket_Buffer::BindClassDescriptor();
  PModifierNetworkInfoPacket::BindClassDescriptor();
  PModifierNetwork::BindClassDescriptor();
  PRenderStream::BindClassDescriptor();
  PModifierNetworkInstanceInput::BindClassDescriptor();
  PModifierNetworkInstancePacketInput::BindClassDescriptor();
  PModifierNetworkInstance::BindClassDescriptor();
  PModifierNetworkDynamicMeshSegment::BindClassDescriptor();
  PModifierNetworkDynamicMesh::BindClassDescriptor();
}

}  // namespace PDynamicGeometry
