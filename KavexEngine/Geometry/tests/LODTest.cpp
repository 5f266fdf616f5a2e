// Level of detail: types, screen coverage, groups and levels, the module.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PWorldMatrix.h"

namespace {

// ---- types

TEST(LODTypes, ValuesResolveByExactNameNewestFirst) {
  void* value = nullptr;
  PTypeFixupContext context{};
  // The length counts the terminating zero: ten letters in "ScreenSize" plus one.
  EXPECT_EQ(PNamedSemantic<PLODMetricType>::ResolveFixupForNamedSemanticPointer(&value, "ScreenSize", 11, context),
            PE_NOERROR);
  EXPECT_EQ(value, &PLODMetricType::s_screenSize);
  EXPECT_EQ(PNamedSemantic<PLODMetricType>::ResolveFixupForNamedSemanticPointer(&value, "screensize", 11, context),
            PE_NOT_FOUND);
  // A failed lookup writes null over the earlier result instead of leaving the old pointer in
  // place.
  EXPECT_EQ(value, nullptr);

  PArray<PLODMetricType*> metrics;
  // Sized to the number of registered metrics beforehand, so that the call has no reason to
  // allocate.
  ASSERT_EQ(metrics.resize(3), PE_NOERROR);
  PLODMetricType** storage = metrics.m_els;
  ASSERT_EQ(PLODMetricType::GetDescriptor()->getAllSemantics(metrics), PE_NOERROR);
  EXPECT_EQ(metrics.m_els, storage);  // owned, right count: reused
  const std::vector<std::string> expected = {"ScreenSize", "DistanceToBoundBox", "DistanceToNode"};
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(metrics[i]->m_name, expected[i]);
  // The entries start as null so that any write into the borrowed storage would show in the check
  // of external[0].
  PLODMetricType* external[3] = {};
  PArray<PLODMetricType*> borrowed;
  borrowed.setToExternalArrayWrapper(external, 3);
  ASSERT_EQ(PLODMetricType::GetDescriptor()->getAllSemantics(borrowed), PE_NOERROR);
  // Storage it does not own, even of the right count: new owned storage.
  EXPECT_TRUE(borrowed.isOwned());
  EXPECT_NE(borrowed.m_els, external);
  EXPECT_EQ(external[0], nullptr);
  ASSERT_EQ(borrowed.getCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(borrowed[i]->m_name, expected[i]);

  {
    // The constructor tries to register the new object and finds "Time" taken. After this scope
    // destroys it, the list must still hold exactly the two original blend types.
    PLODBlendType second("Time");  // the name is listed: stays out
    EXPECT_EQ(PLODBlendType::GetDescriptor()->getSemanticForString("Time"), &PLODBlendType::s_time);
  }
  PArray<PLODBlendType*> blends;
  ASSERT_EQ(PLODBlendType::GetDescriptor()->getAllSemantics(blends), PE_NOERROR);
  ASSERT_EQ(blends.getCount(), 2u);
  EXPECT_EQ(blends[0], &PLODBlendType::s_time);
  EXPECT_EQ(blends[1], &PLODBlendType::s_distance);
  // No storage for a new count: 13, the array as it was.
  PArray<PLODMetricType*> fresh;
  {
    PFailingAllocations failing(0);
    EXPECT_EQ(PLODMetricType::GetDescriptor()->getAllSemantics(fresh), PE_OUT_OF_MEMORY);
    // Succeeds while allocations fail because blends already owns two entries and two are needed.
    EXPECT_EQ(PLODBlendType::GetDescriptor()->getAllSemantics(blends), PE_NOERROR);  // the count matches
  }
  EXPECT_EQ(fresh.getCount(), 0u);
}

// ---- coverage

// A camera at `position` whose view-projection is the identity: projected
// points are the box's own x and y.
struct TestCamera {
  // Elements 12 to 14 hold the translation. The camera keeps a pointer to this object's own world
  // member, so a copied TestCamera would still point at the source's matrix; construct a new one
  // instead.
  explicit TestCamera(float x, float y, float z) {
    PMatrix4 m;
    SetMatrix4Identity(m);
    m.m_elements[12] = x;
    m.m_elements[13] = y;
    m.m_elements[14] = z;
    world.setMatrix(m);
    camera.m_localToWorldMatrix = &world;
  }
  // Declared before the camera so that it is destroyed after it, as the camera points at it.
  PWorldMatrix world;
  PCameraOrthographic camera;
};

TEST(LODCoverage, SilhouettesAndAreas) {
  // Codes with a single bit set: one face is seen, and its outline has four corners.
  for (uint32_t code : {1u, 2u, 4u, 8u, 16u, 32u}) {
    const uint8_t* corners;
    EXPECT_EQ(PLODCalculation::GetSilhouette(code, &corners), 4u) << code;
  }
  // Codes with two or three bits set, 5 = 1 + 4, 33 = 1 + 32 and 42 = 2 + 8 + 32: several faces
  // are seen and the joint outline has six corners.
  for (uint32_t code : {5u, 33u, 42u}) {
    const uint8_t* corners;
    EXPECT_EQ(PLODCalculation::GetSilhouette(code, &corners), 6u) << code;
  }
  const uint8_t* corners;
  // Bits 1 and 2 together have no outline, so the count is 0 and there are no corners to use.
  EXPECT_EQ(PLODCalculation::GetSilhouette(3, &corners), 0u);
  const Vector4 square[4] = {{-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}};
  // The integral is twice the enclosed area: a square of side 2 has area 4 and gives 8.
  EXPECT_EQ(PLODCalculation::CalculateContourIntegral(square, 4), 8.0f);
  EXPECT_EQ(PLODCalculation::CalculateContourIntegral(square, 0), 0.0f);

  PMatrix4 identity;
  SetMatrix4Identity(identity);
  struct Row {
    const char* name;
    Vector3 min, max, camera;
    float plain, clipped;
  };
  // Expected values are the projected area divided by the screen's area of 4, limited to 1. For
  // "half beyond x = 1" the box covers 2 by 1, so 2 / 4 = 0.5; clipping at x = 1 leaves 1 by 1, so
  // 0.25. "larger than the screen" would be 36 / 4 = 9 and is cut to 1. A camera inside the box
  // gives 1 directly, and an outline that runs the reversed way gives 0.
  const Row rows[] = {
      {"inside", {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, 1.0f, 1.0f},
      {"square from +z", {-1, -1, -1}, {1, 1, 0}, {0, 0, 10}, 1.0f, 1.0f},
      {"reversed from -z", {-1, -1, -1}, {1, 1, 0}, {0, 0, -10}, 0.0f, 0.0f},
      {"beyond x = 1", {2, -0.5f, -1}, {3, 0.5f, 0}, {0, 0, 10}, 0.25f, 0.0f},
      {"half beyond x = 1", {0, 0, -1}, {2, 1, 0}, {0, 0, 10}, 0.5f, 0.25f},
      {"small", {0, 0, -1}, {0.01f, 0.01f, 0}, {0, 0, 10}, 0.000025f, 0.000025f},
      {"larger than the screen", {-3, -3, -1}, {3, 3, 0}, {0, 0, 10}, 1.0f, 1.0f},
  };
  for (const Row& row : rows) {
    TestCamera cam(row.camera.getX(), row.camera.getY(), row.camera.getZ());
    EXPECT_NEAR(PLODCalculation::CalculateLODValue(row.min, row.max, cam.camera, identity, identity), row.plain, 1e-6)
        << row.name;
    EXPECT_NEAR(PLODCalculation::CalculateLODValueWithClipping(row.min, row.max, cam.camera, identity, identity),
                row.clipped, 1e-6)
        << row.name;
  }
}

TEST(LODCoverage, TheInsideTestUsesTheCameraInObjectSpace) {
  PMatrix4 toWorld, toObject;
  SetMatrix4Identity(toWorld);
  SetMatrix4Identity(toObject);
  // The two matrices are inverses of each other: the box lies at x 9 to 11 in the world, and the
  // camera is moved back by 10 to be tested against the original box.
  toWorld.m_elements[12] = 10;
  toObject.m_elements[12] = -10;
  const Vector3 lo(-1, -1, -1), hi(1, 1, 1);
  TestCamera insideMoved(10, 0, 0);
  // Camera x 10 becomes 0 in object space, which is inside, so the result is 1 without any
  // projection.
  EXPECT_EQ(PLODCalculation::CalculateLODValue(lo, hi, insideMoved.camera, toWorld, toObject), 1.0f);
  TestCamera atOrigin(0, 0, 0);  // inside the untransformed box, outside the moved one
  // Camera x 0 becomes -10 in object space and sees only the low x face. Under the identity
  // projection that face is edge-on and has no area.
  EXPECT_EQ(PLODCalculation::CalculateLODValue(lo, hi, atOrigin.camera, toWorld, toObject), 0.0f);
}

TEST(LODCoverage, ClipLineAndClipPoints) {
  const Vector4 a(0, 0, 0, 1), b(2, 4, 0, 1);
  // The distances to the plane x = w are 1 for a and -1 for b, so the crossing is halfway, at (1,
  // 2).
  const Vector4 c = PLODCalculation::ClipLine(a, b, &PLODCalculation::DistanceFromPositiveX);
  EXPECT_FLOAT_EQ(c.m_elements[0], 1.0f);
  EXPECT_FLOAT_EQ(c.m_elements[1], 2.0f);
  // Equal end points have equal distances and thus no crossing to interpolate; the point itself
  // must come back rather than a division by zero.
  const Vector4 same = PLODCalculation::ClipLine(a, a, &PLODCalculation::DistanceFromPositiveX);
  EXPECT_EQ(same.m_elements[0], 0.0f);
  const Vector4 tri[3] = {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 2, 0, 1}};
  // Cutting a triangle with one plane can add one corner, hence room for four.
  Vector4 out[4];
  // Starts at a value no call here produces, so that the count is known to have been written.
  uint32_t n = 99;
  PLODCalculation::ClipPoints(tri, 3, out, n, &PLODCalculation::DistanceFromPositiveX);
  ASSERT_EQ(n, 4u);
  // The triangle has area 2. The part beyond x = 1 is a triangle of area 0.5, which leaves 1.5,
  // doubled by the integral.
  EXPECT_FLOAT_EQ(PLODCalculation::CalculateContourIntegral(out, n), 2 * 1.5f);
  PLODCalculation::ClipPoints(tri, 0, out, n, &PLODCalculation::DistanceFromPositiveX);
  EXPECT_EQ(n, 0u);
}

// ---- groups

struct FakeInstance {
  bool linked = false;
  // When false, the link hook ignores the instance and the box hook reports that there is no box.
  bool hasBounds = true;
  Vector3 lo, hi;
  PWorldMatrix* matrix = nullptr;
};
// The group handles these objects only as opaque PMeshInstance pointers, and the hooks cast them
// back. Code that read a real PMeshInstance member through such a pointer would be reading a
// FakeInstance.
FakeInstance* Fake(PMeshInstance* i) { return reinterpret_cast<FakeInstance*>(i); }
PMeshInstance* AsInstance(FakeInstance& f) { return reinterpret_cast<PMeshInstance*>(&f); }

// Replaces the mesh instance hooks with ones that work on FakeInstance, so that groups can be
// evaluated without real meshes. The hooks capture nothing; what they record is kept in the
// instance they are given.
class LODGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    PLODGroup::ResetForTesting();
    PLODMeshInstanceHooks hooks;
    hooks.link = [](PMeshInstance* i, bool shown) {
      if (Fake(i)->hasBounds) Fake(i)->linked = shown;
    };
    hooks.worldBox = [](PMeshInstance* i, Vector3& lo, Vector3& hi) {
      lo = Fake(i)->lo;
      hi = Fake(i)->hi;
      return Fake(i)->hasBounds;
    };
    hooks.localToWorld = [](PMeshInstance* i) { return Fake(i)->matrix; };
    PLODGroup::SetMeshInstanceHooks(hooks);
  }
  void TearDown() override {
    // Restores default hooks, since they are static and would otherwise carry the fakes into later
    // tests.
    PLODGroup::SetMeshInstanceHooks(PLODMeshInstanceHooks());
    PLODGroup::ResetForTesting();
  }
  // Two levels [0, 10] and [10, 20], one instance each, the box a point at
  // the origin.
  void makeTwoLevels(PLODGroup& group, PLODBlendType* blend, float range) {
    // A fatal failure here returns only from this helper, and the calling test goes on.
    ASSERT_EQ(group.m_levels.resize(2), PE_NOERROR);
    group.m_levels[0].m_maximumThreshold = 10;
    group.m_levels[1].m_minimumThreshold = 10;
    group.m_levels[1].m_maximumThreshold = 20;
    // The levels store pointers into the fixture, which outlives a group declared inside a test
    // body.
    for (int i = 0; i < 2; ++i) group.m_levels[i].m_meshInstances.add(AsInstance(m_instances[i]));
    // With a point at the origin as the box, a camera at x = v is exactly v away.
    group.m_minBounds = Vector3(0, 0, 0);
    group.m_maxBounds = Vector3(0, 0, 0);
    group.m_lodBlendType = blend;
    group.m_blendRange = range;
  }
  FakeInstance m_instances[2];
};

