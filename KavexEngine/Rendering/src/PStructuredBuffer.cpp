// Structured buffers and their reflection.
#include "Kavex/Rendering/PStructuredBuffer.h"

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PTypes.h"

// Gives the structured-buffer classes their reflection descriptors, chained from PStructuredBuffer
// through PStructuredBufferGL and PStructuredBufferBase to PBase. Each GetClassDescriptor builds a
// function-local static on its first call and asks for the parent's descriptor as an argument, so
// the parent exists first whichever class is asked for. Each BindClassDescriptor registers its own
// descriptor with PType and then marks it bound; it does not bind the parent.
PClassDescriptor* PStructuredBufferBase::GetClassDescriptor() {
  static PClassDescriptorConcrete<PStructuredBufferBase> descriptor("PStructuredBufferBase",
                                                                    PBase::GetClassDescriptor());
  return &descriptor;
}

void PStructuredBufferBase::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  PType* u32 = PTypeDefault<PUInt32>::GetType();
  static PClassDataMember members[] = {
      {d, u32, "m_elementCount", KX_OFFSETOF(PStructuredBufferBase, m_elementCount), 0},
      {d, u32, "m_elementSize", KX_OFFSETOF(PStructuredBufferBase, m_elementSize), 0},
      {d, u32, "m_flags", KX_OFFSETOF(PStructuredBufferBase, m_flags), 0},
  };
  (void)members;
  // Marked last, so a descriptor bound here has already been handed to PType.
  d->setBound();
}

PClassDescriptor* PStructuredBufferGL::GetClassDescriptor() {
  static PClassDescriptorConcrete<PStructuredBufferGL> descriptor("PStructuredBufferGL",
                                                                  PStructuredBufferBase::GetClassDescriptor());
  return &descriptor;
}

void PStructuredBufferGL::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  d->setBound();
}

PClassDescriptor* PStructuredBuffer::GetClassDescriptor() {
  static PClassDescriptorConcrete<PStructuredBuffer> descriptor("PStructuredBuffer",
                                                                PStructuredBufferGL::GetClassDescriptor());
  return &descriptor;
}

void PStructuredBuffer::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  d->setBound();
}
