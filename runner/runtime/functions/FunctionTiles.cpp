// The tile built-ins, over the running room's tile list. Without a running
// room they see a room without tiles.
#include <cstdint>

#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "functions/GraphicsArguments.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "resources/Background.h"
#include "world/Room.h"
#include "world/RunRoom.h"

namespace tarvo {
namespace {

using namespace graphics_args;

// The list position of the tile with the id, or -1 after the report.
int32_t tileAt(const RVALUE& id) {
    // Having no room is turned into position -1, the same as an unknown id, so both lead to one
    // report. A result of 0 or more therefore also proves that RUN_ROOM is not null, and callers
    // rely on this when they use it without a test of their own.
    const int32_t position = RUN_ROOM != nullptr ? RUN_ROOM->FINDTILE(Int(id)) : -1;
    if (position < 0) ERROR_SHOW_ACTION("Tile does not exist.", false);
    return position;
}

// One field of the tile, or `missing` after the report.
template <typename Field>
RVALUE tileGet(const RVALUE& id, double missing, Field field) {
    const int32_t position = tileAt(id);
    RTILE tile;
    // The order of the || matters: GETTILE is reached just when the position is valid, and with it
    // the room. If GETTILE itself fails, the script gets `missing` without a report.
    if (position < 0 || !RUN_ROOM->GETTILE(position, tile)) return Real(missing);
    return Real(field(tile));
}

// Changes the tile's record in place; nothing after the report.
template <typename Change>
RVALUE tileSet(const RVALUE& id, Change change) {
    const int32_t position = tileAt(id);
    RTILE tile;
    // The whole record is read first, so the fields that change does not touch keep their values
    // when it is written back.
    if (position < 0 || !RUN_ROOM->GETTILE(position, tile)) return None();
    change(tile);
    // The change was made to a local record and takes effect in the room through this call. The
    // position is still good because nothing between the lookup and here adds or deletes tiles.
    RUN_ROOM->SETTILE(position, tile);
    return None();
}

// ---- Reading -----------------------------------------------------------------------------

RVALUE F_TILEGETX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The getters differ just in the field their lambda picks and the value for a missing tile.
    // Here that is 0, which a tile at x 0 gives too; tile_exists tells the two apart.
    return tileGet(a[0], 0, [](const RTILE& t) { return t.x; });
}
RVALUE F_TILEGETY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return t.y; });
}
RVALUE F_TILEGETLEFT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return double(t.left); });
}
RVALUE F_TILEGETTOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return double(t.top); });
}
RVALUE F_TILEGETWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return double(t.width); });
}
RVALUE F_TILEGETHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return double(t.height); });
}
RVALUE F_TILEGETDEPTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return t.depth; });
}
// The flag is spelled out as 1.0 or 0.0 because script truth values are real numbers.
RVALUE F_TILEGETVISIBLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return t.visible ? 1.0 : 0.0; });
}
RVALUE F_TILEGETXSCALE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return t.xscale; });
}
RVALUE F_TILEGETYSCALE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return t.yscale; });
}
RVALUE F_TILEGETBLEND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return double(t.blend); });
}
RVALUE F_TILEGETALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], 0, [](const RTILE& t) { return t.alpha; });
}
// A missing tile gives -1 here, not 0 as in the other getters, so it cannot be mistaken for a tile
// that uses background 0.
RVALUE F_TILEGETBACKGROUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileGet(a[0], -1, [](const RTILE& t) { return double(t.background); });
}

// ---- Changing ----------------------------------------------------------------------------

