// Instance and variable built-ins: existence, counting and finding instances
// of an object (the object and its descendants), motion, parents, and whether
// variables hold values.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

// An integer id or an instance value: a live instance; an object value: the
// object has instances; false for every other type.
bool Builtin_instance_exists(ValueHandle* value);
int32_t Builtin_instance_number(ObjectVariableTable* object);
// The n-th instance (from 0; a negative n gives the first) as an instance
// value; the integer 0 when there is none.
void Builtin_instance_find(ValueHandle& result, ObjectVariableTable* object, int32_t n);
// The instance nearest to (x, y), the first of equally near ones; the integer
// 0 for a null object or no instances.
void Builtin_instance_nearest(ValueHandle& result, double x, double y, ObjectVariableTable* object);
// Adds the motion (direction in degrees) to self's hspeed and vspeed.
void Builtin_motion_add(ValueHandle* self, ValueHandle* other, double direction, double speed);
// Undefined when the value designates no object; else an object value of
// its parent (null for an object without one).
void Builtin_object_get_parent(ValueHandle& result, ValueHandle* value);
// False for slots outside 0..784.
bool Builtin_variable_global_exists(int32_t slot);
// Asking makes the variable's holder exist, undefined, when it did not.
bool Builtin_variable_local_exists(InstanceVariableTable* self, InstanceVariableTable* other, int32_t variable);

}  // namespace vrt
