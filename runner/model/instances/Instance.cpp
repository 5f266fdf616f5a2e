/*
 * Keeps one instance's coupled fields in step, moves it, tests it for collisions, and writes and
 * reads its saved record. The fields are public, so the coupling lives in the setters: speed and
 * direction go through COMPUTE_SPEED2 to hspeed and vspeed, the components go through
 * COMPUTE_SPEED1 the other way, and changes of place, sprite, mask, scale or angle end in
 * COMPUTE_BOUNDINGBOX. The collision tests read the stored box and precise flag as they stand, so
 * code that writes x, y or a scale directly must recompute the box before testing. ASSIGN and
 * LOADFROMSTREAM bypass the setters and take the values unchanged.
 */
#include "instances/Instance.h"

#include <algorithm>
#include <cmath>

#include "core/Stream.h"
#include "core/ZdrHost.h"
#include "instances/InstanceList.h"
#include "objects/Object.h"
#include "resources/Path.h"
#include "resources/PreciseCollision.h"
#include "values/Value.h"
#include "resources/Sprite.h"

namespace tarvo {

// The index is copied while the object is known to exist, so that get() can later find the slot
// without touching the object.
CObjectRef::CObjectRef(COBJECT* object) : object_(object), index_(object != nullptr ? object->index : -1) {}

COBJECT* CObjectRef::get() const {
    // The slot is compared, never the object read: a deleted object's slot
    // stays empty (slots are not reused), so the link goes dead with it.
    return object_ != nullptr && OBJECT_DATA(index_) == object_ ? object_ : nullptr;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Nearest integer, halves to even, held to the int32 range: a box far right of
// every 32-bit place stays on the right.
int32_t rnd(double v) { return ROUND_INT32_HELD(v); }

// Removes the noise that sine and cosine leave near whole numbers: 4 * cos(90 degrees) comes out
// near 2e-16 and becomes 0, while 2.9998 is too far from 3 and stays.
double snap(double v) {
    const double r = std::nearbyint(v);
    return std::fabs(v - r) < 0.0001 ? r : v;
}

// Floor, unlike truncation, also brings negative angles into 0 up to but not including 360: -90
// gives -90 + 360 = 270, and 360 gives 0.
double wrapDegrees(double v) { return v - 360.0 * std::floor(v / 360.0); }

const CSPRITE* spriteWithFrames(int32_t index) {
    const CSPRITE* s = SPRITE_EXISTS(index) ? SPRITE_DATA(index) : nullptr;
    return s != nullptr && s->frame_count >= 1 ? s : nullptr;
}

// Points on the border count as inside. The half-axes are divisors, so the box must have width and
// height; COLLISION_ELLIPSE sends flat ones to the rectangle test first.
bool inEllipse(double px, double py, int32_t l, int32_t t, int32_t r, int32_t b) {
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

}  // namespace

CINSTANCE::CINSTANCE(double px, double py, int32_t newId, int32_t objectIndex) {
    // Runs before the position and image fields are set, so whatever it leaves in the fields
    // assigned below is overwritten.
    SET_OBJECTINDEX(objectIndex);
    x = px;
    y = py;
    id = newId;
    image_index = 0;
    image_speed = 1;
    image_xscale = 1;
    image_yscale = 1;
    image_angle = 0;
    image_alpha = 1;
    image_blend = 16777215;
    xstart = xprevious = px;
    ystart = yprevious = py;
    direction = speed = hspeed = vspeed = friction = 0;
    gravity_direction = 270;
    gravity = 0;
    alarm.fill(-1);
    // The box made while the object was applied used the default position; this one uses the final
    // x and y.
    COMPUTE_BOUNDINGBOX();
    marked = deactivated = false;
    path_index = -1;
    path_position = path_positionprevious = path_speed = 0;
    path_scale = 1;
    path_orientation = 0;
    path_endaction = 0;
    path_xstart = path_ystart = 0;
    timeline_index = -1;
    timeline_position = 0;
    timeline_speed = 1;
    creation_code.clear();
}

CINSTANCE::~CINSTANCE() = default;

// Fields are copied directly because the setters would derive some of them again: a negative
// speed, for instance, would not survive COMPUTE_SPEED1. Self-assignment returns early and does
// not count as an id write.
void CINSTANCE::ASSIGN(const CINSTANCE& s) {
    if (&s == this) return;
    id = s.id;
    ++IDS_WRITTEN;
    sprite_index = s.sprite_index;
    image_index = s.image_index;
    image_speed = s.image_speed;
    image_xscale = s.image_xscale;
    image_yscale = s.image_yscale;
    image_angle = s.image_angle;
    image_alpha = s.image_alpha;
    image_blend = s.image_blend;
    mask_index = s.mask_index;
    depth = s.depth;
    precise = s.precise;
    x = s.x;
    y = s.y;
    xstart = s.xstart;
    ystart = s.ystart;
    xprevious = s.xprevious;
    yprevious = s.yprevious;
    direction = s.direction;
    speed = s.speed;
    friction = s.friction;
    gravity_direction = s.gravity_direction;
    gravity = s.gravity;
    hspeed = s.hspeed;
    vspeed = s.vspeed;
    bbox_left = s.bbox_left;
    bbox_top = s.bbox_top;
    bbox_right = s.bbox_right;
    bbox_bottom = s.bbox_bottom;
    visible = s.visible;
    solid = s.solid;
    persistent = s.persistent;
    object_index = s.object_index;
    object_ref = s.object_ref;
    alarm = s.alarm;
    variables.ASSIGN(s.variables);
    marked = s.marked;
    deactivated = s.deactivated;
    path_index = s.path_index;
    path_position = s.path_position;
    path_positionprevious = s.path_positionprevious;
    path_speed = s.path_speed;
    path_scale = s.path_scale;
    path_orientation = s.path_orientation;
    path_endaction = s.path_endaction;
    path_xstart = s.path_xstart;
    path_ystart = s.path_ystart;
    timeline_index = s.timeline_index;
    timeline_position = s.timeline_position;
    timeline_speed = s.timeline_speed;
    creation_code = s.creation_code;
}

// The order and type of the writes are the record's format, and LOADFROMSTREAM must read in
// exactly this sequence. A new field has to be added at the same place in both.
void CINSTANCE::SAVETOSTREAM(CSTREAM& st) const {
    st.WRITEINTEGER(id);
    st.WRITEINTEGER(sprite_index);
    for (double v : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha}) st.WRITEREAL(v);
    st.WRITEINTEGER(image_blend);
    st.WRITEINTEGER(mask_index);
    st.WRITEREAL(depth);
    st.WRITEBOOLEAN(precise);
    for (double v : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravity_direction, gravity,
                     hspeed, vspeed})
        st.WRITEREAL(v);
    // The edges go out as left, right, top, bottom, which differs from their order of declaration;
    // the load uses the same order.
    for (int32_t v : {bbox_left, bbox_right, bbox_top, bbox_bottom}) st.WRITEINTEGER(v);
    st.WRITEBOOLEAN(visible);
    st.WRITEBOOLEAN(solid);
    st.WRITEBOOLEAN(persistent);
    st.WRITEINTEGER(object_index);
    for (int32_t a : alarm) st.WRITEINTEGER(a);
    st.WRITEBOOLEAN(marked);
    st.WRITEBOOLEAN(deactivated);
    st.WRITEINTEGER(path_index);
    for (double v : {path_position, path_positionprevious, path_speed, path_scale, path_orientation}) st.WRITEREAL(v);
    st.WRITEINTEGER(path_endaction);
    st.WRITEREAL(path_xstart);
    st.WRITEREAL(path_ystart);
    st.WRITEINTEGER(timeline_index);
    st.WRITEREAL(timeline_position);
    st.WRITEREAL(timeline_speed);
    st.WRITESTRING(creation_code);
    variables.SAVETOSTREAM(st);
}

