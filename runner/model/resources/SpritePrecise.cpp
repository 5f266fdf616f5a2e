// The sprites' pixel-exact collision tests.
#include "resources/Sprite.h"

#include "resources/PreciseCollision.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

// Picks the cheapest of three paths: plain integer offsets, division by the scales, or the full
// rotation. Only an angle of exactly 0 avoids the rotation, so 360 goes the General way, and
// forceGeneral sends angle 0 there too. mask_ points into sprite.masks, so a mapping must not
// outlive the sprite or a change of its masks.
TSPRITEMAPPING::TSPRITEMAPPING(const CSPRITE& sprite, const TSPRITEPLACE& place, bool forceGeneral)
    : sprite_(sprite), x_(place.x), y_(place.y), xscale_(place.xscale), yscale_(place.yscale) {
    if (sprite.mask_present) {
        const int32_t f = sprite.WrapFrame(place.frame);
        if (f >= 0 && size_t(f) < sprite.masks.size()) mask_ = &sprite.masks[size_t(f)];
    }
    if (!forceGeneral && place.angle == 0) {
        path_ = xscale_ == 1 && yscale_ == 1 ? Path::Integer : Path::Scaled;
    } else {
        path_ = Path::General;
        // Negated because y grows downwards. At 90 degrees s_ is -1 and c_ about 0, so at scale 1
        // Map takes a room pixel 5 above the position to 5 columns right of the origin.
        const double a = -place.angle * M_PI / 180;
        s_ = std::sin(a);
        c_ = std::cos(a);
    }
}

// Masks are indexed by column, then row. With no mask the whole frame rectangle is solid.
bool TSPRITEMAPPING::Inside(int32_t u, int32_t v) const {
    if (u < 0 || v < 0 || u >= sprite_.width || v >= sprite_.height) return false;
    if (mask_ == nullptr) return true;
    // A mask shorter than the frame (a sprite changed under it) counts as empty.
    return size_t(u) < mask_->size() && size_t(v) < (*mask_)[size_t(u)].size() && (*mask_)[size_t(u)][size_t(v)];
}

// Runs the placement backwards, from a room position to the frame pixel under it. u and v are
// written only when the answer is true.
bool TSPRITEMAPPING::Map(double i, double j, int32_t& u, int32_t& v) const {
    double du, dv;
    switch (path_) {
    case Path::Integer:
        // (i - x)c + (j - y)s with c = 1 and s = -0 is i - x exactly.
        du = std::floor((i - x_) + sprite_.xorigin);
        dv = std::floor((j - y_) + sprite_.yorigin);
        break;
    case Path::Scaled:
        // With x_ 100, xscale_ 2 and origin 0, i = 103 gives 1.5 and so column 1. Flooring matters
        // at the left edge: i = 99 gives -0.5, which truncation would turn into column 0.
        du = std::floor((i - x_) / xscale_ + sprite_.xorigin);
        dv = std::floor((j - y_) / yscale_ + sprite_.yorigin);
        break;
    default:
        // The rotation is undone before the scale, since the scales act along the frame's own
        // axes.
        du = std::floor(((i - x_) * c_ + (j - y_) * s_) / xscale_ + sprite_.xorigin);
        dv = std::floor(((j - y_) * c_ - (i - x_) * s_) / yscale_ + sprite_.yorigin);
        break;
    }
    // Compared as reals first: a zero scale gives infinities or NaN.
    if (!(du >= 0 && dv >= 0 && du < sprite_.width && dv < sprite_.height)) return false;
    // Cast only after the range check: converting a real that does not fit an int32_t is
    // undefined.
    u = int32_t(du);
    v = int32_t(dv);
    return true;
}

bool TSPRITEMAPPING::Solid(int32_t i, int32_t j) const {
    if (path_ == Path::Integer) {
        // In 64 bits, so a far-off position cannot wrap round into the frame. With x_ 100 and
        // origin 8, i = 95 gives column 3.
        const int64_t u = int64_t(i) - x_ + sprite_.xorigin, v = int64_t(j) - y_ + sprite_.yorigin;
        if (u < 0 || v < 0 || u >= sprite_.width || v >= sprite_.height) return false;
        return Inside(int32_t(u), int32_t(v));
    }
    return SolidReal(i, j);
}

bool TSPRITEMAPPING::SolidReal(double i, double j) const {
    int32_t u, v;
    return Map(i, j, u, v) && Inside(u, v);
}

