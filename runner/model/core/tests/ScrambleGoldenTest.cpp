// Pins the package scrambler: a package written by any build of the writer
// must be readable by any build of the runner. A change here means a new
// package format, not a fix.
#include "core/Scramble.h"
#include "core/Stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

uint32_t checksum(const tarvo::scramble::Table& t) {
    uint32_t sum = 0;
    for (int i = 0; i < 256; ++i) sum = sum * 31u + t[i] * static_cast<uint32_t>(i + 1);
    return sum;
}

TEST(ScrambleGolden, Constants) {
    EXPECT_EQ(tarvo::scramble::kDivisor, 120);
    EXPECT_EQ(tarvo::scramble::kAddend, 120);
    EXPECT_EQ(tarvo::scramble::kModulus, 251);
    EXPECT_EQ(tarvo::scramble::kSwaps, 10001);
    EXPECT_EQ(tarvo::scramble::kScriptSeed, 39187);
}

TEST(ScrambleGolden, TableChecksumsForTwoSeeds) {
    struct Row {
        int32_t seed;
        uint32_t map1, map2;
    } rows[] = {{12345, 1195684268u, 3317942732u}, {-987654, 987633013u, 1717797117u}};
    for (const Row& r : rows) {
        tarvo::scramble::Table m1, m2;
        tarvo::scramble::BuildTables(r.seed, m1, m2);
        EXPECT_EQ(checksum(m1), r.map1) << "seed " << r.seed;
        EXPECT_EQ(checksum(m2), r.map2) << "seed " << r.seed;
    }
}

// The rule as the package format states it: kSwaps swaps, one by one.
void swapsOneByOne(int32_t seed, tarvo::scramble::Table& map1, tarvo::scramble::Table& map2) {
    using namespace tarvo::scramble;
    int64_t a = static_cast<int64_t>(seed % kDivisor) + kAddend;
    if (a < 0) a += 256;
    int64_t b = seed / kDivisor;
    if (b < 0) b += 256;
    for (int i = 0; i < 256; ++i) map1[i] = static_cast<uint8_t>(i);
    for (int64_t i = 1; i <= kSwaps; ++i) {
        int64_t r = (a * i + b) % kModulus;
        if (r < 0) r += kModulus;
        std::swap(map1[r + 1], map1[r + 2]);
    }
    map2[0] = 0;
    for (int i = 1; i < 256; ++i) map2[map1[i]] = static_cast<uint8_t>(i);
}

TEST(ScrambleGolden, TablesAreThoseOfTheSwapsOneByOne) {
    // Every remainder of the seed by kDivisor, both signs, with quotients
    // spread over all residues mod kModulus, and the ends of the range.
    std::vector<int32_t> seeds = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, tarvo::scramble::kScriptSeed, 0};
    for (int32_t s = -4000; s <= 4000; s += 1) seeds.push_back(s);
    for (int32_t q = -600; q <= 600; ++q)
        for (int32_t r : {0, 1, 59, 119}) seeds.push_back(q * 120 * 251 + q * 120 + r);
    for (int32_t s : seeds) {
        tarvo::scramble::Table want1, want2, got1, got2;
        swapsOneByOne(s, want1, want2);
        tarvo::scramble::BuildTables(s, got1, got2);
        ASSERT_EQ(got1, want1) << "seed " << s;
        ASSERT_EQ(got2, want2) << "seed " << s;
    }
    constexpr tarvo::scramble::Tables made = tarvo::scramble::MakeTables(tarvo::scramble::kScriptSeed);
    tarvo::scramble::Table want1, want2;
    swapsOneByOne(tarvo::scramble::kScriptSeed, want1, want2);
    EXPECT_EQ(made.map1, want1);
    EXPECT_EQ(made.map2, want2);
}

TEST(ScrambleGolden, HandMadeBytes) {
    // DECRYPT of seed 12345 over these bytes, and DECRYPT2 from offset 2.
    const std::vector<uint8_t> stored = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF, 0x10};
    tarvo::CSTREAM a(stored);
    a.DECRYPT(12345, 0, 0);
    tarvo::CSTREAM b(stored);
    b.DECRYPT2(12345, 2, 0);
    EXPECT_EQ(a.CONVERTTOSTRING(), "002E2FACADFEFF3D");
    EXPECT_EQ(b.CONVERTTOSTRING(), "00012DA9A9F9F936");
}

}  // namespace
