/*
 * Starts and stops the engine, and holds the class binding and small helper types that start-up
 * relies on. Modules link themselves into a sorted static list as they are constructed; Initialize
 * binds class descriptors, runs that list, then starts the clock and the thread pool, and
 * Terminate walks the same list again. Code elsewhere supplies binders and a rendering initialiser
 * through static slots, which must be filled before Initialize to have an effect on that start.
 * The rest covers random numbers, cluster dependency names and a list of typed objects that may or
 * may not own its storage.
 */
#include "Kavex/Core/PEngine.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Core/PVectorMath.h"

// The version is found by searching the program file for the marker.
extern const char g_kavexVersionText[];
const char g_kavexVersionText[] = "%%PVER%%3.4.0.0 \"Quindle Marrowit\"";

namespace {

bool s_started = false;
double s_startTime = 0.0;
PEngine::RenderingInitializer s_renderingInitializer = nullptr;

struct NamedBinder {
  const char* name;
  PEngine::ClassBinder binder;
};
// The names and their order are fixed here; RegisterClassBinder only fills in the function. A slot
// left null is skipped by Initialize.
NamedBinder s_sceneBinders[] = {
    {"PEntity", nullptr},  {"PComponent", nullptr},         {"PWorldMatrix", nullptr},
    {"PCamera", nullptr},  {"PCameraPerspective", nullptr}, {"PCameraOrthographic", nullptr},
};
NamedBinder s_instancesComponentBinder = {"PInstancesComponent", nullptr};
// Gameplay components and occluders, bound after the scene's classes.
NamedBinder s_lateBinders[] = {
    {"PQuarryComponent", nullptr}, {"PTriggerReceiverComponent", nullptr}, {"PTriggerReceiverTypeCallbackData", nullptr},
    {"PTrigger", nullptr},         {"POccluderGeometryObject", nullptr},   {"POccluderGeometryInstance", nullptr},
};

void BindIfUnbound(PClassDescriptor* d, void (*bind)()) {
  if (!d->isBound()) bind();
}

void AtExitTerminate() { PEngine::Terminate(); }

}  // namespace

// ---------------------------------------------------------------------------
// Modules

PUtility* PUtility::s_utilityList = nullptr;
const uint8_t PUtility::s_moduleFlag = 1;

const char* const PUtility::kConstructionOrder[kEngineModuleCount] = {
    "DynamicGeometry", "Geometry", "LOD", "Rendering", "Scene", "Scripting", "Serialization", "Sprite", "Text"};

// The index in the fixed order, such as 1 for "Geometry" and 2 for "LOD". A null or unlisted name
// gets kEngineModuleCount, which ranks above the listed ones.
uint32_t PUtility::ConstructionRank(const char* name) {
  if (!name) return kEngineModuleCount;
  for (uint32_t i = 0; i < kEngineModuleCount; ++i)
    if (strcmp(kConstructionOrder[i], name) == 0) return i;
  return kEngineModuleCount;
}

PUtility::PUtility(const char* name, uint32_t order) : m_name(name), m_order(order), m_rank(ConstructionRank(name)) {
  // Equal orders: behind every module constructed later in the fixed order
  // (whenever its static initialiser ran), in front of the rest.
  PUtility** link = &s_utilityList;
  // Keeps the list sorted by ascending order and, within one order, by descending rank: with equal
  // orders "Text" (8) comes before "Geometry" (1), whichever was constructed first. Of two
  // unlisted names with the same order, the later constructed one goes in front.
  while (*link && ((*link)->m_order < order || ((*link)->m_order == order && (*link)->m_rank > m_rank)))
    link = &(*link)->m_next;
  m_next = *link;
  *link = this;
}

