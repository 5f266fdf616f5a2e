// Conversions between the twelve basic value types, for members whose type
// changed between a cluster file and the running program.
#pragma once

#include <cstdint>

namespace Kavex::PSerialization::PBinary::PInternal {

enum class PBasicType : uint8_t {
    Bool,
    Char,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    UInt64,
    Int64,
    Float,
    Double,
    UInt128,
    Count
};
constexpr uint32_t kBasicTypeCount = static_cast<uint32_t>(PBasicType::Count);

// Registered type names ("bool", "PChar", ... "PUInt128") and sizes.
const char* BasicTypeName(PBasicType t);
uint32_t BasicTypeSize(PBasicType t);
// The basic type of that name; false when the name is none of the twelve.
bool BasicTypeFromName(const char* name, PBasicType* out);

// The conversion request: count objects, strides of both sides, direction.
struct PMemberFixup {
    uint32_t count;
    uint32_t sourceStride;
    uint32_t destinationStride;
    uint8_t loading;
    // Optional bounds of the source bytes (a file's objects are checked
    // against them: reads outside are skipped). Null = not checked.
    const uint8_t* sourceLow = nullptr;
    const uint8_t* sourceHigh = nullptr;
    bool sourceHolds(const uint8_t* p, uint64_t bytes) const {
        return !sourceLow || (p >= sourceLow && p <= sourceHigh && bytes <= uint64_t(sourceHigh - p));
    }
};

// Converts one value (the first element of a member).
using PValueConverter = void (*)(const uint8_t* source, uint8_t* destination);

// The converter of a pair; never null for two basic types.
PValueConverter FindValueConverter(PBasicType source, PBasicType target);

// Runs a value converter over fixup.count objects: source + sourceOffset to
// destination + destinationOffset, stepping by the strides.
void ConvertStrided(PValueConverter convert, const uint8_t* source, uint8_t* destination, uint32_t sourceOffset,
                    uint32_t destinationOffset, const PMemberFixup& fixup, uint32_t sourceValueBytes = 0);
// The generic member copies: `bytes` per object, or nothing.
void CopyStrided(const uint8_t* source, uint8_t* destination, uint32_t sourceOffset, uint32_t destinationOffset,
                 uint32_t bytes, const PMemberFixup& fixup);

}  // namespace Kavex::PSerialization::PBinary::PInternal
