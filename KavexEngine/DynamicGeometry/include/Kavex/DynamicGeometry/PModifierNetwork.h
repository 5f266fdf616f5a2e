#pragma once
// Modifier networks: ordered modifier slots whose inputs are wired to network
// inputs or to outputs of earlier slots; compiled into one info packet that a
// state block and the evaluator read alone.
//
// 64-bit layouts (docs/dynamic-geometry-64bit.md): the packet keeps its
// 32-byte header and records; the code record holds its modifier pointer in
// 8 bytes. The state block's words follow the offsets kBlock* below.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/DynamicGeometry/PModifier.h"

struct PPreprocessRingBufferBlock;

class PCluster;

namespace PDynamicGeometry {

// Reflected record classes: GetClassDescriptor / BindClassDescriptor (bound by
// the module's initialize).
#define KX_DG_REFLECTED                          \
  static PClassDescriptor* GetClassDescriptor(); \
  static void BindClassDescriptor();


struct PRenderStreamInput : PBase {
  KX_DG_REFLECTED
  int32_t m_source = -1;  // slot feeding this input; -1 = network input
  int32_t m_stream = -1;  // source output, or (after compile) network input index
};

struct PModifierAndInputs : PBase {
  KX_DG_REFLECTED
  PModifier* m_modifier = nullptr;
  uint32_t m_persistentStateOffset = 0;
  uint32_t m_stateBlockOffset = 0;
  PArray<PRenderStreamInput> m_inputs;
};

struct PModifierNetworkBuffer : PBase {
  KX_DG_REFLECTED
  const PRenderDataType* m_type = nullptr;
  uint32_t m_modifier = 0;
  uint32_t m_stream = 0;
  uint32_t m_elementSize = 0;
  uint32_t m_info = 0;
};

// Header class: a packet object is followed by its code, instance and buffer
// records. Default construction writes nothing.
struct alignas(16) PModifierNetworkInfoPacket : PBase {
  KX_DG_REFLECTED
  PModifierNetworkInfoPacket() {}
  static void VisitChildren(PModifierNetworkInfoPacket* packet, PIChildClassVisitor& visitor);
  uint32_t m_size;
  uint32_t m_modifierCodeCount;
  uint32_t m_modifierInstanceCount;
  uint16_t m_inputCount;
  uint16_t m_outputCount;
  int32_t m_streamingStrategy;
  uint32_t m_totalPersistentStateSize;
  uint32_t m_totalStateBlockSize;
  uint32_t m_spuModifierCodeSize;
};
struct alignas(16) PModifierNetworkInfoPacket_ModifierCode : PBase {
  KX_DG_REFLECTED
  PModifier* m_modifier = nullptr;
  uint32_t m_inputCount = 0;
  uint32_t m_outputCount = 0;
  uint32_t m_codeDescriptor[4] = {};
};
struct alignas(16) PModifierNetworkInfoPacket_ModifierInstance : PBase {
  KX_DG_REFLECTED
  PModifierNetworkInfoPacket_ModifierInstance() {}
  uint32_t m_persistentStateOffset;
  uint32_t m_stateBlockOffset;
  uint8_t m_codeIndex;
  uint8_t m_inputOutputIndices[23];
};
struct PModifierNetworkInfoPacket_Buffer : PBase {
  KX_DG_REFLECTED
  PModifierNetworkInfoPacket_Buffer() {}
  uint16_t m_elementSize;
};
static_assert(sizeof(PModifierNetworkInfoPacket) == 32);
static_assert(sizeof(PModifierNetworkInfoPacket_ModifierCode) == 32);
static_assert(sizeof(PModifierNetworkInfoPacket_ModifierInstance) == 32);

// Packet record access.
inline PModifierNetworkInfoPacket_ModifierCode* PacketCodes(PModifierNetworkInfoPacket* p) {
  return reinterpret_cast<PModifierNetworkInfoPacket_ModifierCode*>(p + 1);
}
inline PModifierNetworkInfoPacket_ModifierInstance* PacketInstances(PModifierNetworkInfoPacket* p) {
  return reinterpret_cast<PModifierNetworkInfoPacket_ModifierInstance*>(PacketCodes(p) + p->m_modifierCodeCount);
}
inline uint16_t* PacketBufferSizes(PModifierNetworkInfoPacket* p) {
  return reinterpret_cast<uint16_t*>(PacketInstances(p) + p->m_modifierInstanceCount);
}

// Packets compile allocates from the engine allocator carry a reference
// count in a 16-byte prefix; the network tracks which of its packets are of
// that kind. A packet allocated in a cluster's instance list has no prefix
// and belongs to the cluster.
void RetainEnginePacket(PModifierNetworkInfoPacket* packet);
void ReleaseEnginePacket(PModifierNetworkInfoPacket* packet);
uint32_t EnginePacketReferenceCount(const PModifierNetworkInfoPacket* packet);

// State block offsets from the block start (the ring header is bytes 0-15).
enum : uint32_t {
  kBlockPacket = 16,
  kBlockInputTable = 24,
  kBlockPersistentBase = 32,
  kBlockPacketSize = 40,          // u16
  kBlockInputTableSize = 42,      // u16: 8 x inputs once filled
  kBlockPersistentSize = 44,      // u16
  kBlockOutputTableOffset = 46,   // u16, relative to byte 16
  kBlockElementCount = 48,        // u32
  kBlockPacketReference = 52,     // u32: 1 while the block holds a reference to an engine packet
  kBlockCompletionAddress = 56,
  kBlockCompletionValue = 64,     // u32
  kBlockBusyWordAddress = 72,
  kBlockStateAreaTable = 80,      // n x u16, relative offsets
  kBlockHeaderWords = 64,         // relative start of the state area table
};

class PModifierNetwork : public PBase {
 public:
  KX_DG_REFLECTED
  PModifierNetwork() = default;
  PModifierNetwork(const PModifierNetwork& other) { *this = other; }
  PModifierNetwork& operator=(const PModifierNetwork& other);
  ~PModifierNetwork();

