// The scheduler: phases, the update counter, lists, removal during a run,
// images and own states.
#include <gtest/gtest.h>

#include <vector>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Scripting/PScheduler.h"
#include "ScriptingFixture.h"

using namespace PScripting;

namespace {

// Each function leaves a trace the tests can read: a change to o.value, which starts at 5, or a
// printed line that the recording sink keeps. fresh counts in a global, so its result tells
// whether the state was restored between runs. quit adds 1 before it raises, so a run that failed
// halfway can be told from one that did not start.
const char kTicks[] = R"(
  function tick(o) o.value = o.value + 1 end
  function fresh(o) runs = (runs or 0) + 1; o.value = runs end
  function early(o) print('early') end
  function late(o) print('late') end
  function quit(o)
    o.value = o.value + 1
    local s = PScheduler.GetCurrentScheduler()
    o.locked = 0 -- raises: the run ends here
  end
  function leave(o)
    o.value = o.value + 1
    local r = PScheduler.GetCurrentScheduler():removeScript(PScheduler.GetCurrentScript(), o, 'leave')
    print('removed', r)
  end
  function join(o)
    PScheduler.GetCurrentScheduler():addScript(PScheduler.GetCurrentScript(), o, 'tick', 2)
  end
  function nested(o) print('nested', TestBridgeThing.UpdateCurrent()) end
  function hook(o) print('hook', TestBridgeThing.RunHook()) end
)";

// The update counter is static and shared by every scheduler, so it is set back to 0 before each
// test. Phases and due updates depend on its value, and a count left by an earlier test would
// shift them.
struct SchedulerTest : ::testing::Test {
  void SetUp() override {
    PScheduler::SetUpdateCounter(0);
    ASSERT_EQ(scheduler.initialize(64 * 1024, 2, 4096), 0);
    CompileOrFail(script, kTicks, "ticks.lua");
  }
  PScheduler scheduler;
  PScript script;
  PClassDescriptor* cls = BridgeThing::GetClassDescriptor();
};

}  // namespace

