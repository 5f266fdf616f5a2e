// Object writer: live reflected objects -> cluster description.
#include "clusterwriter/ObjectWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PType.h"

namespace kxcw {

namespace {

// Turns live objects into a ClusterDesc by walking their reflected members twice. The first walk,
// started by Writer::run with no output place, gathers runs of reachable objects. layOutLists then
// drops runs held inside others and gives the rest a list and an index, and describeClasses
// records the classes. The second walk, driven by fillLists, copies plain bytes and turns pointers
// into fixups by looking their targets up with find. The passes share the first error in m_error,
// which stops further work. WriteObjects passes the finished description to WriteCluster.
constexpr int kMaxDepth = 64;

using Byte = unsigned char;

PClassDescriptor* ClassOf(PType* t) { return t ? t->asClassDescriptor() : nullptr; }

// Dynamic arrays count as 1 here because their elements lie outside the slot; member handles them
// before it asks for this count.
uint32_t ElementCount(const PClassDataMember* m) { return m->m_arrayKind == PArrayKindFixed ? m->m_fixedCount : 1; }

// A run of objects of one class: [first, first + count * size).
struct Run {
    const Byte* first;  // PBase of the first object
    uint32_t count;
    PClassDescriptor* cls;
    uint32_t order = 0;  // when the walk reached it (0 the first root)
    // The end is a 64-bit integer, so count times size does not wrap at 32 bits and runs can be
    // compared by plain address.
    uint64_t end() const { return uint64_t(reinterpret_cast<uintptr_t>(first)) + uint64_t(count) * cls->getSize(); }
};

// A spot in the output: a list, an object within it and a byte offset inside that object. The
// offset is nonzero when a pointer leads to something embedded in a larger object.
struct Place {
    uint32_t list = 0, object = 0, offset = 0;
};

class Writer {
public:
    Writer(ClusterDesc& desc, std::string& error, const HeaderTail& tail)
        : m_desc(desc), m_error(error), m_tail(tail) {}

    bool run(const std::vector<ObjectRoot>& roots) {
        for (const ObjectRoot& r : roots) {
            if (!r.object || !r.cls) return fail("a root without an object or class");
            discover({reinterpret_cast<const Byte*>(r.object), 1, r.cls});
        }
        // A work list: the runs reached while walking one are walked after
        // those reached before them.
        for (size_t next = 0; next < m_pending.size() && m_error.empty(); ++next) {
            // The run is copied, not referenced: walk may reach new objects and append to
            // m_pending, which can move the vector's elements.
            const Run r = m_pending[next];
            for (uint32_t i = 0; i < r.count; ++i) {
                const Byte* object = r.first + uint64_t(i) * r.cls->getSize();
                // The class default has to be known in this pass too. Both walks then pass over
                // the same default-held pointers, and the output pass does not look up a target
                // that was not gathered.
                enter(object, r.cls);
                walk(object, r.cls, nullptr, nullptr, 0);
            }
        }
        // The order matters: describeClasses and fillLists read the runs that layOutLists sorts
        // into lists, and a fixup may point into a later list, so places must be complete before
        // the first object is written.
        return m_error.empty() && layOutLists() && describeClasses() && fillLists();
    }

private:
    // Keeps the first message, since later ones may only follow from it. Returning false lets
    // callers write "return fail(...)"; the void methods are stopped by the checks on m_error
    // instead.
    bool fail(const std::string& m) {
        if (m_error.empty()) m_error = m;
        return false;
    }

    // Records a run of objects and queues it if it brings a new address, which is what ends the
    // walk on cyclic object graphs. A run whose objects were all seen before is still added to
    // m_runs, because it may join single objects into one array that must stay contiguous.
    void discover(Run r) {
        if (!r.cls->isBound() || !r.cls->getName()) {
            fail(std::string("class ") + r.cls->getNameOrUnnamed() + " is not bound");
            return;
        }
        if (r.cls->getFlags() & PClassDescriptor::FlagAbstract) {
            // The loader cannot make objects of it.
            fail(std::string("objects of abstract class ") + r.cls->getName() + " cannot be stored");
            return;
        }
        // The position in m_runs is unique, so it can break ties and later restore the order in
        // which objects were reached.
        r.order = uint32_t(m_runs.size());
        m_runs.push_back(r);
        // Walk each object once (a run may repeat objects seen alone).
        bool fresh = false;
        // The |= runs the insertion for the whole run; a short-circuiting || would stop at the
        // first new object and leave the others unmarked.
        for (uint32_t i = 0; i < r.count; ++i) fresh |= m_seen.insert(r.first + uint64_t(i) * r.cls->getSize()).second;
        if (fresh) m_pending.push_back(r);
    }

