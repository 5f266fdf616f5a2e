/*
 * Stores objects in clusters: each instance list holds an array of equal-sized slots of one class,
 * and a cluster links many such lists together. Creation takes a list record from the pool, then
 * storage from the reserved block if it fits, otherwise from the heap. Free slots form a chain
 * threaded through the slots' own first bytes, and that chain must stay in ascending address order
 * because destruction and iteration walk it in step with the slots. Worlds and file loading are
 * reached through function tables shared by all clusters. Teardown releases lists first, then pool
 * blocks, then reserved memory.
 */
#include "Kavex/Core/PCluster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PMemory.h"

namespace {
// Shared by all clusters in the process. Each hook is tested for null before it is called, so
// clusters also work with no hooks set.
PClusterWorldHooks s_worldHooks;
PClusterFileLoader s_fileLoader;

// The link is copied bytewise because a slot is raw object memory that need not be aligned for a
// pointer or hold one as its type.
unsigned char* LoadLink(const unsigned char* slot) {
  unsigned char* next;
  memcpy(&next, slot, sizeof next);
  return next;
}
void StoreLink(unsigned char* slot, unsigned char* next) { memcpy(slot, &next, sizeof next); }
}  // namespace

// ---------------------------------------------------------------------------
// Instance lists

PInstanceList::PInstanceList(PClassDescriptor* cls, PCluster* owner) : m_owner(owner), m_class(cls) {}

PInstanceList::~PInstanceList() {
  destroyContents();
  m_link.unlink();
}

unsigned char* PInstanceList::nextFreeSlot(const unsigned char* slot) const { return LoadLink(slot); }

// Walks the whole free chain, so the cost grows with the number of free slots.
bool PInstanceList::isSlotFree(const unsigned char* slot) const {
  for (unsigned char* f = m_freeHead; f; f = LoadLink(f))
    if (f == slot) return true;
  return false;
}

// Covers only the slots, not the extra bytes behind them: 3 objects of 24 bytes accept offsets 0
// to 71. An address in the middle of a slot also passes, so a caller that needs a slot start must
// check that itself.
bool PInstanceList::containsAddress(const void* address) const {
  const unsigned char* a = static_cast<const unsigned char*>(address);
  return m_storage && a >= m_storage && a < m_storage + static_cast<size_t>(m_objectCount) * m_class->m_size;
}

// Destroys the live objects, gives back owned storage and leaves the list empty, so a second call
// does nothing. It needs the m_class the objects were built with, so it must run before that field
// changes.
void PInstanceList::destroyContents() {
  if (m_objectsConstructed && m_storage && m_class && !m_class->destroysNothing()) {
    unsigned char* freeCursor = m_freeHead;
    for (uint32_t i = 0; i < m_objectCount; ++i) {
      unsigned char* slot = m_storage + static_cast<size_t>(i) * m_class->m_size;
      // One cursor is enough because the chain ascends: with 4 slots of which 1 and 3 are free,
      // the cursor moves from 1 to 3 and only 0 and 2 are destroyed. In an unordered chain a free
      // slot would be missed and destroyed as if it held an object.
      if (slot == freeCursor) {
        freeCursor = LoadLink(freeCursor);
        continue;
      }
      m_class->destroyInstance(reinterpret_cast<PBase*>(slot + m_class->m_offsetToBaseInAllocatedBlock));
    }
  }
  // Storage from a reserved block or borrowed from another list is not freed here; it belongs to
  // that block or list.
  if (m_ownsStorage && m_storage) PMemory::Free(m_storage);
  m_storage = nullptr;
  m_first = nullptr;
  m_freeHead = nullptr;
  m_objectCount = 0;
  m_liveCount = 0;
}

