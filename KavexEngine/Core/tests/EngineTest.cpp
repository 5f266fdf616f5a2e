// Engine start-up and shut-down in a fresh process: module order, a module
// that fails, the global pool, the clock and the random numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PThreadPool.h"

namespace {

// Every RecordingModule writes to this one log, across tests too, so a phase that counts entries
// must clear it first.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// All instances have the order value 255, so among themselves only the name decides their place in
// the list. The result is read at each call, which lets a test make one module fail and later let
// the same object succeed.
struct RecordingModule : PUtility {
  explicit RecordingModule(const char* name) : PUtility(name, 255) {}
  PResult initialize() override {
    // The entry is written before the result is returned, so a failing module shows up in the log
    // as well.
    Calls().push_back(std::string("init ") + m_name);
    return m_result;
  }
  PResult terminate() override {
    Calls().push_back(std::string("term ") + m_name);
    return PE_NOERROR;
  }
  PResult m_result = PE_NOERROR;
};

// Constructed explicitly, in the engine's static construction order.
struct Modules {
  // Members are constructed in the order they are declared, DynamicGeometry first and Text last,
  // while start-up visits Text first.
  RecordingModule dynamicGeometry{"DynamicGeometry"}, geometry{"Geometry"}, lod{"LOD"}, rendering{"Rendering"},
      scene{"Scene"}, scripting{"Scripting"}, serialization{"Serialization"}, sprite{"Sprite"}, text{"Text"};
};
// The first call constructs the modules and so puts them in the engine's list; it has to happen
// before PEngine::Initialize. They then stay listed until the process exits.
Modules& GetModules() {
  static Modules modules;
  return modules;
}

}  // namespace

// Nothing in the process may draw a random number before this test: the three values are the start
// of the sequence, and one earlier draw would shift them all.
TEST(Random, FirstCallsOfAFreshProcess) {
  EXPECT_FLOAT_EQ(PRandom::PRandomGenerator::GenerateRandomFloat01(), 0.12771167f);
  EXPECT_FLOAT_EQ(PRandom::PRandomGenerator::GenerateRandomFloat01(), 0.44449982f);
  EXPECT_FLOAT_EQ(PRandom::PRandomGenerator::GenerateRandomFloat01(), 0.050638679f);
  // Floats just below 2^32 are 256 apart. 0xFFFFFF80 is 2^32 - 128, the exact midpoint, and rounds
  // up to 2^32, while 0xFFFFFF7F rounds down to 0xFFFFFF00. The unit range therefore includes 1.0,
  // and callers can't assume a value strictly below it.
  EXPECT_EQ(PRandom::PRandomGenerator::ToUnitFloat(0xFFFFFF80u), 1.0f);
  EXPECT_EQ(PRandom::PRandomGenerator::ToUnitFloat(0xFFFFFFFFu), 1.0f);
  EXPECT_LT(PRandom::PRandomGenerator::ToUnitFloat(0xFFFFFF7Fu), 1.0f);
}

