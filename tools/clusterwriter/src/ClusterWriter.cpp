// Cluster writer: lays out the sections of a cluster file from a description.
#include "clusterwriter/ClusterWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "Kavex/Serialization/PClusterFormat.h"
#include "Kavex/Serialization/PElementConverter.h"
#include "kxplat/QuotedInput.h"
#include "Kavex/Serialization/PFixupCodec.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/RegularFile.h"

namespace kxcw {

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;
using Kavex::PSerialization::PBinary::PInternal::PBasicType;
using Kavex::PSerialization::PBinary::PInternal::PInstanceListHeader;
using Kavex::PSerialization::PBinary::PInternal::appendU32;
using Kavex::PSerialization::PBinary::PInternal::log2Floor;

namespace {

// Bounds the walks through super classes and embedded classes. A description can name a class as
// its own super class or member type, and such a walk would not end by itself.
constexpr int kMaxDepth = 64;

// A name or value of the description in a message: its start, printable.
std::string Q(const std::string& text) { return kxplat::QuotedInput(text); }

// alignUp(13, 8) is (13 + 7) / 8 * 8 = 16. An alignment of 0 or 1 leaves the value as it is, which
// also avoids a division by zero.
uint32_t alignUp(uint32_t v, uint32_t a) { return a > 1 ? (v + a - 1) / a * a : v; }

// The header's class chain: PClusterHeader, PClusterHeaderGL,
// PClusterHeaderBase and, under them, PBase (as the engine binds them; a
// header base recorded without its super class is reported at every load).
// PBase (no members, size 0) is added unless the classes hold it already.
void appendHeaderClasses(std::vector<ClassDesc>& classes) {
    bool hasBase = false;
    for (const auto& c : classes) hasBase = hasBase || c.name == "PBase";
    // A second PBase would make Layout::prepare fail on the duplicate name.
    if (!hasBase) {
        ClassDesc base;
        base.name = "PBase";
        base.size = 0;
        base.alignment = 1;
        classes.push_back(base);
    }
    std::vector<ClassDesc> out(3);
    out[0].name = "PClusterHeaderBase";
    out[0].super = "PBase";
    // 18 words of 4 bytes; the GL class continues at byte 72.
    out[0].size = 72;
    const char* base[18] = {"m_kavexMarker",           "m_size",                    "m_instanceListCount",
                            "m_packedNamespaceSize",   "m_arrayFixupSize",          "m_arrayFixupCount",
                            "m_pointerFixupSize",      "m_pointerFixupCount",       "m_pointerArrayFixupSize",
                            "m_pointerArrayFixupCount", "m_pointersInArraysCount",  "m_userFixupCount",
                            "m_userFixupDataSize",     "m_totalDataSize",           "m_headerClassInstanceCount",
                            "m_headerClassChildCount", "m_platformID",              "m_physicsEngineID"};
    // Runs in step with the names above, whose order is not the layout order:
    // m_packedNamespaceSize is at 8 and m_platformID at 12, while m_instanceListCount is at 16.
    // WriteCluster insists on the places of the first four words.
    const uint32_t offsets[18] = {0, 4, 16, 8, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 12, 68};
    for (int i = 0; i < 18; ++i) out[0].members.push_back({base[i], "PUInt32", offsets[i], 8});
    out[1].name = "PClusterHeaderGL";
    out[1].super = "PClusterHeaderBase";
    out[1].size = 84;
    out[1].members = {{"m_indexBufferSize", "PUInt32", 72, 0},
                      {"m_vertexBufferSize", "PUInt32", 76, 0},
                      {"m_maxTextureBufferSize", "PUInt32", 80, 0}};
    out[2].name = "PClusterHeader";
    out[2].super = "PClusterHeaderGL";
    // Adds no members, so it is as large as its super class.
    out[2].size = 84;
    for (auto& c : out) classes.push_back(std::move(c));
}

// Declared ahead because Layout::resolveMember needs it for member paths.
bool followPath(const std::vector<ClassDesc>& classes, const std::string& cls, const std::string& path,
                int64_t* offset, const MemberDesc** member, std::string& error);

// The tables that turn names into the numbers stored in the file, with the lookups and byte swaps
// that depend on them. prepare() must have succeeded before the other methods are used, since it
// fills the indexes they read.
struct Layout {
    // A reference, so the description must outlive the layout.
    const ClusterDesc& desc;
    // A copy, because prepare() may append the header classes and the description is const.
    std::vector<ClassDesc> classes;
    std::map<std::string, uint32_t> classIndex;
    // Names that are not classes, sorted; the position is the type id.
    std::vector<std::string> types;
    std::map<std::string, uint32_t> typeIndex;
    // Number of member records in front of each class: classes with 3, 0 and 2 members give 0, 3,
    // 3. Adding the position within the class gives the record index in the file.
    std::vector<uint32_t> firstMember;
    std::string error;

    explicit Layout(const ClusterDesc& d) : desc(d), classes(d.classes) {}

    // Keeps the first message, which stands closest to the cause, and returns false so that
    // callers can return it directly.
    bool fail(const std::string& m) {
        if (error.empty()) error = m;
        return false;
    }

