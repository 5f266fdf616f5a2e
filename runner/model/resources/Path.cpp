/*
 * Keeps a path's waypoints and derives from them the finer row of internal points that positions,
 * speeds and drawing are read from. A change to the waypoints, kind, closed flag or precision ends
 * in COMPUTEINTERNAL, which rebuilds that row as straight legs or smooth curves and then measures
 * it. Code that writes the public fields directly must call it too, or GETPOSITION goes on
 * answering from the old row. The PATH_ functions at the end pass their work to the one shared
 * PATH_LIST.
 */
#include "resources/Path.h"

#include "graphics/GraphicsLayer.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

TResourceList<CPATH> PATH_LIST(PATH_LIST_VERSION, "__newpath");

// Kind, closed flag and precision stay as they were. Both rows are emptied by hand, so no
// recompute is needed.
void CPATH::CLEAR() {
    points.clear();
    internal.clear();
    length = 0;
}

void CPATH::ASSIGN(const CPATH& source) {
    // With the same object on both sides there is nothing to copy and the internal points already
    // match.
    if (&source == this) return;
    kind = source.kind;
    closed = source.closed;
    precision = source.precision;
    points = source.points;
    COMPUTEINTERNAL();
}

// A wrong version returns before any field is touched, so the path keeps its former contents. The
// kind is stored as read; COMPUTEINTERNAL treats a value other than 1 as straight.
bool CPATH::LOADFROMSTREAM(CSTREAM& stream) {
    if (stream.READINTEGER() != PATH_ITEM_VERSION) return false;
    kind = stream.READINTEGER();
    closed = stream.READBOOLEAN();
    precision = std::clamp(stream.READINTEGER(), 0, 8);
    // A count below 0 reads as many points as 0 does: none.
    const int32_t n = std::max(stream.READINTEGER(), 0);
    // Each point takes 24 bytes, three reals of 8. The check comes before the resize so that a
    // false count cannot ask for a huge block of memory.
    stream.RequireCount(n, 24, "point count");
    points.resize(static_cast<size_t>(n));
    for (auto& p : points) {
        p.x = stream.READREAL();
        p.y = stream.READREAL();
        p.speed = stream.READREAL();
    }
    COMPUTEINTERNAL();
    return true;
}

// An index outside the list gives (0, 0) with speed 1, not the 100 that a default RWAYPOINT has.
RWAYPOINT CPATH::GETPOINT(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(points.size())) return RWAYPOINT {0, 0, 1};
    return points[static_cast<size_t>(index)];
}

void CPATH::SETKIND(int32_t k) {
    kind = (k == 0 || k == 1) ? k : 0;
    COMPUTEINTERNAL();
}
void CPATH::SETCLOSED(bool c) {
    closed = c;
    COMPUTEINTERNAL();
}
void CPATH::SETPRECISION(int32_t p) {
    precision = std::clamp(p, 0, 8);
    COMPUTEINTERNAL();
}
// The old size is the new point's index, and INSERTPOINT accepts an index equal to the size as an
// append.
int32_t CPATH::ADDPOINT(double x, double y, double speed) {
    const int32_t index = static_cast<int32_t>(points.size());
    INSERTPOINT(index, x, y, speed);
    return index;
}
void CPATH::INSERTPOINT(int32_t index, double x, double y, double speed) {
    if (index < 0 || index > static_cast<int32_t>(points.size())) return;
    points.insert(points.begin() + index, RWAYPOINT {x, y, speed});
    COMPUTEINTERNAL();
}
void CPATH::CHANGEPOINT(int32_t index, double x, double y, double speed) {
    if (index < 0 || index >= static_cast<int32_t>(points.size())) return;
    points[static_cast<size_t>(index)] = RWAYPOINT {x, y, speed};
    COMPUTEINTERNAL();
}
void CPATH::DELETEPOINT(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(points.size())) return;
    points.erase(points.begin() + index);
    COMPUTEINTERNAL();
}

// Precision is not among the arguments and keeps its value, which matters for kind 1. The points
// are taken by value and moved in, so a caller can hand over a long list without a copy.
void CPATH::ASSIGNPOINTS(int32_t k, bool c, std::vector<RWAYPOINT> pts) {
    kind = (k == 0 || k == 1) ? k : 0;
    closed = c;
    points = std::move(pts);
    COMPUTEINTERNAL();
}

// The length must come last, since it fills in the l of the points just built.
void CPATH::COMPUTEINTERNAL() {
    if (kind == 1)
        computeCurved();
    else
        computeLinear();
    computeLength();
}

void CPATH::computeLinear() {
    internal.clear();
    for (const auto& p : points) internal.push_back(RINTPOINT {p.x, p.y, p.speed, 0});
    // A closed path repeats its first point so that the leg back to the start is measured and
    // followed like the others. A single point then appears twice with length 0, which GETPOSITION
    // handles.
    if (closed && !points.empty()) internal.push_back(internal.front());
}