TEST_F(LODGroups, DistanceBlendsAcrossTheBands) {
  struct Row {
    float v;
    uint32_t state0, state1;
    float blend0, blend1;
    uint32_t viewLevel;
    bool linked0, linked1;
  };
  // States seen here are 0 off, 1 fully shown, 2 leaving and 3 entering. The blend range is 2, so
  // at 11 the camera is 1 past the end of level 0: half of the fade is left, which gives -0.5 for
  // the leaving level and 0.5 for the entering one. At 21 level 1 fades with nothing to follow,
  // and the view level is already 2, the number of levels. At 23 the band that ends at 22 is over
  // and both are unlinked.
  const Row rows[] = {
      {5, 1, 0, 1.0f, 0.0f, 0, true, false},
      {11, 2, 3, -0.5f, 0.5f, 1, true, true},
      {15, 0, 1, 0.0f, 1.0f, 1, false, true},
      {21, 0, 2, 0.0f, -0.5f, 2, false, true},
      {23, 0, 0, 0.0f, 0.0f, 2, false, false},
  };
  PLODGroup group;
  makeTwoLevels(group, &PLODBlendType::s_distance, 2.0f);
  for (const Row& row : rows) {
    TestCamera cam(row.v, 0, 0);
    group.evaluate(cam.camera, 0.0f, 0);
    EXPECT_EQ(group.m_levels[0].m_viewStates[0].m_blendState, row.state0) << row.v;
    EXPECT_EQ(group.m_levels[1].m_viewStates[0].m_blendState, row.state1) << row.v;
    EXPECT_FLOAT_EQ(group.m_levels[0].getBlend(0), row.blend0) << row.v;
    EXPECT_FLOAT_EQ(group.m_levels[1].getBlend(0), row.blend1) << row.v;
    EXPECT_EQ(group.getViewLevel(0), row.viewLevel) << row.v;
    EXPECT_EQ(m_instances[0].linked, row.linked0) << row.v;
    EXPECT_EQ(m_instances[1].linked, row.linked1) << row.v;
  }
  TestCamera far(4500, 0, 0);
  // No level is in range at this distance, yet the shader level is still updated.
  group.evaluate(far.camera, 0.0f, 0);
  EXPECT_EQ(group.m_shaderLODLevel, 4u);  // 4500 / 1000, truncated
}