// Unlinks the module so that later walks of the list do not reach a destroyed object. A module
// that is not in the list is left alone.
PUtility::~PUtility() {
  for (PUtility** link = &s_utilityList; *link; link = &(*link)->m_next) {
    if (*link == this) {
      *link = m_next;
      m_next = nullptr;
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Start and stop

void PEngine::SetWorkerThreadCount(uint32_t count) { PThreadPool::SetWorkerThreadCount(count); }
bool PEngine::IsStarted() { return s_started; }
double PEngine::GetStartTime() { return s_startTime; }
// Skips the eight characters of the marker, so the result begins at the version digits.
const char* PEngine::GetVersionString() { return g_kavexVersionText + 8; }
void PEngine::SetRenderingInitializer(RenderingInitializer initializer) { s_renderingInitializer = initializer; }

// Replaces an earlier binder of the same class; passing null for the binder empties the slot. A
// class name outside the three tables gives PE_NOT_FOUND, so a new class needs a table entry
// first.
PResult PEngine::RegisterClassBinder(const char* className, ClassBinder binder) {
  if (!className) return PE_NULL_POINTER;
  for (NamedBinder& b : s_sceneBinders)
    if (strcmp(b.name, className) == 0) {
      b.binder = binder;
      return PE_NOERROR;
    }
  if (strcmp(s_instancesComponentBinder.name, className) == 0) {
    s_instancesComponentBinder.binder = binder;
    return PE_NOERROR;
  }
  for (NamedBinder& b : s_lateBinders)
    if (strcmp(b.name, className) == 0) {
      b.binder = binder;
      return PE_NOERROR;
    }
  return PE_NOT_FOUND;
}

PResult PEngine::Initialize() {
  // s_started is set only at the very end. After a failure part way, Terminate therefore does
  // nothing and the next Initialize runs from the top again.
  if (s_started) return PE_NOERROR;
  PResult r = PMemory::StartHook();
  if (r != PE_NOERROR) return r;
  PAssetRegistry::Initialize();

  // The base class and the classes that describe classes are bound first, ahead of the scene,
  // string and asset classes.
  BindIfUnbound(PBase::GetClassDescriptor(), &PBase::BindClassDescriptor);
  BindIfUnbound(PNamespace::GetClassDescriptor(), &PNamespace::BindClassDescriptor);
  BindIfUnbound(PClassMember::GetClassDescriptor(), &PClassMember::BindClassDescriptor);
  BindIfUnbound(PClassDataMemberDynamic::GetClassDescriptor(), &PClassDataMemberDynamic::BindClassDescriptor);
  BindIfUnbound(PClassDescriptor::GetClassDescriptor(), &PClassDescriptor::BindClassDescriptor);
  BindIfUnbound(PClassDescriptorDynamic::GetClassDescriptor(), &PClassDescriptorDynamic::BindClassDescriptor);
  BindIfUnbound(PCluster::GetClassDescriptor(), &PCluster::BindClassDescriptor);
  for (NamedBinder& b : s_sceneBinders)
    if (b.binder) b.binder();
  BindIfUnbound(PString::GetClassDescriptor(), &PString::BindClassDescriptor);
  BindIfUnbound(PAssetReference::GetClassDescriptor(), &PAssetReference::BindClassDescriptor);
  BindIfUnbound(PAssetReferenceImport::GetClassDescriptor(), &PAssetReferenceImport::BindClassDescriptor);
  BindIfUnbound(PTypedObject::GetClassDescriptor(), &PTypedObject::BindClassDescriptor);
  BindIfUnbound(PClusterDependencyList::GetClassDescriptor(), &PClusterDependencyList::BindClassDescriptor);
  if (s_instancesComponentBinder.binder) s_instancesComponentBinder.binder();
  for (NamedBinder& b : s_lateBinders)
    if (b.binder) b.binder();
  BindIfUnbound(PRandom::PRandomGenerator::GetClassDescriptor(), &PRandom::PRandomGenerator::BindClassDescriptor);
  // This descriptor binds itself on first use, so it needs no BindIfUnbound and only has to be
  // registered.
  PClassDescriptor* timer = PTimer::GetClassDescriptor();

  PType::registerType(timer);
  PVectorMath::RegisterTypes();

  // Modules, and the rendering initialiser after them, run before the clock and the global thread
  // pool are started below, so their start-up code must not count on either.
  for (PUtility* module = PUtility::s_utilityList; module; module = module->m_next) {
    r = module->initialize();
    if (r != PE_NOERROR) return r;
  }
  if (s_renderingInitializer) {
    r = s_renderingInitializer();
    if (r != PE_NOERROR) return r;
  }

  PTimer::StartClock();
  s_startTime = PTimer::GetSecondsSinceStart();
  PTimer::SetEngineStartTime(s_startTime);

  // The worker settings are made ahead of the pool's initialize call; keep them in that order.
  PThreadPool::SetWorkerScratchMemorySize(0x40000);
  PThreadPool::SetWorkerStackSize(0x8000);
  PThreadPool::SetMaxJobCount(2048);
  r = PThreadPool::GetGlobalThreadPool()->initialize();
  if (r != PE_NOERROR) return r;

  PType::RegisterBasicTypes();
  PType::registerType(PBase::GetClassDescriptor());
  PNamespace::initializeClasses();

  // The handler is registered once per process, even if the engine is stopped and started again.
  // If Terminate has already been called by hand, the call at exit returns at once.
  static bool registeredExit = false;
  if (!registeredExit) {
    registeredExit = true;
    atexit(&AtExitTerminate);
  }
  s_started = true;
  return PE_NOERROR;
}

PResult PEngine::Terminate() {
  if (!s_started) return PE_NOERROR;
  // Modules stop in the same order in which they started, not in reverse, and while the thread
  // pool is still up. The memory hook goes down after the pool and the namespaces.
  for (PUtility* module = PUtility::s_utilityList; module; module = module->m_next) module->terminate();
  PPlatform::StopHook();
  PThreadPool::GetGlobalThreadPool()->terminate();
  PNamespace::terminateClasses();
  PMemory::StopHook();
  // The asset registry's result is the one returned. The engine counts as stopped even when it is
  // an error.
  PResult r = PAssetRegistry::Terminate();
  s_started = false;
  return r;
}

// ---------------------------------------------------------------------------
// Timer class

PClassDescriptor* PTimer::GetClassDescriptor() {
  static PClassDescriptorWrapper<PTimer> descriptor("PTimer", 1, 1);
  static bool bound = false;
  if (!bound) {
    // Set before the binding work, so a nested call made during it would not bind a second time.
    bound = true;
    KX_BIND_STATIC_FUNCTION(&descriptor, "GetTime", &PTimer::GetTime);
    descriptor.setBound();
  }
  return &descriptor;
}

// ---------------------------------------------------------------------------
// Random numbers

namespace {
std::atomic<uint32_t> s_randomCounter{0};
}

// Mixes the bits with wrapping 32-bit arithmetic and keeps no state, so equal inputs give equal
// results.
uint32_t PRandom::PRandomGenerator::Hash(uint32_t n) {
  uint32_t x = n ^ 0xBC602Fu;
  uint32_t h = x * 0x9E3779B9u;
  // The two shifts together rotate h left by 6 bits.
  uint32_t b = h ^ ((h << 6) | (h >> 26));
  uint32_t g = b * 0x9E3779B9u;
  return g + ((g << 5) ^ (g >> 12));
}

float PRandom::PRandomGenerator::GenerateRandomFloat01() {
  // Each call hashes the next counter value, starting with 1, so a single thread sees the same
  // sequence in every run. Relaxed order is enough because threads only need different numbers
  // from the counter, not an order between them.
  return HashToFloat01(s_randomCounter.fetch_add(1, std::memory_order_relaxed) + 1);
}

PClassDescriptor* PRandom::PRandomGenerator::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PRandomGenerator> descriptor("PRandomGenerator",
                                                                                PBase::GetClassDescriptor());
  return &descriptor;
}

void PRandom::PRandomGenerator::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  KX_BIND_STATIC_FUNCTION(d, "GenerateRandomFloat01", &PRandomGenerator::GenerateRandomFloat01);
  // Marks the descriptor as bound, which makes BindIfUnbound skip it if Initialize runs again.
  d->setBound();
}

// ---------------------------------------------------------------------------
// Cluster dependency lists

PResult PClusterDependencyList::addDependency(const char* name) {
  // The copy is made before the list grows, so running out of memory here leaves the list
  // unchanged. A null name is accepted and is not treated as a failed copy.
  char* copy = PString::Duplicate(name);
  if (name && !copy) return PE_OUT_OF_MEMORY;
  PResult r = m_dependencyList.add(PString());
  if (r != PE_NOERROR) {
    PMemory::Free(copy);
    return r;
  }
  // The new last entry takes over the copy, which is why it is freed only on the failure path
  // above.
  m_dependencyList[m_dependencyList.getCount() - 1].adopt(copy);
  return PE_NOERROR;
}

PClassDescriptor* PClusterDependencyList::GetClassDescriptor() {
  static PClassDescriptorConcrete<PClusterDependencyList> descriptor("PClusterDependencyList",
                                                                     PBase::GetClassDescriptor());
  return &descriptor;
}

void PClusterDependencyList::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMemberKavexSharray<PString> list(d, "m_dependencyList",
                                                    KX_OFFSETOF(PClusterDependencyList, m_dependencyList),
                                                    PClassMember::FlagHidden, "PSharray<PString>");
  d->setBound();
}