// Sets up storage for count slots, all counted as live though nothing is constructed yet. The
// budget is in bytes and may exceed what the slots need.
bool PInstanceList::allocate(uint32_t count, uint32_t budget, void* externalStorage) {
  // Multiplied in 64 bits so that a large count cannot wrap around and pass the budget test.
  const uint64_t needed = static_cast<uint64_t>(count) * m_class->m_size;
  if (needed > budget) return false;
  if (count >= 2 && (m_class->m_flags & PClassDescriptor::FlagHeader)) return false;
  unsigned char* block = nullptr;
  if (budget != 0 && !externalStorage) {
    block = static_cast<unsigned char*>(PMemory::Allocate(budget, m_class->m_alignment));
    if (!block) return false;
  }
  // The old contents go only after the new block has been obtained, so a failed call leaves the
  // list as it was.
  destroyContents();
  m_storage = externalStorage ? static_cast<unsigned char*>(externalStorage) : block;
  m_first = m_storage ? reinterpret_cast<PBase*>(m_storage + m_class->m_offsetToBaseInAllocatedBlock) : nullptr;
  m_objectCount = m_liveCount = count;
  m_ownsStorage = externalStorage ? 0 : 1;
  // Whatever the slots do not use is recorded as extra: a budget of 88 bytes for 3 objects of 24
  // bytes leaves 16.
  m_extraBytes = budget - static_cast<uint32_t>(needed);
  return true;
}

// Gives null for an index out of range and for a free slot. Each call searches the free chain, so
// PClusterObjectIterator is cheaper for visiting a whole list.
PBase* PInstanceList::getObject(uint32_t index) const {
  if (index >= m_objectCount || !m_storage) return nullptr;
  unsigned char* slot = m_storage + static_cast<size_t>(index) * m_class->m_size;
  if (isSlotFree(slot)) return nullptr;
  return reinterpret_cast<PBase*>(slot + m_class->m_offsetToBaseInAllocatedBlock);
}

// Overwrites the start of every slot without destroying anything, so no slot may hold a live
// object. Each slot must have room for a pointer; allocateFreeInstanceList checks that first.
void PInstanceList::makeAllSlotsFree() {
  // Threaded in ascending order.
  unsigned char* next = nullptr;
  // Runs from the last slot to the first so that each slot can point at the one above it: for 3
  // slots, 2 ends the chain, 1 points to 2, 0 points to 1, and the head is 0.
  for (uint32_t i = m_objectCount; i-- > 0;) {
    unsigned char* slot = m_storage + static_cast<size_t>(i) * m_class->m_size;
    StoreLink(slot, next);
    next = slot;
  }
  m_freeHead = next;
  m_liveCount = 0;
}

// Takes the lowest free slot, which keeps the rest of the chain in order. It does not grow the
// list: with no free slot it returns null.
PBase* PInstanceList::allocateObject() {
  unsigned char* slot = m_freeHead;
  if (!slot) return nullptr;
  // The link has to be read before the object is built, since construction may write over those
  // bytes.
  m_freeHead = LoadLink(slot);
  PBase* object = reinterpret_cast<PBase*>(slot + m_class->m_offsetToBaseInAllocatedBlock);
  if (!m_class->initializeInstance(object)) {
    // Could not build the object: the slot goes back to the chain.
    StoreLink(slot, m_freeHead);
    // As this slot was the head, putting it back in front restores the ascending order.
    m_freeHead = slot;
    return nullptr;
  }
  ++m_liveCount;
  return object;
}

PResult PInstanceList::deleteObject(PBase* object) {
  // The object pointer may lie inside its slot, so the class's offset is taken off to reach the
  // slot start.
  unsigned char* slot = reinterpret_cast<unsigned char*>(object) - m_class->m_offsetToBaseInAllocatedBlock;
  if (!m_storage || slot < m_storage || !containsAddress(slot)) return PE_INVALID_ARGUMENT;
  // Rejects a pointer into the middle of a slot: with 24-byte objects, offset 48 is slot 2 but
  // offset 50 is refused.
  if (m_class->m_size && (slot - m_storage) % m_class->m_size != 0) return PE_INVALID_ARGUMENT;
  if (m_class->m_size < sizeof(unsigned char*)) {
    // A free slot holds the chain's link: it would spill into the next slot.
    PTTYCallback::Printf(PLOG_WARNING, "Objects of class '%s' (%u bytes) are too small to be deleted one by one\n",
                         m_class->getNameOrUnnamed(), m_class->m_size);
    return PE_INVALID_ARGUMENT;
  }
  // Finds the highest free slot below this one, where the new link belongs. The walk also meets a
  // slot that is already free, and then returns before the object could be destroyed twice.
  unsigned char* below = nullptr;
  for (unsigned char* f = m_freeHead; f; f = LoadLink(f)) {
    if (f == slot) return PE_NAME_EXISTS;
    if (f < slot) below = f;
  }
  // Must come before the links are stored, because they overwrite the first bytes of the object.
  if (m_objectsConstructed) m_class->destroyInstance(object);
  // With slots 0 and 3 free, deleting slot 2 finds 0 below it: 2 takes over the link to 3 and 0
  // now points to 2, giving 0, 2, 3. With nothing below, the slot becomes the new head.
  if (below) {
    StoreLink(slot, LoadLink(below));
    StoreLink(below, slot);
  } else {
    StoreLink(slot, m_freeHead);
    m_freeHead = slot;
  }
  --m_liveCount;
  return PE_NOERROR;
}

