// Modifier networks built in code: editing, compile into packets, state
// blocks from the preprocess ring, and evaluation in batches.
#include <cmath>
#include <memory>
#include <thread>

#include "../../Core/tests/TestSink.h"
#include "DynamicGeometryTestKit.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"

using namespace kit;

namespace {

// Test modifiers over 12-byte elements that record their batch sizes.
std::vector<uint32_t> g_batches;
// Works on three floats per element and notes the size of the batch it was given. State and
// context go unused, so both may be null. g_batches has no lock, so the kernel must run on one
// thread at a time.
void AddOneKernel(void*, uint32_t count, void* const* in, void* const* out, PModifierKernelContext*) {
  g_batches.push_back(count);
  const float* s = static_cast<const float*>(in[0]);
  float* d = static_cast<float*>(out[0]);
  for (uint32_t f = 0; f < 3 * count; ++f) d[f] = s[f] + 1.0f;
}
// Two entries, so that one table serves modifiers with up to two inputs or outputs. No kind is
// given, and type 2 takes 12 bytes.
const PModifierStreamDefinition kFloat3[2] = {{nullptr, 2, 0}, {nullptr, 2, 0}};
const PModifierStreamDefinition kFloat2[1] = {{nullptr, 1, 0}};

// The modifiers are members and are not registered: a network needs only their address, and they
// outlive the networks that the tests create locally. float2 has another element type and serves
// to provoke a mismatch. Those with a null kernel are not evaluated in these tests. The aliases
// below give the one class several suite names.
struct Fixture : BuiltIns {
  void SetUp() override {
    BuiltIns::SetUp();
    g_batches.clear();
  }
  PModifier addOne{"AddOne", nullptr, &AddOneKernel, 1, 1, kFloat3, kFloat3, 0, 0, 0};
  PModifier twoInOneOut{"TwoInOneOut", nullptr, nullptr, 2, 1, kFloat3, kFloat3, 0, 0, 0};
  PModifier float2{"Float2", nullptr, nullptr, 1, 1, kFloat2, kFloat2, 0, 0, 0};
};

using Editing = Fixture;
using Compile = Fixture;
using StateBlock = Fixture;
using Evaluation = Fixture;

TEST_F(Editing, ConnectInputChecksInOrder) {
  PModifierNetwork net;
  // 0 is merely the starting value; a compile that finds no packet modifier sets -1.
  EXPECT_EQ(net.m_packetModifier, 0);
  EXPECT_EQ(net.m_infoPacket, nullptr);
  ASSERT_EQ(net.setModifierCount(4), PE_NOERROR);
  ASSERT_EQ(net.setModifier(0, &addOne), PE_NOERROR);
  ASSERT_EQ(net.setModifier(1, &twoInOneOut), PE_NOERROR);
  ASSERT_EQ(net.setModifier(2, &float2), PE_NOERROR);
  // The rows work on one network, one after another. Slot 3 is empty, so naming it as target or
  // source is answered as missing data, while an index past the end is out of range. A source must
  // lie in an earlier slot, so slot 1 reading itself and slot 0 reading slot 1 are refused; row
  // (2, 0, 0, 0) joins two different element types.
  const struct {
    uint32_t t, i;
    int32_t s, o;
    PResult expected;
  } rows[] = {
      {4, 0, 0, 0, PE_OUT_OF_RANGE},      {3, 0, 0, 0, PE_INSUFFICIENT_DATA}, {1, 2, 0, 0, PE_OUT_OF_RANGE},
      {1, 0, -1, 77, PE_NOERROR},         {1, 0, -2, 0, PE_OUT_OF_RANGE},     {1, 0, 3, 0, PE_INSUFFICIENT_DATA},
      {1, 0, 0, 1, PE_OUT_OF_RANGE},      {2, 0, 0, 0, PE_INVALID_ARGUMENT},  {1, 0, 1, 0, PE_INVALID_ARGUMENT},
      {0, 0, 1, 0, PE_INVALID_ARGUMENT},  {1, 1, 0, 0, PE_NOERROR},
  };
  for (const auto& r : rows)
    EXPECT_EQ(net.connectInput(r.t, r.i, r.s, r.o), r.expected) << r.t << r.i << r.s << r.o;
  // Refused rows that came later name the same input, so the 77 also shows that a refused
  // connection changes nothing.
  EXPECT_EQ(net.m_modifiers[1].m_inputs[0].m_stream, 77);  // -1 source stores the index unchecked
  EXPECT_EQ(net.m_modifiers[1].m_inputs[1].m_source, 0);

  // Same input count keeps connections; a different count resets them.
  ASSERT_EQ(net.setModifier(1, &twoInOneOut), PE_NOERROR);
  EXPECT_EQ(net.m_modifiers[1].m_inputs[1].m_source, 0);
  ASSERT_EQ(net.setModifier(1, &addOne), PE_NOERROR);
  EXPECT_EQ(net.m_modifiers[1].m_inputs[0].m_source, -1);
  EXPECT_EQ(net.m_modifiers[1].m_inputs[0].m_stream, -1);
  EXPECT_EQ(net.setModifier(9, &addOne), PE_OUT_OF_RANGE);
}

TEST_F(Editing, ConnectByTypeMatchesNullKindsOnOneSide) {
  // The arguments are target slot, source slot and kind. It is enough that one end declares the
  // kind while the other has none: first the source's output does, then the target's input. When
  // no stream fits, the answer is missing data; when the source lies after the target, an invalid
  // argument.
  PModifierNetwork net;
  ASSERT_EQ(net.setModifierCount(3), PE_NOERROR);
  net.setModifier(0, Named("Skin"));
  net.setModifier(1, Named("Morph23"));
  net.setModifier(2, Named("SkinVertex"));
  // Skin's "WorldNormal" output into the morph's untyped input.
  EXPECT_EQ(net.connectInputByType(1, 0, Kind("WorldNormal")), PE_NOERROR);
  EXPECT_EQ(net.m_modifiers[1].m_inputs[0].m_source, 0);
  EXPECT_EQ(net.m_modifiers[1].m_inputs[0].m_stream, 1);
  EXPECT_EQ(net.connectInputByType(2, 1, Kind("SkinnableVertex")), PE_NOERROR);
  EXPECT_EQ(net.m_modifiers[2].m_inputs[0].m_source, 1);
  EXPECT_EQ(net.connectInputByType(2, 0, Kind("Tangent")), PE_INSUFFICIENT_DATA);
  EXPECT_EQ(net.connectInputByType(0, 1, Kind("Vertex")), PE_INVALID_ARGUMENT);
}

TEST_F(Editing, CountChangesOnOwnedAndClusterLists) {
  PModifierNetwork net;
  ASSERT_EQ(net.setModifierCount(2), PE_NOERROR);
  // Going to zero gives owned storage back, hence the null pointer. External storage is shortened
  // in place instead: the pointer stays and the count drops to 1.
  ASSERT_EQ(net.setModifierCount(0), PE_NOERROR);
  EXPECT_EQ(net.m_modifiers.m_els, nullptr);
  PModifierAndInputs cluster[3];
  net.m_modifiers.setToExternalArrayWrapper(cluster, 3);
  ASSERT_EQ(net.setModifierCount(1), PE_NOERROR);
  EXPECT_EQ(net.m_modifiers.m_els, cluster);
  EXPECT_EQ(net.m_modifiers.getCount(), 1u);
}

// New slots or connections that cannot be allocated: 13, the list and the
// slot as they were.
TEST_F(Editing, StorageThatCannotBeHadAnswersThirteen) {
  PModifierNetwork net;
  ASSERT_EQ(net.setModifierCount(1), PE_NOERROR);
  ASSERT_EQ(net.setModifier(0, &addOne), PE_NOERROR);
  ASSERT_EQ(net.connectInput(0, 0, -1, 0), PE_NOERROR);
  {
    // Both calls need an allocation, one for two more slots and one for two connections where the
    // slot has a single one. Each stops at its first refusal, so exactly two failures are counted.
    PFailingAllocations failing(0);
    EXPECT_EQ(net.setModifierCount(3), PE_OUT_OF_MEMORY);
    EXPECT_EQ(net.setModifier(0, &twoInOneOut), PE_OUT_OF_MEMORY);
    EXPECT_EQ(failing.injected(), 2);
  }
  ASSERT_EQ(net.m_modifiers.getCount(), 1u);
  const PModifierAndInputs& slot = net.m_modifiers[0];
  EXPECT_EQ(slot.m_modifier, &addOne);
  ASSERT_EQ(slot.m_inputs.getCount(), 1u);
  EXPECT_EQ(slot.m_inputs[0].m_source, -1);
  EXPECT_EQ(slot.m_inputs[0].m_stream, 0);
  // Whichever allocation fails, the slot is either unchanged (13) or holds
  // the new modifier with one unconnected input per input of it.
  for (int64_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(net.setModifier(0, &addOne), PE_NOERROR);
    PResult r;
    {
      PFailingAllocations failing(k, 1);
      r = net.setModifier(0, &twoInOneOut);
    }
    if (r == PE_OUT_OF_MEMORY) {
      EXPECT_EQ(slot.m_modifier, &addOne);
      EXPECT_EQ(slot.m_inputs.getCount(), 1u);
      continue;
    }
    ASSERT_EQ(r, PE_NOERROR);
    EXPECT_EQ(slot.m_modifier, &twoInOneOut);
    ASSERT_EQ(slot.m_inputs.getCount(), 2u);
    EXPECT_EQ(slot.m_inputs[1].m_source, -1);
    EXPECT_EQ(slot.m_inputs[1].m_stream, -1);
  }
}

// A compile or an instance whose storage cannot be had: 13; a compile
// keeps the packet and the compiled flag it had, an instance sized for a
// new network keeps its old network (the user data already resized when
// only the persistent state failed).
TEST_F(Editing, CompileAndInstanceWithoutStorage) {
  PModifier keeps("Keeps", nullptr, &AddOneKernel, 1, 1, kFloat3, kFloat3, 0, 0, 40);
  auto build = [&](PModifierNetwork& n) {
    ASSERT_EQ(n.setModifierCount(2), PE_NOERROR);
    ASSERT_EQ(n.setModifier(0, &addOne), PE_NOERROR);
    ASSERT_EQ(n.setModifier(1, &keeps), PE_NOERROR);
    ASSERT_EQ(n.connectInput(0, 0, -1, 0), PE_NOERROR);
    ASSERT_EQ(n.connectInput(1, 0, 0, 0), PE_NOERROR);
  };
  int64_t failures = 0;
  // Fails one allocation after another until a compile runs through with nothing injected. Each
  // round takes a fresh network, since arrays kept from an earlier compile would lower the number
  // of allocations. k = 0, 1 and 2 fail and k = 3 ends the loop, hence three failures.
  for (int64_t k = 0;; ++k) {
    SCOPED_TRACE(k);
    PModifierNetwork fresh;
    build(fresh);
    PResult r;
    {
      PFailingAllocations failing(k, 1);
      r = fresh.compile();
      if (failing.injected() == 0) break;
    }
    ++failures;
    EXPECT_EQ(r, PE_OUT_OF_MEMORY);
    EXPECT_EQ(fresh.m_infoPacket, nullptr);
    EXPECT_FALSE(fresh.m_isCompiled);
  }
  EXPECT_EQ(failures, 3) << "the inputs, the outputs, the packet";
  PModifierNetwork net, before;
  build(net);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  PModifierNetworkInfoPacket* packet = net.m_infoPacket;
  {
    PFailingAllocations failing(0, 1);
    EXPECT_EQ(net.compile(), PE_OUT_OF_MEMORY);  // a recompile needs only a packet
    EXPECT_EQ(failing.injected(), 1);
  }
  EXPECT_EQ(net.m_infoPacket, packet);
  EXPECT_TRUE(net.m_isCompiled);

  ASSERT_EQ(before.setModifierCount(1), PE_NOERROR);
  ASSERT_EQ(before.setModifier(0, &addOne), PE_NOERROR);
  ASSERT_EQ(before.compile(), PE_NOERROR);
  // before has one slot and no persistent state, net two slots and 40 bytes of it. With the first
  // allocation refused the user data still has one entry; with the second refused it has already
  // grown to two, while no persistent unit exists.
  const struct {
    int64_t skip;
    uint32_t userData, units;
  } rows[] = {{0, 1, 0}, {1, 2, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.skip);
    PModifierNetworkInstance instance;
    ASSERT_EQ(instance.setModifierNetwork(&before), PE_NOERROR);
    {
      PFailingAllocations failing(row.skip, 1);
      EXPECT_EQ(instance.setModifierNetwork(&net), PE_OUT_OF_MEMORY);
      EXPECT_EQ(failing.injected(), 1);
    }
    EXPECT_EQ(instance.m_modifierNetwork, &before);
    EXPECT_EQ(instance.m_modifierUserData.getCount(), row.userData);
    EXPECT_EQ(instance.m_persistentState.getCount(), row.units);
  }
}

// With a cluster the packet is the one object of a new instance list of
// the cluster, its records the list's extra bytes: the same bytes as a
// packet from the engine allocator, without a reference count, and left to
// the cluster when the network goes.
TEST_F(Compile, WithAClusterThePacketLivesInTheClustersList) {
  // Declared outside the inner scope so that the cluster outlives the network and the packet can
  // still be looked up afterwards.
  PCluster cluster;
  std::vector<unsigned char> fromHeap;
  const PModifierNetworkInfoPacket* kept = nullptr;
  {
    PModifierNetwork net;
    ASSERT_EQ(net.setModifierCount(2), PE_NOERROR);
    net.setModifier(0, &addOne);
    net.setModifier(1, &addOne);
    ASSERT_EQ(net.connectInput(1, 0, 0, 0), PE_NOERROR);
    ASSERT_EQ(net.compile(), PE_NOERROR);
    ASSERT_TRUE(net.m_packetIsEngineAllocated);
    EXPECT_EQ(EnginePacketReferenceCount(net.m_infoPacket), 1u);
    EXPECT_EQ(cluster.findListContaining(net.m_infoPacket), nullptr);
    // The bytes are copied because the compile into the cluster replaces this packet. m_size
    // covers the header and the records behind it.
    const auto* heapBytes = reinterpret_cast<const unsigned char*>(net.m_infoPacket);
    fromHeap.assign(heapBytes, heapBytes + net.m_infoPacket->m_size);

    ASSERT_EQ(net.compile(&cluster), PE_NOERROR);
    PModifierNetworkInfoPacket* packet = net.m_infoPacket;
    ASSERT_NE(packet, nullptr);
    EXPECT_FALSE(net.m_packetIsEngineAllocated);
    EXPECT_TRUE(net.m_isCompiled);
    PInstanceList* list = cluster.findListContaining(packet);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getClass(), PModifierNetworkInfoPacket::GetClassDescriptor());
    EXPECT_EQ(list->getObjectCount(), 1u);
    EXPECT_EQ(list->getFirstObject(), static_cast<PBase*>(packet));
    ASSERT_EQ(packet->m_size, fromHeap.size());
    // Equal bytes at two addresses also mean that the packet stores nothing that depends on where
    // it lies. A pointer into itself would break this.
    EXPECT_EQ(std::vector<unsigned char>(reinterpret_cast<unsigned char*>(packet),
                                         reinterpret_cast<unsigned char*>(packet) + packet->m_size),
              fromHeap);
    // The one network input is buffer 0, so slot 0's output is buffer 1.
    EXPECT_EQ(PacketInstances(packet)[1].m_inputOutputIndices[0], 1u);  // slot 1 reads slot 0's output
    kept = packet;
  }  // the network lets go of the cluster's packet without freeing it (the address sanitizer watches)
  ASSERT_NE(cluster.findListContaining(kept), nullptr);
  EXPECT_EQ(kept->m_modifierInstanceCount, 2u);
}

