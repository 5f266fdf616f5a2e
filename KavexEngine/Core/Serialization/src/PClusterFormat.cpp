// Header swaps, varints and the packed-namespace view.
#include "Kavex/Serialization/PClusterFormat.h"

#include <vector>

namespace Kavex::PSerialization::PBinary {

uint32_t GetPlatformID() { return kPlatformIdGL; }

// Swaps in place, one 32-bit word at a time. A tail shorter than four bytes stays as it is: a
// byteCount of 10 swaps the words at 0 and 4 and leaves bytes 8 and 9.
void SwapClusterHeaderWords(void* header, uint32_t byteCount) {
    auto* p = static_cast<uint8_t*>(header);
    for (uint32_t i = 0; i + 4 <= byteCount; i += 4) StoreU32(p + i, SwapU32(LoadU32(p + i)));
}

// Treats the whole struct as 32-bit words, so a field of another width added to it would come out
// scrambled.
void SwapInstanceListHeader(PInternal::PInstanceListHeader& h) { SwapClusterHeaderWords(&h, sizeof h); }

// Counts seven value bits per byte and must agree with WriteVarint. Zero still takes one byte, 300
// takes two, and the largest value takes five.
uint32_t VarintLength(uint32_t value) {
    uint32_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

// Writes the low seven bits first. The buffer is not bounds-checked, so the caller provides
// VarintLength(value) bytes: 300 (0x12C) becomes AC 02.
uint32_t WriteVarint(uint8_t* out, uint32_t value) {
    uint32_t n = 0;
    while (value >= 0x80) {
        // The cast keeps the low eight bits, and bit 7 is forced on to say that another byte
        // follows.
        out[n++] = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<uint8_t>(value);
    return n;
}

// Reads what WriteVarint wrote: AC 02 gives 0x2C + (2 << 7) = 300. On truncated input it returns
// false and leaves both cursor and value untouched.
bool ReadVarint(const uint8_t** cursor, const uint8_t* end, uint32_t* value) {
    const uint8_t* p = *cursor;
    uint32_t result = 0;
    uint32_t shift = 0;
    for (;;) {
        if (p >= end) return false;
        uint8_t b = *p++;
        // Shifting a 32-bit value by 32 or more is undefined, so bytes after the fifth are
        // consumed but add nothing.
        if (shift < 32) result |= static_cast<uint32_t>(b & 0x7F) << shift;
        shift += 7;
        if (!(b & 0x80)) break;
    }
    *cursor = p;
    *value = result;
    return true;
}

// A 32-byte header, one word per type, nine per class and six per member, then the name and
// default bytes. Two types, one class, three members and 40 name bytes give 32 + 8 + 36 + 72 + 40
// = 188. The sum is 32-bit and can wrap; isValid repeats it in 64 bits.
uint32_t PackedNamespace::GetTotalSize(uint32_t types, uint32_t classes, uint32_t members, uint32_t nameBytes,
                                       uint32_t defaultBytes) {
    return 32u + 4u * types + 36u * classes + 24u * members + nameBytes + defaultBytes;
}

bool PackedNamespace::isValid() const {
    // Must come first: the word reads below need a complete header.
    if (!m_bytes || m_size < kHeaderBytes) return false;
    if (word(0) != kPackedNamespaceMarker) return false;
    if (word(1) != GetTotalSize(typeCount(), classCount(), memberCount(), nameBytes(), defaultBytes())) return false;
    // The parts must really fit the block (the u32 sum above may wrap).
    uint64_t total = 32ull + 4ull * typeCount() + 36ull * classCount() + 24ull * memberCount() + nameBytes() +
                     uint64_t(defaultBytes());
    return total == word(1) && total <= m_size;
}

// Returns a name only if its terminator also lies inside the name block, so callers can use string
// functions on it. Null means a bad offset or an unterminated name.
const char* PackedNamespace::name(uint32_t offset) const {
    if (offset >= nameBytes()) return nullptr;
    const uint8_t* start = nameBlock() + offset;
    if (!std::memchr(start, 0, nameBytes() - offset)) return nullptr;
    return reinterpret_cast<const char*>(start);
}

// Class records hold only a member count (word 3), so the start is the sum of the counts before
// it: counts 2, 0, 3 put class 2 at member 2.
uint32_t PackedNamespace::firstMemberOfClass(uint32_t c) const {
    uint32_t first = 0;
    for (uint32_t i = 0; i < c; ++i) first += classWord(i, 3);
    return first;
}

const uint8_t* PackedNamespace::defaultObject(uint32_t c) const {
    // Word 8 is the offset plus one, so that 0 can mean no default object. The range is checked in
    // validate, not here.
    uint32_t w = classWord(c, 8);
    if (w == 0) return nullptr;
    return defaultBlock() + (w - 1);
}

int32_t PackedNamespace::findClass(const char* wanted) const {
    for (uint32_t c = 0; c < classCount(); ++c) {
        const char* n = className(c);
        if (n && std::strcmp(n, wanted) == 0) return static_cast<int32_t>(c);
    }
    return -1;
}

namespace {
// Longest embedding chain a file may describe (super classes and embedded
// class members, nested). Real layouts stay far below it.
constexpr uint32_t kMaxNestingDepth = 64;
}  // namespace

PResult PackedNamespace::validate() const {
    if (!isValid()) return kResultCorruptData;
    const uint32_t types = typeCount(), classes = classCount(), members = memberCount();
    for (uint32_t t = 0; t < types; ++t)
        if (!typeName(t)) return kResultCorruptData;
    uint64_t memberSum = 0;
    for (uint32_t c = 0; c < classes; ++c) {
        if (!className(c)) return kResultCorruptData;
        uint32_t super = classWord(c, 0);
        // Super references are one-based with 0 for none; c + 1 would make the class its own
        // parent.
        if (super > classes || super == c + 1) return kResultCorruptData;
        memberSum += classWord(c, 3);
        uint32_t def = classWord(c, 8);
        if (def != 0 && uint64_t(def - 1) + classFileSize(c) > defaultBytes()) return kResultCorruptData;
    }
    // Equal totals make the per-class runs cover the member table exactly, which keeps every
    // member index in the walk below in range.
    if (memberSum != members) return kResultCorruptData;
    for (uint32_t m = 0; m < members; ++m)
        if (!memberName(m)) return kResultCorruptData;

    // Depth of every class (super chain plus embedded class members), with
    // cycle detection: 0 = unvisited, 1 = on the current path, 2 = done.
    std::vector<uint8_t> state(classes, 0);
    std::vector<uint32_t> depth(classes, 0);
    std::vector<uint32_t> firstMember(classes, 0);
    {
        uint32_t first = 0;
        for (uint32_t c = 0; c < classes; ++c) {
            firstMember[c] = first;
            first += classWord(c, 3);
        }
    }
    struct Frame {
        uint32_t cls;
        uint32_t next;  // 0 = super, 1.. = member index + 1
    };
    // An explicit stack keeps the nesting described by the file off the call stack.
    std::vector<Frame> stack;
    for (uint32_t root = 0; root < classes; ++root) {
        if (state[root] == 2) continue;
        stack.push_back({root, 0});
        state[root] = 1;
        while (!stack.empty()) {
            Frame& f = stack.back();
            uint32_t c = f.cls;
            uint32_t child = UINT32_MAX;
            uint32_t count = classWord(c, 3);
            while (child == UINT32_MAX && f.next <= count) {
                // Advanced before descending, so the walk resumes at the next edge when the child
                // is done.
                uint32_t step = f.next++;
                if (step == 0) {
                    uint32_t super = classWord(c, 0);
                    if (super != 0) child = super - 1;
                } else {
                    uint32_t m = firstMember[c] + step - 1;
                    uint32_t id = memberWord(m, 1);
                    bool pointer = (memberWord(m, 4) & kMemberFlagPointer) != 0;
                    // Ids above the type count name classes: with 5 types, id 7 is class index 1.
                    // Pointers are skipped because they embed nothing, so a class may point to
                    // itself.
                    if (!pointer && id > types && id - types <= classes) child = id - types - 1;
                }
            }
            if (child == UINT32_MAX) {
                state[c] = 2;
                stack.pop_back();
                if (!stack.empty()) {
                    // The finished child's depth is final now and is passed up to the class that
                    // embeds or extends it.
                    uint32_t p = stack.back().cls;
                    if (depth[c] + 1 > depth[p]) depth[p] = depth[c] + 1;
                }
                continue;
            }
            if (state[child] == 1) return kResultCorruptData;  // cycle
            if (state[child] == 2) {
                // A class finished earlier is not walked again, but its stored depth still counts
                // towards this chain.
                if (depth[child] + 1 > depth[c]) depth[c] = depth[child] + 1;
                if (depth[c] > kMaxNestingDepth) return kResultCorruptData;
                continue;
            }
            if (stack.size() > kMaxNestingDepth) return kResultCorruptData;
            state[child] = 1;
            stack.push_back({child, 0});
        }
        if (depth[root] > kMaxNestingDepth) return kResultCorruptData;
    }
    return kResultOk;
}

namespace {
void swapWords(uint8_t* p, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) StoreU32(p + 4 * i, SwapU32(LoadU32(p + 4 * i)));
}

void swapBody(uint8_t* b, uint32_t size, uint32_t types, uint32_t classes, uint32_t members) {
    // Only the words that lie inside the block are touched.
    uint64_t words = (uint64_t(types) + 9ull * classes + 6ull * members);
    // Whole words after the header: a size of 50 leaves room for 4. This caps counts that a
    // damaged header overstates.
    uint64_t room = size > 32 ? (size - 32) / 4 : 0;
    if (words > room) words = room;
    swapWords(b + 32, words);
}
}  // namespace

void PackedNamespace::swapToNative(void* bytes, uint32_t size) {
    auto* b = static_cast<uint8_t*>(bytes);
    if (size < kHeaderBytes) return;
    // The header goes first, because the counts read on the next line are native only after it is
    // swapped.
    swapWords(b, 8);
    swapBody(b, size, LoadU32(b + 8), LoadU32(b + 12), LoadU32(b + 16));
}

void PackedNamespace::swapFromNative(void* bytes, uint32_t size) {
    auto* b = static_cast<uint8_t*>(bytes);
    if (size < kHeaderBytes) return;
    // Counts are taken while still native; after the header swap they would be unusable as sizes.
    uint32_t types = LoadU32(b + 8), classes = LoadU32(b + 12), members = LoadU32(b + 16);
    swapWords(b, 8);
    swapBody(b, size, types, classes, members);
}

}  // namespace Kavex::PSerialization::PBinary
