/*
 * Moves an instance towards a goal one step at a time, either straight at it or by trying
 * directions ever further from the goal's, and records whole journeys as paths. Both step
 * functions ask TESTFREE before they turn or move the instance. The path functions run the
 * matching step function on the real instance in a loop, collect its positions in a Recorder, hand
 * them to the path and then put the instance back. The POT_ settings are globals shared by all
 * potential steps and paths, so a change affects every later call.
 */
#include "commands/MotionPotential.h"

#include <cmath>
#include <vector>

#include "commands/Commands.h"
#include "instances/Instance.h"
#include "resources/Path.h"

namespace tarvo {

double POT_MAXROT = 30;
double POT_STEP = 10;
double POT_AHEAD = 3;
bool POT_ONSPOT = true;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Tries one step in direction d and takes it only if the turn is within POT_MAXROT and two places
// are free: the look-ahead point and the landing point. With step 4 and POT_AHEAD 3 these lie 12
// and 4 pixels away. On false the direction and position stay as they were, so the caller can try
// the next angle.
bool tryDir(CINSTANCE* inst, double d, double step, int32_t object, bool checkAll) {
    if (DIFFDIR(d, inst->direction) > POT_MAXROT) return false;
    const double c = std::cos(d * kPi / 180), s = std::sin(d * kPi / 180);
    // The sine is subtracted because y grows downwards while angles run counter-clockwise.
    if (!TESTFREE(inst, inst->x + POT_AHEAD * step * c, inst->y - POT_AHEAD * step * s, object, checkAll))
        return false;
    const double nx = inst->x + step * c, ny = inst->y - step * s;
    if (!TESTFREE(inst, nx, ny, object, checkAll)) return false;
    inst->SET_DIRECTION(d);
    inst->SETPOSITION(nx, ny);
    return true;
}

// Collects the recorded points and their length as a straight open path.
struct Recorder {
    std::vector<RWAYPOINT> points;
    double length = 0;
    void add(double x, double y) {
        if (!points.empty()) length += std::hypot(x - points.back().x, y - points.back().y);
        points.push_back(RWAYPOINT {x, y, 100});
    }
    bool full() const { return static_cast<int64_t>(points.size()) >= MOTION_PATH_MAXPOINTS; }
};

}  // namespace

void MOTION_POTENTIAL_RESET() {
    POT_MAXROT = 30;
    POT_STEP = 10;
    POT_AHEAD = 3;
    POT_ONSPOT = true;
}

void MOTION_POTENTIAL_SETTINGS(double maxrot, double rotstep, double ahead, bool onspot) {
    // NaN fails the comparison too and becomes 1.
    POT_MAXROT = maxrot >= 1 ? maxrot : 1;
    // The fan loop in MOTION_POTENTIAL_STEP advances by this value, so the floor of 1 keeps it to
    // at most 180 rounds.
    POT_STEP = rotstep >= 1 ? rotstep : 1;
    POT_AHEAD = ahead >= 1 ? ahead : 1;
    POT_ONSPOT = onspot;
}

double COMPUTEDIR(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) {
        if (dy > 0) return 270;
        if (dy < 0) return 90;
        return 0;
    }
    // From (0, 0) to (3, 4) atan2 gives about 53.13, which becomes 306.87: down and to the right.
    const double a = std::atan2(dy, dx) * 180 / kPi;
    return a > 0 ? 360 - a : -a;
}

double DIFFDIR(double d1, double d2) {
    // fmod in place of repeated additions: the same result, and bounded time
    // for huge or infinite directions (NaN stays NaN and compares false).
    const auto norm = [](double d) {
        d = std::fmod(d, 360.0);
        return d < 0 ? d + 360 : d;
    };
    double diff = std::fabs(norm(d2) - norm(d1));
    // Takes the shorter way round: 350 and 10 differ by 340, which becomes 20.
    if (diff > 180) diff = 360 - diff;
    return diff;
}

bool TESTFREE(CINSTANCE* instance, double x, double y, int32_t object, bool checkAll) {
    // checkAll matters only for COMMAND_ALL; with a given object or id, solid or not makes no
    // difference.
    if (object == COMMAND_ALL) return checkAll ? COMMAND_ISEMPTY(instance, x, y) : COMMAND_ISFREE(instance, x, y);
    return !COMMAND_ISMEETING(instance, object, x, y);
}

