/*
 * Builds a network of modifiers, flattens it into one contiguous packet and runs that packet over
 * streams of elements in batches. Slots are filled and connected first; compile then numbers the
 * streams, lays out state offsets and writes the packet. The editing calls leave an existing
 * packet untouched, so their changes reach evaluation only through another compile.
 * initializeStateBlock ties the packet to a block, and EvaluateModifierNetwork reaches all it
 * needs through that block. Packets allocated by the engine are reference counted and shared by
 * networks and blocks; cluster packets are not counted.
 */
#include "Kavex/DynamicGeometry/PModifierNetwork.h"

#include "Kavex/Core/PCluster.h"

#include <atomic>
#include <cstring>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PRingBuffer.h"

namespace PDynamicGeometry {

namespace {
// Rounds up to a multiple of 16: 20 gives 35 & ~15 = 32, while 0 and 16 stay as they are.
inline uint32_t Up16(uint32_t v) { return (v + 15u) & ~15u; }
// The count sits in the 16 bytes ahead of the packet, which keeps the packet 16-byte aligned. Only
// packets that compile took from PMemory have this prefix, so this must not be used on a cluster
// packet.
inline std::atomic<uint32_t>* RefCount(const PModifierNetworkInfoPacket* p) {
  return reinterpret_cast<std::atomic<uint32_t>*>(
      const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(p) - 16));
}
template <class T>
inline T& At(void* block, uint32_t offset) {
  return *reinterpret_cast<T*>(static_cast<unsigned char*>(block) + offset);
}
}  // namespace

void RetainEnginePacket(PModifierNetworkInfoPacket* p) {
  if (p) RefCount(p)->fetch_add(1, std::memory_order_relaxed);
}
void ReleaseEnginePacket(PModifierNetworkInfoPacket* p) {
  // fetch_sub returns the old value, so 1 means the last reference. Acquire-release order puts the
  // other holders' earlier accesses before the free, which needs the address of the prefix, not of
  // the packet.
  if (p && RefCount(p)->fetch_sub(1, std::memory_order_acq_rel) == 1)
    PMemory::Free(reinterpret_cast<unsigned char*>(p) - 16);
}
uint32_t EnginePacketReferenceCount(const PModifierNetworkInfoPacket* p) { return p ? RefCount(p)->load() : 0; }

void PModifierNetwork::setPacket(PModifierNetworkInfoPacket* packet, bool engineAllocated) {
  // Retain comes before release: setting the same packet again takes its count through 1, 2, 1
  // instead of letting it reach 0 and be freed.
  if (engineAllocated) RetainEnginePacket(packet);
  if (m_packetIsEngineAllocated) ReleaseEnginePacket(m_infoPacket);
  m_infoPacket = packet;
  m_packetIsEngineAllocated = engineAllocated;
}

PModifierNetwork::~PModifierNetwork() {
  setPacket(nullptr, false);
  m_inputElementCountSources.destroy();
  m_outputs.destroy();
  m_inputs.destroy();
  m_modifiers.destroy();
}

PModifierNetwork& PModifierNetwork::operator=(const PModifierNetwork& o) {
  if (this == &o) return *this;
  m_totalOutputElementSize = o.m_totalOutputElementSize;
  m_modifiers = o.m_modifiers;
  m_totalInputCount = o.m_totalInputCount;
  m_inputs = o.m_inputs;
  m_outputs = o.m_outputs;
  m_totalSpuModifierCodeSize = o.m_totalSpuModifierCodeSize;
  m_streamingStrategy = o.m_streamingStrategy;
  // The packet is shared, not duplicated; an engine packet gains a reference for this network.
  setPacket(o.m_infoPacket, o.m_packetIsEngineAllocated);
  m_totalPersistentStateSize = o.m_totalPersistentStateSize;
  m_totalStateBlockSize = o.m_totalStateBlockSize;
  m_isCompiled = o.m_isCompiled;
  m_packetModifier = o.m_packetModifier;
  m_packetModifierCount = o.m_packetModifierCount;
  m_packetModifierInputCount = o.m_packetModifierInputCount;
  m_packetModifierOutputCount = o.m_packetModifierOutputCount;
  m_firstPacketStreamDefinition = o.m_firstPacketStreamDefinition;
  m_inputElementCountSources = o.m_inputElementCountSources;
  return *this;
}

