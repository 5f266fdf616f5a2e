// Group encoding of the packed fixup sections (decoders and packers).
#include "Kavex/Serialization/PFixupCodec.h"

#include <algorithm>
#include <new>
#include <tuple>

#include "Kavex/Serialization/PSerializationLog.h"

namespace Kavex::PSerialization::PBinary::PInternal {

namespace {

// Packs array and pointer fixups into compact byte groups and unpacks them again. A group covers
// records of one member in one instance list: a byte of kind and flags, the rotated member, then
// object indices and values in the form the kind names. Unpacking runs from unpackSection through
// ListDecoder::decodeGroup, one Reader passing through all lists in turn. Packing sorts a list's
// records, cuts them by member and lets packGroup pick a cheap form with PPartialIndexList. Each
// writer here has a matching reader, so a change to field order, flags or index width must be made
// on both sides.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool byte(uint32_t* v) {
        if (p >= end) return false;
        *v = *p++;
        return true;
    }
    bool varint(uint32_t* v) { return ReadVarint(&p, end, v); }
    // An index takes one byte when the list has fewer than 256 objects and a varint otherwise.
    // PPartialIndexList::writeIndex makes the same choice.
    bool index(uint32_t n, uint32_t* v) { return n < 256 ? byte(v) : varint(v); }
};

struct ArrayTraits {
    using Record = PArrayFixup;
    static constexpr bool kPointer = false;
    static Record initial(uint32_t member, uint32_t /*groupTargetList*/) {
        Record r;
        r.member = member;
        return r;
    }
    static bool readValues(Reader& in, uint32_t flags, Record& r) {
        // With kFlagNoCounts set no count is in the stream, and elementCount keeps the value a new
        // Record has.
        if (!(flags & kFlagNoCounts) && !in.varint(&r.elementCount)) return false;
        return in.varint(&r.dataOffset);
    }
};

struct PointerTraits {
    using Record = PPointerFixup;
    static constexpr bool kPointer = true;
    static Record initial(uint32_t member, uint32_t groupTargetList) {
        Record r;
        r.member = member;
        r.targetList = groupTargetList;
        return r;
    }
    // Mirrors PointerPack::writeValues field by field; a different order would misread everything
    // after it.
    static bool readValues(Reader& in, uint32_t flags, Record& r) {
        uint32_t u = 0;
        if (!(flags & kFlagNoUserFixups)) {
            if (!in.varint(&u)) return false;
            // User fixups are stored plus one so that 0 can mean none: a stored 1 is user fixup 0.
            // When one is present, the target fields are absent from the stream and r keeps what
            // initial gave it.
            if (u != 0) r.userFixup = u - 1;
        }
        if (u == 0) {
            if (!in.varint(&r.targetObject)) return false;
            if (!(flags & kFlagGroupTargetList) && !in.varint(&r.targetList)) return false;
            if (!(flags & kFlagNoTargetOffsets) && !in.varint(&r.targetOffset)) return false;
        }
        if (!(flags & kFlagNoCounts) && !in.varint(&r.arrayIndex)) return false;
        return true;
    }
};

template <class Traits>
struct ListDecoder {
    using Record = typename Traits::Record;
    // Held by reference, so the next list's decoder carries on at the byte where this one stopped.
    Reader& in;
    Record* out;
    uint32_t count;  // records this list must produce
    uint32_t produced = 0;
    uint32_t n;  // objects of the list

    // Used when a subgroup shares one value set: the set has been read into proto already, so no
    // input is consumed.
    bool emit(const Record& proto, uint32_t object) {
        if (produced >= count) return false;
        Record r = proto;
        r.objectIndex = object;
        out[produced++] = r;
        return true;
    }
    // Used when each object has its own values, which are read from the stream at the moment its
    // record is made.
    bool emitRead(const Record& proto, uint32_t flags, uint32_t object) {
        if (produced >= count) return false;
        Record r = proto;
        if (!Traits::readValues(in, flags, r)) return false;
        r.objectIndex = object;
        out[produced++] = r;
        return true;
    }
    uint32_t remaining() const { return count - produced; }