bool MOTION_LINEAR_STEP(CINSTANCE* inst, double xgoal, double ygoal, double stepsize, int32_t object,
                        bool checkAll) {
    if (inst == nullptr) return false;
    if (inst->x == xgoal && inst->y == ygoal) return true;
    const double dist = std::hypot(xgoal - inst->x, ygoal - inst->y);
    double tx = xgoal, ty = ygoal;
    bool result = true;
    // Written as a negation so that a NaN distance is not taken for an arrival. With step 5 and a
    // goal 30 right and 40 down, the target is 3 right and 4 down.
    if (!(dist <= stepsize)) {
        tx = inst->x + (xgoal - inst->x) * stepsize / dist;
        ty = inst->y + (ygoal - inst->y) * stepsize / dist;
        result = false;
    }
    if (TESTFREE(inst, tx, ty, object, checkAll)) {
        // The direction must be computed before SETPOSITION, since it starts from the old
        // position.
        inst->SET_DIRECTION(COMPUTEDIR(inst->x, inst->y, tx, ty));
        inst->SETPOSITION(tx, ty);
    }
    return result;
}

bool MOTION_POTENTIAL_STEP(CINSTANCE* inst, double xgoal, double ygoal, double stepsize, int32_t object,
                           bool checkAll) {
    if (inst == nullptr) return false;
    if (inst->x == xgoal && inst->y == ygoal) return true;
    if (std::hypot(xgoal - inst->x, ygoal - inst->y) <= stepsize) {
        if (TESTFREE(inst, xgoal, ygoal, object, checkAll)) {
            inst->SET_DIRECTION(COMPUTEDIR(inst->x, inst->y, xgoal, ygoal));
            inst->SETPOSITION(xgoal, ygoal);
        }
        return true;
    }
    const double g = COMPUTEDIR(inst->x, inst->y, xgoal, ygoal);
    // The angles fan out from the goal direction, g - a before g + a, so the smallest free
    // deviation wins. Facing 0 with the goal at 180 and the default settings, the first angle
    // within the turn limit is 30, at a = 150.
    for (double a = 0; a < 180; a += POT_STEP) {
        if (tryDir(inst, g - a, stepsize, object, checkAll)) return false;
        if (tryDir(inst, g + a, stepsize, object, checkAll)) return false;
    }
    // Turning in place brings other angles within POT_MAXROT for the next call.
    if (POT_ONSPOT) inst->SET_DIRECTION(inst->direction + POT_MAXROT);
    return false;
}

bool MOTION_LINEAR_PATH(CINSTANCE* inst, CPATH* path, double xgoal, double ygoal, double stepsize, int32_t object,
                        bool checkAll) {
    if (inst == nullptr || path == nullptr || !(stepsize > 0)) return false;
    const double x0 = inst->x, y0 = inst->y, dir0 = inst->direction;
    Recorder rec;
    rec.add(inst->x, inst->y);
    bool success = false;
    while (!rec.full()) {
        const double px = inst->x, py = inst->y;
        if (MOTION_LINEAR_STEP(inst, xgoal, ygoal, stepsize, object, checkAll)) {
            success = true;
            break;
        }
        // A blocked straight step would be blocked again in the same way, so one step without
        // movement ends the search.
        if (inst->x == px && inst->y == py) break;
        rec.add(inst->x, inst->y);
    }
    // The loop breaks before it records the last step, so the goal is added here. A goal 10 pixels
    // away with step 4 gives points at 0, 4, 8 and 10.
    if (success) rec.add(xgoal, ygoal);
    path->ASSIGNPOINTS(0, false, std::move(rec.points));
    inst->SETPOSITION(x0, y0);
    inst->SET_DIRECTION(dir0);
    return success;
}

bool MOTION_POTENTIAL_PATH(CINSTANCE* inst, CPATH* path, double xgoal, double ygoal, double stepsize, double factor,
                           int32_t object, bool checkAll) {
    if (inst == nullptr || path == nullptr || !(factor >= 1) || !(stepsize > 0)) return false;
    const double maxlength = std::hypot(xgoal - inst->x, ygoal - inst->y) * factor;
    const double x0 = inst->x, y0 = inst->y, dir0 = inst->direction;
    // An instance that neither moves nor arrives for a whole turn on the spot
    // (one step when it does not turn) will never move: stop there.
    const int64_t stuckLimit = POT_ONSPOT ? static_cast<int64_t>(std::ceil(360 / POT_MAXROT)) + 1 : 1;
    int64_t stuck = 0;
    Recorder rec;
    rec.add(inst->x, inst->y);
    bool success = false;
    while (!rec.full()) {
        const double px = inst->x, py = inst->y;
        if (MOTION_POTENTIAL_STEP(inst, xgoal, ygoal, stepsize, object, checkAll)) {
            success = true;
            break;
        }
        rec.add(inst->x, inst->y);
        // Tested after the point is added, so a path that fails here includes the point that went
        // over the limit.
        if (rec.length > maxlength) break;
        stuck = (inst->x == px && inst->y == py) ? stuck + 1 : 0;
        if (stuck >= stuckLimit) break;
    }
    if (success) rec.add(xgoal, ygoal);
    path->ASSIGNPOINTS(0, false, std::move(rec.points));
    inst->SETPOSITION(x0, y0);
    inst->SET_DIRECTION(dir0);
    return success;
}

}  // namespace tarvo
