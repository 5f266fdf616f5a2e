// The decoder's conversions from the video library's surfaces to plain
// pictures (TarvoPicture.h). Apart from the decoder's exports so that tests
// can convert surfaces they make themselves.
#ifndef TARVOPICTURE_SURFACEPICTURE_H
#define TARVOPICTURE_SURFACEPICTURE_H

#include "TarvoPicture.h"

struct SDL_Surface;

namespace kxpicture {

// A surface of any pixel format (as the picture library loads a file):
// bitsPerPixel 32 when it has an alpha channel or a colour key (keyed pixels
// get alpha 0), else 24 and opaque. The surface stays the caller's. False
// (and `error`) when it cannot be converted or is above KXPICTURE_MAX_PIXELS.
bool PictureFromSurface(const SDL_Surface* surface, KXPicture* picture);

// A surface as the BMP reader makes it, pixel by pixel through its format:
// bitsPerPixel the surface's own, alpha from its alpha mask, else opaque.
bool PictureFromBmpSurface(SDL_Surface* surface, KXPicture* picture);

}  // namespace kxpicture

#endif  // TARVOPICTURE_SURFACEPICTURE_H
