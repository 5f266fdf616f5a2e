/*
 * Holds a room's settings, instances and tiles, reads them from a game package, and writes and
 * restores them as a saved state. The global part keeps the table of rooms and the order they are
 * played in. A room owns its instances through two lists, active and deactivated. Two further sets
 * of lists index the active ones by object, once by exact object and once for the object and its
 * ancestors. These hold borrowed pointers, so code that removes, moves or bulk loads instances
 * must rebuild or empty them before they are next used.
 */
#include "world/Room.h"

#include "instances/Instance.h"
#include "objects/Object.h"
#include "resources/Background.h"

#include <algorithm>

namespace tarvo {

TResourceList<CROOM> ROOM_LIST(ROOM_LIST_VERSION, "__newroom");
// The last instance and tile ids given out. They are raised before use, so the first new instance
// gets 100001, and a package load replaces both.
int32_t ROOM_MAXID = 100000;
int32_t ROOM_MAXTILEID = 10000000;
// The room order as room indices, with ROOMNUMB as its length. The two must change together,
// because the lookups below trust ROOMNUMB as the bound.
std::vector<int32_t> ROOMLIST;
int32_t ROOMNUMB = 0;

// The active list is given the address of familyLists_, so that vector may be refilled but must
// stay the same member for the room's whole life.
CROOM::CROOM() {
    active_.SETFAMILIES(&familyLists_);
    CLEAR();
}

CROOM::~CROOM() {
    // The current instance list is a global reference to some room's list. It is let go first, or
    // it would point into a destroyed room.
    if (&CURRENT_INSTANCES() == &active_) SET_CURRENT_INSTANCES(nullptr);
    CLEAR();
}

// Deletes the instances, not just the pointers. The per-object lists may still name them
// afterwards, so each caller empties or refills those.
void CROOM::freeInstances(CINSTANCELIST& list) {
    for (CINSTANCE* i : list.ITEMS()) delete i;
    list.CLEAR();
}

// Back to the defaults of a new room. The loaders start from here and return here when they refuse
// a record.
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
    freeInstances(active_);
    freeInstances(deactivated_);
    tiles.clear();
    last_found_tile = -1;
    // Must follow the deletions above, as both sets of lists would otherwise keep pointers to
    // freed instances.
    FREE_LISTS();
    FREE_LISTS_RECURSIVE();
}

// A deep copy: this room gets its own instances, with the same contents. The self test comes first
// because CLEAR would wipe the source.
void CROOM::ASSIGN(const CROOM& source) {
    if (&source == this) return;
    CLEAR();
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
    const auto copyAll = [](const CINSTANCELIST& from, CINSTANCELIST& to) {
        for (const CINSTANCE* i : from.ITEMS()) {
            auto copy = std::make_unique<CINSTANCE>(0, 0, 0, 0);
            copy->ASSIGN(*i);
            to.ADD(copy.release());
        }
    };
    copyAll(source.active_, active_);
    copyAll(source.deactivated_, deactivated_);
    tiles = source.tiles;
    // The per-object lists are built from the new copies. Copying the source's lists would leave
    // pointers to instances the other room owns.
    rebuildLists();
}

CBACK* CROOM::GETBACKGROUND(int32_t index) {
    return index >= 0 && index < 8 ? &backgrounds[static_cast<size_t>(index)] : nullptr;
}
CVIEW* CROOM::GETVIEW(int32_t index) { return index >= 0 && index < 8 ? &views[static_cast<size_t>(index)] : nullptr; }

// The settings both records start with, after the version.
void CROOM::readSettings(CSTREAM& st) {
    caption = st.READSTRING();
    width = st.READINTEGER();
    height = st.READINTEGER();
    speed = st.READINTEGER();
    persistent = st.READBOOLEAN();
    color = st.READINTEGER();
    show_color = st.READBOOLEAN();
    creation_code = st.READSTRING();
}