// The steps build on each other through process-wide state: a failed start, a retry that succeeds,
// checks on the running engine, then shut-down. They can't be reordered or split into independent
// tests.
TEST(Engine, FailingModuleThenStartUpAndShutDown) {
  Modules& m = GetModules();
  (void)m;
  m.rendering.m_result = PE_RESOURCE_UNAVAILABLE;
  PEngine::SetWorkerThreadCount(4);
  EXPECT_EQ(PEngine::Initialize(), 14);
  EXPECT_FALSE(PEngine::IsStarted());
  // Rendering is sixth in the list, so LOD, Geometry and DynamicGeometry are never reached. There
  // are no "term" entries either: the five modules that had succeeded are not terminated when the
  // sixth fails.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"init Text", "init Sprite", "init Serialization", "init Scripting",
                                               "init Scene", "init Rendering"}));
  // 1e8 seconds is more than three years, so the reading can't be a time measured from the start
  // of this process.
  EXPECT_GT(PTimer::GetSecondsSinceStart(), 1e8);  // the clock was not started
  EXPECT_EQ(PEngine::Terminate(), 0);  // not started: nothing runs
  EXPECT_EQ(Calls().size(), 6u);

  m.rendering.m_result = PE_NOERROR;
  // With the log emptied, the nine entries below all belong to the retry, which shows that modules
  // initialised in the failed attempt are initialised again.
  Calls().clear();
  ASSERT_EQ(PEngine::Initialize(), 0);
  EXPECT_TRUE(PEngine::IsStarted());
  ASSERT_EQ(Calls().size(), 9u);
  EXPECT_EQ(Calls().front(), "init Text");
  EXPECT_EQ(Calls().back(), "init DynamicGeometry");
  EXPECT_EQ(PEngine::Initialize(), 0);  // once per process
  EXPECT_EQ(Calls().size(), 9u);

  // Core classes and types are in place.
  for (const char* name : {"PBase", "PNamespace", "PClassMember", "PClassDataMemberDynamic", "PClassDescriptor",
                           "PClassDescriptorDynamic", "PCluster", "PString", "PAssetReference", "PAssetReferenceImport",
                           "PTypedObject", "PClusterDependencyList", "PRandomGenerator", "PTimer", "Vector3",
                           "PMatrix4x3", "PType", "bool", "PUInt128", "PSharray<PString>", "PArray<PUInt8>"})
    EXPECT_NE(PType::FindType(name), nullptr) << name;
  EXPECT_EQ(PNamespace::GetGlobalNamespace().getState(), 2);
  EXPECT_STREQ(PEngine::GetVersionString(), "3.4.0.0 \"Quindle Marrowit\"");

  // The clock starts at engine start-up.
  double t0 = PTimer::GetTime();
  EXPECT_GE(t0, 0.0);
  EXPECT_LT(t0, 5.0);
  PThread::Sleep(20);
  // The sleep is 20 ms but only 15 ms are demanded, which leaves room for coarse clocks.
  EXPECT_GT(PTimer::GetTime(), t0 + 0.015);

  // Four workers with the indices 0 to 3.
  PThreadPool* pool = PThreadPool::GetGlobalThreadPool();
  EXPECT_EQ(pool->getWorkerCount(), 4u);
  EXPECT_EQ(pool->getJobCapacity(), 2048u);
  // The starting values 99 and 0 can't pass the checks below, so a job that did not run is
  // noticed. The fields are atomic because worker threads write them and the test thread reads
  // them.
  struct Job : PThreadPoolJob {
    std::atomic<uint32_t> index{99};
    std::atomic<uint32_t> scratch{0};
    void doWork(unsigned char*, uint32_t size, uint32_t worker) override {
      index = worker;
      scratch = size;
    }
  };
  // The pool is given the addresses of the elements, so the vector is created at its full size and
  // must not grow afterwards.
  std::vector<Job> jobs(16);
  for (auto& j : jobs) pool->addJob(&j);
  pool->waitForJob(&jobs[0]);
  for (auto& j : jobs) {
    EXPECT_LT(j.index.load(), 4u);
    EXPECT_EQ(j.scratch.load(), 0x40000u);
  }

  // The script functions of the timer and the random generator.
  PClassDescriptor* random = PRandom::PRandomGenerator::GetClassDescriptor();
  alignas(16) unsigned char memory[16];
  EXPECT_FALSE(random->constructInstance(memory));
  auto* entry = static_cast<PClassStaticFunction*>(random->findStaticFunction("GenerateRandomFloat01"));
  // The cast leaves a null pointer null, so a failed lookup stops the test here, before the entry
  // is dereferenced.
  ASSERT_NE(entry, nullptr);
  PReturnEncapsulator<float> result;
  PArgumentCursor noArguments(nullptr, 0);
  // A static function needs no object, hence the null first argument. The type word names the
  // float return type, the cursor is empty because there are no arguments, and the value comes
  // back through `result`.
  EXPECT_TRUE(entry->m_caller->vcall(nullptr, PMakeTypeWord(PTypeDefault<float>::GetType(), false), &result, noArguments));
  EXPECT_GE(result.m_value, 0.0f);
  EXPECT_LE(result.m_value, 1.0f);
  EXPECT_NE(PTimer::GetClassDescriptor()->findStaticFunction("GetTime"), nullptr);

  Calls().clear();
  EXPECT_EQ(PEngine::Terminate(), 0);
  EXPECT_FALSE(PEngine::IsStarted());
  ASSERT_EQ(Calls().size(), 9u);
  // Shut-down walks the modules in the same order as start-up, Text first, not in reverse.
  EXPECT_EQ(Calls().front(), "term Text");
  EXPECT_EQ(Calls().back(), "term DynamicGeometry");
  EXPECT_EQ(PNamespace::GetGlobalNamespace().getState(), 0);
  EXPECT_EQ(PEngine::Terminate(), 0);
  // Still nine entries: the second Terminate returned 0 without calling a module.
  EXPECT_EQ(Calls().size(), 9u);
}

