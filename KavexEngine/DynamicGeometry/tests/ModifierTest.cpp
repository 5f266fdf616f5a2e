// Modifiers: the registry, the skinning palettes and kernels, the morph
// kernels and their weights.
#include <cmath>

#include "../../Core/tests/TestSink.h"
#include "DynamicGeometryTestKit.h"
#include "Kavex/Core/PMemoryTesting.h"

using namespace kit;

namespace {

// Copies the names in list order, so comparing the result with a vector of strings checks order,
// count and spelling at once. The entries must be non-null and named, since m_name goes straight
// into a std::string.
std::vector<std::string> Names(const PArray<PModifier*>& list) {
  std::vector<std::string> out;
  for (PModifier* m : list) out.push_back(m->m_name);
  return out;
}

using ModifierRegistry = BuiltIns;

// The morph modifiers exist before anything asks for them (the first test of
// the program), listed newest first.
TEST(MorphModifiers, AreBuiltAtStartUpNewestFirst) {
  // Following m_previousMorph from the head walks back through construction, so the last name here
  // was built first: Morph22, Morph32, Morph42, then the names ending in 3, then those ending in
  // 4. The first digit is the number of targets, the second the floats per element.
  std::vector<std::string> names;
  for (PMorphModifier* m = PMorphModifier::s_morphList; m; m = m->m_previousMorph) names.push_back(m->m_name);
  EXPECT_EQ(names, (std::vector<std::string>{"Morph44", "Morph34", "Morph24", "Morph43", "Morph33", "Morph23",
                                             "Morph42", "Morph32", "Morph22"}));
}

TEST_F(ModifierRegistry, ListIsNewestFirstAndNamesAreUnique) {
  PArray<PModifier*> all;
  ASSERT_EQ(PModifier::GetType()->getAllSemantics(all), PE_NOERROR);
  // Nine morph modifiers and five skinning ones make 14, and index 13 is the oldest. Another
  // built-in would change these numbers as well as the name lists further down.
  ASSERT_EQ(all.getCount(), 14u);
  EXPECT_STREQ(all[0]->m_name, "SkinVertexLocal");
  EXPECT_STREQ(all[13]->m_name, "Morph22");

  // Both modifiers are locals, so a refused registration must leave no pointer to them on the
  // list, which outlives them. The first fails because its name is taken, the second because it
  // has none.
  PModifier duplicate("Skin", nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(PModifier::Register(&duplicate), PE_NAME_EXISTS);
  PModifier unnamed(nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(PModifier::Register(&unnamed), PE_INSUFFICIENT_DATA);
  EXPECT_EQ(PModifier::Unregister(&duplicate), PE_NOERROR);  // not registered: nothing changes
  EXPECT_EQ(PModifier::GetFirstRegistered(), all[0]);
  EXPECT_EQ(Named("skin"), nullptr);  // lookups are case-sensitive
}

// The lengths count the terminating zero, both when passed in and when returned: 8 for the seven
// characters of Morph33, 5 for Skin.
TEST_F(ModifierRegistry, StoredNamesResolveToRegisteredModifiers) {
  const PTypeFixupContext context{};
  void* out = nullptr;
  EXPECT_EQ(PNamedSemantic<PModifier>::ResolveFixupForNamedSemanticPointer(&out, "Morph33", 8, context),
            PE_NOERROR);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(static_cast<PModifier*>(out)->inputCount(), 3u);
  EXPECT_EQ(static_cast<PModifier*>(out)->output(0).m_type, 2u);
  // out still holds Morph33 from the lookup above, so the null below shows that a failed lookup
  // clears the pointer instead of leaving the old one.
  EXPECT_EQ(PNamedSemantic<PModifier>::ResolveFixupForNamedSemanticPointer(&out, "Morph55", 8, context),
            PE_NOT_FOUND);
  EXPECT_EQ(out, nullptr);
  const void* data = nullptr;
  uint32_t length = 0;
  PNamedSemantic<PModifier>::GetFixupForNamedSemanticPointer(Named("Skin"), &data, &length, context);
  EXPECT_STREQ(static_cast<const char*>(data), "Skin");
  EXPECT_EQ(length, 5u);
}

TEST_F(ModifierRegistry, FindModifiersWithOutputByKind) {
  // Results come in registry order, newest first. The three rows divide the 14 built-ins into 2, 3
  // and 9 without overlap; the null kind matches outputs declared without a kind.
  const struct {
    const char* kind;
    std::vector<std::string> expected;
  } rows[] = {
      {"WorldVertex", {"SkinVertex", "Skin"}},
      {"Vertex", {"SkinVertexLocal", "SkinLocalTangent", "SkinLocal"}},
      {nullptr, {"Morph44", "Morph34", "Morph24", "Morph43", "Morph33", "Morph23", "Morph42", "Morph32", "Morph22"}},
  };
  for (const auto& row : rows) {
    PArray<PModifier*> found;
    ASSERT_EQ(PModifier::FindModifiersWithOutput(found, row.kind ? Kind(row.kind) : nullptr), PE_NOERROR);
    EXPECT_EQ(Names(found), row.expected) << (row.kind ? row.kind : "null");
  }
}

// Storage that cannot be had: 13, and the array, the name and the
// definitions as they were.
TEST_F(ModifierRegistry, StorageThatCannotBeHadAnswersThirteen) {
  PArray<PModifier*> all, found;
  // One entry goes in first so that a failing search has something to lose; the saved pointer then
  // tells an untouched array from one reallocated with equal contents.
  ASSERT_EQ(found.add(Named("Skin")), PE_NOERROR);
  PModifier** storage = found.m_els;
  PRuntimeModifier m(nullptr, nullptr, 0, 0, 0);
  ASSERT_EQ(m.setName("Custom"), PE_NOERROR);
  ASSERT_EQ(m.setInputDefinitionCount(2), PE_NOERROR);
  ASSERT_EQ(m.setOutputDefinitionCount(1), PE_NOERROR);
  {
    // With 0 the failures start at the first allocation and go on through this scope. The
    // requested counts, 3 and 4, exceed the present 2 and 1, so both need new storage. Five calls
    // give five refused allocations, one for each.
    PFailingAllocations failing(0);
    EXPECT_EQ(PModifier::GetType()->getAllSemantics(all), PE_OUT_OF_MEMORY);
    EXPECT_EQ(PModifier::FindModifiersWithOutput(found, Kind("Vertex")), PE_OUT_OF_MEMORY);
    EXPECT_EQ(m.setName("Other"), PE_OUT_OF_MEMORY);
    EXPECT_EQ(m.setInputDefinitionCount(3), PE_OUT_OF_MEMORY);
    EXPECT_EQ(m.setOutputDefinitionCount(4), PE_OUT_OF_MEMORY);
    EXPECT_EQ(failing.injected(), 5);
  }
  EXPECT_EQ(all.getCount(), 0u);
  ASSERT_EQ(found.getCount(), 1u);
  EXPECT_EQ(found.m_els, storage);
  EXPECT_STREQ(m.m_name, "Custom");
  EXPECT_EQ(m.m_ownedInputs.getCount(), 2u);
  EXPECT_EQ(m.m_ownedOutputs.getCount(), 1u);
}

// No fixture registers anything here, so this also fails when an earlier test leaves a modifier on
// the list.
TEST(ModifierRegistryBeforeStart, EmptyListGivesEmptyArray) {
  PArray<PModifier*> all;
  ASSERT_EQ(PModifier::GetType()->getAllSemantics(all), PE_NOERROR);
  EXPECT_EQ(all.getCount(), 0u);
}

TEST(RuntimeModifier, OwnsNameAndDefinitions) {
  PRuntimeModifier m(nullptr, nullptr, 0, 0, 0);
  EXPECT_STREQ(m.m_name, "unnamedModifier");
  ASSERT_EQ(m.setName("Custom"), PE_NOERROR);
  EXPECT_STREQ(m.m_name, "Custom");
  ASSERT_EQ(m.setName(nullptr), PE_NOERROR);
  EXPECT_STREQ(m.m_name, "unnamedModifier");
  ASSERT_EQ(m.setInputDefinitionCount(2), PE_NOERROR);
  EXPECT_EQ(m.setInputDefinition(1, {nullptr, 2, 0}), PE_NOERROR);
  EXPECT_EQ(m.setInputDefinition(2, {nullptr, 2, 0}), PE_OUT_OF_RANGE);
  // A modifier that is not a packet modifier has no packet stream to enable, and setting a
  // definition that was never enabled is answered as out of range.
  EXPECT_EQ(m.enablePacketStreamDefinition(true), PE_WRONG_TYPE);
  EXPECT_EQ(m.setPacketStreamDefinition({nullptr, 3, 0}), PE_OUT_OF_RANGE);

  PRuntimeModifier packet(nullptr, nullptr, 0, 1, 2, 0, 32, 16);
  EXPECT_TRUE(packet.m_isPacketModifier);
  // Enabling creates the definition, with type 52 to begin with, and only then can it be replaced.
  ASSERT_EQ(packet.enablePacketStreamDefinition(true), PE_NOERROR);
  EXPECT_EQ(packet.m_packetStreamDefinition->m_type, 52u);
  EXPECT_EQ(packet.setPacketStreamDefinition({nullptr, 3, 0}), PE_NOERROR);
  EXPECT_EQ(packet.m_packetStreamDefinition->m_type, 3u);
}

// ---- Skinning ----------------------------------------------------------------
struct Matrix {
  // Works on column vectors, with the columns stored one after another: floats 0 to 3 are the
  // image of the x axis, 12 to 14 the translation.
  float m[16];
};
Matrix Translation(float x, float y, float z) { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}}; }
// Rotation of 90 degrees about z: x -> y, y -> -x.
Matrix RotZ90(float tx = 0, float ty = 0, float tz = 0) {
  // The rotation acts first and the translation after it, so with tx = 10 the point (1,0,0) goes
  // to (0,1,0) and on to (10,1,0).
  return {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1}};
}
Matrix Scale(float s) { return {{s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}}; }

