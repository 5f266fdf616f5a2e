// Instance-list conversion records and the gathering of lists for output.
#include "Kavex/Serialization/PGathering.h"

#include <algorithm>
#include <cstring>

#include "Kavex/Serialization/PSerializationLog.h"

namespace Kavex::PSerialization {

namespace {
// KindName indexes this table directly with the record's kind, so the names must stay in the
// numeric order of the kinds. A fifth kind needs an entry here and a higher bound in KindName.
const char* const kKindNames[4] = {"PRESERVE", "REPLACE", "DELETE", "NEW"};
// Bounds the recursion into embedded objects in walkObject and the nesting of visitChildArray, so
// that deeply nested or self-containing data ends instead of exhausting the stack.
constexpr int kMaxDepth = 64;

void destroyList(PInstanceList* list) { delete list; }
}  // namespace

const char* PInstanceListConversion::KindName(uint32_t kind) { return kind < 4 ? kKindNames[kind] : "UNKNOWN"; }

// Frees the converted list only when it is a list of its own. If converted is the same pointer as
// source, just the reference is dropped, because deleting it would leave source dangling.
void PInstanceListConversion::destroyNewInstanceList() {
    if (converted && converted != source) {
        destroyList(converted);
        // The source goes too only if the record was already DELETE on entry. A caller that wants
        // to keep the source must therefore change the kind after this call, as
        // deleteConversionsOfClass does.
        if (kind == DELETE) {
            destroyList(source);
            source = nullptr;
        }
    }
    converted = nullptr;
}

// The mapping searches stop at an entry whose source and target are both null, so this table reads
// as empty. A table returned by getClassMappings needs such an entry at its end.
const PClassMappingEntry PInstanceListConvert::nullMappings[1] = {{nullptr, nullptr, nullptr}};

PResult PInstanceListConvert::convertLists(PInstanceListConversionList&, void*) { return kResultOk; }
const PClassMappingEntry* PInstanceListConvert::getClassMappings() { return nullMappings; }

// Clears the 32-bit word at byte 68 unless the converter was told to keep it. A non-null header
// must therefore span at least 72 bytes.
void PInstanceListConvert::adjustHeader(void* header) {
    if (!m_keepHeaderWord && header) StoreU32(static_cast<uint8_t*>(header) + 68, 0);
}

const PClassMappingEntry* PInstanceListConvert::findMappingBySource(const PClassDescriptor* cls) {
    // An entry with only one side null does not end the search: a null target is a valid entry
    // that marks the class as removed. The first match wins, and a null table finds nothing.
    for (const PClassMappingEntry* e = getClassMappings(); e && (e->source || e->target); ++e)
        if (e->source == cls) return e;
    return nullptr;
}

const PClassMappingEntry* PInstanceListConvert::findMappingByTarget(const PClassDescriptor* cls) {
    for (const PClassMappingEntry* e = getClassMappings(); e && (e->source || e->target); ++e)
        if (e->target == cls) return e;
    return nullptr;
}

// Returns the class itself both when there is no entry and when the entry has a null target. The
// result alone can't tell a removed class from an unmapped one; findMappingBySource has to be
// asked for that.
PClassDescriptor* PInstanceListConvert::mapClass(PClassDescriptor* cls) {
    const PClassMappingEntry* e = findMappingBySource(cls);
    return e && e->target ? e->target : cls;
}

PClassDescriptor* PInstanceListConvert::unmapClass(PClassDescriptor* cls) {
    const PClassMappingEntry* e = findMappingByTarget(cls);
    return e && e->source ? e->source : cls;
}

// Searches by target, not by source, so it expects a class that has already been through mapClass.
// Without a replacement type the class stands for itself.
PType* PInstanceListConvert::mapClassToType(PClassDescriptor* cls) {
    const PClassMappingEntry* e = findMappingByTarget(cls);
    return e && e->replacement ? e->replacement : cls;
}

// The records borrow the views that the gathered lists own, so those lists must live as long as
// the records are used. Each record starts with no converted list.
void PInstanceListConvert::addPreserveConversions(const std::vector<PBinary::POutputInstanceList>& gathered,
                                                  PInstanceListConversionList& list) {
    for (const PBinary::POutputInstanceList& l : gathered)
        list.push_back({PInstanceListConversion::PRESERVE, l.view.get(), nullptr});
}

// Matches the exact class, not classes derived from it, and ignores the kind, so sources of
// replaced and deleted records count as well. NEW records made here have no source and add
// nothing.
uint32_t PInstanceListConvert::countSourceObjects(const PInstanceListConversionList& list, const PClassDescriptor* cls) {
    uint32_t n = 0;
    for (const auto& r : list)
        if (r.source && r.source->getClass() == cls) n += r.source->getObjectCount();
    return n;
}

void PInstanceListConvert::deleteConversionsOfClass(PInstanceListConversionList& list, const PClassDescriptor* cls) {
    for (auto& r : list) {
        if (!r.source || r.source->getClass() != cls) continue;
        // This must run before the kind becomes DELETE. In the other order a record with a
        // converted list would lose its source too, which gatherConversionResults still needs for
        // the dropped lists.
        r.destroyNewInstanceList();
        r.kind = PInstanceListConversion::DELETE;
    }
}

// Says whether a record may still be given a new converted list. PRESERVE and NEW records may;
// other kinds log a warning and are refused, and an index past the end is refused without a
// message.
bool PInstanceListConvert::checkConvertible(const PInstanceListConversionList& list, uint32_t index,
                                            const PClassDescriptor* from, const PClassDescriptor* to) {
    if (index >= list.size()) return false;
    const uint32_t kind = list[index].kind;
    if (kind == PInstanceListConversion::PRESERVE || kind == PInstanceListConversion::NEW) return true;
    const char* f = from ? from->getNameOrUnnamed() : "NULL";
    const char* t = to ? to->getNameOrUnnamed() : "NULL";
    if (kind == PInstanceListConversion::REPLACE)
        LogPrintf(2, "Warning : converting instance list of %s->%s after previous conversion\n", f, t);
    else
        LogPrintf(2, "Warning : converting instance list of %s->%s after deletion\n", f, t);
    return false;
}

// Runs the converter's own step first and stops on its error, then applies the built-in
// conversions: old member lists are deleted, dynamic classes are copied with fresh member lists,
// and two component classes get their previous matrix filled in. The order matters because a
// record already replaced or deleted by convertLists is left alone by the later steps.
PResult PInstanceListConvert::convertInstanceLists(PInstanceListConversionList& list, void* argument) {
    if (PResult r = convertLists(list, argument)) return r;
    // The old member lists are dropped because the class rebuild below adds a NEW list for each
    // member of a copied class. Keeping both would output the members of the old and the new class
    // objects.
    deleteConversionsOfClass(list, PClassDataMemberDynamic::GetClassDescriptor());
    // Rebuilds every list of `cls` with a per-object step; records appended
    // meanwhile are visited too.
    auto rebuild = [&](PClassDescriptor* cls, auto&& step) {
        if (!cls) return;
        // The size is read again on each pass and records are reached by index, because a step may
        // append to the list and so move its records. Don't hold a reference to a record across a
        // call to step.
        for (size_t i = 0; i < list.size(); ++i) {
            PInstanceList* source = list[i].source;
            if (!source || source->getClass() != cls) continue;
            // A record converted or deleted before keeps what it has: a new
            // list would leak the earlier one (or bring a deleted list back),
            // and the NEW records of its members would point at freed objects.
            if (!checkConvertible(list, uint32_t(i), cls, cls)) continue;
            const uint32_t n = source->getObjectCount();
            auto* fresh = new (std::nothrow) PInstanceList(cls);
            if (!fresh) continue;
            // Without storage, or with a source that has no first object, the record stays as it
            // was. The fresh list is deleted here because no record owns it yet.
            if (!fresh->allocate(n, n * cls->getSize(), nullptr) || !fresh->getFirstObject() ||
                !source->getFirstObject()) {
                delete fresh;
                continue;
            }
            // The flag stays 0 while the storage is still raw and becomes 1 only after the loop
            // has built all n objects, so the list never claims objects that don't exist yet.
            fresh->m_objectsConstructed = 0;
            for (uint32_t k = 0; k < n; ++k) {
                // Storage addresses block starts, while the step wants the PBase inside each
                // block. With a class size of 96 and a base offset of 16, object 2 is at storage +
                // 2 * 96 + 16 = storage + 208.
                auto* to = reinterpret_cast<PBase*>(fresh->getStorage() + uint64_t(k) * cls->getSize() +
                                                    cls->m_offsetToBaseInAllocatedBlock);
                auto* from = reinterpret_cast<PBase*>(source->getStorage() + uint64_t(k) * cls->getSize() +
                                                      cls->m_offsetToBaseInAllocatedBlock);
                step(to, from, list);
            }
            fresh->m_objectsConstructed = 1;
            // The source pointer stays in the record. gatherConversionResults outputs the
            // converted list and hands the source to the dropped lists.
            list[i].kind = PInstanceListConversion::REPLACE;
            list[i].converted = fresh;
        }
    };
    rebuild(PClassDescriptorDynamic::GetClassDescriptor(), [](PBase* to, PBase* from, PInstanceListConversionList& l) {
        PClassDescriptorDynamic::GetClassDescriptor()->initializeInstance(to);
        PClassDescriptor* cls = PClassDescriptorDynamic::GetClassDescriptor();
        // The step receives PBase pointers, so the base offset is taken off again to get back to
        // the start of the block, where the descriptor object begins.
        auto* fresh = reinterpret_cast<PClassDescriptorDynamic*>(reinterpret_cast<uint8_t*>(to) -
                                                                 cls->m_offsetToBaseInAllocatedBlock);
        auto* old = reinterpret_cast<PClassDescriptorDynamic*>(reinterpret_cast<uint8_t*>(from) -
                                                               cls->m_offsetToBaseInAllocatedBlock);
        // The default image's list heads point into the buffer it was made
        // in; they must be emptied before the class object is used.
        fresh->resetLinksAfterByteCopy();
        fresh->initializeFromDescriptor(old, l.getLayoutInterface());
        fresh->foreachDataMember([&](PClassDataMember* m) {
            // Each member gets a list of exactly one object, since the members are separate blocks
            // and have no common storage that a single list could span.
            auto* memberList = new (std::nothrow) PInstanceList(PClassDataMemberDynamic::GetClassDescriptor());
            if (!memberList) return;
            PClassDescriptor* mc = PClassDataMemberDynamic::GetClassDescriptor();
            // The list's storage is the member object's own block (every
            // member of the copy was made by addDataMember).
            memberList->allocate(1, mc->getSize(),
                                 reinterpret_cast<uint8_t*>(static_cast<PClassDataMemberDynamic*>(m)));
            // The member belongs to the copied class, and this list only describes it. The flag
            // stays 0 so that the list doesn't claim the object as its own to destroy.
            memberList->m_objectsConstructed = 0;
            l.push_back({PInstanceListConversion::NEW, nullptr, memberList});
        });
    });
    // Triggers and quarry components keep their previous world matrix.
    for (const char* name : {"PTrigger", "PQuarryComponent"}) {
        PType* t = PType::FindType(name);
        PClassDescriptor* cls = t ? t->asClassDescriptor() : nullptr;
        // A name that isn't registered, or that isn't a class, is skipped, so programs without
        // these components convert normally.
        if (!cls) continue;
        rebuild(cls, [cls](PBase* to, PBase* from, PInstanceListConversionList&) {
            // The copy has to come first, because it would otherwise overwrite the previous matrix
            // that is set below.
            cls->copyInstanceByReference(to, from);
            PClassDataMember* world = cls->findDataMember("m_localToWorldMatrix");
            PClassDataMember* previous = cls->findDataMember("m_previousLocalToWorldMatrix");
            if (!world || !previous) return;
            void* matrix = nullptr;
            // The world matrix member holds a pointer, so its value is read out first. The
            // previous matrix is stored in the object itself and is the direct target of the copy.
            std::memcpy(&matrix, world->getAddress(to), sizeof matrix);
            // Copies 12 words of 4 bytes, 48 bytes in all, so the previous matrix starts equal to
            // the current one. With a null world matrix it keeps the value copied from the source.
            if (matrix) std::memcpy(previous->getAddress(to), matrix, 12 * sizeof(uint32_t));
        });
    }
    return kResultOk;
}

// Only logs; no record is changed. PRESERVE records are checked through their source and the
// others through their converted list, so a deleted record without one is skipped.
void PInstanceListConvert::checkOutputClasses(const PInstanceListConversionList& list, uint32_t initialCount) {
    for (uint32_t i = 0; i < list.size(); ++i) {
        const PInstanceListConversion& r = list[i];
        PInstanceList* l = r.kind == PInstanceListConversion::PRESERVE ? r.source : r.converted;
        if (!l) continue;
        PClassDescriptor* c = l->getClass();
        PClassDescriptor* p = c->getParent();
        const char* kind = PInstanceListConversion::KindName(r.kind);
        const PClassMappingEntry* own = findMappingBySource(c);
        const PClassMappingEntry* parent = p ? findMappingBySource(p) : nullptr;
        // A null target in the class's own entry means the class should not be written at all.
        if (own && !own->target) {
            // When the direct parent is mapped to something other than itself, a class derived
            // from it should have been changed along with it. A parent mapped to itself is
            // accepted.
            LogPrintf(1, "Found class '%s' in output class list when it is supposed to be removed from the file (in a %s list)\n",
                      c->getNameOrUnnamed(), kind);
        } else if (parent && parent->target != p) {
            if (parent->target)
                LogPrintf(1,
                          "Found class '%s' in output class list when it is supposed to be translated to class '%s' "
                          "(list %d (from %s instances) in a %s list)\n",
                          c->getNameOrUnnamed(), parent->target->getNameOrUnnamed(), int(i),
                          i < initialCount ? "initial" : "converted", kind);
            else
                LogPrintf(1, "Found class '%s' in output class list when it is supposed to be removed from the file (in a %s list)\n",
                          c->getNameOrUnnamed(), kind);
        }
    }
}

namespace PBinary {

// Gives 0 for a list whose object count was set to 0 by gatherReferencedObjects, so superseded
// lists take no room.
uint32_t POutputInstanceList::byteSize() const {
    return view && view->getClass() ? view->getClass()->getSize() * view->getObjectCount() : 0;
}

// Finds the record whose range covers the address by stepping back from the first one that starts
// after it. For a record at 1000 with size 64, address 1063 matches with offset 63 and 1064 does
// not. Records of size 0 never match.
POutputMap::PRecord* POutputMap::getRecordForAddress(uintptr_t address, uint32_t* offset) {
    auto it = m_map.upper_bound(address);
    if (it == m_map.begin()) return nullptr;
    --it;
    if (address - it->first >= it->second.size) return nullptr;
    if (offset) *offset = uint32_t(address - it->first);
    return &it->second;
}

// Asks whether a record starts within the range, not whether one covers the address. For address
// 1000 and length 64, a record at 1040 gives true and one at 1064 false. The entry is also written
// in the false case whenever a later record exists.
bool POutputMap::findRecordForAddress(uintptr_t address, uint32_t length, uintptr_t* entry) {
    auto it = m_map.lower_bound(address);
    if (it == m_map.end()) return false;
    if (entry) *entry = it->first;
    return it->first - address < length;
}

// Returns the record that already covers the address and leaves the map unchanged, unless the new
// range encloses that record completely. Null means the new record was stored, or that the address
// was 0.
POutputMap::PRecord* POutputMap::add(uintptr_t address, PRecord record) {
    if (!address) return nullptr;
    uint32_t offset = 0;
    if (PRecord* existing = getRecordForAddress(address, &offset)) {
        auto it = m_map.upper_bound(address);
        --it;
        const uintptr_t start = it->first, end = start + existing->size;
        // With a record from 1000 to 1100, adding 1050 with size 10 returns the old record, while
        // adding 1000 with size 200 encloses and replaces it.
        const bool contains = address <= start && address + record.size >= end;
        if (!contains) return existing;
    }
    // Removes the records that start inside the new range, so that a lookup for any address in it
    // leads to the new record.
    auto from = m_map.lower_bound(address);
    while (from != m_map.end() && from->first < address + record.size) from = m_map.erase(from);
    m_map[address] = record;
    return nullptr;
}

PGatherState::PGatherState(PCluster* cluster, uint32_t visitorWord) : m_cluster(cluster), m_visitorWord(visitorWord) {}

// Each map record's value is an index into m_lists. The returned pointer is valid only until
// another list is added, since that can move the vector's elements.
POutputInstanceList* PGatherState::findOutputList(const void* address) {
    POutputMap::PRecord* r = m_map.getRecordForAddress(reinterpret_cast<uintptr_t>(address));
    if (!r || r->value >= m_lists.size()) return nullptr;
    return &m_lists[r->value];
}

// Follows sourceIndex from list to list until it goes negative or leaves the range. If list 7 came
// from 3 and 3 from 0, the lines for 7, 3 and 0 are printed in that order.
void PGatherState::printBacktrace(int32_t index) {
    LogPrintf(1, "Backtrace for source list %d\n", int(index));
    // A chain of sources longer than the lists has a loop (sources given by
    // a caller): it ends there.
    for (size_t step = 0; index >= 0 && uint32_t(index) < m_lists.size() && step < m_lists.size(); ++step) {
        const POutputInstanceList& l = m_lists[size_t(index)];
        const char* name = l.gatherName ? l.gatherName : "UNNAMED";
        PClassDescriptor* c = l.view->getClass();
        if (l.member)
            LogPrintf(1, "\tList %4d: %d %s instances from 0x%p gathered on '%s' gather added with %s::%s from:\n",
                      int(index), int(l.view->getObjectCount()), c->getNameOrUnnamed(),
                      static_cast<void*>(l.view->getFirstObject()), name,
                      l.member->getOwner() ? l.member->getOwner()->getNameOrUnnamed() : "?", l.member->getName());
        else
            LogPrintf(1, "\tList %4d: %d %s instances from 0x%p gathered on '%s' gather.\n", int(index),
                      int(l.view->getObjectCount()), c->getNameOrUnnamed(),
                      static_cast<void*>(l.view->getFirstObject()), name);
        index = l.sourceIndex;
    }
}

// Registers the list in the address map and appends a record of where it came from. The mapping
// checks apply only while gatherFromLists has set a converter, and they only log: the list is
// added in either case.
void PGatherState::addInstanceList(PInstanceList* list, int32_t source, PClassDataMember* member) {
    PClassDescriptor* c = list->getClass();
    if (m_converter) {
        bool said = false;
        const PClassMappingEntry* own = m_converter->findMappingBySource(c);
        PClassDescriptor* p = c->getParent();
        const PClassMappingEntry* parent = p ? m_converter->findMappingBySource(p) : nullptr;
        if (own && !own->target) {
            LogPrintf(1, "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be removed from the file\n",
                      static_cast<void*>(list->getFirstObject()), c->getNameOrUnnamed());
            said = true;
        } else if (parent && parent->target != p) {
            if (parent->target)
                LogPrintf(1,
                          "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be "
                          "translated to class '%s'\n",
                          static_cast<void*>(list->getFirstObject()), c->getNameOrUnnamed(),
                          parent->target->getNameOrUnnamed());
            else
                LogPrintf(1, "Adding instance list (objects @ 0x%p) containing class '%s' when it is supposed to be removed from the file\n",
                          static_cast<void*>(list->getFirstObject()), c->getNameOrUnnamed());
            said = true;
        }
        // A list with no member has no path worth printing, so the backtrace follows only for
        // lists reached through one.
        if (said && member) {
            LogPrintf(1, "\tAdded via %s::%s from list %d during '%s' gather\n",
                      member->getOwner() ? member->getOwner()->getNameOrUnnamed() : "?", member->getName(), int(source),
                      m_gatherName ? m_gatherName : "UNNAMED");
            printBacktrace(source);
        }
    }
    // The map value is the index this list will get, so nothing else may be pushed to m_lists
    // between this line and the push_back at the end.
    m_map.add(reinterpret_cast<uintptr_t>(list->getStorage()),
              {uint32_t(m_lists.size()), c->getSize() * list->getObjectCount()});
    // 0xA5 fills unconstructed buffers: an object address whose top three
    // bytes are all 0xA5 came from one.
    const uint64_t first = reinterpret_cast<uintptr_t>(list->getFirstObject());
    // The shift leaves the top 24 bits: 40 places for 8-byte pointers, 8 for 4-byte ones. For
    // example, 0xA5A5A5A500000010 >> 40 gives 0xA5A5A5.
    if ((first >> (8 * sizeof(void*) - 24)) == 0xA5A5A5u) {
        LogPrintf(1, "Suspect gathered object pointer : %p\n", static_cast<void*>(list->getFirstObject()));
        printBacktrace(source);
    }
    POutputInstanceList out;
    // The record needs a view of its own because the list passed in may be a local that ends with
    // the caller, as in gatherObjects.
    out.view = std::make_unique<PInstanceList>(c);
    out.view->initializeAsCopy(*list);
    out.member = member;
    out.sourceIndex = source;
    out.gatherName = m_gatherName;
    m_lists.push_back(std::move(out));
}

// Does nothing unless gatherAll has supplied a map. Each class under which the object was
// referenced is kept once, with a null import that buildAssetImports fills in later.
PResult PGatherState::recordReferencedAsset(PBase* object, PAssetReference* entry, PClassDescriptor* cls) {
    if (!m_assets) return kResultOk;
    try {
        // An object already recorded keeps its entry as it is.
        auto [it, inserted] = m_assets->try_emplace(object);
        if (inserted) it->second.reference = entry;
        it->second.classes.emplace(cls, nullptr);
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    return kResultOk;
}

// Decides whether referenced objects are exported or only noted as assets of another cluster. A
// result of 0 means that nothing was taken; otherwise the full count is returned, even if all the
// objects are external.
uint32_t PGatherState::gatherObjects(PBase* objects, uint32_t count, PClassDescriptor* cls, int32_t source,
                                     PClassDataMember* member) {
    if (!objects || !cls || count == 0) return 0;
    // Class descriptors are gathered only if they are flagged dynamic. The flags are read from the
    // descriptor object itself, hence the step back from its PBase to the block start.
    if (cls == PClassDescriptor::GetClassDescriptor() &&
        !(reinterpret_cast<PClassDescriptor*>(reinterpret_cast<uint8_t*>(objects) - cls->m_offsetToBaseInAllocatedBlock)
              ->getFlags() &
          PClassDescriptor::FlagDynamic))
        return 0;
    uint32_t external = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto* o = reinterpret_cast<PBase*>(reinterpret_cast<uint8_t*>(objects) + uint64_t(i) * cls->getSize());
        PAssetReference* entry = PAssetRegistry::findEntryForObject(o);
        // An object counts as external only if it has a registry entry, that entry isn't among the
        // gathered lists, and another cluster owns it.
        if (entry && !findOutputList(entry) && entry->m_owningCluster != m_cluster) {
            ++external;
            recordReferencedAsset(o, entry, cls);
        }
    }
    // All objects belong to other clusters and have been recorded as references, so no list is
    // added. With a mix, such as 1 external object out of 4, the array can't be split and all 4
    // are exported.
    if (external == count) return count;
    if (external)
        LogPrintf(1, "Found mix of assets (count:%d) and non assets (count:%d) in object array of type %s. Entire array will be exported.",
                  int(external), int(count - external), cls->getNameOrUnnamed());
    if (cls->isAbstract())
        LogPrintf(1, "Gathering an abstract type %s - gathering through base class reference cannot determine derived class type without an instance list\n",
                  cls->getNameOrUnnamed());
    PInstanceList temporary(cls);
    temporary.allocate(count, count * cls->getSize(),
                       reinterpret_cast<uint8_t*>(objects) - cls->m_offsetToBaseInAllocatedBlock);
    // This list only wraps objects that belong to someone else. With the flag at 0 it doesn't
    // claim them when it goes out of scope.
    temporary.m_objectsConstructed = 0;
    addInstanceList(&temporary, source, member);
    return count;
}

// Adds a referenced object or array unless it is already covered by a gathered list. This check
// also ends cycles: an object that points back to a gathered one adds nothing new.
void PGatherState::gatherReferencedObjects(PBase* address, uint32_t count, PClassDescriptor* cls, int32_t source,
                                           PClassDataMember* member) {
    if (!address || !cls) return;
    auto* a = reinterpret_cast<uint8_t*>(address) + cls->m_offsetToBase;
    if (POutputInstanceList* l = findOutputList(a)) {
        PInstanceList& v = *l->view;
        if (reinterpret_cast<uint8_t*>(v.getFirstObject()) == a && count == v.getObjectCount() &&
            v.getClass()->isTypeOf(cls))
            return;
        const uint8_t* lo = reinterpret_cast<uint8_t*>(v.getFirstObject());
        const uint8_t* hi = lo + uint64_t(v.getObjectCount()) * v.getClass()->getSize();
        // The request lies entirely within a list gathered before, for example one element of a
        // known array, so it will be written with that list.
        if (a >= lo && a + uint64_t(count) * cls->getSize() <= hi) return;
    }
    // Lists that held single elements of this larger array are superseded. They are emptied, not
    // erased, because the map and sourceIndex refer to lists by position. If element 2 was
    // gathered alone and the array of 5 comes later, the single list drops to 0 objects and a list
    // of 5 is added.
    for (uint32_t i = 0; i < count; ++i)
        if (POutputInstanceList* l = findOutputList(a + uint64_t(i) * cls->getSize())) l->view->m_objectCount = 0;
    gatherObjects(reinterpret_cast<PBase*>(a), count, cls, source, member);
}

// Handles two layouts. Without the ignore flag the children are stored in place and are walked
// directly; with it, objects is the address of one pointer, and its target is gathered as a list
// of its own.
void PGatherHeaderClassObjectsVisitor::visitChildArray(void* objects, uint32_t count, PClassDescriptor* cls,
                                                       uint32_t flags) {
    if (!objects || !cls) return;
    if (!(flags & kChildFlagIgnore)) {
        auto* first = static_cast<uint8_t*>(objects) + cls->m_offsetToBaseInAllocatedBlock;
        for (uint32_t i = 0; i < count; ++i)
            m_state.walkObject(reinterpret_cast<PBase*>(first + uint64_t(i) * cls->getSize()), cls, m_exclusion,
                               m_source);
        if (m_depth < kMaxDepth) {
            ++m_depth;
            cls->visitChildren(reinterpret_cast<PBase*>(first), *this);
            --m_depth;
        }
        return;
    }
    PBase* pointee = *static_cast<PBase**>(objects);
    if (pointee && !(m_exclusion && m_exclusion->findOutputList(pointee)))
        m_state.gatherReferencedObjects(pointee, 1, cls, m_source, nullptr);
}

// Visits the members of the class and of each parent class. Pointers and separately stored arrays
// become lists through gatherReferencedObjects, while embedded objects are walked recursively,
// since they are already part of the list that contains them.
void PGatherState::walkObject(PBase* object, PClassDescriptor* cls, PGatherState* exclusion, int32_t source,
                              int depth) {
    if (!object || depth > kMaxDepth) return;
    for (PClassDescriptor* c = cls; c; c = c->getParent()) {
        c->foreachDataMember([&](PClassDataMember* m) {
            PType* t = m->getType(object);
            PClassDescriptor* d = t ? t->asClassDescriptor() : nullptr;
            if (!d) return;
            // The declared type can differ from the type found for this object, which is a reason
            // to keep both. When no declared type is set, they are the same.
            PClassDescriptor* s = m->m_type ? m->m_type->asClassDescriptor() : d;
            // gatherReferencedObjects later adds the actual type's base offset, so that offset is
            // taken off here and the declared type's is put in its place. With a declared offset
            // of 8 and an actual one of 24, adjust is -16, and -16 + 24 gives p + 8.
            const ptrdiff_t adjust = (s ? s->m_offsetToBase : 0) - d->m_offsetToBase;
            const bool dynamicArray = m->m_arrayKind == PArrayKindElementStorage;
            PClassDataMemberArray* array = m->asArray();
            if (m->isPointer()) {
                // Dynamic arrays, fixed arrays and single pointers are first brought into one
                // vector, so that the null, exclusion and gather steps are the same for all three.
                std::vector<PBase*> pointers;
                if (dynamicArray && array) {
                    auto* start = static_cast<PBase* const*>(array->getArrayStart(object));
                    for (uint32_t i = 0; start && i < array->getCount(object); ++i) pointers.push_back(start[i]);
                } else {
                    const uint32_t n = m->m_arrayKind == PArrayKindFixed ? m->m_fixedCount : 1;
                    for (uint32_t i = 0; i < n; ++i) {
                        PBase* p = nullptr;
                        std::memcpy(&p, m->getAddress(object) + uint64_t(i) * sizeof(void*), sizeof p);
                        pointers.push_back(p);
                    }
                }
                for (PBase* p : pointers) {
                    if (!p) continue;
                    auto* adjusted = reinterpret_cast<PBase*>(reinterpret_cast<uint8_t*>(p) + adjust);
                    if (exclusion && exclusion->findOutputList(adjusted)) continue;
                    gatherReferencedObjects(adjusted, 1, d, source, m);
                }
                return;
            }
            if (dynamicArray && array) {
                const void* start = array->getArrayStart(object);
                // An array that starts at the member's own address is held inside the object. It
                // is treated as embedded below and must not be gathered as a separate list.
                if (start && start != m->getAddress(object)) {
                    auto* adjusted = reinterpret_cast<PBase*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(start)) + adjust);
                    if (!(exclusion && exclusion->findOutputList(start)))
                        gatherReferencedObjects(adjusted, array->getCount(object), d, source, m);
                }
            }
            // Embedded objects.
            uint32_t n = 1;
            // A plain member is one embedded object and a fixed array has its declared count. A
            // dynamic array counts as embedded only if its single element is stored in place;
            // otherwise n is 0, because its elements were handled above.
            if (m->m_arrayKind == PArrayKindFixed)
                n = m->m_fixedCount;
            else if (dynamicArray)
                n = ((m->m_flags & PClassMember::FlagSingleInPlace) && array && array->getCount(object) == 1) ? 1 : 0;
            auto* child = m->getAddress(object) + d->m_offsetToBase;
            for (uint32_t i = 0; i < n; ++i)
                walkObject(reinterpret_cast<PBase*>(child + uint64_t(i) * d->getSize()), d, exclusion, source, depth + 1);
        });
    }
}

