// Triggers: the entry and exit test, receivers' counters and callbacks, the
// script path through the real scheduler, copies and reflection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Gameplay/PTrigger.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Scripting/PScheduler.h"
#include "Kavex/Scripting/PUtilityScripting.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "TestSink.h"

using PGameplay::PTriggerReceiverType;
using PGameplay::PTriggerType;

namespace {

// One engine serves the whole test program: gtest calls SetUp before the first test and TearDown
// after the last, so whatever a test registers, such as a named kind, is still there for the tests
// that follow.
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    PScripting::PUtilityScripting::GetModule();
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PScene::PUtilityScene::GetModule();
    PGameplay::Install();
    PEngine::SetWorkerThreadCount(0);
    // A fatal failure here makes gtest skip the tests, so none runs against an engine that did not
    // start.
    ASSERT_EQ(PEngine::Initialize(), 0);
  }
  void TearDown() override { PEngine::Terminate(); }
};
// The static initialiser registers the environment before the tests are run. gtest takes ownership
// and deletes it, so it must come from new and must not be freed here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Axes scaled by s, origin t.
PWorldMatrix Placed(float sx, float sy, float sz, float tx = 0, float ty = 0, float tz = 0) {
  // Just the diagonal and the translation (elements 12 to 14) are written; the helper relies on
  // the other elements being zero from construction.
  PMatrix4 m;
  m.m_elements[0] = sx, m.m_elements[5] = sy, m.m_elements[10] = sz, m.m_elements[15] = 1;
  m.m_elements[12] = tx, m.m_elements[13] = ty, m.m_elements[14] = tz;
  PWorldMatrix w;
  w.setMatrix(m);
  return w;
}

// Both callbacks append here, and nothing empties it between tests, so a test that reads it clears
// it first. Each entry holds the count at the moment of the call, which lets one comparison check
// the order of calls and the counting together.
std::vector<std::string> g_calls;
void Enter(const PTriggerReceiverTypeCallbackData& d) { g_calls.push_back("enter " + std::to_string(d.m_entryCount)); }
void Exit(const PTriggerReceiverTypeCallbackData& d) { g_calls.push_back("exit " + std::to_string(d.m_entryCount)); }

