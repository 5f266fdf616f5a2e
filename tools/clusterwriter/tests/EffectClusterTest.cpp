// Effects written as cluster files by the object writer and loaded back:
// every reflected value equal, through arrays nested in array elements;
// damaged files refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PShadowCaster.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/EffectBuilder.h"
#include "clusterwriter/ObjectWriter.h"
#include "kxplat/Spawn.h"

#include <unistd.h>

namespace {

using Kavex::PSerialization::PStreamReaderMemory;
using Kavex::PSerialization::PUtilitySerialization;
using Kavex::PSerialization::PBinary::loadClusterFromStream;

// Starts the engine once before the first test and stops it after the last. The modules and the
// rendering part are put in place before Initialize, so they exist when the engine starts.
class Engine : public ::testing::Environment {
 public:
  void SetUp() override {
    PUtilitySerialization::GetModule();
    PGeometry::PUtilityGeometry::GetModule();
    PRendering::Install();
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  }
  void TearDown() override { PEngine::Terminate(); }
};
// The initializer of this constant registers the environment before main runs the tests.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new Engine);

const char* kVertex = "attribute vec2 position; attribute vec4 mask; uniform vec4 scale; uniform vec4 offsets[3];\n"
                      "void main() { gl_Position = vec4(position * scale.xy + offsets[1].xy, 0.0, 1.0) * mask; }\n";
const char* kFragment = "uniform vec4 tint; uniform sampler2D image;\n"
                        "void main() { gl_FragColor = tint * texture2D(image, vec2(0.5)); }\n";

// The position stream gets its render data type from its name, while mask names its type outright.
// The blend values are set so that the loaded state can be compared with known numbers, not just
// with defaults.
kxcw::EffectPassDesc Pass(const char* type) {
  kxcw::EffectPassDesc pass;
  pass.passType = type;
  pass.vertexSource = kVertex;
  pass.fragmentSource = kFragment;
  pass.streams = {{"position", PTYPEID_FLOAT32X2}, {"mask", PTYPEID_FLOAT32X4, "KV_ColorMask"}};
  pass.parameters = {{"scale", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 0, 3, kxcw::Stage::Vertex},
                     {"offsets", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 3, 1, kxcw::Stage::Vertex},
                     {"tint", PSPT_CONSTANT, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment},
                     {"image", 66, 52, 0, 1, kxcw::Stage::Fragment}};
  pass.state.m_importantState = 1;
  pass.state.m_blendSourceColor = 0x302;
  pass.state.m_blendColor = qmt::Vectormath::Scalar::Aos::Vector4(0.25f, 0.5f, 0.75f, 1.0f);
  return pass;
}

// Compares two objects of a class member by member: values byte for byte
// (container counts without their ownership bit), arrays element by element,
// pointers to objects by what they point at, pointers to named values by
// identity. `where` names the first difference.
class Equal {
 public:
  // Compares the class's own members, then those of its parents. The pair is noted before its
  // members are visited, so a cycle, such as effect to variant and back to effect, ends here. A
  // repeated pair counts as equal because its first visit reports the difference. Pairs are stored
  // rather than single objects, so one object met against two partners is compared with both.
  bool objects(const PBase* a, const PBase* b, PClassDescriptor* cls, const std::string& path) {
    if (!m_seen.insert({a, b}).second) return true;
    for (PClassDescriptor* c = cls; c; c = c->getParent()) {
      bool ok = true;
      c->foreachDataMember([&](PClassDataMember* m) {
        // The visit of the members goes on after a difference; the flag turns the remaining calls
        // into no-ops, so that where keeps the first path.
        if (ok) ok = member(a, b, m, path + "." + m->getName());
      });
      if (!ok) return false;
    }
    return true;
  }
  std::string where;

