// Geometric tests between collision bodies, rectangles and segments. All
// sines and cosines come from the runtime's 4,096-entry sine table.
#pragma once

#include <cstdint>

#include "vrt/CollisionBody.h"
#include "vrt/Vector2D.h"

namespace vrt {

// All four edges inclusive.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Bounds {
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
};

// Table sine and cosine of an angle in radians.
double TableSin(double radians);
double TableCos(double radians);

Bounds RotatedBounds(double x, double y, double xs, double ys, double angle, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1);
// Bounds of a body from its owner's position, scales and angle.
Bounds BodyBounds(const CollisionBody& body);
int MaskBitAt(const CollisionBody& body, int32_t px, int32_t py);
bool MaskRectTest(const CollisionBody& body, const PixelRect& rect);
bool BodiesOverlap(CollisionBody& a, CollisionBody& b);
// The two halves of BodiesOverlap: the circle test, then the tests from the
// bodies' bounds (BodyBounds of each, as the caller has them) on.
bool CirclesMeet(const CollisionBody& a, const CollisionBody& b);
bool BoundedBodiesOverlap(const CollisionBody& a, const Bounds& ba, const CollisionBody& b, const Bounds& bb);
bool BodyRectTest(const CollisionBody& body, const PixelRect& rect);
// Smallest vector separating the two bodies' oriented boxes (computed by the
// caller); zero when they do not overlap.
Vector2D MinimumSeparation(const OrientedBox& a, const OrientedBox& b);
// Sets the owner's direction to bounce off `other`; true when the boxes
// overlap. A body that has not moved keeps its direction and gives false.
bool BounceOff(CollisionBody& self, CollisionBody& other);

struct SegmentCrossing {
    bool hit = false;
    double distance = 0.0;   // along p, from p0
    double parameter = 0.0;  // along q, 0..1
};
SegmentCrossing SegmentsCross(Vector2D p0, Vector2D p1, Vector2D q0, Vector2D q1);
// Whether p0-p1 crosses an edge of the body's corner quad; `nearest` and
// `normal` are updated when the crossing is nearer than `nearest`.
bool LineHitsBody(CollisionBody& body, Vector2D p0, Vector2D p1, double& nearest, Vector2D& normal);
Vector2D ClosestPointOnSegment(Vector2D a, Vector2D b, Vector2D p);

// trunc(v) as i32 when it fits; false (out untouched) when v is out of range
// or not a number.
bool TruncToInt(double v, int32_t& out);

}  // namespace vrt
