// The network-driven dynamic mesh: binding networks to segments, state
// blocks through the draw path's instances, generation and waiting.
#include <atomic>
#include <functional>

#include "../../Core/tests/TestSink.h"
#include "DynamicGeometryTestKit.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/DynamicGeometry/PModifierNetworkDynamicMesh.h"
#include "Kavex/DynamicGeometry/PUtilityDynamicGeometry.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PMeshInstance.h"

using namespace kit;

namespace {

// Adds 1 to each input float for the first output and 2 for the second, over 3 * count tightly
// packed floats. It never tests an out pointer, so whoever calls it must supply two writable
// arrays even when one output stream has no target.
void ShiftKernel(void*, uint32_t count, void* const* in, void* const* out, PModifierKernelContext*) {
  const float* s = static_cast<const float*>(in[0]);
  for (uint32_t k = 0; k < 2; ++k) {
    float* d = static_cast<float*>(out[k]);
    for (uint32_t f = 0; f < 3 * count; ++f) d[f] = s[f] + float(k + 1);
  }
}

// Builds the stream record used throughout the tests. m_type is 2 to agree with the 2 in the
// modifier stream definitions; a null type is allowed and gives an untyped stream.
PVertexStream Stream(const PRenderDataType* type, uint32_t offset = 0) {
  PVertexStream s;
  s.m_renderDataType = type;
  s.m_offset = offset;
  s.m_type = 2;
  return s;
}

// A source mesh whose segments each hold single-stream blocks of `elements`.
void AddBlock(PMeshSegment& segment, const PRenderDataType* type, uint32_t elements) {
  // The old count is taken first because it is the index of the new block; resizeWithPreserve
  // keeps the blocks added earlier, so repeated calls append.
  const uint32_t n = segment.m_vertexData.getCount();
  ASSERT_EQ(segment.m_vertexData.resizeWithPreserve(n + 1), PE_NOERROR);
  // The stride of 12 bytes is three floats, the same element ShiftKernel reads. The layout's
  // single stream has to exist before its type can be set on the next line.
  segment.m_vertexData[n].setLayout(12, elements, 1);
  segment.m_vertexData[n].m_streams[0].m_renderDataType = type;
}

// Fixture for a mesh driven by one small modifier with predictable output. Members are initialised
// in declaration order and before SetUp, so the stream definitions must stay above m_shift, which
// is handed their addresses. Kind can be called that early because it depends on nothing but its
// own static tables.
class DynamicMesh : public BuiltIns {
 protected:
  // "Shift": a Vertex input, outputs WorldVertex (input + 1) and WorldNormal (input + 2).
  const PModifierStreamDefinition m_shiftIn[1] = {{Kind("Vertex"), 2, 0}};
  const PModifierStreamDefinition m_shiftOut[2] = {{Kind("WorldVertex"), 2, 0}, {Kind("WorldNormal"), 2, 0}};
  PModifier m_shift{"Shift", nullptr, &ShiftKernel, 1, 2, m_shiftIn, m_shiftOut, 0, 0, 0};

  // One segment over `elements` vertices, the Shift network bound to it.
  void buildShiftMesh(uint32_t elements) {
    // The order from here on matters: the source block gives the element count, compile must
    // precede the mesh set-up that reads the network's outputs, and the data must be in place
    // before binding. A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(m_source.m_meshSegments.resize(1), PE_NOERROR);
    AddBlock(m_source.m_meshSegments[0], Kind("Vertex"), elements);
    ASSERT_EQ(m_network.setModifierCount(1), PE_NOERROR);
    ASSERT_EQ(m_network.setModifier(0, &m_shift), PE_NOERROR);
    ASSERT_EQ(m_network.compile(), PE_NOERROR);
    ASSERT_EQ(m_mesh.initSegmentsUniformFromNetwork(&m_source, &m_network), PE_NOERROR);
    // Two streams because Shift has two outputs and the mesh has one segment.
    ASSERT_EQ(m_mesh.m_dynamicStreams.getCount(), 2u);
    m_data.m_stride = 12;
    m_data.m_elementCount = elements;
    // Must come before the bind: the mesh records the address of the data itself, so resizing
    // afterwards could leave it with an old pointer.
    ASSERT_EQ(m_data.resizeData(12 * elements), PE_NOERROR);
    // Float f holds the value f, so the expected results are simply f + 1 and f + 2. These are
    // small whole numbers, which floats hold exactly, so tests may compare them with ==.
    for (uint32_t f = 0; f < 3 * elements; ++f) reinterpret_cast<float*>(m_data.m_data.m_els)[f] = float(f);
    // The stream is added before binding because bindShiftNetwork takes the address of
    // m_streams[0], which a later add could move.
    ASSERT_EQ(m_data.m_streams.add(Stream(Kind("Vertex"))), PE_NOERROR);
    ASSERT_EQ(bindShiftNetwork(m_mesh), PE_NOERROR);
  }
  // Binds m_network over m_data's one stream to the mesh's one segment.
  PResult bindShiftNetwork(PModifierNetworkDynamicMesh& mesh) {
    PArray<PModifierNetwork*> networks;
    PArray<PRenderStream> streams;
    // These are the two array allocations made before the mesh is asked for anything. The storage
    // failure test skips exactly two, so another allocation here would shift its rows.
    if (networks.add(&m_network) != PE_NOERROR || streams.resize(1) != PE_NOERROR) return PE_OUT_OF_MEMORY;
    streams[0].m_dataBlock = &m_data;
    streams[0].m_vertexStream = &m_data.m_streams[0];
    return mesh.setModifierNetworks(networks, streams);
  }

