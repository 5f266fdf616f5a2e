#pragma once
// Code objects: a piece of ZDR text, compiled once into a syntax tree and
// then run any number of times by the interpreter.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lang/Tokens.h"
#include "lang/Value.h"

namespace tarvo {

inline constexpr int32_t CODE_KIND_PROGRAM = 1;
inline constexpr int32_t CODE_KIND_EXPRESSION = 2;
inline constexpr int32_t CODE_KIND_CONSTANT = 3;

// One node of the syntax tree. A node owns its children.
struct RTOKEN {
    int32_t kind = -1;
    int32_t id = 0;
    int32_t index = 0;     // kind 8: the constant instance selector
    int32_t position = 0;  // 1-based character position in the text
    RVALUE value;          // kind 5: the constant
    std::vector<RTOKEN> children;

    int32_t count() const { return static_cast<int32_t>(children.size()); }

    RTOKEN() = default;
    RTOKEN(const RTOKEN&) = default;
    RTOKEN(RTOKEN&&) noexcept = default;
    RTOKEN& operator=(const RTOKEN&) = default;
    RTOKEN& operator=(RTOKEN&&) noexcept = default;
    // Frees the subtree without recursion, so that deep trees cannot exhaust
    // the stack.
    ~RTOKEN();
};

// Variable nodes carry what the compiler found out about where they are
// stored, in their value's kind field, which no variable node uses
// otherwise (0 on every other node): a variable whose scope is the
// execution's locals by a constant selector, the number of its local slot
// (see CCODE::localIds) + 1; a simple variable that reads an argument slot
// (argument0 ... argument15 of self, of other or with no instance written),
// the number of that slot + 1.
inline int32_t CODE_LOCAL_SLOT(const RTOKEN& node) { return node.value.kind - 1; }
inline void CODE_SET_LOCAL_SLOT(RTOKEN& node, int32_t slot) { node.value.kind = slot + 1; }
inline int32_t CODE_ARGUMENT_SLOT(const RTOKEN& node) { return node.value.kind - 1; }
inline void CODE_SET_ARGUMENT_SLOT(RTOKEN& node, int32_t slot) { node.value.kind = slot + 1; }
// Variable nodes of neither kind keep, while running, where they found their
// variable last, in their value's real field (0 on every such node the
// compiler leaves; a local's element notes its index's form there, see
// CODE_INDEX_FORM): the layout of the variable list (see
// CVARIABLELIST::LAYOUT) in the high 32 bits of its bytes and the position
// in the list in the low 32, all 0 before the first access. The interpreter
// writes it, a relaxed atomic, on a tree it otherwise only reads.
inline double& CODE_LIST_CACHE(const RTOKEN& node) { return const_cast<double&>(node.value.real); }

// Variable nodes of an element of a local by a constant selector and one
// index that is a local by its slot, read by a form of their own, note
// CODE_ELEMENT_BY_LOCAL in their index field (unused on variable nodes
// otherwise); 0 on every other variable node.
inline constexpr int32_t CODE_ELEMENT_BY_LOCAL = 1;
// Variable nodes of an element of a user variable of self, other, the
// globals or no instance written, by a constant selector that is a plain
// number and one index without a call below it, note
// CODE_ELEMENT_OF_INSTANCE there: the number form reads and stores an
// element of a dense first row of such a variable in a form of its own.
inline constexpr int32_t CODE_ELEMENT_OF_INSTANCE = 2;
// Variable nodes of an element of a local by a constant selector and one
// index that is a binary operator (`a[i * n + k]`) note
// CODE_ELEMENT_COMPUTED there: the number form reads such an element by that
// form, without the tests of its other variable nodes.
inline constexpr int32_t CODE_ELEMENT_COMPUTED = 3;
inline int32_t CODE_LOCAL_ELEMENT(const RTOKEN& node) { return node.index; }
inline void CODE_SET_LOCAL_ELEMENT(RTOKEN& node, int32_t form) { node.index = form; }

// An operator of the number form on locals and argument variables by their
// slots and small whole constants, or two levels of them (`i * n + k`,
// `q * argument2 - p / 4`), packed into 64 bits by the compiler so that the
// interpreter reads its operands without walking their nodes (0: none). Bit
// 0 is set for every form; bits 1 and 2 where the left and the right operand
// of the top operator are operators themselves; bits 3 to 5, 6 to 8 and 9 to
// 11 the top operator, the left one's and the right one's, each as its token
// less TK_PLUS (+, -, *, /, div, mod); from bit 12 on, 13 bits for each
// operand that is not an operator, left to right: its kind
// (CODE_FORM_OPERAND_*) in the low two bits and above them a local's or an
// argument's slot, or a constant whole number from -1024 to 1023 plus 1024.
inline constexpr uint64_t CODE_FORM_PRESENT = 1;
inline constexpr uint64_t CODE_FORM_LEFT_OPERATOR = 2;
inline constexpr uint64_t CODE_FORM_RIGHT_OPERATOR = 4;
inline constexpr uint32_t CODE_FORM_OPERAND_LOCAL = 0;
inline constexpr uint32_t CODE_FORM_OPERAND_ARGUMENT = 1;
inline constexpr uint32_t CODE_FORM_OPERAND_CONSTANT = 2;
inline constexpr int32_t CODE_FORM_CONSTANT_BIAS = 1024;
inline constexpr uint32_t CODE_FORM_TOP = 3;
inline constexpr uint32_t CODE_FORM_LEFT = 6;
inline constexpr uint32_t CODE_FORM_RIGHT = 9;
constexpr uint32_t CODE_FORM_OPERATOR(uint64_t form, uint32_t at) { return static_cast<uint32_t>(form >> at) & 7u; }
constexpr uint32_t CODE_FORM_OPERAND(uint64_t form, uint32_t k) {
    return static_cast<uint32_t>(form >> (12 + 13 * k)) & 0x1fffu;
}
// Variable nodes of the form CODE_ELEMENT_COMPUTED whose index has a number
// form note it in their value's real field (its bytes; 0 for none), which no
// local's node uses otherwise.
inline uint64_t CODE_INDEX_FORM(const RTOKEN& node) { return std::bit_cast<uint64_t>(node.value.real); }
inline void CODE_SET_INDEX_FORM(RTOKEN& node, uint64_t form) { node.value.real = std::bit_cast<double>(form); }

// Operator nodes (unary and binary) note in their index field, which they do
// not use otherwise, whether a function call sits anywhere below them: the
// interpreter's number form can never take such a tree, so it is not tried.
inline bool CODE_HOLDS_CALL(const RTOKEN& node) { return node.index != 0; }
inline void CODE_SET_HOLDS_CALL(RTOKEN& node) { node.index = 1; }

// Function nodes note in their index field, which they do not use
// otherwise, the number of their arguments (at most sixteen: the parser
// refuses more).
inline int32_t CODE_CALL_ARGC(const RTOKEN& node) { return node.index; }
inline void CODE_SET_CALL_ARGC(RTOKEN& node) { node.index = node.count() < 16 ? node.count() : 16; }
// They note in their value's real field, unused on function nodes otherwise,
// the form of each argument, four bits for each (argument k in bits 4k to
// 4k + 3, and 0 after the last), so that a call fills its argument slots
// without testing each argument's kind (see CODE_ARGUMENT_*).
inline uint64_t CODE_CALL_FORMS(const RTOKEN& node) { return std::bit_cast<uint64_t>(node.value.real); }
inline void CODE_SET_CALL_FORMS(RTOKEN& node, uint64_t forms) { node.value.real = std::bit_cast<double>(forms); }
// The forms of an argument: any expression the number form may take (not a
// call, nor a simple variable); a call, a simple variable not by its slot or
// an operator over a call; a constant plain number; a simple variable by its
// local or argument slot (see CODE_LOCAL_SLOT); a binary operator without a
// call below it; and such an operator of one of a few kinds on a simple
// variable by its slot (left) and a constant plain number (right): + and -,
// and mod by a whole number below 2^31 in magnitude other than 0.
inline constexpr uint32_t CODE_ARGUMENT_OTHER = 1;
inline constexpr uint32_t CODE_ARGUMENT_GENERAL = 2;
inline constexpr uint32_t CODE_ARGUMENT_CONSTANT = 3;
inline constexpr uint32_t CODE_ARGUMENT_LOCAL = 4;
inline constexpr uint32_t CODE_ARGUMENT_ARGUMENT = 5;
inline constexpr uint32_t CODE_ARGUMENT_OPERATOR = 6;
inline constexpr uint32_t CODE_ARGUMENT_LOCAL_PLUS = 7;
inline constexpr uint32_t CODE_ARGUMENT_LOCAL_MINUS = 8;
inline constexpr uint32_t CODE_ARGUMENT_LOCAL_MOD = 9;
inline constexpr uint32_t CODE_ARGUMENT_ARGUMENT_PLUS = 10;
inline constexpr uint32_t CODE_ARGUMENT_ARGUMENT_MINUS = 11;
inline constexpr uint32_t CODE_ARGUMENT_ARGUMENT_MOD = 12;

// Assignment nodes note in their index field the local slot of their target
// + 1 when the target is a user variable among the locals by a constant
// selector and the value holds no call: the assignments the number form
// mostly takes. 0 otherwise.
inline int32_t CODE_ASSIGNED_LOCAL(const RTOKEN& node) { return node.index - 1; }
inline void CODE_SET_ASSIGNED_LOCAL(RTOKEN& node, int32_t slot) { node.index = slot + 1; }
// An assignment to such a local whose value is a call (`s += f(i)`) notes the
// slot there as -(slot + 2) instead, which leaves CODE_ASSIGNED_LOCAL below 0;
// CODE_CALL_STORED_LOCAL is below 0 for every other node.
inline int32_t CODE_CALL_STORED_LOCAL(const RTOKEN& node) { return -node.index - 2; }
inline void CODE_SET_CALL_STORED_LOCAL(RTOKEN& node, int32_t slot) { node.index = -(slot + 2); }

// If and while nodes note in their index field the form of their test when
// it compares two operands without a call below them (the statements the
// interpreter then decides through a form of their own): the comparison
// (TK_LESS ... TK_GREATER), the left operand's form and the right's (see
// CODE_OPERAND_*), packed by CODE_TEST_FORM_OF; 0 for any other test.
inline constexpr int32_t CODE_OPERAND_CONSTANT = 0;  // a constant plain number (right only)
inline constexpr int32_t CODE_OPERAND_LOCAL = 1;     // a local by its slot
inline constexpr int32_t CODE_OPERAND_ARGUMENT = 2;  // an argument variable by its slot
inline constexpr int32_t CODE_OPERAND_OPERATOR = 3;  // a binary operator (left only)
inline constexpr int32_t CODE_OPERAND_INSTANCE = 4;  // a user variable of self, other or the globals by name
constexpr int32_t CODE_TEST_FORM_OF(int32_t comparison, int32_t left, int32_t right) {
    return 1 + (comparison - TK_LESS) * 25 + left * 5 + right;
}
inline int32_t CODE_TEST_FORM(const RTOKEN& node) { return node.index; }
inline void CODE_SET_TEST_FORM(RTOKEN& node, int32_t form) { node.index = form; }

// A program's block whose first statements (after the var statements it
// begins with, which do nothing when run: CCODE::declarations) are guarded
// returns, each
// `if (<left> <comparison> <right>) return <value>;` (or `exit;`, the branch
// alone or alone in a block) whose operands are constant plain numbers or
// argument variables by their slots, perhaps followed by a `return
// <value>;`, has them noted in order in CCODE::guards: statement
// declarations + k of the block is guard k, and one entry more stands for the
// statements after the
// guards. The interpreter walks them in a loop of its own, the operands and
// values of those forms read in place, and takes the general walk from the
// first statement whose operands are not both plain numbers and for the
// statements after the guards. (A local is never stored before the first
// statement that is not a guard: no guard reads one.)
inline constexpr int32_t CODE_GUARD_CONSTANT = 0;
inline constexpr int32_t CODE_GUARD_ARGUMENT = 1;
// A value's only: the branch is `exit`; a return of a simple variable of
// another kind (the return statement's own walk); a return of any other
// expression (the general walk of its value).
inline constexpr int32_t CODE_GUARD_EXIT = 2;
inline constexpr int32_t CODE_GUARD_RETURN = 3;
inline constexpr int32_t CODE_GUARD_EXPRESSION = 4;
struct CODE_GUARD_OPERAND {
    int32_t form = CODE_GUARD_CONSTANT;
    // A constant or an argument is read in place at `at + (ARGUMENT.data() &
    // base)`: an argument's offset in bytes among the slots and a base of
    // all ones, or a constant's own value (the node's, in the code's tree)
    // and a base of 0.
    uintptr_t base = 0;
    uintptr_t at = 0;
    // A value's of the other forms: the return statement (CODE_GUARD_RETURN)
    // or its value (CODE_GUARD_EXPRESSION), in the code's tree.
    const RTOKEN* node = nullptr;
};
// The kinds of entries: a guard whose test holds where `left - right` is
// below 0, at most 0, equal to 0 or not equal to 0 (a > or >= is the < or <=
// of its operands swapped, whose difference is exactly the other's
// negated); a return with no test; the statements after the guards.
inline constexpr int32_t CODE_GUARD_BELOW = 0;
inline constexpr int32_t CODE_GUARD_AT_MOST = 1;
inline constexpr int32_t CODE_GUARD_EQUAL = 2;
inline constexpr int32_t CODE_GUARD_NOT_EQUAL = 3;
inline constexpr int32_t CODE_GUARD_RETURNS = 4;
inline constexpr int32_t CODE_GUARD_REST = 5;
struct CODE_GUARD {
    int32_t kind = CODE_GUARD_REST;
    // The statement of the block it stands for (declarations + k for guard k).
    uint32_t statement = 0;
    CODE_GUARD_OPERAND left, right, value;
};

// An operand of a first store's number form, read out of the packed form when
// compiling: its kind (CODE_FORM_OPERAND_*, or CODE_FIRST_STORED for a local
// that an earlier first store of the same block made, which is then a real
// with no string part) and a local's or an argument's slot, or the constant
// whole number itself.
inline constexpr uint32_t CODE_FIRST_STORED = 3;
struct CODE_FIRST_OPERAND {
    uint32_t kind = CODE_FORM_OPERAND_CONSTANT;
    int32_t at = 0;
};
// One of a program's first stores (CCODE::firstStores): the local's slot, the
// value's argument slot where it is an argument variable by its slot (-1 for
// any other value), the value's number form (see CODE_FORM_PRESENT; 0 for
// none) with its operands left to right, and the value, in the code's tree.
// (64 bytes: the walk counts the stores it made by their distance in the
// array, a shift at that size.)
struct alignas(64) CODE_FIRST_STORE {
    int32_t slot = 0;
    int32_t argument = -1;
    uint64_t form = 0;
    const RTOKEN* value = nullptr;
    CODE_FIRST_OPERAND operands[4];
};

// A switch statement's labels in order, noted when compiling
// (CCODE::switches; the switch node's index field holds its entry's number +
// 1, 0 for none): each label's child of the switch node and its kind, a
// constant's real part where it is a real. The search then compares the
// switch's value with the constants in place, without a walk of its children
// or a copy of each label's value, and evaluates only the other labels, each
// when it is reached.
inline constexpr uint32_t CODE_LABEL_DEFAULT = 0;
inline constexpr uint32_t CODE_LABEL_REAL = 1;     // a constant real: `real`
inline constexpr uint32_t CODE_LABEL_STRING = 2;   // a constant of another kind, which no real value matches
inline constexpr uint32_t CODE_LABEL_GENERAL = 3;  // any other expression
struct CODE_SWITCH_LABEL {
    double real = 0.0;
    uint32_t kind = CODE_LABEL_DEFAULT;
    uint32_t child = 0;
};
// A switch's statements after its labels, in order, the labels left out
// (execution falls through them), noted when compiling as steps
// (CODE_SWITCH::steps): a break and the switch's end are each a step that
// ends the switch, and the statements after a label start at the step
// CODE_SWITCH::stepAt notes for the label's child. A step is the statement's
// node, walked by the statement dispatch (CODE_STEP_STATEMENT), or, for the
// statements a state machine's cases mostly hold, one of the forms below,
// taken in place as the dispatch takes it where the local and the operands
// hold plain numbers, and by the dispatch otherwise: an assignment to a local
// by its slot (see CODE_ASSIGNED_LOCAL) of a constant plain number or of a
// value with a number form (see CODE_FORM_PRESENT); an if whose test compares
// two operands that number forms read (see CODE_FORM_OPERAND) and whose
// branches are single statements (alone or alone in a block), each a step of
// its own after the steps of the statements, the first at `branch`, the
// second (a CODE_STEP_NONE for no else) after it.
inline constexpr uint32_t CODE_STEP_END = 0;
inline constexpr uint32_t CODE_STEP_STATEMENT = 1;
inline constexpr uint32_t CODE_STEP_SET = 2;       // local = constant
inline constexpr uint32_t CODE_STEP_ADD = 3;       // local += constant
inline constexpr uint32_t CODE_STEP_SUBTRACT = 4;  // local -= constant
inline constexpr uint32_t CODE_STEP_CONSTANT = 5;  // local (any other assignment) constant
inline constexpr uint32_t CODE_STEP_OPERATOR = 6;  // local (any assignment) one operator on two operands
inline constexpr uint32_t CODE_STEP_FORM = 7;      // local (any assignment) any other number form
inline constexpr uint32_t CODE_STEP_IF = 8;
inline constexpr uint32_t CODE_STEP_NONE = 9;  // an if's missing else: nothing
struct CODE_SWITCH_STEP {
    uint32_t kind = CODE_STEP_END;
    // An assignment's token; an if's comparison: the test holds where the
    // difference of its operands is below 0, at most 0, equal to 0 or not
    // (CODE_GUARD_BELOW ... CODE_GUARD_NOT_EQUAL, a > or a >= the < or <= of
    // its operands swapped, as a guard's).
    int32_t id = 0;
    int32_t slot = 0;     // an assignment's local
    uint32_t branch = 0;  // an if's
    uint32_t code = 0;    // an operator's: its token less TK_PLUS
    double constant = 0.0;
    uint64_t form = 0;
    // An operator's two operands or an if's, read out of their number form's
    // bits (CODE_FIRST_OPERAND, never CODE_FIRST_STORED).
    CODE_FIRST_OPERAND operands[2];
    const RTOKEN* node = nullptr;  // the statement, in the code's tree (none for an end)
};
// A switch whose labels are all constants or defaults, its real labels whole
// numbers less than CODE_SWITCH_TABLE_LIMIT apart, also notes the step that
// the statements of each whole value from `lowest` to `highest` start at, as
// the search finds its label (the switch's last end for none), and the step
// any other real value starts at (its first default's, or the last end). A
// switch on a local by its slot notes the slot (-1 for any other value).
// (128 bytes: the walk finds an entry by its number with a shift.)
inline constexpr int32_t CODE_SWITCH_TABLE_LIMIT = 256;
struct alignas(64) CODE_SWITCH {
    std::vector<CODE_SWITCH_LABEL> labels;
    int32_t low = 0;
    uint32_t otherStart = 0;
    std::vector<uint32_t> starts;  // empty: no table
    double lowest = 0.0, highest = 0.0;  // the first entry's value and the last's
    int32_t local = -1;
    uint32_t end = 0;  // the step of the switch's end
    std::vector<CODE_SWITCH_STEP> steps;
    std::vector<uint32_t> stepAt;  // for each child of the switch node
};
static_assert(sizeof(CODE_SWITCH) == 128);
inline int32_t CODE_SWITCH_ENTRY(const RTOKEN& node) { return node.index - 1; }
inline void CODE_SET_SWITCH_ENTRY(RTOKEN& node, int32_t entry) { node.index = entry + 1; }

// A leaf script of numbers (CCODE::leaf): a program whose block holds only
// var statements, stores (`=` and the compound ones) into locals by their
// slots, ifs (with or without an else) of such statements and returns of an
// expression, its last statement a return; whose expressions are only
// constant plain numbers, argument variables by their slots, locals by their
// slots stored on every path to the read, and unary and binary operators
// without a call below them. The compiler writes it as a short linear code of
// three-address operations over a file of registers of doubles, which a
// script call runs without an execution of its own (see the interpreter's
// runLeaf); the code gives up (and the call runs the script the usual way)
// where an argument it reads is not a plain number, an operator fails or a
// binary operator's value is NaN.
// Registers: argument slot k in register k, then the locals by their slots,
// then the temporaries, CODE_LEAF_REGISTERS at most; a constant operand is an
// immediate of its operation.
inline constexpr uint32_t CODE_LEAF_LOCALS = 16;
inline constexpr uint32_t CODE_LEAF_REGISTERS = 64;
inline constexpr uint32_t CODE_LEAF_OPERATIONS = 256;
// The operations: `dst = a op b` (+, -, *, / by a divisor other than 0, mod,
// any other binary operator `token` by REALOPERATION), and each with the
// immediate `k` for b (a division by an immediate other than 0 without a
// test); `dst = -a`, any other unary operator `token` by REALUNARYOPERATION;
// `dst = a` and `dst = k`; a jump to operation `token`; a jump there unless
// the comparison of a and b (or k) holds (as comparisonHolds decides it on
// their difference), or unless a is above 0.5 (an if's other tests); the
// return of a or of k.
enum CODE_LEAF_CODE : uint8_t {
    CODE_LEAF_ADD,
    CODE_LEAF_SUBTRACT,
    CODE_LEAF_MULTIPLY,
    CODE_LEAF_DIVIDE,
    CODE_LEAF_MOD,
    CODE_LEAF_BINARY,
    CODE_LEAF_ADD_K,
    CODE_LEAF_SUBTRACT_K,
    CODE_LEAF_MULTIPLY_K,
    CODE_LEAF_DIVIDE_K,
    CODE_LEAF_MOD_K,
    CODE_LEAF_BINARY_K,
    CODE_LEAF_NEGATE,
    CODE_LEAF_UNARY,
    CODE_LEAF_MOVE,
    CODE_LEAF_MOVE_K,
    CODE_LEAF_JUMP,
    CODE_LEAF_UNLESS_LESS,
    CODE_LEAF_UNLESS_LESSEQUAL,
    CODE_LEAF_UNLESS_EQUAL,
    CODE_LEAF_UNLESS_NOTEQUAL,
    CODE_LEAF_UNLESS_GREATEREQUAL,
    CODE_LEAF_UNLESS_GREATER,
    CODE_LEAF_UNLESS_LESS_K,
    CODE_LEAF_UNLESS_LESSEQUAL_K,
    CODE_LEAF_UNLESS_EQUAL_K,
    CODE_LEAF_UNLESS_NOTEQUAL_K,
    CODE_LEAF_UNLESS_GREATEREQUAL_K,
    CODE_LEAF_UNLESS_GREATER_K,
    CODE_LEAF_UNLESS_TRUE,
    CODE_LEAF_RETURN,
    CODE_LEAF_RETURN_K,
    CODE_LEAF_CODES
};
// The immediate forms are the register forms' codes plus these.
inline constexpr uint8_t CODE_LEAF_IMMEDIATE = CODE_LEAF_ADD_K - CODE_LEAF_ADD;
inline constexpr uint8_t CODE_LEAF_UNLESS_IMMEDIATE = CODE_LEAF_UNLESS_LESS_K - CODE_LEAF_UNLESS_LESS;
struct CODE_LEAF_OPERATION {
    uint8_t code = CODE_LEAF_RETURN;
    uint8_t dst = 0, a = 0, b = 0;
    int32_t token = 0;  // an operator's token, or a jump's target
    double k = 0.0;     // the immediate
};
struct CODE_LEAF {
    std::vector<CODE_LEAF_OPERATION> operations;  // empty: not a leaf script
    uint32_t arguments = 0;                       // bit k: argument slot k is read
};

// Resets a node to "initialised, not filled": kind -1, no children.
void CODE_TOKEN_INIT(RTOKEN& node, int32_t position);
// Frees a subtree: no children, kind -1, value real (its real part kept) with
// an empty string.
void CODE_TOKEN_CLEAR(RTOKEN& node);

class CCODE {
public:
    CCODE(const std::string& text, bool expression);
    ~CCODE();
    CCODE(const CCODE&) = delete;
    CCODE& operator=(const CCODE&) = delete;

