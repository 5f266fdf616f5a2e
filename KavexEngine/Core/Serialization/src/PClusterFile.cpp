// Structural reading and validation of cluster files.
#include "Kavex/Serialization/PClusterFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Kavex/Serialization/PElementConverter.h"
#include "Kavex/Serialization/PFixupCodec.h"
#include "Kavex/Serialization/PNamespaceMemo.h"

namespace Kavex::PSerialization::PBinary {

using PInternal::PInstanceListHeader;

namespace {

// Bytes left in the stream; UINT64_MAX when it cannot tell.
uint64_t bytesLeft(const PStreamReader& s) { return s.bytesRemaining(); }

// Indexed by the numeric value of PClusterSection, so the entries must stay in the enumerator
// order. A new section needs its text at the matching place, or every later message shifts by one.
const char* const kSectionActivities[] = {
    "reading the header",
    "reading the packed namespace",
    "reading the instance list headers",
    "reading the object data",
    "reading the user fixup data",
    "reading the user fixup table",
    "reading the header class counts",
    "reading the header class children",
    "reading the pointer-array fixups",
    "reading the pointer fixups",
    "reading the array fixups",
    "checking the fixups",
    "reading the GL data",
};

// Position f names the 32-bit word at byte 4 * f of PClusterHeader: m_platformID is entry 3, at
// byte 12. FindClusterHeaderLayout searches for these names, and ApplyClusterHeaderLayout writes
// the value found for entry f to word f, so the order must follow the struct.
const char* const kHeaderFieldNames[21] = {
    "m_kavexMarker",         "m_size",                   "m_packedNamespaceSize",   "m_platformID",
    "m_instanceListCount",   "m_arrayFixupSize",         "m_arrayFixupCount",       "m_pointerFixupSize",
    "m_pointerFixupCount",   "m_pointerArrayFixupSize",  "m_pointerArrayFixupCount", "m_pointersInArraysCount",
    "m_userFixupCount",      "m_userFixupDataSize",      "m_totalDataSize",         "m_headerClassInstanceCount",
    "m_headerClassChildCount", "m_physicsEngineID",      "m_indexBufferSize",       "m_vertexBufferSize",
    "m_maxTextureBufferSize"};
}  // namespace

// Ids below typeCount() are basic types, typeCount() itself names nothing, and classes follow from
// typeCount() + 1. With 10 types and 3 classes, ids 0 to 9 are types, 10 gives 0 and 11 to 13 are
// classes 0 to 2. A result of 0 means the size is unknown.
uint32_t memberElementSize(const PackedNamespace& ns, uint32_t m) {
    uint32_t id = ns.memberWord(m, 1);
    if (id < ns.typeCount()) {
        PInternal::PBasicType t;
        return PInternal::BasicTypeFromName(ns.typeName(id), &t) ? PInternal::BasicTypeSize(t) : 0;
    }
    if (id > ns.typeCount() && id - ns.typeCount() <= ns.classCount()) return ns.classFileSize(id - ns.typeCount() - 1);
    return 0;
}

// Always reads 84 bytes first, then uses m_size to sort out where the header really ends. On
// success the stream stands just past the namespace. A header of 84 bytes is left in native byte
// order, while one of another size keeps the file's order until ApplyClusterHeaderLayout picks its
// fields out by name.
PResult readClusterHeader(PStreamReader& stream, PClusterHeader& header, PNamespaceBuffer& packedNamespace,
                          std::vector<uint8_t>& longHeader, bool* swapped, uint32_t* headerSize,
                          bool checkPlatform, PClusterSection* section) {
    PClusterSection unused;
    if (!section) section = &unused;
    *section = PClusterSection::Header;
    if (PResult r = stream.readExact(&header, kClusterHeaderSize)) return r;
    *swapped = false;
    if (header.m_kavexMarker != kClusterMagic) {
        // The marker tells the byte order: if it matches only after the words are swapped, the
        // file was written in the other order. If it matches neither way, this is no cluster.
        SwapClusterHeaderWords(&header, kClusterHeaderSize);
        if (header.m_kavexMarker != kClusterMagic) return kResultCorruptData;
        *swapped = true;
    }
    // The flag only decides whether a wrong platform is caught this early;
    // ApplyClusterHeaderLayout tests it again once the fields are in place.
    if (checkPlatform && header.m_platformID != GetPlatformID()) return kResultCorruptData;
    const uint32_t nsSize = header.m_packedNamespaceSize;
    if (nsSize == 0) return kResultCorruptData;
    // Size and namespace size are kept in locals because the swap back below may leave the
    // header's own words in the file's byte order.
    const uint32_t size = header.m_size;
    *headerSize = size;
    *section = PClusterSection::Namespace;
    uint32_t already = 0;
    if (size != kClusterHeaderSize) {
        // Undoes the word swap. In another layout fields may not be 4 bytes wide, so each must be
        // reversed by its own width later, and with a short header the last bytes belong to the
        // namespace, which is swapped as a whole at the end.
        if (*swapped) SwapClusterHeaderWords(&header, kClusterHeaderSize);
        if (size < kClusterHeaderSize) {
            // A short header means the first read ran into the namespace. With a size of 80, the
            // last 4 of the 84 bytes are the first 4 of the namespace.
            already = kClusterHeaderSize - size;
            // Keeps nsSize - already from wrapping around below.
            if (nsSize < already) return kResultCorruptData;
        } else if (uint64_t(size - kClusterHeaderSize) > bytesLeft(stream)) {
            *section = PClusterSection::Header;
            return kResultUnspecified;
        }
    }
    if (uint64_t(nsSize - already) > bytesLeft(stream)) return kResultUnspecified;
    if (size > kClusterHeaderSize) {
        // Its bytes first (they grow as they arrive from a stream that cannot
        // tell its size), then the 84 read before them.
        *section = PClusterSection::Header;
        std::vector<uint8_t> tail;
        if (PResult r = readGrowing(stream, tail, size - kClusterHeaderSize)) return r;
        // longHeader is filled only for headers above 84 bytes; for the others
        // ApplyClusterHeaderLayout reads from the header struct itself.
        longHeader.assign(size, 0);
        std::memcpy(longHeader.data(), &header, kClusterHeaderSize);
        std::memcpy(longHeader.data() + kClusterHeaderSize, tail.data(), tail.size());
        *section = PClusterSection::Namespace;
    }
    if (bytesLeft(stream) != UINT64_MAX) {
        // The stream holds them (checked above): read in place.
        packedNamespace.resizeForRead(nsSize);
        // Moves the namespace bytes that came in with the header to the front; they start at
        // offset size within the 84 bytes.
        if (already) std::memcpy(packedNamespace.data(), reinterpret_cast<uint8_t*>(&header) + size, already);
        if (nsSize > already)
            if (PResult r = stream.readExact(packedNamespace.data() + already, nsSize - already)) return r;
    } else {
        // The bytes first: read blind, a size the stream cannot back costs
        // no more than what arrives.
        std::vector<uint8_t> rest;
        if (PResult r = readGrowing(stream, rest, nsSize - already)) return r;
        packedNamespace.resize(nsSize);
        if (already) std::memcpy(packedNamespace.data(), reinterpret_cast<uint8_t*>(&header) + size, already);
        if (!rest.empty()) std::memcpy(packedNamespace.data() + already, rest.data(), rest.size());
    }
    // Must wait until both pieces are joined, since the swap works on the namespace as one block.
    if (*swapped) PackedNamespace::swapToNative(packedNamespace.data(), nsSize);
    return kResultOk;
}

// Finds and applies the layout in one go, for when no memo is at hand to supply a layout found
// earlier.
PResult convertClusterHeaderByName(uint32_t headerSize, PClusterHeader& header, const std::vector<uint8_t>& longHeader,
                                   const PackedNamespace& ns, bool swapped) {
    return ApplyClusterHeaderLayout(FindClusterHeaderLayout(ns), headerSize, header, longHeader, swapped);
}

// Works out where the file's own PClusterHeader class keeps each of the 21 fields. The result
// depends on the namespace alone, so it can be kept and applied to other files with the same
// namespace. A field the class lacks keeps size 0, which ApplyClusterHeaderLayout takes as absent.
PClusterHeaderLayout FindClusterHeaderLayout(const PackedNamespace& ns) {
    PClusterHeaderLayout layout;
    int32_t cls = ns.findClass("PClusterHeader");
    if (cls < 0) {
        layout.status = kResultNotFound;
        return layout;
    }
    // Offsets of every class of the chain from the header's start.
    uint32_t top = static_cast<uint32_t>(cls);
    // Signed, because word 5 can exceed word 6; a field that ends up before the header's start is
    // refused below.
    const int64_t topBase = int64_t(ns.classWord(top, 6)) - int64_t(ns.classWord(top, 5));
    // One walk up the chain: each field takes the first member of its name,
    // the class's own members before its parents'.
    size_t nameLengths[21];
    for (uint32_t f = 0; f < 21; ++f) nameLengths[f] = std::strlen(kHeaderFieldNames[f]);
    bool found[21] = {};
    uint32_t left = 21;
    uint32_t c = top;
    int64_t base = topBase;
    // The depth limit ends the walk even if the parent links form a ring: a chain without repeats
    // cannot have more classes than classCount().
    for (uint32_t depth = 0; depth <= ns.classCount() && left > 0; ++depth) {
        const uint32_t first = ns.firstMemberOfClass(c);
        for (uint32_t m = first; m < first + ns.classWord(c, 3) && left > 0; ++m) {
            const char* n = ns.memberName(m);
            if (!n) continue;
            const size_t length = std::strlen(n);
            uint32_t f = 0;
            // Entries already found are passed over, so a parent's member with the same name
            // cannot replace the one of the derived class. Comparing lengths first also keeps
            // memcmp within both strings.
            while (f < 21 && (found[f] || nameLengths[f] != length || std::memcmp(n, kHeaderFieldNames[f], length) != 0))
                ++f;
            if (f == 21) continue;
            found[f] = true;
            --left;
            const uint32_t esize = ns.memberWord(m, 3);
            const int64_t at = base + int64_t(ns.memberWord(m, 2));
            // ApplyClusterHeaderLayout copies each value through a 16-byte buffer, so the upper
            // limit here and that buffer must change together.
            if (esize == 0 || esize > 16 || at < 0) {
                layout.status = kResultCorruptData;
                return layout;
            }
            PClusterHeaderLayout::Field& field = layout.fields[f];
            field.at = at;
            field.size = esize;
            PInternal::PBasicType from;
            const uint32_t id = ns.memberWord(m, 1);
            // Values of 4 bytes are copied as they are. Another width needs a converter to UInt32,
            // looked up only if the named basic type has the very size the member states. Without
            // a converter the field keeps its default.
            if (esize != 4 && id < ns.typeCount() && PInternal::BasicTypeFromName(ns.typeName(id), &from) &&
                PInternal::BasicTypeSize(from) == esize)
                field.convert = PInternal::FindValueConverter(from, PInternal::PBasicType::UInt32);
        }
        // The parent is stored as its index plus one, with 0 for none: a value of 3 leads to class
        // 2.
        uint32_t super = ns.classWord(c, 0);
        if (super == 0) break;
        // Word 4 places the parent within the current class, so it is added before c moves up;
        // base then stays measured from the header's start.
        base += int64_t(ns.classWord(c, 4));
        c = super - 1;
    }
    // Native means that field f is 4 bytes wide at byte 4 * f, up to m_maxTextureBufferSize at
    // byte 80. One missing or moved field is enough to force the copy by name.
    layout.native = true;
    for (uint32_t f = 0; f < 21; ++f)
        if (layout.fields[f].size != 4 || layout.fields[f].at != int64_t(4 * f)) layout.native = false;
    return layout;
}

// Rebuilds the header from the file's bytes by means of the layout, and leaves the caller's header
// untouched when the layout or a field's range is bad. The header and longHeader must be as
// readClusterHeader left them.
PResult ApplyClusterHeaderLayout(const PClusterHeaderLayout& layout, uint32_t headerSize, PClusterHeader& header,
                                 const std::vector<uint8_t>& longHeader, bool swapped) {
    if (layout.status != kResultOk) return layout.status;
    const bool inPlace = headerSize == kClusterHeaderSize;
    // The struct already holds the right words in native order, so only the platform is left to
    // check.
    if (inPlace && layout.native) return header.m_platformID != GetPlatformID() ? kResultCorruptData : kResultOk;
    // Source bytes as the file lays them out.
    const bool isLong = headerSize > kClusterHeaderSize;
    const uint8_t* src = isLong ? longHeader.data() : reinterpret_cast<const uint8_t*>(&header);
    // For a short header this stops at headerSize, so the namespace bytes behind it in the struct
    // are never taken for fields. At size 80, a 4-byte field at 80 would end at 84 and is refused.
    const uint64_t srcSize = isLong ? longHeader.size() : headerSize;
    const bool swapValues = swapped && !inPlace;  // an 84-byte header was swapped already

    // Built apart from the header because src may point into that same header, and writing there
    // would destroy bytes of fields still to be read.
    PClusterHeader result;  // defaults: magic, 84, zeros
    uint32_t* fields = reinterpret_cast<uint32_t*>(&result);
    for (uint32_t f = 0; f < 21; ++f) {
        const PClusterHeaderLayout::Field& field = layout.fields[f];
        if (field.size == 0) continue;
        if (uint64_t(field.at) + field.size > srcSize) return kResultCorruptData;
        uint8_t value[16];
        std::memcpy(value, src + field.at, field.size);
        if (swapValues) std::reverse(value, value + field.size);
        if (field.size == 4) {
            std::memcpy(&fields[f], value, 4);
        } else if (field.convert) {
            uint8_t out[4];
            field.convert(value, out);
            std::memcpy(&fields[f], out, 4);
        }
    }
    header = result;
    if (header.m_platformID != GetPlatformID()) return kResultCorruptData;
    return kResultOk;
}

// Checks each list against its class and lays the lists end to end in the object data, with the
// start of each going to offsets if wanted. The namespace must have been validated before. The
// lists may end before m_totalDataSize but not run past it.
PResult validateListHeaders(const PClusterHeader& header, const PackedNamespace& ns, const PInstanceListHeader* lists,
                            uint32_t listCount, std::vector<uint32_t>* offsets) {
    uint64_t offset = 0;
    if (offsets) offsets->assign(listCount, 0);
    for (uint32_t i = 0; i < listCount; ++i) {
        const PInstanceListHeader& h = lists[i];
        // Class ids count from 1. Subtracting 1u turns 0 into the largest value, so one comparison
        // refuses both 0 and ids that are too high.
        if (h.m_classID - 1u >= ns.classCount()) return kResultCorruptData;
        uint32_t c = h.m_classID - 1;
        uint64_t objects = uint64_t(h.m_count) * ns.classFileSize(c);
        bool headerClass = (ns.classWord(c, 7) & kClassFlagHeader) != 0;
        // Ordinary lists hold exactly count times the class size: 4 objects of 32 bytes need
        // m_objectsSize 128. A header-class list has at most one object and may be larger than it,
        // as its children lie in the same bytes; validateFixups checks those.
        if (headerClass ? (objects > h.m_objectsSize || h.m_count > 1) : objects != h.m_objectsSize)
            return kResultCorruptData;
        if (uint64_t(h.m_objectsSize) + h.m_arraysSize > h.m_size) return kResultCorruptData;
        if (offset % ns.classAlignment(c)) return kResultCorruptData;
        // The cast loses nothing: offset is either 0 or was held to the 32-bit m_totalDataSize in
        // the previous round.
        if (offsets) (*offsets)[i] = static_cast<uint32_t>(offset);
        offset += h.m_size;
        if (offset > header.m_totalDataSize) return kResultCorruptData;
    }
    return validateListCounts(header, lists, listCount);
}

// Makes the lists' counts agree with the header's totals. Later steps rely on it: the fixup arrays
// are sized by the header's totals but walked by the lists' counts. The sums are 64-bit, so a
// wrapped total cannot pass as a match.
PResult validateListCounts(const PClusterHeader& header, const PInstanceListHeader* lists, uint32_t listCount) {
    uint64_t pointersInArrays = 0, arrayFixups = 0, pointerFixups = 0, pointerArrayFixups = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        const PInstanceListHeader& h = lists[i];
        pointersInArrays += h.m_pointersInArraysCount;
        arrayFixups += h.m_arrayFixupCount;
        pointerFixups += h.m_pointerFixupCount;
        pointerArrayFixups += h.m_pointerArrayFixupCount;
    }
    if (pointersInArrays != header.m_pointersInArraysCount || pointersInArrays > kMaxPointersInArrays)
        return kResultCorruptData;
    if (arrayFixups != header.m_arrayFixupCount || pointerFixups != header.m_pointerFixupCount ||
        pointerArrayFixups != header.m_pointerArrayFixupCount)
        return kResultCorruptData;
    // Every fixup fills a slot of an object (or of a pointer array): a count
    // beyond that is not a cluster.
    const uint64_t slots = header.m_totalDataSize / 4 + 1;
    // Pointer fixups get a wider limit because they can also fill the entries of pointer arrays.
    // With 4096 bytes of data and 100 such entries, the limits are 1025 for the array kinds and
    // 1125 for pointers.
    if (arrayFixups > slots || pointerArrayFixups > slots || pointerFixups > slots + pointersInArrays)
        return kResultCorruptData;
    return kResultOk;
}