    const ClassDesc* findClass(const std::string& n) const {
        auto it = classIndex.find(n);
        return it == classIndex.end() ? nullptr : &classes[it->second];
    }
    // -1 stands for no super class. WriteCluster stores the result plus one, so 0 means none in
    // the file.
    int32_t superOf(uint32_t c) const {
        if (classes[c].super.empty()) return -1;
        auto it = classIndex.find(classes[c].super);
        return it == classIndex.end() ? -1 : int32_t(it->second);
    }
    // Types and classes share one range of ids: types count from 0, class c gets the number of
    // types + c + 1. With 5 types the ids 0 to 4 are types and class 0 is 6. A name known as a
    // class is taken as the class.
    uint32_t typeId(const std::string& n) const {
        auto c = classIndex.find(n);
        if (c != classIndex.end()) return uint32_t(types.size()) + c->second + 1;
        auto t = typeIndex.find(n);
        return t == typeIndex.end() ? 0xFFFFFFFFu : t->second;
    }
    // Size of one element of a type: basic size, class size, 0 unknown.
    uint32_t typeSize(const std::string& n) const {
        if (const ClassDesc* c = findClass(n)) return c->size;
        PBasicType b;
        return PInternal::BasicTypeFromName(n.c_str(), &b) ? PInternal::BasicTypeSize(b) : 0;
    }
    // Such members take one 4-byte word in the object whatever their type is: those with flag 2,
    // and dynamic arrays without flag 0x40.
    static bool pointerLike(const MemberDesc& m) {
        return (m.flags & 2) || (m.kind == ArrayKind::Dynamic && !(m.flags & 0x40));
    }
    // An explicit size wins, then the pointer word, then the size of the type. The pointer test
    // must come before the type, or a pointer to a class would count as the whole class.
    uint32_t recordSize(const MemberDesc& m) const {
        if (m.size) return m.size;
        if (pointerLike(m)) return 4;
        return typeSize(m.type);
    }

    // The order matters: header classes are added before the indexes are built, and the type table
    // must be complete before class ids are used, as they start behind its last entry.
    bool prepare() {
        bool custom = false;
        // A description with its own PClusterHeader replaces the built-in chain altogether.
        for (const auto& c : classes) custom = custom || c.name == "PClusterHeader";
        if (desc.addHeaderClasses && !custom) appendHeaderClasses(classes);
        for (uint32_t i = 0; i < classes.size(); ++i)
            if (!classIndex.emplace(classes[i].name, i).second) return fail("class " + Q(classes[i].name) + " twice");
        // Gathers the type names used anywhere in the description, so that typeId() finds each of
        // them later.
        std::vector<std::string> names(desc.extraTypes);
        for (const auto& c : classes) {
            // Looked up once all classes are indexed, so a super class may be described after the
            // classes that use it.
            if (!c.super.empty() && !findClass(c.super)) return fail("unknown super class " + Q(c.super));
            for (const auto& m : c.members) names.push_back(m.type);
        }
        for (const auto& l : desc.lists)
            for (const auto& ch : l.children) names.push_back(ch.type);
        for (const auto& u : desc.userFixups) names.push_back(u.type);
        for (auto& n : names)
            if (!findClass(n) && !typeIndex.count(n)) typeIndex.emplace(n, 0);
        uint32_t id = 0;
        // The map runs in name order, so ids follow the sorting and not the order of the
        // description. Filling `types` in the same pass keeps types[id] equal to the name.
        for (auto& [n, v] : typeIndex) {
            v = id++;
            types.push_back(n);
        }
        uint32_t first = 0;
        for (const auto& c : classes) {
            firstMember.push_back(first);
            first += uint32_t(c.members.size());
        }
        return true;
    }

    // Member record of `ref` in class c's chain, or an offset reference.
    bool resolveMember(uint32_t c, const MemberRef& ref, uint32_t* out) {
        // An offset reference is not checked against the members of the class.
        if (ref.offset >= 0) {
            *out = kMemberRefOffsetBit | uint32_t(ref.offset);
            return true;
        }
        if (ref.name.find_first_of(".[") != std::string::npos) {
            // A path into embedded objects: the offset form, counted from
            // the object's base as the loader counts it.
            int64_t at = 0;
            const MemberDesc* m = nullptr;
            std::string why;
            if (!followPath(classes, classes[c].name, ref.name, &at, &m, why)) return fail(why);
            // followPath counts from the class's record start, the file from the object's base.
            // WriteCluster adds the same offset back when it looks for the member again.
            at -= int32_t(classes[c].offsetToBase);
            // The offset shares its word with the flag bit, so it must stay below that bit.
            if (at < 0 || at >= int64_t(kMemberRefOffsetBit)) return fail("member " + Q(ref.name) + " outside its object");
            *out = kMemberRefOffsetBit | uint32_t(at);
            return true;
        }
        std::string owner, name = ref.name;
        // The last "::" splits the name, so the owner may contain "::" itself: "A::B::m" is member
        // m of class A::B.
        size_t colons = name.rfind("::");
        if (colons != std::string::npos) {
            owner = name.substr(0, colons);
            name = name.substr(colons + 2);
        }
        int32_t k = int32_t(c);
        // The search goes from the class towards its super classes, so the nearest member of that
        // name wins. An owner in front of the name reaches one hidden behind it.
        for (int depth = 0; k >= 0 && depth < kMaxDepth; ++depth, k = superOf(uint32_t(k))) {
            if (!owner.empty() && classes[k].name != owner) continue;
            for (uint32_t m = 0; m < classes[k].members.size(); ++m)
                if (classes[k].members[m].name == name) {
                    *out = firstMember[k] + m;
                    return true;
                }
        }
        return fail("no member " + Q(ref.name) + " in class " + Q(classes[c].name));
    }

