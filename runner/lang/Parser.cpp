/*
 * Builds the syntax tree by recursive descent over the typed tokens. Parsing methods take the
 * index of their first token and a node to fill, and return the index of the first token they did
 * not use. Errors travel through G_CODE_ERROR_OCCURED rather than the return value, so callers
 * test failed() after a nested call before they go on. The two entry points clear that flag, run
 * one Parser over a non-empty list and then check the depth of the finished tree.
 */
#include "lang/Parser.h"

#include <utility>
#include <vector>

#include "core/RunGlobals.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "lang/Tokens.h"

namespace tarvo {

namespace {

// Keeps a reference to the token list, so the list must outlive the parser.
class Parser {
public:
    Parser(const CCODE* code, const RTOKENLIST2& list) : code_(code), list_(list) {}

    int32_t program(int32_t i, RTOKEN& root);
    // Starts at level 1, the loosest-binding operators.
    int32_t expression(int32_t i, RTOKEN& node) { return level(1, i, node); }
    bool failed() const { return G_CODE_ERROR_OCCURED; }
    void checkDepth(const RTOKEN& root);

private:
    // Restores the counter on every way out of a method, including the early returns after an
    // error.
    struct DepthGuard {
        explicit DepthGuard(int32_t& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        int32_t& depth;
    };

    // Indices past the end yield the last token, which is the end token in a finished list.
    // Lookahead such as i + 1 therefore needs no bounds check, and loops that stop at TK_END
    // terminate. An empty list would give index -1, which is why the entry points turn it away
    // first.
    const RTOKEN2& tok(int32_t i) const {
        const int32_t n = list_.count();
        return list_.tokens[static_cast<size_t>(i < n ? i : n - 1)];
    }
    int32_t kind(int32_t i) const { return tok(i).kind; }
    int32_t pos(int32_t i) const { return tok(i).position; }
    void report(int32_t i, const char* message) { CODE_REPORT_ERROR(code_, pos(i), message); }
    // statement() and term() share this one counter, so nested blocks and nested parentheses add
    // up. The guard has already counted the current call, so a depth of exactly PARSE_MAX_NESTING
    // still passes.
    bool tooDeep(int32_t i) {
        if (depth_ <= PARSE_MAX_NESTING) return false;
        report(i, "Code nested too deeply.");
        return true;
    }

    int32_t block(int32_t i, RTOKEN& node);
    int32_t statement(int32_t i, RTOKEN& node);
    int32_t statementBody(int32_t i, RTOKEN& node);
    int32_t declaration(int32_t i, RTOKEN& node, int32_t kind);
    int32_t assignment(int32_t i, RTOKEN& node);
    int32_t level(int n, int32_t i, RTOKEN& node);
    int32_t variable2(int32_t i, RTOKEN& node);
    int32_t term(int32_t i, RTOKEN& node);
    int32_t function(int32_t i, RTOKEN& node);
    int32_t variable(int32_t i, RTOKEN& node);
    // Comma-separated expressions as children of `node`, up to the closing
    // token (left at i); reports `separatorError` or `closeError` on failure.
    int32_t expressionList(int32_t i, RTOKEN& node, int32_t close, const char* separatorError, const char* closeError);

    // The reference points into node.children and is invalid once another child is added to the
    // same node.
    RTOKEN& addChild(RTOKEN& node) {
        node.children.emplace_back();
        return node.children.back();
    }

