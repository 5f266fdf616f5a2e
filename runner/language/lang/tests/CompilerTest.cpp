// Lexer token dumps, tree dumps after parsing and optimising, code objects,
// name tables, built-in functions and constants.
#include <string>
#include <vector>

#include "LangTestSupport.h"
#include "core/RunnerLog.h"
#include "core/ZdrHost.h"
#include "lang/Dump.h"
#include "lang/Lexer.h"
#include "lang/Optimize.h"
#include "lang/Parser.h"
#include "lang/TokenConvert.h"

#include <kxplat/Dialogs.h>

namespace tarvo::test {
namespace {

// Checks the language's front end by comparing token dumps, tree dumps, ids and run results with
// fixed expectations. The two lexer tests need no runner state; the others use a fixture that
// resets name tables, constants and hooks before each test, which is why variable ids counted from
// 100000 and function ids counted from 0 can be written out. Tree tests compile a text and dump
// the result, while the tests of functions, scripts and constants mostly run code too and read
// back a value or the message part of the recorded error. Tests of calls share one counter, so a
// test that reads it sets it to 0 first.
std::string lex(const std::string& text) {
    RTOKENLIST1 list;
    int32_t errorPosition = 0;
    bool ok = LEX_TEXT(text, list, errorPosition);
    std::string out = DUMP_TOKENS(list);
    return ok ? out : "ERROR@" + std::to_string(errorPosition);
}

struct LexCase {
    std::string text;
    std::string tokens;
};

TEST(Lexer, TokenDumps) {
    // Each token is dumped as kind:text@position, with positions counted from 1. The closing -2
    // token stands at the text's length plus 4: `x=1` has 3 characters and ends at 7, the empty
    // text at 4. The comment that is never closed is the exception, its 17 characters giving 22. A
    // bad character drops the whole dump and leaves only its own position, so `a # b` gives
    // ERROR@3.
    const std::vector<LexCase> cases = {
        {"", "-2:@4"},
        {"  // only a comment\n /* and this */ ", "-2:@40"},
        {"a // note\nb", "0:a@1 0:b@11 -2:@15"},
        {"/*/ b", "0:b@5 -2:@9"},
        {"a /* never closed", "0:a@1 -2:@22"},
        {".5", "1:.5@1 -2:@6"},
        {"5.", "1:5.@1 -2:@6"},
        {"1.2.3", "1:1.2.3@1 -2:@9"},
        {"$1F", "1:$1F@1 -2:@7"},
        {"$1.5", "1:$1@1 1:.5@3 -2:@8"},
        {"$", "1:$@1 -2:@5"},
        {"12abc", "1:12@1 0:abc@3 -2:@9"},
        {"'a''b'", "2:a@1 2:b@4 -2:@10"},
        {"\"it's\"", "2:it's@1 -2:@10"},
        {"'open", "2:open   @1 -2:@9"},
        {"x=1", "0:x@1 101:=@2 1:1@3 -2:@7"},
        {"x==1", "0:x@1 206:==@2 1:1@4 -2:@8"},
        {"a<>b", "0:a@1 207:<>@2 0:b@4 -2:@8"},
        {"a< =b", "0:a@1 204:<@2 101:=@4 0:b@5 -2:@9"},
        {"If if", "0:If@1 13:if@4 -2:@9"},
        {"and or not div mod xor", "201:and@1 202:or@5 203:not@8 214:div@12 215:mod@16 216:xor@20 -2:@26"},
        {"&& || ^^ << >> |= &= ^=", "201:&&@1 202:||@4 216:^^@7 221:<<@10 222:>>@13 114:|=@16 115:&=@19 116:^=@22 -2:@27"},
        {"{}()[];:,.~!", "11:{@1 12:}@2 106:(@3 107:)@4 110:[@5 111:]@6 108:;@7 113::@8 109:,@9 112:.@10 220:~@11 203:!@12 -2:@16"},
        {"begin end var globalvar", "11:begin@1 12:end@7 29:var@11 30:globalvar@15 -2:@27"},
        {"_a1 b_2", "0:_a1@1 0:b_2@5 -2:@11"},
        {"a # b", "ERROR@3"},
        {"a = \x80", "ERROR@5"},
        {"'\x80\xFF'", "2:\x80\xFF@1 -2:@8"},
    };
    for (const LexCase& c : cases) EXPECT_EQ(lex(c.text), c.tokens) << "text: " << c.text;
}

TEST(Lexer, NumberTexts) {
    EXPECT_EQ(NUMBER_FROM_TEXT("$ff"), 255);
    EXPECT_EQ(NUMBER_FROM_TEXT("$FF"), 255);
    EXPECT_EQ(NUMBER_FROM_TEXT("10.5"), 10.5);
    // A lone `$` is lexed as a number, so it needs a value too: no digits give 0.
    EXPECT_EQ(NUMBER_FROM_TEXT("$"), 0);
    // Fraction digits are added one by one, each times its place, so the result carries the
    // rounding of 3 * 0.1 (0.30000000000000004). A correctly rounding conversion would change what
    // existing code computes.
    EXPECT_EQ(NUMBER_FROM_TEXT("0.3"), 3 * 0.1);  // not the double nearest 0.3
    EXPECT_NE(NUMBER_FROM_TEXT("0.3"), 0.3);
    // The second point neither ends the number nor starts the places again: 2 counts tenths and 3
    // hundredths, about 1.23.
    EXPECT_EQ(NUMBER_FROM_TEXT("1.2.3"), 1.0 + 2 * 0.1 + 3 * (0.1 / 10));
}

// The id of a user variable depends on which names were asked for before it, and the rows of one
// test share the name table. Dumps therefore show names, so that a row can be added or moved
// without changing the others.
class TreeTest : public LangTest {
protected:
    // The tree after all four phases, with user variable ids shown as names.
    std::string tree(const std::string& text, bool expression = false) {
        CCODE code(text, expression);
        // A failed compilation comes back as text as well, without line and position, so a table
        // or an expectation can name an error where it would name a tree.
        if (!code.COMPILE()) return "ERROR " + message(CODE_ERROR_STRING);
        std::string out = DUMP_TREE(code.tree);
        // Replace "#1000NN" of user variables by their names for readability.
        for (int32_t id = VARIABLE_USER_BASE + VARNUMB() - 1; id >= VARIABLE_USER_BASE; --id) {
            // Ids are taken from the highest down, so that a longer id is replaced before a
            // shorter one that begins it (#1000010 before #100001). This matters only once ids
            // reach seven digits.
            const std::string key = "#" + std::to_string(id);
            // Searching from the front each time still ends: a name in compiled code starts with a
            // letter or underscore, so the text put in cannot form the key again.
            for (size_t p; (p = out.find(key)) != std::string::npos;) out.replace(p, key.size(), "#" + VARIABLE_GETNAME(id));
        }
        return out;
    }
};

TEST_F(TreeTest, StatementsAndExpressions) {
    struct Row {
        std::string text;
        std::string dump;
    };
    // In a dump, 1000 is a block, 101 an assignment with its operator after the `#`, 1011 a binary
    // and 1010 a unary operator, r(...) a number. A plain variable is 8#name@selector; one with an
    // index, or reached through another variable, is a 7. Selector -7 means a local, -5 global, -2
    // other, and -6 a name without any prefix that was not declared before. A declaration counts
    // from its place in the text onward, even inside a branch that never runs: after `if 0 { var j
    // }`, j is -7, while in `i = 1; var i` the store stays -6.
    const std::vector<Row> rows = {
        {"", "(-2)"},
        {"a = 1", "(1000 (101#101 (8#a@-6 r(-6)) r(1)))"},
        {"a = 1 b = 2", "(1000 (101#101 (8#a@-6 r(-6)) r(1)) (101#101 (8#b@-6 r(-6)) r(2)))"},
        {"{ a += 1 }", "(1000 (101#102 (8#a@-6 r(-6)) r(1)))"},
        {";", "(1000 (-1))"},
        {"if x = 1 y = 2 else y = 3",
         "(1000 (13 (1011#101 (8#x@-6 r(-6)) r(1)) (101#101 (8#y@-6 r(-6)) r(2)) (101#101 (8#y@-6 r(-6)) r(3))))"},
        {"while a do a -= 1", "(1000 (16 (8#a@-6 r(-6)) (101#103 (8#a@-6 r(-6)) r(1))))"},
        {"do a = 1 until a", "(1000 (17 (101#101 (8#a@-6 r(-6)) r(1)) (8#a@-6 r(-6))))"},
        {"for (i = 0; i < 3; i += 1) {}",
         "(1000 (18 (101#101 (8#i@-6 r(-6)) r(0)) (1011#204 (8#i@-6 r(-6)) r(3)) (101#102 (8#i@-6 r(-6)) r(1)) (1000)))"},
        {"repeat 3 exit", "(1000 (20 r(3) (21)))"},
        {"with other break", "(1000 (24 r(-2) (22)))"},
        {"return -x", "(1000 (25 (1010#211 (8#x@-6 r(-6)))))"},
        {"switch a { case 1: continue default: }", "(1000 (26 (8#a@-6 r(-6)) (27 r(1)) (23) (28)))"},
        {"var a, b c", "(1000 (29 r(0)#a r(0)#b r(0)#c))"},
        {"globalvar g", "(1000 (30 r(0)#g))"},
        {"var i; i = 1; y = i", "(1000 (29 r(0)#i) (101#101 (8#i@-7 r(-7)) r(1)) (101#101 (8#y@-6 r(-6)) (8#i@-7 r(-7))))"},
        {"i = 1; var i", "(1000 (101#101 (8#i@-6 r(-6)) r(1)) (29 r(0)#i))"},
        {"if 0 { var j } j = 2", "(1000 (13 r(0) (1000 (29 r(0)#j))) (101#101 (8#j@-7 r(-7)) r(2)))"},
        {"global.x = other.x", "(1000 (101#101 (8#x@-5 r(-5)) (8#x@-2 r(-2))))"},
        {"a[1] = b[1, 2]", "(1000 (101#101 (7#a r(-6) r(1)) (7#b r(-6) r(1) r(2))))"},
        {"a.b.c = 1", "(1000 (101#101 (7#c (7#b (8#a@-6 r(-6)))) r(1)))"},
        {"(x) = 1", "(1000 (101#101 (8#x@-6 r(-6)) r(1)))"},
        {"x = 1 + 2 + y", "(1000 (101#101 (8#x@-6 r(-6)) (1011#210 r(3) (8#y@-6 r(-6)))))"},
        {"x = y + 1 + 2", "(1000 (101#101 (8#x@-6 r(-6)) (1011#210 (1011#210 (8#y@-6 r(-6)) r(1)) r(2))))"},
        {"x = -a * b", "(1000 (101#101 (8#x@-6 r(-6)) (1011#212 (1010#211 (8#a@-6 r(-6))) (8#b@-6 r(-6)))))"},
        {"x = !a == b", "(1000 (101#101 (8#x@-6 r(-6)) (1011#206 (1010#203 (8#a@-6 r(-6))) (8#b@-6 r(-6)))))"},
        {"x = a < b < c",
         "(1000 (101#101 (8#x@-6 r(-6)) (1011#204 (1011#204 (8#a@-6 r(-6)) (8#b@-6 r(-6))) (8#c@-6 r(-6)))))"},
        {"x = a && b || c",
         "(1000 (101#101 (8#x@-6 r(-6)) (1011#202 (1011#201 (8#a@-6 r(-6)) (8#b@-6 r(-6))) (8#c@-6 r(-6)))))"},
    };
    for (const Row& r : rows) EXPECT_EQ(tree(r.text), r.dump) << "text: " << r.text;
}

// Folding happens while compiling, so constant operands leave a single node, and an operator that
// fails on constants fails the compilation, not the run. An empty expression is the constant 0.
TEST_F(TreeTest, Expressions) {
    EXPECT_EQ(tree("", true), "r(0)");
    EXPECT_EQ(tree("2 * 3 + 1", true), "r(7)");
    EXPECT_EQ(tree("-(5)", true), "r(-5)");
    EXPECT_EQ(tree("!0", true), "r(1)");
    // Only the first expression counts; what follows it is dropped without an error.
    EXPECT_EQ(tree("1 2", true), "r(1)");
    EXPECT_EQ(tree("'a' + 'b'", true), "s(\"ab\")");
    EXPECT_EQ(tree("1 / 0", true), "ERROR Division by 0.");
    EXPECT_EQ(tree("'abc'.x", true), "ERROR Left hand side must be a real value.");
}

TEST_F(TreeTest, CodeObjectKinds) {
    CCODE empty("", false);
    ASSERT_TRUE(empty.COMPILE());
    EXPECT_EQ(empty.tree.kind, -2);
    EXPECT_EQ(empty.kind, CODE_KIND_PROGRAM);

    // An expression folded down to one constant gets a kind of its own and keeps its result in
    // `value`, whereas `v + 1` still has to be walked.
    CCODE constant("1 + 2 * 3", true);
    ASSERT_TRUE(constant.COMPILE());
    EXPECT_EQ(constant.kind, CODE_KIND_CONSTANT);
    EXPECT_EQ(constant.value.real, 7);

    CCODE variable("v + 1", true);
    ASSERT_TRUE(variable.COMPILE());
    EXPECT_EQ(variable.kind, CODE_KIND_EXPRESSION);

    CCODE twice("a = 1", false);
    ASSERT_TRUE(twice.COMPILE());
    // The refused second COMPILE must not touch the tree of the first, so the dump is taken before
    // it and compared after.
    const std::string firstTree = DUMP_TREE(twice.tree);
    EXPECT_FALSE(twice.COMPILE());
    EXPECT_EQ(message(CODE_ERROR_STRING), "Internal Error: Recompiling compiled code.");
    EXPECT_EQ(DUMP_TREE(twice.tree), firstTree);

    std::string bytes;
    // All 256 byte values, given twice in a row, show that the text comes back byte for byte, zero
    // bytes included.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    CCODE raw(bytes + bytes, false);
    EXPECT_EQ(raw.GETTEXT(), bytes + bytes);
    EXPECT_NE(raw.text, bytes + bytes);  // held scrambled
    EXPECT_EQ(STR_DECRYPT(STR_ENCRYPT(bytes)), bytes);
    // A zero byte stays zero, so the held text can contain zeros and its length has to come from
    // the string, not from a terminator.
    EXPECT_EQ(STR_ENCRYPT(std::string(1, '\0')), std::string(1, '\0'));
}

TEST_F(TreeTest, FailedCompilationCanBeRetriedAndKeepsNothing) {
    // The text breaks off after the assignment has begun, so nodes could already exist when the
    // error comes; none of them may stay in the tree.
    CCODE code("a = (", false);
    EXPECT_FALSE(code.COMPILE());
    EXPECT_FALSE(code.compiled);
    EXPECT_EQ(message(CODE_ERROR_STRING), "Unexpected symbol in expression.");
    EXPECT_TRUE(code.tree.children.empty());
}

TEST_F(TreeTest, ManyLocalsAreAllLocal) {
    // More names than the classic table of 10,001 held.
    std::string text = "var";
    // The names are separated by blanks alone, as a var statement needs no commas.
    for (int i = 0; i < 10050; ++i) text += " v" + std::to_string(i);
    text += "; v10049 = 3; return v10049";
    EXPECT_EQ(run(text), "real 3");
    CCODE code(text, false);
    ASSERT_TRUE(code.COMPILE());
    EXPECT_EQ(code.tree.children[0].count(), 10050);                // the declaration
    // The second statement is the store; its first child is the target, whose `index` holds the
    // selector.
    EXPECT_EQ(code.tree.children[1].children[0].index, SEL_LOCAL);  // the store of v10049
    self_->variables.CLEAR();
    RVALUE v;
    EXPECT_FALSE(self_->variables.GETVAR(CODE_VARIABLE_FIND("v10049"), 0, v));
}

// Four shapes reach the depth limit in different ways: brackets, a chain of operators, statements
// nested in statements, and dot access. Each must end in a recorded error and not exhaust the
// stack.
TEST_F(TreeTest, DeepNestingFailsCleanly) {
    const std::string parens = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(message(run("a = " + parens)), "Code nested too deeply.");
    std::string chain = "a = 1";
    // No bracket is needed to nest deeply: every `+` takes the whole sum so far as its left
    // operand, so 50,000 terms make a tree about 50,000 levels deep.
    for (int i = 0; i < 50000; ++i) chain += "+1";
    EXPECT_EQ(message(run(chain)), "Code nested too deeply.");
    std::string ifs;
    for (int i = 0; i < 50000; ++i) ifs += "if 1 ";
    EXPECT_EQ(message(run(ifs + "a = 1")), "Code nested too deeply.");
    std::string dots = "a";
    for (int i = 0; i < 50000; ++i) dots += ".a";
    EXPECT_EQ(message(run(dots + " = 1")), "Code nested too deeply.");
    // Moderate depth still works.
    std::string ok = "a = 0";
    for (int i = 0; i < 500; ++i) ok += "+1";
    // There is no return, so the value is that of the assignment: 0 plus 500 ones.
    EXPECT_EQ(run(ok), "real 500");
}

// Name tables.

RVALUE countCalls(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* args);
int g_calls = 0;
RVALUE countCalls(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* args) {
    ++g_calls;
    double sum = 0;
    for (int i = 0; i < 16; ++i) sum += args[i].real;  // unused slots are real 0
    // One number shows both the arguments and their count: count(1, 2, 3) gives (1 + 2 + 3) * 100
    // + 3 = 603.
    return RVALUE::Real(sum * 100 + argc);
}
RVALUE giveString(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* args) { return RVALUE::String("s" + args[0].str); }

// Ids are handed out from 100000 in the order names are first asked for, and names differ by case.
// Asking for the name of an id outside the tables gives a placeholder text, not an error.
TEST_F(TreeTest, VariableNames) {
    EXPECT_EQ(CODE_VARIABLE_FIND("first"), 100000);
    EXPECT_EQ(CODE_VARIABLE_FIND("second"), 100001);
    EXPECT_EQ(CODE_VARIABLE_FIND("first"), 100000);
    EXPECT_NE(CODE_VARIABLE_FIND("Score"), CODE_VARIABLE_FIND("score"));
    EXPECT_EQ(VARIABLE_GETNAME(99999), "<unknown variable>");
    EXPECT_EQ(VARIABLE_GETNAME(100000 + VARNUMB()), "<unknown variable>");
    EXPECT_EQ(CODE_VARIABLE_FIND_NAME(100001), "second");
    EXPECT_EQ(CODE_VARIABLE_FIND_NAME(5), "<unknown built-in variable>");
}

TEST_F(TreeTest, BuiltinFunctions) {
    // An argument count of -1 accepts any number up to 16; any other count must match exactly. Ids
    // follow the order of adding, so count is 0 and two is 1.
    FUNCTION_ADD("count", countCalls, -1);
    FUNCTION_ADD("two", countCalls, 2);
    FUNCTION_ADD("str", giveString, 1);
    FUNCTION_ADD("two", giveString, 1);  // duplicate: the first entry wins
    // Names are cut to 64 characters when added but not when looked up, so this function answers
    // to the 64 letters alone and its full name is unknown.
    FUNCTION_ADD(std::string(64, 'n') + "tail", countCalls, 0);
    g_calls = 0;

    EXPECT_EQ(run("count()"), "real 0");
    EXPECT_EQ(run("count(1, 2, 3)"), "real 603");
    EXPECT_EQ(run("two(1, 2)"), "real 302");
    EXPECT_EQ(run("a = str('x')"), "string sx");
    // One trailing comma is allowed and adds no argument: the sum 1 and the count 1 give 101.
    EXPECT_EQ(run("count(1,)"), "real 101");
    EXPECT_EQ(run("count (1)"), "real 101");
    EXPECT_EQ(run(std::string(64, 'n') + "()"), "real 0");
    EXPECT_EQ(message(run(std::string(64, 'n') + "tail()")),
              "Unknown function or script: " + std::string(64, 'n') + "tail :: CreateFunctionToken");
    // A long name is named whole.
    EXPECT_EQ(message(run(std::string(300, 'z') + "()")),
              "Unknown function or script: " + std::string(300, 'z') + " :: CreateFunctionToken");
    EXPECT_EQ(message(run("two(1, 2, 3)")), "Wrong number of arguments to function or script.");
    EXPECT_EQ(message(run("count(1 2)")), "Symbol , or ) expected.");
    EXPECT_EQ(message(run("count(1,")), "Symbol ) expected.");
    EXPECT_EQ(message(run("count(,)")), "Unexpected symbol in expression.");
    // Reading a member of a call's value is allowed. count() gives 0, which selects the instances
    // of object 0, here the fixture's instance, and that one has no x. As the target of a store
    // the same form does not compile.
    EXPECT_EQ(message(run("a = count().x")), "Unknown variable x");
    EXPECT_EQ(message(run("count().x = 1")), "Unexpected symbol in expression.");

    std::string sixteen = "count(1", seventeen;
    for (int i = 2; i <= 16; ++i) sixteen += ",1";
    // The copy is taken before the closing bracket is added, so it can carry one argument more.
    // Sixteen ones give 16 * 100 + 16 = 1616.
    seventeen = sixteen + ",1)";
    sixteen += ")";
    EXPECT_EQ(run(sixteen), "real 1616");
    EXPECT_EQ(message(run(seventeen)), "Wrong number of arguments to function or script.");

    // No short-circuit: the call on the right runs although the left is false.
    g_calls = 0;
    EXPECT_EQ(run("a = 0 && count()"), "real 0");
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(run("a = 1 || count()"), "real 1");
    EXPECT_EQ(g_calls, 2);

    EXPECT_EQ(FUNCTION_GETARGUMENTS(1), 2);
    // -100 marks an id that belongs to no function, while an id in the script range from 100000 on
    // gives -1, any number of arguments.
    EXPECT_EQ(FUNCTION_GETARGUMENTS(-1), -100);
    EXPECT_EQ(FUNCTION_GETARGUMENTS(THE_NUMB()), -100);
    EXPECT_EQ(FUNCTION_GETARGUMENTS(100003), -1);
}

// A name is looked for among scripts, then extension functions, then built-ins. The id tells which
// one was found: 100000 plus the script's index, 500000 plus the extension function's, or the
// plain index of a built-in.
TEST_F(TreeTest, ScriptsAndExtensionsHideBuiltins) {
    FUNCTION_ADD("shared", countCalls, -1);
    FUNCTION_ADD("ext_only", countCalls, -1);
    int32_t id = 0;
    ASSERT_TRUE(CODE_FUNCTION_FIND("shared", id));
    EXPECT_EQ(id, 0);

    // This hook knows `shared` as well, so the id 100007 found for it further down shows that
    // scripts come before extensions.
    ZDR_HOST().extensionFunctionGetId = [](const std::string& n) { return n == "shared" || n == "ext_only" ? 4 : -1; };
    ZDR_HOST().extensionFunctionGetArguments = [](int32_t) { return 1; };
    ASSERT_TRUE(CODE_FUNCTION_FIND("ext_only", id));
    EXPECT_EQ(id, 500004);
    EXPECT_EQ(FUNCTION_GETARGUMENTS(500004), 1);

    std::vector<int32_t> scriptArgs;
    ZDR_HOST().scriptFind = [](const std::string& n) { return n == "shared" ? 7 : -1; };
    ZDR_HOST().scriptPerform = [&](int32_t index, CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* args, RVALUE& result) {
        scriptArgs = {index, argc, static_cast<int32_t>(args[0].real)};
        if (args[0].real < 0) {
            // A script that fails records its error and returns false; the calling code then stops
            // with that same error.
            CODE_REPORT_ERROR(nullptr, 0, "script failed");
            return false;
        }
        result = RVALUE::Real(42);
        return true;
    };
    ASSERT_TRUE(CODE_FUNCTION_FIND("shared", id));
    EXPECT_EQ(id, 100007);
    std::string sixteen = "shared(1", seventeen;
    for (int i = 2; i <= 16; ++i) sixteen += ",1";
    seventeen = sixteen + ",1)";
    EXPECT_EQ(run(sixteen + ")"), "real 42");
    EXPECT_EQ(scriptArgs[1], 16);
    EXPECT_EQ(message(run(seventeen)), "Wrong number of arguments to function or script.");
    EXPECT_EQ(run("shared(5, 6)"), "real 42");
    EXPECT_EQ(scriptArgs, (std::vector<int32_t>{7, 2, 5}));
    EXPECT_EQ(message(run("shared(-1)")), "script failed");

    // A call with an impossible id is ignored and logged.
    CCODE code("shared(1)", false);
    ASSERT_TRUE(code.COMPILE());
    // The only statement is the call itself, so its id can be replaced in the finished tree. The 9
    // put into the result beforehand shows that the skipped call stores nothing.
    code.tree.children[0].id = -3;
    RVALUE result = RVALUE::Real(9);
    EXPECT_TRUE(EXECUTEIT(self_.get(), self_.get(), &code, result));
    EXPECT_EQ(result.real, 9);
}

// Names in any number, past the room the tables make at start: a function's
// name finds its first entry, a constant's its last, a name cut to 64
// characters only its cut form.
TEST_F(TreeTest, NameTablesInAnyNumber) {
    const int32_t first = THE_NUMB();
    // Each name is added twice, 3000 entries apart. For k = 7 the function is found at first + 7,
    // its earlier entry, while the constant gives 3007, its later value.
    for (int k = 0; k < 6000; ++k) FUNCTION_ADD("probe_fn" + std::to_string(k % 3000), countCalls, -1);
    for (int k = 0; k < 6000; ++k) ADDREALCONSTANT("probe_c" + std::to_string(k % 3000), k);
    int32_t id = 0;
    RVALUE v;
    for (int k = 0; k < 3000; k += 7) {
        ASSERT_TRUE(CODE_FUNCTION_FIND("probe_fn" + std::to_string(k), id)) << k;
        EXPECT_EQ(id, first + k);
        ASSERT_TRUE(CODE_CONSTANT_FIND("probe_c" + std::to_string(k), v)) << k;
        EXPECT_EQ(v.real, 3000 + k);
    }
    EXPECT_FALSE(CODE_FUNCTION_FIND("probe_fn3000", id));
    EXPECT_FALSE(CODE_CONSTANT_FIND("probe_c3000", v));
    const std::string longName(70, 'n');
    FUNCTION_ADD(longName, countCalls, -1);
    EXPECT_FALSE(CODE_FUNCTION_FIND(longName, id));
    ASSERT_TRUE(CODE_FUNCTION_FIND(longName.substr(0, 64), id));
    EXPECT_EQ(id, THE_NUMB() - 1);
}

// Functions added after a look-up are found too, and a name added again
// still finds its first entry.
TEST_F(TreeTest, FunctionsAddedAfterALookUp) {
    FUNCTION_ADD("early", countCalls, -1);
    int32_t id = -1;
    ASSERT_TRUE(CODE_FUNCTION_FIND("early", id));
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(CODE_FUNCTION_FIND("late", id));
    FUNCTION_ADD("late", countCalls, -1);
    FUNCTION_ADD("early", countCalls, -1);
    ASSERT_TRUE(CODE_FUNCTION_FIND("late", id));
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(CODE_FUNCTION_FIND("early", id));
    EXPECT_EQ(id, 0);
    // Nothing remembered from earlier look-ups may outlive the reset: `early` has to be gone, and
    // `late`, which was 1, becomes 0 as the first entry of the emptied table.
    RESET_FUNCTION_TABLE();
    EXPECT_FALSE(CODE_FUNCTION_FIND("early", id));
    FUNCTION_ADD("late", countCalls, -1);
    ASSERT_TRUE(CODE_FUNCTION_FIND("late", id));
    EXPECT_EQ(id, 0);
}

// Constants.

TEST_F(TreeTest, BuiltinConstants) {
    EXPECT_EQ(CONST_NUMB(), 301);
    RVALUE v;
    ASSERT_TRUE(CODE_CONSTANT_FIND("vk_enter", v));
    EXPECT_EQ(v.real, 95);
    ASSERT_TRUE(CODE_CONSTANT_FIND("vk_return", v));
    EXPECT_EQ(v.real, 13);
    ASSERT_TRUE(CODE_CONSTANT_FIND("ev_joystick2_button8", v));
    EXPECT_EQ(v.real, 43);
    ASSERT_TRUE(CODE_CONSTANT_FIND("ev_user15", v));
    EXPECT_EQ(v.real, 25);
    ASSERT_TRUE(CODE_CONSTANT_FIND("vk_f12", v));
    EXPECT_EQ(v.real, 123);
    // Constant names differ by case.
    EXPECT_FALSE(CODE_CONSTANT_FIND("C_RED", v));
    EXPECT_EQ(run("return c_red + c_lime"), "real 65535");
}

TEST_F(TreeTest, ResourceNamesAndGameConstants) {
    ZDR_HOST().resourceNameFind = [](const std::string& n, int32_t& index) {
        if (n != "c_red" && n != "obj_ball") return false;
        index = n == "c_red" ? 3 : 4;
        return true;
    };
    EXPECT_EQ(run("return c_red"), "real 3");  // resource names before constants
    EXPECT_EQ(run("obj_ball = 1"), CODE_ERROR_STRING);
    // A resource name compiles to its index, a number, so it cannot be the target of an
    // assignment.
    EXPECT_EQ(message(run("obj_ball = 1")), "Variable name expected.");
    // Resource names win over constants, so the hook has to go before c_red can show its new value
    // below.
    ZDR_HOST().resourceNameFind = nullptr;

    FUNCTION_ADD("count", countCalls, -1);
    g_calls = 0;
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    std::vector<std::string> shown;
    kxplat::SetDialogLogSink([&](const std::string& line) { shown.push_back(line); });
    RunnerLog::Instance().OpenInMemory();
    // The definitions are worked through in order: blanks and tabs around a name are cut off,
    // `9lives` is no valid name and is passed over without a message, and `broken` shows one
    // dialog and stays undefined. The call still returns true. `made` already sees the new c_red:
    // count(2) gives 201, plus 1 makes 202.
    EXPECT_TRUE(CODE_CONSTANT_PREPARE({{"  c_red\t", "1"},
                                       {"9lives", "2"},
                                       {"broken", "1 +"},
                                       {"made", "count(2) + c_red"},
                                       {"text", "'ab' + 'c'"}}));
    RunnerLog::Instance().Close();
    // The sink refers to the local `shown`, so it must be removed before the test ends.
    kxplat::SetDialogLogSink(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Value for constant broken  is not valid."), std::string::npos) << shown[0];
    // The invalid value is shown, not logged; the log holds only the
    // compile error that the value's code recorded.
    const std::string logged = RunnerLog::Instance().Text();
    EXPECT_EQ(logged.find("Value for constant"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Unexpected symbol in expression. IN : Code_Report_Error"), std::string::npos) << logged;
    EXPECT_EQ(g_calls, 1);  // ran once, at definition
    EXPECT_EQ(run("return c_red"), "real 1");
    EXPECT_EQ(run("return made"), "real 202");
    EXPECT_EQ(run("return text"), "string abc");
    EXPECT_EQ(CODE_VARIABLE_FIND("broken"), CODE_VARIABLE_FIND("broken"));
    RVALUE v;
    EXPECT_FALSE(CODE_CONSTANT_FIND("broken", v));
    EXPECT_FALSE(CODE_CONSTANT_FIND("9lives", v));
    EXPECT_TRUE(CHECKCONSTNAME("_a9"));
    EXPECT_FALSE(CHECKCONSTNAME("a-b"));
    EXPECT_FALSE(CHECKCONSTNAME(""));
}

}  // namespace
}  // namespace tarvo::test
