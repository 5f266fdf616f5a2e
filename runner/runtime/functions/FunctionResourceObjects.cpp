// The object and room resource built-ins: object defaults, parents and
// events; room settings, background slots, views, instances and tiles.
// Changes to a room resource show when the room next starts from it.
#include <cstdint>
#include <iterator>
#include <string>

#include "functions/FunctionLibraries.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"
#include "instances/Instance.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "objects/Object.h"
#include "objects/ObjectLists.h"
#include "run/GameCode.h"
#include "resources/Background.h"
#include "world/Room.h"

namespace tarvo {
namespace {

// The index is rounded first, so 2.3 names object 2. The result can be null, and the callers below
// test it before use.
COBJECT* objectAt(const RVALUE& index) { return OBJECT_DATA(rounded(index)); }
CROOM* roomAt(const RVALUE& index) { return ROOM_DATA(rounded(index)); }

// ---- Objects -------------------------------------------------------------------------

RVALUE F_OBJECTEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return truth(OBJECT_EXISTS(rounded(a[0]))); }
RVALUE F_OBJECTNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return RVALUE::String(OBJECT_NAME(rounded(a[0]))); }

// A query of an existing object; -1 for a missing one.
template <double (*Read)(const COBJECT&)>
RVALUE F_OBJECTQUERY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Read is fixed at compile time, so each property in the table gets its own small routine with
    // the lookup and the missing case written once.
    const COBJECT* o = objectAt(a[0]);
    return real(o != nullptr ? Read(*o) : -1);
}
double spriteOf(const COBJECT& o) { return o.sprite; }
double depthOf(const COBJECT& o) { return o.depth; }
double maskOf(const COBJECT& o) { return o.mask; }
// An object without a parent holds -1, the same number a missing object gives, so
// object_get_parent alone cannot tell the two apart.
double parentOf(const COBJECT& o) { return o.parent; }
double solidOf(const COBJECT& o) { return o.solid ? 1 : 0; }
double visibleOf(const COBJECT& o) { return o.visible ? 1 : 0; }
double persistentOf(const COBJECT& o) { return o.persistent ? 1 : 0; }

// A default of an existing object, stored untested; existing instances keep
// what they copied.
template <void (*Store)(COBJECT&, const RVALUE&)>
RVALUE F_OBJECTSET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // A missing object is passed over without an error. Only a[1] reaches Store, since each object
    // default is a single value.
    if (COBJECT* o = objectAt(a[0])) Store(*o, a[1]);
    return none();
}
void setSprite(COBJECT& o, const RVALUE& v) { o.sprite = rounded(v); }
// Depth is stored as a whole number: 10.5 becomes 10.
void setDepth(COBJECT& o, const RVALUE& v) { o.depth = rounded(v); }
void setMask(COBJECT& o, const RVALUE& v) { o.mask = rounded(v); }
void setSolid(COBJECT& o, const RVALUE& v) { o.solid = flag(v); }
void setVisible(COBJECT& o, const RVALUE& v) { o.visible = flag(v); }
void setPersistent(COBJECT& o, const RVALUE& v) { o.persistent = flag(v); }

// Whether `ancestor` is the parent of `object` or further up. A package can
// hold a looping chain, so the walk stops after as many steps as there are
// objects.
RVALUE F_OBJECTISANCESTOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const COBJECT* o = objectAt(a[0]);
    // A missing object gives -1 and not 0, so a script that only tests for nonzero takes it for a
    // yes.
    if (o == nullptr) return real(-1);
    // Kept in 64 bits, so a very large number is compared as it is and cannot wrap around to a
    // real object index.
    const int64_t ancestor = ROUND_INT64(a[1].real);
    // The walk begins at the parent, so in a chain without loops an object is not its own
    // ancestor.
    int32_t p = o->parent;
    for (int32_t steps = 0; steps <= OBJECT_NUMBER(); ++steps) {
        // Compared before the lookup, so a parent index matches even if no object has that number
        // any more. For 3 -> 2 -> 1, asking about 3 and 1 compares 2, then 1, and answers 1.
        if (p == ancestor) return real(1);
        const COBJECT* up = OBJECT_DATA(p);
        if (up == nullptr) break;
        p = up->parent;
    }
    return real(0);
}

