// The 144 basic-type conversions.
#include "Kavex/Serialization/PElementConverter.h"

#include <cmath>
#include <cstring>

namespace Kavex::PSerialization::PBinary::PInternal {

namespace {

// Converts single values between twelve basic types by way of a 12 by 12 table of function
// pointers. FindValueConverter hands out a cell; its convertPair instance fixes the two types and
// calls convertValue, which reads the source into a Value and writes it in the target's form.
// ConvertStrided and CopyStrided apply a converter or a plain byte copy to a row of elements. The
// names and sizes are indexed by the numeric PBasicType, so their order must follow that enum.
const char* const kNames[kBasicTypeCount] = {"bool",    "PChar",   "PUInt8", "PInt16", "PUInt16", "PInt32",
                                             "PUInt32", "PUInt64", "PInt64", "float",  "double",  "PUInt128"};
const uint32_t kSizes[kBasicTypeCount] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 16};

// Going through memcpy lets the read work at any address, where dereferencing a cast pointer would
// require alignment.
template <class T>
T load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

enum class Kind { Int, Float, Double };

// A source value read in its widest form.
struct Value {
    // Tells which field holds the value: bits for Int, real for both floating kinds.
    Kind kind;
    uint64_t bits;  // integers: extended to 64 bits as rule 4 says
    bool isSigned;
    double real;    // float and double
};

// Widening here settles the sign for all later steps: a PChar of -1 becomes 64 one bits, while a
// PUInt8 of 255 stays 255. Of a PUInt128 only the first eight bytes are read. An unknown type
// reads as integer 0.
Value readValue(PBasicType t, const uint8_t* p) {
    switch (t) {
        case PBasicType::Bool: return {Kind::Int, load<uint8_t>(p), false, 0};
        case PBasicType::Char: return {Kind::Int, uint64_t(int64_t(load<int8_t>(p))), true, 0};
        case PBasicType::UInt8: return {Kind::Int, load<uint8_t>(p), false, 0};
        case PBasicType::Int16: return {Kind::Int, uint64_t(int64_t(load<int16_t>(p))), true, 0};
        case PBasicType::UInt16: return {Kind::Int, load<uint16_t>(p), false, 0};
        case PBasicType::Int32: return {Kind::Int, uint64_t(int64_t(load<int32_t>(p))), true, 0};
        case PBasicType::UInt32: return {Kind::Int, load<uint32_t>(p), false, 0};
        case PBasicType::UInt64: return {Kind::Int, load<uint64_t>(p), false, 0};
        case PBasicType::Int64: return {Kind::Int, load<uint64_t>(p), true, 0};
        case PBasicType::Float: return {Kind::Float, 0, true, double(load<float>(p))};
        case PBasicType::Double: return {Kind::Double, 0, true, load<double>(p)};
        case PBasicType::UInt128: return {Kind::Int, load<uint64_t>(p), true, 0};
        default: return {Kind::Int, 0, false, 0};
    }
}

// Integer value as a real (rule 6): PUInt32 and PUInt64 unsigned, the rest signed.
double intToReal(PBasicType src, uint64_t bits) {
    if (src == PBasicType::UInt32 || src == PBasicType::UInt64) return double(bits);
    return double(int64_t(bits));
}
// Converts straight to float, since a detour through double could round twice: 2^60 + 2^36 + 1
// rounds up to 2^60 + 2^37 directly, but double drops the 1 and the resulting tie falls back to
// 2^60.
float intToFloat(PBasicType src, uint64_t bits) {
    if (src == PBasicType::UInt32 || src == PBasicType::UInt64) return float(bits);
    return float(int64_t(bits));
}

// Truncation toward zero with deterministic results outside the range.
int64_t truncSigned(double v) {
    if (std::isnan(v)) return 0;
    // The literal rounds to 2^63 as a double, so this catches the first value that does not fit.
    // The range tests must precede the cast, which is undefined for such values.
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(v);
}
uint64_t truncUnsigned64(double v) {
    // Negative values wrap as signed ones do: -3.7 truncates to -3 and gives 0xFFFFFFFFFFFFFFFD.
    // NaN and values between -1 and 0 fail the inner test and give 0.
    if (std::isnan(v) || v <= 0) return v <= -1.0 ? uint64_t(truncSigned(v)) : 0;
    if (v >= 18446744073709551615.0) return UINT64_MAX;
    return uint64_t(v);
}
int32_t truncInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// Narrowing keeps the low bytes, so 300 stored as PUInt8 becomes 44. Widening relies on the
// extension done in readValue.
void writeInt(PBasicType dst, uint8_t* q, uint64_t bits) {
    switch (dst) {
        case PBasicType::Bool:
        case PBasicType::Char:
        case PBasicType::UInt8: store<uint8_t>(q, uint8_t(bits)); break;
        case PBasicType::Int16:
        case PBasicType::UInt16: store<uint16_t>(q, uint16_t(bits)); break;
        case PBasicType::Int32:
        case PBasicType::UInt32: store<uint32_t>(q, uint32_t(bits)); break;
        case PBasicType::UInt64:
        case PBasicType::Int64: store<uint64_t>(q, bits); break;
        case PBasicType::UInt128:
            store<uint64_t>(q, bits);
            // The upper half is zero even for a negative source: a PInt32 of -1 gives 64 one bits
            // followed by 64 zero bits.
            store<uint64_t>(q + 8, 0);
            break;
        default: break;
    }
}

void convertValue(PBasicType src, PBasicType dst, const uint8_t* p, uint8_t* q) {
    // Identical types are copied bit for bit, so a bool byte of 2 stays 2. This must come before
    // the bool rule, which would turn it into 1.
    if (src == dst) {  // rule 1
        std::memcpy(q, p, kSizes[uint32_t(src)]);
        return;
    }
    Value v = readValue(src, p);
    if (dst == PBasicType::Bool) {  // rule 2
        // Tests the whole value, not the low byte: 256 gives true although its low byte is 0.
        // Written as a negated equality, the floating test makes NaN true and -0.0 false.
        bool nz = v.kind == Kind::Int ? v.bits != 0 : !(v.real == 0.0);
        store<uint8_t>(q, nz ? 1 : 0);
        return;
    }
    if (v.kind == Kind::Int) {
        if (dst == PBasicType::Float) {
            store<float>(q, intToFloat(src, v.bits));
        } else if (dst == PBasicType::Double) {
            store<double>(q, intToReal(src, v.bits));
        } else {
            writeInt(dst, q, v.bits);  // rules 3 to 5
        }
        return;
    }
    // Floating-point sources.
    double r = v.real;
    switch (dst) {
        case PBasicType::Float: store<float>(q, float(r)); break;
        case PBasicType::Double: store<double>(q, r); break;
        case PBasicType::Char:
        // Small targets clamp to 32 bits first and then keep the low byte: 300.7 gives 44, -1.5
        // gives 255, and 1e10 clamps to INT32_MAX and also gives 255.
        case PBasicType::UInt8: store<uint8_t>(q, uint8_t(uint32_t(truncInt32(r)))); break;
        case PBasicType::Int16:
        case PBasicType::UInt16: store<uint16_t>(q, uint16_t(uint32_t(truncInt32(r)))); break;
        case PBasicType::Int32: store<int32_t>(q, truncInt32(r)); break;
        case PBasicType::Int64: store<int64_t>(q, truncSigned(r)); break;
        case PBasicType::UInt32: {
            uint32_t out;
            // The upper half of the range is shifted down to fit truncInt32, then bit 31 is put
            // back: 3000000000 becomes 852516352 and returns as 3000000000. Larger input such as
            // 5e9 clamps to 0xFFFFFFFF. NaN fails the test and becomes 0 in the other branch.
            if (r >= 2147483648.0)
                out = uint32_t(truncInt32(r - 2147483648.0)) | 0x80000000u;
            else
                out = uint32_t(truncInt32(r));
            store<uint32_t>(q, out);
            break;
        }
        case PBasicType::UInt64: store<uint64_t>(q, truncUnsigned64(r)); break;
        case PBasicType::UInt128:
            store<uint64_t>(q, truncUnsigned64(r));
            store<uint64_t>(q + 8, 0);
            break;
        default: break;
    }
}

// Making both types template arguments gives each pair its own plain function address, which is
// what a table cell can hold.
template <int S, int T>
void convertPair(const uint8_t* p, uint8_t* q) {
    convertValue(PBasicType(S), PBasicType(T), p, q);
}

template <int S, int... T>
constexpr void fillRow(PValueConverter* row, std::integer_sequence<int, T...>) {
    ((row[T] = &convertPair<S, T>), ...);
}

template <int... S>
struct Table {
    PValueConverter cells[kBasicTypeCount][kBasicTypeCount];
    Table() { (fillRow<S>(cells[S], std::make_integer_sequence<int, kBasicTypeCount>{}), ...); }
};

template <int... S>
Table<S...> makeTable(std::integer_sequence<int, S...>) {
    return Table<S...>();
}

}  // namespace

