// The element conversion table: the whole 144-cell matrix as one table, plus
// the documented special values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Kavex/Serialization/PElementConverter.h"

using namespace Kavex::PSerialization::PBinary::PInternal;
using T = PBasicType;

namespace {

// Checks the element converters by feeding them raw byte buffers and comparing the bytes that come
// back. Values are copied into a fixed-size buffer, converted through the function looked up for a
// source and target type, and read out again, so one comparison serves for integers, reals and the
// 128-bit type alike. The matrix test runs one telling source value per type against each target,
// a second test covers rounding, truncation and edge values, and the last drives the same
// converters over strided runs. The buffers are larger than the widest type, which leaves room to
// notice a write past the target.
struct Bytes {
    uint8_t b[24] = {};
};

// The value fills the first sizeof v bytes and the rest stay zero. V has to be named at the call,
// since make(2) would store a four-byte int where one byte is meant.
template <class V>
Bytes make(V v) {
    Bytes x;
    std::memcpy(x.b, &v, sizeof v);
    return x;
}
// The low half goes first, so a converter that reads only the first eight bytes sees lo and misses
// hi.
Bytes make128(uint64_t lo, uint64_t hi) {
    Bytes x;
    std::memcpy(x.b, &lo, 8);
    std::memcpy(x.b + 8, &hi, 8);
    return x;
}

Bytes convert(T s, T t, Bytes in) {
    Bytes out;
    // The fill lets a caller tell bytes the converter wrote from bytes it left alone. A zero fill
    // would hide a stray zero written behind the target.
    std::memset(out.b, 0xCD, sizeof out.b);
    FindValueConverter(s, t)(in.b, out.b);
    return out;
}

// A source value for each type whose conversions tell the rules apart:
// negative where the type is signed, with high bits set where it is not.
Bytes sourceFor(T s) {
    switch (s) {
        // A Bool of 2 shows whether a conversion copies the stored byte or reduces it to 1.
        case T::Bool: return make<uint8_t>(2);
        case T::Char: return make<int8_t>(-2);
        case T::UInt8: return make<uint8_t>(0xFE);
        case T::Int16: return make<int16_t>(-2);
        case T::UInt16: return make<uint16_t>(0xFFFE);
        case T::Int32: return make<int32_t>(-2);
        case T::UInt32: return make<uint32_t>(0xFFFFFFFEu);
        case T::UInt64: return make<uint64_t>(0xFFFFFFFFFFFFFFFEull);
        case T::Int64: return make<int64_t>(-2);
        case T::Float: return make<float>(-2.75f);
        case T::Double: return make<double>(-2.75);
        // The high half is set so that a narrower target shows it was dropped: only the UInt128 to
        // UInt128 cell expects 0x1234 back.
        case T::UInt128: return make128(0xFFFFFFFFFFFFFFFEull, 0x1234);
        default: return {};
    }
}

}  // namespace