 private:
  bool differ(const std::string& path) {
    where = path;
    return false;
  }
  // Two nulls are equal, one null is a difference. With a class descriptor the objects pointed at
  // are compared; without one the pointer stands for an engine-wide named value, and both sides
  // must hold the same address.
  bool pointer(const void* a, const void* b, PType* type, const std::string& path) {
    if (!a || !b) return a == b ? true : differ(path + " (null on one side)");
    PClassDescriptor* k = type ? type->asClassDescriptor() : nullptr;
    if (!k) return a == b ? true : differ(path + " (another named value)");
    // A stored pointer leads to the start of the object, while members are read from its PBase
    // part, so the class's offset to that base is added.
    return objects(reinterpret_cast<const PBase*>(static_cast<const unsigned char*>(a) + k->m_offsetToBase),
                   reinterpret_cast<const PBase*>(static_cast<const unsigned char*>(b) + k->m_offsetToBase), k, path);
  }
  // Arrays with storage of their own are handled first. What remains is a single value or a fixed
  // array inside the object, and both run through the second loop, with n = 1 for the single
  // value.
  bool member(const PBase* a, const PBase* b, PClassDataMember* m, const std::string& path) {
    PType* type = m->getType(a);
    PClassDescriptor* k = type ? type->asClassDescriptor() : nullptr;
    const uint32_t n = m->m_arrayKind == PArrayKindFixed ? m->m_fixedCount : 1;
    if (m->m_arrayKind == PArrayKindElementStorage) {
      PClassDataMemberArray* array = m->asArray();
      const uint32_t count = array->getCount(a);
      // Unequal counts end the comparison before an element is read, so the loop can't run past
      // the shorter array.
      if (count != array->getCount(b)) return differ(path + " (count)");
      auto* x = static_cast<const unsigned char*>(array->getArrayStart(a));
      auto* y = static_cast<const unsigned char*>(array->getArrayStart(b));
      for (uint32_t i = 0; i < count; ++i) {
        const std::string at = path + "[" + std::to_string(i) + "]";
        if (m->isPointer()) {
          const void *p = nullptr, *q = nullptr;
          // Copies the pointer's bytes out, which avoids reading the raw storage through a pointer
          // type it may not have.
          std::memcpy(&p, x + i * sizeof(void*), sizeof p);
          std::memcpy(&q, y + i * sizeof(void*), sizeof q);
          if (!pointer(p, q, type, at)) return false;
        } else if (k) {
          // Element i starts at i times the class size, and its PBase part lies the offset further
          // on. The product is formed in 64 bits so that it can't wrap.
          const uint64_t step = uint64_t(i) * k->getSize() + k->m_offsetToBase;
          if (!objects(reinterpret_cast<const PBase*>(x + step), reinterpret_cast<const PBase*>(y + step), k, at))
            return false;
        } else if (std::memcmp(x + i * type->getSize(), y + i * type->getSize(), type->getSize()) != 0) {
          return differ(at);
        }
      }
      return true;
    }
    const unsigned char* x = m->getAddress(a);
    const unsigned char* y = m->getAddress(b);
    for (uint32_t i = 0; i < n; ++i) {
      // The index goes into the path for real arrays alone, so a plain member is reported without
      // a misleading [0].
      const std::string at = n > 1 ? path + "[" + std::to_string(i) + "]" : path;
      if (m->isPointer()) {
        const void *p = nullptr, *q = nullptr;
        std::memcpy(&p, x + i * sizeof(void*), sizeof p);
        std::memcpy(&q, y + i * sizeof(void*), sizeof q);
        if (!pointer(p, q, type, at)) return false;
      } else if (k) {
        const uint64_t step = uint64_t(i) * k->getSize() + k->m_offsetToBase;
        if (!objects(reinterpret_cast<const PBase*>(x + step), reinterpret_cast<const PBase*>(y + step), k, at))
          return false;
      } else {
        const uint32_t size = m->getStorageSize();
        uint32_t u = 0, v = 0;
        // A masked 32-bit count keeps ownership in its top bit, which differs by design: built
        // arrays own their storage, loaded ones don't. For 0x80000003 against 3 the XOR is
        // 0x80000000, the mask leaves 0, and the counts are equal; 3 against 2 leaves 1 and
        // differs.
        if (size == 4 && m->findAnnotation(&PAnnotationSemantic::s_writeMask)) {
          std::memcpy(&u, x, 4);
          std::memcpy(&v, y, 4);
          if ((u ^ v) & 0x7FFFFFFFu) return differ(at);
        } else if (std::memcmp(x + i * size, y + i * size, size) != 0) {
          return differ(at);
        }
      }
    }
    return true;
  }
  // Kept for the lifetime of the comparer, so pairs found equal in one call are not walked again
  // in the next.
  std::set<std::pair<const PBase*, const PBase*>> m_seen;
};

// The stream reads straight from the vector's memory, so the bytes have to stay alive and
// unchanged until the load returns.
PResult Load(const std::vector<uint8_t>& bytes, PCluster& cluster) {
  PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
  return loadClusterFromStream(stream, cluster);
}

// Takes the first object of the first non-empty list of exactly this class, or null when there is
// none. The cluster owns the result, so it is gone after cluster.clear().
PEffect* FindEffect(PCluster& cluster) {
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists()))
    if (l->getClass() == PEffect::GetClassDescriptor() && l->getObjectCount()) return static_cast<PEffect*>(l->getObject(0));
  return nullptr;
}

