// The cluster reader and the fixup steps.
#include "Kavex/Serialization/PClusterReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Kavex/Core/PAssetReference.h"
#include "Kavex/Core/PClassDescriptorDynamic.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PNamespaceMapping.h"
#include "Kavex/Serialization/PNamespaceMemo.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

namespace Kavex::PSerialization::PBinary {

using PInternal::PInstanceListHeader;
using PInternal::PMemberFixup;
using PInternal::PNamespaceMapping;
using ClassMapping = PNamespaceMapping::PClassDescriptorMapping;
using MemberMapping = PNamespaceMapping::PClassDataMemberMapping;

namespace {

PClusterGLHooks g_hooks;
constexpr uint32_t kPtr = sizeof(void*);
constexpr int kMaxDepth = 72;

uint8_t* alignPtr(uint8_t* p, uint32_t a) {
    if (a <= 1) return p;
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((v + a - 1) / a * a);
}
uint64_t alignUp(uint64_t v, uint64_t a) { return a > 1 ? (v + a - 1) / a * a : v; }

// Byte-order swap of one object laid out as a file class (class base given).
void swapFileObject(const PackedNamespace& ns, const std::vector<uint32_t>& firstMember, uint32_t cls, uint8_t* base,
                    const uint8_t* lo, const uint8_t* hi, int depth) {
    for (int level = 0; depth + level <= kMaxDepth; ++level) {
        const uint32_t first = firstMember[cls];
        for (uint32_t m = first; m < first + ns.classWord(cls, 3); ++m) {
            const uint32_t elem = ns.memberWord(m, 3);
            if (elem == 0) continue;
            // No more elements than the object's bytes can hold.
            const uint64_t room = uint64_t(hi - lo) / elem + 1;
            const uint64_t count = std::min<uint64_t>(std::max(ns.memberWord(m, 5), 1u), room);
            const uint32_t id = ns.memberWord(m, 1);
            const bool pointer = (ns.memberWord(m, 4) & kMemberFlagPointer) != 0;
            const bool embedded = !pointer && id > ns.typeCount() && id - ns.typeCount() <= ns.classCount() &&
                                  ns.classFileSize(id - ns.typeCount() - 1) == elem;
            for (uint64_t i = 0; i < count; ++i) {
                uint8_t* p = base + int32_t(ns.memberWord(m, 2)) + i * elem;
                if (p < lo || p > hi || elem > uint64_t(hi - p)) break;
                if (embedded) {
                    const uint32_t k = id - ns.typeCount() - 1;
                    swapFileObject(ns, firstMember, k, p, lo, hi, depth + level + 1);  // p: the embedded class base
                } else if (elem == 2 || elem == 4 || elem == 8 || elem == 16) {
                    std::reverse(p, p + elem);
                }
            }
        }
        const uint32_t super = ns.classWord(cls, 0);
        if (super == 0) return;
        base += int32_t(ns.classWord(cls, 4));
        cls = super - 1;
    }
}

// Objects used as read hold the file's bytes in their pointer slots (4-byte
// file slots, never usable addresses). Every pointer-like slot, through
// embedded objects too, takes the class default's value (null or a pointer
// the run time made) before any fixup runs.
void restorePointerSlots(PClassDescriptor* cls, PBase* object, const PBase* def, int depth) {
    if (!cls || !object || depth > kMaxDepth) return;
    for (PClassDescriptor* c = cls; c; c = c->getParent()) {
        c->foreachDataMember([&](PClassDataMember* m) {
            uint8_t* slot = m->getAddress(object);
            const uint8_t* from = def ? m->getAddress(def) : nullptr;
            const uint32_t n = m->m_arrayKind == PArrayKindFixed ? m->m_fixedCount : 1;
            bool pointerSlot = PNamespaceMapping::IsPointerLike(m);
            if (!pointerSlot && m->m_arrayKind == PArrayKindElementStorage) {
                // One element in place only while the container's count is 1.
                PClassDataMemberArray* a = m->asArray();
                pointerSlot = !a || a->getCount(object) != 1;
            }
            if (pointerSlot) {
                const uint64_t bytes = uint64_t(kPtr) * n;
                if (from)
                    std::memcpy(slot, from, bytes);
                else
                    std::memset(slot, 0, bytes);
                return;
            }
            PClassDescriptor* embedded = m->m_type ? m->m_type->asClassDescriptor() : nullptr;
            if (!embedded || m->m_arrayKind == PArrayKindElementStorage) return;
            for (uint32_t i = 0; i < n; ++i) {
                const uint64_t at = uint64_t(i) * embedded->getSize() + embedded->m_offsetToBase;
                restorePointerSlots(embedded, reinterpret_cast<PBase*>(slot + at),
                                    from ? reinterpret_cast<const PBase*>(from + at) : nullptr, depth + 1);
            }
        });
    }
}

void restorePointerSlots(PClassDescriptor* cls, uint8_t* storage, uint32_t count) {
    const uint8_t* def = cls->getDefaultBuffer();
    for (uint32_t j = 0; j < count; ++j)
        restorePointerSlots(cls,
                            reinterpret_cast<PBase*>(storage + uint64_t(j) * cls->getSize() + cls->m_offsetToBaseInAllocatedBlock),
                            def ? reinterpret_cast<const PBase*>(def + cls->m_offsetToBaseInAllocatedBlock) : nullptr, 0);
}

// Whether the class's objects hold only plain data: no pointer-like member
// and no array with storage of its own, in the class, its parents or the
// objects it embeds. The walks over single objects below (pointer slots,
// arrays without storage) then have nothing to do.
bool HoldsOnlyPlainData(PClassDescriptor* cls, int depth) {
    if (!cls || depth > kMaxDepth) return false;
    bool plain = true;
    for (PClassDescriptor* c = cls; c && plain; c = c->getParent()) {
        c->foreachDataMember([&](PClassDataMember* m) {
            if (!plain) return;
            if (PNamespaceMapping::IsPointerLike(m) || m->isPointer() || m->m_arrayKind == PArrayKindElementStorage) {
                plain = false;
                return;
            }
            PClassDescriptor* embedded = m->m_type ? m->m_type->asClassDescriptor() : nullptr;
            if (embedded && !HoldsOnlyPlainData(embedded, depth + 1)) plain = false;
        });
    }
    return plain;
}

// The one block of a cluster whose classes all have the file's layout:
// object data | pointer slots of out-of-line arrays | every list's
// overallocation.
struct BlockPlan {
    uint64_t overTotal = 0;
    uint32_t overAlign = 0;
    bool alignmentsAgree = true;

