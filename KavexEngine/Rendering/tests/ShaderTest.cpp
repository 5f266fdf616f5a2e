// Scene render pass types (registration order, run-time types, release),
// shaders, passes, programs and scene render passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderUsage.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"

namespace {

// Collects log output for as long as it lives. It installs itself as the current callback and puts
// the former one back when destroyed, so captures must end in the reverse order of their creation.
class LogCapture : public PTTYCallback {
 public:
  LogCapture() { m_previous = PTTYCallback::SetCurrent(this); }
  ~LogCapture() override { PTTYCallback::SetCurrent(m_previous); }
  int output(int, const char* text) override {
    // Appends, so a test that compares the whole text also proves that nothing else was printed in
    // between.
    m_text += text;
    return 0;
  }
  std::string m_text;

 private:
  PTTYCallback* m_previous;
};

// Registered first, so these end up at the back of the list: the last name here comes right after
// the engine's types, the first name is the final entry.
const char* const kGameTypes[16] = {
    "KV_OpaquePassCowMask",           "KV_OpaquePassNormal",          "KV_BlendNormalDepth",
    "KV_BlendAdditiveDepth",          "KV_BlendSubtractiveDepth",     "KV_BlendNormal",
    "KV_BlendAdditive",               "KV_BlendSubtractive",          "KV_CowMaskBlendNormalDepth",
    "KV_CowMaskBlendAdditiveDepth",   "KV_CowMaskBlendSubtractiveDepth", "KV_CowMaskBlendNormal",
    "KV_CowMaskBlendAdditive",        "KV_CowMaskBlendSubtractive",   "KV_TextureAtlas",
    "KV_BackgroundTiles"};
const char* const kTextTypes[7] = {"RenderText_AlphaBlend",          "RenderText_AlphaTest",
                                   "RenderText_HardEdges",           "RenderText_SoftEdges",
                                   "RenderText_SoftEdgesAndOutline", "RenderText_SoftEdgesAndShadow",
                                   "RenderText_SoftEdgesAndGlow"};

// Start-up order: the host's types, the engine's, the text module's.
void RegisterStartUpTypes() {
  // The type list is shared by the whole process and outlives a single test, so the set-up of
  // later tests must not register the names again.
  static bool done = false;
  if (done) return;
  done = true;
  // Static, so the types stay reachable for the rest of the run; the list links the objects
  // themselves.
  static std::vector<PSceneRenderPassType*> host;
  for (const char* name : kGameTypes) host.push_back(new PSceneRenderPassType(name, 0));
  PSceneRenderPassType::RegisterBuiltInTypes();
  for (const char* name : kTextTypes) host.push_back(new PSceneRenderPassType(name, 0));
}

// Follows the links from the head, so the result has the newest registration first.
std::vector<std::string> ListedNames() {
  std::vector<std::string> names;
  for (PSceneRenderPassType* t = PSceneRenderPassType::ListHead(); t; t = t->m_next) names.push_back(t->m_name);
  return names;
}

class PassTypeTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterStartUpTypes(); }
  // Drops the types a test made at run time, so the next test starts from the thirty start-up
  // types again.
  void TearDown() override { PSceneRenderPassType::ReleaseFreeList(); }
};

TEST_F(PassTypeTest, ThirtyTypesInRegistrationOrderNewestFirst) {
  const std::vector<std::string> names = ListedNames();
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(names.front(), "RenderText_SoftEdgesAndGlow");
  // The seven text types fill 0 to 6, newest first. The engine's seven follow at 7 to 13, with
  // "NULL" registered last and "Opaque" first, and the sixteen host types take 14 to 29.
  EXPECT_EQ(names[7], "NULL");
  EXPECT_EQ(names[13], "Opaque");
  EXPECT_EQ(names.back(), "KV_OpaquePassCowMask");
  PSceneRenderPassType::ResetLookupIndices();
  for (PSceneRenderPassType* t = PSceneRenderPassType::ListHead(); t; t = t->m_next) {
    EXPECT_EQ(t->m_lookupIndex, -1);
    EXPECT_EQ(t->m_isDynamic, 0);
  }
  // A second "Opaque" stays unlisted and is never found.
  PSceneRenderPassType again("Opaque", 0);
  // As it was not linked in, this local object can go out of scope at the end of the test without
  // leaving a dead entry in the list.
  EXPECT_EQ(ListedNames().size(), 30u);
  EXPECT_EQ(again.m_next, nullptr);
  EXPECT_NE(PSceneRenderPassType::Find("Opaque"), &again);
}