TEST(Engine, ClassBinderRegistration) {
  // The binder is null in all four calls, so the differing results come from the class name alone.
  EXPECT_EQ(PEngine::RegisterClassBinder("PCamera", nullptr), 0);
  EXPECT_EQ(PEngine::RegisterClassBinder("PInstancesComponent", nullptr), 0);
  EXPECT_EQ(PEngine::RegisterClassBinder("NoSuchClass", nullptr), 19);
  EXPECT_EQ(PEngine::RegisterClassBinder(nullptr, nullptr), 1);
}

// The engine's nine modules list in one order whatever order they are
// constructed in (their units' static initialisers run in no fixed order);
// a module of another name goes in front of the modules of its order.
TEST(Modules, ListOrderDoesNotDependOnConstructionOrder) {
  const std::vector<std::string> listOrder = {"Text",      "Sprite", "Serialization", "Scripting",      "Scene",
                                              "Rendering", "LOD",    "Geometry",      "DynamicGeometry"};
  // The rows are the list order reversed, the list order itself, a mixture, and a mixture with a
  // tenth name.
  const std::vector<std::vector<const char*>> constructionOrders = {
      {"DynamicGeometry", "Geometry", "LOD", "Rendering", "Scene", "Scripting", "Serialization", "Sprite", "Text"},
      {"Text", "Sprite", "Serialization", "Scripting", "Scene", "Rendering", "LOD", "Geometry", "DynamicGeometry"},
      {"Scene", "Text", "Geometry", "Serialization", "DynamicGeometry", "Sprite", "LOD", "Scripting", "Rendering"},
      {"Rendering", "LOD", "Other", "Scripting", "Text", "DynamicGeometry", "Scene", "Sprite", "Geometry",
       "Serialization"},
  };
  for (const auto& order : constructionOrders) {
    std::vector<std::unique_ptr<RecordingModule>> made;
    for (const char* name : order) made.push_back(std::make_unique<RecordingModule>(name));
    std::vector<std::string> listed;
    // The list may also hold the modules from GetModules, which have the same names, so entries
    // are matched by address and not by name.
    for (PUtility* m = PUtility::s_utilityList; m; m = m->m_next)
      for (const auto& mine : made)
        if (mine.get() == m) listed.push_back(m->m_name);
    std::vector<std::string> expected = listOrder;
    if (std::find(order.begin(), order.end(), std::string("Other")) != order.end())
      expected.insert(expected.begin(), "Other");
    EXPECT_EQ(listed, expected) << order[0];
    // The order value outranks the name: 254 puts this "Text" before everything, and 256 puts
    // "Other" last although at 255 it would come first. Both objects end with the round, so they
    // don't disturb the next one.
    struct Low : PUtility {
      Low() : PUtility("Text", 254) {}
    } low;
    struct High : PUtility {
      High() : PUtility("Other", 256) {}
    } high;
    EXPECT_EQ(PUtility::s_utilityList, &low);
    PUtility* last = PUtility::s_utilityList;
    while (last->m_next) last = last->m_next;
    EXPECT_EQ(last, &high);
  }
}
