/*
 * Keeps the program's named assets in one red-black tree and binds loaded pointers to them by
 * name. A PAssetReference carries its own tree node, links itself in on construction or after a
 * load, and unlinks itself on destruction. During pointer fixup the slots that want an asset are
 * chained onto a PAssetReferenceImport, and resolve() later looks the ID up once and fills the
 * whole chain. The tree is guarded by a single registry lock, which has to be initialized before
 * use. The cluster passes at the end drive resolving, share dynamic classes between clusters and
 * run the per-class hooks after loading.
 */
#include "Kavex/Core/PAssetReference.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Core/PMemory.h"

namespace {

// Steps back from the embedded node to the object around it by the offset of m_node. The tree's
// sentinel is not embedded in a reference, so callers test for it before they come here.
PAssetReference* RefOf(PRedBlackTreeNode* n) {
  return reinterpret_cast<PAssetReference*>(reinterpret_cast<unsigned char*>(n) - KX_OFFSETOF(PAssetReference, m_node));
}

// <0: the key lies to the left of the node (greater texts go left).
int CompareKey(uint32_t hash, const char* text, const PAssetReference* node) {
  // The hash decides first and the text only breaks ties. Insertion and lookup both descend by
  // this function; if they ever ordered keys differently, find() would turn into the wrong subtree
  // and miss entries.
  if (hash != node->m_keyHash) return hash < node->m_keyHash ? -1 : 1;
  // Case is ignored, so "Rock" and "ROCK" are one key. HashName() has to give both the same hash,
  // or this line would not be reached.
  int c = strcasecmp(text, node->m_keyText);
  // The sign is turned round: text "b" against a node "a" gives c > 0 and so -1, which sends "b"
  // to the left.
  return c > 0 ? -1 : (c < 0 ? 1 : 0);
}

// Decodes one UTF-8 sequence (never past the terminator); answers the code
// point with all its bits.
uint32_t DecodeCodePoint(const unsigned char*& p) {
  unsigned char lead = *p++;
  // ASCII and stray continuation bytes (0x80 to 0xBF) stand for themselves, so malformed text
  // still advances by one byte.
  if (lead < 0xC0) return lead;
  int follow;
  uint32_t cp;
  if (lead < 0xE0) {
    follow = 1;
    cp = lead & 0x1F;
  } else if (lead < 0xF0) {
    follow = 2;
    cp = lead & 0x0F;
  } else if (lead < 0xF8) {
    follow = 3;
    cp = lead & 0x07;
  } else if (lead < 0xFC) {
    follow = 4;
    cp = lead & 0x03;
  } else {
    follow = 5;
    cp = lead & 0x01;
  }
  // The test of *p stops a cut-off sequence at the terminator and leaves p on it, so the callers'
  // loops end there. Example: C3 A9 starts with 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
  for (int i = 0; i < follow && *p; ++i) cp = (cp << 6) | (*p++ & 0x3F);
  return cp;
}

// Turns text into code points folded to upper case, so that Find() can compare plain numbers. Null
// and empty text both give an empty vector; findAssets() therefore tests the pattern pointers
// themselves to tell the two apart.
std::vector<uint32_t> Decode(const char* text) {
  std::vector<uint32_t> out;
  if (!text) return out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    uint32_t cp = DecodeCodePoint(p);
    // toupper() is defined only for values that fit an unsigned char (and EOF), hence the limit.
    // Code points above 0xFF stay as they are and match with regard to case.
    out.push_back(cp <= 0xFF ? static_cast<uint32_t>(toupper(static_cast<int>(cp))) : cp);
  }
  return out;
}

// First index at or after `from` where pattern occurs in text, or -1.
long Find(const std::vector<uint32_t>& text, const std::vector<uint32_t>& pattern, size_t from) {
  // An empty pattern matches at once, at `from` or at the end of the text if `from` lies beyond
  // it.
  if (pattern.empty()) return static_cast<long>(from <= text.size() ? from : text.size());
  // Written as a sum because the sizes are unsigned: with a text of 3 and a pattern of 5, 3 - 5
  // would wrap to a huge bound, while i + 5 <= 3 is simply false.
  for (size_t i = from; i + pattern.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < pattern.size() && text[i + k] == pattern[k]) ++k;
    if (k == pattern.size()) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Registry

uint32_t PAssetRegistry::HashName(const char* text, uint32_t seed) {
  // Multiplies by 33 and adds the low five bits of the code point, which are the same for both
  // cases of an ASCII letter. With seed 0, "Ab" and "aB" both give 1 * 33 + 2 = 35. Characters
  // such as '1' and 'Q' also share those bits, so equal hashes do not mean equal names. The sum
  // wraps at 32 bits, and null text answers the seed.
  uint32_t h = seed;
  if (!text) return h;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) h = h * 33 + (DecodeCodePoint(p) & 0x1F);
  return h;
}