void CINSTANCE::LOADFROMSTREAM(CSTREAM& st) {
    id = st.READINTEGER();
    // Counted straight after the id changes, so the count is right even if a later read fails.
    ++IDS_WRITTEN;
    sprite_index = st.READINTEGER();
    for (double* v : {&image_index, &image_speed, &image_xscale, &image_yscale, &image_angle, &image_alpha})
        *v = st.READREAL();
    image_blend = st.READINTEGER();
    mask_index = st.READINTEGER();
    depth = st.READREAL();
    precise = st.READBOOLEAN();
    for (double* v : {&x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                      &gravity_direction, &gravity, &hspeed, &vspeed})
        *v = st.READREAL();
    for (int32_t* v : {&bbox_left, &bbox_right, &bbox_top, &bbox_bottom}) *v = st.READINTEGER();
    visible = st.READBOOLEAN();
    solid = st.READBOOLEAN();
    persistent = st.READBOOLEAN();
    object_index = st.READINTEGER();
    // The link is not part of the record, so it is looked up from the index. With no such object
    // the link is none, while object_index keeps the number read.
    object_ref = OBJECT_EXISTS(object_index) ? OBJECT_DATA(object_index) : nullptr;
    for (int32_t& a : alarm) a = st.READINTEGER();
    marked = st.READBOOLEAN();
    deactivated = st.READBOOLEAN();
    path_index = st.READINTEGER();
    for (double* v : {&path_position, &path_positionprevious, &path_speed, &path_scale, &path_orientation})
        *v = st.READREAL();
    path_endaction = st.READINTEGER();
    path_xstart = st.READREAL();
    path_ystart = st.READREAL();
    timeline_index = st.READINTEGER();
    timeline_position = st.READREAL();
    timeline_speed = st.READREAL();
    creation_code = st.READSTRING();
    variables.LOADFROMSTREAM(st);
}

