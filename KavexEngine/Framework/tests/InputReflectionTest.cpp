// The reflected input classes and their pointer arrays, worked through the
// reflection members as the serializer and the scripts use them. This runs
// in a program of its own: the first test sees the array classes before any
// owner has been bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Kavex/Core/PArray.h"
#include "Kavex/Framework/PInputMapper.h"
#include "Kavex/Framework/PInputSemantics.h"
#include "Kavex/Framework/PInputSource.h"

namespace {

typedef PArray<PInputSource*> SourceArray;
typedef PArray<PInputAction*> ActionArray;

int countMembers(const PClassDescriptor* d) {
  int n = 0;
  d->foreachDataMember([&n](PClassDataMember*) { ++n; });
  return n;
}

TEST(InputReflection, ArrayClassesAreNamedAndCompletedOnlyByTheirOwnersBinding) {
  struct Row {
    PClassDescriptor* (*array)();
    PClassDescriptor* owner;
    const char* member;
    const char* className;
    PClassDescriptor* element;
  };
  const Row rows[] = {
      {&ActionArray::GetClassDescriptor, PInputMapper::GetClassDescriptor(), "m_inputActions",
       "PArray<PInputAction *>", PInputAction::GetClassDescriptor()},
      {&SourceArray::GetClassDescriptor, PInputAction::GetClassDescriptor(), "m_inputSources",
       "PArray<PInputSource *>", PInputSource::GetClassDescriptor()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.className);
    // Asked for before its owner binds: no name, no members.
    PClassDescriptor* array = r.array();
    EXPECT_EQ(array->getName(), nullptr);
    EXPECT_EQ(countMembers(array), 0);
    EXPECT_FALSE(r.owner->isBound());

    r.owner->bind();
    EXPECT_TRUE(r.owner->isBound());
    EXPECT_EQ(r.array(), array);
    ASSERT_NE(array->getName(), nullptr);
    EXPECT_STREQ(array->getName(), r.className);
    EXPECT_TRUE(array->isBound());
    ASSERT_NE(array->findOwnDataMember("m_count"), nullptr);
    PClassDataMember* els = array->findOwnDataMember("m_els");
    ASSERT_NE(els, nullptr);
    ASSERT_NE(els->asArray(), nullptr);
    EXPECT_EQ(els->asArray()->getArrayElementType(), r.element);

    PClassDataMember* owned = r.owner->findOwnDataMember(r.member);
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(owned->asArray(), nullptr);
    EXPECT_TRUE(owned->asArray()->isPointerArray());
    EXPECT_EQ(owned->asArray()->getArrayElementType(), r.element);
    // A second binding changes nothing.
    r.owner->bind();
    EXPECT_EQ(countMembers(array), 2);
    EXPECT_EQ(countMembers(r.owner), 1);
  }
  EXPECT_TRUE(PInputMapper::GetClassDescriptor()->isTypeOf(PBase::GetClassDescriptor()));
  EXPECT_TRUE(PInputSource::GetClassDescriptor()->isAbstract());
  EXPECT_FALSE(PInputAction::GetClassDescriptor()->isAbstract());
}

// An action's sources resized and redirected through its reflected member.
class ActionSources : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterInputSemantics();
    PInputAction::GetClassDescriptor()->bind();
    member = PInputAction::GetClassDescriptor()->findOwnDataMember("m_inputSources")->asArray();
    for (auto& s : sources) s = std::make_unique<PInputSourceKey>(nullptr, nullptr);
  }
  void TearDown() override {
    // The test's sources are its own: the action lets go of them first.
    action.m_inputSources.setToExternalArrayWrapper(nullptr, 0);
  }
  PInputSource** start() { return static_cast<PInputSource**>(const_cast<void*>(member->getArrayStart(&action))); }
  void point(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) buffer[i] = sources[i].get();
    ASSERT_EQ(member->setToExternalBuffer(&action, buffer, n), PE_NOERROR);
  }

  PInputAction action{"Jump"};
  PClassDataMemberArray* member = nullptr;
  std::unique_ptr<PInputSource> sources[3];
  PInputSource* buffer[3] = {};
};

TEST_F(ActionSources, ResizingKeepsThePointersAndAddsNulls) {
  point(3);
  ASSERT_EQ(member->setCount(&action, 3), PE_NOERROR);  // same length, but the buffer is not owned
  EXPECT_TRUE(action.m_inputSources.isOwned());
  EXPECT_NE(start(), buffer);
  ASSERT_EQ(member->setCount(&action, 5), PE_NOERROR);
  EXPECT_EQ(member->getCount(&action), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(start()[i], sources[i].get());
  EXPECT_EQ(start()[3], nullptr);
  EXPECT_EQ(start()[4], nullptr);
  // The external buffer was never freed nor changed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buffer[i], sources[i].get());
  ASSERT_EQ(member->setCount(&action, 0), PE_NOERROR);
  EXPECT_EQ(member->getCount(&action), 0u);
  EXPECT_EQ(start(), nullptr);
  EXPECT_TRUE(action.m_inputSources.isOwned());
}

TEST_F(ActionSources, ExternalBuffersAreReferredToAndBadLengthsRefused) {
  ASSERT_EQ(member->setCount(&action, 2), PE_NOERROR);
  point(3);  // the owned block goes (AddressSanitizer sees a leak or a double free)
  EXPECT_EQ(action.m_inputSources.m_count, 3u | 0x80000000u);
  EXPECT_EQ(member->getCount(&action), 3u);
  EXPECT_EQ(start(), buffer);
  EXPECT_EQ(action.getInputAt(2), sources[2].get());
  EXPECT_EQ(member->setToExternalBuffer(&action, nullptr, 0x80000001u), PE_INVALID_ARGUMENT);
  EXPECT_EQ(start(), buffer);
  EXPECT_EQ(member->getCount(&action), 3u);
}

}  // namespace