PResult PModifierNetwork::setModifierCount(uint32_t count) {
  // m_count is compared with its ownership bit included, so for borrowed storage of equal size
  // this test fails and the next branch writes back the same count.
  if (count == m_modifiers.m_count) return PE_NOERROR;
  if (!m_modifiers.isOwned() && count <= m_modifiers.getCount()) {
    m_modifiers.m_count = count | 0x80000000u;  // cluster storage: only the count changes
    return PE_NOERROR;
  }
  return m_modifiers.resizeWithPreserve(count);
}

PResult PModifierNetwork::setModifier(uint32_t slotIndex, PModifier* modifier) {
  if (slotIndex >= m_modifiers.getCount()) return PE_OUT_OF_RANGE;
  PModifierAndInputs& slot = m_modifiers[slotIndex];
  if (modifier) {
    // An equal input count keeps the existing connections, so a modifier can be swapped for one
    // with as many inputs without reconnecting.
    if (slot.m_inputs.getCount() != modifier->inputCount()) {
      // New connections in place of the old; 13 leaves the slot unchanged.
      PResult r = slot.m_inputs.resize(modifier->inputCount());
      if (r != PE_NOERROR) return r;
    }
  } else {
    slot.m_inputs.destroy();
  }
  slot.m_modifier = modifier;
  return PE_NOERROR;
}

PResult PModifierNetwork::connectInput(uint32_t t, uint32_t i, int32_t s, int32_t o) {
  const uint32_t n = m_modifiers.getCount();
  if (t >= n) return PE_OUT_OF_RANGE;
  PModifierAndInputs& target = m_modifiers[t];
  if (!target.m_modifier) return PE_INSUFFICIENT_DATA;
  if (i >= target.m_modifier->inputCount() || i >= target.m_inputs.getCount()) return PE_OUT_OF_RANGE;
  if (s == -1) {
    // Source -1 marks a network input. The stream value is provisional, as compile overwrites it
    // with the number of that network input.
    target.m_inputs[i] = {{}, -1, o};
    return PE_NOERROR;
  }
  if (s < 0 || static_cast<uint32_t>(s) >= n) return PE_OUT_OF_RANGE;
  const PModifier* source = m_modifiers[static_cast<uint32_t>(s)].m_modifier;
  if (!source) return PE_INSUFFICIENT_DATA;
  if (o < 0 || static_cast<uint32_t>(o) >= source->outputCount()) return PE_OUT_OF_RANGE;
  if (target.m_modifier->input(i).m_type != source->output(static_cast<uint32_t>(o)).m_type)
    return PE_INVALID_ARGUMENT;
  // A source must lie before its target: slot 2 can read slot 1, but not itself or slot 3. This
  // rules out cycles and lets the evaluator run the slots in plain order.
  if (static_cast<uint32_t>(s) >= t) return PE_INVALID_ARGUMENT;
  target.m_inputs[i] = {{}, s, o};
  return PE_NOERROR;
}

PResult PModifierNetwork::connectInputByType(uint32_t t, uint32_t s, const PRenderDataType* type) {
  if (s >= t) return PE_INVALID_ARGUMENT;
  const uint32_t n = m_modifiers.getCount();
  if (t >= n || s >= n || !m_modifiers[t].m_modifier || !m_modifiers[s].m_modifier) return PE_OUT_OF_RANGE;
  const PModifier* tm = m_modifiers[t].m_modifier;
  const PModifier* sm = m_modifiers[s].m_modifier;
  auto findIn = [&](const PRenderDataType* k) -> int32_t {
    for (uint32_t q = 0; q < tm->inputCount(); ++q)
      if (tm->input(q).m_renderDataType == k) return static_cast<int32_t>(q);
    return -1;
  };
  auto findOut = [&](const PRenderDataType* k) -> int32_t {
    for (uint32_t q = 0; q < sm->outputCount(); ++q)
      if (sm->output(q).m_renderDataType == k) return static_cast<int32_t>(q);
    return -1;
  };
  int32_t i = findIn(type), o = findOut(type);
  // At least one side must carry the type; the other may then fall back to its first untyped
  // stream. A typed output can thus feed an untyped input, and connectInput still compares the
  // element types.
  if (i < 0 && o < 0) return PE_INSUFFICIENT_DATA;
  if (i < 0) i = findIn(nullptr);
  if (o < 0) o = findOut(nullptr);
  if (i < 0 || o < 0) return PE_INSUFFICIENT_DATA;
  return connectInput(t, static_cast<uint32_t>(i), static_cast<int32_t>(s), o);
}