    // Reads `c` listed indices (bounded by the bytes left).
    bool readIndices(uint32_t c, std::vector<uint32_t>& v) {
        v.clear();
        // Comparing with the bytes left also keeps a corrupt count from causing a huge reserve
        // below.
        if (c > static_cast<uint32_t>(in.end - in.p)) return false;  // at least one byte each
        v.reserve(c);
        for (uint32_t i = 0; i < c; ++i) {
            uint32_t x;
            if (!in.index(n, &x)) return false;
            v.push_back(x);
        }
        return true;
    }
    // Reads the excluded indices of an all-but selection: ascending, below N.
    bool readExcluded(std::vector<uint32_t>& v) {
        uint32_t k;
        // Keeping k at or below n means that the callers' n - idx.size() cannot wrap.
        if (!in.varint(&k) || k > n || !readIndices(k, v)) return false;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] >= n) return false;
            // Strict ascent is what lets the callers skip exclusions with a single cursor: for n =
            // 5 and exclusions 1 and 3 they emit 0, 2 and 4. A repeated or unordered index would
            // never match and would stall that cursor.
            if (i > 0 && v[i] <= v[i - 1]) return false;
        }
        return true;
    }
    // Visits the selected indices of a bitmap; false when the bytes run out.
    bool readBitmap(const uint8_t** bits, uint32_t* selected) {
        // Computed in 64 bits, since adding 7 to an n near the 32-bit limit would wrap to a tiny
        // size.
        uint64_t bytes = (uint64_t(n) + 7) / 8;
        if (bytes > static_cast<uint64_t>(in.end - in.p)) return false;
        *bits = in.p;
        // The whole bitmap is stepped over before any value is read, because the values follow it.
        in.p += bytes;
        uint32_t s = 0;
        for (uint64_t i = 0; i < bytes; ++i) {
            uint8_t b = (*bits)[i];
            // Padding bits of the last byte must not count: n = 10 takes two bytes, and the second
            // is masked with 0x03. forEachBit drops the same bits with its i < n test, so count
            // and visits agree.
            if (i == bytes - 1 && (n & 7)) b &= static_cast<uint8_t>((1u << (n & 7)) - 1);
            s += static_cast<uint32_t>(__builtin_popcount(b));
        }
        *selected = s;
        return true;
    }
    template <class F>
    static void forEachBit(const uint8_t* bits, uint32_t n, F&& f) {
        for (uint64_t byte = 0; byte < (uint64_t(n) + 7) / 8; ++byte) {
            uint8_t b = bits[byte];
            while (b) {
                uint32_t bit = static_cast<uint32_t>(__builtin_ctz(b));
                // Clears the lowest set bit, so the inner loop runs once per set bit and yields
                // indices in ascending order.
                b &= static_cast<uint8_t>(b - 1);
                uint64_t i = byte * 8 + bit;
                if (i < n) f(static_cast<uint32_t>(i));
            }
        }
    }

    // Decodes one group and appends its records. False means that the bytes ran out or that the
    // group would not fit the list, and unpackSection reports it as corrupt data.
    bool decodeGroup() {
        uint32_t g, rawMember;
        if (!in.byte(&g) || !in.varint(&rawMember)) return false;
        // The low three bits are the kind and the upper five the flags, as packGroup joins them in
        // its last step.
        const uint32_t kind = g & 7, flags = g & 0xF8;
        uint32_t groupTargetList = 0;
        // The shared target list sits between member and selection, where PointerPack::flagsFor
        // puts it.
        if (Traits::kPointer && (flags & kFlagGroupTargetList) && !in.varint(&groupTargetList)) return false;
        const Record proto = Traits::initial(RotateRight1(rawMember), groupTargetList);
        std::vector<uint32_t> idx;
        switch (kind) {
            case kKindEveryObject:
                // Checked before the loop, so a group too large for the list is rejected before
                // any of its records is written.
                if (n > remaining()) return false;
                for (uint32_t i = 0; i < n; ++i)
                    if (!emitRead(proto, flags, i)) return false;
                return true;
            case kKindSubgroups: {
                if (n > remaining()) return false;
                // The subgroups together must yield exactly n records, and they end by that count,
                // as no number of subgroups is stored.
                uint32_t groupEnd = produced + n;
                while (produced < groupEnd) {
                    uint32_t s;
                    if (!in.byte(&s)) return false;
                    Record shared = proto;
                    // The shared values come before the selection here, while in the other kinds
                    // they follow the indices. packGroup writes subgroups in this same order.
                    if (!Traits::readValues(in, flags, shared)) return false;
                    auto emitShared = [&](uint32_t object) { return produced < groupEnd && emit(shared, object); };
                    if (s == kKindListed) {
                        uint32_t c;
                        if (!in.varint(&c) || !readIndices(c, idx)) return false;
                        for (uint32_t x : idx)
                            if (!emitShared(x)) return false;
                    } else if (s == kKindAllBut) {
                        if (!readExcluded(idx)) return false;
                        if (n - idx.size() > groupEnd - produced) return false;
                        size_t e = 0;
                        for (uint32_t i = 0; i < n; ++i) {
                            if (e < idx.size() && idx[e] == i) {
                                ++e;
                                continue;
                            }
                            if (!emitShared(i)) return false;
                        }
                    } else if (s == kKindBitmap) {
                        const uint8_t* bits;
                        uint32_t selected;
                        if (!readBitmap(&bits, &selected) || selected > groupEnd - produced) return false;
                        // The result of emitShared can be ignored: selected was checked against
                        // the room left, and exactly that many bits are visited.
                        forEachBit(bits, n, [&](uint32_t i) { emitShared(i); });
                    } else if (s == kKindRun) {
                        uint32_t start, stride, c;
                        if (!in.varint(&start) || !in.varint(&stride) || !in.varint(&c)) return false;
                        if (c > groupEnd - produced) return false;
                        // Start 2, stride 3 and count 4 select objects 2, 5, 8 and 11.
                        for (uint32_t k = 0; k < c; ++k)
                            if (!emitShared(start + k * stride)) return false;
                    } else {
                        LogPrintf(3, "Unexpected unpacking value for group'%d'\n", int(kKindSubgroups));
                    }
                }
                return true;
            }
            case kKindListed: {
                uint32_t c;
                // All indices come first and then all value sets in the same order, so the indices
                // have to be kept in idx.
                if (!in.varint(&c) || c > remaining() || !readIndices(c, idx)) return false;
                for (uint32_t x : idx)
                    if (!emitRead(proto, flags, x)) return false;
                return true;
            }
            case kKindAllBut: {
                if (!readExcluded(idx) || n - idx.size() > remaining()) return false;
                size_t e = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    if (e < idx.size() && idx[e] == i) {
                        ++e;
                        continue;
                    }
                    if (!emitRead(proto, flags, i)) return false;
                }
                return true;
            }
            case kKindBitmap: {
                const uint8_t* bits;
                uint32_t selected;
                if (!readBitmap(&bits, &selected) || selected > remaining()) return false;
                bool ok = true;
                // forEachBit cannot be stopped, so after a first failure ok makes the remaining
                // visits do nothing.
                forEachBit(bits, n, [&](uint32_t i) { ok = ok && emitRead(proto, flags, i); });
                return ok;
            }
            case kKindExplicit: {
                uint32_t c;
                if (!in.varint(&c) || c > remaining()) return false;
                for (uint32_t k = 0; k < c; ++k) {
                    uint32_t object = 0;
                    // The index is a varint here even in lists below 256 objects, and it is left
                    // out when the list has a single object. Index and values alternate, and an
                    // object may appear more than once.
                    if (n != 1 && !in.varint(&object)) return false;
                    if (!emitRead(proto, flags, object)) return false;
                }
                return true;
            }
            case kKindRun: {
                uint32_t start, stride, c;
                if (!in.varint(&start) || !in.varint(&stride) || !in.varint(&c) || c > remaining()) return false;
                for (uint32_t k = 0; k < c; ++k)
                    if (!emitRead(proto, flags, start + k * stride)) return false;
                return true;
            }
            default:
                LogPrintf(3, "Unexpected unpacking value '%d'\n", int(kind));
                return true;
        }
    }
};