// Turns this list into a view of the other's storage. With both flags cleared, this list neither
// destroys the objects nor frees the memory, so the other list's storage must outlive it.
void PInstanceList::assignFrom(const PInstanceList& other) {
  destroyContents();
  m_class = other.m_class;
  m_first = other.m_first;
  m_storage = other.m_storage;
  m_objectCount = other.m_objectCount;
  m_liveCount = other.m_liveCount;
  m_extraBytes = other.m_extraBytes;
  m_ownsStorage = 0;
  m_objectsConstructed = 0;
  m_freeHead = nullptr;
  m_overallocation = nullptr;
}

// ---------------------------------------------------------------------------
// Cluster base

PClusterBase::PClusterBase() : m_recordPool(sizeof(PInstanceList), 20, alignof(PInstanceList), "PInstanceList") {}

PClusterBase::~PClusterBase() { deleteAllInstanceLists(); }

// Makes one allocation holding the block header, the data area and room for recordCount list
// records. Only managedCapacity bytes of the data are handed out to lists.
PResult PClusterBase::reserveMemory(uint32_t size, uint32_t managedCapacity, uint32_t recordCount) {
  if (size == 0 || managedCapacity > size) return PE_INVALID_ARGUMENT;
  // A cluster reserves once. A block taken over by absorb counts as well.
  if (m_reserved) return PE_SET_ONCE;
  const uint64_t header = sizeof(PClusterReservedBlock);
  // Rounded up to a multiple of 16, so 100 bytes become 112 and the records start after that.
  const uint64_t data = (static_cast<uint64_t>(size) + 15) & ~uint64_t(15);
  const uint64_t records = static_cast<uint64_t>(recordCount) * m_recordPool.getElementSize();
  const uint64_t total = header + data + records;
  if (total > 0xFFFFFFFFull) return PE_OUT_OF_MEMORY;
  unsigned char* raw = static_cast<unsigned char*>(PMemory::Allocate(static_cast<uint32_t>(total), 16));
  if (!raw) return PE_OUT_OF_MEMORY;
  PClusterReservedBlock* block = reinterpret_cast<PClusterReservedBlock*>(raw);
  block->m_next = m_reserved;
  block->m_data = raw + header;
  block->m_capacity = managedCapacity;
  block->m_used = 0;
  m_reserved = block;
  if (recordCount) m_recordPool.linkElements(raw + header + data, recordCount);
  return PE_NOERROR;
}

// Hands out space by moving m_used forward; there is no way to give a single piece back. Only the
// front block is tried, and null means that it has too little room left.
void* PClusterBase::allocateFromReservedMemory(uint32_t size, uint32_t alignment) {
  PClusterReservedBlock* block = m_reserved;
  if (!block) return nullptr;
  if (alignment == 0) alignment = 1;
  // Rounds the offset up to the alignment: with 20 bytes used and an alignment of 16, the piece
  // starts at 32.
  const uint64_t offset = (static_cast<uint64_t>(block->m_used) + alignment - 1) / alignment * alignment;
  if (offset + size > block->m_capacity) return nullptr;
  block->m_used = offset + size;
  return block->m_data + offset;
}

// Tests against the bytes handed out so far, in every block the cluster holds.
bool PClusterBase::isInReservedBlock(const void* address) const {
  const unsigned char* a = static_cast<const unsigned char*>(address);
  for (PClusterReservedBlock* b = m_reserved; b; b = b->m_next)
    if (a >= b->m_data && a < b->m_data + b->m_used) return true;
  return false;
}

// The record was built in pool memory with placement new, so its destructor is called by hand
// before the memory returns to the pool. World groups are not told here; unlinkAndRelease does
// that.
void PClusterBase::releaseList(PInstanceList* list) {
  list->m_link.unlink();
  list->~PInstanceList();
  m_recordPool.free(list);
}

