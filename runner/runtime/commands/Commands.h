#pragma once
// The unit RUN_COMMAND: what built-ins and actions ask of and do to the
// instances of the running room (RUN_ROOM). Every command works on the
// room's active instances and skips those marked for removal; without a
// running room the queries find nothing and the place tests find the place
// free.
//
// Object arguments: -3 all instances; 100000 and above one instance by id;
// any other value an object with its descendants (negative values and
// objects outside the list find nothing).
#include <cstdint>

namespace tarvo {

class CINSTANCE;

inline constexpr int32_t COMMAND_ALL = -3;

// The first candidate whose mask meets the shape (notme: never self).
CINSTANCE* COMMAND_COLLISIONPOINT(CINSTANCE* self, double x, double y, int32_t obj, bool precise, bool notme);
CINSTANCE* COMMAND_COLLISIONRECTANGLE(CINSTANCE* self, double x1, double y1, double x2, double y2, int32_t obj,
                                      bool precise, bool notme);
CINSTANCE* COMMAND_COLLISIONELLIPSE(CINSTANCE* self, double x1, double y1, double x2, double y2, int32_t obj,
                                    bool precise, bool notme);
CINSTANCE* COMMAND_COLLISIONLINE(CINSTANCE* self, double x1, double y1, double x2, double y2, int32_t obj,
                                 bool precise, bool notme);

int32_t COMMAND_INSTANCENUMBER(int32_t obj);
// The first candidate that covers the point (precise test).
CINSTANCE* COMMAND_INSTANCEPOSITION(double x, double y, int32_t obj);
bool COMMAND_OBJECTAT(double x, double y, int32_t obj);
// By squared distance of the instance's position from (x, y); the first of
// equals wins. They take -3 and objects only: an instance id finds nothing.
// Nearest never returns an instance 100000 pixels away or further.
CINSTANCE* COMMAND_INSTANCENEAREST(double x, double y, int32_t obj);
CINSTANCE* COMMAND_INSTANCEFURTHEST(double x, double y, int32_t obj);

// Place tests: self stands at (x, y) for the test and is always put back
// (SETPOSITION twice, even when nothing is hit).
CINSTANCE* COMMAND_INSTANCEPLACE(CINSTANCE* self, double x, double y, int32_t obj);
bool COMMAND_ISMEETING(CINSTANCE* self, int32_t obj, double x, double y);
// No instance at all is met / no solid instance is met.
bool COMMAND_ISEMPTY(CINSTANCE* self, double x, double y);
bool COMMAND_ISFREE(CINSTANCE* self, double x, double y);

// Motion. `all` chooses the place test: COMMAND_ISEMPTY when true,
// COMMAND_ISFREE when false.
void COMMAND_SNAP(CINSTANCE* self, double hsnap, double vsnap);
void COMMAND_WRAP(CINSTANCE* self, bool horizontal, bool vertical);
void COMMAND_MOVETOWARDS(CINSTANCE* self, double x, double y, double speed);
// Steps of one pixel in `direction`, at most round(maxdist) of them (1000
// when maxdist is not above 0).
void COMMAND_MOVECONTACT(CINSTANCE* self, double direction, double maxdist, bool all);
void COMMAND_MOVEOUTSIDE(CINSTANCE* self, double direction, double maxdist, bool all);
// advanced: the direction is searched in a fan of 10-degree steps around
// the current one; otherwise the speeds are reversed per blocked axis.
void COMMAND_BOUNCE(CINSTANCE* self, bool advanced, bool all);

// Creation and removal. Events run at once, inside the command; removed
// instances are only marked (the step removes them at its end).
CINSTANCE* COMMAND_CREATE(int32_t obj, double x, double y);
void COMMAND_DESTROY(CINSTANCE* inst);
// The new instance keeps inst's id and position; inst is marked.
void COMMAND_CHANGE(CINSTANCE* inst, int32_t obj, bool perform);
void COMMAND_DESTROYAT(double x, double y);
void COMMAND_CHANGEAT(double x, double y, int32_t obj, bool perform);
void COMMAND_SETSPRITE(CINSTANCE* inst, int32_t sprite);

}  // namespace tarvo