void CINSTANCE::SET_OBJECTINDEX(int32_t index) {
    object_index = index;
    // Cleared first so that no link to the previous object remains when the new index has no
    // object. The index itself is kept even then.
    object_ref = nullptr;
    // A hook replaces the default copying below entirely, including the setting of object_ref and
    // the final bounding box.
    if (auto& hook = ZDR_HOST().applyObject) {
        hook(*this, index);
        return;
    }
    COBJECT* o = OBJECT_EXISTS(index) ? OBJECT_DATA(index) : nullptr;
    if (o == nullptr) return;
    object_ref = o;
    SET_SPRITEINDEX(o->sprite);
    mask_index = o->mask;
    depth = o->depth;
    solid = o->solid;
    visible = o->visible;
    persistent = o->persistent;
    // SET_SPRITEINDEX already computed a box, but with the previous mask_index; the new mask needs
    // another pass.
    COMPUTE_BOUNDINGBOX();
}

void CINSTANCE::SET_SPRITEINDEX(int32_t index) {
    sprite_index = index;
    const int32_t n = GET_IMAGENUMBER();
    // Keeps the frame within the new sprite: with 4 frames, 3.9 stays and 4.0 restarts at 0.
    // Without a sprite n is 0, so an index of 0 or more becomes 0.
    if (std::floor(image_index) >= n) image_index = 0;
    COMPUTE_BOUNDINGBOX();
}

void CINSTANCE::SET_MASKINDEX(int32_t index) {
    mask_index = index;
    COMPUTE_BOUNDINGBOX();
}

int32_t CINSTANCE::GET_IMAGENUMBER() const {
    return SPRITE_EXISTS(sprite_index) ? SPRITE_DATA(sprite_index)->frame_count : 0;
}

