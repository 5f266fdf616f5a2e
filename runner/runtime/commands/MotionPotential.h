#pragma once
// The unit MOTION_POTENTIAL: steps an instance towards a goal while avoiding
// other instances (straight at it, or by a fan of directions limited by how
// far it may turn in one step, looking ahead), and records a whole such
// journey as a path without moving the instance.
#include <cstdint>

namespace tarvo {

class CINSTANCE;
class CPATH;

// The potential settings (defaults 30, 10, 3, true).
extern double POT_MAXROT;
extern double POT_STEP;
extern double POT_AHEAD;
extern bool POT_ONSPOT;

// A recorded path ends with failure when it reaches this many points (about
// 400 MB of points): a far goal and a tiny step size from game code could
// otherwise ask for more points than any memory holds.
inline constexpr int64_t MOTION_PATH_MAXPOINTS = 16777216;

// Back to the defaults (start of a run, tests).
void MOTION_POTENTIAL_RESET();
// Values below 1 become 1.
void MOTION_POTENTIAL_SETTINGS(double maxrot, double rotstep, double ahead, bool onspot);

// Direction in degrees (0 <= d < 360, counter-clockwise, y down) from the
// first point to the second.
double COMPUTEDIR(double x1, double y1, double x2, double y2);
// The angle between two directions, 0 to 180.
double DIFFDIR(double d1, double d2);
// Whether `instance` placed at (x, y) is free: for object -3 it meets no
// instance (checkAll) or no solid one; otherwise it meets no instance of
// that object (or the instance of that id).
bool TESTFREE(CINSTANCE* instance, double x, double y, int32_t object, bool checkAll);

// True when at the goal. A step one short step from a blocked goal answers
// true without moving.
bool MOTION_LINEAR_STEP(CINSTANCE* instance, double xgoal, double ygoal, double stepsize, int32_t object,
                        bool checkAll);
bool MOTION_POTENTIAL_STEP(CINSTANCE* instance, double xgoal, double ygoal, double stepsize, int32_t object,
                           bool checkAll);
// The recorders write a straight open path from the instance's position and
// put the instance back (position and direction). True when the goal was
// reached; on failure the path holds the points up to where it stopped.
bool MOTION_LINEAR_PATH(CINSTANCE* instance, CPATH* path, double xgoal, double ygoal, double stepsize,
                        int32_t object, bool checkAll);
// Fails when the path grows longer than the distance to the goal times
// `factor`, or when the instance makes no progress for a full turn on the
// spot (one step when it does not turn on the spot).
bool MOTION_POTENTIAL_PATH(CINSTANCE* instance, CPATH* path, double xgoal, double ygoal, double stepsize,
                           double factor, int32_t object, bool checkAll);

}  // namespace tarvo
