/*
 * Gives scripts stacks, queues, lists, maps, priority queues and grids, named by whole-number ids.
 * Each kind has its own table, which owns the structures and hands out the lowest free id. A
 * script call enters through routine, which passes the arguments to a body; the body looks the
 * structure up by its first argument, reports a missing one once and otherwise calls a method on
 * it. The bodies are templates or macro-made functions, tied to script names by the row table at
 * the end. Other code reaches the same tables through the DS_ lookups, and DS_RESET_ALL empties
 * them together.
 */
#include "functions/FunctionDataStructures.h"

#include <memory>
#include <string>
#include <vector>

#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "support/DataStructures.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"

namespace tarvo {
namespace {

// One kind's structures by id: `count` ids handed out so far, the entries
// growing 16 at a time; an empty entry is a free id.
template <class T> struct DsTable {
    // Owns the structures. Growing the vector moves only the owning pointers, so a structure's
    // address stays the same while other ids are created. The vector may be longer than count; the
    // entries past it are empty spares.
    std::vector<std::unique_ptr<T>> entries;
    // Grows when no earlier id is free and falls back only in reset: destroying the highest id
    // leaves count as it is.
    int32_t count = 0;

    // Null covers a negative id, one never handed out and one whose structure was destroyed, so
    // callers need a single test.
    T* get(int32_t id) const {
        return id >= 0 && id < count ? entries[static_cast<size_t>(id)].get() : nullptr;
    }
    // Takes ownership and returns the id. The structure exists before the call, so a failed
    // construction never touches the table.
    int32_t create(std::unique_ptr<T> structure) {
        // Searches from 0 for the first empty entry, so ids are reused: with 0, 1 and 2 handed out
        // and 1 destroyed, the next id is 1. The cost grows with the number of ids in use.
        int32_t id = 0;
        while (id < count && entries[static_cast<size_t>(id)]) ++id;
        // Reached when every id below count is taken, including the first call, where count is 0.
        if (id == count) {
            // Grows when count has caught up with the size: at count 16 and size 16 the vector
            // becomes 32 long. The resize comes before the increment, so if it throws, count still
            // matches the entries.
            if (static_cast<int64_t>(entries.size()) <= count) entries.resize(static_cast<size_t>(count) + 16);
            ++count;
        }
        // Nothing after the resize can fail, so the id is taken and filled together.
        entries[static_cast<size_t>(id)] = std::move(structure);
        return id;
    }
    // Does no range test; the caller must have found the structure under this id first. The
    // emptied entry makes the id free for the next create.
    void destroy(int32_t id) { entries[static_cast<size_t>(id)].reset(); }
    // Frees every structure of the kind and starts the ids at 0 again, which destroy alone does
    // not do.
    void reset() {
        entries.clear();
        count = 0;
    }
};

// Constant-initialised, so a lookup reads it without a guard.
template <class T> DsTable<T> gTable;
// One table for each type, so the ids of different kinds are independent: stack 0 and list 0 can
// exist side by side.
template <class T> DsTable<T>& table() { return gTable<T>; }

// The structure named by the argument, or null after the one report.
template <class T> T* find(const RVALUE& idArgument) {
    // Script numbers are reals, so the id is rounded before the lookup. dsDestroy must round in
    // the same way to hit the same entry.
    T* structure = table<T>().get(rounded(idArgument));
    // The only place that reports a missing structure; callers just test for null, and a second
    // report there would double the message.
    if (!structure) ERROR_SHOW_ACTION(DS_MISSING_MESSAGE, false);
    return structure;
}

// Runs a routine body. Storage that cannot be allocated (std::bad_alloc,
// std::length_error) and a text that cannot be read (DsTextError) leave the
// built-in, for the runner's step and main loop to deal with.
using Body = RVALUE (*)(RVALUE* a);
// Adapts a body, which needs only the arguments, to the signature the row table wants. The body is
// a template parameter, so each one yields its own plain function that can stand in a constant
// table.
template <Body F> RVALUE routine(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return F(a); }

// Calls `f` on the structure of the first argument; real 0 after a report.
template <class T, class F> RVALUE with(const RVALUE* a, F&& f) {
    // The callable runs only on a structure that was found, so the lambdas below can take a
    // reference and need no null test.
    T* s = find<T>(a[0]);
    return s ? f(*s) : none();
}

// These overloads give the kinds one name for their size, as the queue calls its method GETSIZE
// and the others COUNT. Grids have none: they offer width and height instead, and dsSize is not
// registered for them.
int32_t sizeOf(const CDS_STACK& s) { return s.COUNT(); }
int32_t sizeOf(const CDS_QUEUE& s) { return s.GETSIZE(); }
int32_t sizeOf(const CDS_LIST& s) { return s.COUNT(); }
int32_t sizeOf(const CDS_MAP& s) { return s.COUNT(); }
int32_t sizeOf(const CDS_PRIORITY& s) { return s.COUNT(); }

// ---- Built-ins shared by every kind ------------------------------------------

template <class T> RVALUE dsCreate(RVALUE*) { return real(table<T>().create(std::make_unique<T>())); }

// The id stays valid until this call and may be handed out again by the next create of the same
// kind, so a script that keeps an old id can then reach a different structure.
template <class T> RVALUE dsDestroy(RVALUE* a) {
    // The lookup both reports a missing id and meets the precondition of destroy, which indexes
    // without a test.
    if (find<T>(a[0])) table<T>().destroy(rounded(a[0]));
    return none();
}

template <class T> RVALUE dsClear(RVALUE* a) {
    // Empties the structure but keeps it and its id, unlike dsDestroy. Grids use F_DSGRIDCLEAR
    // instead, which takes a value.
    return with<T>(a, [](T& s) {
        s.CLEAR();
        return none();
    });
}

// The target is tested first; a copy never creates it.
template <class T> RVALUE dsCopy(RVALUE* a) {
    // Uses find directly and not with, because two structures are needed and the return in between
    // keeps it to one report when both are missing.
    T* target = find<T>(a[0]);
    if (!target) return none();
    // Both ids are looked up in the same table, so only structures of one kind can be copied to
    // each other. If the ids are equal, ASSIGN receives the target itself.
    if (T* source = find<T>(a[1])) target->ASSIGN(source);
    return none();
}

template <class T> RVALUE dsSize(RVALUE* a) {
    // A missing structure also gives 0, after the report, so the number alone does not tell it
    // from an empty one.
    return with<T>(a, [](T& s) { return real(sizeOf(s)); });
}

template <class T> RVALUE dsEmpty(RVALUE* a) {
    // A missing structure gives 0 here, the same answer as one that holds something.
    return with<T>(a, [](T& s) { return real(s.EMPTY() ? 1 : 0); });
}

template <class T> RVALUE dsWrite(RVALUE* a) {
    // Gives a string on success but the real 0 when the structure is missing.
    return with<T>(a, [](T& s) { return RVALUE::String(s.WRITETOSTRING()); });
}

// The success flag is dropped: a text of another kind changes nothing.
template <class T> RVALUE dsRead(RVALUE* a) {
    // The lambda captures the argument pointer by value and runs before with returns, so the
    // arguments are still alive. A DsTextError thrown while reading passes through to the caller.
    return with<T>(a, [a](T& s) {
        s.READFROMSTRING(a[1].str);
        return none();
    });
}

// A built-in that calls one method of the structure named by its first
// argument; the body sees the structure as `s` and the arguments as `a`.
#define KX_DS_METHOD(T, NAME, ...)                                                    \
    RVALUE NAME(RVALUE* a) {                                                          \
        return with<T>(a, [a](T & s) -> RVALUE { static_cast<void>(a); __VA_ARGS__; }); \
    }

// ---- Precision -------------------------------------------------------------

RVALUE F_DSSETPRECISION(RVALUE* a) {
    // Takes no id: the precision is one setting and does not belong to a single structure.
    DS_SETPRECISION(a[0].real);
    return none();
}

// ---- Stacks ----------------------------------------------------------------

KX_DS_METHOD(CDS_STACK, F_DSSTACKPUSH, s.PUSH(a[1]); return none())
KX_DS_METHOD(CDS_STACK, F_DSSTACKPOP, return s.POP())
KX_DS_METHOD(CDS_STACK, F_DSSTACKTOP, return s.TOP())

// ---- Queues ----------------------------------------------------------------

KX_DS_METHOD(CDS_QUEUE, F_DSQUEUEENQUEUE, s.ENQUEUE(a[1]); return none())
KX_DS_METHOD(CDS_QUEUE, F_DSQUEUEDEQUEUE, return s.DEQUEUE())
KX_DS_METHOD(CDS_QUEUE, F_DSQUEUEHEAD, return s.HEAD())
KX_DS_METHOD(CDS_QUEUE, F_DSQUEUETAIL, return s.TAIL())

// ---- Lists -----------------------------------------------------------------

KX_DS_METHOD(CDS_LIST, F_DSLISTADD, s.ADD(a[1]); return none())
KX_DS_METHOD(CDS_LIST, F_DSLISTINSERT, s.INSERT(rounded(a[1]), a[2]); return none())
KX_DS_METHOD(CDS_LIST, F_DSLISTREPLACE, s.REPLACE(rounded(a[1]), a[2]); return none())
KX_DS_METHOD(CDS_LIST, F_DSLISTDELETE, s.DELETE(rounded(a[1])); return none())
KX_DS_METHOD(CDS_LIST, F_DSLISTFINDINDEX, return real(s.FIND(a[1])))
KX_DS_METHOD(CDS_LIST, F_DSLISTFINDVALUE, return s.GETVALUE(rounded(a[1])))
// The flag is true from 0.5 up, as the language's truth; NaN sorts descending.
KX_DS_METHOD(CDS_LIST, F_DSLISTSORT, s.SORT(a[1].real >= 0.5); return none())
KX_DS_METHOD(CDS_LIST, F_DSLISTSHUFFLE, s.SHUFFLE(); return none())

// ---- Maps ------------------------------------------------------------------

KX_DS_METHOD(CDS_MAP, F_DSMAPADD, s.ADD(a[1], a[2]); return none())
KX_DS_METHOD(CDS_MAP, F_DSMAPREPLACE, s.REPLACE(a[1], a[2]); return none())
KX_DS_METHOD(CDS_MAP, F_DSMAPDELETE, s.DELETE(a[1]); return none())
KX_DS_METHOD(CDS_MAP, F_DSMAPEXISTS, return real(s.EXISTS(a[1]) ? 1 : 0))
KX_DS_METHOD(CDS_MAP, F_DSMAPFINDVALUE, return s.FIND(a[1]))
KX_DS_METHOD(CDS_MAP, F_DSMAPFINDPREVIOUS, return s.FINDPREVIOUS(a[1]))
KX_DS_METHOD(CDS_MAP, F_DSMAPFINDNEXT, return s.FINDNEXT(a[1]))
KX_DS_METHOD(CDS_MAP, F_DSMAPFINDFIRST, return s.FINDFIRST())
KX_DS_METHOD(CDS_MAP, F_DSMAPFINDLAST, return s.FINDLAST())

// ---- Priority queues ---------------------------------------------------------

KX_DS_METHOD(CDS_PRIORITY, F_DSPRIORITYADD, s.ADD(a[1], a[2]); return none())
KX_DS_METHOD(CDS_PRIORITY, F_DSPRIORITYCHANGEPRIORITY, s.CHANGE(a[1], a[2]); return none())
KX_DS_METHOD(CDS_PRIORITY, F_DSPRIORITYFINDPRIORITY, return s.FIND(a[1]))
KX_DS_METHOD(CDS_PRIORITY, F_DSPRIORITYDELETEVALUE, s.DELETE(a[1]); return none())
KX_DS_METHOD(CDS_PRIORITY, F_DSPRIORITYDELETEMIN, return s.DELETEMIN())
KX_DS_METHOD(CDS_PRIORITY, F_DSPRIORITYFINDMIN, return s.FINDMIN())
KX_DS_METHOD(CDS_PRIORITY, F_DSPRIORITYDELETEMAX, return s.DELETEMAX())
KX_DS_METHOD(CDS_PRIORITY, F_DSPRIORITYFINDMAX, return s.FINDMAX())

// ---- Grids -----------------------------------------------------------------

RVALUE F_DSGRIDCREATE(RVALUE* a) {
    // The grid is made before its id is taken: a size that cannot be
    // allocated leaves every id free, as an id taken first would be again.
    auto grid = std::make_unique<CDS_GRID>(rounded(a[0]), rounded(a[1]));
    // Ownership moves into the table; the script receives only the id, as a real.
    return real(table<CDS_GRID>().create(std::move(grid)));
}

// Width and height give 0 after the report.
KX_DS_METHOD(CDS_GRID, F_DSGRIDWIDTH, return real(s.WIDTH()))
KX_DS_METHOD(CDS_GRID, F_DSGRIDHEIGHT, return real(s.HEIGHT()))
KX_DS_METHOD(CDS_GRID, F_DSGRIDRESIZE, s.RESIZE(rounded(a[1]), rounded(a[2])); return none())
KX_DS_METHOD(CDS_GRID, F_DSGRIDCLEAR, s.CLEAR(a[1]); return none())
KX_DS_METHOD(CDS_GRID, F_DSGRIDGET, return s.GET_CELL(rounded(a[1]), rounded(a[2])))
KX_DS_METHOD(CDS_GRID, F_DSGRIDSHUFFLE, s.SHUFFLE(); return none())

template <int32_t Operation> RVALUE dsGridCell(RVALUE* a) {
    // The operation is a template parameter, so one body serves set, add and multiply, and each
    // gets its own function for the row table. The cell position is rounded, while the operand is
    // passed as the whole value.
    return with<CDS_GRID>(a, [a](CDS_GRID& s) {
        s.CELL_OPERATION(Operation, rounded(a[1]), rounded(a[2]), a[3]);
        return none();
    });
}

template <int32_t Operation> RVALUE dsGridRegion(RVALUE* a) {
    return with<CDS_GRID>(a, [a](CDS_GRID& s) {
        // The four bounds of the region are rounded to cells and the operand follows in a[5],
        // hence 6 arguments in the rows.
        s.REGION_OPERATION(Operation, rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4]), a[5]);
        return none();
    });
}