struct SkinDraw {
  std::vector<PSkinBoneRemap> remaps;
  std::vector<Matrix> hierarchy;
  std::vector<Matrix> skeleton;
  Matrix world = Translation(0, 0, 0);
};
// The reader is a plain function without a user argument, so the current fixture's draw reaches it
// through this pointer.
SkinDraw* g_draw = nullptr;
// Hands out pointers into the vectors and copies nothing. hierarchy and skeleton need at least one
// matrix because element 0 is addressed; remaps may be empty, since data() with a count of 0 is
// enough. The record is ignored, which is why a zeroed context will do.
bool ReadDraw(const PMeshSegmentRenderRecord*, PSkinPaletteSource* out) {
  out->m_remaps = g_draw->remaps.data();
  out->m_remapCount = static_cast<uint32_t>(g_draw->remaps.size());
  out->m_hierarchy = g_draw->hierarchy[0].m;
  out->m_hierarchyCount = static_cast<uint32_t>(g_draw->hierarchy.size());
  out->m_skeleton = g_draw->skeleton[0].m;
  out->m_skeletonCount = static_cast<uint32_t>(g_draw->skeleton.size());
  out->m_localToWorld = g_draw->world.m;
  return true;
}

class Skinning : public BuiltIns {
 protected:
  void SetUp() override {
    BuiltIns::SetUp();
    // Palette: 0 = translate (1,2,3); 1 = rotate z then translate (10,0,0).
    m_draw.remaps = {{0, 0}, {1, 1}};
    // An entry is the hierarchy matrix times the skeleton matrix, and the skeleton one acts first:
    // for entry 1 the point (1,0,0) moves to (11,0,0) and is then turned to (0,11,0).
    m_draw.hierarchy = {Translation(1, 2, 3), RotZ90()};
    m_draw.skeleton = {Translation(0, 0, 0), Translation(10, 0, 0)};
    g_draw = &m_draw;
    SetSkinPaletteSourceReader(&ReadDraw);
  }
  void TearDown() override {
    // The reader is removed here because g_draw points into this fixture, which is about to end.
    SetSkinPaletteSourceReader(nullptr);
    BuiltIns::TearDown();
  }
  // Runs the two calls a state function expects: a null area asks for the size, the second call
  // writes. Both must report the same number of bytes. The vector has four floats to spare, preset
  // to -7.
  std::vector<float> palette(PModifierStateFunction f) {
    PModifierStateContext context{};
    const uint32_t size = f(nullptr, &context);
    std::vector<float> area(size / 4 + 4, -7.0f);
    EXPECT_EQ(f(area.data(), &context), size);
    return area;
  }
  SkinDraw m_draw;
};