// Allocated once and not deleted, so references destroyed late in program shutdown still find a
// lock object. Creating it does not initialize it; that is left to Initialize().
PCriticalSectionSimple& PAssetRegistry::GetLock() {
  static PCriticalSectionSimple* const lock = new PCriticalSectionSimple();
  return *lock;
}

// Kept alive in the same way as the lock, because the destructor of a static reference may still
// have to unlink its node.
PRedBlackTree& PAssetRegistry::GetTree() {
  static PRedBlackTree* const tree = new PRedBlackTree();
  return *tree;
}

// A second call reports PE_SET_ONCE instead of initializing the lock again.
PResult PAssetRegistry::Initialize() {
  if (GetLock().isInitialized()) return PE_SET_ONCE;
  return GetLock().initialize();
}

// Shuts down only the lock. The tree and the nodes linked in it are not touched.
PResult PAssetRegistry::Terminate() {
  if (!GetLock().isInitialized()) return PE_NOT_INITIALIZED;
  GetLock().terminate();
  return PE_NOERROR;
}

// Takes no lock itself; findLocked() is the form for callers that do not hold it. The seed must be
// the one addToRegistry() uses, since the stored hashes were made with it.
PAssetReference* PAssetRegistry::find(const char* id) {
  if (!id) return nullptr;
  PRedBlackTree& tree = GetTree();
  const uint32_t hash = HashName(id, 1973);
  for (PRedBlackTreeNode* n = tree.root(); n != tree.sentinel();) {
    int c = CompareKey(hash, id, RefOf(n));
    if (c == 0) return RefOf(n);
    n = c < 0 ? n->m_left : n->m_right;
  }
  return nullptr;
}

// The lock is released on return, so it protects the search but not the entry. The caller has to
// know that the reference stays alive while it uses it.
PAssetReference* PAssetRegistry::findLocked(const char* id) {
  PScopedLock<PCriticalSectionSimple> hold(GetLock());
  return find(id);
}

// The tree is ordered by name, not by object, so this has to walk the entries in turn. If several
// references name the same object, the first in tree order is answered.
PAssetReference* PAssetRegistry::findEntryForObject(const PBase* object) {
  PScopedLock<PCriticalSectionSimple> hold(GetLock());
  PRedBlackTree& tree = GetTree();
  for (PRedBlackTreeNode* n = tree.getFirst(); n != tree.sentinel(); n = tree.getNext(n))
    if (RefOf(n)->m_asset == object) return RefOf(n);
  return nullptr;
}

uint32_t PAssetRegistry::GetCount() {
  PScopedLock<PCriticalSectionSimple> hold(GetLock());
  return GetTree().getCount();
}