// An entry is due when (counter + phase) % period is 0, and its load counts at phase, phase +
// period and so on. With a and c on phase 0 and b on phase 1, even positions carry 2 and odd ones
// 1.
TEST_F(SchedulerTest, PhasesSpreadTheLoad) {
  BridgeThing a, b, c, d, e;
  for (BridgeThing* o : {&a, &b, &c}) ASSERT_EQ(scheduler.addPeriodicScript(&script, o, cls, "tick", 2, nullptr), 0);
  // Phases 0 and 1, then 0 again (ties go to the lowest phase).
  EXPECT_EQ(scheduler.getPhaseLoad(0), 2u);
  EXPECT_EQ(scheduler.getPhaseLoad(1), 1u);
  EXPECT_EQ(scheduler.getPhaseLoad(255), 1u);
  // Period 3 over that load: phase 1 has the smallest sum below 255.
  EXPECT_EQ(scheduler.choosePhase(3), 1u);
  // For period 3 the sums over 85 positions are 128 for phase 0 (43 even, 42 odd), 127 for phase 1
  // and 128 for phase 2, so phase 1 wins. The new entry then adds one at 1, 4, 7 and on: position
  // 1 goes from 1 to 2, position 4 from 2 to 3.
  ASSERT_EQ(scheduler.addPeriodicScript(&script, &d, cls, "tick", 3, nullptr), 0);
  EXPECT_EQ(scheduler.getPhaseLoad(1), 2u);
  EXPECT_EQ(scheduler.getPhaseLoad(4), 3u);
  // Period 0 is stored as 1: every update.
  ASSERT_EQ(scheduler.addPeriodicScript(&script, &e, cls, "tick", 0, nullptr), 0);
  // Starts at a value that the call has to replace. The empty name matches e's entry although it
  // was added as "tick".
  uint32_t period = 9;
  EXPECT_EQ(scheduler.getScriptPeriod(&script, &e, "", &period), 0);
  EXPECT_EQ(period, 1u);

  for (int i = 0; i < 6; ++i) ASSERT_EQ(scheduler.update(), 0);  // counter 1..6
  EXPECT_EQ(a.value, 5u + 3);  // phase 0: 2, 4, 6
  EXPECT_EQ(b.value, 5u + 3);  // phase 1: 1, 3, 5
  EXPECT_EQ(c.value, 5u + 3);
  EXPECT_EQ(d.value, 5u + 2);  // (c + 1) % 3 == 0: 2, 5
  EXPECT_EQ(e.value, 5u + 6);

  // Zero means different things in the two calls: adding with 0 stores 1, while setting 0 later
  // stops the entry but keeps it in the list.
  EXPECT_EQ(scheduler.setScriptPeriod(&script, &e, "tick", 0), 0);  // disabled
  scheduler.update();
  EXPECT_EQ(e.value, 5u + 6);
  struct Row {
    BridgeThing* object;
    const char* name;
    PResult expected;
  };
  // The rows depend on their order. "tick" on a works once and then finds nothing, and "" takes
  // b's single entry whatever its name, so b has none left when the null row runs.
  for (Row r : {Row{&a, "fresh", 19}, Row{&a, "tick", 0}, Row{&a, "tick", 19}, Row{&b, "", 0}, Row{&b, nullptr, 19}})
    EXPECT_EQ(scheduler.removeScript(script, *r.object, r.name), r.expected) << (r.name ? r.name : "null");
  // Here a null name stands for any function of the object.
  EXPECT_FALSE(scheduler.hasScript(&script, &a, nullptr));
  EXPECT_TRUE(scheduler.hasScript(&script, &c, nullptr));
  EXPECT_EQ(scheduler.removeScriptsForObject(&c), 0);
  EXPECT_FALSE(scheduler.hasScript(&script, &c, "tick"));
  // Position 0 was shared by a, c and e. It reaches 0 only if disabling e also gave back its load,
  // since period 1 counts at every position; d counts at 1, 4, 7 and does not touch it.
  EXPECT_EQ(scheduler.getPhaseLoad(0), 0u);
}

// 19 covers both a function the script does not have and an entry the scheduler does not have; a
// null name is told apart as 1.
TEST_F(SchedulerTest, AddErrors) {
  BridgeThing o;
  EXPECT_EQ(scheduler.addPeriodicScript(&script, &o, cls, nullptr, 1, nullptr), 1);
  EXPECT_EQ(scheduler.addPeriodicScript(&script, &o, cls, "missing", 1, nullptr), 19);
  EXPECT_EQ(scheduler.addScript(&script, &o, cls, "missing"), 19);
  EXPECT_EQ(scheduler.setScriptPeriod(&script, &o, "tick", 2), 19);
  uint32_t period = 0;
  EXPECT_EQ(scheduler.getScriptPeriod(&script, &o, "tick", &period), 19);
}

// The image array, an image's memory or snapshot, the asynchronous storage
// or a pool block that cannot be had: 13.
TEST_F(SchedulerTest, StorageThatCannotBeHadAnswersThirteen) {
  int64_t failures = 0;
  // k moves the injected failure one allocation further on each pass. The loop ends at the first k
  // where nothing was injected, which means initialize finished before reaching it.
  for (int64_t k = 0;; ++k) {
    SCOPED_TRACE(k);
    PScheduler fresh;
    PFailingAllocations failing(k, 1);
    const PResult r = fresh.initialize(64 * 1024, 2, 4096);
    if (failing.injected() == 0) break;
    ++failures;
    EXPECT_EQ(r, 13);
  }
  // One array, two images of two blocks each and one ring make 1 + 4 + 1 = 6 allocations that can
  // fail.
  EXPECT_GE(failures, 6) << "the array, two images with their snapshots, the ring";
  BridgeThing o;
  {
    PScheduler fresh;
    ASSERT_EQ(fresh.initialize(0, 0, 0), 0);
    // Injection starts after initialize, so the failure meets the pool block of the add itself. A
    // refused add must leave no entry behind.
    PFailingAllocations failing(0);
    EXPECT_EQ(fresh.addScript(&script, &o, cls, "tick"), 13);
    EXPECT_EQ(fresh.addPeriodicScript(&script, &o, cls, "tick", 1, nullptr), 13);
    EXPECT_FALSE(fresh.hasScript(&script, &o, "tick"));
  }
}