// Checks that the unpacked fixups stay within the lists, objects and data they refer to. It needs
// the sections read and in native order, and the counts already checked by validateListCounts and
// readClusterFile, since it indexes the arrays by them without further tests.
PResult validateFixups(const PClusterFileSections& file) {
    const PackedNamespace ns = file.packedNamespace.view();
    const uint32_t listCount = static_cast<uint32_t>(file.lists.size());
    const uint32_t userCount = file.header.m_userFixupCount;
    for (uint32_t u = 0; u < userCount; ++u) {
        // Each table entry is three words, and the last two add up to the end of its range in the
        // user fixup data: 16 and 8 need at least 24 bytes there.
        uint64_t end = uint64_t(file.userFixupTable[3 * u + 2]) + file.userFixupTable[3 * u + 1];
        if (end > file.userFixupData.size()) return kResultCorruptData;
    }
    // These run on across all lists, because the fixups of each kind are stored list after list in
    // one array.
    size_t p = 0, a = 0, pa = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        const PInstanceListHeader& h = file.lists[i];
        for (uint32_t k = 0; k < h.m_pointerFixupCount; ++k, ++p) {
            const PPointerFixup& f = file.pointerFixups[p];
            if (f.objectIndex >= h.m_count) return kResultNotFound;
            // An index below userCount marks a pointer resolved through the user fixup table, so
            // its target list and object are not looked at.
            if (f.userFixup < userCount) continue;
            if (f.targetList >= listCount || f.targetObject >= file.lists[f.targetList].m_count)
                return kResultNotFound;
        }
        // Adds up over the whole list, since its pointer arrays share the m_pointersInArraysCount
        // entries.
        uint64_t slots = 0;
        for (uint32_t k = 0; k < h.m_pointerArrayFixupCount; ++k, ++pa) {
            const PArrayFixup& f = file.pointerArrayFixups[pa];
            if (f.objectIndex >= h.m_count) return kResultNotFound;
            slots += f.elementCount;
        }
        if (slots > h.m_pointersInArraysCount) return kResultCorruptData;
        for (uint32_t k = 0; k < h.m_arrayFixupCount; ++k, ++a) {
            const PArrayFixup& f = file.arrayFixups[a];
            if (f.objectIndex >= h.m_count) return kResultNotFound;
            uint32_t elem = 0;
            // With the offset bit set, f.member is not a member index and must not be looked up.
            // elem then stays 0 and only dataOffset is held against the array bytes.
            if (!(f.member & kMemberRefOffsetBit) && f.member < ns.memberCount()) elem = memberElementSize(ns, f.member);
            // With dataOffset 64 and 10 elements of 4 bytes, the list needs at least 104 array
            // bytes.
            if (uint64_t(f.dataOffset) + uint64_t(f.elementCount) * elem > h.m_arraysSize) return kResultCorruptData;
        }
    }
    // Header-class children stay inside their object's bytes.
    uint32_t entry = 0, countIndex = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        uint32_t c = file.lists[i].m_classID - 1;
        // Only header-class lists have an entry in headerClassCounts, so countIndex moves on for
        // those alone.
        if (!(ns.classWord(c, 7) & kClassFlagHeader)) continue;
        uint32_t n = file.headerClassCounts[countIndex++];
        for (uint32_t k = 0; k < n; ++k, ++entry) {
            // Four words per child: type id, offset, flags and element count. The id is numbered
            // as in memberElementSize.
            const uint32_t* e = &file.headerClassChildren[4 * size_t(entry)];
            if (e[2] & kChildFlagIgnore) continue;
            uint32_t id = e[0], elem = 0;
            if (id < ns.typeCount()) {
                PInternal::PBasicType t;
                if (PInternal::BasicTypeFromName(ns.typeName(id), &t)) elem = PInternal::BasicTypeSize(t);
            } else if (id > ns.typeCount() && id - ns.typeCount() <= ns.classCount()) {
                elem = ns.classFileSize(id - ns.typeCount() - 1);
            }
            // The offset counts from word 6 of the class. If that is 16, a child at 32 with 3
            // elements of 8 bytes ends at 72.
            uint64_t end = uint64_t(ns.classWord(c, 6)) + e[1] + uint64_t(e[3]) * elem;
            if (end > file.lists[i].m_objectsSize) return kResultCorruptData;
        }
    }
    return kResultOk;
}

