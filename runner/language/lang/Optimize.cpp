#include "lang/Optimize.h"

#include <algorithm>
#include <cmath>

#include "lang/Tokens.h"
#include "lang/VariableAccess.h"

namespace tarvo {

namespace {

void INIT_LOCAL(CompileState& state) {
    state.locals.clear();
    state.localSet.clear();
}

void ADD_LOCAL(CompileState& state, const RTOKEN& node) {
    for (const RTOKEN& c : node.children) {
        state.locals.push_back(c.id);
        state.localSet.insert(c.id);
    }
}

bool IS_LOCAL(const CompileState& state, int32_t id) { return state.localSet.count(id) != 0; }

// A variable written without an instance that was declared with var so far
// becomes local.
void CHECK_LOCAL(const CompileState& state, RTOKEN& node) {
    RTOKEN& instance = node.children[0];
    if (instance.kind == NODE_CONSTANT && instance.value.kind == VALUE_REAL &&
        instance.value.real == static_cast<double>(SEL_NONE_WRITTEN) && IS_LOCAL(state, node.id)) {
        instance.value.real = SEL_LOCAL;
    }
}

// A variable with a constant instance and no index becomes a simple variable.
void OPTIMIZE_VARIABLE(CompileState& state, RTOKEN& node) {
    const RTOKEN& instance = node.children[0];
    if (instance.kind != NODE_CONSTANT || node.count() != 1) return;
    if (instance.value.kind == VALUE_STRING) {
        state.report(instance.position, "Left hand side must be a real value.");
        return;
    }
    node.kind = NODE_SIMPLEVARIABLE;
    node.index = ROUND_SELECTOR(instance.value.real);
}

// A simple variable that reads an argument slot gets the number of the slot.
void NUMBER_ARGUMENT(RTOKEN& node) {
    if (node.kind != NODE_SIMPLEVARIABLE || node.id >= VARIABLE_BUILTIN_LIMIT) return;
    if (node.index != SEL_NONE_WRITTEN && node.index != SEL_SELF && node.index != SEL_OTHER) return;
    if (const RVALUE* slot = VARIABLE_BUILTIN_ARGUMENT(node.id))
        CODE_SET_ARGUMENT_SLOT(node, static_cast<int32_t>(slot - ARGUMENT.data()));
}

// A variable whose constant selector names the locals gets the slot of its id.
void NUMBER_LOCAL(CompileState& state, RTOKEN& node) {
    const RTOKEN& instance = node.children[0];
    const bool local = node.kind == NODE_SIMPLEVARIABLE
                           ? node.index == SEL_LOCAL
                           : instance.kind == NODE_CONSTANT && instance.value.kind == VALUE_REAL &&
                                 ROUND_SELECTOR(instance.value.real) == SEL_LOCAL;
    if (!local) return;
    size_t slot = 0;
    while (slot < state.localSlots.size() && state.localSlots[slot] != node.id) ++slot;
    if (slot == state.localSlots.size()) state.localSlots.push_back(node.id);
    CODE_SET_LOCAL_SLOT(node, static_cast<int32_t>(slot));
}

bool HOLDS_CALL(const RTOKEN& node);

// The 13 bits of an operand of a number form (see CODE_FORM_PRESENT): a local
// or an argument variable by its slot, or a constant plain whole number in
// range (not -0, whose sign the packed form would lose); false for any other.
bool FORM_OPERAND(const RTOKEN& node, uint64_t& bits) {
    constexpr int32_t kSlots = 1 << 11;
    if (node.kind == NODE_CONSTANT) {
        const double v = node.value.real;
        if (!VALUE_PLAIN(node.value) || !(v >= -CODE_FORM_CONSTANT_BIAS && v < CODE_FORM_CONSTANT_BIAS) ||
            v != std::floor(v) || (v == 0.0 && std::signbit(v)))
            return false;
        bits = CODE_FORM_OPERAND_CONSTANT | static_cast<uint64_t>(static_cast<int32_t>(v) + CODE_FORM_CONSTANT_BIAS) << 2;
        return true;
    }
    const int32_t slot = CODE_LOCAL_SLOT(node);
    if (node.kind != NODE_SIMPLEVARIABLE || slot < 0 || slot >= kSlots) return false;
    if (node.index == SEL_LOCAL) {
        if (node.id < VARIABLE_BUILTIN_LIMIT) return false;
        bits = CODE_FORM_OPERAND_LOCAL | static_cast<uint64_t>(slot) << 2;
    } else {
        bits = CODE_FORM_OPERAND_ARGUMENT | static_cast<uint64_t>(slot) << 2;
    }
    return true;
}

// The operator code of a number form (its token less TK_PLUS), or -1.
int32_t FORM_OPERATOR(const RTOKEN& node) {
    if (node.kind != NODE_BINARY || node.id < TK_PLUS || node.id > TK_MOD || node.count() != 2) return -1;
    return node.id - TK_PLUS;
}

// The number form of an expression (see CODE_FORM_PRESENT), or 0.
uint64_t NUMBER_FORM(const RTOKEN& node) {
    const int32_t top = FORM_OPERATOR(node);
    if (top < 0) return 0;
    uint64_t form = CODE_FORM_PRESENT | static_cast<uint64_t>(top) << CODE_FORM_TOP;
    uint32_t operands = 0;
    // One side: an operand, or an operator on two operands.
    const auto side = [&](const RTOKEN& part, uint64_t flag, uint32_t at) {
        uint64_t bits = 0;
        if (FORM_OPERAND(part, bits)) {
            form |= bits << (12 + 13 * operands++);
            return true;
        }
        const int32_t op = FORM_OPERATOR(part);
        if (op < 0) return false;
        form |= flag | static_cast<uint64_t>(op) << at;
        for (const RTOKEN& operand : part.children) {
            if (!FORM_OPERAND(operand, bits)) return false;
            form |= bits << (12 + 13 * operands++);
        }
        return true;
    };
    if (!side(node.children[0], CODE_FORM_LEFT_OPERATOR, CODE_FORM_LEFT) ||
        !side(node.children[1], CODE_FORM_RIGHT_OPERATOR, CODE_FORM_RIGHT))
        return 0;
    return form;
}

// An element of a local by a constant selector and one index that is a
// local by its slot or a binary operator notes it (see CODE_LOCAL_ELEMENT,
// CODE_ELEMENT_COMPUTED); so does an element of
// an instance's or the globals' user variable by one index (see
// CODE_ELEMENT_OF_INSTANCE).
void NOTE_LOCAL_ELEMENT(RTOKEN& node) {
    if (node.kind != NODE_VARIABLE) return;  // (a simple variable's index is its selector)
    CODE_SET_LOCAL_ELEMENT(node, 0);
    if (node.count() != 2) return;
    const RTOKEN& at = node.children[1];
    if (CODE_LOCAL_SLOT(node) >= 0) {
        if (at.kind == NODE_SIMPLEVARIABLE && at.index == SEL_LOCAL && CODE_LOCAL_SLOT(at) >= 0)
            CODE_SET_LOCAL_ELEMENT(node, CODE_ELEMENT_BY_LOCAL);
        else if (at.kind == NODE_BINARY) {
            CODE_SET_LOCAL_ELEMENT(node, CODE_ELEMENT_COMPUTED);
            CODE_SET_INDEX_FORM(node, NUMBER_FORM(at));
        }
        return;
    }
    const RTOKEN& instance = node.children[0];
    if (instance.kind != NODE_CONSTANT || !VALUE_PLAIN(instance.value) || node.id < VARIABLE_BUILTIN_LIMIT ||
        HOLDS_CALL(at))
        return;
    for (const int32_t named : {SEL_SELF, SEL_OTHER, SEL_GLOBAL, SEL_NONE_WRITTEN})
        if (instance.value.real == named) CODE_SET_LOCAL_ELEMENT(node, CODE_ELEMENT_OF_INSTANCE);
}

// An operator on constants becomes their result, computed by the run-time
// operators; an operator error fails the compilation.
void OPTIMIZE_UNARY(CompileState& state, RTOKEN& node) {
    RTOKEN& operand = node.children[0];
    if (operand.kind != NODE_CONSTANT) return;
    RVALUE value = operand.value;
    if (!PERFORMUNARYOPERATION(state.code, operand.position, node.id, value)) state.fail();
    node.kind = NODE_CONSTANT;
    node.value = std::move(value);
    node.children.clear();
}

void OPTIMIZE_BINARY(CompileState& state, RTOKEN& node) {
    const RTOKEN& left = node.children[0];
    const RTOKEN& right = node.children[1];
    if (left.kind != NODE_CONSTANT || right.kind != NODE_CONSTANT) return;
    RVALUE value = left.value;
    if (!PERFORMBINARYOPERATION(state.code, right.position, node.id, value, right.value)) {
        state.fail();
        return;
    }
    node.kind = NODE_CONSTANT;
    node.value = std::move(value);
    node.children.clear();
}

// Whether a call sits in this subtree, for an operator's note: calls are
// found at the children (operators below carry their own note already).
bool HOLDS_CALL(const RTOKEN& node) {
    switch (node.kind) {
    case NODE_FUNCTION: return true;
    case NODE_UNARY:
    case NODE_BINARY: return CODE_HOLDS_CALL(node);
    case NODE_VARIABLE:
        for (const RTOKEN& child : node.children)
            if (HOLDS_CALL(child)) return true;
        return false;
    default: return false;
    }
}

void NOTE_CALLS(RTOKEN& node) {
    if (node.kind != NODE_UNARY && node.kind != NODE_BINARY) return;
    for (const RTOKEN& child : node.children)
        if (HOLDS_CALL(child)) {
            CODE_SET_HOLDS_CALL(node);
            return;
        }
}

void NOTE_ASSIGNED_LOCAL(RTOKEN& node) {
    const RTOKEN& target = node.children[0];
    const RTOKEN& value = node.children[1];
    if (target.kind != NODE_SIMPLEVARIABLE || target.index != SEL_LOCAL || CODE_LOCAL_SLOT(target) < 0 ||
        target.id < VARIABLE_BUILTIN_LIMIT)
        return;
    if (value.kind == NODE_FUNCTION) {
        CODE_SET_CALL_STORED_LOCAL(node, CODE_LOCAL_SLOT(target));
        return;
    }
    if (HOLDS_CALL(value)) return;
    CODE_SET_ASSIGNED_LOCAL(node, CODE_LOCAL_SLOT(target));
}

// The form of a call's argument (see CODE_ARGUMENT_*).
uint32_t ARGUMENT_FORM(const RTOKEN& argument) {
    const auto bySlot = [](const RTOKEN& node) {
        return node.kind == NODE_SIMPLEVARIABLE && CODE_LOCAL_SLOT(node) >= 0;
    };
    const auto plain = [](const RTOKEN& node) { return node.kind == NODE_CONSTANT && VALUE_PLAIN(node.value); };
    if (plain(argument)) return CODE_ARGUMENT_CONSTANT;
    if (bySlot(argument)) return argument.index == SEL_LOCAL ? CODE_ARGUMENT_LOCAL : CODE_ARGUMENT_ARGUMENT;
    if (argument.kind == NODE_FUNCTION || argument.kind == NODE_SIMPLEVARIABLE) return CODE_ARGUMENT_GENERAL;
    if (argument.kind != NODE_BINARY) return CODE_ARGUMENT_OTHER;
    if (CODE_HOLDS_CALL(argument)) return CODE_ARGUMENT_GENERAL;
    const RTOKEN& left = argument.children[0];
    const RTOKEN& right = argument.children[1];
    if (!bySlot(left) || !plain(right)) return CODE_ARGUMENT_OPERATOR;
    const bool local = left.index == SEL_LOCAL;
    const double divisor = right.value.real;
    switch (argument.id) {
    case TK_PLUS: return local ? CODE_ARGUMENT_LOCAL_PLUS : CODE_ARGUMENT_ARGUMENT_PLUS;
    case TK_MINUS: return local ? CODE_ARGUMENT_LOCAL_MINUS : CODE_ARGUMENT_ARGUMENT_MINUS;
    case TK_MOD:
        if (std::fabs(divisor) < 2147483648.0 && divisor != 0.0 &&
            static_cast<double>(static_cast<int32_t>(divisor)) == divisor)
            return local ? CODE_ARGUMENT_LOCAL_MOD : CODE_ARGUMENT_ARGUMENT_MOD;
        return CODE_ARGUMENT_OPERATOR;
    default: return CODE_ARGUMENT_OPERATOR;
    }
}

// A call notes the form of each argument (see CODE_CALL_FORMS).
void NOTE_ARGUMENT_FORMS(RTOKEN& node) {
    uint64_t forms = 0;
    for (int32_t k = 0; k < CODE_CALL_ARGC(node); ++k)
        forms |= static_cast<uint64_t>(ARGUMENT_FORM(node.children[static_cast<size_t>(k)])) << (4 * k);
    CODE_SET_CALL_FORMS(node, forms);
}

// The form of one operand of a noted test (see CODE_TEST_FORM), or -1.
int32_t OPERAND_FORM(const RTOKEN& node, bool left) {
    if (node.kind == NODE_CONSTANT)
        return !left && node.value.kind == VALUE_REAL && node.value.str.empty() ? CODE_OPERAND_CONSTANT : -1;
    if (node.kind == NODE_BINARY) return left && !CODE_HOLDS_CALL(node) ? CODE_OPERAND_OPERATOR : -1;
    if (node.kind != NODE_SIMPLEVARIABLE) return -1;
    if (CODE_LOCAL_SLOT(node) >= 0) return node.index == SEL_LOCAL ? CODE_OPERAND_LOCAL : CODE_OPERAND_ARGUMENT;
    const bool named = node.index == SEL_NONE_WRITTEN || node.index == SEL_SELF || node.index == SEL_OTHER ||
                       node.index == SEL_GLOBAL;
    return named && node.id >= VARIABLE_BUILTIN_LIMIT ? CODE_OPERAND_INSTANCE : -1;
}

// An if or a while whose test compares two such operands notes its form.
void NOTE_TEST_FORM(RTOKEN& node) {
    CODE_SET_TEST_FORM(node, 0);
    const RTOKEN& test = node.children[0];
    if (test.kind != NODE_BINARY || test.id < TK_LESS || test.id > TK_GREATER || CODE_HOLDS_CALL(test)) return;
    const int32_t left = OPERAND_FORM(test.children[0], true);
    const int32_t right = OPERAND_FORM(test.children[1], false);
    if (left >= 0 && right >= 0) CODE_SET_TEST_FORM(node, CODE_TEST_FORM_OF(test.id, left, right));
}

// The table of a switch whose labels allow one (see CODE_SWITCH).
void NOTE_SWITCH_TABLE(CODE_SWITCH& entry) {
    double low = 0.0, high = 0.0;
    bool any = false;
    for (const CODE_SWITCH_LABEL& label : entry.labels) {
        if (label.kind == CODE_LABEL_GENERAL) return;
        if (label.kind != CODE_LABEL_REAL) continue;
        const double v = label.real;
        if (!(std::fabs(v) < CODE_SWITCH_TABLE_LIMIT) || v != std::floor(v)) return;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    if (!any || high - low >= CODE_SWITCH_TABLE_LIMIT) return;
    // The first default, or the first real label equal to `value`.
    const auto start = [&entry](const double* value) -> uint32_t {
        for (const CODE_SWITCH_LABEL& label : entry.labels) {
            if (label.kind == CODE_LABEL_DEFAULT) return label.child;
            if (value && label.kind == CODE_LABEL_REAL && label.real == *value) return label.child;
        }
        return 0;
    };
    // The step of a label's statements, or the end for none.
    const auto step = [&entry](uint32_t child) { return child == 0 ? entry.end : entry.stepAt[child]; };
    entry.low = static_cast<int32_t>(low);
    entry.lowest = low;
    entry.highest = high;
    entry.otherStart = step(start(nullptr));
    entry.starts.resize(static_cast<size_t>(high - low) + 1);
    for (size_t k = 0; k < entry.starts.size(); ++k) {
        const double value = low + static_cast<double>(k);
        entry.starts[k] = step(start(&value));
    }
}

// An operand of a switch's step, read out of its 13 bits of a number form
// (see FORM_OPERAND).
CODE_FIRST_OPERAND STEP_OPERAND(uint64_t bits) {
    CODE_FIRST_OPERAND operand;
    operand.kind = static_cast<uint32_t>(bits & 3u);
    operand.at = static_cast<int32_t>(bits >> 2);
    if (operand.kind == CODE_FORM_OPERAND_CONSTANT) operand.at -= CODE_FORM_CONSTANT_BIAS;
    return operand;
}

// The step of a switch's statement (see CODE_SWITCH_STEP), an if's branches
// left for the caller.
CODE_SWITCH_STEP SWITCH_STEP(const RTOKEN& statement) {
    CODE_SWITCH_STEP step;
    if (statement.kind == TK_BREAK) return step;
    step.kind = CODE_STEP_STATEMENT;
    step.node = &statement;
    if (statement.kind == NODE_ASSIGNMENT && CODE_ASSIGNED_LOCAL(statement) >= 0) {
        const RTOKEN& value = statement.children[1];
        step.id = statement.id;
        step.slot = CODE_ASSIGNED_LOCAL(statement);
        if (value.kind == NODE_CONSTANT && VALUE_PLAIN(value.value)) {
            step.constant = value.value.real;
            step.kind = statement.id == TK_ASSIGN      ? CODE_STEP_SET
                        : statement.id == TK_ADDASSIGN ? CODE_STEP_ADD
                        : statement.id == TK_SUBASSIGN ? CODE_STEP_SUBTRACT
                                                       : CODE_STEP_CONSTANT;
        } else if (const uint64_t form = NUMBER_FORM(value); form != 0) {
            step.form = form;
            step.kind = CODE_STEP_FORM;
            if ((form & (CODE_FORM_LEFT_OPERATOR | CODE_FORM_RIGHT_OPERATOR)) == 0) {
                step.kind = CODE_STEP_OPERATOR;
                step.code = CODE_FORM_OPERATOR(form, CODE_FORM_TOP);
                step.operands[0] = STEP_OPERAND(CODE_FORM_OPERAND(form, 0));
                step.operands[1] = STEP_OPERAND(CODE_FORM_OPERAND(form, 1));
            }
        }
        return step;
    }
    if (statement.kind != TK_IF || statement.count() < 2) return step;
    const RTOKEN& test = statement.children[0];
    uint64_t left = 0, right = 0;
    if (test.kind != NODE_BINARY || test.id < TK_LESS || test.id > TK_GREATER || test.count() != 2 ||
        !FORM_OPERAND(test.children[0], left) || !FORM_OPERAND(test.children[1], right))
        return step;
    // As a guard's test (see CODE_GUARD).
    const bool swap = test.id == TK_GREATER || test.id == TK_GREATEREQUAL;
    step.kind = CODE_STEP_IF;
    switch (test.id) {
    case TK_LESS:
    case TK_GREATER: step.id = CODE_GUARD_BELOW; break;
    case TK_LESSEQUAL:
    case TK_GREATEREQUAL: step.id = CODE_GUARD_AT_MOST; break;
    case TK_EQUAL: step.id = CODE_GUARD_EQUAL; break;
    default: step.id = CODE_GUARD_NOT_EQUAL; break;
    }
    step.operands[0] = STEP_OPERAND(swap ? right : left);
    step.operands[1] = STEP_OPERAND(swap ? left : right);
    return step;
}

// A branch of an if step: its statement alone, or alone in a block.
const RTOKEN& SWITCH_BRANCH(const RTOKEN& branch) {
    return branch.kind == NODE_BLOCK && branch.count() == 1 ? branch.children[0] : branch;
}

// A switch notes its statements as steps (see CODE_SWITCH_STEP).
void NOTE_SWITCH_STEPS(CODE_SWITCH& entry, const RTOKEN& node) {
    entry.stepAt.assign(node.children.size(), 0);
    for (size_t k = 1; k < node.children.size(); ++k) {
        const RTOKEN& child = node.children[k];
        if (child.kind == TK_CASE || child.kind == TK_DEFAULT)
            entry.stepAt[k] = static_cast<uint32_t>(entry.steps.size());
        else
            entry.steps.push_back(SWITCH_STEP(child));
    }
    entry.end = static_cast<uint32_t>(entry.steps.size());
    entry.steps.emplace_back();
    // Each if's two branches after the end; a branch that is an if itself
    // by the dispatch.
    for (size_t k = 0; k < entry.end; ++k) {
        if (entry.steps[k].kind != CODE_STEP_IF) continue;
        const RTOKEN& statement = *entry.steps[k].node;
        entry.steps[k].branch = static_cast<uint32_t>(entry.steps.size());
        for (size_t b = 1; b < 3; ++b) {
            CODE_SWITCH_STEP step;
            step.kind = CODE_STEP_NONE;
            if (b < statement.children.size()) {
                const RTOKEN& branch = SWITCH_BRANCH(statement.children[b]);
                step = SWITCH_STEP(branch);
                if (step.kind == CODE_STEP_IF) {
                    step = CODE_SWITCH_STEP {};
                    step.kind = CODE_STEP_STATEMENT;
                    step.node = &branch;
                }
            }
            entry.steps.push_back(step);
        }
    }
}

// A switch notes its labels (see CODE_SWITCH).
void NOTE_SWITCH(CompileState& state, RTOKEN& node) {
    CODE_SWITCH entry;
    for (size_t k = 1; k < node.children.size(); ++k) {
        const RTOKEN& child = node.children[k];
        if (child.kind != TK_CASE && child.kind != TK_DEFAULT) continue;
        CODE_SWITCH_LABEL label;
        label.child = static_cast<uint32_t>(k);
        if (child.kind == TK_CASE) {
            const RTOKEN& value = child.children[0];
            if (value.kind != NODE_CONSTANT) {
                label.kind = CODE_LABEL_GENERAL;
            } else if (value.value.kind == VALUE_REAL) {
                label.kind = CODE_LABEL_REAL;
                label.real = value.value.real;
            } else {
                label.kind = CODE_LABEL_STRING;
            }
        }
        entry.labels.push_back(label);
    }
    NOTE_SWITCH_STEPS(entry, node);
    NOTE_SWITCH_TABLE(entry);
    const RTOKEN& value = node.children[0];
    if (value.kind == NODE_SIMPLEVARIABLE && value.index == SEL_LOCAL && CODE_LOCAL_SLOT(value) >= 0)
        entry.local = CODE_LOCAL_SLOT(value);
    state.switches.push_back(std::move(entry));
    CODE_SET_SWITCH_ENTRY(node, static_cast<int32_t>(state.switches.size()) - 1);
}

void OPTIMIZE_TOKEN(CompileState& state, RTOKEN& node) {
    for (RTOKEN& child : node.children) {
        OPTIMIZE_TOKEN(state, child);
        if (state.failed) return;
    }
    switch (node.kind) {
    case TK_VAR: ADD_LOCAL(state, node); break;
    case NODE_VARIABLE:
        CHECK_LOCAL(state, node);
        OPTIMIZE_VARIABLE(state, node);
        if (state.failed) break;
        // A variable node's value holds the notes below and nothing else: a
        // node the parser reused (the left side of a dot) may still hold the
        // value it had.
        node.value = RVALUE();
        NUMBER_LOCAL(state, node);
        NUMBER_ARGUMENT(node);
        NOTE_LOCAL_ELEMENT(node);
        break;
    case NODE_UNARY: OPTIMIZE_UNARY(state, node); break;
    case NODE_BINARY: OPTIMIZE_BINARY(state, node); break;
    case NODE_ASSIGNMENT: NOTE_ASSIGNED_LOCAL(node); break;
    case NODE_FUNCTION:
        CODE_SET_CALL_ARGC(node);
        NOTE_ARGUMENT_FORMS(node);
        break;
    case TK_IF:
    case TK_WHILE:
        if (!node.children.empty()) NOTE_TEST_FORM(node);
        break;
    case TK_SWITCH: NOTE_SWITCH(state, node); break;
    default: break;
    }
    NOTE_CALLS(node);
}

// A guard's operand (see CODE_GUARD): false for any other node.
bool GUARD_OPERAND(const RTOKEN& node, CODE_GUARD_OPERAND& operand) {
    operand = CODE_GUARD_OPERAND {};
    if (node.kind == NODE_CONSTANT) {
        if (node.value.kind != VALUE_REAL || !node.value.str.empty()) return false;
        operand.at = reinterpret_cast<uintptr_t>(&node.value);
        return true;
    }
    // As the number form reads an argument variable by its slot.
    const int32_t slot = CODE_ARGUMENT_SLOT(node);
    if (node.kind != NODE_SIMPLEVARIABLE || node.index == SEL_LOCAL || slot < 0) return false;
    operand.form = CODE_GUARD_ARGUMENT;
    operand.base = ~uintptr_t {0};
    operand.at = static_cast<uintptr_t>(slot) * sizeof(RVALUE);
    return true;
}

// A return or an exit: the value of a guard.
bool GUARD_VALUE(const RTOKEN& node, CODE_GUARD_OPERAND& value) {
    value = CODE_GUARD_OPERAND {};
    if (node.kind == TK_EXIT) {
        value.form = CODE_GUARD_EXIT;
        return true;
    }
    if (node.kind != TK_RETURN || node.count() != 1) return false;
    const RTOKEN& returned = node.children[0];
    if (GUARD_OPERAND(returned, value)) return true;
    // (The return statement takes a simple variable in a path of its own.)
    value = CODE_GUARD_OPERAND {};
    value.form = returned.kind == NODE_SIMPLEVARIABLE ? CODE_GUARD_RETURN : CODE_GUARD_EXPRESSION;
    value.node = returned.kind == NODE_SIMPLEVARIABLE ? &node : &returned;
    return true;
}

// A statement that is a guarded return or a return (see CODE_GUARD).
bool GUARD_OF(const RTOKEN& node, CODE_GUARD& guard) {
    guard = CODE_GUARD {};
    if (node.kind == TK_RETURN) {
        guard.kind = CODE_GUARD_RETURNS;
        return GUARD_VALUE(node, guard.value);
    }
    if (node.kind != TK_IF || node.count() != 2) return false;
    const RTOKEN& test = node.children[0];
    // (`=` in a test is the comparison ==.)
    if (test.kind != NODE_BINARY || ((test.id < TK_LESS || test.id > TK_GREATER) && test.id != TK_ASSIGN)) return false;
    const bool swap = test.id == TK_GREATER || test.id == TK_GREATEREQUAL;
    if (!GUARD_OPERAND(test.children[swap ? 1 : 0], guard.left) ||
        !GUARD_OPERAND(test.children[swap ? 0 : 1], guard.right))
        return false;
    const RTOKEN& branch = node.children[1];
    if (!GUARD_VALUE(branch.kind == NODE_BLOCK && branch.count() == 1 ? branch.children[0] : branch, guard.value))
        return false;
    switch (test.id) {
    case TK_LESS:
    case TK_GREATER: guard.kind = CODE_GUARD_BELOW; break;
    case TK_LESSEQUAL:
    case TK_GREATEREQUAL: guard.kind = CODE_GUARD_AT_MOST; break;
    case TK_ASSIGN:
    case TK_EQUAL: guard.kind = CODE_GUARD_EQUAL; break;
    default: guard.kind = CODE_GUARD_NOT_EQUAL; break;
    }
    return true;
}

// The var statements a program's block begins with, then the guarded returns
// after them, up to the first statement of any other kind and no further
// than a return, and the rest.
void NOTE_GUARDS(const RTOKEN& block, uint32_t& declarations, std::vector<CODE_GUARD>& guards) {
    declarations = 0;
    while (declarations < block.children.size() && block.children[declarations].kind == TK_VAR) ++declarations;
    for (size_t k = declarations; k < block.children.size(); ++k) {
        const RTOKEN& statement = block.children[k];
        CODE_GUARD guard;
        if (!GUARD_OF(statement, guard)) break;
        guard.statement = static_cast<uint32_t>(k);
        guards.push_back(guard);
        if (guard.kind == CODE_GUARD_RETURNS) break;
    }
    if (guards.empty()) return;
    CODE_GUARD rest;
    rest.statement = declarations + static_cast<uint32_t>(guards.size());
    guards.push_back(rest);
}

// The statements after the var statements a program's block begins with that
// are plain `=` stores of a value without a call into locals by their slots,
// each into a local of its own (see CCODE::firstStores).
void NOTE_FIRST_STORES(const RTOKEN& block, uint32_t declarations, size_t slots,
                       std::vector<CODE_FIRST_STORE>& stores) {
    std::vector<bool> stored(slots, false);
    for (size_t k = declarations; k < block.children.size(); ++k) {
        const RTOKEN& statement = block.children[k];
        if (statement.kind != NODE_ASSIGNMENT || statement.id != TK_ASSIGN) break;
        const int32_t slot = CODE_ASSIGNED_LOCAL(statement);
        if (slot < 0 || static_cast<size_t>(slot) >= slots || stored[static_cast<size_t>(slot)]) break;
        const RTOKEN& value = statement.children[1];
        const bool argument =
            value.kind == NODE_SIMPLEVARIABLE && value.index != SEL_LOCAL && CODE_ARGUMENT_SLOT(value) >= 0;
        CODE_FIRST_STORE store;
        store.slot = slot;
        store.argument = argument ? CODE_ARGUMENT_SLOT(value) : -1;
        store.form = NUMBER_FORM(value);
        store.value = &value;
        if (store.form != 0) {
            const uint32_t count = 2 + ((store.form & CODE_FORM_LEFT_OPERATOR) != 0 ? 1 : 0) +
                                   ((store.form & CODE_FORM_RIGHT_OPERATOR) != 0 ? 1 : 0);
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t bits = CODE_FORM_OPERAND(store.form, k);
                CODE_FIRST_OPERAND& operand = store.operands[k];
                operand.kind = bits & 3u;
                operand.at = static_cast<int32_t>(bits >> 2);
                if (operand.kind == CODE_FORM_OPERAND_CONSTANT) operand.at -= CODE_FORM_CONSTANT_BIAS;
                // A local an earlier first store made (not this one's own,
                // which is not stored yet while its value is read).
                if (operand.kind == CODE_FORM_OPERAND_LOCAL && static_cast<size_t>(operand.at) < slots &&
                    stored[static_cast<size_t>(operand.at)])
                    operand.kind = CODE_FIRST_STORED;
            }
        }
        stored[static_cast<size_t>(slot)] = true;
        stores.push_back(store);
    }
}

// The compiler of a leaf script of numbers (see CODE_LEAF). Its registers
// are named by class while compiling (an argument slot, a local slot, a
// temporary) and numbered in the file at the end, when the number of locals
// is known; a constant is an operand of its own, the immediate of the
// operation that reads it. A local is read only where a forward walk of the
// statements finds it stored on every path that reaches the read (the paths
// of an if joined by their intersection, a path that returned left out), so
// a leaf run never reads a local that the general walk would find missing.
class LeafCompiler {
public:
    explicit LeafCompiler(size_t locals) : locals_(locals) {}

