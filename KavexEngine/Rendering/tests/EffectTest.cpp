// Effects (context-variant lookup, variants by switches, assignment),
// effect variants (pass lookup numbering and fix-up, buffer sizes) and
// materials made in a cluster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PEffect.h"

namespace {

// Keys sorted by length, then word by word unsigned.
void FillTable(PEffect& effect, const std::vector<std::vector<uint32_t>>& keys) {
  // The keys are stored in the order given and not sorted here, so callers must pass them in
  // search order. A failing ASSERT returns only from this helper.
  ASSERT_EQ(effect.m_contextVariantSwitches.resizeWithPreserve(uint32_t(keys.size())), PE_NOERROR);
  for (size_t i = 0; i < keys.size(); ++i) {
    PNodeContext& e = effect.m_contextVariantSwitches[uint32_t(i)];
    ASSERT_EQ(e.m_packedSwitches.resizeWithPreserve(uint32_t(keys[i].size())), PE_NOERROR);
    for (size_t w = 0; w < keys[i].size(); ++w) e.m_packedSwitches[uint32_t(w)] = keys[i][w];
  }
}

TEST(EffectTest, ContextVariantKeysOrderByLengthThenUnsignedWords) {
  PEffect effect;
  // In an empty table even the empty key is a miss; below, the same key is found at index 0
  // because the table contains it.
  EXPECT_EQ(effect.findContextVariantIndexForKey(nullptr, 0), -1);
  // The position in this list is the index expected from the search. Compared as signed numbers,
  // 0x80000000 would come before 0, and if length did not count first, {0, 0, 0} would not come
  // last.
  const std::vector<std::vector<uint32_t>> keys = {
      {}, {0}, {1}, {0x80000000u}, {0xFFFFFFFFu}, {0, 5}, {1, 0}, {1, 0xFFFFFFFFu}, {2, 1}, {0, 0, 0}};
  FillTable(effect, keys);
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(effect.findContextVariantIndexForKey(keys[i].data(), uint32_t(keys[i].size())), int32_t(i)) << i;
  struct Miss {
    std::vector<uint32_t> key;
  };
  // The misses fall between stored keys, such as {2} between {1} and {0x80000000}, or past the
  // end, such as the four-word key that is longer than any stored one.
  for (const Miss& m : {Miss{{2}}, Miss{{0x7FFFFFFFu}}, Miss{{1, 1}}, Miss{{3, 0}}, Miss{{0, 0, 1}}, Miss{{0, 0, 0, 0}}})
    EXPECT_EQ(effect.findContextVariantIndexForKey(m.key.data(), uint32_t(m.key.size())), -1);
}

// The writer is a plain function, so its calls are counted in a static, which each use has to
// reset.
int s_writerCalls = 0;
// Writes the switch's address as a number and then 7. It never reads through the pointer, so
// made-up addresses will do, and moving the cursor tells the caller how long the key has become.
PResult WriteTwoWords(const PEffect&, const PContextSwitch* s, const void*, const void*, uint32_t*& cursor, void*,
                      const void*) {
  ++s_writerCalls;
  *cursor++ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s));
  *cursor++ = 7;
  return PE_NOERROR;
}