// The current position is tested against the current matrix and the previous position against the
// previous one. The counter goes up when just the first is inside and down when just the second
// is; if both agree it stays put, even when the path between them crosses the box.
TEST(Trigger, EntryAndExitAreDecidedEachAtItsOwnTime) {
  struct Row {
    const char* what;
    PWorldMatrix now, before;
    float position[3], previous[3];
    uint32_t counter;  // after the test, from 0
  };
  // The box runs from -0.5 to 0.5 on each axis before the matrix is applied. Scaled by 2, 4, 6 it
  // reaches 1, 2 and 3, so z = 2.99 is inside and 3.01 is not. Moved to x = 5 it covers 4.5 to
  // 5.5, so a point resting at the origin was inside and now is not: that is an exit, and 0 - 1
  // wraps to 0xFFFFFFFF.
  const Row rows[] = {
      {"enters", Placed(1, 1, 1), Placed(1, 1, 1), {0, 0, 0}, {2, 0, 0}, 1},
      {"leaves (the counter wraps)", Placed(1, 1, 1), Placed(1, 1, 1), {2, 0, 0}, {0, 0, 0}, 0xFFFFFFFFu},
      {"on a face counts as inside", Placed(1, 1, 1, 10), Placed(1, 1, 1), {10.5f, -0.5f, 0.5f}, {2, 0, 0}, 1},
      {"both inside", Placed(1, 1, 1), Placed(1, 1, 1), {0.1f, 0, 0}, {0, 0.2f, 0}, 0},
      {"both outside, the path crosses", Placed(1, 1, 1), Placed(1, 1, 1), {-3, 0, 0}, {3, 0, 0}, 0},
      {"stationary, the box moved away", Placed(1, 1, 1, 5), Placed(1, 1, 1), {0, 0, 0}, {0, 0, 0}, 0xFFFFFFFFu},
      {"scaled 2, 4, 6: inside", Placed(2, 4, 6), Placed(1, 1, 1), {0.99f, 1.99f, 2.99f}, {9, 9, 9}, 1},
      {"scaled 2, 4, 6: just outside", Placed(2, 4, 6), Placed(1, 1, 1), {0.99f, 1.99f, 3.01f}, {9, 9, 9}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A new receiver and trigger for each row, so the counter starts at 0 and shows the effect of
    // a single check.
    PTriggerReceiverComponent receiver;
    PTrigger trigger;
    PWorldMatrix now = r.now;
    // The trigger keeps the address of its current matrix, so this local has to outlive the check.
    // The previous matrix is held by value and is copied in below.
    trigger.m_localToWorldMatrix = &now;
    trigger.m_previousLocalToWorldMatrix.m_matrix = r.before.m_matrix;
    ASSERT_EQ(trigger.m_triggerReceivers.add(&receiver), PE_NOERROR);
    // Neither a quarry nor a scheduler is passed: the decision needs just the two positions and
    // the trigger's matrices.
    trigger.checkQuarry(nullptr, r.position, r.previous, nullptr);
    EXPECT_EQ(receiver.m_entryCounter, r.counter);
  }
  // These positions would count as an entry for a placed trigger, so a counter still at 0 shows
  // that the missing matrix stops the check.
  PTrigger inert;
  PTriggerReceiverComponent receiver;
  ASSERT_EQ(inert.m_triggerReceivers.add(&receiver), PE_NOERROR);
  const float in[3] = {0, 0, 0}, out[3] = {5, 0, 0};
  inert.checkQuarry(nullptr, in, out, nullptr);
  EXPECT_EQ(receiver.m_entryCounter, 0u) << "no world matrix: inert";
}

TEST(Trigger, ReceiversAreCountedAndCalledInListOrder) {
  // Callbacks belong to the kind, not to the receiver, so they apply to each receiver of that
  // kind. A name used by this test alone keeps them away from other tests.
  PTriggerReceiverType& kind = *PNamedSemanticDynamic<PTriggerReceiverType>::FindOrCreateDynamic("TriggerTestDoor");
  kind.m_enterCallback = &Enter;
  kind.m_exitCallback = &Exit;
  PTriggerReceiverComponent a(kind), quiet;
  quiet.m_receiverType = nullptr;  // no kind: only counted
  PWorldMatrix at = Placed(1, 1, 1);
  PTrigger first, second;
  for (PTrigger* t : {&first, &second}) t->m_localToWorldMatrix = &at;
  // The list accepts a null and a repeated receiver. The null is stepped over, while the repeated
  // one is counted and called once for each place it holds.
  for (PTriggerReceiverComponent* r : {&a, static_cast<PTriggerReceiverComponent*>(nullptr), &a, &quiet})
    ASSERT_EQ(first.m_triggerReceivers.add(r), PE_NOERROR);
  ASSERT_EQ(second.m_triggerReceivers.add(&a), PE_NOERROR);
  PQuarryComponent quarry;
  const float in[3] = {0, 0, 0}, out[3] = {5, 0, 0};
  g_calls.clear();
  // The first check takes a to 1 and then 2 and quiet to 1; the second trigger takes a to 3.
  // Leaving the first trigger brings a back to 2 and then 1, and quiet to 0. The callback sees the
  // count after the change, hence "enter 1" and "exit 1".
  first.checkQuarry(&quarry, in, out, nullptr);
  second.checkQuarry(&quarry, in, out, nullptr);
  first.checkQuarry(&quarry, out, in, nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"enter 1", "enter 2", "enter 3", "exit 2", "exit 1"}));
  EXPECT_EQ(a.m_entryCounter, 1u) << "two triggers count into one counter";
  EXPECT_EQ(quiet.m_entryCounter, 0u);
}