    // The plain source text.
    std::string GETTEXT() const;
    // Compiles once; false with the error recorded (CODE_ERROR_STRING).
    bool COMPILE();

    int32_t kind = CODE_KIND_PROGRAM;
    bool compiled = false;
    std::string text;  // scrambled
    RTOKEN tree;
    RVALUE value;  // kind 3: the constant result
    // The id of the variable in each local slot: every variable the code
    // names with a constant local selector has one, numbered when compiling.
    std::vector<int32_t> localIds;
    // The guarded returns its block begins with (see CODE_GUARD), in order,
    // after the var statements it begins with: the walk of a program's block
    // starts after those.
    std::vector<CODE_GUARD> guards;
    uint32_t declarations = 0;
    // The statements after those var statements that are plain `=` stores of
    // a value without a call into locals by their slots, each into a local of
    // its own (so each is that local's first store in any execution; none
    // where the block begins with guarded returns), in order: the walk of a
    // program's block stores their number values in a loop of its own.
    std::vector<CODE_FIRST_STORE> firstStores;
    // The labels of each switch statement (see CODE_SWITCH).
    std::vector<CODE_SWITCH> switches;
    // The code of a leaf script of numbers (see CODE_LEAF).
    CODE_LEAF leaf;
};

// The sixteen argument slots of the running script call, or outside any
// call slots of their own: ARGUMENT[k] is slot k. A script call points
// ARGUMENT at the call's slots while it runs and back at its caller's when it
// ends, so the caller's slots are never touched by the call. Assigning an
// array copies all sixteen values into the current slots, and converting to
// one copies them out (a copy of ARGUMENT itself, which would only copy where
// it points, is not possible).
class CARGUMENTS {
public:
    static constexpr size_t kSlots = 16;
    constexpr explicit CARGUMENTS(RVALUE* slots) : slots_(slots) {}
    CARGUMENTS(const CARGUMENTS&) = delete;
    CARGUMENTS& operator=(const CARGUMENTS&) = delete;