// All tests come before the parent is written, so a refused call leaves both the old parent and
// the event lists as they were.
RVALUE F_OBJECTSETPARENT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    COBJECT* o = OBJECT_DATA(ind);
    if (o == nullptr) return none();
    const int32_t par = rounded(a[1]);
    // Any negative number means no parent and is stored as -1.
    if (par < 0) {
        o->parent = -1;
    } else {
        const COBJECT* p = OBJECT_DATA(par);
        if (p == nullptr) {
            ERROR_SHOW_ACTION("Setting a non-existing parent.", false);
            return none();
        }
        // If object 2 has parent 1, giving object 1 the parent 2 would close a loop, so the new
        // parent is asked whether it descends from this object. Naming the object itself is tested
        // apart.
        if (par == ind || p->ISDECENDENTOF(ind)) {
            ERROR_SHOW_ACTION("Creating a cycle in the parent relation.", false);
            return none();
        }
        o->parent = par;
    }
    // Inherited events follow the new parent at once.
    CREATE_OBJECT_LISTS();
    return none();
}

RVALUE F_OBJECTADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(OBJECT_ADD()); }

RVALUE F_OBJECTDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    // Tested first so that a missing object is reported; a deletion that fails later on gives 0
    // without a message from here.
    if (!OBJECT_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to delete non-existing object.", false);
        return real(0);
    }
    // The outcome is kept while the lists are rebuilt, because the rebuild has to see the objects
    // as they are after the deletion.
    const bool deleted = OBJECT_DELETE(ind);
    // The event lists name objects by index: drop the deleted one, and the
    // events its children inherited through it.
    CREATE_OBJECT_LISTS();
    return truth(deleted);
}

RVALUE F_OBJECTEVENTCLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const COBJECT* o = objectAt(a[0]);
    if (o == nullptr) return none();
    // a[1] and a[2] together pick the event. If there is none, nothing has changed and the lists
    // are not rebuilt.
    CEVENT* e = o->GETEVENTDIRECT(rounded(a[1]), rounded(a[2]));
    if (e == nullptr) return none();
    e->CLEAR();
    CREATE_OBJECT_LISTS();
    return none();
}

// Appends a piece of code to an event in three steps: get the event, add the text as an action,
// compile that action. The lists are rebuilt last so that they take in an event that is new to the
// object.
RVALUE F_OBJECTEVENTADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    COBJECT* o = objectAt(a[0]);
    if (o == nullptr) return none();
    CEVENT* e = o->CREATEEVENT(rounded(a[1]), rounded(a[2]));
    if (e == nullptr) return none();
    e->ADDCODEACTION(a[3].str);
    // A compile error is reported (fatal) by the compiler step; the action
    // stays in the event.
    ACTION_COMPILE(*e->GETACTION(e->Count() - 1));
    CREATE_OBJECT_LISTS();
    return none();
}

// ---- Rooms ---------------------------------------------------------------------------

RVALUE F_ROOMEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return truth(ROOM_EXISTS(rounded(a[0]))); }
RVALUE F_ROOMNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return RVALUE::String(ROOM_NAME(rounded(a[0]))); }

// A setting of an existing room; nothing for a missing one.
template <void (*Store)(CROOM&, RVALUE*)>
RVALUE F_ROOMSET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Store gets the whole argument array, because room settings differ in how many values they
    // take. a[0] is the room, so their own values start at a[1].
    if (CROOM* r = roomAt(a[0])) Store(*r, a);
    return none();
}
void setWidth(CROOM& r, RVALUE* a) { r.width = rounded(a[1]); }
void setHeight(CROOM& r, RVALUE* a) { r.height = rounded(a[1]); }
void setCaption(CROOM& r, RVALUE* a) { r.caption = a[1].str; }
void setRoomPersistent(CROOM& r, RVALUE* a) { r.persistent = flag(a[1]); }
// Only the text is stored; nothing is compiled at this point, unlike in object_event_add.
void setCode(CROOM& r, RVALUE* a) { r.creation_code = a[1].str; }
// Sets the colour and whether it is shown together, so a script that changes one has to give the
// other as well.
void setBackgroundColor(CROOM& r, RVALUE* a) {
    r.color = rounded(a[1]);
    r.show_color = flag(a[2]);
}
void setViewEnabled(CROOM& r, RVALUE* a) { r.views_enabled = flag(a[1]); }