  // The mesh refers to the source, the network and the data block by pointer, so all of them have
  // to stay alive and in place while it is used.
  PMesh m_source;
  PModifierNetwork m_network;
  PModifierNetworkDynamicMesh m_mesh;
  PDynamicDataBlock m_data;
};

// An array that cannot be had: 13; the arrays sized before it keep their
// new sizes, the later ones stay empty.
TEST_F(DynamicMesh, BindingWithoutStorageKeepsTheArraysSizedBefore) {
  buildShiftMesh(4);
  // Row k holds the four array counts after the allocation of array k fails. With k = 2, the
  // render streams and inputs have one entry each, while the outputs and segment inputs are still
  // empty. The 2 in the last row is Shift's two outputs.
  const uint32_t sized[][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 2, 0}};
  for (int64_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // A new mesh for each row: one that was bound before keeps its storage, so binding it again
    // would not reach the allocation that is meant to fail. Its segments are set up before the
    // failure is armed, so those allocations are not counted.
    PModifierNetworkDynamicMesh mesh;
    ASSERT_EQ(mesh.initSegmentsUniformFromNetwork(&m_source, &m_network), PE_NOERROR);
    PResult r;
    {
      // The inner scope confines the failing allocator to the bind, so the checks and their
      // messages below run after it is gone.
      PFailingAllocations failing(k + 2, 1);  // after the caller's two arrays
      r = bindShiftNetwork(mesh);
      // Shows that the bind really reached the chosen allocation; without it a bind with fewer
      // allocations could go unnoticed.
      EXPECT_EQ(failing.injected(), 1);
    }
    EXPECT_EQ(r, PE_OUT_OF_MEMORY);
    EXPECT_EQ(mesh.m_modifierNetworkInputRenderStreams.getCount(), sized[k][0]);
    EXPECT_EQ(mesh.m_modifierNetworkInputs.getCount(), sized[k][1]);
    EXPECT_EQ(mesh.m_modifierNetworkOutputs.getCount(), sized[k][2]);
    EXPECT_EQ(mesh.m_segmentInputs.getCount(), sized[k][3]);
  }
}