// The cast to unsigned makes a negative enum value fail the range check too.
const char* BasicTypeName(PBasicType t) { return uint32_t(t) < kBasicTypeCount ? kNames[uint32_t(t)] : nullptr; }
uint32_t BasicTypeSize(PBasicType t) { return uint32_t(t) < kBasicTypeCount ? kSizes[uint32_t(t)] : 0; }

// Matching is exact and case-sensitive; out is written only on success.
bool BasicTypeFromName(const char* name, PBasicType* out) {
    if (!name) return false;
    for (uint32_t i = 0; i < kBasicTypeCount; ++i)
        if (std::strcmp(name, kNames[i]) == 0) {
            *out = PBasicType(i);
            return true;
        }
    return false;
}

PValueConverter FindValueConverter(PBasicType source, PBasicType target) {
    // Built once, on the first call; the language makes this initialisation thread-safe.
    static const auto table = makeTable(std::make_integer_sequence<int, kBasicTypeCount>{});
    if (uint32_t(source) >= kBasicTypeCount || uint32_t(target) >= kBasicTypeCount) return nullptr;
    return table.cells[uint32_t(source)][uint32_t(target)];
}

void ConvertStrided(PValueConverter convert, const uint8_t* source, uint8_t* destination, uint32_t sourceOffset,
                    uint32_t destinationOffset, const PMemberFixup& fixup, uint32_t sourceValueBytes) {
    const uint8_t* p = source + sourceOffset;
    uint8_t* q = destination + destinationOffset;
    for (uint32_t i = 0; i < fixup.count; ++i) {
        // A skipped element leaves its destination untouched, but both pointers still advance, so
        // later elements keep their places.
        if (fixup.sourceHolds(p, sourceValueBytes)) convert(p, q);
        p += fixup.sourceStride;
        q += fixup.destinationStride;
    }
}

void CopyStrided(const uint8_t* source, uint8_t* destination, uint32_t sourceOffset, uint32_t destinationOffset,
                 uint32_t bytes, const PMemberFixup& fixup) {
    const uint8_t* p = source + sourceOffset;
    uint8_t* q = destination + destinationOffset;
    for (uint32_t i = 0; i < fixup.count; ++i) {
        // memmove allows source and destination to overlap, as they can when both lie in one
        // buffer.
        if (fixup.sourceHolds(p, bytes)) std::memmove(q, p, bytes);
        p += fixup.sourceStride;
        q += fixup.destinationStride;
    }
}

}  // namespace Kavex::PSerialization::PBinary::PInternal