namespace {
// Stores v when it differs from the field; true when it did.
bool store(double& field, double v) {
    if (v == field) return false;
    field = v;
    return true;
}
}  // namespace

void CINSTANCE::SET_IMAGESCALEX(double v) {
    if (store(image_xscale, v)) COMPUTE_BOUNDINGBOX();
}

void CINSTANCE::SET_IMAGESCALEY(double v) {
    if (store(image_yscale, v)) COMPUTE_BOUNDINGBOX();
}

void CINSTANCE::SET_IMAGEANGLE(double v) {
    if (store(image_angle, v)) COMPUTE_BOUNDINGBOX();
}

// The comparison uses the unwrapped value, so setting 360 while direction is 0 stores 0 again and
// recomputes the components, which does no harm to the pair.
void CINSTANCE::SET_DIRECTION(double v) {
    if (v == direction) return;
    direction = wrapDegrees(v);
    COMPUTE_SPEED2();
}

// A negative speed is kept and moves the instance backwards: direction 0 with speed -3 gives
// hspeed -3. Once a component changes, COMPUTE_SPEED1 expresses the motion as a positive speed
// with the opposite direction.
void CINSTANCE::SET_SPEED(double v) {
    if (store(speed, v)) COMPUTE_SPEED2();
}

void CINSTANCE::SET_HSPEED(double v) {
    if (store(hspeed, v)) COMPUTE_SPEED1();
}

void CINSTANCE::SET_VSPEED(double v) {
    if (store(vspeed, v)) COMPUTE_SPEED1();
}

// Positions on a path are fractions of its length, so both position setters hold them to 0..1.
// ADAPT_PATH writes the field directly because it has to see the overshoot.
void CINSTANCE::SET_PATHPOSITION(double v) { path_position = std::clamp(v, 0.0, 1.0); }
void CINSTANCE::SET_PATHPOSITIONPREVIOUS(double v) { path_positionprevious = std::clamp(v, 0.0, 1.0); }
void CINSTANCE::SET_PATHSPEED(double v) { path_speed = v; }

// Leaves xprevious and yprevious alone; it changes the place and the box that depends on it.
void CINSTANCE::SETPOSITION(double px, double py) {
    if (px == x && py == y) return;
    x = px;
    y = py;
    COMPUTE_BOUNDINGBOX();
}

// y grows downwards, so the sine is subtracted: direction 270 with 0.5 adds 0.5 to vspeed. Both
// components change before the single recompute, so direction and speed are never derived from a
// half-updated pair.
void CINSTANCE::ADDTO_SPEED(double dir, double sp) {
    const double a = dir * kPi / 180.0;
    hspeed += std::cos(a) * sp;
    vspeed -= std::sin(a) * sp;
    COMPUTE_SPEED1();
}

// Slots run from 0 to 11. Outside them a read gives -1, the value unset alarms start with, and
// SET_TIMER ignores the write.
int32_t CINSTANCE::GET_TIMER(int32_t i) const {
    if (i < 0 || i > 11) return -1;
    return alarm[static_cast<size_t>(i)];
}

void CINSTANCE::SET_TIMER(int32_t i, int32_t v) {
    if (i < 0 || i > 11) return;
    alarm[static_cast<size_t>(i)] = v;
}

void CINSTANCE::COMPUTE_SPEED1() {
    if (hspeed != 0) {
        const double d = std::atan2(vspeed, hspeed) * 180.0 / kPi;
        direction = d > 0 ? 360 - d : -d;
    } else {
        direction = vspeed > 0 ? 270 : vspeed < 0 ? 90 : 0;
    }
    // Snapping comes before wrapping because it can produce 360: 359.99999 snaps to 360, which
    // then wraps to 0.
    direction = wrapDegrees(snap(direction));
    speed = snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
}

