/*
 * Two entry points run a short-lived parser over the token list of a CompileState, one for a whole
 * program and one for a single expression, and fill a tree owned by the caller. Statement rules
 * call each other and the expression rules, handing the token index forward and writing into a
 * node the caller has already placed. Errors travel through the failed flag of the shared state,
 * not through return values, so callers test it before they use a returned index. Nesting is
 * limited during parsing, and the depth of the finished tree is measured afterwards.
 */
#include "lang/Parser.h"

#include <utility>
#include <vector>

#include "lang/NameTables.h"
#include "lang/Tokens.h"

namespace tarvo {

namespace {

// The recursive-descent parser: one function per grammar rule, each taking
// the index of its first token and returning the index after its last. After
// a reported error every rule returns at once (the index is then unused).
class Parser {
public:
    explicit Parser(CompileState& state) : state_(state), list_(state.tokens2) {}

    int32_t program(int32_t i, RTOKEN& root);
    int32_t expression(int32_t i, RTOKEN& node) { return level(1, i, node); }
    bool failed() const { return state_.failed; }
    void checkDepth(RTOKEN& root);

private:
    // Counts one nesting level for as long as the enclosing rule runs; the destructor gives it
    // back on early error returns too. Statements and terms share the counter in the state, so `x
    // = (1)` adds three levels: the statement, the parenthesis and the constant.
    struct DepthGuard {
        explicit DepthGuard(int32_t& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        int32_t& depth;
    };

    // An index past the end yields the last token, so rules may look ahead without a bounds test.
    // The list must not be empty, or the index becomes -1; both entry points refuse an empty list
    // first.
    const RTOKEN2& tok(int32_t i) const {
        const int32_t n = list_.count();
        return list_.tokens[static_cast<size_t>(i < n ? i : n - 1)];
    }
    int32_t kind(int32_t i) const { return tok(i).kind; }
    int32_t pos(int32_t i) const { return tok(i).position; }
    void report(int32_t i, const char* message) { state_.report(pos(i), message); }
    // Called after the guard has counted the current level, so exactly PARSE_MAX_NESTING levels
    // are accepted.
    bool tooDeep(int32_t i) {
        if (state_.depth <= PARSE_MAX_NESTING) return false;
        report(i, "Code nested too deeply.");
        return true;
    }
    // True when token i is `expected`; otherwise reports `message` at it.
    bool check(int32_t i, int32_t expected, const char* message) {
        if (kind(i) == expected) return true;
        report(i, message);
        return false;
    }
    // Starts node as a construct of `kind` at token i.
    static void start(RTOKEN& node, int32_t kind, int32_t position) {
        CODE_TOKEN_INIT(node, position);
        node.kind = kind;
    }
    // The reference holds until the next child is added to the same node, because the list may
    // then reallocate. Callers finish with one child before they add another.
    static RTOKEN& addChild(RTOKEN& node) {
        node.children.emplace_back();
        return node.children.back();
    }

    int32_t block(int32_t i, RTOKEN& node);
    int32_t statement(int32_t i, RTOKEN& node);
    int32_t statementBody(int32_t i, RTOKEN& node);
    int32_t statementsUntilClose(int32_t i, RTOKEN& node);
    int32_t ifStatement(int32_t i, RTOKEN& node);
    int32_t whileOrWith(int32_t i, RTOKEN& node);
    int32_t doStatement(int32_t i, RTOKEN& node);
    int32_t forStatement(int32_t i, RTOKEN& node);
    int32_t repeatStatement(int32_t i, RTOKEN& node);
    int32_t jump(int32_t i, RTOKEN& node);
    int32_t returnStatement(int32_t i, RTOKEN& node);
    int32_t switchStatement(int32_t i, RTOKEN& node);
    int32_t caseLabel(int32_t i, RTOKEN& node);
    int32_t defaultLabel(int32_t i, RTOKEN& node);
    int32_t declaration(int32_t i, RTOKEN& node);
    int32_t emptyStatement(int32_t i, RTOKEN& node);
    int32_t unexpectedEnd(int32_t i, RTOKEN& node);
    int32_t assignment(int32_t i, RTOKEN& node);
    int32_t level(int n, int32_t i, RTOKEN& node);
    int32_t variable2(int32_t i, RTOKEN& node);
    int32_t term(int32_t i, RTOKEN& node);
    int32_t function(int32_t i, RTOKEN& node);
    int32_t variable(int32_t i, RTOKEN& node);
    // Comma-separated expressions as children of `node`, up to the closing
    // token (left at i); reports `separatorError` or `closeError` on failure.
    int32_t expressionList(int32_t i, RTOKEN& node, int32_t close, const char* separatorError, const char* closeError);