    CARGUMENTS& operator=(const std::array<RVALUE, kSlots>& values);
    operator std::array<RVALUE, kSlots>() const;

    [[gnu::always_inline]] RVALUE& operator[](size_t k) const {
        if (slots_ == nullptr) __builtin_unreachable();  // always some slots: callers need not test
        return slots_[k];
    }
    RVALUE* data() const { return slots_; }
    RVALUE* begin() const { return slots_; }
    RVALUE* end() const { return slots_ + kSlots; }
    static constexpr size_t size() { return kSlots; }

private:
    friend class CARGUMENTCALL;
    friend class CARGUMENTADOPTION;
    RVALUE* slots_;
};

// The argument slots and the "relative" flag of the running action.
extern CARGUMENTS ARGUMENT;
extern bool ARGUMENT_RELATIVE;

// The argument slots written since the innermost running script call began,
// other than by script calls (bit k for slot k): the argument variables mark
// their writes here, and whatever else writes ARGUMENT while a script may be
// running marks the slots too and puts them back afterwards. So a call ending
// knows which of its slots besides its arguments' are no longer real 0.
extern uint32_t ARGUMENT_WRITTEN;

// The argument slots of one script call. While it lives, ARGUMENT is the
// call's own sixteen slots: its arguments (the first sixteen of `args`) and
// real 0 in every other slot; when it ends, ARGUMENT is the caller's slots
// again, which the call never touched, and the call's slots are left real 0.
// The call's slots come from a pool with one set for each depth of nested
// calls, the arguments copied, or with Take moved out of `args`.
class CARGUMENTCALL {
public:
    struct Take {};
    CARGUMENTCALL(int32_t argc, const RVALUE* args);
    CARGUMENTCALL(int32_t argc, RVALUE* args, Take);
    ~CARGUMENTCALL() {
        // Only writes through argument variables and the like can have left
        // anything in the slots beyond the arguments.
        clearSlots(filledSlots(argc_) | ARGUMENT_WRITTEN);
        release();
        ARGUMENT.slots_ = outer_;
        ARGUMENT_WRITTEN = outerWritten_;
    }
    CARGUMENTCALL(const CARGUMENTCALL&) = delete;
    CARGUMENTCALL& operator=(const CARGUMENTCALL&) = delete;

private:
    friend class CARGUMENTADOPTION;
    static uint32_t filledSlots(int32_t argc) {
        const int32_t n = argc < 0 ? 0 : argc > 16 ? 16 : argc;
        return (1u << n) - 1;
    }
    template <typename Source>
    void enter(Source* args);
    static void clearSlots(uint32_t slots) noexcept;
    static void release() noexcept;

