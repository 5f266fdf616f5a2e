/*
 * Holds the rooms of the package and the order in which they follow each other. ROOM_LOAD fills
 * the numbered room list and the two id counters, and ROOM_LOADORDER then reads a sequence of
 * indexes into that list. ROOM_FIRST, ROOM_LAST, ROOM_PREVIOUS and ROOM_NEXT walk this sequence,
 * not the slot numbers. The order must be read after the rooms, because each entry is checked
 * against the list, and stretched room backgrounds need the background resources loaded before the
 * rooms.
 */
#include "world/Room.h"

#include "world/Background.h"

namespace tarvo {

TResourceList<CROOM> ROOM_LIST(ROOM_LIST_VERSION, "__newroom");
// Starting values for both id counters; a successful ROOM_LOAD replaces them with the numbers
// stored after the room list.
int32_t ROOM_MAXID = 100000;
int32_t ROOM_MAXTILEID = 10000000;
// Room indexes in playing order. ROOMNUMB is kept equal to its size, and the lookups below rely on
// that for their bounds.
std::vector<int32_t> ROOMLIST;
int32_t ROOMNUMB = 0;

void CROOM::CLEAR() {
    caption.clear();
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    color = 12632256;
    show_color = true;
    backgrounds.fill(CBACK {});
    views_enabled = false;
    views.fill(CVIEW {});
    creation_code.clear();
    placed.clear();
    tiles.clear();
    last_found_tile = -1;
}

// Every field is overwritten, so no CLEAR is needed first. Placed instances and tiles are copied
// with the ids they have in the source.
void CROOM::ASSIGN(const CROOM& source) {
    if (&source == this) return;
    caption = source.caption;
    speed = source.speed;
    width = source.width;
    height = source.height;
    persistent = source.persistent;
    color = source.color;
    show_color = source.show_color;
    backgrounds = source.backgrounds;
    views_enabled = source.views_enabled;
    views = source.views;
    creation_code = source.creation_code;
    placed = source.placed;
    tiles = source.tiles;
    last_found_tile = -1;
}

// The pointer leads into the room's own array, so it is valid only as long as the room is; an
// index outside 0..7 gives null.
CBACK* CROOM::GETBACKGROUND(int32_t index) {
    return index >= 0 && index < 8 ? &backgrounds[static_cast<size_t>(index)] : nullptr;
}
CVIEW* CROOM::GETVIEW(int32_t index) { return index >= 0 && index < 8 ? &views[static_cast<size_t>(index)] : nullptr; }

bool CROOM::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != ROOM_ITEM_VERSION) return false;
    caption = stream.READSTRING();
    // Width and height have to be known before the backgrounds are read, because stretching is
    // worked out from them.
    width = stream.READINTEGER();
    height = stream.READINTEGER();
    speed = stream.READINTEGER();
    persistent = stream.READBOOLEAN();
    color = stream.READINTEGER();
    show_color = stream.READBOOLEAN();
    creation_code = stream.READSTRING();

    const int32_t nb = stream.READINTEGER();
    // The count is checked before it indexes the fixed array of eight. Layers beyond a smaller
    // count keep the defaults set by CLEAR.
    if (nb < 0 || nb > 8) {
        CLEAR();
        return false;
    }
    for (int32_t i = 0; i < nb; ++i) {
        CBACK& b = backgrounds[static_cast<size_t>(i)];
        b.visible = stream.READBOOLEAN();
        b.foreground = stream.READBOOLEAN();
        b.index = stream.READINTEGER();
        b.x = stream.READINTEGER();
        b.y = stream.READINTEGER();
        b.htiled = stream.READBOOLEAN();
        b.vtiled = stream.READBOOLEAN();
        b.hspeed = stream.READINTEGER();
        b.vspeed = stream.READINTEGER();
        const bool stretch = stream.READBOOLEAN();
        b.blend = 16777215;
        b.alpha = 1;
        b.xscale = b.yscale = 1;
        // Stretching is stored only as a scale: a 320 pixel wide background in a 640 wide room
        // gets xscale 2. When the background does not exist, or has a size of 0, the scale stays 1
        // and nothing is divided by zero.
        if (stretch && BACKGROUND_EXISTS(b.index)) {
            const CBACKGROUND* bg = BACKGROUND_DATA(b.index);
            if (bg->width > 0) b.xscale = static_cast<double>(width) / bg->width;
            if (bg->height > 0) b.yscale = static_cast<double>(height) / bg->height;
        }
    }

    views_enabled = stream.READBOOLEAN();
    const int32_t nv = stream.READINTEGER();
    if (nv < 0 || nv > 8) {
        CLEAR();
        return false;
    }
    for (int32_t i = 0; i < nv; ++i) {
        CVIEW& v = views[static_cast<size_t>(i)];
        v.visible = stream.READBOOLEAN();
        v.xview = stream.READINTEGER();
        v.yview = stream.READINTEGER();
        v.wview = stream.READINTEGER();
        v.hview = stream.READINTEGER();
        v.xport = stream.READINTEGER();
        v.yport = stream.READINTEGER();
        v.wport = stream.READINTEGER();
        v.hport = stream.READINTEGER();
        v.hborder = stream.READINTEGER();
        v.vborder = stream.READINTEGER();
        v.hspeed = stream.READINTEGER();
        v.vspeed = stream.READINTEGER();
        v.object = stream.READINTEGER();
        v.angle = 0;
    }

    const int32_t ni = stream.READINTEGER();
    // The 20 bytes match five 4-byte values: four integers and the least a creation code string
    // takes. Checking before the resize keeps a damaged count from asking for far more memory than
    // the stream could fill.
    if (!stream.CountFits(ni, 20)) {
        CLEAR();
        return false;
    }
    placed.resize(static_cast<size_t>(ni));
    for (auto& p : placed) {
        p.x = stream.READINTEGER();
        p.y = stream.READINTEGER();
        p.object = stream.READINTEGER();
        p.id = stream.READINTEGER();
        p.creation_code = stream.READSTRING();
    }

    const int32_t nt = stream.READINTEGER();
    // Nine integers of 4 bytes make the 36 bytes of a tile. Scale, blend, alpha and visibility are
    // not in the record and keep the defaults of RTILE.
    if (!stream.CountFits(nt, 36)) {
        CLEAR();
        return false;
    }
    tiles.resize(static_cast<size_t>(nt));
    for (auto& t : tiles) {
        t.x = stream.READINTEGER();
        t.y = stream.READINTEGER();
        t.background = stream.READINTEGER();
        t.left = stream.READINTEGER();
        t.top = stream.READINTEGER();
        t.width = stream.READINTEGER();
        t.height = stream.READINTEGER();
        t.depth = stream.READINTEGER();
        t.id = stream.READINTEGER();
    }
    return true;
}