TEST(Trigger, ScriptsRunThroughTheSchedulerOrFallBack) {
  PScripting::PScheduler::SetUpdateCounter(0);
  PScripting::PScheduler scheduler;
  ASSERT_EQ(scheduler.initialize(64 * 1024, 2, 4096), 0);
  PScripting::PScript script;
  ASSERT_EQ(PScripting::CompileScriptText(
                "function OnEnter(d) print('OnEnter ' .. d.m_entryCount .. ' ' .. tostring(d.m_trigger ~= nil)) end\n"
                "function OnExit(d) print('OnExit ' .. d.m_entryCount) end\n",
                "receiver.lua", script),
            0);
  PTriggerReceiverType& kind = *PNamedSemanticDynamic<PTriggerReceiverType>::FindOrCreateDynamic("TriggerTestScripted");
  // The kind gets an enter callback but no exit callback, so the fallback is tested both with and
  // without something to call.
  kind.m_enterCallback = &Enter;
  PTriggerReceiverComponent receiver(kind);
  receiver.m_script = &script;
  PWorldMatrix at = Placed(1, 1, 1);
  PTrigger trigger;
  trigger.m_localToWorldMatrix = &at;
  ASSERT_EQ(trigger.m_triggerReceivers.add(&receiver), PE_NOERROR);
  PQuarryComponent quarry;
  const float in[3] = {0, 0, 0}, out[3] = {5, 0, 0};

  // Counts add up over the sink's whole life, so the later expectations are running totals, not
  // what the last call printed.
  RecordingSink sink;
  g_calls.clear();
  // With a scheduler the check just queues the call; the script's output appears after update()
  // below.
  trigger.checkQuarry(&quarry, in, out, &scheduler);
  EXPECT_TRUE(g_calls.empty()) << "the script stands in for the callback";
  EXPECT_EQ(sink.count("OnEnter"), 0u) << "scripts run at the next update";
  ASSERT_EQ(scheduler.update(), 0);
  // The count of 1 and a trigger that is not nil show that the callback data reached the script
  // intact.
  EXPECT_EQ(sink.count("OnEnter 1 true"), 1u);

  // Each of these two checks reports the missing scheduler once. The counter goes from 1 to 0 and
  // back, so the callback sees 1 again.
  trigger.checkQuarry(&quarry, out, in, nullptr);  // leaves, no scheduler
  trigger.checkQuarry(&quarry, in, out, nullptr);  // enters again
  EXPECT_EQ(sink.count("no script scheduler was supplied"), 2u);
  EXPECT_EQ(g_calls, std::vector<std::string>{"enter 1"}) << "no exit callback; the enter callback runs";

  // A scheduler whose buffer gives no record: the callback stands in, and the
  // line says so rather than that no scheduler was given.
  PScripting::PScheduler full;  // never initialised: its buffer has no room
  trigger.checkQuarry(&quarry, out, in, &full);
  trigger.checkQuarry(&quarry, in, out, &full);
  // Still 2: the pair of checks with the full scheduler added nothing to this message and used the
  // other one instead.
  EXPECT_EQ(sink.count("no script scheduler was supplied"), 2u);
  EXPECT_EQ(sink.count("Can't run specified script because the script scheduler had no room for its call record.  "
                       "Falling back to native callbacks.\n"),
            2u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"enter 1", "enter 1"}));
  scheduler.terminate();
}

// A script function called with a component gets it typed by the
// component's own type, whatever pointer type the caller holds it by.
TEST(Trigger, ScriptFunctionsTakeAComponentByItsOwnType) {
  lua_State* L = PScripting::CreateScriptState(&PScripting::ScriptHeapAllocator);
  ASSERT_NE(L, nullptr);
  // Running the text defines the two functions as globals, so the calls below can find them by
  // name.
  ASSERT_TRUE(PScripting::ExecuteScriptString(
      L,
      "function seen(c) if c == nil then print('seen nil') else print('seen', Kavex.GetTypeOf(c) == Kavex.PQuarryComponent) end end\n"
      "function broken(c) error('refused ' .. tostring(c == nil)) end\n",
      "component.lua"));
  PQuarryComponent quarry;
  // The static type is now the base class, so the script's comparison holds just when the binding
  // looks up the object's own type.
  PComponent* component = &quarry;
  RecordingSink sink;
  EXPECT_EQ(PScripting::CallScriptFunctionWithComponent(L, "seen", component), 0);
  // Lua's print puts a tab between its arguments, hence the \t in the expected text.
  EXPECT_EQ(sink.count("seen\ttrue\n"), 1u);
  EXPECT_EQ(PScripting::CallScriptFunctionWithComponent(L, "seen", static_cast<PComponent*>(nullptr)), 0);
  EXPECT_EQ(sink.count("seen nil\n"), 1u) << "no component: nil";
  // An error raised in the script comes back as result 9. The logged code 2 is Lua's run-time
  // error status, and "refused false" shows that the component arrived as something other than
  // nil.
  EXPECT_EQ(PScripting::CallScriptFunctionWithComponent(L, "broken", &quarry), 9);
  EXPECT_EQ(sink.count("execute: lua_pcall failed - error code: 2\n"), 1u);
  EXPECT_EQ(sink.count("refused false\n"), 1u);
  // The stack is level after all three calls, the failed one included; a leftover value would pile
  // up in a state that is called often.
  EXPECT_EQ(lua_gettop(L), 0);
  PScripting::DestroyScriptState(L);
}