// Reads the package form of a room. False means an unknown version or too many backgrounds or
// views, with the room left at its defaults; data that ends early raises an error instead.
bool CROOM::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != ROOM_ITEM_VERSION) return false;
    readSettings(stream);

    // A count below 0 gives no record (as 0 does); above 8 the records
    // cannot be held, and the room is refused.
    const int32_t nb = stream.READINTEGER();
    if (nb > 8) {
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
        // Blend, alpha and scale are not in this record, so they get neutral values here.
        b.blend = 16777215;
        b.alpha = 1;
        b.xscale = b.yscale = 1;
        // Stretching becomes a scale: a 320 wide background in a 640 wide room gets xscale 2. The
        // image size must be known, so backgrounds have to be loaded before rooms; a missing one
        // keeps scale 1.
        if (stretch && BACKGROUND_EXISTS(b.index)) {
            const CBACKGROUND* bg = BACKGROUND_DATA(b.index);
            if (bg->width > 0) b.xscale = static_cast<double>(width) / bg->width;
            if (bg->height > 0) b.yscale = static_cast<double>(height) / bg->height;
        }
    }

    views_enabled = stream.READBOOLEAN();
    const int32_t nv = stream.READINTEGER();
    if (nv > 8) {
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

    // The 20 bytes per instance below are four integers and the 4 that even an empty creation code
    // takes up.
    const int32_t ni = stream.READINTEGER();
    // A count the bytes left cannot hold is the read that ends early, raised
    // before anything is made.
    if (ni > 0 && !stream.CountFits(ni, 20)) {
        CLEAR();
        throw StreamReadError("Stream read error: instance count");
    }
    for (int32_t k = 0; k < ni; ++k) {
        // Read into locals one by one, because the order in which constructor arguments are
        // evaluated is not fixed and the stream order is.
        const double x = stream.READINTEGER();
        const double y = stream.READINTEGER();
        const int32_t object = stream.READINTEGER();
        const int32_t id = stream.READINTEGER();
        auto instance = std::make_unique<CINSTANCE>(x, y, id, object);
        // The instance is still held by the unique_ptr here, so a failed read frees it. Ownership
        // passes to the list on the next line.
        instance->creation_code = stream.READSTRING();
        active_.ADD(instance.release());
    }

    const int32_t nt = stream.READINTEGER();
    // A count the bytes left cannot hold is the read that ends early, raised
    // before anything is made.
    if (nt > 0 && !stream.CountFits(nt, 36)) {
        CLEAR();
        throw StreamReadError("Stream read error: tile count");
    }
    // A negative count gives no tiles. The check above bounds the size with 36 bytes a tile, the
    // nine integers read below.
    tiles.resize(static_cast<size_t>(std::max(nt, 0)));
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
    // The instances went straight into active_, so the per-object lists do not know them yet.
    rebuildLists();
    return true;
}

// --- Room state record -------------------------------------------------------

namespace {
// The smallest instance and tile records of the room state (an instance with
// an empty creation code and no variables, a tile).
constexpr int64_t kMinInstanceRecord = 4 * 2 + 8 * 6 + 4 * 2 + 8 + 4 + 8 * 13 + 4 * 4 + 4 * 3 + 4 + 4 * 12 + 4 * 2 +
                                       4 + 8 * 5 + 4 + 8 * 2 + 4 + 8 * 2 + 4;
// Adds up the fields SAVEGAMETOSTREAM writes for a tile, with 8 bytes for a real and 4 for an
// integer or boolean: 80 in all. It must change when that record does.
constexpr int64_t kTileRecord = 8 * 2 + 4 * 5 + 8 + 4 + 8 * 2 + 4 + 8 + 4;
}  // namespace