TEST_F(DynamicMesh, NetworksAreBoundAndOutputsMappedToStreams) {
  // Segment 0: outputs 0 and 2 have the type of its one stream; segment 1 has
  // no network; segment 2: a pass-through chain ends at its second input.
  const PModifierStreamDefinition triIn[1] = {{Kind("Vertex"), 2, 0}};
  // Two outputs share the WorldVertex type on purpose. A stream can be fed by one output only, and
  // the later one wins: output 2 gets the stream and output 0 is left unconsumed.
  const PModifierStreamDefinition triOut[3] = {
      {Kind("WorldVertex"), 2, 0}, {Kind("Normal"), 2, 0}, {Kind("WorldVertex"), 2, 0}};
  // No kernel is given, as this test looks at the binding only and runs neither network.
  PModifier tri{"Tri", nullptr, nullptr, 1, 3, triIn, triOut, 0, 0, 0};
  const PModifierStreamDefinition passIn[2] = {{Kind("Vertex"), 2, 0}, {nullptr, 2, 0}};
  // An output with a null type takes the type of the stream that reaches it through the input of
  // the same slot, so outputs 0 and 1 are resolved from the bound render streams, not from this
  // table.
  const PModifierStreamDefinition passOut[3] = {{nullptr, 2, 0}, {nullptr, 2, 0}, {Kind("Normal"), 2, 0}};
  PModifier pass{"Pass", nullptr, nullptr, 2, 3, passIn, passOut, 0, 0, 0};
  PModifierNetwork a, c;
  ASSERT_EQ(a.setModifierCount(1), PE_NOERROR);
  a.setModifier(0, &tri);
  ASSERT_EQ(a.compile(), PE_NOERROR);
  ASSERT_EQ(c.setModifierCount(1), PE_NOERROR);
  c.setModifier(0, &pass);
  ASSERT_EQ(c.compile(), PE_NOERROR);
  ASSERT_EQ(a.m_inputs.getCount(), 1u);
  ASSERT_EQ(c.m_inputs.getCount(), 2u);

  PMesh source;
  ASSERT_EQ(source.m_meshSegments.resize(3), PE_NOERROR);
  const PVertexStream none[1] = {Stream(nullptr)};
  const PVertexStream s0[1] = {Stream(Kind("WorldVertex"))};
  const PVertexStream s2[2] = {Stream(Kind("Tangent")), Stream(Kind("Normal"))};
  const PVertexStream* inputs[3] = {none, none, none};
  const PVertexStream* outputs[3] = {s0, none, s2};
  // The input counts are all zero, so the untyped placeholder arrays carry no streams. The output
  // counts 1, 0 and 2 set the dynamic streams of each segment.
  const uint32_t zero[3] = {0, 0, 0}, counts[3] = {1, 0, 2};
  ASSERT_EQ(m_mesh.initSegments(&source, inputs, zero, outputs, counts), PE_NOERROR);

  PDynamicDataBlock vertex, tangent;
  ASSERT_EQ(vertex.m_streams.add(Stream(Kind("Vertex"))), PE_NOERROR);
  ASSERT_EQ(tangent.m_streams.add(Stream(Kind("Tangent"))), PE_NOERROR);
  // Gives the block storage before the bind, so that the address recorded for it can be compared
  // below.
  ASSERT_EQ(vertex.resizeData(24), PE_NOERROR);
  PArray<PModifierNetwork*> networks;
  // The cast gives the three list entries one type; with a bare nullptr the braces would not
  // deduce.
  for (PModifierNetwork* n : {&a, (PModifierNetwork*)nullptr, &c}) ASSERT_EQ(networks.add(n), PE_NOERROR);
  PArray<PRenderStream> streams;
  // One render stream for each network input, in segment order: one for the first network, none
  // for the empty segment and two for the last, 1 + 0 + 2 = 3.
  ASSERT_EQ(streams.resize(3), PE_NOERROR);
  streams[0] = {};
  streams[0].m_dataBlock = &vertex;
  streams[0].m_vertexStream = &vertex.m_streams[0];
  streams[1].m_dataBlock = &vertex;
  streams[1].m_vertexStream = &vertex.m_streams[0];
  streams[2].m_dataBlock = &tangent;
  streams[2].m_vertexStream = &tangent.m_streams[0];

  // Counts that do not match change nothing.
  PArray<PModifierNetwork*> two;
  two.add(&a);
  two.add(&c);
  // Two networks for three segments.
  EXPECT_EQ(m_mesh.setModifierNetworks(two, streams), PE_INVALID_ARGUMENT);
  PArray<PRenderStream> short_;
  short_.resize(2);
  // The network count fits here, but two streams cannot cover the three inputs.
  EXPECT_EQ(m_mesh.setModifierNetworks(networks, short_), PE_INVALID_ARGUMENT);
  // Still empty after both refusals, so the counts are checked before any array is sized.
  EXPECT_EQ(m_mesh.m_segmentInputs.getCount(), 0u);

  ASSERT_EQ(m_mesh.setModifierNetworks(networks, streams), PE_NOERROR);
  // Taken after the first bind, to show later that binding again did not reallocate.
  const int32_t* outputsStorage = m_mesh.m_modifierNetworkOutputs.m_els;
  // The first pass checks the first bind and then binds again; the second pass runs the same
  // checks on the result of that second bind.
  for (int pass_ = 0; pass_ < 2; ++pass_) {
    SCOPED_TRACE(pass_);
    ASSERT_EQ(m_mesh.m_segmentInputs.getCount(), 3u);
    // The group starts are running totals. The first network uses one input and three outputs, so
    // the next segment starts at 1 and 3. A segment without a network adds nothing, which is why
    // the third starts at 1 and 3 as well.
    struct Row {
      PModifierNetwork* network;
      uint32_t in, out, mask;
    };
    // Segment 2: output 0 passes input 0 through (a Vertex stream), output 1
    // input 1 (Tangent: stream 0), output 2 is Normal (stream 1).
    const Row rows[3] = {{&a, 0, 0, 1u << 2}, {nullptr, 1, 3, 0}, {&c, 1, 3, 6}};
    for (uint32_t i = 0; i < 3; ++i) {
      const PModifierNetworkDynamicMeshSegment& r = m_mesh.m_segmentInputs[i];
      EXPECT_EQ(r.m_modifierNetwork, rows[i].network) << i;
      EXPECT_EQ(r.m_segmentInputGroupStart, rows[i].in) << i;
      EXPECT_EQ(r.m_segmentOutputGroupStart, rows[i].out) << i;
      EXPECT_EQ(r.m_modifierOutputsAreConsumed, rows[i].mask) << i;
    }
    // One entry per network output: the index of the stream it feeds, or -1 for none. The index
    // counts within the segment, not over the whole mesh: the last two entries are 0 and 1
    // although segment 0 already owns a stream. The mask has a bit for each entry that is not -1,
    // so -1, 0, 1 gives binary 110, or 6.
    const int32_t expected[6] = {-1, -1, 0, -1, 0, 1};
    ASSERT_EQ(m_mesh.m_modifierNetworkOutputs.getCount(), 6u);
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(m_mesh.m_modifierNetworkOutputs[k], expected[k]) << k;
    ASSERT_EQ(m_mesh.m_modifierNetworkInputs.getCount(), 3u);
    // Entry 1 is the first input of segment 2. Its stream has offset 0, so the recorded address is
    // the start of the block's data.
    EXPECT_EQ(m_mesh.m_modifierNetworkInputs[1], vertex.m_data.m_els);
    EXPECT_EQ(m_mesh.m_modifierNetworkInputRenderStreams[2].m_dataBlock, &tangent);
    // Binding again with the same networks keeps the owned storage.
    ASSERT_EQ(m_mesh.setModifierNetworks(networks, streams), PE_NOERROR);
    EXPECT_EQ(m_mesh.m_modifierNetworkOutputs.m_els, outputsStorage);
  }

  // A segment without a network: no block, nothing generated.
  PModifierStateContext context{nullptr, nullptr, nullptr, 0};
  EXPECT_EQ(m_mesh.getStateBlockSize(1, &context), 0u);
  // Zero filled and larger than needed, so that any write by the initialisation shows up in the
  // loop below.
  unsigned char block[128] = {};
  EXPECT_EQ(m_mesh.initializeStateBlock(1, block, &context), PE_NOERROR);
  for (unsigned char b : block) ASSERT_EQ(b, 0);
  // A null return means there is nothing to wait for; the null target list is acceptable because
  // no network runs.
  EXPECT_EQ(m_mesh.generateSegment(1, block, nullptr), nullptr);

  // The copy owns its own arrays.
  PModifierNetworkDynamicMesh copy(m_mesh);
  // The copy still points at the same source mesh and the same networks; just the arrays are
  // duplicated.
  EXPECT_EQ(copy.m_mesh, &source);
  EXPECT_NE(copy.m_modifierNetworkOutputs.m_els, m_mesh.m_modifierNetworkOutputs.m_els);
  EXPECT_EQ(copy.m_modifierNetworkOutputs[5], 1);
  EXPECT_EQ(copy.m_segmentInputs[2].m_modifierNetwork, &c);
}