    // One pass over an object's members, through embedded objects. In the
    // discovery pass (`list` null) it gathers the objects reached; in the
    // output pass it writes the object's bytes below `out` and its fixups.
    void walk(const Byte* object, PClassDescriptor* cls, const Byte* top, const Place* at, int depth) {
        // Depth grows with embedded objects alone. Pointers go through the work list, so a long
        // linked list does not add to it, and neither do parent classes, which the loop below
        // visits at the same depth.
        if (depth > kMaxDepth) {
            fail("objects nest too deeply");
            return;
        }
        const PBase* base = reinterpret_cast<const PBase*>(object);
        for (PClassDescriptor* c = cls; c && m_error.empty(); c = c->getParent())
            c->foreachDataMember([&](PClassDataMember* m) {
                // The callback returns nothing and so cannot end the iteration; after an error the
                // remaining members are passed over.
                if (!m_error.empty()) return;
                member(base, m, top, at, depth);
            });
    }

    void member(const PBase* object, PClassDataMember* m, const Byte* top, const Place* at, int depth) {
        const Byte* slot = m->getAddress(object);
        // Fixups need the offset from the base of the list object, not from the embedded object
        // being walked. With an embedded object at 8 and its member at 4, this gives 12. In the
        // discovery pass there is no top and the value is not used.
        const int64_t offset = top ? slot - top : 0;
        PType* type = m->getType(object);
        PClassDataMemberArray* array = m->asArray();
        if (m->m_arrayKind == PArrayKindElementStorage) {
            const uint32_t count = array ? array->getCount(object) : 0;
            const Byte* start = array ? static_cast<const Byte*>(array->getArrayStart(object)) : nullptr;
            // An empty array leaves no fixup and no data. Its slot is not copied either, so it
            // keeps the zeros that fillLists put there.
            if (!count || !start) return;
            // With this flag a lone element counts as part of the object: it is walked or copied
            // like an embedded member, with no run of its own and no entry in the list's array
            // data.
            if ((m->m_flags & PClassMember::FlagSingleInPlace) && count == 1) {
                if (m->isPointer()) {
                    // One pointer slot, which the loader keeps in place.
                    if (at) {
                        m_desc.pointerArrayFixups.push_back({at->list, at->object, {"", offset}, 1, 0});
                        m_desc.lists[at->list].pointersInArrays += 1;
                    }
                    const void* p = nullptr;
                    std::memcpy(&p, start, sizeof p);
                    pointer(p, type, offset, 0, at);
                } else if (PClassDescriptor* k = ClassOf(type)) {
                    walk(start + k->m_offsetToBase, k, top, at, depth + 1);
                } else if (at) {
                    copyBytes(slot, type ? type->getSize() : 0, m);
                }
                return;
            }
            if (m->isPointer()) {
                if (at) {
                    // The count covers null elements too, although pointer writes no fixup for
                    // them. Three elements with a null in the middle reserve three slots and give
                    // fixups with indices 0 and 2.
                    m_desc.pointerArrayFixups.push_back({at->list, at->object, {"", offset}, count, 0});
                    m_desc.lists[at->list].pointersInArrays += count;
                }
                for (uint32_t i = 0; i < count; ++i) {
                    const void* p = nullptr;
                    std::memcpy(&p, start + uint64_t(i) * sizeof(void*), sizeof p);
                    pointer(p, type, offset, i, at);
                }
                return;
            }
            if (PClassDescriptor* k = ClassOf(type)) {
                // Runs are keyed by the PBase address of their first object, so the array start is
                // moved by the class's base offset before it is gathered or looked up.
                const Byte* first = start + k->m_offsetToBase;
                if (!at) {
                    discover({first, count, k});
                    return;
                }
                Place target;
                if (!find(first, k, count, &target)) return;
                // Here the field before the last holds the element count, where the fixups made in
                // pointer hold an array index. The final -1 says that the target is an object and
                // not a user fixup.
                m_desc.pointerFixups.push_back(
                    {at->list, at->object, {"", offset}, target.list, target.object, target.offset, count, -1});
                return;
            }
            if (!at) return;
            // Without an element size the number of bytes to copy cannot be worked out.
            if (!type || !type->getSize()) {
                fail(std::string("array ") + m->getName() + " has elements without a size");
                return;
            }
            std::vector<uint8_t>& data = m_desc.lists[at->list].arrays;
            // The alignment is at least 4, which also keeps the rounding below from dividing by
            // zero. With 6 bytes stored and an alignment of 4, (6 + 3) / 4 * 4 pads the data to 8.
            const uint32_t align = std::max<uint32_t>({4u, type->getAlignment(), array ? array->m_elementAlignment : 4u});
            data.resize((data.size() + align - 1) / align * align, 0);
            // Taken after the padding and before the insertion, so it is where this array starts
            // within the list's array data.
            const uint32_t dataOffset = uint32_t(data.size());
            data.insert(data.end(), start, start + uint64_t(count) * type->getSize());
            m_desc.arrayFixups.push_back({at->list, at->object, {"", offset}, count, dataOffset});
            return;
        }
        const uint32_t n = ElementCount(m);
        if (m->isPointer()) {
            for (uint32_t i = 0; i < n; ++i) {
                const Byte* word = slot + uint64_t(i) * sizeof(void*);
                if (heldByDefault(word)) continue;
                const void* p = nullptr;
                std::memcpy(&p, word, sizeof p);
                pointer(p, type, offset + int64_t(i) * 4, 0, at);
            }
            return;
        }
        // Embedded objects get no fixup of their own. Their members are walked with the same top
        // and place, so they are written as part of the enclosing object.
        if (PClassDescriptor* k = ClassOf(type)) {
            for (uint32_t i = 0; i < n; ++i)
                walk(slot + uint64_t(i) * k->getSize() + k->m_offsetToBase, k, top, at, depth + 1);
            return;
        }
        if (at) copyBytes(slot, m->getStorageSize() * n, m);
    }