TEST(ElementConverter, MatrixOfAllPairs) {
    // Expected target bytes for each (source, target), written as the value
    // the target holds. Sources are those of sourceFor().
    struct Cell {
        T s, t;
        Bytes expect;
    };
    const uint64_t m2 = 0xFFFFFFFFFFFFFFFEull;
    std::vector<Cell> cells;
    auto row = [&](T s, std::vector<Bytes> targets) {
        // The assertion leaves only this lambda, so a row of the wrong length adds no cells and
        // the total checked after the last row is short by twelve.
        ASSERT_EQ(targets.size(), kBasicTypeCount);
        // The column number is cast to the type, so the values in a row must stand in the numeric
        // order of PBasicType.
        for (uint32_t t = 0; t < kBasicTypeCount; ++t) cells.push_back({s, T(t), targets[t]});
    };
    //            bool          PChar             PUInt8            PInt16              PUInt16
    //            PInt32        PUInt32           PUInt64           PInt64              float  double  PUInt128
    row(T::Bool, {make<uint8_t>(2), make<int8_t>(2), make<uint8_t>(2), make<int16_t>(2), make<uint16_t>(2),
                  make<int32_t>(2), make<uint32_t>(2), make<uint64_t>(2), make<int64_t>(2), make<float>(2),
                  make<double>(2), make128(2, 0)});
    // A negative source is sign-extended into 64 bits and no further: -2 becomes
    // 0xFFFFFFFFFFFFFFFE in the low half of a UInt128, with a high half of zero.
    row(T::Char, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2), make<uint16_t>(0xFFFE),
                  make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE), make<uint64_t>(m2), make<int64_t>(-2),
                  make<float>(-2), make<double>(-2), make128(m2, 0)});
    // An unsigned source is zero-extended, so 0xFE is 254 in wider targets, yet the same byte read
    // as Char is -2.
    row(T::UInt8, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(0xFE),
                   make<uint16_t>(0xFE), make<int32_t>(0xFE), make<uint32_t>(0xFE), make<uint64_t>(0xFE),
                   make<int64_t>(0xFE), make<float>(254), make<double>(254), make128(0xFE, 0)});
    row(T::Int16, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                   make<uint16_t>(0xFFFE), make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE), make<uint64_t>(m2),
                   make<int64_t>(-2), make<float>(-2), make<double>(-2), make128(m2, 0)});
    row(T::UInt16, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                    make<uint16_t>(0xFFFE), make<int32_t>(0xFFFE), make<uint32_t>(0xFFFE), make<uint64_t>(0xFFFE),
                    make<int64_t>(0xFFFE), make<float>(65534), make<double>(65534), make128(0xFFFE, 0)});
    row(T::Int32, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                   make<uint16_t>(0xFFFE), make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE), make<uint64_t>(m2),
                   make<int64_t>(-2), make<float>(-2), make<double>(-2), make128(m2, 0)});
    // The float nearest to 4294967294 is 4294967296, and the literal in the expected cell rounds
    // the same way, so the bytes agree.
    row(T::UInt32, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                    make<uint16_t>(0xFFFE), make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE),
                    make<uint64_t>(0xFFFFFFFE), make<int64_t>(0xFFFFFFFE), make<float>(4294967294.0f),
                    make<double>(4294967294.0), make128(0xFFFFFFFE, 0)});
    // The real targets take the source as unsigned here, giving about 1.8e19, where the Int64 row
    // holds the same bits and expects -2.
    row(T::UInt64, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                    make<uint16_t>(0xFFFE), make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE), make<uint64_t>(m2),
                    make<int64_t>(-2), make<float>(float(m2)), make<double>(double(m2)), make128(m2, 0)});
    row(T::Int64, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                   make<uint16_t>(0xFFFE), make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE), make<uint64_t>(m2),
                   make<int64_t>(-2), make<float>(-2), make<double>(-2), make128(m2, 0)});
    // -2.75 truncates to -2; unsigned 64-bit targets take the signed value's bits.
    row(T::Float, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                   make<uint16_t>(0xFFFE), make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE), make<uint64_t>(m2),
                   make<int64_t>(-2), make<float>(-2.75f), make<double>(-2.75), make128(m2, 0)});
    row(T::Double, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                    make<uint16_t>(0xFFFE), make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE), make<uint64_t>(m2),
                    make<int64_t>(-2), make<float>(-2.75f), make<double>(-2.75), make128(m2, 0)});
    // For real targets the low half counts as a signed 64-bit number, hence -2 and not the large
    // value of the UInt64 row.
    row(T::UInt128, {make<uint8_t>(1), make<int8_t>(-2), make<uint8_t>(0xFE), make<int16_t>(-2),
                     make<uint16_t>(0xFFFE), make<int32_t>(-2), make<uint32_t>(0xFFFFFFFE), make<uint64_t>(m2),
                     make<int64_t>(-2), make<float>(-2), make<double>(-2), make128(m2, 0x1234)});
    ASSERT_EQ(cells.size(), 144u);
    for (const Cell& c : cells) {
        Bytes out = convert(c.s, c.t, sourceFor(c.s));
        uint32_t size = BasicTypeSize(c.t);
        // Only the target's own bytes are compared, because behind them the expected buffer holds
        // zeros and the output still holds the 0xCD fill.
        EXPECT_EQ(std::memcmp(out.b, c.expect.b, size), 0)
            << BasicTypeName(c.s) << " -> " << BasicTypeName(c.t);
        // This looks at the one byte directly behind the target. It exists for the 16-byte type
        // too, as the buffer has 24.
        EXPECT_EQ(out.b[size], 0xCD) << "wrote past " << BasicTypeName(c.t);
    }
}

