// Packed fixup sections: the group encoding of pointer, array and
// pointer-array fixups. Decoders check every byte and count against their
// buffers; packers choose the smallest kind for each group.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Kavex/Serialization/PClusterFormat.h"

namespace Kavex::PSerialization::PBinary::PInternal {

// Group kinds.
constexpr uint8_t kKindEveryObject = 0;
constexpr uint8_t kKindSubgroups = 1;
constexpr uint8_t kKindListed = 2;
constexpr uint8_t kKindAllBut = 3;
constexpr uint8_t kKindBitmap = 4;
constexpr uint8_t kKindExplicit = 5;
constexpr uint8_t kKindRun = 6;
constexpr uint8_t kKindInvalid = 7;
// Presence flags.
// 0x08: array fixups: element counts absent; pointer fixups: array indices absent.
constexpr uint8_t kFlagNoCounts = 0x08;
constexpr uint8_t kFlagNoUserFixups = 0x10;
constexpr uint8_t kFlagGroupTargetList = 0x20;
constexpr uint8_t kFlagNoTargetOffsets = 0x40;

// Decode one section. `out` has room for `outCount` records, which must be
// exactly the sum of the lists' counts; the groups of each list must produce
// exactly its count without leaving the section. 0, or 6 for malformed data.
PResult unpackArrayFixups(PArrayFixup* out, uint32_t outCount, const uint8_t* bytes, uint32_t size,
                          const PInstanceListHeader* lists, uint32_t listCount, bool usePointerArrayCounts);
PResult unpackPointerFixups(PPointerFixup* out, uint32_t outCount, const uint8_t* bytes, uint32_t size,
                            const PInstanceListHeader* lists, uint32_t listCount);

// A selection of object indices out of N.
class PPartialIndexList {
public:
    PPartialIndexList(uint32_t n, uint32_t selectedCount);
    void add(uint32_t index);
    // Explicit-entries cost A and value-set cost B; gives kind 2, 3, 4, 5 or 6.
    uint32_t selectPackType(uint32_t explicitCost, uint32_t valueCost);
    void packInclusiveList(std::vector<uint8_t>& out) const;
    void packExclusiveList(std::vector<uint8_t>& out) const;
    void packStrided(std::vector<uint8_t>& out) const;
    void packBitmap(std::vector<uint8_t>& out) const;

    uint32_t listedBytes() const { return m_listedBytes; }
    bool hasDuplicates() const { return m_duplicates; }
    uint32_t runStart() const { return m_runStart; }
    uint32_t runStride() const { return m_runStride; }
    uint32_t runLength() const { return m_runLength; }

private:
    uint32_t indexBytes(uint32_t index) const;
    void writeIndex(std::vector<uint8_t>& out, uint32_t index) const;

    uint32_t m_n;
    uint32_t m_selected;
    std::vector<uint8_t> m_bitmap;
    std::set<uint32_t> m_indices;
    uint32_t m_listedBytes = 0;
    uint32_t m_runStart = 0, m_runStride = 0, m_runLength = 0;
    bool m_duplicates = false;
};

// Pack the fixups (records of list 0 first, then list 1, ...; each list's
// count from its header) into `out`, replacing its contents. 0, 6 when the
// records do not add up to the lists' counts, 13 when the output cannot be
// had (`out` is then empty).
PResult packPointerFixups(const PPointerFixup* fixups, uint32_t count, std::vector<uint8_t>& out,
                          const PInstanceListHeader* lists, uint32_t listCount);
PResult packArrayFixups(const PArrayFixup* fixups, uint32_t count, std::vector<uint8_t>& out,
                        const PInstanceListHeader* lists, uint32_t listCount, bool usePointerArrayCounts);

}  // namespace Kavex::PSerialization::PBinary::PInternal