// Writes the room as LOADGAMEFROMSTREAM reads it, field by field, starting with what readSettings
// expects. A change on one side needs the same change on the other. The per-object lists are not
// written, since loading rebuilds them.
void CROOM::SAVEGAMETOSTREAM(CSTREAM& st) const {
    st.WRITEINTEGER(ROOM_STATE_VERSION);
    st.WRITESTRING(caption);
    st.WRITEINTEGER(width);
    st.WRITEINTEGER(height);
    st.WRITEINTEGER(speed);
    st.WRITEBOOLEAN(persistent);
    st.WRITEINTEGER(color);
    st.WRITEBOOLEAN(show_color);
    st.WRITESTRING(creation_code);
    st.WRITEINTEGER(8);
    for (const CBACK& b : backgrounds) {
        st.WRITEBOOLEAN(b.visible);
        st.WRITEBOOLEAN(b.foreground);
        st.WRITEINTEGER(b.index);
        // Positions and speeds are reals here, unlike the integers of the package record, so a
        // background scrolled to 12.5 comes back there.
        st.WRITEREAL(b.x);
        st.WRITEREAL(b.y);
        st.WRITEBOOLEAN(b.htiled);
        st.WRITEBOOLEAN(b.vtiled);
        st.WRITEREAL(b.xscale);
        st.WRITEREAL(b.yscale);
        st.WRITEREAL(b.hspeed);
        st.WRITEREAL(b.vspeed);
        st.WRITEINTEGER(b.blend);
        st.WRITEREAL(b.alpha);
    }
    st.WRITEBOOLEAN(views_enabled);
    st.WRITEINTEGER(8);
    for (const CVIEW& v : views) {
        st.WRITEBOOLEAN(v.visible);
        for (int32_t n : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport}) st.WRITEINTEGER(n);
        st.WRITEREAL(v.angle);
        for (int32_t n : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object}) st.WRITEINTEGER(n);
    }
    // The two lists follow each other with a count each. Their order is all that tells the loader
    // which instances were deactivated.
    for (const CINSTANCELIST* list : {&active_, &deactivated_}) {
        st.WRITEINTEGER(list->COUNT());
        for (const CINSTANCE* i : list->ITEMS()) i->SAVETOSTREAM(st);
    }
    st.WRITEINTEGER(TILECOUNT());
    for (const RTILE& t : tiles) {
        st.WRITEREAL(t.x);
        st.WRITEREAL(t.y);
        for (int32_t n : {t.background, t.left, t.top, t.width, t.height}) st.WRITEINTEGER(n);
        st.WRITEREAL(t.depth);
        st.WRITEINTEGER(t.id);
        st.WRITEREAL(t.xscale);
        st.WRITEREAL(t.yscale);
        st.WRITEINTEGER(t.blend);
        st.WRITEREAL(t.alpha);
        st.WRITEBOOLEAN(t.visible);
    }
}

// Replaces this room with a saved state. If a read fails part way, the room is cleared and the
// error passed on, so no half-filled room remains.
bool CROOM::LOADGAMEFROMSTREAM(CSTREAM& st) {
    CLEAR();
    try {
        if (st.READINTEGER() != ROOM_STATE_VERSION) return false;
        readSettings(st);
        const int32_t nb = st.READINTEGER();
        if (nb > 8) {
            CLEAR();
            return false;
        }
        for (int32_t k = 0; k < nb; ++k) {
            CBACK& b = backgrounds[static_cast<size_t>(k)];
            b.visible = st.READBOOLEAN();
            b.foreground = st.READBOOLEAN();
            b.index = st.READINTEGER();
            b.x = st.READREAL();
            b.y = st.READREAL();
            b.htiled = st.READBOOLEAN();
            b.vtiled = st.READBOOLEAN();
            b.xscale = st.READREAL();
            b.yscale = st.READREAL();
            b.hspeed = st.READREAL();
            b.vspeed = st.READREAL();
            b.blend = st.READINTEGER();
            b.alpha = st.READREAL();
        }
        views_enabled = st.READBOOLEAN();
        const int32_t nv = st.READINTEGER();
        if (nv > 8) {
            CLEAR();
            return false;
        }
        for (int32_t k = 0; k < nv; ++k) {
            CVIEW& v = views[static_cast<size_t>(k)];
            v.visible = st.READBOOLEAN();
            for (int32_t* n : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport})
                *n = st.READINTEGER();
            v.angle = st.READREAL();
            for (int32_t* n : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object}) *n = st.READINTEGER();
        }
        for (CINSTANCELIST* list : {&active_, &deactivated_}) {
            const int32_t n = st.READINTEGER();
            // The count is checked against the bytes left before anything is made, so a damaged
            // count cannot start a huge loop.
            st.RequireCount(n, kMinInstanceRecord, "instance count");
            for (int32_t k = 0; k < n; ++k) {
                // The zeros are placeholders; LOADFROMSTREAM fills the instance from the record.
                auto instance = std::make_unique<CINSTANCE>(0, 0, 0, 0);
                instance->LOADFROMSTREAM(st);
                list->ADD(instance.release());
            }
        }
        const int32_t nt = st.READINTEGER();
        st.RequireCount(nt, kTileRecord, "tile count");
        tiles.resize(static_cast<size_t>(std::max(nt, 0)));
        for (RTILE& t : tiles) {
            t.x = st.READREAL();
            t.y = st.READREAL();
            for (int32_t* n : {&t.background, &t.left, &t.top, &t.width, &t.height}) *n = st.READINTEGER();
            t.depth = st.READREAL();
            t.id = st.READINTEGER();
            t.xscale = st.READREAL();
            t.yscale = st.READREAL();
            t.blend = st.READINTEGER();
            t.alpha = st.READREAL();
            t.visible = st.READBOOLEAN();
        }
    } catch (...) {
        CLEAR();
        throw;
    }
    rebuildLists();
    return true;
}