TEST_F(LODGroups, TimeFadesAndTurnsBack) {
  PLODGroup group;
  makeTwoLevels(group, &PLODBlendType::s_time, 1.0f);
  TestCamera nearCam(5, 0, 0), farCam(15, 0, 0);
  struct Step {
    const TestCamera* camera;
    float blend0, blend1;
  };
  // The range is 1 and each evaluation passes 0.25. The evaluation that notices a new choice sets
  // up the fade without advancing it, so 1 is seen once before 0.75. Here the leaving level
  // carries the positive value and the entering one the negative, the other way round from
  // distance blending. Turning back with 0.75 left continues from 1 - 0.75 = 0.25, so the picture
  // does not jump, and one more step of 0.25 finishes it.
  const Step steps[] = {
      {&nearCam, 1, 0},        // the first evaluation snaps
      {&farCam, 1, -1},        // the choice changes: a full fade starts
      {&farCam, 0.75f, -0.75f}, {&farCam, 0.5f, -0.5f}, {&farCam, 0.25f, -0.25f},
      {&farCam, 0, 1},         // done
      {&nearCam, -1, 1},       // and back
      {&nearCam, -0.75f, 0.75f},
      {&farCam, 0.25f, -0.25f},  // turning back midway takes R - e = 0.25
      {&farCam, 0, 1},
  };
  int i = 0;
  for (const Step& step : steps) {
    group.evaluate(step.camera->camera, 0.25f, 0);
    EXPECT_FLOAT_EQ(group.m_levels[0].getBlend(0), step.blend0) << "step " << i;
    EXPECT_FLOAT_EQ(group.m_levels[1].getBlend(0), step.blend1) << "step " << i;
    ++i;
  }
  // Once the fade is finished, the states are plain off and on again.
  EXPECT_EQ(group.m_levels[0].m_viewStates[0].m_blendState, 0u);
  EXPECT_EQ(group.m_levels[1].m_viewStates[0].m_blendState, 1u);
}