namespace {

template <class Vector>
void emptied(Vector& v, size_t keptBytes) {
    // clear() keeps the capacity, so small buffers are reused by the next read. Swapping with an
    // empty vector is what really gives back a large one.
    v.clear();
    if (v.capacity() * sizeof(typename Vector::value_type) > keptBytes) Vector().swap(v);
}

}  // namespace

// Returns the object to its starting state for another file. keptBytes applies to each vector
// separately, not to their sum.
void PClusterFileSections::clear(size_t keptBytes) {
    header = PClusterHeader();
    headerSize = kClusterHeaderSize;
    swapped = false;
    emptied(packedNamespace.words, keptBytes);
    packedNamespace.size = 0;
    emptied(lists, keptBytes);
    emptied(listOffsets, keptBytes);
    emptied(objectData, keptBytes);
    // Only forgets the pointer; the memory came from the placer and is not released here.
    objectDataPlaced = nullptr;
    emptied(userFixupData, keptBytes);
    emptied(userFixupTable, keptBytes);
    emptied(headerClassCounts, keptBytes);
    emptied(headerClassChildren, keptBytes);
    emptied(packedSizes, keptBytes);
    emptied(pointerArrayFixups, keptBytes);
    emptied(pointerFixups, keptBytes);
    emptied(arrayFixups, keptBytes);
    platformDataStart = 0;
    section = PClusterSection::Header;
    namespaceMemo.reset();
}