    // The object whose members are walked (its class default, if any, holds
    // what the loader puts into pointer slots before the fixups run).
    void enter(const Byte* object, PClassDescriptor* cls) {
        // The base may lie inside the allocated block, so the block starts that many bytes before
        // it. Embedded objects are walked without a new call, and their slots are therefore
        // compared with the outer class's default buffer.
        m_block = object - cls->m_offsetToBaseInAllocatedBlock;
        m_blockSize = cls->getSize();
        m_default = cls->getDefaultBuffer();
    }

    // A pointer slot holding what the class default holds there: the loader
    // restores it (a component's own class, a shared fallback object), so it
    // is not written.
    bool heldByDefault(const Byte* word) const {
        // The whole slot must lie within the block, as the default buffer is read at the same
        // offset. With 4-byte pointers and a 16-byte block, offset 12 is the last one accepted.
        if (!m_default || word < m_block || uint64_t(word - m_block) + sizeof(void*) > m_blockSize) return false;
        return std::memcmp(word, m_default + (word - m_block), sizeof(void*)) == 0;
    }

    // A pointer value: an object of a list, or a named value (user fixup).
    void pointer(const void* p, PType* type, int64_t offset, uint32_t index, const Place* at) {
        // A null pointer needs no fixup: its slot stays zero in the written object.
        if (!p) return;
        PClassDescriptor* k = ClassOf(type);
        if (k) {
            const Byte* target = static_cast<const Byte*>(p) + k->m_offsetToBase;
            if (!at) {
                discover({target, 1, k});
                return;
            }
            Place place;
            // A count of 1 lets the target be an object embedded in a larger one; place.offset
            // then tells how far in it lies.
            if (!find(target, k, 1, &place)) return;
            m_desc.pointerFixups.push_back(
                {at->list, at->object, {"", offset}, place.list, place.object, place.offset, index, -1});
            return;
        }
        if (!at) return;
        if (!type || !type->getName()) {
            fail("a pointer to a value of no named type");
            return;
        }
        const void* data = nullptr;
        uint32_t length = 0;
        PTypeFixupContext context;
        // The type itself supplies the bytes that stand for the value. This is left to the output
        // pass, since a named value adds no objects to gather.
        if (type->getFixupForPointer(p, &data, &length, context) != PE_NOERROR || !data) {
            fail(std::string("a pointer to a ") + type->getName() + " has no stored form");
            return;
        }
        // The low 31 bits are the length and the top bit says that the buffer must be freed here.
        // A length of 0x80000006 means 6 bytes to copy and then free, so the copy into user has to
        // come first.
        const uint32_t bytes = length & 0x7FFFFFFFu;
        UserFixupDesc user{type->getName(), std::vector<uint8_t>(static_cast<const uint8_t*>(data),
                                                                  static_cast<const uint8_t*>(data) + bytes)};
        if (length & 0x80000000u) PMemory::Free(const_cast<void*>(data));
        // Pointers with the same type name and bytes share one user fixup. The index is taken from
        // the size before the push, so it is the position of the new entry.
        auto key = std::make_pair(user.type, user.data);
        auto it = m_userIndex.find(key);
        if (it == m_userIndex.end()) {
            it = m_userIndex.emplace(key, int64_t(m_desc.userFixups.size())).first;
            m_desc.userFixups.push_back(user);
        }
        m_desc.pointerFixups.push_back({at->list, at->object, {"", offset}, 0, 0, 0, index, it->second});
    }