    // A list of `count` objects of run-time class `c`, file class record word 1 `classWord1`.
    void add(const PClassDescriptor* c, uint32_t classWord1, uint32_t count) {
        if (c->getAlignment() != (1u << (classWord1 >> 28)) || c->getAlignment() > 16) alignmentsAgree = false;
        if (uint32_t o = c->m_overallocationSize) {
            uint32_t a = c->m_overallocationAlignment;
            if (a) {
                overTotal = alignUp(overTotal, a);
                overAlign = std::max(overAlign, a);
            }
            overTotal += uint64_t(o) * count;
        }
    }
    static uint64_t dataBytes(const PClusterHeader& h) { return alignUp(alignUp(h.m_totalDataSize, 4), kPtr); }
    static uint64_t pointerBytes(const PClusterHeader& h) { return uint64_t(kPtr) * h.m_pointersInArraysCount; }
    uint64_t frontBytes(const PClusterHeader& h) const {
        return alignUp(dataBytes(h) + pointerBytes(h), overAlign ? overAlign : 1);
    }
    uint64_t size(const PClusterHeader& h) const { return overTotal + frontBytes(h); }
};

// The cluster's block reserved before the object data was read, so that the
// data is read straight into it (see PlaceObjectData).
struct ObjectDataPlace {
    PCluster* cluster = nullptr;
    uint64_t size = 0;  // 0: none reserved
};

struct ListState {
    PInstanceList* list = nullptr;  // null: absent (class missing at run time, or no objects)
    ClassMapping* mapping = nullptr;
    PClassDescriptor* cls = nullptr;
    bool plain = false;  // HoldsOnlyPlainData(cls), decided once
    bool converted = false;
    uint8_t* arrayData = nullptr;
    uint8_t* pointerSlots = nullptr;
    uint8_t* pointerSlotsEnd = nullptr;
    uint8_t* storageEnd = nullptr;
    // Objects of this list already taken as the elements of an array (made
    // when the first run names the list): no second array may hold them.
    std::vector<bool> inArray;
};

std::vector<const PClassDescriptor*>& elementsOfOneArray() {
    static auto* classes = new std::vector<const PClassDescriptor*>();  // outlives static users
    return *classes;
}

bool ElementsOfOneArray(const PClassDescriptor* cls) {
    const std::vector<const PClassDescriptor*>& classes = elementsOfOneArray();
    return std::find(classes.begin(), classes.end(), cls) != classes.end();
}

// Takes objects [first, first + count) of `list` (inside it) as one
// array's elements; false when another array holds any of them already.
bool claimArrayRun(ListState& list, uint32_t first, uint32_t count) {
    std::vector<bool>& taken = list.inArray;
    if (taken.empty()) taken.assign(list.list->getObjectCount(), false);
    const auto from = taken.begin() + first, to = from + count;
    if (std::find(from, to, true) != to) return false;
    std::fill(from, to, true);
    return true;
}

struct ResolvedUserFixup {
    void* value = nullptr;
    PType* type = nullptr;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    bool deferred = false;
};

// The type a pointer member declares for its target (null without member).
PType* DeclaredTarget(MemberMapping* mm, const PBase* object) {
    return mm && mm->runtime ? mm->runtime->getType(object) : nullptr;
}

// One-entry cache in front of the nested member searches.
struct MemberCache {
    PNamespaceMapping& mapping;
    ClassMapping* lastClass = nullptr;
    int32_t lastOffset = 0;
    PClassDescriptor* lastWanted = nullptr;
    MemberMapping* lastResult = nullptr;
    ptrdiff_t lastDisplacement = 0;
    uint32_t lastIndex = 0;
    uint32_t hits = 0, misses = 0;

    explicit MemberCache(PNamespaceMapping& m) : mapping(m) {}

    MemberMapping* findNestedPointer(uint32_t member, PBase** object, uint32_t* index, ClassMapping& cls) {
        *index = 0;
        if (!(member & kMemberRefOffsetBit)) {
            if (member >= mapping.members().size()) return nullptr;
            MemberMapping* m = &mapping.members()[member];
            // The record must belong to the list's class or an ancestor, in
            // the file and at run time.
            if (m->runtime && !(cls.runtime && cls.runtime->isTypeOf(m->runtime->getOwner()))) return nullptr;
            for (ClassMapping* c = &cls; c; c = c->superMapping)
                if (c == m->owner) return m;
            return nullptr;
        }
        const int32_t offset = int32_t(member & ~kMemberRefOffsetBit);
        if (lastResult && lastClass == &cls && lastOffset == offset && !lastWanted) {
            *object = reinterpret_cast<PBase*>(reinterpret_cast<uint8_t*>(*object) + lastDisplacement);
            *index = lastIndex;
            ++hits;
            return lastResult;
        }
        PBase* before = *object;
        MemberMapping* r = mapping.findNestedPointerMapping(cls, object, offset, index);
        if (r) {
            lastClass = &cls;
            lastOffset = offset;
            lastWanted = nullptr;
            lastResult = r;
            lastDisplacement = reinterpret_cast<uint8_t*>(*object) - reinterpret_cast<uint8_t*>(before);
            lastIndex = *index;
            ++misses;
        }
        return r;
    }

    MemberMapping* findNestedMember(PBase** object, int32_t offset, ClassMapping& cls, PClassDescriptor* wanted) {
        if (lastResult && lastClass == &cls && lastOffset == offset && lastWanted == wanted) {
            *object = reinterpret_cast<PBase*>(reinterpret_cast<uint8_t*>(*object) + lastDisplacement);
            ++hits;
            return lastResult;
        }
        PBase* before = *object;
        MemberMapping* r = mapping.findNestedMemberMapping(cls, object, offset, wanted);
        if (r) {
            lastClass = &cls;
            lastOffset = offset;
            lastWanted = wanted;
            lastResult = r;
            lastDisplacement = reinterpret_cast<uint8_t*>(*object) - reinterpret_cast<uint8_t*>(before);
            ++misses;
        }
        return r;
    }
};

class Loader {
public:
    // `lists`: storage for the lists' states (its contents are replaced).
    Loader(PCluster& cluster, PClusterFileSections& file, PNamespaceMapping& mapping, std::vector<ListState>& lists,
           const ObjectDataPlace& place)
        : m_cluster(cluster),
          m_file(file),
          m_mapping(mapping),
          m_ns(file.packedNamespace.view()),
          m_lists(lists),
          m_place(place) {}

    PResult readInstanceLists();

private:
    PResult allocateLists();
    PResult placeObjects();
    PResult readUserFixups();
    PResult readHeaderClassObjects();
    PResult applyPointerArrayFixups();
    PResult applyPointerFixups();
    PResult applyArrayFixups();
    PResult finish();
    void forgetStoredArrays();
    void convertList(ClassMapping& m, const uint8_t* fileObjects, uint8_t* destination, uint32_t count);
    bool swapped() const { return m_file.swapped; }
    // First member record of every class (for swapping file objects).
    const std::vector<uint32_t>& firstMembers() {
        if (m_firstMember.size() != m_ns.classCount()) {
            m_firstMember.clear();
            m_firstMember.reserve(m_ns.classCount());
            uint32_t first = 0;
            for (uint32_t c = 0; c < m_ns.classCount(); ++c) {
                m_firstMember.push_back(first);
                first += m_ns.classWord(c, 3);
            }
        }
        return m_firstMember;
    }