TEST_F(PassTypeTest, RunTimeTypesIgnoreCaseWarnOnceAndRelease) {
  PSceneRenderPassType* opaque = PSceneRenderPassType::Find("Opaque");
  // The qualified call below picks the base class's lookup by name; the unqualified one after it
  // uses the descriptor's own.
  auto* descriptor = PSceneRenderPassType::GetType();
  // The static lookup is exact; the one in use ignores case and creates nothing here.
  EXPECT_EQ(descriptor->PNamedSemanticDescriptorForType<PSceneRenderPassType>::getSemanticForString("opaque"),
            nullptr);
  EXPECT_EQ(descriptor->getSemanticForString("opaque"), opaque);
  EXPECT_EQ(ListedNames().size(), 30u);

  LogCapture log;
  // The flag is shared by the process, so it is cleared here to get the warning whatever ran
  // before.
  PSceneRenderPassType::WarningFlag() = false;
  PSceneRenderPassType* made = PSceneRenderPassType::FindOrCreateDynamic("MyGlowPass");
  ASSERT_NE(made, nullptr);
  // A type made at run time goes to the head of the same list as the registered ones, marked as
  // dynamic.
  EXPECT_EQ(PSceneRenderPassType::ListHead(), made);
  EXPECT_EQ(made->m_isDynamic, 1);
  EXPECT_EQ(PSceneRenderPassType::FindOrCreateDynamic("MYGLOWPASS"), made);
  // Creates another type but adds no text: the log compared below holds the warning for the first
  // name alone.
  ASSERT_NE(PSceneRenderPassType::FindOrCreateDynamic("Second"), nullptr);
  EXPECT_EQ(log.m_text,
            "PNamedSemanticDynamic::FindOrCreateDynamic : Performance warning - allocating freelist on demand for "
            "'MyGlowPass'.\n");

  struct Case {
    size_t length;
    bool made;
  };
  // 63 characters is the longest name accepted and 64 the first refused; 200 shows that a much
  // longer name is refused too and not cut short.
  for (const Case& c : {Case{63, true}, Case{64, false}, Case{200, false}}) {
    SCOPED_TRACE(c.length);
    const std::string name(c.length, 'q');
    PSceneRenderPassType* t = PSceneRenderPassType::FindOrCreateDynamic(name.c_str());
    EXPECT_EQ(t != nullptr, c.made);
    if (t) {
      EXPECT_EQ(std::string(t->m_name), name);
    }
    // Starts as a valid pointer, so the null expected for a refused name must have been written by
    // the call. For the accepted name the call finds the type made just above, so no second one is
    // added. The length passed includes the terminator, 64 for the 63 characters.
    void* resolved = opaque;
    const PResult r = PNamedSemanticDynamic<PSceneRenderPassType>::ResolveFixupForNamedSemanticPointer(
        &resolved, name.c_str(), uint32_t(name.size() + 1), PTypeFixupContext{});
    EXPECT_EQ(r, c.made ? PE_NOERROR : PE_NOT_FOUND);
    EXPECT_EQ(resolved, t);
  }
  // Thirty at start-up plus "MyGlowPass", "Second" and the name of 63 letters.
  EXPECT_EQ(ListedNames().size(), 33u);

  // Only the run-time types go: the registered ones keep their addresses, and the pool holds no
  // block afterwards. Pointers to released types, such as made, must not be used from here on.
  PSceneRenderPassType::ReleaseFreeList();
  EXPECT_EQ(ListedNames().size(), 30u);
  EXPECT_EQ(PSceneRenderPassType::Find("Opaque"), opaque);
  EXPECT_NE(PSceneRenderPassType::Find("KV_BackgroundTiles"), nullptr);
  EXPECT_EQ(PSceneRenderPassType::ValuePool().getBlockCount(), 0u);
  // The engine allocator gives no pool block: no type, and a stored name resolves with 19.
  {
    // This works because the release above emptied the pool, so the next type needs a fresh block.
    // With a block still held, a free slot could serve the request and no allocation would fail.
    PFailingAllocations failing(0);
    EXPECT_EQ(PSceneRenderPassType::FindOrCreateDynamic("Exhausted"), nullptr);
    void* resolved = opaque;
    EXPECT_EQ(PNamedSemanticDynamic<PSceneRenderPassType>::ResolveFixupForNamedSemanticPointer(
                  &resolved, "Exhausted", 10, PTypeFixupContext{}),
              PE_NOT_FOUND);
    EXPECT_EQ(resolved, nullptr);
    EXPECT_GE(failing.injected(), 1);
  }
  EXPECT_EQ(ListedNames().size(), 30u);
}

TEST_F(PassTypeTest, AllSemanticsReuseAnArrayOfTheRightCount) {
  PArray<PSceneRenderPassType*> all;
  ASSERT_EQ(PSceneRenderPassType::GetType()->getAllSemantics(all), PE_NOERROR);
  ASSERT_EQ(all.getCount(), 30u);
  // The address is kept to show that a second call with a matching count fills the same buffer and
  // does not allocate.
  PSceneRenderPassType** buffer = all.m_els;
  ASSERT_EQ(PSceneRenderPassType::GetType()->getAllSemantics(all), PE_NOERROR);
  EXPECT_EQ(all.m_els, buffer);
  EXPECT_STREQ(all[0]->m_name, "RenderText_SoftEdgesAndGlow");
  // Storage the array does not own, even of the right count: a new owned
  // buffer, the caller's left as it was.
  PSceneRenderPassType* external[30] = {};
  PArray<PSceneRenderPassType*> borrowed;
  borrowed.setToExternalArrayWrapper(external, 30);
  ASSERT_EQ(PSceneRenderPassType::GetType()->getAllSemantics(borrowed), PE_NOERROR);
  EXPECT_TRUE(borrowed.isOwned());
  EXPECT_NE(borrowed.m_els, external);
  EXPECT_EQ(external[0], nullptr);
  ASSERT_EQ(borrowed.getCount(), 30u);
  EXPECT_STREQ(borrowed[0]->m_name, "RenderText_SoftEdgesAndGlow");
  // No buffer for a new count: 13, the array as it was.
  ASSERT_EQ(all.resize(2), PE_NOERROR);
  buffer = all.m_els;
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(PSceneRenderPassType::GetType()->getAllSemantics(all), PE_OUT_OF_MEMORY);
  }
  EXPECT_EQ(all.getCount(), 2u);
  EXPECT_EQ(all.m_els, buffer);
}