TEST_F(Skinning, PaletteHasHeaderThenAffineProducts) {
  std::vector<float> area = palette(&WriteSkinMatricesWorld);
  // 16 bytes of header and two matrices of 64 bytes are 144 bytes, or 36 floats; the four spare
  // ones make 40.
  EXPECT_EQ(area.size(), (16u + 128u) / 4 + 4);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(area.data())[0], 2u);
  const float* p1 = area.data() + 4 + 16;
  // RotZ90 ⊗ Translation(10,0,0): rotation of RotZ90, translation (0,10,0).
  const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(p1[i], expected[i]) << i;

  // A remap entry naming matrices the draw does not have: the identity for each.
  m_draw.remaps.push_back({5, 7});
  area = palette(&WriteSkinMatricesWorld);
  const float* p2 = area.data() + 4 + 32;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(p2[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

  m_draw.remaps.clear();
  PModifierStateContext context{};
  EXPECT_EQ(WriteSkinMatricesWorld(nullptr, &context), 16u);  // empty remap: header only
}

TEST_F(Skinning, LocalPaletteRemovesTheWorldTransform) {
  const struct {
    const char* name;
    Matrix world;
    bool logsSingular;
  } rows[] = {
      {"identity", Translation(0, 0, 0), false},
      {"translation", Translation(5, -1, 2), false},
      {"rotation and translation", RotZ90(3, 4, 5), false},
      {"scale", Scale(2), false},
      {"singular", Scale(0), true},
  };
  for (const auto& row : rows) {
    RecordingSink sink;
    m_draw.world = row.world;
    std::vector<float> world = palette(&WriteSkinMatricesWorld);
    std::vector<float> local = palette(&WriteSkinMatricesLocal);
    // W ⊗ local = world for every entry (or local = world for a singular W).
    for (int j = 0; j < 2; ++j) {
      float back[16];
      if (row.logsSingular) memcpy(back, local.data() + 4 + 16 * j, sizeof back);
      else AffineMultiply(row.world.m, local.data() + 4 + 16 * j, back);
      // Inverting and multiplying back both round, hence a tolerance here.
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(back[i], world[4 + 16 * j + i], 1e-5f) << row.name << " " << i;
    }
  }
}

// Positions are summed over the four weight and index pairs without dividing by the weight sum;
// normals ignore the weights and take the matrix named by the first index alone. Halves of (2,2,3)
// and (0,11,0) give (1,6.5,1.5), and a lone weight of 0.5 gives (1,1,1.5).
TEST_F(Skinning, KernelsBlendPositionsAndRotateByFirstEntry) {
  std::vector<float> state = palette(&WriteSkinMatricesWorld);
  const struct {
    const char* name;
    float w[4];
    uint8_t idx[4];
    float pos[3];
    float normal[3];
  } rows[] = {
      // p = (1,0,0): entry 0 -> (2,2,3); entry 1 -> (0,11,0); identity -> (1,0,0).
      {"one bone", {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 11, 0}, {0, 1, 0}},
      {"two bones half each", {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}, {1, 6.5f, 1.5f}, {1, 0, 0}},
      {"weights not normalised", {0.5f, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1.5f}, {1, 0, 0}},
      {"index beyond palette reads identity", {1, 0, 0, 0}, {200, 1, 1, 1}, {1, 0, 0}, {1, 0, 0}},
  };
  for (const auto& row : rows) {
    const float p[3] = {1, 0, 0}, n[3] = {1, 0, 0};
    float outP[3] = {}, outN[3] = {};
    // The kernel finds its streams by position: position, normal, weights, indices.
    // SkinKernelVertex below has no normal, so there the weights and indices move up by one.
    void* in[4] = {const_cast<float*>(p), const_cast<float*>(n), const_cast<float*>(row.w),
                   const_cast<uint8_t*>(row.idx)};
    void* out[2] = {outP, outN};
    SkinKernelVertexNormal(state.data(), 1, in, out, nullptr);
    for (int r = 0; r < 3; ++r) {
      EXPECT_FLOAT_EQ(outP[r], row.pos[r]) << row.name;
      EXPECT_FLOAT_EQ(outN[r], row.normal[r]) << row.name;
    }
    float onlyP[3] = {};
    void* inV[3] = {const_cast<float*>(p), const_cast<float*>(row.w), const_cast<uint8_t*>(row.idx)};
    void* outV[1] = {onlyP};
    SkinKernelVertex(state.data(), 1, inV, outV, nullptr);
    for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(onlyP[r], row.pos[r]) << row.name;
  }
  // With no elements the null input pointers are never followed and the outputs keep their 9.
  float untouched[3] = {9, 9, 9};
  void* none[5] = {};
  void* outs[3] = {untouched, untouched, untouched};
  SkinKernelVertexNormalTangent(state.data(), 0, none, outs, nullptr);
  EXPECT_EQ(untouched[0], 9.0f);
}

TEST_F(Skinning, NetworkEvaluatesWorldAndLocalSkins) {
  // World translated by (0, 0, 5): "Skin" adds it, "SkinLocal" does not.
  m_draw.world = Translation(0, 0, 5);
  // Both hierarchy matrices already carry the world's 5 in z, so entry 0 is the usual (1,2,3)
  // moved to z = 8. Skin gives 8; SkinLocal takes the 5 away again and gives 3.
  m_draw.hierarchy = {Translation(1, 2, 8), RotZ90(0, 0, 5)};
  const struct {
    const char* name;
    float z;
  } rows[] = {{"Skin", 8}, {"SkinLocal", 3}};
  Ring ring;
  for (const auto& row : rows) {
    PModifierNetwork net;
    net.setModifierCount(1);
    net.setModifier(0, Named(row.name));
    ASSERT_EQ(net.compile(), PE_NOERROR);
    const uint32_t n = 20;
    std::vector<float> pos(3 * n), nrm(3 * n), w(4 * n), outP(3 * n), outN(3 * n);
    std::vector<uint8_t> idx(4 * n, 0);
    for (uint32_t e = 0; e < n; ++e) {
      pos[3 * e] = float(e);
      nrm[3 * e] = 1.0f;
      w[4 * e] = 1.0f;  // one bone: entry 0 = translation (1, 2, z)
    }
    PModifierStateContext context{};
    PPreprocessRingBufferBlock* block = ring.take(net.getStateBlockSize(&context));
    net.initializeStateBlock(block, &context);
    const void* sources[4] = {pos.data(), nrm.data(), w.data(), idx.data()};
    // The caller sets these words after initializeStateBlock, which clears the output entries. The
    // block holds only the address of sources, so the array has to live until the evaluation is
    // over. The output table offset counts from byte 16 of the block.
    Word<const void**>(block, kBlockInputTable) = sources;
    const uint32_t out = 16 + Word<uint16_t>(block, kBlockOutputTableOffset);
    Word<void*>(block, out) = outP.data();
    Word<void*>(block, out + 8) = outN.data();
    Word<uint32_t>(block, kBlockElementCount) = n;
    Word<void*>(block, kBlockCompletionAddress) = nullptr;
    EvaluateModifierNetwork(block);
    for (uint32_t e = 0; e < n; ++e) {
      EXPECT_FLOAT_EQ(outP[3 * e], float(e) + 1.0f) << row.name;
      EXPECT_FLOAT_EQ(outP[3 * e + 1], 2.0f) << row.name;
      EXPECT_FLOAT_EQ(outP[3 * e + 2], row.z) << row.name;
      EXPECT_FLOAT_EQ(outN[3 * e], 1.0f) << row.name;
    }
  }
}

TEST_F(Skinning, SingularWorldIsLoggedOnce) {
  RecordingSink sink;
  m_draw.world = Scale(0);
  palette(&WriteSkinMatricesLocal);
  palette(&WriteSkinMatricesLocal);
  m_draw.world.m[0] = NAN;
  palette(&WriteSkinMatricesLocal);
  // At most one instead of exactly one, since the singular row of an earlier test may already have
  // used up the single message. The NaN matrix counts against the same limit.
  EXPECT_LE(sink.count("cannot be inverted"), 1u);
}

// ---- Morph ---------------------------------------------------------------------
TEST_F(BuiltIns, MorphKernelsBlendWholeTargets) {
  // An output float is the sum of weight times target, with no normalising: 0.25 of 1 + 2 + 3 + 4
  // is 2.5, and weight 2 on the third target is 6. A NaN weight spoils the result even when the
  // other weight is 0.
  const struct {
    const char* name;
    float weights[4];
    float expected;  // targets hold 1, 2, 3, 4 in every float
  } rows[] = {
      {"Morph22", {0, 0}, 0}, {"Morph22", {1, 0}, 1},       {"Morph22", {0, 1}, 2},
      {"Morph22", {0.5f, 0}, 0.5f}, {"Morph44", {0.25f, 0.25f, 0.25f, 0.25f}, 2.5f},
      {"Morph33", {1, 1, 1}, 6},    {"Morph43", {0, 0, 2, 0}, 6}, {"Morph24", {NAN, 0}, NAN},
  };
  for (const auto& row : rows) {
    PModifier* m = Named(row.name);
    ASSERT_NE(m, nullptr);
    const uint32_t floats = GetPTypeIDSize(m->output(0).m_type) / 4;
    const uint32_t count = 9;
    std::vector<std::vector<float>> targets;
    void* in[4];
    for (uint32_t i = 0; i < m->inputCount(); ++i) {
      targets.emplace_back(count * floats, float(i + 1));
      // The outer vector may move its elements as it grows, but a moved std::vector keeps its
      // buffer, so the pointers stored earlier stay valid.
      in[i] = targets.back().data();
    }
    std::vector<float> out(count * floats + 1, -1.0f);
    void* outs[1] = {out.data()};
    m->m_kernel(const_cast<float*>(row.weights), count, in, outs, nullptr);
    for (uint32_t f = 0; f < count * floats; ++f) {
      if (std::isnan(row.expected)) EXPECT_TRUE(std::isnan(out[f])) << row.name;
      else EXPECT_FLOAT_EQ(out[f], row.expected) << row.name << " " << f;
    }
    EXPECT_EQ(out.back(), -1.0f) << row.name << " wrote past its elements";
  }
}

TEST(MorphWeights, CountChangesKeepWeightsAndCopyClusterStorage) {
  PMorphModifierWeightsUserDataObject weights;
  ASSERT_EQ(weights.setWeightCount(2), PE_NOERROR);
  weights.m_weights[0] = 0.25f;
  weights.m_weights[1] = 0.75f;
  ASSERT_EQ(weights.setWeightCount(3), PE_NOERROR);
  EXPECT_EQ(weights.m_weights[1], 0.75f);
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(weights.setWeightCount(5), PE_OUT_OF_MEMORY);
  }
  ASSERT_EQ(weights.m_weights.getCount(), 3u);
  EXPECT_EQ(weights.m_weights[1], 0.75f);

  float cluster[2] = {3, 4};
  PMorphModifierWeightsUserDataObject loaded;
  // The wrapper refers to cluster without owning it. Setting the count it already has still moves
  // the weights to owned storage, so later writes no longer reach the cluster's memory.
  loaded.m_weights.setToExternalArrayWrapper(cluster, 2);
  ASSERT_EQ(loaded.setWeightCount(2), PE_NOERROR);
  EXPECT_TRUE(loaded.m_weights.isOwned());
  EXPECT_NE(loaded.m_weights.m_els, cluster);
  EXPECT_EQ(loaded.m_weights[1], 4.0f);

  PMorphModifierWeightsUserDataObject copy;
  copy = loaded;
  EXPECT_TRUE(copy.m_weights.isOwned());
  EXPECT_EQ(copy.m_weights[0], 3.0f);
}

}  // namespace