// Writes the components directly rather than through their setters, which would call
// COMPUTE_SPEED1 and replace the direction and speed just set.
void CINSTANCE::COMPUTE_SPEED2() {
    const double a = direction * kPi / 180.0;
    hspeed = snap(std::cos(a) * speed);
    vspeed = snap(-std::sin(a) * speed);
}

void CINSTANCE::COMPUTE_BOUNDINGBOX() {
    // A negative mask_index means the instance's own sprite serves as its mask.
    const int32_t maskSprite = mask_index >= 0 ? mask_index : sprite_index;
    const CSPRITE* s = SPRITE_EXISTS(maskSprite) ? SPRITE_DATA(maskSprite) : nullptr;
    if (s == nullptr) {
        bbox_left = bbox_top = bbox_right = bbox_bottom = -100000;
        precise = false;
        return;
    }
    const double L = s->bbox.left, T = s->bbox.top, R = s->bbox.right, B = s->bbox.bottom;
    const double xo = s->xorigin, yo = s->yorigin;
    const double xs = image_xscale, ys = image_yscale;
    if (image_angle == 0) {
        // Edges are whole pixels and both belong to the box, hence the + 1 before scaling and the
        // - 1 after. With L 0, R 15, origin 8, scale 2 and x 100, left is -8 * 2 + 100 = 84 and
        // right is 8 * 2 + 100 - 1 = 115, which is 32 pixels for 16 doubled.
        bbox_left = rnd((L - xo) * xs + x);
        bbox_right = rnd((R - xo + 1) * xs + x - 1);
        // A negative scale mirrors the sprite and puts the edges in reverse order; the collision
        // tests rely on left not exceeding right.
        if (bbox_left > bbox_right) std::swap(bbox_left, bbox_right);
        bbox_top = rnd((T - yo) * ys + y);
        bbox_bottom = rnd((B - yo + 1) * ys + y - 1);
        if (bbox_top > bbox_bottom) std::swap(bbox_top, bbox_bottom);
    } else {
        const double a = image_angle * kPi / 180.0;
        const double c = std::cos(a), sn = std::sin(a);
        // A to Bx and C to D are the scaled spans around the origin. A turned point lies at x + u
        // * cos + v * sin and y + v * cos - u * sin, and u and v vary independently, so the
        // extremes of each term can be added without visiting the four corners. At 90 degrees
        // around (100, 100), spans -8..7 and -4..3 give left 96, right 103, top 93 and bottom 108.
        const double A = (std::min(L, R) - xo) * xs;
        const double Bx = (std::max(L, R) - xo + 1) * xs - 1;
        const double C = (std::min(T, B) - yo) * ys;
        const double D = (std::max(T, B) - yo + 1) * ys - 1;
        bbox_left = rnd(x + std::min(A * c, Bx * c) + std::min(C * sn, D * sn));
        bbox_right = rnd(x + std::max(A * c, Bx * c) + std::max(C * sn, D * sn));
        bbox_top = rnd(y + std::min(C * c, D * c) - std::max(A * sn, Bx * sn));
        bbox_bottom = rnd(y + std::max(C * c, D * c) - std::min(A * sn, Bx * sn));
    }
    // Taken from the mask sprite, not from sprite_index, so it matches the pixels that a precise
    // test will use.
    precise = s->precise;
}

void CINSTANCE::ADAPT_SPEED() {
    if (friction != 0) {
        const double n = speed > 0 ? speed - friction : speed + friction;
        if ((speed > 0 && n < 0) || (speed < 0 && n > 0))
            SET_SPEED(0);
        else if (speed != 0)
            SET_SPEED(n);
    }
    if (gravity != 0) ADDTO_SPEED(gravity_direction, gravity);
}

