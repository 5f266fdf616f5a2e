// Edge cases of the language as zdr-run shows them: a second table, written
// from the language rules alone (expected values worked out by hand), run
// through the same engine entry point as the tool.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ZdrCase.h"

namespace tarvo_test::language_edge {
namespace {

using Row = zdrtest::ZdrCase;
using zdrtest::ExpressionErrorText;
using zdrtest::ProgramErrorText;

// The expected text is the type word "real", a space and the number as printed, with exit code 0.
// A program without `return` is expected to show the last value it assigned, whichever variable
// got it. In `for (i = 0 i < 2 i += 1) n = i` the writes are i=0, n=0, i=1, n=1, i=2, so the row
// expects 2, not the 1 left in `n`. A program that assigns nothing, such as `begin end`, expects
// 0. The code comes as std::string because some rows hold zero bytes, where a plain char pointer
// would end early.
Row prog(const char* name, std::string code, std::string out) { return {name, std::move(code), false, "real " + out, 0}; }
// Same as `prog` for a program whose result is a string. The type word is part of the comparison,
// so a real 4 and a string of the single character 4 are different outcomes. Write the text
// without quotes: `v = 'a'; v += 'b'` expects `ab`, which becomes "string ab".
Row progS(const char* name, std::string code, std::string out) {
    return {name, std::move(code), false, "string " + out, 0};
}
Row expr(const char* name, std::string code, std::string out) { return {name, std::move(code), true, "real " + out, 0}; }
// String counterpart of `expr`. Repetition needs its count on the left and rounds it: `1.5 * 'ab'`
// expects two copies, and `2 * 3 * 'x'` multiplies first and expects six. With the order turned
// round, `2 * 'x' * 3` is an error row, because the string made by the first product then stands
// on the left of a real.
Row exprS(const char* name, std::string code, std::string out) {
    return {name, std::move(code), true, "string " + out, 0};
}
// A one-line program failing at the first (or, with `last`, the last)
// occurrence of `at` in its text.
Row progErr(const char* name, std::string code, const std::string& at, std::string message, bool last = false) {
    // Both searches give the start of the match, counted from 0. `at` has to occur in the code: a
    // failed search returns npos, which the cast and the added 1 turn into column 0 instead of
    // stopping the test. Pick `last` when the same text stands earlier. In `v = 'a'; v *= 2` the
    // first `v` is at index 0, but the error belongs to the second, at index 9, so column 10.
    // Plain binary operators report their right operand, as in `a = x / 0`, while compound
    // assignments report the variable on the left.
    const size_t p = last ? code.rfind(at) : code.find(at);
    std::string out = ProgramErrorText(1, code, static_cast<int>(p) + 1, message);
    return {name, std::move(code), false, std::move(out), 1};
}
Row progErrLine(const char* name, std::string code, int line, std::string lineText, int column, std::string message) {
    // The column is passed on as given, already counted from 1, unlike in `progErr`. Nothing here
    // compares line, text and column with `code`, so work them out by hand when a row changes. For
    // the string spanning two lines, the second line is `y' - 1` and the 1 is its sixth byte,
    // hence column 6. A tab counts as one byte too.
    std::string out = ProgramErrorText(line, lineText, column, message);
    return {name, std::move(code), false, std::move(out), 1};
}
// The column is given by hand, counted from 1 over the whole expression. For a wrong operand type
// in a binary operator it is where the right operand starts, even if the left one is the string:
// in `'a' && 1` the string takes columns 1 to 3 and the operator 5 and 6, so the error is at 8.
// Unary operators report their operand, which gives column 2 for `!'a'`.
Row exprErr(const char* name, std::string code, int column, std::string message) {
    // Takes no line number, unlike the program form, and gets the full expression, a final line
    // break included. An expression that stops early reports its last character, column 3 for `1
    // +`, but column 0 once an LF follows. As in the other error helpers, this has to come before
    // `code` is moved.
    std::string out = ExpressionErrorText(code, column, message);
    return {name, std::move(code), true, std::move(out), 1};
}

// Expected where a readable symbol stands in the wrong place or an operand is lacking, such as `)`
// after `=`. Characters the language has no use for, such as the percent sign or byte 127, expect
// the shorter "Unexpected symbol." instead, so the two texts are not interchangeable. A pointer to
// a literal needs no construction and can be used whenever `rows` runs.
const char* kUnexpected = "Unexpected symbol in expression.";

// A program declaring `count` locals and reading the last one.
std::string manyLocals(int count) {
    // Builds a single `var` statement. For a count of 2 the finished program is `var v0 v1; v1 =
    // 7; return v1`.
    std::string code = "var";
    // The leading space parts each name from the word before it. Commas are not needed between
    // declared names; the row "var with commas" covers that form. The index keeps the names
    // distinct, so the program really has `count` locals instead of one declared again and again.
    for (int i = 0; i < count; ++i) code += " v" + std::to_string(i);
    // Numbering starts at 0, so 10002 locals end with v10001. `count` must be at least 1: with 0
    // this would yield `v-1`, which is not a declared name.
    const std::string last = "v" + std::to_string(count - 1);
    // The store has to come before the read, since `var` alone gives a local no value: `var v;
    // return v` is an error row. Using the name declared last makes the result depend on the far
    // end of the declarations, not on the first few.
    return code + "; " + last + " = 7; return " + last;
}

// Builds the table afresh on a call. Rows rely on a clean start for each program: `if 0 globalvar
// g; g = 2; return self.g` expects 2, which would fail if a `globalvar g` from another row were
// still in force, and several rows expect "Unknown variable" for names that others set. Errors in
// constant parts are expected even in code that is not reached, so `exit; a = 1/0` fails, whereas
// `if 0 ; a = 3` runs because its empty branch is skipped. Neither `&&` nor `||` skips its right
// side.
std::vector<Row> rows() {
    // Two rules explain many of the numbers below. Reals used as an index or a count round to the
    // nearest integer, halves to the even one: `a[0.5]` is element 0, `a[1.5]` element 2, `repeat
    // 0.5` runs no times, `1 << 2.5` shifts by 2 and `a[31999.5]` becomes 32000, one past the last
    // index. Truth is split at exactly one half: `if` takes 0.5 as false, but `while`, `until`,
    // `for`, `&&` and `xor` take it as true. Keep those rows apart when editing; making them agree
    // would lose the difference.
    return {
        // Code objects and the lexer.
        expr("expression of a comment only", "// nothing", "0"),
        prog("slash star slash comment", "/*/ b = 4", "4"),
        prog("line comment ends at CR", "a = 1 // x\rb = 2", "2"),
        prog("line comment at the end", "a=1//c", "1"),
        prog("control bytes are blanks", std::string("a\t=\x01 3", 7), "3"),
        prog("zero byte is a blank", std::string("a = \0 4", 7), "4"),
        progErr("percent sign", "a = 5 % 2", "%", "Unexpected symbol."),
        progErr("backslash", "a = 5 \\ 2", "\\", "Unexpected symbol."),
        progErr("back-quote", "a = `", "`", "Unexpected symbol."),
        progErr("byte 127", "a = 1\x7f", "\x7f", "Unexpected symbol."),
        progErr("less and equals apart", "a = 1 < = 2", "=", kUnexpected, true),
        prog("equality in the middle", "x = 1; y = x==1", "1"),
        prog("not equal brackets", "a = 1; b = 2; c = a<>b", "1"),
        progErr("number then name", "x = 12abc", "c", "Assignment operator expected."),
        exprS("other quote inside", "'a\"b'", "a\"b"),
        exprS("empty string", "''", ""),
        // Numbers, digit by digit.
        expr("seven tenths", "0.7", "0.70000000000000007"),
        expr("tenth plus two tenths is three tenths", "0.1 + 0.2 == 0.3", "1"),
        expr("dot number with second dot", ".5.5", "0.55000000000000004"),
        expr("long integer", "12345678901234567890", "1.2345678901234569e+19"),
        expr("twenty digits", "100000000000000000000", "1e+20"),
        expr("sixteen hex digits", "$FFFFFFFFFFFFFFFF", "1.8446744073709552e+19"),
        expr("mixed case hex", "$aB", "171"),
        expr("trailing dot", "7.", "7"),
        // Parser.
        progErr("semicolon after the outer block", "{a=1};", ";", "Program ends before end of the code."),
        progErr("two outer blocks", "{ } { }", "{", "Program ends before end of the code.", true),
        prog("begin end", "begin end", "0"),
        prog("colon equals", "a := 4", "4"),
        prog("equals compares on the right", "a = 1 = 1", "1"),
        progErr("double equals as statement", "a == 1", "==", "Assignment operator expected."),
        progErr("var then a number", "var 1", "1", "Variable name expected."),
        prog("var alone", "a = 3; var", "3"),
        prog("var with commas", "var a, b; a = 1; b = 2; return a + b", "3"),
        progErr("array of arrays", "a[1][2] = 3", "[", "Assignment operator expected.", true),
        progErr("return at the end", "return", "n", kUnexpected),
        progErr("for with two semicolons", "for (;;) {}", ")", kUnexpected),
        prog("for without separators", "for (i = 0 i < 2 i += 1) n = i", "2"),
        progErr("empty then branch that runs", "if 1 ;", ";", "Statement expected."),
        prog("empty then branch that does not run", "if 0 ; a = 3", "3"),
        progErr("empty statement in a block", "{;}", ";", "Statement expected."),
        progErr("lone semicolon", " ;", ";", "Statement expected."),
        prog("else after semicolon", "if 0 a = 1; else a = 2", "2"),
        prog("else binds to the inner if", "if 1 if 0 a = 1 else a = 2", "2"),
        prog("then keyword", "if 1 then a = 1 else a = 2", "1"),
        prog("do after while and with", "n = 0; while n < 2 do n += 1; with self do m = n", "2"),
        progErr("then out of place", "a = 1 then", "then", kUnexpected),
        progErr("if closed by brace", "{ if 1 }", "}", kUnexpected),
        progErr("until as a statement", "do until 1", "until", kUnexpected),
        progErr("while at the end", "while 1", "1", "Unexpected end of code reached."),
        prog("repeat count without parentheses", "n = 0; repeat 1 + 1 n += 1; return n", "2"),
        prog("switch value without parentheses", "switch 1 + 1 { case 2: r = 1 }", "1"),
        prog("with instance without parentheses", "with 0 + 0 w = 1; return w", "1"),
        prog("parenthesised repeat count", "n = 0; repeat (2) n += 1; return n", "2"),
        // Precedence.
        expr("sum and product", "2 + 3 * 4 - 1", "13"),
        expr("left to right minus", "1 - 2 - 3", "-4"),
        expr("left to right divide", "16 / 4 / 2", "2"),
        expr("product before mod", "2 * 3 mod 4", "2"),
        expr("div before product", "7 div 2 * 2", "6"),
        expr("sum before shift", "1 << 2 + 1", "8"),
        expr("shift before bit and", "6 & 3 << 1", "6"),
        expr("bit operators share a level", "1 | 2 ^ 3", "0"),
        expr("comparison then equality", "1 < 2 == 1", "1"),
        expr("or then and", "1 || 0 && 0", "0"),
        expr("xor then or", "1 xor 1 or 1", "1"),
        expr("not binds to its operand", "not 1 + 1", "1"),
        expr("negative times negative", "-2 * -3", "6"),
        expr("double minus", "- - 2", "2"),
        expr("double not", "!!0.7", "1"),
        expr("sum compared", "1 + 2 = 3", "1"),
        expr("parentheses", "(1 + 2) * 3", "9"),
        expr("negative mod", "-2 mod 3", "-2"),
        // Truth.
        expr("just above a half", "0.5000001 > 0.5", "1"),
        prog("if just above a half", "if 0.5000001 a = 1 else a = 2", "1"),
        prog("if minus one", "if -1 a = 1 else a = 2", "2"),
        prog("if a half from a variable", "x = 1/2; if x r = 1 else r = 2; return r", "2"),
        prog("while a half", "n = 1/2; c = 0; while n { c += 1; n = 0.4 } return c", "1"),
        prog("until a half", "x = 1/4; n = 0; do { n += 1; x += 1/4 } until x; return n", "1"),
        prog("for a half", "n = 0; for (i = 1/2; i; i -= 1/4) n += 1; return n", "1"),
        expr("and with a half", "0.5 && 1", "1"),
        expr("xor with a half", "0.5 xor 0", "1"),
        expr("or below a half", "0.4999 || 0", "0"),
        // Loops, exit, break and continue.
        prog("repeat a half", "n = 0; repeat 0.5 n += 1; return n", "0"),
        prog("repeat one and a half", "n = 0; repeat 1.5 n += 1; return n", "2"),
        prog("repeat count read once", "n = 3; c = 0; repeat n { n += 1; c += 1 } return c", "3"),
        prog("return inside repeat", "repeat 5 { return 7 }", "7"),
        prog("break outside loops", "a = 1; break; a = 2", "1"),
        prog("continue outside loops", "a = 1; continue; a = 2", "1"),
        prog("break inside if outside loops", "if 1 { a = 3; break } a = 4", "3"),
        prog("exit inside while", "a = 2; while 1 { exit }", "2"),
        prog("exit first", "exit; a = 1", "0"),
        prog("continue in do goes to until",
             "n = 0; do { n += 1; if n < 3 continue; break } until 0; return n", "3"),
        prog("for leaves the variable past the end", "for (i = 0; i < 3; i += 1) {}; return i", "3"),
        prog("break in for skips the step", "for (i = 0; i < 9; i += 1) { if i == 2 break } return i", "2"),
        prog("break ends only the inner loop",
             "n = 0; repeat 3 { repeat 5 { n += 1; break } } return n", "3"),
        prog("break in switch inside a loop", "n = 0; repeat 3 { switch 1 { case 1: break } n += 1 } return n", "3"),
        // Switch.
        prog("default then matching case fall through",
             "switch 2 { case 1: r = 1 default: r = 5 case 2: r = 2 } return r", "2"),
        prog("case value evaluated only when reached", "switch 1 { case 1: r = 1 break case zz: r = 2 }", "1"),
        progErr("case value error ends the switch", "switch 2 { case 1: r = 1 case zz: r = 2 }", "zz",
                "Unknown variable zz"),
        prog("statements before the first label never run", "r = 0; switch 1 { r = 5 case 1: q = 1 } return r",
             "0"),
        prog("no match runs nothing", "r = 0; switch 3 { r = 5 case 1: r = 1 } return r", "0"),
        prog("exit in switch", "switch 1 { case 1: exit } r = 1", "0"),
        prog("switch on a sum of tenths", "switch 0.1 + 0.2 { case 0.3: r = 1 break default: r = 2 }", "1"),
        progS("first matching case wins", "switch 1 { case 1: r = 'a' break case 1: r = 'b' } return r", "a"),
        prog("string switch skips real cases", "r = 0; switch 'a' { case 1: r = 1 case 'a': r = r + 2 } return r",
             "2"),
        // With.
        prog("with minus six is self", "with -6 w = 1; return w", "1"),
        prog("with a half is object 0", "with 0.5 w = 7; return w", "7"),
        progErr("with an object without instances", "with 1 w = 1; return w", "w", "Unknown variable w", true),
        prog("with a negative below minus seven", "w = 0; with -8 w = 1; return w", "0"),
        prog("with a missing instance id", "w = 0; with 100002 w = 1; return w", "0"),
        prog("with a rounded instance id", "with 100001.4 w = 3; return w", "3"),
        prog("exit inside with all", "a = 1; with all { exit }; a = 2", "1"),
        prog("continue inside with self", "with self continue; a = 2", "2"),
        prog("continue inside with all", "with all continue; a = 2", "2"),
        prog("break inside with self reaches the loop", "n = 0; repeat 3 { n += 1; with self break } return n", "1"),
        progErr("with minus five", "with -5 a = 1", "with", "Cannot use global in with statement."),
        // Locals and globals.
        progErr("var makes the later references local", "var i; i = 1; return self.i", "i", "Unknown variable i",
                true),
        progErr("for parts walked before the body", "for (i = 0; i < 2; i += 1) { var i } return i", "i",
                "Unknown variable i", true),
        prog("for parts stay instance variables", "for (i = 0; i < 2; i += 1) { var i } return self.i", "2"),
        prog("until walked after the body", "do { var k; k = 5 } until k; return k", "5"),
        progErr("until is local too", "do { var k; k = 5 } until k; return self.k", "k", "Unknown variable k", true),
        prog("local arrays", "var v; v[3] = 2; return v[3]", "2"),
        progErr("local read before any store", "var v; return v", "v", "Unknown variable v", true),
        progErr("local element beyond the row", "var v; v = 1; return v[1]", "v",
                "Unknown variable v or array index out of bounds", true),
        prog("globalvar then read", "globalvar g; return g", "0"),
        prog("global before globalvar", "global.g = 4; globalvar g; return g", "4"),
        prog("globalvar hides the instance variable", "g = 1; globalvar g; return g", "0"),
        prog("instance variable kept", "g = 1; globalvar g; g = 2; return self.g", "1"),
        prog("globalvar only when run", "if 0 globalvar g; g = 2; return self.g", "2"),
        prog("var wins over globalvar", "var g; globalvar g; g = 5; return global.g", "0"),
        progErr("global prefix does not declare", "global.v = 1; return v", "v", "Unknown variable v", true),
        // Instances and selectors.
        prog("self prefix", "self.x = 3; return x", "3"),
        prog("other prefix", "other.x = 3; return self.x", "3"),
        progErr("negative selector write", "(-8).x = 1", "(", "Cannot assign to the variable"),
        progErr("negative selector read", "return (-8).x", "x", "Unknown variable x"),
        prog("minus six selector", "(-6).x = 1; return x", "1"),
        prog("object without instances write", "(1).x = 5", "5"),
        progErr("string instance with index", "'abc'.x[1] = 1", "'", "Wrong type of variable index"),
        progErr("folded string instance", "('a' + 'b').x = 1", "'", "Left hand side must be a real value."),
        progErr("unset in a chain", "a.b = 1", "a", "Unknown variable a"),
        // Arrays.
        prog("element does not set the plain value", "a[1] = 1; return a", "0"),
        prog("element zero is the plain value", "a[0] = 5; return a", "5"),
        prog("zero zero is the plain value", "a[0, 0] = 9; return a", "9"),
        prog("plain value kept by elements", "a = 1; a[1] = 2; return a", "1"),
        progErr("row not stored yet", "a[1, 0] = 3; return a[0, 5]", "a", "Unknown variable a or array index out of bounds",
                true),
        progErr("empty row between", "a[2, 1] = 3; return a[1, 0]", "a", "Unknown variable a or array index out of bounds",
                true),
        prog("cell grown in a row", "a[2, 3] = 1; return a[2, 1]", "0"),
        prog("index rounds a half down to even", "a[0.5] = 3; return a", "3"),
        prog("index rounds one and a half up", "a[1.5] = 3; return a[2]", "3"),
        prog("minus a half is index zero", "a[-0.5] = 1; return a", "1"),
        progErr("minus six tenths is negative", "a[-0.6] = 1", "-", "Negative array index"),
        progErr("just below the limit rounds to it", "a[31999.5] = 1", "3", "Array index >= 32000"),
        prog("last element", "a[31999] = 1; return a[31999]", "1"),
        prog("last element of two dimensions", "a[31999, 31999] = 2; return a[31999, 31999]", "2"),
        progErr("negative second index", "a[0, -1] = 1", "-", "Negative array index"),
        progErr("first index checked first", "a[-1, 32000] = 1", "-", "Negative array index"),
        progErr("compound on a missing element", "a[2] += 1", "a", "Unknown variable a or array index out of bounds"),
        progErr("element zero of a missing variable", "return a[0, 0]", "a", "Unknown variable a"),
        // Assignments.
        prog("compound operators", "x = 3; x -= 1; x *= 4; x /= 2", "4"),
        prog("compound bit operators", "x = 6; x |= 1; x &= 3; x ^= 1", "2"),
        progErr("compound string times real", "v = 'a'; v *= 2", "v", "Wrong type of arguments to *.", true),
        progErr("compound string minus string", "x = 'a'; x -= 'b'", "x", "Wrong type of arguments to -.", true),
        progErr("compound division by zero", "x = 1; x /= 0", "x", "Division by 0.", true),
        progS("compound concatenation", "v = 'a'; v += 'b'", "ab"),
        progS("compound repetition", "x = 2; x *= 'ab'", "abab"),
        // Operators.
        expr("equal strings", "'abc' == 'abc'", "1"),
        expr("different strings", "'a' != 'b'", "1"),
        expr("same strings differ not", "'a' <> 'a'", "0"),
        expr("string at least", "'b' >= 'a'", "1"),
        expr("empty string is smallest", "'' < 'a'", "1"),
        expr("string at most", "'a' <= 'a'", "1"),
        expr("high bytes sort last", "'\xC3' > 'z'", "1"),
        exprErr("real compared with string", "1 == '1'", 6, "Cannot compare arguments."),
        exprErr("string below real", "'a' < 1", 7, "Cannot compare arguments."),
        exprErr("string and", "'a' && 1", 8, "Wrong type of arguments for &&."),
        exprErr("string xor", "'a' xor 1", 9, "Wrong type of arguments for ^^."),
        exprErr("bit or string", "1 | 'a'", 5, "Wrong type of arguments for |."),
        exprErr("bit and string", "'a' & 1", 7, "Wrong type of arguments for &."),
        exprErr("bit xor string", "'a' ^ 1", 7, "Wrong type of arguments for ^."),
        exprErr("shift left string", "'a' << 1", 8, "Wrong type of arguments for <<."),
        exprErr("shift right string", "'a' >> 1", 8, "Wrong type of arguments for >>."),
        exprErr("div string", "'a' div 1", 9, "Wrong type of arguments to div."),
        exprErr("mod string", "'a' mod 1", 9, "Wrong type of arguments to mod."),
        exprErr("div string by zero", "'a' div 0", 9, "Wrong type of arguments to div."),
        exprErr("mod string by zero", "'a' mod 0", 9, "Wrong type of arguments to mod."),
        exprErr("string minus string", "'a' - 'b'", 7, "Wrong type of arguments to -."),
        exprErr("string divided", "'a' / 'b'", 7, "Wrong type of arguments to /."),
        exprErr("string times string", "'a' * 'b'", 7, "Wrong type of arguments to *."),
        exprErr("unary plus on a string", "+'a'", 2, "Wrong type of arguments to unary operator."),
        exprErr("not on a string", "!'a'", 2, "Wrong type of arguments to unary operator."),
        exprErr("complement of a string", "~'a'", 2, "Wrong type of arguments to unary operator."),
        exprErr("zero by zero", "0 / 0", 5, "Division by 0."),
        expr("negative div negative", "-7 div -2", "3"),
        expr("div negative", "7 div -2", "-3"),
        expr("mod both negative", "-7 mod -2", "-1"),
        expr("mod by a fraction", "7 mod 2.5", "2"),
        expr("div of a fraction", "5.5 div 1", "5"),
        expr("mod to zero", "-3 mod 3", "0"),
        expr("shift left", "1 << 3", "8"),
        expr("shift right", "256 >> 4", "16"),
        expr("shift count halves to even", "1 << 2.5", "4"),
        expr("shift count rounds up", "1 << 3.5", "16"),
        expr("logical shift of a negative", "-8 >> 1", "9.2233720368547758e+18"),
        expr("shift into the sign bit", "3 << 62", "-4.6116860184273879e+18"),
        expr("shift right by 64", "-1 >> 64", "0"),
        expr("shift count as 32 bits", "1 << 4294967297", "2"),
        expr("complement of five", "~5", "-6"),
        expr("complement of minus one", "~-1", "0"),
        expr("complement rounds", "~2.5", "-3"),
        expr("complement of a half", "~0.5", "-1"),
        expr("complement beyond 32 bits", "~4294967296", "-4294967297"),
        expr("three and a half or zero", "3.5 | 0", "4"),
        expr("minus two and a half or zero", "-2.5 | 0", "-2"),
        expr("one and a half and one", "1.5 & 1", "0"),
        expr("minus one and 255", "-1 & 255", "255"),
        exprS("repeat an empty string", "3 * ''", ""),
        exprS("repeat one and a half", "1.5 * 'ab'", "abab"),
        exprS("product then repetition", "2 * 3 * 'x'", "xxxxxx"),
        exprErr("repetition then product", "2 * 'x' * 3", 11, "Wrong type of arguments to *."),
        exprS("concatenate three", "'ab' + 'c' + 'd'", "abcd"),
        expr("negative zero", "-0", "-0"),
        // Constant folding at compile time.
        progErr("div by zero folds", "a = 1 div 0", "0", "Division by 0."),
        progErr("mod by zero folds", "a = 1 mod 0", "0", "Modulo by 0."),
        progErr("fold error after exit", "exit; a = 1/0", "0", "Division by 0."),
        progErr("left part folds first", "a = 1 + 2 + 'x'", "'", "Wrong type of arguments to +."),
        progErr("constant part of a larger expression", "a = x + 1 / 0", "0", "Division by 0."),
        progErr("string negated at compile time", "a = -'s'", "'", "Wrong type of arguments to unary operator."),
        progErr("division by zero at run time", "x = 1; a = x / 0", "0", "Division by 0."),
        progErr("first error wins", "a = b + c", "b", "Unknown variable b"),
        progErr("run-time error at the right operand", "v = 'a'; y = 1 - v", "v", "Wrong type of arguments to -.",
                true),
        // More scoping, selectors and bytes.
        expr("two dots in a row", "1..2", "1.2"),
        progErr("number swallows the dot", "0.x = 1", "x", "Variable name expected."),
        prog("declared local through the local prefix", "var v; v = 3; return local.v", "3"),
        progErr("local prefix does not declare", "local.v = 4; return v", "v", "Unknown variable v", true),
        expr("strings with zero bytes", std::string("'a\0b' < 'a\0c'", 13), "1"),
        progErr("compound on element zero", "a = 1; a[0] += 'x'", "a", "Wrong type of arguments to +.", true),
        prog("globalvar then var", "globalvar g; g = 1; var g; g = 2; return global.g", "1"),
        prog("compound on a declared global", "globalvar g; g += 2; return g", "2"),
        prog("names differ by case", "Score = 1; score = 2; return Score", "1"),
        progErr("line text keeps every byte", std::string("a = '\xff\0' - 1", 12), "1",
                "Wrong type of arguments to -.", true),
        progErr("and does not short-circuit", "x = 0; a = x && 1 / x", "x", "Division by 0.", true),
        progErr("or does not short-circuit", "x = 1; a = x || 1 / (x - 1)", "x", "Division by 0.", true),
        prog("high bytes in comments", "a = 1 // \xC3\xA9\nb = 2 /* \xFF */", "2"),
        prog("more locals than the classic table", manyLocals(10002), "7"),
        // The result value.
        prog("single assignment", "a = 5", "5"),
        prog("if writes nothing", "a = 5; if a > 3 {}", "5"),
        prog("repeat zero writes nothing", "a = 5; repeat 0 b = 1", "5"),
        prog("declarations write nothing", "a = 5; var b; globalvar c", "5"),
        progS("exit keeps the value", "a = 'x'; exit", "x"),
        prog("return writes", "a = 1; b = 2; return a", "1"),
        prog("loop assignment", "a = 1; while a < 3 a += 1", "3"),
        prog("with body", "x = 1; with self y = 2", "2"),
        progS("switch body", "a = 1; switch a { case 1: b = 'z' }", "z"),
        prog("compound result", "a = 2; a *= 3", "6"),
        // Error texts: lines, columns and line texts.
        progErrLine("CR line ends", "a = 1\rb = )", 2, "b = )", 5, kUnexpected),
        progErrLine("CR LF line ends", "a = 1\r\nb = )", 2, "b = )", 5, kUnexpected),
        progErrLine("error at the end with a final LF", "a = (\n", 2, "a = (", 0, kUnexpected),
        progErrLine("error at the end with a final CR LF", "a = (\r\n", 3, "", 0, kUnexpected),
        progErrLine("error at the end with two LF", "a = (\n\n", 3, "", 0, kUnexpected),
        progErrLine("error inside a string spanning lines", "a = 'x\ny' - 1", 2, "y' - 1", 6,
                    "Wrong type of arguments to -."),
        progErrLine("tab counts one column", "\ta = )", 1, "\ta = )", 6, kUnexpected),
        progErrLine("error on a middle line", "a = 1\nb = zz\nc = 2", 2, "b = zz", 5, "Unknown variable zz"),
        exprErr("expression with a final LF", "1 +\n", 0, kUnexpected),
        exprErr("expression ending early", "1 +", 3, kUnexpected),
        exprErr("expression comparison with unset", "v = 1", 1, "Unknown variable v"),
        expr("expression ignores what follows", "1;", "1"),
        exprErr("local read in an expression", "local.x", 7, "Unknown variable x"),
    };
}

// Has no members or set-up of its own, since a row carries the code, the mode and the expected
// outcome. The unnamed namespace keeps the type local to this source file. GoogleTest ties the
// test body and the table together by this class name, so a rename must be made in both macros
// below.
class LanguageEdge : public ::testing::TestWithParam<Row> {};

// GoogleTest turns this one body into a separate test per row, so a failing row does not keep the
// later ones from running. Both kinds of row, values and errors, go through the same check; what
// differs between them is held in the row alone.
TEST_P(LanguageEdge, OutputAndExitCode) { zdrtest::ExpectZdrOutcome(GetParam()); }

// `ValuesIn` copies the rows, so the temporary vector may go away afterwards. The last argument
// makes the name that ends each test's full name, after `Table/LanguageEdge.OutputAndExitCode/`.
// GoogleTest demands that such names differ within the table and consist of letters, digits and
// underscores, so a new row needs a name of its own. The prefix `Table` must also stay unique
// among the instantiations of this suite.
INSTANTIATE_TEST_SUITE_P(Table, LanguageEdge, ::testing::ValuesIn(rows()), zdrtest::ZdrCaseName);

}  // namespace
}  // namespace tarvo_test::language_edge