#include "Kavex/DynamicGeometry/PUtilityDynamicGeometry.h"

namespace {
TEST(DynamicGeometryModule, InitializeRegistersAndTerminateRemoves) {
  PUtilityDynamicGeometry& module = PUtilityDynamicGeometry::GetModule();
  EXPECT_STREQ(module.m_name, "DynamicGeometry");
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  EXPECT_EQ(PType::FindType("PModifier"), PModifier::GetType());
  PArray<PModifier*> all;
  PModifier::GetType()->getAllSemantics(all);
  EXPECT_EQ(all.getCount(), 14u);
  EXPECT_EQ(module.initialize(), PE_NAME_EXISTS);  // registration stops at the first failure
  // The network's members, in registration order, read-only for scripts.
  auto* network = static_cast<PClassDescriptor*>(PType::FindType("PModifierNetwork"));
  ASSERT_NE(network, nullptr);
  EXPECT_TRUE(network->isBound());
  std::vector<std::string> members;
  network->foreachDataMember([&](PClassDataMember* m) {
    members.push_back(m->getName());
    EXPECT_TRUE(m->getFlags() & PClassMember::FlagReadOnly) << m->getName();
  });
  const std::vector<std::string> expected = {
      "m_modifiers", "m_totalInputCount", "m_inputs", "m_outputs", "m_totalOutputElementSize",
      "m_streamingStrategy", "m_infoPacket", "m_totalPersistentStateSize", "m_totalStateBlockSize", "m_isCompiled",
      "m_packetModifier", "m_packetModifierCount", "m_packetModifierInputCount", "m_packetModifierOutputCount",
      "m_inputElementCountSources"};
  EXPECT_EQ(members, expected);
  auto* slot = static_cast<PClassDescriptor*>(PType::FindType("PModifierAndInputs"));
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(slot->findDataMember("m_modifier"), nullptr);
  // Both bits of the mask must be set; a test for non-zero would pass with only one of them.
  EXPECT_EQ(slot->findDataMember("m_modifier")->getFlags() & 0x12u, 0x12u);
  EXPECT_NE(PType::FindType("PMorphModifierWeightsUserDataObject"), nullptr);
  ASSERT_EQ(module.terminate(), PE_NOERROR);
  EXPECT_EQ(PModifier::GetFirstRegistered(), nullptr);
  // The type stays known, as the bound members that name it do.
  EXPECT_EQ(PType::FindType("PModifier"), PModifier::GetType());
  EXPECT_EQ(slot->findDataMember("m_modifier")->m_type, PModifier::GetType());
}
}  // namespace