void CINSTANCE::ASSIGN_PATH(int32_t path, double sp, double scale, double orientation, bool relative,
                            int32_t endaction) {
    path_index = path;
    if (path < 0) return;
    const CPATH* p = PATH_EXISTS(path) ? PATH_DATA(path) : nullptr;
    // A path that does not exist or has no length cannot be followed; ADAPT_PATH divides by the
    // length.
    if (p == nullptr || p->length <= 0) {
        path_index = -1;
        return;
    }
    path_speed = sp;
    // A negative speed runs the path backwards, so it begins at the far end.
    path_position = sp >= 0 ? 0 : 1;
    path_positionprevious = path_position;
    path_scale = scale;
    if (scale < 0) {
        path_index = -1;
        return;
    }
    path_orientation = orientation;
    path_endaction = endaction;
    // An absolute path pulls the instance onto its starting point; a relative one leaves it in
    // place and is laid out from there.
    if (!relative) {
        double px = 0, py = 0, f = 0;
        p->GETPOSITION(path_position, px, py, f);
        SETPOSITION(px, py);
    }
    // ADAPT_PATH adds its offsets to this anchor, so it must be taken after the jump above. A
    // forward absolute path starting at (50, 60) gets the anchor (50, 60).
    path_xstart = x;
    path_ystart = y;
}

bool CINSTANCE::ADAPT_PATH() {
    if (path_index < 0 || !PATH_EXISTS(path_index)) return false;
    const CPATH* p = PATH_DATA(path_index);
    if (p->length <= 0 || path_speed == 0) return false;
    const double a = path_orientation * kPi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    double px = 0, py = 0, f = 0;
    p->GETPOSITION(path_position, px, py, f);
    // Turns a distance into a fraction of the path, with f acting as a percentage of path_speed.
    // At speed 4, f 100, scale 1 and length 200, a step adds 0.02. Dividing by the scale keeps the
    // speed on screen the same when the path is enlarged.
    path_position += f / (100.0 * path_scale) * path_speed / p->length;

    bool ended = false;
    if (path_position >= 1 || path_position <= 0) {
        ended = true;
        switch (path_endaction) {
            // Goes round again from the other end and keeps the overshoot: 1.03 becomes 0.03 and
            // -0.02 becomes 0.98.
            case 1:
                path_position += path_position < 0 ? 1 : -1;
                break;
            // Continues from where the path finished by moving the anchor along the turned and
            // scaled vector from start to end. An unturned path from (0, 0) to (100, 0) at scale 1
            // moves the anchor 100 to the right each time it is completed forwards.
            case 2: {
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                p->GETPOSITION(0, x0, y0, f);
                p->GETPOSITION(1, x1, y1, f);
                const double dx = x1 - x0, dy = y1 - y0;
                const double ex = (ca * dx + sa * dy) * path_scale;
                const double ey = (ca * dy - sa * dx) * path_scale;
                if (path_position < 0) {
                    path_xstart -= ex;
                    path_ystart -= ey;
                    path_position += 1;
                } else {
                    path_xstart += ex;
                    path_ystart += ey;
                    path_position -= 1;
                }
                break;
            }
            // Turns back, reflecting the overshoot: 1.03 becomes 0.97 and -0.02 becomes 0.02. The
            // sign of path_speed is set from the end that was reached, not flipped.
            case 3:
                if (path_position < 0) {
                    path_position = -path_position;
                    path_speed = std::fabs(path_speed);
                } else {
                    path_position = 2 - path_position;
                    path_speed = -std::fabs(path_speed);
                }
                break;
            // Stops following. The placement below still runs for this step, because p was fetched
            // before path_index was cleared.
            default:
                path_position = 1;
                path_index = -1;
                break;
        }
    }
    double x0 = 0, y0 = 0;
    p->GETPOSITION(path_position, px, py, f);
    // Offsets are measured from the path's first point, so the path can be turned and scaled
    // around its anchor. This call overwrites f, which is no longer needed.
    p->GETPOSITION(0, x0, y0, f);
    px -= x0;
    py -= y0;
    const double nx = path_xstart + (ca * px + sa * py) * path_scale;
    const double ny = path_ystart + (ca * py - sa * px) * path_scale;
    // Setting the displacement as speed makes direction point along the path; a move of (0, -5)
    // gives 90. SET_SPEED(0) then clears the components but keeps that direction, so the instance
    // is not carried on by its speed as well. SETPOSITION must come last, since the differences
    // need the old x and y.
    SET_HSPEED(nx - x);
    SET_VSPEED(ny - y);
    SET_SPEED(0);
    SETPOSITION(nx, ny);
    return ended;
}

