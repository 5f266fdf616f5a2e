// Worlds: cluster list, per-class counters and object walks.
#include "Kavex/Rendering/PWorld.h"

namespace {

// Must not be given the list head, which is a bare link inside PWorld and has no cluster around
// it.
PCluster* ClusterOf(const PListLink* link) { return link->owner<PCluster>(); }

void HookAdd(PWorld* world, PInstanceList* list) { world->addInstanceListToGroups(list); }
void HookRemove(PWorld* world, PInstanceList* list) { world->removeInstanceListFromGroups(list); }
void HookRemoveCluster(PWorld* world, PCluster* cluster) { world->removeCluster(cluster); }

// The static initializer runs once per process, however many worlds are created. The hooks take
// the world as an argument, so one set serves them all.
void InstallClusterHooks() {
  static const bool installed = [] {
    PClusterWorldHooks hooks;
    hooks.addInstanceListToGroups = &HookAdd;
    hooks.removeInstanceListFromGroups = &HookRemove;
    hooks.removeCluster = &HookRemoveCluster;
    PCluster::SetWorldHooks(hooks);
    return true;
  }();
  (void)installed;
}

}  // namespace

PWorld::PWorld() { InstallClusterHooks(); }

// Clusters still in the world forget it; their list nodes are left as they
// are (a cluster with no world never touches its node again).
PWorld::~PWorld() {
  for (PListLink* l = m_clusters.m_next; l != &m_clusters; l = l->m_next) ClusterOf(l)->m_world = nullptr;
}

// The table is indexed by class id and sized to the classes known now; a class with a higher id is
// not counted. Clusters already in the world are not counted here either, so this has to run
// before they are added.
PResult PWorld::initializeGroups() { return m_groups.resizeWithPreserve(PClassDescriptor::GetClassCount()); }

PResult PWorld::releaseGroups() {
  m_groups.resize(0);
  return PE_NOERROR;
}

void PWorld::addCluster(PCluster* cluster) {
  if (!cluster) return;
  // This also covers a cluster that is already in this world: its counts are taken off before they
  // are added again, and it moves to the front.
  if (cluster->m_world) cluster->m_world->removeCluster(cluster);
  m_clusters.pushFront(&cluster->m_worldLink);
  cluster->m_world = this;
  for (const PInstanceList* list : PListRange<PInstanceList>(cluster->getInstanceLists())) addInstanceListToGroups(list);
}

void PWorld::removeCluster(PCluster* cluster) {
  // A cluster of another world is left alone, and removing the same cluster twice does nothing the
  // second time.
  if (!cluster || cluster->m_world != this) return;
  cluster->m_worldLink.unlink();
  cluster->m_world = nullptr;
  for (const PInstanceList* list : PListRange<PInstanceList>(cluster->getInstanceLists()))
    removeInstanceListFromGroups(list);
}

// Counts the list for its class and for each ancestor, so a list of 5 objects adds 5 to the base
// class too, and a query for a base includes its derived classes.
void PWorld::addInstanceListToGroups(const PInstanceList* list) {
  if (!list) return;
  for (const PClassDescriptor* c = list->m_class; c; c = c->getParent())
    if (PInstanceListGroup* g = getInstanceListGroup(c)) {
      g->m_objectCount += list->m_objectCount;
      ++g->m_instanceListCount;
    }
}

// Subtracts the list's present m_objectCount, which must equal what was added, or the unsigned
// counters go wrong.
void PWorld::removeInstanceListFromGroups(const PInstanceList* list) {
  if (!list) return;
  for (const PClassDescriptor* c = list->m_class; c; c = c->getParent())
    if (PInstanceListGroup* g = getInstanceListGroup(c)) {
      g->m_objectCount -= list->m_objectCount;
      --g->m_instanceListCount;
    }
}

PWorld::PInstanceListGroup* PWorld::getInstanceListGroup(const PClassDescriptor* cls) {
  if (!cls || cls->getClassId() >= m_groups.getCount()) return nullptr;
  return &m_groups[cls->getClassId()];
}

const PWorld::PInstanceListGroup* PWorld::getInstanceListGroup(const PClassDescriptor* cls) const {
  if (!cls || cls->getClassId() >= m_groups.getCount()) return nullptr;
  return &m_groups[cls->getClassId()];
}

uint32_t PWorld::getInstanceListCount(const PClassDescriptor* cls) const {
  const PInstanceListGroup* g = getInstanceListGroup(cls);
  return g ? g->m_instanceListCount : 0;
}

// Adds up the slots of the lists, free ones included, so it can exceed the number of objects a
// walk visits.
uint32_t PWorld::getObjectCount(const PClassDescriptor* cls) const {
  const PInstanceListGroup* g = getInstanceListGroup(cls);
  return g ? g->m_objectCount : 0;
}

