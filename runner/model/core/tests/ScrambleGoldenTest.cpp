// Pins the package scrambler: a package written by any build of the writer
// must be readable by any build of the runner. A change here means a new
// package format, not a fix.
#include "core/Scramble.h"
#include "core/Stream.h"

#include <gtest/gtest.h>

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
