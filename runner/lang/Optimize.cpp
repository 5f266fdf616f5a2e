/*
 * Walks the parsed tree once, children before parents, replacing operations on constants with
 * their results and marking variables that were declared with var. CODE_OPTIMIZE empties the table
 * of locals, then OPTIMIZE_TOKEN fills it from var nodes and consults it at each variable node.
 * Because both happen in the same walk, a name counts as local only from its declaration onward in
 * the text. The table outlives the walk and is read through LOCAL_VARIABLES.
 */
#include "lang/Optimize.h"

#include <unordered_set>

#include "core/RunGlobals.h"
#include "lang/Errors.h"
#include "lang/Tokens.h"

namespace tarvo {

namespace {

// Ids declared with var so far in the walk. The table grows as needed (any
// number of locals), with a set beside it for the lookups.
std::vector<int32_t> g_locvar;
std::unordered_set<int32_t> g_locset;

void INIT_LOCAL() {
    g_locvar.clear();
    g_locset.clear();
}

void ADD_LOCAL(const RTOKEN& node) {
    for (const RTOKEN& c : node.children) {
        g_locvar.push_back(c.id);
        g_locset.insert(c.id);
    }
}

bool IS_LOCAL(int32_t id) { return g_locset.count(id) != 0; }

void CHECK_LOCAL(RTOKEN& node) {
    RTOKEN& instance = node.children[0];
    // Only an untouched SEL_NONE_WRITTEN placeholder is changed, so a variable with another
    // instance written before the dot keeps it even if its id is declared local.
    if (instance.kind == NODE_CONSTANT && instance.value.kind == VALUE_REAL &&
        instance.value.real == static_cast<double>(SEL_NONE_WRITTEN) && IS_LOCAL(node.id)) {
        instance.value.real = SEL_LOCAL;
    }
}

void OPTIMIZE_VARIABLE(const CCODE* code, RTOKEN& node) {
    const RTOKEN& instance = node.children[0];
    // A count of 1 means the instance is the only child; array accesses also carry index children
    // and stay NODE_VARIABLE.
    if (instance.kind != NODE_CONSTANT || node.count() != 1) return;
    if (instance.value.kind == VALUE_STRING) {
        CODE_REPORT_ERROR(code, instance.position, "Left hand side must be a real value.");
        return;
    }
    node.kind = NODE_SIMPLEVARIABLE;
    node.index = ROUND_INT32(instance.value.real);
}

void OPTIMIZE_UNARY(const CCODE* code, RTOKEN& node) {
    RTOKEN& operand = node.children[0];
    if (operand.kind != NODE_CONSTANT) return;
    RVALUE value = operand.value;
    PERFORMUNARYOPERATION(code, operand.position, node.id, value);
    node.kind = NODE_CONSTANT;
    node.value = std::move(value);
    node.children.clear();
}

void OPTIMIZE_BINARY(const CCODE* code, RTOKEN& node) {
    const RTOKEN& left = node.children[0];
    const RTOKEN& right = node.children[1];
    if (left.kind != NODE_CONSTANT || right.kind != NODE_CONSTANT) return;
    // The operation works on a copy, since clearing the children below destroys both operands.
    // Folding goes upward: (2+3)*4 becomes 5*4, then 20, while x+2+3 stays as it is because its
    // left operand x+2 is no constant.
    RVALUE value = left.value;
    if (!PERFORMBINARYOPERATION(code, right.position, node.id, value, right.value)) return;
    node.kind = NODE_CONSTANT;
    node.value = std::move(value);
    node.children.clear();
}

void OPTIMIZE_TOKEN(const CCODE* code, RTOKEN& node) {
    for (RTOKEN& child : node.children) {
        OPTIMIZE_TOKEN(code, child);
        if (G_CODE_ERROR_OCCURED) return;
    }
    switch (node.kind) {
    case TK_VAR: ADD_LOCAL(node); break;
    case NODE_VARIABLE:
        // Must come before OPTIMIZE_VARIABLE, which copies the instance value into node.index.
        CHECK_LOCAL(node);
        OPTIMIZE_VARIABLE(code, node);
        break;
    case NODE_UNARY: OPTIMIZE_UNARY(code, node); break;
    case NODE_BINARY: OPTIMIZE_BINARY(code, node); break;
    default: break;
    }
}

}  // namespace

// This refers to the live table, which the next CODE_OPTIMIZE call empties. An id declared twice
// appears twice.
const std::vector<int32_t>& LOCAL_VARIABLES() { return g_locvar; }

bool CODE_OPTIMIZE(const CCODE* code, RTOKEN& tree) {
    INIT_LOCAL();
    G_CODE_ERROR_OCCURED = false;
    OPTIMIZE_TOKEN(code, tree);
    return !G_CODE_ERROR_OCCURED;
}

}  // namespace tarvo
