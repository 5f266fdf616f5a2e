// Node contexts and parameter buffers, and their reflection.
#include "Kavex/Rendering/PParameterBuffer.h"

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Serialization/PClassLayoutForPlatform.h"

// ---------------------------------------------------------------------------
// Node contexts

PNodeContext::PNodeContext(const PNodeContext& other) : PBase(other), m_firstWord(other.m_firstWord) {
  // The array member is default-constructed empty before this assignment fills it, so construction
  // and operator= copy the switches by the same rule.
  m_packedSwitches = other.m_packedSwitches;
}

PNodeContext& PNodeContext::operator=(const PNodeContext& other) {
  // Assigning a context to itself returns here, so the array is never asked to copy from itself.
  if (this == &other) return *this;
  m_firstWord = other.m_firstWord;
  m_packedSwitches = other.m_packedSwitches;
  return *this;
}

namespace {
// Constructing through the reflection empties the key and leaves the first
// word alone; destroying frees owned storage.
class PNodeContextDescriptor : public PClassDescriptorConcrete<PNodeContext> {
 public:
  using PClassDescriptorConcrete<PNodeContext>::PClassDescriptorConcrete;
  // A null pointer counts as success and constructs nothing; destroyInstance treats null the same
  // way.
  bool constructInstance(void* memory) override {
    if (!memory) return true;
    PNodeContext* context = static_cast<PNodeContext*>(memory);
    // The placement new runs no destructor on what the memory held, so the memory must not contain
    // a live array that owns storage.
    new (&context->m_packedSwitches) PSharray<PUInt32>();
    return true;
  }
  bool destroyInstance(PBase* object) override {
    // The array is emptied, not destructed, so the object is still a valid context with no
    // switches afterwards.
    if (object) PFromBase<PNodeContext>(object)->m_packedSwitches.resizeWithPreserve(0);
    return true;
  }
};
}  // namespace

// The descriptor is built on the first call, and its parent's is built before it because it is an
// argument of the constructor.
PClassDescriptor* PNodeContext::GetClassDescriptor() {
  static PNodeContextDescriptor descriptor("PNodeContext", PBase::GetClassDescriptor());
  return &descriptor;
}

// The member description is a static too: a second call registers the type and marks it bound
// again, but doesn't construct the member twice.
void PNodeContext::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexSharray<PUInt32> packed(d, "m_packedSwitches",
                                                      KX_OFFSETOF(PNodeContext, m_packedSwitches),
                                                      PClassMember::FlagHidden, "PSharray<PUInt32>");
  d->setBound();
}

// ---------------------------------------------------------------------------
// Parameter buffers

PParameterBuffer::~PParameterBuffer() {
  // The array's own destructor frees owned storage (and each element's owned
  // name) and leaves a view of a variant's array alone.
  m_tweakableShaderParameterDefinitions.destroy();
}

PClassDescriptor* PParameterBufferBase::GetClassDescriptor() {
  static PClassDescriptorAbstract<PParameterBufferBase> descriptor("PParameterBufferBase", PBase::GetClassDescriptor());
  return &descriptor;
}

void PParameterBufferBase::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // The size counts from the start of the object, header included, since getParameterValue
  // compares offsets from this with it.
  static PClassDataMember size(d, PTypeDefault<PUInt32>::GetType(), "m_parameterBufferSize",
                               KX_OFFSETOF(PParameterBufferBase, m_parameterBufferSize), 0);
  d->setBound();
}

// The object is only the header of a larger block. The values lie behind it in the same memory,
// and m_parameterBufferSize, not sizeof, gives the whole extent.
PClassDescriptor* PParameterBuffer::GetClassDescriptor() {
  static PClassDescriptorHeaderWithoutDefaultConstructor<PParameterBuffer> descriptor(
      "PParameterBuffer", PParameterBufferBase::GetClassDescriptor());
  return &descriptor;
}

void PParameterBuffer::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember variant(d, PEffectVariant::GetClassDescriptor(), "m_effectVariant",
                                  KX_OFFSETOF(PParameterBuffer, m_effectVariant), PClassMember::FlagPointer);
  // Both the storage pointer and the count of this array are set outside the constructor: by
  // ViewVariantDefinitions for a default instance, by the cluster and FixObjectsAfterLoading for a
  // loaded one.
  static PClassDataMemberKavexArray<PShaderParameterDefinition> definitions(
      d, "m_tweakableShaderParameterDefinitions", KX_OFFSETOF(PParameterBuffer, m_tweakableShaderParameterDefinitions),
      0, "PArray<PShaderParameterDefinition>");
  d->setBound();
}