    // Class base of an object at the start of a block.
    int64_t baseAdjust(uint32_t c) const {
        // The offsets are kept unsigned but may be negative, hence the signed casts before
        // widening. With an allocated-block offset of 4 and a base offset of 12 the result is -8:
        // members count from 8 bytes before the block.
        return int64_t(int32_t(classes[c].offsetToBaseInAllocatedBlock)) - int64_t(int32_t(classes[c].offsetToBase));
    }

    // Swaps one object laid out as class c at class base `base` (bounded by
    // [lo, hi)).
    bool swapObject(uint32_t c, uint8_t* base, uint8_t* lo, uint8_t* hi, int depth) {
        // Stops classes that embed or inherit from themselves.
        if (depth > kMaxDepth) return fail("classes nest too deeply");
        for (const MemberDesc& m : classes[c].members) {
            // A fixed array with count 0 is treated as one element.
            uint32_t n = m.kind == ArrayKind::Fixed ? std::max(m.fixedCount, 1u) : 1;
            uint32_t es = recordSize(m);
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t* p = base + m.offset + size_t(i) * es;
                // Checked before the bytes are touched. WriteCluster passes the whole data section
                // as the bounds.
                if (p < lo || p + es > hi) return fail("member " + Q(m.name) + " outside its object");
                // Must come before the class lookup: a pointer to a class is one 4-byte word in
                // the object, and swapping it as an embedded object would turn over the bytes of
                // its neighbours.
                if (pointerLike(m)) {
                    std::reverse(p, p + 4);
                } else if (const ClassDesc* k = findClass(m.type)) {
                    if (!swapObject(classIndex.at(k->name), p, lo, hi, depth + 1)) return false;
                } else if (es > 1) {
                    std::reverse(p, p + es);
                }
            }
        }
        int32_t s = superOf(c);
        // The super class has its own base at a signed distance: offsetFromParent 0xFFFFFFF0 puts
        // it 16 bytes lower. Its members are swapped after those of this class.
        if (s >= 0) return swapObject(uint32_t(s), base + int32_t(classes[c].offsetFromParent), lo, hi, depth + 1);
        return true;
    }

    // Class elements are spaced by the class size, and each is treated as the start of a block,
    // hence baseAdjust. Their bounds are checked member by member in swapObject, while a run of
    // basic elements is checked once as a whole.
    bool swapElements(const std::string& type, uint8_t* p, uint32_t count, uint8_t* lo, uint8_t* hi) {
        if (const ClassDesc* k = findClass(type)) {
            uint32_t c = classIndex.at(k->name);
            for (uint32_t i = 0; i < count; ++i)
                if (!swapObject(c, p + size_t(i) * k->size + baseAdjust(c), lo, hi, 0)) return false;
            return true;
        }
        uint32_t es = typeSize(type);
        if (p < lo || p + size_t(es) * count > hi) return fail("elements outside their data");
        if (es > 1)
            for (uint32_t i = 0; i < count; ++i) std::reverse(p + size_t(i) * es, p + size_t(i + 1) * es);
        return true;
    }

    // The member holding byte `offset` of an object of class c (from the
    // class base), searched through super classes and embedded classes.
    const MemberDesc* memberAtOffset(uint32_t c, int64_t offset, int depth = 0) const {
        if (depth > kMaxDepth) return nullptr;
        for (const MemberDesc& m : classes[c].members) {
            const uint32_t es = recordSize(m);
            const uint32_t n = m.kind == ArrayKind::Fixed ? std::max(m.fixedCount, 1u) : 1;
            // The end is exclusive: a member of 4 bytes at offset 8 holds the bytes 8 to 11.
            if (offset < int64_t(m.offset) || offset >= int64_t(m.offset) + int64_t(es) * n) continue;
            const ClassDesc* k = pointerLike(m) ? nullptr : findClass(m.type);
            if (!k) return &m;
            // The remainder is the byte within one element: for 12-byte elements from offset 8,
            // byte 35 gives 27 % 12 = 3. The embedded class has the last word; if that byte falls
            // in a gap between its members, the result is null.
            return memberAtOffset(classIndex.at(k->name), (offset - m.offset) % std::max(es, 1u), depth + 1);
        }
        int32_t s = superOf(c);
        // Counts the offset from the super class's base, the reverse of the step swapObject makes.
        if (s >= 0) return memberAtOffset(uint32_t(s), offset - int32_t(classes[c].offsetFromParent), depth + 1);
        return nullptr;
    }