// The variants differ in their numbers of switches and passes (one and two, then two and one), so
// arrays nested in array elements must keep lengths of their own.
kxcw::EffectDesc TwoVariants() {
  kxcw::EffectDesc desc;
  desc.file = "quad.fx";
  desc.variants.push_back({{{"Blend", "Normal"}}, {Pass("Opaque"), Pass("Transparent")}});
  desc.variants.push_back({{{"Blend", "Add"}, {"Fog", "On"}}, {Pass("Opaque")}});
  return desc;
}

TEST(EffectCluster, AWrittenEffectLoadsBackEqual) {
  std::string error;
  auto built = kxcw::BuildEffect(TwoVariants(), error);
  ASSERT_NE(built, nullptr) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kxcw::WriteEffectCluster(built->effect, bytes, error)) << error;

  PCluster cluster;
  {
    // The header's classes are written as the engine binds them (the header
    // base under PBase): the load reports no change of super class.
    Kavex::PSerialization::PLogCapture log;
    // The load runs while the log is captured, so a message about a changed super class can be
    // looked for in its text.
    ASSERT_EQ(Load(bytes, cluster), PE_NOERROR);
    EXPECT_EQ(log.text.find("super class"), std::string::npos) << log.text;
  }
  PEffect* loaded = FindEffect(cluster);
  ASSERT_NE(loaded, nullptr);
  Equal equal;
  // Compared before the fix-up, while the loaded objects hold what the file gave them and no
  // lookups have been added.
  EXPECT_TRUE(equal.objects(&built->effect, loaded, PEffect::GetClassDescriptor(), "effect")) << equal.where;
  // The pass lookups come with the fix-up after loading.
  ASSERT_EQ(cluster.fixupObjectsAfterLoading(), PE_NOERROR);

  // What a draw reads: the variant by switches, its pass by type, the programs' texts.
  std::vector<PMaterialSwitch> wanted(2);
  // The switches are asked for as Fog, Blend although the variant was described as Blend, Fog: the
  // lookup must not depend on their order.
  wanted[0].m_name = "Fog";
  wanted[0].m_value = "On";
  wanted[1].m_name = "Blend";
  wanted[1].m_value = "Add";
  PArray<PMaterialSwitch> request;
  for (const PMaterialSwitch& s : wanted) request.add(s);
  PEffectVariant* variant = loaded->findVariant(request);
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(variant->m_effect, loaded);
  EXPECT_EQ(loaded->findContextVariantIndex(nullptr, nullptr, nullptr, nullptr), 0);
  const PSceneRenderPass* pass = variant->getSceneRenderPass(PSceneRenderPassType::Find("Opaque"));
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->m_passType, PSceneRenderPassType::Find("Opaque"));
  const PShaderPass& shaderPass = pass->m_shaders[0].m_passes[0];
  EXPECT_STREQ(shaderPass.m_vertexProgram->m_source.m_code->c_str(), kVertex);
  // Definitions keep the order of the description within a stage: tint is 0 and image is 1 for the
  // fragment program.
  EXPECT_STREQ(shaderPass.m_fragmentProgram->m_paramsAndStreams.m_parameterDefinitions[1].m_name.c_str(), "image");
  EXPECT_EQ(shaderPass.m_state.m_blendSourceColor, 0x302);
  // The blend colour travels as one Vector4 member.
  EXPECT_EQ(std::vector<float>(shaderPass.m_state.m_blendColor.m_elements, shaderPass.m_state.m_blendColor.m_elements + 4),
            (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  // Compared by address: the render types must be the engine's own objects, found again on load,
  // not copies from the file.
  EXPECT_EQ(pass->m_shaders[0].m_streamDefinitionsForPasses[0].m_renderType, &PRenderDataType::s_vertex);
  EXPECT_EQ(pass->m_shaders[0].m_streamDefinitionsForPasses[1].m_renderType, &PRenderDataType::s_colorMask);
  // Loaded storage belongs to the cluster.
  EXPECT_FALSE(variant->m_sceneRenderPasses.isOwned());
  // An array that claimed ownership here would free memory that the cluster frees too.
  EXPECT_FALSE(pass->m_shaders[0].m_passes[0].m_vertexParameterLocation.m_parameterLocations.isOwned());
  // Frees the loaded objects, so loaded, variant and pass must not be used after this.
  cluster.clear();
}

// The writer's part in another process (run by the test below): an effect
// is built, a second one, the first is freed and a third one built, which
// takes the blocks the first gave back, so the third's objects lie in
// another order than those of an effect built first.
constexpr const char* kOtherProcessFile = "KX_EFFECT_CLUSTER_FILE";

TEST(EffectCluster, WrittenInAnotherProcess) {
  // The variable is both the switch and the argument: unset, as in a normal run, the test is
  // skipped; set, it names the file to write.
  const char* path = std::getenv(kOtherProcessFile);
  if (!path) GTEST_SKIP() << "run by SameEffectSameFileInAnotherProcess";
  std::string error;
  auto first = kxcw::BuildEffect(TwoVariants(), error);
  auto second = kxcw::BuildEffect(TwoVariants(), error);
  ASSERT_TRUE(first && second) << error;
  first.reset();
  auto third = kxcw::BuildEffect(TwoVariants(), error);
  ASSERT_NE(third, nullptr) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kxcw::WriteEffectCluster(third->effect, bytes, error)) << error;
  ASSERT_TRUE(kxcw::WriteFile(path, bytes, error)) << error;
}

