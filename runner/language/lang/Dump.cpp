/*
 * Turns token lists and syntax trees into one line of text, the tree by a recursive walk that
 * appends to a single string.
 */
#include "lang/Dump.h"

#include <cstdio>

#include "lang/Tokens.h"

namespace tarvo {

std::string DUMP_TOKENS(const RTOKENLIST1& list) {
    std::string out;
    for (const RTOKEN1& t : list.tokens) {
        // A blank goes between tokens only, so an empty list gives an empty string.
        if (!out.empty()) out += ' ';
        out += std::to_string(t.kind) + ":" + list.TEXT(t) + "@" + std::to_string(t.position);
    }
    return out;
}

namespace {

// Seventeen significant digits identify a double exactly, so two different finite values never
// print alike; 0.1 shows as 0.10000000000000001.
std::string real(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// `declared` is passed down by a var or globalvar node to its direct children, whose constants
// then show their id as well.
void dump(const RTOKEN& node, std::string& out, bool declared = false) {
    // A constant that does have children falls through to the general form, so they are not lost
    // from the dump.
    if (node.kind == NODE_CONSTANT && node.children.empty()) {
        if (node.value.kind == VALUE_STRING) {
            out += "s(\"" + node.value.str + "\")";
        } else {
            out += "r(";
            out += real(node.value.real);
            out += ')';
        }
        if (declared) {
            out += '#';
            out += std::to_string(node.id);
        }
        return;
    }
    // Appended piece by piece: a literal put before a temporary string draws
    // false -Wrestrict reports from GCC 12 at -O3.
    out += '(';
    out += std::to_string(node.kind);
    const bool hasId = node.kind == NODE_FUNCTION || node.kind == NODE_VARIABLE ||
                       node.kind == NODE_SIMPLEVARIABLE || node.kind == NODE_ASSIGNMENT ||
                       node.kind == NODE_UNARY || node.kind == NODE_BINARY;
    if (hasId) {
        out += '#';
        out += std::to_string(node.id);
    }
    if (node.kind == NODE_SIMPLEVARIABLE) {
        out += '@';
        out += std::to_string(node.index);
    }
    for (const RTOKEN& c : node.children) {
        out += ' ';
        dump(c, out, node.kind == TK_VAR || node.kind == TK_GLOBALVAR);
    }
    out += ")";
}

}  // namespace

std::string DUMP_TREE(const RTOKEN& node) {
    std::string out;
    dump(node, out);
    return out;
}

}  // namespace tarvo