// Runs from both destructors. PCluster's call comes first, while m_world still exists; the base's
// call then finds no lists and does not read it.
void PClusterBase::deleteAllInstanceLists() {
  // Lists of dynamic classes and their members go last (exact classes,
  // whether or not they are bound at the moment).
  PClassDescriptor* const dynamicMember = PClassDataMemberDynamic::GetClassDescriptor();
  PClassDescriptor* const dynamicClass = PClassDescriptorDynamic::GetClassDescriptor();
  PCluster* self = static_cast<PCluster*>(this);
  // Destroying a list reads the size, offset and destroy function through m_class. That descriptor
  // may itself be an object in one of the lists kept for the second pass, so those must outlive
  // the others.
  for (int pass = 0; pass < 2; ++pass) {
    for (PInstanceList* list : PListRange<PInstanceList>(m_instanceLists)) {
      const bool describesClasses = list->m_class == dynamicMember || list->m_class == dynamicClass;
      if (pass == 0 && describesClasses) continue;
      if (self->m_world && s_worldHooks.removeInstanceListFromGroups)
        s_worldHooks.removeInstanceListFromGroups(self->m_world, list);
      releaseList(list);
    }
  }
  // Records and list storage may lie inside reserved blocks, so these two steps must follow the
  // release of the lists, with the blocks last.
  m_recordPool.freeAllBlocks();
  while (PClusterReservedBlock* b = m_reserved) {
    m_reserved = b->m_next;
    PMemory::Free(b);
  }
}

// ---------------------------------------------------------------------------
// Cluster

PCluster::PCluster() = default;

PCluster::~PCluster() {
  // Done while m_world is still set, so the world's groups hear of each list before the cluster
  // itself is removed.
  deleteAllInstanceLists();
  // Leaving its world unlinks the node; a cluster in no world leaves it be
  // (after its world ended first it still names that world's list).
  if (m_world) {
    if (s_worldHooks.removeCluster) s_worldHooks.removeCluster(m_world, this);
    m_world = nullptr;
  }
}

void PCluster::SetWorldHooks(const PClusterWorldHooks& hooks) { s_worldHooks = hooks; }
void PCluster::SetFileLoader(const PClusterFileLoader& loader) { s_fileLoader = loader; }

// The common path for new lists. byteSize must cover count objects; any surplus and extraBytes
// together become the list's extra bytes. Returns null on failure, before the list is linked or
// any world group knows of it.
PInstanceList* PCluster::allocateInstanceListOfSize(uint32_t byteSize, uint32_t count, PClassDescriptor* cls,
                                                    uint32_t extraBytes) {
  if (byteSize == 0 || count == 0 || !cls) return nullptr;
  if (cls->m_flags & PClassDescriptor::FlagAbstract) {
    PTTYCallback::Printf(PLOG_WARNING, "Class '%s' is abstract and an instance list cannot be allocated\n",
                         cls->getNameOrUnnamed());
    return nullptr;
  }
  const uint64_t required = static_cast<uint64_t>(count) * cls->m_size;
  if (required > byteSize) {
    PTTYCallback::Printf(PLOG_WARNING, "Trying to allocate list of %d '%s' instances in %d bytes when %d bytes are required\n",
                         static_cast<int>(count), cls->getNameOrUnnamed(), static_cast<int>(byteSize),
                         static_cast<int>(required));
    return nullptr;
  }
  const uint64_t total = static_cast<uint64_t>(byteSize) + extraBytes;
  if (total > 0xFFFFFFFFull) return nullptr;
  void* record = m_recordPool.allocate();
  if (!record) return nullptr;
  PInstanceList* list = new (record) PInstanceList(cls, this);
  void* storage = nullptr;
  // Reserved memory is preferred; if the total does not fit there, storage stays null and the list
  // allocates from the heap.
  if (m_reserved) {
    const uint32_t alignment = cls->m_alignment ? cls->m_alignment : 1;
    const uint64_t offset = (static_cast<uint64_t>(m_reserved->m_used) + alignment - 1) / alignment * alignment;
    if (offset + total <= m_reserved->m_capacity) storage = allocateFromReservedMemory(static_cast<uint32_t>(total), alignment);
  }
  if (!list->allocate(count, static_cast<uint32_t>(total), storage)) {
    list->~PInstanceList();
    m_recordPool.free(record);
    return nullptr;
  }
  // Set although no object exists yet. The caller must construct every slot, mark the slots free,
  // or clear this flag before the list is destroyed, or destructors would run on raw memory.
  list->m_objectsConstructed = 1;
  m_instanceLists.pushBack(&list->m_link);
  if (m_world && s_worldHooks.addInstanceListToGroups) s_worldHooks.addInstanceListToGroups(m_world, list);
  return list;
}