    // Maps a live address to the output by its distance from the block start: a slot 8 bytes into
    // the block lands 8 bytes into the record. Both pointers must belong to the object being
    // written, which fillLists sees to.
    void copyBytes(const Byte* slot, uint32_t bytes, PClassDataMember* m) {
        if (!m_out) return;
        Byte* to = m_out + (slot - m_outSource);
        std::memcpy(to, slot, bytes);
        // A container's count loses its ownership bit.
        if (PAnnotation* a = m->findAnnotation(&PAnnotationSemantic::s_writeMask); a && bytes == 4) {
            // Only 4-byte values are masked. With a mask of 0x7FFFFFFF, for instance, 0x80000002
            // is stored as 2; the live object is left as it was.
            uint32_t v = 0, mask = *static_cast<uint32_t*>(a->getValue());
            std::memcpy(&v, to, 4);
            v &= mask;
            std::memcpy(to, &v, 4);
        }
    }

    // Runs that hold other runs are the lists; an object inside a larger
    // object of another class is reached with an offset. The lists, and the
    // single objects of one class in their shared list, come in the order
    // the walk reached them, never in that of their addresses: the same
    // objects give the same file wherever the heap put them.
    bool layOutLists() {
        // Sorting by start, longest first, puts a holder before what it holds. Equal ranges fall
        // back to the order of discovery, so the run reached first supplies the class.
        std::vector<Run> runs = m_runs;
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            if (a.first != b.first) return a.first < b.first;
            if (a.end() != b.end()) return a.end() > b.end();
            return a.order < b.order;
        });
        std::vector<Run> outer;
        for (const Run& r : runs) {
            // The kept runs do not overlap, so comparing with the last one is enough. After a run
            // over 100 to 148, one over 116 to 132 is dropped as contained, while one over 132 to
            // 164 straddles the end and fails.
            if (!outer.empty() && uint64_t(reinterpret_cast<uintptr_t>(r.first)) < outer.back().end()) {
                if (r.end() > outer.back().end())
                    return fail(std::string("objects of class ") + r.cls->getNameOrUnnamed() + " overlap others");
                continue;
            }
            outer.push_back(r);
        }
        std::sort(outer.begin(), outer.end(), [](const Run& a, const Run& b) { return a.order < b.order; });
        // Single objects share one list per class; runs keep their own, as
        // does every header-class object.
        std::map<PClassDescriptor*, uint32_t> singles;
        for (const Run& r : outer) {
            const bool header = (r.cls->getFlags() & PClassDescriptor::FlagHeader) != 0;
            // fillLists appends the tail behind the list's object data, which works only if a
            // header-class list holds a single object.
            if (header && r.count != 1)
                return fail(std::string("objects of header class ") + r.cls->getNameOrUnnamed() + " in a run");
            uint32_t list;
            // Two single objects of one class found far apart thus become objects 0 and 1 of the
            // same list, while an array of four gets a list to itself and stays contiguous.
            if (r.count == 1 && !header && singles.count(r.cls)) {
                list = singles[r.cls];
            } else {
                list = uint32_t(m_desc.lists.size());
                m_desc.lists.push_back({});
                m_desc.lists.back().className = r.cls->getName();
                m_listRuns.emplace_back();
                if (r.count == 1 && !header) singles[r.cls] = list;
            }
            m_listRuns[list].push_back(r);
            m_desc.lists[list].count += r.count;
        }
        for (uint32_t l = 0; l < m_listRuns.size(); ++l) {
            uint32_t index = 0;
            for (const Run& r : m_listRuns[l]) {
                // The index is that of the run's first object within its list; find adds the
                // position inside the run to it.
                m_placed[r.first] = {l, index, r};
                index += r.count;
            }
        }
        return true;
    }

