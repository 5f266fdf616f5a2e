// Context switches: registry and on-demand switches, the key words each
// switch packs for a draw, the keys they enumerate and the defines a key
// turns back into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PShadowCaster.h"

namespace {

// Copies the options into standard strings so that whole lists compare by content in one
// EXPECT_EQ. A null c_str() becomes "", because building a std::string from a null pointer is
// undefined.
std::vector<std::string> Texts(const PArray<PString>& options) {
  std::vector<std::string> texts;
  for (const PString& s : options) texts.push_back(s.c_str() ? s.c_str() : "");
  return texts;
}

TEST(ContextSwitches, BuiltInsAreListedAndDynamicLookupsIgnoreCase) {
  std::vector<std::string> names;
  for (PContextSwitch* s = PContextSwitch::ListHead(); s; s = s->m_next) names.push_back(s->m_name);
  // This has to stop the test: with fewer than five names, names.end() - 5 below would point
  // before the start of the vector. Only the tail is compared, so switches created at run time may
  // stand ahead of the built-ins.
  ASSERT_GE(names.size(), 5u);
  const std::vector<std::string> builtIns(names.end() - 5, names.end());
  EXPECT_EQ(builtIns, (std::vector<std::string>{"ORTHO_CAMERA", "SHADER_LOD_LEVEL", "INSTANCING_ENABLED",
                                                "LOD_BLEND", "NUM_LIGHTS"}));
  // Taken as a baseline because the total depends on what is already registered; the later checks
  // compare against it and not against a fixed number.
  const uint32_t total = PContextSwitch::GetPackedWordTotal();
  // The same lower-case text finds LOD_BLEND through the type's lookup but not through FindStatic,
  // so the two differ in how they treat case.
  EXPECT_EQ(PContextSwitch::GetType()->getSemanticForString("lod_blend"), &PContextSwitches::LODBlend());
  EXPECT_EQ(PContextSwitch::FindStatic("lod_blend"), nullptr);

  PContextSwitch* made = PNamedSemanticDynamic<PContextSwitch>::FindOrCreateDynamic("USE_FOG");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(PNamedSemanticDynamic<PContextSwitch>::FindOrCreateDynamic("use_fog"), made);
  // Two calls, one word: the second spelling returned the existing switch and did not register
  // another.
  EXPECT_EQ(PContextSwitch::GetPackedWordTotal(), total + 1);
  // 63 characters fit the name pool; 64 are refused (and a fixup gives 19).
  EXPECT_NE(PNamedSemanticDynamic<PContextSwitch>::FindOrCreateDynamic(std::string(63, 'A').c_str()), nullptr);
  const std::string tooLong(64, 'B');
  EXPECT_EQ(PNamedSemanticDynamic<PContextSwitch>::FindOrCreateDynamic(tooLong.c_str()), nullptr);
  void* resolved = &resolved;
  // The length passed counts the terminator, so 65 for these 64 characters. A refused name comes
  // back as null from the lookup above but as an error code from the fixup.
  EXPECT_EQ(PNamedSemanticDynamic<PContextSwitch>::ResolveFixupForNamedSemanticPointer(
                &resolved, tooLong.c_str(), static_cast<uint32_t>(tooLong.size() + 1), PTypeFixupContext{}),
            PE_NOT_FOUND);

  // A taken name or no words: not registered, nothing added.
  PContextSwitch taken("NUM_LIGHTS", 1);
  PContextSwitch empty("EMPTY", 0);
  EXPECT_FALSE(taken.isRegistered());
  EXPECT_FALSE(empty.isRegistered());
  // The two added words are USE_FOG and the 63-character name, one each. The refused name, the
  // duplicate and the zero-word switch leave the total alone.
  EXPECT_EQ(PContextSwitch::GetPackedWordTotal(), total + 2);
}

TEST(ContextSwitches, SingleWordSwitchesPackTheirConditions) {
  PCameraOrthographic ortho;
  PCameraPerspective perspective;
  PApplicationRenderContext context;
  // With the context's flag on, the blend value in each draw decides the LOD_BLEND cases: 0.25
  // packs 1 and 1.0 packs 0.
  context.m_lodBlendFlag = 1;
  // Only the address matters: a non-null segment pointer is what makes a draw count as instanced.
  int segment = 0;
  PContextSwitchEffect effect;
  // Three levels are numbered 0 to 2, so the requested level 7 in the table below is capped to 2.
  effect.m_numSupportedShaderLODLevels = 3;
  struct Case {
    const char* what;
    const PContextSwitch* sw;
    PContextSwitchDraw draw;
    uint32_t expected;
  };
  // The draws are filled by position and trailing values left out keep their defaults. The order
  // of the rows matters too, since cases[5] is used again after the loop.
  const Case cases[] = {
      {"ortho camera", &PContextSwitches::OrthoCamera(), {&context, true, &ortho}, 1},
      {"perspective camera", &PContextSwitches::OrthoCamera(), {&context, true, &perspective}, 0},
      {"no mesh-instance context", &PContextSwitches::OrthoCamera(), {&context, false, &ortho}, 0},
      {"instanced", &PContextSwitches::Instancing(), {&context, true, nullptr, &segment}, 1},
      {"not instanced", &PContextSwitches::Instancing(), {&context, true}, 0},
      {"lod level capped", &PContextSwitches::ShaderLODLevel(), {&context, true, nullptr, nullptr, true, 7}, 2},
      {"no lod level", &PContextSwitches::ShaderLODLevel(), {&context, true, nullptr, nullptr, false, 7}, 0},
      {"blending", &PContextSwitches::LODBlend(), {&context, true, nullptr, nullptr, true, 0, 0.25f}, 1},
      {"blend finished", &PContextSwitches::LODBlend(), {&context, true, nullptr, nullptr, true, 0, 1.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The marker in the first word shows that a result of 0 is really written; the one in the
    // second catches a switch that writes past its single word.
    uint32_t words[2] = {0xDEAD, 0xDEAD};
    uint32_t* cursor = words;
    EXPECT_EQ(c.sw->packValue(effect, c.draw, cursor, nullptr), PE_NOERROR);
    EXPECT_EQ(cursor, words + 1);
    EXPECT_EQ(words[0], c.expected);
    EXPECT_EQ(words[1], 0xDEADu);
  }
  // An effect without shader levels must not cap to "count minus one", which would wrap below
  // zero. The same level 7 draw packs 0 here, and the starting 9 proves the word was overwritten.
  PContextSwitchEffect noLevels;
  uint32_t word = 9;
  uint32_t* cursor = &word;
  PContextSwitches::ShaderLODLevel().packValue(noLevels, cases[5].draw, cursor, nullptr);
  EXPECT_EQ(word, 0u);
  PArray<PContextSwitchKey> keys;
  EXPECT_EQ(PContextSwitches::ShaderLODLevel().enumerateKeys(noLevels, keys), PE_NOERROR);
  // No levels means an empty key list together with a success code, not one key holding zero.
  EXPECT_EQ(keys.getCount(), 0u);

  PArray<PString> options;
  const uint32_t two = 2;
  const uint32_t* read = &two;
  EXPECT_EQ(PContextSwitches::ShaderLODLevel().getCompileOptions(read, nullptr, options), PE_NOERROR);
  EXPECT_EQ(Texts(options), (std::vector<std::string>{"-DSHADER_LOD_LEVEL=2"}));
}

// Shares four lights, one of them shadowed, and an effect that accepts all of them. Tests change
// the light list, masks and limits, then pack again through the same draw.
class LightKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    pcf.m_shadowCasterType = &PShadowCasterType::s_pcfShadowMap;
    for (PLight* light : {&point, &spot, &directional, &spotShadowed}) context.m_lights.add(light);
    point.m_lightType = &PLightType::s_pointLight;
    spot.m_lightType = &PLightType::s_spotLight;
    directional.m_lightType = &PLightType::s_directionalLight;
    spotShadowed.m_lightType = &PLightType::s_spotLight;
    spotShadowed.m_shadowCaster = &pcf;
    // Acceptance goes by mask bits, whereas packed fields hold ids. A light or shadow type has to
    // be in these masks before its id can show up in a key.
    effect.m_supportedLightMask = PLightType::s_pointLight.m_mask | PLightType::s_spotLight.m_mask |
                                  PLightType::s_directionalLight.m_mask;
    effect.m_supportedShadowCasterMask = PShadowCasterType::s_pcfShadowMap.m_mask;
    // The draw keeps a pointer to the context, so lights a test adds or removes later are seen by
    // the next pack() without further setup.
    draw.m_renderContext = &context;
  }
  // Returns just the words written, from the start of the buffer to where packValue left the
  // cursor. Four lights need 4 + 4 x 10 = 44 bits, so four words are ample. The limit stays set in
  // the effect after the call.
  std::vector<uint32_t> pack(uint32_t maxLights, PContextSwitchLightOutput* output = nullptr) {
    effect.m_maxLightCount = maxLights;
    uint32_t words[4] = {};
    uint32_t* cursor = words;
    PContextSwitches::Lights().packValue(effect, draw, cursor, output);
    return std::vector<uint32_t>(words, cursor);
  }
  // Builds the expected field: light id in the low five bits, shadow id from bit 5 up, 0 for no
  // shadow. A shadow id of 12 adds 12 << 5 = 384.
  static uint32_t Field(const PLightType& light, const PShadowCasterType* shadow = nullptr) {
    return light.m_id | ((shadow ? shadow->m_id : 0) << 5);
  }
  PShadowCaster pcf;
  PLight point, spot, directional, spotShadowed;
  PApplicationRenderContext context;
  PContextSwitchEffect effect;
  PContextSwitchDraw draw;
};

TEST_F(LightKeys, KeysKeepTheLowestFieldsAndReadBackAcrossWords) {
  // A shadow id of 12 puts bits of the third field into the second word.
  PShadowCasterType wide("TestWideShadow", 12);
  pcf.m_shadowCasterType = &wide;
  // Without this bit the new type would pack as no shadow, and the third field would no longer
  // reach into the second word.
  effect.m_supportedShadowCasterMask |= wide.m_mask;
  const uint32_t shadowedSpot = Field(PLightType::s_spotLight, &wide);
  // Three lights: two words, the third field spanning them.
  context.m_lights.resize(0);
  // Added in the reverse of the expected order, so the checks below can pass only if packing sorts
  // the lights by field value.
  for (PLight* light : {&spotShadowed, &directional, &point}) context.m_lights.add(light);
  PContextSwitchLightOutput output;
  const std::vector<uint32_t> key = pack(3, &output);
  ASSERT_EQ(key.size(), 2u);
  // The low four bits of the first word hold the light count; the fields follow from bit 4.
  EXPECT_EQ(key[0] & 0xF, 3u);
  const uint16_t expected[3] = {static_cast<uint16_t>(Field(PLightType::s_pointLight)),
                                static_cast<uint16_t>(Field(PLightType::s_directionalLight)),
                                static_cast<uint16_t>(shadowedSpot)};
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(PContextSwitchLights::ReadField(key.data(), k), expected[k]);
  // Fields are ten bits wide, so the third starts at bit 4 + 2 x 10 = 24. Its low eight bits fill
  // the first word and the rest, here 384 >> 8 = 1, opens the second.
  EXPECT_EQ(key[1], shadowedSpot >> 8);
  EXPECT_EQ(output.m_count, 3u);
  // The light output follows the sorted fields: the point light was added last but comes first. A
  // draw can therefore match slot k of the key to light k.
  EXPECT_EQ(output.m_lights[0], &point);
  EXPECT_EQ(output.m_lights[2], &spotShadowed);

  // At most 2: the two lowest; at most 1: the first accepted whatever its field.
  EXPECT_EQ(pack(2).size(), 1u);
  // The vector returned by pack() is a temporary that lives until the end of the full expression,
  // so its data() pointer must not be kept beyond this line.
  EXPECT_EQ(PContextSwitchLights::ReadField(pack(2).data(), 1), Field(PLightType::s_directionalLight));
  // With a limit of 1 there is no sorting: the shadowed spot wins because it was added first,
  // although its field is the largest.
  EXPECT_EQ(PContextSwitchLights::ReadField(pack(1).data(), 0), shadowedSpot);
  // More than four asked: four kept (the light output's size).
  for (int i = 0; i < 3; ++i) context.m_lights.add(&point);
  // Six lights are in the list by now and nine are allowed, yet the count stops at four.
  EXPECT_EQ(pack(9)[0] & 0xF, 4u);

  // A shadow type outside the effect's mask packs as no shadow.
  effect.m_supportedShadowCasterMask = 0;
  pcf.m_shadowCasterType = &PShadowCasterType::s_pcfShadowMap;
  context.m_lights.resize(0);
  context.m_lights.add(&spotShadowed);
  // The light itself is still accepted; only its shadow id drops to 0.
  EXPECT_EQ(PContextSwitchLights::ReadField(pack(1).data(), 0), Field(PLightType::s_spotLight));
  // No accepted light: one zero word, the output untouched.
  effect.m_supportedLightMask = 0;
  PContextSwitchLightOutput untouched;
  // A marker value, so that an output reset to 0 would be noticed as well as one that was filled.
  untouched.m_count = 7;
  EXPECT_EQ(pack(4, &untouched), std::vector<uint32_t>{0});
  EXPECT_EQ(untouched.m_count, 7u);
}

TEST_F(LightKeys, CompileOptionsNameTheLightsAndShadows) {
  PArray<PString> options;
  const uint32_t none = 0;
  const uint32_t* cursor = &none;
  EXPECT_EQ(PContextSwitches::Lights().getCompileOptions(cursor, nullptr, options), PE_NOERROR);
  EXPECT_EQ(Texts(options), (std::vector<std::string>{"-DNUM_LIGHTS=0"}));

  context.m_lights.resize(0);
  context.m_lights.add(&spotShadowed);
  const std::vector<uint32_t> key = pack(4);
  cursor = key.data();
  EXPECT_EQ(PContextSwitches::Lights().getCompileOptions(cursor, nullptr, options), PE_NOERROR);
  EXPECT_EQ(cursor, key.data() + key.size());
  // The array still held -DNUM_LIGHTS=0 from the call above. It is missing here, so
  // getCompileOptions replaces the contents and does not append to them.
  EXPECT_EQ(Texts(options), (std::vector<std::string>{"-DNUM_LIGHTS=1", "-DLIGHTTYPE_0=SpotLight",
                                                      std::string("-DSHADOWTYPE_0=") +
                                                          PShadowCasterType::s_pcfShadowMap.m_name}));
}

TEST_F(LightKeys, EnumeratedKeysAreDistinctCompatibleAndEndWithNoLights) {
  // Spot is listed ahead of point on purpose: the first key below is still the point light, so the
  // result does not depend on the order of this list.
  const PLightType* types[] = {&PLightType::s_spotLight, &PLightType::s_pointLight};
  const PShadowCasterType* shadows[] = {&PShadowCasterType::s_pcfShadowMap};
  effect.m_supportedLightTypes = types;
  effect.m_supportedLightTypeCount = 2;
  effect.m_supportedShadowCasterTypes = shadows;
  effect.m_supportedShadowCasterTypeCount = 1;
  effect.m_maxLightCount = 2;
  PArray<PContextSwitchKey> keys;
  ASSERT_EQ(PContextSwitches::Lights().enumerateKeys(effect, keys), PE_NOERROR);
  // One light: point, spot, spot+pcf (points take no pcf map). Two lights:
  // unordered pairs of those three with repetition: 6. Then no lights.
  ASSERT_EQ(keys.getCount(), 3u + 6u + 1u);
  EXPECT_EQ(keys[0][0], 1u | (Field(PLightType::s_pointLight) << 4));  // L sorted by mask
  EXPECT_EQ(keys[keys.getCount() - 1].getCount(), 1u);
  EXPECT_EQ(keys[keys.getCount() - 1][0], 0u);
  // Stops before the last key, the one without lights, which has no fields to look at.
  for (uint32_t i = 0; i + 1 < keys.getCount(); ++i) {
    const uint32_t n = keys[i][0] & 0xF;
    for (uint32_t k = 0; k < n; ++k) {
      const uint16_t field = PContextSwitchLights::ReadField(keys[i].begin(), k);
      EXPECT_FALSE((field & 0x1F) == PLightType::s_pointLight.m_id && (field >> 5) != 0) << i;
      if (k > 0) {
        // Fields must not decrease within a key. Equal neighbours are allowed, since two lights of
        // the same kind make a valid pair.
        EXPECT_LE(PContextSwitchLights::ReadField(keys[i].begin(), k - 1), field);
      }
    }
    // Compares with each earlier key. The word counts are tested first, so std::equal cannot read
    // past the end of a shorter key.
    for (uint32_t j = 0; j < i; ++j)
      EXPECT_FALSE(keys[i].getCount() == keys[j].getCount() &&
                   std::equal(keys[i].begin(), keys[i].end(), keys[j].begin()))
          << i << " repeats " << j;
  }
}

TEST_F(LightKeys, EveryListedTypeCountsAndKeysPastMemoryAnswerThirteen) {
  // Thirty-two spot entries, then a point light: the point light still has its key.
  std::vector<const PLightType*> types(32, &PLightType::s_spotLight);
  types.push_back(&PLightType::s_pointLight);
  effect.m_supportedLightTypes = types.data();
  effect.m_supportedLightTypeCount = uint32_t(types.size());
  effect.m_maxLightCount = 1;
  PArray<PContextSwitchKey> keys;
  ASSERT_EQ(PContextSwitches::Lights().enumerateKeys(effect, keys), PE_NOERROR);
  // The 32 repeated spot entries collapse into one key, leaving point, spot and the key without
  // lights.
  ASSERT_EQ(keys.getCount(), 2u + 1u);
  EXPECT_EQ(keys[0][0], 1u | (Field(PLightType::s_pointLight) << 4));
  EXPECT_EQ(keys[1][0], 1u | (Field(PLightType::s_spotLight) << 4));
  // 33 x 33 pairs and four lights: 1 + 1089 + ... + 1089^4 keys, a count past 32 bits.
  const std::vector<const PShadowCasterType*> shadows(32, &PShadowCasterType::s_pcfShadowMap);
  effect.m_supportedShadowCasterTypes = shadows.data();
  effect.m_supportedShadowCasterTypeCount = uint32_t(shadows.size());
  // The fourth light is what overflows: 1089^3 is about 1.29 billion and still fits in 32 bits,
  // while 1089^4 is about 1.4 million million. A wrapped count could look small enough to
  // allocate.
  effect.m_maxLightCount = 4;
  PArray<PContextSwitchKey> many;
  EXPECT_EQ(PContextSwitches::Lights().enumerateKeys(effect, many), PE_OUT_OF_MEMORY);
}

}  // namespace