// ---------------------------------------------------------------------------

TEST(ShaderTest, DefaultsAndLayoutWithoutDefinitions) {
  PShader shader;
  EXPECT_EQ(shader.m_parameterBufferFrequenciesRequired, 15u);
  EXPECT_EQ(shader.m_passes.getCount(), 0u);
  EXPECT_EQ(shader.m_parameterBufferSize, 0u);
  ASSERT_EQ(shader.layoutParameterBuffer(PClassLayoutInterface::GetDefault()), PE_NOERROR);
  // The header of a parameter buffer alone, rounded up to 16.
  EXPECT_EQ(shader.m_parameterBufferSize, (uint32_t(sizeof(PParameterBuffer)) + 15u) & ~15u);
  EXPECT_EQ(shader.m_parameterBufferSize % 16, 0u);

  PSceneRenderPass pass;
  // A new pass points at a real type named "NULL" and not at a null pointer, so its name can be
  // read without a check.
  EXPECT_EQ(pass.m_passType, PSceneRenderPassType::GetNullType());
  EXPECT_STREQ(pass.m_passType->m_name, "NULL");
  // The counts are unsigned, so one sum of zero covers all four arrays.
  EXPECT_EQ(pass.m_shaders.getCount() + pass.m_entryPoints.getCount() + pass.m_variantsFoldingTable.getCount() +
                pass.m_platforms.getCount(),
            0u);
}

TEST(ShaderTest, LayoutPlacesStreamsBeforeParameters) {
  PShader shader;
  // One unnamed stream and one parameter are enough to see the order; the layout call then fills
  // in the offsets and the total size.
  ASSERT_EQ(ResizeShaderStreamDefinitions(shader.m_streamDefinitionsForPasses, 1), PE_NOERROR);
  ASSERT_EQ(ResizeShaderParameterDefinitions(shader.m_parameterDefinitionsForPasses, 1), PE_NOERROR);
  ASSERT_EQ(SetShaderParameterDefinition(shader.m_parameterDefinitionsForPasses, 0, "tint", PSPT_CONSTANT,
                                         PTYPEID_FLOAT32X4, 0, 0, 0),
            PE_NOERROR);
  ASSERT_EQ(shader.layoutParameterBuffer(PClassLayoutInterface::GetDefault()), PE_NOERROR);
  const uint32_t header = sizeof(PParameterBuffer);
  const uint32_t streamEnd = header + sizeof(PShaderParameterCaptureBufferStream);
  // The stream record starts right after the header. The parameter is tested with "at least",
  // since alignment may leave a gap after the stream record.
  EXPECT_EQ(shader.m_streamDefinitionsForPasses[0].m_bufferLoc.m_offset, header);
  EXPECT_GE(shader.m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset, streamEnd);
  EXPECT_EQ(shader.m_parameterBufferSize % 16, 0u);
  // The parameter is four 32-bit floats, 16 bytes, and must fit whole inside the buffer.
  EXPECT_GE(shader.m_parameterBufferSize, uint32_t(shader.m_parameterDefinitionsForPasses[0].m_bufferLoc.m_offset) + 16);
}

TEST(ShaderTest, CopiesOwnTheirArraysEvenOverExternalStorage) {
  PShaderParameterCaptureBufferLocation external[2];
  external[0].m_offset = 48;
  external[1].m_offset = 72;
  PShader original;
  ASSERT_EQ(original.m_passes.resizeWithPreserve(1), PE_NOERROR);
  original.m_passes[0].m_leading = 0xABCD;
  // The pass now borrows the local array above. A copy that took over the bare pointer would
  // depend on storage that it does not own, so the test checks both ownership and address.
  original.m_passes[0].m_streamLocations.setToExternalArrayWrapper(external, 2);
  original.m_passes[0].m_state.m_importantState = 0x1;
  ASSERT_EQ(original.m_passes[0].m_vertexParameterLocation.m_parameterLocations.resizeWithPreserve(3), PE_NOERROR);
  original.m_passes[0].m_vertexParameterLocation.m_parameterCount[1] = 3;

  // On the heap so that it can be destroyed while the original is still there to be checked.
  auto* copy = new PShader(original);
  const PShaderPass& pass = copy->m_passes[0];
  EXPECT_TRUE(pass.m_streamLocations.isOwned());
  EXPECT_NE(pass.m_streamLocations.m_els, external);
  ASSERT_EQ(pass.m_streamLocations.getCount(), 2u);
  EXPECT_EQ(pass.m_streamLocations[1].m_offset, 72);
  EXPECT_EQ(pass.m_leading, 0xABCDu);
  EXPECT_EQ(pass.m_state.m_importantState, 1u);
  EXPECT_EQ(pass.m_vertexParameterLocation.m_parameterCount[1], 3);
  // Different addresses prove a deep copy: with a shared block, deleting the copy would free the
  // original's locations as well.
  EXPECT_NE(pass.m_vertexParameterLocation.m_parameterLocations.m_els,
            original.m_passes[0].m_vertexParameterLocation.m_parameterLocations.m_els);
  delete copy;  // the original's arrays stay intact
  EXPECT_EQ(original.m_passes[0].m_vertexParameterLocation.m_parameterLocations.getCount(), 3u);
  EXPECT_FALSE(original.m_passes[0].m_streamLocations.isOwned());

  // Growing an array of shaders keeps the old ones and adds defaults.
  PArray<PShader> shaders;
  ASSERT_EQ(shaders.resizeWithPreserve(2), PE_NOERROR);
  // Set to something other than the default of 15, so after growing to three the kept shader (2)
  // and the added one (15) can be told apart.
  shaders[1].m_parameterBufferFrequenciesRequired = 2;
  ASSERT_EQ(shaders.resizeWithPreserve(3), PE_NOERROR);
  EXPECT_EQ(shaders[1].m_parameterBufferFrequenciesRequired, 2u);
  EXPECT_EQ(shaders[2].m_parameterBufferFrequenciesRequired, 15u);
}