// ---------------------------------------------------------------------------
// Typed-object list

PResult PTypedObjectList::addInstance(const PTypedObject& object) {
  const uint32_t n = getCount();
  PTypedObject* block = static_cast<PTypedObject*>(PMemory::Allocate(sizeof(PTypedObject) * (n + 1), 4));
  if (!block) return PE_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < n; ++i) block[i] = m_els[i];
  // Copied before the old storage is freed, so object may refer to an entry of this same list.
  block[n] = object;
  if (m_els && m_els != block && isOwned()) PMemory::Free(m_els);
  m_els = block;
  // Stores the count with the top bit clear: the new block belongs to the list, even if the old
  // storage did not.
  m_count = n + 1;
  return PE_NOERROR;
}

// Returns the first entry whose class is cls or derives from it, found by following m_parent
// upwards. With no match, or a null cls, the result carries the PBase descriptor instead.
PTypedObject PTypedObjectList::getInstanceOfType(const PClassDescriptor* cls) const {
  PTypedObject none;
  none.m_classDescriptor = PBase::GetClassDescriptor();
  if (!cls) return none;
  for (uint32_t i = 0; i < getCount(); ++i)
    for (const PClassDescriptor* c = m_els[i].m_classDescriptor; c; c = c->m_parent)
      if (c == cls) return m_els[i];
  return none;
}

