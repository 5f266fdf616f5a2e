#pragma once
// Clusters and instance lists.
//
// A PCluster holds objects in instance lists: contiguous slots of one class
// with a chain of free slots kept in ascending address order (a free slot's
// first pointer-sized word links the next one). A cluster may reserve one
// memory block (reserveMemory) that list storage is bump-allocated from; the
// cluster reader places loaded data there.
//
// PClusterObjectIterator walks the live objects of a class and its
// subclasses: lists in creation order, slots in ascending order.
//
// Neighbours: a cluster may belong to a world (scene subsystem). The world's
// group bookkeeping is reached through PCluster::SetWorldHooks; loading a file
// goes through the loader registered with PCluster::SetFileLoader (cluster
// serialization). Without them the cluster works alone; Load then answers 10
// for a file that does not open, else 21.
#include <cstdint>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PFreeListAllocator.h"
#include "Kavex/Core/PMemory.h"

class PCluster;
class PWorld;
template <class T>
class PClusterTypedIterator;

// A list made with `new` lives on the engine heap.
class PInstanceList : public PMemoryBase {
 public:
  explicit PInstanceList(PClassDescriptor* cls, PCluster* owner = nullptr);
  ~PInstanceList();
  PInstanceList(const PInstanceList&) = delete;
  PInstanceList& operator=(const PInstanceList&) = delete;

  // false when count objects do not fit the budget or a header class asks
  // for more than one; allocates the budget unless storage is given.
  bool allocate(uint32_t count, uint32_t budget, void* externalStorage);
  PBase* getObject(uint32_t index) const;
  // Lowest free slot, initialised from the class default; null when none.
  PBase* allocateObject();
  void makeAllSlotsFree();
  // 5 for an address that is not a slot of this list, 18 for a free slot.
  PResult deleteObject(PBase* object);
  // A view of the other list's objects that never frees or destroys them.
  void assignFrom(const PInstanceList& other);
  void initializeAsCopy(const PInstanceList& other) { assignFrom(other); }

  bool isSlotFree(const unsigned char* slot) const;
  bool containsAddress(const void* address) const;
  unsigned char* firstFreeSlot() const { return m_freeHead; }
  unsigned char* nextFreeSlot(const unsigned char* slot) const;
  PClassDescriptor* getClass() const { return m_class; }
  PCluster* getOwner() const { return m_owner; }
  uint32_t getObjectCount() const { return m_objectCount; }
  uint32_t getLiveCount() const { return m_liveCount; }
  unsigned char* getStorage() const { return m_storage; }
  PBase* getFirstObject() const { return m_first; }

  PListLink m_link{this};
  unsigned char* m_freeHead = nullptr;
  PCluster* m_owner;
  PClassDescriptor* m_class;
  PBase* m_first = nullptr;
  unsigned char* m_storage = nullptr;
  unsigned char* m_overallocation = nullptr;
  uint32_t m_objectCount = 0;
  uint32_t m_liveCount = 0;
  uint32_t m_extraBytes = 0;
  uint8_t m_ownsStorage = 1;
  uint8_t m_objectsConstructed = 1;

 private:
  friend class PCluster;
  friend class PClusterBase;
  void destroyContents();
};

struct PClusterReservedBlock {
  PClusterReservedBlock* m_next;
  unsigned char* m_data;
  uintptr_t m_capacity;
  uintptr_t m_used;
};

class PClusterBase : public PBase {
 public:
  PClusterBase();
  ~PClusterBase();
  PClusterBase(const PClusterBase&) = delete;
  PClusterBase& operator=(const PClusterBase&) = delete;

  // 5 for size 0 or capacity > size, 22 when a block exists, 13 out of memory.
  PResult reserveMemory(uint32_t size, uint32_t managedCapacity, uint32_t recordCount);
  void* allocateFromReservedMemory(uint32_t size, uint32_t alignment);
  void deleteAllInstanceLists();

  PNamespace& getNamespace() { return m_namespace; }
  const PListLink& getInstanceLists() const { return m_instanceLists; }
  PClusterReservedBlock* getReservedBlocks() const { return m_reserved; }
  PFreeListAllocator& getRecordPool() { return m_recordPool; }
  bool isInReservedBlock(const void* address) const;

 protected:
  void releaseList(PInstanceList* list);

  PNamespace m_namespace;
  PListLink m_instanceLists;
  PClusterReservedBlock* m_reserved = nullptr;
  PFreeListAllocator m_recordPool;
};

// Hooks of the scene subsystem's world (null: nothing to do).
struct PClusterWorldHooks {
  void (*addInstanceListToGroups)(PWorld* world, PInstanceList* list) = nullptr;
  void (*removeInstanceListFromGroups)(PWorld* world, PInstanceList* list) = nullptr;
  void (*removeCluster)(PWorld* world, PCluster* cluster) = nullptr;
};