// A pass-through output ends at an input stream with no render data type:
// it feeds the segment's dynamic stream that has none either (the types are
// compared as pointers), and not one that has a type.
TEST_F(DynamicMesh, AnUntypedPassThroughFeedsAnUntypedStream) {
  // One definition serves as both input and output: the null output type makes it a pass-through,
  // and the null input type accepts whatever stream is bound.
  const PModifierStreamDefinition untyped[1] = {{nullptr, 2, 0}};
  PModifier thru{"Thru", nullptr, nullptr, 1, 1, untyped, untyped, 0, 0, 0};
  PModifierNetwork net;
  ASSERT_EQ(net.setModifierCount(1), PE_NOERROR);
  net.setModifier(0, &thru);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  PDynamicDataBlock data;
  // The block gets a stream but no data, since the matching depends on types alone.
  ASSERT_EQ(data.m_streams.add(Stream(nullptr)), PE_NOERROR);
  for (const bool typedStream : {false, true}) {
    SCOPED_TRACE(typedStream ? "a stream with a type" : "a stream without");
    PModifierNetworkDynamicMesh mesh;
    PMesh source;
    ASSERT_EQ(source.m_meshSegments.resize(1), PE_NOERROR);
    const PVertexStream none[1] = {Stream(nullptr)};
    const PVertexStream out[1] = {Stream(typedStream ? Kind("Normal") : nullptr)};
    const PVertexStream* inputs[1] = {none};
    const PVertexStream* outputs[1] = {out};
    const uint32_t zero[1] = {0}, one[1] = {1};
    ASSERT_EQ(mesh.initSegments(&source, inputs, zero, outputs, one), PE_NOERROR);
    PArray<PModifierNetwork*> networks;
    ASSERT_EQ(networks.add(&net), PE_NOERROR);
    PArray<PRenderStream> streams;
    ASSERT_EQ(streams.resize(1), PE_NOERROR);
    streams[0].m_dataBlock = &data;
    streams[0].m_vertexStream = &data.m_streams[0];
    ASSERT_EQ(mesh.setModifierNetworks(networks, streams), PE_NOERROR);
    ASSERT_EQ(mesh.m_modifierNetworkOutputs.getCount(), 1u);
    // Null equals null, so the untyped stream 0 is fed and mask bit 0 is set; against a Normal
    // stream nothing matches, which gives -1 and an empty mask.
    EXPECT_EQ(mesh.m_modifierNetworkOutputs[0], typedStream ? -1 : 0);
    EXPECT_EQ(mesh.m_segmentInputs[0].m_modifierOutputsAreConsumed, typedStream ? 0u : 1u);
  }
}

TEST_F(DynamicMesh, HighOutputsAndStreamsSharingAType) {
  // Three slots of eleven outputs: output 32 is the last WorldVertex output.
  PModifierStreamDefinition defs[11];
  for (auto& d : defs) d = {Kind("Normal"), 2, 0};
  defs[10] = {Kind("WorldVertex"), 2, 0};
  // The input count is 0, so the definitions passed in the input position are not used as inputs.
  PModifier eleven{"Eleven", nullptr, nullptr, 0, 11, defs, defs, 0, 0, 0};
  PModifierNetwork net;
  ASSERT_EQ(net.setModifierCount(3), PE_NOERROR);
  // The same modifier fills all three slots, which puts its WorldVertex output at 10, 21 and 22 +
  // 10 = 32.
  for (uint32_t k = 0; k < 3; ++k) net.setModifier(k, &eleven);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  ASSERT_EQ(net.m_outputs.getCount(), 33u);
  PMesh source;
  ASSERT_EQ(source.m_meshSegments.resize(1), PE_NOERROR);
  const PVertexStream none[1] = {Stream(nullptr)};
  const PVertexStream both[2] = {Stream(Kind("WorldVertex")), Stream(Kind("WorldVertex"))};
  const PVertexStream* inputs[1] = {none};
  const PVertexStream* outputs[1] = {both};
  const uint32_t zero[1] = {0}, two[1] = {2};
  ASSERT_EQ(m_mesh.initSegments(&source, inputs, zero, outputs, two), PE_NOERROR);
  PArray<PModifierNetwork*> networks;
  networks.add(&net);
  // No slot has inputs, so an empty stream array is the matching count.
  ASSERT_EQ(m_mesh.setModifierNetworks(networks, PArray<PRenderStream>()), PE_NOERROR);
  // The mask has 32 bits and the output index wraps, so output 32 is recorded in bit 0.
  EXPECT_EQ(m_mesh.m_segmentInputs[0].m_modifierOutputsAreConsumed, 1u) << "bit 32 mod 32";
  // Both streams have the type, but an entry holds a single index, so the second stream replaces
  // the first.
  EXPECT_EQ(m_mesh.m_modifierNetworkOutputs[32], 1) << "the later stream";
  // Output 21 has the right type too, but loses to the later output 32.
  EXPECT_EQ(m_mesh.m_modifierNetworkOutputs[21], -1);
}