// A network without slots succeeds but gets no packet. The passes depend on each other: network
// inputs must be numbered before the element count sources and the packet indices are built, since
// both read those numbers.
PResult PModifierNetwork::compile(PCluster* cluster) {
  uint32_t n = m_modifiers.getCount();
  if (n == 0) return PE_NOERROR;
  for (uint32_t k = 0; k < n; ++k) {
    if (!m_modifiers[k].m_modifier) {
      // The network ends at the first empty slot, so A, B, null, C becomes A, B. An empty slot 0
      // leaves nothing and leads to PE_INSUFFICIENT_DATA.
      PResult r = setModifierCount(k);
      if (r != PE_NOERROR) return r;
      break;
    }
  }
  n = m_modifiers.getCount();
  if (n == 0) return PE_INSUFFICIENT_DATA;

  // What the packet cannot express is refused before anything changes.
  uint32_t inputs = 0, outputs = 0, codes = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const PModifierAndInputs& slot = m_modifiers[k];
    const PModifier* m = slot.m_modifier;
    // The evaluator gathers pointers in arrays of 16 per side, and an instance record lists inputs
    // and outputs together. 16 inputs with 8 outputs pass the first two tests but are refused for
    // their sum of 24.
    if (m->inputCount() > 16 || m->outputCount() > 16 || m->inputCount() + m->outputCount() > 23)
      return PE_INVALID_ARGUMENT;
    if (slot.m_inputs.getCount() < m->inputCount()) return PE_INVALID_ARGUMENT;
    for (uint32_t i = 0; i < m->inputCount(); ++i) {
      const PRenderStreamInput& c = slot.m_inputs[i];
      if (c.m_source == -1) {
        ++inputs;
      } else if (c.m_source < 0 || static_cast<uint32_t>(c.m_source) >= k || c.m_stream < 0 ||
                 static_cast<uint32_t>(c.m_stream) >= m_modifiers[static_cast<uint32_t>(c.m_source)].m_modifier->outputCount()) {
        return PE_INVALID_ARGUMENT;  // a connection naming no earlier output
      }
    }
    outputs += m->outputCount();
    bool seen = false;
    for (uint32_t j = 0; j < k && !seen; ++j) seen = m_modifiers[j].m_modifier == m;
    if (!seen) ++codes;
  }
  // Buffer indices are stored in one byte, so inputs and outputs together can use only 0 to 255.
  if (inputs + outputs > 256) return PE_INVALID_ARGUMENT;

  m_totalSpuModifierCodeSize = 0;
  m_packetModifier = -1;
  m_packetModifierCount = m_packetModifierInputCount = m_packetModifierOutputCount = 0;
  m_firstPacketStreamDefinition = nullptr;
  m_totalInputCount = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const PModifier* m = m_modifiers[k].m_modifier;
    m_totalInputCount += m->inputCount();
    if (!m->m_isPacketModifier) continue;
    if (m_packetModifier == -1) m_packetModifier = static_cast<int32_t>(k);
    ++m_packetModifierCount;
    m_packetModifierInputCount += m->inputCount();
    m_packetModifierOutputCount += m->outputCount();
    if (!m_firstPacketStreamDefinition) m_firstPacketStreamDefinition = m->m_packetStreamDefinition;
  }

  // Equal counts keep the storage, also one inside a cluster.
  if (m_inputs.getCount() != inputs) {
    PResult r = m_inputs.resize(inputs);
    if (r != PE_NOERROR) return r;
  }
  uint32_t r = 0;
  for (uint32_t k = 0; k < n; ++k) {
    PModifierAndInputs& slot = m_modifiers[k];
    for (uint32_t i = 0; i < slot.m_modifier->inputCount(); ++i) {
      if (slot.m_inputs[i].m_source != -1) continue;
      const PModifierStreamDefinition& d = slot.m_modifier->input(i);
      m_inputs[r] = {{}, d.m_renderDataType, k, i, GetPTypeIDSize(d.m_type), 0xFFFFFFFFu};
      // The number goes back into the connection, where later passes read it. If slot 0 has two
      // open inputs and slot 1 has one, they become 0, 1 and 2.
      slot.m_inputs[i].m_stream = static_cast<int32_t>(r++);
    }
  }

  uint32_t P = 0, S = 0;
  for (uint32_t k = 0; k < n; ++k) {
    PModifierAndInputs& slot = m_modifiers[k];
    // Offsets are taken before the rounded size is added: persistent sizes of 20 and 8 give
    // offsets 0 and 32 and a total of 48.
    slot.m_persistentStateOffset = P;
    slot.m_stateBlockOffset = S;
    P += Up16(slot.m_modifier->m_persistentStateSize);
    S += Up16(slot.m_modifier->m_stateBlockSize);
  }
  m_totalPersistentStateSize = P;
  m_totalStateBlockSize = S;

  m_inputElementCountSources.destroy();
  // Only slots ahead of the first packet modifier get an entry; with no packet modifier, or one in
  // slot 0, the table stays empty.
  if (m_packetModifier > 0) {
    PResult res = m_inputElementCountSources.resize(static_cast<uint32_t>(m_packetModifier));
    if (res != PE_NOERROR) return res;
    for (uint32_t h = 0; h < static_cast<uint32_t>(m_packetModifier); ++h) {
      uint32_t at = h;
      // Follows input 0 back to the network input that feeds the chain. Sources lie in earlier
      // slots, so the walk ends; a chain that begins at a modifier without inputs stores -1.
      while (m_modifiers[at].m_inputs.getCount() && m_modifiers[at].m_inputs[0].m_source >= 0)
        at = static_cast<uint32_t>(m_modifiers[at].m_inputs[0].m_source);
      m_inputElementCountSources[h] = m_modifiers[at].m_inputs.getCount() ? m_modifiers[at].m_inputs[0].m_stream : -1;
    }
  }

  if (m_outputs.getCount() != outputs) {
    PResult res = m_outputs.resize(outputs);
    if (res != PE_NOERROR) return res;
  }
  m_totalOutputElementSize = 0;
  uint32_t w = 0;
  // Outputs read by other slots are listed too. An output's position in this list plus the number
  // of network inputs is its buffer index.
  for (uint32_t k = 0; k < n; ++k) {
    const PModifier* m = m_modifiers[k].m_modifier;
    for (uint32_t i = 0; i < m->outputCount(); ++i) {
      const uint32_t size = GetPTypeIDSize(m->output(i).m_type);
      m_totalOutputElementSize += size;
      m_outputs[w++] = {{}, m->output(i).m_renderDataType, k, i, size, 0xFFFFFFFFu};
    }
  }

  PModifier* codeList[256];
  uint8_t codeIndex[256];
  uint32_t codeCount = 0;
  // Slots beyond 256 cannot be told apart by a byte code index.
  if (n > 256) return PE_INVALID_ARGUMENT;
  // Slots with the same modifier share one code record: A, B, A gives the records A, B and the
  // indices 0, 1, 0.
  for (uint32_t k = 0; k < n; ++k) {
    PModifier* m = m_modifiers[k].m_modifier;
    uint32_t c = 0;
    while (c < codeCount && codeList[c] != m) ++c;
    if (c == codeCount) codeList[codeCount++] = m;
    codeIndex[k] = static_cast<uint8_t>(c);
  }

  // A 32-byte header, 32 bytes per code or instance record and 2 per buffer size: 2 codes, 3
  // instances and 5 buffers take 32 + 160 + 10 = 202 bytes.
  const uint32_t size = 32 + 32 * (codeCount + n) + 2 * (inputs + outputs);
  PModifierNetworkInfoPacket* packet = nullptr;
  bool engineAllocated = false;
  if (cluster) {
    PClassDescriptor* cls = PModifierNetworkInfoPacket::GetClassDescriptor();
    // The class size is already part of the instance, so only the remainder is requested as extra.
    // If no list comes back, the packet is taken from PMemory instead.
    if (PInstanceList* list = cluster->allocateInstanceList(1, cls, size - cls->getSize()))
      packet = PFromBase<PModifierNetworkInfoPacket>(list->getFirstObject());
  }
  if (!packet) {
    auto* raw = static_cast<unsigned char*>(PMemory::Allocate(size + 16, 16));
    if (!raw) return PE_OUT_OF_MEMORY;
    // Starts at 0 because setPacket takes the first reference.
    new (raw) std::atomic<uint32_t>(0);
    packet = reinterpret_cast<PModifierNetworkInfoPacket*>(raw + 16);
    engineAllocated = true;
  }
  memset(static_cast<void*>(packet), 0, size);
  packet->m_size = size;
  packet->m_modifierCodeCount = codeCount;
  packet->m_modifierInstanceCount = n;
  packet->m_inputCount = static_cast<uint16_t>(inputs);
  packet->m_outputCount = static_cast<uint16_t>(outputs);
  packet->m_streamingStrategy = m_streamingStrategy;
  packet->m_totalPersistentStateSize = m_totalPersistentStateSize;
  packet->m_totalStateBlockSize = m_totalStateBlockSize;
  packet->m_spuModifierCodeSize = m_totalSpuModifierCodeSize;
  PModifierNetworkInfoPacket_ModifierCode* codeRecords = PacketCodes(packet);
  for (uint32_t c = 0; c < codeCount; ++c) {
    codeRecords[c].m_modifier = codeList[c];
    codeRecords[c].m_inputCount = codeList[c]->inputCount();
    codeRecords[c].m_outputCount = codeList[c]->outputCount();
    memcpy(codeRecords[c].m_codeDescriptor, codeList[c]->m_codeDescriptor, 16);
  }
  // Outputs are numbered after the network inputs: with 3 inputs, the second listed output has
  // index 4.
  auto outputIndex = [&](uint32_t slot, uint32_t stream) {
    for (uint32_t q = 0; q < outputs; ++q)
      if (m_outputs[q].m_modifier == slot && m_outputs[q].m_stream == stream) return inputs + q;
    return 0u;  // unreachable: every output of every slot is listed
  };
  PModifierNetworkInfoPacket_ModifierInstance* instances = PacketInstances(packet);
  for (uint32_t k = 0; k < n; ++k) {
    const PModifierAndInputs& slot = m_modifiers[k];
    PModifierNetworkInfoPacket_ModifierInstance& rec = instances[k];
    rec.m_persistentStateOffset = slot.m_persistentStateOffset;
    rec.m_stateBlockOffset = slot.m_stateBlockOffset;
    rec.m_codeIndex = codeIndex[k];
    // Inputs are written first and outputs directly behind them; the evaluator finds the outputs
    // by skipping m_inputCount entries.
    uint32_t e = 0;
    for (uint32_t i = 0; i < slot.m_modifier->inputCount(); ++i) {
      const PRenderStreamInput& c = slot.m_inputs[i];
      // For a network input, m_stream already is the buffer index, since network inputs take the
      // first numbers.
      rec.m_inputOutputIndices[e++] = static_cast<uint8_t>(
          c.m_source < 0 ? static_cast<uint32_t>(c.m_stream)
                         : outputIndex(static_cast<uint32_t>(c.m_source), static_cast<uint32_t>(c.m_stream)));
    }
    for (uint32_t o = 0; o < slot.m_modifier->outputCount(); ++o)
      rec.m_inputOutputIndices[e++] = static_cast<uint8_t>(outputIndex(k, o));
  }
  uint16_t* sizes = PacketBufferSizes(packet);
  for (uint32_t q = 0; q < inputs; ++q) sizes[q] = static_cast<uint16_t>(m_inputs[q].m_elementSize);
  for (uint32_t q = 0; q < outputs; ++q) sizes[inputs + q] = static_cast<uint16_t>(m_outputs[q].m_elementSize);

  // The swap comes last, so an error return above leaves the previous packet in place.
  setPacket(packet, engineAllocated);
  m_isCompiled = true;
  return PE_NOERROR;
}