PResult PTypedObjectList::removeInstance(const PBase* object) {
  uint32_t n = getCount();
  if (n == 0) return PE_NOT_FOUND;
  uint32_t matches = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (m_els[i].m_object == object) ++matches;
  if (matches == 0) return PE_NOT_FOUND;
  if (matches == n) {
    if (isOwned() && m_els) PMemory::Free(m_els);
    m_els = nullptr;
    m_count = 0;
    return PE_NOERROR;
  }
  // A match is exchanged with the current last entry (the removed entries
  // end up behind the list's end, in the storage it keeps).
  uint32_t end = n;
  // After an exchange i stays put, because the entry swapped in has not been tested yet. Removing
  // A from A, B, A, C swaps the first A with C, then drops the last A, leaving C, B. The order of
  // entries is not kept.
  for (uint32_t i = 0; i < end;) {
    if (m_els[i].m_object == object) {
      if (i != end - 1) std::swap(m_els[i], m_els[end - 1]);
      --end;
    } else {
      ++i;
    }
  }
  m_count = (m_count & 0x80000000u) | end;
  if (m_count == 0) {
    if (m_els) PMemory::Free(m_els);
    m_els = nullptr;
  }
  return PE_NOERROR;
}

// Moves the last entry into the gap, so indices held by callers may then refer to another object.
PResult PTypedObjectList::removeInstanceAt(uint32_t index) {
  const uint32_t n = getCount();
  if (index >= n) return PE_OUT_OF_RANGE;
  if (index != n - 1) std::swap(m_els[index], m_els[n - 1]);
  // The top bit is carried over. The test below is therefore true only if no entries remain and
  // that bit is clear; otherwise the storage pointer stays.
  m_count = (m_count & 0x80000000u) | (n - 1);
  if (m_count == 0) {
    if (m_els) PMemory::Free(m_els);
    m_els = nullptr;
  }
  return PE_NOERROR;
}