namespace {
RINTPOINT mid(const RINTPOINT& a, const RINTPOINT& b) {
    return RINTPOINT {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2, 0};
}
// The square of the distance, which spares a root: the limit of 16 in handlePiece means 4 units.
double dist2(const RINTPOINT& a, const RINTPOINT& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
}  // namespace

// Halves the quadratic curve from a to c with control point b, adding only middle points and never
// a or c. Depth bounds the recursion: precision 4 gives at most 15 points a piece, precision 8 at
// most 255, precision 0 none.
void CPATH::handlePiece(int32_t depth, RINTPOINT a, RINTPOINT b, RINTPOINT c) {
    if (depth == 0) return;
    // The curve's own middle, speed included. For a = (0, 0), b = (8, 0), c = (8, 8) it is (6, 2).
    const RINTPOINT m {(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4, (a.speed + 2 * b.speed + c.speed) / 4, 0};
    if (dist2(a, b) > 16) handlePiece(depth - 1, a, mid(a, b), m);
    // Added between the two halves so that the points come out in travelling order.
    internal.push_back(m);
    if (dist2(b, c) > 16) handlePiece(depth - 1, m, mid(b, c), c);
}

// Each piece runs from the middle of one leg to the middle of the next, with the waypoint between
// them as control point. The curve therefore bends towards inner waypoints without generally
// passing through them; an open path still starts and ends on its own end points.
void CPATH::computeCurved() {
    internal.clear();
    const int32_t n = static_cast<int32_t>(points.size());
    if (n == 0) return;
    auto at = [&](int32_t i) {
        // The index wraps round, because the last pieces of a closed path ask for points n and n +
        // 1, which are points 0 and 1 when n is 2 or more.
        const RWAYPOINT& p = points[static_cast<size_t>(((i % n) + n) % n)];
        return RINTPOINT {p.x, p.y, p.speed, 0};
    };
    if (!closed) internal.push_back(at(0));
    // An open path has a piece for each inner waypoint only: with 4 points i runs over 0 and 1,
    // bending at points 1 and 2. Below 3 points the loop does not run and the two ends alone
    // remain.
    const int32_t lastPiece = closed ? n - 1 : n - 3;
    for (int32_t i = 0; i <= lastPiece; ++i) handlePiece(precision, mid(at(i), at(i + 1)), at(i + 1), mid(at(i + 1), at(i + 2)));
    if (!closed) {
        internal.push_back(at(n - 1));
    } else if (!internal.empty()) {
        // Joins the end to the start. At precision 0 no piece adds a point, hence the test for an
        // empty row before front().
        internal.push_back(internal.front());
    }
}

void CPATH::computeLength() {
    length = 0;
    for (size_t i = 0; i < internal.size(); ++i) {
        if (i > 0) length += std::hypot(internal[i].x - internal[i - 1].x, internal[i].y - internal[i - 1].y);
        // The distance travelled from the start up to this point; it never falls along the row,
        // which the search in GETPOSITION relies on.
        internal[i].l = length;
    }
}

void CPATH::GETPOSITION(double t, double& x, double& y, double& speed) const {
    x = 0;
    y = 0;
    speed = 100;
    if (internal.empty()) return;
    // Without any length there is no leg to interpolate on, so the first point answers for each t.
    if (internal.size() == 1 || length == 0) {
        x = internal[0].x;
        y = internal[0].y;
        speed = internal[0].speed;
        return;
    }
    // NaN is tested apart because clamp would let it through.
    t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    // The ends are the end points themselves, not interpolated: a first leg
    // of length 0 would give its second point at t = 0, and t = 1 a last
    // point off by rounding.
    if (t == 0 || t == 1) {
        const RINTPOINT& end = t == 0 ? internal.front() : internal.back();
        x = end.x;
        y = end.y;
        speed = end.speed;
        return;
    }
    const double d = t * length;
    // Finds the leg that holds distance d, passing over legs of length 0. It stops at the last leg
    // at the latest, so that i + 1 is a valid index.
    size_t i = 0;
    while (i + 2 < internal.size() && internal[i + 1].l <= d) ++i;
    // With l values 0, 10 and 30 and t = 0.5, d is 15: the leg from 10 to 30 is chosen and the
    // position lies 5 / 20, a quarter, along it.
    const RINTPOINT& p = internal[i];
    const RINTPOINT& q = internal[i + 1];
    x = p.x;
    y = p.y;
    speed = p.speed;
    // (next - point) x (d - l) / s, multiplied before it is divided: the
    // fraction (d - l) / s taken first differs in the last bit.
    const double s = q.l - p.l;
    if (s != 0) {
        const double along = d - p.l;
        x += (q.x - p.x) * along / s;
        y += (q.y - p.y) * along / s;
        speed += (q.speed - p.speed) * along / s;
    }
}

double CPATH::XPOSITION(double t) const {
    double x, y, s;
    GETPOSITION(t, x, y, s);
    return x;
}
double CPATH::YPOSITION(double t) const {
    double x, y, s;
    GETPOSITION(t, x, y, s);
    return y;
}
double CPATH::SPEED(double t) const {
    double x, y, s;
    GETPOSITION(t, x, y, s);
    return s;
}

void CPATH::CENTER(double& cx, double& cy) const {
    // Without points these start values survive and cancel out in the sum below, giving (0, 0).
    double minX = 100000000, minY = 100000000, maxX = -100000000, maxY = -100000000;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    cx = (minX + maxX) / 2;
    cy = (minY + maxY) / 2;
}

void CPATH::REVERSE() {
    if (points.size() < 2) return;
    std::reverse(points.begin(), points.end());
    COMPUTEINTERNAL();
}

void CPATH::MIRROR() {
    double cx, cy;
    CENTER(cx, cy);
    // With x values from 10 to 30 the centre is 20, so 10 becomes 30 and 30 becomes 10.
    for (auto& p : points) p.x = -(p.x - cx) + cx;  // shifted, mirrored, shifted back
    COMPUTEINTERNAL();
}

void CPATH::FLIP() {
    double cx, cy;
    CENTER(cx, cy);
    for (auto& p : points) p.y = -(p.y - cy) + cy;
    COMPUTEINTERNAL();
}

void CPATH::ROTATE(double angle) {
    double cx, cy;
    CENTER(cx, cy);
    const double r = angle * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r);
    for (auto& p : points) {
        // Both offsets are taken before p.x is overwritten, as the new y needs the old x. At 90
        // degrees the offset (10, 0) becomes (0, -10), which is up on the screen.
        const double x = p.x - cx, y = p.y - cy;
        p.x = c * x + s * y + cx;
        p.y = c * y - s * x + cy;
    }
    COMPUTEINTERNAL();
}

// A factor of 0 flattens the path onto its centre line, and a negative one also mirrors it.
void CPATH::SCALE(double xscale, double yscale) {
    double cx, cy;
    CENTER(cx, cy);
    for (auto& p : points) {
        p.x = cx + (p.x - cx) * xscale;
        p.y = cy + (p.y - cy) * yscale;
    }
    COMPUTEINTERNAL();
}

void CPATH::SHIFT(double dx, double dy) {
    for (auto& p : points) {
        p.x += dx;
        p.y += dy;
    }
    COMPUTEINTERNAL();
}

void CPATH::APPEND(const CPATH* other) {
    if (other == nullptr || other->points.empty()) return;
    const std::vector<RWAYPOINT> copy = other->points;  // the other path may be this one
    points.insert(points.end(), copy.begin(), copy.end());
    COMPUTEINTERNAL();
}

void CPATH::DRAW(double x, double y, bool absolute) const {
    // Subtracting the path's start moves that start onto (x, y).
    if (!absolute) {
        double sx, sy, ss;
        GETPOSITION(0, sx, sy, ss);
        x -= sx;
        y -= sy;
    }
    // Halves round to even in the default rounding mode: length 10 gives 2.5 and so 2 steps,
    // length 2 gives 0.5 and so nothing.
    const double rounded = std::nearbyint(length / 4);
    // Written as a negation so that a NaN length returns here as well.
    if (!(rounded >= 1)) return;
    // The cap comes before the cast, since an infinite or huge value does not fit an int64_t.
    const int64_t n = static_cast<int64_t>(std::fmin(rounded, 1e9));
    GraphicsLayer& g = GRAPHICS();
    g.DrawPrimitiveBegin(3, -1);
    // Both ends are included: length 100 makes 25 steps and 26 vertices, with t going from 0 to
    // exactly 1.
    for (int64_t i = 0; i <= n; ++i) {
        double px, py, ps;
        GETPOSITION(static_cast<double>(i) / static_cast<double>(n), px, py, ps);
        g.DrawVertex(px + x, py + y);
    }
    g.DrawPrimitiveEnd();
}

void PATH_INIT() { PATH_LIST.Init(); }
bool PATH_LOAD(CSTREAM& stream) {
    // The list calls this for the path records; the false of a wrong version is handed back to it.
    return PATH_LIST.Load(stream, [](CPATH& p, CSTREAM& st) { return p.LOADFROMSTREAM(st); });
}
bool PATH_EXISTS(int32_t index) { return PATH_LIST.Exists(index); }
std::string PATH_NAME(int32_t index) { return PATH_LIST.Name(index); }
int32_t PATH_FIND(const std::string& name) { return PATH_LIST.Find(name); }
CPATH* PATH_DATA(int32_t index) { return PATH_LIST.Data(index); }
int32_t PATH_ADD() { return PATH_LIST.AddEmpty(); }
int32_t PATH_DUPLICATE(int32_t index) { return PATH_LIST.Duplicate(index); }
bool PATH_ASSIGN(int32_t destination, int32_t source) { return PATH_LIST.Assign(destination, source); }
bool PATH_DELETE(int32_t index) { return PATH_LIST.Delete(index); }

}  // namespace tarvo