    // The leaf code of a program's block, or false.
    bool Compile(const RTOKEN& block, CODE_LEAF& leaf) {
        if (block.kind != NODE_BLOCK || block.children.empty() || block.children.back().kind != TK_RETURN ||
            locals_ > kMaxLocals)
            return false;
        State state;
        if (!statements(block, state) || state.reaches) return false;
        const size_t registers = CODE_LEAF_LOCALS + locals_ + maxTemps_;
        if (registers > CODE_LEAF_REGISTERS || operations_.size() > CODE_LEAF_OPERATIONS) return false;
        const auto number = [&](uint32_t named) -> uint8_t {
            const uint32_t k = named & 0xffffu;
            switch (named >> 16) {
            case kArgument: return static_cast<uint8_t>(k);
            case kLocal: return static_cast<uint8_t>(CODE_LEAF_LOCALS + k);
            default: return static_cast<uint8_t>(CODE_LEAF_LOCALS + locals_ + k);
            }
        };
        leaf = CODE_LEAF {};
        for (const Named& op : operations_) {
            CODE_LEAF_OPERATION out;
            out.code = op.code;
            out.dst = number(op.dst);
            out.a = number(op.a);
            out.b = number(op.b);
            out.token = op.token;
            out.k = op.k;
            leaf.operations.push_back(out);
        }
        leaf.arguments = arguments_;
        return true;
    }

private:
    static constexpr size_t kMaxLocals = 40;
    static constexpr uint32_t kArgument = 0, kLocal = 2, kTemporary = 3;
    static constexpr uint32_t named(uint32_t kind, uint32_t k) { return kind << 16 | k; }
    struct Named {
        uint8_t code;
        uint32_t dst, a, b;
        int32_t token;
        double k;
    };
    // A value: a register, or a constant.
    struct Operand {
        bool constant = false;
        uint32_t at = 0;
        double k = 0.0;
    };
    // The locals stored on every path that reaches a statement, and whether
    // any path reaches it (one that does not: every local counts as stored).
    struct State {
        uint64_t stored = 0;
        bool reaches = true;
    };
    static State join(const State& x, const State& y) {
        if (!x.reaches) return y;
        if (!y.reaches) return x;
        return {x.stored & y.stored, true};
    }