TEST_F(SchedulerTest, CounterSkipsZero) {
  PScheduler::SetUpdateCounter(0xFFFFFFFEu);
  scheduler.update();
  EXPECT_EQ(PScheduler::GetUpdateCounter(), 0xFFFFFFFFu);
  scheduler.update();
  EXPECT_EQ(PScheduler::GetUpdateCounter(), 1u);
}

TEST_F(SchedulerTest, OneShotListsAndFreshStates) {
  RecordingSink sink;
  BridgeThing o, p;
  // The late script is added before the early one on purpose: the order of the output must come
  // from the lists, not from the order of the calls.
  ASSERT_EQ(scheduler.addScript(&script, &o, cls, "late"), 0);
  ASSERT_EQ(scheduler.addEarlyScript(&script, &o, cls, "early"), 0);
  ASSERT_EQ(scheduler.addPeriodicScript(&script, &o, cls, "fresh", 1, nullptr), 0);
  lua_State* own = CreateScriptStateForScript(&script, &ScriptHeapAllocator);
  ASSERT_NE(own, nullptr);
  // p runs in the state passed here, while o, with a null state, runs in a restored image. That is
  // the one difference between the two "fresh" entries.
  ASSERT_EQ(scheduler.addPeriodicScript(&script, &p, cls, "fresh", 1, own), 0);
  scheduler.update();
  scheduler.update();
  scheduler.update();
  auto lines = sink.lines();
  ASSERT_GE(lines.size(), 2u);
  // Three updates give one line of each, so a one-shot entry is gone after its first run.
  EXPECT_EQ(LinesWith(sink, "early") + LinesWith(sink, "late"), "early\nlate\n");
  EXPECT_LT(LinesWith(sink, "").find("early"), LinesWith(sink, "").find("late"));
  EXPECT_EQ(o.value, 1u);  // every image run starts afresh
  EXPECT_EQ(p.value, 3u);  // the own state keeps its globals
  EXPECT_EQ(scheduler.getImagesInUse(), 0u);
  // p's entry still refers to the state, so the scheduler lets go of its entries before the test
  // destroys it.
  scheduler.terminate();
  DestroyScriptState(own);
}

TEST_F(SchedulerTest, RemovalAndAddingDuringARun) {
  RecordingSink sink;
  BridgeThing o, q;
  ASSERT_EQ(scheduler.addPeriodicScript(&script, &o, cls, "leave", 1, nullptr), 0);
  ASSERT_EQ(scheduler.addScript(&script, &q, cls, "join"), 0);
  scheduler.update();
  EXPECT_EQ(sink.count("removed\t0\n"), 1u);
  EXPECT_FALSE(scheduler.hasScript(&script, &o, "leave"));
  EXPECT_TRUE(scheduler.hasScript(&script, &q, "tick"));  // added by the one-shot run
  scheduler.update();
  scheduler.update();
  // leave removed itself in its first run, so o gained 1 once. The period 2 entry of q is due at
  // exactly one of the counters 2 and 3, whichever phase it was given, so q also goes from 5 to 6.
  EXPECT_EQ(o.value, 6u);
  EXPECT_EQ(q.value, 6u);
}