// Each allocation of a shader copy failing in turn: every array of the copy
// comes out whole or empty, never half-filled, and nothing leaks.
TEST(ShaderTest, CopiesUnderAFailingAllocatorAreWholeOrEmpty) {
  PShader original;
  ASSERT_EQ(original.m_passes.resizeWithPreserve(2), PE_NOERROR);
  for (PShaderPass& pass : original.m_passes) {
    ASSERT_EQ(pass.m_streamLocations.resizeWithPreserve(2), PE_NOERROR);
    ASSERT_EQ(pass.m_vertexParameterLocation.m_parameterLocations.resizeWithPreserve(3), PE_NOERROR);
  }
  ASSERT_EQ(original.m_parameterDefinitionsForPasses.resizeWithPreserve(2), PE_NOERROR);
  ASSERT_EQ(original.m_streamDefinitionsForPasses.resizeWithPreserve(1), PE_NOERROR);
  // An empty array passes whatever its pointer is; otherwise the count must be the full one and
  // there must be a buffer behind it.
  auto wholeOrEmpty = [](uint32_t count, const void* elements, uint32_t whole) {
    return count == 0 || (count == whole && elements != nullptr);
  };
  bool ranThrough = false;
  int64_t failedCopies = 0;
  // Run k lets k allocations through and fails the next. The loop ends with the first run in which
  // nothing failed, as k has then passed the last allocation; the bound of 200 stops a copy that
  // would keep failing.
  for (int64_t k = 0; k < 200 && !ranThrough; ++k) {
    PFailingAllocations failing(k, 1);
    PShader copy(original);
    ranThrough = failing.injected() == 0;
    failedCopies += ranThrough ? 0 : 1;
    SCOPED_TRACE("allocation " + std::to_string(k) + " failing");
    EXPECT_TRUE(wholeOrEmpty(copy.m_passes.getCount(), copy.m_passes.m_els, 2));
    // When the passes array itself failed there are no passes to visit. Otherwise each pass may
    // have lost one of its own arrays while its neighbour is complete.
    for (const PShaderPass& pass : copy.m_passes) {
      EXPECT_TRUE(wholeOrEmpty(pass.m_streamLocations.getCount(), pass.m_streamLocations.m_els, 2));
      const auto& locations = pass.m_vertexParameterLocation.m_parameterLocations;
      EXPECT_TRUE(wholeOrEmpty(locations.getCount(), locations.m_els, 3));
    }
    EXPECT_TRUE(wholeOrEmpty(copy.m_parameterDefinitionsForPasses.getCount(),
                             copy.m_parameterDefinitionsForPasses.m_els, 2));
    EXPECT_TRUE(wholeOrEmpty(copy.m_streamDefinitionsForPasses.getCount(), copy.m_streamDefinitionsForPasses.m_els, 1));
    if (ranThrough) {
      // The run without a failure must give the full copy, or a copy that came out empty each time
      // would satisfy the checks above.
      EXPECT_EQ(copy.m_passes.getCount(), 2u);
      EXPECT_EQ(copy.m_passes[1].m_vertexParameterLocation.m_parameterLocations.getCount(), 3u);
    }
  }
  EXPECT_TRUE(ranThrough);
  // Counted by hand: one for the passes, two for each of the two passes (stream and parameter
  // locations), one for the parameter definitions and one for the stream definitions, 1 + 4 + 1 +
  // 1 = 7. A new array in a shader or pass changes this number if this test fills it.
  EXPECT_EQ(failedCopies, 7) << "one failure for each array the copy allocates";
}