    void emit(uint8_t code, uint32_t dst, uint32_t a, uint32_t b, int32_t token = 0, double k = 0.0) {
        operations_.push_back({code, dst, a, b, token, k});
    }
    bool localOf(const RTOKEN& node, uint32_t& slot) const {
        const int32_t k = CODE_LOCAL_SLOT(node);
        if (node.kind != NODE_SIMPLEVARIABLE || node.index != SEL_LOCAL || k < 0 ||
            static_cast<size_t>(k) >= locals_ || node.id < VARIABLE_BUILTIN_LIMIT)
            return false;
        slot = static_cast<uint32_t>(k);
        return true;
    }
    static bool binaryOperator(int32_t op) {
        return (op >= TK_AND && op <= TK_BITXOR && op != TK_NOT) || op == TK_SHIFTLEFT || op == TK_SHIFTRIGHT ||
               op == TK_ASSIGN;
    }
    static bool unaryOperator(int32_t op) {
        return op == TK_NOT || op == TK_PLUS || op == TK_MINUS || op == TK_BITNOT;
    }
    static uint8_t binaryCode(int32_t op) {
        switch (op) {
        case TK_PLUS: return CODE_LEAF_ADD;
        case TK_MINUS: return CODE_LEAF_SUBTRACT;
        case TK_TIMES: return CODE_LEAF_MULTIPLY;
        case TK_DIVIDE: return CODE_LEAF_DIVIDE;
        case TK_MOD: return CODE_LEAF_MOD;
        default: return CODE_LEAF_BINARY;
        }
    }
    uint32_t temporary() {
        const uint32_t t = temps_++;
        if (temps_ > maxTemps_) maxTemps_ = temps_;
        return named(kTemporary, t);
    }
    // An operand in a register: a constant moved into a temporary.
    uint32_t inRegister(const Operand& operand) {
        if (!operand.constant) return operand.at;
        const uint32_t t = temporary();
        emit(CODE_LEAF_MOVE_K, t, t, t, 0, operand.k);
        return t;
    }
    // `dst = a op b`, an immediate b in the operation (a division by a
    // constant 0 by REALOPERATION, which fails there).
    void binary(int32_t op, uint32_t dst, uint32_t a, const Operand& b) {
        uint8_t code = binaryCode(op);
        if (!b.constant) {
            emit(code, dst, a, b.at, op);
            return;
        }
        if (code == CODE_LEAF_DIVIDE && b.k == 0.0) code = CODE_LEAF_BINARY;
        emit(static_cast<uint8_t>(code + CODE_LEAF_IMMEDIATE), dst, a, a, op, b.k);
    }