#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PEffect.h"

namespace {

TEST(ContextSwitches, EffectsWriteTheirSwitchesForADraw) {
  InstallDrawHooks();
  PEffect effect;
  // The order of these three calls fixes the order of the packed words: camera, lights,
  // instancing.
  effect.m_contextSwitches.add(&PContextSwitches::OrthoCamera());
  effect.m_contextSwitches.add(&PContextSwitches::Lights());
  effect.m_contextSwitches.add(&PContextSwitches::Instancing());
  effect.m_supportedLightMask = PLightType::s_pointLight.m_mask;
  effect.m_maxLightCount = 2;
  PLight point;
  PApplicationRenderContext context;
  context.m_lights.add(&point);
  PCameraOrthographic camera;
  PMeshInstanceRenderContext drawContext;
  // The camera reaches the switches through the mesh-instance context, while the lights come from
  // the render context.
  drawContext.m_camera = &camera;
  PContextSwitchLightOutput lights;
  uint32_t words[8] = {};
  uint32_t* cursor = words;
  ASSERT_EQ(effect.writeContextSwitchValues(nullptr, &context, cursor, &lights, &drawContext), PE_NOERROR);
  // One word per switch here, as a single light fits in one word. This must hold before the words
  // below are read by position.
  ASSERT_EQ(cursor, words + 3);
  EXPECT_EQ(words[0], 1u);                                            // orthographic camera
  EXPECT_EQ(words[1], 1u | (PLightType::s_pointLight.m_id << 4));   // one point light
  EXPECT_EQ(words[2], 0u);                                            // not instanced
  EXPECT_EQ(lights.m_count, 1u);
  EXPECT_EQ(lights.m_lights[0], &point);
}

}  // namespace