// Runs two full passes, so no object is fixed up before the references of every cluster are
// resolved. The first error ends the work, and clusters whose flag is already set are skipped.
PResult PWorld::fixupClustersAfterLoading() {
  for (const PListLink* l = m_clusters.m_next; l != &m_clusters; l = l->m_next)
    if (!(ClusterOf(l)->m_flags & PCluster::FlagAssetReferencesResolved))
      if (PResult r = ClusterOf(l)->resolveAssetReferences()) return r;
  for (const PListLink* l = m_clusters.m_next; l != &m_clusters; l = l->m_next)
    if (!(ClusterOf(l)->m_flags & PCluster::FlagObjectsFixedUp))
      if (PResult r = ClusterOf(l)->fixupObjectsAfterLoading()) return r;
  return PE_NOERROR;
}

// Never destroyed (docs/scene.md): a cluster's destruction looks classes up
// in the global namespace, which may be gone by then at exit.
PCluster* PWorld::GetEmptyCluster() {
  static PCluster* const empty = new PCluster();
  return empty;
}

// ---------------------------------------------------------------------------
// Object walks

PWorld::PObjectIteratorBase::PObjectIteratorBase(const PWorld& world, const PClassDescriptor* cls)
    : m_head(&world.m_clusters),
      m_cluster(world.m_clusters.m_next),
      m_class(cls),
      m_objects(m_cluster != m_head ? *ClusterOf(m_cluster) : *GetEmptyCluster(), cls) {
  // In a world without clusters m_objects was built on the empty cluster, because it needs one to
  // refer to.
  settle();
}

// Afterwards the iterator is either on an object or at the end, with m_cluster back at the list
// head.
void PWorld::PObjectIteratorBase::settle() {
  while (m_objects.isDone() && m_cluster != m_head) {
    m_cluster = m_cluster->m_next;
    // m_objects keeps its finished state from the last cluster, which is how the end is
    // recognised.
    if (m_cluster == m_head) break;
    m_objects = PClusterObjectIterator(*ClusterOf(m_cluster), m_class);
  }
}

void PWorld::PObjectIteratorBase::gotoNextObject() {
  if (m_objects.isDone()) return;
  m_objects.gotoNextObject();
  settle();
}

PWorld::PObjectRunWalker::PObjectRunWalker(const PWorld& world, const PClassDescriptor* cls)
    : m_head(&world.m_clusters), m_cluster(world.m_clusters.m_next), m_class(cls) {
  if (m_cluster != m_head) m_listLink = ClusterOf(m_cluster)->getInstanceLists().m_next;
}

// Moves to the next list of the class with live objects (in this cluster or
// the following ones); false at the end of the world.
bool PWorld::PObjectRunWalker::nextList() {
  // m_listLink is kept between calls, so the search resumes behind the list returned last.
  while (m_cluster != m_head) {
    const PListLink* end = &ClusterOf(m_cluster)->getInstanceLists();
    for (; m_listLink != end; m_listLink = m_listLink->m_next) {
      const PInstanceList* list = m_listLink->owner<PInstanceList>();
      if (!list->m_class || !list->m_class->isTypeOf(m_class) || list->m_liveCount == 0 || !list->m_storage) continue;
      m_list = list;
      m_slot = 0;
      m_free = list->m_freeHead;
      // Advanced before returning, or the next call would find the same list again.
      m_listLink = m_listLink->m_next;
      return true;
    }
    m_cluster = m_cluster->m_next;
    if (m_cluster != m_head) m_listLink = ClusterOf(m_cluster)->getInstanceLists().m_next;
  }
  return false;
}

// Returns the next unbroken stretch of live slots in one list. With 6 slots, of which 0 and 3 are
// free, the calls give slots 1 to 2, then 4 to 5, and then go on to the next list. A run never
// crosses lists, so its stride is constant.
bool PWorld::PObjectRunWalker::next(PObjectRun& out) {
  for (;;) {
    if (!m_list && !nextList()) return false;
    const uint32_t stride = m_list->m_class->m_size;
    const unsigned char* base = m_list->m_storage;
    // Skip free slots (the free chain is in ascending address order).
    while (m_slot < m_list->m_objectCount && base + static_cast<size_t>(m_slot) * stride == m_free) {
      // Only the head of the free chain is compared, so it must advance with each free slot
      // passed; otherwise later free slots would be taken for live objects.
      m_free = m_list->nextFreeSlot(m_free);
      ++m_slot;
    }
    if (m_slot >= m_list->m_objectCount) {
      m_list = nullptr;
      continue;
    }
    const uint32_t first = m_slot;
    while (m_slot < m_list->m_objectCount && base + static_cast<size_t>(m_slot) * stride != m_free) ++m_slot;
    // A slot's PBase part need not lie at its start, so the class's offset is added.
    out.m_first = reinterpret_cast<PBase*>(const_cast<unsigned char*>(base) + static_cast<size_t>(first) * stride +
                                           m_list->m_class->m_offsetToBaseInAllocatedBlock);
    out.m_count = m_slot - first;
    out.m_stride = stride;
    return true;
  }
}
