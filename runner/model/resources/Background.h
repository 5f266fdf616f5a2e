#pragma once
// Backgrounds: single 32-bit images for room backgrounds and tiles; the list
// unit BACKGROUND_MAIN.
#include "graphics/Bitmap32.h"
#include "core/ResourceList.h"
#include "resources/TextureDraw.h"

#include <string>

namespace tarvo {

inline constexpr int32_t BACKGROUND_LIST_VERSION = 400;
inline constexpr int32_t BACKGROUND_ITEM_VERSION = 543;

class CBACKGROUND {
public:
    CBACKGROUND() = default;
    ~CBACKGROUND();
    CBACKGROUND(const CBACKGROUND&) = delete;
    CBACKGROUND& operator=(const CBACKGROUND&) = delete;

    void CLEAR();
    void ASSIGN(const CBACKGROUND& source);
    // The package record (version 543); false for a wrong version or a
    // damaged image record.
    bool LOADFROMSTREAM(CSTREAM& stream);
    // An image file; a ".gif" name (any case) takes the file's first image.
    // False (background unchanged) when the file is absent or unreadable.
    bool LOADFROMFILE(const std::string& name, bool transparent, bool smooth, bool preload, bool alpha);
    bool LOADGIFFROMFILE(const std::string& path, bool transparent, bool smooth);
    void CREATEFROMBITMAP(const TBITMAP* bitmap, bool transparent, bool smooth, bool preload, bool alpha);
    void CREATECOLOR(int32_t width, int32_t height, TGRAPHICSCOLOR color, bool preload);
    void CREATEGRADIENT(int32_t width, int32_t height, TGRAPHICSCOLOR color1, TGRAPHICSCOLOR color2, int32_t kind,
                        bool preload);
    void SETALPHAFROMBACKGROUND(const CBACKGROUND& other);
    // None without a bitmap.
    std::unique_ptr<TBITMAP> GETBITMAP24() const;

    // The draw family (origin 0, 0); without a bitmap the texture -1, which
    // draws nothing.
    TTEXTUREDRAW Drawer() const;
    void DRAWSIMPLE(double x, double y) const;
    void DRAW(double x, double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR color,
              double alpha) const;
    void DRAWSTRETCHED(double x, double y, double w, double h, TGRAPHICSCOLOR color, double alpha) const;
    void DRAWPART(double left, double top, double w, double h, double x, double y, double xscale, double yscale,
                  TGRAPHICSCOLOR color, double alpha) const;
    void DRAWGENERAL(double left, double top, double w, double h, double x, double y, double xscale, double yscale,
                     double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4,
                     double alpha) const;
    void DRAWTILED(bool htiled, double x, double y, double xscale, double yscale, bool vtiled, double regionLeft,
                   double regionTop, double regionWidth, double regionHeight, TGRAPHICSCOLOR color,
                   double alpha) const;

    void INITTEXTURE();
    void FREETEXTURE();
    int32_t GETTEXTURE() const { return texture; }

    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<CBITMAP32> bitmap;

private:
    // Clears, then keeps the image with its size and flags.
    void Take(std::unique_ptr<CBITMAP32> image, bool transparent, bool smooth);
    // A colour or gradient picture, not transparent, not smoothed.
    void TakePainted(std::unique_ptr<CBITMAP32> image, int32_t width, int32_t height, bool preload);

public:
    bool transparent = false;
    bool smooth = false;
    bool preload = false;
    int32_t texture = -1;
};

extern TResourceList<CBACKGROUND> BACKGROUND_LIST;

void BACKGROUND_INIT();
bool BACKGROUND_LOAD(CSTREAM& stream);
bool BACKGROUND_EXISTS(int32_t index);
std::string BACKGROUND_NAME(int32_t index);
int32_t BACKGROUND_FIND(const std::string& name);
CBACKGROUND* BACKGROUND_DATA(int32_t index);
int32_t BACKGROUND_ADDEMPTY();
int32_t BACKGROUND_DUPLICATE(int32_t index);
bool BACKGROUND_ASSIGN(int32_t destination, int32_t source);
bool BACKGROUND_DELETE(int32_t index);
void BACKGROUND_INITTEXTURES();
int32_t BACKGROUND_ADD(const std::string& name, bool transparent, bool smooth, bool preload);
int32_t BACKGROUND_ADD_ALPHA(const std::string& name, bool preload);
bool BACKGROUND_REPLACE(int32_t index, const std::string& name, bool transparent, bool smooth, bool preload);
bool BACKGROUND_REPLACE_ALPHA(int32_t index, const std::string& name, bool preload);
void BACKGROUND_FREETEXTURES();

}  // namespace tarvo