TEST_F(LODGroups, ThresholdsEnablingAndMatrices) {
  PLODGroup group;
  // Without a blend type a level is either on or off, even within the blend range: at 11, one past
  // the maximum, level 0 is off at once.
  makeTwoLevels(group, nullptr, 1.0f);
  struct Row {
    float minimum, v;
    bool shown;
  };
  // The first row sits exactly on the minimum, which counts as inside. A negative minimum works
  // like any other lower bound.
  for (const Row& row : {Row{0, 0.0f, true}, Row{-5, 3.0f, true}, Row{4, 3.0f, false}, Row{4, 11.0f, false}}) {
    group.m_levels[0].m_minimumThreshold = row.minimum;
    TestCamera cam(row.v, 0, 0);
    group.evaluate(cam.camera, 0.0f, 0);
    EXPECT_EQ(m_instances[0].linked, row.shown) << row.minimum << " " << row.v;
    EXPECT_EQ(group.m_levels[0].m_viewStates[0].m_blendState, row.shown ? 1u : 0u);
  }
  group.m_levels[0].m_minimumThreshold = 0;
  TestCamera cam(1, 0, 0);
  group.evaluate(cam.camera, 0.0f, 0);
  ASSERT_TRUE(m_instances[0].linked);
  // Disabling unlinks what is shown at once, without waiting for an evaluation.
  group.setEnabled(false);
  EXPECT_FALSE(m_instances[0].linked);
  group.evaluate(cam.camera, 0.0f, 0);  // disabled: untouched
  EXPECT_FALSE(m_instances[0].linked);
  group.setEnabled(true);
  // After being enabled again the levels are back in the state from before a first evaluation, so
  // no old fade is resumed.
  EXPECT_EQ(group.m_levels[1].m_viewStates[0].m_blendState, 4u);

  PWorldMatrix second;
  m_instances[1].matrix = &second;
  // With level 0 emptied, the matrix has to come from the first instance of the next level.
  group.m_levels[0].m_meshInstances.destroy();
  EXPECT_EQ(group.getLocalToWorldMatrix(), &second);

  m_instances[1].lo = Vector3(-1, 2, 3);
  m_instances[1].hi = Vector3(4, 5, 6);
  // Only the second instance is left, so its box becomes the group's. The old bounds are replaced,
  // not extended: joined with the point at the origin, the minimum y would be 0 instead of 2.
  group.calculateBounds();
  EXPECT_EQ(group.m_minBounds.getY(), 2.0f);
  EXPECT_EQ(group.m_maxBounds.getX(), 4.0f);
}

