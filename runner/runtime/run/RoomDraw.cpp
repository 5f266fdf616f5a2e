/*
 * Draws the running room once per visible view, or once whole when views are off. DRAW_ROOM first
 * lets UPDATEVIEWS move the following views and refill the view table, then sorts instances and
 * tiles, because DRAWTHEROOM merges them with the particle systems in one walk from the largest
 * depth down. RUN_ROOM is read again after each view, since draw events run game code that can
 * change it. The start-up routines at the end hand these functions to the run loop and the
 * transitions as hooks.
 */
#include "run/RoomDraw.h"

#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/Transition.h"
#include "instances/Instance.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "objects/Object.h"
#include "run/EventWalk.h"
#include "run/ExtensionCalls.h"
#include "run/GameCode.h"
#include "resources/Background.h"
#include "resources/Font.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"
#include "support/RealText.h"
#include "values/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tarvo {

namespace {

constexpr int32_t kDrawEvent = event_kind::kDraw;
// Particle depths at or below this end the particle systems.
constexpr double kParticleEnd = -100000000;

// The nearest integer in decimal, of any size; "NAN", "INF" and "-INF" as
// reals are written elsewhere.
std::string WholeText(double v) {
    if (!std::isfinite(v)) return REAL_FIXED_TEXT(v, 0);
    // The largest finite double has 309 digits, so 400 characters hold it with its sign and
    // terminator.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::nearbyint(v) + 0.0);  // + 0.0: no "-0"
    return text;
}

// The instance a view follows; none when the object or id has no live one.
const CINSTANCE* Followed(const CROOM& room, int32_t object) {
    // Below 100000 the value is an object index and the first unmarked instance is followed; from
    // there on it is the id of a single instance.
    if (object < 100000) {
        if (!OBJECT_EXISTS(object)) return nullptr;
        const int32_t n = room.OBJ_NUMBER_RECURSIVE(object);
        for (int32_t i = 0; i < n; ++i)
            if (const CINSTANCE* in = room.OBJ_INSTANCE_RECURSIVE(object, i); in != nullptr && !in->marked) return in;
        return nullptr;
    }
    for (const CINSTANCE* in : room.INSTANCES().ITEMS())
        if (in->id == object && !in->marked) return in;
    return nullptr;
}

// One axis of view following: the new position from the current one.
int32_t Follow(int32_t view, int32_t size, int32_t border, int32_t at, int32_t roomSize, int32_t speed) {
    // Worked in 64 bits so that sums near the int32 limits cannot overflow. With view 0, size 320,
    // border 32 and the instance at 300, the far edge 320 is less than 332, so the view moves to
    // 12.
    int64_t n = view;
    // Borders that fill the view leave no free zone in the middle, so the instance is simply
    // centred.
    if (2 * int64_t(border) >= size)
        n = int64_t(at) - size / 2;
    else if (int64_t(at) - border < view)
        n = int64_t(at) - border;
    else if (int64_t(view) + size < int64_t(at) + border)
        n = int64_t(at) + border - size;
    if (n < 0) n = 0;
    // Tested after the lower limit, so a view larger than the room gets a negative position: size
    // 640 in a room of 320 gives -320.
    if (n + size > roomSize) n = int64_t(roomSize) - size;
    // The speed limit comes last and so also slows the return into the room: in the example above,
    // speed 4 stops the view at 4 instead of 12. Speed 0 holds the view still, and a negative
    // speed means no limit.
    if (speed >= 0) {
        if (n < int64_t(view) - speed) n = int64_t(view) - speed;
        if (n > int64_t(view) + speed) n = int64_t(view) + speed;
    }
    return int32_t(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Called once before and once after the depth merge; `foreground` picks the layers of that pass.
// The area arrives as corners and is passed on as a corner and a size, subtracted as doubles so
// that it cannot overflow.
void DrawLayers(const CROOM& room, bool foreground, int32_t l, int32_t t, int32_t r, int32_t b) {
    for (const CBACK& layer : room.backgrounds) {
        if (!layer.visible || layer.foreground != foreground) continue;
        const CBACKGROUND* bg = BACKGROUND_DATA(layer.index);
        if (bg == nullptr) continue;
        bg->DRAWTILED(layer.htiled, layer.x, layer.y, layer.xscale, layer.yscale, layer.vtiled, l, t, double(r) - l,
                      double(b) - t, layer.blend, layer.alpha);
    }
}

void DrawInstance(CINSTANCE& in) {
    // A depth of 15000 is handed on as 11000, which keeps it below the 12000 of the background
    // layers.
    GRAPHICS().Set3DDepth(std::min(in.depth, ROOM_DEPTH_LIMIT));
    // A draw event, the object's own or an inherited one, replaces the sprite: nothing else is
    // drawn for the instance, and the event runs even when it has no sprite.
    if (const COBJECT* o = OBJECT_DATA(in.object_index); o != nullptr && o->HASEVENTRECURSIVE(kDrawEvent)) {
        PERFORM_EVENT(&in, &in, kDrawEvent, 0);
        return;
    }
    const CSPRITE* s = SPRITE_DATA(in.sprite_index);
    if (s == nullptr) return;
    // Floored before the conversion, so 2.9 still shows frame 2, where rounding alone would give
    // 3.
    const int32_t frame = ROUND_INT32(std::floor(in.image_index));  // the language's own conversion
    if (in.image_xscale == 1 && in.image_yscale == 1 && in.image_angle == 0 && in.image_blend == 16777215 &&
        in.image_alpha == 1)
        s->DRAWSIMPLE(frame, in.x, in.y);
    else
        s->DRAW(frame, in.x, in.y, in.image_xscale, in.image_yscale, in.image_angle, in.image_blend, in.image_alpha);
}

void DrawTile(const RTILE& tile, int32_t l, int32_t t, int32_t r, int32_t b) {
    GRAPHICS().Set3DDepth(std::min(tile.depth, ROOM_DEPTH_LIMIT));
    // A tile that only touches the edge of the area still counts as inside: x 100, width 16 and
    // scale 2 end at 132, so it is drawn for a left edge of 132 and skipped for 133.
    if (tile.x > r || tile.y > b || tile.x + tile.width * tile.xscale < l || tile.y + tile.height * tile.yscale < t)
        return;
    const CBACKGROUND* bg = BACKGROUND_DATA(tile.background);
    if (bg == nullptr) return;
    bg->DRAWPART(tile.left, tile.top, tile.width, tile.height, tile.x, tile.y, tile.xscale, tile.yscale, tile.blend,
                 tile.alpha);
}

double ParticleLargest() {
    // Without a hook the result lies below kParticleEnd, so the merge sees no particle systems
    // from the start.
    const auto& h = RUN_HOOKS().particleLargestDepth;
    return h ? h() : -1000000000.0;
}
double ParticleNext(double below) {
    const auto& h = RUN_HOOKS().particleNextDepth;
    return h ? h(below) : -1000000000.0;
}

// The height the viewport's y counts from: the current surface's, else the
// region's.
int32_t TargetHeight() {
    GraphicsLayer& g = GRAPHICS();
    const int32_t target = g.SurfaceGetTarget();
    if (target >= 0 && g.SurfaceExists(target)) return g.SurfaceGetHeight(target);
    return g.WindowGetRegionHeight();
}

std::string Caption() {
    std::string caption = RUN_ROOM != nullptr ? RUN_ROOM->caption : std::string();
    // A score of 0 or less stays out of the caption unless SCORE_SHOWCAPTIONSET is also on.
    if (SCORE_SHOWCAPTION && (SCORE_SHOWCAPTIONSET || SCORE > 0))
        caption += " " + SCORE_CAPTION + std::to_string(SCORE);
    if (LIVES_SHOWCAPTION) caption += " " + LIVES_CAPTION + std::to_string(LIVES);
    if (HEALTH_SHOWCAPTION) caption += " " + HEALTH_CAPTION + WholeText(HEALTH);
    return caption;
}

}  // namespace

void UPDATEVIEWS() {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    GraphicsLayer& g = GRAPHICS();
    if (!room->views_enabled) {
        // Clears the whole table, so no rectangle from a time when views were on remains.
        for (int32_t v = 0; v < 8; ++v) g.WindowViewUndefine(v);
        return;
    }
    for (CVIEW& view : room->views) {
        if (!view.visible) continue;
        const CINSTANCE* in = Followed(*room, view.object);
        // With nothing to follow, the view stays where it is and is still defined below.
        if (in == nullptr) continue;
        const int32_t ix = ROUND_INT32_HELD(in->x), iy = ROUND_INT32_HELD(in->y);
        view.xview = Follow(view.xview, view.wview, view.hborder, ix, room->width, view.hspeed);
        view.yview = Follow(view.yview, view.hview, view.vborder, iy, room->height, view.vspeed);
    }
    for (int32_t v = 0; v < 8; ++v) {
        // Undefined first, so a view that has become invisible drops out of the table.
        g.WindowViewUndefine(v);
        const CVIEW& view = room->views[size_t(v)];
        if (view.visible)
            g.WindowViewDefine(v, view.xport, view.yport, view.wport, view.hport, view.xview, view.yview, view.wview,
                               view.hview, view.angle);
    }
}

void DRAWTHEROOM(int32_t l, int32_t t, int32_t r, int32_t b) {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    GraphicsLayer& g = GRAPHICS();
    // Done on every call, so depths left by the view drawn before cannot hide parts of this one.
    g.Clear3DZ();
    if (room->show_color) g.DrawClear(room->color);

    g.Set3DDepth(ROOM_DEPTH_BACKGROUND);
    DrawLayers(*room, false, l, t, r, b);

    // The merge walks the lists by position; a draw event that adds or
    // removes instances or tiles changes only what is left to walk.
    size_t ti = 0, ii = 0;
    double pd = ParticleLargest();
    for (;;) {
        // Fetched anew on each turn, because a draw event may have changed the list.
        auto& items = room->INSTANCES().ITEMS();
        const bool haveInstance = ii < items.size(), haveTile = ti < room->tiles.size();
        if (!haveInstance && !haveTile && !(pd > kParticleEnd)) break;
        // Hidden and marked entries are passed over before depths are compared; otherwise their
        // depth would decide whose turn it is.
        if (haveInstance && (items[ii]->marked || !items[ii]->visible)) {
            ++ii;
            continue;
        }
        if (haveTile && !room->tiles[ti].visible) {
            ++ti;
            continue;
        }
        const double id = haveInstance ? items[ii]->depth : 0, td = haveTile ? room->tiles[ti].depth : 0;
        // Largest depth first, and on equal depths particles, then the instance, then the tile.
        // With all three at depth 0, the tile is therefore drawn last.
        if (pd > kParticleEnd && (!haveInstance || pd >= id) && (!haveTile || pd >= td)) {
            g.Set3DDepth(std::min(pd, ROOM_DEPTH_LIMIT));
            if (RUN_HOOKS().particleDrawAtDepth) RUN_HOOKS().particleDrawAtDepth(pd);
            // The walk ends only if the hook returns a smaller depth each time and at last one at
            // or below kParticleEnd.
            pd = ParticleNext(pd);
            continue;
        }
        if (haveInstance && (!haveTile || id >= td)) {
            // The position moves on before the draw event runs, so the walk does not depend on
            // what the event does to this entry.
            CINSTANCE* in = items[ii++];
            DrawInstance(*in);
            continue;
        }
        const RTILE tile = room->tiles[ti++];
        DrawTile(tile, l, t, r, b);
    }

    g.Set3DDepth(ROOM_DEPTH_FOREGROUND);
    DrawLayers(*room, true, l, t, r, b);

    g.Set3DDepth(ROOM_DEPTH_CURSOR);
    if (const CSPRITE* cursor = SPRITE_DATA(CURSOR_SPRITE))
        cursor->DRAW(CURSOR_SUBIMAGE, g.WindowViewsMouseGetX(), g.WindowViewsMouseGetY(), 1, 1, 0, 16777215, 1);
}

void DRAW_ROOM() {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    GraphicsLayer& g = GRAPHICS();
    UPDATEVIEWS();
    // Both sorts must come before any DRAWTHEROOM call: its merge compares only the heads of the
    // two lists and relies on falling depths.
    room->SORTINSTANCES();
    room->SORTTILES();
    if (room->views_enabled) {
        // Fills the whole target once, so the parts that no view port covers show the window
        // colour.
        g.DrawClear(g.WindowGetColor());
        for (int32_t v = 0; v < 8; ++v) {
            CURRENT_VIEW = v;
            // A copy, so a draw event that changes this view cannot alter the rectangle halfway;
            // changes to later views do take effect in this frame.
            const CVIEW view = room->views[size_t(v)];
            if (!view.visible) continue;
            // The port's y is counted from the top and the viewport's from the bottom: with a
            // target height of 480, yport 0 and hport 240, y becomes 240.
            int32_t x = view.xport, y = TargetHeight() - view.yport - view.hport, w = view.wport, h = view.hport;
            g.SurfaceClipViewportToCurrentSurface(x, y, w, h);
            g.D3DSetViewPort(x, y, w, h);
            g.D3DSetViewArea(view.xview, view.yview, view.wview, view.hview, view.angle);
            // A turned view reaches beyond its own rectangle, so each side is widened by half the
            // other dimension. A view of 640 x 480 at the origin covers -240, -320 to 880, 800.
            if (std::fabs(view.angle) < 0.01)
                DRAWTHEROOM(view.xview, view.yview, view.xview + view.wview, view.yview + view.hview);
            else
                DRAWTHEROOM(view.xview - view.hview / 2, view.yview - view.wview / 2,
                            view.xview + view.wview + view.hview / 2, view.yview + view.hview + view.wview / 2);
            // A draw event may have ended the room.
            if (RUN_ROOM != room) break;
        }
        // Back to the whole region, so that later drawing is not confined to the last view's port.
        const int32_t rw = g.WindowGetRegionWidth(), rh = g.WindowGetRegionHeight();
        g.D3DSetViewPort(0, 0, rw, rh);
        g.D3DSetViewArea(0, 0, rw, rh, 0);
    } else {
        CURRENT_VIEW = 0;
        g.D3DSetViewPort(0, 0, room->width, room->height);
        g.D3DSetViewArea(0, 0, room->width, room->height, 0);
        DRAWTHEROOM(0, 0, room->width, room->height);
    }
    g.WindowSetCaption(Caption());
    CURRENT_VIEW = 0;
}

void DRAW_ROOM_SETSIZE() {
    CROOM* room = RUN_ROOM;
    if (room == nullptr) return;
    GraphicsLayer& g = GRAPHICS();
    int32_t w = 8, h = 8;
    if (room->views_enabled) {
        for (const CVIEW& v : room->views) {
            if (!v.visible) continue;
            // The union starts at the origin: a port at 320 with width 320 needs a region 640
            // wide, even if nothing lies left of it.
            w = std::max(w, v.xport + v.wport);
            h = std::max(h, v.yport + v.hport);
        }
    } else {
        w = room->width;
        h = room->height;
    }
    w = std::min(w, g.DisplayGetWidth());
    h = std::min(h, g.DisplayGetHeight());
    // An unchanged size leaves the window and region alone.
    if (g.WindowGetRegionWidth() == w && g.WindowGetRegionHeight() == h) return;
    g.WindowSetRegionSize(w, h, true);
    g.WindowDefault();
    g.D3DSetRegion(w, h);
}

bool CALL_TRANSITION_FUNCTION(int32_t callable, double surf1, double surf2, double w, double h, double f) {
    // A temporary instance (object 0, id 0, at the origin) is self and other.
    CINSTANCE temporary(0, 0, 0, 0);
    const RVALUE args[5] = {RVALUE::Real(surf1), RVALUE::Real(surf2), RVALUE::Real(w), RVALUE::Real(h),
                            RVALUE::Real(f)};
    RVALUE result;
    // Extension functions must be tested first, as their numbers also pass the script test: 500003
    // calls extension function 3, 100007 script 7.
    if (callable >= FUNCTION_EXTENSION_BASE)
        return EXTENSION_FUNCTION_PERFORM(callable - FUNCTION_EXTENSION_BASE, &temporary, &temporary, 5, args, result);
    if (callable >= FUNCTION_SCRIPT_BASE)
        return SCRIPT_PERFORM(callable - FUNCTION_SCRIPT_BASE, &temporary, &temporary, 5, args, result);
    return true;  // a built-in function is not called
}

void ROOM_DRAW_UNIT_START() {
    RUN_HOOKS().drawRoom = [] { DRAW_ROOM(); };
    RUN_HOOKS().drawRoomSetSize = [] { DRAW_ROOM_SETSIZE(); };
    // A transition draws the rooms on either side of a change that is still
    // pending: draw events must run, so the request waits meanwhile.
    TransitionHooks& transition = TRANSITION_HOOKS();
    transition.drawRoom = [] {
        // The saved request is put back after drawing and overwrites any room change that a draw
        // event asked for meanwhile.
        const int32_t pending = NEW_ROOM;
        NEW_ROOM = NEW_ROOM_NONE;
        DRAW_ROOM();
        NEW_ROOM = pending;
    };
    TRANSITION_USER_KINDS_START();
    FONT_INSTALL_TEXT_HOOKS();
}

void TRANSITION_USER_KINDS_START() {
    // A user kind is drawn by a script or an extension function, found by
    // name as game code finds its calls.
    TransitionHooks& transition = TRANSITION_HOOKS();
    transition.functionFind = [](const std::string& name, int32_t& id) { return CODE_FUNCTION_FIND(name, id); };
    transition.callFunction = CALL_TRANSITION_FUNCTION;
    transition.errorShow = [](const std::string& message) { ERROR_SHOW(message, false); };
    transition.errorText = [] { return CODE_ERROR_STRING; };
}

}  // namespace tarvo