// Empties the order along with the rooms, so that no entry is left pointing at a removed slot.
void ROOM_INIT() {
    ROOM_LIST.Init();
    ROOMLIST.clear();
    ROOMNUMB = 0;
}

bool ROOM_LOAD(CSTREAM& stream) {
    ROOM_LIST.Init();
    // On failure the id counters are not read and keep their earlier values.
    if (!ROOM_LIST.Load(stream, [](CROOM& r, CSTREAM& st) { return r.LOADFROMSTREAM(st); })) return false;
    ROOM_MAXID = stream.READINTEGER();
    ROOM_MAXTILEID = stream.READINTEGER();
    return true;
}

int32_t ROOM_NUMBER() { return ROOM_LIST.NUMBER; }
bool ROOM_EXISTS(int32_t index) { return ROOM_LIST.Exists(index); }
std::string ROOM_NAME(int32_t index) { return ROOM_LIST.Name(index); }
int32_t ROOM_FIND(const std::string& name) { return ROOM_LIST.Find(name); }
CROOM* ROOM_DATA(int32_t index) { return ROOM_LIST.Data(index); }
int32_t ROOM_ADD() { return ROOM_LIST.AddEmpty(); }
// The copy goes to a new slot at the end under a generated name, not the source's; the result is
// -1 when the source does not exist.
int32_t ROOM_DUPLICATE(int32_t index) { return ROOM_LIST.Duplicate(index); }
bool ROOM_ASSIGN(int32_t destination, int32_t source) { return ROOM_LIST.Assign(destination, source); }

bool ROOM_LOADORDER(CSTREAM& stream) {
    ROOMLIST.clear();
    ROOMNUMB = 0;
    if (stream.READINTEGER() != ROOM_ORDER_VERSION) return false;
    const int32_t count = stream.READINTEGER();
    if (count <= 0 || !stream.CountFits(count, 4)) return false;
    // Entries are collected in a local vector and moved over only when all of them are valid, so a
    // failure leaves the order empty, not half filled.
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (auto& r : order) {
        r = stream.READINTEGER();
        if (!ROOM_EXISTS(r)) return false;
    }
    ROOMLIST = std::move(order);
    ROOMNUMB = count;
    return true;
}

int32_t ROOM_FIRST() { return ROOMNUMB > 0 ? ROOMLIST[0] : -1; }
int32_t ROOM_LAST() { return ROOMNUMB > 0 ? ROOMLIST[static_cast<size_t>(ROOMNUMB - 1)] : -1; }

// The search starts at 1 because the first entry has nothing before it. With the order 3, 7, 5,
// room 7 gives 3, while room 3 or an unlisted room gives -1.
int32_t ROOM_PREVIOUS(int32_t room) {
    for (int32_t i = 1; i < ROOMNUMB; ++i)
        if (ROOMLIST[static_cast<size_t>(i)] == room) return ROOMLIST[static_cast<size_t>(i - 1)];
    return -1;
}

int32_t ROOM_NEXT(int32_t room) {
    // Starts at the last entry that has a successor and runs backwards, so a room listed twice is
    // matched at its later place: in 3, 7, 3, 5 the room after 3 is 5. With fewer than two entries
    // the loop never runs.
    for (int32_t i = ROOMNUMB - 2; i >= 0; --i)
        if (ROOMLIST[static_cast<size_t>(i)] == room) return ROOMLIST[static_cast<size_t>(i + 1)];
    return -1;
}

}  // namespace tarvo
