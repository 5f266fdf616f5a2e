// The surface built-ins.
#include <cstdint>
#include <memory>
#include <string>

#include "functions/DrawingMarks.h"
#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "functions/GraphicsArguments.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/SaveBitmap.h"
#include "graphics/TextureSurfaceCalls.h"
#include "lang/Errors.h"
#include "lang/Value.h"

namespace tarvo {
namespace {

using namespace graphics_args;

// The surface id of the argument when the surface exists; -1 after the report.
int32_t usedSurface(const RVALUE& v) {
    // The argument is converted once, and the converted id is both tested and returned, so callers
    // draw with exactly the id that was checked. The report does not stop the built-in by itself;
    // callers must test for a negative result and skip their work.
    const int32_t id = Int(v);
    if (GR_SURFACE_EXISTS(id)) return id;
    ERROR_SHOW_ACTION("Trying to use non-existing surface.", false);
    return -1;
}

// ---- Management (the surface module answers for ids not in use) ---------------------------

RVALUE F_SURFACECREATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The result of the surface module goes back to the script unchanged, including whatever it
    // gives when creation fails.
    return Real(GR_SURFACE_CREATE(Int(a[0]), Int(a[1])));
}
// The management routines pass the id on without usedSurface, so an unknown id causes no
// "non-existing surface" report from here, unlike in drawing, saving and copying.
RVALUE F_SURFACEFREE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    GR_SURFACE_FREE(Int(a[0]));
    return None();
}
RVALUE F_SURFACEEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return Truth(GR_SURFACE_EXISTS(Int(a[0]))); }
RVALUE F_SURFACEGETWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return Real(GR_SURFACE_GET_WIDTH(Int(a[0])));
}
RVALUE F_SURFACEGETHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return Real(GR_SURFACE_GET_HEIGHT(Int(a[0])));
}
RVALUE F_SURFACEGETTEXTURE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return Real(GR_SURFACE_GET_TEXTURE(Int(a[0])));
}
// The module's answer is returned as a truth value, which lets a script check whether the target
// was really switched before it draws.
RVALUE F_SURFACESETTARGET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return Truth(GR_SURFACE_SET_TARGET(Int(a[0])));
}
RVALUE F_SURFACERESETTARGET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return Truth(GR_SURFACE_RESET_TARGET()); }

// ---- Drawing --------------------------------------------------------------------------------

RVALUE F_DRAWSURFACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The pattern of the drawing routines: resolve the surface, draw if the id is not negative,
    // and return None() either way. A missing surface thus costs one report and one skipped
    // drawing, and the script goes on.
    const int32_t id = usedSurface(a[0]);
    if (id >= 0) GR_SURFACE_DRAWSIMPLE(id, a[1].real, a[2].real);
    return None();
}
RVALUE F_DRAWSURFACEEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    if (id >= 0) GR_SURFACE_DRAW(id, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, Colour(a[6]), a[7].real);
    return None();
}
// Makes the same call as the extended form below, with white and 1 in the places where that one
// passes a[5] and a[6].
RVALUE F_DRAWSURFACESTRETCHED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    if (id >= 0) GR_SURFACE_DRAWSTRETCHED(id, a[1].real, a[2].real, a[3].real, a[4].real, kWhite, 1);
    return None();
}
RVALUE F_DRAWSURFACESTRETCHEDEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    if (id >= 0) GR_SURFACE_DRAWSTRETCHED(id, a[1].real, a[2].real, a[3].real, a[4].real, Colour(a[5]), a[6].real);
    return None();
}
// The fixed values 1, 1, white and 1 stand where F_DRAWSURFACEPARTEXT passes a[7] to a[10], so the
// two must keep the same order for the first seven arguments.
RVALUE F_DRAWSURFACEPART(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    if (id >= 0) GR_SURFACE_DRAWPART(id, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, 1, 1, kWhite, 1);
    return None();
}
RVALUE F_DRAWSURFACEPARTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    if (id >= 0)
        GR_SURFACE_DRAWPART(id, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real, a[8].real,
                            Colour(a[9]), a[10].real);
    return None();
}
// Four separate colours, a[10] to a[13], are converted one by one; their order must match the
// order of the script's arguments, as nothing here can detect a swap.
RVALUE F_DRAWSURFACEGENERAL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    if (id >= 0)
        GR_SURFACE_DRAWGENERAL(id, a[1].real, a[2].real, a[3].real, a[4].real, a[5].real, a[6].real, a[7].real,
                               a[8].real, a[9].real, Colour(a[10]), Colour(a[11]), Colour(a[12]), Colour(a[13]),
                               a[14].real);
    return None();
}
RVALUE F_DRAWSURFACETILED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    if (id >= 0) {
        // DRAWING_ROOM_REGION fills both variables through references; they start at 0 so that
        // they hold a defined value before the call. The region is asked for after the surface
        // test, so a missing surface costs no such work.
        double w = 0, h = 0;
        DRAWING_ROOM_REGION(w, h);
        GR_SURFACE_DRAWTILED(id, true, true, a[1].real, a[2].real, 1, 1, 0, 0, w, h, kWhite, 1);
    }
    return None();
}
// As the plain tiled form, but a[3] and a[4] replace the two 1s, and a[5] and a[6] replace white
// and 1. The area still runs from 0, 0 to the size of the drawing region and cannot be chosen by
// the script.
RVALUE F_DRAWSURFACETILEDEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    if (id >= 0) {
        double w = 0, h = 0;
        DRAWING_ROOM_REGION(w, h);
        GR_SURFACE_DRAWTILED(id, true, true, a[1].real, a[2].real, a[3].real, a[4].real, 0, 0, w, h, Colour(a[5]),
                             a[6].real);
    }
    return None();
}