    // Finds the member record and its class for a member record index.
    const MemberDesc* memberByRecord(uint32_t record) const {
        // The record ranges of the classes don't overlap, and a class without members has an empty
        // range and is passed over.
        for (uint32_t c = 0; c < classes.size(); ++c)
            if (record >= firstMember[c] && record < firstMember[c] + classes[c].members.size())
                return &classes[c].members[record - firstMember[c]];
        return nullptr;
    }
};

// Member lookup by name through the class chain with the class base of the
// member's class, for SetValue and the header.
const MemberDesc* findMemberChain(const std::vector<ClassDesc>& classes, const std::string& cls,
                                  const std::string& name, int64_t* offsetFromBase) {
    // Signed distance from `cls` to the class being searched. With a parent offset of 0xFFFFFFF0
    // it becomes -16, and a super class member at 4 is reported at -12.
    int64_t base = 0;
    std::string c = cls;
    for (int depth = 0; depth < kMaxDepth && !c.empty(); ++depth) {
        const ClassDesc* d = nullptr;
        for (const auto& k : classes)
            if (k.name == c) d = &k;
        // A super class that isn't described ends the search as if the member were missing.
        // SetValue can meet this, as it runs without the checks of Layout::prepare.
        if (!d) return nullptr;
        for (const auto& m : d->members)
            if (m.name == name) {
                *offsetFromBase = base + m.offset;
                return &m;
            }
        base += int32_t(d->offsetFromParent);  // negative behind a parent
        c = d->super;
    }
    return nullptr;
}

// Follows a member path ("a", "a.b", "a[2].b") from class `cls`: the byte of
// the last member counted as findMemberChain counts (from the class's record
// start), and that member.
bool followPath(const std::vector<ClassDesc>& classes, const std::string& cls, const std::string& path,
                int64_t* offset, const MemberDesc** member, std::string& error) {
    // For "a[2].b" with a at 8, elements of 12 bytes and b at 4, this runs to 8 + 24 = 32 and then
    // to 36. The outputs are written on success alone.
    int64_t at = 0;
    std::string owner = cls;
    const MemberDesc* m = nullptr;
    size_t pos = 0;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        size_t dot = path.find('.', pos);
        std::string seg = path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        uint32_t index = 0;
        size_t br = seg.find('[');
        if (br != std::string::npos) {
            // Decimal, and reading stops at the closing bracket.
            index = uint32_t(std::strtoul(seg.c_str() + br + 1, nullptr, 10));
            seg = seg.substr(0, br);
        }
        int64_t off = 0;
        m = findMemberChain(classes, owner, seg, &off);
        if (!m) {
            error = "no member " + Q(seg) + " in class " + Q(owner);
            return false;
        }
        uint32_t es = 0;
        // Elements of a pointer array lie 4 bytes apart, so this goes before the class size, which
        // describes what they point to.
        if ((m->flags & 2) || (m->kind == ArrayKind::Dynamic && !(m->flags & 0x40))) es = 4;
        for (const auto& c : classes)
            if (!es && c.name == m->type) es = c.size;
        if (!es) {
            PBasicType b;
            es = PInternal::BasicTypeFromName(m->type.c_str(), &b) ? PInternal::BasicTypeSize(b) : 0;
        }
        // Index 0 is accepted on a plain member too, so "a[0]" means the same as "a". Other
        // indexes need a fixed array and must lie below its count.
        if (index && (m->kind != ArrayKind::Fixed || index >= std::max(m->fixedCount, 1u))) {
            error = "index outside " + Q(seg);
            return false;
        }
        at += off + int64_t(index) * es;
        if (dot == std::string::npos) {
            *offset = at;
            *member = m;
            return true;
        }
        // Refused only when the path goes on. As the last step a pointer or dynamic array is fine,
        // since fixups name such members; SetValue turns them down itself.
        if ((m->flags & 2) || m->kind == ArrayKind::Dynamic) {
            error = "member " + Q(seg) + " holds no object in place";
            return false;
        }
        // If the type is not a class, the next step finds no members and fails there.
        owner = m->type;
        pos = dot + 1;
    }
    error = "member path " + Q(path) + " nests too deeply";
    return false;
}

// The caller must provide room for the type's full size at `p`. Nothing is written there unless
// the whole text was accepted.
bool storeValue(const std::string& type, uint8_t* p, const std::string& text, std::string& error) {
    PBasicType t;
    if (!PInternal::BasicTypeFromName(type.c_str(), &t)) {
        error = "type " + Q(type) + " takes no value";
        return false;
    }
    const char* s = text.c_str();
    char* end = nullptr;
    // Zeroed and wider than the 8 bytes filled below, so a wider type gets zeros in the rest.
    uint8_t raw[16] = {};
    switch (t) {
        case PBasicType::Float: {
            float f = std::strtof(s, &end);
            std::memcpy(raw, &f, 4);
            break;
        }
        case PBasicType::Double: {
            double d = std::strtod(s, &end);
            std::memcpy(raw, &d, 8);
            break;
        }
        default: {
            uint64_t v;
            // `end` is set by hand to the terminator, so that the two words pass the check for
            // leftover characters below.
            if (text == "true")
                v = 1, end = const_cast<char*>(s + 4);
            else if (text == "false")
                v = 0, end = const_cast<char*>(s + 5);
            else if (!text.empty() && text[0] == '-')
                v = uint64_t(std::strtoll(s, &end, 0));
            else
                v = std::strtoull(s, &end, 0);
            std::memcpy(raw, &v, 8);
            break;
        }
    }
    // The empty text needs its own test: the number functions stop at its terminator, which looks
    // like a complete number.
    if (!end || *end || text.empty()) {
        error = "bad value '" + Q(text) + "' for " + Q(type);
        return false;
    }
    std::memcpy(p, raw, PInternal::BasicTypeSize(t));
    return true;
}

}  // namespace

