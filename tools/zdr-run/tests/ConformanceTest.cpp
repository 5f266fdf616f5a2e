// The language as zdr-run shows it: one table of programs and expressions
// with the exact output line and exit code, run through the tool's engine.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ZdrRun.h"

namespace {

// Runs a table of small ZDR texts through zdrrun::RunZdr and compares the result line and the exit
// code byte for byte. The helpers prog, expr, progErr and exprErr build the rows, the last two by
// way of P and E, which lay out the error text around a column and a message. cases() returns the
// rows, the instantiation at the end turns each one into a gtest test named by caseName, and
// OutputAndExitCode runs it. The rows may run in whatever order, because RunZdr starts from fresh
// globals and a fresh instance.
struct Case {
    // A bare pointer, so the text must outlive the tests: it is read for the test's name and again
    // for a failure message. The rows pass string literals, which live until the program ends; the
    // c_str() of a temporary string would dangle.
    const char* name;
    // The rows fill this from string literals, so a zero byte inside a literal would cut the code
    // short there. A \x escape takes in as many hex digits as follow it: '\xC3\xA9' works because
    // a quote comes next, while a letter such as b right after \xA9 would become part of the
    // escape.
    std::string code;
    // Must agree with the layout of an expected error: text from P belongs to false and text from
    // E to true, which the helpers ensure by setting both together.
    bool expression;
    // Blanks at the end count. The row for an unclosed "abc expects three blanks after abc. Reals
    // are given with the digits of %.17g, so a last-bit difference shows: 0.3 must give
    // 0.30000000000000004, which is what 3 * 0.1 yields, whereas the double nearest to 0.3 would
    // print as 0.29999999999999999.
    std::string output;  // without the final newline
    // 0 or 1, with 1 for compile errors and run-time errors alike. The status 2 for a wrong call
    // or an unreadable file is set in main, which these tests do not pass through.
    int exitCode;
};

// The recorded error text of a program and of an expression.
std::string P(int line, const std::string& lineText, int column, const std::string& message) {
    return "Error in code at line " + std::to_string(line) + ":\r   " + lineText + "\r\rat position " +
           std::to_string(column) + ": " + message;
}
// Unlike P this quotes the whole expression, line breaks included, straight after the colon, and
// gives no line number. The column still counts from the start of its own line: in 1 + followed by
// a line feed and 'a', the string is reported at position 1, though it is the fifth byte of the
// text.
std::string E(const std::string& text, int column, const std::string& message) {
    return "Error in expression:" + text + "\r position " + std::to_string(column) + ": " + message;
}
// The expected value is that of return or, without one, of the last assignment that ran, at
// whatever depth. So a = 5; if a > 3 { b = 'x' } expects string x, and a = 1; exit; a = 2 expects
// real 1. A row that is to check one particular variable should therefore end in a return of it.
Case prog(const char* name, std::string code, std::string out) { return {name, std::move(code), false, std::move(out), 0}; }
// An expression ends where its grammar ends and what follows is ignored, so a row can pass without
// its whole text having been used: 1 2 gives real 1, and $1.5 gives real 1 because the hex number
// stops at the dot. The program form reports leftovers instead, as in a 1.
Case expr(const char* name, std::string code, std::string out) { return {name, std::move(code), true, std::move(out), 0}; }
// lineText is passed apart from code because the message quotes just the failing line, without its
// line break: in the row whose third line is a number sign, code holds three lines and lineText is
// the single sign. Columns count from 1. When the code ends too early, the rows expect the column
// of the last character, so if 1 fails at position 4.
Case progErr(const char* name, std::string code, int line, std::string lineText, int column, std::string message) {
    std::string out = P(line, lineText, column, message);
    // The same expectation serves errors found while compiling and while running. The row if 0 { a
    // = 1 / 0 } belongs to the first kind: its branch would not run, yet the division of two
    // constants is worked out beforehand and reported.
    return {name, std::move(code), false, out, 1};
}
Case exprErr(const char* name, std::string code, int column, std::string message) {
    // Built before the return because code is moved from there. The members of a braced list are
    // initialised from left to right, so a call of E(code, ...) in the fourth place would read a
    // string already emptied or left unspecified by the move in the second.
    std::string out = E(code, column, message);
    return {name, std::move(code), true, out, 1};
}

// Some rows name the running instance by number: they rely on it being of object 0 with the id
// 100001 in each run, and on 100002 and object 3 having no instance. A change to how the headless
// room is set up would break these rows first. With a missing instance, a write passes silently
// and a read fails with Unknown variable.
std::vector<Case> cases() {
    // Close rows often differ in one rule, so change them together. Halves round to even: repeat
    // 2.5 runs twice, repeat 3.5 four times. An if needs more than 0.5, while the loops, &&, ||
    // and ! already take 0.5 as true. Operators group by their own levels: 1 | 2 == 3 is (1 | 2)
    // == 3, which gives 1; 1 + 1 << 1 is 2 << 1, which gives 4; and 3 > 2 > 1 compares 1 > 1,
    // which gives 0. A wrong operand type is reported at the right operand, so 'a' + 1 fails at
    // position 7.
    return {
        // Code objects.
        prog("empty program", "", "real 0"),
        prog("blank program", "  \r\n // note\r\n /* more */ ", "real 0"),
        expr("empty expression", "", "real 0"),
        expr("folded expression", "1 + 2 * 3", "real 7"),
        exprErr("variable expression", "zz_unset", 1, "Unknown variable zz_unset"),
        // Lexer.
        expr("comment slash star slash", "/*/ 5", "real 5"),
        prog("unclosed comment", "a = 1 /* b = 2", "real 1"),
        prog("line comment", "a = 1 // b = 2\nc = 3", "real 3"),
        expr("leading dot number", ".5", "real 0.5"),
        expr("trailing dot number", "5.", "real 5"),
        expr("two dots", "1.2.3", "real 1.23"),
        expr("hex", "$1F", "real 31"),
        expr("hex then fraction", "$1.5", "real 1"),
        expr("lone dollar", "$", "real 0"),
        expr("back to back strings", "'a''b'", "string a"),
        expr("double quotes hold single", "\"it's\"", "string it's"),
        expr("string spans lines", "'a\nb'", "string a\nb"),
        expr("unclosed string takes the blanks", "\"abc", "string abc   "),
        expr("high bytes in strings", "'\xC3\xA9'", "string \xC3\xA9"),
        expr("number then name", "12abc", "real 12"),
        prog("no blanks", "x=1", "real 1"),
        prog("capital keyword is a name", "If = 3", "real 3"),
        progErr("number sign", "a = 1 # 2", 1, "a = 1 # 2", 7, "Unexpected symbol."),
        progErr("high byte outside strings", "a = \xC3", 1, "a = \xC3", 5, "Unexpected symbol."),
        exprErr("question mark", "1 ? 2", 3, "Unexpected symbol."),
        // Token conversion and numbers.
        expr("hex lower", "$ff", "real 255"),
        expr("hex upper", "$FF", "real 255"),
        expr("decimal", "10.5", "real 10.5"),
        expr("digit by digit", "0.3", "real 0.30000000000000004"),
        expr("constant pi", "pi", "real 3.1415926535897931"),
        expr("constant self", "self", "real -1"),
        expr("constant global", "global", "real -5"),
        expr("constant local", "local", "real -7"),
        expr("constant noone", "noone", "real -4"),
        expr("constant true", "true", "real 1"),
        expr("colour", "c_orange", "real 4235519"),
        expr("vk_enter", "vk_enter", "real 95"),
        expr("second cursor name", "cr_arrrow", "real -2"),
        progErr("unknown function", "a = foo(1)", 1, "a = foo(1)", 5,
                "Unknown function or script: foo :: CreateFunctionToken"),
        progErr("unknown function with blank", "foo (1)", 1, "foo (1)", 1,
                "Unknown function or script: foo :: CreateFunctionToken"),
        // Parser.
        progErr("program after block", "{ a = 1 } b = 2", 1, "{ a = 1 } b = 2", 11,
                "Program ends before end of the code."),
        prog("same without braces", "a = 1 b = 2", "real 2"),
        prog("begin and end", "begin a = 4 end", "real 4"),
        prog("parenthesised target", "(x) = 1; return x", "real 1"),
        prog("equality in if", "x = 1; if x = 1 y = 2", "real 2"),
        progErr("three indices", "a[1,2,3] = 1", 1, "a[1,2,3] = 1", 10,
                "Only 1- and 2-dimensional arrays are supported."),
        prog("empty brackets", "a[] = 4; return a", "real 4"),
        prog("var list without commas", "var a b c; a = 1; b = 2; c = 3; return a + b + c", "real 6"),
        expr("tokens after expression", "1 2", "real 1"),
        progErr("unclosed block", "{ a = 1", 1, "{ a = 1", 7, "Symbol } expected."),
        progErr("do without until", "do a = 1", 1, "do a = 1", 8, "Keyword until expected."),
        progErr("for without paren", "for i = 0", 1, "for i = 0", 5, "Symbol ( expected."),
        progErr("for without closing paren", "for (i = 0; i < 1; i += 1 a = 1", 1,
                "for (i = 0; i < 1; i += 1 a = 1", 27, "Symbol ) expected."),
        progErr("switch without brace", "switch 1 case 1: a = 1", 1, "switch 1 case 1: a = 1", 10,
                "Symbol { expected."),
        progErr("unclosed switch", "switch 1 { case 1: a = 1", 1, "switch 1 { case 1: a = 1", 24,
                "Symbol } expected."),
        progErr("case without colon", "switch 1 { case 1 a = 2 }", 1, "switch 1 { case 1 a = 2 }", 19,
                "Symbol : expected."),
        progErr("default without colon", "switch 1 { default a = 2 }", 1, "switch 1 { default a = 2 }", 20,
                "Symbol : expected."),
        progErr("end inside if", "if 1", 1, "if 1", 4, "Unexpected end of code reached."),
        progErr("no assignment operator", "a 1", 1, "a 1", 3, "Assignment operator expected."),
        progErr("constant as target", "1 = 2", 1, "1 = 2", 3, "Variable name expected."),
        progErr("unexpected symbol", "a = )", 1, "a = )", 5, "Unexpected symbol in expression."),
        progErr("unclosed parenthesis", "a = (1", 1, "a = (1", 6, "Symbol ) expected."),
        progErr("dot digit is a number", "a.1 = 2", 1, "a.1 = 2", 2, "Assignment operator expected."),
        progErr("dot needs a variable", "a.(b) = 2", 1, "a.(b) = 2", 3, "Variable name expected."),
        progErr("index without bracket", "a = b[1 c = 1", 1, "a = b[1 c = 1", 9, "Symbol , or ] expected."),
        progErr("index at the end", "a = b[", 1, "a = b[", 6, "Symbol ] expected."),
        progErr("operator expected at the end", "a = 1; (a).b.c = 2; x.y", 1, "a = 1; (a).b.c = 2; x.y", 23,
                "Assignment operator expected."),
        prog("while condition without parentheses", "n = 0; while n < 3 n += 1; return n", "real 3"),
        // Locals and folding.
        progErr("local declared after use", "i = 1; var i; return i", 1, "i = 1; var i; return i", 22,
                "Unknown variable i"),
        prog("var inside an if branch", "if 0 { var i } i = 5; self.i = 6; return i", "real 5"),
        prog("var reaches after the branch", "if 0 { var i } i = 5; self.i = 6; return self.i", "real 6"),
        progErr("string instance", "'abc'.x = 1", 1, "'abc'.x = 1", 1, "Left hand side must be a real value."),
        progErr("division by zero folds", "if 0 { a = 1 / 0 }", 1, "if 0 { a = 1 / 0 }", 16, "Division by 0."),
        exprErr("string minus real folds", "'a' - 1", 7, "Wrong type of arguments to -."),
        expr("unary folds", "-(5)", "real -5"),
        expr("not folds", "!0", "real 1"),
        // Interpreter: truth thresholds.
        prog("if 0.5 is false", "if 0.5 a = 1 else a = 2", "real 2"),
        prog("if above 0.5 is true", "if 0.51 a = 1 else a = 2", "real 1"),
        prog("while 0.5 is true", "n = 0; while 0.5 { n += 1; if n >= 3 break }; return n", "real 3"),
        prog("do until 0.5 stops", "n = 0; do n += 1 until 0.5; return n", "real 1"),
        prog("for with 0.5", "n = 0; for (i = 0.5; i; i = 0) n += 1; return n", "real 1"),
        // Loops.
        prog("repeat 2.5", "n = 0; repeat 2.5 n += 1; return n", "real 2"),
        prog("repeat 3.5", "n = 0; repeat 3.5 n += 1; return n", "real 4"),
        prog("repeat -1", "n = 0; repeat -1 n += 1; return n", "real 0"),
        prog("continue runs the step", "n = 0; for (i = 0; i < 5; i += 1) { if i mod 2 continue; n += 1 } return n",
             "real 3"),
        prog("break in while", "i = 0; while 1 { i += 1; if i = 4 break } return i", "real 4"),
        prog("break in repeat", "i = 0; repeat 10 { i += 1; if i = 2 break } return i", "real 2"),
        prog("exit ends the code", "a = 1; exit; a = 2", "real 1"),
        prog("return value wins", "return 3; a = 4", "real 3"),
        prog("last write at any depth", "a = 5; if a > 3 { b = 'x' }", "string x"),
        // Switch.
        prog("switch default first",
             "r = 0; switch 2 { case 1: r = 1 break default: r = 5 break case 2: r = 2 break } return r", "real 5"),
        prog("switch falls through labels", "r = ''; switch 1 { case 1: r += 'a' case 2: r += 'b' } return r",
             "string ab"),
        prog("switch string match", "r = 0; switch 'ab' { case 'ab': r = 1 } return r", "real 1"),
        prog("switch real never matches string", "r = 0; switch 1 { case '1': r = 1 } return r", "real 0"),
        prog("switch no match", "r = 7; switch 3 { case 1: r = 1 } return r", "real 7"),
        prog("continue reaches the loop",
             "n = 0; for (i = 0; i < 3; i += 1) { switch i { case 1: continue } n += 1 } return n", "real 2"),
        progErr("case outside switch", "case 1: a = 1", 1, "case 1: a = 1", 1,
                "Case statement only allowed inside switch statement."),
        progErr("default outside switch", "a = 1 default: a = 2", 1, "a = 1 default: a = 2", 7,
                "Default statement only allowed inside switch statement."),
        // No short-circuit.
        progErr("and evaluates both sides", "a = 0; b = a && c", 1, "a = 0; b = a && c", 17, "Unknown variable c"),
        progErr("or evaluates both sides", "a = 1; b = a || 'x'", 1, "a = 1; b = a || 'x'", 17,
                "Wrong type of arguments for ||."),
        // Statement errors.
        progErr("leading semicolon", ";a = 1", 1, ";a = 1", 1, "Statement expected."),
        progErr("string if", "s = 'a'; if s a = 1", 1, "s = 'a'; if s a = 1", 13, "Expression expected"),
        progErr("string while", "s = 'a'; while s a = 1", 1, "s = 'a'; while s a = 1", 16,
                "Boolean expression expected"),
        progErr("string until", "s = 'a'; do a = 1 until s", 1, "s = 'a'; do a = 1 until s", 25,
                "Boolean expression expected"),
        progErr("string for", "s = 'a'; for (i = 0; s; i += 1) a = 1", 1, "s = 'a'; for (i = 0; s; i += 1) a = 1", 22,
                "Expression expected"),
        progErr("string repeat", "s = 'a'; repeat s a = 1", 1, "s = 'a'; repeat s a = 1", 17,
                "Repeat count must be a number"),
        progErr("string with", "s = 'a'; with s a = 1", 1, "s = 'a'; with s a = 1", 15, "Object id expected"),
        progErr("with global", "with global a = 1", 1, "with global a = 1", 1, "Cannot use global in with statement."),
        progErr("with local", "with local a = 1", 1, "with local a = 1", 1, "Cannot use local in with statement."),
        // Variables, instances and arrays.
        prog("one and two dimensions", "a[3] = 7; return a[0, 3]", "real 7"),
        prog("plain is element zero", "a = 2; a[0, 0] += 1; return a[0]", "real 3"),
        prog("two dimensions", "a[2, 5] = 'q'; return a[2, 5]", "string q"),
        prog("cells created by growth", "a[5] = 1; return a[3]", "real 0"),
        progErr("negative index", "a[-1] = 1", 1, "a[-1] = 1", 3, "Negative array index"),
        progErr("index too large", "a[32000] = 1", 1, "a[32000] = 1", 3, "Array index >= 32000"),
        progErr("second index too large", "a[1, 32000] = 1", 1, "a[1, 32000] = 1", 6, "Array index >= 32000"),
        progErr("string index", "a['x'] = 1", 1, "a['x'] = 1", 3, "Wrong type of array index"),
        progErr("string instance with index", "b = 'x'.a[1]", 1, "b = 'x'.a[1]", 5, "Wrong type of variable index"),
        progErr("element out of bounds", "a[5] = 1; return a[6]", 1, "a[5] = 1; return a[6]", 18,
                "Unknown variable a or array index out of bounds"),
        progErr("unset variable", "return zz", 1, "return zz", 8, "Unknown variable zz"),
        progErr("assign through noone", "noone.x = 1", 1, "noone.x = 1", 1, "Cannot assign to the variable"),
        progErr("read through noone", "return noone.x", 1, "return noone.x", 14, "Unknown variable x"),
        progErr("compound on unset", "q += 1", 1, "q += 1", 1, "Unknown variable q"),
        progErr("compound type error", "x = 1; x += 's'", 1, "x = 1; x += 's'", 8, "Wrong type of arguments to +."),
        prog("globalvar from another name", "globalvar g; g = 3; return global.g", "real 3"),
        prog("global prefix", "global.h = 4; return global.h", "real 4"),
        prog("unprefixed before globalvar is instance", "k = 1; globalvar k; k = 2; return self.k", "real 1"),
        prog("local prefix", "local.t = 9; return local.t", "real 9"),
        progErr("local read before store", "return local.t", 1, "return local.t", 14, "Unknown variable t"),
        prog("other is self here", "other.o = 2; return o", "real 2"),
        prog("object selector", "(0).v = 3; return v", "real 3"),
        prog("all selector", "all.v = 4; return all.v", "real 4"),
        prog("instance id selector", "(100001).v = 5; return v", "real 5"),
        prog("missing instance write succeeds", "(100002).v = 5; v = 1; return v", "real 1"),
        progErr("missing instance read fails", "return (100002).v", 1, "return (100002).v", 17, "Unknown variable v"),
        progErr("object without instances", "return (3).v", 1, "return (3).v", 12, "Unknown variable v"),
        prog("chain", "a = 100001; b = 100001; a.b.c = 7; return c", "real 7"),
        prog("with self", "with self w = 1; return w", "real 1"),
        prog("with object", "with 0 w = 2; return w", "real 2"),
        prog("with all break ends only the with", "n = 0; repeat 3 { with all break; n += 1 } return n", "real 3"),
        prog("with other break reaches the loop", "n = 0; repeat 3 { n += 1; with other break } return n", "real 1"),
        prog("with instance id", "with 100001 w = 3; return w", "real 3"),
        prog("with noone", "w = 0; with noone w = 1; return w", "real 0"),
        // Operators.
        expr("and of halves", "0.5 && 0.5", "real 1"),
        expr("or below half", "0.49 || 0.49", "real 0"),
        expr("not half", "!0.5", "real 0"),
        expr("not below half", "!0.4", "real 1"),
        expr("xor", "1 xor 0", "real 1"),
        expr("xor same", "1 ^^ 1", "real 0"),
        expr("concatenation", "'a' + 'b'", "string ab"),
        exprErr("string plus real", "'a' + 1", 7, "Wrong type of arguments to +."),
        expr("repeat string", "3 * 'ab'", "string ababab"),
        expr("repeat string halves to even", "2.5 * 'x'", "string xx"),
        expr("repeat string zero", "0 * 'x'", "string "),
        expr("repeat string negative", "-1 * 'x'", "string "),
        exprErr("string times real", "'x' * 3", 7, "Wrong type of arguments to *."),
        expr("string order", "'abc' < 'abd'", "real 1"),
        expr("byte order", "'B' < 'a'", "real 1"),
        expr("prefix is smaller", "'ab' < 'abc'", "real 1"),
        exprErr("compare kinds", "'1' == 1", 8, "Cannot compare arguments."),
        expr("div", "7 div 2", "real 3"),
        expr("negative div", "-7 div 2", "real -3"),
        expr("mod negative right", "7 mod -2", "real 1"),
        expr("fractional mod", "7.5 mod 2", "real 1.5"),
        expr("negative mod", "-7 mod 3", "real -1"),
        expr("div beyond 32 bits", "10000000000 div 3", "real 3333333333"),
        expr("mod beyond 32 bits", "10000000000 mod 3", "real 1"),
        expr("div of small quotient", "-1 div 3", "real 0"),
        exprErr("division by 0", "5 / 0", 5, "Division by 0."),
        exprErr("div by 0", "5 div 0", 7, "Division by 0."),
        exprErr("mod by 0", "5 mod 0", 7, "Modulo by 0."),
        exprErr("type before zero", "'a' / 0", 7, "Wrong type of arguments to /."),
        expr("or", "5 | 2", "real 7"),
        expr("and", "6 & 3", "real 2"),
        expr("xor bits", "6 ^ 3", "real 5"),
        expr("or halves to even", "2.5 | 0", "real 2"),
        expr("complement", "~0", "real -1"),
        expr("shift by 64", "1 << 64", "real 0"),
        expr("logical shift right", "-1 >> 1", "real 9.2233720368547758e+18"),
        expr("shift into the sign", "1 << 63", "real -9.2233720368547758e+18"),
        expr("negative shift count", "1 << -1", "real 0"),
        exprErr("unary on string", "-'a'", 2, "Wrong type of arguments to unary operator."),
        // Precedence.
        expr("product first", "1 + 2 * 3", "real 7"),
        expr("comparisons chain", "3 > 2 > 1", "real 0"),
        expr("bitwise above comparison", "1 | 2 == 3", "real 1"),
        expr("shift below additive", "1 + 1 << 1", "real 4"),
        expr("bitwise below shift", "2 + 3 & 1", "real 1"),
        expr("logical share a level", "0 || 1 && 0", "real 0"),
        expr("unary binds tightest", "-2 * 3", "real -6"),
        expr("not before comparison", "!0 == 1", "real 1"),
        expr("equals sign compares", "1 = 1", "real 1"),
        expr("left associative", "8 - 4 - 2", "real 2"),
        // Error texts: lines, positions.
        progErr("crlf third line", "a = 1\r\nb = 2\r\n#", 3, "#", 1, "Unexpected symbol."),
        progErr("lf lines", "a = 1\nb = 2\nc = d", 3, "c = d", 5, "Unknown variable d"),
        progErr("position past the end", "a = (", 1, "a = (", 5, "Unexpected symbol in expression."),
        progErr("column counts from the line", "a = 1\n  b = )", 2, "  b = )", 7, "Unexpected symbol in expression."),
        exprErr("expression text follows directly", "1 +\n'a'", 1, "Wrong type of arguments to +."),
    };
}

// Empty on purpose of its base: TestWithParam supplies GetParam(), and there is nothing to set up
// or tear down between rows because RunZdr resets its own state.
class Conformance : public ::testing::TestWithParam<Case> {};

TEST_P(Conformance, OutputAndExitCode) {
    // A reference suffices, since gtest keeps the parameter alive for the length of the test.
    const Case& c = GetParam();
    // Calls the engine directly, so the reading of files, the options and the line-feed conversion
    // of main are not exercised here. There is also no handler like main's: an exception that
    // leaves RunZdr is caught by gtest under its default settings and fails this row, and the
    // other rows still run.
    zdrrun::RunOutcome outcome = zdrrun::RunZdr(c.code, c.expression);
    // RunOutcome.output ends in a line feed that the table leaves out, so it is added here: the
    // row 1 + 2 * 3 compares with "real 7" plus the line feed. The name is streamed because Case
    // has no print operator and gtest would otherwise show the parameter as raw bytes.
    EXPECT_EQ(outcome.output, c.output + "\n") << c.name;
    // EXPECT rather than ASSERT above lets this check run even when the text differs, so a failing
    // row shows both its output and its status.
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
}

// gtest accepts letters, digits and underscores in the name of a parameterised test and requires
// the names to be unique. The fourth row, folded expression, has index 3 and becomes
// 3_folded_expression, which makes the full name
// Table/Conformance.OutputAndExitCode/3_folded_expression.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // The index keeps names apart when two row names turn into the same text, as "a b" and "a-b"
    // would. It also means that a row inserted in the middle renumbers the ones after it, so test
    // filters that contain a number must follow.
    std::string n = std::to_string(info.index) + "_";
    // The cast matters for bytes above 127: where char is signed they would reach isalnum as
    // negative values, for which its behaviour is undefined. Replacement goes byte by byte, so
    // repeat -1 becomes repeat__1 with two underscores.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

// ValuesIn copies the rows out of the vector, so the temporary returned by cases() need not
// outlive this statement. A new row in the table becomes a test without further registration.
INSTANTIATE_TEST_SUITE_P(Table, Conformance, ::testing::ValuesIn(cases()), caseName);

}  // namespace
