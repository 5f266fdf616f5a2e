/*
 * Decides whether collision bodies, rectangles and line segments meet, and computes the bounce
 * after a hit. Body tests run from cheap to costly: circles, then inclusive integer bounds, then
 * mask pixels within the shared rectangle. Line and bounce tests instead use a body's corners or
 * oriented box, which are recomputed from its owner on each call. Callers must supply bodies with
 * an owner, and the circle test relies on the radius already being current.
 */
#include "vrt/CollisionGeometry.h"

#include <cfloat>
#include <cmath>

#include "vrt/CollisionData.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vrt {

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kEpsilon = 2.220446049250313e-16;

// Adds a half and truncates towards zero, so 2.6 gives 3 and -2.6 gives -2. Values outside the
// integer range saturate, and NaN ends at INT32_MIN.
int32_t RoundBound(double v) {
    int32_t out = 0;
    if (!TruncToInt(v + 0.5, out)) out = (v > 0) ? INT32_MAX : INT32_MIN;
    return out;
}

double Length(Vector2D v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

// The limits are exclusive and lie one beyond the range, because -2147483648.5 still truncates to
// a valid integer. NaN fails the comparison. On failure out is untouched, so callers preset it or
// test the result.
bool TruncToInt(double v, int32_t& out) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

double TableSin(double radians) { return SineTable()[SineTableIndex(radians)]; }
// Cosine is the sine a quarter turn later, so one table serves both.
double TableCos(double radians) { return SineTable()[SineTableIndex(radians + kHalfPi)]; }

// Gives the inclusive pixel bounds of a scaled and rotated box. The far edge is scaled as x1 + 1
// and then reduced by 1 to cover whole pixels: 0 to 15 at scale 2 becomes 0 to 31.
Bounds RotatedBounds(double x, double y, double xs, double ys, double a, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1) {
    const double xs1 = x0 * xs;
    const double xs2 = (x1 + 1) * xs - 1;
    const double ys1 = y0 * ys;
    const double ys2 = (y1 + 1) * ys - 1;
    Bounds b;
    if (a == 0.0) {
        b.minX = RoundBound(x + xs1);
        b.maxX = RoundBound(x + xs2);
        // A negative scale mirrors the box, which exchanges the low and high edges.
        if (xs < 0) std::swap(b.minX, b.maxX);
        b.minY = RoundBound(y + ys1);
        b.maxY = RoundBound(y + ys2);
        if (ys < 0) std::swap(b.minY, b.maxY);
        return b;
    }
    const double r = a * kDegToRad;
    const double c = TableCos(r);
    const double s = TableSin(r);
    int32_t q = 0;
    // Quarter turn of the angle, brought into 0 to 360 first so that negative angles work: -30
    // becomes 330 and gives 3.
    TruncToInt(std::fmod(std::fmod(a, 360.0) + 360.0, 360.0) * 0.011111111111111112, q);
    // Each flag tells whether the scale and the sine or cosine it meets have the same sign in this
    // quarter. That decides which edge yields the minimum and which the maximum, so the extremes
    // come out without computing all four corners.
    const bool px = (xs >= 0) != (q == 1 || q == 2);
    const bool py = (ys >= 0) != (q == 2 || q == 3);
    const bool qx = (xs >= 0) != (q == 2 || q == 3);
    const bool qy = (ys >= 0) != (q == 1 || q == 2);
    b.minX = RoundBound(x + c * (px ? xs1 : xs2) + s * (py ? ys1 : ys2));
    b.maxX = RoundBound(x + c * (px ? xs2 : xs1) + s * (py ? ys2 : ys1));
    b.minY = RoundBound(y + c * (qy ? ys1 : ys2) - s * (qx ? xs2 : xs1));
    b.maxY = RoundBound(y + c * (qy ? ys2 : ys1) - s * (qx ? xs1 : xs2));
    return b;
}

Bounds BodyBounds(const CollisionBody& body) {
    const InstanceRecord& o = *body.owner;
    return RotatedBounds(o.x, o.y, o.image_xscale, o.image_yscale, o.image_angle, body.left - body.originX,
                         body.top - body.originY, body.right - body.originX, body.bottom - body.originY);
}

// Maps a world pixel back into the mask by undoing position, rotation and scale in turn.
// Unrotated, with the owner at x 100, scale 2 and origin 8, pixel 110 gives 10 / 2 + 8 = column
// 13. Both scales must be non-zero; MaskRectTest and BoundedBodiesOverlap rule zero out
// beforehand.
int MaskBitAt(const CollisionBody& body, int32_t px, int32_t py) {
    const CollisionMask* mask = body.mask;
    if (mask == nullptr || mask->bits.empty()) return 0;
    const InstanceRecord& o = *body.owner;
    const double dx = std::trunc(px - o.x);
    const double dy = std::trunc(py - o.y);
    const double r = o.image_angle * kDegToRad;
    // These three are the cosine, the sine and the negated sine of r, all looked up in the sine
    // table.
    const double c = SineTable()[SineTableIndex(kHalfPi - r)];
    const double s = SineTable()[SineTableIndex((kHalfPi - r) + kHalfPi)];
    const double ns = SineTable()[SineTableIndex(-r)];
    int32_t mx = 0;
    int32_t my = 0;
    if (!TruncToInt((c * dx + ns * dy) / o.image_xscale + body.originX, mx)) return 0;
    if (!TruncToInt((s * dx + c * dy) / o.image_yscale + body.originY, my)) return 0;
    return mask->Bit(body.maskFrame, mx, my);
}

bool MaskRectTest(const CollisionBody& body, const PixelRect& rect) {
    if (body.owner->image_xscale == 0.0 || body.owner->image_yscale == 0.0) return false;
    // The 64-bit counters can step past a bound of INT32_MAX, where a 32-bit one would overflow
    // and the loop would not end properly.
    for (int64_t py = rect.top; py <= rect.bottom; ++py) {
        for (int64_t px = rect.left; px <= rect.right; ++px) {
            if (MaskBitAt(body, static_cast<int32_t>(px), static_cast<int32_t>(py)) == 1) return true;
        }
    }
    return false;
}

bool CirclesMeet(const CollisionBody& a, const CollisionBody& b) {
    const InstanceRecord& oa = *a.owner;
    const InstanceRecord& ob = *b.owner;
    const double dx = (ob.x + b.left) - (oa.x + a.left);
    const double dy = (ob.y + b.top) - (oa.y + a.top);
    const double rr = a.radius + b.radius;
    // Touching circles count as meeting: radii 3 and 4 meet at distance 7. Written as a negation,
    // a NaN distance also passes, leaving the decision to the later tests.
    return !(dx * dx + dy * dy > rr * rr);
}

bool BodiesOverlap(CollisionBody& a, CollisionBody& b) {
    // The bounds are worked out only if the circles meet, as this involves rotation.
    return CirclesMeet(a, b) && BoundedBodiesOverlap(a, BodyBounds(a), b, BodyBounds(b));
}

bool BoundedBodiesOverlap(const CollisionBody& a, const Bounds& ba, const CollisionBody& b, const Bounds& bb) {
    const InstanceRecord& oa = *a.owner;
    const InstanceRecord& ob = *b.owner;
    // Bounds are inclusive, so sharing a single row or column of pixels is already an overlap.
    if (ba.minX > bb.maxX || bb.minX > ba.maxX || ba.minY > bb.maxY || bb.minY > ba.maxY) return false;
    const PixelRect i{std::max(ba.minX, bb.minX), std::max(ba.minY, bb.minY), std::min(ba.maxX, bb.maxX),
                      std::min(ba.maxY, bb.maxY)};
    // A body without a mask is solid throughout its bounds. With no masks the rectangles settle
    // it; with one, any set pixel of that mask inside the shared area is enough.
    if (a.mask == nullptr && b.mask == nullptr) return true;
    if (a.mask == nullptr) return MaskRectTest(b, i);
    if (b.mask == nullptr) return MaskRectTest(a, i);
    if (oa.image_xscale == 0.0 || oa.image_yscale == 0.0 || ob.image_xscale == 0.0 || ob.image_yscale == 0.0) {
        return false;
    }
    for (int64_t py = i.top; py <= i.bottom; ++py) {
        for (int64_t px = i.left; px <= i.right; ++px) {
            const auto x = static_cast<int32_t>(px);
            const auto y = static_cast<int32_t>(py);
            if (MaskBitAt(a, x, y) == 1 && MaskBitAt(b, x, y) == 1) return true;
        }
    }
    return false;
}

bool BodyRectTest(const CollisionBody& body, const PixelRect& rect) {
    const Bounds b = BodyBounds(body);
    if (b.minX > rect.right || rect.left > b.maxX || b.minY > rect.bottom || rect.top > b.maxY) return false;
    if (body.mask == nullptr) return true;
    const PixelRect i{std::max(b.minX, rect.left), std::max(b.minY, rect.top), std::min(b.maxX, rect.right),
                      std::min(b.maxY, rect.bottom)};
    return MaskRectTest(body, i);
}

// Corners are stored in order around the box, so that corner k and k + 1 always form an edge;
// LineHitsBody depends on this.
void CollisionBody::ComputeCorners() {
    const InstanceRecord& o = *owner;
    const double x0 = static_cast<double>(left - originX) * o.image_xscale;
    const double x1 = static_cast<double>(right - originX) * o.image_xscale;
    const double y0 = static_cast<double>(top - originY) * o.image_yscale;
    const double y1 = static_cast<double>(bottom - originY) * o.image_yscale;
    const double r = o.image_angle * kDegToRad;
    const double c = TableCos(r);
    const double s = TableSin(r);
    const Vector2D local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
    for (int k = 0; k < 4; ++k) {
        corners[k] = Vector2D(c * local[k].x - s * local[k].y + o.x, s * local[k].x + c * local[k].y + o.y);
        minX = std::min(minX, corners[k].x);
        minY = std::min(minY, corners[k].y);
        maxX = std::max(maxX, corners[k].x);
        maxY = std::max(maxY, corners[k].y);
    }
    // Truncates towards zero rather than outwards, so -2.7 becomes -2, and saturates when the
    // corner is out of range.
    if (!TruncToInt(minX, cornerMinX)) cornerMinX = minX > 0 ? INT32_MAX : INT32_MIN;
    if (!TruncToInt(minY, cornerMinY)) cornerMinY = minY > 0 ? INT32_MAX : INT32_MIN;
    if (!TruncToInt(maxX, cornerMaxX)) cornerMaxX = maxX > 0 ? INT32_MAX : INT32_MIN;
    if (!TruncToInt(maxY, cornerMaxY)) cornerMaxY = maxY > 0 ? INT32_MAX : INT32_MIN;
}

void CollisionBody::ComputeOrientedBox() {
    const InstanceRecord& o = *owner;
    const double x0 = static_cast<double>(left - originX) * o.image_xscale;
    const double x1 = static_cast<double>(right - originX) * o.image_xscale;
    const double y0 = static_cast<double>(top - originY) * o.image_yscale;
    const double y1 = static_cast<double>(bottom - originY) * o.image_yscale;
    // The midpoint and half sizes describe the scaled box: edges -8 and 24 give midpoint 8 and
    // half width 16.
    const double lx = (x0 + x1) * 0.5;
    const double ly = (y0 + y1) * 0.5;
    box.hw = x1 - lx;
    box.hh = y1 - ly;
    box.angle = o.image_angle;
    box.cx = o.x + lx;
    box.cy = o.y + ly;
}

namespace {

// B seen from A's frame.
OrientedBox LocalView(const OrientedBox& a, const OrientedBox& b) {
    // Turning by the negative of A's angle lines A's axes up with x and y, so SeparationAlong can
    // project onto (1, 0) and (0, 1).
    const double t = -a.angle * kDegToRad;
    const double ct = TableCos(t);
    const double st = TableSin(t);
    const double dx = b.cx - a.cx;
    const double dy = b.cy - a.cy;
    OrientedBox l;
    l.cx = ct * dx - st * dy;
    l.cy = ct * dy + st * dx;
    l.hw = b.hw;
    l.hh = b.hh;
    l.angle = b.angle - a.angle;
    return l;
}

// Finds the span of the box along an axis by projecting its four corners, reached by taking both
// signs of each half size.
void Project(const OrientedBox& box, double ux, double uy, double& lo, double& hi) {
    const double r = box.angle * kDegToRad;
    const double c = TableCos(r);
    const double s = TableSin(r);
    lo = DBL_MAX;
    hi = -DBL_MAX;
    for (int sx = -1; sx <= 1; sx += 2) {
        for (int sy = -1; sy <= 1; sy += 2) {
            const double px = box.cx + sx * box.hw * c + sy * box.hh * -s;
            const double py = box.cy + sx * box.hw * s + sy * box.hh * c;
            const double p = ux * px + uy * py;
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
    }
}

// Returns the shorter signed shift that moves the span -h to h clear of lo to hi, or 0 if they are
// apart or just touch. For h = 5 and the span 3 to 9 the choices are -2 and 14, so the result is
// -2.
double AxisOverlap(double h, double lo, double hi) {
    if (lo >= h || hi <= -h) return 0.0;
    const double d1 = lo - h;
    const double d2 = hi + h;
    return std::fabs(d1) > std::fabs(d2) ? d2 : d1;
}

// Gives the shift that frees A from B along one of A's own two axes. A gap on either axis proves
// the boxes apart and returns a zero vector. Otherwise the smaller shift is turned back into world
// space; a tie goes to the height axis.
Vector2D SeparationAlong(const OrientedBox& a, const OrientedBox& b) {
    const OrientedBox l = LocalView(a, b);
    double lo = 0, hi = 0;
    Project(l, 1.0, 0.0, lo, hi);
    const double e1 = AxisOverlap(a.hw, lo, hi);
    if (e1 == 0.0) return {};
    Project(l, 0.0, 1.0, lo, hi);
    const double e2 = AxisOverlap(a.hh, lo, hi);
    if (e2 == 0.0) return {};
    const double r = a.angle * kDegToRad;
    const double c = TableCos(r);
    const double s = TableSin(r);
    if (std::fabs(e2) > std::fabs(e1)) return {c * e1, s * e1};
    return {-s * e2, c * e2};
}

}  // namespace

Vector2D MinimumSeparation(const OrientedBox& a, const OrientedBox& b) {
    const Vector2D sa = SeparationAlong(a, b);
    if (Length(sa) == 0.0) return {};
    // The axes of B must be tried too, since boxes can be apart along those only. This call yields
    // a shift for B, so it is negated to describe A's move before the shorter one is chosen.
    const Vector2D nb = SeparationAlong(b, a);
    const Vector2D sb(-nb.x, -nb.y);
    if (Length(sb) == 0.0) return {};
    return (sb.x * sb.x + sb.y * sb.y > sa.x * sa.x + sa.y * sa.y) ? sa : sb;
}

// Sets a new direction for self by mirroring its last motion on the contact surface; position and
// speed stay as they are. Returns false, changing no direction, if the boxes do not overlap or
// self has not moved.
bool BounceOff(CollisionBody& self, CollisionBody& other) {
    self.ComputeOrientedBox();
    other.ComputeOrientedBox();
    InstanceRecord& o = *self.owner;
    const Vector2D motion(o.x - o.xprevious, o.y - o.yprevious);
    const double ml = Length(motion);
    const Vector2D m = MinimumSeparation(self.box, other.box);
    const double l = Length(m);
    if (!(l > 0.0)) return false;
    // Without a motion there is no direction to mirror.
    if (!(ml > 0.0)) return false;
    const Vector2D u(motion.x / ml, motion.y / ml);
    const Vector2D w(-l * u.x, -l * u.y);
    // The surface runs at right angles to the separation m. Its length equals l, which was checked
    // to be positive, so the division is sound.
    const double tl = Length(Vector2D(-m.y, m.x));
    const Vector2D t(-m.y / tl, m.x / tl);
    const double wt = w.x * t.x + w.y * t.y;
    // Mirrors the reversed motion about the surface normal. Moving right and down onto a floor
    // with m = (0, -2), w is (-1.41, -1.41), t is (1, 0) and r becomes (1.41, -1.41), which is
    // direction 45, right and up. The y sign is flipped below because y grows downwards while
    // angles grow upwards.
    const Vector2D r(w.x - 2 * wt * t.x, w.y - 2 * wt * t.y);
    double direction = std::atan2(-r.y, r.x) * 57.29577951308232;
    if (direction <= -180.0) direction = 180.0;  // a signed zero would give -180
    // With a table the change goes through its setter; the plain field is written only when there
    // is none.
    if (o.table != nullptr) {
        o.table->SetDirectionUnwrapped(direction);
    } else {
        o.direction = direction;
    }
    return true;
}

// Finds where segment q crosses segment p, giving the distance from p0 and the fraction along q.
// For p from (0, 0) to (10, 0) and q from (4, -2) to (4, 2), m is -4, the parameter 0.5 and the
// distance 4. A p of zero length never hits.
SegmentCrossing SegmentsCross(Vector2D p0, Vector2D p1, Vector2D q0, Vector2D q1) {
    SegmentCrossing out;
    const Vector2D d(p1.x - p0.x, p1.y - p0.y);
    const double e = Length(d);
    if (!(e > 0.0)) return out;
    const Vector2D u(d.x / e, d.y / e);
    const double m = (q1.x - q0.x) * u.y - (q1.y - q0.y) * u.x;
    // A near-zero m means the segments are parallel, and dividing by it would be meaningless.
    // Segments lying on the same line therefore count as no hit.
    if (m >= -kEpsilon && m <= kEpsilon) return out;
    const double t = ((p0.x - q0.x) * u.y + (q0.y - p0.y) * u.x) / m;
    if (!(t >= 0.0 && t <= 1.0)) return out;
    const Vector2D point(q0.x + t * (q1.x - q0.x), q0.y + t * (q1.y - q0.y));
    // Divides by the larger component of u, which cannot be near zero as u has unit length.
    const double o = std::fabs(u.x) > std::fabs(u.y) ? (point.x - p0.x) / u.x : (point.y - p0.y) / u.y;
    if (o >= 0.0 && o <= e) {
        out.hit = true;
        out.distance = o;
        out.parameter = t;
    }
    return out;
}

// Tests the four edges in corner order and stops at the first one crossed. A segment lying wholly
// inside the box crosses no edge and does not hit.
bool LineHitsBody(CollisionBody& body, Vector2D p0, Vector2D p1, double& nearest, Vector2D& normal) {
    body.ComputeCorners();
    for (int k = 0; k < 4; ++k) {
        const Vector2D s = body.corners[k];
        const Vector2D e = body.corners[(k + 1) % 4];
        const SegmentCrossing c = SegmentsCross(p0, p1, s, e);
        if (!c.hit) continue;
        // nearest carries over between bodies, so it and the normal change only for a closer
        // crossing. The function still returns true otherwise, since this body was hit.
        if (c.distance < nearest) {
            nearest = c.distance;
            const Vector2D n(-(e.y - s.y), e.x - s.x);
            const double nl = Length(n);
            normal = nl > 0 ? Vector2D(n.x / nl, n.y / nl) : Vector2D();
        }
        return true;
    }
    return false;
}

// Projects p onto the line and clamps to the ends. From (0, 0) to (10, 0), the point (4, 3) gives
// (4, 0) and (13, 4) gives the end (10, 0). A segment of no length gives its start.
Vector2D ClosestPointOnSegment(Vector2D a, Vector2D b, Vector2D p) {
    const Vector2D d(b.x - a.x, b.y - a.y);
    const double len = Length(d);
    if (!(len > 0.0)) return a;
    const Vector2D u(d.x / len, d.y / len);
    const double dd = (p.x - a.x) * u.x + (p.y - a.y) * u.y;
    if (dd <= 0) return a;
    if (len < dd) return b;
    return {a.x + dd * u.x, a.y + dd * u.y};
}

}  // namespace vrt
