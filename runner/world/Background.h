#pragma once
// Backgrounds: single 32-bit images for room backgrounds and tiles; the list
// unit BACKGROUND_MAIN.
#include "graphics/Bitmap32.h"
#include "world/ResourceList.h"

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
    void INITTEXTURE();
    void FREETEXTURE();
    int32_t GETTEXTURE() const { return texture; }

    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<CBITMAP32> bitmap;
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
void BACKGROUND_FREETEXTURES();

}  // namespace tarvo
