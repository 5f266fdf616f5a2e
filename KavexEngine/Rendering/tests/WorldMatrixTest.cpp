#include <gtest/gtest.h>
#include <array>

#include "Kavex/Rendering/PWorldMatrix.h"

namespace {

std::array<float, 16> Translation(float a, float b, float c) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, a, b, c, 1};
}

void ExpectPacked(const PWorldMatrix& w, const std::array<float, 12>& want) {
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(w.m_matrix.m_elements[i], want[i], 1e-6f) << "element " << i;
}

TEST(WorldMatrix, DefaultIsIdentityAndUnpacksToIdentity) {
  PWorldMatrix w;
  ExpectPacked(w, {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0});
  PMatrix4 m;
  w.toMatrix4(m);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m_elements[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}

TEST(WorldMatrix, SetMatrixPacksColumnsAndDropsFourthRow) {
  struct Row {
    std::array<float, 16> in;
    std::array<float, 12> packed;
  };
  const std::array<float, 16> general = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Row rows[] = {
      {Translation(0, 0, 0), {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {Translation(2, -3, 7), {0, 1, 0, 1, 0, 0, 1, 0, 2, -3, 7, 0}},
      // X = (1,2,3) Y = (5,6,7) Z = (9,10,11) T = (13,14,15)
      {general, {5, 6, 7, 1, 9, 10, 11, 2, 13, 14, 15, 3}},
  };
  for (const Row& r : rows) {
    PMatrix4 in;
    for (int i = 0; i < 16; ++i) in.m_elements[i] = r.in[i];
    PWorldMatrix w;
    w.setMatrix(in);
    ExpectPacked(w, r.packed);
    PMatrix4 back;
    w.toMatrix4(back);
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(back.m_elements[c * 4 + k], r.in[c * 4 + k]);
    EXPECT_EQ(back.m_elements[15], 1.0f);
  }
}

TEST(WorldMatrix, LookAtTable) {
  struct Row {
    const char* what;
    std::array<float, 3> position, up, target;
    bool turned;
    std::array<float, 12> packed;  // expected afterwards
  };
  const Row rows[] = {
      {"already facing -Z", {0, 0, 0}, {0, 1, 0}, {0, 0, -5}, true, {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"turn to +X", {0, 0, 0}, {0, 1, 0}, {5, 0, 0}, true, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
      {"translation kept", {1, 2, 3}, {0, 2, 0}, {1, 2, 13}, true, {0, 1, 0, -1, 0, 0, -1, 0, 1, 2, 3, 0}},
      // No direction: the matrix must stay exactly as it was (no NaN).
      {"target at position", {1, 2, 3}, {0, 1, 0}, {1, 2, 3}, false, {0, 1, 0, 1, 0, 0, 1, 0, 1, 2, 3, 0}},
      {"target straight up", {0, 0, 0}, {0, 1, 0}, {0, 4, 0}, false, {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"target straight down", {0, 0, 0}, {0, 1, 0}, {0, -4, 0}, false, {0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PWorldMatrix w, target;
    float* e = w.m_matrix.m_elements;
    e[0] = r.up[0], e[1] = r.up[1], e[2] = r.up[2];
    e[8] = r.position[0], e[9] = r.position[1], e[10] = r.position[2];
    target.m_matrix.m_elements[8] = r.target[0];
    target.m_matrix.m_elements[9] = r.target[1];
    target.m_matrix.m_elements[10] = r.target[2];
    std::array<float, 12> want = r.packed;
    if (!r.turned) want[0] = r.up[0], want[1] = r.up[1], want[2] = r.up[2];
    EXPECT_EQ(w.lookAtWorldMatrix(target), r.turned);
    ExpectPacked(w, want);
  }
}

TEST(WorldMatrix, TypedObjectArrayResizeKeepsElementsAndNeverFreesExternal) {
  PClassDescriptor* cls = GetTypedObjectArrayClassDescriptor();
  ASSERT_NE(cls, nullptr);
  EXPECT_STREQ(cls->m_name, "PArray<PTypedObject>");

  PWorldMatrix a, b;
  PArray<PTypedObject, 4> owned;
  ASSERT_EQ(owned.resizeWithPreserve(2), PE_NOERROR);
  owned.m_els[0] = {&a, PWorldMatrix::GetClassDescriptor()};
  owned.m_els[1] = {&b, PWorldMatrix::GetClassDescriptor()};
  ASSERT_EQ(owned.resizeWithPreserve(4), PE_NOERROR);
  ASSERT_EQ(owned.getCount(), 4u);
  EXPECT_EQ(owned.m_els[0].m_object, &a);
  EXPECT_EQ(owned.m_els[1].m_object, &b);
  for (int i : {2, 3}) {
    EXPECT_EQ(owned.m_els[i].m_object, nullptr);
    EXPECT_EQ(owned.m_els[i].m_classDescriptor, PBase::GetClassDescriptor()) << "new elements are {null, PBase}";
  }
  EXPECT_EQ(PTypedObject().m_classDescriptor, PBase::GetClassDescriptor());

  PTypedObject external[2] = {{&a, PWorldMatrix::GetClassDescriptor()}, {&b, PWorldMatrix::GetClassDescriptor()}};
  PArray<PTypedObject, 4> wrapped;
  ASSERT_EQ(wrapped.setToExternalArrayWrapper(external, 2), PE_NOERROR);
  EXPECT_FALSE(wrapped.isOwned());
  ASSERT_EQ(wrapped.resizeWithPreserve(3), PE_NOERROR);
  EXPECT_TRUE(wrapped.isOwned());
  EXPECT_NE(wrapped.m_els, external);
  EXPECT_EQ(wrapped.m_els[1].m_object, &b);
  EXPECT_EQ(external[0].m_object, &a);  // the external buffer is untouched (ASan catches a free)
}

}  // namespace