template <int32_t Operation> RVALUE dsGridDisk(RVALUE* a) {
    return with<CDS_GRID>(a, [a](CDS_GRID& s) {
        // The centre and the radius stay real, unlike the cell and region forms, so a disk can be
        // centred between cells. The operand is a[4].
        s.DISK_OPERATION(Operation, a[1].real, a[2].real, a[3].real, a[4]);
        return none();
    });
}

// Target first, then source: at most one report.
template <int32_t Operation> RVALUE dsGridGridRegion(RVALUE* a) {
    // The target's id comes first in the arguments, and a missing target returns before the source
    // is looked up.
    CDS_GRID* target = find<CDS_GRID>(a[0]);
    if (!target) return none();
    // The six numbers after the two ids are all rounded, since they name cells. Both ids may name
    // one grid, in which case source and target are the same object.
    if (CDS_GRID* source = find<CDS_GRID>(a[1]))
        target->GRID_OPERATION(Operation, *source, rounded(a[2]), rounded(a[3]), rounded(a[4]), rounded(a[5]), rounded(a[6]),
                               rounded(a[7]));
    return none();
}

using RectQuery = RVALUE (CDS_GRID::*)(int32_t, int32_t, int32_t, int32_t) const;
using DiskQuery = RVALUE (CDS_GRID::*)(double, double, double) const;
using RectSearch = RVALUE (CDS_GRID::*)(int32_t, int32_t, int32_t, int32_t, const RVALUE&) const;
using DiskSearch = RVALUE (CDS_GRID::*)(double, double, double, const RVALUE&) const;

