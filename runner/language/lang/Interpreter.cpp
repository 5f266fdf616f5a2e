#include "lang/Interpreter.h"

#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "core/Stream.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/Tokens.h"
#include "lang/VariableAccess.h"

namespace tarvo {

namespace {

int32_t g_nesting = 0;
// The host's hooks (one object for the whole run: a reset assigns to it).
ZdrHost& g_host = ZDR_HOST();

// The code of each script as the host's scriptCode gave it, kept for the
// rest of the outermost execution that asked first, so that a script call
// does not ask the host again. The scripts and the hooks change only between
// executions (a game is loaded and prepared, a test sets up its host, with
// no execution running), never while one runs: each outermost execution
// begins a new generation, and an entry of an older one is asked for anew.
class ScriptCodes {
public:
    // What scriptCode gives for a script: whether there is one (false: the
    // call fails), and its code (none: never compiled, so the call fails with
    // the error of code not compiled).
    struct Found {
        bool exists;
        const CCODE* code;
    };
    // A new outermost execution begins.
    static void NextGeneration() { ++generation_; }
    [[gnu::always_inline]] static Found Find(int32_t index) {
        const auto at = static_cast<uint32_t>(index);
        if (at < kSlots && entries_[at].generation == generation_) [[likely]]
            return {true, entries_[at].code};
        return ask(index);
    }
    // The code of a script this execution asked for already, when it is a
    // compiled program of statements (none for any other: Find tells) and not
    // a leaf script of numbers (see CODE_LEAF). A code compiled stays
    // compiled, its kind, tree and leaf code as they are, for as long as the
    // host gives it.
    [[gnu::always_inline]] static const CCODE* Program(int32_t index) {
        const auto at = static_cast<uint32_t>(index);
        if (at < kSlots && entries_[at].generation == generation_) [[likely]]
            return entries_[at].program;
        return nullptr;
    }
    // The same for a compiled program that is a leaf script of numbers (apart
    // from Program's, so that the calls of the other scripts test nothing
    // more).
    [[gnu::always_inline]] static const CCODE* Leaf(int32_t index) {
        const auto at = static_cast<uint32_t>(index);
        if (at < kSlots && entries_[at].generation == generation_) [[likely]]
            return entries_[at].leaf;
        return nullptr;
    }

private:
    struct Entry {
        uint64_t generation = 0;  // never one of the executions' (they count from 1)
        const CCODE* code = nullptr;
        const CCODE* program = nullptr;  // the code, when a compiled program of statements but a leaf
        const CCODE* leaf = nullptr;     // the code, when a compiled program that is a leaf
    };
    [[gnu::noinline]] static Found ask(int32_t index) {
        const CCODE* code = nullptr;
        if (!g_host.scriptCode(index, code)) return {false, nullptr};
        // Only a slot a script list can have is remembered (any other index
        // is asked for at every call).
        if (index >= 0 && index < RESOURCE_LIST_LIMIT) {
            const bool program =
                code && code->compiled && code->kind == CODE_KIND_PROGRAM && code->tree.kind == NODE_BLOCK;
            const bool leaf = program && !code->leaf.operations.empty();
            entries_[static_cast<size_t>(index)] = {generation_, code, program && !leaf ? code : nullptr,
                                                    leaf ? code : nullptr};
        }
        return {true, code};
    }

    static constexpr uint32_t kSlots = RESOURCE_LIST_LIMIT;
    static inline uint64_t generation_ = 1;  // 64 bits: never comes round again
    // One entry for each slot a list can have, at a fixed place: zero pages
    // until a script's slot is first written, and no bound but kSlots to load.
    static Entry entries_[kSlots];
};

constinit ScriptCodes::Entry ScriptCodes::entries_[ScriptCodes::kSlots];

// The arithmetic operator of a compound assignment (0 for none).
int32_t compoundOperator(int32_t assignment) {
    switch (assignment) {
    case TK_ADDASSIGN: return TK_PLUS;
    case TK_SUBASSIGN: return TK_MINUS;
    case TK_MULASSIGN: return TK_TIMES;
    case TK_DIVASSIGN: return TK_DIVIDE;
    case TK_ORASSIGN: return TK_BITOR;
    case TK_ANDASSIGN: return TK_BITAND;
    case TK_XORASSIGN: return TK_BITXOR;
    default: return 0;
    }
}

// A compound assignment's operator on two plain numbers, as REALOPERATION
// does it (false where it fails or for no such operator): += and -=, most
// of them, without its look-ups.
[[gnu::always_inline]] inline bool compoundReal(int32_t assignment, double current, double value, double& next) {
    if (assignment == TK_ADDASSIGN) {
        next = current + value;
        return true;
    }
    if (assignment == TK_SUBASSIGN) {
        next = current - value;
        return true;
    }
    return REALOPERATION(compoundOperator(assignment), current, value, next) == RealOutcome::Ok;
}

// A stored value that is a plain number: a real with an empty string part.
[[gnu::always_inline]] inline bool plainNumber(const RVALUE* value, double& out) {
    static_assert(VALUE_REAL == 0);
    if (!value || (static_cast<size_t>(static_cast<uint32_t>(value->kind)) | value->str.size()) != 0) return false;
    out = value->real;
    return true;
}

// The assignment `assignment` (=, or a compound one on a plain number) of the
// plain number `value` to `stored`, in place; false, having changed nothing,
// where the general walk is needed.
[[gnu::always_inline]] inline bool assignPlain(RVALUE* stored, int32_t assignment, double value) {
    double current = 0.0, next = value;
    if (assignment != TK_ASSIGN && !(plainNumber(stored, current) && compoundReal(assignment, current, value, next)))
        return false;
    stored->SetReal(next);
    return true;
}

// `left mod right` as REALOPERATION gives it, for two whole numbers below
// 2^31 in magnitude, the left one not 0, taken as integers: false, having
// done nothing, for any other pair (and a right 0, which is an error). There
// left - right * trunc(left / right) is the exact remainder (below 2^53 the
// rounded quotient truncates to the exact one's whole part), with the sign of
// `left`, and +0 where it is 0 (as x - x is): what a % b gives. A left 0
// stays with the formula, which keeps the sign of -0 (-0 mod 5 is -0).
[[gnu::always_inline]] inline bool wholeRemainder(double left, double right, double& out) {
    constexpr double kLimit = 2147483648.0;  // 2^31
    if (!(std::fabs(left) < kLimit && std::fabs(right) < kLimit)) return false;
    const auto a = static_cast<int32_t>(left);
    const auto b = static_cast<int32_t>(right);
    if (a == 0 || b == 0 || static_cast<double>(a) != left || static_cast<double>(b) != right) return false;
    out = static_cast<double>(a % b);
    return true;
}

// `left mod right` as REALOPERATION gives it for a right that is a whole
// number below 2^31 in magnitude other than 0: as wholeRemainder where that
// takes the pair, by the formula otherwise.
[[gnu::always_inline]] inline double remainderByWhole(double left, double right) {
    if (std::fabs(left) < 2147483648.0) {
        const auto a = static_cast<int32_t>(left);
        if (a != 0 && static_cast<double>(a) == left) return static_cast<double>(a % static_cast<int32_t>(right));
    }
    return left - right * value_detail::truncQuotient(left / right);
}

// assignPlain on an element of a dense row (a plain number), `next` the
// number stored.
[[gnu::always_inline]] inline bool assignDense(double* stored, int32_t assignment, double value, double& next) {
    next = value;
    if (assignment != TK_ASSIGN && !compoundReal(assignment, *stored, value, next)) return false;
    *stored = next;
    return true;
}

// The nearest integer for the number form's selectors and indices: for a number
// less than 2^51 from 0 its sum with 1.5 * 2^52 holds the nearest integer (halves
// to the even neighbour: the default rounding, which the runner never
// changes) in its low bits, taken there without the round trip through an
// integer and back that tests for a whole number, and without a branch.
[[gnu::always_inline]] inline int64_t roundWithin(double v) {
    constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
    return static_cast<int64_t>(std::bit_cast<uint64_t>(v + kShift) - std::bit_cast<uint64_t>(kShift));
}
// ROUND_SELECTOR for the number form's selectors: a number within the int32
// range by the sum alone.
[[gnu::always_inline]] inline int32_t roundSelector(double v) {
    if (v > -2147483648.5 && v < 2147483647.5) [[likely]]
        return static_cast<int32_t>(roundWithin(v));
    return ROUND_SELECTOR(v);
}
// ROUND_INT64 for an array index: the index from a number from 0 to
// ARRAY_INDEX_LIMIT taken by the sum alone (NaN is not one).
[[gnu::always_inline]] inline int64_t roundIndex(double v) {
    if (v >= 0.0 && v < ARRAY_INDEX_LIMIT) [[likely]]
        return roundWithin(v);
    return ROUND_INT64(v);
}

class Execution;

// Whether a comparison (TK_LESS ... TK_GREATER) of two plain numbers holds:
// as REALOPERATION gives it, on their difference.
[[gnu::always_inline]] inline bool comparisonHolds(int32_t op, double difference) {
    switch (op) {
    case TK_LESS: return difference < 0.0;
    case TK_LESSEQUAL: return difference <= 0.0;
    case TK_EQUAL: return difference == 0.0;
    case TK_NOTEQUAL: return !(difference == 0.0);
    case TK_GREATEREQUAL: return difference >= 0.0;
    default: return difference > 0.0;
    }
}

// The run of a leaf script of numbers (see CODE_LEAF) called with the slots
// `slots` (sixteen: the first argc its arguments, every other real 0): true
// with the value it returns in `out`; false where it gives up, an argument
// it reads not being a plain number, an operator failing (a division by 0
// and the like) or a binary operator's value being NaN. Each operator gives what the number form gives for plain
// numbers: +, -, * and / (by anything but 0) in place, mod by wholeRemainder
// where that takes the pair, the rest by REALOPERATION and
// REALUNARYOPERATION, and an if's test as ifForm and ifGeneral decide it.
// Why giving up anywhere is safe: a leaf run has no effect outside its own
// registers (it writes no variable but its locals, which live in the
// registers, calls nothing, turns no loop and records no error), so running
// the script the usual way from its start after a leaf run gave up gives
// exactly the values, errors, positions and log lines that way always gives.
//
// The operations are threaded: each ends in the jump to the next one's
// code through a table of their labels, without a loop's test and its
// shared jump.
//
// Each operation keeps its own jumps to the next one (GCC's cross-jumping
// would make one jump of the taken branches of every comparison, whose
// target then changes from one operation to the next: `with-call` 4 % slower
// in time for it, its instructions about the same).
#if defined(__GNUC__) && !defined(__clang__)
#define ZDR_LEAF_OWN_JUMPS gnu::optimize("no-crossjumping")
#else
#define ZDR_LEAF_OWN_JUMPS
#endif
[[gnu::noinline, ZDR_LEAF_OWN_JUMPS]] bool runLeaf(const CODE_LEAF& leaf, const RVALUE* slots, double& out) {
    double r[CODE_LEAF_REGISTERS];
    for (uint32_t rest = leaf.arguments; rest != 0; rest &= rest - 1) {
        const int k = __builtin_ctz(rest);
        static_assert(VALUE_REAL == 0);
        const RVALUE& slot = slots[k];
        if ((static_cast<size_t>(static_cast<uint32_t>(slot.kind)) | slot.str.size()) != 0) return false;
        r[k] = slot.real;
    }
    static const void* const labels[] = {
        &&add, &&subtract, &&multiply, &&divide, &&mod, &&binary,
        &&addK, &&subtractK, &&multiplyK, &&divideK, &&modK, &&binaryK,
        &&negate, &&unary, &&move, &&moveK, &&jump,
        &&unlessLess, &&unlessLessEqual, &&unlessEqual, &&unlessNotEqual, &&unlessGreaterEqual, &&unlessGreater,
        &&unlessLessK, &&unlessLessEqualK, &&unlessEqualK, &&unlessNotEqualK, &&unlessGreaterEqualK,
        &&unlessGreaterK, &&unlessTrue, &&returned, &&returnedK,
    };
    static_assert(sizeof labels / sizeof labels[0] == CODE_LEAF_CODES);
    const CODE_LEAF_OPERATION* const code = leaf.operations.data();
    const CODE_LEAF_OPERATION* op = code;
#define ZDR_LEAF_NEXT goto* labels[op->code]
#define ZDR_LEAF_STEP \
    ++op;             \
    ZDR_LEAF_NEXT
// A binary operator's value stored, the next operation's code taken; a NaN
// gives up: where both operands are NaN, which of the two the value is (its
// sign, which a program prints) is the machine code's choice of their order,
// which the walk of the same operator may make the other way.
#define ZDR_LEAF_NUMBER(VALUE)                \
    do {                                      \
        const double value_ = (VALUE);        \
        if (value_ != value_) return false;   \
        r[op->dst] = value_;                  \
        ++op;                                 \
        ZDR_LEAF_NEXT;                        \
    } while (false)
#define ZDR_LEAF_UNLESS(HOLDS)    \
    if (HOLDS) {                  \
        ++op;                     \
        ZDR_LEAF_NEXT;            \
    }                             \
    op = code + op->token;        \
    ZDR_LEAF_NEXT
    ZDR_LEAF_NEXT;
add:
    ZDR_LEAF_NUMBER(r[op->a] + r[op->b]);
subtract:
    ZDR_LEAF_NUMBER(r[op->a] - r[op->b]);
multiply:
    ZDR_LEAF_NUMBER(r[op->a] * r[op->b]);
divide:
    if (r[op->b] == 0.0) return false;
    ZDR_LEAF_NUMBER(r[op->a] / r[op->b]);
mod: {
    double v = 0.0;
    if (!wholeRemainder(r[op->a], r[op->b], v) && REALOPERATION(TK_MOD, r[op->a], r[op->b], v) != RealOutcome::Ok)
        return false;
    ZDR_LEAF_NUMBER(v);
}
binary: {
    double v = 0.0;
    if (REALOPERATION(op->token, r[op->a], r[op->b], v) != RealOutcome::Ok) return false;
    ZDR_LEAF_NUMBER(v);
}
addK:
    ZDR_LEAF_NUMBER(r[op->a] + op->k);
subtractK:
    ZDR_LEAF_NUMBER(r[op->a] - op->k);
multiplyK:
    ZDR_LEAF_NUMBER(r[op->a] * op->k);
divideK:  // (by an immediate other than 0: the compiler saw to that)
    ZDR_LEAF_NUMBER(r[op->a] / op->k);
modK: {
    double v = 0.0;
    if (!wholeRemainder(r[op->a], op->k, v) && REALOPERATION(TK_MOD, r[op->a], op->k, v) != RealOutcome::Ok)
        return false;
    ZDR_LEAF_NUMBER(v);
}
binaryK: {
    double v = 0.0;
    if (REALOPERATION(op->token, r[op->a], op->k, v) != RealOutcome::Ok) return false;
    ZDR_LEAF_NUMBER(v);
}
negate:
    r[op->dst] = -r[op->a];
    ZDR_LEAF_STEP;
unary:
    if (!REALUNARYOPERATION(op->token, r[op->a], r[op->dst])) return false;
    ZDR_LEAF_STEP;
move:
    r[op->dst] = r[op->a];
    ZDR_LEAF_STEP;
moveK:
    r[op->dst] = op->k;
    ZDR_LEAF_STEP;
jump:
    op = code + op->token;
    ZDR_LEAF_NEXT;
// The six comparisons' jumps, the right operand a register's or the
// operation's immediate (the labels' suffix K).
#define ZDR_LEAF_COMPARISONS(K, RIGHT)                                       \
    unlessLess##K : ZDR_LEAF_UNLESS(comparisonHolds(TK_LESS, r[op->a] - (RIGHT)));             \
    unlessLessEqual##K : ZDR_LEAF_UNLESS(comparisonHolds(TK_LESSEQUAL, r[op->a] - (RIGHT)));   \
    unlessEqual##K : ZDR_LEAF_UNLESS(comparisonHolds(TK_EQUAL, r[op->a] - (RIGHT)));           \
    unlessNotEqual##K : ZDR_LEAF_UNLESS(comparisonHolds(TK_NOTEQUAL, r[op->a] - (RIGHT)));     \
    unlessGreaterEqual##K : ZDR_LEAF_UNLESS(comparisonHolds(TK_GREATEREQUAL, r[op->a] - (RIGHT))); \
    unlessGreater##K : ZDR_LEAF_UNLESS(comparisonHolds(TK_GREATER, r[op->a] - (RIGHT)));
    ZDR_LEAF_COMPARISONS(, r[op->b])
    ZDR_LEAF_COMPARISONS(K, op->k)
#undef ZDR_LEAF_COMPARISONS
unlessTrue:
    ZDR_LEAF_UNLESS(r[op->a] > 0.5);
returned:
    out = r[op->a];
    return true;
returnedK:
    out = op->k;
    return true;
#undef ZDR_LEAF_UNLESS
#undef ZDR_LEAF_NUMBER
#undef ZDR_LEAF_STEP
#undef ZDR_LEAF_NEXT
}
#undef ZDR_LEAF_OWN_JUMPS

// A call of a leaf script run by runLeaf, as executeNested would run it: no
// value where it gives up, and where the general walk would refuse the call
// (the nesting at its limit), which then runs the script as always.
[[gnu::always_inline]] inline bool leafCall(const CCODE* code, const RVALUE* slots, RVALUE& result) {
    double v = 0.0;
    if (g_nesting >= EXECUTE_MAX_NESTING || !runLeaf(code->leaf, slots, v)) return false;
    G_CODE_ERROR_OCCURED = false;
    result.SetReal(v);
    return true;
}

// The stop test of each loop turn: a termination request every turn, and the
// window's events every 2^20 turns of all loops together (the shared count
// of STOP_GAME_CODE). A loop counts its turns where it runs and adds them to
// the shared count every 1024 turns and when it ends, so short loops inside
// long ones count too.
class LoopTurns {
public:
    LoopTurns() = default;
    LoopTurns(const LoopTurns&) = delete;
    LoopTurns& operator=(const LoopTurns&) = delete;
    ~LoopTurns() {
        if (pending_ != 0) add(pending_);
    }

