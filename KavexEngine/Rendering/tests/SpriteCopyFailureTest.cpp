// Atlas and animation copies when the engine allocator fails: each pass fails
// the k-th allocation of the copy, for k = 0 until the copy runs through.
#include <gtest/gtest.h>

#include <cstring>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Rendering/PSprite.h"

namespace {

using PSprite::PSpriteAnimationInfo;
using PSprite::PTextureAtlasInfo;

bool SameText(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

// Calls attempt(k) with the k-th allocation failing until a call sees no
// failure; answers that k (the allocations a whole copy takes).
template <class Attempt>
int64_t FailEachAllocationInTurn(Attempt attempt) {
  for (int64_t k = 0; k < 1000; ++k) {
    PFailingAllocations failing(k, 1);
    attempt(k);
    if (failing.injected() == 0) return k;
  }
  ADD_FAILURE() << "the copy never ran through";
  return -1;
}

// The array is copied element by element: a block that cannot be had leaves
// the array empty; a name that cannot be duplicated leaves that one rectangle
// without a name, in its place, and the others whole.
TEST(SpriteCopyUnderFailingAllocator, AtlasRectanglesStayWhenANameCannotBeCopied) {
  PTextureAtlasInfo source;
  source.m_texture = reinterpret_cast<PTexture2D*>(uintptr_t{64});
  ASSERT_EQ(source.m_subTextures.resize(3), PE_NOERROR);
  const char* names[] = {"walk", "jump", "idle"};
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(source.m_subTextures[i].m_name.assign(names[i]), PE_NOERROR);
    source.m_subTextures[i].m_uOrigin = 0.25f * static_cast<float>(i);
  }
  for (bool assignOverFilled : {false, true}) {
    SCOPED_TRACE(assignOverFilled);
    const int64_t allocations = FailEachAllocationInTurn([&](int64_t k) {
      SCOPED_TRACE(k);
      PMemory::StopFailingAllocations();
      PTextureAtlasInfo copy;
      if (assignOverFilled) {
        EXPECT_EQ(copy.m_subTextures.resize(1), PE_NOERROR);
        EXPECT_EQ(copy.m_subTextures[0].m_name.assign("old"), PE_NOERROR);
      }
      PMemory::FailAllocationsAfter(k, 1);
      copy = source;
      EXPECT_EQ(copy.m_texture, source.m_texture);
      const uint32_t n = copy.m_subTextures.getCount();
      if (k == 0) {  // the block itself
        EXPECT_EQ(n, 0u);
        return;
      }
      ASSERT_EQ(n, 3u);
      for (uint32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const char* name = copy.m_subTextures[i].m_name.c_str();
        if (int64_t(i) == k - 1 && k <= 3)
          EXPECT_EQ(name, nullptr);
        else
          EXPECT_TRUE(SameText(name, names[i]));
        EXPECT_EQ(copy.m_subTextures[i].m_uOrigin, source.m_subTextures[i].m_uOrigin);
      }
    });
    EXPECT_EQ(allocations, 4);  // the array, then one name each
  }
}

TEST(SpriteCopyUnderFailingAllocator, AnimationsKeepTheOldNameAndAllOrNoIds) {
  PSpriteAnimationInfo source;
  source.setName("run");
  for (PUInt32 id : {4u, 5u, 6u}) ASSERT_EQ(source.addSubTextureID(id), PE_NOERROR);
  const int64_t allocations = FailEachAllocationInTurn([&](int64_t k) {
    SCOPED_TRACE(k);
    PMemory::StopFailingAllocations();
    PSpriteAnimationInfo copy;
    copy.setName("before");
    PMemory::FailAllocationsAfter(k, 1);
    copy = source;
    const char* name = copy.m_name.c_str();
    EXPECT_TRUE(SameText(name, "run") || SameText(name, "before")) << (name ? name : "(null)");
    const uint32_t n = copy.m_subTextureIDs.getCount();
    ASSERT_TRUE(n == 0 || n == 3) << n;
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(copy.m_subTextureIDs[i], source.m_subTextureIDs[i]);
  });
  EXPECT_EQ(allocations, 2);
}

}  // namespace
