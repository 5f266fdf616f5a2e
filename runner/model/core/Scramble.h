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
//
// The swap index depends on i only through i mod kModulus, so the swaps of
// i = 1 .. kModulus, done once on the identity, give a permutation P of the
// positions (after them, table[k] = old table[P[k]]); every further run of
// kModulus swaps applies P again. The table is then P to the power
// kSwaps / kModulus (by squaring) followed by the first kSwaps % kModulus
// swaps: about 3,000 steps for the same table as the 10,001 swaps.
constexpr void BuildTables(int32_t seed, Table& map1, Table& map2) {
    int64_t a = static_cast<int64_t>(seed % kDivisor) + kAddend;
    if (a < 0) a += 256;
    int64_t b = seed / kDivisor;
    if (b < 0) b += 256;
    auto swapAt = [a, b](Table& t, int64_t i) {
        int64_t r = (a * i + b) % kModulus;
        if (r < 0) r += kModulus;
        const int64_t j = r + 1;
        const uint8_t v = t[j];
        t[j] = t[j + 1];
        t[j + 1] = v;
    };
    auto compose = [](const Table& outer, const Table& inner) {
        Table out {};
        for (int k = 0; k < 256; ++k) out[k] = outer[inner[k]];
        return out;
    };
    Table period {};
    for (int k = 0; k < 256; ++k) period[k] = static_cast<uint8_t>(k);
    for (int64_t i = 1; i <= kModulus; ++i) swapAt(period, i);
    Table power = period;
    for (int k = 0; k < 256; ++k) map1[k] = static_cast<uint8_t>(k);
    for (int32_t n = kSwaps / kModulus; n > 0; n >>= 1) {
        if (n & 1) map1 = compose(map1, power);
        if (n > 1) power = compose(power, power);
    }
    for (int64_t i = 1; i <= kSwaps % kModulus; ++i) swapAt(map1, i);
    map2[0] = 0;
    for (int i = 1; i < 256; ++i) map2[map1[i]] = static_cast<uint8_t>(i);
}

// The two tables of one seed, as a value (for tables made when compiling).
struct Tables {
    Table map1 {};
    Table map2 {};
};
constexpr Tables MakeTables(int32_t seed) {
    Tables t;
    BuildTables(seed, t.map1, t.map2);
    return t;
}

}  // namespace tarvo::scramble