// Reads the sections in stream order and checks sizes and counts before relying on them. A file
// object used before should be cleared first, as objectDataPlaced is set only when a placer
// supplies memory. Object data and user fixup data stay in the file's byte order, with
// file.swapped to tell.
PResult readClusterFile(PStreamReader& stream, PClusterFileSections& file, bool checkPlatform,
                        PObjectDataPlacer placer, void* placerContext) {
    std::vector<uint8_t> longHeader;
    // A reference into the file, so that after an early return file.section still names the step
    // that failed, ready for DescribeClusterError.
    PClusterSection& at = file.section;
    if (PResult r = readClusterHeader(stream, file.header, file.packedNamespace, longHeader, &file.swapped,
                                      &file.headerSize, checkPlatform, &at))
        return r;
    const PackedNamespace ns = file.packedNamespace.view();
    if (!ns.isValid()) return kResultCorruptData;
    // A namespace with the records and names of one read before passed the
    // same checks.
    file.namespaceMemo = PInternal::PNamespaceMemo::Find(ns);
    // Only a namespace not met before goes through the full validation. Remember may also give
    // nothing, which is why the header step below has a second path.
    if (!file.namespaceMemo) {
        if (PResult r = ns.validate()) return r;
        file.namespaceMemo = PInternal::PNamespaceMemo::Remember(ns);
    }
    at = PClusterSection::Header;
    if (PResult r = file.namespaceMemo
                        ? ApplyClusterHeaderLayout(file.namespaceMemo->headerLayout(), file.headerSize, file.header,
                                                   longHeader, file.swapped)
                        : convertClusterHeaderByName(file.headerSize, file.header, longHeader, ns, file.swapped))
        return r;
    const PClusterHeader& h = file.header;
    // Comes after the header conversion, as only then do the counts have their final places, and
    // before the first buffer is sized by them.
    if (PResult r = checkSectionSizes(h, bytesLeft(stream), &at)) return r;

    at = PClusterSection::InstanceLists;
    if (PResult r = readGrowing(stream, file.lists, h.m_instanceListCount)) return r;
    if (file.swapped)
        for (auto& l : file.lists) SwapInstanceListHeader(l);
    if (PResult r = validateListHeaders(h, ns, file.lists.data(), h.m_instanceListCount, &file.listOffsets))
        return r;

    // Sizes were checked against the bytes left when the stream knows them;
    // otherwise blocks grow as their bytes arrive.
    const bool sized = bytesLeft(stream) != UINT64_MAX;
    auto readBlock = [&](auto& v, uint32_t n) -> PResult {
        if (!sized) return readGrowing(stream, v, n);
        v.resize(n);
        return n ? stream.readExact(v.data(), n) : kResultOk;
    };
    auto readWords = [&](std::vector<uint32_t>& v, uint64_t words) -> PResult {
        if (!sized) {
            if (PResult r = readGrowing(stream, v, words)) return r;
        } else {
            v.resize(words);
            if (words)
                if (PResult r = stream.readExact(v.data(), static_cast<uint32_t>(4 * words))) return r;
        }
        if (file.swapped)
            for (uint32_t& w : v) w = SwapU32(w);
        return kResultOk;
    };
    at = PClusterSection::ObjectData;
    // The placer is asked only when the stream knows its size and there is data to place. By then
    // the header, namespace, lists and offsets are filled in, but no fixups. If it returns null,
    // the data goes to file.objectData.
    if (uint8_t* place = sized && placer && h.m_totalDataSize ? placer(file, placerContext) : nullptr) {
        file.objectDataPlaced = place;
        if (PResult r = stream.readExact(place, h.m_totalDataSize)) return r;
    } else if (PResult r = readBlock(file.objectData, h.m_totalDataSize)) {
        return r;
    }
    at = PClusterSection::UserFixupData;
    if (PResult r = readBlock(file.userFixupData, h.m_userFixupDataSize)) return r;
    at = PClusterSection::UserFixupTable;
    if (PResult r = readWords(file.userFixupTable, 3ull * h.m_userFixupCount)) return r;
    at = PClusterSection::HeaderClassCounts;
    if (PResult r = readWords(file.headerClassCounts, h.m_headerClassInstanceCount)) return r;
    at = PClusterSection::HeaderClassChildren;
    if (PResult r = readWords(file.headerClassChildren, 4ull * h.m_headerClassChildCount)) return r;

    // One count per header-class list, and the entries they add up to.
    uint32_t headerLists = 0;
    // Subtracting 1 from the class id is sound here because validateListHeaders has already
    // refused ids out of range.
    for (const auto& l : file.lists)
        if (ns.classWord(l.m_classID - 1, 7) & kClassFlagHeader) ++headerLists;
    uint64_t children = 0;
    for (uint32_t c : file.headerClassCounts) children += c;
    if (headerLists != h.m_headerClassInstanceCount || children != h.m_headerClassChildCount)
        return kResultCorruptData;

    std::vector<uint8_t> packed;
    file.packedSizes = {h.m_pointerArrayFixupSize, h.m_pointerFixupSize, h.m_arrayFixupSize};
    const PInstanceListHeader* lists = file.lists.data();
    const uint32_t listCount = h.m_instanceListCount;
    at = PClusterSection::PointerArrayFixups;
    // The packed bytes are read even when the fixup count is 0, so that the stream reaches the
    // next section.
    if (PResult r = readBlock(packed, h.m_pointerArrayFixupSize)) return r;
    file.pointerArrayFixups.resize(h.m_pointerArrayFixupCount);
    // With no fixups of a kind there is nothing to unpack (the lists' counts
    // were checked against the header's).
    if (h.m_pointerArrayFixupCount)
        if (PResult r = PInternal::unpackArrayFixups(file.pointerArrayFixups.data(), h.m_pointerArrayFixupCount,
                                                     packed.data(), h.m_pointerArrayFixupSize, lists, listCount, true))
            return r;
    at = PClusterSection::PointerFixups;
    if (PResult r = readBlock(packed, h.m_pointerFixupSize)) return r;
    file.pointerFixups.resize(h.m_pointerFixupCount);
    if (h.m_pointerFixupCount)
        if (PResult r = PInternal::unpackPointerFixups(file.pointerFixups.data(), h.m_pointerFixupCount, packed.data(),
                                                       h.m_pointerFixupSize, lists, listCount))
            return r;
    at = PClusterSection::ArrayFixups;
    if (PResult r = readBlock(packed, h.m_arrayFixupSize)) return r;
    file.arrayFixups.resize(h.m_arrayFixupCount);
    if (h.m_arrayFixupCount)
        if (PResult r = PInternal::unpackArrayFixups(file.arrayFixups.data(), h.m_arrayFixupCount, packed.data(),
                                                     h.m_arrayFixupSize, lists, listCount, false))
            return r;
    at = PClusterSection::FixupCheck;
    if (PResult r = validateFixups(file)) return r;
    at = PClusterSection::PlatformData;
    // The stream now stands at the index and vertex data, where checkPlatformData expects to
    // start.
    file.platformDataStart = stream.getPosition();
    return kResultOk;
}