// Collects references that pass the class filter and match at least one of the given patterns;
// with both patterns null the class filter alone decides. `out` is not cleared first, so results
// follow whatever it already holds.
PResult PAssetRegistry::findAssets(PSharray<PAssetReference*>& out, const char* namePattern,
                                   const char* prefixPattern, PClassDescriptor* cls) {
  PScopedLock<PCriticalSectionSimple> hold(GetLock());
  const std::vector<uint32_t> name = Decode(namePattern), prefix = Decode(prefixPattern);
  PRedBlackTree& tree = GetTree();
  for (PRedBlackTreeNode* n = tree.getFirst(); n != tree.sentinel(); n = tree.getNext(n)) {
    PAssetReference* ref = RefOf(n);
    // With a class filter, a reference without an asset type is left out, since nothing shows that
    // it fits.
    if (cls && !(ref->m_assetType && ref->m_assetType->isTypeOf(cls))) continue;
    bool take = !namePattern && !prefixPattern;
    if (!take) {
      const std::vector<uint32_t> id = Decode(ref->m_id.c_str());
      // The loop runs to the end, so `hash` holds the last '#'. IDs without one are searched as a
      // whole for both patterns.
      long hash = -1;
      for (size_t i = 0; i < id.size(); ++i)
        if (id[i] == '#') hash = static_cast<long>(i);
      if (hash < 0) {
        take = (namePattern && Find(id, name, 0) >= 0) || (prefixPattern && Find(id, prefix, 0) >= 0);
      } else {
        // The name is looked for only behind the '#'. In "pack#rock" the '#' is at 4, so the
        // search starts at 5: "rock" matches, "pack" does not.
        if (namePattern && Find(id, name, static_cast<size_t>(hash) + 1) >= 0) take = true;
        // The prefix has to start no later than the '#', though it may run past it. In
        // "pack#rock", "k#r" is found at 3 and accepted, while "rock" is found at 5 and rejected.
        long at = prefixPattern ? Find(id, prefix, 0) : -1;
        if (at >= 0 && at <= hash) take = true;
      }
    }
    // A failed add ends the search, and what was added before stays in `out`.
    if (take && out.add(ref) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  }
  return PE_NOERROR;
}

// ---------------------------------------------------------------------------
// References

PAssetReference::PAssetReference(const char* id, PBase* asset, PClassDescriptor* assetType, PCluster* owningCluster)
    : m_asset(asset), m_assetType(assetType), m_owningCluster(owningCluster) {
  if (id) m_id.assign(id);
  // A constructor cannot return a result, so the outcome is kept in the object. After a duplicate
  // ID the reference exists but is not in the tree.
  m_constructionResult = addToRegistry();
}

PAssetReference::~PAssetReference() { removeFromRegistry(); }

// Computes the key, then searches and links under one hold of the lock, so no other thread can
// slip in the same name between the two steps.
PResult PAssetReference::addToRegistry() {
  const char* text = m_id.c_str();
  if (!text) return PE_NOT_INITIALIZED;
  // The node is a single set of links and can be in the tree only once, so a registered reference
  // is turned away before its links are touched.
  if (isRegistered()) return PE_NAME_EXISTS;
  m_node.selfLink();
  m_keyHash = PAssetRegistry::HashName(text, 1973);
  // The key points into m_id and is not a copy. m_id must therefore not change while the node is
  // linked, or comparisons during later searches would read other or freed text.
  m_keyText = text;
  PScopedLock<PCriticalSectionSimple> hold(PAssetRegistry::GetLock());
  PRedBlackTree& tree = PAssetRegistry::GetTree();
  // Parent and side are remembered on the way down because the new node becomes a leaf there. In
  // an empty tree the loop does not run and parent stays null.
  PRedBlackTreeNode* parent = nullptr;
  bool left = true;
  for (PRedBlackTreeNode* n = tree.root(); n != tree.sentinel();) {
    int c = CompareKey(m_keyHash, text, RefOf(n));
    if (c == 0) return PE_NAME_EXISTS;
    parent = n;
    left = c < 0;
    n = left ? n->m_left : n->m_right;
  }
  tree.linkLeaf(&m_node, parent, left);
  return PE_NOERROR;
}

void PAssetReference::removeFromRegistry() {
  if (m_keyText && isRegistered()) {
    PScopedLock<PCriticalSectionSimple> hold(PAssetRegistry::GetLock());
    PAssetRegistry::GetTree().remove(&m_node);
  }
  // Cleared only after the node has left the tree: other searches read m_keyText, and it points
  // into m_id.
  m_keyText = nullptr;
  m_id.clear();
}

PTypedObject PAssetReference::getAssetInternal() const {
  PTypedObject t;
  t.m_object = m_asset;
  t.m_classDescriptor = m_assetType;
  return t;
}

// Places the reference in storage owned by the cluster. Null is answered when the ID or cluster is
// missing, the list cannot be allocated or the ID text could not be stored.
PAssetReference* PAssetReference::CreateInCluster(const char* id, PBase* asset, PClassDescriptor* assetType,
                                                  PCluster* cluster) {
  if (!id || !cluster) return nullptr;
  PInstanceList* list = cluster->allocateInstanceList(1, GetClassDescriptor());
  if (!list) return nullptr;
  PAssetReference* ref = new (list->getStorage()) PAssetReference(id, asset, assetType, cluster);
  // Only missing text undoes the creation. A duplicate name still yields an object, so callers who
  // care must look at m_constructionResult.
  if (!ref->m_id.c_str()) {
    cluster->deleteObjectAt(ref);
    return nullptr;
  }
  return ref;
}

// Points the default reference at the fallback object of PBase, so it has an asset and type
// without being given an ID. False means there was no such object, although the memory has been
// constructed.
bool PAssetReference::ConstructDefaultInstance(void* memory) {
  PBase* fallback = PBase::GetClassDescriptor()->getFallbackObject();
  PAssetReference* ref = new (memory) PAssetReference();
  ref->m_asset = fallback;
  ref->m_assetType = PBase::GetClassDescriptor();
  return fallback != nullptr;
}

// Registers the references of a loaded list one by one. The first failure, such as a name already
// in the tree, ends the pass; references registered before it remain registered.
PResult PAssetReference::FixObjectsAfterLoading(PInstanceList* list) {
  if (!list) return PE_NULL_POINTER;
  for (uint32_t i = 0; i < list->getObjectCount(); ++i) {
    PBase* object = list->getObject(i);
    if (!object) continue;
    PAssetReference* ref = static_cast<PAssetReference*>(object);
    ref->m_owningCluster = list->getOwner();
    // Tree links that came with loaded bytes mean nothing in this process. They are reset first
    // because addToRegistry() refuses an entry that looks registered.
    ref->m_node.selfLink();
    PResult r = ref->addToRegistry();
    if (r != PE_NOERROR) return r;
  }
  return PE_NOERROR;
}

namespace {

// m_asset is declared as a pointer to PBase; this hook lets reflection see the class that the same
// reference stores in m_assetType, or PBase when there is none.
class AssetTypeOfReference : public PIClassDataMemberDynamicType {
 public:
  using PIClassDataMemberDynamicType::PIClassDataMemberDynamicType;
  PType* getDynamicType(const PBase* object) override {
    const PAssetReference* ref = static_cast<const PAssetReference*>(object);
    return ref && ref->m_assetType ? static_cast<PType*>(ref->m_assetType) : PBase::GetClassDescriptor();
  }
};

}  // namespace

PClassDescriptor* PAssetReference::GetClassDescriptor() {
  static PClassDescriptorWithoutDefaultConstructor<PAssetReference> descriptor("PAssetReference",
                                                                               PBase::GetClassDescriptor());
  return &descriptor;
}

// The members are function-local statics that add themselves to the class in their constructors,
// so a repeated call does not build them again.
void PAssetReference::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember id(d, PString::GetClassDescriptor(), "m_id", KX_OFFSETOF(PAssetReference, m_id), 0);
  static PClassDataMember asset(d, PBase::GetClassDescriptor(), "m_asset", KX_OFFSETOF(PAssetReference, m_asset),
                                PClassMember::FlagPointer);
  // Attaches itself to the asset member on construction, which is why the member has to be built
  // before it.
  static AssetTypeOfReference assetType(&asset);
  static PClassDataMember type(d, PClassDescriptor::GetClassDescriptor(), "m_assetType",
                               KX_OFFSETOF(PAssetReference, m_assetType), PClassMember::FlagPointer);
  KX_BIND_METHOD(d, PAssetReference, "getAsset", getAssetInternal);
  KX_BIND_METHOD(d, PAssetReference, "getAssetType", getAssetType);
  static auto idCaller = PMakeMethodCaller<PAssetReference>(&PAssetReference::getIDText);
  static PClassMethod idEntry(d, "getID", &idCaller);
  d->setBound();
}