TEST(EffectTest, DrawKeysComeFromTheSwitchesInOrderSkippingNullEntries) {
  PEffect effect;
  s_writerCalls = 0;
  PEffect::SetContextSwitchWriter(&WriteTwoWords, 16);
  auto* first = reinterpret_cast<const PContextSwitch*>(uintptr_t(3));
  // Address 3 gives the key {3, 7}.
  ASSERT_EQ(effect.m_contextSwitches.add(first), PE_NOERROR);
  // A null entry adds no words and causes no writer call, hence the count of 1 below.
  ASSERT_EQ(effect.m_contextSwitches.add(nullptr), PE_NOERROR);
  // An empty table answers -1 without asking any switch.
  EXPECT_EQ(effect.findContextVariantIndex(nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(s_writerCalls, 0);
  // {3, 7} is at index 1, and each neighbour differs from it in just one word.
  FillTable(effect, {{1, 1}, {3, 7}, {3, 8}});
  EXPECT_EQ(effect.findContextVariantIndex(nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(s_writerCalls, 1);

  // Without switches a one-entry table of the empty key answers 0.
  PEffect plain;
  FillTable(plain, {{}});
  EXPECT_EQ(plain.findContextVariantIndex(nullptr, nullptr, nullptr, nullptr), 0);

  // The key is written on the stack: 85 switches (3 words at most each) still
  // fit its 256 words, 86 could write past them and match nothing.
  for (const uint32_t switches : {85u, 86u}) {
    SCOPED_TRACE(switches);
    PEffect many;
    for (uint32_t i = 0; i < switches; ++i) ASSERT_EQ(many.m_contextSwitches.add(first), PE_NOERROR);
    // The table needs an entry, since an empty one would end the lookup early. Its zeros never
    // match the written words; only the number of writer calls matters here.
    FillTable(many, {std::vector<uint32_t>(2 * switches, 0)});
    s_writerCalls = 0;
    many.findContextVariantIndex(nullptr, nullptr, nullptr, nullptr);
    // For 86 switches the count is 0 and not 85, so the limit is checked before the first word is
    // written.
    EXPECT_EQ(s_writerCalls, switches == 85 ? 85 : 0);
  }
  // The writer is static and would otherwise stay in place for later tests.
  PEffect::SetContextSwitchWriter(nullptr, 0);
}

void AddSwitch(PEffectVariant& v, const char* name, const char* value) {
  PMaterialSwitch s;
  s.m_name = name;
  s.m_value = value;
  ASSERT_EQ(v.m_switches.add(s), PE_NOERROR);
}

TEST(EffectTest, VariantsAreFoundByTheTextsOfTheirSwitches) {
  PEffect effect;
  // The variants overlap on purpose: blend is a subset of twice, and twice and pair share the Mask
  // switch.
  PEffectVariant none(&effect), blend(&effect), twice(&effect), pair(&effect);
  AddSwitch(blend, "Blend", "Additive");
  AddSwitch(twice, "Blend", "Additive");
  AddSwitch(twice, "Mask", "On");
  AddSwitch(pair, "Blend", "Normal");
  AddSwitch(pair, "Mask", "On");
  // The null entry at the front has to be stepped over. With blend ahead of none, an empty request
  // returns the right variant only if the number of switches is compared as well.
  for (PEffectVariant* v : {static_cast<PEffectVariant*>(nullptr), &blend, &none, &twice, &pair})
    ASSERT_EQ(effect.m_effectVariants.add(v), PE_NOERROR);

  struct Case {
    std::vector<std::pair<const char*, const char*>> request;
    PEffectVariant* expected;
  };
  // The results fit a comparison of the number of switches followed by a search for each requested
  // pair. Order does not matter, and name and value cannot trade places. The doubled Blend request
  // has two entries, both found in twice, so it matches although Mask was never asked for. A null
  // value matches nothing.
  const Case cases[] = {
      {{}, &none},
      {{{"Blend", "Additive"}}, &blend},
      {{{"Mask", "On"}, {"Blend", "Normal"}}, &pair},
      {{{"Blend", "Additive"}, {"Blend", "Additive"}}, &twice},  // one pair counted twice
      {{{"Blend", "Subtractive"}}, nullptr},
      {{{"Additive", "Blend"}}, nullptr},
      {{{"Blend", nullptr}}, nullptr},
  };
  for (const Case& c : cases) {
    PArray<PMaterialSwitch> request;
    for (auto& [name, value] : c.request) {
      PMaterialSwitch s;  // copies of the texts, never the variant's pointers
      s.m_name = name;
      s.m_value = value;
      ASSERT_EQ(request.add(s), PE_NOERROR);
    }
    EXPECT_EQ(effect.findVariant(request), c.expected) << c.request.size();
  }
}

TEST(EffectTest, AssignmentCopiesTextsArraysAndKeys) {
  PEffect source;
  source.m_supportedLightMask = 5;
  source.m_maxLightCount = 4;
  source.m_effectFile = "quad.fx";
  FillTable(source, {{1}, {1, 2, 3}});
  PEffect target;
  // The target starts with a text of its own, so the assignment has to replace one and not just
  // fill an empty string.
  target.m_effectFile = "old.fx";
  target = source;
  EXPECT_STREQ(target.m_effectFile.c_str(), "quad.fx");
  // Equal text at a different address shows that the target has its own copy.
  EXPECT_NE(target.m_effectFile.c_str(), source.m_effectFile.c_str());
  EXPECT_EQ(target.m_supportedLightMask, 5u);
  EXPECT_EQ(target.m_maxLightCount, 4u);
  ASSERT_EQ(target.m_contextVariantSwitches.getCount(), 2u);
  // The nested key arrays must be copied too; sharing their storage would tie the target to the
  // source.
  EXPECT_NE(target.m_contextVariantSwitches[1].m_packedSwitches.getStart(),
            source.m_contextVariantSwitches[1].m_packedSwitches.getStart());
  EXPECT_EQ(target.m_contextVariantSwitches[1].m_packedSwitches[2], 3u);
  const char* text = target.m_effectFile.c_str();
  // Assigning to itself must neither free nor reallocate the text, which the unchanged address
  // shows.
  target = target;
  EXPECT_EQ(target.m_effectFile.c_str(), text);

  PMaterialSwitch s;
  s.m_leading = 9;
  s.m_name = "Blend";
  const char* name = s.m_name.c_str();
  s = s;
  EXPECT_EQ(s.m_name.c_str(), name);
  EXPECT_EQ(s.m_leading, 9u);
}

// ---------------------------------------------------------------------------

class VariantLookupTest : public ::testing::Test {
 protected:
  // The lookup numbering is static and can be frozen by a test, so it is reset before and after
  // each one. The types have to be registered before Find can return them.
  void SetUp() override {
    PSceneRenderPassType::RegisterBuiltInTypes();
    PEffectVariant::ResetSceneRenderPassLookupForTesting();
    m_opaque = PSceneRenderPassType::Find("Opaque");
    m_shadow = PSceneRenderPassType::Find("Shadow");
    m_transparent = PSceneRenderPassType::Find("Transparent");
  }
  void TearDown() override { PEffectVariant::ResetSceneRenderPassLookupForTesting(); }
  PSceneRenderPassType* m_opaque = nullptr;
  PSceneRenderPassType* m_shadow = nullptr;
  PSceneRenderPassType* m_transparent = nullptr;
};

TEST_F(VariantLookupTest, NumberingFixUpAndFreezing) {
  // The null entry is skipped and uses up no number, so opaque gets 1 and not 2. Types left out of
  // the order keep -1.
  PSceneRenderPassType* order[3] = {m_shadow, nullptr, m_opaque};
  ASSERT_EQ(PEffectVariant::SetSceneRenderPassLookupOrder(order, 3), PE_NOERROR);
  EXPECT_EQ(m_shadow->m_lookupIndex, 0);
  EXPECT_EQ(m_opaque->m_lookupIndex, 1);
  EXPECT_EQ(m_transparent->m_lookupIndex, -1);
  EXPECT_EQ(PEffectVariant::GetSceneRenderPassLookupCount(), 2u);
  EXPECT_EQ(PEffectVariant::SetSceneRenderPassLookupOrder(nullptr, 1), PE_NULL_POINTER);

  PEffect effect;
  PCluster cluster;
  PInstanceList* list = cluster.allocateInstanceList(2, PEffectVariant::GetClassDescriptor());
  ASSERT_NE(list, nullptr);
  std::vector<PEffectVariant*> variants;
  // The variants are constructed in place in the list's memory, so they are disposed of through
  // the cluster at the end and not one by one.
  for (uint32_t i = 0; i < 2; ++i) variants.push_back(new (list->getObject(i)) PEffectVariant(&effect));
  PEffectVariant& v = *variants[0];
  // Four passes cover three situations: a type that occurs twice, a type without a number and a
  // type that occurs once.
  ASSERT_EQ(v.m_sceneRenderPasses.resizeWithPreserve(4), PE_NOERROR);
  v.m_sceneRenderPasses[0].m_passType = m_opaque;
  v.m_sceneRenderPasses[1].m_passType = m_opaque;
  v.m_sceneRenderPasses[2].m_passType = m_transparent;  // no index: linear search only
  v.m_sceneRenderPasses[3].m_passType = m_shadow;

  // No extra memory while types are numbered: 7, and the numbering freezes.
  EXPECT_EQ(PEffectVariant::FixupSceneRenderPassLookups(list), PE_INSUFFICIENT_INFORMATION);
  // The failed fix-up has already frozen the numbering, so a new start is refused.
  EXPECT_EQ(PEffectVariant::InitializeSceneRenderPassLookup(), PE_NAME_EXISTS);
  EXPECT_EQ(v.m_sceneRenderPassLookup.getCount(), 0u);
  // Without a lookup the call falls back to the linear search, which returns the first of the two
  // opaque passes.
  EXPECT_EQ(v.getSceneRenderPass(m_opaque), &v.m_sceneRenderPasses[0]);

  // Two variants times two numbered types need four pointers: the first variant uses entries 0 and
  // 1, the second uses 2 and 3.
  PSceneRenderPass* extra[4] = {};
  list->m_overallocation = reinterpret_cast<unsigned char*>(extra);
  ASSERT_EQ(PEffectVariant::FixupSceneRenderPassLookups(list), PE_NOERROR);
  EXPECT_FALSE(v.m_sceneRenderPassLookup.isOwned());
  EXPECT_EQ(v.m_sceneRenderPassLookup.m_els, extra);
  EXPECT_EQ(variants[1]->m_sceneRenderPassLookup.m_els, extra + 2);
  // Shadow has number 0, so entry 0 points to its pass, the fourth in the array.
  EXPECT_EQ(extra[0], &v.m_sceneRenderPasses[3]);
  // Two passes of one type: the lookup has the later, the search the first.
  EXPECT_EQ(v.getSceneRenderPass(m_opaque), &v.m_sceneRenderPasses[1]);
  EXPECT_EQ(v.findSceneRenderPass(m_opaque), &v.m_sceneRenderPasses[0]);
  // A type without a number has no entry in the lookup and is still found by the search.
  EXPECT_EQ(v.getSceneRenderPass(m_transparent), &v.m_sceneRenderPasses[2]);
  EXPECT_EQ(v.getSceneRenderPass(nullptr), nullptr);
  // The second variant has no passes, so its entries stay null.
  EXPECT_EQ(variants[1]->getSceneRenderPass(m_opaque), nullptr);
  // The extra memory is an array on the stack, so the list must let go of it before it is deleted.
  list->m_overallocation = nullptr;
  cluster.deleteInstanceList(list);
}

TEST_F(VariantLookupTest, StartUpNumbersEveryTypeNewestFirst) {
  ASSERT_EQ(PEffectVariant::InitializeSceneRenderPassLookup(), PE_NOERROR);
  int32_t expected = 0;
  // The list starts with the newest type, and each step along it must raise the index by one.
  for (PSceneRenderPassType* t = PSceneRenderPassType::ListHead(); t; t = t->m_next) EXPECT_EQ(t->m_lookupIndex, expected++);
  EXPECT_EQ(PEffectVariant::GetSceneRenderPassLookupCount(), uint32_t(expected));
  // Each variant needs room for one pointer per numbered type, so two types would take 16 bytes
  // with 8-byte pointers.
  EXPECT_EQ(PEffectVariant::GetClassDescriptor()->m_overallocationSize, uint32_t(expected) * sizeof(void*));
  // A type made later has no index and is found by the search alone.
  EXPECT_EQ(PSceneRenderPassType::FindOrCreateDynamic("LateKind")->m_lookupIndex, -1);
  PSceneRenderPassType::ReleaseFreeList();
}

TEST(EffectVariantTest, BufferSizesStartAfterTheHeader) {
  PEffect effect;
  PEffectVariant v(&effect);
  const PClassLayoutInterface& layout = PClassLayoutInterface::GetDefault();
  // Rounds the header up to a multiple of 16: 40 would become 48, and 48 would stay 48.
  const uint32_t header = (uint32_t(sizeof(PParameterBuffer)) + 15u) & ~15u;
  ASSERT_EQ(v.computeParameterBufferSizes(layout), PE_NOERROR);
  // Even without definitions the size covers the header.
  EXPECT_EQ(v.m_tweakableParameterBufferSize, header);
  EXPECT_EQ(v.m_untweakableParameterBufferSize, header);
  ASSERT_EQ(ResizeShaderParameterDefinitions(v.m_tweakableShaderParameterDefinitions, 1), PE_NOERROR);
  ASSERT_EQ(SetShaderParameterDefinition(v.m_tweakableShaderParameterDefinitions, 0, "tint", PSPT_CONSTANT,
                                         PTYPEID_FLOAT32X4, 0, 0, 0),
            PE_NOERROR);
  ASSERT_EQ(v.computeParameterBufferSizes(layout), PE_NOERROR);
  // One parameter of four floats adds 16 bytes, and only to the tweakable buffer.
  EXPECT_EQ(v.m_tweakableParameterBufferSize, header + 16);
  // Offsets count from the start of the buffer, header included, so the first value lies right
  // behind PParameterBuffer and not at 0.
  EXPECT_EQ(v.m_tweakableShaderParameterDefinitions[0].m_bufferLoc.m_offset, sizeof(PParameterBuffer));
  // Growing keeps the first definition and adds defaults.
  ASSERT_EQ(v.m_tweakableShaderParameterDefinitions.resizeWithPreserve(3), PE_NOERROR);
  EXPECT_STREQ(v.m_tweakableShaderParameterDefinitions[0].m_name.c_str(), "tint");
  EXPECT_EQ(v.m_tweakableShaderParameterDefinitions[2].m_parameterType, PSPT_UNKNOWN);
  EXPECT_EQ(v.m_tweakableShaderParameterDefinitions[2].m_dataType, PTYPEID_UNSET);
}

TEST(MaterialTest, CreatedInAClusterWithAZeroedBufferSharingTheDefinitions) {
  BindEffectClassDescriptors();
  PEffect effect;
  PEffectVariant v(&effect);
  ASSERT_EQ(ResizeShaderParameterDefinitions(v.m_tweakableShaderParameterDefinitions, 2), PE_NOERROR);
  const uint32_t header = sizeof(PParameterBuffer);
  // The three sizes are none at all, the bare header, and the header with 32 bytes of values.
  for (uint32_t size : {0u, header, header + 32}) {
    SCOPED_TRACE(size);
    v.m_tweakableParameterBufferSize = uint16_t(size);
    PCluster cluster;
    PMaterial* material = PMaterial::CreateInCluster(&v, &cluster);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_effectVariant, &v);
    EXPECT_EQ(material->m_remapFrom, nullptr);
    PParameterBuffer* buffer = material->m_parameterBuffer;
    EXPECT_EQ(buffer->m_parameterBufferSize, size);
    EXPECT_EQ(buffer->m_effectVariant, &v);
    // The buffer borrows the variant's array instead of copying it, so the variant has to outlive
    // the materials made from it.
    EXPECT_FALSE(buffer->m_tweakableShaderParameterDefinitions.isOwned());
    EXPECT_EQ(buffer->m_tweakableShaderParameterDefinitions.getCount(), 2u);
    EXPECT_EQ(buffer->m_tweakableShaderParameterDefinitions.m_els, v.m_tweakableShaderParameterDefinitions.m_els);
    const auto* values = reinterpret_cast<const unsigned char*>(buffer) + header;
    // Runs only for the largest size, where it checks the 32 bytes behind the header.
    for (uint32_t i = header; i < size; ++i) EXPECT_EQ(values[i - header], 0) << i;
  }
  // Each engine allocation failing in turn: null, and the cluster holds no
  // live object (a parameter buffer already made is deleted again).
  for (int64_t k = 0;; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k));
    PCluster cluster;
    PMaterial* material;
    int64_t injected;
    {
      // The inner scope limits the injected failure to the creation itself, and the count is read
      // before the guard goes away.
      PFailingAllocations failing(k, 1);
      material = PMaterial::CreateInCluster(&v, &cluster);
      injected = failing.injected();
    }
    // No failure was injected, so creation needs no more than k allocations and every one of them
    // has been tried. The bound of 2 makes sure that at least two were made to fail.
    if (injected == 0) {
      EXPECT_NE(material, nullptr);
      EXPECT_GE(k, 2);
      break;
    }
    EXPECT_EQ(material, nullptr);
    // The instance lists themselves may remain in the cluster; what counts is that no object in
    // them is still alive.
    for (PInstanceList* list : PListRange<PInstanceList>(cluster.getInstanceLists()))
      EXPECT_EQ(list->getLiveCount(), 0u);
  }
  // The cluster went away; the variant's definitions are intact.
  EXPECT_EQ(v.m_tweakableShaderParameterDefinitions.getCount(), 2u);
  // Destroying buffers that only borrowed the array must not have freed it.
  EXPECT_TRUE(v.m_tweakableShaderParameterDefinitions.isOwned());

  PSceneRenderPassType::RegisterBuiltInTypes();
  PSceneRenderPassType* opaque = PSceneRenderPassType::Find("Opaque");
  PSceneRenderPassType* shadow = PSceneRenderPassType::Find("Shadow");
  PMaterial material(&v, nullptr);
  struct Case {
    PSceneRenderPassType *from, *to, *asked, *looked;
  };
  // A type equal to the first argument of setRemap becomes the second, and any other passes
  // through unchanged. Null is an ordinary value on both sides: it can be remapped to shadow, and
  // opaque can be remapped to null.
  for (const Case& c : {Case{nullptr, nullptr, opaque, opaque}, Case{nullptr, shadow, nullptr, shadow},
                        Case{opaque, shadow, opaque, shadow}, Case{opaque, nullptr, opaque, nullptr},
                        Case{opaque, shadow, shadow, shadow}}) {
    material.setRemap(c.from, c.to);
    EXPECT_EQ(material.remap(c.asked), c.looked);
  }

  // The shader of a draw: pass of the remapped type, then the context variant's shader.
  ASSERT_EQ(v.m_sceneRenderPasses.resize(1), PE_NOERROR);
  // Only a shadow pass exists, so a request for opaque can succeed only through the remap.
  v.m_sceneRenderPasses[0].m_passType = shadow;
  ASSERT_EQ(v.m_sceneRenderPasses[0].m_shaders.resize(2), PE_NOERROR);
  material.setRemap(opaque, shadow);
  EXPECT_EQ(material.findShader(opaque, 1), &v.m_sceneRenderPasses[0].m_shaders[1]);
  EXPECT_EQ(material.findShader(opaque, 2), nullptr);  // past the shaders: no shader, no read
  // -1 is also what the context variant lookup answers on a miss, so its result can be passed on
  // directly.
  EXPECT_EQ(material.findShader(opaque, -1), nullptr);
  material.setRemap(nullptr, nullptr);
  // Index 0 is valid for the shadow pass, so the null comes from the missing opaque pass now that
  // the remap is gone.
  EXPECT_EQ(material.findShader(opaque, 0), nullptr);
}

}  // namespace
