/*
 * Plays the change from one room's picture to the next. GR_TRANSITION_START draws the old room
 * into SURF1 and leaves SURF2 as the drawing target for the new room; GR_TRANSITION_FINISH then
 * mixes the two over a run of frames and frees them. Layer work goes through frames(); when that
 * gives none, no surface can be made and the transition is dropped. A kind is drawn by its
 * function from the table if it has one, otherwise by the built-in geometry.
 */
#include "graphics/Transition.h"

#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"

#include <cmath>
#include <numbers>

namespace tarvo {

int32_t TRANS_KIND = 0, TRANS_STEPS = 80, SURF1 = -1, SURF2 = -1;

namespace {
std::vector<int32_t> g_functions;
std::vector<std::string> g_names;
bool g_playing = false;

TransitionHooks& H() { return TRANSITION_HOOKS(); }

// The layer when it plays transition frames, else none.
GraphicsLayer* frames() {
    GraphicsLayer& layer = GRAPHICS();
    return layer.TransitionFrames() ? &layer : nullptr;
}

void region(int32_t& w, int32_t& h) {
    // These sizes stand when no layer plays frames, so callers have usable numbers.
    w = 640, h = 480;
    if (GraphicsLayer* g = frames()) g->TransitionRegion(w, h);
}

void draw(int32_t id, double x, double y, double scale = 1, double rotation = 0, double alpha = 1) {
    if (GraphicsLayer* g = frames()) g->SurfaceDraw(id, x, y, scale, scale, rotation, 0xFFFFFF, alpha);
}

void drawPart(int32_t id, double l, double t, double w, double h) {
    if (GraphicsLayer* g = frames()) g->SurfaceDrawPart(id, l, t, w, h, l, t, 1, 1, 0xFFFFFF, 1);
}

void resetTarget() {
    if (GraphicsLayer* g = frames()) g->SurfaceResetTarget();
}

void setTarget(int32_t id) {
    if (GraphicsLayer* g = frames()) g->SurfaceSetTarget(id);
}

int32_t createSurface(int32_t w, int32_t h) {
    GraphicsLayer* g = frames();
    return g != nullptr ? g->SurfaceCreate(w, h) : -1;
}

bool finishFrame() {
    GraphicsLayer* g = frames();
    return g != nullptr ? g->TransitionFinishFrame() : true;
}

void freeSurfaces() {
    if (GraphicsLayer* g = frames()) {
        if (SURF1 > -1) g->SurfaceFree(SURF1);
        if (SURF2 > -1) g->SurfaceFree(SURF2);
    }
    // The ids are forgotten even when there is no layer to free them.
    SURF1 = SURF2 = -1;
}

// The part of one direction: 1 from the start, -1 from the end, 0 whole.
void span(int32_t dir, int32_t size, double f, double& start, double& extent) {
    start = 0, extent = size;
    if (dir == 0) return;
    extent = RoundEven(size * f);
    // For size 640, f 0.25 and dir -1 the extent is 160 and the start 480.
    if (dir < 0) start = size - extent;
}

// The new picture is uncovered in place: drawPart uses the same left and top for source and
// target.
void createDir(int32_t w, int32_t h, int32_t hd, int32_t vd, double f) {
    draw(SURF1, 0, 0);
    double l, t, pw, ph;
    span(hd, w, f, l, pw);
    span(vd, h, f, t, ph);
    drawPart(SURF2, l, t, pw, ph);
}

void shiftDir(int32_t w, int32_t h, int32_t hd, int32_t vd, double f) {
    draw(SURF1, 0, 0);
    // With hd 1, w 640 and f 0.25 the new picture is at x -480, entering from the left; at f 1 it
    // reaches 0.
    draw(SURF2, hd * (RoundEven(w * f) - w), vd * (RoundEven(h * f) - h));
}

// Both offsets use the same rounded value, so the pictures stay edge to edge: at w 640, f 0.25,
// the old is at 160 and the new at -480.
void pushDir(int32_t w, int32_t h, int32_t hd, int32_t vd, double f) {
    draw(SURF1, hd * RoundEven(w * f), vd * RoundEven(h * f));
    draw(SURF2, hd * (RoundEven(w * f) - w), vd * (RoundEven(h * f) - h));
}

void createCenter(int32_t w, int32_t h, bool horizontal, bool vertical, double f) {
    draw(SURF1, 0, 0);
    double l = 0, pw = w, t = 0, ph = h;
    // For w 640 and f 0.5 the part starts at 160 and is 320 wide.
    if (horizontal) l = RoundEven((w - w * f) * 0.5), pw = RoundEven(w * f);
    if (vertical) t = RoundEven((h - h * f) * 0.5), ph = RoundEven(h * f);
    drawPart(SURF2, l, t, pw, ph);
}

void createInterlaced(int32_t w, int32_t h, int32_t hd, int32_t vd, int32_t step, int32_t steps) {
    const int32_t half = steps / 2;
    // The last step draws the whole picture, whatever gaps rounding left. It also returns before
    // the division by half when steps is 1 and half is 0.
    if (step == steps) {
        draw(SURF2, 0, 0);
        return;
    }
    // Strips appear in the first half; in the second a solid part grows as well. With 80 steps,
    // step 60 gives (60 - 40) / 40 = 0.5.
    if (step > half)
        createDir(w, h, hd, vd, double(step - half) / half);
    else
        draw(SURF1, 0, 0);
    // With 80 steps, step 10 shows strips 0 to 10 going forward and 30 to 40 going backward;
    // direction 0 shows none.
    auto due = [&](int32_t dir, int32_t i) { return (dir == 1 && i <= step) || (dir == -1 && half - step <= i); };
    for (int32_t i = 0; i <= half; ++i) {
        // At w 640 and 80 steps the strips are 8 wide and start 16 apart.
        if (due(hd, i)) drawPart(SURF2, RoundEven(double(w) / steps * 2 * i), 0, RoundEven(double(w) / steps), h);
        if (due(vd, i)) drawPart(SURF2, 0, RoundEven(double(h) / steps * 2 * i), w, RoundEven(double(h) / steps));
    }
}

// The new picture grows by f through one full turn, faster at first because of the square root.
// The offset keeps its middle on the region's middle: for 640 x 480 and f 0.25 the turn is 180
// degrees and the corner is at (400, 300).
void rotate(int32_t w, int32_t h, bool otherWay, double f) {
    double a = 2 * std::numbers::pi * std::sqrt(f);
    if (otherWay) a = -a;
    draw(SURF1, 0, 0);
    const double x = w / 2.0 - w * f * std::cos(a) / 2 - h * f * std::sin(a) / 2;
    const double y = h / 2.0 - h * f * std::cos(a) / 2 + w * f * std::sin(a) / 2;
    draw(SURF2, x, y, f, a * 180 / std::numbers::pi);
}
}  // namespace

TransitionHooks& TRANSITION_HOOKS() {
    // One instance serves all callers. A hook may be empty, so each use tests it first.
    static TransitionHooks hooks;
    return hooks;
}

void TRANSITION_RESET() {
    // Surface ids are forgotten, not freed, and the hooks stay installed.
    TRANS_KIND = 0, TRANS_STEPS = 80, SURF1 = SURF2 = -1;
    g_functions.clear();
    g_names.clear();
    g_playing = false;
}

bool TRANSBUILTINEXISTS(int32_t kind) { return kind >= 1 && kind <= 21; }

bool TRANSFUNCTIONEXISTS(int32_t kind) {
    // Entries of -1 are unused gaps in the table.
    return kind > 0 && kind < static_cast<int32_t>(g_functions.size()) && g_functions[static_cast<size_t>(kind)] >= 0;
}

bool GR_TRANSITION_EXISTS(int32_t kind) { return TRANSBUILTINEXISTS(kind) || TRANSFUNCTIONEXISTS(kind); }

bool GR_TRANSITION_PENDING() { return SURF2 > -1 && !g_playing; }
bool GR_TRANSITION_PLAYING() { return g_playing; }

void GR_TRANSITION_SURFACES_FREED() {
    if (SURF1 < 0 && SURF2 < 0) return;
    SURF1 = SURF2 = -1;
    // During play the kind is kept, since the frame loop still reads it until its last step.
    if (!g_playing) TRANS_KIND = -1;
}

bool GR_TRANSITION_START(int32_t kind) {
    if (SURF1 > -1 || SURF2 > -1) {
        // SURF2 may still be the target, so the target is reset before the surfaces are freed.
        resetTarget();
        freeSurfaces();
    }
    // Stored even when the kind does not exist; GR_TRANSITION_FINISH then just finishes an
    // ordinary frame.
    TRANS_KIND = kind;
    if (!GR_TRANSITION_EXISTS(kind)) return true;
    int32_t w, h;
    region(w, h);
    SURF1 = createSurface(w, h);
    if (SURF1 < 0) {
        SURF1 = -1;
        TRANS_KIND = -1;
        return true;
    }
    setTarget(SURF1);
    // SURF2 is still -1 here, so GR_TRANSITION_PENDING answers false while the old room is drawn.
    if (H().drawRoom) H().drawRoom();
    SURF2 = createSurface(w, h);
    if (SURF2 < 0) {
        SURF2 = -1;
        TRANS_KIND = -1;
        resetTarget();
        freeSurfaces();
        return true;
    }
    setTarget(SURF2);
    return true;
}

// Returns false after playing a transition, otherwise the result of finishing a single frame.
bool GR_TRANSITION_FINISH() {
    if (!GR_TRANSITION_EXISTS(TRANS_KIND) || SURF2 < 0) {
        freeSurfaces();
        return finishFrame();
    }
    g_playing = true;
    resetTarget();
    // Both ends are included: 80 steps make 81 frames, with f from 0 to 1.
    for (int32_t i = 0; i <= TRANS_STEPS; ++i) {
        if (GraphicsLayer* g = frames()) g->D3DStartFrame();
        const double f = double(i) / TRANS_STEPS;
        // The table is asked first, so a function defined under a built-in number replaces that
        // built-in.
        if (TRANSFUNCTIONEXISTS(TRANS_KIND))
            TRANSFUNCTIONPERFORM(TRANS_KIND, f);
        else
            TRANSBUILTINPERFORM(TRANS_KIND, f);
        if (GraphicsLayer* g = frames()) g->TransitionPace();
        finishFrame();
    }
    // Freed while g_playing is still set, so the transition never looks pending again.
    freeSurfaces();
    g_playing = false;
    return false;
}

void TRANSBUILTINPERFORM(int32_t kind, double f) {
    int32_t w, h;
    region(w, h);
    if (GraphicsLayer* g = frames()) g->D3DSetViewArea(0, 0, w, h, 0);
    // Shared by four groups of kinds, each subtracting its first number: kind 7 uses row 1, {-1,
    // 0}.
    static constexpr int32_t kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    if (kind >= 1 && kind <= 4) {
        createDir(w, h, kDirs[kind - 1][0], kDirs[kind - 1][1], f);
    } else if (kind == 5) {
        createCenter(w, h, true, true, f);
    } else if (kind >= 6 && kind <= 9) {
        shiftDir(w, h, kDirs[kind - 6][0], kDirs[kind - 6][1], f);
    } else if (kind >= 10 && kind <= 13) {
        // Turns the fraction back into a step number: 80 steps at f 0.25 give 20.
        createInterlaced(w, h, kDirs[kind - 10][0], kDirs[kind - 10][1], RoundEven(TRANS_STEPS * f), TRANS_STEPS);
    } else if (kind >= 14 && kind <= 17) {
        pushDir(w, h, kDirs[kind - 14][0], kDirs[kind - 14][1], f);
    } else if (kind == 18 || kind == 19) {
        rotate(w, h, kind == 19, f);
    } else if (kind == 20) {
        draw(SURF1, 0, 0);
        draw(SURF2, 0, 0, 1, 0, f);
    } else if (kind == 21) {
        if (GraphicsLayer* g = frames()) g->DrawClear(0);
        // The old picture fades out, then the new one fades in over the cleared screen; f 0.25 and
        // f 0.75 both draw at alpha 0.5.
        if (f <= 0.5)
            draw(SURF1, 0, 0, 1, 0, 1 - 2 * f);
        else
            draw(SURF2, 0, 0, 1, 0, 2 * f - 1);
    }
}

void TRANSFUNCTIONADD(int32_t kind, const std::string& name, int32_t callable) {
    if (kind <= 0 || kind >= 1000000) return;
    if (kind >= static_cast<int32_t>(g_functions.size())) {
        // Grows with room to spare, so kind 100 in an empty table makes 1100 entries. Both vectors
        // must keep the same size, as one index serves both.
        g_functions.resize(static_cast<size_t>(kind) + 1000, -1);
        g_names.resize(static_cast<size_t>(kind) + 1000);
    }
    g_functions[static_cast<size_t>(kind)] = callable;
    g_names[static_cast<size_t>(kind)] = name;
}

bool GR_TRANSITION_DEFINE(int32_t kind, const std::string& name) {
    int32_t id = -1;
    // An unknown name leaves any earlier definition of the kind in place.
    if (!H().functionFind || !H().functionFind(name, id)) return false;
    TRANSFUNCTIONADD(kind, name, id);
    return true;
}

// At least 1, because the frame loop divides by it.
void GR_TRANSITION_SETSTEPS(int32_t steps) { TRANS_STEPS = std::max(1, steps); }
int32_t GR_TRANSITION_GETSTEPS() { return TRANS_STEPS; }

void TRANSFUNCTIONPERFORM(int32_t kind, double f) {
    auto report = [](const std::string& message) {
        // The message is logged even when no errorShow hook is set.
        if (H().errorShow) H().errorShow(message);
        LOG_ERROR(message, "TransFunctionPerform");
    };
    if (!TRANSFUNCTIONEXISTS(kind)) {
        report("Transition Function does not exist.");
        return;
    }
    const int32_t id = g_functions[static_cast<size_t>(kind)];
    if (id < 100000 || !H().callFunction) return;  // a built-in function is not called
    int32_t w, h;
    region(w, h);
    if (!H().callFunction(id, SURF1, SURF2, w, h, f))
        report("ERROR in transition function " + g_names[static_cast<size_t>(kind)] + "\r" +
               (H().errorText ? H().errorText() : std::string()));
}

}  // namespace tarvo