TEST_F(Compile, ChainedSlotsGetCodesBuffersAndIndices) {
  PModifierNetwork net;
  ASSERT_EQ(net.setModifierCount(4), PE_NOERROR);
  net.setModifier(0, &addOne);
  net.setModifier(1, &twoInOneOut);
  net.setModifier(2, &addOne);
  ASSERT_EQ(net.connectInput(1, 0, 0, 0), PE_NOERROR);
  ASSERT_EQ(net.connectInput(2, 0, 1, 0), PE_NOERROR);
  ASSERT_EQ(net.compile(), PE_NOERROR);  // slot 3 is empty: cut away
  ASSERT_EQ(net.m_modifiers.getCount(), 3u);
  EXPECT_EQ(net.m_packetModifier, -1);
  EXPECT_EQ(net.m_inputElementCountSources.getCount(), 0u);
  PModifierNetworkInfoPacket* p = net.m_infoPacket;
  ASSERT_NE(p, nullptr);
  // 2 codes, 3 slots, 2 inputs (slot 0's and slot 1's second), 3 outputs.
  EXPECT_EQ(p->m_modifierCodeCount, 2u);
  EXPECT_EQ(p->m_inputCount, 2u);
  EXPECT_EQ(p->m_outputCount, 3u);
  // A 32-byte header, 32 bytes for each of two codes and three slots, and two bytes for each of
  // five buffers: 202. Slots 0 and 2 share a code because they use the same modifier.
  EXPECT_EQ(p->m_size, 32u + 32u * 5u + 2u * 5u);
  EXPECT_EQ(PacketCodes(p)[0].m_modifier, &addOne);
  EXPECT_EQ(PacketCodes(p)[1].m_codeDescriptor[3], 0xFFFFFFFFu);
  // Network inputs are numbered first, then the outputs in slot order. Buffers 0 and 1 are the
  // open inputs of slots 0 and 1, and 2 to 4 are the three outputs, so slot 1 lists 2, 1, 3: slot
  // 0's output, the second network input and its own output.
  const struct {
    uint8_t code;
    std::vector<uint8_t> indices;
  } expected[] = {{0, {0, 2}}, {1, {2, 1, 3}}, {0, {3, 4}}};
  for (uint32_t k = 0; k < 3; ++k) {
    const auto& rec = PacketInstances(p)[k];
    EXPECT_EQ(rec.m_codeIndex, expected[k].code) << k;
    for (uint32_t e = 0; e < 23; ++e)
      EXPECT_EQ(rec.m_inputOutputIndices[e], e < expected[k].indices.size() ? expected[k].indices[e] : 0) << k;
  }
  for (uint32_t b = 0; b < 5; ++b) EXPECT_EQ(PacketBufferSizes(p)[b], 12u);
  EXPECT_EQ(net.m_inputs[1].m_modifier, 1u);
  EXPECT_EQ(net.m_inputs[1].m_stream, 1u);
  EXPECT_EQ(net.m_inputs[1].m_info, 0xFFFFFFFFu);
  // Outputs that feed another slot count too: 3 x 12.
  EXPECT_EQ(net.m_totalOutputElementSize, 36u);
}

