// Trigger and receiver kinds: case-insensitive lookup that creates missing
// kinds, one warning per type, exact-name listing, and stored names.
// The lists only grow during a run, so each test uses names of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Gameplay/PTriggerType.h"

using namespace PGameplay;

namespace {

// Follows the m_next links from the head, so names come out in list order, newest first.
template <class T>
std::vector<std::string> Listed() {
  std::vector<std::string> out;
  for (T* v = T::ListHead(); v; v = v->m_next) out.push_back(v->m_name);
  return out;
}

// The warning is given once per type for the whole run, so this test has to be the first in the
// program to create a kind of either type. Run after another test that does, it would find the
// warning already spent.
TEST(TriggerTypes, LookupIgnoresCaseAndWarnsOncePerType) {
  RecordingSink sink;
  // A lookup that finds its value creates nothing and so gives no warning.
  EXPECT_EQ(PTriggerType::GetType()->getSemanticForString("unsettrigger"), &PTriggerType::Unset());
  EXPECT_EQ(sink.count("Performance warning"), 0u);

  PTriggerType* door = PNamedSemanticDynamic<PTriggerType>::FindOrCreateDynamic("Door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->m_onDemand, 1);
  EXPECT_EQ(sink.count("allocating freelist on demand for 'Door'"), 1u);
  EXPECT_EQ(PTriggerType::GetType()->getSemanticForString("DOOR"), door);
  EXPECT_NE(PNamedSemanticDynamic<PTriggerType>::FindOrCreateDynamic("Window"), nullptr);
  EXPECT_EQ(sink.count("Performance warning"), 1u);  // the second new name is silent
  // The other type has its own warning.
  EXPECT_NE(PNamedSemanticDynamic<PTriggerReceiverType>::FindOrCreateDynamic("Lamp"), nullptr);
  EXPECT_EQ(sink.count("Performance warning"), 2u);
  // A null name gives null and creates no kind.
  EXPECT_EQ(PNamedSemanticDynamic<PTriggerType>::FindOrCreateDynamic(nullptr), nullptr);
}

TEST(TriggerTypes, NameLengthsAtTheBufferLimit) {
  const struct {
    size_t length;
    bool made;
  } rows[] = {{63, true}, {64, false}, {300, false}};
  // A name is stored with its terminator in 64 bytes: 63 letters just fit, 64 would need 65 bytes.
  // A longer name is refused, not cut short.
  for (const auto& row : rows) {
    std::string name(row.length, 'n');
    name[0] = 'L';
    PTriggerType* v = PNamedSemanticDynamic<PTriggerType>::FindOrCreateDynamic(name.c_str());
    EXPECT_EQ(v != nullptr, row.made) << row.length;
    if (v) {
      EXPECT_EQ(std::string(v->m_name), name);
    }
    // Starts as a value that is not null, so the comparison with v also proves that a failed fixup
    // writes null.
    void* out = reinterpret_cast<void*>(1);
    // The length passed includes the terminator, so the 63-letter name is given as 64 bytes.
    const PResult r = PNamedSemanticDynamic<PTriggerType>::ResolveFixupForNamedSemanticPointer(
        &out, name.c_str(), static_cast<uint32_t>(name.size() + 1), PTypeFixupContext{});
    EXPECT_EQ(r, row.made ? PE_NOERROR : PE_NOT_FOUND) << row.length;
    EXPECT_EQ(out, v);
  }
}

TEST(TriggerTypes, CodeMadeValuesListByExactName) {
  PTriggerReceiverType first("Switch", 0);
  PTriggerReceiverType upper("SWITCH", 0);  // differs in case: listed in front
  EXPECT_EQ(PTriggerReceiverType::ListHead(), &upper);
  // Both spellings match when case is ignored; the search starts at the head, so the newer one
  // wins.
  EXPECT_EQ(PTriggerReceiverType::GetType()->getSemanticForString("switch"), &upper);
  // The name is compared with the whole list, not just the head: "Switch" is now the second entry
  // and still keeps this one out.
  PTriggerReceiverType duplicate("Switch", 0);  // same name: stays unlisted
  EXPECT_EQ(duplicate.m_next, nullptr);
  EXPECT_EQ(PTriggerReceiverType::ListHead(), &upper);
  PTriggerReceiverType copy(upper);  // a copy is never listed; destroying it unlinks nothing
  {
    PTriggerReceiverType scratch(upper);
  }
  EXPECT_EQ(PTriggerReceiverType::ListHead(), &upper);
}

TEST(TriggerTypes, AllSemanticsNewestFirstWithStaticValueLast) {
  PTriggerType* a = PNamedSemanticDynamic<PTriggerType>::FindOrCreateDynamic("KindA");
  PTriggerType* b = PNamedSemanticDynamic<PTriggerType>::FindOrCreateDynamic("KindB");
  PArray<PTriggerType*> all;
  ASSERT_EQ(PTriggerType::GetType()->getAllSemantics(all), PE_NOERROR);
  // At least the two kinds made here and the static value. Other tests may have added more, so
  // just the two ends of the array are checked.
  ASSERT_GE(all.getCount(), 3u);
  EXPECT_EQ(all[0], b);
  EXPECT_EQ(all[1], a);
  EXPECT_EQ(all[all.getCount() - 1], &PTriggerType::Unset());
  EXPECT_EQ(Listed<PTriggerType>().back(), "UnsetTrigger");
  EXPECT_EQ(Listed<PTriggerReceiverType>().back(), "UnsetTriggerReceiver");

  // No storage for the list: 13, the array as it was.
  PArray<PTriggerType*> one;
  ASSERT_EQ(one.resize(1), PE_NOERROR);
  one[0] = a;
  // Kept so that the check after the failure can tell an untouched array from one that was
  // reallocated with the same contents.
  PTriggerType** storage = one.m_els;
  PArray<PTriggerReceiverType*> receivers;
  {
    // Allocations fail just within this block, for an array that already has an element and for an
    // empty one.
    PFailingAllocations failing(0);
    EXPECT_EQ(PTriggerType::GetType()->getAllSemantics(one), PE_OUT_OF_MEMORY);
    EXPECT_EQ(PTriggerReceiverType::GetType()->getAllSemantics(receivers), PE_OUT_OF_MEMORY);
  }
  ASSERT_EQ(one.getCount(), 1u);
  EXPECT_EQ(one.m_els, storage);
  EXPECT_EQ(one[0], a);
  EXPECT_EQ(receivers.getCount(), 0u);

  const void* data = nullptr;
  uint32_t length = 0;
  PNamedSemantic<PTriggerType>::GetFixupForNamedSemanticPointer(b, &data, &length, PTypeFixupContext{});
  EXPECT_STREQ(static_cast<const char*>(data), "KindB");
  // Five letters and the terminator.
  EXPECT_EQ(length, 6u);
}

}  // namespace
