#pragma once
// Rooms as the package carries them: size, speed, colour, eight background
// layers, eight views, the placed instances with their creation code, and
// the tiles; the list unit ROOM_MAIN with the room order. The running room's
// instance bookkeeping builds on the same class.
#include "world/ResourceList.h"

#include <array>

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

// An instance placed in the room editor; it becomes an instance when the
// room starts.
struct RPLACEDINSTANCE {
    double x = 0, y = 0;
    int32_t object = 0;
    int32_t id = 0;
    std::string creation_code;
};

class CROOM {
public:
    void CLEAR();
    void ASSIGN(const CROOM& source);
    // The package record (version 541). False for a wrong version, a
    // background or view count outside 0..8, or an instance or tile count
    // the bytes left cannot hold.
    bool LOADFROMSTREAM(CSTREAM& stream);
    CBACK* GETBACKGROUND(int32_t index);
    CVIEW* GETVIEW(int32_t index);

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
    std::vector<RPLACEDINSTANCE> placed;
    std::vector<RTILE> tiles;
    int32_t last_found_tile = -1;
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