// Input and output records in storage the network does not own (a loaded
// cluster's): a compile whose counts equal theirs fills them in place; a
// count that differs gets owned storage, the cluster's left alone.
TEST_F(Compile, EqualCountsKeepTheStorageOfTheRecords) {
  for (const bool equal : {true, false}) {
    SCOPED_TRACE(equal ? "equal counts" : "other counts");
    PModifierNetwork net;
    ASSERT_EQ(net.setModifierCount(2), PE_NOERROR);
    net.setModifier(0, &addOne);
    net.setModifier(1, &twoInOneOut);
    ASSERT_EQ(net.connectInput(1, 0, 0, 0), PE_NOERROR);
    // 2 network inputs (slot 0's, slot 1's second), 2 outputs.
    const uint32_t n = equal ? 2 : 3;
    // The arrays have room for three records whichever n is used and start zeroed, so the zero
    // expected further down means that the compile left them alone.
    PModifierNetworkBuffer inputs[3] = {}, outputs[3] = {};
    net.m_inputs.setToExternalArrayWrapper(inputs, n);
    net.m_outputs.setToExternalArrayWrapper(outputs, n);
    ASSERT_EQ(net.compile(), PE_NOERROR);
    ASSERT_EQ(net.m_inputs.getCount(), 2u);
    ASSERT_EQ(net.m_outputs.getCount(), 2u);
    EXPECT_EQ(net.m_inputs.m_els == inputs, equal);
    EXPECT_EQ(net.m_outputs.m_els == outputs, equal);
    EXPECT_EQ(net.m_inputs[1].m_modifier, 1u);
    EXPECT_EQ(net.m_inputs[1].m_stream, 1u);
    EXPECT_EQ(net.m_outputs[1].m_modifier, 1u);
    EXPECT_EQ(inputs[1].m_modifier, equal ? 1u : 0u) << "the cluster's records are written only when kept";
    // The arrays are declared after net and so end before it; net is made to let go of them first.
    if (net.m_inputs.m_els == inputs) net.m_inputs.setToExternalArrayWrapper(nullptr, 0);
    if (net.m_outputs.m_els == outputs) net.m_outputs.setToExternalArrayWrapper(nullptr, 0);
  }
}

// Writes down the visits and answers isDestroying as it was told, so both cases can be tried on
// one living packet.
struct RecordingVisitor : PIChildClassVisitor {
  explicit RecordingVisitor(bool destroying) : m_destroying(destroying) {}
  void visitChildArray(void* first, uint32_t count, PClassDescriptor* type, uint32_t flags) override {
    m_seen.push_back({first, count, type, flags});
  }
  bool isDestroying() const override { return m_destroying; }
  struct Seen {
    void* first;
    uint32_t count;
    PClassDescriptor* type;
    uint32_t flags;
  };
  bool m_destroying;
  std::vector<Seen> m_seen;
};