    // The list place of `count` objects of class k starting at PBase `p`.
    bool find(const Byte* p, PClassDescriptor* k, uint32_t count, Place* out) {
        // Stepping back from upper_bound gives the last run that starts at or before p. If there
        // is none, p lies below the gathered memory; the check against end catches addresses in
        // gaps and behind the last run.
        auto it = m_placed.upper_bound(p);
        if (it == m_placed.begin()) return fail("a pointer into memory no gathered object holds");
        --it;
        const Run& r = it->second.run;
        const uint64_t at = uint64_t(p - r.first);
        const uint32_t size = r.cls->getSize();
        if (uint64_t(reinterpret_cast<uintptr_t>(p)) >= r.end()) return fail("a pointer into memory no gathered object holds");
        // With 16-byte objects and p 36 bytes into the run, this is object 2 at offset 4; if the
        // run starts at index 5 of its list, the place is object 7.
        const uint32_t object = uint32_t(at / size);
        out->list = it->second.list;
        out->object = it->second.index + object;
        out->offset = uint32_t(at % size);
        // An array must match stored objects one for one: same class, starting on an object and
        // ending within the run. Otherwise the loaded array would step through memory of another
        // layout.
        if (count > 1 && (r.cls != k || out->offset != 0 || object + count > r.count))
            return fail(std::string("an array of ") + k->getNameOrUnnamed() + " is not a run of list objects");
        return true;
    }

    bool describeClass(PClassDescriptor* c, int depth) {
        if (!c || m_described.count(c)) return true;
        if (depth > kMaxDepth) return fail("classes nest too deeply");
        if (!c->getName()) return fail("an unnamed class");
        // Marked before the recursion, so a class with a pointer to itself, or two classes naming
        // each other, do not recurse forever. The class is appended after its parent and the
        // member classes it reached first.
        m_described.insert(c);
        if (!describeClass(c->getParent(), depth + 1)) return false;
        ClassDesc d;
        d.name = c->getName();
        if (c->getParent()) d.super = c->getParent()->getNameOrUnnamed();
        d.size = c->getSize();
        d.alignment = std::max(c->getAlignment(), 1u);
        d.offsetFromParent = uint32_t(c->m_offsetFromParent);
        d.offsetToBase = uint32_t(c->m_offsetToBase);
        d.offsetToBaseInAllocatedBlock = uint32_t(c->m_offsetToBaseInAllocatedBlock);
        d.flags = c->getFlags() & (PClassDescriptor::FlagAbstract | PClassDescriptor::FlagHeader);
        bool ok = true;
        c->foreachDataMember([&](PClassDataMember* m) {
            if (!ok) return;
            PType* t = m->m_type;
            if (!t || !t->getName()) {
                ok = fail(std::string("member ") + m->getName() + " has no named type");
                return;
            }
            MemberDesc md;
            md.name = m->getName();
            md.type = t->getName();
            md.offset = m->m_offset;
            md.flags = m->m_flags & ~1u;
            if (m->m_arrayKind == PArrayKindFixed) {
                md.kind = ArrayKind::Fixed;
                md.fixedCount = m->m_fixedCount;
            } else if (m->m_arrayKind == PArrayKindElementStorage) {
                md.kind = ArrayKind::Dynamic;
            }
            d.members.push_back(md);
            // Pointer members count as well: a class that a member names is described even when no
            // object of it is stored.
            if (PClassDescriptor* k = ClassOf(t)) ok = describeClass(k, depth + 1);
        });
        if (!ok) return false;
        m_desc.classes.push_back(d);
        return true;
    }

