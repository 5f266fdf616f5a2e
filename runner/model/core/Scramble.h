#pragma once
// The package scrambler: the constants and the substitution tables shared by
// the runner's reader (CStream::Decrypt, Decrypt2) and the package writer
// (tools/qrbpack). Change nothing here without a new package format: the
// golden test in core/tests/ScrambleGoldenTest.cpp pins the tables.
#include <array>
#include <cstdint>

namespace tarvo::scramble {

// SETKEY: a = seed mod kDivisor + kAddend, b = seed div kDivisor (each raised
// by 256 when negative); kSwaps swaps of MAP1[j], MAP1[j + 1] with
// j = ((a * i + b) mod kModulus) + 1, so j + 1 <= kModulus + 1 = 252.
// kAddend >= kDivisor - 1 keeps a in 1..239 for every seed, and the prime
// kModulus then never divides a: no seed gives a near-identity table.
inline constexpr int32_t kDivisor = 120;   // M
inline constexpr int32_t kAddend = 120;    // A
inline constexpr int32_t kModulus = 251;   // K
inline constexpr int32_t kSwaps = 10001;   // N

// The one seed of every stored script text (CSCRIPT.GETTEXT).
inline constexpr int32_t kScriptSeed = 39187;

using Table = std::array<uint8_t, 256>;

// Builds MAP1 (the permutation) and MAP2 (its inverse) from a seed. Any seed
// is accepted: the swap index is taken as a non-negative remainder, so a
// negative seed can never index outside the table.
constexpr void BuildTables(int32_t seed, Table& map1, Table& map2) {
    int64_t a = static_cast<int64_t>(seed % kDivisor) + kAddend;
    if (a < 0) a += 256;
    int64_t b = seed / kDivisor;
    if (b < 0) b += 256;
    for (int i = 0; i < 256; ++i) map1[i] = static_cast<uint8_t>(i);
    for (int64_t i = 1; i <= kSwaps; ++i) {
        int64_t r = (a * i + b) % kModulus;
        if (r < 0) r += kModulus;
        const int64_t j = r + 1;
        const uint8_t t = map1[j];
        map1[j] = map1[j + 1];
        map1[j + 1] = t;
    }
    map2[0] = 0;
    for (int i = 1; i < 256; ++i) map2[map1[i]] = static_cast<uint8_t>(i);
}

}  // namespace tarvo::scramble