    PCluster& m_cluster;
    PClusterFileSections& m_file;
    PNamespaceMapping& m_mapping;
    PackedNamespace m_ns;
    std::vector<ListState>& m_lists;
    const ObjectDataPlace& m_place;
    std::vector<uint32_t> m_firstMember;
    std::vector<ResolvedUserFixup> m_resolved;
    PSharray<PInstanceList*> m_contextLists;
    PTypeFixupContext m_context;
    bool m_direct = false;
    uint8_t* m_pointerArea = nullptr;
    uint8_t* m_pointerAreaEnd = nullptr;
};

void Loader::convertList(ClassMapping& m, const uint8_t* fileObjects, uint8_t* destination, uint32_t count) {
    PClassDescriptor* c = m.runtime;
    const uint32_t size = c->getSize();
    const uint8_t* def = c->getDefaultBuffer();
    for (uint32_t j = 0; j < count; ++j) {
        if (def)
            std::memcpy(destination + uint64_t(j) * size, def, size);
        else
            std::memset(destination + uint64_t(j) * size, 0, size);
    }
    PMemberFixup fixup{count, m.fileSize(), size, 1};
    fixup.sourceLow = fileObjects;
    fixup.sourceHigh = fileObjects + uint64_t(count) * m.fileSize();
    m_mapping.convertObjects(m, fixup, fileObjects + int64_t(int32_t(m.word(6))) - int64_t(int32_t(m.word(5))),
                             destination + c->m_offsetToBaseInAllocatedBlock - c->m_offsetToBase);
}

PResult Loader::allocateLists() {
    const PClusterHeader& h = m_file.header;
    const uint32_t count = h.m_instanceListCount;
    m_lists.assign(count, ListState{});
    if (m_contextLists.resizeWithPreserve(count) != PE_NOERROR) return kResultOutOfMemory;
    m_context.m_instanceLists = &m_contextLists;

    BlockPlan plan;
    for (uint32_t i = 0; i < count; ++i) {
        const PInstanceListHeader& lh = m_file.lists[i];
        ListState& s = m_lists[i];
        s.mapping = &m_mapping.classes()[lh.m_classID - 1];
        s.cls = s.mapping->runtime;
        if (!s.cls) continue;
        s.plain = HoldsOnlyPlainData(s.cls, 0);
        plan.add(s.cls, s.mapping->word(1), lh.m_count);
    }
    // One block for everything only when every class matches the run time.
    m_direct = m_mapping.changeFlags() == 0 && plan.alignmentsAgree;
    // The block the object data was read into was planned from the matches
    // an earlier load made; should this load's differ (the registry changed
    // meanwhile) the lists get blocks of their own, read from it.
    const bool placed = m_file.objectDataPlaced != nullptr;
    if (placed && (!m_direct || plan.size(h) != m_place.size)) m_direct = false;
    uint8_t* overCursor = nullptr;
    uint8_t* dataStart = nullptr;
    if (m_direct) {
        const uint64_t d = BlockPlan::dataBytes(h);
        const uint64_t p = BlockPlan::pointerBytes(h);
        const uint64_t f = plan.frontBytes(h);
        const uint64_t overTotal = plan.overTotal;
        if (overTotal + f > 0x7FFFFFFFull) return kResultOutOfMemory;
        if (overTotal + f != 0) {
            if (placed) {
                dataStart = m_file.objectDataPlaced;
            } else {
                if (PResult r = m_cluster.reserveMemory(uint32_t(overTotal + f), h.m_totalDataSize, count)) return r;
                dataStart = m_cluster.getReservedBlocks()->m_data;
                if (h.m_totalDataSize) std::memcpy(dataStart, m_file.objectData.data(), h.m_totalDataSize);
            }
            m_pointerArea = dataStart + d;
            m_pointerAreaEnd = m_pointerArea + p;
            std::memset(m_pointerArea, 0, p);
            overCursor = dataStart + f;
        }
    }

    for (uint32_t i = 0; i < count; ++i) {
        const PInstanceListHeader& lh = m_file.lists[i];
        ListState& s = m_lists[i];
        PClassDescriptor* c = s.cls;
        const uint32_t n = lh.m_count;
        if (!c || n == 0) {
            if (m_direct && lh.m_size && dataStart &&
                !m_cluster.allocateFromReservedMemory(lh.m_size, 1u << (s.mapping->word(1) >> 28)))
                return kResultCorruptData;
            if (!c && (s.mapping->word(7) & kClassFlagHeader)) return kResultCorruptData;
            continue;
        }
        const uint64_t objects = uint64_t(n) * c->getSize();
        const bool header = (c->getFlags() & PClassDescriptor::FlagHeader) != 0;
        const uint64_t headerExtra = header && lh.m_objectsSize > objects ? lh.m_objectsSize - objects : 0;
        const uint32_t overSize = c->m_overallocationSize, overA = c->m_overallocationAlignment;
        if (m_direct) {
            s.list = m_cluster.allocateInstanceListOfSize(uint32_t(objects), n, c,
                                                          uint32_t(lh.m_arraysSize + headerExtra));
            if (!s.list) return kResultOutOfMemory;
            // The list holds the file's bytes, not objects: should the load
            // stop here, the cluster's clean-up must not destroy them.
            s.list->m_objectsConstructed = 0;
            if (s.list->m_storage != dataStart + m_file.listOffsets[i]) return kResultCorruptData;
            s.arrayData = s.list->m_storage + lh.m_objectsSize;
            s.storageEnd = s.list->m_storage + lh.m_objectsSize + lh.m_arraysSize;
            if (overSize) {
                overCursor = alignPtr(overCursor, overA);
                s.list->m_overallocation = overCursor;
                overCursor += uint64_t(overSize) * n;
            }
        } else {
            s.converted = s.mapping->needsConversion() != 0;
            // objects | (16-byte boundary) array data | pointer slots | overallocation
            uint64_t total = objects + headerExtra;
            if (s.converted) total += 16;  // room to move the array data to the boundary
            total += lh.m_arraysSize + (kPtr - 1) + uint64_t(kPtr) * lh.m_pointersInArraysCount;
            if (overSize) total += (overA ? overA - 1 : 0) + uint64_t(overSize) * n;
            if (total > 0x7FFFFFFFull) return kResultOutOfMemory;
            s.list = m_cluster.allocateInstanceList(n, c, uint32_t(total - objects));
            if (!s.list) return kResultOutOfMemory;
            s.list->m_objectsConstructed = 0;
            uint8_t* storage = s.list->m_storage;
            uint8_t* afterObjects = storage + objects + headerExtra;
            s.arrayData = s.converted ? alignPtr(afterObjects, 16) : storage + lh.m_objectsSize;
            s.pointerSlots = alignPtr(s.arrayData + lh.m_arraysSize, kPtr);
            std::memset(s.pointerSlots, 0, uint64_t(kPtr) * lh.m_pointersInArraysCount);
            uint8_t* after = s.pointerSlots + uint64_t(kPtr) * lh.m_pointersInArraysCount;
            s.pointerSlotsEnd = after;
            if (overSize) {
                s.list->m_overallocation = alignPtr(after, overA);
                after = s.list->m_overallocation + uint64_t(overSize) * n;
            }
            s.storageEnd = after;
        }
        m_contextLists[i] = s.list;
    }
    return kResultOk;
}

PResult Loader::placeObjects() {
    for (uint32_t i = 0; i < m_lists.size(); ++i) {
        ListState& s = m_lists[i];
        if (!s.list) continue;
        const PInstanceListHeader& lh = m_file.lists[i];
        PClassDescriptor* c = s.cls;
        const uint32_t n = lh.m_count;
        const uint8_t* src = m_file.objectBytes() + m_file.listOffsets[i];
        uint8_t* storage = s.list->m_storage;
        if (!s.converted) {
            if (!m_direct) std::memcpy(storage, src, uint64_t(lh.m_objectsSize) + lh.m_arraysSize);
            c->applyDefaults(s.list->m_first, n);
            if (!s.plain) restorePointerSlots(c, storage, n);
            if (swapped())
                for (uint32_t j = 0; j < n; ++j)
                    c->swapInstanceEndianness(
                        reinterpret_cast<PBase*>(storage + uint64_t(j) * c->getSize() + c->m_offsetToBaseInAllocatedBlock),
                        true);
            continue;
        }
        // Convert from a copy of the file's objects, in native order first.
        std::vector<uint8_t> objects(src, src + lh.m_objectsSize);
        const uint32_t fileSize = s.mapping->fileSize();
        if (swapped())
            for (uint32_t j = 0; j < n; ++j) {
                uint8_t* obj = objects.data() + uint64_t(j) * fileSize;
                swapFileObject(m_ns, firstMembers(), s.mapping->index, obj + int64_t(int32_t(s.mapping->word(6))) - int64_t(int32_t(s.mapping->word(5))),
                               obj, obj + fileSize, 0);
            }
        convertList(*s.mapping, objects.data(), storage, n);
        const bool header = (c->getFlags() & PClassDescriptor::FlagHeader) != 0;
        if (header && fileSize < lh.m_objectsSize && lh.m_objectsSize <= uint64_t(n) * c->getSize() +
                                                                            (s.arrayData - storage - uint64_t(n) * c->getSize()))
            std::memcpy(storage + fileSize, src + fileSize, lh.m_objectsSize - fileSize);
        if (lh.m_arraysSize) std::memcpy(s.arrayData, src + lh.m_objectsSize, lh.m_arraysSize);
    }
    return kResultOk;
}

PResult Loader::readUserFixups() {
    const uint32_t count = m_file.header.m_userFixupCount;
    m_resolved.assign(count, ResolvedUserFixup{});
    PClassDescriptor* importClass = PAssetReferenceImport::GetClassDescriptor();
    for (uint32_t u = 0; u < count; ++u) {
        const uint32_t* e = &m_file.userFixupTable[3 * size_t(u)];
        PNamespaceMapping::PTypeMapping* tm = nullptr;
        ClassMapping* cm = nullptr;
        if (!m_mapping.getTypeOrClassByID(e[0], &tm, &cm)) continue;
        PType* type = tm ? tm->runtime : cm->runtime;
        if (!type) return kResultNotFound;
        const uint8_t* data = m_file.userFixupData.data() + e[2];
        ResolvedUserFixup& r = m_resolved[u];
        if (type == importClass) {
            r = {type, type, data, e[1], true};
            continue;
        }
        void* value = nullptr;
        type->resolveFixupForPointer(&value, data, e[1], m_context);
        r.value = value;
        r.type = type;
        if (!value) {
            LogPrintf(1, "Resolving fixup for '%s' returned NULL pointer\n", type->getName() ? type->getName() : "UNKNOWN");
            if (e[1] < 32) {
                std::string dump = "\t";
                char cell[8];
                for (uint32_t b = 0; b < e[1]; ++b) {
                    std::snprintf(cell, sizeof cell, "%02x ", data[b]);
                    dump += cell;
                }
                dump += "\n\t";
                for (uint32_t b = 0; b < e[1]; ++b) {
                    std::snprintf(cell, sizeof cell, " %c ", data[b] < 32 ? '?' : char(data[b]));
                    dump += cell;
                }
                dump += "\n";
                LogPrintf(1, "%s", dump.c_str());
            }
        }
    }
    return kResultOk;
}

PResult Loader::readHeaderClassObjects() {
    if (m_file.headerClassCounts.empty()) return kResultOk;
    size_t countIndex = 0, entry = 0;
    for (uint32_t i = 0; i < m_lists.size(); ++i) {
        ListState& s = m_lists[i];
        if (!s.cls) break;  // the walk stops at the first list missing at run time
        PClassDescriptor* c = s.cls;
        if (!(c->getFlags() & PClassDescriptor::FlagHeader)) continue;
        if (countIndex >= m_file.headerClassCounts.size()) return kResultCorruptData;
        const uint32_t n = m_file.headerClassCounts[countIndex++];
        if (entry + n > m_file.headerClassChildren.size() / 4) return kResultCorruptData;
        const uint32_t* entries = n ? &m_file.headerClassChildren[4 * entry] : nullptr;
        entry += n;
        // A list without objects has no header object for its entries, but
        // its count and entries are still its own.
        if (!s.list) continue;
        ClassMapping& m = *s.mapping;
        bool larger = m.fileSize() < c->getSize();
        if (larger)
            LogPrintf(1, "Header class '%s' is larger at runtime than stored in the file (%d vs %d bytes)\n",
                      c->getNameOrUnnamed(), int(c->getSize()), int(m.fileSize()));
        bool changed = m.changeFlags != 0;
        for (uint32_t k = 0; k < n; ++k) {
            PNamespaceMapping::PTypeMapping* tm = nullptr;
            ClassMapping* km = nullptr;
            if (!m_mapping.getTypeOrClassByID(entries[4 * k], &tm, &km)) return kResultNotFound;
            if (km && km->runtime) {
                changed = changed || km->changeFlags != 0;
                if (km->fileSize() < km->runtime->getSize()) {
                    LogPrintf(1, "Class '%s' is larger at runtime than stored in the file (%d vs %d bytes)\n",
                              km->runtime->getNameOrUnnamed(), int(km->runtime->getSize()), int(km->fileSize()));
                    larger = true;
                }
            }
        }
        if (larger) return kResultUnspecified;
        const bool inPlace = !(changed && (c->getFlags() & PClassDescriptor::FlagHeaderRepacked));
        uint8_t* base = reinterpret_cast<uint8_t*>(s.list->m_first);
        uint8_t* lo = s.list->m_storage;
        uint8_t* hi = s.list->m_storage + m_file.lists[i].m_objectsSize;
        uint8_t* cursor = base + c->getSize();
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t* e = entries + 4 * k;
            if (e[2] & kChildFlagIgnore) continue;
            uint8_t* source = base + e[1];
            const uint32_t count = e[3];
            PNamespaceMapping::PTypeMapping* tm = nullptr;
            ClassMapping* km = nullptr;
            m_mapping.getTypeOrClassByID(e[0], &tm, &km);
            if (tm) {
                PType* t = tm->runtime;
                if (!t || t->getSize() == 0) continue;
                const uint64_t bytes = uint64_t(count) * t->getSize();
                if (source < lo || source + bytes > hi) return kResultCorruptData;
                if (!inPlace) {
                    uint8_t* dest = alignPtr(cursor, t->getAlignment());
                    if (dest + bytes > hi) return kResultCorruptData;
                    if (dest != source) std::memmove(dest, source, bytes);
                    source = dest;
                    cursor = dest + bytes;
                }
                if (swapped())
                    for (uint32_t j = 0; j < count; ++j) t->swapEndianness(source + uint64_t(j) * t->getSize(), true);
                continue;
            }
            PClassDescriptor* d = km->runtime;
            if (!d) {
                LogPrintf(1, "Skipping fix up of header class child object '%s' since there is no runtime version\n",
                          km->name);
                continue;
            }
            const uint64_t fileBytes = uint64_t(count) * km->fileSize();
            const uint64_t runBytes = uint64_t(count) * d->getSize();
            if (source < lo || source + fileBytes > hi) return kResultCorruptData;
            uint8_t* dest = inPlace ? source : alignPtr(cursor, d->getAlignment());
            if (dest < lo || dest + runBytes > hi) return kResultCorruptData;
            if (km->changeFlags == 0) {
                if (!inPlace && dest != source) std::memmove(dest, source, runBytes);
                restorePointerSlots(d, dest, count);
                if (swapped())
                    for (uint32_t j = 0; j < count; ++j)
                        d->swapInstanceEndianness(
                            reinterpret_cast<PBase*>(dest + uint64_t(j) * d->getSize() + d->m_offsetToBaseInAllocatedBlock),
                            true);
            } else {
                if (km->fileSize() == 0) return kResultOutOfMemory;
                std::vector<uint8_t> children(source, source + fileBytes);
                for (uint32_t j = 0; j < count; ++j) {
                    uint8_t* child = children.data() + uint64_t(j) * km->fileSize();
                    if (swapped())
                        swapFileObject(m_ns, firstMembers(), km->index, child + int64_t(int32_t(km->word(6))) - int64_t(int32_t(km->word(5))), child,
                                       child + km->fileSize(), 0);
                    convertList(*km, child, dest + uint64_t(j) * d->getSize(), 1);
                }
            }
            d->applyDefaults(reinterpret_cast<PBase*>(dest + d->m_offsetToBaseInAllocatedBlock), count);
            cursor = inPlace ? dest : dest + runBytes;
        }
    }
    return kResultOk;
}

PResult Loader::applyPointerArrayFixups() {
    MemberCache cache(m_mapping);
    size_t at = 0;
    uint8_t* cursor = m_pointerArea;
    for (uint32_t i = 0; i < m_lists.size(); ++i) {
        const uint32_t records = m_file.lists[i].m_pointerArrayFixupCount;
        ListState& s = m_lists[i];
        if (!s.list) {
            at += records;
            continue;
        }
        uint8_t* end = m_pointerAreaEnd;
        if (!m_direct) {
            cursor = s.pointerSlots;
            end = s.pointerSlots + uint64_t(kPtr) * m_file.lists[i].m_pointersInArraysCount;
        }
        for (uint32_t k = 0; k < records; ++k) {
            const PArrayFixup& f = m_file.pointerArrayFixups[at++];
            PBase* object = s.list->getObject(f.objectIndex);
            if (!object) return kResultNotFound;
            uint32_t index = 0;
            MemberMapping* mm = cache.findNestedPointer(f.member, &object, &index, *s.mapping);
            if (!mm) {
                LogPrintf(1, "Unable to find a data member in class '%s' offset at %d bytes (of %d bytes).\n",
                          s.cls->getNameOrUnnamed(), int(f.member & ~kMemberRefOffsetBit), int(s.cls->getSize()));
                continue;
            }
            if (!mm->runtime) {
                LogPrintf(1, "Pointer array fixup refers to array '%s::%s' not in current runtime\n",
                          mm->owner->name, mm->name);
                continue;
            }
            // The slots go to a member the run time has, whether or not it
            // takes them (a skipped record leaves them to the next array).
            const uint64_t bytes = uint64_t(kPtr) * f.elementCount;
            if (!cursor || cursor + bytes > end) return kResultCorruptData;
            uint8_t* slots = cursor;
            cursor += bytes;
            PClassDataMemberArray* array = mm->runtime->asArray();
            if (!array || mm->runtime->m_arrayKind != PArrayKindElementStorage) {
                LogPrintf(1, "Error occurred when setting '%s::%s' to refer to an external buffer\n", mm->owner->name,
                          mm->name);
                continue;
            }
            uint8_t* slot = mm->runtime->getAddress(object);
            if (slot < s.list->m_storage || slot > s.storageEnd || kPtr > uint64_t(s.storageEnd - slot)) {
                LogPrintf(1, "Pointer array fixup of '%s::%s' lies outside its object\n", mm->owner->name, mm->name);
                continue;
            }
            std::memset(slot, 0, kPtr);
            if (array->setToExternalBuffer(object, slots, f.elementCount) != PE_NOERROR)
                LogPrintf(1, "Error occurred when setting '%s::%s' to refer to an external buffer\n", mm->owner->name,
                          mm->name);
        }
    }
    return kResultOk;
}

PResult Loader::applyPointerFixups() {
    MemberCache pointers(m_mapping), nested(m_mapping);
    const uint32_t userCount = m_file.header.m_userFixupCount;
    size_t at = 0;
    for (uint32_t i = 0; i < m_lists.size(); ++i) {
        const uint32_t records = m_file.lists[i].m_pointerFixupCount;
        ListState& s = m_lists[i];
        if (!s.list) {
            at += records;
            continue;
        }
        for (uint32_t k = 0; k < records; ++k) {
            const PPointerFixup& f = m_file.pointerFixups[at++];
            ListState* tl = f.targetList < m_lists.size() && m_lists[f.targetList].list ? &m_lists[f.targetList] : nullptr;
            PBase* object = s.list->getObject(f.objectIndex);
            const bool user = f.userFixup < userCount;
            PBase* target = nullptr;
            if (!user) target = tl ? tl->list->getObject(f.targetObject) : nullptr;
            if (!object || (!user && !target)) return kResultNotFound;

            uint32_t index = 0;
            MemberMapping* mm = pointers.findNestedPointer(f.member, &object, &index, *s.mapping);
            uint8_t* slot = nullptr;
            PClassDescriptor* pointee = nullptr;
            if (mm) {
                if (!mm->runtime) {
                    LogPrintf(1, "Pointer fixup refers to array '%s::%s' not in current runtime\n", mm->owner->name,
                              mm->name);
                    continue;
                }
                slot = mm->runtime->getAddress(object);
                if (slot < s.list->m_storage || slot > s.storageEnd || kPtr > uint64_t(s.storageEnd - slot)) {
                    LogPrintf(1, "Pointer fixup of '%s::%s' lies outside its object\n", mm->owner->name, mm->name);
                    continue;
                }
                pointee = mm->runtime->m_type ? mm->runtime->m_type->asClassDescriptor() : nullptr;
            } else if ((s.cls->getFlags() & PClassDescriptor::FlagHeader) && (f.member & kMemberRefOffsetBit)) {
                // The word written is the array index's word from the slot;
                // it must lie in the object's bytes.
                slot = reinterpret_cast<uint8_t*>(object) + (f.member & ~kMemberRefOffsetBit);
                if (slot < s.list->m_storage || slot > s.storageEnd ||
                    (uint64_t(f.arrayIndex) + 1) * kPtr > uint64_t(s.storageEnd - slot))
                    return kResultCorruptData;
            } else {
                LogPrintf(1, "Unable to find a pointer data member in class '%s' offset at %d bytes (of %d bytes).\n",
                          s.cls->getNameOrUnnamed(), int(f.member & ~kMemberRefOffsetBit), int(s.cls->getSize()));
                continue;
            }
            if (!pointee && !mm && tl) pointee = tl->cls;

            void* value = nullptr;
            const ResolvedUserFixup* deferred = nullptr;
            if (user) {
                const ResolvedUserFixup& r = m_resolved[f.userFixup];
                // A named value goes only where a value of its own kind
                // belongs (never into an object pointer).
                PType* declared = DeclaredTarget(mm, object);
                if (r.type && declared && r.type != declared &&
                    (declared->asNamedSemanticDescriptor() ||
                     (declared->asClassDescriptor() && r.type->asNamedSemanticDescriptor()))) {
                    LogPrintf(1, "Pointer fixup of '%s::%s' names a '%s', not a '%s'\n", mm->owner->name, mm->name,
                              r.type->getNameOrUnnamed(), declared->getNameOrUnnamed());
                    return kResultCorruptData;
                }
                if (r.deferred)
                    deferred = &r;
                else
                    value = r.value;
            } else if (!pointee) {
                // A named value (a texture format ...) is found by its name,
                // never taken for bytes inside the cluster.
                PType* declared = DeclaredTarget(mm, object);
                if (declared && declared->asNamedSemanticDescriptor()) {
                    LogPrintf(1, "Pointer fixup of '%s::%s' names data of list %d, not a '%s'\n", mm->owner->name,
                              mm->name, int(f.targetList), declared->getNameOrUnnamed());
                    return kResultCorruptData;
                }
                if (f.targetOffset > m_file.lists[f.targetList].m_arraysSize) {
                    LogPrintf(1, "Pointer fixup into the array data of list %d lies outside it\n", int(f.targetList));
                    continue;
                }
                value = tl->arrayData + f.targetOffset;
            } else {
                if (!(f.targetOffset == 0 && tl->cls->isTypeOf(pointee))) {
                    // Only an embedded object of the pointee's class may be
                    // the target: an object of another class is never taken
                    // for one.
                    PBase* t = target;
                    MemberMapping* held = nested.findNestedMember(&t, int32_t(f.targetOffset), *tl->mapping, pointee);
                    PClassDescriptor* heldClass = held && held->runtime && held->runtime->m_type && !held->runtime->isPointer()
                                                      ? held->runtime->m_type->asClassDescriptor()
                                                      : nullptr;
                    if (!heldClass || !heldClass->isTypeOf(pointee)) {
                        LogPrintf(1, "Pointer fixup of '%s::%s' names an object of class '%s', not a '%s'\n",
                                  mm ? mm->owner->name : s.cls->getNameOrUnnamed(), mm ? mm->name : "",
                                  tl->cls->getNameOrUnnamed(), pointee->getNameOrUnnamed());
                        return kResultCorruptData;
                    }
                    target = t;
                }
                value = reinterpret_cast<uint8_t*>(target) - pointee->m_offsetToBase;
            }

            auto store = [&](void** word) {
                if (deferred)
                    deferred->type->resolveFixupForPointer(word, deferred->data, deferred->length, m_context);
                else
                    *word = value;
            };
            PClassDataMember* rm = mm ? mm->runtime : nullptr;
            if (rm && rm->m_arrayKind == PArrayKindElementStorage) {
                PClassDataMemberArray* array = rm->asArray();
                if (!array) continue;
                if (rm->isPointer()) {
                    // Only slots this load provided (pointer-array fixups) are
                    // written: the array's own pointer came from the file.
                    auto* elements = static_cast<uint8_t*>(array->getArrayStart(object));
                    const uint64_t element = uint64_t(index) + f.arrayIndex;
                    uint8_t* lo = m_direct ? m_pointerArea : s.pointerSlots;
                    uint8_t* hi = m_direct ? m_pointerAreaEnd : s.pointerSlotsEnd;
                    uint8_t* word = elements ? elements + element * kPtr : nullptr;
                    // A container that keeps its only pointer in place holds
                    // it in the member's own slot.
                    const bool inPlace = (rm->m_flags & PClassMember::FlagSingleInPlace) && word == slot &&
                                         element == 0 && array->getCount(object) == 1;
                    if (inPlace ||
                        (word && element < array->getCount(object) && lo && word >= lo && word < hi &&
                         kPtr <= uint64_t(hi - word)))
                        store(reinterpret_cast<void**>(word));
                    else
                        LogPrintf(1, "Pointer fixup of '%s::%s' names element %d outside the array\n",
                                  mm->owner->name, mm->name, int(element));
                } else {
                    // The storage of an array of class elements is a run of
                    // objects of the target list: the run must lie inside
                    // that list and have the array's element class.
                    const uint64_t elements = f.arrayIndex;
                    const bool run = !user && pointee && f.targetOffset == 0 && tl->cls == pointee &&
                                     uint64_t(f.targetObject) + elements <= tl->list->getObjectCount();
                    if (elements > 1 && !run) {
                        LogPrintf(1, "Pointer fixup of '%s::%s' names %d elements outside the list of its target\n",
                                  mm->owner->name, mm->name, int(f.arrayIndex));
                        return kResultCorruptData;
                    }
                    // Two arrays never share elements the run time writes
                    // into: the one's writes would land in the other's.
                    const bool singleInPlace = (rm->m_flags & PClassMember::FlagSingleInPlace) && elements == 1;
                    if (run && elements > 0 && !singleInPlace && ElementsOfOneArray(pointee) &&
                        !claimArrayRun(*tl, f.targetObject, uint32_t(elements))) {
                        LogPrintf(1, "Pointer fixup of '%s::%s' names %d elements another array already holds\n",
                                  mm->owner->name, mm->name, int(f.arrayIndex));
                        return kResultCorruptData;
                    }
                    if (!((rm->m_flags & PClassMember::FlagSingleInPlace) && f.arrayIndex == 1))
                        std::memset(slot, 0, kPtr);
                    array->setToExternalBuffer(object, value, f.arrayIndex);
                }
                continue;
            }
            if (rm) {
                const uint32_t limit = rm->m_arrayKind == PArrayKindFixed ? rm->m_fixedCount : 1;
                if (!rm->isPointer() || index + f.arrayIndex >= limit) {
                    LogPrintf(1, "Pointer fixup of '%s::%s' does not fit the member\n", mm->owner->name, mm->name);
                    continue;
                }
                // The search gives the element within a pointer array.
                store(reinterpret_cast<void**>(slot) + index + f.arrayIndex);
            } else {
                store(reinterpret_cast<void**>(slot) + f.arrayIndex);
            }
        }
    }
    return kResultOk;
}

PResult Loader::applyArrayFixups() {
    MemberCache cache(m_mapping);
    size_t at = 0;
    for (uint32_t i = 0; i < m_lists.size(); ++i) {
        const uint32_t records = m_file.lists[i].m_arrayFixupCount;
        ListState& s = m_lists[i];
        if (!s.list) {
            at += records;
            continue;
        }
        for (uint32_t k = 0; k < records; ++k) {
            const PArrayFixup& f = m_file.arrayFixups[at++];
            PBase* object = s.list->getObject(f.objectIndex);
            if (!object) return kResultNotFound;
            uint32_t index = 0;
            MemberMapping* mm = cache.findNestedPointer(f.member, &object, &index, *s.mapping);
            if (!mm) {
                LogPrintf(1, "Unable to find a data member in class '%s' offset at %d bytes (of %d bytes).\n",
                          s.cls->getNameOrUnnamed(), int(f.member & ~kMemberRefOffsetBit), int(s.cls->getSize()));
                continue;
            }
            if (!mm->runtime) {
                LogPrintf(1, "Array fixup refers to array '%s::%s' not in current runtime\n", mm->owner->name,
                          mm->name);
                continue;
            }
            PClassDataMember* rm = mm->runtime;
            uint8_t* address = s.arrayData + f.dataOffset;
            PType* type = rm->getType(object);
            const uint64_t bytes = uint64_t(f.elementCount) * (type ? type->getSize() : 0);
            if (f.dataOffset + bytes > m_file.lists[i].m_arraysSize) {
                LogPrintf(1, "Array fixup refers to array '%s::%s' whose elements do not fit the array data\n",
                          mm->owner->name, mm->name);
                continue;
            }
            // A string's text keeps its terminator inside its elements:
            // nothing reads it past the array data.
            if (rm->getOwner() == PString::GetClassDescriptor() && !std::memchr(address, 0, f.elementCount)) {
                LogPrintf(1, "Array fixup of '%s::%s' holds a text without its terminator\n", mm->owner->name,
                          mm->name);
                continue;
            }
            if (swapped() && f.elementCount && type && !type->asClassDescriptor())
                for (uint32_t j = 0; j < f.elementCount; ++j) type->swapEndianness(address + uint64_t(j) * type->getSize(), true);
            PClassDataMemberArray* array = rm->asArray();
            uint8_t* slot = rm->getAddress(object);
            if (slot < s.list->m_storage || slot > s.storageEnd || kPtr > uint64_t(s.storageEnd - slot)) {
                LogPrintf(1, "Array fixup of '%s::%s' lies outside its object\n", mm->owner->name, mm->name);
                continue;
            }
            const uint64_t extent = uint64_t(rm->getStorageSize()) * (rm->m_arrayKind == PArrayKindFixed ? rm->m_fixedCount : 1);
            if (extent >= kPtr) std::memset(slot, 0, kPtr);
            PResult r = array ? array->setToExternalBuffer(object, address, f.elementCount) : PE_NOT_SUPPORTED;
            if (r != PE_NOERROR) {
                // The address lands in the member's first word only where
                // that word is plain data (a fixed array of values): never
                // in a pointer or an object.
                const bool plain = array && !rm->isPointer() && !(rm->m_type && rm->m_type->asClassDescriptor());
                if (extent >= kPtr && plain)
                    std::memcpy(slot, &address, kPtr);
                else
                    LogPrintf(1, "Array fixup of '%s::%s' cannot hold the array's address\n", mm->owner->name, mm->name);
            }
        }
    }
    return kResultOk;
}

// Loaded out-of-line arrays never own their storage: it lies in the cluster
// (fixups set it with the ownership bit of the count), or, for a container
// that keeps a single element in place, inside the object. An array that
// would own storage after the fixups (a count that came with the object
// bytes, its storage fixup damaged or missing) is emptied, so neither a read
// nor the destructor goes through a pointer the load did not make.
void EmptyArraysWithoutStorage(PClassDescriptor* cls, PBase* object, int depth) {
    if (!cls || !object || depth > kMaxDepth) return;
    for (PClassDescriptor* c = cls; c; c = c->getParent()) {
        c->foreachDataMember([&](PClassDataMember* m) {
            PClassDescriptor* embedded = m->m_type ? m->m_type->asClassDescriptor() : nullptr;
            if (m->m_arrayKind == PArrayKindElementStorage && m->getOwner() == PString::GetClassDescriptor()) {
                // A loaded string's text is never its own (tagged external):
                // an owned pointer here was not made by the load.
                uintptr_t word = 0;
                std::memcpy(&word, m->getAddress(object), sizeof word);
                if (word && !(word & 1)) std::memset(m->getAddress(object), 0, sizeof word);
                return;
            }
            if (m->m_arrayKind == PArrayKindElementStorage) {
                PClassDataMemberArray* a = m->asArray();
                PClassDataMember* count = m->getOwner() ? m->getOwner()->findOwnDataMember("m_count") : nullptr;
                if (!a || !count || count->isPointer() || count->getStorageSize() != 4) return;
                uint32_t word = 0;
                std::memcpy(&word, count->getAddress(object), 4);
                const uint32_t n = word & 0x7FFFFFFFu;
                if ((m->m_flags & PClassMember::FlagSingleInPlace) && n == 1) return;
                if ((word & 0x80000000u) && (n == 0 || a->getArrayStart(object))) return;
                std::memset(m->getAddress(object), 0, kPtr);
                std::memset(count->getAddress(object), 0, 4);
                return;
            }
            if (!embedded || m->isPointer()) return;
            const uint32_t n = m->m_arrayKind == PArrayKindFixed ? m->m_fixedCount : 1;
            uint8_t* slot = m->getAddress(object);
            for (uint32_t i = 0; i < n; ++i)
                EmptyArraysWithoutStorage(
                    embedded, reinterpret_cast<PBase*>(slot + uint64_t(i) * embedded->getSize() + embedded->m_offsetToBase),
                    depth + 1);
        });
    }
}

void Loader::forgetStoredArrays() {
    for (ListState& s : m_lists) {
        if (!s.list || s.plain) continue;
        for (uint32_t j = 0; j < s.list->getObjectCount(); ++j) EmptyArraysWithoutStorage(s.cls, s.list->getObject(j), 0);
    }
}

PResult Loader::finish() {
    forgetStoredArrays();
    PClassDescriptor* assetRef = PAssetReference::GetClassDescriptor();
    PClassDescriptor* dynClass = PClassDescriptorDynamic::GetClassDescriptor();
    PClassDescriptor* dynMember = PClassDataMemberDynamic::GetClassDescriptor();
    for (ListState& s : m_lists) {
        if (!s.list) continue;
        s.list->m_objectsConstructed = 1;
        if (s.cls == assetRef || s.cls == dynClass)
            if (PResult r = s.cls->fixObjectsAfterLoading(s.list)) return r;
    }
    for (ListState& s : m_lists)
        if (s.list && s.cls == dynMember)
            if (PResult r = s.cls->fixObjectsAfterLoading(s.list)) return r;
    for (ListState& s : m_lists) {
        if (!s.list || !(s.mapping->word(7) & kClassFlagDynamic)) continue;
        PClassDescriptor* found = m_cluster.getNamespace().getClassDescriptor(s.mapping->name);
        if (!found || found == s.mapping->runtime) continue;
        if (s.mapping->defaultObject && s.mapping->fileSize() == found->getSize())
            found->mergeIntoDefaultBuffer(s.mapping->defaultObject);
        s.list->m_class = found;
    }
    return kResultOk;
}

PResult Loader::readInstanceLists() {
    m_cluster.m_flags &= ~(PCluster::FlagAssetReferencesResolved | PCluster::FlagObjectsFixedUp);
    if (PResult r = allocateLists()) return r;
    if (PResult r = placeObjects()) return r;
    // Counts that came with the object bytes describe storage the file does
    // not hold: the fixups set count and storage together.
    forgetStoredArrays();
    if (PResult r = readUserFixups()) return r;
    if (PResult r = readHeaderClassObjects()) return r;
    if (PResult r = applyPointerArrayFixups()) return r;
    if (PResult r = applyPointerFixups()) return r;
    if (PResult r = applyArrayFixups()) return r;
    return finish();
}

// What a load reads a file into, kept by its thread for the next load: the
// vectors keep their storage (each up to kKeptBytes), so that a load of a
// small cluster allocates little besides the cluster's own block. A load
// made while another runs on the same thread (from a fixup) has its own.
struct LoadScratch {
    PClusterFileSections file;
    PNamespaceMapping::PStorage mapping;
    std::vector<ListState> lists;
    bool inUse = false;
};

constexpr size_t kKeptBytes = 1u << 20;

template <class Vector>
void keepAtMost(Vector& v, size_t bytes) {
    v.clear();
    if (v.capacity() * sizeof(typename Vector::value_type) > bytes) Vector().swap(v);
}

void trim(LoadScratch& s) {
    s.file.clear(kKeptBytes);  // also lets go of the namespace's memo
    keepAtMost(s.mapping.types, kKeptBytes);
    keepAtMost(s.mapping.classes, kKeptBytes);
    keepAtMost(s.mapping.members, kKeptBytes);
    keepAtMost(s.lists, kKeptBytes);
}

// The thread's scratch. Once the thread's objects are being destroyed (a
// load made while the thread or the program ends) there is none.
thread_local bool t_scratchGone = false;
struct ScratchHolder {
    std::unique_ptr<LoadScratch> scratch;
    ~ScratchHolder() { t_scratchGone = true; }
};
thread_local ScratchHolder t_scratchHolder;

// The thread's scratch while no other load uses it, else one of the load's own.
class ScratchLease {
public:
    ScratchLease() {
        if (!t_scratchGone) {
            ScratchHolder& h = t_scratchHolder;
            if (!h.scratch) h.scratch = std::make_unique<LoadScratch>();
            if (!h.scratch->inUse) m_shared = h.scratch.get();
        }
        // The thread's scratch was left empty by the load before.
        if (m_shared)
            m_shared->inUse = true;
        else
            m_own = std::make_unique<LoadScratch>();
    }
    ~ScratchLease() {
        if (!m_shared) return;
        trim(*m_shared);
        m_shared->inUse = false;
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    LoadScratch& get() { return m_shared ? *m_shared : *m_own; }

private:
    LoadScratch* m_shared = nullptr;
    std::unique_ptr<LoadScratch> m_own;
};

}  // namespace

void SetClusterGLHooks(const PClusterGLHooks& hooks) { g_hooks = hooks; }
const PClusterGLHooks& GetClusterGLHooks() { return g_hooks; }

namespace {

// Reserves the cluster's block and gives its start for the object data when
// the load is sure to use the file's layout in place: the cluster is empty,
// and the matches of this namespace that an earlier load made stand (the
// memo recalls them at this registry generation) with every class the run
// time has in the file's layout and no dynamic class for the mapping to
// make. Any other load reads the data into the file's buffer as before.
uint8_t* PlaceObjectData(const PClusterFileSections& file, void* context) {
    ObjectDataPlace& place = *static_cast<ObjectDataPlace*>(context);
    PCluster& cluster = *place.cluster;
    if (!file.namespaceMemo || !cluster.getInstanceLists().isEmpty() || cluster.getReservedBlocks()) return nullptr;
    const std::shared_ptr<const PInternal::PNamespaceMemo::Match> known =
        file.namespaceMemo->recallMatch(PNamespace::GetGlobalNamespace(), PType::GetRegistryGeneration());
    const PackedNamespace ns = file.packedNamespace.view();
    if (!known || known->classes.size() != ns.classCount() || known->layoutMatches.size() != ns.classCount())
        return nullptr;
    for (uint32_t c = 0; c < ns.classCount(); ++c)
        if (known->classes[c] ? !known->layoutMatches[c] : (ns.classWord(c, 7) & kClassFlagDynamic) != 0) return nullptr;
    const PClusterHeader& h = file.header;
    BlockPlan plan;
    for (uint32_t i = 0; i < h.m_instanceListCount; ++i) {
        const PInstanceListHeader& lh = file.lists[i];
        if (const PClassDescriptor* c = known->classes[lh.m_classID - 1])
            plan.add(c, ns.classWord(lh.m_classID - 1, 1), lh.m_count);
    }
    const uint64_t size = plan.size(h);
    if (!plan.alignmentsAgree || size == 0 || size > 0x7FFFFFFFull) return nullptr;
    if (cluster.reserveMemory(uint32_t(size), h.m_totalDataSize, h.m_instanceListCount) != PE_NOERROR) return nullptr;
    place.size = size;
    return cluster.getReservedBlocks()->m_data;
}

// A load that fails leaves the cluster with what it built so far (its lists,
// their objects marked constructed only once every pointer and array of the
// file's words is fixed up, and its block); the caller decides
// what becomes of it. The block reserved early for the object data is the
// one exception before the lists are read: a load that ends before them
// (the mapping, its dynamic classes, the GL buffers) has reserved nothing.
PResult loadSections(PStreamReader& stream, PCluster& cluster, LoadScratch& scratch, ObjectDataPlace& place) {
    PClusterFileSections& file = scratch.file;
    if (PResult r = readClusterFile(stream, file, true, &PlaceObjectData, &place)) return r;
    struct EarlyBlock {
        PCluster& cluster;
        ObjectDataPlace& place;
        bool keep = false;
        ~EarlyBlock() {
            if (!keep && place.size) cluster.clear();  // the cluster was empty before the block
        }
    } earlyBlock{cluster, place};
    PNamespaceMapping mapping(file.packedNamespace.view(), PNamespace::GetGlobalNamespace(), true, true, nullptr,
                              file.namespaceMemo.get(), &scratch.mapping);
    // The mapping's vectors go back to the scratch however the load ends.
    struct ReleaseMapping {
        PNamespaceMapping& mapping;
        PNamespaceMapping::PStorage& storage;
        ~ReleaseMapping() { mapping.releaseStorage(storage); }
    } releaseMapping{mapping, scratch.mapping};
    if (PResult r = mapping.status()) return r;
    if (PResult r = mapping.createDynamicClasses(cluster.getNamespace(), true, true)) return r;

    // The header sizes the GL buffers made (and mapped) before the data is
    // read: the index and vertex data and the largest texture level follow
    // in the stream, so sizes its bytes cannot fill are refused first.
    const uint64_t remaining = stream.bytesRemaining();
    if (remaining != PStreamReader::kUnknownRemaining) {
        const PClusterHeader& h = file.header;
        const uint64_t buffers = uint64_t(h.m_indexBufferSize) + h.m_vertexBufferSize;
        if (buffers > remaining || h.m_maxTextureBufferSize > remaining - buffers) return kResultCorruptData;
    }
    PClusterLoadStateGL state;
    PResult result = g_hooks.createClusterGLBuffers ? g_hooks.createClusterGLBuffers(state, cluster, file.header)
                                                    : kResultOk;
    if (result == kResultOk) {
        earlyBlock.keep = true;
        Loader loader(cluster, file, mapping, scratch.lists, place);
        result = loader.readInstanceLists();
        if (result == kResultOk && g_hooks.loadClusterGLData) result = g_hooks.loadClusterGLData(state, stream, cluster);
    }
    if (g_hooks.unmapClusterGLBuffers) g_hooks.unmapClusterGLBuffers(state);
    return result;
}

}  // namespace

void SetElementsOfOneArray(PClassDescriptor* cls) {
    if (cls && !ElementsOfOneArray(cls)) elementsOfOneArray().push_back(cls);
}

PResult loadClusterFromStream(PStreamReader& stream, PCluster& cluster) {
    if (!PUtilitySerialization::IsInitialized()) return kResultNotInitialised;
    if (!stream.isOpen()) return kResultAccessDenied;
    // The sections and working tables the load reads into come from the
    // C++ heap: one that cannot be had ends the load as any allocation does.
    try {
        ScratchLease lease;
        ObjectDataPlace place;
        place.cluster = &cluster;
        return loadSections(stream, cluster, lease.get(), place);
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
}

PResult loadClusterFromFile(PCluster* cluster, const char* path) {
    if (!cluster || !path) return kResultNullPointer;
    PStreamReaderFile stream(path);
    if (!stream.isOpen()) return kResultFileMissing;
    PResult r = loadClusterFromStream(stream, *cluster);
    stream.close();
    return r;
}

namespace {
static_assert(sizeof(PStreamReaderFile) <= PClusterFileLoader::kStreamBytes &&
                  alignof(PStreamReaderFile) <= 16,
              "the cluster's load keeps the file stream in its own storage");

PResult OpenFileStream(void* storage, const char* path) {
    if (!path) return kResultNullPointer;
    auto* stream = new (storage) PStreamReaderFile(path);
    if (stream->isOpen()) return kResultOk;
    stream->~PStreamReaderFile();
    return kResultFileMissing;
}

PResult LoadFromFileStream(void* stream, PCluster* cluster) {
    return loadClusterFromStream(*static_cast<PStreamReaderFile*>(stream), *cluster);
}

void CloseFileStream(void* stream) {
    auto* s = static_cast<PStreamReaderFile*>(stream);
    s->close();
    s->~PStreamReaderFile();
}
}  // namespace

const PClusterFileLoader& GetClusterFileLoader() {
    static const PClusterFileLoader loader{&OpenFileStream, &LoadFromFileStream, &CloseFileStream};
    return loader;
}

}  // namespace Kavex::PSerialization::PBinary