    bool describeClasses() {
        // The first run is enough, because the runs of a list share one class.
        for (const auto& runs : m_listRuns)
            if (!describeClass(runs.front().cls, 0)) return false;
        return true;
    }

    bool fillLists() {
        for (uint32_t l = 0; l < m_listRuns.size(); ++l) {
            ListDesc& list = m_desc.lists[l];
            PClassDescriptor* c = m_listRuns[l].front().cls;
            const uint32_t size = c->getSize();
            // Zero filling gives padding, null pointers and slots left to fixups a fixed content
            // instead of whatever the live memory holds.
            list.objects.assign(uint64_t(list.count) * size, 0);
            uint32_t index = 0;
            for (const Run& r : m_listRuns[l])
                for (uint32_t i = 0; i < r.count; ++i, ++index) {
                    const Byte* object = r.first + uint64_t(i) * size;
                    // The record starts at the block and not at the PBase, so source and
                    // destination are lined up at the block start. m_out stays valid during the
                    // walk, which appends to arrays and fixups but does not resize objects.
                    m_outSource = object - c->m_offsetToBaseInAllocatedBlock;
                    m_out = m_desc.lists[l].objects.data() + uint64_t(index) * size;
                    Place at{l, index, 0};
                    enter(object, c);
                    walk(object, c, object, &at, 0);
                    if (!m_error.empty()) return false;
                }
            if ((c->getFlags() & PClassDescriptor::FlagHeader) && m_tail) {
                std::vector<uint8_t> tail;
                if (!m_tail(reinterpret_cast<const PBase*>(m_listRuns[l].front().first), c, tail))
                    return fail(std::string("the tail of a ") + c->getNameOrUnnamed() + " cannot be stored");
                // Inserting the tail may move the buffer that m_out points into. That is fine
                // here, as the list's one object is already written and the next list sets m_out
                // again. The list's count does not include the tail.
                list.objects.insert(list.objects.end(), tail.begin(), tail.end());
            }
        }
        m_out = nullptr;
        return true;
    }

    struct Placed {
        uint32_t list, index;
        Run run;
    };

    ClusterDesc& m_desc;
    std::string& m_error;
    // Held by reference like the two members above, so the arguments must outlive the Writer;
    // DescribeObjects keeps them alive for the run.
    const HeaderTail& m_tail;
    std::vector<Run> m_runs, m_pending;
    std::set<const Byte*> m_seen;
    std::vector<std::vector<Run>> m_listRuns;
    std::map<const Byte*, Placed> m_placed;
    std::set<PClassDescriptor*> m_described;
    std::map<std::pair<std::string, std::vector<uint8_t>>, int64_t> m_userIndex;
    Byte* m_out = nullptr;
    const Byte* m_outSource = nullptr;
    const Byte* m_block = nullptr;
    uint64_t m_blockSize = 0;
    const uint8_t* m_default = nullptr;
};

}  // namespace

// Builds into a local description and moves it out on success, so desc is unchanged on failure.
// The error is cleared first because the Writer takes a non-empty message as a failure that has
// already happened.
bool DescribeObjects(const std::vector<ObjectRoot>& roots, ClusterDesc& desc, std::string& error,
                     const HeaderTail& headerTail) {
    ClusterDesc out;
    error.clear();
    Writer writer(out, error, headerTail);
    if (!writer.run(roots)) return false;
    desc = std::move(out);
    return true;
}

bool WriteObjects(const std::vector<ObjectRoot>& roots, std::vector<uint8_t>& out, std::string& error,
                  const HeaderTail& headerTail) {
    ClusterDesc desc;
    return DescribeObjects(roots, desc, error, headerTail) && WriteCluster(desc, out, error);
}

}  // namespace kxcw