    CompileState& state_;
    // Refers to the token list inside state_, so that list must stay unchanged while the parser is
    // alive.
    const RTOKENLIST2& list_;
};

// Operators within one level have no precedence among themselves: `a or b and c` groups as `(a or
// b) and c`. Comparisons are looser than bit operators, so `a & b == c` means `(a & b) == c`.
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
    if (kind(i) == TK_BEGIN) {
        // Parsed directly rather than through statement(), so the root is the block itself and no
        // semicolons are skipped after it. Anything behind the closing brace, even a lone
        // semicolon, is an error.
        i = block(i, root);
        if (!failed() && kind(i) != TK_END) report(i, "Program ends before end of the code.");
        return i;
    }
    // Code without outer braces gets the same root kind as code with them.
    root.kind = NODE_BLOCK;
    while (kind(i) != TK_END) {
        i = statement(i, addChild(root));
        if (failed()) return i;
    }
    return i;
}

// The statements of a block or switch body up to its closing brace.
int32_t Parser::statementsUntilClose(int32_t i, RTOKEN& node) {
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

int32_t Parser::block(int32_t i, RTOKEN& node) {
    start(node, NODE_BLOCK, pos(i));
    return statementsUntilClose(i + 1, node);
}

// Trailing semicolons are skipped here for all kinds of statement. Rules that look for a keyword
// after a statement depend on this: in `if a b = 1; else c = 2` the semicolon is gone before
// `else` is tested.
int32_t Parser::statement(int32_t i, RTOKEN& node) {
    DepthGuard guard(state_.depth);
    if (tooDeep(i)) return i;
    i = statementBody(i, node);
    if (failed()) return i;
    while (kind(i) == TK_SEMICOLON) ++i;
    return i;
}

int32_t Parser::statementBody(int32_t i, RTOKEN& node) {
    switch (kind(i)) {
    // A statement that starts with a function name is a plain call and ends at its closing
    // parenthesis. To assign through a result, start with a parenthesis, as in `(f(1)).x = 2`,
    // which goes to assignment().
    case TK_FUNCTION: return function(i, node);
    case TK_BEGIN: return block(i, node);
    case TK_IF: return ifStatement(i, node);
    case TK_WHILE:
    case TK_WITH: return whileOrWith(i, node);
    case TK_DO: return doStatement(i, node);
    case TK_FOR: return forStatement(i, node);
    case TK_REPEAT: return repeatStatement(i, node);
    case TK_EXIT:
    case TK_BREAK:
    case TK_CONTINUE: return jump(i, node);
    case TK_RETURN: return returnStatement(i, node);
    case TK_SWITCH: return switchStatement(i, node);
    case TK_CASE: return caseLabel(i, node);
    case TK_DEFAULT: return defaultLabel(i, node);
    case TK_VAR:
    case TK_GLOBALVAR: return declaration(i, node);
    case TK_SEMICOLON: return emptyStatement(i, node);
    case TK_END: return unexpectedEnd(i, node);
    default: return assignment(i, node);
    }
}

// if cond [then] statement [else statement]
int32_t Parser::ifStatement(int32_t i, RTOKEN& node) {
    start(node, TK_IF, pos(i));
    // The condition needs no parentheses: an expression ends at the first token that cannot
    // continue it.
    i = expression(i + 1, addChild(node));
    if (failed()) return i;
    if (kind(i) == TK_THEN) ++i;
    i = statement(i, addChild(node));
    if (failed()) return i;
    // The node has a third child only when there is an else part. In nested ifs the innermost one
    // sees `else` first and takes it.
    if (kind(i) == TK_ELSE) i = statement(i + 1, addChild(node));
    return i;
}

// while cond [do] statement, and with instance [do] statement
int32_t Parser::whileOrWith(int32_t i, RTOKEN& node) {
    start(node, kind(i), pos(i));
    i = expression(i + 1, addChild(node));
    if (failed()) return i;
    if (kind(i) == TK_DO) ++i;
    return statement(i, addChild(node));
}

// do statement until cond
int32_t Parser::doStatement(int32_t i, RTOKEN& node) {
    start(node, TK_DO, pos(i));
    i = statement(i + 1, addChild(node));
    if (failed() || !check(i, TK_UNTIL, "Keyword until expected.")) return i;
    return expression(i + 1, addChild(node));
}

// for ( statement [;] cond [;] statement ) statement
int32_t Parser::forStatement(int32_t i, RTOKEN& node) {
    start(node, TK_FOR, pos(i));
    ++i;
    if (!check(i, TK_LPAREN, "Symbol ( expected.")) return i;
    i = statement(i + 1, addChild(node));
    if (failed()) return i;
    if (kind(i) == TK_SEMICOLON) ++i;
    i = expression(i, addChild(node));
    if (failed()) return i;
    if (kind(i) == TK_SEMICOLON) ++i;
    i = statement(i, addChild(node));
    if (failed() || !check(i, TK_RPAREN, "Symbol ) expected.")) return i;
    return statement(i + 1, addChild(node));
}

// repeat count statement
int32_t Parser::repeatStatement(int32_t i, RTOKEN& node) {
    start(node, TK_REPEAT, pos(i));
    i = expression(i + 1, addChild(node));
    if (failed()) return i;
    return statement(i, addChild(node));
}

// exit, break and continue
int32_t Parser::jump(int32_t i, RTOKEN& node) {
    start(node, kind(i), pos(i));
    return i + 1;
}

// return value
int32_t Parser::returnStatement(int32_t i, RTOKEN& node) {
    start(node, TK_RETURN, pos(i));
    return expression(i + 1, addChild(node));
}

// switch value { statements and labels }
int32_t Parser::switchStatement(int32_t i, RTOKEN& node) {
    start(node, TK_SWITCH, pos(i));
    i = expression(i + 1, addChild(node));
    if (failed() || !check(i, TK_BEGIN, "Symbol { expected.")) return i;
    // Labels and statements follow the switch value as siblings in text order; a label node holds
    // no body.
    return statementsUntilClose(i + 1, node);
}

// case value :
int32_t Parser::caseLabel(int32_t i, RTOKEN& node) {
    start(node, TK_CASE, pos(i));
    i = expression(i + 1, addChild(node));
    if (failed() || !check(i, TK_COLON, "Symbol : expected.")) return i;
    return i + 1;
}

// default :
int32_t Parser::defaultLabel(int32_t i, RTOKEN& node) {
    start(node, TK_DEFAULT, pos(i));
    ++i;
    if (!check(i, TK_COLON, "Symbol : expected.")) return i;
    return i + 1;
}

// var and globalvar: names, each optionally followed by a comma
int32_t Parser::declaration(int32_t i, RTOKEN& node) {
    start(node, kind(i), pos(i));
    ++i;
    // Since commas are optional, a missing semicolon lets the list run on: in `var a a = 1` both
    // names are taken as declarations, and the error appears at the `=`.
    while (kind(i) == TK_VARIABLE) {
        RTOKEN& child = addChild(node);
        start(child, NODE_CONSTANT, pos(i));
        child.id = tok(i).id;
        if (child.id < VARIABLE_USER_BASE) {
            report(i, "Cannot redeclare a builtin variable.");
            return i;
        }
        ++i;
        if (kind(i) == TK_COMMA) ++i;
    }
    return i;
}

// A lone semicolon: an empty statement (it fails when run).
int32_t Parser::emptyStatement(int32_t i, RTOKEN& node) {
    // The index stays on the semicolon; statement() skips it afterwards, which is what moves the
    // parse forward.
    CODE_TOKEN_INIT(node, pos(i));
    return i;
}

// Reached when a construct still needs a statement, as after `if a`. The loops over statement
// lists test for the end themselves.
int32_t Parser::unexpectedEnd(int32_t i, RTOKEN& node) {
    CODE_TOKEN_INIT(node, pos(i));
    report(i, "Unexpected end of code reached.");
    return i;
}

// variable op value, op one of = := += -= *= /= |= &= ^=
int32_t Parser::assignment(int32_t i, RTOKEN& node) {
    start(node, NODE_ASSIGNMENT, pos(i));
    RTOKEN& target = addChild(node);
    // The target is read with variable2 and not as an expression, since level 2 would take `=` as
    // a comparison. So `a = b = c` assigns to a the result of comparing b with c.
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
    node.id = kind(i);
    return expression(i + 1, addChild(node));
}

// Binary operators by level, 1 (loosest) to 6, each left-associative. A
// binary node stands at the first token of its left operand: the opening
// parenthesis of `(a) + b`, the `a` of `a.b + c`.
int32_t Parser::level(int n, int32_t i, RTOKEN& node) {
    // Saved before the operand is parsed, because the operand's own node may stand later: `a.b` is
    // positioned at b.
    const int32_t first = pos(i);
    i = n >= 6 ? variable2(i, node) : level(n + 1, i, node);
    if (failed()) return i;
    while (isLevelOperator(n, kind(i))) {
        // The tree so far becomes the left child of a new node, which makes the level
        // left-associative: `1 - 2 - 3` first builds `1 - 2`, then wraps it as `(1 - 2) - 3`.
        RTOKEN left = std::move(node);
        start(node, NODE_BINARY, first);
        node.id = kind(i);
        node.children.push_back(std::move(left));
        RTOKEN& right = addChild(node);
        i = n >= 6 ? variable2(i + 1, right) : level(n + 1, i + 1, right);
        if (failed()) return i;
    }
    return i;
}

// A term followed by any number of ".variable".
int32_t Parser::variable2(int32_t i, RTOKEN& node) {
    i = term(i, node);
    if (failed()) return i;
    while (kind(i) == TK_DOT) {
        RTOKEN instance = std::move(node);
        i = variable(i + 1, node);
        if (failed()) return i;
        // Child 0 of a fresh variable is its placeholder instance, replaced here by what stood
        // before the dot. `a.b.c` becomes c with instance b, whose instance is a.
        node.children[0] = std::move(instance);
    }
    return i;
}

int32_t Parser::term(int32_t i, RTOKEN& node) {
    DepthGuard guard(state_.depth);
    if (tooDeep(i)) return i;
    const int32_t k = kind(i);
    switch (k) {
    case TK_CONSTANT:
        start(node, NODE_CONSTANT, pos(i));
        node.value = tok(i).value;
        return i + 1;
    case TK_FUNCTION: return function(i, node);
    case TK_VARIABLE: return variable(i, node);
    case TK_LPAREN:
        // Parentheses leave no node of their own; the inner expression is written straight into
        // this one.
        i = expression(i + 1, node);
        if (failed() || !check(i, TK_RPAREN, "Symbol ) expected.")) return i;
        return i + 1;
    case TK_NOT:
    case TK_PLUS:
    case TK_MINUS:
    case TK_BITNOT:
        start(node, NODE_UNARY, pos(i));
        node.id = k;
        // The operand includes its dots but no binary operator: `-a.b * c` is `(-(a.b)) * c`.
        return variable2(i + 1, addChild(node));
    default:
        CODE_TOKEN_INIT(node, pos(i));
        report(i, "Unexpected symbol in expression.");
        return i;
    }
}

// name ( arguments )
int32_t Parser::function(int32_t i, RTOKEN& node) {
    CODE_TOKEN_INIT(node, pos(i));
    if (!check(i, TK_FUNCTION, "Function name expected.")) return i;
    node.kind = NODE_FUNCTION;
    node.id = tok(i).id;
    ++i;
    if (!check(i, TK_LPAREN, "Symbol ( expected.")) return i;
    i = expressionList(i + 1, node, TK_RPAREN, "Symbol , or ) expected.", "Symbol ) expected.");
    if (failed()) return i;
    const int32_t fixed = FUNCTION_GETARGUMENTS(node.id);
    // A negative fixed count means the number of arguments is not prescribed, yet the limit of 16
    // still applies. The index is on the closing parenthesis here, so the error points there.
    if (node.count() > 16 || (fixed >= 0 && fixed != node.count())) {
        report(i, "Wrong number of arguments to function or script.");
        return i;
    }
    return i + 1;
}

int32_t Parser::expressionList(int32_t i, RTOKEN& node, int32_t close, const char* separatorError,
                               const char* closeError) {
    // The close is tested again after each comma, so an empty list and a trailing comma are
    // accepted: `f(1,)` has one argument. Code ending after `f(1` gives the separator error, after
    // `f(1,` the close error.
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

// name [ index [, index] ], with "no instance written" as its instance
int32_t Parser::variable(int32_t i, RTOKEN& node) {
    CODE_TOKEN_INIT(node, pos(i));
    if (!check(i, TK_VARIABLE, "Variable name expected.")) return i;
    node.kind = NODE_VARIABLE;
    node.id = tok(i).id;
    RTOKEN& instance = addChild(node);
    start(instance, NODE_CONSTANT, pos(i));
    instance.value = RVALUE::Real(SEL_NONE_WRITTEN);
    ++i;
    if (kind(i) != TK_LBRACKET) return i;
    i = expressionList(i + 1, node, TK_RBRACKET, "Symbol , or ] expected.", "Symbol ] expected.");
    if (failed()) return i;
    ++i;
    // The instance counts as one child, so two indices make three; `a[1,2,3]` has four and is
    // refused.
    if (node.count() > 3) report(i, "Only 1- and 2-dimensional arrays are supported.");
    return i;
}

// Depth of the tree without recursion; deeper trees are refused. Lists of
// children keep no spare room once the tree is finished.
void Parser::checkDepth(RTOKEN& root) {
    std::vector<std::pair<RTOKEN*, int32_t>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > PARSE_MAX_TREE_DEPTH) {
            state_.report(node->position, "Code nested too deeply.");
            return;
        }
        // Must come before the children's addresses are pushed, since shrinking may move them to
        // new storage.
        node->children.shrink_to_fit();
        for (RTOKEN& c : node->children) stack.push_back({&c, depth + 1});
    }
}

}  // namespace

// An empty token list returns false without a report from here. After a failure the tree may be
// partly built, so use it only when the result is true.
bool CODE_CONVERT3_PROGRAM(CompileState& state, RTOKEN& tree) {
    state.BeginPhase();
    if (state.tokens2.count() == 0) return false;
    Parser p(state);
    p.program(0, tree);
    // The depth check can report an error as well, so the flag is read again for the result.
    if (!p.failed()) p.checkDepth(tree);
    return !p.failed();
}

bool CODE_CONVERT3_EXPRESSION(CompileState& state, RTOKEN& tree) {
    state.BeginPhase();
    const RTOKENLIST2& list = state.tokens2;
    if (list.count() == 0) return false;
    Parser p(state);
    CODE_TOKEN_INIT(tree, list.tokens[0].position);
    // Empty code counts as the constant 0 instead of an error.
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