template <RectQuery Q> RVALUE dsGridRect(RVALUE* a) {
    // The query is a member function pointer fixed at compile time, so sum, max, min and mean
    // share this body. The brackets around s.*Q are needed because a call binds tighter than the
    // member pointer operator.
    return with<CDS_GRID>(a, [a](CDS_GRID& s) { return (s.*Q)(rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4])); });
}
template <DiskQuery Q> RVALUE dsGridDiskQuery(RVALUE* a) {
    // The disk form of the body above: three reals go through unrounded, to match the DiskQuery
    // signature.
    return with<CDS_GRID>(a, [a](CDS_GRID& s) { return (s.*Q)(a[1].real, a[2].real, a[3].real); });
}
template <RectSearch Q> RVALUE dsGridRectSearch(RVALUE* a) {
    // Like dsGridRect with a sought value added. a[5] is passed as a whole value, so both its kind
    // and its content reach the comparison.
    return with<CDS_GRID>(a,
                          [a](CDS_GRID& s) { return (s.*Q)(rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4]), a[5]); });
}
template <DiskSearch Q> RVALUE dsGridDiskSearch(RVALUE* a) {
    // The sought value is a[4] here, one place earlier than in the rectangle form, because a disk
    // takes three numbers and a rectangle four.
    return with<CDS_GRID>(a, [a](CDS_GRID& s) { return (s.*Q)(a[1].real, a[2].real, a[3].real, a[4]); });
}

