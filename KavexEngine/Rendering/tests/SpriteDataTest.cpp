// Sprite data classes: defaults, ownership of names and arrays, the array
// hooks the reflection uses, and the script side of records and animations.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PSpriteCollection.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Scripting/PScript.h"
#include "Kavex/Scripting/PUtilityScripting.h"

namespace {

using PSprite::PSpriteAnimationInfo;
using PSprite::PSpriteAttributes;
using PSprite::PSubTextureInfo;
using PSprite::PTextureAtlasInfo;

// Exercises sprite records, sub-textures, atlases, animations and collections without a GL
// context, first as plain C++ objects, then through their class descriptors and from Lua. The
// tests build small objects on the stack and point some of them at static buffers that play the
// part of cluster memory, so a wrong free or a shared pointer shows up as a changed address or
// text. Class descriptors are process-wide state: BindAll runs before member lookups and script
// access, and can run again in the same process, so binding has to tolerate repetition.
void BindAll() {
  PSpriteAttributes::BindClassDescriptor();
  PSubTextureInfo::BindClassDescriptor();
  PTextureAtlasInfo::BindClassDescriptor();
  PSpriteAnimationInfo::BindClassDescriptor();
}

TEST(SpriteData, DefaultsCoverTheWholeTexture) {
  PSubTextureInfo sub;
  EXPECT_TRUE(sub.m_name.isNull());
  EXPECT_EQ(sub.m_uOrigin, 0.0f);
  EXPECT_EQ(sub.m_vOrigin, 0.0f);
  EXPECT_EQ(sub.m_textureSizeX, 1.0f);
  EXPECT_EQ(sub.m_textureSizeY, 1.0f);

  // A record reset keeps its leading word and takes the defaults.
  PSpriteAttributes record;
  // A marker outside the twelve floats: the reset has to start at m_posX, and an implementation
  // that cleared the whole record would lose 0xABCD.
  record.m_leadingWord = 0xABCD;
  record.m_posX = 3, record.m_cosPhi = 0, record.m_depth = 7, record.m_phi = 1;
  record.resetToDefaults();
  // Values in memory order from m_posX. The fourth is m_cosPhi, which is 1 because the default
  // angle is 0; -10 is m_depth, which was set to 7 above.
  const float expected[12] = {0, 0, 0, 1, 0, 0, 1, 1, 100, 100, -10, 0};
  float words[12];
  // Reads 48 bytes starting at m_posX, so the test also depends on the twelve floats lying next to
  // each other without padding. The failure text counts from 1 because the leading word is word 0.
  memcpy(words, &record.m_posX, sizeof words);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i + 1;
  EXPECT_EQ(record.m_leadingWord, 0xABCDu);
}

TEST(SpriteData, NamesAndArraysOwnOnlyWhatTheyAllocated) {
  // Names and an array inside "cluster data": destroying the atlas frees
  // neither (a sanitizer build would report a free of these buffers).
  alignas(4) static char names[2][8] = {"first", "second"};
  {
    // The inner scope makes the atlas destructor run while the static buffers are still there. The
    // array block belongs to the atlas, yet the two names in it do not, so ownership is tracked
    // per string as well as per array.
    PTextureAtlasInfo atlas;
    ASSERT_EQ(atlas.m_subTextures.resize(2), PE_NOERROR);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(atlas.m_subTextures[i].m_name.setToExternalBuffer(names[i]), PE_NOERROR);
    EXPECT_FALSE(atlas.m_subTextures[0].m_name.isOwned());
  }
  // The reverse case: the elements are external, but element 0 owns its text. An atlas that ran
  // element destructors on an array it does not own would free that text, and the comparison after
  // the scope would read freed memory.
  static PSubTextureInfo external[2];
  external[0].m_name = "owned by the cluster";  // stays alive: the atlas must not free it
  {
    PTextureAtlasInfo atlas;
    ASSERT_EQ(atlas.m_subTextures.setToExternalArrayWrapper(external, 2), PE_NOERROR);
    EXPECT_FALSE(atlas.m_subTextures.isOwned());
  }
  EXPECT_STREQ(external[0].m_name.c_str(), "owned by the cluster");

  // Copies duplicate names; assigning to itself leaves the name's storage.
  PSubTextureInfo sub;
  sub.m_name = "grass";
  PSubTextureInfo copy(sub);
  EXPECT_NE(copy.m_name.c_str(), sub.m_name.c_str());
  EXPECT_STREQ(copy.m_name.c_str(), "grass");
  // The address is compared, not the text: an assignment that released the old name and then
  // duplicated it would be reading its own freed source.
  const char* before = sub.m_name.c_str();
  PSubTextureInfo& self = sub;
  sub = self;
  EXPECT_EQ(sub.m_name.c_str(), before);
}

TEST(SpriteData, SubTextureCountThroughTheReflectionKeepsLeadingEntries) {
  BindAll();
  PClassDataMember* member = PTextureAtlasInfo::GetClassDescriptor()->findDataMember("m_subTextures");
  ASSERT_NE(member, nullptr);
  // The cast is unchecked, so it relies on m_subTextures being registered as an array member;
  // setCount and getCount below go through this view with the atlas passed as the owning object.
  auto* array = static_cast<PClassDataMemberArray*>(member);
  PTextureAtlasInfo atlas;
  ASSERT_EQ(array->setCount(&atlas, 2), PE_NOERROR);
  atlas.m_subTextures[0].m_name = "a";
  atlas.m_subTextures[1].m_name = "b";
  atlas.m_subTextures[1].m_uOrigin = 0.5f;
  // Kept for its address only. Once setCount has replaced the block this pointer must not be read.
  const char* oldName = atlas.m_subTextures[0].m_name.c_str();

  // Growing from 2 to 5 carries entries 0 and 1 over, with their values, and default-constructs 2
  // to 4. Shrinking to 1 afterwards keeps entry 0 and drops the rest.
  ASSERT_EQ(array->setCount(&atlas, 5), PE_NOERROR);
  EXPECT_EQ(array->getCount(&atlas), 5u);
  EXPECT_STREQ(atlas.m_subTextures[0].m_name.c_str(), "a");
  EXPECT_NE(atlas.m_subTextures[0].m_name.c_str(), oldName);  // a copy, not the freed block
  EXPECT_EQ(atlas.m_subTextures[1].m_uOrigin, 0.5f);
  for (int i = 2; i < 5; ++i) {
    EXPECT_TRUE(atlas.m_subTextures[i].m_name.isNull());
    EXPECT_EQ(atlas.m_subTextures[i].m_textureSizeX, 1.0f);
  }
  ASSERT_EQ(array->setCount(&atlas, 1), PE_NOERROR);
  EXPECT_EQ(atlas.m_subTextures.getCount(), 1u);
  EXPECT_STREQ(atlas.m_subTextures[0].m_name.c_str(), "a");
  EXPECT_EQ(array->getArrayElementType(), PSubTextureInfo::GetClassDescriptor());
  EXPECT_FALSE(array->isPointerArray());
}

TEST(SpriteData, AnimationIdsAndNames) {
  PSpriteAnimationInfo animation;
  static PUInt32 clusterIds[2] = {7, 8};
  ASSERT_EQ(animation.m_subTextureIDs.setToExternalArrayWrapper(clusterIds, 2), PE_NOERROR);
  // Adding to an external array cannot write past the caller's two ids, so the array moves to a
  // block of its own: 7 and 8 are copied, 9 is appended, and clusterIds stays as it was.
  ASSERT_EQ(animation.addSubTextureID(9), PE_NOERROR);
  EXPECT_TRUE(animation.m_subTextureIDs.isOwned());
  EXPECT_EQ(animation.getSubTextureCountFromScript(), 3u);
  EXPECT_EQ(animation.m_subTextureIDs[0], 7u);
  EXPECT_EQ(animation.m_subTextureIDs[2], 9u);
  EXPECT_EQ(clusterIds[1], 8u);

  animation.setName("walk");
  PTextureAtlasInfo atlas;
  animation.m_textureAtlasInfo = &atlas;
  PSpriteAnimationInfo copy;
  copy = animation;
  EXPECT_STREQ(copy.m_name.c_str(), "walk");
  EXPECT_EQ(copy.m_textureAtlasInfo, &atlas);  // shared, not copied
  EXPECT_NE(copy.m_subTextureIDs.m_els, animation.m_subTextureIDs.m_els);
  EXPECT_EQ(copy.getSubTextureCountFromScript(), 3u);
  // A null name is valid input and clears the string instead of being duplicated.
  animation.setName(nullptr);
  EXPECT_TRUE(animation.m_name.isNull());
}

TEST(SpriteData, TheModuleBindsTheFiveClassesOnce) {
  PSprite::PUtilitySprite& module = PSprite::PUtilitySprite::GetModule();
  bool listed = false;
  for (PUtility* u = PUtility::s_utilityList; u; u = u->m_next) listed |= (u == &module);
  EXPECT_TRUE(listed);
  EXPECT_STREQ(module.m_name, "Sprite");
  EXPECT_EQ(module.m_order, 255u);
  PClassDescriptor* const classes[] = {
      PSprite::PSpriteCollection::GetClassDescriptor(), PSpriteAttributes::GetClassDescriptor(),
      PSubTextureInfo::GetClassDescriptor(), PTextureAtlasInfo::GetClassDescriptor(),
      PSpriteAnimationInfo::GetClassDescriptor()};
  // Flattens the descriptors into one text such as "PTextureAtlasInfo:m_texture,m_subTextures,",
  // so a member registered twice, dropped or reordered by the second initialize changes the
  // string.
  auto members = [&] {
    std::string all;
    for (PClassDescriptor* d : classes) {
      all += std::string(d->m_name) + ":";
      d->foreachDataMember([&](PClassDataMember* m) { all += std::string(m->getName()) + ","; });
    }
    return all;
  };
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  const std::string first = members();
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  EXPECT_EQ(members(), first);
  for (PClassDescriptor* d : classes) EXPECT_TRUE(d->isBound()) << d->m_name;
  // Each search text starts at the class name, which pins the order of the leading members;
  // members that follow the last one named are allowed.
  EXPECT_NE(first.find("PSpriteAttributes:m_posX,m_posY,m_sinPhi,m_cosPhi,"), std::string::npos) << first;
  EXPECT_NE(first.find("PSpriteCollection:m_quadMeshInstance,m_quadMaterialSet,m_maxSpriteCount,m_currentSpriteCount,"
                       "m_instanceSegment,m_textureAtlas,m_sprites,m_material,m_indexMap,m_nextAvailableSpriteID,"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("PTextureAtlasInfo:m_texture,m_subTextures,"), std::string::npos) << first;
}

TEST(SpriteData, CopiesThatCannotGetMemoryLeaveEmptyArrays) {
  // A source whose (external) array claims more elements than one block can
  // hold: the copy cannot be allocated, and nothing of the source is read.
  static PSubTextureInfo one[1];
  static PUInt32 ids[1];
  // Stored straight into m_count while the static arrays hold a single element, so a copy that
  // began reading before its allocation had succeeded would run off the end of them.
  constexpr uint32_t kHuge = 0x7FFFFFFFu | 0x80000000u;
  PTextureAtlasInfo atlas, atlasCopy;
  atlas.m_subTextures.m_els = one;
  atlas.m_subTextures.m_count = kHuge;
  // The target starts with two entries to show that a failed copy drops the old contents too, and
  // does not leave a stale array beside the newly copied fields.
  ASSERT_EQ(atlasCopy.m_subTextures.resize(2), PE_NOERROR);
  atlasCopy = atlas;
  EXPECT_EQ(atlasCopy.m_subTextures.getCount(), 0u);
  EXPECT_EQ(atlasCopy.m_subTextures.m_els, nullptr);
  PSpriteAnimationInfo animation, animationCopy;
  animation.m_subTextureIDs.m_els = ids;
  animation.m_subTextureIDs.m_count = kHuge;
  ASSERT_EQ(animationCopy.addSubTextureID(4), PE_NOERROR);
  animationCopy = animation;
  EXPECT_EQ(animationCopy.getSubTextureCountFromScript(), 0u);
  EXPECT_EQ(animationCopy.m_subTextureIDs.m_els, nullptr);
  PSprite::PSpriteCollection sprites, spritesCopy;
  // The source claims room for 3 sprites, but the failed copy must report 0. If the limit of 3
  // survived without its arrays, the next add would index empty storage; with 0 it answers -1.
  sprites.m_maxSpriteCount = 3;
  sprites.m_indexMap.m_els = ids;
  sprites.m_indexMap.m_count = kHuge;
  spritesCopy = sprites;
  EXPECT_EQ(spritesCopy.getMaxSpriteCount(), 0u);
  EXPECT_EQ(spritesCopy.m_indexMap.getCount(), 0u);
  EXPECT_EQ(spritesCopy.addSpriteFromScript(), -1);
}

class SpriteScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The scripting module is fetched and the worker count set before PEngine::Initialize; the
    // sprite classes are bound after it.
    PScripting::PUtilityScripting::GetModule();
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
    BindAll();
  }
  void SetUp() override { L = PScripting::CreateScriptState(&PScripting::ScriptHeapAllocator); }
  void TearDown() override { PScripting::DestroyScriptState(L); }
  // Runs a chunk and answers its error message, or an empty string on success. The message is
  // popped so that a failure leaves the Lua stack as it was; a chunk that returned values would
  // leave them there.
  std::string Run(const char* code) {
    if (luaL_dostring(L, code) == 0) return "";
    std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return e;
  }
  lua_State* L = nullptr;
};