// ---- State block ------------------------------------------------------------
uint32_t PModifierNetwork::getStateBlockSize(PModifierStateContext* context) {
  // Must add up the same areas as initializeStateBlock lays out. The total counts from block + 16,
  // where that method's offsets also start.
  const uint32_t n = m_modifiers.getCount();
  uint32_t size = Up16(2 * n + kBlockHeaderWords);
  alignas(16) unsigned char header[16];
  for (uint32_t k = 0; k < n; ++k) {
    const PModifier* m = m_modifiers[k].m_modifier;
    if (!m) continue;
    context->m_modifierIndex = k;
    // A header function takes precedence and costs 16 bytes more. The state functions are called
    // again when the block is filled, so they must return the same size for a null block as for a
    // real one.
    if (m->m_headerAndStateFunction)
      size += Up16(m->m_headerAndStateFunction(nullptr, context, header)) + 16;
    else if (m->m_stateFunction)
      size += Up16(m->m_stateFunction(nullptr, context));
  }
  return size + 8u * m_outputs.getCount();
}

PResult PModifierNetwork::initializeStateBlock(void* block, PModifierStateContext* context) {
  auto* base = static_cast<unsigned char*>(block);
  const uint32_t n = m_modifiers.getCount();
  At<PModifierNetworkInfoPacket*>(block, kBlockPacket) = m_infoPacket;
  // An engine packet is kept alive for as long as the block names it.
  const bool holds = m_infoPacket && m_packetIsEngineAllocated;
  if (holds) RetainEnginePacket(m_infoPacket);
  // Records that the block holds a reference, so ReleaseStateBlockPacket gives back exactly one.
  // Blocks on cluster packets store 0.
  At<uint32_t>(block, kBlockPacketReference) = holds ? 1u : 0u;
  At<uint16_t>(block, kBlockPacketSize) = m_infoPacket ? static_cast<uint16_t>(m_infoPacket->m_size) : 0;
  // The input table has to be filled in before evaluation, which refuses a network with inputs
  // while it is null. The element count is not written here either.
  At<void*>(block, kBlockInputTable) = nullptr;
  At<uint16_t>(block, kBlockInputTableSize) = 0;
  PModifierNetworkInstance* instance = context ? context->m_networkInstance : nullptr;
  // Only the address is stored, so the instance's state must stay in place until evaluation is
  // done. Without an instance, kernels receive a null persistent pointer.
  At<void*>(block, kBlockPersistentBase) = instance ? instance->m_persistentState.m_els : nullptr;
  At<uint16_t>(block, kBlockPersistentSize) = instance ? static_cast<uint16_t>(m_totalPersistentStateSize) : 0;
  At<void*>(block, kBlockBusyWordAddress) = base + 8;
  uint16_t* table = &At<uint16_t>(block, kBlockStateAreaTable);
  uint32_t cursor = Up16(2 * n + kBlockHeaderWords);
  for (uint32_t k = 0; k < n; ++k) {
    // Offsets are relative to block + 16. A slot without state gets the offset at which the next
    // area begins.
    table[k] = static_cast<uint16_t>(cursor);
    const PModifier* m = m_modifiers[k].m_modifier;
    if (!m) continue;
    context->m_modifierIndex = k;
    // The header takes the first 16 bytes and the state follows. table[k] points at the header,
    // and that is the address the kernel receives.
    if (m->m_headerAndStateFunction)
      cursor += Up16(m->m_headerAndStateFunction(base + 16 + cursor + 16, context, base + 16 + cursor)) + 16;
    else if (m->m_stateFunction)
      cursor += Up16(m->m_stateFunction(base + 16 + cursor, context));
  }
  for (uint32_t k = n; (kBlockStateAreaTable + 2 * k) % 16 != 0; ++k) table[k] = 0xFFFF;
  At<uint16_t>(block, kBlockOutputTableOffset) = static_cast<uint16_t>(cursor);
  // A null destination marks an output as internal: the evaluator keeps it in scratch and copies
  // nothing out.
  memset(base + 16 + cursor, 0, 8u * m_outputs.getCount());
  return PE_NOERROR;
}