PInstanceList* PCluster::allocateInstanceList(uint32_t count, PClassDescriptor* cls, uint32_t extraBytes) {
  if (count == 0 || !cls) return nullptr;
  const uint64_t bytes = static_cast<uint64_t>(count) * cls->m_size;
  if (bytes > 0xFFFFFFFFull) return nullptr;
  return allocateInstanceListOfSize(static_cast<uint32_t>(bytes), count, cls, extraBytes);
}

// Classes smaller than a pointer are refused because a free slot has to hold the chain's link.
PInstanceList* PCluster::allocateFreeInstanceList(uint32_t count, PClassDescriptor* cls) {
  if (!cls || cls->m_size < sizeof(void*) || count == 0) return nullptr;
  PInstanceList* list = allocateInstanceList(count, cls, 0);
  if (list) list->makeAllSlotsFree();
  return list;
}

// Builds count objects side by side in a new list and returns the first; the others follow at
// steps of the class size. It does not reuse free slots of existing lists, as allocateObject does.
PBase* PCluster::create(uint32_t count, PClassDescriptor* cls, uint32_t extraBytes) {
  if (!cls) return nullptr;
  if (cls->m_flags & PClassDescriptor::FlagNoDefaultConstructor) {
    PTTYCallback::Printf(PLOG_WARNING,
                         "Class '%s' has no default constructor and cannot be allocated with PCluster::create()\n",
                         cls->getNameOrUnnamed());
    return nullptr;
  }
  if (count == 0) return nullptr;
  PInstanceList* list = allocateInstanceList(count, cls, extraBytes);
  if (!list) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    PBase* object = reinterpret_cast<PBase*>(list->m_storage + static_cast<size_t>(i) * cls->m_size +
                                             cls->m_offsetToBaseInAllocatedBlock);
    if (!cls->initializeInstance(object)) {
      // Nothing usable: the slots stay unconstructed and the list goes.
      list->m_objectsConstructed = 0;
      unlinkAndRelease(list);
      return nullptr;
    }
  }
  return list->m_first;
}

PTypedObject PCluster::createForScript(PClassDescriptor& cls) {
  PTypedObject t;
  t.m_object = create(1, &cls, 0);
  t.m_classDescriptor = t.m_object ? &cls : nullptr;
  return t;
}

// Reuses a free slot in a list of exactly this class, and only then adds a list. With
// countForNewList at 8, the new list starts with one live object and seven free slots for later
// calls.
PBase* PCluster::allocateObject(PClassDescriptor* cls, uint32_t countForNewList) {
  for (PInstanceList* list : PListRange<PInstanceList>(m_instanceLists)) {
    if (list->m_class != cls || !list->m_freeHead) continue;
    if (PBase* object = list->allocateObject()) return object;
  }
  PInstanceList* list = allocateFreeInstanceList(countForNewList, cls);
  return list ? list->allocateObject() : nullptr;
}

PInstanceList* PCluster::findListContaining(const void* address) const {
  for (PInstanceList* list : PListRange<PInstanceList>(m_instanceLists))
    if (list->containsAddress(address)) return list;
  return nullptr;
}

PResult PCluster::deleteObject(PBase* object) {
  if (!object) return PE_NULL_POINTER;
  return deleteObjectAt(object);
}

// The groups are told first, while the list record is still valid.
void PCluster::unlinkAndRelease(PInstanceList* list) {
  if (m_world && s_worldHooks.removeInstanceListFromGroups) s_worldHooks.removeInstanceListFromGroups(m_world, list);
  releaseList(list);
}

