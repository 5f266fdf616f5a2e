#pragma once
// Worlds: the loaded clusters that make up the scene, with per-class counters
// of their instance lists (a list counts towards its class and every ancestor)
// and walks over every live object of a class across the clusters, the most
// recently added cluster first.
//
// Constructing a world installs its bookkeeping as the clusters' world hooks,
// so the cluster code reports the lists it creates and deletes while it
// belongs to a world, and a destroyed cluster leaves its world. No locking:
// clusters must not join or leave while a walk runs.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PCluster.h"

class PWorld {
 public:
  struct PInstanceListGroup {
    uint32_t m_objectCount = 0;        // slots (live or free) of the counted lists
    uint32_t m_instanceListCount = 0;  // lists of the class or a class derived from it
  };

  PWorld();
  ~PWorld();
  PWorld(const PWorld&) = delete;
  PWorld& operator=(const PWorld&) = delete;

  // One group per class id existing now ({0, 0} for new ones); 13 when out
  // of memory. Classes created later are not counted.
  PResult initializeGroups();
  PResult releaseGroups();

  // Takes the cluster out of the world it is in first (this one included),
  // then links it at the front and counts its lists.
  void addCluster(PCluster* cluster);
  // Nothing unless the cluster belongs to this world.
  void removeCluster(PCluster* cluster);
  void addInstanceListToGroups(const PInstanceList* list);
  void removeInstanceListFromGroups(const PInstanceList* list);

  PInstanceListGroup* getInstanceListGroup(const PClassDescriptor* cls);
  const PInstanceListGroup* getInstanceListGroup(const PClassDescriptor* cls) const;
  uint32_t getInstanceListCount(const PClassDescriptor* cls) const;
  uint32_t getObjectCount(const PClassDescriptor* cls) const;

  // Resolves asset references of every cluster that has not, then fixes up
  // the objects of every cluster that has not; the first error ends it.
  PResult fixupClustersAfterLoading();

  // The cluster walks stand on when the world has none.
  static PCluster* GetEmptyCluster();

  const PListLink& getClusters() const { return m_clusters; }

  // Every live object of `cls` (or a class derived from it) in the world.
  class PObjectIteratorBase {
   public:
    PObjectIteratorBase(const PWorld& world, const PClassDescriptor* cls);
    bool isDone() const { return m_objects.isDone(); }
    PBase* getObject() const { return m_objects.getObject(); }
    void gotoNextObject();

   private:
    void settle();
    const PListLink* m_head;
    const PListLink* m_cluster;
    const PClassDescriptor* m_class;
    PClusterObjectIterator m_objects;
  };

  template <class T>
  class PConstObjectIteratorOfType : public PObjectIteratorBase {
   public:
    explicit PConstObjectIteratorOfType(const PWorld& world)
        : PObjectIteratorBase(world, PReflectedClass<T>::Get()) {}
    const T* get() const { return PFromBase<T>(getObject()); }
  };

  // Runs of consecutive live objects of `cls` (or a derived class): the
  // first object, how many follow at `stride` bytes (the class size).
  struct PObjectRun {
    PBase* m_first = nullptr;
    uint32_t m_count = 0;
    uint32_t m_stride = 0;
  };
  class PObjectRunWalker {
   public:
    PObjectRunWalker(const PWorld& world, const PClassDescriptor* cls);
    // false when no run is left.
    bool next(PObjectRun& out);

   private:
    bool nextList();
    const PListLink* m_head;
    const PListLink* m_cluster;
    const PListLink* m_listLink = nullptr;
    const PInstanceList* m_list = nullptr;
    const PClassDescriptor* m_class;
    uint32_t m_slot = 0;
    const unsigned char* m_free = nullptr;
  };

 private:
  PListLink m_clusters;
  PArray<PInstanceListGroup> m_groups;
};
