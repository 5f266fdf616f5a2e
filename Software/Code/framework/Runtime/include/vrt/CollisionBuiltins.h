// Built-ins of collision and movement, paths and motion-planning grids, as
// the compiled game calls them (self and other as instance values, numbers
// as reals, truth values as bytes, objects as their ObjectVariableTable).
#pragma once

#include <cstdint>

#include "vrt/PathGrid.h"
#include "vrt/Value.h"

namespace vrt {

class ObjectVariableTable;
class InstanceVariableTable;

bool Builtin_place_meeting(ValueHandle* self, ValueHandle* other, double x, double y, ValueHandle* obj);
// Self placed at (x, y) against the objects objects[0..count) in turn (a
// negative index names none), as Builtin_place_meeting with each object
// value would be asked until one answers true: the position of the first
// that self would touch, or count when none (also without self's body or
// the collision manager). See CollisionManager::PlaceMeetingFirst.
int32_t PlaceMeetingFirst(InstanceVariableTable* self, double x, double y, const int32_t* objects, int32_t count);
// Self walked from (x, y) in `steps` steps of (dx, dy) and placed at each
// point against the objects in turn (as PlaceMeetingFirst), until one would
// be touched: the number of that point, from 1, or 0 when none was (also
// without self's body or the collision manager). Self's record is put back
// at (x, y). See CollisionManager::PlaceMeetingAlongLine.
int32_t PlaceMeetingAlongLine(InstanceVariableTable* self, double x, double y, double dx, double dy, int32_t steps,
                              const int32_t* objects, int32_t count);
bool Builtin_place_free(ValueHandle* self, ValueHandle* other, double x, double y);
void Builtin_move_contact_all(ValueHandle* self, ValueHandle* other, double direction, double maxdist);
void Builtin_move_contact_solid(ValueHandle* self, ValueHandle* other, double direction, double maxdist);
void Builtin_move_outside_solid(ValueHandle* self, ValueHandle* other, double direction, double maxdist);
void Builtin_move_outside_all(ValueHandle* self, ValueHandle* other, double direction, double maxdist);
void Builtin_move_bounce_all(ValueHandle* self, ValueHandle* other, uint8_t advanced);
void Builtin_move_bounce_solid(ValueHandle* self, ValueHandle* other, uint8_t advanced);
bool Builtin_collision_line(ValueHandle* self, ValueHandle* other, double x1, double y1, double x2, double y2,
                            ObjectVariableTable* obj, uint8_t prec, uint8_t notme);
// Line of sight from self to (x2, y2): result 0 clear, 1 a solid instance
// blocks, 2 only instances of the five table objects were crossed.
void CastCollisionLine(ValueHandle* result, InstanceVariableTable* self, InstanceVariableTable* other,
                       ValueHandle* x2, ValueHandle* y2, ValueHandle* step);

void Builtin_path_add(ValueHandle* result);
void Builtin_path_start(ValueHandle* self, ValueHandle* other, ValueHandle* path, double speed, double endAction,
                        uint8_t absolute);
void Builtin_path_end(ValueHandle* self, ValueHandle* other);
bool Builtin_path_exists(PathValue* path);
double Builtin_path_get_length(PathValue* path);
void EmptyBuiltin05(PathValue* path, int32_t value);
void EmptyBuiltin06(PathValue* path, int32_t value);
void EmptyBuiltin07(PathValue* path, int32_t value);

void Builtin_mp_grid_create(ValueHandle* result, int32_t left, int32_t top, int32_t columns, int32_t rows,
                            int32_t cellWidth, int32_t cellHeight);
void Builtin_mp_grid_add_instances(MotionGrid* grid, ValueHandle* obj, uint8_t prec);
bool Builtin_mp_grid_path(MotionGrid* grid, PathValue* path, double xs, double ys, double xg, double yg,
                          uint8_t allowDiagonal);

}  // namespace vrt
