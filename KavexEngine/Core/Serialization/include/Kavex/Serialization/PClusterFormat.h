// Byte layout of engine cluster files: header words, instance-list headers,
// packed-namespace view, fixup records and varints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Kavex/Core/PResult.h"
#include "Kavex/Core/PType.h"

namespace Kavex {

using ::PResult;

namespace PSerialization {

// Result codes this module reports (the engine's code table).
enum : PResult {
    kResultOk = 0,
    kResultNullPointer = 1,
    kResultOutOfRange = 3,
    kResultInvalidArgument = 5,
    kResultCorruptData = 6,
    kResultInsufficientInformation = 7,
    kResultUnspecified = 9,
    kResultFileMissing = 10,
    kResultAccessDenied = 11,
    kResultWriteProtected = 12,
    kResultOutOfMemory = 13,
    kResultInsufficientData = 17,
    kResultNameExists = 18,
    kResultNotFound = 19,
    kResultNotInitialised = 21,
    kResultNotSupported = 23,
};

inline uint32_t SwapU32(uint32_t v) { return __builtin_bswap32(v); }
inline uint16_t SwapU16(uint16_t v) { return __builtin_bswap16(v); }
inline uint64_t SwapU64(uint64_t v) { return __builtin_bswap64(v); }

inline uint32_t LoadU32(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StoreU32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }

namespace PBinary {

// "KAVX" with the first letter in the most significant byte.
constexpr uint32_t kClusterMagic = 0x4B415658u;
// 'P' 'C' 'G' 'L' from the most significant byte down.
constexpr uint32_t kPlatformIdGL = 0x5043474Cu;
constexpr uint32_t kClusterHeaderSize = 84;
constexpr uint32_t kInstanceListHeaderSize = 36;
constexpr uint32_t kUserFixupEntrySize = 12;
constexpr uint32_t kHeaderClassChildEntrySize = 16;
constexpr uint32_t kPackedNamespaceMarker = 0x01020304u;
constexpr uint32_t kPackedNamespaceMarkerSwapped = 0x04030201u;
constexpr uint32_t kNoUserFixup = 0xFFFFFFFFu;

// Class flags as stored in class records.
constexpr uint32_t kClassFlagDynamic = 1u;
constexpr uint32_t kClassFlagAbstract = 2u;
constexpr uint32_t kClassFlagHeader = 4u;
// Child entry flag: ignore the entry (the children are pointers).
constexpr uint32_t kChildFlagIgnore = 2u;
// Data-member flag: pointer.
constexpr uint32_t kMemberFlagPointer = 2u;

uint32_t GetPlatformID();

// The cluster header as it lies in a file of the current layout; reflected
// classes "PClusterHeaderBase", "PClusterHeaderGL" and "PClusterHeader"
// (PBase has no data, so the words start at the object's start).
struct PClusterHeaderBase : PBase {
    static PClassDescriptor* GetClassDescriptor();
    static void BindClassDescriptor();
    uint32_t m_kavexMarker = kClusterMagic;
    uint32_t m_size = kClusterHeaderSize;
    uint32_t m_packedNamespaceSize = 0;
    uint32_t m_platformID = 0;
    uint32_t m_instanceListCount = 0;
    uint32_t m_arrayFixupSize = 0;
    uint32_t m_arrayFixupCount = 0;
    uint32_t m_pointerFixupSize = 0;
    uint32_t m_pointerFixupCount = 0;
    uint32_t m_pointerArrayFixupSize = 0;
    uint32_t m_pointerArrayFixupCount = 0;
    uint32_t m_pointersInArraysCount = 0;
    uint32_t m_userFixupCount = 0;
    uint32_t m_userFixupDataSize = 0;
    uint32_t m_totalDataSize = 0;
    uint32_t m_headerClassInstanceCount = 0;
    uint32_t m_headerClassChildCount = 0;
    uint32_t m_physicsEngineID = 0;
};
struct PClusterHeaderGL : PClusterHeaderBase {
    static PClassDescriptor* GetClassDescriptor();
    static void BindClassDescriptor();
    uint32_t m_indexBufferSize = 0;
    uint32_t m_vertexBufferSize = 0;
    uint32_t m_maxTextureBufferSize = 0;
};
struct PClusterHeader : PClusterHeaderGL {
    static PClassDescriptor* GetClassDescriptor();
    static void BindClassDescriptor();
};
static_assert(sizeof(PClusterHeaderBase) == 72);
static_assert(sizeof(PClusterHeader) == kClusterHeaderSize);

namespace PInternal {
// Integer log2 rounded down (0 for 0 and 1): alignments are stored as exponents.
inline uint32_t log2Floor(uint32_t v) {
    uint32_t r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

// Appends a 32-bit word in the host's byte order.
inline void appendU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// Reflected class "PInstanceListHeader"; constructing one writes nothing.
struct PInstanceListHeader : PBase {
    static PClassDescriptor* GetClassDescriptor();
    static void BindClassDescriptor();
    uint32_t m_classID;
    uint32_t m_count;
    uint32_t m_size;
    uint32_t m_objectsSize;
    uint32_t m_arraysSize;
    uint32_t m_pointersInArraysCount;
    uint32_t m_arrayFixupCount;
    uint32_t m_pointerFixupCount;
    uint32_t m_pointerArrayFixupCount;
};
static_assert(sizeof(PInstanceListHeader) == kInstanceListHeaderSize);
}  // namespace PInternal

// Swaps every word of a header / list header (the members are all 32-bit, so
// the direction of the member walk does not change the result).
void SwapClusterHeaderWords(void* header, uint32_t byteCount);
void SwapInstanceListHeader(PInternal::PInstanceListHeader& h);

// Varints: unsigned LEB128; decoders keep the low 32 bits.
uint32_t VarintLength(uint32_t value);
// Writes the varint at out (at least 5 bytes of room); returns bytes written.
uint32_t WriteVarint(uint8_t* out, uint32_t value);
// Reads a varint from [*cursor, end); false when the bytes run out.
bool ReadVarint(const uint8_t** cursor, const uint8_t* end, uint32_t* value);

inline uint32_t RotateLeft1(uint32_t v) { return (v << 1) | (v >> 31); }
inline uint32_t RotateRight1(uint32_t v) { return (v >> 1) | (v << 31); }

constexpr uint32_t kMemberRefOffsetBit = 0x80000000u;

// The decoded fixup records (in memory only).
struct PArrayFixup {
    uint32_t member = 0;
    uint32_t objectIndex = 0;
    uint32_t elementCount = 0;
    uint32_t dataOffset = 0;
    bool operator==(const PArrayFixup&) const = default;
};
struct PPointerFixup {
    uint32_t member = 0;
    uint32_t objectIndex = 0;
    uint32_t targetObject = 0;
    uint32_t targetList = 0;
    uint32_t targetOffset = 0;
    uint32_t arrayIndex = 0;
    uint32_t userFixup = kNoUserFixup;
    bool operator==(const PPointerFixup&) const = default;
};

// View over packed-namespace bytes (native order), used in place.
class PackedNamespace {
public:
    static constexpr uint32_t kHeaderBytes = 32;
    static constexpr uint32_t kClassRecordWords = 9;
    static constexpr uint32_t kMemberRecordWords = 6;