// ---- Registration ------------------------------------------------------------

// clang-format off
constexpr FunctionRow kRows[] = {
    {"ds_set_precision", routine<F_DSSETPRECISION>, 1},

    {"ds_stack_create", routine<dsCreate<CDS_STACK>>, 0},
    {"ds_stack_destroy", routine<dsDestroy<CDS_STACK>>, 1},
    {"ds_stack_clear", routine<dsClear<CDS_STACK>>, 1},
    {"ds_stack_copy", routine<dsCopy<CDS_STACK>>, 2},
    {"ds_stack_size", routine<dsSize<CDS_STACK>>, 1},
    {"ds_stack_empty", routine<dsEmpty<CDS_STACK>>, 1},
    {"ds_stack_push", routine<F_DSSTACKPUSH>, 2},
    {"ds_stack_pop", routine<F_DSSTACKPOP>, 1},
    {"ds_stack_top", routine<F_DSSTACKTOP>, 1},
    {"ds_stack_write", routine<dsWrite<CDS_STACK>>, 1},
    {"ds_stack_read", routine<dsRead<CDS_STACK>>, 2},

    {"ds_queue_create", routine<dsCreate<CDS_QUEUE>>, 0},
    {"ds_queue_destroy", routine<dsDestroy<CDS_QUEUE>>, 1},
    {"ds_queue_clear", routine<dsClear<CDS_QUEUE>>, 1},
    {"ds_queue_copy", routine<dsCopy<CDS_QUEUE>>, 2},
    {"ds_queue_size", routine<dsSize<CDS_QUEUE>>, 1},
    {"ds_queue_empty", routine<dsEmpty<CDS_QUEUE>>, 1},
    {"ds_queue_enqueue", routine<F_DSQUEUEENQUEUE>, 2},
    {"ds_queue_dequeue", routine<F_DSQUEUEDEQUEUE>, 1},
    {"ds_queue_head", routine<F_DSQUEUEHEAD>, 1},
    {"ds_queue_tail", routine<F_DSQUEUETAIL>, 1},
    {"ds_queue_write", routine<dsWrite<CDS_QUEUE>>, 1},
    {"ds_queue_read", routine<dsRead<CDS_QUEUE>>, 2},

    {"ds_list_create", routine<dsCreate<CDS_LIST>>, 0},
    {"ds_list_destroy", routine<dsDestroy<CDS_LIST>>, 1},
    {"ds_list_clear", routine<dsClear<CDS_LIST>>, 1},
    {"ds_list_copy", routine<dsCopy<CDS_LIST>>, 2},
    {"ds_list_size", routine<dsSize<CDS_LIST>>, 1},
    {"ds_list_empty", routine<dsEmpty<CDS_LIST>>, 1},
    {"ds_list_add", routine<F_DSLISTADD>, 2},
    {"ds_list_insert", routine<F_DSLISTINSERT>, 3},
    {"ds_list_replace", routine<F_DSLISTREPLACE>, 3},
    {"ds_list_delete", routine<F_DSLISTDELETE>, 2},
    {"ds_list_find_index", routine<F_DSLISTFINDINDEX>, 2},
    {"ds_list_find_value", routine<F_DSLISTFINDVALUE>, 2},
    {"ds_list_sort", routine<F_DSLISTSORT>, 2},
    {"ds_list_shuffle", routine<F_DSLISTSHUFFLE>, 1},
    {"ds_list_write", routine<dsWrite<CDS_LIST>>, 1},
    {"ds_list_read", routine<dsRead<CDS_LIST>>, 2},

    {"ds_map_create", routine<dsCreate<CDS_MAP>>, 0},
    {"ds_map_destroy", routine<dsDestroy<CDS_MAP>>, 1},
    {"ds_map_clear", routine<dsClear<CDS_MAP>>, 1},
    {"ds_map_copy", routine<dsCopy<CDS_MAP>>, 2},
    {"ds_map_size", routine<dsSize<CDS_MAP>>, 1},
    {"ds_map_empty", routine<dsEmpty<CDS_MAP>>, 1},
    {"ds_map_add", routine<F_DSMAPADD>, 3},
    {"ds_map_replace", routine<F_DSMAPREPLACE>, 3},
    {"ds_map_delete", routine<F_DSMAPDELETE>, 2},
    {"ds_map_exists", routine<F_DSMAPEXISTS>, 2},
    {"ds_map_find_value", routine<F_DSMAPFINDVALUE>, 2},
    {"ds_map_find_previous", routine<F_DSMAPFINDPREVIOUS>, 2},
    {"ds_map_find_next", routine<F_DSMAPFINDNEXT>, 2},
    {"ds_map_find_first", routine<F_DSMAPFINDFIRST>, 1},
    {"ds_map_find_last", routine<F_DSMAPFINDLAST>, 1},
    {"ds_map_write", routine<dsWrite<CDS_MAP>>, 1},
    {"ds_map_read", routine<dsRead<CDS_MAP>>, 2},

    {"ds_priority_create", routine<dsCreate<CDS_PRIORITY>>, 0},
    {"ds_priority_destroy", routine<dsDestroy<CDS_PRIORITY>>, 1},
    {"ds_priority_clear", routine<dsClear<CDS_PRIORITY>>, 1},
    {"ds_priority_copy", routine<dsCopy<CDS_PRIORITY>>, 2},
    {"ds_priority_size", routine<dsSize<CDS_PRIORITY>>, 1},
    {"ds_priority_empty", routine<dsEmpty<CDS_PRIORITY>>, 1},
    {"ds_priority_add", routine<F_DSPRIORITYADD>, 3},
    {"ds_priority_change_priority", routine<F_DSPRIORITYCHANGEPRIORITY>, 3},
    {"ds_priority_find_priority", routine<F_DSPRIORITYFINDPRIORITY>, 2},
    {"ds_priority_delete_value", routine<F_DSPRIORITYDELETEVALUE>, 2},
    {"ds_priority_delete_min", routine<F_DSPRIORITYDELETEMIN>, 1},
    {"ds_priority_find_min", routine<F_DSPRIORITYFINDMIN>, 1},
    {"ds_priority_delete_max", routine<F_DSPRIORITYDELETEMAX>, 1},
    {"ds_priority_find_max", routine<F_DSPRIORITYFINDMAX>, 1},
    {"ds_priority_write", routine<dsWrite<CDS_PRIORITY>>, 1},
    {"ds_priority_read", routine<dsRead<CDS_PRIORITY>>, 2},

    {"ds_grid_create", routine<F_DSGRIDCREATE>, 2},
    {"ds_grid_destroy", routine<dsDestroy<CDS_GRID>>, 1},
    {"ds_grid_copy", routine<dsCopy<CDS_GRID>>, 2},
    {"ds_grid_resize", routine<F_DSGRIDRESIZE>, 3},
    {"ds_grid_width", routine<F_DSGRIDWIDTH>, 1},
    {"ds_grid_height", routine<F_DSGRIDHEIGHT>, 1},
    {"ds_grid_clear", routine<F_DSGRIDCLEAR>, 2},
    {"ds_grid_set", routine<dsGridCell<DS_OPERATION_SET>>, 4},
    {"ds_grid_add", routine<dsGridCell<DS_OPERATION_ADD>>, 4},
    {"ds_grid_multiply", routine<dsGridCell<DS_OPERATION_MULTIPLY>>, 4},
    {"ds_grid_set_region", routine<dsGridRegion<DS_OPERATION_SET>>, 6},
    {"ds_grid_add_region", routine<dsGridRegion<DS_OPERATION_ADD>>, 6},
    {"ds_grid_multiply_region", routine<dsGridRegion<DS_OPERATION_MULTIPLY>>, 6},
    {"ds_grid_set_disk", routine<dsGridDisk<DS_OPERATION_SET>>, 5},
    {"ds_grid_add_disk", routine<dsGridDisk<DS_OPERATION_ADD>>, 5},
    {"ds_grid_multiply_disk", routine<dsGridDisk<DS_OPERATION_MULTIPLY>>, 5},
    {"ds_grid_set_grid_region", routine<dsGridGridRegion<DS_OPERATION_SET>>, 8},
    {"ds_grid_add_grid_region", routine<dsGridGridRegion<DS_OPERATION_ADD>>, 8},
    {"ds_grid_multiply_grid_region", routine<dsGridGridRegion<DS_OPERATION_MULTIPLY>>, 8},
    {"ds_grid_get", routine<F_DSGRIDGET>, 3},
    {"ds_grid_get_sum", routine<dsGridRect<&CDS_GRID::GET_SUM>>, 5},
    {"ds_grid_get_max", routine<dsGridRect<&CDS_GRID::GET_MAX>>, 5},
    {"ds_grid_get_min", routine<dsGridRect<&CDS_GRID::GET_MIN>>, 5},
    {"ds_grid_get_mean", routine<dsGridRect<&CDS_GRID::GET_MEAN>>, 5},
    {"ds_grid_get_disk_sum", routine<dsGridDiskQuery<&CDS_GRID::GET_DISK_SUM>>, 4},
    {"ds_grid_get_disk_max", routine<dsGridDiskQuery<&CDS_GRID::GET_DISK_MAX>>, 4},
    {"ds_grid_get_disk_min", routine<dsGridDiskQuery<&CDS_GRID::GET_DISK_MIN>>, 4},
    {"ds_grid_get_disk_mean", routine<dsGridDiskQuery<&CDS_GRID::GET_DISK_MEAN>>, 4},
    {"ds_grid_value_exists", routine<dsGridRectSearch<&CDS_GRID::VALUE_EXISTS>>, 6},
    {"ds_grid_value_x", routine<dsGridRectSearch<&CDS_GRID::VALUE_X>>, 6},
    {"ds_grid_value_y", routine<dsGridRectSearch<&CDS_GRID::VALUE_Y>>, 6},
    {"ds_grid_value_disk_exists", routine<dsGridDiskSearch<&CDS_GRID::VALUE_DISK_EXISTS>>, 5},
    {"ds_grid_value_disk_x", routine<dsGridDiskSearch<&CDS_GRID::VALUE_DISK_X>>, 5},
    {"ds_grid_value_disk_y", routine<dsGridDiskSearch<&CDS_GRID::VALUE_DISK_Y>>, 5},
    {"ds_grid_shuffle", routine<F_DSGRIDSHUFFLE>, 1},
    {"ds_grid_write", routine<dsWrite<CDS_GRID>>, 1},
    {"ds_grid_read", routine<dsRead<CDS_GRID>>, 2},
};
// clang-format on

}  // namespace