    const CCODE* code_;
    const RTOKENLIST2& list_;
    int32_t depth_ = 0;
};

// Precedence table: level 1 binds loosest and level 6 tightest. Operators in one level rank
// equally and group from the left, so 1 || 0 && 0 is read as (1 || 0) && 0 and gives 0. TK_ASSIGN
// is listed at level 2 because inside an expression it compares.
bool isLevelOperator(int n, int32_t k) {
    switch (n) {
    case 1: return k == TK_AND || k == TK_OR || k == TK_XOR;
    case 2:
        return k == TK_ASSIGN || k == TK_LESS || k == TK_LESSEQUAL || k == TK_EQUAL || k == TK_NOTEQUAL ||
               k == TK_GREATEREQUAL || k == TK_GREATER;
    case 3: return k == TK_BITOR || k == TK_BITAND || k == TK_BITXOR;
    case 4: return k == TK_SHIFTLEFT || k == TK_SHIFTRIGHT;
    case 5: return k == TK_PLUS || k == TK_MINUS;
    case 6: return k == TK_TIMES || k == TK_DIVIDE || k == TK_DIV || k == TK_MOD;
    default: return false;
    }
}

bool isAssignmentOperator(int32_t k) {
    return k == TK_ASSIGN || k == TK_ADDASSIGN || k == TK_SUBASSIGN || k == TK_MULASSIGN || k == TK_DIVASSIGN ||
           k == TK_ORASSIGN || k == TK_ANDASSIGN || k == TK_XORASSIGN;
}

int32_t Parser::program(int32_t i, RTOKEN& root) {
    CODE_TOKEN_INIT(root, pos(i));
    if (kind(i) == TK_END) {
        root.kind = NODE_EMPTYPROGRAM;
        return i;
    }
    // Code that opens with a block must consist of that block alone: only the end token may follow
    // the closing brace. Otherwise the statements are collected under a block node made here.
    if (kind(i) == TK_BEGIN) {
        i = block(i, root);
        if (failed()) return i;
        if (kind(i) != TK_END) report(i, "Program ends before end of the code.");
        return i;
    }
    root.kind = NODE_BLOCK;
    while (kind(i) != TK_END) {
        i = statement(i, addChild(root));
        if (failed()) return i;
    }
    return i;
}

int32_t Parser::block(int32_t i, RTOKEN& node) {
    CODE_TOKEN_INIT(node, pos(i));
    node.kind = NODE_BLOCK;
    ++i;
    for (;;) {
        if (kind(i) == TK_ENDBLOCK) return i + 1;
        if (kind(i) == TK_END) {
            report(i, "Symbol } expected.");
            return i;
        }
        i = statement(i, addChild(node));
        if (failed()) return i;
    }
}

int32_t Parser::statement(int32_t i, RTOKEN& node) {
    DepthGuard guard(depth_);
    if (tooDeep(i)) return i;
    i = statementBody(i, node);
    // Swallowing the semicolons here makes them optional separators for every caller. It also lets
    // else follow one, as in "if a b = 1; else c = 2".
    if (failed()) return i;
    while (kind(i) == TK_SEMICOLON) ++i;
    return i;
}

int32_t Parser::statementBody(int32_t i, RTOKEN& node) {
    const int32_t k = kind(i);
    switch (k) {
    case TK_FUNCTION: return function(i, node);
    case TK_BEGIN: return block(i, node);
    case TK_IF:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        i = expression(i + 1, addChild(node));
        if (failed()) return i;
        // The word then is optional. The node gets the condition and the body as children, plus a
        // third child only if there is an else. An else belongs to the nearest if, because the
        // innermost call sees it first.
        if (kind(i) == TK_THEN) ++i;
        i = statement(i, addChild(node));
        if (failed()) return i;
        if (kind(i) == TK_ELSE) i = statement(i + 1, addChild(node));
        return i;
    case TK_WHILE:
    case TK_WITH:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        i = expression(i + 1, addChild(node));
        if (failed()) return i;
        // A do at this place is taken as an optional separator, not as the start of a do-until
        // loop.
        if (kind(i) == TK_DO) ++i;
        return statement(i, addChild(node));
    case TK_DO:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        // The body is child 0 and the condition child 1, the reverse of while.
        i = statement(i + 1, addChild(node));
        if (failed()) return i;
        if (kind(i) != TK_UNTIL) {
            report(i, "Keyword until expected.");
            return i;
        }
        return expression(i + 1, addChild(node));
    case TK_FOR:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        ++i;
        if (kind(i) != TK_LPAREN) {
            report(i, "Symbol ( expected.");
            return i;
        }
        // The children are, in order, the initial statement, the condition, the step and the body.
        // The step is parsed as a statement too, and ends by itself at the closing parenthesis
        // because that token continues no expression.
        i = statement(i + 1, addChild(node));
        if (failed()) return i;
        if (kind(i) == TK_SEMICOLON) ++i;
        i = expression(i, addChild(node));
        if (failed()) return i;
        if (kind(i) == TK_SEMICOLON) ++i;
        i = statement(i, addChild(node));
        if (failed()) return i;
        if (kind(i) != TK_RPAREN) {
            report(i, "Symbol ) expected.");
            return i;
        }
        return statement(i + 1, addChild(node));
    case TK_REPEAT:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        i = expression(i + 1, addChild(node));
        if (failed()) return i;
        return statement(i, addChild(node));
    case TK_EXIT:
    case TK_BREAK:
    case TK_CONTINUE:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        return i + 1;
    case TK_RETURN:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        // The value is required: with nothing to parse after return, term() reports an error.
        return expression(i + 1, addChild(node));
    case TK_SWITCH:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        i = expression(i + 1, addChild(node));
        if (failed()) return i;
        if (kind(i) != TK_BEGIN) {
            report(i, "Symbol { expected.");
            return i;
        }
        ++i;
        // The body is stored flat: after the switch value, labels and statements are siblings. For
        // "switch (a) { case 1: b = 2; break; }" the node has four children: a, the case label,
        // the assignment and the break.
        for (;;) {
            if (kind(i) == TK_ENDBLOCK) return i + 1;
            if (kind(i) == TK_END) {
                report(i, "Symbol } expected.");
                return i;
            }
            i = statement(i, addChild(node));
            if (failed()) return i;
        }
    case TK_CASE:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        i = expression(i + 1, addChild(node));
        if (failed()) return i;
        if (kind(i) != TK_COLON) {
            report(i, "Symbol : expected.");
            return i;
        }
        return i + 1;
    case TK_DEFAULT:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = k;
        ++i;
        if (kind(i) != TK_COLON) {
            report(i, "Symbol : expected.");
            return i;
        }
        return i + 1;
    case TK_VAR:
    case TK_GLOBALVAR: return declaration(i, node, k);
    // Returns without advancing; statement() then skips the semicolon, so loops over statements
    // still make progress.
    case TK_SEMICOLON: CODE_TOKEN_INIT(node, pos(i)); return i;
    case TK_END:
        CODE_TOKEN_INIT(node, pos(i));
        report(i, "Unexpected end of code reached.");
        return i;
    default: return assignment(i, node);
    }
}

int32_t Parser::declaration(int32_t i, RTOKEN& node, int32_t k) {
    CODE_TOKEN_INIT(node, pos(i));
    node.kind = k;
    ++i;
    // Commas are optional, so names are collected until a token that is not a variable. A name
    // already resolved to a constant is no longer TK_VARIABLE and ends the list as well.
    while (kind(i) == TK_VARIABLE) {
        RTOKEN& child = addChild(node);
        CODE_TOKEN_INIT(child, pos(i));
        child.kind = NODE_CONSTANT;
        child.id = tok(i).id;
        // Ids below VARIABLE_USER_BASE belong to built-in variables and cannot be declared again.
        if (child.id < VARIABLE_USER_BASE) {
            report(i, "Cannot redeclare a builtin variable.");
            return i;
        }
        ++i;
        if (kind(i) == TK_COMMA) ++i;
    }
    return i;
}

int32_t Parser::assignment(int32_t i, RTOKEN& node) {
    CODE_TOKEN_INIT(node, pos(i));
    node.kind = NODE_ASSIGNMENT;
    RTOKEN& target = addChild(node);
    // Parsing the target with variable2() allows dots and indices on the left side, as in a.b[1]
    // += 2. Anything that does not end as a variable node is refused below.
    i = variable2(i, target);
    if (failed()) return i;
    if (target.kind != NODE_VARIABLE) {
        report(i, "Variable name expected.");
        return i;
    }
    if (!isAssignmentOperator(kind(i))) {
        report(i, "Assignment operator expected.");
        return i;
    }
    // The operator is kept in node.id, so plain and compound assignments share one node kind.
    node.id = kind(i);
    return expression(i + 1, addChild(node));
}

// Parses operators of level n, taking its operands from the next tighter level. In 1 + 2 * 3,
// level 5 reads 1, meets the plus and asks level 6 for the right side, which returns 2 * 3 as one
// node.
int32_t Parser::level(int n, int32_t i, RTOKEN& node) {
    i = n >= 6 ? variable2(i, node) : level(n + 1, i, node);
    if (failed()) return i;
    while (isLevelOperator(n, kind(i))) {
        // The finished left part moves down to become the first child, and the caller's node is
        // reused for the operator. Each round wraps the result so far, which groups from the left:
        // 8 - 3 - 2 becomes (8 - 3) - 2, giving 3.
        RTOKEN left = std::move(node);
        CODE_TOKEN_INIT(node, left.position);
        node.kind = NODE_BINARY;
        node.id = kind(i);
        node.children.push_back(std::move(left));
        RTOKEN& right = addChild(node);
        i = n >= 6 ? variable2(i + 1, right) : level(n + 1, i + 1, right);
        if (failed()) return i;
    }
    return i;
}

int32_t Parser::variable2(int32_t i, RTOKEN& node) {
    i = term(i, node);
    if (failed()) return i;
    while (kind(i) == TK_DOT) {
        RTOKEN instance = std::move(node);
        i = variable(i + 1, node);
        if (failed()) return i;
        // variable() puts a placeholder instance in child 0, and this replaces it with the
        // expression before the dot. For a.b.c the root is c, its instance is b, and the instance
        // of b is a.
        node.children[0] = std::move(instance);
    }
    return i;
}

int32_t Parser::term(int32_t i, RTOKEN& node) {
    DepthGuard guard(depth_);
    if (tooDeep(i)) return i;
    const int32_t k = kind(i);
    switch (k) {
    case TK_CONSTANT:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = NODE_CONSTANT;
        node.value = tok(i).value;
        return i + 1;
    case TK_FUNCTION: return function(i, node);
    case TK_VARIABLE: return variable(i, node);
    case TK_LPAREN:
        // Parentheses get no node of their own; the inner expression is built straight into the
        // caller's node.
        i = expression(i + 1, node);
        if (failed()) return i;
        if (kind(i) != TK_RPAREN) {
            report(i, "Symbol ) expected.");
            return i;
        }
        return i + 1;
    case TK_NOT:
    case TK_PLUS:
    case TK_MINUS:
    case TK_BITNOT:
        CODE_TOKEN_INIT(node, pos(i));
        node.kind = NODE_UNARY;
        node.id = k;
        // The operand is a single term with its dots, not a whole expression, so -a + b is (-a) +
        // b while -a.b negates a.b.
        return variable2(i + 1, addChild(node));
    default:
        CODE_TOKEN_INIT(node, pos(i));
        report(i, "Unexpected symbol in expression.");
        return i;
    }
}

int32_t Parser::function(int32_t i, RTOKEN& node) {
    CODE_TOKEN_INIT(node, pos(i));
    if (kind(i) != TK_FUNCTION) {
        report(i, "Function name expected.");
        return i;
    }
    node.kind = NODE_FUNCTION;
    node.id = tok(i).id;
    ++i;
    if (kind(i) != TK_LPAREN) {
        report(i, "Symbol ( expected.");
        return i;
    }
    ++i;
    i = expressionList(i, node, TK_RPAREN, "Symbol , or ) expected.", "Symbol ) expected.");
    if (failed()) return i;
    const int32_t fixed = FUNCTION_GETARGUMENTS(node.id);
    // The children of a function node are exactly its arguments, so the child count is the
    // argument count. At most 16 are allowed, and a negative result from FUNCTION_GETARGUMENTS
    // turns off the exact match.
    if (node.count() > 16 || (fixed >= 0 && fixed != node.count())) {
        report(i, "Wrong number of arguments to function or script.");
        return i;
    }
    return i + 1;
}

int32_t Parser::expressionList(int32_t i, RTOKEN& node, int32_t close, const char* separatorError,
                               const char* closeError) {
    // The closing token is tested again after each comma, so an empty list is accepted and "1, 2,"
    // gives two children.
    while (kind(i) != close && kind(i) != TK_END) {
        i = expression(i, addChild(node));
        if (failed()) return i;
        if (kind(i) == TK_COMMA) {
            ++i;
        } else if (kind(i) == close) {
            break;
        } else {
            report(i, separatorError);
            return i;
        }
    }
    if (kind(i) == TK_END) report(i, closeError);
    return i;
}

int32_t Parser::variable(int32_t i, RTOKEN& node) {
    CODE_TOKEN_INIT(node, pos(i));
    if (kind(i) != TK_VARIABLE) {
        report(i, "Variable name expected.");
        return i;
    }
    node.kind = NODE_VARIABLE;
    node.id = tok(i).id;
    RTOKEN& instance = addChild(node);
    CODE_TOKEN_INIT(instance, pos(i));
    instance.kind = NODE_CONSTANT;
    // Every variable node has its instance as child 0. This value says that none was written;
    // variable2() may replace it here, and CHECK_LOCAL later turns it into SEL_LOCAL for declared
    // names.
    instance.value = RVALUE::Real(SEL_NONE_WRITTEN);
    ++i;
    if (kind(i) != TK_LBRACKET) return i;
    ++i;
    i = expressionList(i, node, TK_RBRACKET, "Symbol , or ] expected.", "Symbol ] expected.");
    if (failed()) return i;
    ++i;
    // The instance plus two indices make three children, so a[1, 2] is the largest form accepted.
    if (node.count() > 3) report(i, "Only 1- and 2-dimensional arrays are supported.");
    return i;
}

// Depth of the tree without recursion; deeper trees are refused.
void Parser::checkDepth(const RTOKEN& root) {
    std::vector<std::pair<const RTOKEN*, int32_t>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > PARSE_MAX_TREE_DEPTH) {
            CODE_REPORT_ERROR(code_, node->position, "Code nested too deeply.");
            return;
        }
        for (const RTOKEN& c : node->children) stack.push_back({&c, depth + 1});
    }
}

}  // namespace

// An empty list gives false without any report. After a failure the tree may be partly built.
bool CODE_CONVERT3_PROGRAM(const CCODE* code, const RTOKENLIST2& list, RTOKEN& tree) {
    G_CODE_ERROR_OCCURED = false;
    if (list.count() == 0) return false;
    Parser p(code, list);
    p.program(0, tree);
    if (!p.failed()) p.checkDepth(tree);
    return !p.failed();
}

bool CODE_CONVERT3_EXPRESSION(const CCODE* code, const RTOKENLIST2& list, RTOKEN& tree) {
    G_CODE_ERROR_OCCURED = false;
    if (list.count() == 0) return false;
    Parser p(code, list);
    CODE_TOKEN_INIT(tree, list.tokens[0].position);
    // An expression with no tokens before the end token counts as the constant 0.
    if (list.tokens[0].kind == TK_END) {
        tree.kind = NODE_CONSTANT;
        tree.value = RVALUE::Real(0.0);
        return true;
    }
    p.expression(0, tree);
    if (!p.failed()) p.checkDepth(tree);
    return !p.failed();
}

}  // namespace tarvo