TEST_F(Compile, PacketChildrenAreVisitedUnlessDestroying) {
  PModifierNetwork net;
  net.setModifierCount(2);
  net.setModifier(0, &addOne);
  net.setModifier(1, &addOne);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  PModifierNetworkInfoPacket* p = net.m_infoPacket;
  RecordingVisitor visit(false), destroy(true);
  PModifierNetworkInfoPacket::GetClassDescriptor()->visitChildren(p, visit);
  PModifierNetworkInfoPacket::GetClassDescriptor()->visitChildren(p, destroy);
  EXPECT_TRUE(destroy.m_seen.empty());
  ASSERT_EQ(visit.m_seen.size(), 3u);
  // Two slots with one modifier give one code and two instances; with nothing connected there are
  // two inputs and two outputs, hence four buffers. The visits come in this order.
  const struct {
    void* first;
    uint32_t count;
    PClassDescriptor* type;
  } expected[] = {
      {PacketCodes(p), 1, PModifierNetworkInfoPacket_ModifierCode::GetClassDescriptor()},
      {PacketInstances(p), 2, PModifierNetworkInfoPacket_ModifierInstance::GetClassDescriptor()},
      {PacketBufferSizes(p), 4, PModifierNetworkInfoPacket_Buffer::GetClassDescriptor()},
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(visit.m_seen[i].first, expected[i].first) << i;
    EXPECT_EQ(visit.m_seen[i].count, expected[i].count) << i;
    EXPECT_EQ(visit.m_seen[i].type, expected[i].type) << i;
    EXPECT_EQ(visit.m_seen[i].flags, 0u);
  }
  EXPECT_TRUE(PModifierNetworkInfoPacket::GetClassDescriptor()->getFlags() & PClassDescriptor::FlagHeader);
}

TEST_F(Compile, StateOffsetsAndPacketModifiers) {
  PRuntimeModifier a(nullptr, nullptr, 0, 0, 20), b(nullptr, nullptr, 0, 0, 0);
  PRuntimeModifier packet(nullptr, nullptr, 0, 0, 0, 0, 24, 16);
  for (PRuntimeModifier* m : {&a, &b, &packet}) {
    m->setInputDefinitionCount(1);
    m->setInputDefinition(0, kFloat3[0]);
    // Points the modifier's definition view at the array the same object owns. The top bit of
    // m_count is a flag beside the number, so the count still reads as 1.
    m->m_inputDefinitions.m_els = m->m_ownedInputs.m_els;
    m->m_inputDefinitions.m_count = 1u | 0x80000000u;
  }
  PModifierNetwork net;
  net.setModifierCount(3);
  net.setModifier(0, &a);
  net.setModifier(1, &b);
  net.setModifier(2, &packet);
  net.connectInput(1, 0, -1, 0);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  // Slot 0's 20 bytes are rounded up to 32, slot 1 adds none and so shares its offset with slot 2,
  // and the packet modifier's 16 bring the total to 48. Its 24 bytes of state block are rounded up
  // to 32.
  EXPECT_EQ(net.m_modifiers[1].m_persistentStateOffset, 32u);
  EXPECT_EQ(net.m_modifiers[2].m_persistentStateOffset, 32u);
  EXPECT_EQ(net.m_totalPersistentStateSize, 48u);
  EXPECT_EQ(net.m_totalStateBlockSize, 32u);
  EXPECT_EQ(net.m_packetModifier, 2);
  EXPECT_EQ(net.m_packetModifierInputCount, 1u);
  // Three slots have an open input but only two entries result: the packet modifier's own input is
  // left out.
  ASSERT_EQ(net.m_inputElementCountSources.getCount(), 2u);
  EXPECT_EQ(net.m_inputElementCountSources[0], 0);
  EXPECT_EQ(net.m_inputElementCountSources[1], 1);
}

TEST_F(Compile, FirstSlotEmptyAndOversizedNetworks) {
  PModifierNetwork empty;
  // A network without slots is no error, but it is not marked compiled either. An empty slot 0 is
  // different: the cut at the first empty slot removes the filled slot 1 too, and nothing is left
  // to compile.
  EXPECT_EQ(empty.compile(), PE_NOERROR);
  EXPECT_FALSE(empty.m_isCompiled);
  empty.setModifierCount(2);
  empty.setModifier(1, &addOne);
  EXPECT_EQ(empty.compile(), PE_INSUFFICIENT_DATA);
  EXPECT_EQ(empty.m_modifiers.getCount(), 0u);

  // Too many streams in one modifier, or too many buffers in all: refused
  // whole, never wired modulo 256.
  std::vector<PModifierStreamDefinition> defs(17, PModifierStreamDefinition{nullptr, 2, 0});
  PModifier wide("Wide", nullptr, nullptr, 17, 1, defs.data(), defs.data(), 0, 0, 0);
  PModifier twelve("Twelve", nullptr, nullptr, 12, 12, defs.data(), defs.data(), 0, 0, 0);
  PModifier sixteenOut("SixteenOut", nullptr, nullptr, 0, 16, defs.data(), defs.data(), 0, 0, 0);
  // The rows meet three limits one at a time: 17 inputs are too many for one direction, 12 + 12
  // streams exceed the 23 indices of an instance record, and 17 slots of 16 outputs make 272
  // buffers, more than a one-byte index can tell apart.
  const struct {
    PModifier* modifier;
    uint32_t slots;
  } rows[] = {{&wide, 1}, {&twelve, 1}, {&sixteenOut, 17}};
  for (const auto& row : rows) {
    PModifierNetwork net;
    net.setModifierCount(row.slots);
    for (uint32_t k = 0; k < row.slots; ++k) net.setModifier(k, row.modifier);
    EXPECT_EQ(net.compile(), PE_INVALID_ARGUMENT) << row.modifier->m_name;
    EXPECT_FALSE(net.m_isCompiled);
    EXPECT_EQ(net.m_infoPacket, nullptr);
  }
  // 16 x 16 = 256 buffers use the index range 0 to 255 to its end, so one more buffer would not
  // fit.
  PModifierNetwork fits;
  fits.setModifierCount(16);
  for (uint32_t k = 0; k < 16; ++k) fits.setModifier(k, &sixteenOut);
  EXPECT_EQ(fits.compile(), PE_NOERROR);
}

TEST_F(Compile, EnginePacketsAreCountedAndFreed) {
  PModifierNetwork net;
  net.setModifierCount(1);
  net.setModifier(0, &addOne);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  PModifierNetworkInfoPacket* first = net.m_infoPacket;
  EXPECT_EQ(EnginePacketReferenceCount(first), 1u);
  {
    // A copy shares the packet and adds a reference. Recompiling net then gives up net's reference
    // rather than writing into the shared packet, so copy keeps reading the records it was made
    // with.
    PModifierNetwork copy(net);
    EXPECT_EQ(copy.m_infoPacket, first);
    EXPECT_EQ(EnginePacketReferenceCount(first), 2u);
    ASSERT_EQ(net.compile(), PE_NOERROR);  // new packet; the copy keeps the old one
    EXPECT_NE(net.m_infoPacket, first);
    EXPECT_EQ(EnginePacketReferenceCount(first), 1u);
  }  // the copy's destruction frees the first packet (LeakSanitizer checks the rest)
  EXPECT_EQ(EnginePacketReferenceCount(net.m_infoPacket), 1u);
}

// ---- State blocks -------------------------------------------------------------
uint32_t State20(void* area, PModifierStateContext*) {
  // A null area is the sizing call: the size is returned and nothing is written.
  if (area) memset(area, 0xAB, 20);
  return 20;
}
// The 16 header bytes come through a separate pointer and are not part of the 20 returned, so the
// block layout has to add them. header must be valid whenever area is.
uint32_t HeaderState20(void* area, PModifierStateContext*, void* header) {
  if (area) memset(header, 0xCD, 16);
  return 20;
}