// The same effect gives the same file in another process and wherever its
// objects lie: the lists come in the order the writer reaches them, the
// effect's own first.
TEST(EffectCluster, SameEffectSameFileInAnotherProcess) {
  // With the variable set this is the child process, and going on would start another child from
  // there.
  if (std::getenv(kOtherProcessFile)) GTEST_SKIP();
  std::string error;
  auto built = kxcw::BuildEffect(TwoVariants(), error);
  ASSERT_NE(built, nullptr) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kxcw::WriteEffectCluster(built->effect, bytes, error)) << error;
  kxcw::ClusterDesc described;
  // Describes the same root without writing bytes, which lets the order of the lists be checked by
  // class name.
  ASSERT_TRUE(kxcw::DescribeObjects({{&built->effect, PEffect::GetClassDescriptor()}}, described, error)) << error;
  ASSERT_FALSE(described.lists.empty());
  EXPECT_EQ(described.lists[0].className, "PEffect");

  // The process id keeps test runs going on at the same time from writing to one file.
  const std::string path = testing::TempDir() + "/other-process-" + std::to_string(::getpid()) + ".kavex";
  ::setenv(kOtherProcessFile, path.c_str(), 1);
  // Runs this very test binary again, limited to the writing test. The variable is removed
  // straight after the call and before the checks that may leave the test, so it can't leak into
  // other tests.
  const kxplat::SpawnResult child =
      kxplat::SpawnProgram("/proc/self/exe", {"--gtest_filter=EffectCluster.WrittenInAnotherProcess"}, true);
  ::unsetenv(kOtherProcessFile);
  ASSERT_TRUE(child.started) << child.error;
  ASSERT_EQ(child.exitCode, 0);
  std::vector<uint8_t> other;
  // A skipped test also ends with exit code 0, so the code above does not prove that anything was
  // written; reading the file does.
  ASSERT_TRUE(kxcw::ReadFile(path, other));
  std::remove(path.c_str());
  // The sizes are compared on their own to give a short message with numbers; the contents are
  // compared as one truth value, which keeps whole files out of the output.
  EXPECT_EQ(other.size(), bytes.size());
  EXPECT_TRUE(other == bytes) << "the other process wrote other bytes";
}