template <class Traits>
PResult unpackSection(typename Traits::Record* out, uint32_t outCount, const uint8_t* bytes, uint32_t size,
                      const PInstanceListHeader* lists, uint32_t listCount,
                      uint32_t (*countOf)(const PInstanceListHeader&)) {
    uint64_t total = 0;
    for (uint32_t i = 0; i < listCount; ++i) total += countOf(lists[i]);
    // The list counts must add up to the output size exactly, since out is divided among the lists
    // by those counts. The sum is 64 bits wide so that it cannot wrap into a false match.
    if (total != outCount) return kResultCorruptData;
    // A null section is accepted when no records are expected, because then no list decodes a
    // group.
    if (outCount != 0 && !bytes) return kResultCorruptData;
    Reader in{bytes, bytes + size};
    uint32_t base = 0;
    for (uint32_t i = 0; i < listCount; ++i) {
        ListDecoder<Traits> dec{in, out + base, countOf(lists[i]), 0, lists[i].m_count};
        // The stream holds no group count; a list ends when its records are complete, and one
        // without records takes no bytes.
        while (dec.produced < dec.count)
            if (!dec.decodeGroup()) return kResultCorruptData;
        base += dec.count;
    }
    return kResultOk;
}

uint32_t arrayCount(const PInstanceListHeader& h) { return h.m_arrayFixupCount; }
uint32_t pointerArrayCount(const PInstanceListHeader& h) { return h.m_pointerArrayFixupCount; }
uint32_t pointerCount(const PInstanceListHeader& h) { return h.m_pointerFixupCount; }