// Nothing is bound in this test: the classes must be found by name purely as a result of the
// environment's start-up.
TEST(Trigger, StartUpBindsTheClasses) {
  for (const char* name : {"PQuarryComponent", "PTriggerReceiverComponent", "PTriggerReceiverTypeCallbackData", "PTrigger"})
    EXPECT_NE(PType::FindType(name), nullptr) << name;
  EXPECT_TRUE(PTrigger::GetClassDescriptor()->isBound());
}

TEST(Trigger, TypesCopiesAndReflection) {
  PTrigger door(*PNamedSemanticDynamic<PTriggerType>::FindOrCreateDynamic("Door"));
  struct Row {
    const char* name;
    bool is;
  };
  // The comparison is exact, unlike the lookup that creates kinds: "door" does not match "Door". A
  // null name matches nothing.
  for (Row r : {Row{"Door", true}, Row{"door", false}, Row{nullptr, false}, Row{"Doors", false}})
    EXPECT_EQ(door.isTriggerType(r.name), r.is) << (r.name ? r.name : "null");
  door.m_type = nullptr;
  EXPECT_FALSE(door.isTriggerType("Door")) << "no type";

  PTriggerReceiverComponent r[3];
  // The copy outlives the original, which is destroyed at the end of the inner block, so reading
  // the list afterwards would fail if the two shared storage.
  auto* copy = new PTrigger;
  {
    PTrigger original;
    for (auto& x : r) ASSERT_EQ(original.m_triggerReceivers.add(&x), PE_NOERROR);
    *copy = original;
    EXPECT_NE(copy->m_triggerReceivers.getStart(), original.m_triggerReceivers.getStart()) << "a list of its own";
  }
  ASSERT_EQ(copy->m_triggerReceivers.getCount(), 3u);
  EXPECT_EQ(copy->m_triggerReceivers[2], &r[2]);
  // The list holds pointers it does not own: the receivers are locals of this test and must
  // survive the delete.
  delete copy;

  PQuarryComponent quarry;
  EXPECT_EQ(quarry.m_localToWorldMatrix, nullptr);
  PWorldMatrix identity;
  // A comparison of bytes, stricter than one of values: the previous matrix must start exactly as
  // a default PWorldMatrix does.
  EXPECT_EQ(std::memcmp(&quarry.m_previousLocalToWorldMatrix.m_matrix, &identity.m_matrix, sizeof identity.m_matrix), 0);
  EXPECT_EQ(&quarry.getComponentType(), PQuarryComponent::GetClassDescriptor());

  // constructInstance builds the object in memory the caller provides, so the buffer needs the
  // type's full size and a suitable alignment.
  alignas(16) unsigned char memory[sizeof(PTriggerReceiverTypeCallbackData)];
  ASSERT_TRUE(PTriggerReceiverTypeCallbackData::GetClassDescriptor()->constructInstance(memory));
  const auto* data = reinterpret_cast<const PTriggerReceiverTypeCallbackData*>(memory);
  // Built through reflection, the data refers to the classes' fallback objects instead of holding
  // null.
  EXPECT_EQ(PToBase(data->m_trigger), PTrigger::GetClassDescriptor()->getFallbackObject());
  EXPECT_EQ(PToBase(data->m_quarryComponent), PQuarryComponent::GetClassDescriptor()->getFallbackObject());
  EXPECT_EQ(data->m_entryCount, 0u);
}

}  // namespace

namespace {
// The receiver list has a container class of its own: binding the
// level-of-detail classes, whose mesh-instance list is another shared array
// of pointers, neither renames it nor takes its name.
TEST(Trigger, TheReceiverListKeepsItsOwnContainerClass) {
  // PTrigger is already bound by start-up, so if the two lists shared one descriptor, this second
  // binding would show in the names checked below.
  PLODLevel::BindClassDescriptor();
  const PClassDataMember* receivers = PTrigger::GetClassDescriptor()->findDataMember("m_triggerReceivers");
  const PClassDataMember* instances = PLODLevel::GetClassDescriptor()->findDataMember("m_meshInstances");
  ASSERT_TRUE(receivers && instances);
  EXPECT_STREQ(receivers->m_type->getName(), "PSharray<PTriggerReceiverComponent *>");
  EXPECT_STREQ(instances->m_type->getName(), "PSharray<PMeshInstance *>");
  auto* list = receivers->m_type->asClassDescriptor();
  ASSERT_NE(list, nullptr);
  const PClassDataMember* elements = list->findDataMember("m_u");
  ASSERT_NE(elements, nullptr);
  // The element member is described by the class pointed to, not by a pointer type.
  EXPECT_EQ(elements->m_type, PTriggerReceiverComponent::GetClassDescriptor());
}
}  // namespace
