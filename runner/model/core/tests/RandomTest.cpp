// The runner's generator: standard MT19937 outputs, the seed variable's
// complement after a draw, and the two integer draws.
#include <gtest/gtest.h>

#include "core/Random.h"

namespace tarvo {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { RANDOM_RESET(); }
};

TEST_F(RandomTest, SeedOf5489GivesTheReferenceSequence) {
    RANDOM_SET_SEED(5489);
    EXPECT_EQ(RANDOM_NEXT32(), 3499211612u);  // first output of the reference generator
    for (int k = 2; k < 10000; ++k) RANDOM_NEXT32();
    EXPECT_EQ(RANDOM_NEXT32(), 4123659995u);  // its 10000th output
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), 10000u);
}

TEST_F(RandomTest, DrawStoresTheComplementOfTheSeed) {
    RANDOM_SET_SEED(5);
    EXPECT_EQ(RANDOM_GET_SEED(), 5u);
    RANDOM_REAL();
    EXPECT_EQ(RANDOM_GET_SEED(), 4294967290u);
    // Further draws go on with the same state (no reseeding from the complement).
    const uint32_t third = (RANDOM_NEXT32(), RANDOM_NEXT32());
    RANDOM_SET_SEED(5);
    RANDOM_NEXT32();
    RANDOM_NEXT32();
    EXPECT_EQ(RANDOM_NEXT32(), third);
}

TEST_F(RandomTest, SettingTheSeedAgainRepeatsTheSequence) {
    RANDOM_SET_SEED(123);
    const double a = RANDOM_REAL();
    const uint32_t b = RANDOM_BELOW(1000);
    RANDOM_SET_SEED(123);
    EXPECT_EQ(RANDOM_REAL(), a);
    EXPECT_EQ(RANDOM_BELOW(1000), b);
}

TEST_F(RandomTest, DrawsAreScaledOutputs) {
    RANDOM_SET_SEED(5489);
    const double real = RANDOM_REAL();
    EXPECT_DOUBLE_EQ(real, 3499211612.0 / 4294967296.0);
    const uint32_t second = 581869302u;  // second reference output
    EXPECT_EQ(RANDOM_BELOW(10), static_cast<uint32_t>((uint64_t(second) * 10) >> 32));
    EXPECT_EQ(RANDOM_BELOW(0), 0u);
    for (int k = 0; k < 1000; ++k) {
        EXPECT_LT(RANDOM_BELOW(7), 7u);
        const double r = RANDOM_REAL();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
}

TEST_F(RandomTest, SixtyThreeBitDraw) {
    RANDOM_SET_SEED(5489);
    const uint64_t low = 3499211612u, high = 581869302u & 0x7FFFFFFFu;
    EXPECT_EQ(RANDOM_BELOW64(1000000007ull), ((high << 32) | low) % 1000000007ull);
    EXPECT_EQ(RANDOM_BELOW64(0), 0u);
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), 4u);
}

}  // namespace
}  // namespace tarvo