TEST_F(StateBlock, LayoutOfTableAreasAndOutputs) {
  PModifier stateful("Stateful", &State20, nullptr, 1, 1, kFloat3, kFloat3, 0, 0, 0);
  PModifier headed("Headed", nullptr, nullptr, 1, 1, kFloat3, kFloat3, 0, 0, 0);
  headed.m_headerAndStateFunction = &HeaderState20;
  PModifier twoOut("TwoOut", nullptr, nullptr, 0, 2, kFloat3, kFloat3, 0, 0, 0);
  // Offsets count from byte 16 of the block, and the size leaves those 16 bytes out as well. The
  // areas start at 80 in these rows. 20 bytes of state take 32, so what follows starts at 112; a
  // 16-byte header makes that 48 and puts the output table at 128. A slot without state gets the
  // offset where the next area begins. Output entries take 8 bytes: 80 + 7 x 8 = 136.
  const struct {
    const char* name;
    std::vector<PModifier*> slots;
    uint32_t size;
    std::vector<uint16_t> table;  // then 0xFFFF up to the 16-byte boundary
    uint16_t outputTable;
  } rows[] = {
      {"one slot, two outputs", {&twoOut}, 96, {80}, 80},
      {"seven slots", {&addOne, &addOne, &addOne, &addOne, &addOne, &addOne, &addOne}, 80 + 56, {80, 80, 80, 80, 80, 80, 80}, 80},
      {"state 20 takes 32", {&stateful, &addOne}, 80 + 32 + 16, {80, 112}, 112},
      {"header and state 20 takes 48", {&headed}, 80 + 48 + 8, {80}, 128},
  };
  Ring ring;
  for (const auto& row : rows) {
    PModifierNetwork net;
    net.setModifierCount(static_cast<uint32_t>(row.slots.size()));
    for (uint32_t k = 0; k < row.slots.size(); ++k) net.setModifier(k, row.slots[k]);
    ASSERT_EQ(net.compile(), PE_NOERROR) << row.name;
    PModifierStateContext context{};
    const uint32_t size = net.getStateBlockSize(&context);
    EXPECT_EQ(size, row.size) << row.name;
    PPreprocessRingBufferBlock* block = ring.take(size);
    ASSERT_NE(block, nullptr);
    // The pattern shows up words that initializeStateBlock does not set: the nulls and the 0xFFFF
    // padding have to be written, not just found.
    memset(block->data(), 0x5A, size);
    ASSERT_EQ(net.initializeStateBlock(block, &context), PE_NOERROR);
    EXPECT_EQ(Word<PModifierNetworkInfoPacket*>(block, kBlockPacket), net.m_infoPacket);
    EXPECT_EQ(Word<uint16_t>(block, kBlockPacketSize), net.m_infoPacket->m_size);
    EXPECT_EQ(Word<void*>(block, kBlockPersistentBase), nullptr);
    EXPECT_EQ(Word<void*>(block, kBlockBusyWordAddress), &block->m_busy);
    uint32_t e = 0;
    for (; e < row.table.size(); ++e) EXPECT_EQ(Word<uint16_t>(block, kBlockStateAreaTable + 2 * e), row.table[e]);
    for (; (kBlockStateAreaTable + 2 * e) % 16; ++e)
      EXPECT_EQ(Word<uint16_t>(block, kBlockStateAreaTable + 2 * e), 0xFFFF) << row.name << " entry " << e;
    EXPECT_EQ(Word<uint16_t>(block, kBlockOutputTableOffset), row.outputTable) << row.name;
    for (uint32_t j = 0; j < net.m_outputs.getCount(); ++j)
      EXPECT_EQ(Word<void*>(block, 16 + row.outputTable + 8 * j), nullptr);
    // This block is not evaluated, so the packet reference has to be given back by hand, and
    // before release(), after which the block no longer belongs to this test.
    ReleaseStateBlockPacket(block);
    block->release();
  }
}

TEST_F(StateBlock, PersistentStateComesFromTheInstance) {
  PModifier keeps("Keeps", nullptr, nullptr, 1, 1, kFloat3, kFloat3, 0, 0, 40);
  PModifierNetwork net;
  net.setModifierCount(1);
  net.setModifier(0, &keeps);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  PModifierNetworkInstance instance;
  ASSERT_EQ(instance.setModifierNetwork(&net), PE_NOERROR);
  EXPECT_EQ(instance.m_persistentState.getCount(), 3u);
  Ring ring;
  // The null entry needs its cast so that both list elements have one type. Without an instance
  // the base is null and the size 0, although the network asks for 40 bytes, rounded up to 48.
  for (PModifierNetworkInstance* inst : {&instance, static_cast<PModifierNetworkInstance*>(nullptr)}) {
    PModifierStateContext context{nullptr, nullptr, inst, 0};
    PPreprocessRingBufferBlock* block = ring.take(net.getStateBlockSize(&context));
    net.initializeStateBlock(block, &context);
    EXPECT_EQ(Word<void*>(block, kBlockPersistentBase), inst ? instance.m_persistentState.m_els : nullptr);
    EXPECT_EQ(Word<uint16_t>(block, kBlockPersistentSize), inst ? 48 : 0);
    ReleaseStateBlockPacket(block);
    block->release();
  }
}

// A block names its network's packet until the block ends (evaluated, or
// given up without an evaluation): an engine packet stays alive that long
// even when the network is recompiled and destroyed meanwhile. A packet of
// a cluster is the cluster's: the block takes no reference.
TEST_F(StateBlock, HoldsAnEnginePacketUntilTheBlockEnds) {
  Ring ring;
  for (const bool evaluated : {true, false}) {
    auto net = std::make_unique<PModifierNetwork>();
    net->setModifierCount(1);
    net->setModifier(0, &addOne);
    ASSERT_EQ(net->compile(), PE_NOERROR);
    PModifierNetworkInfoPacket* packet = net->m_infoPacket;
    PModifierStateContext context{};
    PPreprocessRingBufferBlock* block = ring.take(net->getStateBlockSize(&context));
    ASSERT_EQ(net->initializeStateBlock(block, &context), PE_NOERROR);
    // One reference is the network's, the other the block's. Recompiling takes away the first,
    // since the network then holds a new packet.
    EXPECT_EQ(EnginePacketReferenceCount(packet), 2u);
    ASSERT_EQ(net->compile(), PE_NOERROR);
    net.reset();
    EXPECT_EQ(EnginePacketReferenceCount(packet), 1u) << "the block's reference";
    EXPECT_EQ(packet->m_modifierInstanceCount, 1u);
    if (evaluated) {
      // No elements are needed to end a block: evaluation still gives up the packet and clears the
      // busy word. The packet may be gone after that, so only the block is looked at.
      Word<uint32_t>(block, kBlockElementCount) = 0;
      Word<void*>(block, kBlockCompletionAddress) = nullptr;
      EvaluateModifierNetwork(block);  // the packet goes with the block (LeakSanitizer checks)
    } else {
      ReleaseStateBlockPacket(block);
      ReleaseStateBlockPacket(block);  // once only
      block->release();
    }
    EXPECT_EQ(block->m_busy.load(), 0u);
  }
  PCluster cluster;
  PModifierNetwork inCluster;
  inCluster.setModifierCount(1);
  inCluster.setModifier(0, &addOne);
  ASSERT_EQ(inCluster.compile(&cluster), PE_NOERROR);
  PModifierStateContext context{};
  PPreprocessRingBufferBlock* block = ring.take(inCluster.getStateBlockSize(&context));
  ASSERT_EQ(inCluster.initializeStateBlock(block, &context), PE_NOERROR);
  // Zero means that the block has no reference to give back; the release below then leaves the
  // cluster's packet alone.
  EXPECT_EQ(Word<uint32_t>(block, kBlockPacketReference), 0u);
  ReleaseStateBlockPacket(block);
  block->release();
}