// Sets one member in the list's raw object bytes, in the host's byte order; WriteCluster swaps
// them later for a big-endian file. The class and its members must already be described, which is
// why ParseDescription calls this after reading the whole text.
bool SetValue(ClusterDesc& desc, uint32_t list, uint32_t object, const std::string& path, const std::string& value,
              std::string& error) {
    if (list >= desc.lists.size()) {
        error = "no list " + std::to_string(list);
        return false;
    }
    ListDesc& l = desc.lists[list];
    // Header classes go into a copy, so that lists of them can be filled while `desc` stays as
    // described. WriteCluster adds them to its own copy again.
    std::vector<ClassDesc> classes = desc.classes;
    if (desc.addHeaderClasses) appendHeaderClasses(classes);
    const ClassDesc* top = nullptr;
    for (const auto& c : classes)
        if (c.name == l.className) top = &c;
    if (!top) {
        error = "unknown class " + Q(l.className);
        return false;
    }
    if (object >= l.count) {
        error = "object " + std::to_string(object) + " outside its list";
        return false;
    }
    int64_t off = 0;
    const MemberDesc* m = nullptr;
    if (!followPath(classes, top->name, path, &off, &m, error)) return false;
    // Object start, plus the adjustment to the class base, plus the member. For object 2 of a
    // 32-byte class with equal base offsets and a member at 12, this is 64 + 12 = 76.
    const int64_t at = int64_t(object) * top->size + int64_t(int32_t(top->offsetToBaseInAllocatedBlock)) -
                       int64_t(int32_t(top->offsetToBase)) + off;
    if ((m->flags & 2) || m->kind == ArrayKind::Dynamic) {
        error = "member " + Q(m->name) + " is set by fixups";
        return false;
    }
    PBasicType b;
    if (!PInternal::BasicTypeFromName(m->type.c_str(), &b)) {
        error = "member " + Q(m->name) + " is not of a basic type";
        return false;
    }
    // Must precede the cast to size_t, which would turn a negative offset into a huge one.
    if (at < 0) {
        error = "member outside its object";
        return false;
    }
    size_t need = size_t(at) + PInternal::BasicTypeSize(b);
    // The first value grows the block to the full list, so members that are not set read as 0. A
    // block that is already long enough keeps its length.
    if (l.objects.size() < need) l.objects.resize(std::max<size_t>(need, size_t(l.count) * top->size), 0);
    return storeValue(m->type, l.objects.data() + at, value, error);
}