namespace {

// Edges are inclusive. Rectangles that do not meet give right < left or bottom < top (0..9 with
// 12..20 gives 12..9), which the pixel loops take as empty.
TRECT Intersect(const TRECT& a, const TRECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

template <class F>
bool AnyPixel(const TRECT& r, F&& solid) {
    // 64-bit counters, since an int32_t one could never pass a right or bottom edge at the top of
    // its range.
    for (int64_t i = r.left; i <= r.right; ++i)
        for (int64_t j = r.top; j <= r.bottom; ++j)
            if (solid(int32_t(i), int32_t(j))) return true;
    return false;
}

// Both sprites unscaled and unrotated: frame pixel = room pixel - position +
// origin; each column clipped to the rows both frames hold.
bool IntegerOverlap(const CSPRITE& a, const TSPRITEPLACE& pa, const CSPRITE& b, const TSPRITEPLACE& pb,
                    const TRECT& r) {
    const CMASK* ma = a.mask_present ? &a.masks[size_t(a.WrapFrame(pa.frame))] : nullptr;
    const CMASK* mb = b.mask_present ? &b.masks[size_t(b.WrapFrame(pb.frame))] : nullptr;
    const int64_t dxa = int64_t(a.xorigin) - pa.x, dya = int64_t(a.yorigin) - pa.y;
    const int64_t dxb = int64_t(b.xorigin) - pb.x, dyb = int64_t(b.yorigin) - pb.y;
    // The room rows both frames cover: a sprite at y 50 with origin 0 and height 16 has dya -50
    // and so rows 50 to 65. This keeps j + dya and j + dyb inside the frames, so the loop needs no
    // row check.
    const int64_t top = std::max({int64_t(r.top), -dya, -dyb});
    const int64_t bottom = std::min({int64_t(r.bottom), a.height - 1 - dya, b.height - 1 - dyb});
    if (top > bottom) return false;
    for (int64_t i = r.left; i <= r.right; ++i) {
        const int64_t ua = i + dxa, ub = i + dxb;
        if (ua < 0 || ub < 0 || ua >= a.width || ub >= b.width) continue;
        // The row range is known not to be empty here, so two solid frames sharing a column
        // already overlap.
        if (ma == nullptr && mb == nullptr) return true;
        for (int64_t j = top; j <= bottom; ++j) {
            const bool sa = ma == nullptr || (*ma)[size_t(ua)][size_t(j + dya)];
            if (sa && (mb == nullptr || (*mb)[size_t(ub)][size_t(j + dyb)])) return true;
        }
    }
    return false;
}

}  // namespace

// Pixels outside either box are not tested. The integer shortcut needs both sprites on the Integer
// path; otherwise each shared pixel is mapped into both frames.
bool CSPRITE::PRECISECOLLISION(const TSPRITEPLACE& place1, const TRECT& box1, const CSPRITE* other,
                               const TSPRITEPLACE& place2, const TRECT& box2) const {
    if (other == nullptr || frame_count <= 0 || other->frame_count <= 0) return false;
    const TSPRITEMAPPING a(*this, place1), b(*other, place2);
    if (a.path() == TSPRITEMAPPING::Path::Integer && b.path() == TSPRITEMAPPING::Path::Integer)
        return IntegerOverlap(*this, place1, *other, place2, Intersect(box1, box2));
    return AnyPixel(Intersect(box1, box2), [&](int32_t i, int32_t j) { return a.Solid(i, j) && b.Solid(i, j); });
}

// Without a mask the answer is true whatever the point, so the box test is the caller's job; the
// other shape tests do likewise.
bool CSPRITE::PRECISECOLLISIONPOINT(const TSPRITEPLACE& place, int32_t px, int32_t py) const {
    if (!mask_present) return true;
    return TSPRITEMAPPING(*this, place).Solid(px, py);
}

bool CSPRITE::PRECISECOLLISIONRECTANGLE(const TSPRITEPLACE& place, const TRECT& box, const TRECT& rect) const {
    if (!mask_present) return true;
    const TSPRITEMAPPING m(*this, place);
    return AnyPixel(Intersect(box, rect), [&](int32_t i, int32_t j) { return m.Solid(i, j); });
}

bool CSPRITE::PRECISECOLLISIONELLIPSE(const TSPRITEPLACE& place, const TRECT& box, const TRECT& rect) const {
    if (!mask_present) return true;
    // A flat ellipse hits nothing, and the radii below are never 0 as divisors.
    if (rect.right == rect.left || rect.bottom == rect.top) return false;
    const TSPRITEMAPPING m(*this, place);
    const double cx = (double(rect.left) + rect.right) / 2, cy = (double(rect.top) + rect.bottom) / 2;
    const double rx = (double(rect.right) - rect.left) / 2, ry = (double(rect.bottom) - rect.top) / 2;
    return AnyPixel(Intersect(box, rect), [&](int32_t i, int32_t j) {
        const double dx = (i - cx) / rx, dy = (j - cy) / ry;
        // For 10..20 by 0..10 the centre is (15, 5) and both radii are 5: pixel (20, 5) gives
        // exactly 1 and counts, (20, 6) gives 1.04 and does not.
        return dx * dx + dy * dy <= 1 && m.Solid(i, j);
    });
}

bool CSPRITE::PRECISECOLLISIONLINE(const TSPRITEPLACE& place, const TRECT& box, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2) const {
    if (!mask_present) return true;
    // An upright or level line is a rectangle one pixel thick. Only y is sorted here, so a level
    // line must arrive with x1 <= x2 or its rectangle is empty.
    if (x1 == x2 || y1 == y2)
        return PRECISECOLLISIONRECTANGLE(place, box, {x1, std::min(y1, y2), x2, std::max(y1, y2)});
    const TSPRITEMAPPING m(*this, place);
    // Steps along the longer axis, so the other coordinate moves by at most one pixel a step and
    // no row or column of the line is skipped.
    if (std::abs(int64_t(x2) - x1) >= std::abs(int64_t(y2) - y1)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // x1 and x2 differ here, equal ones having left above. From (0, 0) to (10, 4) k is 0.4, so
        // column 3 is tested at y 1.2.
        const double k = (double(y2) - y1) / (double(x2) - x1);
        // Only the stepping axis is clipped to the box; Map rejects positions that leave the frame
        // on the other.
        for (int64_t i = std::max(box.left, x1); i <= std::min(box.right, x2); ++i)
            if (m.SolidReal(double(i), y1 + (double(i) - x1) * k)) return true;
        return false;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double k = (double(x2) - x1) / (double(y2) - y1);
    for (int64_t j = std::max(box.top, y1); j <= std::min(box.bottom, y2); ++j)
        if (m.SolidReal(x1 + (double(j) - y1) * k, double(j))) return true;
    return false;
}

namespace {

TSPRITEPLACE placeOf(const PreciseImage& im) {
    TSPRITEPLACE p;
    p.frame = im.frame;
    p.x = im.x;
    p.y = im.y;
    p.xscale = im.xscale;
    p.yscale = im.yscale;
    p.angle = im.angle;
    return p;
}

}  // namespace

PreciseCollision& PRECISE_COLLISION() {
    static PreciseCollision seam;
    return seam;
}

// Sprites are looked up by index at each call, not held, and a null lookup counts as no collision.
void SPRITE_INSTALL_PRECISE() {
    auto& seam = PRECISE_COLLISION();
    seam.shape = [](const PreciseImage& im, const PreciseShape& sh) {
        const CSPRITE* s = SPRITE_DATA(im.sprite);
        if (s == nullptr) return false;
        const TSPRITEPLACE place = placeOf(im);
        switch (sh.kind) {
            case PreciseShapeKind::Point: return s->PRECISECOLLISIONPOINT(place, sh.x1, sh.y1);
            case PreciseShapeKind::Rectangle:
                return s->PRECISECOLLISIONRECTANGLE(place, im.box, {sh.x1, sh.y1, sh.x2, sh.y2});
            case PreciseShapeKind::Ellipse:
                return s->PRECISECOLLISIONELLIPSE(place, im.box, {sh.x1, sh.y1, sh.x2, sh.y2});
            case PreciseShapeKind::Line:
                // Whole end points are swapped, which keeps the line the same and gives level
                // lines the x order PRECISECOLLISIONLINE needs.
                if (sh.x1 <= sh.x2) return s->PRECISECOLLISIONLINE(place, im.box, sh.x1, sh.y1, sh.x2, sh.y2);
                return s->PRECISECOLLISIONLINE(place, im.box, sh.x2, sh.y2, sh.x1, sh.y1);
        }
        return false;
    };
    seam.images = [](const PreciseImage& a, const PreciseImage& b) {
        const CSPRITE* sa = SPRITE_DATA(a.sprite);
        const CSPRITE* sb = SPRITE_DATA(b.sprite);
        if (sa == nullptr || sb == nullptr) return false;
        return sa->PRECISECOLLISION(placeOf(a), a.box, sb, placeOf(b), b.box);
    };
}

}  // namespace tarvo