// An assignment whose new block cannot be had leaves the target empty (no
// passes, no locations, no bindings); what needs no block is still copied.
TEST(ShaderTest, AssignmentsWithoutABlockLeaveTheTargetEmpty) {
  // Only the address matters: the row compares it after the assignment and does not read through
  // it.
  auto* program = reinterpret_cast<PShaderVertexProgram*>(0x40);
  struct Row {
    const char* name;
    // Each row builds a source and a target of different counts, so the assignment cannot keep the
    // target's block and has to ask for a new one. A row with equal counts might not allocate and
    // so would not reach the failure.
    std::function<uint32_t()> assignUnderFailure;  // the target's count after
  };
  const Row rows[] = {
      {"passes: two assigned from one",
       [] {
         PArray<PShaderPass> source, target;
         EXPECT_EQ(source.resizeWithPreserve(1), PE_NOERROR);
         EXPECT_EQ(target.resizeWithPreserve(2), PE_NOERROR);
         // Created after the arrays are filled, so that the one failure hits the assignment and
         // not the set-up. The same order is kept in the other rows.
         PFailingAllocations failing(0, 1);
         target = source;
         EXPECT_EQ(failing.injected(), 1);
         EXPECT_EQ(target.m_els, nullptr);
         return target.getCount();
       }},
      {"a pass with three stream locations",
       [program] {
         PShaderPass source, target;
         source.m_leading = 7;
         source.setVertexProgram(program);
         EXPECT_EQ(source.m_streamLocations.resizeWithPreserve(2), PE_NOERROR);
         EXPECT_EQ(target.m_streamLocations.resizeWithPreserve(3), PE_NOERROR);
         PFailingAllocations failing(0, 1);
         target = source;
         EXPECT_EQ(failing.injected(), 1);
         EXPECT_EQ(target.m_leading, 7u);
         EXPECT_EQ(target.m_vertexProgram, program);
         return target.m_streamLocations.getCount();
       }},
      {"a location table with three records",
       [] {
         PShaderPassParameterLocationTypes source, target;
         source.m_parameterStart[2] = 1;
         source.m_parameterCount[2] = 1;
         EXPECT_EQ(source.m_parameterLocations.resizeWithPreserve(2), PE_NOERROR);
         EXPECT_EQ(target.m_parameterLocations.resizeWithPreserve(3), PE_NOERROR);
         PFailingAllocations failing(0, 1);
         target = source;
         EXPECT_EQ(failing.injected(), 1);
         EXPECT_EQ(target.m_parameterStart[2], 1);
         EXPECT_EQ(target.m_parameterCount[2], 1);
         return target.m_parameterLocations.getCount();
       }},
      {"a scene pass whose shaders cannot be copied",
       [] {
         // The shaders are the first array to be allocated, so the single failure falls on them
         // and the folding table, asked for next, gets its block.
         PSceneRenderPass source, target;
         EXPECT_EQ(source.m_shaders.resizeWithPreserve(1), PE_NOERROR);
         EXPECT_EQ(source.m_variantsFoldingTable.resizeWithPreserve(2), PE_NOERROR);
         EXPECT_EQ(target.m_shaders.resizeWithPreserve(2), PE_NOERROR);
         source.m_platformsAreInclude = true;
         PFailingAllocations failing(0, 1);
         target = source;
         EXPECT_EQ(failing.injected(), 1);
         EXPECT_EQ(target.m_variantsFoldingTable.getCount(), 2u);  // the next array is copied
         EXPECT_TRUE(target.m_platformsAreInclude);
         return target.m_shaders.getCount();
       }},
      {"a segment context with three bindings",
       [] {
         PMeshInstanceSegmentStreamBinding binding;
         PMeshInstanceSegmentContext source, target;
         source.m_cachedShaderIndex = 4;
         // The same binding may be added more than once; only the counts of 2 and 3 matter here.
         for (int i = 0; i < 2; ++i) EXPECT_EQ(source.addStreamBinding(&binding), PE_NOERROR);
         for (int i = 0; i < 3; ++i) EXPECT_EQ(target.addStreamBinding(&binding), PE_NOERROR);
         PFailingAllocations failing(0, 1);
         target = source;
         EXPECT_EQ(failing.injected(), 1);
         EXPECT_EQ(target.m_cachedShaderIndex, 4);
         return target.m_streamBindings.getCount();
       }},
      {"a node context with a three-word key",
       [] {
         PNodeContext source, target;
         source.m_firstWord = 5;
         for (PUInt32 w : {1u, 2u, 3u}) EXPECT_EQ(source.m_packedSwitches.add(w), PE_NOERROR);
         for (PUInt32 w : {4u, 5u}) EXPECT_EQ(target.m_packedSwitches.add(w), PE_NOERROR);
         // Two failures: the first is used up by the assignment, the second by the copy
         // constructed after it.
         PFailingAllocations failing(0, 2);
         target = source;
         PNodeContext copy(source);  // a copy too: no key
         EXPECT_EQ(failing.injected(), 2);
         EXPECT_EQ(target.m_firstWord, 5u);
         EXPECT_EQ(copy.m_firstWord, 5u);
         // The sum is zero only if both the assigned context and the copied one have no key.
         return target.m_packedSwitches.getCount() + copy.m_packedSwitches.getCount();
       }},
      {"an effect: its variants and context-variant keys",
       [] {
         PEffect source, target;
         auto* variant = reinterpret_cast<PEffectVariant*>(0x50);
         for (int i = 0; i < 2; ++i) EXPECT_EQ(source.m_effectVariants.add(variant), PE_NOERROR);
         EXPECT_EQ(source.m_contextVariantSwitches.resizeWithPreserve(2), PE_NOERROR);
         EXPECT_EQ(target.m_effectVariants.add(variant), PE_NOERROR);
         EXPECT_EQ(target.m_contextVariantSwitches.resizeWithPreserve(3), PE_NOERROR);
         source.m_maxLightCount = 4;
         // With no limit given the failures go on, so both arrays of the effect fail, while the
         // plain light count still comes across.
         PFailingAllocations failing(0);
         target = source;
         EXPECT_EQ(target.m_maxLightCount, 4u);
         EXPECT_EQ(target.m_effectVariants.m_els, nullptr);
         return target.m_effectVariants.getCount() + target.m_contextVariantSwitches.getCount();
       }},
  };
  // The rows share no state, so each can be read, moved or dropped by itself; the trace names the
  // row that failed.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.assignUnderFailure(), 0u);
  }
}