void PGatherState::visitChildrenOf(PBase* object, PClassDescriptor* cls, PGatherState* exclusion, int32_t source) {
    PGatherHeaderClassObjectsVisitor visitor(m_visitorWord, *this, exclusion, source);
    cls->visitChildren(object, visitor);
}

// Works through m_lists while it grows. If walking list 0 adds lists 1 and 2, the loop goes on to
// them and ends when no list adds another. The converter is set only for this pass, which is when
// addInstanceList checks mappings.
void PGatherState::gatherFromLists(PGatherState* exclusion, PInstanceListConvert* converter) {
    m_converter = converter;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        // The class, count and first object are copied out because walking can add lists and move
        // the records, which would invalidate a reference to this one.
        PClassDescriptor* c = m_lists[i].view->getClass();
        const uint32_t n = m_lists[i].view->getObjectCount();
        uint8_t* first = reinterpret_cast<uint8_t*>(m_lists[i].view->getFirstObject());
        for (uint32_t k = 0; k < n && first; ++k)
            walkObject(reinterpret_cast<PBase*>(first + uint64_t(k) * c->getSize()), c, exclusion, int32_t(i));
        if ((c->getFlags() & PClassDescriptor::FlagHeader) && first)
            visitChildrenOf(reinterpret_cast<PBase*>(first), c, exclusion, int32_t(i));
    }
    m_converter = nullptr;
}