RVALUE F_TILESETVISIBLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Converted before the tile is looked up; the other setters built on tileSet convert or read
    // their values inside the lambda, so just when the tile was found.
    const bool visible = Flag(a[1]);
    return tileSet(a[0], [&](RTILE& t) { t.visible = visible; });
}
// The tile is tested before the background: a missing tile is the one report.
RVALUE F_TILESETBACKGROUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Written out instead of using tileSet, because the background test must come between reading
    // the tile and writing it and be able to abandon the change.
    const int32_t position = tileAt(a[0]);
    RTILE tile;
    if (position < 0 || !RUN_ROOM->GETTILE(position, tile)) return None();
    const int32_t background = Int(a[1]);
    // Leaving here skips SETTILE, so the tile keeps its old background.
    if (!BACKGROUND_EXISTS(background)) {
        ERROR_SHOW_ACTION("Background does not exist.", false);
        return None();
    }
    tile.background = background;
    RUN_ROOM->SETTILE(position, tile);
    return None();
}
RVALUE F_TILESETREGION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The region is rounded to whole numbers, while F_TILESETPOSITION stores x and y with their
    // fractions. No check against the background's size is made here.
    return tileSet(a[0], [&](RTILE& t) {
        t.left = Int(a[1]);
        t.top = Int(a[2]);
        t.width = Int(a[3]);
        t.height = Int(a[4]);
    });
}
RVALUE F_TILESETPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileSet(a[0], [&](RTILE& t) {
        t.x = a[1].real;
        t.y = a[2].real;
    });
}
RVALUE F_TILESETDEPTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The depth is stored unrounded, and the layer built-ins compare it exactly. A tile set to 0.1
    // + 0.2 is thus not found in layer 0.3, because the two doubles differ.
    return tileSet(a[0], [&](RTILE& t) { t.depth = a[1].real; });
}
RVALUE F_TILESETSCALE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileSet(a[0], [&](RTILE& t) {
        t.xscale = a[1].real;
        t.yscale = a[2].real;
    });
}
RVALUE F_TILESETBLEND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The blend goes through Colour, whereas alpha below is stored just as the script gave it,
    // with no clamping to 0..1 here.
    return tileSet(a[0], [&](RTILE& t) { t.blend = Colour(a[1]); });
}
RVALUE F_TILESETALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return tileSet(a[0], [&](RTILE& t) { t.alpha = a[1].real; });
}

// ---- Adding, finding and deleting ---------------------------------------------------------

// New tiles take their id from the run-wide counter (ADDTILE).
RVALUE F_TILEADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The background is tested before the room: a bad background is reported even when no room is
    // running, while a good one without a room gives -1 silently.
    const int32_t background = Int(a[0]);
    if (!BACKGROUND_EXISTS(background)) {
        ERROR_SHOW_ACTION("Background does not exist.", false);
        return Real(-1);
    }
    if (RUN_ROOM == nullptr) return Real(-1);
    RTILE tile;
    // The script's order is background, left, top, width, height, x, y, depth, so the position
    // comes from a[5] and a[6], after the region in a[1] to a[4].
    tile.x = a[5].real;
    tile.y = a[6].real;
    tile.background = background;
    tile.left = Int(a[1]);
    tile.top = Int(a[2]);
    tile.width = Int(a[3]);
    tile.height = Int(a[4]);
    tile.depth = a[7].real;
    // The script cannot pass these; a new tile starts at normal size, untinted, opaque and
    // visible, and is changed afterwards with the tile_set calls.
    tile.xscale = tile.yscale = 1;
    tile.blend = kWhite;
    tile.alpha = 1;
    tile.visible = true;
    RTILE added;
    // ADDTILE gives a list position, not an id, so the stored record is read back for the id it
    // was given. The local tile cannot be used for this, as its id was not set here.
    if (!RUN_ROOM->GETTILE(RUN_ROOM->ADDTILE(tile), added)) return Real(-1);
    return Real(added.id);
}
RVALUE F_TILEFIND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM == nullptr) return Real(-1);
    RTILE tile;
    const int32_t position = RUN_ROOM->FINDTILEAT(Int(a[0]), Int(a[1]), Flag(a[2]));
    // The && is the whole condition of the ?:, so tile.id is read just after GETTILE has filled
    // the record. Finding nothing is a normal answer: -1 and no report.
    return Real(position >= 0 && RUN_ROOM->GETTILE(position, tile) ? tile.id : -1);
}
RVALUE F_TILEEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Calls FINDTILE directly instead of tileAt, which would report an error for the very case the
    // script is asking about.
    return Truth(RUN_ROOM != nullptr && RUN_ROOM->FINDTILE(Int(a[0])) >= 0);
}
RVALUE F_TILEDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t position = tileAt(a[0]);
    // No room test is needed, as a valid position from tileAt implies a room. Positions are looked
    // up afresh in each built-in and not kept between calls.
    if (position >= 0) RUN_ROOM->DELETETILE(position);
    return None();
}
RVALUE F_TILEDELETEAT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Unlike tile_delete, this goes by place and not by id, and without a room it does nothing and
    // reports nothing.
    if (RUN_ROOM != nullptr) RUN_ROOM->DELETETILESAT(Int(a[0]), Int(a[1]), Flag(a[2]));
    return None();
}