  PResult setModifierCount(uint32_t count);
  PResult setModifier(uint32_t slot, PModifier* modifier);
  PResult connectInput(uint32_t target, uint32_t targetInput, int32_t source, int32_t sourceOutput);
  PResult connectInputByType(uint32_t target, uint32_t source, const PRenderDataType* type);
  // 0; 17 first slot empty; 13 out of memory; 5 when the network exceeds what
  // a packet can express (256 buffers, 23 indices, 16 inputs or outputs).
  // The packet is one object of a new instance list of `cluster` (its
  // records as the list's extra bytes), or from the engine allocator without
  // a cluster or when the cluster gives no list.
  PResult compile(PCluster* cluster = nullptr);

  // The render data type of network output `output`, followed back through
  // pass-through (untyped) outputs: 0 with the type, or 0 with a null type and
  // the network input whose stream type applies; 3 for an index, slot or
  // definition out of range; 17 for an empty slot or a pass-through output
  // whose modifier has no input to pass through.
  PResult getOutputRenderType(uint32_t output, const PRenderDataType** type, uint32_t* networkInput) const;

  uint32_t getStateBlockSize(PModifierStateContext* context);
  PResult initializeStateBlock(void* block, PModifierStateContext* context);

  uint32_t m_totalOutputElementSize = 0;
  PArray<PModifierAndInputs> m_modifiers;
  uint32_t m_totalInputCount = 0;
  PArray<PModifierNetworkBuffer> m_inputs;
  PArray<PModifierNetworkBuffer> m_outputs;
  uint32_t m_totalSpuModifierCodeSize = 0;
  int32_t m_streamingStrategy = 0;
  PModifierNetworkInfoPacket* m_infoPacket = nullptr;
  uint32_t m_totalPersistentStateSize = 0;
  uint32_t m_totalStateBlockSize = 0;
  bool m_isCompiled = false;
  int32_t m_packetModifier = 0;
  uint32_t m_packetModifierCount = 0;
  uint32_t m_packetModifierInputCount = 0;
  uint32_t m_packetModifierOutputCount = 0;
  const PModifierStreamDefinition* m_firstPacketStreamDefinition = nullptr;
  PArray<int32_t> m_inputElementCountSources;
  bool m_packetIsEngineAllocated = false;  // not reflected

 private:
  void setPacket(PModifierNetworkInfoPacket* packet, bool engineAllocated);
};

// Per drawn copy: user data per slot and the modifiers' persistent state
// (16-byte units, storage aligned to 16). Binding to a network keeps the
// leading user-data entries and persistent units.
class PModifierNetworkInstance : public PBase {
 public:
  KX_DG_REFLECTED
  PResult setModifierNetwork(PModifierNetwork* network);
  PResult setModifierUserData(uint32_t slot, PBase* object);
  PBase* getModifierUserData(uint32_t slot) const;

  PModifierNetwork* m_modifierNetwork = nullptr;
  PArray<PBase*> m_modifierUserData;
  PArray<PUInt128, 16> m_persistentState;
};

// A packet input of a network instance, reflected so that clusters can hold
// one; nothing reads it.
struct PModifierNetworkInstancePacketInput : PBase {
  KX_DG_REFLECTED
  uint32_t m_source = 0;
  uint32_t m_list = 0;
};

// Runs every kernel of the block's network over its elements, drops the
// block's packet reference and hands the block back to the ring; returns it.
void* EvaluateModifierNetwork(void* block);
// A block given up without an evaluation: drops its packet reference (an
// engine packet is held from the block's initialisation to its end, so a
// network recompiled or destroyed meanwhile leaves the packet alive).
void ReleaseStateBlockPacket(void* block);
constexpr uint32_t kEvaluationScratchSize = 0x40000;

}  // namespace PDynamicGeometry