namespace {
// A name already taken stops the registration there with 18; what was
// registered stays, and terminate leaves other code's modifier in place.
TEST(DynamicGeometryModule, ATakenNameStopsTheRegistration) {
  PUtilityDynamicGeometry& module = PUtilityDynamicGeometry::GetModule();
  // own takes the name before the module runs. The nine morph modifiers are registered first, so
  // they get in and the registration stops at Skin; own, the oldest entry, ends the list.
  PModifier own("Skin", nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_EQ(PModifier::Register(&own), PE_NOERROR);
  EXPECT_EQ(module.initialize(), PE_NAME_EXISTS);
  PArray<PModifier*> all;
  PModifier::GetType()->getAllSemantics(all);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"Morph44", "Morph34", "Morph24", "Morph43", "Morph33", "Morph23",
                                                  "Morph42", "Morph32", "Morph22", "Skin"}));
  EXPECT_EQ(module.terminate(), PE_NOERROR);
  // The nine go and own stays although it bears a built-in's name, so removal goes by object and
  // not by name.
  EXPECT_EQ(PModifier::GetFirstRegistered(), &own);
  EXPECT_EQ(own.m_next, nullptr);
  // own is a local, so it has to leave the list before it ends.
  PModifier::Unregister(&own);
}
}  // namespace