// --- Collision tests -------------------------------------------------------

namespace {

PreciseImage imageOf(const CINSTANCE& i, int32_t sprite) {
    PreciseImage im;
    im.sprite = sprite;
    im.frame = ROUND_INT32(std::floor(i.image_index));
    im.box = TRECT {i.bbox_left, i.bbox_top, i.bbox_right, i.bbox_bottom};
    im.x = rnd(i.x);
    im.y = rnd(i.y);
    im.xscale = i.image_xscale;
    im.yscale = i.image_yscale;
    im.angle = i.image_angle;
    return im;
}

// Makes the same choice as COMPUTE_BOUNDINGBOX, so that the pixels tested belong to the sprite the
// box came from.
int32_t maskSpriteOf(const CINSTANCE& i) { return i.mask_index >= 0 ? i.mask_index : i.sprite_index; }

// Steps 3 and 4 of a shape test, after the box pre-test and the marked check.
bool preciseShape(const CINSTANCE& i, bool precise, const PreciseShape& shape) {
    // The box hit stands as the answer when the caller did not ask for pixels or the mask has no
    // precise shape.
    if (!precise || !i.precise) return true;
    const int32_t sprite = maskSpriteOf(i);
    // A precise mask without a sprite or frames has no pixels to hit, so this is a miss. With no
    // pixel test installed, the box hit is kept.
    if (spriteWithFrames(sprite) == nullptr) return false;
    auto& seam = PRECISE_COLLISION().shape;
    return seam ? seam(imageOf(i, sprite), shape) : true;
}

// The last pixel extends to just before its edge plus 1: for a box of 10..19, a shape starting at
// 19.5 meets it and one starting at 20 does not. Corners may come in either order.
bool boxMeets(const CINSTANCE& i, double x1, double y1, double x2, double y2) {
    return std::min(x1, x2) < i.bbox_right + 1.0 && std::max(x1, x2) >= i.bbox_left &&
           std::min(y1, y2) < i.bbox_bottom + 1.0 && std::max(y1, y2) >= i.bbox_top;
}

PreciseShape rectShape(PreciseShapeKind kind, double x1, double y1, double x2, double y2) {
    return PreciseShape {kind, rnd(std::min(x1, x2)), rnd(std::min(y1, y2)), rnd(std::max(x1, x2)),
                         rnd(std::max(y1, y2))};
}

}  // namespace

bool CINSTANCE::COLLISION_POINT(double px, double py, bool pr) const {
    if (!(bbox_left <= px && px < bbox_right + 1.0 && bbox_top <= py && py < bbox_bottom + 1.0)) return false;
    if (marked) return false;
    return preciseShape(*this, pr, PreciseShape {PreciseShapeKind::Point, rnd(px), rnd(py), rnd(px), rnd(py)});
}

bool CINSTANCE::COLLISION_RECTANGLE(double x1, double y1, double x2, double y2, bool pr) const {
    if (!boxMeets(*this, x1, y1, x2, y2) || marked) return false;
    return preciseShape(*this, pr, rectShape(PreciseShapeKind::Rectangle, x1, y1, x2, y2));
}