    // The value of `node` (in `into`, where given, for an operator's); false
    // for a node a leaf cannot hold.
    bool expression(const RTOKEN& node, const State& state, Operand& out, const uint32_t* into = nullptr) {
        uint32_t slot = 0;
        switch (node.kind) {
        case NODE_CONSTANT:
            if (!VALUE_PLAIN(node.value)) return false;
            out = {true, 0, node.value.real};
            return true;
        case NODE_SIMPLEVARIABLE:
            if (localOf(node, slot)) {
                if ((state.stored >> slot & 1u) == 0) return false;
                out = {false, named(kLocal, slot), 0.0};
                return true;
            }
            if (node.index == SEL_LOCAL || CODE_ARGUMENT_SLOT(node) < 0 ||
                CODE_ARGUMENT_SLOT(node) >= static_cast<int32_t>(CARGUMENTS::kSlots))
                return false;
            arguments_ |= 1u << CODE_ARGUMENT_SLOT(node);
            out = {false, named(kArgument, static_cast<uint32_t>(CODE_ARGUMENT_SLOT(node))), 0.0};
            return true;
        case NODE_UNARY: {
            if (CODE_HOLDS_CALL(node) || node.count() != 1 || !unaryOperator(node.id)) return false;
            const uint32_t mark = temps_;
            Operand a;
            if (!expression(node.children[0], state, a)) return false;
            const uint32_t at = inRegister(a);
            temps_ = mark;
            out = {false, into ? *into : temporary(), 0.0};
            emit(node.id == TK_MINUS ? CODE_LEAF_NEGATE : CODE_LEAF_UNARY, out.at, at, at, node.id);
            return true;
        }
        case NODE_BINARY: {
            if (CODE_HOLDS_CALL(node) || node.count() != 2 || !binaryOperator(node.id)) return false;
            const uint32_t mark = temps_;
            Operand a, b;
            if (!expression(node.children[0], state, a)) return false;
            const uint32_t left = inRegister(a);
            if (!expression(node.children[1], state, b)) return false;
            temps_ = mark;
            out = {false, into ? *into : temporary(), 0.0};
            binary(node.id, out.at, left, b);
            return true;
        }
        default: return false;
        }
    }
    // The value of `node` into `target`.
    bool expressionInto(const RTOKEN& node, const State& state, uint32_t target) {
        Operand r;
        if (node.kind == NODE_UNARY || node.kind == NODE_BINARY) return expression(node, state, r, &target);
        if (!expression(node, state, r)) return false;
        if (r.constant) emit(CODE_LEAF_MOVE_K, target, target, target, 0, r.k);
        else if (r.at != target) emit(CODE_LEAF_MOVE, target, r.at, r.at);
        return true;
    }