TEST(ElementConverter, DocumentedValues) {
    auto u32 = [](Bytes b) { uint32_t v; std::memcpy(&v, b.b, 4); return v; };
    auto i32 = [](Bytes b) { int32_t v; std::memcpy(&v, b.b, 4); return v; };
    EXPECT_EQ(u32(convert(T::Int16, T::UInt32, make<int16_t>(-2))), 0xFFFFFFFEu);
    EXPECT_EQ(i32(convert(T::UInt16, T::Int32, make<uint16_t>(65535))), 65535);
    // 65537 is 0x10001, so the low 16 bits are 1. Only the first byte is read, which is the low
    // one on a little-endian machine.
    EXPECT_EQ(convert(T::Int32, T::Int16, make<int32_t>(65537)).b[0], 1);
    EXPECT_EQ(i32(convert(T::Float, T::Int32, make<float>(3.9f))), 3);
    EXPECT_EQ(i32(convert(T::Float, T::Int32, make<float>(-3.9f))), -3);
    // 300.7 truncates to 300, or 0x12C, and the low byte 0x2C is 44: the value wraps and is not
    // clamped to 255.
    EXPECT_EQ(convert(T::Float, T::UInt8, make<float>(300.7f)).b[0], 44);
    // 3000000000 is above the signed 32-bit maximum of 2147483647, so a conversion by way of
    // int32_t could not give this result.
    EXPECT_EQ(u32(convert(T::Double, T::UInt32, make<double>(3e9))), 3000000000u);
    // Reals at the edges of the signed 32-bit range still truncate toward zero and
    // keep the low bits; only values beyond it have a result of the loader's choosing.
    struct Edge {
        double r;
        T t;
        uint32_t expect;  // the target's bytes, zero-extended
    };
    // The real is truncated first and narrowed second. For example -2147483647.5 becomes
    // -2147483647, whose bits are 0x80000001, and Char keeps 0x01.
    const Edge edges[] = {
        {2147483647.9, T::Int32, 0x7FFFFFFFu},   {-2147483648.9, T::Int32, 0x80000000u},
        {2147483647.9, T::UInt16, 0xFFFFu},      {2147483646.5, T::UInt16, 0xFFFEu},
        {-2147483648.9, T::UInt8, 0x00u},        {-2147483647.5, T::Char, 0x01u},
        {4294967295.9, T::UInt32, 0xFFFFFFFFu},  {2147483648.0, T::UInt32, 0x80000000u},
        {2147483647.9, T::UInt32, 0x7FFFFFFFu},  {-1.5, T::UInt32, 0xFFFFFFFFu},
    };
    for (const Edge& e : edges) {
        Bytes out = convert(T::Double, e.t, make<double>(e.r));
        // Targets of one or two bytes leave the upper bytes of got untouched, so it must start at
        // zero to match the zero-extended expectation.
        uint32_t got = 0;
        std::memcpy(&got, out.b, BasicTypeSize(e.t));
        EXPECT_EQ(got, e.expect) << e.r << " -> " << BasicTypeName(e.t);
    }
    // A NaN compares unequal to zero and so counts as true. Negative zero compares equal to zero
    // and is false, although its sign bit is set: the value decides, not the bits.
    EXPECT_EQ(convert(T::Float, T::Bool, make<float>(std::nanf(""))).b[0], 1);
    EXPECT_EQ(convert(T::Float, T::Bool, make<float>(-0.0f)).b[0], 0);
    EXPECT_EQ(convert(T::Bool, T::Bool, make<uint8_t>(2)).b[0], 2);
    // The test for zero looks at the low half alone, so a number with only high bits set gives
    // false.
    EXPECT_EQ(convert(T::UInt128, T::Bool, make128(0, 5)).b[0], 0);
    double d;
    // 2^63 is exact as a double, and a converter that took the source as signed would return it
    // negative.
    Bytes big = convert(T::UInt64, T::Double, make<uint64_t>(1ull << 63));
    std::memcpy(&d, big.b, 8);
    EXPECT_EQ(d, 9223372036854775808.0);
    float f;
    Bytes neg = convert(T::UInt128, T::Float, make128(~0ull, 0));
    std::memcpy(&f, neg.b, 4);
    EXPECT_EQ(f, -1.0f);
}

TEST(ElementConverter, StridedRunsAndNames) {
    // count 3 with strides 12 and 16: a PInt16 at offset 2 becomes a PInt32 at offset 8.
    uint8_t src[36] = {}, dst[48] = {};
    for (int i = 0; i < 3; ++i) {
        // The values -10, -20 and -30 are negative to exercise sign extension and differ from each
        // other, so a wrong stride cannot go unnoticed.
        int16_t v = int16_t(-10 * (i + 1));
        std::memcpy(src + 12 * i + 2, &v, 2);
    }
    // The last element is read at 2 * 12 + 2 = 26 and written at 2 * 16 + 8 = 40, both inside the
    // buffers.
    PMemberFixup fixup{3, 12, 16, 1};
    ConvertStrided(FindValueConverter(T::Int16, T::Int32), src, dst, 2, 8, fixup);
    for (int i = 0; i < 3; ++i) {
        int32_t v;
        std::memcpy(&v, dst + 16 * i + 8, 4);
        EXPECT_EQ(v, -10 * (i + 1));
    }
    uint8_t untouched[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    // With a count of zero nothing may be written. The source starts with zero bytes, so one stray
    // conversion would turn the first 7 into 0.
    ConvertStrided(FindValueConverter(T::Int16, T::Int32), src, untouched, 0, 0, PMemberFixup{0, 4, 4, 1});
    EXPECT_EQ(untouched[0], 7);
    PBasicType t;
    ASSERT_TRUE(BasicTypeFromName("PUInt128", &t));
    EXPECT_EQ(t, T::UInt128);
    EXPECT_FALSE(BasicTypeFromName("PVector", &t));
    // Looking up the same pair twice yields the same function, so converters can be compared by
    // address.
    EXPECT_EQ(FindValueConverter(T::Int16, T::Int32), FindValueConverter(T::Int16, T::Int32));
}