// ---------------------------------------------------------------------------
// Imports

PAssetReferenceImport::PAssetReferenceImport() : m_targetAssetType(PBase::GetClassDescriptor()) {}

PAssetReferenceImport& PAssetReferenceImport::operator=(const PAssetReferenceImport& other) {
  if (this == &other) return *this;
  m_targetAssetType = other.m_targetAssetType;
  m_chain = other.m_chain;
  m_id.assign(other.m_id.c_str());  // on failure the old id stays
  return *this;
}

PResult PAssetReferenceImport::setID(const char* id) { return m_id.assign(id); }

// Looks the asset up once and writes it to the waiting slots. The list needs no memory of its own:
// m_chain points at the first slot, and a waiting slot holds the address of the next. With m_chain
// = &B, B = &A and A = null, the value goes to B, then A, and the loop ends. The emptied chain
// makes a second call do nothing.
PResult PAssetReferenceImport::resolve() {
  if (!m_chain) return PE_NOERROR;
  PClassDescriptor* target = m_targetAssetType ? m_targetAssetType : PBase::GetClassDescriptor();
  PAssetReference* entry = PAssetRegistry::findLocked(m_id.c_str());
  PBase* object;
  if (entry) {
    if (!(entry->m_assetType && entry->m_assetType->isTypeOf(target)))
      PTTYCallback::Printf(PLOG_INFO, "Found asset %s of wrong type, wanted %s, got %s\n", m_id.c_str(),
                           target->getNameOrUnnamed(),
                           entry->m_assetType ? entry->m_assetType->getNameOrUnnamed() : "Unnamed");
    object = entry->m_asset;
  } else {
    PTTYCallback::Printf(PLOG_INFO, "Failed to find asset %s of type %s, using fallback\n",
                         m_id.c_str() ? m_id.c_str() : "", target->getNameOrUnnamed());
    // A missing asset is not an error: the slots get the fallback object of the wanted class, or
    // null if it has none.
    object = target->getFallbackObject();
  }
  // Slots hold a pointer to the start of the target class, while `object` points at its PBase
  // part. With m_offsetToBase 8, an object at 0x1008 is stored as 0x1000. Null is kept apart, or
  // it would turn into a bogus address.
  void* value = object ? reinterpret_cast<unsigned char*>(object) - target->m_offsetToBase : nullptr;
  void** slot = static_cast<void**>(m_chain);
  while (slot) {
    // The next address has to be read before the slot is overwritten, because the slot itself is
    // the link.
    void** next = static_cast<void**>(*slot);
    *slot = value;
    slot = next;
  }
  m_chain = nullptr;
  return PE_NOERROR;
}