// The file side of PCluster::Load and loadFromFile (cluster serialization):
// `open` constructs a file stream in the caller's storage (kStreamBytes,
// 16-byte aligned) and answers its open result (0, or 10 when the file does
// not open; the stream is then gone again); `load` reads a cluster from the
// open stream; `close` closes and destroys it.
struct PClusterFileLoader {
  static constexpr size_t kStreamBytes = 128;
  PResult (*open)(void* storage, const char* path) = nullptr;
  PResult (*load)(void* stream, PCluster* cluster) = nullptr;
  void (*close)(void* stream) = nullptr;
};

class PCluster : public PClusterBase {
 public:
  enum : uint32_t { FlagAssetReferencesResolved = 1, FlagObjectsFixedUp = 2 };

  PCluster();
  ~PCluster();

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The live objects of T (or a class derived from it) in one cluster.
  template <class T>
  using PConstObjectIteratorOfType = PClusterTypedIterator<T>;
  static void SetWorldHooks(const PClusterWorldHooks& hooks);
  static void SetFileLoader(const PClusterFileLoader& loader);

  void setVertexBuffer(uint32_t name) { m_vertexBuffer = name; }
  void setIndexBuffer(uint32_t name) { m_indexBuffer = name; }
  uint32_t getVertexBuffer() const { return m_vertexBuffer; }
  uint32_t getIndexBuffer() const { return m_indexBuffer; }

  PInstanceList* allocateInstanceListOfSize(uint32_t byteSize, uint32_t count, PClassDescriptor* cls,
                                            uint32_t extraBytes);
  PInstanceList* allocateInstanceList(uint32_t count, PClassDescriptor* cls, uint32_t extraBytes = 0);
  PInstanceList* allocateFreeInstanceList(uint32_t count, PClassDescriptor* cls);
  PBase* create(uint32_t count, PClassDescriptor* cls, uint32_t extraBytes = 0);
  PBase* allocateObject(PClassDescriptor* cls, uint32_t countForNewList);
  PResult deleteObject(PBase* object);
  PResult deleteObjectAt(PBase* object);
  void deleteInstancesOfType(PClassDescriptor* cls);
  // Takes the list out of the cluster: destroys its objects, frees owned
  // storage and returns the record.
  void deleteInstanceList(PInstanceList* list);
  void absorb(PCluster& other);
  void clear() { deleteAllInstanceLists(); }
  PInstanceList* findListContaining(const void* address) const;

  static PResult Load(PCluster** outCluster, const char* path);
  PResult loadFromFile(const char* path);
  PResult resolveAssetReferences();
  PResult fixupObjectsAfterLoading();

  // Script forms.
  PTypedObject createForScript(PClassDescriptor& cls);
  PResult deleteObjectForScript(PBase* object) { return deleteObject(object); }
  void deleteInstancesOfTypeForScript(PClassDescriptor* cls) { deleteInstancesOfType(cls); }
  void absorbForScript(PCluster* other) {
    if (other && other != this) absorb(*other);
  }

  PWorld* m_world = nullptr;
  uint32_t m_flags = FlagAssetReferencesResolved | FlagObjectsFixedUp;
  uint32_t m_vertexBuffer = 0;
  uint32_t m_indexBuffer = 0;
  PListLink m_worldLink{this};

 private:
  void unlinkAndRelease(PInstanceList* list);
};

// Walks the live objects of `cls` and its subclasses in a cluster.
class PClusterObjectIterator {
 public:
  PClusterObjectIterator(const PClusterBase& cluster, const PClassDescriptor* cls);
  bool isDone() const { return m_remaining == 0; }
  PBase* getObject() const { return m_remaining ? reinterpret_cast<PBase*>(m_current + m_offset) : nullptr; }
  PInstanceList* getList() const { return m_list; }
  void gotoNextObject();
  // Passes over `count` objects.
  void skip(uint32_t count) {
    while (count-- && !isDone()) gotoNextObject();
  }

 private:
  void startFrom(const PListLink* link);
  void step();
  unsigned char* m_current = nullptr;
  unsigned char* m_freeCursor = nullptr;
  uint32_t m_stride = 0;
  uint32_t m_remaining = 0;
  int32_t m_offset = 0;
  const PListLink* m_end;
  PInstanceList* m_list = nullptr;
  const PClassDescriptor* m_class;
};

template <class T>
class PClusterTypedIterator : public PClusterObjectIterator {
 public:
  explicit PClusterTypedIterator(const PClusterBase& cluster)
      : PClusterObjectIterator(cluster, PReflectedClass<T>::Get()) {}
  T* get() const { return PFromBase<T>(getObject()); }
};
