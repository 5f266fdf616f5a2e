#pragma once
// Modifiers: registered, named per-element geometry operations (a state
// function that sizes and fills a per-evaluation state area, and a kernel
// that turns a batch of input elements into output elements).
//
// Render data types are compared by address only; the class itself belongs
// to the geometry module, so this header only declares it.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PNamedSemantic.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PTypeID.h"  // stream element types are sized by the shared table (GetPTypeIDSize)

class PRenderDataType;
struct PMeshSegmentRenderRecord;

namespace PDynamicGeometry {

class PModifierNetworkInstance;

struct PModifierStreamDefinition {
  const PRenderDataType* m_renderDataType;  // null matches any kind when connecting by kind
  uint32_t m_type;                          // PTypeID; 52 = unset
  uint32_t m_reserved;
};

// What state functions see: built by the dynamic-mesh instance per draw.
struct PModifierStateContext {
  const PMeshSegmentRenderRecord* m_segmentRecord;
  void* m_dynamicMeshInstance;
  PModifierNetworkInstance* m_networkInstance;  // may be null
  uint32_t m_modifierIndex;                     // slot being asked; set by the network
};

// The kernel's fifth argument: the slot's persistent state and a zero word.
struct PModifierKernelContext {
  void* m_persistentState;
  uint32_t m_zero;
};

using PModifierStateFunction = uint32_t (*)(void* stateArea, PModifierStateContext* context);
using PModifierHeaderAndStateFunction = uint32_t (*)(void* stateArea, PModifierStateContext* context, void* header);
using PModifierKernel = void (*)(void* stateArea, uint32_t count, void* const* inputs, void* const* outputs,
                                 PModifierKernelContext* context);

class PModifier {
 public:
  static constexpr const char* kTypeName = "PModifier";

  PModifier(const char* name, PModifierStateFunction stateFunction, PModifierKernel kernel, uint32_t inputCount,
            uint32_t outputCount, const PModifierStreamDefinition* inputs, const PModifierStreamDefinition* outputs,
            uint32_t parameter, uint32_t ignored, uint32_t persistentStateSize);
  // Packet form.
  PModifier(const char* name, PModifierStateFunction stateFunction, PModifierKernel kernel, uint32_t inputCount,
            uint32_t outputCount, const PModifierStreamDefinition* inputs, const PModifierStreamDefinition* outputs,
            const PModifierStreamDefinition* packetDefinition, uint32_t parameter, uint32_t packetParameter0,
            uint32_t packetParameter1, uint32_t ignored, uint32_t stateBlockSize, uint32_t persistentStateSize);
  virtual ~PModifier();
  PModifier(const PModifier&) = delete;
  PModifier& operator=(const PModifier&) = delete;

  uint32_t inputCount() const { return m_inputDefinitions.getCount(); }
  uint32_t outputCount() const { return m_outputDefinitions.getCount(); }
  const PModifierStreamDefinition& input(uint32_t i) const { return m_inputDefinitions[i]; }
  const PModifierStreamDefinition& output(uint32_t i) const { return m_outputDefinitions[i]; }

  // Registered list, newest first.
  static PModifier* GetFirstRegistered();
  static PNamedSemanticDescriptorForType<PModifier>* GetType();
  static PResult Register(PModifier* modifier);    // 17 null name, 18 name taken
  static PResult Unregister(PModifier* modifier);  // always 0
  static PResult FindModifiersWithOutput(PArray<PModifier*>& out, const PRenderDataType* type);

  const char* m_name;
  PModifier* m_next = nullptr;
  PArray<PModifierStreamDefinition> m_inputDefinitions;
  PArray<PModifierStreamDefinition> m_outputDefinitions;
  const PModifierStreamDefinition* m_packetStreamDefinition = nullptr;
  PModifierHeaderAndStateFunction m_headerAndStateFunction = nullptr;
  PModifierStateFunction m_stateFunction;
  PModifierKernel m_kernel;
  uint32_t m_persistentStateSize;
  uint32_t m_parameter;
  uint32_t m_codeDescriptor[4] = {0, 0, 0, 0xFFFFFFFFu};
  bool m_isPacketModifier = false;
  uint32_t m_packetParameter1 = 6;
  uint32_t m_packetParameter0 = 0;
  uint32_t m_stateBlockSize = 0;

 private:
  static PModifier* s_list;
};

// A modifier owning its name and definitions; nothing in the engine makes one.
class PRuntimeModifier : public PModifier {
 public:
  PRuntimeModifier(PModifierStateFunction stateFunction, PModifierKernel kernel, uint32_t parameter, uint32_t ignored,
                   uint32_t persistentStateSize);
  PRuntimeModifier(PModifierStateFunction stateFunction, PModifierKernel kernel, uint32_t parameter,
                   uint32_t packetParameter0, uint32_t packetParameter1, uint32_t ignored, uint32_t stateBlockSize,
                   uint32_t persistentStateSize);
  ~PRuntimeModifier() override;

