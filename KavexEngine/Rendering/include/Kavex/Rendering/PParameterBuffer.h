#pragma once
// Node contexts (one packed context-switch key) and parameter buffers (a
// 16-byte header directly followed, in the same allocation, by the values of
// an effect variant's tweakable shader parameters).
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Rendering/PShaderParameter.h"

class PEffectVariant;
class PInstanceList;

// A child visitor that also takes arrays of plain values (floats, integers).
// Parameter buffers report their plain parameter values only to visitors of
// this kind; texture, sampler and buffer records go to every visitor.
class PIChildValueVisitor : public PIChildClassVisitor {
 public:
  // `targetOffset`: where the values go in the target layout, from the start
  // of the object (the source offset when the layouts agree).
  virtual void visitChildValues(void* firstElement, uint32_t count, PType* elementType, uint32_t flags,
                                int32_t targetOffset) = 0;
  // The class layout the walk reports for; null is the native layout (the
  // targets are then the source offsets).
  virtual const PClassLayoutInterface* getClassLayoutInterface() const { return nullptr; }
};

class PNodeContext : public PBase {
 public:
  PNodeContext() = default;
  // The key's words are copied into storage of the copy's own (in place for
  // one word); when no block can be had the copy's key is left empty.
  PNodeContext(const PNodeContext& other);
  PNodeContext& operator=(const PNodeContext& other);
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint32_t m_firstWord = 0;  // carried by copies, read by nothing here
  PSharray<PUInt32> m_packedSwitches;
};

class PParameterBufferBase : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  alignas(16) uint32_t m_parameterBufferSize = 0;
};

class PParameterBuffer : public PParameterBufferBase {
 public:
  PParameterBuffer() = default;
  PParameterBuffer(const PParameterBuffer&) = delete;
  PParameterBuffer& operator=(const PParameterBuffer&) = delete;
  // Frees an owned definition array (and the names it owns).
  ~PParameterBuffer();
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The default instance is built from the effect variant class's fallback
  // object (its size, the variant, a view of its tweakable definitions);
  // without one it cannot be built.
  static bool ConstructDefaultInstance(void* memory);
  // Loaded buffers: the definition count becomes the variant's, marked as
  // storage the buffer does not own. Buffers without a variant are left.
  static PResult FixObjectsAfterLoading(PInstanceList* list);
  // The definitions become a view of the variant's tweakable ones (same
  // storage, not owned).
  static void ViewVariantDefinitions(PParameterBuffer& buffer, const PEffectVariant& variant);
  static void VisitChildren(PParameterBuffer* buffer, PIChildClassVisitor& visitor);

  // Element type and count with which a parameter's value is reported to
  // the reflection; false (nothing set) for a data type without one.
  static bool GetParameterElementType(const PShaderParameterDefinition& definition, PType** outType,
                                      uint32_t* outCount);
  // The value of a definition, or null when its location lies in the
  // header (offset below 4) or ends past the buffer.
  void* getParameterValue(const PShaderParameterDefinition& definition);

  PEffectVariant* m_effectVariant = nullptr;
  PArray<PShaderParameterDefinition> m_tweakableShaderParameterDefinitions;
};
