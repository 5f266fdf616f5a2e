#pragma once
// Sprites: animated images of equally sized frames with an origin, a
// bounding box and per-pixel collision masks; the list unit SPRITE_MAIN.
#include "graphics/Bitmap32.h"
#include "core/ResourceList.h"
#include "resources/TextureDraw.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tarvo {

inline constexpr int32_t SPRITE_LIST_VERSION = 400;
inline constexpr int32_t SPRITE_ITEM_VERSION = 542;

// Per-pixel collision mask of one frame, indexed [x][y].
using CMASK = std::vector<std::vector<bool>>;

class CSPRITE;

// The masks of a sprite's frames, one per frame. CREATEMASK asks for them;
// they are made from the frames the first time one is read, so a load makes
// none for the sprites that never meet a precise collision test.
class CSPRITEMASKS {
public:
    explicit CSPRITEMASKS(const CSPRITE& owner) : owner_(owner) {}
    CSPRITEMASKS(const CSPRITEMASKS&) = delete;
    CSPRITEMASKS& operator=(const CSPRITEMASKS&) = delete;

    const CMASK& operator[](size_t frame) const { return Made()[frame]; }
    size_t size() const { return Made().size(); }
    bool empty() const { return size() == 0; }
    // Masks for the owner's frames as they are when first read.
    void Request();
    // Makes requested masks now, from the frames as they are now.
    void MakeNow() const { Made(); }
    void clear();

private:
    std::vector<CMASK>& Made() const;
    const CSPRITE& owner_;
    mutable std::vector<CMASK> masks_;
    mutable std::atomic<bool> pending_ {false};
    mutable std::mutex making_;
};

// Where an instance shows a sprite: frame (wrapped by the tests), rounded
// position, scales and angle in degrees.
struct TSPRITEPLACE {
    int32_t frame = 0;
    int32_t x = 0, y = 0;
    double xscale = 1, yscale = 1, angle = 0;
};

// Maps room pixels into one frame of a placed sprite: u = floor(((i - x)c +
// (j - y)s) / xscale + xorigin), v = floor(((j - y)c - (i - x)s) / yscale +
// yorigin) with s, c the sine and cosine of -angle. An angle of exactly 0
// takes a scale-only path, and with both scales 1 an integer path; both give
// exactly what the general transform gives.
class TSPRITEMAPPING {
public:
    enum class Path { Integer, Scaled, General };
    TSPRITEMAPPING(const CSPRITE& sprite, const TSPRITEPLACE& place, bool forceGeneral = false);