  PResult setName(const char* name);
  PResult setInputDefinitionCount(uint32_t count) { return m_ownedInputs.resizeWithPreserve(count); }
  PResult setOutputDefinitionCount(uint32_t count) { return m_ownedOutputs.resizeWithPreserve(count); }
  PResult setInputDefinition(uint32_t index, const PModifierStreamDefinition& d);
  PResult setOutputDefinition(uint32_t index, const PModifierStreamDefinition& d);
  PResult enablePacketStreamDefinition(bool enable);
  PResult setPacketStreamDefinition(const PModifierStreamDefinition& d);

  char* m_nameCopy = nullptr;
  PArray<PModifierStreamDefinition> m_ownedInputs;
  PArray<PModifierStreamDefinition> m_ownedOutputs;
  PModifierStreamDefinition m_packetDefinition{nullptr, 52, 0xFFFFFFFFu};
};

// ---- Skinning -------------------------------------------------------------
// The skinning state functions read the draw's matrices through one source
// installed by the renderer (whose segment record they come from).
struct PSkinBoneRemap {
  uint16_t m_hierarchyMatrixIndex;
  uint16_t m_skeletonMatrixIndex;
};
struct PSkinPaletteSource {
  const PSkinBoneRemap* m_remaps = nullptr;
  uint32_t m_remapCount = 0;
  const float* m_hierarchy = nullptr;  // PMatrix4 array
  uint32_t m_hierarchyCount = 0;
  const float* m_skeleton = nullptr;   // PMatrix4 array
  uint32_t m_skeletonCount = 0;
  const float* m_localToWorld = nullptr;  // PMatrix4; null = identity
};
using PSkinPaletteSourceReader = bool (*)(const PMeshSegmentRenderRecord* record, PSkinPaletteSource* out);
void SetSkinPaletteSourceReader(PSkinPaletteSourceReader reader);

// Skin state area: a 16-byte header whose first word is n, then n PMatrix4.
constexpr uint32_t kSkinPaletteHeaderSize = 16;
uint32_t WriteSkinMatricesWorld(void* stateArea, PModifierStateContext* context);
uint32_t WriteSkinMatricesLocal(void* stateArea, PModifierStateContext* context);
// A ⊗ B over the affine parts; bottom row written (0, 0, 0, 1).
void AffineMultiply(const float* a, const float* b, float* out);
// W⁻¹ for an affine W; false (and the identity) when W is singular.
bool AffineInverse(const float* w, float* out);
void SkinKernelVertexNormal(void*, uint32_t, void* const*, void* const*, PModifierKernelContext*);
void SkinKernelVertexNormalTangent(void*, uint32_t, void* const*, void* const*, PModifierKernelContext*);
void SkinKernelVertex(void*, uint32_t, void* const*, void* const*, PModifierKernelContext*);

// ---- Morph ----------------------------------------------------------------
class PMorphModifierWeightsUserDataObject : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PMorphModifierWeightsUserDataObject() = default;
  PMorphModifierWeightsUserDataObject& operator=(const PMorphModifierWeightsUserDataObject& other);
  PResult setWeightCount(uint32_t count);
  // Identifies the class of user-data objects met through PBase pointers.
  uint32_t m_userDataTag = kTag;
  PArray<float> m_weights;
  static constexpr uint32_t kTag = 0x4D575544u;
};

class PMorphModifier : public PModifier {
 public:
  PMorphModifier(const char* name, PModifierKernel kernel, uint32_t targetCount, const PRenderDataType* type,
                 uint32_t typeId, uint32_t parameter);
  PMorphModifier* m_previousMorph;
  PModifierStreamDefinition m_inputs[4];
  PModifierStreamDefinition m_output;
  static PMorphModifier* s_morphList;
};
uint32_t WriteMorphWeights(void* stateArea, PModifierStateContext* context);

// The fourteen built-in modifiers in registration order.
PModifier* const* GetBuiltInModifiers(uint32_t* count);
// Registers them in order (stops at the first failure), and the reverse.
PResult RegisterBuiltInModifiers();
void UnregisterBuiltInModifiers();
// Render data types the skinning definitions name, found by name through the
// geometry module's lookup; until it is installed the kinds stay null.
using PRenderDataTypeLookup = const PRenderDataType* (*)(const char* name);
void SetRenderDataTypeLookup(PRenderDataTypeLookup lookup);

}  // namespace PDynamicGeometry
