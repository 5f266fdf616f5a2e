#pragma once
// Rooms: size, speed, colour, eight background layers, eight views, the
// instances (active and deactivated, with per-object and family lists for
// the queries) and the tiles; the room state record of saved games; the list
// unit ROOM_MAIN with the room order. A package room holds the instances
// placed in the editor; the running room is a deep copy of it.
#include "instances/InstanceList.h"
#include "core/ResourceList.h"

#include <array>
#include <memory>

namespace tarvo {

inline constexpr int32_t ROOM_LIST_VERSION = 420;
inline constexpr int32_t ROOM_ITEM_VERSION = 541;
inline constexpr int32_t ROOM_ORDER_VERSION = 700;

struct CBACK {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    double x = 0, y = 0;
    bool htiled = true, vtiled = true;
    double hspeed = 0, vspeed = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = 16777215;
    double alpha = 1;
};

struct CVIEW {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    double angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
};

struct RTILE {
    double x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    double depth = 0;
    int32_t id = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = 16777215;
    double alpha = 1;
    bool visible = true;
};

inline constexpr int32_t ROOM_STATE_VERSION = 540;

class CROOM {
public:
    CROOM();
    ~CROOM();
    CROOM(const CROOM&) = delete;
    CROOM& operator=(const CROOM&) = delete;

    // Every field to its default; frees every instance (active and
    // deactivated) and the tiles.
    void CLEAR();
    // A deep copy (new instances); the lists are rebuilt.
    void ASSIGN(const CROOM& source);
    // The package record (version 541). False, with the room cleared, for a
    // wrong version, a background or view count outside 0..8, or an
    // instance or tile count the bytes left cannot hold.
    bool LOADFROMSTREAM(CSTREAM& stream);
    // The room state record of a saved game (version 540). The reader is
    // false, with the room cleared, for another version or a background,
    // view, instance or tile count outside its range or beyond the bytes
    // left. A stream that ends inside a record throws StreamReadError after
    // clearing the room.
    void SAVEGAMETOSTREAM(CSTREAM& stream) const;
    bool LOADGAMEFROMSTREAM(CSTREAM& stream);

    CBACK* GETBACKGROUND(int32_t index);
    CVIEW* GETVIEW(int32_t index);

    // The active list; the run loop makes it the current list
    // (SET_CURRENT_INSTANCES) while the room runs.
    CINSTANCELIST& INSTANCES() { return active_; }
    const CINSTANCELIST& INSTANCES() const { return active_; }
    int32_t INSTANCECOUNT() const { return active_.COUNT(); }
    int32_t INSTANCECOUNTDEACT() const { return deactivated_.COUNT(); }
    CINSTANCE* GETINSTANCE(int32_t i) const { return active_.GET(i); }
    CINSTANCE* GETINSTANCEDEACT(int32_t i) const { return deactivated_.GET(i); }
    int32_t OBJ_NUMBER(int32_t object) const;
    CINSTANCE* OBJ_INSTANCE(int32_t object, int32_t n) const;
    int32_t OBJ_NUMBER_RECURSIVE(int32_t object) const;
    CINSTANCE* OBJ_INSTANCE_RECURSIVE(int32_t object, int32_t n) const;

    // A new instance with id ROOM_MAXID + 1, appended to the lists. No event.
    CINSTANCE* ADDINSTANCE(double x, double y, int32_t object);
    // Frees the active instances (the deactivated ones stay).
    void CLEARINSTANCES();
    void REMOVEMARKED();
    void UPDATEACTIVE();
    // Stable, by decreasing depth; the per-object lists keep their order.
    void SORTINSTANCES();
    void SCROLLBACKGROUND();
    void CREATE_LISTS();
    void CREATE_LISTS_RECURSIVE();
    void FREE_LISTS();
    void FREE_LISTS_RECURSIVE();
    void ADDTO_LIST(CINSTANCE* instance);
    void ADDTO_LIST_RECURSIVE(CINSTANCE* instance);

    // Tiles (positions index the tile array).
    int32_t TILECOUNT() const { return static_cast<int32_t>(tiles.size()); }
    bool GETTILE(int32_t position, RTILE& tile) const;
    void SETTILE(int32_t position, const RTILE& tile);
    int32_t ADDTILE(const RTILE& tile);
    void CLEARTILES();
    void DELETETILE(int32_t position);
    int32_t FINDTILE(int32_t id);
    int32_t FINDTILEAT(int32_t px, int32_t py, bool foreground);
    void DELETETILESAT(int32_t px, int32_t py, bool foreground);
    int32_t FINDTILEATDEPTH(double depth, double px, double py);
    void DELETETILESATDEPTH(double depth, double px, double py);
    void HIDETILESDEPTH(double depth);
    void SHOWTILESDEPTH(double depth);
    void DELETETILESDEPTH(double depth);
    void SHIFTTILESDEPTH(double depth, double dx, double dy);
    void CHANGETILESDEPTH(double oldDepth, double newDepth);
    void SORTTILES();

    std::string caption;
    int32_t speed = 30;
    int32_t width = 640;
    int32_t height = 480;
    bool persistent = false;
    int32_t color = 12632256;
    bool show_color = true;
    std::array<CBACK, 8> backgrounds {};
    bool views_enabled = false;
    std::array<CVIEW, 8> views {};
    std::string creation_code;
    std::vector<RTILE> tiles;
    int32_t last_found_tile = -1;

private:
    void readSettings(CSTREAM& stream);
    void freeInstances(CINSTANCELIST& list);
    void rebuildLists();
    template <typename Pred>
    void removeTiles(Pred pred);

    CINSTANCELIST active_;
    CINSTANCELIST deactivated_;
    std::vector<std::vector<CINSTANCE*>> objectLists_;
    std::vector<std::vector<CINSTANCE*>> familyLists_;
};

extern TResourceList<CROOM> ROOM_LIST;
extern int32_t ROOM_MAXID;
extern int32_t ROOM_MAXTILEID;
extern std::vector<int32_t> ROOMLIST;
extern int32_t ROOMNUMB;

void ROOM_INIT();
// The room list section, then ROOM_MAXID and ROOM_MAXTILEID.
bool ROOM_LOAD(CSTREAM& stream);
int32_t ROOM_NUMBER();
bool ROOM_EXISTS(int32_t index);
std::string ROOM_NAME(int32_t index);
int32_t ROOM_FIND(const std::string& name);
CROOM* ROOM_DATA(int32_t index);
int32_t ROOM_ADD();
int32_t ROOM_DUPLICATE(int32_t index);
bool ROOM_ASSIGN(int32_t destination, int32_t source);

// The room order: false for a wrong version, a count of 0 or less or beyond
// the bytes left, or an entry that names no room of the list.
bool ROOM_LOADORDER(CSTREAM& stream);
int32_t ROOM_FIRST();
int32_t ROOM_LAST();
int32_t ROOM_PREVIOUS(int32_t room);
int32_t ROOM_NEXT(int32_t room);

}  // namespace tarvo