// ---- Instances ----------------------------------------------------------------
PResult PModifierNetworkInstance::setModifierNetwork(PModifierNetwork* network) {
  const uint32_t slots = network ? network->m_modifiers.getCount() : 0;
  // compile sets this total, so it has to run before this call. Units are 16 bytes, so a total of
  // 48 gives 3; a null network reduces both arrays to zero entries.
  const uint32_t units = network ? (network->m_totalPersistentStateSize + 15) / 16 : 0;
  // Leading entries and units are kept, new ones are null and zero; cluster
  // storage is always replaced by owned storage.
  PResult r = m_modifierUserData.resizeWithPreserve(slots);
  if (r != PE_NOERROR) return r;
  r = m_persistentState.resizeWithPreserve(units);
  if (r != PE_NOERROR) return r;
  // Assigned last, so a failed resize leaves the old network set.
  m_modifierNetwork = network;
  return PE_NOERROR;
}

PResult PModifierNetworkInstance::setModifierUserData(uint32_t slot, PBase* object) {
  if (slot >= m_modifierUserData.getCount()) return PE_OUT_OF_RANGE;
  m_modifierUserData[slot] = object;
  return PE_NOERROR;
}

PBase* PModifierNetworkInstance::getModifierUserData(uint32_t slot) const {
  // Null can mean an index out of range as well as an entry with no object set.
  return slot < m_modifierUserData.getCount() ? m_modifierUserData[slot] : nullptr;
}