    Path path() const { return path_; }
    // Solid: inside the frame and, when the sprite has masks, set in the mask.
    bool Solid(int32_t i, int32_t j) const;
    bool SolidReal(double i, double j) const;
    // The frame pixel (false when outside the frame), by the chosen path.
    bool Map(double i, double j, int32_t& u, int32_t& v) const;

private:
    bool Inside(int32_t u, int32_t v) const;
    const CSPRITE& sprite_;
    const CMASK* mask_ = nullptr;
    Path path_;
    int32_t x_, y_;
    double xscale_, yscale_, s_ = 0, c_ = 1;
};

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

    // An image file: a ".gif" name (any case) reads every image of the file
    // as a frame, any other picture is cut into `frames` frames side by side.
    // False (sprite unchanged when the file is absent or unreadable) on
    // failure; a frame count above the picture's width fails.
    bool LOADFROMFILE(const std::string& name, int32_t frames, bool precise, bool transparent, bool smooth,
                      bool preload, int32_t xorigin, int32_t yorigin, bool alpha);
    bool LOADSTRIPFROMFILE(const std::string& path, int32_t frames, bool transparent, bool smooth, bool alpha);
    bool LOADGIFFROMFILE(const std::string& path, bool transparent, bool smooth);
    void CREATEFROMBITMAP(const TBITMAP* bitmap, bool precise, bool transparent, bool smooth, bool preload,
                          int32_t xorigin, int32_t yorigin, bool alpha);
    void ADDFROMBITMAP(const TBITMAP* bitmap, bool alpha);
    void ADDFROMSPRITE(const CSPRITE& other);
    void SETALPHAFROMSPRITE(const CSPRITE& other);
    // A copy of frame 0 <= frame < frame count (not wrapped); none otherwise.
    std::unique_ptr<TBITMAP> GETBITMAP24(int32_t frame) const;

    // Each draw wraps the frame and draws nothing for a sprite without
    // frames; the drawing state is set first (TTEXTUREDRAW). Angles in degrees.
    TTEXTUREDRAW Drawer(int32_t frame) const;
    void DRAWSIMPLE(int32_t frame, double x, double y) const;
    void DRAW(int32_t frame, double x, double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR color,
              double alpha) const;
    void DRAWSTRETCHED(int32_t frame, double x, double y, double w, double h, TGRAPHICSCOLOR color,
                       double alpha) const;
    void DRAWPART(int32_t frame, double left, double top, double w, double h, double x, double y, double xscale,
                  double yscale, TGRAPHICSCOLOR color, double alpha) const;
    void DRAWGENERAL(int32_t frame, double left, double top, double w, double h, double x, double y, double xscale,
                     double yscale, double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                     TGRAPHICSCOLOR c4, double alpha) const;
    void DRAWTILED(int32_t frame, bool htiled, double x, double y, double xscale, double yscale, bool vtiled,
                   double regionLeft, double regionTop, double regionWidth, double regionHeight, TGRAPHICSCOLOR color,
                   double alpha) const;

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

    // The precise collision tests; boxes are the instances' bounding boxes in
    // room pixels, both bounds included. Without masks the shape tests
    // answer true; two sprites answer false when either has no frames.
    bool PRECISECOLLISION(const TSPRITEPLACE& place1, const TRECT& box1, const CSPRITE* other,
                          const TSPRITEPLACE& place2, const TRECT& box2) const;
    bool PRECISECOLLISIONPOINT(const TSPRITEPLACE& place, int32_t px, int32_t py) const;
    bool PRECISECOLLISIONRECTANGLE(const TSPRITEPLACE& place, const TRECT& box, const TRECT& rect) const;
    bool PRECISECOLLISIONELLIPSE(const TSPRITEPLACE& place, const TRECT& box, const TRECT& rect) const;
    // The caller orders the ends so that x1 <= x2.
    bool PRECISECOLLISIONLINE(const TSPRITEPLACE& place, const TRECT& box, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2) const;

private:
    void SetBuildFlags(bool precise, bool transparent, bool smooth, bool preload, int32_t xorigin, int32_t yorigin);
    // Textures, bounding box and masks, as every build ends.
    void Rebuild();

public:
    int32_t bbox_mode = 0;
    TRECT bbox {};
    int32_t frame_count = 0;
    int32_t width = 1;
    int32_t height = 1;
    int32_t xorigin = 0;
    int32_t yorigin = 0;
    bool precise = true;
    CSPRITEMASKS masks {*this};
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
int32_t SPRITE_ADD(const std::string& name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xorigin, int32_t yorigin);
int32_t SPRITE_ADD_ALPHA(const std::string& name, int32_t frames, bool precise, bool preload, int32_t xorigin,
                         int32_t yorigin);
bool SPRITE_REPLACE(int32_t index, const std::string& name, int32_t frames, bool precise, bool transparent,
                    bool smooth, bool preload, int32_t xorigin, int32_t yorigin);
bool SPRITE_REPLACE_ALPHA(int32_t index, const std::string& name, int32_t frames, bool precise, bool preload,
                          int32_t xorigin, int32_t yorigin);
void SPRITE_FREETEXTURES();
// Connects the instances' precise collision seam to the tests above.
void SPRITE_INSTALL_PRECISE();

}  // namespace tarvo