TEST_F(LODGroups, ViewCountsAndCreation) {
  // The count has to be set before the first group is made. Afterwards a change is refused and the
  // old count of 4 stays.
  ASSERT_EQ(PLODGroup::SetViewCount(4), PE_NOERROR);
  PCluster cluster;
  PLODGroup* group = PLODGroup::Create(cluster, 2);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(PLODGroup::SetViewCount(2), PE_NAME_EXISTS);
  EXPECT_EQ(PLODGroup::GetViewCount(), 4u);
  ASSERT_EQ(group->m_levels.getCount(), 2u);
  // The levels live in the cluster's own list and the group only refers to them, so it must not
  // free them.
  EXPECT_FALSE(group->m_levels.isOwned());
  EXPECT_EQ(group->m_levels[1].m_lodGroup, group);
  EXPECT_EQ(group->m_viewLevels.getCount(), 4u);
  EXPECT_EQ(group->m_levels[1].m_viewStates.getCount(), 4u);
  EXPECT_EQ(group->m_levels[1].m_viewStates[3].m_blendState, 4u);

  group->m_levels[0].m_maximumThreshold = 10;
  group->m_lodBlendType = &PLODBlendType::s_distance;
  group->m_minBounds = group->m_maxBounds = Vector3(0, 0, 0);
  TestCamera cam(3, 0, 0);
  // View 3 is the last of the four, and only its entry in each level may change.
  group->evaluate(cam.camera, 0.0f, 3);
  EXPECT_EQ(group->m_levels[0].m_viewStates[3].m_blendState, 1u);
  EXPECT_EQ(group->m_levels[0].m_viewStates[0].m_blendState, 4u);  // other views untouched
  group->evaluate(cam.camera, 0.0f, 4);  // past the entries: nothing
  PLODGroup single;  // made without per-view storage: only view 0
  ASSERT_EQ(single.m_levels.resize(1), PE_NOERROR);
  single.evaluate(cam.camera, 0.0f, 1);
  // View 1 does not exist here, and the call must not fall back to view 0.
  EXPECT_EQ(single.m_levels[0].m_viewStates[0].m_blendState, 4u);

  // A level list that cannot be had takes the group's list out again.
  uint32_t lists = 0;
  // Adds one per list; this is the number each failed creation has to return to.
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) lists += l != nullptr;
  EXPECT_EQ(PLODGroup::Create(cluster, 0x7FFFFFFF), nullptr);
  auto count = [&cluster] {
    uint32_t n = 0;
    for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) n += l != nullptr;
    return n;
  };
  EXPECT_EQ(count(), lists);
  // So does any list that cannot be allocated: none, nothing left behind.
  int64_t failures = 0;
  // Fails the k-th allocation of Create for growing k, so every point of failure is tried once.
  // The loop ends at the first k that is past the last allocation, where nothing was injected and
  // the creation succeeded.
  for (int64_t k = 0;; ++k) {
    SCOPED_TRACE(k);
    PLODGroup* made;
    {
      // Scoped to the creation alone, so that the checks after it can allocate freely.
      PFailingAllocations failing(k, 1);
      made = PLODGroup::Create(cluster, 2);
      if (failing.injected() == 0) break;
    }
    ++failures;
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(count(), lists);
  }
  EXPECT_GE(failures, 2) << "the group's list and the levels' list";
}