bool CINSTANCE::COLLISION_ELLIPSE(double x1, double y1, double x2, double y2, bool pr) const {
    if (!boxMeets(*this, x1, y1, x2, y2) || marked) return false;
    // A shape that rounds to no width or no height would make inEllipse divide by zero, so it is
    // tested as a rectangle.
    if (rnd(x1) == rnd(x2) || rnd(y1) == rnd(y2)) return COLLISION_RECTANGLE(x1, y1, x2, y2, pr);
    const PreciseShape e = rectShape(PreciseShapeKind::Ellipse, x1, y1, x2, y2);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // The outer boxes already meet, so an ellipse whose centre lies within the box's columns or
    // rows must touch it; otherwise the nearest part of the box is a corner. For an ellipse in
    // 0..10 and a box from (9, 9) to (20, 20), corner (9, 9) gives 0.64 + 0.64 = 1.28, a miss.
    const bool touch = (cx >= bbox_left && cx <= bbox_right) || (cy >= bbox_top && cy <= bbox_bottom) ||
                       inEllipse(bbox_left, bbox_top, e.x1, e.y1, e.x2, e.y2) ||
                       inEllipse(bbox_left, bbox_bottom, e.x1, e.y1, e.x2, e.y2) ||
                       inEllipse(bbox_right, bbox_top, e.x1, e.y1, e.x2, e.y2) ||
                       inEllipse(bbox_right, bbox_bottom, e.x1, e.y1, e.x2, e.y2);
    if (!touch) return false;
    return preciseShape(*this, pr, e);
}

bool CINSTANCE::COLLISION_LINE(double x1, double y1, double x2, double y2, bool pr) const {
    if (!boxMeets(*this, x1, y1, x2, y2) || marked) return false;
    // Ordering the ends by x lets the clipping below treat the first as left and the second as
    // right.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // boxMeets ensured that the other end reaches the box, so the line has width here and the
    // divisor is above zero. Cutting (0, 0) to (20, 20) at a left edge of 10 moves the first end
    // to (10, 10).
    if (x1 < bbox_left) {
        y1 += (bbox_left - x1) * (y2 - y1) / (x2 - x1);
        x1 = bbox_left;
    }
    if (x2 > bbox_right + 1.0) {
        y2 += (bbox_right + 1.0 - x2) * (y2 - y1) / (x2 - x1);
        x2 = bbox_right + 1.0;
    }
    // After clipping, two ends above or two ends below mean the line passes the box by. The same
    // line against columns 10..19 and rows 0..5 keeps y from 10 to 20 and misses, although the
    // outer boxes meet.
    if ((y1 < bbox_top && y2 < bbox_top) || (y1 >= bbox_bottom + 1.0 && y2 >= bbox_bottom + 1.0)) return false;
    return preciseShape(*this, pr, PreciseShape {PreciseShapeKind::Line, rnd(x1), rnd(y1), rnd(x2), rnd(y2)});
}

bool CINSTANCE::COLLISION_INSTANCE(const CINSTANCE& o, bool pr) const {
    // Edges can sit at the int32 maximum because rnd holds them there, so the + 1 is done in 64
    // bits to avoid overflow.
    const auto past = [](int32_t edge) { return static_cast<int64_t>(edge) + 1; };
    // The boxes must share a pixel: 0..9 and 10..19 are neighbours and do not collide, since 9 + 1
    // is not greater than 10.
    if (!(past(bbox_right) > o.bbox_left && past(o.bbox_right) > bbox_left && past(bbox_bottom) > o.bbox_top &&
          past(o.bbox_bottom) > bbox_top))
        return false;
    if (&o == this || marked || o.marked) return false;
    // One precise mask is enough to call for the pixel test, and from there both instances need a
    // sprite with frames, including the one whose mask is not precise.
    if (!pr || (!precise && !o.precise)) return true;
    const int32_t sa = maskSpriteOf(*this), sb = maskSpriteOf(o);
    if (spriteWithFrames(sa) == nullptr || spriteWithFrames(sb) == nullptr) return false;
    auto& seam = PRECISE_COLLISION().images;
    return seam ? seam(imageOf(*this, sa), imageOf(o, sb)) : true;
}

}  // namespace tarvo