// Finds the first section that the remaining bytes cannot cover. With 1000 bytes left, 10 lists
// take 360, and 700 bytes of object data bring the need to 1060, so ObjectData is reported. A
// stream of unknown size passes, and its reads then find the end.
PResult checkSectionSizes(const PClusterHeader& h, uint64_t left, PClusterSection* section) {
    // In stream order: lists, object data, user fixup data and table, header
    // class counts and children, the three packed fixup sections.
    const struct {
        PClusterSection section;
        uint64_t bytes;
    } parts[] = {
        {PClusterSection::InstanceLists, 36ull * h.m_instanceListCount},
        {PClusterSection::ObjectData, h.m_totalDataSize},
        {PClusterSection::UserFixupData, h.m_userFixupDataSize},
        {PClusterSection::UserFixupTable, 12ull * h.m_userFixupCount},
        {PClusterSection::HeaderClassCounts, 4ull * h.m_headerClassInstanceCount},
        {PClusterSection::HeaderClassChildren, 16ull * h.m_headerClassChildCount},
        {PClusterSection::PointerArrayFixups, h.m_pointerArrayFixupSize},
        {PClusterSection::PointerFixups, h.m_pointerFixupSize},
        {PClusterSection::ArrayFixups, h.m_arrayFixupSize},
    };
    uint64_t need = 0;
    for (const auto& p : parts) {
        need += p.bytes;
        if (left != UINT64_MAX && need > left) {
            *section = p.section;
            return kResultUnspecified;
        }
    }
    return kResultOk;
}