// Slot 0..7; the blend colour stays, the scales go back to 1.
void setBackground(CROOM& r, RVALUE* a) {
    // A slot number out of range gives null and the call does nothing.
    CBACK* b = r.GETBACKGROUND(rounded(a[1]));
    if (b == nullptr) return;
    b->visible = flag(a[2]);
    b->foreground = flag(a[3]);
    // Stored without testing that such a background exists.
    b->index = rounded(a[4]);
    b->x = a[5].real;
    b->y = a[6].real;
    b->htiled = flag(a[7]);
    b->vtiled = flag(a[8]);
    b->xscale = 1;
    b->yscale = 1;
    b->hspeed = a[9].real;
    b->vspeed = a[10].real;
    b->alpha = a[11].real;
}

// View 0..7; the angle stays.
void setView(CROOM& r, RVALUE* a) {
    CVIEW* v = r.GETVIEW(rounded(a[1]));
    if (v == nullptr) return;
    v->visible = flag(a[2]);
    // The order of this list is the order of the script arguments a[3] to a[15]: entry 0 is xview
    // from a[3], entry 8 is hborder from a[11], entry 12 is object from a[15]. Moving a name here
    // would silently send values to the wrong field.
    int32_t* fields[] = {&v->xview,   &v->yview,   &v->wview,  &v->hview,  &v->xport, &v->yport, &v->wport,
                         &v->hport,   &v->hborder, &v->vborder, &v->hspeed, &v->vspeed, &v->object};
    for (size_t k = 0; k < std::size(fields); ++k) *fields[k] = rounded(a[3 + k]);
}
// Takes the unused argument array only to fit the Store signature, so that clearing can share the
// lookup in F_ROOMSET.
void clearInstances(CROOM& r, RVALUE*) { r.CLEARINSTANCES(); }
void clearTiles(CROOM& r, RVALUE*) { r.CLEARTILES(); }

RVALUE F_ROOMADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(ROOM_ADD()); }

// A missing room is reported and gives 0, while the routines below that add to a room give -1.
RVALUE F_ROOMDUPLICATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!ROOM_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to duplicate non-existing room.", false);
        return real(0);
    }
    return real(ROOM_DUPLICATE(ind));
}

// Neither index is tested here; a false from ROOM_ASSIGN is what leads to the message.
RVALUE F_ROOMASSIGN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (!ROOM_ASSIGN(rounded(a[0]), rounded(a[1]))) ERROR_SHOW_ACTION("Error assigning a room.", false);
    return none();
}

RVALUE F_ROOMINSTANCEADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CROOM* r = roomAt(a[0]);
    if (r == nullptr) return real(-1);
    // The script gets the id of the new instance. The position keeps its fraction, and the object
    // index is rounded but not tested.
    return real(r->ADDINSTANCE(a[1].real, a[2].real, rounded(a[3]))->id);
}

// room_tile_add (ext false) and room_tile_add_ext: the background is tested
// before the room.
template <bool Ext>
RVALUE F_ROOMTILEADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RTILE t;
    t.background = rounded(a[1]);
    // Reported as an error, while a missing room further down gives the same -1 without a message.
    if (!BACKGROUND_EXISTS(t.background)) {
        ERROR_SHOW_ACTION("Background does not exist.", false);
        return real(-1);
    }
    t.left = rounded(a[2]);
    t.top = rounded(a[3]);
    t.width = rounded(a[4]);
    t.height = rounded(a[5]);
    t.x = a[6].real;
    t.y = a[7].real;
    t.depth = a[8].real;
    // The plain form has nine arguments, a[0] to a[8], so a[9] to a[11] may be read only when Ext
    // is true. Otherwise the tile gets scale 1 and alpha 1.
    t.xscale = Ext ? a[9].real : 1;
    t.yscale = Ext ? a[10].real : 1;
    t.alpha = Ext ? a[11].real : 1;
    // Neither form takes a blend or a visible flag from the script, so each new tile starts with
    // these values.
    t.blend = 16777215;
    t.visible = true;
    CROOM* r = roomAt(a[0]);
    if (r == nullptr) return real(-1);
    return real(r->ADDTILE(t));
}