void putVarint(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t tmp[5];
    uint32_t n = WriteVarint(tmp, v);
    out.insert(out.end(), tmp, tmp + n);
}

}  // namespace

PResult unpackArrayFixups(PArrayFixup* out, uint32_t outCount, const uint8_t* bytes, uint32_t size,
                          const PInstanceListHeader* lists, uint32_t listCount, bool usePointerArrayCounts) {
    // Both kinds of array section share one format; the flag only selects the header field that
    // holds each list's record count.
    return unpackSection<ArrayTraits>(out, outCount, bytes, size, lists, listCount,
                                      usePointerArrayCounts ? pointerArrayCount : arrayCount);
}

PResult unpackPointerFixups(PPointerFixup* out, uint32_t outCount, const uint8_t* bytes, uint32_t size,
                            const PInstanceListHeader* lists, uint32_t listCount) {
    return unpackSection<PointerTraits>(out, outCount, bytes, size, lists, listCount, pointerCount);
}

// ---------------------------------------------------------------------------
// Packing

PPartialIndexList::PPartialIndexList(uint32_t n, uint32_t selectedCount)
    : m_n(n), m_selected(selectedCount), m_bitmap((size_t(n) + 7) / 8, 0) {}

// Must give the size that writeIndex produces, or the costs in selectPackType would be wrong.
uint32_t PPartialIndexList::indexBytes(uint32_t index) const { return m_n < 256 ? 1 : VarintLength(index); }

void PPartialIndexList::writeIndex(std::vector<uint8_t>& out, uint32_t index) const {
    if (m_n < 256)
        out.push_back(static_cast<uint8_t>(index));
    else
        putVarint(out, index);
}

// The index must be below n, because it addresses the bitmap directly; packGroup checks this
// beforehand. Index 10 sets bit 0x04 of byte 1.
void PPartialIndexList::add(uint32_t index) {
    uint8_t& byte = m_bitmap[index / 8];
    uint8_t bit = static_cast<uint8_t>(1u << (index % 8));
    // The index set drops repeats, so the bitmap is consulted before the bit is set to remember
    // that one occurred.
    if (byte & bit) m_duplicates = true;
    m_indices.insert(index);
    m_listedBytes += indexBytes(index);
    byte |= bit;
}