// ---- Evaluation ---------------------------------------------------------------
void* EvaluateModifierNetwork(void* block) {
  auto* base = static_cast<unsigned char*>(block);
  auto* packet = At<PModifierNetworkInfoPacket*>(block, kBlockPacket);
  const uint32_t elements = At<uint32_t>(block, kBlockElementCount);
  void* scratch = elements && packet ? PMemory::Allocate(kEvaluationScratchSize, 16) : nullptr;
  // Without elements or a packet the work is skipped, but the completion store and the releases at
  // the end still run.
  if (elements && packet) {
    const uint32_t inCount = packet->m_inputCount, outCount = packet->m_outputCount;
    const uint16_t* sizes = PacketBufferSizes(packet);
    unsigned char* const* inputTable = At<unsigned char* const*>(block, kBlockInputTable);
    unsigned char* const* outputTable =
        reinterpret_cast<unsigned char* const*>(base + 16 + At<uint16_t>(block, kBlockOutputTableOffset));
    uint32_t T = 0, S = 0;
    for (uint32_t i = 0; i < inCount; ++i) S += sizes[i];
    // S sums the streams that have memory outside scratch, T the outputs that do not. A 12-byte
    // input, a 12-byte output with a destination and a 4-byte one without give S = 24, T = 4 and
    // 52 bytes per element.
    for (uint32_t j = 0; j < outCount; ++j) (outputTable[j] ? S : T) += sizes[inCount + j];
    const uint32_t perElement = T + 2 * S;
    // The upper limit guarantees room for at least 8 elements per batch. With fewer, the rounding
    // below would give B = 0 and the loop would not advance.
    if (!scratch || perElement == 0 || perElement > kEvaluationScratchSize / 8 || (!inputTable && inCount)) {
      if (perElement != 0)
        PTTYCallback::Printf(1, "EvaluateModifierNetwork: network of %u bytes per element cannot be evaluated\n",
                             perElement);
    } else {
      // Rounding down to a multiple of 8 turns 157 into 152. A stream's size times B is then a
      // multiple of 8 too, which keeps the offsets below on 8-byte boundaries.
      const uint32_t B = (kEvaluationScratchSize / perElement) & ~7u;
      // Batch addresses: inputs first, then outputs (buffer index order).
      unsigned char* batch[512];
      unsigned char* cursor[256];
      unsigned char* dest[256];
      auto* scratchBytes = static_cast<unsigned char*>(scratch);
      // Outputs get one fixed place in scratch that all batches reuse. Inputs advance the offset
      // without using the room, as kernels read them in place.
      uint32_t offset = 0;
      for (uint32_t j = 0; j < outCount; ++j)
        if (!outputTable[j]) { batch[inCount + j] = scratchBytes + offset; offset += sizes[inCount + j] * B; }
      for (uint32_t i = 0; i < inCount; ++i) { cursor[i] = inputTable[i]; offset += sizes[i] * B; }
      for (uint32_t j = 0; j < outCount; ++j) {
        dest[j] = outputTable[j];
        if (dest[j]) { batch[inCount + j] = scratchBytes + offset; offset += sizes[inCount + j] * B; }
      }
      PModifierNetworkInfoPacket_ModifierCode* codes = PacketCodes(packet);
      PModifierNetworkInfoPacket_ModifierInstance* instances = PacketInstances(packet);
      const uint16_t* stateTable = &At<uint16_t>(block, kBlockStateAreaTable);
      unsigned char* persistent = At<unsigned char*>(block, kBlockPersistentBase);
      uint32_t remaining = elements;
      while (remaining) {
        // The last batch takes what is left: 100 elements with B = 40 run as 40, 40 and 20.
        const uint32_t count = remaining < B ? remaining : B;
        for (uint32_t i = 0; i < inCount; ++i) {
          batch[i] = cursor[i];
          cursor[i] += sizes[i] * count;
        }
        remaining -= count;
        // Sources lie in earlier slots, so a producer has filled its batch before a consumer reads
        // it.
        for (uint32_t k = 0; k < packet->m_modifierInstanceCount; ++k) {
          const PModifierNetworkInfoPacket_ModifierInstance& rec = instances[k];
          const PModifierNetworkInfoPacket_ModifierCode& code = codes[rec.m_codeIndex];
          void* ins[16];
          void* outs[16];
          for (uint32_t q = 0; q < code.m_inputCount; ++q) ins[q] = batch[rec.m_inputOutputIndices[q]];
          for (uint32_t q = 0; q < code.m_outputCount; ++q)
            outs[q] = batch[rec.m_inputOutputIndices[code.m_inputCount + q]];
          PModifierKernelContext kc{persistent ? persistent + rec.m_persistentStateOffset : nullptr, 0};
          // Kernels run once per batch with the same state and persistent addresses, so what they
          // store there carries over to the next batch.
          code.m_modifier->m_kernel(base + 16 + stateTable[k], count, ins, outs, &kc);
        }
        // Copying waits until all kernels of the batch have run. Later slots read the scratch
        // version, so destinations are written here but not read back.
        for (uint32_t j = 0; j < outCount; ++j) {
          if (!dest[j]) continue;
          const uint32_t bytes = sizes[inCount + j] * count;
          memcpy(dest[j], batch[inCount + j], bytes);
          dest[j] += bytes;
        }
      }
    }
  }
  auto* completion = At<std::atomic<uint32_t>*>(block, kBlockCompletionAddress);
  // Release order makes the copied output visible to a thread that reads this value with acquire
  // order.
  if (completion) completion->store(At<uint32_t>(block, kBlockCompletionValue), std::memory_order_release);
  // Reads the block, so it has to come before release() hands the block back.
  ReleaseStateBlockPacket(block);
  reinterpret_cast<PPreprocessRingBufferBlock*>(block)->release();
  PMemory::Free(scratch);
  return block;
}