// Several names share one routine, such as object_name and object_get_name. The counts include the
// object or room index: room_set_view has 16 because it reads a[0] to a[15]. The routines do not
// check argc, so a count has to follow any change in the arguments read.
constexpr FunctionRow kRows[] = {
    {"object_exists", F_OBJECTEXISTS, 1},
    {"object_name", F_OBJECTNAME, 1},
    {"object_get_name", F_OBJECTNAME, 1},
    {"object_get_sprite", F_OBJECTQUERY<spriteOf>, 1},
    {"object_get_depth", F_OBJECTQUERY<depthOf>, 1},
    {"object_get_mask", F_OBJECTQUERY<maskOf>, 1},
    {"object_get_parent", F_OBJECTQUERY<parentOf>, 1},
    {"object_get_solid", F_OBJECTQUERY<solidOf>, 1},
    {"object_get_visible", F_OBJECTQUERY<visibleOf>, 1},
    {"object_get_persistent", F_OBJECTQUERY<persistentOf>, 1},
    {"object_is_ancestor", F_OBJECTISANCESTOR, 2},
    {"object_set_sprite", F_OBJECTSET<setSprite>, 2},
    {"object_set_depth", F_OBJECTSET<setDepth>, 2},
    {"object_set_mask", F_OBJECTSET<setMask>, 2},
    {"object_set_solid", F_OBJECTSET<setSolid>, 2},
    {"object_set_visible", F_OBJECTSET<setVisible>, 2},
    {"object_set_persistent", F_OBJECTSET<setPersistent>, 2},
    {"object_set_parent", F_OBJECTSETPARENT, 2},
    {"object_add", F_OBJECTADD, 0},
    {"object_delete", F_OBJECTDELETE, 1},
    {"object_event_clear", F_OBJECTEVENTCLEAR, 3},
    {"object_event_add", F_OBJECTEVENTADD, 4},
    {"room_exists", F_ROOMEXISTS, 1},
    {"room_name", F_ROOMNAME, 1},
    {"room_get_name", F_ROOMNAME, 1},
    {"room_set_width", F_ROOMSET<setWidth>, 2},
    {"room_set_height", F_ROOMSET<setHeight>, 2},
    {"room_set_caption", F_ROOMSET<setCaption>, 2},
    {"room_set_persistent", F_ROOMSET<setRoomPersistent>, 2},
    {"room_set_code", F_ROOMSET<setCode>, 2},
    {"room_set_background_color", F_ROOMSET<setBackgroundColor>, 3},
    {"room_set_background", F_ROOMSET<setBackground>, 12},
    {"room_set_view", F_ROOMSET<setView>, 16},
    {"room_set_view_enabled", F_ROOMSET<setViewEnabled>, 2},
    {"room_add", F_ROOMADD, 0},
    {"room_duplicate", F_ROOMDUPLICATE, 1},
    {"room_assign", F_ROOMASSIGN, 2},
    {"room_instance_add", F_ROOMINSTANCEADD, 4},
    {"room_instance_clear", F_ROOMSET<clearInstances>, 1},
    {"room_tile_add", F_ROOMTILEADD<false>, 9},
    {"room_tile_add_ext", F_ROOMTILEADD<true>, 12},
    {"room_tile_clear", F_ROOMSET<clearTiles>, 1},
};

}  // namespace

// Hands the table over for registration; the routines and their templates have no other way out of
// this unit.
void RESOURCE_ADD_OBJECT_FUNCTIONS() {
    FUNCTION_ADD_ROWS(kRows);
}

}  // namespace tarvo