    [[gnu::always_inline]] bool Stop() {
        if (errors_detail::g_terminate.load(std::memory_order_relaxed)) return true;
        if ((++pending_ & 1023u) != 0) [[likely]]
            return false;
        pending_ = 0;
        return add(1024);
    }
    // Whether the last Stop added the turns to the shared count (and may
    // have looked at the window's events).
    [[gnu::always_inline]] bool Counted() const { return pending_ == 0; }

private:
    // Adds turns to the shared count; true when that passed a multiple of
    // 2^20 and the window's events ask to stop.
    [[gnu::noinline]] static bool add(uint32_t turns) {
        const uint32_t before = errors_detail::g_turns;
        const uint32_t after = before + turns;
        errors_detail::g_turns = after;
        return (before >> 20) != (after >> 20) && errors_detail::STOP_GAME_CODE_EVENTS();
    }

    uint32_t pending_ = 0;
};

// EXECUTEIT (defined with the entry points below); without CheckInstances
// for callers whose instances are known to be there.
template <bool CheckInstances = true>
[[gnu::always_inline]] inline bool execute(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result);
// execute for a script called from a running execution (whose instances are
// there, and which holds the nesting count above 0), whose code is a
// compiled program of statements.
[[gnu::always_inline]] inline bool executeNested(CINSTANCE* self, CINSTANCE* other, const CCODE* code,
                                                 RVALUE& result);

// The argument slots of one call. A routine always sees sixteen slots, the
// first argc holding its arguments and the rest real 0. Building and freeing
// sixteen values per call was a large part of a call's cost, so each depth of
// nested calls keeps its slots from one call to the next. Built-in routines
// never write to their arguments; a script call the interpreter runs itself
// (see the host's scriptCode) runs the script with these slots as its
// argument slots, which leaves every slot beyond the arguments real 0 again;
// one through scriptPerform takes their values. So after a call only the
// slots it filled can hold anything: they are left as they are, and the next
// call at the same depth makes the others of them real 0 again and writes
// the ones it fills whole (a plain number with SetReal; real 0 before the
// general walk writes one, which may leave it as it finds it).
class ArgumentFrame {
public:
    ArgumentFrame() : pool_(&threadPool_) {
        if (pool_->depth == pool_->capacity) [[unlikely]]
            grow(*pool_);
        depth_ = pool_->frames[pool_->depth++];
    }
    ArgumentFrame(const ArgumentFrame&) = delete;
    ArgumentFrame& operator=(const ArgumentFrame&) = delete;
    ~ArgumentFrame() { --pool_->depth; }

    // The slots of a call of `argc` arguments (at most sixteen): every slot
    // from argc on is real 0; each of the first argc may hold anything until
    // written (and is counted as filled from now on).
    RVALUE* Fill(int32_t argc) {
        RVALUE* const slots = depth_->slots.data();
        for (int32_t k = argc; k < depth_->filled; ++k) slots[k].SetReal(0.0);
        depth_->filled = argc;
        return slots;
    }

private:
    // The slots of one depth, and how many of the first ones the last call
    // at this depth filled.
    struct Depth {
        std::array<RVALUE, 16> slots;
        int32_t filled = 0;
    };
    struct Pool {
        Depth** frames = nullptr;
        int32_t depth = 0;
        int32_t capacity = 0;
    };

    // Makes the slots of the next depth.
    [[gnu::noinline]] static void grow(Pool& pool) {
        owned_.push_back(std::make_unique<Depth>());
        table_.push_back(owned_.back().get());
        pool.frames = table_.data();
        pool.capacity = static_cast<int32_t>(table_.size());
    }

    static constinit thread_local Pool threadPool_;
    static thread_local std::vector<std::unique_ptr<Depth>> owned_;
    static thread_local std::vector<Depth*> table_;
    Pool* const pool_;  // this thread's, found once
    Depth* depth_;
};

constinit thread_local ArgumentFrame::Pool ArgumentFrame::threadPool_;
thread_local std::vector<std::unique_ptr<ArgumentFrame::Depth>> ArgumentFrame::owned_;
thread_local std::vector<ArgumentFrame::Depth*> ArgumentFrame::table_;

// The locals of one execution. Each variable the code names with a constant
// local selector has a slot numbered by the compiler (CCODE::localIds), which
// its nodes carry, so reading it is one index; a local named through a
// selector computed while running is found by its id, among the slots or
// else in a list of its own. A local exists from its first store on, as in a
// variable list. The slots of each depth of nested executions are kept from
// one execution to the next (an execution leaves them empty), so an
// execution allocates nothing for its locals once its depth has been used.
class LocalFrame {
public:
    explicit LocalFrame(const CCODE* code) : ids_(&code->localIds) {
        count_ = static_cast<int32_t>(ids_->size());
        if (count_ != 0) enterDepth();
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    ~LocalFrame() {
        if (count_ == 0) return;
        // Each local stored left with no string part and no rows (the
        // string's and the rows' room kept for the next execution here), its
        // kind and number for its next first store to write.
        if (anyStored_) {
            // The frame's fields in registers: the stores below may reach
            // them as far as the compiler knows, which would read them again
            // for each slot.
            RVALUE** const values = values_;
            RVARIABLE* const variables = variables_;
            // (Above 0, as tested: a loop without a test before its first turn.)
            const auto count = static_cast<uint32_t>(count_);
            // (Only Set makes an array's rows: the slots of a frame without
            // it are left without a look at theirs.)
            if (!listed_) [[likely]] {
                for (uint32_t k = 0; k < count; ++k) {
                    if (!values[k]) continue;
                    values[k] = nullptr;
                    RVALUE& value = variables[k].value;
                    if (!value.str.empty()) [[unlikely]]
                        value.str.clear();
                }
            } else {
                for (uint32_t k = 0; k < count; ++k) {
                    if (!values[k]) continue;
                    values[k] = nullptr;
                    RVARIABLE& variable = variables[k];
                    if (!variable.value.str.empty()) [[unlikely]]
                        variable.value.str.clear();
                    if (!variable.rows.empty()) [[unlikely]]
                        variable.rows.clear();
                }
            }
        }
        --stack_.depth;
    }

    // The stored element of the local in `slot`, or none.
    [[gnu::always_inline]] RVALUE* Peek(int32_t slot, int32_t index) {
        RVALUE* value = values_[slot];
        if (!value || index == 0) return value;
        return CVARIABLELIST::ELEMENT(variables_[slot], index);
    }
    // The same for a local node: by its slot, or by its id when its selector
    // was computed.
    [[gnu::always_inline]] RVALUE* Peek(const RTOKEN& node, int32_t index) {
        const int32_t slot = CODE_LOCAL_SLOT(node);
        return slot >= 0 ? Peek(slot, index) : PeekId(node.id, index);
    }
    RVALUE* PeekId(int32_t id, int32_t index) {
        const int32_t slot = slotOf(id);
        if (slot >= 0) return Peek(slot, index);
        return others_ ? others_->PEEK(id, index) : nullptr;
    }
    // Where an element of a local is stored, the form of its row kept (see
    // CVARIABLELIST::PLACE): by slot, or for a local node by its slot or id.
    [[gnu::always_inline]] RELEMENT Place(int32_t slot, int32_t index) {
        if (!values_[slot]) return {};
        return CVARIABLELIST::PLACE(variables_[slot], index);
    }
    [[gnu::always_inline]] RELEMENT Place(const RTOKEN& node, int32_t index) {
        const int32_t slot = CODE_LOCAL_SLOT(node);
        return slot >= 0 ? Place(slot, index) : PlaceId(node.id, index);
    }
    RELEMENT PlaceId(int32_t id, int32_t index) {
        const int32_t slot = slotOf(id);
        if (slot >= 0) return Place(slot, index);
        return others_ ? others_->PLACE(id, index) : RELEMENT {};
    }
    // Element `column` (1 ... ARRAY_INDEX_LIMIT - 1) of the first row of the
    // local in `slot` where that row is dense and holds it, or none.
    [[gnu::always_inline]] bool DenseElement(int32_t slot, uint32_t column, double& out) const {
        if (!values_[slot]) return false;
        const std::vector<RARRAYROW>& rows = variables_[slot].rows;
        if (rows.empty()) return false;
        const RARRAYROW& row = rows.front();
        if (row.general || column >= row.numbers.size()) return false;
        out = row.numbers[column];
        return true;
    }
    // The value of the local in `slot` for its first store, which exists from
    // now on: a real with no string part (as a depth's slots are left), its
    // number for the caller to write; what Set makes there, without the
    // variable list's copy (and without the variable's id, which nothing
    // reads in a slot: the code's ids are).
    // A local known to be stored, by its slot.
    [[gnu::always_inline]] const RVALUE* Stored(int32_t slot) const { return values_[slot]; }
    [[gnu::always_inline]] RVALUE* Begin(int32_t slot) {
        anyStored_ = true;
        RVALUE& value = variables_[slot].value;
        value.kind = VALUE_REAL;
        return values_[slot] = &value;
    }
    // Whether any local was stored yet.
    bool AnyStored() const { return anyStored_; }
    void Set(const RTOKEN& node, int32_t index, const RVALUE& value) {
        anyStored_ = true;
        listed_ = true;
        int32_t slot = CODE_LOCAL_SLOT(node);
        if (slot < 0) slot = slotOf(node.id);
        if (slot < 0) {
            if (!others_) others_ = std::make_unique<CVARIABLELIST>();
            others_->SETVAR(node.id, index, value);
            return;
        }
        RVARIABLE& variable = variables_[slot];
        if (!values_[slot]) {
            // Real 0 (an element's first store leaves it so), as a list
            // makes a new variable.
            variable.id = node.id;
            variable.value.kind = VALUE_REAL;
            variable.value.real = 0.0;
            values_[slot] = &variable.value;
        }
        CVARIABLELIST::SETELEMENT(variable, index, value);
    }

private:
    // The slots of one depth: a local's variable, and its plain value once
    // stored (none before).
    struct Depth {
        std::vector<RVARIABLE> variables;
        std::vector<RVALUE*> values;
    };
    // Where the slots of each depth are, and how many (one entry for each
    // depth made), and the depths entered: plain data of the thread, read
    // without the checks of a thread's vector made on first use.
    struct Entry {
        RVALUE** values;
        RVARIABLE* variables;
        size_t size;
    };
    struct Stack {
        const Entry* entries = nullptr;
        uint32_t depth = 0;
        uint32_t capacity = 0;
    };

    // Takes the slots of the next depth, at least count_ of them: those kept
    // from the execution before at once.
    [[gnu::always_inline]] void enterDepth() {
        Stack& stack = stack_;
        const uint32_t depth = stack.depth;
        if (depth < stack.capacity) [[likely]] {
            const Entry& entry = stack.entries[depth];
            if (entry.size >= static_cast<size_t>(count_)) [[likely]] {
                values_ = entry.values;
                variables_ = entry.variables;
                stack.depth = depth + 1;
                return;
            }
        }
        growDepth();
    }
    [[gnu::noinline]] void growDepth() {
        const size_t at = stack_.depth;
        if (at == pool_.size()) {
            pool_.push_back(std::make_unique<Depth>());
            entries_.push_back({nullptr, nullptr, 0});
        }
        Depth& depth = *pool_[at];
        if (depth.values.size() < static_cast<size_t>(count_)) {
            depth.values.resize(static_cast<size_t>(count_), nullptr);
            depth.variables.resize(static_cast<size_t>(count_));
        }
        entries_[at] = {depth.values.data(), depth.variables.data(), depth.values.size()};
        stack_.entries = entries_.data();
        stack_.capacity = static_cast<uint32_t>(entries_.size());
        stack_.depth = static_cast<uint32_t>(at + 1);
        values_ = depth.values.data();
        variables_ = depth.variables.data();
    }

    int32_t slotOf(int32_t id) const {
        for (int32_t k = 0; k < count_; ++k)
            if ((*ids_)[static_cast<size_t>(k)] == id) return k;
        return -1;
    }

    const std::vector<int32_t>* ids_;
    int32_t count_ = 0;
    bool anyStored_ = false;
    bool listed_ = false;  // whether Set stored a local (the only store that makes rows)
    RVALUE** values_ = nullptr;
    RVARIABLE* variables_ = nullptr;
    std::unique_ptr<CVARIABLELIST> others_;  // made on the first store of one

    static thread_local std::vector<std::unique_ptr<Depth>> pool_;
    static thread_local std::vector<Entry> entries_;
    static constinit thread_local Stack stack_;
};

thread_local std::vector<std::unique_ptr<LocalFrame::Depth>> LocalFrame::pool_;
thread_local std::vector<LocalFrame::Entry> LocalFrame::entries_;
constinit thread_local LocalFrame::Stack LocalFrame::stack_;

// The counter of a for loop whose test compares a simple variable with
// something and whose step adds a constant to that same variable, as in
// "for (i = 0; i < n; i += 1)". Test and Step do exactly what the general
// walk does with the test and the step, but keep the counter's storage from
// one pass to the next (revalidated by the list's generation) instead of
// searching for it twice a pass. Each returns false, having done nothing,
// where the general walk is needed.
class Counter {
public:
    Counter(const RTOKEN& test, const RTOKEN& step);
    bool Test(Execution& execution, double& value);
    bool Step(Execution& execution, RVALUE& result);

    // For the counted loop: whether the counter is stepped by adding or
    // subtracting and tested by a comparison; a local's stored value, which
    // stays where it is for the whole execution (none for other counters or
    // a local not stored yet); where the counter is now; the comparison, the
    // bound's node and the signed step (x - a is x + -a exactly).
    bool Counted() const;
    RVALUE* Local(Execution& execution) { return selector_ == SEL_LOCAL ? slot(execution) : nullptr; }
    RVALUE* Place(Execution& execution) { return slot(execution); }
    int32_t comparison() const { return test_->id; }
    const RTOKEN& bound() const { return test_->children[1]; }
    double increment() const { return stepOperator_ == TK_MINUS ? -amount_ : amount_; }

private:
    RVALUE* slot(Execution& execution);

    bool counting_ = false;
    const RTOKEN* test_ = nullptr;
    const RTOKEN* variable_ = nullptr;
    int32_t selector_ = 0;
    int32_t id_ = 0;
    int32_t stepOperator_ = 0;
    double amount_ = 0.0;  // the step's constant
    CVARIABLELIST* list_ = nullptr;
    uint64_t generation_ = 0;
    RVALUE* slot_ = nullptr;
};

// One execution of a code object: its environment and the walk of the tree.
//
// The walk has two forms. The general form evaluates any node into an RVALUE
// and reports every error. The number form (`number`, `assignNumber`)
// evaluates only what cannot have an effect (constants, stored user
// variables, operators on them) and only while every value is a plain
// number; whenever it meets anything else (a call, a built-in variable, a
// string, a missing variable, an operator error) it gives up having changed
// nothing, and the general form evaluates the same node from the start. So
// both forms always give the same values, errors and positions; the number
// form only skips the copies and temporaries of the general one.
class Execution {
public:
    [[gnu::always_inline]] Execution(CINSTANCE* self, CINSTANCE* other, const CCODE* code) : locals_(code) {
        env_.self = self;
        env_.other = other;
        env_.code = code;
    }

    // A program's tree: its block's statements are walked here, without a
    // call of block.
    [[gnu::always_inline]] int32_t program(const RTOKEN& node, RVALUE& result) {
        if (node.kind == NODE_BLOCK) return statements(node, result);
        if (node.kind == NODE_EMPTYPROGRAM) return RESULT_OK;
        return notAProgram(node);
    }
    // The statements of a program's block: the var statements it begins
    // with passed over (they do nothing), the guarded returns after them
    // (see CODE_GUARD) in a walk of their own.
    [[gnu::always_inline]] int32_t statements(const RTOKEN& block, RVALUE& result) {
        if (!env_.code->guards.empty()) return guarded(block, result);
        if (!env_.code->firstStores.empty()) return firstStores(block, result);
        if (env_.code->declarations != 0) return statementsFrom(block, env_.code->declarations, result);
        return body(block, result);
    }
    [[gnu::noinline, gnu::cold]] int32_t notAProgram(const RTOKEN& node) {
        return report(node.position, "This is not a program.");
    }
    int32_t expression(const RTOKEN& node, RVALUE& result);

private:
    int32_t report(int32_t position, const std::string& message) {
        CODE_REPORT_ERROR(env_.code, position, message);
        return RESULT_ERROR;
    }