PResult PCluster::deleteObjectAt(PBase* object) {
  PInstanceList* found = nullptr;
  // The first list whose storage holds the object's address (its slot is
  // checked by the list).
  for (PInstanceList* list : PListRange<PInstanceList>(m_instanceLists)) {
    if (list->containsAddress(object)) {
      found = list;
      break;
    }
  }
  if (!found) return PE_NOT_FOUND;
  PResult r = found->deleteObject(object);
  if (r != PE_NOERROR) return r;
  if (found->m_liveCount != 0) return PE_NOERROR;
  // An empty list in reserved memory stays, since that space could not be handed out again; its
  // free slots serve later allocateObject calls. Other empty lists are released together with
  // their storage.
  if (isInReservedBlock(found->m_storage) && !found->m_class->isDynamic()) return PE_NOERROR;
  unlinkAndRelease(found);
  return PE_NOERROR;
}

// Matches the exact class only; lists of derived classes stay.
void PCluster::deleteInstancesOfType(PClassDescriptor* cls) {
  for (PInstanceList* list : PListRange<PInstanceList>(m_instanceLists))
    if (list->m_class == cls) unlinkAndRelease(list);
}

// A null list, or one owned by another cluster, is ignored without an error.
void PCluster::deleteInstanceList(PInstanceList* list) {
  if (list && list->m_owner == this) unlinkAndRelease(list);
}

// Moves all lists, records and reserved blocks from the other cluster into this one without moving
// an object, so object pointers stay valid.
void PCluster::absorb(PCluster& other) {
  // Without this test the loop below would never end, as each list would be put back into the
  // cluster being emptied.
  if (&other == this) return;
  // The moved lists will return their records to this cluster's pool when released, so the pools
  // are joined as well.
  m_recordPool.absorb(other.m_recordPool);
  PClassDescriptor* assetReference = PAssetReference::GetClassDescriptor();
  while (!other.m_instanceLists.isEmpty()) {
    PInstanceList* list = other.m_instanceLists.m_next->owner<PInstanceList>();
    list->m_link.unlink();
    m_instanceLists.pushBack(&list->m_link);
    // deleteInstanceList compares this field, so it has to follow the move.
    list->m_owner = this;
    if (list->m_class->isTypeOf(assetReference)) {
      // Every slot, free ones too (the field lies behind a free slot's link).
      for (uint32_t i = 0; i < list->m_objectCount; ++i) {
        unsigned char* slot = list->m_storage + static_cast<size_t>(i) * list->m_class->m_size;
        PAssetReference* ref = PFromBase<PAssetReference>(
            reinterpret_cast<PBase*>(slot + list->m_class->m_offsetToBaseInAllocatedBlock));
        ref->m_owningCluster = this;
      }
    }
  }
  // The blocks hold storage of the moved lists; left behind, they would be freed along with the
  // other cluster. Each goes to the front, so the last one moved serves the next reserved
  // allocation.
  while (PClusterReservedBlock* b = other.m_reserved) {
    other.m_reserved = b->m_next;
    b->m_next = m_reserved;
    m_reserved = b;
  }
}

namespace {
// Without the serialization module's loader (before it starts): a file that
// does not open gives 10, as the file stream would; any other gives 21, as
// the reader gives while serialization is not initialised.
PResult WithoutLoader(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) return PE_FILE_MISSING;
  fclose(file);
  return PE_NOT_INITIALIZED;
}

// All three functions are required, which lets OpenClusterFile call them without further tests.
bool HasFileLoader() { return s_fileLoader.open && s_fileLoader.load && s_fileLoader.close; }

// An open file stream of the loader, closed when it goes.
class OpenClusterFile {
 public:
  PResult open(const char* path) {
    PResult r = s_fileLoader.open(m_storage, path);
    m_open = r == PE_NOERROR;
    return r;
  }
  PResult load(PCluster* cluster) { return s_fileLoader.load(m_storage, cluster); }
  // Clearing the flag makes a second call harmless, so the destructor can follow an explicit close
  // and still cover early returns.
  void close() {
    if (m_open) s_fileLoader.close(m_storage);
    m_open = false;
  }
  ~OpenClusterFile() { close(); }

 private:
  alignas(16) unsigned char m_storage[PClusterFileLoader::kStreamBytes];
  bool m_open = false;
};
}  // namespace