// --- Instance bookkeeping -----------------------------------------------------

namespace {
// A negative object count becomes 0, since converting it directly to size_t would ask for an
// enormous vector.
size_t objectSlots() { return static_cast<size_t>(std::max(0, OBJECT_NUMBER())); }

// Null for an index without a slot, which includes objects added since the lists were last
// resized. Callers read that as no instances.
const std::vector<CINSTANCE*>* listAt(const std::vector<std::vector<CINSTANCE*>>& lists, int32_t object) {
    return object >= 0 && static_cast<size_t>(object) < lists.size() ? &lists[static_cast<size_t>(object)] : nullptr;
}
}  // namespace

int32_t CROOM::OBJ_NUMBER(int32_t object) const {
    const auto* l = listAt(objectLists_, object);
    return l ? static_cast<int32_t>(l->size()) : 0;
}

CINSTANCE* CROOM::OBJ_INSTANCE(int32_t object, int32_t n) const {
    const auto* l = listAt(objectLists_, object);
    return l && n >= 0 && static_cast<size_t>(n) < l->size() ? (*l)[static_cast<size_t>(n)] : nullptr;
}

// Counts instances of child objects too, unlike OBJ_NUMBER, which sees the exact object only.
int32_t CROOM::OBJ_NUMBER_RECURSIVE(int32_t object) const { return active_.OBJ_NUMBER_RECURSIVE(object); }
CINSTANCE* CROOM::OBJ_INSTANCE_RECURSIVE(int32_t object, int32_t n) const {
    return active_.OBJ_INSTANCE_RECURSIVE(object, n);
}

// Leaves one empty list per object. The instances themselves are not deleted.
void CROOM::FREE_LISTS() {
    objectLists_.assign(objectSlots(), {});
}

void CROOM::FREE_LISTS_RECURSIVE() { familyLists_.assign(objectSlots(), {}); }

void CROOM::ADDTO_LIST(CINSTANCE* instance) {
    // Objects may have been added since the last build, so the slots are brought up to date;
    // existing entries stay.
    objectLists_.resize(objectSlots());
    const int32_t o = instance->object_index;
    if (o >= 0 && static_cast<size_t>(o) < objectLists_.size()) objectLists_[static_cast<size_t>(o)].push_back(instance);
}