// ---- Layers (tiles whose depth equals the given one exactly) -------------------------------

RVALUE F_TILELAYERHIDE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The layer built-ins take the depth unrounded and, without a room, do nothing silently
    // (tile_layer_find gives -1).
    if (RUN_ROOM != nullptr) RUN_ROOM->HIDETILESDEPTH(a[0].real);
    return None();
}
RVALUE F_TILELAYERSHOW(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM != nullptr) RUN_ROOM->SHOWTILESDEPTH(a[0].real);
    return None();
}
RVALUE F_TILELAYERDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM != nullptr) RUN_ROOM->DELETETILESDEPTH(a[0].real);
    return None();
}
RVALUE F_TILELAYERSHIFT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM != nullptr) RUN_ROOM->SHIFTTILESDEPTH(a[0].real, a[1].real, a[2].real);
    return None();
}
RVALUE F_TILELAYERFIND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM == nullptr) return Real(-1);
    RTILE tile;
    // The coordinates go in with their fractions, whereas tile_find rounds them with Int: 10.25
    // stays 10.25 here. The result is again a position that must be turned into an id.
    const int32_t position = RUN_ROOM->FINDTILEATDEPTH(a[0].real, a[1].real, a[2].real);
    return Real(position >= 0 && RUN_ROOM->GETTILE(position, tile) ? tile.id : -1);
}
RVALUE F_TILELAYERDELETEAT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM != nullptr) RUN_ROOM->DELETETILESATDEPTH(a[0].real, a[1].real, a[2].real);
    return None();
}
RVALUE F_TILELAYERDEPTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (RUN_ROOM != nullptr) RUN_ROOM->CHANGETILESDEPTH(a[0].real, a[1].real);
    return None();
}

// Each count must cover the highest index its routine reads: F_TILEADD goes up to a[7] and so has
// 8. New rows belong at a place where shifting the ids of later rows does no harm.
constexpr FunctionRow kRows[] = {
    {"tile_get_x", F_TILEGETX, 1},
    {"tile_get_y", F_TILEGETY, 1},
    {"tile_get_left", F_TILEGETLEFT, 1},
    {"tile_get_top", F_TILEGETTOP, 1},
    {"tile_get_width", F_TILEGETWIDTH, 1},
    {"tile_get_height", F_TILEGETHEIGHT, 1},
    {"tile_get_depth", F_TILEGETDEPTH, 1},
    {"tile_get_visible", F_TILEGETVISIBLE, 1},
    {"tile_get_xscale", F_TILEGETXSCALE, 1},
    {"tile_get_yscale", F_TILEGETYSCALE, 1},
    {"tile_get_blend", F_TILEGETBLEND, 1},
    {"tile_get_alpha", F_TILEGETALPHA, 1},
    {"tile_get_background", F_TILEGETBACKGROUND, 1},
    {"tile_set_visible", F_TILESETVISIBLE, 2},
    {"tile_set_background", F_TILESETBACKGROUND, 2},
    {"tile_set_region", F_TILESETREGION, 5},
    {"tile_set_position", F_TILESETPOSITION, 3},
    {"tile_set_depth", F_TILESETDEPTH, 2},
    {"tile_set_scale", F_TILESETSCALE, 3},
    {"tile_set_blend", F_TILESETBLEND, 2},
    {"tile_set_alpha", F_TILESETALPHA, 2},
    {"tile_add", F_TILEADD, 8},
    {"tile_find", F_TILEFIND, 3},
    {"tile_exists", F_TILEEXISTS, 1},
    {"tile_delete", F_TILEDELETE, 1},
    {"tile_delete_at", F_TILEDELETEAT, 3},
    {"tile_layer_hide", F_TILELAYERHIDE, 1},
    {"tile_layer_show", F_TILELAYERSHOW, 1},
    {"tile_layer_delete", F_TILELAYERDELETE, 1},
    {"tile_layer_shift", F_TILELAYERSHIFT, 3},
    {"tile_layer_find", F_TILELAYERFIND, 3},
    {"tile_layer_delete_at", F_TILELAYERDELETEAT, 3},
    {"tile_layer_depth", F_TILELAYERDEPTH, 2},
};

}  // namespace

// Registers the rows from top to bottom, so the place of this call among the other libraries'
// calls matters as much as the order within the table.
void GRAPHIC_ADD_TILE_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