    // Statements.
    [[gnu::noinline]] int32_t block(const RTOKEN& node, RVALUE& result);
    // Assignments and blocks, most statements, are taken without the
    // dispatch of the others.
    [[gnu::always_inline]] int32_t statement(const RTOKEN& node, RVALUE& result) {
        if (node.kind == NODE_ASSIGNMENT) return assignLocal(node, result) ? RESULT_OK : assignmentOther(node, result);
        if (node.kind == NODE_BLOCK) return block(node, result);
        if (node.kind == TK_IF) return ifStatement(node, result);
        if (node.kind == TK_RETURN) return returnStatement(node, result);
        return otherStatement(node, result);
    }
    [[gnu::noinline]] int32_t otherStatement(const RTOKEN& node, RVALUE& result);
    // The body of a loop or a branch: a block's statements are walked here,
    // without a call of block.
    [[gnu::always_inline]] int32_t body(const RTOKEN& node, RVALUE& result) {
        if (node.kind != NODE_BLOCK) return statement(node, result);
        for (const RTOKEN& child : node.children) {
            int32_t r = statement(child, result);
            if (r != RESULT_OK) return r;
        }
        return RESULT_OK;
    }
    [[gnu::noinline]] int32_t ifStatement(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t ifGeneral(const RTOKEN& node, RVALUE& result);
    // The guarded returns a program's block begins with, and the general
    // walk of its statements from the first that is not one or whose
    // operands are not all plain numbers.
    [[gnu::noinline]] int32_t guarded(const RTOKEN& block, RVALUE& result);
    [[gnu::noinline]] int32_t statementsFrom(const RTOKEN& block, size_t first, RVALUE& result);
    [[gnu::noinline]] int32_t firstStores(const RTOKEN& block, RVALUE& result);
    [[gnu::noinline]] int32_t guardedValue(const RTOKEN& statement, RVALUE& result);
    [[gnu::always_inline]] static const RVALUE& guardInPlace(const CODE_GUARD_OPERAND& operand, uintptr_t slots) {
        return *reinterpret_cast<const RVALUE*>(operand.at + (slots & operand.base));
    }
    // A guard's comparison on the difference of its operands (see
    // CODE_GUARD), as comparisonHolds decides it.
    [[gnu::always_inline]] static bool guardHolds(int32_t test, double difference) {
        if (test == CODE_GUARD_BELOW) return difference < 0.0;
        if (test == CODE_GUARD_AT_MOST) return difference <= 0.0;
        if (test == CODE_GUARD_EQUAL) return difference == 0.0;
        return !(difference == 0.0);
    }
    // The if and the while of each form of test the compiler notes (see
    // CODE_TEST_FORM): the operands read as their forms say, the general
    // statement where one is not a plain number. (These two and branch each
    // start on a cache line of its own: where the code before them ended
    // moved the time of a while loop over locals with an if by a tenth, its
    // instructions the same.)
    template <int32_t Comparison, int32_t Left, int32_t Right>
    [[gnu::noinline, gnu::aligned(64)]] int32_t ifForm(const RTOKEN& node, RVALUE& result);
    template <int32_t Comparison, int32_t Left, int32_t Right>
    [[gnu::noinline, gnu::aligned(64)]] int32_t whileForm(const RTOKEN& node, RVALUE& result);
    template <int32_t Form>
    [[gnu::always_inline]] bool formOperand(const RTOKEN& node, double& out) {
        if constexpr (Form == CODE_OPERAND_CONSTANT) {
            out = node.value.real;  // a plain number: the compiler saw to that
            return true;
        } else if constexpr (Form == CODE_OPERAND_LOCAL) {
            return plainNumber(locals_.Peek(CODE_LOCAL_SLOT(node), 0), out);
        } else if constexpr (Form == CODE_OPERAND_ARGUMENT) {
            return plainNumber(&ARGUMENT[static_cast<size_t>(CODE_ARGUMENT_SLOT(node))], out);
        } else if constexpr (Form == CODE_OPERAND_INSTANCE) {
            return plainNumber(stored<false>(node, node.index, 0), out);
        } else {
            const Number n = numberBinary(node);
            out = n.value;
            return n.ok;
        }
    }
    [[gnu::noinline, gnu::aligned(64)]] int32_t branch(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline, gnu::cold]] int32_t notAnExpression(const RTOKEN& node);
    [[gnu::noinline]] int32_t returnStatement(const RTOKEN& node, RVALUE& result) {
        // A variable stored already, the most common value returned, is
        // taken here, without a call of expression; a plain number in a
        // function short enough to need no frame.
        const RTOKEN& value = node.children[0];
        if (value.kind == NODE_SIMPLEVARIABLE) {
            if (RVALUE* stored = simple(value)) {
                double v = 0.0;
                if (!plainNumber(stored, v)) return returnStored(value, *stored, result);
                result.SetReal(v);
                return RESULT_EXIT;
            }
        }
        return returnGeneral(value, result);
    }
    // A stored value other than a plain number (a string): a local's is
    // moved out, since the return ends the execution and its locals with
    // it; any other variable's is copied.
    [[gnu::noinline]] static int32_t returnStored(const RTOKEN& variable, RVALUE& stored, RVALUE& result) {
        if (variable.index == SEL_LOCAL && CODE_LOCAL_SLOT(variable) >= 0 && &stored != &result)
            result.Take(stored);
        else
            result = stored;
        return RESULT_EXIT;
    }
    [[gnu::noinline]] int32_t returnGeneral(const RTOKEN& value, RVALUE& result) {
        // An operator over calls, as in a recursion, to the general form at
        // once (as operation sends it); one without, as in a recursion's last
        // level (`return h + v`), by returnOperator.
        if (value.kind == NODE_BINARY && !CODE_HOLDS_CALL(value)) return returnOperator(value, result);
        const int32_t r = value.kind == NODE_BINARY ? binaryGeneral(value, result) : expression(value, result);
        return r == RESULT_ERROR ? RESULT_ERROR : RESULT_EXIT;
    }
    // A binary operator without a call below it returned: by the number form
    // in place, as a call's operator argument is taken (without the calls of
    // expression and numberTree), the general walk where that gives up.
    [[gnu::noinline]] int32_t returnOperator(const RTOKEN& value, RVALUE& result) {
        const Number n = operatorNumber(value);
        if (!n.ok) return expression(value, result) == RESULT_ERROR ? RESULT_ERROR : RESULT_EXIT;
        result.SetReal(n.value);
        return RESULT_EXIT;
    }
    [[gnu::noinline]] int32_t whileStatement(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t whileGeneral(const RTOKEN& node, RVALUE& result, LoopTurns& turns);
    [[gnu::noinline]] int32_t doStatement(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t forStatement(const RTOKEN& node, RVALUE& result);
    template <bool Local>
    int32_t countedLoopBy(Counter& counter, RVALUE* local, const RTOKEN& loopBody, RVALUE& result);
    // (Each counted loop starts on a cache line of its own: where the code
    // before it ended moved the time of the loops over locals by a tenth.)
    template <int32_t Comparison, bool Local, bool FixedBound>
    [[gnu::noinline, gnu::aligned(64)]] int32_t countedLoop(Counter& counter, RVALUE* local, double fixedLimit,
                                                           const RTOKEN& loopBody, RVALUE& result);
    static constexpr int32_t kGiveUpAtTest = -100;
    static constexpr int32_t kGiveUpAtStep = -101;
    [[gnu::noinline]] int32_t repeatStatement(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t withStatement(const RTOKEN& node, RVALUE& result);
    [[gnu::always_inline]] int32_t doWith(CINSTANCE* instance, const RTOKEN& body, RVALUE& result);
    [[gnu::noinline]] int32_t switchStatement(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t switchOnString(const RTOKEN& node, const RVALUE& value);
    [[gnu::noinline]] int32_t switchOnValue(const RTOKEN& node, const CODE_SWITCH& labels, RVALUE& result);
    [[gnu::always_inline]] int32_t switchStart(const RTOKEN& node, const CODE_SWITCH& labels, double value);
    [[gnu::noinline]] int32_t switchOnLabels(const RTOKEN& node, const CODE_SWITCH& labels, double value);
    [[gnu::always_inline]] int32_t switchFrom(const CODE_SWITCH& labels, int32_t first, RVALUE& result);
    // An operand of a step (see CODE_SWITCH_STEP): false where it is not a
    // plain number.
    [[gnu::always_inline]] bool stepOperand(const CODE_FIRST_OPERAND& operand, double& out) {
        const int32_t at = operand.at;
        if (operand.kind == CODE_FORM_OPERAND_LOCAL) return plainNumber(locals_.Peek(at, 0), out);
        if (operand.kind == CODE_FORM_OPERAND_ARGUMENT) return plainNumber(&ARGUMENT[static_cast<size_t>(at)], out);
        out = static_cast<double>(at);
        return true;
    }
    [[gnu::noinline, gnu::cold]] int32_t switchGeneral(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t globalvar(const RTOKEN& node);
    [[gnu::always_inline]] bool assignLocal(const RTOKEN& node, RVALUE& result);
    [[gnu::always_inline]] bool assignInto(RVALUE* stored, const RTOKEN& node);
    [[gnu::noinline]] bool assignFirst(int32_t slot, const RTOKEN& node, RVALUE& result);
    static bool assignsInList(const RTOKEN& node);
    [[gnu::noinline]] int32_t assignmentOther(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t assignmentGeneral(const RTOKEN& node, RVALUE& result);
    int32_t assignValue(const RTOKEN& node, int32_t instance, int32_t id, int32_t index, RVALUE& value,
                        RVALUE& result);
    [[gnu::always_inline]] int32_t assignCompound(const RTOKEN& node, int32_t instance, int32_t id, int32_t index,
                                                  const RVALUE& value, RVALUE& result);
    // assignCompound out of line, for assignValue (whose plain stores keep
    // writeVariable in line then).
    [[gnu::noinline]] int32_t assignCompoundApart(const RTOKEN& node, int32_t instance, int32_t id, int32_t index,
                                                  const RVALUE& value, RVALUE& result) {
        return assignCompound(node, instance, id, index, value, result);
    }
    [[gnu::noinline]] static int32_t storeString(RVALUE* slot, RVALUE& value, RVALUE& result);
    // Strings kept where they are stored (see assignmentGeneral).
    [[gnu::noinline]] int32_t operandInPlace(const RTOKEN& node, RVALUE& scratch, const RVALUE*& operand);
    [[gnu::noinline]] int32_t sumInPlace(const RTOKEN& node, RVALUE& value);
    static bool variableNode(const RTOKEN& node) {
        return node.kind == NODE_SIMPLEVARIABLE || node.kind == NODE_VARIABLE;
    }
    // Whether reading `node` runs no code: a constant, a simple variable, or
    // a variable whose selector and indices are one of those.
    static bool readsWithoutCode(const RTOKEN& node) {
        if (node.kind == NODE_CONSTANT || node.kind == NODE_SIMPLEVARIABLE) return true;
        if (node.kind != NODE_VARIABLE) return false;
        for (const RTOKEN& child : node.children)
            if (child.kind != NODE_CONSTANT && child.kind != NODE_SIMPLEVARIABLE) return false;
        return true;
    }
    // Evaluates a condition; `isString` set when it is a string.
    [[gnu::always_inline]] int32_t condition(const RTOKEN& node, double& value, bool& isString) {
        isString = false;
        // Most conditions are an operator (a comparison) on two numbers: taken
        // here, without a call of the number form for the operator itself.
        const Number n = numberInline(node);
        value = n.value;
        return n.ok ? RESULT_OK : conditionGeneral(node, value, isString);
    }
    [[gnu::noinline]] int32_t conditionGeneral(const RTOKEN& node, double& value, bool& isString);
    // Whether a test is a comparison of a call's value.
    static bool callComparison(const RTOKEN& test) {
        return test.kind == NODE_BINARY && test.id >= TK_LESS && test.id <= TK_GREATER &&
               test.children[0].kind == NODE_FUNCTION;
    }
    [[gnu::noinline]] int32_t callCompared(const RTOKEN& test, bool& holds);
    // Whether a test is a comparison without a call below it.
    static bool numberComparison(const RTOKEN& test) {
        return test.kind == NODE_BINARY && test.id >= TK_LESS && test.id <= TK_GREATER && !CODE_HOLDS_CALL(test);
    }
    // A test comparing two plain numbers (most tests), decided without making
    // the comparison's value, whose 1 or 0 every statement takes as true or
    // false: false, having done nothing, for any other test.
    [[gnu::always_inline]] bool compared(const RTOKEN& test, bool& holds) {
        if (!numberComparison(test)) return false;
        const Number left = numberInline(test.children[0]);
        if (!left.ok) return false;
        const Number right = numberOf(test.children[1]);
        if (!right.ok) return false;
        holds = comparisonHolds(test.id, left.value - right.value);
        return true;
    }

    // Expressions.
    [[gnu::always_inline]] int32_t operation(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t unaryGeneral(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t binaryGeneral(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t function(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] int32_t functionOther(int32_t id, int32_t argc, RVALUE* slots, RVALUE& result);
    int32_t variable(const RTOKEN& node, RVALUE& result);
    int32_t variableInfo(const RTOKEN& node, int32_t& instance, int32_t& id, int32_t& index);
    int32_t arrayIndex(const RTOKEN& node, int64_t& index);

    // The number form. Constants and simple variables, the leaves of almost
    // every tree, are taken here; the rest in numberTree.
    [[gnu::always_inline]] bool number(const RTOKEN& node, double& out) {
        const Number n = numberOf(node);
        out = n.value;
        return n.ok;
    }
    // The same as a pair (returned in registers): the value, and whether the
    // number form took the node.
    struct Number {
        double value;
        uint64_t ok;  // 1 or 0, in a whole register: GCC handles the pair better than with a bool
    };
    [[gnu::always_inline]] static Number plainOf(const RVALUE* value) {
        double v = 0.0;
        const bool ok = plainNumber(value, v);
        return {v, ok};
    }
    // The same for an element's place.
    [[gnu::always_inline]] static Number placeNumber(RELEMENT at) {
        if (at.number) return {*at.number, true};
        return plainOf(at.value);
    }
    [[gnu::always_inline]] Number numberOf(const RTOKEN& node) {
        if (node.kind == NODE_CONSTANT) return plainOf(&node.value);
        if (node.kind == NODE_SIMPLEVARIABLE) return plainOf(simple(node));
        return numberTree(node);
    }
    // An element of a local array by a local index (see CODE_LOCAL_ELEMENT):
    // an index from 1 on (rounded) into a dense first row that holds it,
    // read there; anything else (index 0, a negative or too large index, a
    // string, an element never stored, a row of values) as numberOther
    // reads it.
    [[gnu::noinline]] Number numberLocalElement(const RTOKEN& node) {
        double at = 0.0;
        if (plainNumber(locals_.Peek(CODE_LOCAL_SLOT(node.children[1]), 0), at) && at >= 1.0 &&
            at < ARRAY_INDEX_LIMIT) {
            const auto column = static_cast<uint64_t>(roundWithin(at));
            double element = 0.0;
            if (column < ARRAY_INDEX_LIMIT &&
                locals_.DenseElement(CODE_LOCAL_SLOT(node), static_cast<uint32_t>(column), element))
                return {element, true};
        }
        return numberOther(node);
    }
    // An element of an instance's or the globals' user variable by one index
    // (see CODE_ELEMENT_OF_INSTANCE): the variable found as stored() finds
    // it, an index from 1 on (rounded) into a dense first row that holds it,
    // read there; anything else (no such variable, index 0, a negative or
    // too large index, a string, an element never stored, a row of values)
    // as numberOther reads it.
    [[gnu::noinline]] Number numberInstanceElement(const RTOKEN& node) {
        if (const double* element = instanceElement(node)) return {*element, true};
        return numberOther(node);
    }
    // Where such an element is stored as a plain number of a dense first
    // row, or none. (The number form has no effects: the variable's place
    // stays where it is while the index is read.)
    [[gnu::always_inline]] double* instanceElement(const RTOKEN& node) {
        CVARIABLELIST* list = listOf(static_cast<int32_t>(node.children[0].value.real), node.id);
        if (!list) return nullptr;
        RVARIABLE* v = findAt(*list, node);
        if (!v || v->rows.empty()) return nullptr;
        const RTOKEN& index = node.children[1];
        const Number at = index.kind == NODE_SIMPLEVARIABLE ? plainOf(simpleInline(index)) : indexComputed(index);
        if (!at.ok || !(at.value >= 1.0 && at.value < ARRAY_INDEX_LIMIT)) return nullptr;
        const auto column = static_cast<uint64_t>(roundWithin(at.value));
        RARRAYROW& row = v->rows.front();
        if (row.general || column >= row.numbers.size()) return nullptr;
        return &row.numbers[column];
    }
    // numberOf for an element's index, which is mostly a sum, difference or
    // product of locals and constants (`i * n + k`): two levels of those
    // operators taken here in place, their operands by numberOf; any other
    // node (a call below it, another operator) as numberOf takes it.
    template <int32_t Levels = 2>
    [[gnu::always_inline]] Number indexNumber(const RTOKEN& node) {
        if constexpr (Levels == 0) {
            return numberOf(node);
        } else {
            if (node.kind != NODE_BINARY || CODE_HOLDS_CALL(node) || !sumOrProduct(node.id)) return numberOf(node);
            const Number left = indexNumber<Levels - 1>(node.children[0]);
            if (!left.ok) return left;
            const Number right = indexNumber<Levels - 1>(node.children[1]);
            if (!right.ok) return right;
            return {sumOrProduct(node.id, left.value, right.value), true};
        }
    }
    // The number form of an expression of a noted form (see
    // CODE_FORM_PRESENT): its operands read as their kinds say, without
    // their nodes, and its operators applied as operatorNumber applies them
    // (which gives what REALOPERATION gives); no value where an operand is
    // not a plain number or an operator fails, as the walk of its nodes.
    [[gnu::always_inline]] Number formNumber(uint64_t form) {
        switch ((form >> 1) & 3u) {
        case 0: return formShape<false, false>(form);
        case 1: return formShape<true, false>(form);
        case 2: return formShape<false, true>(form);
        default: return formShape<true, true>(form);
        }
    }
    template <bool LeftOperator, bool RightOperator>
    [[gnu::always_inline]] Number formShape(uint64_t form) {
        constexpr uint32_t kRight = LeftOperator ? 2 : 1;
        Number left = formOperand(CODE_FORM_OPERAND(form, 0));
        if (!left.ok) return left;
        if constexpr (LeftOperator) {
            const Number second = formOperand(CODE_FORM_OPERAND(form, 1));
            if (!second.ok) return second;
            left = formOperator(CODE_FORM_OPERATOR(form, CODE_FORM_LEFT), left.value, second.value);
            if (!left.ok) return left;
        }
        Number right = formOperand(CODE_FORM_OPERAND(form, kRight));
        if (!right.ok) return right;
        if constexpr (RightOperator) {
            const Number second = formOperand(CODE_FORM_OPERAND(form, kRight + 1));
            if (!second.ok) return second;
            right = formOperator(CODE_FORM_OPERATOR(form, CODE_FORM_RIGHT), right.value, second.value);
            if (!right.ok) return right;
        }
        return formOperator(CODE_FORM_OPERATOR(form, CODE_FORM_TOP), left.value, right.value);
    }
    [[gnu::always_inline]] Number formOperand(uint32_t operand) {
        const uint32_t at = operand >> 2;
        switch (operand & 3u) {
        case CODE_FORM_OPERAND_LOCAL: return plainOf(locals_.Peek(static_cast<int32_t>(at), 0));
        case CODE_FORM_OPERAND_ARGUMENT: return plainOf(&ARGUMENT[at]);
        default: return {static_cast<double>(static_cast<int32_t>(at) - CODE_FORM_CONSTANT_BIAS), true};
        }
    }
    // formNumber for a first store's value, its operands as the compiler
    // read them out of the packed form (see CODE_FIRST_OPERAND): a local an
    // earlier first store made read without a test.
    [[gnu::always_inline]] Number firstNumber(const CODE_FIRST_STORE& store) {
        const uint64_t form = store.form;
        switch ((form >> 1) & 3u) {
        case 0: return firstShape<false, false>(store);
        case 1: return firstShape<true, false>(store);
        case 2: return firstShape<false, true>(store);
        default: return firstShape<true, true>(store);
        }
    }
    template <bool LeftOperator, bool RightOperator>
    [[gnu::always_inline]] Number firstShape(const CODE_FIRST_STORE& store) {
        constexpr uint32_t kRight = LeftOperator ? 2 : 1;
        const uint64_t form = store.form;
        Number left = firstOperand(store.operands[0]);
        if (!left.ok) return left;
        if constexpr (LeftOperator) {
            const Number second = firstOperand(store.operands[1]);
            if (!second.ok) return second;
            left = firstOperator(CODE_FORM_OPERATOR(form, CODE_FORM_LEFT), left.value, second.value);
            if (!left.ok) return left;
        }
        Number right = firstOperand(store.operands[kRight]);
        if (!right.ok) return right;
        if constexpr (RightOperator) {
            const Number second = firstOperand(store.operands[kRight + 1]);
            if (!second.ok) return second;
            right = firstOperator(CODE_FORM_OPERATOR(form, CODE_FORM_RIGHT), right.value, second.value);
            if (!right.ok) return right;
        }
        return firstOperator(CODE_FORM_OPERATOR(form, CODE_FORM_TOP), left.value, right.value);
    }
    // formOperator for a first store, a division by anything but 0 taken in
    // place too (as REALOPERATION gives it).
    [[gnu::always_inline]] static Number firstOperator(uint32_t code, double left, double right) {
        if (code == TK_PLUS - TK_PLUS) return {left + right, true};
        if (code == TK_MINUS - TK_PLUS) return {left - right, true};
        if (code == TK_TIMES - TK_PLUS) return {left * right, true};
        if (code == TK_DIVIDE - TK_PLUS && right != 0.0) return {left / right, true};
        double out = 0.0;
        if (code == TK_MOD - TK_PLUS && wholeRemainder(left, right, out)) return {out, true};
        const bool ok = REALOPERATION(TK_PLUS + static_cast<int32_t>(code), left, right, out) == RealOutcome::Ok;
        return {out, ok};
    }
    [[gnu::always_inline]] Number firstOperand(const CODE_FIRST_OPERAND& operand) {
        const int32_t at = operand.at;
        switch (operand.kind) {
        case CODE_FIRST_STORED: return {locals_.Stored(at)->real, true};
        case CODE_FORM_OPERAND_LOCAL: return plainOf(locals_.Peek(at, 0));
        case CODE_FORM_OPERAND_ARGUMENT: return plainOf(&ARGUMENT[static_cast<size_t>(at)]);
        default: return {static_cast<double>(at), true};
        }
    }
    // An operator of a form (its token less TK_PLUS): +, - and * here, mod
    // of whole numbers by wholeRemainder, the rest by REALOPERATION.
    [[gnu::always_inline]] static Number formOperator(uint32_t code, double left, double right) {
        if (code == TK_PLUS - TK_PLUS) return {left + right, true};
        if (code == TK_MINUS - TK_PLUS) return {left - right, true};
        if (code == TK_TIMES - TK_PLUS) return {left * right, true};
        double out = 0.0;
        if (code == TK_MOD - TK_PLUS && wholeRemainder(left, right, out)) return {out, true};
        const bool ok = REALOPERATION(TK_PLUS + static_cast<int32_t>(code), left, right, out) == RealOutcome::Ok;
        return {out, ok};
    }
    // indexNumber out of line, for the places whose index is mostly a
    // variable: they keep fewer registers without its operators inline.
    [[gnu::noinline]] Number indexComputed(const RTOKEN& node) { return indexNumber(node); }
    [[gnu::always_inline]] static bool sumOrProduct(int32_t op) {
        return op == TK_PLUS || op == TK_MINUS || op == TK_TIMES;
    }
    // The three as REALOPERATION gives them.
    [[gnu::always_inline]] static double sumOrProduct(int32_t op, double left, double right) {
        if (op == TK_PLUS) return left + right;
        if (op == TK_MINUS) return left - right;
        return left * right;
    }
    // numberOf with an operator at the top taken in place, for the places
    // whose expression is mostly one (assignments, conditions).
    [[gnu::always_inline]] Number numberInline(const RTOKEN& node) {
        return node.kind == NODE_BINARY ? numberBinary(node) : numberOf(node);
    }
    // numberInline for a call's argument: the operators most arguments hold
    // (n - 1, i + 1, i mod n) taken by tests of their own, ahead of the
    // jump through REALOPERATION's table of operators.
    [[gnu::always_inline]] Number argumentNumber(const RTOKEN& node) {
        if (node.kind != NODE_BINARY) return numberOf(node);
        if (CODE_HOLDS_CALL(node)) return {0.0, false};
        return operatorNumber(node);
    }
    // The same for a binary operator without a call below it, its operands by
    // storeNumber<Levels> (numberOf for 0).
    template <int32_t Levels = 0>
    [[gnu::always_inline]] Number operatorNumber(const RTOKEN& node) {
        const Number left = storeNumber<Levels>(node.children[0]);
        if (!left.ok) return left;
        const Number right = storeNumber<Levels>(node.children[1]);
        if (!right.ok) return right;
        const int32_t op = node.id;
        if (op == TK_MINUS) return {left.value - right.value, true};
        if (op == TK_PLUS) return {left.value + right.value, true};
        double out = 0.0;
        if (op == TK_MOD && wholeRemainder(left.value, right.value, out)) return {out, true};
        const bool ok = REALOPERATION(op, left.value, right.value, out) == RealOutcome::Ok;
        return {out, ok};
    }
    // numberOf for a first store's value (see firstStores), mostly an
    // operator on locals, arguments and constants, or two levels of them
    // (`a * 2 + b`, `q * c - p / 4`): two levels of binary operators taken
    // here in place, each as operatorNumber takes it, their operands by
    // numberOf; any other node as numberOf takes it.
    template <int32_t Levels = 2>
    [[gnu::always_inline]] Number storeNumber(const RTOKEN& node) {
        if constexpr (Levels == 0) {
            return numberOf(node);
        } else {
            if (node.kind != NODE_BINARY) return numberOf(node);
            if (CODE_HOLDS_CALL(node)) return {0.0, false};
            return operatorNumber<Levels - 1>(node);
        }
    }
    // A call's argument of the form `form` (see CODE_ARGUMENT_*) written
    // into its slot where that form takes it; false, having changed nothing,
    // where the general walk is needed.
    [[gnu::always_inline]] bool argumentInPlace(uint32_t form, const RTOKEN& argument, RVALUE& slot) {
        double v = 0.0;
        switch (form) {
        case CODE_ARGUMENT_CONSTANT: v = argument.value.real; break;
        case CODE_ARGUMENT_LOCAL:
            if (const RVALUE* value = locals_.Peek(CODE_LOCAL_SLOT(argument), 0)) {
                slot = *value;
                return true;
            }
            return false;
        case CODE_ARGUMENT_ARGUMENT: slot = ARGUMENT[static_cast<size_t>(CODE_ARGUMENT_SLOT(argument))]; return true;
        case CODE_ARGUMENT_LOCAL_PLUS: return slotOperator<true, TK_PLUS>(argument, slot);
        case CODE_ARGUMENT_LOCAL_MINUS: return slotOperator<true, TK_MINUS>(argument, slot);
        case CODE_ARGUMENT_LOCAL_MOD: return slotOperator<true, TK_MOD>(argument, slot);
        case CODE_ARGUMENT_ARGUMENT_PLUS: return slotOperator<false, TK_PLUS>(argument, slot);
        case CODE_ARGUMENT_ARGUMENT_MINUS: return slotOperator<false, TK_MINUS>(argument, slot);
        case CODE_ARGUMENT_ARGUMENT_MOD: return slotOperator<false, TK_MOD>(argument, slot);
        case CODE_ARGUMENT_OPERATOR: {
            const Number n = operatorNumber(argument);
            if (!n.ok) return false;
            v = n.value;
            break;
        }
        case CODE_ARGUMENT_OTHER: {
            const Number n = argumentNumber(argument);
            if (!n.ok) return false;
            v = n.value;
            break;
        }
        case CODE_ARGUMENT_GENERAL: return false;
        // (No argument has the form 0, nor 13 to 15: the compiler notes
        // none, so the jump needs no test of its range.)
        default: __builtin_unreachable();
        }
        slot.SetReal(v);
        return true;
    }
    // An operator argument of the forms CODE_ARGUMENT_LOCAL_PLUS ...
    // CODE_ARGUMENT_ARGUMENT_MOD.
    template <bool Local, int32_t Operator>
    [[gnu::always_inline]] bool slotOperator(const RTOKEN& argument, RVALUE& slot) {
        const int32_t at = CODE_LOCAL_SLOT(argument.children[0]);
        double v = 0.0;
        if (!plainNumber(Local ? locals_.Peek(at, 0) : &ARGUMENT[static_cast<size_t>(at)], v)) return false;
        const double right = argument.children[1].value.real;  // a plain number: the compiler saw to that
        if constexpr (Operator == TK_PLUS) v += right;
        else if constexpr (Operator == TK_MINUS) v -= right;
        else v = remainderByWhole(v, right);
        slot.SetReal(v);
        return true;
    }
    // A binary operator of the number form.
    [[gnu::always_inline]] Number numberBinary(const RTOKEN& node) {
        if (CODE_HOLDS_CALL(node)) return {0.0, false};
        const Number left = numberOf(node.children[0]);
        if (!left.ok) return left;
        const Number right = numberOf(node.children[1]);
        if (!right.ok) return right;
        double out = 0.0;
        const bool ok = REALOPERATION(node.id, left.value, right.value, out) == RealOutcome::Ok;
        return {out, ok};
    }
    // The number form of a constant, or of a local or argument variable by its
    // slot; no value for any other node.
    [[gnu::always_inline]] Number leafNumber(const RTOKEN& node) {
        if (node.kind == NODE_CONSTANT) return plainOf(&node.value);
        const int32_t slot = CODE_LOCAL_SLOT(node);
        if (node.kind != NODE_SIMPLEVARIABLE || slot < 0) return {0.0, false};
        return plainOf(node.index == SEL_LOCAL ? locals_.Peek(slot, 0) : &ARGUMENT[static_cast<size_t>(slot)]);
    }
    // stored() for a simple variable: a local or an argument variable by the
    // slot the compiler gave it.
    [[gnu::always_inline]] RVALUE* simple(const RTOKEN& node) {
        const int32_t slot = CODE_LOCAL_SLOT(node);
        if (node.index == SEL_LOCAL) return slot >= 0 ? locals_.Peek(slot, 0) : locals_.PeekId(node.id, 0);
        if (slot >= 0) return &ARGUMENT[static_cast<size_t>(slot)];
        return simpleOther(node);
    }
    // The rest of simple(): instance and global variables, kept out of line
    // so that the two common cases stay short where they are inlined.
    // Instance ids as selectors (`(100001).v`) are left to the general walk
    // here: with no call below it, every caller keeps its registers across
    // this one.
    [[gnu::noinline]] RVALUE* simpleOther(const RTOKEN& node) { return stored<false>(node, node.index, 0); }
    // simple() with the rest inline too, where instance variables are common.
    [[gnu::always_inline]] RVALUE* simpleInline(const RTOKEN& node) {
        if (node.index == SEL_LOCAL || CODE_ARGUMENT_SLOT(node) >= 0) return simple(node);
        return stored(node, node.index, 0);
    }
    [[gnu::noinline]] Number numberTree(const RTOKEN& node);
    [[gnu::noinline]] Number numberLocalIndexed(const RTOKEN& node);
    [[gnu::noinline]] Number numberOther(const RTOKEN& node);
    [[gnu::noinline]] Number numberUnary(const RTOKEN& node);
    [[gnu::always_inline]] bool numberLocation(const RTOKEN& node, int32_t& selector, int32_t& index);
    [[gnu::always_inline]] bool numberElement(const RTOKEN& node, int32_t& index);
    [[gnu::always_inline]] bool numberIndex(const RTOKEN& node, int64_t& index);
    bool assignNumber(const RTOKEN& node, RVALUE& result);
    [[gnu::noinline]] bool assignNew(const RTOKEN& node, int32_t selector, int32_t index, double value,
                                     RVALUE& result);

    // Where a variable of this execution is stored, for reading, for the
    // selectors that name one scope directly (and, ById, an instance by its
    // id): a user variable's value, or the argument slot an argument variable
    // reads; none for the other built-in variables, for selectors that search
    // instances, for a marked or missing instance, and for a variable or
    // element not stored yet.
    template <bool ById = true>
    [[gnu::always_inline]] RVALUE* stored(const RTOKEN& node, int32_t selector, int32_t index) {
        return storedAs<ById, false>(node, selector, index);
    }
    // stored() as the place of an element, its row's form kept (see
    // CVARIABLELIST::PLACE): for the number form and plain stores.
    template <bool ById = true>
    [[gnu::always_inline]] RELEMENT storedPlace(const RTOKEN& node, int32_t selector, int32_t index) {
        return storedAs<ById, true>(node, selector, index);
    }
    template <bool Place>
    using Stored = std::conditional_t<Place, RELEMENT, RVALUE*>;
    template <bool ById, bool Place>
    [[gnu::always_inline]] Stored<Place> storedAs(const RTOKEN& node, int32_t selector, int32_t index) {
        // Locals first: the variables of most loops.
        if (selector == SEL_LOCAL) {
            if constexpr (Place) return locals_.Place(node, index);
            else return locals_.Peek(node, index);
        }
        const int32_t id = node.id;
        switch (selector) {
        case SEL_NONE_WRITTEN:
            if (globalDeclared(id)) return inList<Place>(globals_.list, node, index);
            [[fallthrough]];
        case SEL_SELF:
            return id < VARIABLE_BUILTIN_LIMIT ? builtin<Place>(id) : inList<Place>(env_.self->variables, node, index);
        case SEL_OTHER:
            return id < VARIABLE_BUILTIN_LIMIT ? builtin<Place>(id) : inList<Place>(env_.other->variables, node, index);
        case SEL_GLOBAL: return inList<Place>(globals_.list, node, index);
        default:
            if (ById && selector >= VARIABLE_USER_BASE) return storedByInstanceId<Place>(node, selector, index);
            return Stored<Place> {};
        }
    }
    // The argument slot a built-in variable reads, or none.
    template <bool Place>
    [[gnu::always_inline]] static Stored<Place> builtin(int32_t id) {
        if constexpr (Place) return RELEMENT {nullptr, VARIABLE_BUILTIN_ARGUMENT(id)};
        else return VARIABLE_BUILTIN_ARGUMENT(id);
    }
    // stored() for a selector that is an instance id: a user variable of that
    // instance, unless it is marked or missing.
    template <bool Place>
    [[gnu::noinline]] static Stored<Place> storedByInstanceId(const RTOKEN& node, int32_t instanceId, int32_t index) {
        if (node.id < VARIABLE_BUILTIN_LIMIT) return Stored<Place> {};
        CINSTANCE* instance = VARIABLE_FIND_INSTANCE(instanceId);
        return instance && !instance->marked ? inList<Place>(instance->variables, node, index) : Stored<Place> {};
    }
    template <bool Place>
    [[gnu::always_inline]] static Stored<Place> inList(CVARIABLELIST& list, const RTOKEN& node, int32_t index) {
        RVARIABLE* v = findAt(list, node);
        if constexpr (Place) {
            return v ? CVARIABLELIST::PLACE(*v, index) : RELEMENT {};
        } else {
            if (!v) return nullptr;
            return index == 0 ? &v->value : CVARIABLELIST::ELEMENT(*v, index);
        }
    }
    // A user variable of `list` named by a variable node that is not a local
    // nor an argument variable. The node remembers the list's layout and the
    // position where it found its variable last (see CODE_LIST_CACHE): in a
    // list of that layout, the instance's or that of another instance of
    // its object, the variable is at that position, taken without a look.
    // Elsewhere the position is tried first, then the list searched.
    [[gnu::always_inline]] static RVARIABLE* findAt(CVARIABLELIST& list, const RTOKEN& node) {
        const uint64_t cache = std::bit_cast<uint64_t>(
            std::atomic_ref<double>(CODE_LIST_CACHE(node)).load(std::memory_order_relaxed));
        if (static_cast<uint32_t>(cache >> 32) == list.LAYOUT()) [[likely]]
            return list.AT(static_cast<uint32_t>(cache));
        return findAtAndRemember(list, node, static_cast<uint32_t>(cache));
    }
    [[gnu::noinline]] static RVARIABLE* findAtAndRemember(CVARIABLELIST& list, const RTOKEN& node, uint32_t at) {
        RVARIABLE* v = list.FIND_AT(node.id, at);
        if (!v) return nullptr;
        // (A list without a layout keeps the position alone: 0 is no layout.)
        const uint64_t layout = list.LAYOUT() == CVARIABLELIST::NO_LAYOUT ? 0 : list.LAYOUT();
        std::atomic_ref<double>(CODE_LIST_CACHE(node))
            .store(std::bit_cast<double>((layout << 32) | at), std::memory_order_relaxed);
        return v;
    }
    // VARIABLE_GLOBAL_DECLARED on the globals held by this execution.
    // (Most runs declare none: that asked first, on its own.)
    [[gnu::always_inline]] bool globalDeclared(int32_t id) const {
        if (!globals_.anyDeclared) [[likely]]
            return false;
        return declaredAmongGlobals(id);
    }
    static bool declaredAmongGlobals(int32_t id) {
        const int64_t k = static_cast<int64_t>(id) - VARIABLE_USER_BASE;
        return k >= 0 && static_cast<uint64_t>(k) < globals_.declared.size() &&
               globals_.declared[static_cast<size_t>(k)] != 0;
    }

    // Whether writeVariable stores every user variable of this selector
    // (it cannot fail there): the locals, self, other and the globals.
    static bool writtenDirectly(int32_t selector) {
        return selector == SEL_LOCAL || selector == SEL_NONE_WRITTEN || selector == SEL_SELF ||
               selector == SEL_OTHER || selector == SEL_GLOBAL;
    }
    bool readVariable(const RTOKEN& node, int32_t instance, int32_t index, RVALUE& value);
    bool writeVariable(const RTOKEN& node, int32_t instance, int32_t index, const RVALUE& value);
    // writeVariable out of line, for the rare stores that need it where it
    // would be inlined once more.
    [[gnu::noinline]] bool writeVariableApart(const RTOKEN& node, int32_t instance, int32_t index,
                                              const RVALUE& value) {
        return writeVariable(node, instance, index, value);
    }
    int32_t unknownVariable(const RTOKEN& node, int32_t id, int32_t index) {
        std::string message = "Unknown variable " + CODE_VARIABLE_FIND_NAME(id);
        if (index != 0) message += " or array index out of bounds";
        return report(node.position, message);
    }

    // The list that holds a user variable named with a direct selector other
    // than the locals, or none (built-in variables, searching selectors).
    CVARIABLELIST* listOf(int32_t selector, int32_t id) {
        switch (selector) {
        case SEL_NONE_WRITTEN:
            if (globalDeclared(id)) return &globals_.list;
            [[fallthrough]];
        case SEL_SELF: return id < VARIABLE_BUILTIN_LIMIT ? nullptr : &env_.self->variables;
        case SEL_OTHER: return id < VARIABLE_BUILTIN_LIMIT ? nullptr : &env_.other->variables;
        case SEL_GLOBAL: return &globals_.list;
        default: return nullptr;
        }
    }

    friend class Counter;
    friend class HeldValue;

    // A compound assignment's value left where it is stored (see HeldValue):
    // the node whose value is held, the place of the value it last held, and
    // the mark it leaves in the statement's value instead of a copy. The two
    // are kept for the thread, not for each execution (which would cost a
    // call a store): a held node is run only by the loop that holds it, in
    // any execution, and the loops set and restore the node in the order
    // they nest.
    static constexpr int32_t kHeldKind = -1;
    [[gnu::noinline]] int32_t holdValue(RVALUE* slot, RVALUE& result) {
        held_ = slot;
        result.kind = kHeldKind;
        return RESULT_OK;
    }
    // The held value copied into the statement's value, where it is handed
    // on after all.
    [[gnu::always_inline]] void unhold(RVALUE& result) {
        if (result.kind == kHeldKind) [[unlikely]]
            result = *held_;
    }
    // The counted loop's step given up (the body's value held by the loop's
    // HeldValue, in forStatement, is handed to the general walk's step).
    [[gnu::noinline, gnu::cold]] int32_t giveUpAtStep(RVALUE& result) {
        unhold(result);
        return kGiveUpAtStep;
    }
    static constinit thread_local const RTOKEN* hold_;
    static constinit thread_local RVALUE* held_;  // read only where the mark says it was written

    RENV env_;
    LocalFrame locals_;
    static RGLOBALVARIABLES& globals_;
};

// One object for the whole run.
RGLOBALVARIABLES& Execution::globals_ = VARIABLE_GLOBALS();
constinit thread_local const RTOKEN* Execution::hold_ = nullptr;
constinit thread_local RVALUE* Execution::held_ = nullptr;

Counter::Counter(const RTOKEN& test, const RTOKEN& step) : test_(&test) {
    if (test.kind != NODE_BINARY || step.kind != NODE_ASSIGNMENT) return;
    const RTOKEN& variable = test.children[0];
    const RTOKEN& target = step.children[0];
    stepOperator_ = compoundOperator(step.id);
    counting_ = variable.kind == NODE_SIMPLEVARIABLE && target.kind == NODE_SIMPLEVARIABLE &&
                variable.index == target.index && variable.id == target.id && stepOperator_ != 0 &&
                step.children[1].kind == NODE_CONSTANT && plainNumber(&step.children[1].value, amount_);
    variable_ = &variable;
    selector_ = variable.index;
    id_ = variable.id;
}

inline RVALUE* Counter::slot(Execution& execution) {
    // A local's plain value stays where it is for the whole execution.
    if (selector_ == SEL_LOCAL) return slot_ ? slot_ : (slot_ = execution.locals_.Peek(*variable_, 0));
    CVARIABLELIST* list = execution.listOf(selector_, id_);
    if (!list) return nullptr;
    if (list != list_ || list->GENERATION() != generation_) {
        list_ = list;
        generation_ = list->GENERATION();
        slot_ = list->PEEK(id_, 0);
    }
    return slot_;
}

bool Counter::Counted() const {
    if (!counting_ || (stepOperator_ != TK_PLUS && stepOperator_ != TK_MINUS)) return false;
    switch (test_->id) {
    case TK_LESS:
    case TK_LESSEQUAL:
    case TK_GREATER:
    case TK_GREATEREQUAL:
    case TK_NOTEQUAL:
    case TK_EQUAL:
    case TK_ASSIGN: return true;
    default: return false;
    }
}

bool Counter::Test(Execution& execution, double& value) {
    double current = 0.0, bound = 0.0;
    return counting_ && plainNumber(slot(execution), current) && execution.number(test_->children[1], bound) &&
           REALOPERATION(test_->id, current, bound, value) == RealOutcome::Ok;
}

bool Counter::Step(Execution& execution, RVALUE& result) {
    double current = 0.0, next = 0.0;
    if (!counting_) return false;
    RVALUE* stored = slot(execution);
    if (!plainNumber(stored, current) || REALOPERATION(stepOperator_, current, amount_, next) != RealOutcome::Ok)
        return false;
    stored->SetReal(next);
    result.SetReal(next);
    return true;
}

// The value of a for loop's body is followed by the step's, which replaces
// it: a body that ends in a compound assignment (`s += "ab"`) would copy a
// grown string out of its variable at every turn for nothing. While the loop
// runs (the counted loop's turns included), that assignment leaves its value
// where it is stored and marks the statement's value (Execution::holdValue);
// the step replaces the mark as it replaced the copy, and where the loop
// goes to a step that may not (the general walk's), the value is copied then
// (Execution::unhold), before anything else runs: every value handed on is
// the one the copy gave. A failed assignment copies as before.
class HeldValue {
public:
    explicit HeldValue(const RTOKEN& body) : saved_(Execution::hold_) {
        const RTOKEN* last = &body;
        while (last->kind == NODE_BLOCK && last->count() > 0) last = &last->children.back();
        Execution::hold_ = last->kind == NODE_ASSIGNMENT && compoundOperator(last->id) != 0 ? last : nullptr;
    }
    HeldValue(const HeldValue&) = delete;
    HeldValue& operator=(const HeldValue&) = delete;
    ~HeldValue() { Execution::hold_ = saved_; }

private:
    const RTOKEN* saved_;  // an enclosing loop's
};

int32_t Execution::block(const RTOKEN& node, RVALUE& result) {
    for (const RTOKEN& child : node.children) {
        int32_t r = statement(child, result);
        if (r != RESULT_OK) return r;
    }
    return RESULT_OK;
}

int32_t Execution::otherStatement(const RTOKEN& node, RVALUE& result) {
    switch (node.kind) {
    case NODE_ASSIGNMENT: return assignmentOther(node, result);  // statement() takes these first
    case NODE_FUNCTION: return function(node, result);
    case NODE_BLOCK: return block(node, result);
    case TK_IF: return ifStatement(node, result);
    case TK_WHILE: return whileStatement(node, result);
    case TK_DO: return doStatement(node, result);
    case TK_FOR: return forStatement(node, result);
    case TK_REPEAT: return repeatStatement(node, result);
    case TK_WITH: return withStatement(node, result);
    case TK_SWITCH: return switchStatement(node, result);
    case TK_EXIT: return RESULT_EXIT;
    case TK_BREAK: return RESULT_BREAK;
    case TK_CONTINUE: return RESULT_CONTINUE;
    case TK_RETURN: return returnStatement(node, result);
    case TK_CASE: return report(node.position, "Case statement only allowed inside switch statement.");
    case TK_DEFAULT: return report(node.position, "Default statement only allowed inside switch statement.");
    case TK_VAR: return RESULT_OK;
    case TK_GLOBALVAR: return globalvar(node);
    default: return report(node.position, "Statement expected.");
    }
}

int32_t Execution::conditionGeneral(const RTOKEN& node, double& value, bool& isString) {
    RVALUE v;
    int32_t r = expression(node, v);
    if (r != RESULT_OK) return r;
    isString = v.kind != VALUE_REAL;
    value = v.real;
    return RESULT_OK;
}

// The cases of a switch on a test's form, one for each form the compiler
// notes: `CALL` of the member template for that form.
#define ZDR_FORM_CASE(CALL, COMPARISON, LEFT, RIGHT) \
    case CODE_TEST_FORM_OF(COMPARISON, LEFT, RIGHT): return CALL<COMPARISON, LEFT, RIGHT>(node, result);
#define ZDR_FORM_LEFT(CALL, COMPARISON, LEFT)                        \
    ZDR_FORM_CASE(CALL, COMPARISON, LEFT, CODE_OPERAND_CONSTANT)     \
    ZDR_FORM_CASE(CALL, COMPARISON, LEFT, CODE_OPERAND_LOCAL)        \
    ZDR_FORM_CASE(CALL, COMPARISON, LEFT, CODE_OPERAND_ARGUMENT)     \
    ZDR_FORM_CASE(CALL, COMPARISON, LEFT, CODE_OPERAND_INSTANCE)
#define ZDR_FORM_COMPARISON(CALL, COMPARISON)                        \
    ZDR_FORM_LEFT(CALL, COMPARISON, CODE_OPERAND_LOCAL)              \
    ZDR_FORM_LEFT(CALL, COMPARISON, CODE_OPERAND_ARGUMENT)           \
    ZDR_FORM_LEFT(CALL, COMPARISON, CODE_OPERAND_OPERATOR)           \
    ZDR_FORM_LEFT(CALL, COMPARISON, CODE_OPERAND_INSTANCE)
#define ZDR_FORM_CASES(CALL)                                         \
    ZDR_FORM_COMPARISON(CALL, TK_LESS)                               \
    ZDR_FORM_COMPARISON(CALL, TK_LESSEQUAL)                          \
    ZDR_FORM_COMPARISON(CALL, TK_EQUAL)                              \
    ZDR_FORM_COMPARISON(CALL, TK_NOTEQUAL)                           \
    ZDR_FORM_COMPARISON(CALL, TK_GREATEREQUAL)                       \
    ZDR_FORM_COMPARISON(CALL, TK_GREATER)

template <int32_t Comparison, int32_t Left, int32_t Right>
int32_t Execution::ifForm(const RTOKEN& node, RVALUE& result) {
    const RTOKEN* const parts = node.children.data();
    const RTOKEN* const operands = parts[0].children.data();
    double left = 0.0, right = 0.0;
    if (!formOperand<Left>(operands[0], left) || !formOperand<Right>(operands[1], right))
        return ifGeneral(node, result);
    // A branch that is a return statement, as in most short scripts, goes
    // there at once.
    if (comparisonHolds(Comparison, left - right))
        return parts[1].kind == TK_RETURN ? returnStatement(parts[1], result) : branch(parts[1], result);
    if (node.children.end() > node.children.begin() + 2) return branch(parts[2], result);
    return RESULT_OK;
}

int32_t Execution::ifStatement(const RTOKEN& node, RVALUE& result) {
    switch (CODE_TEST_FORM(node)) {
        ZDR_FORM_CASES(ifForm)
    default: break;
    }
    // Most other tests compare two plain numbers held by constants, locals or
    // arguments: decided here, in a function short enough to need no frame
    // where the test fails; the branches and every other test out of line.
    const RTOKEN& test = node.children[0];
    if (numberComparison(test)) {
        const Number left = leafNumber(test.children[0]);
        if (!left.ok) return ifGeneral(node, result);
        const Number right = leafNumber(test.children[1]);
        if (right.ok) {
            if (comparisonHolds(test.id, left.value - right.value)) return branch(node.children[1], result);
            if (node.children.end() > node.children.begin() + 2) return branch(node.children[2], result);
            return RESULT_OK;
        }
    }
    return ifGeneral(node, result);
}

int32_t Execution::branch(const RTOKEN& node, RVALUE& result) { return body(node, result); }

int32_t Execution::guarded(const RTOKEN& block, RVALUE& result) {
    const auto slots = reinterpret_cast<uintptr_t>(ARGUMENT.data());
    for (const CODE_GUARD* guard = env_.code->guards.data();; ++guard) {
        const int32_t kind = guard->kind;
        if (kind < CODE_GUARD_RETURNS) {
            const RVALUE& left = guardInPlace(guard->left, slots);
            const RVALUE& right = guardInPlace(guard->right, slots);
            static_assert(VALUE_REAL == 0);
            if ((static_cast<size_t>(static_cast<uint32_t>(left.kind) | static_cast<uint32_t>(right.kind)) |
                 left.str.size() | right.str.size()) != 0)
                return statementsFrom(block, guard->statement, result);
            if (!guardHolds(kind, left.real - right.real)) continue;
        } else if (kind != CODE_GUARD_RETURNS) {
            return statementsFrom(block, guard->statement, result);
        }
        const int32_t form = guard->value.form;
        if (form > CODE_GUARD_ARGUMENT) {
            if (form == CODE_GUARD_EXPRESSION) return returnGeneral(*guard->value.node, result);
            if (form == CODE_GUARD_RETURN) return returnStatement(*guard->value.node, result);
            return RESULT_EXIT;
        }
        double value = 0.0;
        if (!plainNumber(&guardInPlace(guard->value, slots), value))
            return guardedValue(block.children[guard->statement], result);
        result.SetReal(value);
        return RESULT_EXIT;
    }
}

int32_t Execution::statementsFrom(const RTOKEN& block, size_t first, RVALUE& result) {
    // By their end (their count would need a division); `first` is at most
    // their count.
    const RTOKEN* const end = std::to_address(block.children.end());
    for (const RTOKEN* child = block.children.data() + first; child < end; ++child) {
        const int32_t r = statement(*child, result);
        if (r != RESULT_OK) return r;
    }
    return RESULT_OK;
}

// The first stores a program's block begins with (CCODE::firstStores), in an
// execution where no local is stored yet: what assignFirst makes of each, up
// to the first whose value is not a plain number, from which the general walk
// goes on (the result the last store's value, as the stores leave it). A value
// of a noted form (see CODE_FORM_PRESENT) is read by it, without its nodes.
int32_t Execution::firstStores(const RTOKEN& block, RVALUE& result) {
    const std::vector<CODE_FIRST_STORE>& stores = env_.code->firstStores;
    const CODE_FIRST_STORE* const first = stores.data();
    const CODE_FIRST_STORE* const end = first + stores.size();
    const CODE_FIRST_STORE* store = first;
    double last = 0.0;
    for (; store != end; ++store) {
        Number n;
        if (store->argument >= 0) {
            const RVALUE& value = ARGUMENT[static_cast<size_t>(store->argument)];
            n = {value.real, (static_cast<size_t>(static_cast<uint32_t>(value.kind)) | value.str.size()) == 0};
        } else {
            n = store->form != 0 ? firstNumber(*store) : storeNumber(*store->value);
        }
        if (!n.ok) break;
        // Begin's value is a real with no string part already.
        locals_.Begin(store->slot)->real = last = n.value;
    }
    if (store != first) result.SetReal(last);
    return statementsFrom(block, env_.code->declarations + static_cast<size_t>(store - first), result);
}

// A guard's value that is not a plain number (a string, a local not stored
// yet), returned as the if's branch or the return statement returns it.
int32_t Execution::guardedValue(const RTOKEN& statement, RVALUE& result) {
    if (statement.kind == TK_RETURN) return returnStatement(statement, result);
    const RTOKEN& taken = statement.children[1];
    return taken.kind == TK_RETURN ? returnStatement(taken, result) : branch(taken, result);
}

int32_t Execution::ifGeneral(const RTOKEN& node, RVALUE& result) {
    const RTOKEN& test = node.children[0];
    bool holds = false;
    if (callComparison(test)) {
        const int32_t r = callCompared(test, holds);
        if (r != RESULT_OK) return r;
    } else if (!compared(test, holds)) {
        double c = 0;
        bool isString = false;
        int32_t r = condition(test, c, isString);
        if (r != RESULT_OK) return r;
        if (isString) return notAnExpression(test);
        // An if takes only values above 0.5 as true, unlike the loops below,
        // which take 0.5 itself as true. Both are the language's rules: keep
        // them apart.
        holds = c > 0.5;
    }
    if (holds) return body(node.children[1], result);
    if (node.children.end() > node.children.begin() + 2) return body(node.children[2], result);
    return RESULT_OK;
}

int32_t Execution::notAnExpression(const RTOKEN& node) { return report(node.position, "Expression expected"); }

// A comparison of a call's value (`scr(d) < 50`), as binaryGeneral gives it
// and an if takes it: the call, then the right operand by the number form
// where it takes it (it has no effects), a real value compared with it in
// place; anything else as binaryGeneral does it.
int32_t Execution::callCompared(const RTOKEN& test, bool& holds) {
    RVALUE left;
    int32_t r = function(test.children[0], left);
    if (r != RESULT_OK) return r;
    const RTOKEN& second = test.children[1];
    const Number right = numberOf(second);
    if (right.ok && left.kind == VALUE_REAL) {
        holds = comparisonHolds(test.id, left.real - right.value);
        return RESULT_OK;
    }
    RVALUE other;
    if (right.ok) {
        other.SetReal(right.value);
    } else {
        r = second.kind == NODE_FUNCTION ? function(second, other) : expression(second, other);
        if (r != RESULT_OK) return r;
    }
    double out = 0.0;
    if (left.kind == VALUE_REAL && other.kind == VALUE_REAL) {
        REALOPERATION(test.id, left.real, other.real, out);
        left.real = out;
    } else if (!PERFORMBINARYOPERATION(env_.code, second.position, test.id, left, other)) {
        return RESULT_ERROR;
    }
    if (left.kind != VALUE_REAL) return notAnExpression(test);
    holds = left.real > 0.5;
    return RESULT_OK;
}

// In every loop a body result of break ends the loop normally, continue goes
// on, and an error or exit ends the loop and is passed up. A loop condition
// is true at 0.5 and above (an if needs more than 0.5: see ifGeneral).
template <int32_t Comparison, int32_t Left, int32_t Right>
int32_t Execution::whileForm(const RTOKEN& node, RVALUE& result) {
    const RTOKEN* const operands = node.children[0].children.data();
    const RTOKEN& loopBody = node.children[1];
    LoopTurns turns;
    for (;;) {
        if (turns.Stop()) return RESULT_EXIT;
        double left = 0.0, right = 0.0;
        // The rest of the loop in the general form, from this turn's test.
        if (!formOperand<Left>(operands[0], left) || !formOperand<Right>(operands[1], right)) [[unlikely]]
            return whileGeneral(node, result, turns);
        if (!comparisonHolds(Comparison, left - right)) return RESULT_OK;
        const int32_t r = body(loopBody, result);
        if (r != RESULT_OK) [[unlikely]] {
            if (r == RESULT_BREAK) return RESULT_OK;
            if (r != RESULT_CONTINUE) return r;
        }
    }
}

int32_t Execution::whileStatement(const RTOKEN& node, RVALUE& result) {
    switch (CODE_TEST_FORM(node)) {
        ZDR_FORM_CASES(whileForm)
    default: break;
    }
    LoopTurns turns;
    if (turns.Stop()) return RESULT_EXIT;
    return whileGeneral(node, result, turns);
}

// A while loop from the test of a turn whose stop test was made.
int32_t Execution::whileGeneral(const RTOKEN& node, RVALUE& result, LoopTurns& turns) {
    for (bool first = true;; first = false) {
        if (!first && turns.Stop()) return RESULT_EXIT;
        bool holds = false;
        if (!compared(node.children[0], holds)) {
            double c = 0;
            bool isString = false;
            const int32_t r = condition(node.children[0], c, isString);
            if (r != RESULT_OK) return r;
            if (isString) return report(node.children[0].position, "Boolean expression expected");
            holds = c >= 0.5;
        }
        if (!holds) return RESULT_OK;
        const int32_t r = body(node.children[1], result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK && r != RESULT_CONTINUE) return r;
    }
}

int32_t Execution::doStatement(const RTOKEN& node, RVALUE& result) {
    LoopTurns turns;
    for (;;) {
        if (turns.Stop()) return RESULT_EXIT;
        int32_t r = statement(node.children[0], result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK && r != RESULT_CONTINUE) return r;
        bool holds = false;
        if (!compared(node.children[1], holds)) {
            double c = 0;
            bool isString = false;
            r = condition(node.children[1], c, isString);
            if (r != RESULT_OK) return r;
            if (isString) return report(node.children[1].position, "Boolean expression expected");
            holds = c >= 0.5;
        }
        if (holds) return RESULT_OK;
    }
}

int32_t Execution::forStatement(const RTOKEN& node, RVALUE& result) {
    const RTOKEN& test = node.children[1];
    const RTOKEN& step = node.children[2];
    const RTOKEN& loopBody = node.children[3];
    int32_t r = statement(node.children[0], result);
    if (r != RESULT_OK) return r;
    const HeldValue held(loopBody);
    Counter counter(test, step);
    // A local counter runs in the counted loop while it can; where that
    // gives up, the loop below goes on from the same point.
    bool atStep = false;
    if (counter.Counted()) {
        if (RVALUE* local = counter.Local(*this))
            r = countedLoopBy<true>(counter, local, loopBody, result);
        else
            r = countedLoopBy<false>(counter, nullptr, loopBody, result);
        if (r != kGiveUpAtTest && r != kGiveUpAtStep) return r;
        atStep = r == kGiveUpAtStep;
    }
    LoopTurns turns;
    for (;;) {
        if (!atStep) {
            if (turns.Stop()) return RESULT_EXIT;
            double c = 0;
            if (!counter.Test(*this, c)) {
                bool isString = false;
                r = condition(test, c, isString);
                if (r != RESULT_OK) return r;
                if (isString) return report(test.position, "Expression expected");
            }
            if (!(c >= 0.5)) return RESULT_OK;
            r = this->body(loopBody, result);
            if (r == RESULT_BREAK) return RESULT_OK;
            if (r != RESULT_OK && r != RESULT_CONTINUE) return r;
        }
        atStep = false;
        if (counter.Step(*this, result)) continue;
        unhold(result);
        r = statement(step, result);
        if (r != RESULT_OK) return r;
    }
}

// The for loop of a counter compared with its bound by `Comparison`
// and stepped by a constant, while the counter holds a plain number and the
// bound is one: what the general loop does, without its tests of the
// counter's form. Gives up, having done nothing of the turn's part, with
// kGiveUpAtTest before a test it cannot take and kGiveUpAtStep before such a
// step.
template <bool Local>
int32_t Execution::countedLoopBy(Counter& counter, RVALUE* local, const RTOKEN& loopBody, RVALUE& result) {
    const RTOKEN& bound = counter.bound();
    double limit = 0.0;
    if (bound.kind == NODE_CONSTANT && plainNumber(&bound.value, limit)) {
        switch (counter.comparison()) {
        case TK_LESS: return countedLoop<TK_LESS, Local, true>(counter, local, limit, loopBody, result);
        case TK_LESSEQUAL: return countedLoop<TK_LESSEQUAL, Local, true>(counter, local, limit, loopBody, result);
        case TK_GREATER: return countedLoop<TK_GREATER, Local, true>(counter, local, limit, loopBody, result);
        case TK_GREATEREQUAL:
            return countedLoop<TK_GREATEREQUAL, Local, true>(counter, local, limit, loopBody, result);
        case TK_NOTEQUAL: return countedLoop<TK_NOTEQUAL, Local, true>(counter, local, limit, loopBody, result);
        default: return countedLoop<TK_EQUAL, Local, true>(counter, local, limit, loopBody, result);
        }
    }
    switch (counter.comparison()) {
    case TK_LESS: return countedLoop<TK_LESS, Local, false>(counter, local, 0.0, loopBody, result);
    case TK_LESSEQUAL: return countedLoop<TK_LESSEQUAL, Local, false>(counter, local, 0.0, loopBody, result);
    case TK_GREATER: return countedLoop<TK_GREATER, Local, false>(counter, local, 0.0, loopBody, result);
    case TK_GREATEREQUAL: return countedLoop<TK_GREATEREQUAL, Local, false>(counter, local, 0.0, loopBody, result);
    case TK_NOTEQUAL: return countedLoop<TK_NOTEQUAL, Local, false>(counter, local, 0.0, loopBody, result);
    default: return countedLoop<TK_EQUAL, Local, false>(counter, local, 0.0, loopBody, result);
    }
}

// A local counter (Local) stays where it is; any other is looked for again
// whenever its list may have moved it. A constant bound (FixedBound) is
// `fixedLimit`.
template <int32_t Comparison, bool Local, bool FixedBound>
int32_t Execution::countedLoop(Counter& counter, RVALUE* local, double fixedLimit, const RTOKEN& loopBody,
                               RVALUE& result) {
    const RTOKEN& bound = counter.bound();
    const double increment = counter.increment();
    // The one statement of a block body, the same from turn to turn.
    const RTOKEN& body = loopBody.kind == NODE_BLOCK && loopBody.count() == 1 ? loopBody.children[0] : loopBody;
    // A body of one assignment to a variable stored already (a local, or a
    // simple variable of the instance, other or the globals), the most common
    // one, with its target found once. A turn whose body is that assignment
    // of the number form moves no variable (the number form has no effects,
    // and the assignment and the step write in place), so the counter and
    // the target stay where they were found, and a counter of a list keeps
    // the value it was stepped to unless the assignment wrote it (a local
    // counter is read from its slot): both are found again only after a turn
    // of the general walk, and after the window's events were looked at (a
    // local's value stays where it is: a local target is found once). The
    // assignment's own result is not kept: the step after it gives the loop's.
    const int32_t assignedSlot = body.kind == NODE_ASSIGNMENT ? CODE_ASSIGNED_LOCAL(body) : -1;
    const bool listTarget = assignedSlot < 0 && assignsInList(body);
    RVALUE* place = local;
    RVALUE* assigned = assignedSlot >= 0 ? locals_.Peek(assignedSlot, 0) : nullptr;
    auto find = [&] {
        if constexpr (!Local) place = counter.Place(*this);
        if (listTarget) assigned = stored<false>(body.children[0], body.children[0].index, 0);
    };
    find();
    LoopTurns turns;
    double current = 0.0;
    bool held = false;  // whether `current` is the counter's value, a plain number
    for (;;) {
        if (turns.Stop()) return RESULT_EXIT;
        if (turns.Counted()) [[unlikely]] {
            find();
            held = false;
        }
        double limit = fixedLimit;
        if (!held && !plainNumber(place, current)) return kGiveUpAtTest;
        if (!FixedBound && !number(bound, limit)) return kGiveUpAtTest;
        if (!comparisonHolds(Comparison, current - limit)) return RESULT_OK;
        if (assigned && assignInto(assigned, body)) {
            held = !Local && assigned != place;
        } else {
            const int32_t r = this->body(body, result);
            if (r != RESULT_OK) [[unlikely]] {
                if (r == RESULT_BREAK) return RESULT_OK;
                if (r != RESULT_CONTINUE) return r;
            }
            find();
            held = false;
        }
        if (!held && !plainNumber(place, current)) return giveUpAtStep(result);
        current += increment;
        place->SetReal(current);
        result.SetReal(current);
        held = true;
    }
}

int32_t Execution::repeatStatement(const RTOKEN& node, RVALUE& result) {
    RVALUE count;
    int32_t r = expression(node.children[0], count);
    if (r != RESULT_OK) return r;
    if (count.kind != VALUE_REAL) return report(node.children[0].position, "Repeat count must be a number");
    const int64_t n = ROUND_INT64(count.real);
    LoopTurns turns;
    for (int64_t k = 0; k < n; ++k) {
        if (turns.Stop()) return RESULT_EXIT;
        r = statement(node.children[1], result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK && r != RESULT_CONTINUE) return r;
    }
    return RESULT_OK;
}

inline int32_t Execution::doWith(CINSTANCE* instance, const RTOKEN& body, RVALUE& result) {
    CINSTANCE* savedSelf = env_.self;
    CINSTANCE* savedOther = env_.other;
    env_.other = env_.self;
    env_.self = instance;
    int32_t r = this->body(body, result);
    env_.self = savedSelf;
    env_.other = savedOther;
    return r;
}

int32_t Execution::withStatement(const RTOKEN& node, RVALUE& result) {
    // Most selectors are plain numbers (an object, an id held in a variable
    // or an array): taken by the number form.
    int32_t selector = 0;
    const Number plain = numberOf(node.children[0]);
    if (plain.ok) {
        selector = roundSelector(plain.value);
    } else {
        RVALUE v;
        int32_t r = expression(node.children[0], v);
        if (r != RESULT_OK) return r;
        if (v.kind != VALUE_REAL) return report(node.children[0].position, "Object id expected");
        selector = ROUND_SELECTOR(v.real);
    }
    const RTOKEN& body = node.children[1];

    auto single = [&](CINSTANCE* instance) {
        int32_t code = doWith(instance, body, result);
        return code == RESULT_CONTINUE ? RESULT_OK : code;
    };
    auto several = [&](const std::vector<CINSTANCE*>& instances) {
        for (CINSTANCE* instance : instances) {
            if (instance->marked) continue;
            int32_t code = doWith(instance, body, result);
            if (code == RESULT_BREAK) return RESULT_OK;
            if (code == RESULT_ERROR || code == RESULT_EXIT) return code;
        }
        return RESULT_OK;
    };

    switch (selector) {
    case SEL_SELF:
    case SEL_NONE_WRITTEN: return single(env_.self);
    case SEL_OTHER: return single(env_.other);
    case SEL_NOONE: return RESULT_OK;
    case SEL_GLOBAL: return report(node.position, "Cannot use global in with statement.");
    case SEL_LOCAL: return report(node.position, "Cannot use local in with statement.");
    case SEL_ALL: {
        // The instances are taken once, before the body runs.
        CINSTANCELIST& list = CURRENT_INSTANCES();
        std::vector<CINSTANCE*> all;
        all.reserve(static_cast<size_t>(list.COUNT()));
        for (int32_t i = 0; i < list.COUNT(); ++i) all.push_back(list.GET(i));
        return several(all);
    }
    default: break;
    }
    if (selector >= VARIABLE_USER_BASE) {
        // The first instance with this id.
        CINSTANCELIST& list = CURRENT_INSTANCES();
        const int32_t position = list.POSITION_OF_ID(selector);
        if (position == CINSTANCELIST::NO_ID) return RESULT_OK;
        if (position >= 0) {
            CINSTANCE* instance = list.GET(position);
            return instance->marked ? RESULT_OK : single(instance);
        }
        for (int32_t i = 0; i < list.COUNT(); ++i) {
            CINSTANCE* instance = list.GET(i);
            if (instance->id != selector) continue;
            if (instance->marked) return RESULT_OK;
            return single(instance);
        }
        return RESULT_OK;
    }
    return several(CURRENT_INSTANCES().OBJ_INSTANCES_RECURSIVE(selector));
}

int32_t Execution::switchStatement(const RTOKEN& node, RVALUE& result) {
    const auto entry = static_cast<size_t>(static_cast<uint32_t>(CODE_SWITCH_ENTRY(node)));
    if (entry >= env_.code->switches.size()) [[unlikely]]
        return switchGeneral(node, result);
    const CODE_SWITCH& labels = env_.code->switches[entry];
    // Most values switched on are plain numbers (a state held in a
    // variable, mostly a local): taken by the number form, without a value
    // made.
    const Number plain = labels.local >= 0 ? plainOf(locals_.Peek(labels.local, 0)) : numberOf(node.children[0]);
    if (!plain.ok) return switchOnValue(node, labels, result);
    return switchFrom(labels, switchStart(node, labels, plain.value), result);
}

// A switch on any other value: the value made by the general walk.
int32_t Execution::switchOnValue(const RTOKEN& node, const CODE_SWITCH& labels, RVALUE& result) {
    RVALUE value;
    const int32_t r = expression(node.children[0], value);
    if (r != RESULT_OK) return r;
    if (value.kind == VALUE_REAL) return switchFrom(labels, switchStart(node, labels, value.real), result);
    const int32_t start = switchOnString(node, value);
    if (start <= 0) return start < 0 ? RESULT_ERROR : RESULT_OK;
    return switchFrom(labels, static_cast<int32_t>(labels.stepAt[static_cast<size_t>(start)]), result);
}

// The step a real value's statements start at (see CODE_SWITCH_STEP), the
// end where no label matches, or -1 where a label's value failed: as the
// search finds the label (switchOnLabels), or by the switch's table.
inline int32_t Execution::switchStart(const RTOKEN& node, const CODE_SWITCH& labels, double value) {
    // The table: a whole value in its range (-0 is 0), any other real (NaN
    // too).
    if (!labels.starts.empty()) {
        if (value >= labels.lowest && value <= labels.highest) {
            const auto whole = static_cast<int32_t>(value);
            if (static_cast<double>(whole) == value)
                return static_cast<int32_t>(labels.starts[static_cast<uint32_t>(whole - labels.low)]);
        }
        return static_cast<int32_t>(labels.otherStart);
    }
    const int32_t start = switchOnLabels(node, labels, value);
    if (start <= 0) return start < 0 ? -1 : static_cast<int32_t>(labels.end);
    return static_cast<int32_t>(labels.stepAt[static_cast<size_t>(start)]);
}

// The label a real value starts at (its child of the switch node), 0 where
// none matches and there is no default before, or -1 where a label's value
// failed: the first default, or the first case whose value is a real equal
// to it, each label evaluated when it is reached (a constant's real part in
// place).
int32_t Execution::switchOnLabels(const RTOKEN& node, const CODE_SWITCH& labels, double value) {
    for (const CODE_SWITCH_LABEL& label : labels.labels) {
        if (label.kind == CODE_LABEL_REAL) {
            if (label.real == value) return static_cast<int32_t>(label.child);
            continue;
        }
        if (label.kind == CODE_LABEL_DEFAULT) return static_cast<int32_t>(label.child);
        if (label.kind == CODE_LABEL_STRING) continue;
        RVALUE c;
        if (expression(node.children[label.child].children[0], c) != RESULT_OK) return -1;
        if (c.kind == VALUE_REAL && c.real == value) return static_cast<int32_t>(label.child);
    }
    return 0;
}

// The same for a value that is not a real: the first default, or, for a
// string, the first case whose value's string part is equal to it.
int32_t Execution::switchOnString(const RTOKEN& node, const RVALUE& value) {
    const bool isString = value.kind == VALUE_STRING;
    const int32_t n = node.count();
    for (int32_t k = 1; k < n; ++k) {
        const RTOKEN& label = node.children[static_cast<size_t>(k)];
        if (label.kind == TK_DEFAULT) return k;
        if (label.kind != TK_CASE) continue;
        const RTOKEN& c = label.children[0];
        if (c.kind == NODE_CONSTANT) {
            if (isString && value.str == c.value.str) return k;
            continue;
        }
        RVALUE v;
        if (expression(c, v) != RESULT_OK) return -1;
        if (isString && value.str == v.str) return k;
    }
    return 0;
}

// The statements from the step `first` (see switchStart; -1 for a failed
// label), in order, every later label passed over (execution falls through
// them), up to the first end; a break among them ends the switch too. Each
// step of a store's form is taken here where the local is stored already and
// the store takes a plain number (as assignLocal stores it), an if step
// decided here where both its operands are plain numbers (as ifStatement
// decides it) and its branch's step taken then; any other statement, and
// those otherwise, by the statement dispatch.
inline int32_t Execution::switchFrom(const CODE_SWITCH& labels, int32_t first, RVALUE& result) {
    if (first < 0) [[unlikely]]
        return RESULT_ERROR;
    const CODE_SWITCH_STEP* const steps = labels.steps.data();
    for (const CODE_SWITCH_STEP* step = steps + first;; ++step) {
        const CODE_SWITCH_STEP* taken = step;
    branch:
        switch (taken->kind) {
        case CODE_STEP_END: return RESULT_OK;
        case CODE_STEP_IF: {
            double left = 0.0, right = 0.0;
            if (!stepOperand(taken->operands[0], left) || !stepOperand(taken->operands[1], right)) break;
            taken = steps + taken->branch + (guardHolds(taken->id, left - right) ? 0 : 1);
            goto branch;
        }
        case CODE_STEP_SET:
            if (RVALUE* stored = locals_.Peek(taken->slot, 0)) {
                stored->SetReal(taken->constant);
                result.SetReal(taken->constant);
                continue;
            }
            break;
        case CODE_STEP_ADD:
        case CODE_STEP_SUBTRACT: {
            RVALUE* stored = locals_.Peek(taken->slot, 0);
            double current = 0.0;
            if (!plainNumber(stored, current)) break;
            const double next =
                taken->kind == CODE_STEP_ADD ? current + taken->constant : current - taken->constant;
            stored->real = next;  // (a plain number already)
            result.SetReal(next);
            continue;
        }
        case CODE_STEP_CONSTANT:
        case CODE_STEP_OPERATOR:
        case CODE_STEP_FORM:
            if (RVALUE* stored = locals_.Peek(taken->slot, 0)) {
                Number n {taken->constant, true};
                if (taken->kind == CODE_STEP_OPERATOR) {
                    double left = 0.0, right = 0.0;
                    n = stepOperand(taken->operands[0], left) && stepOperand(taken->operands[1], right)
                            ? formOperator(taken->code, left, right)
                            : Number {0.0, false};
                } else if (taken->kind == CODE_STEP_FORM) {
                    n = formNumber(taken->form);
                }
                if (n.ok && assignPlain(stored, taken->id, n.value)) {
                    result.SetReal(stored->real);
                    continue;
                }
            }
            break;
        case CODE_STEP_NONE: continue;
        case CODE_STEP_STATEMENT: break;
        // (No step has another kind: the compiler notes none, so the jump
        // needs no test of its range.)
        default: __builtin_unreachable();
        }
        const int32_t r = statement(*taken->node, result);
        if (r != RESULT_OK) return r == RESULT_BREAK ? RESULT_OK : r;
    }
}

// A switch without noted labels (a tree the compiler did not note): its
// children searched and walked as they are.
int32_t Execution::switchGeneral(const RTOKEN& node, RVALUE& result) {
    RVALUE value;
    int32_t r = expression(node.children[0], value);
    if (r != RESULT_OK) return r;
    const int32_t n = node.count();
    int32_t start = -1;
    for (int32_t k = 1; k < n && start < 0; ++k) {
        const RTOKEN& label = node.children[static_cast<size_t>(k)];
        if (label.kind == TK_DEFAULT) {
            start = k;
        } else if (label.kind == TK_CASE) {
            RVALUE c;
            if (expression(label.children[0], c) != RESULT_OK) return RESULT_ERROR;
            bool match = (value.kind == VALUE_REAL && c.kind == VALUE_REAL && value.real == c.real) ||
                         (value.kind == VALUE_STRING && value.str == c.str);
            if (match) start = k;
        }
    }
    if (start < 0) return RESULT_OK;
    for (int32_t k = start + 1; k < n; ++k) {
        const RTOKEN& child = node.children[static_cast<size_t>(k)];
        if (child.kind == TK_CASE || child.kind == TK_DEFAULT) continue;
        r = statement(child, result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK) return r;
    }
    return RESULT_OK;
}

int32_t Execution::globalvar(const RTOKEN& node) {
    for (const RTOKEN& child : node.children) VARIABLE_GLOBAL_DECLARE(child.id);
    return RESULT_OK;
}

bool Execution::readVariable(const RTOKEN& node, int32_t instance, int32_t index, RVALUE& value) {
    const int32_t id = node.id;
    switch (instance) {
    case SEL_LOCAL: {
        // (A copy: an element of a dense row stays where it is.)
        const RELEMENT local = locals_.Place(node, index);
        if (local.number) {
            value.SetReal(*local.number);
            return true;
        }
        if (local.value) {
            value = *local.value;
            return true;
        }
        // As a variable list of the locals made on the first store: before
        // any store there is no list, and the option for unset variables
        // does not apply here.
        if (!locals_.AnyStored() || !OPTION_VARIABLEERRORS_SET()) return false;
        value.kind = VALUE_REAL;
        value.real = 0.0;
        return true;
    }
    case SEL_NONE_WRITTEN:
        if (globalDeclared(id)) return VARIABLE_GLOBAL_GETVAR(id, index, value);
        return VARIABLE_GETVALUE_DIRECT(env_.self, id, index, value);
    case SEL_SELF: return VARIABLE_GETVALUE_DIRECT(env_.self, id, index, value);
    case SEL_OTHER: return VARIABLE_GETVALUE_DIRECT(env_.other, id, index, value);
    case SEL_GLOBAL: return VARIABLE_GLOBAL_GETVAR(id, index, value);
    case SEL_NOONE: return false;
    default: return VARIABLE_GETVALUE(instance, id, index, value);
    }
}

bool Execution::writeVariable(const RTOKEN& node, int32_t instance, int32_t index, const RVALUE& value) {
    const int32_t id = node.id;
    switch (instance) {
    case SEL_LOCAL: locals_.Set(node, index, value); return true;
    case SEL_NONE_WRITTEN:
        if (globalDeclared(id)) {
            VARIABLE_GLOBAL_SETVAR(id, index, value);
            return true;
        }
        return VARIABLE_SETVALUE_DIRECT(env_.self, id, index, value);
    case SEL_SELF: return VARIABLE_SETVALUE_DIRECT(env_.self, id, index, value);
    case SEL_OTHER: return VARIABLE_SETVALUE_DIRECT(env_.other, id, index, value);
    case SEL_GLOBAL: VARIABLE_GLOBAL_SETVAR(id, index, value); return true;
    case SEL_NOONE: return false;
    default: return VARIABLE_SETVALUE(instance, id, index, value);
    }
}

int32_t Execution::arrayIndex(const RTOKEN& node, int64_t& index) {
    RVALUE v;
    int32_t r = expression(node, v);
    if (r != RESULT_OK) return r;
    if (v.kind != VALUE_REAL) return report(node.position, "Wrong type of array index");
    // (A number too large for a 64-bit integer is too large an index, not a
    // negative one as its conversion would make it.)
    if (v.real >= ARRAY_INDEX_LIMIT) return report(node.position, "Array index >= 32000");
    index = ROUND_INT64(v.real);
    if (index < 0) return report(node.position, "Negative array index");
    if (index >= ARRAY_INDEX_LIMIT) return report(node.position, "Array index >= 32000");
    return RESULT_OK;
}

int32_t Execution::variableInfo(const RTOKEN& node, int32_t& instance, int32_t& id, int32_t& index) {
    id = node.id;
    index = 0;
    if (node.kind == NODE_SIMPLEVARIABLE) {
        instance = node.index;
        return RESULT_OK;
    }
    RVALUE v;
    int32_t r = expression(node.children[0], v);
    if (r != RESULT_OK) return r;
    if (v.kind != VALUE_REAL) return report(node.children[0].position, "Wrong type of variable index");
    instance = ROUND_SELECTOR(v.real);
    if (node.count() > 1) {
        int64_t first = 0;
        r = arrayIndex(node.children[1], first);
        if (r != RESULT_OK) return r;
        index = static_cast<int32_t>(first);
        if (node.count() > 2) {
            int64_t second = 0;
            r = arrayIndex(node.children[2], second);
            if (r != RESULT_OK) return r;
            index = static_cast<int32_t>(first * ARRAY_INDEX_LIMIT + second);
        }
    }
    return RESULT_OK;
}

int32_t Execution::variable(const RTOKEN& node, RVALUE& result) {
    int32_t instance = 0, id = 0, index = 0;
    int32_t r = variableInfo(node, instance, id, index);
    if (r != RESULT_OK) return r;
    if (readVariable(node, instance, index, result)) return RESULT_OK;
    if (OPTION_VARIABLEERRORS_SET()) {
        result.kind = VALUE_REAL;
        result.real = 0.0;
        return RESULT_OK;
    }
    return unknownVariable(node, id, index);
}

// A string's storage given back (clear() keeps it).
void releaseString(std::string& str) { std::string().swap(str); }

// The length from which a string stored is not held twice beside a third
// copy (see storeString): shorter ones are copied where they are, their
// storage kept for the next.
constexpr size_t kLongString = 4096;

int32_t Execution::assignmentGeneral(const RTOKEN& node, RVALUE& result) {
    const RTOKEN& target = node.children[0];
    int32_t instance = 0, id = 0, index = 0;
    int32_t r = variableInfo(target, instance, id, index);
    if (r != RESULT_OK) return r;
    const RTOKEN& source = node.children[1];
    RVALUE value;
    if (node.id != TK_ASSIGN) {
        // A compound assignment of a variable (`s += s`, `s += t`) reads it
        // where it is stored: a string is not copied to be appended, and its
        // length is checked before anything is made.
        const RVALUE* operand = &value;
        r = variableNode(source) ? operandInPlace(source, value, operand) : expression(source, value);
        if (r != RESULT_OK) return r;
        return assignCompound(node, instance, id, index, *operand, result);
    }
    // A sum of a variable and a variable or a constant (`s = s + s`), which
    // holds no call, made from where they are stored (see sumInPlace).
    if (source.kind == NODE_BINARY)
        r = CODE_HOLDS_CALL(source) || source.id != TK_PLUS || !variableNode(source.children[0]) ||
                    !readsWithoutCode(source.children[1])
                ? operation(source, value)
                : sumInPlace(source, value);
    else
        r = expression(source, value);
    if (r != RESULT_OK) return r;
    return assignValue(node, instance, id, index, value, result);
}

// The value of the operand `node`: a user variable stored already where it
// is stored, without a copy; any other operand evaluated into `scratch`, as
// expression() evaluates it.
int32_t Execution::operandInPlace(const RTOKEN& node, RVALUE& scratch, const RVALUE*& operand) {
    if (node.kind == NODE_SIMPLEVARIABLE) {
        if (const RVALUE* v = simple(node)) {
            operand = v;
            return RESULT_OK;
        }
    }
    operand = &scratch;
    if (!variableNode(node)) return expression(node, scratch);
    int32_t instance = 0, id = 0, index = 0;
    const int32_t r = variableInfo(node, instance, id, index);
    if (r != RESULT_OK) return r;
    if (id >= VARIABLE_BUILTIN_LIMIT) {
        if (const RVALUE* v = stored(node, instance, index)) {
            operand = v;
            return RESULT_OK;
        }
    }
    if (readVariable(node, instance, index, scratch)) return RESULT_OK;
    if (OPTION_VARIABLEERRORS_SET()) {
        scratch.kind = VALUE_REAL;
        scratch.real = 0.0;
        return RESULT_OK;
    }
    return unknownVariable(node, id, index);
}

// The sum `node` of a variable and an operand read without code, into
// `value`, as expression() makes it: the operands are read where they are
// stored (reading the right one runs no code, so the left one stays where it
// was found), and two strings are joined into a string made at its length
// once that is known to be within the limit, without a copy of either. On
// an error `value` is left as it was: the assignment drops it.
int32_t Execution::sumInPlace(const RTOKEN& node, RVALUE& value) {
    RVALUE leftCopy, rightCopy;
    const RVALUE* left = nullptr;
    const RVALUE* right = &node.children[1].value;
    int32_t r = operandInPlace(node.children[0], leftCopy, left);
    if (r != RESULT_OK) return r;
    if (node.children[1].kind != NODE_CONSTANT) {
        r = operandInPlace(node.children[1], rightCopy, right);
        if (r != RESULT_OK) return r;
    }
    if (left->kind == VALUE_STRING && right->kind == VALUE_STRING) {
        const size_t length = left->str.size() + right->str.size();
        if (static_cast<int64_t>(length) > VALUE_MAX_STRING_LENGTH)
            return report(node.children[1].position, "String too long.");
        std::string joined;
        joined.reserve(length);
        joined += left->str;
        joined += right->str;
        value.kind = VALUE_STRING;
        value.real = left->real;
        value.str = std::move(joined);
        return RESULT_OK;
    }
    value = *left;
    if (value.kind == VALUE_REAL && right->kind == VALUE_REAL) {
        value.real += right->real;
        return RESULT_OK;
    }
    return PERFORMBINARYOPERATION(env_.code, node.children[1].position, TK_PLUS, value, *right) ? RESULT_OK
                                                                                                : RESULT_ERROR;
}

// The rest of a plain assignment (=) once its target's place and its value
// are known.
int32_t Execution::assignValue(const RTOKEN& node, int32_t instance, int32_t id, int32_t index, RVALUE& value,
                               RVALUE& result) {
    const RTOKEN& target = node.children[0];
    // A user variable stored already (looked up after the value, which may
    // have stored it) is written in place.
    if (id >= VARIABLE_BUILTIN_LIMIT) {
        // A plain number into an element of a dense row, where it stays.
        const RELEMENT at = index != 0 ? storedPlace(target, instance, index) : RELEMENT {};
        if (at.number && VALUE_PLAIN(value)) {
            double next = 0.0;
            if (assignDense(at.number, TK_ASSIGN, value.real, next)) {
                result.SetReal(next);
                return RESULT_OK;
            }
        }
        if (RVALUE* slot = stored(target, instance, index)) {
            if (value.str.size() >= kLongString) [[unlikely]]
                return storeString(slot, value, result);
            *slot = value;
            result.Take(value);
            return RESULT_OK;
        }
    }
    result = std::move(value);
    if (!writeVariable(target, instance, index, result)) return report(node.position, "Cannot assign to the variable");
    return RESULT_OK;
}

// A long string stored into a variable stored already, and the statement's
// value its copy: the value moved into its place (the variable's old string
// and the statement's last value given back first), so that the string is
// held twice and no more.
int32_t Execution::storeString(RVALUE* slot, RVALUE& value, RVALUE& result) {
    releaseString(result.str);
    slot->Take(value);
    releaseString(value.str);
    result = *slot;
    return RESULT_OK;
}

// assignValue for a compound operator.
inline int32_t Execution::assignCompound(const RTOKEN& node, int32_t instance, int32_t id, int32_t index,
                                  const RVALUE& value, RVALUE& result) {
    const RTOKEN& target = node.children[0];
    // A user variable stored already (looked up after the value, which may
    // have stored it) is read and written in place.
    if (id >= VARIABLE_BUILTIN_LIMIT) {
        // A plain number into an element of a dense row, where it stays.
        const RELEMENT at = index != 0 ? storedPlace(target, instance, index) : RELEMENT {};
        if (at.number && VALUE_PLAIN(value)) {
            double next = 0.0;
            if (compoundOperator(node.id) != 0) {
                if (assignDense(at.number, node.id, value.real, next)) {
                    result.SetReal(next);
                    return RESULT_OK;
                }
            }
        }
        if (RVALUE* slot = stored(target, instance, index)) {
            const int32_t op = compoundOperator(node.id);
            if (op == 0) return report(node.position, "Internal error: unknown binary operator.");
            // A plain number and a real value (as a call gives) in place.
            double current = 0.0, next = 0.0;
            if (value.kind == VALUE_REAL && plainNumber(slot, current) &&
                REALOPERATION(op, current, value.real, next) == RealOutcome::Ok) {
                slot->real = next;
                result.SetReal(next);
                return RESULT_OK;
            }
            // Any other operand in place too, as the operator leaves its left
            // operand as it was where it fails: a string grows where it is
            // stored, instead of being copied out, grown and copied back.
            const bool done = PERFORMBINARYOPERATION(env_.code, node.position, op, *slot, value);
            // The last statement of a for loop's body (see HeldValue) leaves
            // its value where it is stored, unless it failed.
            if (&node == hold_ && done) [[unlikely]]
                return holdValue(slot, result);
            // The statement's last value (a copy of a string grown here
            // before, often) given back before a long string is copied into
            // it: its copy is made in new room of its length, with the old
            // room gone first.
            if (slot->str.size() >= kLongString) [[unlikely]]
                releaseString(result.str);
            result = *slot;
            return done ? RESULT_OK : RESULT_ERROR;
        }
    }
    if (!readVariable(target, instance, index, result)) {
        if (OPTION_VARIABLEERRORS_SET()) {
            result.kind = VALUE_REAL;
            result.real = 0.0;
            return RESULT_OK;
        }
        return unknownVariable(target, id, index);
    }
    const int32_t op = compoundOperator(node.id);
    if (op == 0) return report(node.position, "Internal error: unknown binary operator.");
    if (!PERFORMBINARYOPERATION(env_.code, node.position, op, result, value)) return RESULT_ERROR;
    if (!writeVariableApart(target, instance, index, result)) return report(node.position, "Cannot assign to the variable");
    return RESULT_OK;
}

// An assignment of a plain number to a stored variable (for a compound
// operator, one that holds a plain number), done in place.
inline bool Execution::assignNumber(const RTOKEN& node, RVALUE& result) {
    const RTOKEN& target = node.children[0];
    // Built-in variables are written through their setters.
    if (target.id < VARIABLE_BUILTIN_LIMIT) return false;
    // A call's value, the most common one the number form cannot take.
    if (node.children[1].kind == NODE_FUNCTION) return false;
    double value = 0.0;
    RVALUE* slot = nullptr;
    if (target.kind == NODE_SIMPLEVARIABLE) {
        if (!number(node.children[1], value)) return false;
        slot = simpleInline(target);
    } else {
        // An element of a dense first row of an instance's or the globals'
        // variable, in place.
        if (CODE_LOCAL_ELEMENT(target) == CODE_ELEMENT_OF_INSTANCE) {
            if (double* element = instanceElement(target)) {
                double next = 0.0;
                if (!number(node.children[1], value) || !assignDense(element, node.id, value, next)) return false;
                result.SetReal(next);
                return true;
            }
        }
        int32_t selector = 0, index = 0;
        if (!numberLocation(target, selector, index) || !number(node.children[1], value)) return false;
        const RELEMENT at = storedPlace(target, selector, index);
        if (at.number) {
            double next = 0.0;
            if (!assignDense(at.number, node.id, value, next)) return false;
            result.SetReal(next);
            return true;
        }
        slot = at.value;
        if (!slot) [[unlikely]]
            return assignNew(node, selector, index, value, result);
    }
    if (!slot || !assignPlain(slot, node.id, value)) return false;
    result.SetReal(slot->real);
    return true;
}

// A plain number into an element (or a variable) not stored yet, of a scope
// written directly: stored as the general walk stores it there, a dense row
// grown in place. False, having changed nothing, for any other assignment.
bool Execution::assignNew(const RTOKEN& node, int32_t selector, int32_t index, double value, RVALUE& result) {
    if (node.id != TK_ASSIGN || !writtenDirectly(selector)) return false;
    writeVariable(node.children[0], selector, index, RVALUE::Real(value));
    result.SetReal(value);
    return true;
}

// The most common assignment: a plain number into a local stored already, by
// its slot (as assignNumber does it, without its other cases). False, having
// changed nothing, for any other.
inline bool Execution::assignLocal(const RTOKEN& node, RVALUE& result) {
    const int32_t slot = CODE_ASSIGNED_LOCAL(node);
    if (slot < 0) return false;
    RVALUE* stored = locals_.Peek(slot, 0);
    if (!stored) [[unlikely]]
        return assignFirst(slot, node, result);
    if (!assignInto(stored, node)) return false;
    result.SetReal(stored->real);
    return true;
}

// The first store of a plain number into a local by its slot (a plain `=`;
// a compound one reads the local, which does not exist yet): the local made
// with the number, as the general walk stores it. False, having changed
// nothing, for any other.
bool Execution::assignFirst(int32_t slot, const RTOKEN& node, RVALUE& result) {
    if (node.id != TK_ASSIGN) return false;
    const Number n = numberInline(node.children[1]);
    if (!n.ok) return false;
    locals_.Begin(slot)->SetReal(n.value);
    result.SetReal(n.value);
    return true;
}

// assignLocal's work once the local's value is found, without the result.
inline bool Execution::assignInto(RVALUE* stored, const RTOKEN& node) {
    const Number n = numberInline(node.children[1]);
    return n.ok && assignPlain(stored, node.id, n.value);
}

// Whether the statement `node` is an assignment that assignNumber may take
// to a simple user variable of the instance, other or the globals: not a
// local, not a built-in variable, and a value that is not a call.
bool Execution::assignsInList(const RTOKEN& node) {
    if (node.kind != NODE_ASSIGNMENT) return false;
    const RTOKEN& target = node.children[0];
    return target.kind == NODE_SIMPLEVARIABLE && target.id >= VARIABLE_BUILTIN_LIMIT && target.index != SEL_LOCAL &&
           CODE_ARGUMENT_SLOT(target) < 0 && writtenDirectly(target.index) && node.children[1].kind != NODE_FUNCTION;
}

int32_t Execution::assignmentOther(const RTOKEN& node, RVALUE& result) {
    // A call's value into a simple variable, which the number form never
    // takes: as the general walk does it, without finding the target's place.
    const RTOKEN& target = node.children[0];
    // (Out of the way of the number form's path below: laid out in line, the
    // call's path moved the time of a while loop over instance variables by a
    // twentieth, its instructions the same.)
    if (node.children[1].kind == NODE_FUNCTION && target.kind == NODE_SIMPLEVARIABLE) [[unlikely]] {
        RVALUE value;
        const int32_t r = function(node.children[1], value);
        if (r != RESULT_OK) return r;
        // A local by its slot, as the compiler noted it (see
        // CODE_CALL_STORED_LOCAL).
        if (const int32_t slot = CODE_CALL_STORED_LOCAL(node); slot >= 0) {
            // A real into a local stored already, in place (as assignValue
            // does).
            if (RVALUE* stored = locals_.Peek(slot, 0)) {
                if (value.kind == VALUE_REAL && value.str.empty() && assignPlain(stored, node.id, value.real)) {
                    result.SetReal(stored->real);
                    return RESULT_OK;
                }
            } else if (node.id == TK_ASSIGN) {
                // Any value into a local not stored yet, its first store (as
                // assignValue does it, without the variable list's copy).
                *locals_.Begin(slot) = value;
                result.Take(value);
                return RESULT_OK;
            }
        }
        return node.id == TK_ASSIGN ? assignValue(node, target.index, target.id, 0, value, result)
                                    : assignCompoundApart(node, target.index, target.id, 0, value, result);
    }
    return assignNumber(node, result) ? RESULT_OK : assignmentGeneral(node, result);
}

// A script call that failed: its result as CODE_EXECUTE_SPECIAL leaves it.
[[gnu::noinline, gnu::cold]] int32_t failedScript(RVALUE& result) {
    result.kind = VALUE_STRING;
    result.str = "ERROR";
    return RESULT_ERROR;
}

int32_t Execution::function(const RTOKEN& node, RVALUE& result) {
    if (STOP_GAME_CODE()) return RESULT_EXIT;
    ArgumentFrame args;
    const int32_t argc = CODE_CALL_ARGC(node);
    RVALUE* const slots = args.Fill(argc);
    // Most arguments are plain numbers: constants and the inner nodes of the
    // number form give them without the general walk's copies (a call never
    // is one), each by the form the compiler noted.
    const RTOKEN* argument = node.children.data();
    RVALUE* slot = slots;
    for (uint64_t forms = CODE_CALL_FORMS(node); forms != 0; forms >>= 4, ++argument, ++slot) {
        const auto form = static_cast<uint32_t>(forms & 15u);
        if (form == CODE_ARGUMENT_CONSTANT) {
            slot->SetReal(argument->value.real);
            continue;
        }
        if (argumentInPlace(form, *argument, *slot)) [[likely]]
            continue;
        // The general walk may leave its result as it finds it (a script
        // that returns nothing): from real 0, as a fresh value.
        slot->SetReal(0.0);
        const int32_t r = expression(*argument, *slot);
        if (r != RESULT_OK) return r;
    }
    const int32_t id = node.id;
    // A script this execution called already, the most common call in code
    // that calls scripts, is run at once: as below, with the frame's slots as
    // the script's argument slots.
    if (const CCODE* code = ScriptCodes::Program(id - FUNCTION_SCRIPT_BASE)) [[likely]] {
        CARGUMENTADOPTION call(argc, slots);
        if (executeNested(env_.self, env_.other, code, result)) return RESULT_OK;
        return failedScript(result);
    }
    if (id >= 0 && id < FUNCTION_SCRIPT_BASE) {
        if (const TROUTINE routine = FUNCTION_ROUTINE(id)) [[likely]] {
            result = routine(env_.self, env_.other, argc, slots);
            return RESULT_OK;
        }
    }
    // A leaf script of numbers this execution called already, run without an
    // execution (see runLeaf), or where that gives up as the other scripts
    // called already are run above. (Tested after those and the built-in
    // functions, which so test nothing more.)
    if (const CCODE* leaf = ScriptCodes::Leaf(id - FUNCTION_SCRIPT_BASE)) {
        if (leafCall(leaf, slots, result)) return RESULT_OK;
        CARGUMENTADOPTION call(argc, slots);
        if (executeNested(env_.self, env_.other, leaf, result)) return RESULT_OK;
        return failedScript(result);
    }
    return functionOther(id, argc, slots, result);
}

// The rest of function: calls of invalid ids and unknown built-in
// functions, scripts through the host's hooks, and extension functions, out
// of the way of the calls run at once and the built-in ones.
int32_t Execution::functionOther(int32_t id, int32_t argc, RVALUE* slots, RVALUE& result) {
    if (id < 0) {
        LOG_ERROR("Call of a function with the invalid id " + std::to_string(id) + " ignored.", "Interpret_Function");
        return RESULT_OK;
    }
    if (id < FUNCTION_SCRIPT_BASE) {
        LOG_ERROR("Call of the unknown built-in function " + std::to_string(id) + " ignored.", "Interpret_Function");
        return RESULT_OK;
    }
    auto& hooks = g_host;
    if (id < FUNCTION_EXTENSION_BASE) {
        if (hooks.scriptCode) {
            // As the script list's scriptPerform does, with the frame's slots
            // as the script's argument slots.
            const auto [exists, code] = ScriptCodes::Find(id - FUNCTION_SCRIPT_BASE);
            if (!exists) return RESULT_ERROR;
            CARGUMENTADOPTION call(argc, slots);
            // An execution's instances are never none (execute refuses those).
            if (execute<false>(env_.self, env_.other, code, result)) return RESULT_OK;
            return failedScript(result);
        }
        if (!hooks.scriptPerform) {
            LOG_ERROR("No script runner for script " + std::to_string(id - FUNCTION_SCRIPT_BASE) + ".",
                      "Interpret_Function");
            return RESULT_OK;
        }
        return hooks.scriptPerform(id - FUNCTION_SCRIPT_BASE, env_.self, env_.other, argc, slots, result)
                   ? RESULT_OK
                   : RESULT_ERROR;
    }
    if (!hooks.extensionFunctionPerform) {
        LOG_ERROR("No extension function runner for function " + std::to_string(id - FUNCTION_EXTENSION_BASE) + ".",
                  "Interpret_Function");
        return RESULT_OK;
    }
    return hooks.extensionFunctionPerform(id - FUNCTION_EXTENSION_BASE, env_.self, env_.other, argc, slots, result)
               ? RESULT_OK
               : RESULT_ERROR;
}

int32_t Execution::expression(const RTOKEN& node, RVALUE& result) {
    switch (node.kind) {
    case NODE_CONSTANT: result = node.value; return RESULT_OK;
    case NODE_SIMPLEVARIABLE:
        if (const RVALUE* value = simple(node)) {
            result = *value;
            return RESULT_OK;
        }
        return variable(node, result);
    case NODE_VARIABLE: return variable(node, result);
    case NODE_FUNCTION: return function(node, result);
    case NODE_UNARY:
    case NODE_BINARY: return operation(node, result);
    default: return report(node.position, "(Sub-)expression expected.");
    }
}

int32_t Execution::unaryGeneral(const RTOKEN& node, RVALUE& result) {
    int32_t r = expression(node.children[0], result);
    if (r != RESULT_OK) return r;
    return PERFORMUNARYOPERATION(env_.code, node.children[0].position, node.id, result) ? RESULT_OK : RESULT_ERROR;
}

// A unary or binary operator: in the number form where it applies.
inline int32_t Execution::operation(const RTOKEN& node, RVALUE& result) {
    double v = 0.0;
    // An operator over a call goes to the general form at once.
    if (CODE_HOLDS_CALL(node) || !number(node, v))
        return node.kind == NODE_UNARY ? unaryGeneral(node, result) : binaryGeneral(node, result);
    result.SetReal(v);
    return RESULT_OK;
}

int32_t Execution::binaryGeneral(const RTOKEN& node, RVALUE& result) {
    // Calls, the most common operands here, without a call of expression.
    const RTOKEN& left = node.children[0];
    int32_t r = left.kind == NODE_FUNCTION ? function(left, result) : expression(left, result);
    if (r != RESULT_OK) return r;
    RVALUE right;
    const RTOKEN& second = node.children[1];
    r = second.kind == NODE_FUNCTION ? function(second, right) : expression(second, right);
    if (r != RESULT_OK) return r;
    // Two reals (as two calls give) without the call of the general operator,
    // a sum (as in a recursion's f(n - 1) + f(n - 2)) ahead of the jump
    // through REALOPERATION's table of operators.
    double out = 0.0;
    if (result.kind == VALUE_REAL && right.kind == VALUE_REAL) {
        if (node.id == TK_PLUS) {
            result.real += right.real;
            return RESULT_OK;
        }
        if (REALOPERATION(node.id, result.real, right.real, out) == RealOutcome::Ok) {
            result.real = out;
            return RESULT_OK;
        }
    }
    return PERFORMBINARYOPERATION(env_.code, node.children[1].position, node.id, result, right) ? RESULT_OK
                                                                                               : RESULT_ERROR;
}

// The number form of the inner nodes: see the class comment.
Execution::Number Execution::numberTree(const RTOKEN& node) {
    if (node.kind != NODE_BINARY) {
        if (node.kind == NODE_VARIABLE) {
            if (CODE_LOCAL_ELEMENT(node) == CODE_ELEMENT_BY_LOCAL) return numberLocalElement(node);
            if (CODE_LOCAL_ELEMENT(node) == CODE_ELEMENT_OF_INSTANCE) return numberInstanceElement(node);
            if (CODE_LOCAL_ELEMENT(node) == CODE_ELEMENT_COMPUTED) return numberLocalIndexed(node);
        }
        if (node.kind == NODE_UNARY) return numberUnary(node);
        // An element of a local array by one index, in place.
        // (Two children by their end: their count would need a division.)
        if (node.kind != NODE_VARIABLE || CODE_LOCAL_SLOT(node) < 0 || node.children.end() != node.children.begin() + 2)
            return numberOther(node);
        return numberLocalIndexed(node);
    }
    return numberBinary(node);
}

// numberTree's element of a local array by one index, out of the way of its
// other nodes.
Execution::Number Execution::numberLocalIndexed(const RTOKEN& node) {
    const uint64_t form = CODE_INDEX_FORM(node);
    const Number at = form != 0 ? formNumber(form) : indexNumber(node.children[1]);
    if (!at.ok) return at;
    const int64_t index = roundIndex(at.value);
    if (index < 0 || index >= ARRAY_INDEX_LIMIT) return {0.0, false};
    return placeNumber(locals_.Place(CODE_LOCAL_SLOT(node), static_cast<int32_t>(index)));
}

// The unary operators of the number form (`-r` mostly), in a function of
// their own: without the registers numberOther's variables need.
Execution::Number Execution::numberUnary(const RTOKEN& node) {
    if (CODE_HOLDS_CALL(node)) return {0.0, false};
    const Number operand = numberOf(node.children[0]);
    if (!operand.ok) return operand;
    if (node.id == TK_MINUS) return {-operand.value, true};
    double out = 0.0;
    const bool ok = REALUNARYOPERATION(node.id, operand.value, out);
    return {out, ok};
}

// The variables of the number form that numberTree does not take in place.
Execution::Number Execution::numberOther(const RTOKEN& node) {
    switch (node.kind) {
    case NODE_VARIABLE: {
        // An element of a local by a constant selector: its slot is known.
        const int32_t slot = CODE_LOCAL_SLOT(node);
        if (slot >= 0) {
            int32_t index = 0;
            if (!numberElement(node, index)) return {0.0, false};
            return placeNumber(locals_.Place(slot, index));
        }
        int32_t selector = 0, index = 0;
        if (!numberLocation(node, selector, index)) return {0.0, false};
        return placeNumber(storedPlace(node, selector, index));
    }
    default: return {0.0, false};
    }
}

// The selector and array index of a variable node, when its instance and
// indices are plain numbers and the indices are in range.
inline bool Execution::numberLocation(const RTOKEN& node, int32_t& selector, int32_t& index) {
    double instance = 0.0;
    if (!number(node.children[0], instance)) return false;
    selector = roundSelector(instance);
    return numberElement(node, index);
}

// The array index of a variable node (0 without one), when its indices are
// plain numbers in range.
inline bool Execution::numberElement(const RTOKEN& node, int32_t& index) {
    index = 0;
    const int32_t n = node.count();
    if (n > 1) {
        int64_t first = 0;
        if (!numberIndex(node.children[1], first)) return false;
        index = static_cast<int32_t>(first);
        if (n > 2) {
            int64_t second = 0;
            if (!numberIndex(node.children[2], second)) return false;
            index = static_cast<int32_t>(first * ARRAY_INDEX_LIMIT + second);
        }
    }
    return true;
}

inline bool Execution::numberIndex(const RTOKEN& node, int64_t& index) {
    const Number n = node.kind == NODE_BINARY ? indexComputed(node) : numberOf(node);
    if (!n.ok) return false;
    index = roundIndex(n.value);
    return index >= 0 && index < ARRAY_INDEX_LIMIT;
}

}  // namespace

namespace {

// The nesting count's entry and exit, and EXECUTEIT, inlined into each entry
// point of this file (whatever the compiler makes of the exported functions
// themselves).
[[gnu::always_inline]] inline bool nestingEnter() {
    if (g_nesting >= EXECUTE_MAX_NESTING) return false;
    if (g_nesting == 0) ScriptCodes::NextGeneration();
    ++g_nesting;
    return true;
}

[[gnu::always_inline]] inline void nestingLeave() {
    if (g_nesting > 0) --g_nesting;
}

// An execution refused: the error recorded (out of the way of the entry
// points, each of which has execute inlined).
[[gnu::noinline, gnu::cold]] bool refuse(const CCODE* code, const char* message) {
    CODE_REPORT_ERROR(code, 0, message);
    return false;
}

// The walk of a code's tree by a new execution, the nesting count taken
// already.
[[gnu::always_inline]] inline int32_t walk(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result) {
    Execution execution(self, other, code);
    return code->kind == CODE_KIND_EXPRESSION ? execution.expression(code->tree, result)
                                              : execution.program(code->tree, result);
}

template <bool CheckInstances>
[[gnu::always_inline]] inline bool execute(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result) {
    G_CODE_ERROR_OCCURED = false;
    // No code at all (a script never compiled) is code not compiled.
    if (code == nullptr || !code->compiled) return refuse(code, "Internal Error: Executing non-compiled code.");
    if (code->kind == CODE_KIND_CONSTANT) {
        result = code->value;
        return true;
    }
    if (CheckInstances && (!self || !other)) return refuse(code, "Internal Error: Executing code for nil instance.");
    if (!nestingEnter()) return refuse(code, "Script recursion too deep.");
    const int32_t r = walk(self, other, code, result);
    nestingLeave();
    return r != RESULT_ERROR;
}

// As execute<false> on such a code, where the count is above 0: no new
// generation begins and the count comes back to where it was.
[[gnu::always_inline]] inline bool executeNested(CINSTANCE* self, CINSTANCE* other, const CCODE* code,
                                                 RVALUE& result) {
    G_CODE_ERROR_OCCURED = false;
    if (g_nesting >= EXECUTE_MAX_NESTING) return refuse(code, "Script recursion too deep.");
    ++g_nesting;
    Execution execution(self, other, code);
    const int32_t r = execution.statements(code->tree, result);
    --g_nesting;
    return r != RESULT_ERROR;
}

}  // namespace

bool EXECUTE_NESTING_ENTER() { return nestingEnter(); }

void EXECUTE_NESTING_LEAVE() { nestingLeave(); }

int32_t EXECUTE_NESTING() { return g_nesting; }

bool EXECUTEIT(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result) {
    return execute(self, other, code, result);
}

bool CODE_EXECUTE(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result) {
    if (execute(self, other, code, result)) return true;
    ERROR_SHOW_ACTION(CODE_ERROR_STRING, false);
    G_CODE_ERROR_OCCURED = false;
    return false;
}

bool CODE_EXECUTE_SPECIAL(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result) {
    if (execute(self, other, code, result)) return true;
    failedScript(result);
    return false;
}

}  // namespace tarvo