TEST_F(DynamicMesh, SetUpFormsTakeTheirStreamsFromNetworksOrModifiers) {
  PMesh source;
  ASSERT_EQ(source.m_meshSegments.resize(2), PE_NOERROR);
  // The segments get 6 and 7 elements, so a count taken from the wrong segment would be noticed.
  for (uint32_t i = 0; i < 2; ++i) AddBlock(source.m_meshSegments[i], Kind("Vertex"), 6 + i);
  PModifierNetwork net;
  ASSERT_EQ(net.setModifierCount(1), PE_NOERROR);
  net.setModifier(0, &m_shift);
  ASSERT_EQ(net.compile(), PE_NOERROR);
  PArray<PModifierNetwork*> networks;
  networks.add(nullptr);
  networks.add(&net);
  PArray<PModifier*> modifiers;
  modifiers.add(&m_shift);
  modifiers.add(nullptr);
  struct Row {
    const char* what;
    std::function<PResult()> run;
    uint32_t streams[2];
    uint32_t elements[2];
  };
  // The null network sits in segment 0 and the null modifier in segment 1, so each position is
  // covered. A segment without either has no streams and an element count of ~0u, which keeps it
  // apart from a real count, including 0.
  const Row rows[] = {
      {"per-segment networks", [&] { return m_mesh.initSegmentsFromNetworks(&source, networks); }, {0, 2}, {~0u, 7}},
      {"per-segment modifiers", [&] { return m_mesh.initSegmentsFromModifiers(&source, modifiers); }, {2, 0}, {6, ~0u}},
      {"one network", [&] { return m_mesh.initSegmentsUniformFromNetwork(&source, &net); }, {2, 2}, {6, 7}},
      {"one modifier", [&] { return m_mesh.initSegmentsUniformFromModifier(&source, &m_shift); }, {2, 2}, {6, 7}},
  };
  // All forms run on the same mesh in turn, so each one also has to replace what the previous form
  // set up.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(r.run(), PE_NOERROR);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(m_mesh.m_segments[i].m_streamCount, r.streams[i]);
      EXPECT_EQ(m_mesh.m_segments[i].m_elementCount, r.elements[i]);
    }
    // In the first row segment 0 has no streams, so this one belongs to segment 1. The checks
    // still hold because the first output of Shift is WorldVertex in every row.
    const PVertexStream& first = m_mesh.m_dynamicStreams[0];
    EXPECT_EQ(first.m_renderDataType, Kind("WorldVertex"));
    EXPECT_EQ(first.m_offset, 0u);
    EXPECT_EQ(first.m_streamSet, 255);
  }
  // A modifier whose input the mesh segments do not hold.
  const PModifierStreamDefinition tangentIn[1] = {{Kind("Tangent"), 2, 0}};
  PModifier needsTangent{"NeedsTangent", nullptr, nullptr, 1, 2, tangentIn, m_shiftOut, 0, 0, 0};
  // The segments offer Vertex streams only, so the Tangent input cannot be satisfied and the
  // set-up is refused.
  EXPECT_EQ(m_mesh.initSegmentsUniformFromModifier(&source, &needsTangent), PE_INVALID_ARGUMENT);
  PArray<PModifierNetwork*> one;
  one.add(&net);
  // One network for two segments.
  EXPECT_EQ(m_mesh.initSegmentsFromNetworks(&source, one), PE_INVALID_ARGUMENT);
  EXPECT_EQ(m_mesh.initSegmentsUniformFromNetwork(&source, nullptr), PE_NULL_POINTER);
}