// Reads and drops the bytes instead of seeking, so a stream that ends too early is noticed. A size
// of 10000 goes in steps of 4096, 4096 and 1808.
PResult skipBytes(PStreamReader& stream, uint64_t size) {
    uint8_t sink[4096];
    while (size) {
        const uint32_t n = size > sizeof sink ? uint32_t(sizeof sink) : uint32_t(size);
        if (PResult r = stream.readExact(sink, n)) return r;
        size -= n;
    }
    return kResultOk;
}

// Consumes the index and vertex data and, if the stream cannot tell its size, part of the texture
// data too. A caller that wants to load them afterwards must go back to platformDataStart.
PResult checkPlatformData(PStreamReader& stream, const PClusterHeader& h) {
    // Index and vertex data are read whole by the load, then the texture
    // data level by level through a staging buffer of the declared size: no
    // level can be larger than the texture data itself.
    if (PResult r = skipBytes(stream, uint64_t(h.m_indexBufferSize) + h.m_vertexBufferSize)) return r;
    uint64_t texture = bytesLeft(stream);
    if (texture == UINT64_MAX) {
        texture = 0;
        uint8_t sink[4096];
        while (uint32_t n = stream.read(sink, sizeof sink)) {
            texture += n;
            // Enough has been seen to back the declared buffer, so the rest need not be read.
            if (texture >= h.m_maxTextureBufferSize) break;
        }
    }
    return h.m_maxTextureBufferSize > texture ? kResultUnspecified : kResultOk;
}

const char* ClusterSectionActivity(PClusterSection section) {
    const auto i = size_t(section);
    // A value beyond the table gets a general text instead of an out-of-range read.
    return i < sizeof kSectionActivities / sizeof *kSectionActivities ? kSectionActivities[i] : "reading the file";
}

// Joins the cause and the step, as in "the file is cut short (reading the object data)". The size
// checks in this code return kResultUnspecified when bytes are missing, hence its own wording.
std::string DescribeClusterError(PResult result, PClusterSection section) {
    std::string text;
    if (result == kResultUnspecified) {
        text = "the file is cut short";
    } else {
        text = PError::getErrorString(result);
        // The cast is needed because tolower is undefined for negative values other than EOF,
        // which a plain char may hold.
        if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text + " (" + ClusterSectionActivity(section) + ")";
}

}  // namespace Kavex::PSerialization::PBinary