// Compares the byte cost of each form and returns the cheapest kind. explicitCost is the full cost
// of the explicit form, valueCost that of the values alone, which the other forms add to their
// selection. It also records the run that packStrided writes, so it must be called before that
// method.
uint32_t PPartialIndexList::selectPackType(uint32_t explicitCost, uint32_t valueCost) {
    uint64_t unlisted = 0;
    for (uint32_t i = 0; i < m_n; ++i)
        if (!m_indices.count(i)) unlisted += indexBytes(i);
    m_runStart = m_runStride = m_runLength = 0;
    if (!m_indices.empty()) {
        auto it = m_indices.begin();
        m_runStart = *it;
        ++it;
        if (it != m_indices.end()) {
            m_runStride = *it - m_runStart;
            m_runLength = 2;
            uint32_t prev = *it;
            // Measures the run from the first index while the gaps stay equal, which relies on
            // m_indices iterating in ascending order. A single index leaves the length at 0 and so
            // never counts as a run.
            for (++it; it != m_indices.end() && *it - prev == m_runStride; ++it) {
                prev = *it;
                ++m_runLength;
            }
        }
    }
    uint32_t kind;
    uint64_t cost;
    const uint64_t a = explicitCost, b = valueCost;
    // Only the explicit form can name an object twice. The run test further down cannot override
    // this, because with repeats the run is shorter than m_selected.
    if (m_duplicates) {
        kind = kKindExplicit;
        cost = a;
    } else {
        uint64_t e = VarintLength(m_n - m_selected) + b + unlisted;
        uint64_t inc = b + VarintLength(m_selected) + m_listedBytes;
        uint64_t m = b + (uint64_t(m_n) + 7) / 8;
        // The comparisons are strict, so a tie passes to the later form, with explicit last.
        if (e < std::min({inc, m, a})) {
            kind = kKindAllBut;
            cost = e;
        } else if (inc < std::min(m, a)) {
            kind = kKindListed;
            cost = inc;
        } else if (m < a) {
            kind = kKindBitmap;
            cost = m;
        } else {
            kind = kKindExplicit;
            cost = a;
        }
    }
    // A run must cover the whole selection and beat the best cost so far. Objects 5, 10 and 15 of
    // 200 with 6 bytes of values cost 10 listed, 31 as a bitmap and 10 explicit; the tie goes to
    // explicit, and the run wins with 6 + 3 = 9.
    if (m_runLength != 0 && m_runLength == m_selected &&
        b + VarintLength(m_runStart) + VarintLength(m_runStride) + VarintLength(m_runLength) < cost)
        kind = kKindRun;
    return kind;
}

// Indices go out in ascending order, so packGroup must write its values in that order too.
void PPartialIndexList::packInclusiveList(std::vector<uint8_t>& out) const {
    putVarint(out, m_selected);
    for (uint32_t i : m_indices) writeIndex(out, i);
}

void PPartialIndexList::packExclusiveList(std::vector<uint8_t>& out) const {
    // Stores the number of exclusions, not of selected objects; it is correct only if no index was
    // added twice.
    putVarint(out, m_n - m_selected);
    for (uint32_t i = 0; i < m_n; ++i)
        if (!m_indices.count(i)) writeIndex(out, i);
}

void PPartialIndexList::packStrided(std::vector<uint8_t>& out) const {
    putVarint(out, m_runStart);
    putVarint(out, m_runStride);
    putVarint(out, m_runLength);
}

void PPartialIndexList::packBitmap(std::vector<uint8_t>& out) const {
    out.insert(out.end(), m_bitmap.begin(), m_bitmap.end());
}