// ---- Saving, reading and copying --------------------------------------------------------------

// The surface is tested before the name; a picture that cannot be read or
// written ends the built-in silently.
template <typename Shot>
RVALUE saveSurface(const RVALUE* a, Shot shot) {
    // Shared by both save built-ins; shot takes the surface id and returns the picture it made, or
    // null. Each way out returns None(), so the script cannot tell a saved file from a failed one.
    const int32_t id = usedSurface(a[0]);
    if (id < 0) return None();
    const std::string& name = a[1].str;
    // Tested before shot is called, so no picture is read from the surface when there is nowhere
    // to write it.
    if (name.empty()) {
        ERROR_SHOW_ACTION("Trying to save surface to empty image file name.", false);
        return None();
    }
    // A null picture skips the writing. The pointer lives just for this statement, so the bitmap
    // is freed as soon as the file call is done.
    if (const std::unique_ptr<TBITMAP> picture = shot(id)) SAVE_BITMAP_FILE(*picture, name);
    return None();
}
RVALUE F_SURFACESAVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return saveSurface(a, [](int32_t id) { return GR_SURFACE_SCREENSHOT_FULL(id); });
}
RVALUE F_SURFACESAVEPART(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Capturing by reference works because saveSurface calls the lambda before it returns. The
    // four region arguments are therefore converted after the surface and the name have passed
    // their tests.
    return saveSurface(a, [&](int32_t id) {
        return GR_SURFACE_SCREENSHOT_PART(id, Int(a[2]), Int(a[3]), Int(a[4]), Int(a[5]));
    });
}
// Rounded coordinates (the screen's pixel is read at the rounded-down ones).
RVALUE F_SURFACEGETPIXEL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t id = usedSurface(a[0]);
    // After the report the script gets None() instead of a colour, so a script that must tell the
    // two apart should ask surface_exists first.
    if (id < 0) return None();
    return Real(GR_SURFACE_GETPIXEL(id, Int(a[1]), Int(a[2])));
}
// The destination is tested first; only the first missing surface is reported.
bool bothSurfaces(const RVALUE& destination, const RVALUE& source) {
    // The short-circuit of && is what holds back the second report. Naming one surface as both
    // destination and source passes, since the two are not compared.
    return usedSurface(destination) >= 0 && usedSurface(source) >= 0;
}
RVALUE F_SURFACECOPY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The source is the fourth argument, after the destination and its two coordinates, which is
    // why a[0] and a[3] are tested. Just a yes or no comes back from the test, so the ids are
    // converted again here.
    if (bothSurfaces(a[0], a[3])) GR_SURFACE_COPY(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]));
    return None();
}
RVALUE F_SURFACECOPYPART(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (bothSurfaces(a[0], a[3]))
        GR_SURFACE_COPY_PART(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]), Int(a[4]), Int(a[5]), Int(a[6]), Int(a[7]));
    return None();
}

// Each count must cover the highest index its routine reads: F_DRAWSURFACEGENERAL goes up to a[14]
// and so has 15. Positions fix the ids, so the order is part of the table's meaning and not just
// layout.
constexpr FunctionRow kRows[] = {
    {"surface_create", F_SURFACECREATE, 2},
    {"surface_free", F_SURFACEFREE, 1},
    {"surface_exists", F_SURFACEEXISTS, 1},
    {"surface_get_width", F_SURFACEGETWIDTH, 1},
    {"surface_get_height", F_SURFACEGETHEIGHT, 1},
    {"surface_get_texture", F_SURFACEGETTEXTURE, 1},
    {"surface_set_target", F_SURFACESETTARGET, 1},
    {"surface_reset_target", F_SURFACERESETTARGET, 0},
    {"draw_surface", F_DRAWSURFACE, 3},
    {"draw_surface_ext", F_DRAWSURFACEEXT, 8},
    {"draw_surface_stretched", F_DRAWSURFACESTRETCHED, 5},
    {"draw_surface_stretched_ext", F_DRAWSURFACESTRETCHEDEXT, 7},
    {"draw_surface_part", F_DRAWSURFACEPART, 7},
    {"draw_surface_part_ext", F_DRAWSURFACEPARTEXT, 11},
    {"draw_surface_general", F_DRAWSURFACEGENERAL, 15},
    {"draw_surface_tiled", F_DRAWSURFACETILED, 3},
    {"draw_surface_tiled_ext", F_DRAWSURFACETILEDEXT, 7},
    {"surface_save", F_SURFACESAVE, 2},
    {"surface_save_part", F_SURFACESAVEPART, 6},
    {"surface_getpixel", F_SURFACEGETPIXEL, 3},
    {"surface_copy", F_SURFACECOPY, 4},
    {"surface_copy_part", F_SURFACECOPYPART, 8},
};

}  // namespace

// The table is private to this file through the unnamed namespace; this function is its way out to
// the code that sets up the libraries.
void GRAPHIC_ADD_SURFACE_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