// The effect's named values (light types, shadow-caster types, context
// switches, a null entry among them) are stored by name and found again.
TEST(EffectCluster, NamedValuesOfAnEffectAreFoundByNameOnLoad) {
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {Pass("Opaque")}});
  std::string error;
  auto built = kxcw::BuildEffect(desc, error);
  ASSERT_NE(built, nullptr) << error;
  PEffect& effect = built->effect;
  effect.m_supportedLightTypes.add(&PLightType::s_directionalLight);
  effect.m_supportedLightTypes.add(&PLightType::s_spotLight);
  effect.m_supportedShadowCasterTypes.add(&PShadowCasterType::s_cascadedShadowMap);
  effect.m_contextSwitches.add(&PContextSwitches::OrthoCamera());
  // The null stands between two real entries, so a loader that dropped it would move Lights from
  // index 2 to 1 and the count from 3 to 2.
  effect.m_contextSwitches.add(nullptr);
  effect.m_contextSwitches.add(&PContextSwitches::Lights());
  effect.m_supportedLightMask = PLightType::s_directionalLight.m_mask | PLightType::s_spotLight.m_mask;
  effect.m_maxLightCount = 3;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kxcw::WriteEffectCluster(effect, bytes, error)) << error;

  PCluster cluster;
  ASSERT_EQ(Load(bytes, cluster), PE_NOERROR);
  PEffect* loaded = FindEffect(cluster);
  ASSERT_NE(loaded, nullptr);
  Equal equal;
  // The entries are pointers to named values, so equality here means the same engine object on
  // both sides.
  EXPECT_TRUE(equal.objects(&effect, loaded, PEffect::GetClassDescriptor(), "effect")) << equal.where;
  ASSERT_EQ(loaded->m_contextSwitches.getCount(), 3u);
  EXPECT_EQ(loaded->m_contextSwitches[0], &PContextSwitches::OrthoCamera());
  EXPECT_EQ(loaded->m_contextSwitches[1], nullptr);
  EXPECT_EQ(loaded->m_supportedLightTypes[1], &PLightType::s_spotLight);
  EXPECT_EQ(loaded->m_supportedShadowCasterTypes[0], &PShadowCasterType::s_cascadedShadowMap);
  cluster.clear();
}

