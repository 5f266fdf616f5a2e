#pragma once
// Sprites: animated images of equally sized frames with an origin, a
// bounding box and per-pixel collision masks; the list unit SPRITE_MAIN.
#include "graphics/Bitmap32.h"
#include "world/ResourceList.h"

#include <memory>
#include <vector>

namespace tarvo {

inline constexpr int32_t SPRITE_LIST_VERSION = 400;
inline constexpr int32_t SPRITE_ITEM_VERSION = 542;

// Per-pixel collision mask of one frame, indexed [x][y].
using CMASK = std::vector<std::vector<bool>>;

class CSPRITE {
public:
    CSPRITE() = default;
    ~CSPRITE();
    CSPRITE(const CSPRITE&) = delete;
    CSPRITE& operator=(const CSPRITE&) = delete;

    void CLEAR();
    void ASSIGN(const CSPRITE& source);
    // The package record (version 542). False for a wrong version, a
    // negative size or frame count, a frame count the bytes left cannot
    // hold, or a frame that is empty or whose size differs from the sprite's.
    bool LOADFROMSTREAM(CSTREAM& stream);

    void CREATEMASK();
    void FREEMASK();
    void COMPUTEBOUNDINGBOX();
    void SET_BOUNDINGBOXMODE(int32_t mode);
    void SET_BOUNDINGBOX(const TRECT& box);
    void SET_COLLISIONCHECKING(bool on);
    TRECT GETBOUNDINGBOXIMG(int32_t frame) const;

    void INITTEXTURE();
    void FREETEXTURE();
    int32_t GETTEXTURE(int32_t frame) const;
    // frame mod frame count, made non-negative; -1 without frames.
    int32_t WrapFrame(int32_t frame) const;

    int32_t bbox_mode = 0;
    TRECT bbox {};
    int32_t frame_count = 0;
    int32_t width = 1;
    int32_t height = 1;
    int32_t xorigin = 0;
    int32_t yorigin = 0;
    bool precise = true;
    std::vector<CMASK> masks;
    bool mask_present = false;
    std::vector<std::unique_ptr<CBITMAP32>> frames;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    std::vector<int32_t> textures;
};

extern TResourceList<CSPRITE> SPRITE_LIST;

void SPRITE_INIT();
bool SPRITE_LOAD(CSTREAM& stream);
bool SPRITE_EXISTS(int32_t index);
std::string SPRITE_NAME(int32_t index);
int32_t SPRITE_FIND(const std::string& name);
CSPRITE* SPRITE_DATA(int32_t index);
int32_t SPRITE_ADDEMPTY();
int32_t SPRITE_DUPLICATE(int32_t index);
bool SPRITE_ASSIGN(int32_t destination, int32_t source);
bool SPRITE_DELETE(int32_t index);
void SPRITE_INITTEXTURES();
void SPRITE_FREETEXTURES();

}  // namespace tarvo