// Enters the instance under its object and each ancestor: if object 5 has parent 2, it lands in
// lists 5 and 2.
void CROOM::ADDTO_LIST_RECURSIVE(CINSTANCE* instance) {
    familyLists_.resize(objectSlots());
    // A parent chain that loops back ends where it meets an object that
    // already got the instance.
    int32_t o = instance->object_index;
    // The step limit is the number of objects, which no chain without a loop can exceed.
    for (size_t steps = 0; steps < familyLists_.size() && OBJECT_EXISTS(o); ++steps) {
        auto& list = familyLists_[static_cast<size_t>(o)];
        // An instance just added is the last entry of its list, so looking at the back is enough
        // to notice a loop.
        if (!list.empty() && list.back() == instance) break;
        list.push_back(instance);
        o = OBJECT_DATA(o)->parent;
    }
}

void CROOM::CREATE_LISTS() {
    FREE_LISTS();
    for (CINSTANCE* i : active_.ITEMS()) ADDTO_LIST(i);
}

void CROOM::CREATE_LISTS_RECURSIVE() {
    FREE_LISTS_RECURSIVE();
    for (CINSTANCE* i : active_.ITEMS()) ADDTO_LIST_RECURSIVE(i);
}

void CROOM::rebuildLists() {
    CREATE_LISTS();
    CREATE_LISTS_RECURSIVE();
}

// Appending to all three places gives the same order as a full rebuild, so none is needed. An
// instance of a missing object becomes active but appears in no per-object list.
CINSTANCE* CROOM::ADDINSTANCE(double x, double y, int32_t object) {
    ++ROOM_MAXID;
    auto instance = std::make_unique<CINSTANCE>(x, y, ROOM_MAXID, object);
    CINSTANCE* i = instance.release();
    active_.ADD(i);
    ADDTO_LIST(i);
    ADDTO_LIST_RECURSIVE(i);
    return i;
}

// Only active instances go; deactivated ones stay with the room.
void CROOM::CLEARINSTANCES() {
    freeInstances(active_);
    FREE_LISTS();
    FREE_LISTS_RECURSIVE();
}

// Deletes the marked active instances and keeps the others in order. Marked instances in the
// deactivated list are not touched.
void CROOM::REMOVEMARKED() {
    auto& items = active_.ITEMS();
    // A partition and not remove_if, which may leave anything in the tail; here the tail must
    // still hold each marked pointer so it can be deleted.
    const auto kept = std::stable_partition(items.begin(), items.end(), [](CINSTANCE* i) { return !i->marked; });
    if (kept == items.end()) return;
    for (auto it = kept; it != items.end(); ++it) delete *it;
    items.erase(kept, items.end());
    rebuildLists();
}

// Brings both lists in line with the deactivated flags. With A, B (flagged) and C active and D
// deactivated but no longer flagged, D is appended first, then B leaves: active A, C, D and
// deactivated B.
void CROOM::UPDATEACTIVE() {
    auto& act = active_.ITEMS();
    auto& deact = deactivated_.ITEMS();
    const bool leaving = std::any_of(act.begin(), act.end(), [](CINSTANCE* i) { return i->deactivated; });
    const bool returning = std::any_of(deact.begin(), deact.end(), [](CINSTANCE* i) { return !i->deactivated; });
    if (!leaving && !returning) return;
    // Moves the elements of `from` for which `moves` holds to the end of `to`,
    // both keeping their order.
    const auto move = [](std::vector<CINSTANCE*>& from, std::vector<CINSTANCE*>& to, bool flag) {
        std::vector<CINSTANCE*> stay;
        for (CINSTANCE* i : from) (i->deactivated == flag ? to : stay).push_back(i);
        from.swap(stay);
    };
    if (returning) move(deact, act, false);
    if (std::any_of(act.begin(), act.end(), [](CINSTANCE* i) { return i->deactivated; })) move(act, deact, true);
    // The per-object lists cover active instances only, so each move between the lists changes
    // them.
    rebuildLists();
}

namespace {
// Decreasing depth, equal depths in their previous order; a list already in
// order is left untouched.
template <typename T, typename Depth>
void sortByDepth(std::vector<T>& items, Depth depth) {
    bool ordered = true;
    // Stops at the first neighbour pair in the wrong order, so a sorted list costs one pass and no
    // sort.
    for (size_t i = 1; i < items.size() && ordered; ++i) ordered = !(depth(items[i - 1]) < depth(items[i]));
    if (ordered) return;
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return depth(a) > depth(b); });
}
}  // namespace