// On success the caller gets a new cluster. On any failure the output is null, provided the output
// pointer itself was given.
PResult PCluster::Load(PCluster** outCluster, const char* path) {
  if (outCluster) *outCluster = nullptr;
  if (!path || !outCluster) return PE_NULL_POINTER;
  if (!HasFileLoader()) return WithoutLoader(path);
  // The file is opened first; the cluster is made only for a file that opens.
  OpenClusterFile file;
  if (PResult r = file.open(path)) return r;
  void* memory = PMemory::Allocate(sizeof(PCluster), 16);
  if (!memory) {
    file.close();
    return PE_OUT_OF_MEMORY;
  }
  PCluster* cluster = new (memory) PCluster();
  *outCluster = cluster;
  // The cluster is already visible through outCluster while the loader fills it. If loading fails,
  // it is destroyed and freed after the file is closed.
  PResult r = file.load(cluster);
  file.close();
  if (r != PE_NOERROR) {
    cluster->~PCluster();
    PMemory::Free(memory);
    *outCluster = nullptr;
    return r;
  }
  return PE_NOERROR;
}

// Loads into this existing cluster. It neither empties the cluster beforehand nor takes out what
// was added before a failure.
PResult PCluster::loadFromFile(const char* path) {
  if (!path) return PE_NULL_POINTER;
  if (!HasFileLoader()) return WithoutLoader(path);
  OpenClusterFile file;
  if (PResult r = file.open(path)) return r;
  PResult r = file.load(this);
  file.close();
  return r;
}

// The descriptor is built on the first call and its alignment is raised once: 8 becomes 16, while
// a larger value would stay.
PClassDescriptor* PCluster::GetClassDescriptor() {
  static PClassDescriptorAbstract<PCluster> descriptor("PCluster", PBase::GetClassDescriptor());
  // Declared 16-byte aligned (more than the type's own alignment of 8).
  static const bool aligned = (descriptor.m_alignment = std::max<uint32_t>(descriptor.m_alignment, 16), true);
  (void)aligned;
  return &descriptor;
}

void PCluster::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  KX_BIND_METHOD(d, PCluster, "create", createForScript);
  KX_BIND_METHOD(d, PCluster, "deleteObject", deleteObjectForScript);
  KX_BIND_METHOD(d, PCluster, "deleteInstancesOfType", deleteInstancesOfTypeForScript);
  KX_BIND_METHOD(d, PCluster, "absorb", absorbForScript);
  d->setBound();
}

// ---------------------------------------------------------------------------
// Object iterator

PClusterObjectIterator::PClusterObjectIterator(const PClusterBase& cluster, const PClassDescriptor* cls)
    : m_end(&cluster.getInstanceLists()), m_class(cls) {
  // The cluster's own list head serves as the end mark, so for an empty cluster the iterator is
  // finished at once.
  startFrom(m_end->m_next);
}

// Settles on the first live object at or after the given list, accepting derived classes too. If
// there is none, everything is reset and m_remaining is 0, which marks the end.
void PClusterObjectIterator::startFrom(const PListLink* link) {
  for (; link != m_end; link = link->m_next) {
    PInstanceList* list = link->owner<PInstanceList>();
    if (!list->m_class || !list->m_class->isTypeOf(m_class) || list->m_liveCount == 0 || !list->m_storage) continue;
    m_list = list;
    m_stride = list->m_class->m_size;
    m_current = list->m_storage;
    m_remaining = list->m_objectCount;
    m_offset = list->m_class->m_offsetToBaseInAllocatedBlock;
    m_freeCursor = list->m_freeHead;
    // Skips free slots at the start of the list. The cursor always names the next free slot ahead,
    // which works only because the chain ascends.
    while (m_remaining && m_current == m_freeCursor) {
      m_freeCursor = list->nextFreeSlot(m_freeCursor);
      m_current += m_stride;
      --m_remaining;
    }
    if (m_remaining) return;
  }
  m_current = m_freeCursor = nullptr;
  m_stride = 0;
  m_remaining = 0;
  m_offset = 0;
  m_list = nullptr;
}

// Does nothing once the end is reached. It reads m_list, so the current list must still exist when
// this is called.
void PClusterObjectIterator::gotoNextObject() {
  if (m_remaining == 0) return;
  for (;;) {
    m_current += m_stride;
    if (--m_remaining == 0) {
      startFrom(m_list->m_link.m_next);
      return;
    }
    // With 4 slots of which 1 and 2 are free, a step from 0 reaches 1, then 2, each time moving
    // the cursor on, and stops at 3.
    if (m_current == m_freeCursor) {
      m_freeCursor = m_list->nextFreeSlot(m_freeCursor);
      continue;
    }
    return;
  }
}
