// Class descriptors of the input sources, actions and mapper, and the two
// pointer-array classes through which their arrays are reflected.
#include <new>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Framework/PInputMapper.h"
#include "Kavex/Framework/PInputSource.h"

PClassDescriptor* PInputSource::GetClassDescriptor() {
  static PClassDescriptorAbstract<PInputSource> descriptor("PInputSource", PBase::GetClassDescriptor());
  return &descriptor;
}

void PInputSource::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  d->setBound();
}

PClassDescriptor* PInputAction::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputAction> descriptor("PInputAction",
                                                                            PBase::GetClassDescriptor());
  return &descriptor;
}

void PInputAction::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<PInputSource*> sources(d, "m_inputSources",
                                                            KX_OFFSETOF(PInputAction, m_inputSources), 0,
                                                            "PArray<PInputSource *>");
  d->setBound();
}

bool PInputAction::ConstructDefaultInstance(void* memory) {
  new (memory) PInputAction("");
  return true;
}

PClassDescriptor* PInputMapper::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PInputMapper> descriptor("PInputMapper",
                                                                            PBase::GetClassDescriptor());
  return &descriptor;
}

void PInputMapper::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexArray<PInputAction*> actions(d, "m_inputActions",
                                                            KX_OFFSETOF(PInputMapper, m_inputActions), 0,
                                                            "PArray<PInputAction *>");
  d->setBound();
}

bool PInputMapper::ConstructDefaultInstance(void* memory) {
  new (memory) PInputMapper();
  return true;
}