// Segment contexts keep their stream bindings (several in a block, a single
// one in place) and come in the order of their roots; the draw cache is not
// stored and starts empty.
TEST(EffectCluster, SegmentContextsKeepTheirStreamBindings) {
  // The contexts store pointers to these bindings, so the array must outlive the writing.
  PMeshInstanceSegmentStreamBinding bindings[3];
  ASSERT_EQ(bindings[0].set("position", &PRenderDataType::s_vertex, 0, 0), PE_NOERROR);
  ASSERT_EQ(bindings[1].set("uv", &PRenderDataType::s_ST, 1, 2), PE_NOERROR);
  ASSERT_EQ(bindings[2].set("tint", &PRenderDataType::s_instanceColor0, 3, 1), PE_NOERROR);
  // The first root lies behind the second: its list comes first all the same.
  PMeshInstanceSegmentContext contexts[2];
  // The element at the lower address is called one but is written second, so an order by address
  // would give a different result from the order of the roots.
  PMeshInstanceSegmentContext& one = contexts[0];
  PMeshInstanceSegmentContext& two = contexts[1];
  // Two bindings make this context use a separate block of pointers, while the single one added to
  // the other context is kept in place; both forms have to load.
  ASSERT_EQ(two.addStreamBinding(&bindings[0]), PE_NOERROR);
  ASSERT_EQ(two.addStreamBinding(&bindings[1]), PE_NOERROR);
  ASSERT_EQ(one.addStreamBinding(&bindings[2]), PE_NOERROR);
  // Set to something other than the starting value, so a stored cache would show up as 5 after
  // loading. The member-by-member comparison still passes, as this field is not among the
  // reflected members.
  two.m_cachedShaderIndex = 5;
  PClassDescriptor* cls = PMeshInstanceSegmentContext::GetClassDescriptor();
  ASSERT_EQ(cls->getParent(), PMeshSegmentContext::GetClassDescriptor());
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(kxcw::WriteObjects({{&two, cls}, {&one, cls}}, bytes, error)) << error;

  PCluster cluster;
  ASSERT_EQ(Load(bytes, cluster), PE_NOERROR);
  std::vector<PMeshInstanceSegmentContext*> loaded;
  // Gathers the contexts over all lists of the class, in file order, so the check holds whether
  // the two roots share a list or have one each.
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists()))
    if (l->getClass() == cls)
      for (uint32_t i = 0; i < l->getObjectCount(); ++i)
        loaded.push_back(static_cast<PMeshInstanceSegmentContext*>(l->getObject(i)));
  ASSERT_EQ(loaded.size(), 2u);
  Equal equal;
  // The first loaded object must match the first root, which is two.
  EXPECT_TRUE(equal.objects(&two, loaded[0], cls, "two")) << equal.where;
  EXPECT_TRUE(equal.objects(&one, loaded[1], cls, "one")) << equal.where;
  ASSERT_EQ(loaded[1]->m_streamBindings.getCount(), 1u);
  EXPECT_EQ(loaded[1]->m_streamBindings[0]->m_renderDataType, &PRenderDataType::s_instanceColor0);
  EXPECT_STREQ(loaded[0]->m_streamBindings[1]->m_name.c_str(), "uv");
  EXPECT_EQ(loaded[0]->m_cachedShaderIndex, -1);
  cluster.clear();
}