// An entry removed during a run still matches remove, set period and get
// period until the pass ends (only "has" leaves it out); its load is
// released once, and a new period gives it none.
TEST_F(SchedulerTest, RemovedEntriesMatchUntilThePassEnds) {
  RecordingSink sink;
  BridgeThing o, p;
  ASSERT_EQ(scheduler.addPeriodicScript(&script, &o, cls, "tick", 4, nullptr), 0);
  ASSERT_EQ(scheduler.addScript(&script, &p, cls, "hook"), 0);
  ASSERT_EQ(scheduler.getPhaseLoad(0), 1u);
  std::vector<PResult> answers;
  uint32_t period = 99;
  // The hook runs inside the pass, from the one-shot entry of p. It reads the period before
  // setting a new one, which is why 4 and not 2 comes back. The last answer is 0 because "has"
  // says no, not because a call succeeded.
  BridgeThing::s_hook = [&] {
    answers.push_back(scheduler.removeScript(script, o, "tick"));
    answers.push_back(scheduler.removeScript(script, o, "tick"));
    answers.push_back(scheduler.getScriptPeriod(&script, &o, "tick", &period));
    answers.push_back(scheduler.setScriptPeriod(&script, &o, "tick", 2));
    answers.push_back(scheduler.hasScript(&script, &o, "tick") ? 1 : 0);
    return 0;
  };
  ASSERT_EQ(scheduler.update(), 0);
  // The hook is static and captures locals by reference, so it is cleared before they go out of
  // scope.
  BridgeThing::s_hook = nullptr;
  EXPECT_EQ(sink.count("hook\t0\n"), 1u);
  EXPECT_EQ(answers, (std::vector<PResult>{0, 0, 0, 0, 0}));
  EXPECT_EQ(period, 4u);
  // Period 4 on phase 0 counts at 0 and 4, while the new period 2 would also count at 2 and 254.
  // Zero at all four shows that the old load went and no new one came.
  for (uint32_t position : {0u, 2u, 4u, 254u}) EXPECT_EQ(scheduler.getPhaseLoad(position), 0u) << position;
  // Purged with the pass.
  EXPECT_EQ(scheduler.getScriptPeriod(&script, &o, "tick", &period), 19);
  EXPECT_EQ(scheduler.removeScript(script, o, "tick"), 19);
}

TEST_F(SchedulerTest, ErrorsNestingAndMissingImages) {
  RecordingSink sink;
  BridgeThing o;
  ASSERT_EQ(scheduler.addPeriodicScript(&script, &o, cls, "quit", 1, nullptr), 0);
  ASSERT_EQ(scheduler.addScript(&script, &o, cls, "nested"), 0);
  const uint32_t before = PScheduler::GetUpdateCounter();
  EXPECT_EQ(scheduler.update(), 0);
  EXPECT_EQ(sink.count("nested\t23\n"), 1u);
  // The refused update inside the run left the counter where this update put it.
  EXPECT_EQ(PScheduler::GetUpdateCounter(), before + 1 == 0 ? 1u : before + 1);
  EXPECT_EQ(sink.count("Class member 'locked' from 'TestBridgeThing' is read only"), 1u);
  // The increment made before the error stays: an error ends the run but does not undo changes to
  // native objects.
  EXPECT_EQ(o.value, 6u);
  scheduler.update();
  EXPECT_EQ(o.value, 7u);  // script errors never end the entry

  // Without images: one-shot entries are dropped, periodic ones wait.
  PScheduler bare;
  ASSERT_EQ(bare.initialize(0, 0, 0), 0);
  BridgeThing r;
  ASSERT_EQ(bare.addScript(&script, &r, cls, "tick"), 0);
  ASSERT_EQ(bare.addPeriodicScript(&script, &r, cls, "tick", 1, nullptr), 0);
  scheduler.terminate();
  bare.update();
  bare.update();
  EXPECT_EQ(r.value, 5u);
  EXPECT_TRUE(bare.hasScript(&script, &r, "tick"));
}