// Builds a buffer for the fallback variant. Without such a variant it returns false and leaves the
// memory untouched. The memory must have room for the variant's m_tweakableParameterBufferSize
// bytes, because that becomes the limit up to which getParameterValue hands out pointers.
bool PParameterBuffer::ConstructDefaultInstance(void* memory) {
  auto* variant = static_cast<PEffectVariant*>(PEffectVariant::GetClassDescriptor()->getFallbackObject());
  if (!variant) return false;
  // The header only: the values behind it are left as they are.
  PParameterBuffer* buffer = new (memory) PParameterBuffer();
  buffer->m_parameterBufferSize = variant->m_tweakableParameterBufferSize;
  buffer->m_effectVariant = variant;
  ViewVariantDefinitions(*buffer, *variant);
  return true;
}

// Shares the variant's storage instead of copying it, so the variant's array must stay in place as
// long as the buffer uses it. The top bit of the count marks the elements as not owned: three
// definitions are stored as 0x80000003, and getCount still answers 3.
void PParameterBuffer::ViewVariantDefinitions(PParameterBuffer& buffer, const PEffectVariant& variant) {
  buffer.m_tweakableShaderParameterDefinitions.m_els = variant.m_tweakableShaderParameterDefinitions.m_els;
  buffer.m_tweakableShaderParameterDefinitions.m_count =
      variant.m_tweakableShaderParameterDefinitions.getCount() | 0x80000000u;
}

PResult PParameterBuffer::FixObjectsAfterLoading(PInstanceList* list) {
  if (!list) return PE_NOERROR;
  // The storage came from the cluster's fixups; the count is the variant's,
  // and the array is the cluster's, never freed by the buffer.
  for (uint32_t i = 0; i < list->getObjectCount(); ++i) {
    auto* buffer = PFromBase<PParameterBuffer>(list->getObject(i));
    // A buffer without a variant has no source for the count and keeps the one it has.
    if (!buffer || !buffer->m_effectVariant) continue;
    buffer->m_tweakableShaderParameterDefinitions.m_count =
        buffer->m_effectVariant->m_tweakableShaderParameterDefinitions.getCount() | 0x80000000u;
  }
  return PE_NOERROR;
}

// Resource parameters are answered as one capture record, everything else as a scalar type with a
// count. On false neither output has been written, so the caller must not use them.
bool PParameterBuffer::GetParameterElementType(const PShaderParameterDefinition& definition, PType** outType,
                                               uint32_t* outCount) {
  PClassDescriptor* record = nullptr;
  switch (definition.m_parameterType) {
    case PSPT_TEXTURE:
      record = PShaderParameterCaptureBufferTexture2D::GetClassDescriptor();
      break;
    case PSPT_TEXTURE3D:
      record = PShaderParameterCaptureBufferTexture3D::GetClassDescriptor();
      break;
    case PSPT_TEXTURE_CUBE:
      record = PShaderParameterCaptureBufferTextureCubeMap::GetClassDescriptor();
      break;
    case PSPT_SAMPLER:
      record = PShaderParameterCaptureBufferSampler::GetClassDescriptor();
      break;
    case PSPT_STRUCTURED_BUFFER:
      record = PShaderParameterCaptureBufferStructuredBuffer::GetClassDescriptor();
      break;
    case PSPT_RW_STRUCTURED_BUFFER:
      record = PShaderParameterCaptureBufferRWStructuredBuffer::GetClassDescriptor();
      break;
    default:
      break;
  }
  if (record) {
    *outType = record;
    *outCount = 1;
    return true;
  }
  // Data type ids come in groups of four: the quotient picks the scalar and the remainder the
  // number of components. Id 2 is group 0 with 2 + 1, so three floats; id 9 is group 2 with 1 + 1,
  // so two PUInt32.
  const uint32_t id = definition.m_dataType;
  PType* type = nullptr;
  uint32_t count = id % 4 + 1;
  switch (id / 4) {
    case 0:
      type = PTypeDefault<float>::GetType();
      break;
    case 1:
    case 3:
    case 10:
      type = PTypeDefault<PUInt16>::GetType();
      break;
    case 2:
      type = PTypeDefault<PUInt32>::GetType();
      break;
    case 4:
      type = PTypeDefault<PUInt8>::GetType();
      break;
    case 7:
      type = PTypeDefault<PInt32>::GetType();
      break;
    case 8:
      type = PTypeDefault<PInt16>::GetType();
      break;
    default:
      break;
  }
  // These ids don't follow the groups of four, so they are handled after the switch and replace
  // both its type and its count. A matrix would otherwise get at most 4 components instead of 12
  // or 16.
  if (id == 36) type = PTypeDefault<PChar>::GetType(), count = 1;
  if (id == PTYPEID_MATRIX4X3) type = PTypeDefault<float>::GetType(), count = 12;
  if (id == PTYPEID_MATRIX4X4) type = PTypeDefault<float>::GetType(), count = 16;
  if (id == PTYPEID_SNORM11_11_10) type = PTypeDefault<PUInt32>::GetType(), count = 1;
  if (!type) return false;
  // Zero means the parameter is no array. Three floats with an element count of 5 become 15
  // floats.
  if (definition.m_arrayElementCount) count *= definition.m_arrayElementCount;
  *outType = type;
  *outCount = count;
  return true;
}