TEST_F(SpriteScript, RecordsAndAnimationsFromLua) {
  PSpriteAttributes record;
  PSpriteAnimationInfo animation;
  PScriptAccessors::PushObject(L, &record, PSpriteAttributes::GetClassDescriptor());
  lua_setglobal(L, "record");
  PScriptAccessors::PushObject(L, &animation, PSpriteAnimationInfo::GetClassDescriptor());
  lua_setglobal(L, "animation");
  // The objects are pushed by address, so the script's writes are visible in the C++ locals
  // afterwards. Comparing with the empty string puts the text of a failed Lua assert into the test
  // output.
  ASSERT_EQ(Run(R"(
    assert(record.m_spriteSizeX == 100 and record.m_depth == -10, "defaults")
    record.m_posY = 12
    record.m_phi = 1           -- written alone: sine and cosine stay
    for i = 1, 3 do assert(animation:addSubTextureID(i * 10) == 0) end
    assert(animation:getSubTextureCount() == 3, "count")
    animation:setName("run")
  )"), "");
  EXPECT_EQ(record.m_posY, 12.0f);
  EXPECT_EQ(record.m_phi, 1.0f);
  // Still the default 1. Had writing m_phi updated the cosine, this would be about 0.54.
  EXPECT_EQ(record.m_cosPhi, 1.0f);
  EXPECT_STREQ(animation.m_name.c_str(), "run");
  EXPECT_EQ(animation.m_subTextureIDs[2], 30u);
}

}  // namespace