TEST(LODModule, BindsOnce) {
  PUtilityLOD& module = PUtilityLOD::GetModule();
  EXPECT_STREQ(module.m_name, "LOD");
  // Repeating the initialization must not add the members a second time; the exact list below
  // would show it.
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  ASSERT_EQ(module.initialize(), PE_NOERROR);
  std::vector<std::string> members;
  PLODGroup::GetClassDescriptor()->foreachDataMember([&](PClassDataMember* m) { members.push_back(m->getName()); });
  EXPECT_EQ(members, (std::vector<std::string>{"m_levels", "m_minBounds", "m_maxBounds", "m_blendRange",
                                                "m_shaderLODLevelDistance", "m_lodMetricType", "m_lodBlendType"}));
  members.clear();
  PLODLevel::GetClassDescriptor()->foreachDataMember([&](PClassDataMember* m) { members.push_back(m->getName()); });
  EXPECT_EQ(members.size(), 4u);
  EXPECT_NE(PLODGroup::GetClassDescriptor()->findMethod("getLocalToWorldMatrix"), nullptr);
  // Looking the name up has to give the very descriptor that holds the values, since fix-ups go
  // from a type's name to its values.
  EXPECT_EQ(PType::FindType("PLODMetricType"), PLODMetricType::GetDescriptor());
  EXPECT_EQ(PType::FindType("PLODBlendType"), PLODBlendType::GetDescriptor());
}

}  // namespace