void INITDSFUNCTIONS() {
    // Registers the names only; no structure is created here. Each row's count must cover the
    // highest argument index its body reads, as the bodies do not check it: dsGridGridRegion reads
    // up to a[7] and its rows say 8.
    FUNCTION_ADD_ROWS(kRows);
}

// These lookups are for other C++ code. They take an id that is already whole and give null
// without a report, unlike find. The table keeps ownership, so the pointer is good only until the
// structure is destroyed or the tables are reset.
CDS_STACK* DS_STACK(int32_t id) { return table<CDS_STACK>().get(id); }
CDS_QUEUE* DS_QUEUE(int32_t id) { return table<CDS_QUEUE>().get(id); }
CDS_LIST* DS_LIST(int32_t id) { return table<CDS_LIST>().get(id); }
CDS_MAP* DS_MAP(int32_t id) { return table<CDS_MAP>().get(id); }
CDS_PRIORITY* DS_PRIORITY(int32_t id) { return table<CDS_PRIORITY>().get(id); }
CDS_GRID* DS_GRID(int32_t id) { return table<CDS_GRID>().get(id); }

// Destroys the structures of every kind, so pointers from the lookups above must not be used
// afterwards. Each kind has a separate table and needs its own line here; a new kind left out
// would keep its structures and ids. The precision setting is not touched.
void DS_RESET_ALL() {
    table<CDS_STACK>().reset();
    table<CDS_QUEUE>().reset();
    table<CDS_LIST>().reset();
    table<CDS_MAP>().reset();
    table<CDS_PRIORITY>().reset();
    table<CDS_GRID>().reset();
}

}  // namespace tarvo