void CROOM::SORTINSTANCES() {
    // Only active_ is reordered. The per-object lists keep their order, so OBJ_INSTANCE numbers do
    // not change with depth.
    sortByDepth(active_.ITEMS(), [](const CINSTANCE* i) { return i->depth; });
}

// One step of movement for all backgrounds, visible or not. Positions are not wrapped and go on
// growing.
void CROOM::SCROLLBACKGROUND() {
    for (CBACK& b : backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

// --- Tiles --------------------------------------------------------------------

bool CROOM::GETTILE(int32_t position, RTILE& tile) const {
    if (position < 0 || position >= TILECOUNT()) return false;
    tile = tiles[static_cast<size_t>(position)];
    return true;
}

void CROOM::SETTILE(int32_t position, const RTILE& tile) {
    if (position >= 0 && position < TILECOUNT()) tiles[static_cast<size_t>(position)] = tile;
}

// Appends a copy under a new id, whatever id the given tile had, and returns its position.
// Remembering the position lets FINDTILE find the new tile at once.
int32_t CROOM::ADDTILE(const RTILE& tile) {
    tiles.push_back(tile);
    tiles.back().id = ++ROOM_MAXTILEID;
    last_found_tile = TILECOUNT() - 1;
    return last_found_tile;
}

void CROOM::CLEARTILES() { tiles.clear(); }

// Later tiles move down by one. The remembered position may then name another tile, which FINDTILE
// notices by comparing ids.
void CROOM::DELETETILE(int32_t position) {
    if (position >= 0 && position < TILECOUNT()) tiles.erase(tiles.begin() + position);
}

template <typename Pred>
void CROOM::removeTiles(Pred pred) {
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(), pred), tiles.end());
}

// Tries the position found last before searching. That position is only a hint and can be stale
// after deletions or sorting, so its range and id are both checked.
int32_t CROOM::FINDTILE(int32_t id) {
    if (last_found_tile >= 0 && last_found_tile < TILECOUNT() && tiles[static_cast<size_t>(last_found_tile)].id == id)
        return last_found_tile;
    for (int32_t i = 0; i < TILECOUNT(); ++i)
        if (tiles[static_cast<size_t>(i)].id == id) return last_found_tile = i;
    return -1;
}

namespace {
// x ≤ px < x + width and y ≤ py < y + height, unscaled.
bool tileHolds(const RTILE& t, double px, double py) {
    // The right and bottom edges are left out, so tiles side by side do not share a point: x 32
    // with width 16 holds 32 up to, but not including, 48.
    return t.x <= px && px < t.x + t.width && t.y <= py && py < t.y + t.height;
}
}  // namespace

// Returns the first match in list order, not the nearest by depth. Depth below 0 is foreground, 0
// and above background. A miss leaves the remembered position alone.
int32_t CROOM::FINDTILEAT(int32_t px, int32_t py, bool foreground) {
    for (int32_t i = 0; i < TILECOUNT(); ++i) {
        const RTILE& t = tiles[static_cast<size_t>(i)];
        if (tileHolds(t, px, py) && (foreground ? t.depth < 0 : t.depth >= 0)) return last_found_tile = i;
    }
    return -1;
}

// Wider than FINDTILEAT: the right and bottom edges count, and a tile at depth 0 matches for both
// values of foreground. One call can remove several tiles.
void CROOM::DELETETILESAT(int32_t px, int32_t py, bool foreground) {
    removeTiles([&](const RTILE& t) {
        return t.x <= px && px <= t.x + t.width && t.y <= py && py <= t.y + t.height &&
               (foreground ? t.depth <= 0 : t.depth >= 0);
    });
}

int32_t CROOM::FINDTILEATDEPTH(double depth, double px, double py) {
    for (int32_t i = 0; i < TILECOUNT(); ++i) {
        const RTILE& t = tiles[static_cast<size_t>(i)];
        // Depths are compared exactly, so a depth computed with rounding may miss its tiles.
        if (t.depth == depth && tileHolds(t, px, py)) return last_found_tile = i;
    }
    return -1;
}