// ---- Evaluation ----------------------------------------------------------------
struct Prepared {
  PPreprocessRingBufferBlock* block;
  // Tables the block points to. They are kept here because the block stores only an address, and
  // Finish may free them only once the evaluation is over.
  std::vector<void*> inputs;
};
// Takes a block, fills it and the caller's words.
Prepared Prepare(Ring& ring, PModifierNetwork& net, PModifierNetworkInstance* instance,
                 const std::vector<const void*>& sources, const std::vector<void*>& dests, uint32_t elements,
                 std::atomic<uint32_t>* completion = nullptr, uint32_t completionValue = 0) {
  PModifierStateContext context{nullptr, nullptr, instance, 0};
  Prepared p{ring.take(net.getStateBlockSize(&context)), {}};
  // Comes before the words below, since it clears the output entries and would undo them.
  net.initializeStateBlock(p.block, &context);
  // One entry more than there are sources, so that the size is never zero. Pointers are taken to
  // be 8 bytes, as in the block's own tables.
  auto* table = static_cast<const void**>(PMemory::Allocate(8 * (uint32_t(sources.size()) + 1), 8));
  for (size_t i = 0; i < sources.size(); ++i) table[i] = sources[i];
  p.inputs.push_back(table);
  Word<const void**>(p.block, kBlockInputTable) = table;
  Word<uint16_t>(p.block, kBlockInputTableSize) = static_cast<uint16_t>(8 * sources.size());
  const uint32_t out = 16 + Word<uint16_t>(p.block, kBlockOutputTableOffset);
  // Outputs beyond dests keep the null from initializeStateBlock, like those passed as null.
  for (size_t j = 0; j < dests.size(); ++j) Word<void*>(p.block, out + 8 * uint32_t(j)) = dests[j];
  Word<uint32_t>(p.block, kBlockElementCount) = elements;
  Word<std::atomic<uint32_t>*>(p.block, kBlockCompletionAddress) = completion;
  Word<uint32_t>(p.block, kBlockCompletionValue) = completionValue;
  return p;
}
void Finish(Prepared& p) {
  for (void* t : p.inputs) PMemory::Free(t);
}

TEST_F(Evaluation, BatchesCoverEveryElement) {
  PModifierNetwork net;
  net.setModifierCount(1);
  net.setModifier(0, &addOne);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  // Batches are capped at 5456 elements for this network, whose input and output take 24 bytes per
  // element together: 10000 splits into 5456 and 4544, exactly 5456 stays one batch, and 0
  // elements call no kernel at all.
  const struct {
    uint32_t elements;
    std::vector<uint32_t> batches;
  } rows[] = {{10000, {5456, 4544}}, {0, {}}, {5456, {5456}}, {7, {7}}};
  Ring ring;
  for (const auto& row : rows) {
    g_batches.clear();
    // The three extra floats give data() something to point at when there are no elements, and in
    // dst they form a guard element behind the last one.
    std::vector<float> src(3 * row.elements + 3), dst(3 * row.elements + 3, -5.0f);
    for (size_t f = 0; f < src.size(); ++f) src[f] = float(f);
    std::atomic<uint32_t> done{0};
    Prepared p = Prepare(ring, net, nullptr, {src.data()}, {dst.data()}, row.elements, &done, 0x1234);
    EXPECT_EQ(EvaluateModifierNetwork(p.block), p.block);
    EXPECT_EQ(g_batches, row.batches) << row.elements;
    // The completion value and the cleared busy word are expected for 0 elements too, so a waiting
    // caller is released either way.
    EXPECT_EQ(done.load(), 0x1234u);
    EXPECT_EQ(p.block->m_busy.load(), 0u);
    for (uint32_t f = 0; f < 3 * row.elements; ++f) ASSERT_EQ(dst[f], src[f] + 1.0f) << f;
    EXPECT_EQ(dst[3 * row.elements], -5.0f);
    Finish(p);
  }
}

TEST_F(Evaluation, IntermediateOutputsStayInScratch) {
  PModifierNetwork net;
  net.setModifierCount(2);
  net.setModifier(0, &addOne);
  net.setModifier(1, &addOne);
  ASSERT_EQ(net.connectInput(1, 0, 0, 0), PE_NOERROR);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  Ring ring;
  std::vector<float> src(30, 1.0f), dst(30, 0.0f);
  // The null for output 0 sends slot 0's result to scratch memory, from where slot 1 reads it: 1 +
  // 1 + 1 = 3.
  Prepared p = Prepare(ring, net, nullptr, {src.data()}, {nullptr, dst.data()}, 10);
  EvaluateModifierNetwork(p.block);
  for (float v : dst) EXPECT_EQ(v, 3.0f);
  Finish(p);
}

TEST_F(Evaluation, UnbatchableNetworksRunNothingButComplete) {
  // Compiled networks stay below the limit; a cluster packet need not.
  const struct {
    const char* name;
    uint16_t inputSize;
    uint32_t logs;
  } rows[] = {{"zero bytes per element", 0, 0}, {"more than 32,768 bytes per element", 16500, 1}};
  Ring ring;
  for (const auto& row : rows) {
    PModifierNetwork net;
    net.setModifierCount(1);
    net.setModifier(0, &addOne);
    ASSERT_EQ(net.compile(), PE_NOERROR);
    // Changes the compiled packet directly, since a compile takes the sizes from the element
    // types. Entry 0 is the input and entry 1 the output, and both must be 0 for an element to
    // take no bytes.
    PacketBufferSizes(net.m_infoPacket)[0] = row.inputSize;
    if (row.inputSize == 0) PacketBufferSizes(net.m_infoPacket)[1] = 0;
    RecordingSink sink;
    g_batches.clear();
    std::vector<float> io(64);
    std::atomic<uint32_t> done{0};
    Prepared p = Prepare(ring, net, nullptr, {io.data()}, {io.data()}, 8, &done, 9);
    EvaluateModifierNetwork(p.block);
    // No kernel runs in either case, but the completion word is written and the block is freed, so
    // nobody waits for good. Only the oversized case is logged.
    EXPECT_TRUE(g_batches.empty()) << row.name;
    EXPECT_EQ(done.load(), 9u);
    EXPECT_EQ(p.block->m_busy.load(), 0u);
    EXPECT_EQ(sink.count("cannot be evaluated"), row.logs) << row.name;
    Finish(p);
  }
}