TEST_F(DynamicMesh, DrawPathPreparesAndTheRenderThreadGenerates) {
  buildShiftMesh(10);
  PModifierNetworkDynamicMeshInstance instance(&m_mesh);
  // A null entry makes the list reach segment 0 without supplying a network instance; the mesh's
  // own network is then used, as the size check below confirms.
  ASSERT_EQ(instance.getModifierNetworkInstances().add(nullptr), PE_NOERROR);
  PMeshInstanceRenderContext context;
  context.m_segmentIndex = 0;
  const uint32_t size = instance.getDynamicDataSize(context);
  PModifierStateContext state{nullptr, nullptr, nullptr, 0};
  ASSERT_EQ(size, m_network.getStateBlockSize(&state));
  Ring ring;
  const float* src = reinterpret_cast<const float*>(m_data.m_data.m_els);
  struct Row {
    const char* what;
    bool drawPath;
    bool firstBlock, secondBlock;
  };
  const Row rows[] = {{"draw path, both streams", true, true, true},
                      {"generateSegment, the second stream has no data", false, true, false},
                      {"draw path, no stream data", true, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row takes its own block, because generation uses up the prepared state and clears the
    // busy mark.
    PPreprocessRingBufferBlock* block = ring.take(size);
    ASSERT_NE(block, nullptr);
    // Writing takes the address after the block header, while the kBlock offsets read through Word
    // count from the start of the block itself. Mixing the two bases would read the wrong words.
    ASSERT_EQ(instance.writeDynamicData(block->data(), context), PE_NOERROR);
    EXPECT_EQ(Word<PModifierNetworkInfoPacket*>(block, kBlockPacket), m_network.m_infoPacket);
    // 30 floats are 10 elements of three. The filler -1 cannot be a result, since the smallest
    // shifted value is 0 + 1.
    std::vector<float> out0(30, -1.0f), out1(30, -1.0f);
    PDataBlockGL targets[2];
    targets[0].m_mappedData = out0.data();
    targets[1].m_mappedData = out1.data();
    // A null entry stands for a stream without a data block; its output must be skipped without
    // disturbing the other one.
    PDataBlockGL* list[2] = {r.firstBlock ? &targets[0] : nullptr, r.secondBlock ? &targets[1] : nullptr};
    if (r.drawPath) {
      // The draw path passes the data address and gets null back: the work is finished on return,
      // so the checks below need no wait.
      EXPECT_EQ(m_mesh.startSegmentGeneration(0, block->data(), list, nullptr), nullptr);
    } else {
      // Called directly, generation returns the block, which is the handle to give to
      // waitForSegment.
      EXPECT_EQ(m_mesh.generateSegment(0, block, list), block);
      EXPECT_EQ(Word<uint32_t>(block, kBlockElementCount), 0u) << "completion stored in the element count";
      m_mesh.waitForSegment(block);  // already complete: returns at once
    }
    // The block must be released on either path, even when no stream had data; otherwise the ring
    // could not reuse its space.
    EXPECT_EQ(block->m_busy.load(), 0u);
    for (uint32_t f = 0; f < 30; ++f) {
      ASSERT_EQ(out0[f], r.firstBlock ? src[f] + 1.0f : -1.0f) << f;
      ASSERT_EQ(out1[f], r.secondBlock ? src[f] + 2.0f : -1.0f) << f;
    }
  }
  // The caller's completion marker.
  PPreprocessRingBufferBlock* block = ring.take(size);
  instance.writeDynamicData(block->data(), context);
  volatile int32_t counter = 0;
  // The marker is an address and the value to store there. With no target list there is no output
  // to produce, yet the marker must still be written.
  EXPECT_EQ(m_mesh.generateSegmentWithCompletion(0, block, nullptr, {&counter, 77}), block);
  EXPECT_EQ(counter, 77);
  // With a marker from the caller, the element count keeps its 10 and is not overwritten as in the
  // rows above.
  EXPECT_EQ(Word<uint32_t>(block, kBlockElementCount), 10u);
  // A segment the network-instance list does not reach needs no block.
  context.m_segmentIndex = 1;
  EXPECT_EQ(instance.getDynamicDataSize(context), 0u);
}

TEST_F(DynamicMesh, WaitingGivesUpAfterFiveSecondsAndFreesTheBlock) {
  buildShiftMesh(4);
  Ring ring;
  PModifierStateContext context{nullptr, nullptr, nullptr, 0};
  PPreprocessRingBufferBlock* block = ring.take(m_mesh.getStateBlockSize(0, &context));
  ASSERT_EQ(m_mesh.initializeStateBlock(0, block, &context), PE_NOERROR);
  // Stays at 1 while the block waits for 0, and no generation is started that could change it, so
  // the wait can end only by giving up.
  std::atomic<uint32_t> never{1};
  Word<std::atomic<uint32_t>*>(block, kBlockCompletionAddress) = &never;
  Word<uint32_t>(block, kBlockCompletionValue) = 0;
  // Must exist before the wait so that it receives the warning. This test runs for as long as the
  // wait's own limit.
  RecordingSink sink;
  m_mesh.waitForSegment(block);
  // Giving up still has to release the block, or one stuck segment would hold its ring space for
  // good.
  EXPECT_EQ(block->m_busy.load(), 0u);
  EXPECT_EQ(sink.count("giving up"), 1u);
  m_mesh.waitForSegment(nullptr);  // nothing
}

TEST_F(DynamicMesh, InstancesAreReusedOrMadeInTheCluster) {
  // The result is not asserted because SetUp has already registered the built-in modifiers, which
  // the module tries to register again.
  PUtilityDynamicGeometry::GetModule().initialize();  // binds the classes (registration may answer 18)
  PModifierNetworkDynamicMeshInstance given(&m_mesh);
  PModifierNetworkDynamicMesh other;
  // A supplied instance is handed back as it is, so no cluster is needed.
  EXPECT_EQ(other.createInstance(nullptr, &given), &given);
  // Being local, the cluster is destroyed before the fixture's m_mesh, which the instance made in
  // it points to.
  PCluster cluster;
  PBase* made = m_mesh.createInstance(&cluster, nullptr);
  ASSERT_NE(made, nullptr);
  auto* instance = static_cast<PModifierNetworkDynamicMeshInstance*>(made);
  EXPECT_EQ(instance->m_dynamicMesh, &m_mesh);
  EXPECT_EQ(instance->m_modifierNetworkInstances.getCount(), 0u);
  // Counts the lists that contain the address: 0 would mean nobody destroys the instance, 2 that
  // it would be destroyed twice.
  uint32_t owners = 0;  // the cluster's list holds (and later destroys) it
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) owners += l->containsAddress(made);
  EXPECT_EQ(owners, 1u);
}

