// Paths: internal points, lengths, positions, transforms and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/RecordingGraphics.h"
#include "resources/Path.h"

namespace tarvo {
namespace {

CPATH Path(std::vector<std::pair<double, double>> pts, bool closed, int32_t kind = 0, int32_t precision = 4) {
    CPATH p;
    p.kind = kind;
    p.precision = precision;
    p.closed = closed;
    for (auto [x, y] : pts) p.points.push_back(RWAYPOINT {x, y, 100});
    p.COMPUTEINTERNAL();
    return p;
}

std::vector<std::pair<double, double>> Internal(const CPATH& p) {
    std::vector<std::pair<double, double>> out;
    for (const auto& i : p.internal) out.emplace_back(i.x, i.y);
    return out;
}

using Pts = std::vector<std::pair<double, double>>;

TEST(Path, StraightAndSmoothInternalPoints) {
    const CPATH closed = Path({{0, 0}, {100, 0}, {100, 100}}, true);
    EXPECT_EQ(Internal(closed), (Pts {{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
    EXPECT_DOUBLE_EQ(closed.length, 341.4213562373095);
    const CPATH open = Path({{0, 0}, {100, 0}, {100, 100}}, false);
    EXPECT_EQ(open.length, 200);

    // One piece from (50, 0) through (100, 0) to (100, 50): its midpoint only.
    const CPATH smooth = Path({{0, 0}, {100, 0}, {100, 100}}, false, 1, 1);
    EXPECT_EQ(Internal(smooth), (Pts {{0, 0}, {87.5, 12.5}, {100, 100}}));
    // Deeper, the open smooth path still passes through its ends only.
    const CPATH deep = Path({{0, 0}, {100, 0}, {100, 100}}, false, 1, 3);
    EXPECT_EQ(deep.internal.size(), 2u + 7u);
    for (size_t i = 1; i + 1 < deep.internal.size(); ++i)
        EXPECT_FALSE(deep.internal[i].x == 100 && deep.internal[i].y == 0);
    // Control legs of 4 pixels or less are not subdivided further.
    const CPATH tiny = Path({{0, 0}, {8, 0}, {8, 8}}, false, 1, 8);
    EXPECT_EQ(tiny.internal.size(), 3u);
    // A closed smooth path at precision 0 has no internal points.
    const CPATH none = Path({{0, 0}, {100, 0}, {100, 100}}, true, 1, 0);
    EXPECT_TRUE(none.internal.empty());
    EXPECT_EQ(none.length, 0);
}

TEST(Path, PositionsAndClamps) {
    const CPATH open = Path({{0, 0}, {100, 0}, {100, 100}}, false);
    struct Case {
        double t, x, y;
    };
    const Case cases[] = {{0.25, 50, 0}, {0.5, 100, 0}, {0.75, 100, 50}, {0, 0, 0}, {1, 100, 100},
                          {-3, 0, 0},    {7, 100, 100}, {std::numeric_limits<double>::quiet_NaN(), 0, 0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(open.XPOSITION(c.t), c.x) << c.t;
        EXPECT_DOUBLE_EQ(open.YPOSITION(c.t), c.y) << c.t;
    }
    CPATH speeds;
    speeds.SETCLOSED(false);
    speeds.ADDPOINT(0, 0, 50);
    speeds.ADDPOINT(10, 0, 150);
    EXPECT_DOUBLE_EQ(speeds.SPEED(0.5), 100);

    // t = 0 and t = 1 are the first and the last internal point exactly:
    // past a first leg of length 0, and without rounding at the end.
    CPATH ends;
    ends.SETCLOSED(false);
    ends.ADDPOINT(0, 0, 100);
    ends.ADDPOINT(0, 0, 50);
    ends.ADDPOINT(0, 0.3, 70);
    ends.ADDPOINT(0, 0.9, 30);
    double x, y, speed;
    ends.GETPOSITION(0, x, y, speed);
    EXPECT_EQ(speed, 100);
    EXPECT_EQ(y, 0);
    ends.GETPOSITION(1, x, y, speed);
    EXPECT_EQ(y, 0.9);
    EXPECT_EQ(speed, 30);
    ends.GETPOSITION(0.5, x, y, speed);
    EXPECT_DOUBLE_EQ(y, 0.45);

    // The step along a leg is (next - point) x (d - l) / s, multiplied
    // first: on (0, 0) -> (0.9, 4), t = 0.3 gives x = 0.9 x 1.23 / 4.1.
    CPATH leg;
    leg.SETCLOSED(false);
    leg.ADDPOINT(0, 0, 100);
    leg.ADDPOINT(0.9, 4, 100);
    EXPECT_EQ(leg.length, 4.1);
    EXPECT_EQ(leg.XPOSITION(0.3), 0.26999999999999996);
    EXPECT_EQ(leg.YPOSITION(0.3), 1.2);
    // A leg's length is its Euclidean length without overflow: the squares
    // of a leg from (0, 0) to (3e200, 4e200) are beyond a double.
    CPATH far;
    far.SETCLOSED(false);
    far.ADDPOINT(0, 0, 100);
    far.ADDPOINT(3e200, 4e200, 100);
    EXPECT_DOUBLE_EQ(far.length, 5e200);

    CPATH empty;
    EXPECT_EQ(empty.XPOSITION(0.5), 0);
    EXPECT_EQ(empty.SPEED(0.5), 100);
    const RWAYPOINT missing = open.GETPOINT(5);
    EXPECT_EQ(missing.speed, 1);

    CPATH settings;
    settings.SETPRECISION(12);
    EXPECT_EQ(settings.precision, 8);
    settings.SETPRECISION(-1);
    EXPECT_EQ(settings.precision, 0);
    settings.SETKIND(2);
    EXPECT_EQ(settings.kind, 0);
    CPATH cleared = open;
    cleared.CLEAR();
    EXPECT_EQ(cleared.length, 0);
}

TEST(Path, TransformsAroundTheCentre) {
    const Pts square {{0, 0}, {100, 0}, {100, 50}};
    double cx, cy;
    Path(square, false).CENTER(cx, cy);
    EXPECT_EQ(cx, 50);
    EXPECT_EQ(cy, 25);
    CPATH none;
    none.CENTER(cx, cy);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);

    struct Case {
        const char* name;
        void (*apply)(CPATH&);
        Pts points;
    };
    const Case cases[] = {
        {"reverse", [](CPATH& p) { p.REVERSE(); }, {{100, 50}, {100, 0}, {0, 0}}},
        {"mirror", [](CPATH& p) { p.MIRROR(); }, {{100, 0}, {0, 0}, {0, 50}}},
        {"flip", [](CPATH& p) { p.FLIP(); }, {{0, 50}, {100, 50}, {100, 0}}},
        {"scale", [](CPATH& p) { p.SCALE(2, 0.5); }, {{-50, 12.5}, {150, 12.5}, {150, 37.5}}},
        {"shift", [](CPATH& p) { p.SHIFT(3, -4); }, {{3, -4}, {103, -4}, {103, 46}}},
        // (100, 25) is right of the centre (50, 25): a quarter turn
        // counter-clockwise on screen (y down) takes it above, to (50, -25).
        {"rotate 90", [](CPATH& p) { p.ROTATE(90); }, {{25, 75}, {25, -25}, {75, -25}}},
    };
    for (const Case& c : cases) {
        CPATH p = Path(square, false);
        c.apply(p);
        ASSERT_EQ(p.points.size(), c.points.size()) << c.name;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(p.points[i].x, c.points[i].first, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(p.points[i].y, c.points[i].second, 1e-9) << c.name << " " << i;
        }
        // The internal points follow every change.
        EXPECT_NEAR(p.internal.front().x, c.points.front().first, 1e-9) << c.name;
    }
    CPATH one = Path({{5, 6}}, false);
    one.REVERSE();
    EXPECT_EQ(one.points[0].x, 5);

    CPATH a = Path({{0, 0}, {10, 0}}, false);
    const CPATH b = Path({{10, 10}}, false);
    a.APPEND(&b);
    a.APPEND(nullptr);
    a.APPEND(&none);
    EXPECT_EQ(a.points.size(), 3u);
    EXPECT_EQ(a.length, 20);
    a.APPEND(&a);  // itself: its points twice
    EXPECT_EQ(a.points.size(), 6u);
}

TEST(Path, DrawsALineStripOfRoundedLengthOverFour) {
    RecordingGraphicsLayer g;
    SetGraphicsLayer(&g);
    struct Case {
        double length;
        size_t vertices;
    };
    for (Case c : {Case {1, 0}, Case {10, 3}, Case {14, 5}, Case {2, 0}, Case {0, 0}}) {
        g.calls.clear();
        CPATH p = Path({{0, 0}, {c.length, 0}}, false);
        p.DRAW(0, 0, true);
        EXPECT_EQ(g.CallsNamed("GR_DRAW_VERTEX").size(), c.vertices) << c.length;
        EXPECT_EQ(g.CallsNamed("GR_DRAW_PRIMITIVE_BEGIN").size(), c.vertices ? 1u : 0u) << c.length;
    }
    // Relative: the path starts at (x, y); absolute: (x, y) is an offset.
    CPATH p = Path({{100, 50}, {108, 50}}, false);
    g.calls.clear();
    p.DRAW(10, 20, false);
    EXPECT_EQ(g.Names(), (std::vector<std::string> {"GR_DRAW_PRIMITIVE_BEGIN", "GR_DRAW_VERTEX", "GR_DRAW_VERTEX",
                                                     "GR_DRAW_VERTEX", "GR_DRAW_PRIMITIVE_END"}));
    EXPECT_EQ(g.calls[0].args, "3, -1");
    EXPECT_EQ(g.calls[1].args, "10, 20");
    EXPECT_EQ(g.calls[3].args, "18, 20");
    g.calls.clear();
    p.DRAW(10, 20, true);
    EXPECT_EQ(g.calls[1].args, "110, 70");
    SetGraphicsLayer(nullptr);
}

}  // namespace
}  // namespace tarvo
