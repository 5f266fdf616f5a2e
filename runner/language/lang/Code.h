#pragma once
// Code objects: a piece of ZDR text, compiled once into a syntax tree and
// then run any number of times by the interpreter.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// Operator nodes (unary and binary) note in their index field, which they do
// not use otherwise, whether a function call sits anywhere below them: the
// interpreter's number form can never take such a tree, so it is not tried.
inline bool CODE_HOLDS_CALL(const RTOKEN& node) { return node.index != 0; }
inline void CODE_SET_HOLDS_CALL(RTOKEN& node) { node.index = 1; }

// Assignment nodes note in their index field the local slot of their target
// + 1 when the target is a user variable among the locals by a constant
// selector and the value holds no call: the assignments the number form
// mostly takes. 0 otherwise.
inline int32_t CODE_ASSIGNED_LOCAL(const RTOKEN& node) { return node.index - 1; }
inline void CODE_SET_ASSIGNED_LOCAL(RTOKEN& node, int32_t slot) { node.index = slot + 1; }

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
};

// The 16 script argument slots and the "relative" flag of the running action.
extern std::array<RVALUE, 16> ARGUMENT;
extern bool ARGUMENT_RELATIVE;

// The argument slots of one script call. While it lives, ARGUMENT holds the
// call's arguments (the first sixteen of `args`) and real 0 in every other
// slot; when it ends, every slot holds its value from before the call again,
// whatever the script wrote. Only the slots the call fills and the caller's
// slots that are not real 0 are saved, by moving them into buffers kept from
// one call to the next; the arguments are copied, or with Take moved out of
// `args`.
class CARGUMENTCALL {
public:
    struct Take {};
    CARGUMENTCALL(int32_t argc, const RVALUE* args);
    CARGUMENTCALL(int32_t argc, RVALUE* args, Take);
    ~CARGUMENTCALL();
    CARGUMENTCALL(const CARGUMENTCALL&) = delete;
    CARGUMENTCALL& operator=(const CARGUMENTCALL&) = delete;

private:
    template <typename Source>
    void enter(int32_t argc, Source* args);
    void leave() noexcept;

    std::array<RVALUE, 16>* saved_ = nullptr;
    uint32_t savedSlots_ = 0;  // bit k: slot k was saved
    uint32_t outerWritten_ = 0;
    uint32_t outerFilled_ = 0;
};

// The argument slots written since the innermost running script call began,
// other than by script calls (bit k for slot k): the argument variables mark
// their writes here, and whatever else writes ARGUMENT while a script may be
// running marks the slots too and puts them back afterwards. So a call needs
// to save only its arguments' slots and these, and a call ending restores
// its saved slots and clears only these.
extern uint32_t ARGUMENT_WRITTEN;

// Code-text scrambler (texts are held scrambled in memory only).
void STR_SETKEY(int32_t seed);
std::string STR_ENCRYPT(const std::string& s);
std::string STR_DECRYPT(const std::string& s);

}  // namespace tarvo