namespace {
// Picks the first list whose class is exactly the import class. Writing and reading a fixup both
// use it, since the stored index counts from the start of this list.
PInstanceList* FindImportList(const PTypeFixupContext& context) {
  const PSharray<PInstanceList*>* lists = static_cast<const PSharray<PInstanceList*>*>(context.m_instanceLists);
  if (!lists) return nullptr;
  PInstanceList** start = lists->getStart();
  PClassDescriptor* importClass = PAssetReferenceImport::GetClassDescriptor();
  for (uint32_t i = 0; i < lists->getCount(); ++i)
    if (start[i] && start[i]->getClass() == importClass) return start[i];
  return nullptr;
}
}  // namespace

// Stores a pointer to an import as its 16-bit position in the import list, which stays meaningful
// when the list is loaded at another address.
PResult PAssetReferenceImport::getPointerFixup(const void* object, const void** outData, uint32_t* outLength,
                                               const PTypeFixupContext& context) {
  PInstanceList* list = FindImportList(context);
  if (!list) return PE_INSUFFICIENT_INFORMATION;
  const unsigned char* first = reinterpret_cast<const unsigned char*>(list->getFirstObject());
  const ptrdiff_t distance = static_cast<const unsigned char*>(object) - first;
  // Turns away pointers before the list, between two imports, or too far for 16 bits. If an import
  // took 32 bytes, distance 96 would be index 3, while 100 would leave a remainder of 4 and fail.
  if (distance < 0 || distance % static_cast<ptrdiff_t>(sizeof(PAssetReferenceImport)) != 0 ||
      distance / static_cast<ptrdiff_t>(sizeof(PAssetReferenceImport)) > 0xFFFF) {
    PTTYCallback::Printf(PLOG_ERROR, "PAssetReferenceImport: import index out of range for a fixup\n");
    return PE_OUT_OF_RANGE;
  }
  uint16_t* data = static_cast<uint16_t*>(PMemory::Allocate(2, 2));
  if (!data) return PE_NOERROR;
  *data = static_cast<uint16_t>(distance / static_cast<ptrdiff_t>(sizeof(PAssetReferenceImport)));
  *outData = data;
  *outLength = 0x80000002u;
  return PE_NOERROR;
}

PResult PAssetReferenceImport::resolvePointerFixup(void** slot, const void* data, uint32_t,
                                                   const PTypeFixupContext& context) {
  PInstanceList* list = FindImportList(context);
  if (!list) return PE_INSUFFICIENT_INFORMATION;
  if (!data || !slot) return PE_NULL_POINTER;
  uint16_t index;
  // Copied bytewise, as the fixup data need not be aligned for a 16-bit read.
  memcpy(&index, data, sizeof index);
  PBase* object = list->getObject(index);
  if (!object) return PE_CORRUPT_DATA;  // index outside the import list
  // The slot gets no asset yet. It joins the import's chain and must stay at its address until
  // resolve() has written to it.
  static_cast<PAssetReferenceImport*>(object)->chainSlot(slot);
  return PE_NOERROR;
}