// A material as the drawing managers load it: the first material of the
// cluster, its buffer as large as the variant asks, values kept, the
// texture record cleared, and values still written by name.
TEST(EffectCluster, AMaterialLoadsWithItsParameterValues) {
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {Pass("Opaque")}});
  std::string error;
  auto built = kxcw::BuildEffect(desc, error);
  ASSERT_NE(built, nullptr) << error;
  PCluster made;
  // The cluster named made holds the material, while the variant stays with the built effect; both
  // have to live until the material is written.
  PMaterial* material = PMaterial::CreateInCluster(built->variants[0].get(), &made);
  ASSERT_NE(material, nullptr);
  const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  ASSERT_TRUE(kxcw::SetMaterialValue(*material, "tint", tint, 4));
  PSamplerState sampler;
  // Puts the address of a local sampler into the record, so the buffer is not all zeros there
  // before writing. The loaded record must be, because such an address would mean nothing after a
  // load.
  ASSERT_TRUE(kxcw::SetMaterialTexture(*material, "image", nullptr, &sampler));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kxcw::WriteMaterialCluster(*material, bytes, error)) << error;

  PCluster cluster;
  ASSERT_EQ(Load(bytes, cluster), PE_NOERROR);
  ASSERT_EQ(cluster.fixupObjectsAfterLoading(), PE_NOERROR);
  PMaterial* loaded = nullptr;
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists()))
    if (!loaded && l->getClass() == PMaterial::GetClassDescriptor()) loaded = static_cast<PMaterial*>(l->getObject(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->m_effectVariant, nullptr);
  EXPECT_EQ(loaded->m_effectVariant->m_effect, FindEffect(cluster));
  const PParameterBuffer& buffer = *loaded->m_parameterBuffer;
  EXPECT_EQ(buffer.m_parameterBufferSize, built->variants[0]->m_tweakableParameterBufferSize);
  EXPECT_EQ(buffer.m_tweakableShaderParameterDefinitions.getCount(), 3u);
  // The buffer names the material's variant and views its definitions.
  EXPECT_EQ(buffer.m_effectVariant, loaded->m_effectVariant);
  EXPECT_FALSE(buffer.m_tweakableShaderParameterDefinitions.isOwned());
  // Equal element addresses show that the buffer looks at the variant's definitions and holds no
  // copy, so it is valid for as long as the variant is.
  EXPECT_EQ(buffer.m_tweakableShaderParameterDefinitions.m_els,
            loaded->m_effectVariant->m_tweakableShaderParameterDefinitions.m_els);
  const PShaderParameterDefinition* place = kxcw::FindMaterialParameter(*loaded->m_effectVariant, "tint");
  ASSERT_NE(place, nullptr);
  const auto* base = reinterpret_cast<const unsigned char*>(&buffer);
  // Offsets are relative to the buffer object itself, header included, so the base is the object's
  // address.
  EXPECT_EQ(std::memcmp(base + place->m_bufferLoc.m_offset, tint, sizeof tint), 0);
  const PShaderParameterDefinition* image = kxcw::FindMaterialParameter(*loaded->m_effectVariant, "image");
  ASSERT_NE(image, nullptr);
  const std::vector<unsigned char> zero(image->size(), 0);
  EXPECT_EQ(std::memcmp(base + image->m_bufferLoc.m_offset, zero.data(), zero.size()), 0);
  const float other[4] = {1, 0, 0, 1};
  // Setting by name goes through the loaded definitions and must reach the same bytes that were
  // just compared.
  EXPECT_TRUE(kxcw::SetMaterialValue(*loaded, "tint", other, 4));
  EXPECT_EQ(std::memcmp(base + place->m_bufferLoc.m_offset, other, sizeof other), 0);
  cluster.clear();
  // The made cluster is emptied while the effect its material refers to still exists.
  made.clear();
}