// Gathers everything reachable from the present lists and notes external assets in the given map,
// which is used only during this call. It must run after the root lists have been added.
void PGatherState::gatherAll(PGatherState* exclusion, PReferencedAssetMap* assets) {
    m_assets = assets;
    // The dynamic classes of the starting lists may be registered assets themselves. No member has
    // to point to them, so they are recorded here before the walk.
    for (size_t i = 0; i < m_lists.size(); ++i) {
        PClassDescriptor* c = m_lists[i].view->getClass();
        if (!c->isDynamic()) continue;
        auto* asBase = reinterpret_cast<PBase*>(reinterpret_cast<uint8_t*>(c) +
                                                PClassDescriptorDynamic::GetClassDescriptor()->m_offsetToBaseInAllocatedBlock);
        if (PAssetReference* entry = PAssetRegistry::findEntryForObject(asBase))
            recordReferencedAsset(asBase, entry, PClassDescriptorDynamic::GetClassDescriptor());
    }
    gatherFromLists(exclusion, nullptr);
    m_assets = nullptr;
}

// One object referenced under 1 class and another under 3 give 4, the number of import objects
// that buildAssetImports makes.
uint32_t PGatherState::CountAssetClassPairs(const PReferencedAssetMap& assets) {
    uint32_t n = 0;
    for (const auto& [object, asset] : assets) n += uint32_t(asset.classes.size());
    return n;
}

