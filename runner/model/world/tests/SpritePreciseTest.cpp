/*
 * Checks the sprite's per-pixel collision tests and TSPRITEMAPPING against a slow reference that
 * maps every sampled point back into the sprite with sine and cosine. A seeded generator supplies
 * placements, boxes and shapes; each goes to both the tested call and the reference loop, and the
 * two answers must match. Counters then require that each mapping path was taken and that each
 * collision test hit often enough, so agreement cannot come from misses alone. The last test pins
 * hand-picked cases that the random runs do not reach.
 */
#include "resources/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tarvo {
namespace {

// A sprite of `frames` frames whose solid pixels follow a fixed pattern.
std::unique_ptr<CSPRITE> PatternSprite(int32_t w, int32_t h, int32_t frames, int32_t xo, int32_t yo) {
    auto s = std::make_unique<CSPRITE>();
    s->width = w;
    s->height = h;
    s->xorigin = xo;
    s->yorigin = yo;
    for (int32_t f = 0; f < frames; ++f) {
        std::vector<uint32_t> px(size_t(w) * h);
        // The frame number shifts the pattern, so reading the wrong frame shows: pixel (0, 0) is
        // clear in frame 0 and solid in frame 1. Solid alpha is the column plus one, so column 0
        // has alpha 1, which must still count as solid.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                px[size_t(y) * w + x] = ((x * 3 + y * 5 + f) % 4 != 0) ? uint32_t((x + 1) << 24) : 0u;
        s->frames.push_back(CBITMAP32::CREATEFROMPIXELS(w, h, std::move(px)));
    }
    s->frame_count = frames;
    s->CREATEMASK();
    return s;
}

// The transform written out once more, always with sine and cosine.
bool ReferenceSolid(const CSPRITE& s, const TSPRITEPLACE& p, double i, double j) {
    // Maps a screen point back into the frame. With scale 1 and angle 90, sn is -1 and c about 0,
    // so the point one pixel above the position lands one column right of the origin.
    const double a = -p.angle * M_PI / 180, sn = std::sin(a), c = std::cos(a);
    const double u = std::floor(((i - p.x) * c + (j - p.y) * sn) / p.xscale + s.xorigin);
    const double v = std::floor(((j - p.y) * c - (i - p.x) * sn) / p.yscale + s.yorigin);
    // The negated form also rejects NaN, which a zero scale gives as 0 / 0. Flooring comes first,
    // so -0.5 becomes -1 and is outside instead of truncating to column 0.
    if (!(u >= 0 && v >= 0 && u < s.width && v < s.height)) return false;
    if (!s.mask_present) return true;
    // Masks are indexed frame, column, row, unlike the row-by-row pixel words.
    return s.masks[size_t(s.WrapFrame(p.frame))][size_t(u)][size_t(v)];
}

// Both edges are inclusive, and a rectangle with right < left or bottom < top holds no pixel and
// gives false.
bool ReferenceAny(const CSPRITE& s, const TSPRITEPLACE& p, const TRECT& r) {
    for (int32_t i = r.left; i <= r.right; ++i)
        for (int32_t j = r.top; j <= r.bottom; ++j)
            if (ReferenceSolid(s, p, i, j)) return true;
    return false;
}

// Rectangles that do not touch give an inverted result, which the callers' loops treat as empty.
TRECT Meet(const TRECT& a, const TRECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The seed is fixed and each test owns its generator, so one test cannot disturb another. Adding
// or reordering a draw changes every later value in that test.
struct Random {
    std::mt19937 gen {12345};
    int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(gen); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
    // Scales and angles that take each path: integer, scale-only, general.
    TSPRITEPLACE Place(int path) {
        // The zero scale is deliberate: it exercises division by zero in the mapping.
        static const double kScales[] = {1, -1, 2, 0.5, 3, -0.25, 1.7, 0};
        TSPRITEPLACE p;
        p.frame = Int(-5, 5);
        p.x = Int(-20, 20);
        p.y = Int(-20, 20);
        if (path >= 1) {
            p.xscale = Int(0, 1) ? kScales[Int(0, 7)] : Real(-3, 3);
            p.yscale = Int(0, 1) ? kScales[Int(0, 7)] : Real(-3, 3);
        }
        if (path == 2) p.angle = Int(0, 3) == 0 ? Int(-4, 4) * 90.0 : Real(-720, 720);
        return p;
    }
    // Rectangles near (x, y), where a placed sprite is.
    TRECT Rect(int32_t x, int32_t y, int32_t span) {
        const int32_t l = x + Int(-span, 8), t = y + Int(-span, 8);
        return {l, t, l + Int(0, span), t + Int(0, span)};
    }
};

TEST(SpritePrecise, FastPathsMapAsTheGeneralTransform) {
    auto s = PatternSprite(7, 5, 3, 3, 2);
    Random r;
    int taken[3] = {};
    for (int n = 0; n < 3000; ++n) {
        const TSPRITEPLACE p = r.Place(n % 3);
        // The third argument forces the general path, whatever the placement would allow.
        const TSPRITEMAPPING fast(*s, p), general(*s, p, true);
        ++taken[int(fast.path())];
        for (int k = 0; k < 20; ++k) {
            // Odd k takes a whole row, even k a fractional one, as sloped lines need.
            const double i = r.Int(-40, 40), j = k % 2 ? r.Int(-40, 40) : r.Real(-40, 40);
            int32_t u1 = -1, v1 = -1, u2 = -1, v2 = -1;
            const bool in1 = fast.Map(i, j, u1, v1), in2 = general.Map(i, j, u2, v2);
            ASSERT_EQ(in1, in2) << i << "," << j << " scale " << p.xscale << "," << p.yscale;
            // The mapped column and row are compared only for points inside the frame.
            if (in1) {
                ASSERT_TRUE(u1 == u2 && v1 == v2);
            }
            ASSERT_EQ(fast.SolidReal(i, j), ReferenceSolid(*s, p, i, j));
            if (j == std::floor(j)) {
                ASSERT_EQ(fast.Solid(int32_t(i), int32_t(j)), ReferenceSolid(*s, p, i, j));
            }
        }
    }
    // Each path is requested 1000 times, but a request can draw values that fit a simpler one,
    // such as both scales 1, so the bound is lower.
    EXPECT_GT(taken[0], 500);
    EXPECT_GT(taken[1], 500);
    EXPECT_GT(taken[2], 500);
}

TEST(SpritePrecise, EveryTestAgreesWithTheGeneralTransform) {
    auto a = PatternSprite(7, 5, 3, 3, 2);
    auto b = PatternSprite(4, 9, 2, 0, 8);
    Random r;
    int hits[5] = {};
    for (int n = 0; n < 1500; ++n) {
        const TSPRITEPLACE p = r.Place(n % 3);
        // Dividing n by 3 first pairs every path of p with every path of q over nine rounds; n = 5
        // gives paths 2 and 1.
        TSPRITEPLACE q = r.Place((n / 3) % 3);
        q.x = p.x + r.Int(-6, 6);
        q.y = p.y + r.Int(-6, 6);
        const TRECT box = r.Rect(p.x, p.y, 16), box2 = r.Rect(q.x, q.y, 16), shape = r.Rect(p.x, p.y, 12);

        bool expected = false;
        const TRECT m = Meet(box, box2);
        for (int32_t i = m.left; i <= m.right && !expected; ++i)
            for (int32_t j = m.top; j <= m.bottom && !expected; ++j)
                expected = ReferenceSolid(*a, p, i, j) && ReferenceSolid(*b, q, i, j);
        ASSERT_EQ(a->PRECISECOLLISION(p, box, b.get(), q, box2), expected) << n;
        hits[0] += expected;

        const int32_t px = p.x + r.Int(-8, 8), py = p.y + r.Int(-8, 8);
        expected = ReferenceSolid(*a, p, px, py);
        ASSERT_EQ(a->PRECISECOLLISIONPOINT(p, px, py), expected) << n;
        hits[1] += expected;

        expected = ReferenceAny(*a, p, Meet(box, shape));
        ASSERT_EQ(a->PRECISECOLLISIONRECTANGLE(p, box, shape), expected) << n;
        hits[2] += expected;

        expected = false;
        const TRECT e = Meet(box, shape);
        const double cx = (shape.left + shape.right) / 2.0, cy = (shape.top + shape.bottom) / 2.0;
        const double rx = (shape.right - shape.left) / 2.0, ry = (shape.bottom - shape.top) / 2.0;
        // Zero radii are skipped before the division. For shape {0, 0, 4, 2} the corner (0, 0)
        // sums to 2 and is outside, while (0, 1) sums to exactly 1 and is inside.
        for (int32_t i = e.left; i <= e.right && !expected && rx > 0 && ry > 0; ++i)
            for (int32_t j = e.top; j <= e.bottom && !expected; ++j)
                expected = std::pow((i - cx) / rx, 2) + std::pow((j - cy) / ry, 2) <= 1 &&
                           ReferenceSolid(*a, p, i, j);
        ASSERT_EQ(a->PRECISECOLLISIONELLIPSE(p, box, shape), expected) << n;
        hits[3] += expected;

        // A line from (x1, y1) to (x2, y2), x1 <= x2, sampled one point per
        // column or row along its longer extent.
        int32_t x1 = p.x + r.Int(-15, 15), y1 = p.y + r.Int(-15, 15), x2 = p.x + r.Int(-15, 15),
                y2 = p.y + r.Int(-15, 15);
        // Equal columns are rare by chance, so every seventh round forces a vertical line.
        if (n % 7 == 0) x2 = x1;
        if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
        expected = false;
        if (x1 == x2 || y1 == y2) {
            expected = ReferenceAny(*a, p, Meet(box, {x1, std::min(y1, y2), x2, std::max(y1, y2)}));
        } else if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
            // The box clips only the columns here; the row stays fractional and is not checked
            // against the box. From (0, 0) to (4, 2), column 3 samples row 1.5.
            for (int32_t i = std::max(box.left, x1); i <= std::min(box.right, x2) && !expected; ++i)
                expected = ReferenceSolid(*a, p, i, y1 + (i - x1) * (double(y2 - y1) / (x2 - x1)));
        } else {
            const int32_t ty = std::min(y1, y2), by = std::max(y1, y2);
            // Steps start from the upper end, with k in columns per row. From (0, 6) to (2, 0), sx
            // is 2 and k is -1/3, so row 3 samples column 1.
            const int32_t sx = y1 < y2 ? x1 : x2, sy = std::min(y1, y2);
            const double k = y1 < y2 ? double(x2 - x1) / (y2 - y1) : double(x1 - x2) / (y1 - y2);
            for (int32_t j = std::max(box.top, ty); j <= std::min(box.bottom, by) && !expected; ++j)
                expected = ReferenceSolid(*a, p, sx + (j - sy) * k, j);
        }
        ASSERT_EQ(a->PRECISECOLLISIONLINE(p, box, x1, y1, x2, y2), expected) << n;
        hits[4] += expected;
    }
    // Every test met both answers.
    for (int t = 0; t < 5; ++t) EXPECT_GT(hits[t], 20) << "test " << t;
}

TEST(SpritePrecise, EdgeCases) {
    auto a = PatternSprite(7, 5, 3, 0, 0);
    const TSPRITEPLACE at0;
    const TRECT box {0, 0, 6, 4};
    // A zero-height ellipse contains no pixel; a vertical line is a rectangle.
    EXPECT_FALSE(a->PRECISECOLLISIONELLIPSE(at0, box, {0, 2, 6, 2}));
    EXPECT_TRUE(a->PRECISECOLLISIONLINE(at0, box, 1, -10, 1, 10));
    EXPECT_FALSE(a->PRECISECOLLISIONLINE(at0, box, 9, -10, 9, 10));
    // Frames wrap: -1 is the last frame, 7 of 3 is frame 1.
    for (auto [frame, same] : {std::pair {-1, 2}, {7, 1}, {-4, 2}}) {
        for (int32_t x = 0; x < 7; ++x)
            for (int32_t y = 0; y < 5; ++y) {
                TSPRITEPLACE p, q;
                p.frame = frame;
                q.frame = same;
                ASSERT_EQ(a->PRECISECOLLISIONPOINT(p, x, y), a->PRECISECOLLISIONPOINT(q, x, y));
            }
    }
    // Without masks (not transparent) the shape tests answer true; two
    // sprites compare their frame rectangles; no frames never collide.
    auto solid = PatternSprite(3, 3, 1, 0, 0);
    // PatternSprite has already built masks, so CREATEMASK must run again for the changed flag to
    // take effect.
    solid->transparent = false;
    solid->CREATEMASK();
    // The point lies far outside the 3 x 3 frame, yet the answer is true. ReferenceSolid checks
    // the frame first and would say false, so maskless sprites are tested here and not in the
    // random rounds.
    EXPECT_TRUE(solid->PRECISECOLLISIONPOINT(at0, 100, 100));
    EXPECT_TRUE(solid->PRECISECOLLISION(at0, {0, 0, 2, 2}, solid.get(), at0, {0, 0, 2, 2}));
    CSPRITE empty;
    EXPECT_FALSE(empty.PRECISECOLLISION(at0, box, a.get(), at0, box));
    EXPECT_FALSE(a->PRECISECOLLISION(at0, box, &empty, at0, box));
    EXPECT_FALSE(a->PRECISECOLLISION(at0, box, nullptr, at0, box));
    // With no frames there is no mask either, so the point test answers true although the
    // two-sprite test answers false.
    EXPECT_TRUE(empty.PRECISECOLLISIONPOINT(at0, 0, 0));
}

}  // namespace
}  // namespace tarvo
