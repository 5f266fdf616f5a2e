/*
 * Checks when additions and removals reach the objects being ticked, by letting probes write their
 * names into a shared log. The first test replays short scripts of operations on a fresh manager
 * and counts what the last tick logged and what is still queued. The second removes an object from
 * inside its own tick and expects the object after it to be ticked still.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/TickManager.h"

namespace {

struct Probe : Tickable {
  std::string name;
  std::vector<std::string>* log = nullptr;
  TickManager* manager = nullptr;
  bool removeSelf = false;
  void Tick() override {
    log->push_back(name);
    // Needs manager set; probes that leave removeSelf false can keep it null.
    if (removeSelf) manager->RemoveTickable(this);
  }
};

TEST(TickManager, PendingChangesTakeEffectAtTheNextTick) {
  enum Op { Add, Remove, Tick };
  const struct {
    const char* name;
    std::vector<Op> ops;  // on object a
    size_t ticksOfA;      // in the last tick
    size_t pending;
  } rows[] = {
      {"add then remove before a tick", {Add, Remove, Tick}, 0, 0},
      {"remove then add an object already ticked", {Add, Tick, Remove, Add, Tick}, 1, 0},
      {"added twice: ticked twice", {Add, Tick, Add, Tick}, 2, 0},
      {"one removal removes both occurrences", {Add, Add, Tick, Remove, Tick}, 0, 0},
      {"pending until the tick", {Add}, 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> log;
    TickManager manager;
    Probe a;
    a.name = "a";
    a.log = &log;
    for (Op op : row.ops) {
      if (op == Add) manager.AddTickable(&a);
      if (op == Remove) manager.RemoveTickable(&a);
      if (op == Tick) {
        // Drops earlier ticks, so add, tick, add, tick ends with the two entries of the second
        // tick, not three.
        log.clear();
        manager.Tick(0.016);
      }
    }
    EXPECT_EQ(log.size(), row.ticksOfA);
    EXPECT_EQ(manager.pendingCount(), row.pending);
  }
}

TEST(TickManager, AnObjectRemovingItselfStaysForTheRestOfTheWalk) {
  std::vector<std::string> log;
  TickManager manager;
  Probe a, b;
  a.name = "a";
  b.name = "b";
  a.log = b.log = &log;
  a.manager = &manager;
  a.removeSelf = true;
  manager.AddTickable(&a);
  manager.AddTickable(&b);
  manager.Tick(0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  log.clear();
  manager.Tick(0);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

}  // namespace