TEST_F(Evaluation, MorphWeightsComeFromTheInstance) {
  PModifierNetwork net;
  net.setModifierCount(1);
  net.setModifier(0, Named("Morph22"));
  ASSERT_EQ(net.compile(), PE_NOERROR);
  // Set after the compile, which fills these records itself. Target 0 takes weight 1 of the
  // object, that is 2.0; all bits set matches no weight there, so target 1 counts 0: 2 x 1 + 0 x
  // 10 = 2.
  net.m_inputs[0].m_info = 1;  // target 0 reads weight 1
  net.m_inputs[1].m_info = 0xFFFFFFFFu;
  PModifierNetworkInstance instance;
  ASSERT_EQ(instance.setModifierNetwork(&net), PE_NOERROR);
  PMorphModifierWeightsUserDataObject weights;
  weights.setWeightCount(2);
  weights.m_weights[0] = 5.0f;
  weights.m_weights[1] = 2.0f;
  // Holds floats but is not a weights object; taken for one, it would feed its own fields to the
  // kernel.
  struct Other : PBase {
    uint32_t word = 0;
    float more[4] = {};
  } other;
  const std::vector<float> t0(16, 1.0f), t1(16, 10.0f);
  const struct {
    const char* name;
    PBase* data;
    int32_t stream1;
    float expected;
  } rows[] = {
      {"weights object", &weights, 1, 2.0f},
      {"no weights object: all 1.0", nullptr, 1, 11.0f},
      {"object of another class counts as absent", &other, 1, 11.0f},
      {"stream beyond the inputs gives 0.0", &weights, 7, 2.0f},
  };
  Ring ring;
  for (const auto& row : rows) {
    instance.setModifierUserData(0, row.data);
    net.m_modifiers[0].m_inputs[1].m_stream = row.stream1;
    std::vector<float> out(16, -1.0f);
    Prepared p = Prepare(ring, net, &instance, {t0.data(), t1.data()}, {out.data()}, 8);
    EvaluateModifierNetwork(p.block);
    for (float v : out) EXPECT_FLOAT_EQ(v, row.expected) << row.name;
    Finish(p);
  }
  // One connection for two targets (a damaged loaded network): the target
  // without a connection weighs 1.0, as one fed by another modifier does.
  instance.setModifierUserData(0, &weights);
  auto& connections = net.m_modifiers[0].m_inputs;
  const uint32_t word = connections.m_count;
  // Keeps the flag in the top bit and sets the count to 1. The second connection still holds
  // stream 7 from the last row, which would weigh 0 and give 2; the 12 shows that it is not read.
  connections.m_count = 1u | (word & 0x80000000u);
  std::vector<float> out(16, -1.0f);
  Prepared p = Prepare(ring, net, &instance, {t0.data(), t1.data()}, {out.data()}, 8);
  EvaluateModifierNetwork(p.block);
  for (float v : out) EXPECT_FLOAT_EQ(v, 12.0f) << "2.0 x 1 for target 0 (the object's weight 1), 1.0 x 10";
  Finish(p);
  // Puts the real count back before net is destroyed, so that its cleanup sees the array as it was
  // made.
  connections.m_count = word;
}

// Without a network instance the slot is unknown: the morph state area holds
// four weights of 1.0 (16 bytes), and the blend is the sum of the targets.
// Answering 0 bytes and writing nothing, as the plain steps do, leaves the
// kernel reading its weights from whatever follows in the block (here the
// output table's pointers).
TEST_F(Evaluation, MorphWithoutAnInstanceBlendsWithWeightsOfOne) {
  PModifier* morph = Named("Morph22");
  ASSERT_NE(morph, nullptr);
  PModifier plain{"PlainMorph22", [](void*, PModifierStateContext*) -> uint32_t { return 0; }, morph->m_kernel, 2, 1,
                  morph->m_inputDefinitions.m_els, morph->m_outputDefinitions.m_els, 0, 0, 0};
  const std::vector<float> t0(16, 1.0f), t1(16, 10.0f);
  Ring ring;
  for (PModifier* m : {morph, &plain}) {
    PModifierNetwork net;
    net.setModifierCount(1);
    net.setModifier(0, m);
    ASSERT_EQ(net.compile(), PE_NOERROR);
    std::vector<float> out(16, -1.0f);
    Prepared p = Prepare(ring, net, nullptr, {t0.data(), t1.data()}, {out.data()}, 8);
    EvaluateModifierNetwork(p.block);
    if (m == morph)
      for (float v : out) EXPECT_FLOAT_EQ(v, 11.0f);
    else
      EXPECT_NE(out[0], 11.0f) << "weights read from the output table";
    Finish(p);
  }
}

TEST_F(Evaluation, StateBlocksPreparedOnWorkersEvaluateElsewhere) {
  PModifierNetwork net;
  net.setModifierCount(2);
  net.setModifier(0, Named("Morph23"));
  net.setModifier(1, &addOne);
  net.connectInput(1, 0, 0, 0);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  constexpr int kBlocks = 24;
  const uint32_t elements = 300;
  std::vector<std::vector<float>> outs(kBlocks, std::vector<float>(3 * elements));
  std::vector<float> a(3 * elements, 1.0f), b(3 * elements, 2.0f);
  Ring ring;
  std::vector<Prepared> prepared(kBlocks);
  std::atomic<int> ready{0};
  std::vector<std::atomic<uint32_t>> done(kBlocks);
  std::vector<std::thread> workers;
  std::mutex ringLock;  // the test ring is one shared object
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&, w] {
      // Worker w takes blocks w, w + 3, w + 6 and so on, so the 24 are shared out without overlap,
      // eight to a thread.
      for (int i = w; i < kBlocks; i += 3) {
        std::lock_guard<std::mutex> hold(ringLock);
        prepared[i] = Prepare(ring, net, nullptr, {a.data(), b.data()}, {nullptr, outs[i].data()}, elements,
                              &done[i], uint32_t(i + 1));
        // The release pairs with the acquire in the render thread: once that thread reads 24, the
        // blocks, tables and entries of prepared written before are visible to it.
        ready.fetch_add(1, std::memory_order_release);
      }
    });
  }
  std::thread render([&] {
    while (ready.load(std::memory_order_acquire) < kBlocks) std::this_thread::yield();
    // Only this thread evaluates, so AddOneKernel appends to g_batches without a race.
    for (auto& p : prepared) EvaluateModifierNetwork(p.block);
  });
  for (auto& t : workers) t.join();
  render.join();
  for (int i = 0; i < kBlocks; ++i) {
    // Each block has a value of its own, so a completion written to the wrong word would show.
    EXPECT_EQ(done[i].load(), uint32_t(i + 1));
    for (float v : outs[i]) ASSERT_EQ(v, 4.0f);  // (1 + 2) + 1
    Finish(prepared[i]);
  }
}

}  // namespace

TEST_F(Compile, OutputTypesFollowPassThroughOutputsBackToTheirSource) {
  // Slot 1's first input stays open and becomes network input 1; its second reads slot 0, whose
  // own input is network input 0. Outputs are numbered through the slots: 0 is slot 0's, 1 to 3
  // are those of pass.
  const PModifierStreamDefinition passIn[2] = {{Kind("Vertex"), 2, 0}, {nullptr, 2, 0}};
  const PModifierStreamDefinition passOut[3] = {{nullptr, 2, 0}, {Kind("Normal"), 2, 0}, {nullptr, 2, 0}};
  PModifier pass{"Pass", nullptr, nullptr, 2, 3, passIn, passOut, 0, 0, 0};
  PModifierNetwork net;
  ASSERT_EQ(net.setModifierCount(2), PE_NOERROR);
  net.setModifier(0, &addOne);
  net.setModifier(1, &pass);
  ASSERT_EQ(net.connectInput(1, 1, 0, 0), PE_NOERROR);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  struct Row {
    const char* what;
    uint32_t output;
    PResult result;
    const PRenderDataType* type;
    uint32_t input;
  };
  const Row rows[] = {
      {"untyped output of the first slot: its network input", 0, PE_NOERROR, nullptr, 0},
      {"first untyped output follows input 0 whatever its type", 1, PE_NOERROR, nullptr, 1},
      {"typed output", 2, PE_NOERROR, Kind("Normal"), 99},
      {"second untyped output follows the untyped input, through slot 0", 3, PE_NOERROR, nullptr, 0},
      {"no such output", 4, PE_OUT_OF_RANGE, nullptr, 99},
  };
  for (const Row& r : rows) {
    // Both start with values that show whether they were written: Normal or null must replace
    // Tangent, while the typed output leaves input at 99, since it passes no input through.
    const PRenderDataType* type = Kind("Tangent");
    uint32_t input = 99;
    EXPECT_EQ(net.getOutputRenderType(r.output, &type, &input), r.result) << r.what;
    if (r.result != PE_NOERROR) continue;
    EXPECT_EQ(type, r.type) << r.what;
    EXPECT_EQ(input, r.input) << r.what;
  }

  PModifier source{"Source", nullptr, nullptr, 0, 1, kFloat3, kFloat3, 0, 0, 0};
  PModifierNetwork bare;
  ASSERT_EQ(bare.setModifierCount(1), PE_NOERROR);
  bare.setModifier(0, &source);
  ASSERT_EQ(bare.compile(), PE_NOERROR);
  const PRenderDataType* type = nullptr;
  uint32_t input = 0;
  EXPECT_EQ(bare.getOutputRenderType(0, &type, &input), PE_INSUFFICIENT_DATA) << "nothing to pass through";
  // Empties the slot after the compile: the output record still names slot 0, so the lookup itself
  // has to notice the null.
  bare.m_modifiers[0].m_modifier = nullptr;
  EXPECT_EQ(bare.getOutputRenderType(0, &type, &input), PE_INSUFFICIENT_DATA) << "empty slot";
}