// Builds each section in memory in the host's byte order, resolves and packs the fixups, fills the
// header from the sizes found, swaps for big-endian and joins the sections last. Every failure
// returns before `out` is touched, so it keeps its old content then.
bool WriteCluster(const ClusterDesc& desc, std::vector<uint8_t>& out, std::string& error) {
    Layout L(desc);
    if (!L.prepare()) {
        error = L.error;
        return false;
    }
    const uint32_t typeCount = uint32_t(L.types.size());
    const uint32_t classCount = uint32_t(L.classes.size());

    // Names: each text once.
    std::string nameBlock;
    std::map<std::string, uint32_t> nameOffsets;
    // Returns the offset of a text in the name block, adding it with its terminator at first use:
    // "a" and "bc" get 0 and 2. Types, classes and members share the block, so a name used by
    // several is stored once.
    auto nameOf = [&](const std::string& n) {
        auto it = nameOffsets.find(n);
        if (it != nameOffsets.end()) return it->second;
        uint32_t off = uint32_t(nameBlock.size());
        nameBlock += n;
        nameBlock += '\0';
        nameOffsets.emplace(n, off);
        return off;
    };
    std::vector<uint32_t> typeWords;
    for (const auto& t : L.types) typeWords.push_back(nameOf(t));

    std::vector<uint8_t> defaults;
    uint32_t defaultCount = 0;
    std::vector<uint32_t> classWords, memberWords;
    for (uint32_t c = 0; c < classCount; ++c) {
        const ClassDesc& d = L.classes[c];
        int32_t s = L.superOf(c);
        uint32_t def = 0;
        if (!d.defaultObject.empty()) {
            // Offset plus one, because 0 says that the class has no default object. The first
            // default object is therefore stored as 1.
            def = uint32_t(defaults.size()) + 1;
            std::vector<uint8_t> obj = d.defaultObject;
            // Pads with zeros or cuts, so that a default object takes exactly the class size.
            obj.resize(d.size, 0);
            defaults.insert(defaults.end(), obj.begin(), obj.end());
            ++defaultCount;
        }
        // The size shares its word with the alignment, which takes the top 4 bits, so 28 bits
        // remain.
        if (d.size > 0x0FFFFFFFu) {
            error = "class " + Q(d.name) + " too large";
            return false;
        }
        // Nine words per class. A size of 32 with alignment 16 is packed as 4 << 28 | 32 =
        // 0x40000020; an alignment of 0 counts as 1, since zero has no logarithm.
        classWords.insert(classWords.end(),
                          {uint32_t(s + 1), d.size | (log2Floor(std::max(d.alignment, 1u)) << 28), nameOf(d.name),
                           uint32_t(d.members.size()), d.offsetFromParent, d.offsetToBase,
                           d.offsetToBaseInAllocatedBlock, d.flags & 0x07FFFFFFu, def});
        // Records are added class by class, in the order in which prepare() counted firstMember.
        // The record indexes from resolveMember depend on it.
        for (const MemberDesc& m : d.members) {
            uint32_t id = L.typeId(m.type);
            // Six words per member. Bit 0 of the flags is cleared, and a count is stored for fixed
            // arrays alone.
            memberWords.insert(memberWords.end(), {nameOf(m.name), id, m.offset, L.recordSize(m), m.flags & ~1u,
                                                   m.kind == ArrayKind::Fixed ? m.fixedCount : 0});
        }
    }
    const uint32_t memberCount = uint32_t(memberWords.size() / 6);
    std::vector<uint8_t> ns;
    const uint32_t nsTotal = PackedNamespace::GetTotalSize(typeCount, classCount, memberCount,
                                                           uint32_t(nameBlock.size()), uint32_t(defaults.size()));
    // Written after the tables are built, because the name block and the default objects have
    // their final size only now.
    for (uint32_t w : {kPackedNamespaceMarker, nsTotal, typeCount, classCount, memberCount,
                       uint32_t(nameBlock.size()), defaultCount, uint32_t(defaults.size())})
        appendU32(ns, w);
    // The type words are in type id order, so the position of a word is its id.
    for (uint32_t w : typeWords) appendU32(ns, w);
    for (uint32_t w : classWords) appendU32(ns, w);
    for (uint32_t w : memberWords) appendU32(ns, w);
    ns.insert(ns.end(), nameBlock.begin(), nameBlock.end());
    ns.insert(ns.end(), defaults.begin(), defaults.end());

    // Lists and object data.
    const uint32_t listCount = uint32_t(desc.lists.size());
    std::vector<PInstanceListHeader> headers(listCount);
    std::vector<uint32_t> listClass(listCount), offsets(listCount);
    std::vector<uint8_t> data;
    uint32_t pointersInArrays = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        const ListDesc& l = desc.lists[i];
        auto it = L.classIndex.find(l.className);
        if (it == L.classIndex.end()) {
            error = "list " + std::to_string(i) + ": unknown class " + Q(l.className);
            return false;
        }
        uint32_t c = it->second;
        listClass[i] = c;
        const ClassDesc& d = L.classes[c];
        std::vector<uint8_t> objects = l.objects;
        size_t minimum = size_t(l.count) * d.size;
        if (objects.size() < minimum) objects.resize(minimum, 0);
        // Lists of a header class may carry more bytes than count x size, as room for the children
        // they describe. For other lists the length must match exactly; shorter ones were filled
        // with zeros above.
        if (!(d.flags & kClassFlagHeader) && objects.size() != minimum) {
            error = "list " + std::to_string(i) + ": object bytes exceed count x size";
            return false;
        }
        uint32_t start = alignUp(uint32_t(data.size()), d.alignment);
        // The padding in front of a list is counted to the list before it. If list 0 has 20 bytes
        // and list 1 is aligned to 16, list 1 starts at 32 and the size of list 0 becomes 32.
        // Adding up the sizes thus gives the start of the next list.
        if (i > 0) headers[i - 1].m_size = start - offsets[i - 1];
        data.resize(start, 0);
        offsets[i] = start;
        data.insert(data.end(), objects.begin(), objects.end());
        data.insert(data.end(), l.arrays.begin(), l.arrays.end());
        PInstanceListHeader& h = headers[i];
        h = PInstanceListHeader{};
        // Class ids in the list headers count from 1.
        h.m_classID = c + 1;
        h.m_count = l.count;
        h.m_objectsSize = uint32_t(objects.size());
        h.m_arraysSize = uint32_t(l.arrays.size());
        // Without padding; it stands for the last list and is replaced for the others once the
        // next list's start is known.
        h.m_size = h.m_objectsSize + h.m_arraysSize;
        h.m_pointersInArraysCount = l.pointersInArrays;
        pointersInArrays += l.pointersInArrays;
    }

    // Fixups, grouped by list in list order.
    std::vector<PPointerFixup> pointers;
    std::vector<PArrayFixup> arrays, pointerArrays;
    // Going through the lists on the outside sorts the records by list, whatever the order in the
    // description. Within a list they keep that order, and the counters in the list headers tell
    // how many belong to it.
    for (uint32_t i = 0; i < listCount; ++i) {
        for (const auto& f : desc.pointerFixups) {
            if (f.list != i) continue;
            PPointerFixup r;
            if (!L.resolveMember(listClass[i], f.member, &r.member)) {
                error = L.error;
                return false;
            }
            r.objectIndex = f.object;
            r.arrayIndex = f.arrayIndex;
            // A user fixup index replaces the target; the target fields then keep their defaults.
            if (f.userFixup >= 0) {
                if (uint64_t(f.userFixup) >= desc.userFixups.size()) {
                    error = "pointer fixup names user fixup " + std::to_string(f.userFixup) + " that is not there";
                    return false;
                }
                r.userFixup = uint32_t(f.userFixup);
            } else {
                r.targetList = f.targetList;
                r.targetObject = f.targetObject;
                r.targetOffset = f.targetOffset;
            }
            pointers.push_back(r);
            headers[i].m_pointerFixupCount++;
        }
        // Serves plain and pointer arrays alike; `counter` selects the field of the list header
        // that is counted up.
        auto addArrays = [&](const std::vector<ArrayFixupDesc>& in, std::vector<PArrayFixup>& outRecords,
                             uint32_t PInstanceListHeader::*counter) {
            for (const auto& f : in) {
                if (f.list != i) continue;
                PArrayFixup r;
                if (!L.resolveMember(listClass[i], f.member, &r.member)) return false;
                r.objectIndex = f.object;
                r.elementCount = f.count;
                r.dataOffset = f.dataOffset;
                outRecords.push_back(r);
                headers[i].*counter += 1;
            }
            return true;
        };
        if (!addArrays(desc.arrayFixups, arrays, &PInstanceListHeader::m_arrayFixupCount) ||
            !addArrays(desc.pointerArrayFixups, pointerArrays, &PInstanceListHeader::m_pointerArrayFixupCount)) {
            error = L.error;
            return false;
        }
    }
    // The loop above picks fixups by list number, so one with a number past the end would be left
    // out without a word. The swapping below also uses f.list as an index and relies on this
    // check.
    for (const auto* v : {&desc.pointerFixups})
        for (const auto& f : *v)
            if (f.list >= listCount) {
                error = "fixup of list " + std::to_string(f.list) + " that is not there";
                return false;
            }
    for (const auto* v : {&desc.arrayFixups, &desc.pointerArrayFixups})
        for (const auto& f : *v)
            if (f.list >= listCount) {
                error = "fixup of list " + std::to_string(f.list) + " that is not there";
                return false;
            }

    // User fixups.
    std::vector<uint8_t> userData;
    std::vector<uint32_t> userTable;
    for (const auto& u : desc.userFixups) {
        // Three words per entry: type id, length, and offset into the joined user data.
        userTable.insert(userTable.end(), {L.typeId(u.type), uint32_t(u.data.size()), uint32_t(userData.size())});
        userData.insert(userData.end(), u.data.begin(), u.data.end());
    }
    // Header-class children.
    std::vector<uint32_t> childCounts, childWords;
    // A list of a header class gets an entry in childCounts even without children, so the entries
    // stay in step with those lists. The length of childCounts becomes m_headerClassInstanceCount.
    for (uint32_t i = 0; i < listCount; ++i) {
        if (!(L.classes[listClass[i]].flags & kClassFlagHeader)) {
            if (!desc.lists[i].children.empty()) {
                error = "list " + std::to_string(i) + " has children but no header class";
                return false;
            }
            continue;
        }
        childCounts.push_back(uint32_t(desc.lists[i].children.size()));
        for (const auto& ch : desc.lists[i].children)
            childWords.insert(childWords.end(), {L.typeId(ch.type), ch.offset, ch.flags, ch.count});
    }

    std::vector<uint8_t> packedPA, packedP, packedA;
    // A nonzero result means failure, and the chain stops at the first one. Packing uses the list
    // headers in the host's byte order, so it has to come before they are swapped.
    if (PInternal::packArrayFixups(pointerArrays.data(), uint32_t(pointerArrays.size()), packedPA, headers.data(),
                                   listCount, true) ||
        PInternal::packPointerFixups(pointers.data(), uint32_t(pointers.size()), packedP, headers.data(),
                                     listCount) ||
        PInternal::packArrayFixups(arrays.data(), uint32_t(arrays.size()), packedA, headers.data(), listCount,
                                   false)) {
        error = "fixups could not be packed";
        return false;
    }

    // Header, laid out by the file's own "PClusterHeader" class.
    const uint32_t headerClass = L.classIndex.count("PClusterHeader") ? L.classIndex.at("PClusterHeader") : ~0u;
    // Happens when the description switches the header classes off and brings no PClusterHeader of
    // its own.
    if (headerClass == ~0u) {
        error = "no PClusterHeader class";
        return false;
    }
    const uint32_t headerSize = L.classes[headerClass].size;
    // Values go by member name and land where the class puts them, so a description can lay out
    // its header differently. Names the class doesn't have are passed over below.
    std::map<std::string, uint32_t> fields = {
        {"m_kavexMarker", kClusterMagic},
        {"m_size", headerSize},
        {"m_packedNamespaceSize", uint32_t(ns.size())},
        {"m_platformID", desc.platformId},
        {"m_instanceListCount", listCount},
        {"m_arrayFixupSize", uint32_t(packedA.size())},
        {"m_arrayFixupCount", uint32_t(arrays.size())},
        {"m_pointerFixupSize", uint32_t(packedP.size())},
        {"m_pointerFixupCount", uint32_t(pointers.size())},
        {"m_pointerArrayFixupSize", uint32_t(packedPA.size())},
        {"m_pointerArrayFixupCount", uint32_t(pointerArrays.size())},
        {"m_pointersInArraysCount", pointersInArrays},
        {"m_userFixupCount", uint32_t(desc.userFixups.size())},
        {"m_userFixupDataSize", uint32_t(userData.size())},
        {"m_totalDataSize", uint32_t(data.size())},
        {"m_headerClassInstanceCount", uint32_t(childCounts.size())},
        {"m_headerClassChildCount", uint32_t(childWords.size() / 4)},
        {"m_physicsEngineID", desc.physicsEngineId},
        {"m_indexBufferSize", uint32_t(desc.indexData.size())},
        {"m_vertexBufferSize", uint32_t(desc.vertexData.size())},
        {"m_maxTextureBufferSize", desc.maxTextureBufferSize},
    };
    // Zero-filled, so header members without a value in `fields` read as 0.
    std::vector<uint8_t> header(headerSize, 0);
    const int64_t headerBase = L.baseAdjust(headerClass);
    // Points into `header`, which must not change its size from here on.
    std::vector<std::pair<uint8_t*, uint32_t>> headerFields;  // for swapping
    for (const auto& [name, value] : fields) {
        int64_t off = 0;
        const MemberDesc* m = findMemberChain(L.classes, "PClusterHeader", name, &off);
        if (!m) continue;
        uint32_t es = L.recordSize(*m);
        int64_t at = headerBase + off;
        // The limit of 8 is the size of the value copied below; a larger member would read past
        // it.
        if (at < 0 || at + es > int64_t(headerSize) || es > 8) {
            error = "header member " + Q(name) + " outside the header";
            return false;
        }
        uint64_t v = value;
        std::memcpy(header.data() + at, &v, es);
        headerFields.push_back({header.data() + at, es});
    }
    // Word n must lie at byte 4 * n: the marker at 0, the size at 4, the namespace size at 8 and
    // the platform at 12. This guards against a header class of the description that moves them.
    for (uint32_t fixedWord : {0u, 1u, 2u, 3u}) {
        // Marker, size, namespace size and platform are read at fixed places.
        const char* names[4] = {"m_kavexMarker", "m_size", "m_packedNamespaceSize", "m_platformID"};
        int64_t off = 0;
        const MemberDesc* m = findMemberChain(L.classes, "PClusterHeader", names[fixedWord], &off);
        if (!m || headerBase + off != int64_t(4 * fixedWord) || L.recordSize(*m) != 4) {
            error = std::string("header member ") + names[fixedWord] + " must be a 32-bit word at byte " +
                    std::to_string(4 * fixedWord);
            return false;
        }
    }

    // Swapping waits until here because the steps above compute with the host's byte order. Inside
    // the block the list headers go last, as the array step still reads their sizes.
    if (desc.bigEndian) {
        for (auto& [p, n] : headerFields) std::reverse(p, p + n);
        PackedNamespace::swapFromNative(ns.data(), uint32_t(ns.size()));
        uint8_t* lo = data.data();
        uint8_t* hi = data.data() + data.size();
        for (uint32_t i = 0; i < listCount; ++i) {
            const ClassDesc& d = L.classes[listClass[i]];
            uint8_t* objects = data.data() + offsets[i];
            // Covers the counted objects; bytes behind them in a header list are reached through
            // its children.
            for (uint32_t o = 0; o < desc.lists[i].count; ++o)
                if (!L.swapObject(listClass[i], objects + size_t(o) * d.size + L.baseAdjust(listClass[i]), lo, hi, 0)) {
                    error = L.error;
                    return false;
                }
            // Children of header objects by their type or class.
            for (const auto& ch : desc.lists[i].children) {
                // The bytes of an ignored child stay as they were given.
                if (ch.flags & kChildFlagIgnore) continue;
                // Child offsets count from the object's base within its block, not from the start
                // of the block.
                uint8_t* p = objects + d.offsetToBaseInAllocatedBlock + ch.offset;
                if (!L.swapElements(ch.type, p, ch.count, lo, hi)) {
                    error = L.error;
                    return false;
                }
            }
        }
        // Array data of basic element types.
        for (const auto& f : desc.arrayFixups) {
            uint32_t record = 0;
            const MemberDesc* m = nullptr;
            if (f.member.offset >= 0) {
                // Offsets count from the object's base.
                const uint32_t c = listClass[f.list];
                // memberAtOffset counts from the class's record start, so the base offset is
                // added.
                m = L.memberAtOffset(c, f.member.offset + int64_t(int32_t(L.classes[c].offsetToBase)));
            } else if (L.resolveMember(listClass[f.list], f.member, &record)) {
                const uint32_t c = listClass[f.list];
                // A path such as "a.b" was turned into the offset form and needs the same
                // correction; a plain name is a record index.
                m = (record & kMemberRefOffsetBit)
                        ? L.memberAtOffset(c, int64_t(record & ~kMemberRefOffsetBit) + int32_t(L.classes[c].offsetToBase))
                        : L.memberByRecord(record);
            }
            if (!m || L.findClass(m->type)) continue;
            // Array data follows the objects of its list: with the list at 32, 64 bytes of objects
            // and a data offset of 8, the elements start at 104.
            uint8_t* p = data.data() + offsets[f.list] + headers[f.list].m_objectsSize + f.dataOffset;
            if (!L.swapElements(m->type, p, f.count, lo, hi)) {
                error = L.error;
                return false;
            }
        }
        // These tables are appended as they stand further down, so their words are turned over
        // here.
        for (auto& w : userTable) w = SwapU32(w);
        for (auto& w : childCounts) w = SwapU32(w);
        for (auto& w : childWords) w = SwapU32(w);
        for (auto& h : headers) SwapInstanceListHeader(h);
    }

    // The header holds sizes and counts but no section offsets, so a section's place follows from
    // the lengths of those in front of it. The order below is part of the format.
    out.clear();
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), ns.begin(), ns.end());
    const uint8_t* hb = reinterpret_cast<const uint8_t*>(headers.data());
    // The headers are copied from memory at 36 bytes each, so PInstanceListHeader must have
    // exactly that size, without padding.
    out.insert(out.end(), hb, hb + 36 * size_t(listCount));
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), userData.begin(), userData.end());
    for (uint32_t w : userTable) appendU32(out, w);
    for (uint32_t w : childCounts) appendU32(out, w);
    for (uint32_t w : childWords) appendU32(out, w);
    out.insert(out.end(), packedPA.begin(), packedPA.end());
    out.insert(out.end(), packedP.begin(), packedP.end());
    out.insert(out.end(), packedA.begin(), packedA.end());
    out.insert(out.end(), desc.indexData.begin(), desc.indexData.end());
    out.insert(out.end(), desc.vertexData.begin(), desc.vertexData.end());
    out.insert(out.end(), desc.textureData.begin(), desc.textureData.end());
    return true;
}

// Gives no reason for a failure, and `bytes` keeps its content then.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string text;
    if (!kxplat::ReadRegularFile(path, text)) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

// On failure the reason is left in `error`.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return kxplat::WriteFileAtomically(path, bytes.data(), bytes.size(), &error);
}

// For callers that need the result alone; the message is dropped.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    return WriteFile(path, bytes, error);
}

}  // namespace kxcw