    bool statements(const RTOKEN& block, State& state) {
        for (const RTOKEN& child : block.children)
            if (!statement(child, state)) return false;
        return true;
    }
    bool statement(const RTOKEN& node, State& state) {
        switch (node.kind) {
        case TK_VAR: return true;
        case NODE_BLOCK: return statements(node, state);
        case NODE_ASSIGNMENT: return assignment(node, state);
        case TK_IF: return ifStatement(node, state);
        case TK_RETURN: {
            if (node.count() != 1) return false;
            Operand r;
            if (!expression(node.children[0], state, r)) return false;
            if (r.constant) emit(CODE_LEAF_RETURN_K, 0, 0, 0, 0, r.k);
            else emit(CODE_LEAF_RETURN, r.at, r.at, r.at);
            state = {~uint64_t {0}, false};
            return true;
        }
        default: return false;
        }
    }
    bool assignment(const RTOKEN& node, State& state) {
        uint32_t slot = 0;
        if (node.count() != 2 || CODE_ASSIGNED_LOCAL(node) < 0 || !localOf(node.children[0], slot) ||
            static_cast<uint32_t>(CODE_ASSIGNED_LOCAL(node)) != slot)
            return false;
        const uint32_t target = named(kLocal, slot);
        if (node.id == TK_ASSIGN) {
            if (!expressionInto(node.children[1], state, target)) return false;
            state.stored |= uint64_t {1} << slot;
            return true;
        }
        // A compound store: as compoundReal takes it, on the local (which
        // must be stored already) and the value.
        int32_t op = 0;
        switch (node.id) {
        case TK_ADDASSIGN: op = TK_PLUS; break;
        case TK_SUBASSIGN: op = TK_MINUS; break;
        case TK_MULASSIGN: op = TK_TIMES; break;
        case TK_DIVASSIGN: op = TK_DIVIDE; break;
        case TK_ORASSIGN: op = TK_BITOR; break;
        case TK_ANDASSIGN: op = TK_BITAND; break;
        case TK_XORASSIGN: op = TK_BITXOR; break;
        default: return false;
        }
        if ((state.stored >> slot & 1u) == 0) return false;
        const uint32_t mark = temps_;
        Operand value;
        if (!expression(node.children[1], state, value)) return false;
        temps_ = mark;
        binary(op, target, target, value);
        return true;
    }
    bool ifStatement(const RTOKEN& node, State& state) {
        if (node.count() != 2 && node.count() != 3) return false;
        const RTOKEN& test = node.children[0];
        const uint32_t mark = temps_;
        Operand a, b;
        if (test.kind == NODE_BINARY && test.id >= TK_LESS && test.id <= TK_GREATER && !CODE_HOLDS_CALL(test)) {
            if (!expression(test.children[0], state, a)) return false;
            const uint32_t left = inRegister(a);
            if (!expression(test.children[1], state, b)) return false;
            const auto code = static_cast<uint8_t>(CODE_LEAF_UNLESS_LESS + (test.id - TK_LESS));
            if (b.constant) emit(static_cast<uint8_t>(code + CODE_LEAF_UNLESS_IMMEDIATE), left, left, left, 0, b.k);
            else emit(code, left, left, b.at);
        } else {
            if (!expression(test, state, a)) return false;
            const uint32_t at = inRegister(a);
            emit(CODE_LEAF_UNLESS_TRUE, at, at, at);
        }
        temps_ = mark;
        const size_t unless = operations_.size() - 1;
        State taken = state;
        if (!statement(node.children[1], taken)) return false;
        if (node.count() == 2) {
            operations_[unless].token = static_cast<int32_t>(operations_.size());
            state = join(taken, state);
            return true;
        }
        size_t jump = 0;
        if (taken.reaches) {
            jump = operations_.size();
            emit(CODE_LEAF_JUMP, 0, 0, 0);
        }
        operations_[unless].token = static_cast<int32_t>(operations_.size());
        State other = state;
        if (!statement(node.children[2], other)) return false;
        if (taken.reaches) operations_[jump].token = static_cast<int32_t>(operations_.size());
        state = join(taken, other);
        return true;
    }

