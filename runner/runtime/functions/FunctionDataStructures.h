#pragma once
// The data-structure built-ins of ZDR: "ds_set_precision" and the ds_stack_,
// ds_queue_, ds_list_, ds_map_, ds_priority_ and ds_grid_ families over the
// classes of support/DataStructures.h.
//
// A script holds a structure as an id. Ids count from 0 per kind; a create
// takes the lowest free id of its kind, and a table grows 16 entries at a
// time. Ids, positions, sizes and coordinates are the argument's real taken to
// the nearest integer (halves to even, the low 32 bits); values, keys and
// priorities are passed whole; disk centres and radii stay reals.
//
// An id that names no live structure of the kind is reported once through
// ERROR_SHOW_ACTION("Data structure with index does not exist.", not fatal)
// and the built-in does nothing more. A built-in that gives nothing gives the
// real 0 (also after that report). A data-structure text that cannot be read
// and a size that cannot be allocated are reported the same way as errors of
// the action; the structure keeps what it held.
#include <cstdint>

namespace tarvo {

class CDS_STACK;
class CDS_QUEUE;
class CDS_LIST;
class CDS_MAP;
class CDS_PRIORITY;
class CDS_GRID;

inline constexpr const char* DS_MISSING_MESSAGE = "Data structure with index does not exist.";

// Registers the 110 built-ins with FUNCTION_ADD, in their fixed order:
// the precision, then stacks, queues, lists, maps, priority queues, grids.
void INITDSFUNCTIONS();

// The structure with the id, or null (no report): for tests and tools.
CDS_STACK* DS_STACK(int32_t id);
CDS_QUEUE* DS_QUEUE(int32_t id);
CDS_LIST* DS_LIST(int32_t id);
CDS_MAP* DS_MAP(int32_t id);
CDS_PRIORITY* DS_PRIORITY(int32_t id);
CDS_GRID* DS_GRID(int32_t id);

// Destroys every structure and empties the six tables (tests; a runner keeps
// its structures for the whole run, across rooms, restarts and loads).
void DS_RESET_ALL();

}  // namespace tarvo