// The atomic exchange gives the flag to a single caller. A second call, or a block on a cluster
// packet, finds 0 and does nothing.
void ReleaseStateBlockPacket(void* block) {
  // Dropped once, by whichever end of the block comes first.
  if (!block || std::atomic_ref<uint32_t>(At<uint32_t>(block, kBlockPacketReference)).exchange(0) == 0) return;
  ReleaseEnginePacket(At<PModifierNetworkInfoPacket*>(block, kBlockPacket));
}

}  // namespace PDynamicGeometry

namespace PDynamicGeometry {

// Traces an output back to whatever fixes its type, using the lists and numbers that compile made.
// On success *type is set, or it is null and *networkInput names the deciding input; for a typed
// result *networkInput is not written.
PResult PModifierNetwork::getOutputRenderType(uint32_t output, const PRenderDataType** type,
                                              uint32_t* networkInput) const {
  if (output >= m_outputs.getCount()) return PE_OUT_OF_RANGE;
  uint32_t slot = m_outputs[output].m_modifier;
  uint32_t stream = m_outputs[output].m_stream;
  // Every step moves to an earlier slot, so the walk is bounded by the slot count.
  for (uint32_t steps = 0; steps <= m_modifiers.getCount(); ++steps) {
    if (slot == 0xFFFFFFFFu) {  // reached a network input
      *type = nullptr;
      *networkInput = stream;
      return PE_NOERROR;
    }
    if (slot >= m_modifiers.getCount()) return PE_OUT_OF_RANGE;
    const PModifierAndInputs& entry = m_modifiers[slot];
    const PModifier* m = entry.m_modifier;
    if (!m) return PE_INSUFFICIENT_DATA;
    if (stream >= m->outputCount()) return PE_OUT_OF_RANGE;
    if (const PRenderDataType* t = m->output(stream).m_renderDataType) {
      *type = t;
      return PE_NOERROR;
    }
    // A pass-through output: the k-th untyped output follows the k-th untyped
    // input (input 0 for the first), the walk over the inputs wrapping round.
    if (m->inputCount() == 0) return PE_INSUFFICIENT_DATA;
    // k counts the untyped outputs before this one. With outputs typed, untyped, untyped, stream 2
    // has k = 1; over inputs untyped, typed, untyped it follows input 2.
    uint32_t k = 0;
    for (uint32_t i = 0; i < stream; ++i) k += m->output(i).m_renderDataType ? 0 : 1;
    uint32_t input = 0;
    if (k > 0) {
      uint32_t untyped = 0;
      for (uint32_t i = 0; i < m->inputCount(); ++i) untyped += m->input(i).m_renderDataType ? 0 : 1;
      if (untyped == 0) return PE_INSUFFICIENT_DATA;  // nothing to pass through
      // The remainder is smaller than the number of untyped inputs, so the walk below ends. With
      // two untyped inputs, k = 2 gives skip 0 and lands on the first of them.
      uint32_t skip = k % untyped;
      for (input = 0;; input = (input + 1) % m->inputCount()) {
        if (m->input(input).m_renderDataType) continue;
        if (skip == 0) break;
        --skip;
      }
    }
    if (input >= entry.m_inputs.getCount()) return PE_OUT_OF_RANGE;
    const PRenderStreamInput& from = entry.m_inputs[input];
    if (from.m_source >= 0 && static_cast<uint32_t>(from.m_source) >= slot) return PE_OUT_OF_RANGE;
    slot = from.m_source < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(from.m_source);
    stream = static_cast<uint32_t>(from.m_stream);
  }
  return PE_OUT_OF_RANGE;
}

}  // namespace PDynamicGeometry