void CROOM::DELETETILESATDEPTH(double depth, double px, double py) {
    removeTiles([&](const RTILE& t) { return t.depth == depth && tileHolds(t, px, py); });
}

void CROOM::HIDETILESDEPTH(double depth) {
    for (RTILE& t : tiles)
        if (t.depth == depth) t.visible = false;
}

void CROOM::SHOWTILESDEPTH(double depth) {
    for (RTILE& t : tiles)
        if (t.depth == depth) t.visible = true;
}

void CROOM::DELETETILESDEPTH(double depth) {
    removeTiles([&](const RTILE& t) { return t.depth == depth; });
}

void CROOM::SHIFTTILESDEPTH(double depth, double dx, double dy) {
    for (RTILE& t : tiles)
        if (t.depth == depth) {
            t.x += dx;
            t.y += dy;
        }
}

// The tiles keep their places in the list, which may no longer be in depth order until SORTTILES
// runs.
void CROOM::CHANGETILESDEPTH(double oldDepth, double newDepth) {
    for (RTILE& t : tiles)
        if (t.depth == oldDepth) t.depth = newDepth;
}

// Largest depth first. Tiles can change position, so a position obtained earlier must be looked up
// again by id.
void CROOM::SORTTILES() {
    sortByDepth(tiles, [](const RTILE& t) { return t.depth; });
}

void ROOM_INIT() {
    ROOM_LIST.Init();
    ROOMLIST.clear();
    ROOMNUMB = 0;
}

// The two id counters follow the rooms in the stream. They are read only if all went well, so
// after a failure they keep their former values.
bool ROOM_LOAD(CSTREAM& stream) {
    ROOM_LIST.Init();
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
int32_t ROOM_DUPLICATE(int32_t index) { return ROOM_LIST.Duplicate(index); }
bool ROOM_ASSIGN(int32_t destination, int32_t source) { return ROOM_LIST.Assign(destination, source); }

// The order is emptied first and filled only when every entry has been read, so a failed load
// leaves no rooms in order. A count of 0 or less is a failure too.
bool ROOM_LOADORDER(CSTREAM& stream) {
    ROOMLIST.clear();
    ROOMNUMB = 0;
    if (stream.READINTEGER() != ROOM_ORDER_VERSION) return false;
    const int32_t count = stream.READINTEGER();
    if (count <= 0) return false;
    stream.RequireCount(count, 4, "room order count");
    // The entries are taken as they are: a room start checks that its room
    // exists (a missing one is a fatal error then).
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (auto& r : order) r = stream.READINTEGER();
    ROOMLIST = std::move(order);
    ROOMNUMB = count;
    return true;
}

int32_t ROOM_FIRST() { return ROOMNUMB > 0 ? ROOMLIST[0] : -1; }
int32_t ROOM_LAST() { return ROOMNUMB > 0 ? ROOMLIST[static_cast<size_t>(ROOMNUMB - 1)] : -1; }

// Searches from the front, starting at the second entry because the first has nothing before it.
// If a room is listed twice the earliest such entry counts: in 3, 5, 3, 7 the room before 3 is 5.
int32_t ROOM_PREVIOUS(int32_t room) {
    for (int32_t i = 1; i < ROOMNUMB; ++i)
        if (ROOMLIST[static_cast<size_t>(i)] == room) return ROOMLIST[static_cast<size_t>(i - 1)];
    return -1;
}

// Searches from the back, skipping the last entry because nothing follows it. In 3, 5, 3, 7 the
// room after 3 is 7. The last room and one not in the order both give -1.
int32_t ROOM_NEXT(int32_t room) {
    for (int32_t i = ROOMNUMB - 2; i >= 0; --i)
        if (ROOMLIST[static_cast<size_t>(i)] == room) return ROOMLIST[static_cast<size_t>(i + 1)];
    return -1;
}

}  // namespace tarvo