namespace {

struct PointerPack {
    using Record = PPointerFixup;
    // Puts the member first so that packSection can cut the records by member, and the object
    // index last so that equal value sets become neighbours, which the subgroup search in
    // packGroup needs.
    static bool lessBy(const Record& x, const Record& y) {
        auto key = [](const Record& r) {
            uint32_t m = r.member;
            return std::tuple((m & kMemberRefOffsetBit) ? 1u : 0u, m & ~kMemberRefOffsetBit, r.targetObject,
                              r.targetList, r.targetOffset, r.arrayIndex, r.userFixup, r.objectIndex);
        };
        return key(x) < key(y);
    }
    static bool sameValues(const Record& x, const Record& y) {
        return x.targetObject == y.targetObject && x.targetList == y.targetList && x.targetOffset == y.targetOffset &&
               x.arrayIndex == y.arrayIndex && x.userFixup == y.userFixup;
    }
    // Starts with all three omission flags set and clears one as soon as a record needs its field,
    // so a flag means that the whole run can do without it.
    static uint32_t flagsFor(const Record* r, size_t count, std::vector<uint8_t>& out) {
        uint32_t f = kFlagNoUserFixups | kFlagNoCounts | kFlagNoTargetOffsets;
        bool sameList = true;
        for (size_t i = 0; i < count; ++i) {
            if (r[i].userFixup != kNoUserFixup) f &= ~uint32_t(kFlagNoUserFixups);
            if (r[i].arrayIndex != 0) f &= ~uint32_t(kFlagNoCounts);
            if (r[i].targetOffset != 0) f &= ~uint32_t(kFlagNoTargetOffsets);
            if (r[i].targetList != r[0].targetList) sameList = false;
        }
        // Writes the shared list as a side effect, so it has to be called right after the member
        // is written. A single record gains nothing from sharing, hence the minimum of two.
        if (sameList && count >= 2) {
            f |= kFlagGroupTargetList;
            putVarint(out, r[0].targetList);
        }
        return f;
    }
    static void writeValues(std::vector<uint8_t>& out, const Record& r, uint32_t f) {
        uint32_t u = 0;
        if (!(f & kFlagNoUserFixups)) {
            // User fixup 0 goes out as 1 and the absent marker as 0. With a fixup present the
            // target fields are skipped, so unpacking does not bring them back.
            u = r.userFixup == kNoUserFixup ? 0 : r.userFixup + 1;
            putVarint(out, u);
        }
        if (u == 0) {
            putVarint(out, r.targetObject);
            if (!(f & kFlagGroupTargetList)) putVarint(out, r.targetList);
            if (!(f & kFlagNoTargetOffsets)) putVarint(out, r.targetOffset);
        }
        if (!(f & kFlagNoCounts)) putVarint(out, r.arrayIndex);
    }
};

struct ArrayPack {
    using Record = PArrayFixup;
    static bool lessBy(const Record& x, const Record& y) {
        auto key = [](const Record& r) {
            uint32_t m = r.member;
            return std::tuple((m & kMemberRefOffsetBit) ? 1u : 0u, m & ~kMemberRefOffsetBit, r.dataOffset,
                              r.elementCount, r.objectIndex);
        };
        return key(x) < key(y);
    }
    static bool sameValues(const Record& x, const Record& y) {
        return x.elementCount == y.elementCount && x.dataOffset == y.dataOffset;
    }
    static uint32_t flagsFor(const Record* r, size_t count, std::vector<uint8_t>&) {
        // One non-zero count is enough to make each record in the run store its count.
        for (size_t i = 0; i < count; ++i)
            if (r[i].elementCount != 0) return 0;
        return kFlagNoCounts;
    }
    static void writeValues(std::vector<uint8_t>& out, const Record& r, uint32_t f) {
        if (!(f & kFlagNoCounts)) putVarint(out, r.elementCount);
        putVarint(out, r.dataOffset);
    }
};

// Measures by really writing the values, so the cost estimate cannot drift away from the encoding.
template <class P>
uint32_t valueBytes(const typename P::Record& r, uint32_t f) {
    std::vector<uint8_t> tmp;
    P::writeValues(tmp, r, f);
    return static_cast<uint32_t>(tmp.size());
}

template <class P>
void writeSelection(PPartialIndexList& sel, uint32_t kind, std::vector<uint8_t>& out, bool subgroup) {
    switch (kind) {
        case kKindListed: sel.packInclusiveList(out); break;
        case kKindAllBut: sel.packExclusiveList(out); break;
        case kKindBitmap: sel.packBitmap(out); break;
        case kKindRun: sel.packStrided(out); break;
        default:
            if (subgroup)
                LogPrintf(3, "Unexpected group packing value '%d'\n", 1);
            else
                LogPrintf(3, "Unexpected packing value '%d'\n", int(kind));
    }
}

template <class P>
void packGroup(std::vector<typename P::Record> run, uint32_t n, std::vector<uint8_t>& out) {
    using Record = typename P::Record;
    // The byte is reserved now and patched at the end, since the kind is known only later. An
    // index is kept instead of a pointer because out may reallocate while it grows.
    const size_t groupByte = out.size();
    out.push_back(0);
    putVarint(out, RotateLeft1(run[0].member));
    const uint32_t f = P::flagsFor(run.data(), run.size(), out);
    const size_t afterHeader = out.size();

    // b sums the value bytes alone; a adds the record count and the per-record indices of the
    // explicit form.
    uint64_t b = 0, a = VarintLength(static_cast<uint32_t>(run.size()));
    bool repeat = false;
    {
        std::vector<uint8_t> seen((size_t(n) + 7) / 8, 0);
        for (const Record& r : run) {
            uint32_t vb = valueBytes<P>(r, f);
            b += vb;
            a += vb + (n == 1 ? 0 : VarintLength(r.objectIndex));
            // An index outside the list counts as a repeat as well, which also keeps seen from
            // being addressed past its end.
            if (r.objectIndex >= n || (seen[r.objectIndex / 8] & (1u << (r.objectIndex % 8))))
                repeat = true;
            else
                seen[r.objectIndex / 8] |= static_cast<uint8_t>(1u << (r.objectIndex % 8));
        }
    }
    auto byObject = [](const Record& x, const Record& y) { return x.objectIndex < y.objectIndex; };
    uint32_t kind;
    // With n records, no repeats and no index out of range, each object occurs exactly once and no
    // selection is needed.
    if (run.size() != n || repeat) {
        // Listed, bitmap, run and all-but selections decode in ascending order, so the values must
        // follow that order. The stable sort keeps the records of a repeated object in their given
        // order.
        std::stable_sort(run.begin(), run.end(), byObject);
        bool outOfRange = false;
        for (const Record& r : run) outOfRange = outOfRange || r.objectIndex >= n;
        PPartialIndexList sel(n, static_cast<uint32_t>(run.size()));
        // An index at or past n would write outside the selection's bitmap, so such a run skips
        // the list and goes out explicitly.
        if (!outOfRange)
            for (const Record& r : run) sel.add(r.objectIndex);
        kind = outOfRange ? uint32_t(kKindExplicit)
                          : sel.selectPackType(static_cast<uint32_t>(std::min<uint64_t>(a, UINT32_MAX)),
                                               static_cast<uint32_t>(std::min<uint64_t>(b, UINT32_MAX)));
        if (kind == kKindExplicit) {
            putVarint(out, static_cast<uint32_t>(run.size()));
            for (const Record& r : run) {
                if (n != 1) putVarint(out, r.objectIndex);
                P::writeValues(out, r, f);
            }
        } else {
            writeSelection<P>(sel, kind, out, false);
            for (const Record& r : run) P::writeValues(out, r, f);
        }
    } else {
        kind = kKindEveryObject;
        // With a single object there is nothing to share, so the search for subgroups is skipped.
        if (n > 1) {
            // Stretches of equal value sets as subgroups.
            for (size_t s = 0; s < run.size();) {
                size_t e = s + 1;
                while (e < run.size() && P::sameValues(run[s], run[e])) ++e;
                // The run is still in the value order set by packSection here, which is why equal
                // sets lie side by side; sorting by object first would break the stretches up.
                PPartialIndexList sel(n, static_cast<uint32_t>(e - s));
                for (size_t i = s; i < e; ++i) sel.add(run[i].objectIndex);
                // The value cost is 0 because the shared set is written once whatever the
                // selection. The maximal explicit cost keeps that form out, as the decoder accepts
                // no explicit subgroups.
                uint32_t sk = sel.selectPackType(0xFFFFFFFFu, 0);
                out.push_back(static_cast<uint8_t>(sk));
                P::writeValues(out, run[s], f);
                writeSelection<P>(sel, sk, out, true);
                s = e;
            }
            // Subgroups are kept only if they beat one value set per object. With 100 objects,
            // 3-byte sets and two equal halves, each half costs 1 + 3 + 3 bytes as a run, so 14
            // replace 300. Otherwise the trial output is cut back to the header.
            if (out.size() - afterHeader < b)
                kind = kKindSubgroups;
            else
                out.resize(afterHeader);
        }
        if (kind == kKindEveryObject) {
            // This form stores no indices and the decoder numbers the objects by position, so the
            // values must go out in object order.
            std::stable_sort(run.begin(), run.end(), byObject);
            for (const Record& r : run) P::writeValues(out, r, f);
        }
    }
    out[groupByte] = static_cast<uint8_t>(kind | f);
}

template <class P>
PResult packSection(const typename P::Record* fixups, uint32_t count, std::vector<uint8_t>& out,
                    const PInstanceListHeader* lists, uint32_t listCount,
                    uint32_t (*countOf)(const PInstanceListHeader&)) {
    using Record = typename P::Record;
    // Cleared before the count check, so a mismatch leaves the output empty and not with old
    // contents.
    out.clear();
    uint64_t total = 0;
    for (uint32_t i = 0; i < listCount; ++i) total += countOf(lists[i]);
    if (total != count) return kResultCorruptData;
    out.reserve(size_t(count) * sizeof(Record));
    uint32_t base = 0;
    for (uint32_t l = 0; l < listCount; ++l) {
        uint32_t c = countOf(lists[l]);
        // Works on a copy, because sorting must not disturb the caller's fixups.
        std::vector<Record> recs(fixups + base, fixups + base + c);
        base += c;
        std::stable_sort(recs.begin(), recs.end(), P::lessBy);
        for (size_t s = 0; s < recs.size();) {
            size_t e = s + 1;
            while (e < recs.size() && recs[e].member == recs[s].member) ++e;
            // Each stretch of one member becomes one group. A list without fixups writes nothing,
            // which matches the decoder's reading no group for it.
            packGroup<P>(std::vector<Record>(recs.begin() + long(s), recs.begin() + long(e)), lists[l].m_count, out);
            s = e;
        }
    }
    return kResultOk;
}

}  // namespace

// The output (and the packers' working copies) that cannot be had give 13.
PResult packPointerFixups(const PPointerFixup* fixups, uint32_t count, std::vector<uint8_t>& out,
                          const PInstanceListHeader* lists, uint32_t listCount) {
    try {
        return packSection<PointerPack>(fixups, count, out, lists, listCount, pointerCount);
    } catch (const std::bad_alloc&) {
        // Drops whatever was packed so far, so the caller never sees half a section.
        out.clear();
        return kResultOutOfMemory;
    }
}

PResult packArrayFixups(const PArrayFixup* fixups, uint32_t count, std::vector<uint8_t>& out,
                        const PInstanceListHeader* lists, uint32_t listCount, bool usePointerArrayCounts) {
    try {
        // The same flag must be given to unpackArrayFixups, or the record counts would be taken
        // from another header field.
        return packSection<ArrayPack>(fixups, count, out, lists, listCount,
                                      usePointerArrayCounts ? pointerArrayCount : arrayCount);
    } catch (const std::bad_alloc&) {
        out.clear();
        return kResultOutOfMemory;
    }
}

}  // namespace Kavex::PSerialization::PBinary::PInternal