    RVALUE* outer_;  // the caller's slots
    int32_t argc_;
    uint32_t outerWritten_;
};

// A script call whose caller made its slots: `slots` are sixteen slots
// already (the first argc the arguments, the others real 0), which become
// ARGUMENT as they are. When the call ends, ARGUMENT is the caller's slots
// again, every slot beyond argc is real 0 again, and the first argc still
// hold the arguments or whatever the script wrote there, for their owner to
// clear.
class CARGUMENTADOPTION {
public:
    CARGUMENTADOPTION(int32_t argc, RVALUE* slots) noexcept
        : outer_(ARGUMENT.slots_), argc_(argc), outerWritten_(ARGUMENT_WRITTEN) {
        ARGUMENT.slots_ = slots;
        ARGUMENT_WRITTEN = 0;
    }
    ~CARGUMENTADOPTION() {
        if (ARGUMENT_WRITTEN != 0) [[unlikely]]
            CARGUMENTCALL::clearSlots(ARGUMENT_WRITTEN & ~CARGUMENTCALL::filledSlots(argc_));
        ARGUMENT.slots_ = outer_;
        ARGUMENT_WRITTEN = outerWritten_;
    }
    CARGUMENTADOPTION(const CARGUMENTADOPTION&) = delete;
    CARGUMENTADOPTION& operator=(const CARGUMENTADOPTION&) = delete;

private:
    RVALUE* outer_;  // the caller's slots
    int32_t argc_;
    uint32_t outerWritten_;
};

// Code-text scrambler (texts are held scrambled in memory only).
void STR_SETKEY(int32_t seed);
std::string STR_ENCRYPT(const std::string& s);
std::string STR_DECRYPT(const std::string& s);

}  // namespace tarvo