// Growing an array of shaders or passes without memory: 13, unchanged. An
// entry point or a parameter name that cannot be copied is null in a copy
// and the old text in an assignment; the other fields are copied.
TEST(ShaderTest, ResizesAndTextsWithoutMemory) {
  // Everything is filled here, before the failing scope, since an allocation inside it would fail
  // as well. Each value set now is compared again after the scope to prove that nothing was
  // disturbed.
  PArray<PShader> shaders;
  ASSERT_EQ(shaders.resizeWithPreserve(1), PE_NOERROR);
  shaders[0].m_parameterBufferSize = 32;
  PArray<PShaderPass> passes;
  ASSERT_EQ(passes.resizeWithPreserve(2), PE_NOERROR);
  PShaderPassInfo source, target;
  source.m_vertexProfile = 3;
  source.m_vertexEntryPoint = "vs_new";
  target.m_vertexEntryPoint = "vs_old";
  PShaderParameterDefinition definition, assigned;
  definition.m_name = "tint";
  definition.m_arrayElementCount = 4;
  definition.m_constantBufferLocation = 48;
  assigned.m_name = "old";
  PArray<PSceneRenderPass> scenePasses;
  ASSERT_EQ(scenePasses.resizeWithPreserve(2), PE_NOERROR);
  ASSERT_EQ(scenePasses[1].m_shaders.resizeWithPreserve(1), PE_NOERROR);
  PArray<PMaterialSwitch> switches;
  ASSERT_EQ(switches.resizeWithPreserve(1), PE_NOERROR);
  switches[0].m_name = "blend";
  PArray<PSceneRenderPass*> passPointers;
  ASSERT_EQ(passPointers.resizeWithPreserve(1), PE_NOERROR);
  passPointers[0] = &scenePasses[1];
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(shaders.resizeWithPreserve(3), PE_OUT_OF_MEMORY);
    // Shrinking from two to one needs a new block too, so it can fail just like growing and then
    // leaves both passes in place.
    EXPECT_EQ(passes.resizeWithPreserve(1), PE_OUT_OF_MEMORY);
    EXPECT_EQ(scenePasses.resizeWithPreserve(3), PE_OUT_OF_MEMORY);
    EXPECT_EQ(switches.resizeWithPreserve(2), PE_OUT_OF_MEMORY);
    EXPECT_EQ(passPointers.resizeWithPreserve(4), PE_OUT_OF_MEMORY);
    // A new copy has no earlier text to fall back on, so its entry point is null. The assignment
    // below has one and keeps "vs_old", although it takes the profile of 3 from the source.
    PShaderPassInfo copy(source);
    EXPECT_EQ(copy.m_vertexEntryPoint.c_str(), nullptr);
    EXPECT_EQ(copy.m_vertexProfile, 3u);
    target = source;
    PShaderParameterDefinition copied(definition);
    EXPECT_EQ(copied.m_name.c_str(), nullptr);
    EXPECT_EQ(copied.m_arrayElementCount, 4u);
    assigned = definition;
  }
  EXPECT_STREQ(assigned.m_name.c_str(), "old");
  EXPECT_EQ(assigned.m_constantBufferLocation, 48u);
  ASSERT_EQ(shaders.getCount(), 1u);
  EXPECT_EQ(shaders[0].m_parameterBufferSize, 32u);
  EXPECT_EQ(passes.getCount(), 2u);
  EXPECT_STREQ(target.m_vertexEntryPoint.c_str(), "vs_old");
  EXPECT_EQ(target.m_vertexProfile, 3u);
  ASSERT_EQ(scenePasses.getCount(), 2u);
  EXPECT_EQ(scenePasses[1].m_shaders.getCount(), 1u);
  ASSERT_EQ(switches.getCount(), 1u);
  EXPECT_STREQ(switches[0].m_name.c_str(), "blend");
  ASSERT_EQ(passPointers.getCount(), 1u);
  EXPECT_EQ(passPointers[0], &scenePasses[1]);

  // A scene pass copied while one array's storage cannot be had: that
  // array empty, the others copied.
  PSceneRenderPass pass;
  pass.m_platformsAreInclude = true;
  ASSERT_EQ(pass.m_shaders.resizeWithPreserve(2), PE_NOERROR);
  ASSERT_EQ(pass.m_variantsFoldingTable.resizeWithPreserve(3), PE_NOERROR);
  ASSERT_EQ(pass.m_platforms.resizeWithPreserve(1), PE_NOERROR);
  ASSERT_EQ(pass.m_platforms[0].assign("gl"), PE_NOERROR);
  // Exactly one failure, which falls on the shaders as the first array copied. The guard stays
  // alive to the end of the test, but later allocations go through.
  PFailingAllocations failing(0, 1);
  PSceneRenderPass copy(pass);
  EXPECT_EQ(failing.injected(), 1);
  EXPECT_EQ(copy.m_shaders.getCount(), 0u);
  EXPECT_EQ(copy.m_shaders.m_els, nullptr);
  EXPECT_EQ(copy.m_variantsFoldingTable.getCount(), 3u);
  ASSERT_EQ(copy.m_platforms.getCount(), 1u);
  EXPECT_STREQ(copy.m_platforms[0].c_str(), "gl");
  EXPECT_TRUE(copy.m_platformsAreInclude);
}