void* PParameterBuffer::getParameterValue(const PShaderParameterDefinition& definition) {
  const uint32_t offset = definition.m_bufferLoc.m_offset;
  // Offsets below 4 are refused, and the value must end within the buffer. In a buffer of 64 bytes
  // a 16-byte value at 48 is accepted, as 48 + 16 is 64, and at 52 the answer is null.
  if (offset < 4 || offset + definition.size() > m_parameterBufferSize) return nullptr;
  return reinterpret_cast<unsigned char*>(this) + offset;
}

namespace {
// The second definition array that the visitor's class layout answers for
// the buffer's definitions (its second adjustment query), with the stride of
// its elements; null when there is none. The native layout answers none; a
// serialized layout answers the converted list that replaces the list the
// definitions lie in. An answer counts only when its class is the definition
// class or derives from it (an answer without class counts as that class).
const unsigned char* SecondDefinitionArray(const PClassLayoutInterface* layout,
                                           const PArray<PShaderParameterDefinition>& defs, uint32_t* stride) {
  using Kavex::PSerialization::PBinary::PInternal::PSerializedClassLayoutInterface;
  // A cast of a null layout gives null, so a visitor that isn't a value visitor ends here without
  // a second array.
  const auto* serialized = dynamic_cast<const PSerializedClassLayoutInterface*>(layout);
  if (!serialized || defs.getCount() == 0 || !defs.begin()) return nullptr;
  const void* address = nullptr;
  PClassDescriptor* cls = nullptr;
  // Only the first definition is asked for. The others are reached from its address by the stride,
  // so the answered elements must lie one behind the other.
  serialized->getAdjustmentB(static_cast<const PBase*>(defs.begin()), &address, &cls);
  PClassDescriptor* definitionClass = PShaderParameterDefinition::GetClassDescriptor();
  if (!address || (cls && !cls->isTypeOf(definitionClass))) return nullptr;
  *stride = cls ? cls->getSize() : definitionClass->getSize();
  return static_cast<const unsigned char*>(address);
}
}  // namespace

// Hands each parameter to the visitor with two places: the source in this buffer, and the target
// offset, which comes from the second definition array when there is one.
void PParameterBuffer::VisitChildren(PParameterBuffer* buffer, PIChildClassVisitor& visitor) {
  if (visitor.isDestroying()) return;  // parameter values own nothing
  PIChildValueVisitor* values = dynamic_cast<PIChildValueVisitor*>(&visitor);
  const PArray<PShaderParameterDefinition>& defs = buffer->m_tweakableShaderParameterDefinitions;
  uint32_t stride = 0;
  const unsigned char* second =
      SecondDefinitionArray(values ? values->getClassLayoutInterface() : nullptr, defs, &stride);
  for (uint32_t i = 0; i < defs.getCount(); ++i) {
    const PShaderParameterDefinition& definition = defs[i];
    PType* type = nullptr;
    uint32_t count = 0;
    // One unknown parameter is logged and skipped; those after it are still visited.
    if (!GetParameterElementType(definition, &type, &count)) {
      const char* name = definition.m_name.c_str();
      PTTYCallback::Printf(1, "Unknown parameter type and element count for %s\n", name ? name : "(null)");
      continue;
    }
    // The source stays checked against the buffer also with a second array.
    void* source = buffer->getParameterValue(definition);
    // The step is in bytes and by the answered class's size: with a stride of 40, element 3 lies
    // at byte 120. The 64-bit product can't wrap. Going through PBase lets the cast apply the
    // base's offset within the definition.
    const PShaderParameterDefinition& placed =
        second ? *static_cast<const PShaderParameterDefinition*>(
                     reinterpret_cast<const PBase*>(second + uint64_t(i) * stride))
               : definition;
    const int32_t target = placed.m_bufferLoc.m_offset;
    // Capture records go to any visitor, plain scalars only to one that is also a value visitor.
    if (PClassDescriptor* record = type->asClassDescriptor())
      visitor.visitChildArrayWithTargetOffset(source, count, record, 0, target);
    else if (values)
      values->visitChildValues(source, count, type, 0, target);
  }
}
