// Structural reading of a cluster file: every section read, byte-swapped to
// native order and checked against the file and the tables, without the
// run-time reflection. The cluster loader builds on it; the analysis report
// and the fuzz target use it alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kavex/Serialization/PClusterFormat.h"
#include "Kavex/Serialization/PElementConverter.h"
#include "Kavex/Serialization/PStream.h"

namespace Kavex::PSerialization::PBinary {

namespace PInternal {
class PNamespaceMemo;
}

// Limits past which a file is refused as corrupt before anything is sized
// from it: out-of-line pointer slots of one file.
constexpr uint32_t kMaxPointersInArrays = 1u << 24;

// The parts of a cluster file in stream order, and the checks between them:
// where a reader stopped.
enum class PClusterSection : uint8_t {
    Header,
    Namespace,
    InstanceLists,
    ObjectData,
    UserFixupData,
    UserFixupTable,
    HeaderClassCounts,
    HeaderClassChildren,
    PointerArrayFixups,
    PointerFixups,
    ArrayFixups,
    FixupCheck,
    PlatformData,
};

// "reading the header", "reading the pointer fixups", "checking the
// fixups", "reading the GL data", ...
const char* ClusterSectionActivity(PClusterSection section);

// What a failed read of a cluster file means, for people: "the file is cut
// short (reading the pointer fixups)" for a short read (9), else the result
// text of the code and the section.
std::string DescribeClusterError(PResult result, PClusterSection section);

// Storage that bytes read from a stream fill whole: new elements are left
// uninitialised instead of being zeroed first.
template <class T>
struct PReadBufferAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = PReadBufferAllocator<U>;
    };
    PReadBufferAllocator() = default;
    template <class U>
    PReadBufferAllocator(const PReadBufferAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using PReadBuffer = std::vector<uint8_t, PReadBufferAllocator<uint8_t>>;

// Packed-namespace bytes held in 4-byte aligned storage.
struct PNamespaceBuffer {
    std::vector<uint32_t, PReadBufferAllocator<uint32_t>> words;
    uint32_t size = 0;
    uint8_t* data() { return reinterpret_cast<uint8_t*>(words.data()); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(words.data()); }
    void resize(uint32_t bytes) {
        words.assign((size_t(bytes) + 3) / 4, 0);
        size = bytes;
    }
    // Room for `bytes` that a read fills whole: only the padding behind them
    // is zeroed.
    void resizeForRead(uint32_t bytes) {
        words.resize((size_t(bytes) + 3) / 4);
        if (!words.empty()) words.back() = 0;
        size = bytes;
    }
    PackedNamespace view() const { return PackedNamespace(data(), size); }
};

// Reads the header (both byte orders, short and long layouts) and the packed
// namespace, swapped to native order. The header is left as read (in native
// order when its size is 84); `convertClusterHeaderByName` gives the fields.
PResult readClusterHeader(PStreamReader& stream, PClusterHeader& header, PNamespaceBuffer& packedNamespace,
                          std::vector<uint8_t>& longHeader, bool* swapped, uint32_t* headerSize,
                          bool checkPlatform, PClusterSection* section = nullptr);

// Fills `header` from the header bytes as the file lays them out, matching
// the members of the namespace's "PClusterHeader" chain by name (fields the
// file lacks keep their defaults). 19 without that class, 6 for a foreign
// platform or a layout that leaves the header bytes.
PResult convertClusterHeaderByName(uint32_t headerSize, PClusterHeader& header, const std::vector<uint8_t>& longHeader,
                                   const PackedNamespace& ns, bool swapped);

// The same in two steps: where the namespace's "PClusterHeader" chain puts
// each field (worked out once for a namespace), then the fields taken from
// one file's header bytes.
struct PClusterHeaderLayout {
    struct Field {
        int64_t at = 0;     // from the header's start
        uint32_t size = 0;  // 0: the file lacks the field, which keeps its default
        // To 32 bits; null: copied when 4 bytes wide, else left at its default.
        PInternal::PValueConverter convert = nullptr;
    };
    PResult status = kResultOk;  // 19 without the class, 6 for a member no field can take
    Field fields[21];
    // Every field 4 bytes wide where PClusterHeader has it: an 84-byte header
    // read in native order is its own result.
    bool native = false;
};
PClusterHeaderLayout FindClusterHeaderLayout(const PackedNamespace& ns);
PResult ApplyClusterHeaderLayout(const PClusterHeaderLayout& layout, uint32_t headerSize, PClusterHeader& header,
                                 const std::vector<uint8_t>& longHeader, bool swapped);

struct PClusterFileSections {
    PClusterHeader header;
    uint32_t headerSize = kClusterHeaderSize;
    bool swapped = false;
    PNamespaceBuffer packedNamespace;
    std::vector<PInternal::PInstanceListHeader> lists;
    std::vector<uint32_t> listOffsets;  // start of each list in the object data
    PReadBuffer objectData;             // as in the file (object bytes not swapped)
    // Where the object data was read instead, when a placer gave it its
    // final storage (see readClusterFile); null: in objectData.
    uint8_t* objectDataPlaced = nullptr;
    const uint8_t* objectBytes() const { return objectDataPlaced ? objectDataPlaced : objectData.data(); }
    std::vector<uint8_t> userFixupData;
    std::vector<uint32_t> userFixupTable;  // 3 words per entry: type id, length, offset
    std::vector<uint32_t> headerClassCounts;
    std::vector<uint32_t> headerClassChildren;  // 4 words per entry
    std::vector<uint32_t> packedSizes;           // bytes of sections 9, 10, 11
    std::vector<PArrayFixup> pointerArrayFixups;
    std::vector<PPointerFixup> pointerFixups;
    std::vector<PArrayFixup> arrayFixups;
    uint32_t platformDataStart = 0;  // stream position of section 12
    PClusterSection section = PClusterSection::Header;  // where reading stopped
    // What is known of this file's namespace from earlier files (null for a
    // namespace too large to remember).
    std::shared_ptr<PInternal::PNamespaceMemo> namespaceMemo;

    // Back to the state of a new object, every section empty; the vectors
    // keep their storage for the next file read into this one, but for those
    // holding more than `keptBytes`.
    void clear(size_t keptBytes = SIZE_MAX);
};

// Checks the list headers against the namespace and the header: class IDs,
// sizes, the data block, counts. 6 for any mismatch.
PResult validateListHeaders(const PClusterHeader& header, const PackedNamespace& ns,
                            const PInternal::PInstanceListHeader* lists, uint32_t listCount,
                            std::vector<uint32_t>* offsets);

// Checks the fixup and pointer-slot counts of the lists against the header
// and against what the object data can hold (before anything is sized from
// them). 6 for a mismatch.
PResult validateListCounts(const PClusterHeader& header, const PInternal::PInstanceListHeader* lists,
                           uint32_t listCount);

// Checks decoded fixups against the lists and tables: object and target
// indices (19), user fixup entries and array data ranges (6).
PResult validateFixups(const PClusterFileSections& file);

// Storage of `file.header.m_totalDataSize` bytes for the object data, asked
// for once the header and the list headers were read and checked (and only
// when the stream knows that it holds the data); null: read into objectData.
using PObjectDataPlacer = uint8_t* (*)(const PClusterFileSections& file, void* context);

// Reads every section up to the platform data and validates it.
PResult readClusterFile(PStreamReader& stream, PClusterFileSections& file, bool checkPlatform,
                        PObjectDataPlacer placer = nullptr, void* placerContext = nullptr);

// Section sizes of the header that must lie in the stream after the
// packed namespace: 9 when the stream holds fewer bytes (`section` names the
// first section that does not fit); a stream that cannot tell its size is
// read blind (blocks grow as their bytes arrive).
PResult checkSectionSizes(const PClusterHeader& header, uint64_t bytesLeft, PClusterSection* section);

// The GL data after the fixups (the stream stands at its start), checked as
// a load reads it, without keeping it: the index and vertex data must be
// present and the texture staging size (the largest texture level) must not
// exceed the texture data that follows; 9 when the file holds less.
PResult checkPlatformData(PStreamReader& stream, const PClusterHeader& header);

// Reads `count` elements into `v`, growing it only as the bytes arrive, so a
// count that a short stream cannot back costs no more than the stream has.
template <class Vector>
PResult readGrowing(PStreamReader& stream, Vector& v, uint64_t count) {
    using T = typename Vector::value_type;
    constexpr uint64_t kStep = (1u << 16) / sizeof(T);
    v.clear();
    while (v.size() < count) {
        const uint64_t at = v.size(), n = std::min(count - at, std::max(kStep, uint64_t(at)));  // at most doubles
        v.resize(at + n);
        if (PResult r = stream.readExact(v.data() + at, uint32_t(n * sizeof(T)))) return r;
    }
    return kResultOk;
}

// Passes over `size` bytes without keeping them.
PResult skipBytes(PStreamReader& stream, uint64_t size);

// The element size of a member record's type: basic types by name, classes
// by their record; 0 when unknown.
uint32_t memberElementSize(const PackedNamespace& ns, uint32_t memberRecord);

}  // namespace Kavex::PSerialization::PBinary