namespace {

// Binding an instance to networks of various sizes: entries per slot,
// 16-byte persistent units, leading entries and units kept on re-binding.
TEST(NetworkInstance, BindingSizesTheArraysAndKeepsLeadingEntries) {
  struct Row {
    uint32_t slots, persistentBytes, units;
  };
  const Row rows[] = {{3, 40, 3}, {2, 0, 0}, {1, 16, 1}, {1, 17, 2}};
  for (const Row& row : rows) {
    PModifierNetwork net;
    ASSERT_EQ(net.setModifierCount(row.slots), PE_NOERROR);
    // Written by hand in place of a compile. Binding goes by the number of slots and this total,
    // and the slots may be empty. Bytes round up to units of 16: 40 gives 3, 17 gives 2 and 0
    // gives none.
    net.m_totalPersistentStateSize = row.persistentBytes;
    PModifierNetworkInstance instance;
    ASSERT_EQ(instance.setModifierNetwork(&net), PE_NOERROR);
    EXPECT_EQ(instance.m_modifierNetwork, &net);
    ASSERT_EQ(instance.m_modifierUserData.getCount(), row.slots);
    ASSERT_EQ(instance.m_persistentState.getCount(), row.units) << row.persistentBytes;
    for (uint32_t k = 0; k < row.slots; ++k) EXPECT_EQ(instance.getModifierUserData(k), nullptr);
    for (uint32_t u = 0; u < row.units; ++u) EXPECT_EQ(instance.m_persistentState[u], PUInt128{}) << u;
    if (row.units) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(instance.m_persistentState.m_els) % 16, 0u);
    }
    // The index equal to the entry count is outside.
    PBase other;
    EXPECT_EQ(instance.setModifierUserData(row.slots, &other), PE_OUT_OF_RANGE);
    EXPECT_EQ(instance.getModifierUserData(row.slots), nullptr);
  }

  // Going from three to two shortens one array and lengthens the other: the user data drops from 3
  // entries to 2, and the persistent units rise from 3 (48 bytes) to 4 (64 bytes).
  PModifierNetwork three, two;
  ASSERT_EQ(three.setModifierCount(3), PE_NOERROR);
  three.m_totalPersistentStateSize = 48;
  ASSERT_EQ(two.setModifierCount(2), PE_NOERROR);
  two.m_totalPersistentStateSize = 64;
  PModifierNetworkInstance instance;
  ASSERT_EQ(instance.setModifierNetwork(&three), PE_NOERROR);
  PBase a, b, c;
  PBase* objects[3] = {&a, &b, &c};
  for (uint32_t k = 0; k < 3; ++k) ASSERT_EQ(instance.setModifierUserData(k, objects[k]), PE_NOERROR);
  // Marks a middle unit: it must survive the growth of the array, while the new fourth unit starts
  // as zero.
  instance.m_persistentState[1] = PUInt128{7, 8};
  ASSERT_EQ(instance.setModifierNetwork(&two), PE_NOERROR);
  ASSERT_EQ(instance.m_modifierUserData.getCount(), 2u);
  EXPECT_EQ(instance.getModifierUserData(0), &a);
  EXPECT_EQ(instance.getModifierUserData(1), &b);
  ASSERT_EQ(instance.m_persistentState.getCount(), 4u);
  EXPECT_EQ(instance.m_persistentState[1], (PUInt128{7, 8}));
  EXPECT_EQ(instance.m_persistentState[3], PUInt128{});

  // Cluster storage is replaced by owned storage holding the kept entries.
  PBase* clusterEntries[2] = {&c, &a};
  instance.m_modifierUserData.setToExternalArrayWrapper(clusterEntries, 2);
  // The count is already 2, yet the entries are copied out of the cluster's array. The input and
  // output records of a network behave differently: a compile reuses external storage of equal
  // count.
  ASSERT_EQ(instance.setModifierNetwork(&two), PE_NOERROR);
  EXPECT_TRUE(instance.m_modifierUserData.isOwned());
  EXPECT_NE(instance.m_modifierUserData.m_els, clusterEntries);
  EXPECT_EQ(instance.getModifierUserData(0), &c);

  // Unbinding empties both arrays and gives their storage back, so the persistent state is lost
  // with it.
  ASSERT_EQ(instance.setModifierNetwork(nullptr), PE_NOERROR);
  EXPECT_EQ(instance.m_modifierNetwork, nullptr);
  EXPECT_EQ(instance.m_modifierUserData.getCount(), 0u);
  EXPECT_EQ(instance.m_persistentState.getCount(), 0u);
  EXPECT_EQ(instance.m_persistentState.m_els, nullptr);
}

}  // namespace

namespace {

// Element sizes come from the shared element-type table, the packed
// 11-11-10 normal (id 50) included.
TEST_F(Compile, BufferSizesFollowTheElementTypeTable) {
  const struct {
    uint32_t type, size;
  } rows[] = {{PTYPEID_FLOAT32X3, 12}, {PTYPEID_SNORM11_11_10, 4}, {PTYPEID_UNORM16, 2}, {19, 4},
              {PTYPEID_MATRIX4X3, 48}};
  for (const auto& row : rows) {
    // The same definition serves as input and output, so buffers 0 and 1 have one size and the
    // network's total is that of its single output. stream and m are declared before net and so
    // outlive it.
    const PModifierStreamDefinition stream[1] = {{nullptr, row.type, 0}};
    PModifier m("Sized", nullptr, nullptr, 1, 1, stream, stream, 0, 0, 0);
    PModifierNetwork net;
    ASSERT_EQ(net.setModifierCount(1), PE_NOERROR);
    ASSERT_EQ(net.setModifier(0, &m), PE_NOERROR);
    ASSERT_EQ(net.compile(), PE_NOERROR) << row.type;
    EXPECT_EQ(net.m_inputs[0].m_elementSize, row.size) << row.type;
    EXPECT_EQ(net.m_outputs[0].m_elementSize, row.size) << row.type;
    EXPECT_EQ(net.m_totalOutputElementSize, row.size) << row.type;
    EXPECT_EQ(PacketBufferSizes(net.m_infoPacket)[1], row.size) << row.type;
  }
}

}  // namespace