TEST_F(DynamicMesh, SkinningReadsTheDrawContextOnceTheModuleRuns) {
  PUtilityDynamicGeometry::GetModule().initialize();  // registration may answer 18
  // SetUp registered the modifiers with the token addresses of Kind; once the module is
  // initialised they must answer with the engine's own data types.
  EXPECT_EQ(Named("Skin")->output(0).m_renderDataType, &PRenderDataType::s_worldVertex);
  EXPECT_EQ(Named("SkinVertex")->input(2).m_renderDataType, &PRenderDataType::s_skinIndices);

  // Pose: node 0 translated by (1, 2, 3), node 1 by (0, 0, 5); skeleton 1
  // translated by (10, 0, 0); the instance placed at (100, 0, 0).
  auto translation = [](float x, float y, float z) {
    PMeshMatrix4 m;
    // Elements 0, 5, 10 and 15 form the diagonal, so this starts as the identity; the translation
    // goes into elements 12 to 14.
    for (int i = 0; i < 16; ++i) m.m_elements[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m.m_elements[12] = x, m.m_elements[13] = y, m.m_elements[14] = z;
    return m;
  };
  PMesh mesh;
  ASSERT_EQ(mesh.m_meshSegments.resize(1), PE_NOERROR);
  for (const PMeshMatrix4& m : {translation(0, 0, 0), translation(10, 0, 0)}) mesh.m_skeletonMatrices.add(m);
  for (int i = 0; i < 2; ++i) mesh.m_defaultPose.add(translation(0, 0, 0));
  ASSERT_EQ(mesh.m_meshSegments[0].m_skinBones.resize(2), PE_NOERROR);
  // The two bones use their indices crosswise, so swapping hierarchy and skeleton indices would
  // change both results.
  mesh.m_meshSegments[0].m_skinBones[0].m_hierarchyMatrixIndex = 1;  // H1 S0
  mesh.m_meshSegments[0].m_skinBones[0].m_skeletonMatrixIndex = 0;
  mesh.m_meshSegments[0].m_skinBones[1].m_hierarchyMatrixIndex = 0;  // H0 S1
  mesh.m_meshSegments[0].m_skinBones[1].m_skeletonMatrixIndex = 1;
  PMeshInstance instance(&mesh);
  // Entry 0 is the placement of the instance and the nodes follow it, so hierarchy index n is
  // found at matrices[n + 1].
  PMatrix4 matrices[3];
  matrices[0] = translation(100, 0, 0);
  matrices[1] = translation(1, 2, 3);
  matrices[2] = translation(0, 0, 5);
  PMeshInstanceRenderContext draw;
  draw.m_meshInstance = &instance;
  draw.m_segment = &mesh.m_meshSegments[0];
  draw.m_matrixHierarchy = matrices;
  // The field is declared as a segment render record, but here it carries the draw context; the
  // state functions have to read it back as that same type.
  PModifierStateContext context{reinterpret_cast<const PMeshSegmentRenderRecord*>(&draw), nullptr, nullptr, 0};
  struct Row {
    PModifierStateFunction function;
    float translations[2][3];
  };
  // Bone 0 is (0, 0, 5) + (0, 0, 0) and bone 1 is (1, 2, 3) + (10, 0, 0) = (11, 2, 3). The local
  // form also takes off the instance placement of 100 in x, which gives -100 and -89.
  const Row rows[] = {{&WriteSkinMatricesWorld, {{0, 0, 5}, {11, 2, 3}}},
                      {&WriteSkinMatricesLocal, {{-100, 0, 5}, {-89, 2, 3}}}};
  for (const Row& r : rows) {
    // Four floats of header and two matrices of 16 floats: 16 + 128 bytes, the size the function
    // returns. The first header word is the bone count.
    std::vector<float> area(4 + 32, -7.0f);
    ASSERT_EQ(r.function(area.data(), &context), 16u + 128u);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(area.data())[0], 2u);
    for (int b = 0; b < 2; ++b)
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(area[4 + 16 * b + 12 + k], r.translations[b][k]) << b << k;
  }
}