// The storage fixup of a nested array (the variant's scene render passes):
// a count past the target list, or a target of another class, fails the
// load; a missing fixup leaves the array empty, not counted over null.
TEST(EffectCluster, NestedArrayFixupsAreCheckedAgainstTheirTargetList) {
  kxcw::EffectDesc desc;
  // Three passes, so the fixup under test covers three elements of one list.
  desc.variants.push_back({{}, {Pass("Opaque"), Pass("Transparent"), Pass("Shadow")}});
  std::string error;
  auto built = kxcw::BuildEffect(desc, error);
  ASSERT_NE(built, nullptr) << error;
  kxcw::ClusterDesc pristine;
  ASSERT_TRUE(kxcw::DescribeObjects({{&built->effect, PEffect::GetClassDescriptor()}}, pristine, error)) << error;
  // The size of the list stands for not found; the assertion after the loop turns a missing fixup
  // into a failure instead of an index out of range.
  size_t passes = pristine.pointerFixups.size(), other = 0;
  for (size_t i = 0; i < pristine.pointerFixups.size(); ++i) {
    const std::string& target = pristine.lists[pristine.pointerFixups[i].targetList].className;
    // For an array's storage arrayIndex carries the number of elements, so 3 picks out the fixup
    // of the variant's three passes.
    if (target == "PSceneRenderPass" && pristine.pointerFixups[i].arrayIndex == 3) passes = i;
    if (target == "PShaderVertexProgram") other = pristine.pointerFixups[i].targetList;
  }
  ASSERT_LT(passes, pristine.pointerFixups.size());

  enum class Change { None, CountPastList, StartPastList, OtherClass, Dropped };
  struct Case {
    Change change;
    PResult result;
    // It is compared when the load succeeds; the refused cases carry 0 as a filler.
    uint32_t passCount;  // loaded count of the variant's passes
  };
  for (const Case& c : {Case{Change::None, PE_NOERROR, 3}, Case{Change::CountPastList, 6, 0},
                        Case{Change::StartPastList, 6, 0}, Case{Change::OtherClass, 6, 0},
                        Case{Change::Dropped, PE_NOERROR, 0}}) {
    // Each case damages its own copy, so the changes don't add up.
    kxcw::ClusterDesc d = pristine;
    kxcw::PointerFixupDesc& f = d.pointerFixups[passes];
    // The target list holds 3 passes, so a count of 4 from object 0 runs one past its end.
    if (c.change == Change::CountPastList) f.arrayIndex = 4;
    // The count stays 3, but from object 1 the range ends at 1 + 3 = 4, again one past the list.
    if (c.change == Change::StartPastList) f.targetObject = 1;
    // Points at the list of vertex programs, which exists in the file, so the class alone gives
    // the reason to refuse.
    if (c.change == Change::OtherClass) f.targetList = uint32_t(other);
    if (c.change == Change::Dropped) d.pointerFixups.erase(d.pointerFixups.begin() + std::ptrdiff_t(passes));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(kxcw::WriteCluster(d, bytes, error)) << error;
    PCluster cluster;
    ASSERT_EQ(Load(bytes, cluster), c.result) << int(c.change);
    if (c.result == PE_NOERROR) {
      PEffect* loaded = FindEffect(cluster);
      ASSERT_NE(loaded, nullptr);
      // With the fixup dropped the count must be 0: a count of 3 over null storage would send the
      // first loop over the passes through a null pointer.
      EXPECT_EQ(loaded->m_effectVariants[0]->m_sceneRenderPasses.getCount(), c.passCount) << int(c.change);
      EXPECT_EQ(cluster.fixupObjectsAfterLoading(), PE_NOERROR);
    }
    cluster.clear();
  }
}

// Any byte of the file changed, or the file cut short: a result code, never
// a crash (the sanitizer builds run this too).
TEST(EffectCluster, DamagedFilesAreRefusedOrLoadWithoutFault) {
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {Pass("Opaque")}});
  std::string error;
  auto built = kxcw::BuildEffect(desc, error);
  ASSERT_NE(built, nullptr) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kxcw::WriteEffectCluster(built->effect, bytes, error)) << error;
  // Nothing at all, 40 bytes, half the file, and the file without its last byte; the last case
  // shows that even the smallest cut is noticed.
  for (size_t cut : {size_t(0), size_t(40), bytes.size() / 2, bytes.size() - 1}) {
    PCluster cluster;
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + cut);
    EXPECT_NE(Load(shorter, cluster), PE_NOERROR) << cut;
  }
  // Limits the work to at most 1500 loads whatever the file size: 30000 bytes give a step of 21
  // and 1429 positions, and a file under 1500 bytes is tried at each byte.
  const size_t step = bytes.size() / 1500 + 1;
  for (size_t at = 0; at < bytes.size(); at += step) {
    std::vector<uint8_t> damaged = bytes;
    // XOR with a value other than zero changes the byte whatever it was, so no round loads an
    // undamaged file.
    damaged[at] ^= 0x5A;
    PCluster cluster;
    // Some damage hits plain values and the file still loads, so the result is not asserted. The
    // fix-up then runs as well, since it follows the damaged data further than the load does.
    if (Load(damaged, cluster) == PE_NOERROR) cluster.fixupObjectsAfterLoading();
    // Clearing after a refused load is part of the test: a cluster left half filled must still
    // come apart.
    cluster.clear();
  }
}

}  // namespace