// Adds an entry under the asset pointer held by the reference wherever it differs from the key.
// Old entries stay and existing keys are not overwritten, so a later CountAssetClassPairs includes
// the copies; this makes the order relative to buildAssetImports matter.
uint32_t PGatherState::RekeyReferencedAssets(PReferencedAssetMap& assets) {
    // The additions are collected first, so that the map isn't changed while it is being iterated.
    std::vector<std::pair<PBase*, const PReferencedAsset*>> moved;
    for (const auto& [object, asset] : assets)
        if (asset.reference && asset.reference->m_asset && asset.reference->m_asset != object)
            moved.emplace_back(asset.reference->m_asset, &asset);
    uint32_t added = 0;
    for (const auto& [object, asset] : moved) added += assets.emplace(object, *asset).second ? 1 : 0;
    return added;
}

// Creates one import object for each pair of asset and class in a single allocation. With no
// pairs, imports is left untouched.
PResult PGatherState::buildAssetImports(PReferencedAssetMap& assets, PInstanceList& imports) {
    const uint32_t n = CountAssetClassPairs(assets);
    if (n == 0) return kResultOk;
    PClassDescriptor* importClass = PAssetReferenceImport::GetClassDescriptor();
    if (!imports.allocate(n, n * importClass->getSize(), nullptr)) return kResultOutOfMemory;
    imports.m_objectsConstructed = 0;
    std::vector<PReferencedAsset*> order;
    for (auto& [object, asset] : assets) order.push_back(&asset);
    // Sorting by ID text keeps the output order independent of object addresses. Assets without an
    // ID come first, and equal IDs keep their map order.
    std::stable_sort(order.begin(), order.end(), [](PReferencedAsset* a, PReferencedAsset* b) {
        const char* x = a->reference ? a->reference->getIDText() : nullptr;
        const char* y = b->reference ? b->reference->getIDText() : nullptr;
        if (!x || !y) return !x && y;
        return std::strcmp(x, y) < 0;
    });
    uint32_t k = 0;
    for (PReferencedAsset* a : order) {
        // Each pair receives a pointer into the storage of imports, so the map's import pointers
        // are valid only as long as that list keeps its storage.
        for (auto& [cls, import] : a->classes) {
            auto* object = reinterpret_cast<PBase*>(imports.getStorage() + uint64_t(k++) * importClass->getSize() +
                                                    importClass->m_offsetToBaseInAllocatedBlock);
            importClass->initializeInstance(object);
            imports.m_objectsConstructed = 1;
            auto* im = static_cast<PAssetReferenceImport*>(object);
            if (PResult r = im->setID(a->reference ? a->reference->getIDText() : nullptr)) {
                // The objects not reached are made whole too: the list holds
                // all of them and destroys all of them.
                for (uint32_t rest = k; rest < n; ++rest)
                    importClass->initializeInstance(reinterpret_cast<PBase*>(
                        imports.getStorage() + uint64_t(rest) * importClass->getSize() +
                        importClass->m_offsetToBaseInAllocatedBlock));
                return r;
            }
            im->setTargetAssetType(cls);
            import = im;
        }
    }
    return kResultOk;
}

// Splits the conversion records between the lists to be written and the sources that were replaced
// or deleted. PRESERVE outputs the source, while REPLACE and NEW output the converted list.
void PGatherState::gatherConversionResults(const PInstanceListConversionList& list, PGatherState& dropped) {
    for (const PInstanceListConversion& r : list) {
        switch (r.kind) {
            case PInstanceListConversion::PRESERVE:
                // The name is set before the list is added, because each record keeps the gather
                // name in force at that moment and printBacktrace shows it.
                setGatherName("Preserved By Conversion");
                if (r.source) addRootList(r.source);
                break;
            case PInstanceListConversion::REPLACE:
                setGatherName("Replaced By Conversion");
                if (r.converted) addRootList(r.converted);
                if (r.source) dropped.addRootList(r.source);
                break;
            case PInstanceListConversion::DELETE:
                // The source can be null here, since destroyNewInstanceList clears it when it
                // frees the source of a deleted record.
                if (r.source) dropped.addRootList(r.source);
                break;
            case PInstanceListConversion::NEW:
                setGatherName("Added By Conversion");
                if (r.converted) addRootList(r.converted);
                break;
            default: break;
        }
    }
}

}  // namespace PBinary
}  // namespace Kavex::PSerialization