PClassDescriptor* PAssetReferenceImport::GetClassDescriptor() {
  static PClassDescriptorConcrete<PAssetReferenceImport> descriptor("PAssetReferenceImport",
                                                                    PBase::GetClassDescriptor());
  return &descriptor;
}

void PAssetReferenceImport::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember target(d, PClassDescriptor::GetClassDescriptor(), "m_targetAssetType",
                                 KX_OFFSETOF(PAssetReferenceImport, m_targetAssetType), PClassMember::FlagPointer);
  static PClassDataMember id(d, PString::GetClassDescriptor(), "m_id", KX_OFFSETOF(PAssetReferenceImport, m_id), 0);
  d->setFixupCallbacks(&PAssetReferenceImport::getPointerFixup, &PAssetReferenceImport::resolvePointerFixup);
  d->setBound();
}

// ---------------------------------------------------------------------------
// Cluster passes that involve the registry

PResult PCluster::resolveAssetReferences() {
  // The flag makes later calls return at once. Slots chained after the first pass are therefore
  // not filled by calling this again.
  if (m_flags & FlagAssetReferencesResolved) return PE_NOERROR;
  for (PClusterTypedIterator<PAssetReferenceImport> it(*this); !it.isDone(); it.gotoNextObject()) it.get()->resolve();
  m_flags |= FlagAssetReferencesResolved;
  return PE_NOERROR;
}

// Works in two steps: first, classes that came with the cluster are replaced by the registered
// dynamic class of the same name; then each remaining list gets its class's hook. The order
// matters, because the hook is called through list->m_class, which the first step may change.
PResult PCluster::fixupObjectsAfterLoading() {
  if (m_flags & FlagObjectsFixedUp) return PE_NOERROR;
  PClassDescriptor* classClass = PClassDescriptor::GetClassDescriptor();
  PClassDescriptor* dynamicClass = PClassDescriptorDynamic::GetClassDescriptor();
  for (PClassDescriptor* c : PListRange<PClassDescriptor>(m_namespace.getClassList())) {
    if (!c->m_name) continue;
    for (PClusterTypedIterator<PAssetReferenceImport> it(*this); !it.isDone(); it.gotoNextObject()) {
      PAssetReferenceImport* import = it.get();
      if (!import->m_targetAssetType || !import->m_targetAssetType->isTypeOf(classClass)) continue;
      // The import has to name the class letter for letter here, although the registry lookup that
      // follows ignores case.
      if (!import->m_id.c_str() || strcmp(import->m_id.c_str(), c->m_name) != 0) continue;
      PAssetReference* entry = PAssetRegistry::findLocked(import->m_id.c_str());
      if (!entry || !entry->m_assetType || !entry->m_assetType->isTypeOf(dynamicClass)) continue;
      PClassDescriptor* shared = reinterpret_cast<PClassDescriptor*>(entry->m_asset);
      // If the registered class is this very one, there is nothing to replace.
      if (shared && shared != c) {
        // Lists are moved to the shared class before the local one is destroyed; otherwise they
        // would keep a pointer to a dead class.
        for (PInstanceList* list : PListRange<PInstanceList>(m_instanceLists))
          if (list->m_class == c) list->m_class = shared;
        // A class that lives in one of this cluster's instance lists has to be removed through the
        // cluster; otherwise it was allocated alone and is deleted directly.
        if (findListContaining(c))
          deleteObjectAt(PToBase(c));
        else
          delete c;
      }
      // One matching import settles the class. Going on would also read c->m_name after c may have
      // been deleted.
      break;
    }
  }
  // The hooks of these four classes are not run from here, so this pass does not register loaded
  // asset references.
  PClassDescriptor* skip[4] = {PAssetReference::GetClassDescriptor(), PAssetReferenceImport::GetClassDescriptor(),
                               dynamicClass, PClassDataMemberDynamic::GetClassDescriptor()};
  for (PInstanceList* list : PListRange<PInstanceList>(m_instanceLists)) {
    if (list->m_class == skip[0] || list->m_class == skip[1] || list->m_class == skip[2] || list->m_class == skip[3])
      continue;
    PResult r = list->m_class->fixObjectsAfterLoading(list);
    // The flag is not yet set on this path, so a later call goes through both steps again.
    if (r != PE_NOERROR) return r;
  }
  m_flags |= FlagObjectsFixedUp;
  return PE_NOERROR;
}