    size_t locals_;
    std::vector<Named> operations_;
    uint32_t arguments_ = 0;
    uint32_t temps_ = 0, maxTemps_ = 0;
};

// The leaf code of a program's block where it is a leaf script of numbers
// (see CODE_LEAF); none otherwise.
void NOTE_LEAF(const RTOKEN& block, size_t locals, CODE_LEAF& leaf) {
    leaf = CODE_LEAF {};
    CODE_LEAF compiled;
    if (LeafCompiler(locals).Compile(block, compiled)) leaf = std::move(compiled);
}

}  // namespace

bool CODE_OPTIMIZE(CompileState& state, RTOKEN& tree) {
    state.BeginPhase();
    INIT_LOCAL(state);
    state.localSlots.clear();
    state.switches.clear();
    OPTIMIZE_TOKEN(state, tree);
    state.guards.clear();
    state.declarations = 0;
    state.firstStores.clear();
    state.leaf = CODE_LEAF {};
    if (!state.failed && tree.kind == NODE_BLOCK) {
        NOTE_GUARDS(tree, state.declarations, state.guards);
        NOTE_FIRST_STORES(tree, state.declarations, state.localSlots.size(), state.firstStores);
        NOTE_LEAF(tree, state.localSlots.size(), state.leaf);
    }
    return !state.failed;
}

}  // namespace tarvo