    PackedNamespace(const void* bytes, uint32_t size) : m_bytes(static_cast<const uint8_t*>(bytes)), m_size(size) {}

    // Total size from the parts, in u32 arithmetic as the format defines it.
    static uint32_t GetTotalSize(uint32_t types, uint32_t classes, uint32_t members, uint32_t nameBytes,
                                 uint32_t defaultBytes);
    // Marker and total; also that the block given holds the whole namespace.
    bool isValid() const;
    // Deep check of every index, offset and chain (see the .cpp); 0 or 6.
    PResult validate() const;

    uint32_t word(uint32_t i) const { return LoadU32(m_bytes + 4 * i); }
    uint32_t typeCount() const { return word(2); }
    uint32_t classCount() const { return word(3); }
    uint32_t memberCount() const { return word(4); }
    uint32_t nameBytes() const { return word(5); }
    uint32_t defaultObjectCount() const { return word(6); }
    uint32_t defaultBytes() const { return word(7); }

    const uint8_t* typeTable() const { return m_bytes + kHeaderBytes; }
    const uint8_t* classRecords() const { return typeTable() + 4ull * typeCount(); }
    const uint8_t* memberRecords() const { return classRecords() + 36ull * classCount(); }
    const uint8_t* nameBlock() const { return memberRecords() + 24ull * memberCount(); }
    const uint8_t* defaultBlock() const { return nameBlock() + nameBytes(); }

    uint32_t typeNameOffset(uint32_t t) const { return LoadU32(typeTable() + 4ull * t); }
    uint32_t classWord(uint32_t c, uint32_t w) const { return LoadU32(classRecords() + 36ull * c + 4ull * w); }
    uint32_t memberWord(uint32_t m, uint32_t w) const { return LoadU32(memberRecords() + 24ull * m + 4ull * w); }
    // Name text at an offset of the name block; null when it does not end
    // inside the block (only after validate() is every name safe).
    const char* name(uint32_t offset) const;
    const char* typeName(uint32_t t) const { return name(typeNameOffset(t)); }
    const char* className(uint32_t c) const { return name(classWord(c, 2)); }
    const char* memberName(uint32_t m) const { return name(memberWord(m, 0)); }
    uint32_t classFileSize(uint32_t c) const { return classWord(c, 1) & 0x0FFFFFFFu; }
    uint32_t classAlignment(uint32_t c) const { return 1u << (classWord(c, 1) >> 28); }
    // First member record of class c (records of the classes follow each other).
    uint32_t firstMemberOfClass(uint32_t c) const;
    const uint8_t* defaultObject(uint32_t c) const;
    // Index of the class record with that name, or -1.
    int32_t findClass(const char* name) const;

    const uint8_t* bytes() const { return m_bytes; }
    uint32_t size() const { return m_size; }

    // Byte-order changes of a whole namespace held in writable memory.
    static void swapToNative(void* bytes, uint32_t size);
    static void swapFromNative(void* bytes, uint32_t size);

private:
    const uint8_t* m_bytes;
    uint32_t m_size;
};

}  // namespace PBinary
}  // namespace PSerialization
}  // namespace Kavex
