/*
 * Script functions for paths and motion grids. Starting or ending a path just writes the
 * instance's path variables; the step pass reads them and does the moving. The grid functions
 * create a grid, mark the cells of instances in it and search it for a route that is written into
 * a path. Missing arguments make a call do nothing, or return false or 0.
 */
#include <cstdint>

#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/MotionGrid.h"
#include "vrt/ObjectTable.h"
#include "vrt/Paths.h"

namespace vrt {

namespace {
InstanceVariableTable* InstanceOf(ValueHandle* h) {
    // Null for a missing handle as well as for a value that designates no instance, so callers
    // need one test.
    return (h != nullptr && h->value != nullptr) ? h->value->ToInstance() : nullptr;
}

void AddInstance(MotionGrid& grid, InstanceVariableTable* table) {
    if (table != nullptr) MotionGridAddInstanceCells(grid, table->GetRecord());
}
}  // namespace

void Builtin_path_add(ValueHandle* result) {
    if (result == nullptr) return;
    // The result is first made a fresh undefined value and then assigned, so there is a value to
    // assign into.
    MakeEmptyValue(*result, kUndefined);
    ScriptValue path(new PathValue());
    result->value->Assign(path);
}

void Builtin_path_start(ValueHandle* self, ValueHandle*, ValueHandle* path, double speed, double, uint8_t) {
    InstanceVariableTable* t = InstanceOf(self);
    if (t == nullptr) return;
    // Without a path value the old path_index stays, but speed and position are still set anew.
    if (path != nullptr && path->value != nullptr) InstanceVariableHolder(t, kVarPathIndex).value->Assign(*path->value);
    InstanceVariableHolder(t, kVarPathSpeed).value->AssignReal(speed);
    InstanceVariableHolder(t, kVarPathPosition).value->AssignInt(0);
}

void Builtin_path_end(ValueHandle* self, ValueHandle*) {
    InstanceVariableTable* t = InstanceOf(self);
    if (t == nullptr) return;
    // The cast selects the constructor that takes a path; the stored value then holds no path, and
    // the step pass stops following.
    ScriptValue none(static_cast<PathValue*>(nullptr));
    InstanceVariableHolder(t, kVarPathIndex).value->Assign(none);
    InstanceVariableHolder(t, kVarPathSpeed).value->AssignInt(0);
    InstanceVariableHolder(t, kVarPathPosition).value->AssignInt(0);
}

bool Builtin_path_exists(PathValue* path) { return path != nullptr; }

double Builtin_path_get_length(PathValue* path) { return path != nullptr ? PathGetLength(*path) : 0.0; }

void EmptyBuiltin05(PathValue*, int32_t) {}
void EmptyBuiltin06(PathValue*, int32_t) {}
void EmptyBuiltin07(PathValue*, int32_t) {}

void Builtin_mp_grid_create(ValueHandle* result, int32_t left, int32_t top, int32_t columns, int32_t rows,
                            int32_t cellWidth, int32_t cellHeight) {
    if (result == nullptr) return;
    MakeEmptyValue(*result, kUndefined);
    ScriptValue grid(CreateMotionGrid(left, top, columns, rows, cellWidth, cellHeight));
    result->value->Assign(grid);
}

void Builtin_mp_grid_add_instances(MotionGrid* grid, ValueHandle* obj, uint8_t) {
    if (grid == nullptr || obj == nullptr || obj->value == nullptr) return;
    const int32_t type = obj->value->GetType();
    // An object stands for all instances in its list; an instance or an integer stands for one.
    // Other types add nothing.
    if (type == kObject) {
        ObjectVariableTable* object = obj->value->ToObjectTable();
        if (object == nullptr) return;
        for (InstanceList::Node* n = object->Instances().Begin(); n != object->Instances().End(); n = n->next) {
            AddInstance(*grid, n->table);
        }
    } else if (type == kInstance || type == kInteger) {
        AddInstance(*grid, obj->value->ToInstance());
    }
}

bool Builtin_mp_grid_path(MotionGrid* grid, PathValue* path, double xs, double ys, double xg, double yg, uint8_t) {
    // False covers missing arguments as well as a search that reports no route.
    if (grid == nullptr || path == nullptr) return false;
    return MotionGridFindPath(*grid, *path, xs, ys, xg, yg);
}

}  // namespace vrt