TEST(ShaderTest, StreamDefinitionLookups) {
  PShader shader;
  // Three definitions of which only the last two are set, so the first can show how an unset one
  // is treated.
  ASSERT_EQ(ResizeShaderStreamDefinitions(shader.m_streamDefinitionsForPasses, 3), PE_NOERROR);
  auto* st = reinterpret_cast<PRenderDataType*>(0x1000);
  ASSERT_EQ(SetShaderStreamDefinition(shader.m_streamDefinitionsForPasses, 1, st, "uv", PTYPEID_FLOAT32X2, 0),
            PE_NOERROR);
  ASSERT_EQ(SetShaderStreamDefinition(shader.m_streamDefinitionsForPasses, 2, st, "uv2", PTYPEID_FLOAT32X2, 1),
            PE_NOERROR);
  // Element 0 keeps a null render type and no name.
  EXPECT_EQ(shader.findStreamDefinitionByRenderType(nullptr), nullptr);
  // Two definitions share this render type; the search gives the lower index.
  EXPECT_EQ(shader.findStreamDefinitionByRenderType(st), &shader.m_streamDefinitionsForPasses[1]);
  EXPECT_EQ(shader.findStreamDefinitionByName("uv2"), &shader.m_streamDefinitionsForPasses[2]);
  EXPECT_EQ(shader.findStreamDefinitionByName(nullptr), nullptr);
  EXPECT_EQ(shader.findStreamDefinitionByName("position"), nullptr);
}

TEST(ShaderTest, SourceEntryAlwaysTakesNewStorage) {
  PString code("void main() {}");
  PShaderSource source(code);
  // The source keeps the address of the string and not a copy of its text, so the string must
  // outlive it.
  EXPECT_EQ(source.m_code, &code);
  EXPECT_EQ(source.m_profile, 0u);
  ASSERT_EQ(source.setEntry("main"), PE_NOERROR);
  const char* first = source.m_entry.c_str();
  // The entry is set from its own text. The new copy has to be made before the old block is
  // released, or the call would read freed memory; the differing addresses show that a new block
  // was taken.
  ASSERT_EQ(source.setEntry(first), PE_NOERROR);
  EXPECT_STREQ(source.m_entry.c_str(), "main");
  EXPECT_NE(source.m_entry.c_str(), first);
  // A copy that cannot be had: 13, the entry as it was.
  for (int64_t k : {0, 1}) {
    PFailingAllocations failing(k, 1);
    const PResult r = source.setEntry("vs_other");
    if (failing.injected() == 0) break;  // one block was enough
    EXPECT_EQ(r, PE_OUT_OF_MEMORY) << k;
    EXPECT_STREQ(source.m_entry.c_str(), "main") << k;
  }
  // External text is never freed; clearing just drops it.
  alignas(2) static const char external[] = "vs_main";
  ASSERT_EQ(source.m_entry.setToExternalBuffer(external), PE_NOERROR);
  // Null as an entry is not an error: it clears the text and reports success.
  ASSERT_EQ(source.setEntry(nullptr), PE_NOERROR);
  EXPECT_EQ(source.m_entry.c_str(), nullptr);
  EXPECT_STREQ(external, "vs_main");
}

TEST(ShaderTest, ProgramsBuiltByReflectionReadTheTextFallback) {
  BindShaderClassDescriptors();
  PShaderPassGL::BindClassDescriptor();  // a GL class: the back end's start-up binds it
  // Raw storage of the right size and alignment. The descriptor builds the program in place, so
  // the test must run the destructor itself and there is nothing to free.
  alignas(16) unsigned char memory[sizeof(PShaderVertexProgram)];
  PClassDescriptor* stringClass = PString::GetClassDescriptor();
  // The string class's fallback is shared by the process. It is saved here and put back below,
  // because the one installed meanwhile is a local that dies with this test.
  PBase* previous = stringClass->getFallbackObject();
  PString fallback("void main() { gl_Position = gl_Vertex; }");
  stringClass->setFallbackObject(reinterpret_cast<PBase*>(&fallback));
  ASSERT_TRUE(PShaderVertexProgram::GetClassDescriptor()->constructInstance(memory));
  auto* program = reinterpret_cast<PShaderVertexProgram*>(memory);
  // A program built by reflection is given no source text, so it refers to the fallback object
  // itself: the addresses are equal, not just the texts.
  EXPECT_EQ(program->m_source.m_code, &fallback);
  EXPECT_EQ(program->m_binding.m_profile, uint32_t(CG_PROFILE_UNKNOWN));
  EXPECT_EQ(program->m_binding.m_program, nullptr);
  program->~PShaderVertexProgram();
  // Given no memory: success, and nothing built.
  EXPECT_TRUE(PShaderVertexProgram::GetClassDescriptor()->constructInstance(nullptr));
  EXPECT_TRUE(PShaderPassGL::GetClassDescriptor()->constructInstance(nullptr));
  stringClass->setFallbackObject(previous);

  // Members as clusters name them, in order.
  std::vector<std::string> members;
  // The visit order is part of what is compared, so reordering, renaming or adding a bound member
  // of the pass changes the result here.
  PShaderPassGL::GetClassDescriptor()->foreachDataMember([&](PClassDataMember* m) { members.push_back(m->m_name); });
  EXPECT_EQ(members, (std::vector<std::string>{"m_state", "m_vertexParameterLocation", "m_fragmentParameterLocation",
                                               "m_vertexTexParameterLocation", "m_fragmentTexParameterLocation"}));
}

}  // namespace

// ---------------------------------------------------------------------------
// Usage statistics