TEST_F(DynamicMesh, TheModuleBindsTheMeshClasses) {
  // Undoes the registration from SetUp, so that the module can register the modifiers itself and
  // its result can be asserted.
  UnregisterBuiltInModifiers();
  PUtilityDynamicGeometry& module = PUtilityDynamicGeometry::GetModule();
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  struct Row {
    const char* name;
    const char* parent;
    std::vector<std::string> members;
  };
  const Row rows[] = {
      {"PModifierNetworkDynamicMeshSegment", "PBase",
       {"m_modifierNetwork", "m_segmentInputGroupStart", "m_segmentOutputGroupStart", "m_modifierOutputsAreConsumed"}},
      {"PModifierNetworkDynamicMesh", "PDynamicMesh",
       {"m_modifierNetworkInputs", "m_modifierNetworkInputRenderStreams", "m_modifierNetworkOutputs",
        "m_segmentInputs"}},
      {"PRenderStream", "PBase", {"m_dataBlock", "m_vertexStream"}},
  };
  // The network dynamic mesh instance class is the rendering module's to bind
  // (with the other mesh-instance classes), not this module's.
  auto* instanceClass = static_cast<PClassDescriptor*>(PType::FindType("PModifierNetworkDynamicMeshInstance"));
  EXPECT_TRUE(instanceClass == nullptr || !instanceClass->isBound());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* d = static_cast<PClassDescriptor*>(PType::FindType(r.name));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isBound());
    ASSERT_NE(d->getParent(), nullptr);
    EXPECT_STREQ(d->getParent()->getName(), r.parent);
    std::vector<std::string> members;
    d->foreachDataMember([&](PClassDataMember* m) {
      // The walk can also visit members of parent classes; only those declared by the class itself
      // are compared.
      if (m->getOwner() == d) members.push_back(m->getName());
    });
    // Comparing the vectors checks the order of the members as well as their names.
    EXPECT_EQ(members, r.members);
  }
  auto* mesh = static_cast<PClassDescriptor*>(PType::FindType("PModifierNetworkDynamicMesh"));
  // Source addresses are relocated like pointers when a cluster loads.
  auto* inputs = static_cast<PClassDataMemberArray*>(mesh->findDataMember("m_modifierNetworkInputs"));
  EXPECT_EQ(inputs->getFlags() & 0x10u, 0x10u);
  // The entries are addresses of raw bytes, so the element type is PUInt8 and the pointer property
  // is checked separately.
  EXPECT_EQ(inputs->getArrayElementType(), PTypeDefault<PUInt8>::GetType());
  EXPECT_TRUE(inputs->isPointerArray());
  module.terminate();
  // Registers the modifiers again after terminate, so that TearDown finds the state SetUp left.
  RegisterBuiltInModifiers();
}

}  // namespace

namespace {
// The network instance's records as the module binds them: parents, members
// in order (read-only for scripts), and what a new input holds.
TEST(DynamicGeometryModule, NetworkInstanceRecordsAreReflected) {
  PUtilityDynamicGeometry& module = PUtilityDynamicGeometry::GetModule();
  // This test does not use the BuiltIns fixture, so nothing has registered the modifiers
  // beforehand and the result can be asserted.
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  struct Row {
    const char* name;
    const char* parent;
    std::vector<std::string> members;
  };
  const Row rows[] = {
      {"PModifierNetworkInstanceInput", "PRenderStreamInput", {"m_elementSize", "m_renderStream"}},
      {"PModifierNetworkInstancePacketInput", "PBase", {"m_source", "m_list"}},
      {"PModifierNetworkInstance", "PBase", {"m_modifierNetwork", "m_modifierUserData", "m_persistentState"}},
  };
  for (const Row& row : rows) {
    auto* d = static_cast<PClassDescriptor*>(PType::FindType(row.name));
    ASSERT_NE(d, nullptr) << row.name;
    EXPECT_TRUE(d->isBound()) << row.name;
    ASSERT_NE(d->getParent(), nullptr);
    EXPECT_STREQ(d->getParent()->getName(), row.parent);
    std::vector<std::string> members;
    // Nothing is filtered by owner here, so every member the walk visits must be in the row and
    // must be read-only.
    d->foreachDataMember([&](PClassDataMember* m) {
      members.push_back(m->getName());
      EXPECT_TRUE(m->getFlags() & PClassMember::FlagReadOnly) << m->getName();
    });
    EXPECT_EQ(members, row.members) << row.name;
  }
  auto* instance = PModifierNetworkInstance::GetClassDescriptor();
  const PClassDataMember* persistent = instance->findDataMember("m_persistentState");
  ASSERT_NE(persistent, nullptr);
  EXPECT_STREQ(persistent->m_type->getName(), "PArray<PUInt128>");
  // The cast relies on the member being an array, as its type name above shows. The alignment of
  // 16 bytes matches the 128-bit elements.
  EXPECT_EQ(static_cast<const PClassDataMemberArray*>(persistent)->m_elementAlignment, 16u);
  // Compares descriptor addresses: the member must refer to the one bound PRenderStream class, not
  // to another type of the same name.
  EXPECT_EQ(PModifierNetworkInstanceInput::GetClassDescriptor()->findDataMember("m_renderStream")->m_type,
            PRenderStream::GetClassDescriptor());

  // A const object without an initialiser compiles only if the class sets its own defaults, so the
  // values checked below come from the class and not from leftover memory.
  const PModifierNetworkInstanceInput input;
  EXPECT_EQ(input.m_source, -1);
  EXPECT_EQ(input.m_stream, -1);
  EXPECT_EQ(input.m_renderStream.m_dataBlock, nullptr);
  EXPECT_EQ(input.m_renderStream.m_vertexStream, nullptr);
  ASSERT_EQ(module.terminate(), PE_NOERROR);
}
}  // namespace