namespace {

TEST(ShaderUsageTest, CountsReportLargestFirstAndReset) {
  // This test has no fixture to register the types, and the lookup of "Opaque" below needs them
  // even when the test runs alone.
  PSceneRenderPassType::RegisterBuiltInTypes();
  PEffect effect;
  PEffectVariant named(&effect), plain(&effect);
  PMaterialSwitch blend;
  blend.m_name = "Blend";
  blend.m_value = "Additive";
  ASSERT_EQ(named.m_switches.add(blend), PE_NOERROR);
  // The value alone does not make a switch printable: the report below shows "Blend" and no trace
  // of "x".
  PMaterialSwitch unnamed;  // no name: not printed
  unnamed.m_value = "x";
  ASSERT_EQ(named.m_switches.add(unnamed), PE_NOERROR);
  for (PEffectVariant* v : {&named, &plain}) {
    // Each variant gets one pass with two shaders, so a counter is identified by the pass together
    // with one of its shaders.
    ASSERT_EQ(v->m_sceneRenderPasses.resize(1), PE_NOERROR);
    v->m_sceneRenderPasses[0].m_passType = PSceneRenderPassType::Find("Opaque");
    ASSERT_EQ(v->m_sceneRenderPasses[0].m_shaders.resize(2), PE_NOERROR);
  }
  PSceneRenderPass& a = named.m_sceneRenderPasses[0];
  PSceneRenderPass& b = plain.m_sceneRenderPasses[0];

  PSceneRenderPassUsageStats::Map map;
  // The named variant goes in first but is used less, so the report can only list the plain one
  // first by sorting on the counts.
  ASSERT_EQ(PSceneRenderPassUsageStats::addSceneRenderPass(map, &named, &a), PE_NOERROR);
  ASSERT_EQ(PSceneRenderPassUsageStats::addSceneRenderPass(map, &plain, &b), PE_NOERROR);
  EXPECT_EQ(PSceneRenderPassUsageStats::findCounter(map, &a, &b.m_shaders[0]), nullptr);  // another pass's shader

  // Counted only while a map is installed.
  PSceneRenderPassUsageStats::CountUse(&a, &a.m_shaders[1]);
  // The use just above went nowhere, because adding a pass to a map does not install that map.
  EXPECT_EQ(*PSceneRenderPassUsageStats::findCounter(map, &a, &a.m_shaders[1]), 0);
  PSceneRenderPassUsageStats::SetActiveMap(&map);
  for (int i = 0; i < 30; ++i) PSceneRenderPassUsageStats::CountUse(&b, &b.m_shaders[0]);
  for (int i = 0; i < 6; ++i) PSceneRenderPassUsageStats::CountUse(&a, &a.m_shaders[1]);
  // Uninstalled before the checks. The map is local to this test, so it must not stay active once
  // the test ends.
  PSceneRenderPassUsageStats::SetActiveMap(nullptr);
  // A pass already in the map is refused, and its counter keeps the 6 uses; adding it again must
  // not start it from zero.
  EXPECT_EQ(PSceneRenderPassUsageStats::addSceneRenderPass(map, &named, &a), PE_NAME_EXISTS);
  EXPECT_EQ(*PSceneRenderPassUsageStats::findCounter(map, &a, &a.m_shaders[1]), 6);

  LogCapture log;
  // No frames means no average: nothing is printed, and the counters survive, as the next report
  // still shows them.
  PSceneRenderPassUsageStats::report(map, 0);
  EXPECT_EQ(log.m_text, "");
  // The averages are uses divided by frames: 30 / 60 = 0.5 and 6 / 60 = 0.1. The index printed is
  // the shader's place in its pass, 0 for the first line and 1 for the second. The two shaders
  // without uses get no line.
  PSceneRenderPassUsageStats::report(map, 60);
  EXPECT_EQ(log.m_text,
            "Shader usage statistics averaged over 60 frames\n"
            "MatSwitches: SceneRenderPass:Opaque ContextVariantIndex:0 Usage:0.500000\n"
            "MatSwitches: Blend SceneRenderPass:Opaque ContextVariantIndex:1 Usage:0.100000\n");
  // Printing a report sets the counters back to zero but keeps the entries, so the counter is
  // still found.
  EXPECT_EQ(*PSceneRenderPassUsageStats::findCounter(map, &b, &b.m_shaders[0]), 0);
  log.m_text.clear();
  PSceneRenderPassUsageStats::report(map, 60);
  // With no uses since the last report even the heading is left out.
  EXPECT_EQ(log.m_text, "");
}

TEST(ShaderUsageTest, AClusterAddsEveryPassOfItsVariants) {
  // Bound first, because the cluster's instance list is made from the variant's class descriptor.
  BindEffectClassDescriptors();
  PEffect effect;
  PCluster cluster;
  PInstanceList* list = cluster.allocateInstanceList(2, PEffectVariant::GetClassDescriptor());
  ASSERT_NE(list, nullptr);
  for (uint32_t i = 0; i < 2; ++i) {
    // The list supplies room for two variants; each is constructed in its own slot before it is
    // used.
    auto* v = new (list->getObject(i)) PEffectVariant(&effect);
    ASSERT_EQ(v->m_sceneRenderPasses.resize(2), PE_NOERROR);
  }
  PSceneRenderPassUsageStats::Map map;
  ASSERT_EQ(PSceneRenderPassUsageStats::addCluster(map, cluster), PE_NOERROR);
  // Two variants with two passes each give four entries, although none of these passes has a
  // shader.
  EXPECT_EQ(map.getCount(), 4u);
  // Adding the same cluster again stops on passes that are already known, just as adding a single
  // pass twice does.
  EXPECT_EQ(PSceneRenderPassUsageStats::addCluster(map, cluster), PE_NAME_EXISTS);
}

}  // namespace
