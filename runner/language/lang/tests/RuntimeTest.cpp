// Variable lists, variable access through selectors, built-in variables, the
// interpreter's stores, and error reporting.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LangTestSupport.h"
#include "lang/Errors.h"
#include "core/RunnerLog.h"
#include "core/Stream.h"
#include "core/ZdrHost.h"
#include "values/VariableList.h"

namespace tarvo::test {
namespace {

bool g_variableErrors = false;

RVALUE R(double v) { return RVALUE::Real(v); }

// Variable lists.

TEST(VariableList, ElementsGrowAndMiss) {
    CVARIABLELIST list;
    RVALUE v;
    list.SETVAR(100000, 5, R(7));
    ASSERT_TRUE(list.GETVAR(100000, 0, v));
    EXPECT_EQ(v.real, 0);
    ASSERT_TRUE(list.GETVAR(100000, 3, v));
    EXPECT_EQ(v.real, 0);
    ASSERT_TRUE(list.GETVAR(100000, 5, v));
    EXPECT_EQ(v.real, 7);
    v = R(-1);
    EXPECT_FALSE(list.GETVAR(100000, 6, v));
    EXPECT_EQ(v.real, -1);  // untouched on a miss
    EXPECT_FALSE(list.GETVAR(100000, 32000, v));
    list.SETVAR(100000, 32001, RVALUE::String("r1"));
    ASSERT_TRUE(list.GETVAR(100000, 32000, v));
    EXPECT_EQ(v.real, 0);
    ASSERT_TRUE(list.GETVAR(100000, 32001, v));
    EXPECT_EQ(v.str, "r1");
    EXPECT_FALSE(list.GETVAR(100001, 0, v));
    list.SETVAR(100000, -4, R(1));  // a negative index stores nothing
    EXPECT_FALSE(list.GETVAR(100000, -4, v));

    list.INIT(100000);
    ASSERT_TRUE(list.GETVAR(100000, 5, v));
    EXPECT_EQ(v.real, 7);
    EXPECT_EQ(list.count(), 1);
}

// A row of plain numbers is kept as numbers alone until an element that is
// not one arrives; every element keeps its value through the change, a
// saved row reads the same bytes either way (each element a value of kind,
// real and string) and a loaded row of numbers is kept as numbers again.
TEST(VariableList, RowsOfNumbersAndOfValues) {
    CVARIABLELIST list;
    list.SETVAR(100000, 2, R(5));
    list.SETVAR(100000, 4, R(-1.5));
    ASSERT_EQ(list.entries()[0].rows.size(), 1u);
    EXPECT_FALSE(list.entries()[0].rows[0].general);
    RVALUE withString = R(3);
    withString.str = "s";  // a real with a string part is not a plain number
    list.SETVAR(100000, 6, withString);
    EXPECT_TRUE(list.entries()[0].rows[0].general);
    list.SETVAR(100000, 3, RVALUE::String("t"));
    const struct {
        int32_t index;
        int32_t kind;
        double real;
        const char* str;
    } expected[] = {{1, VALUE_REAL, 0, ""}, {2, VALUE_REAL, 5, ""},  {3, VALUE_STRING, 0, "t"},
                    {4, VALUE_REAL, -1.5, ""}, {5, VALUE_REAL, 0, ""}, {6, VALUE_REAL, 3, "s"}};
    for (const auto& e : expected) {
        RVALUE v = RVALUE::String("old");
        ASSERT_TRUE(list.GETVAR(100000, e.index, v)) << e.index;
        EXPECT_EQ(v.kind, e.kind) << e.index;
        EXPECT_EQ(v.real, e.real) << e.index;
        EXPECT_EQ(v.str, e.str) << e.index;
    }

    // The bytes of a row of numbers: count, then kind 0, the real, an empty string.
    CVARIABLELIST numbers;
    numbers.SETVAR(100001, 1, R(2));
    std::string bytes;
    numbers.SAVETOBYTES(bytes);
    std::string row;
    auto word = [&row](uint32_t w) { row.append(reinterpret_cast<const char*>(&w), 4); };
    auto real = [&row](double r) { row.append(reinterpret_cast<const char*>(&r), 8); };
    word(1);  // one row
    word(2);  // of two elements
    word(VALUE_REAL), real(0), word(0);
    word(VALUE_REAL), real(2), word(0);
    ASSERT_GE(bytes.size(), row.size());
    EXPECT_EQ(bytes.substr(bytes.size() - row.size()), row);
    // The same elements stored as values (a string in between, then the
    // number again) give the same bytes.
    CVARIABLELIST values;
    values.SETVAR(100001, 1, RVALUE::String("x"));
    values.SETVAR(100001, 1, R(2));
    std::string valueBytes;
    values.SAVETOBYTES(valueBytes);
    EXPECT_TRUE(values.entries()[0].rows[0].general);
    EXPECT_EQ(valueBytes, bytes);

    CVARIABLELIST loaded;
    size_t used = 0;
    ASSERT_TRUE(loaded.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(valueBytes.data()), valueBytes.size(), used));
    EXPECT_FALSE(loaded.entries()[0].rows[0].general);
    RVALUE v;
    ASSERT_TRUE(loaded.GETVAR(100001, 1, v));
    EXPECT_EQ(v.real, 2);
    std::string mixed;
    list.SAVETOBYTES(mixed);
    ASSERT_TRUE(loaded.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(mixed.data()), mixed.size(), used));
    EXPECT_TRUE(loaded.entries()[0].rows[0].general);
    ASSERT_TRUE(loaded.GETVAR(100000, 6, v));
    EXPECT_EQ(v.str, "s");

    // An element asked for as a value: the row becomes values, nothing moves.
    RVALUE* element = numbers.PEEK(100001, 1);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->real, 2);
    EXPECT_TRUE(numbers.entries()[0].rows[0].general);
    EXPECT_EQ(numbers.PEEK(100001, 2), nullptr);
}

TEST(VariableList, AssignIsADeepCopy) {
    CVARIABLELIST a, b;
    a.SETVAR(100000, 3, R(1));
    b.ASSIGN(a);
    b.SETVAR(100000, 3, R(2));
    a.SETVAR(100001, 0, R(3));
    RVALUE v;
    ASSERT_TRUE(a.GETVAR(100000, 3, v));
    EXPECT_EQ(v.real, 1);
    EXPECT_FALSE(b.GETVAR(100001, 0, v));
}

TEST(VariableList, SaveAndLoad) {
    CVARIABLELIST list;
    RVALUE mixed = R(2.5);
    mixed.str = "kept";  // the string part of a real survives
    list.SETVAR(100003, 0, mixed);
    list.SETVAR(100001, 0, RVALUE::String("text"));
    list.SETVAR(100001, 64002, R(9));  // rows 0 and 1 stay empty
    std::string bytes;
    list.SAVETOBYTES(bytes);

    CVARIABLELIST loaded;
    size_t used = 0;
    ASSERT_TRUE(loaded.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), used));
    EXPECT_EQ(used, bytes.size());
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.entries()[0].id, 100003);
    EXPECT_EQ(loaded.entries()[0].value.str, "kept");
    EXPECT_EQ(loaded.entries()[1].rows.size(), 3u);
    EXPECT_EQ(loaded.entries()[1].rows[0].size(), 0u);
    EXPECT_EQ(loaded.entries()[1].rows[2].size(), 3u);
    std::string again;
    loaded.SAVETOBYTES(again);
    EXPECT_EQ(again, bytes);

    // Another version: empty, only the version read.
    std::string other = bytes;
    other[0] = 1;
    ASSERT_TRUE(loaded.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(other.data()), other.size(), used));
    EXPECT_EQ(used, 4u);
    EXPECT_EQ(loaded.count(), 0);
}

TEST(VariableList, DamagedStreamsAreRefused) {
    CVARIABLELIST list;
    list.SETVAR(100000, 40, RVALUE::String("abc"));
    std::string bytes;
    list.SAVETOBYTES(bytes);
    auto load = [](const std::string& b) {
        CVARIABLELIST l;
        l.SETVAR(5, 0, R(1));
        size_t used = 0;
        bool ok = l.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(b.data()), b.size(), used);
        EXPECT_TRUE(ok || l.count() == 0);
        return ok;
    };
    auto patchInt = [](std::string b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // Layout: version 0, count 4, id 8, value 12 (kind 12, real 16, string 24: 4+0), rows 28, row length 32.
    EXPECT_TRUE(load(bytes));
    for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(load(bytes.substr(0, cut))) << cut;
    EXPECT_FALSE(load(patchInt(bytes, 4, 0x7FFFFFFF)));   // variable count
    EXPECT_FALSE(load(patchInt(bytes, 28, 0x40000000)));  // row count
    EXPECT_FALSE(load(patchInt(bytes, 32, 0x10000000)));  // row length
    EXPECT_TRUE(load(patchInt(bytes, 4, 0xFFFFFFFF)));    // a negative count reads as none
}

// A value record's kind, real and string are read whatever the kind.
TEST(VariableList, AValueOfAnotherKindLoadsAsStored) {
    CVARIABLELIST list;
    RVALUE stored = RVALUE::String("keep");
    stored.real = 2.5;
    list.SETVAR(100000, 0, stored);
    std::string bytes;
    list.SAVETOBYTES(bytes);
    bytes[12] = 2;  // the value's kind
    CVARIABLELIST loaded;
    size_t used = 0;
    ASSERT_TRUE(loaded.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), used));
    EXPECT_EQ(used, bytes.size());
    RVALUE v;
    ASSERT_TRUE(loaded.GETVAR(100000, 0, v));
    EXPECT_EQ(v.kind, 2);
    EXPECT_EQ(v.real, 2.5);
    EXPECT_EQ(v.str, "keep");
}

TEST(VariableList, OnTheRunnersStream) {
    CVARIABLELIST list;
    list.SETVAR(100002, 32005, RVALUE::String("cell"));
    CSTREAM stream;
    stream.WRITEINTEGER(77);
    list.SAVETOSTREAM(stream);
    stream.WRITEINTEGER(88);
    stream.Seek(0);
    EXPECT_EQ(stream.READINTEGER(), 77);
    CVARIABLELIST loaded;
    loaded.LOADFROMSTREAM(stream);
    EXPECT_EQ(stream.READINTEGER(), 88);
    RVALUE v;
    ASSERT_TRUE(loaded.GETVAR(100002, 32005, v));
    EXPECT_EQ(v.str, "cell");

    // A damaged list throws the stream's error and keeps the position.
    CSTREAM damaged;
    damaged.WRITEINTEGER(440);
    damaged.WRITEINTEGER(1000);
    damaged.Seek(0);
    EXPECT_THROW(loaded.LOADFROMSTREAM(damaged), StreamReadError);
    EXPECT_EQ(damaged.Position(), 0u);
    EXPECT_EQ(loaded.count(), 0);
}

// A remembered position gives what PEEK gives: in the list it came from, in
// a list whose variables were made in another order, past the end, and in a
// loaded list where two entries share an id (the newest is the variable).
TEST(VariableList, RememberedPositionsFindWhatPeekFinds) {
    CVARIABLELIST first, other;
    for (int32_t id : {100000, 100001, 100002}) first.SETVAR(id, 0, R(id - 100000));
    for (int32_t id : {100002, 100000}) other.SETVAR(id, 0, R(10 + id - 100000));
    other.SETVAR(100000, 3, R(13));
    uint32_t at = 0xFFFFFFFFu;  // none
    ASSERT_NE(first.PEEK_AT(100002, 0, at), nullptr);
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(first.PEEK_AT(100002, 0, at)->real, 2);
    EXPECT_EQ(other.PEEK_AT(100002, 0, at)->real, 12);  // the other order
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(other.PEEK_AT(100000, 3, at)->real, 13);
    EXPECT_EQ(at, 1u);
    at = 7;
    EXPECT_EQ(first.PEEK_AT(100001, 0, at)->real, 1);
    EXPECT_EQ(other.PEEK_AT(100001, 0, at), nullptr);
    EXPECT_EQ(other.PEEK_AT(100000, 4, at), nullptr);  // an element not stored

    // Two entries with one id, as only a loaded list can have them.
    CVARIABLELIST pair;
    pair.SETVAR(100005, 0, R(1));
    pair.SETVAR(100006, 0, R(2));
    std::string bytes;
    pair.SAVETOBYTES(bytes);
    const std::string six("\xa6\x86\x01\x00", 4), five("\xa5\x86\x01\x00", 4);
    ASSERT_NE(bytes.find(six), std::string::npos);
    bytes.replace(bytes.find(six), 4, five);
    CVARIABLELIST loaded;
    size_t used = 0;
    ASSERT_TRUE(loaded.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), used));
    at = 0;  // the older of the two
    EXPECT_EQ(loaded.PEEK_AT(100005, 0, at)->real, 2);
    EXPECT_EQ(loaded.PEEK(100005, 0)->real, 2);
    CVARIABLELIST copy(loaded);
    at = 0;
    EXPECT_EQ(copy.PEEK_AT(100005, 0, at)->real, 2);
}

// Lists whose variables were made in one order share a layout; another
// order, one more variable, a list emptied or loaded with two entries of
// one id do not; elements stored, copies and loads keep it.
TEST(VariableList, LayoutsFollowTheOrderOfMaking) {
    CVARIABLELIST a, b, c, empty;
    for (int32_t id : {100000, 100001}) a.SETVAR(id, 0, R(1));
    for (int32_t id : {100000, 100001}) b.SETVAR(id, 0, R(2));
    for (int32_t id : {100001, 100000}) c.SETVAR(id, 0, R(3));
    EXPECT_EQ(empty.LAYOUT(), CVARIABLELIST::EMPTY_LAYOUT);
    EXPECT_EQ(a.LAYOUT(), b.LAYOUT());
    EXPECT_NE(a.LAYOUT(), c.LAYOUT());
    EXPECT_NE(a.LAYOUT(), CVARIABLELIST::EMPTY_LAYOUT);
    const uint32_t two = a.LAYOUT();
    a.SETVAR(100000, 7, RVALUE::String("e"));
    a.INIT(100001);
    EXPECT_EQ(a.LAYOUT(), two);
    a.SETVAR(100002, 0, R(4));
    EXPECT_NE(a.LAYOUT(), two);
    b.SETVAR(100002, 0, R(5));
    EXPECT_EQ(a.LAYOUT(), b.LAYOUT());
    CVARIABLELIST copy(a), assigned;
    assigned.ASSIGN(c);
    EXPECT_EQ(copy.LAYOUT(), a.LAYOUT());
    EXPECT_EQ(assigned.LAYOUT(), c.LAYOUT());
    CVARIABLELIST moved(std::move(copy));
    EXPECT_EQ(moved.LAYOUT(), a.LAYOUT());
    b.CLEAR();
    EXPECT_EQ(b.LAYOUT(), CVARIABLELIST::EMPTY_LAYOUT);

    std::string bytes;
    a.SAVETOBYTES(bytes);
    CVARIABLELIST loaded;
    size_t used = 0;
    ASSERT_TRUE(loaded.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), used));
    EXPECT_EQ(loaded.LAYOUT(), a.LAYOUT());
    // Two entries with one id (100001 saved as 100000).
    const std::string one("\xa1\x86\x01\x00", 4), zero("\xa0\x86\x01\x00", 4);
    ASSERT_NE(bytes.find(one), std::string::npos);
    bytes.replace(bytes.find(one), 4, zero);
    ASSERT_TRUE(loaded.LOADFROMBYTES(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), used));
    EXPECT_EQ(loaded.LAYOUT(), CVARIABLELIST::NO_LAYOUT);
    EXPECT_EQ(loaded.PEEK(100000, 0)->real, 1);  // the newer of the two
}

class RuntimeTest : public LangTest {
protected:
    void SetUp() override {
        LangTest::SetUp();
        g_variableErrors = false;
        ZDR_HOST().optionVariableErrors = [] { return g_variableErrors; };
    }
    void TearDown() override {
        ::unsetenv("KX_DIALOG_ANSWER");
        LangTest::TearDown();
    }
    CINSTANCE* addInstance(int32_t id, int32_t object) {
        extra_.push_back(std::make_unique<CINSTANCE>(0.0, 0.0, id, object));
        room_.ADD(extra_.back().get());
        return extra_.back().get();
    }
    // Runs a case: its value, or an error whose message holds `expected`.
    void expectOutcome(const char* code, const char* expected) {
        SCOPED_TRACE(code);
        const std::string got = run(code);
        if (got.rfind("real ", 0) == 0 || got.rfind("string ", 0) == 0)
            EXPECT_EQ(got, expected);
        else
            EXPECT_NE(message(got).find(expected), std::string::npos) << message(got);
    }
    // expectOutcome for each of a table of cases.
    struct Outcome {
        const char* code;
        const char* expected;
    };
    void expectOutcomes(std::initializer_list<Outcome> cases) {
        for (const Outcome& c : cases) expectOutcome(c.code, c.expected);
    }
    double userVar(CINSTANCE* i, const std::string& name) {
        RVALUE v = R(-999);
        i->variables.GETVAR(CODE_VARIABLE_FIND(name), 0, v);
        return v.real;
    }
    std::vector<std::unique_ptr<CINSTANCE>> extra_;
};

TEST_F(RuntimeTest, OptionForUnsetVariables) {
    CVARIABLELIST list;
    RVALUE v = RVALUE::String("s");
    g_variableErrors = true;
    EXPECT_FALSE(list.GETVAR(100000, 0, v));  // the list itself knows no game options
    ASSERT_TRUE(VARIABLE_LIST_GETVAR(list, 100000, 0, v));
    EXPECT_EQ(v.kind, VALUE_REAL);
    EXPECT_EQ(v.real, 0);
    EXPECT_EQ(v.str, "s");
    EXPECT_EQ(run("return zz + 1"), "real 1");
    EXPECT_EQ(run("return noone.x"), "real 0");
    EXPECT_EQ(run("noone.q += 4"), "real 0");  // read fails: nothing stored, no error
    // A compound assignment reads its target as a read does: a missing
    // variable of a list is 0 and the sum is stored; a local before the
    // execution's first local store has no list to be read from, so nothing
    // is stored.
    EXPECT_EQ(run("zq += 1; zq += 1; return zq"), "real 2");
    EXPECT_EQ(run("var q; q += 1; q[3] += 1; return q + q[3]"), "real 0");
    EXPECT_EQ(run("var q, r; r = 1; q += 1; q[3] += 1; return q + q[3]"), "real 2");
    g_variableErrors = false;
    EXPECT_EQ(message(run("return zz")), "Unknown variable zz");
    // The name is reported whole, however long.
    const std::string longName(300, 'q');
    EXPECT_EQ(message(run("return " + longName)), "Unknown variable " + longName);
}

TEST_F(RuntimeTest, SelectorsSkipMarkedInstances) {
    CINSTANCE* b = addInstance(100002, 1);
    CINSTANCE* c = addInstance(100003, 1);
    self_->marked = true;
    EXPECT_EQ(run("all.v = 3; return all.v"), "real 3");
    EXPECT_EQ(userVar(self_.get(), "v"), -999);
    EXPECT_EQ(userVar(b, "v"), 3);
    EXPECT_EQ(userVar(c, "v"), 3);
    self_->marked = false;

    EXPECT_EQ(run("(1).w = 4; with 1 n = 1; return (1).w"), "real 4");
    EXPECT_EQ(userVar(b, "n"), 1);
    EXPECT_EQ(userVar(self_.get(), "w"), -999);
    EXPECT_EQ(message(run("return (2).w")), "Unknown variable w");
    EXPECT_EQ(run("(100009).w = 1; return 5"), "real 5");
    EXPECT_EQ(message(run("return (100009).w")), "Unknown variable w");
    EXPECT_EQ(run("(100003).k = 8; return (100003).k"), "real 8");
    c->marked = true;
    EXPECT_EQ(message(run("return (100003).k")), "Unknown variable k");
    EXPECT_EQ(run("with 100003 k = 1; return 2"), "real 2");
    EXPECT_EQ(userVar(c, "k"), 8);
}

TEST_F(RuntimeTest, InstancesReachedByTheirIds) {
    // Enough instances for the list's index to grow; each reached by id
    // through a local array, by dot access (both forms of the walk: plain
    // numbers and strings) and in a with block.
    for (int32_t k = 0; k < 40; ++k) addInstance(100010 + k, 1);
    EXPECT_EQ(run("var a, i, s; for (i = 0; i < 40; i += 1) a[i] = 100010 + i;"
                  "for (i = 0; i < 40; i += 1) { a[i].v = i; a[i].v += 1; with (a[i]) { w = v * 2; t = 'x' } }"
                  "s = 0; for (i = 0; i < 40; i += 1) { a[i].v -= a[i].w; s += a[i].v; (a[i]).t += 'y' }"
                  "return s"),
              "real -820");
    EXPECT_EQ(run("return (100049).t"), "string xy");
    EXPECT_EQ(run("return (100049).w"), "real 80");
    EXPECT_EQ(run("(100011).e[3] = 4; (100011).e[3] *= 2; return (100011).e[3]"), "real 8");
    EXPECT_EQ(message(run("return (100050).v")), "Unknown variable v");
    EXPECT_EQ(run("(100050).v = 1; with 100050 v = 2; return 3"), "real 3");
    // A with's selector: a rounded id, and the errors of a string and a
    // missing element.
    EXPECT_EQ(run("var a; a[0] = 100011.6; with (a[0]) n = 2; return (100012).n"), "real 2");
    EXPECT_EQ(message(run("var a; a[0] = 'x'; with (a[0]) n = 1; return 0")), "Object id expected");
    EXPECT_EQ(message(run("var a; a[0] = 1; with (a[3]) n = 1; return 0")),
              "Unknown variable a or array index out of bounds");

    // An instance added after a look-up, one removed, one whose id changed.
    CINSTANCE* late = addInstance(100050, 1);
    EXPECT_EQ(run("(100050).v = 1; (100050).v += 1; with 100050 v *= 5; return (100050).v"), "real 10");
    room_.REMOVE(late);
    EXPECT_EQ(message(run("return (100050).v")), "Unknown variable v");
    EXPECT_EQ(run("with 100050 v = 0; (100050).v = 0; return 1"), "real 1");
    room_.ADD(late);
    EXPECT_EQ(run("return (100050).v"), "real 10");

    // As when an instance changes object: the new one takes the old one's id
    // and the old one is marked; dot access reaches the new one, a with on
    // the id the first in the list (the marked one: nothing).
    CINSTANCE* changed = room_.GET(5);
    CINSTANCE* fresh = addInstance(100099, 2);
    fresh->ASSIGN(*changed);
    changed->marked = true;
    EXPECT_EQ(run("(100014).v = 7; with 100014 v = 8; return (100014).v + (100014).w"), "real 17");
    EXPECT_EQ(userVar(fresh, "v"), 7);
    EXPECT_EQ(userVar(changed, "v"), -5);
    EXPECT_EQ(message(run("return (100099).v")), "Unknown variable v");
}

// An instance changed into another object leaves its marked predecessor,
// with the same id, where the last look-up by that id found it: a read
// passes over it to the new instance, a write takes it and stores nothing.
TEST_F(RuntimeTest, AReadByIdPassesOverTheMarkedInstanceFoundLast) {
    CINSTANCE* old = addInstance(100007, 1);
    EXPECT_EQ(run("(100007).v = 3; return (100007).v"), "real 3");
    CINSTANCE* fresh = addInstance(100098, 2);
    fresh->ASSIGN(*old);
    old->marked = true;
    EXPECT_EQ(run("return (100007).v"), "real 3");
    EXPECT_EQ(run("(100007).v += 2; return (100007).v"), "real 5");
    EXPECT_EQ(userVar(fresh, "v"), 5);
    EXPECT_EQ(userVar(old, "v"), 3);
}

TEST_F(RuntimeTest, DescendantsThroughTheObjectHook) {
    CINSTANCE* child = addInstance(100002, 2);
    addInstance(100003, 3);
    ZDR_HOST().objectIsDescendant = [](int32_t object, int32_t ancestor) {
        return object == ancestor || (object == 2 && ancestor == 1);
    };
    EXPECT_EQ(run("with 1 n = 1; (1).m = 6; return (2).m"), "real 6");
    EXPECT_EQ(userVar(child, "n"), 1);
}

// One variable node reaching the variables of instances that made them in
// different orders, and an instance that lacks one.
TEST_F(RuntimeTest, InstanceVariablesMadeInAnyOrder) {
    CINSTANCE* b = addInstance(100002, 1);
    CINSTANCE* c = addInstance(100003, 1);
    CINSTANCE* d = addInstance(100004, 1);
    EXPECT_EQ(run("with 100002 { p = 1; q = 2 } with 100003 { q = 3; p = 4; r = 0 } with 100004 { r = 1; q = 5; p = 6 }"
                  "return 0"),
              "real 0");
    EXPECT_EQ(run("global.s = 0; with 1 { p += q * 10; global.s += p } return global.s"), "real 111");
    EXPECT_EQ(userVar(b, "p"), 21);
    EXPECT_EQ(userVar(c, "p"), 34);
    EXPECT_EQ(userVar(d, "p"), 56);
    // The first (b) lacks it: the error ends the with there.
    EXPECT_EQ(message(run("with 1 { r += 1 } return 0")), "Unknown variable r");
    EXPECT_EQ(userVar(c, "r"), 0);
    EXPECT_EQ(userVar(d, "r"), 1);
    EXPECT_EQ(run("with 100004 { r += 1 } with 100003 { r += 1 } return (100004).r * 10 + (100003).r"), "real 21");
}

// One node over instances of one order of making, one of which makes a
// variable more midway, and one made in another order.
TEST_F(RuntimeTest, InstanceVariablesWhoseOrderChanges) {
    CINSTANCE* b = addInstance(100002, 2);
    addInstance(100003, 2);
    EXPECT_EQ(run("with 2 { p = 1; q = 2 } (100003).p = 3; return 0"), "real 0");
    EXPECT_EQ(run("with 2 { if (p == 3) z = 1; q += p } with 2 q += p; return (100002).q * 100 + (100003).q"),
              "real 408");
    addInstance(100004, 2);
    EXPECT_EQ(run("with 100004 { q = 7; p = 8 } return 0"), "real 0");
    EXPECT_EQ(run("with 2 q += p; return (100002).q * 10000 + (100003).q * 100 + (100004).q"), "real 51115");
    EXPECT_EQ(userVar(b, "z"), -999);
}

// Arrays of numbers with strings arriving among them, compound assignments
// on elements, both indices, rounded indices and the index errors, through
// locals and instance variables (the plain-number walk and the general one).
TEST_F(RuntimeTest, ArraysOfNumbersAndStrings) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"var a, i, s; for (i = 0; i < 5; i += 1) a[i] = i * 3; a[2] = 'x'; s = 0;"
         "for (i = 0; i < 5; i += 1) if (i != 2) s += a[i]; return s",
         "real 24"},
        {"var a; a[1] = 2; a[3] = 'x'; a[1] += 5; return a[1] * 10 + a[2]", "real 70"},
        {"var a; a[1] = 2; a[3] = 'x'; a[3] += 'y'; return a[3]", "string xy"},
        {"e1[4] = 1; e1[2] += 3; e1[4] *= e1[2]; return e1[4] + e1", "real 3"},
        {"e2[1] = 'p'; e2[1] = 6; e2[2] = e2[1] / 4; return e2[2]", "real 1.5"},
        {"var a; a[0, 3] = 4; a[3] += 1; return a[3]", "real 5"},
        {"var a; a[2, 1] = 5; a[2, 1] -= 1; return a[2, 1] + a[2, 0]", "real 4"},
        {"var a; a[2, 1] = 5; return a[1, 0]", "Unknown variable a or array index out of bounds"},
        {"var a; a[1.5] = 7; a[2.5] += 1; return a[2]", "real 8"},
        {"var a; a[1] = 1; return a[2]", "Unknown variable a or array index out of bounds"},
        {"var a; a[1] = 1; return a[-1]", "Negative array index"},
        {"var a; a[1] = 1; return a[32000]", "Array index >= 32000"},
        {"var a; a[1] = 1; return a['1']", "Wrong type of array index"},
        {"var a; a[1] = 2; a[1] /= 0; return 0", "Division by 0."},
        {"var a, b; a[1] = 2; b = a; return b", "real 0"},
        {"var a, b; a[1] = 2; b = a; return b[1]", "Unknown variable b or array index out of bounds"},
    };
    for (const auto& c : cases) expectOutcome(c.code, c.expected);
}

// Elements of a local array read through a local index, and elements stored
// where none was: every index, row and element the read in place does not
// take gives what the general walk gives.
TEST_F(RuntimeTest, LocalElementsByALocalIndex) {
    expectOutcomes({
        {"var a, i, s; for (i = 1; i < 4; i += 1) a[i] = i * 2; s = 0;"
         "for (i = 0; i < 4; i += 1) s += a[i] * 10; return s",
         "real 120"},
        {"var a, i; i = 5; a[i] = 7; i = 3; return a[i] * 10 + a[5]", "real 7"},
        {"var a, i; a = 4; a[1] = 6; i = 0; return a[i] * 10 + a[1]", "real 46"},
        {"var a, i, s; a[1] = 1; a[2] = 2; a[3] = 3; i = 2.5; s = a[i]; i = 1.5; return s * 10 + a[i]", "real 22"},
        {"var a, i; a[1] = 1; i = 2; return a[i]", "Unknown variable a or array index out of bounds"},
        {"var a, i; a[1] = 1; i = -1; return a[i]", "Negative array index"},
        {"var a, i; a[1] = 1; i = 32000; return a[i]", "Array index >= 32000"},
        {"var a, i; a[1] = 1; i = '1'; return a[i]", "Wrong type of array index"},
        {"var a, i; a[1] = 1; a[2] = 'x'; i = 2; return a[i]", "string x"},
        {"var a, i; a[1] = 1; a[2] = 'x'; i = 1; return a[i] + 1", "real 2"},
        {"var a, i; a[1] = 1; return a[i]", "Unknown variable i"},
        {"var a, i; i = 1; return a[i]", "Unknown variable a or array index out of bounds"},
        {"var a, i; i = 2; a[i, 1] = 5; return a[i, 1] + a[i, 0]", "real 5"},
        {"var a, i; a[1] = 1; i = 3; a[i] += 1; return 0", "Unknown variable a or array index out of bounds"},
        {"var a, i; a[2] = 'x'; a[4] = 3; i = 3; return a[i] + a[4]", "real 3"},
        {"e3[2] = 4; e3[4] = e3[2] + 1; return e3[3] * 100 + e3[4] * 10 + e3[2]", "real 54"},
        {"global.g1[3] = 2; return global.g1[3] + global.g1[1]", "real 2"},
    });
}

// Elements by an index computed from locals and constants (sums,
// differences and products, as nested loops over rows compute them), read,
// stored and compounded, of locals and of instance variables: the index
// rounded half to even, every index out of range or of the wrong type and
// every element not stored as with any other index.
TEST_F(RuntimeTest, ElementsByComputedIndices) {
    expectOutcomes({
        {"var a, i, n, k; a[7] = 3; i = 2; n = 3; k = 1; return a[i * n + k]", "real 3"},
        {"var a, i; a[6] = 5; i = 2.5; return a[i * 2 + 1]", "real 5"},
        {"var a, i; a[6] = 5; a[7] = 9; i = 3.25; return a[i * 2]", "real 5"},
        {"var a, i; a[6] = 5; a[7] = 9; i = 3.75; return a[i * 2]", "Unknown variable a or array index out of bounds"},
        {"var a, i; a[0] = 1; i = 1; return a[i - 2 * i]", "Negative array index"},
        {"var a, i; a[0] = 1; i = 'x'; return a[i * 2]", "Wrong type of arguments to *."},
        {"var a, i; a[0] = 1; i = 'x'; return a[i + 'y']", "Wrong type of array index"},
        {"var a, i; a[0] = 1; i = 8000; return a[i * 4]", "Array index >= 32000"},
        {"var a, i; a[1] = 1; i = 1; return a[i + 1]", "Unknown variable a or array index out of bounds"},
        {"var a, i; a[3] = 'str'; i = 1; return a[i + 2]", "string str"},
        {"var a, i, j; a[4] = 2; i = 1; j = 3; a[i + j] += 5; return a[j + i] * 10 + a[i * j + 1]", "real 77"},
        {"var e, i, j; for (i = 0; i < 3; i += 1) for (j = 0; j < 3; j += 1) e[i * 3 + j] = i * 10 + j;"
         "return e[2 * 3 + 1] * 100 + e[1 * 3 + 2]",
         "real 2112"},
        {"var i, n; b4[5] = 4; i = 2; n = 2; return b4[i * n + 1] + b4[n * 2 + i - 1]", "real 8"},
        {"var i; c4[2] = 1; i = 1; c4[i * 2 + 1] = 6; return c4[3 * i] * 10 + c4[i + i]", "real 61"},
        // Such elements as an operator's operands.
        {"var a, i; a[6] = 5; i = 3.25; return a[i * 2] * 3 + a[i * 2 - 0.5]", "real 20"},
        {"var a, i; a[6] = 5; a[7] = 9; i = 3.75; return a[i * 2] + 1", "Unknown variable a or array index out of bounds"},
        {"var a, i; a[0] = 1; i = 1; return 1 + a[i - 2 * i]", "Negative array index"},
        {"var a, i; a[0] = 1; i = 8000; return a[i * 4] - 1", "Array index >= 32000"},
        {"var a, i; a[3] = 'str'; i = 1; return a[i + 2] + 'y'", "string stry"},
        {"var a, i; a[2] = 'x'; a[4] = 3; i = 3; return a[i + 1] - a[i - 1]", "Wrong type of arguments to -."},
        {"var a, i; a[1] = 1; i = 'x'; return 2 * a[i + 'y']", "Wrong type of array index"},
        // Indices of the form the compiler notes (locals, arguments and whole
        // constants from -1024 to 1023 under one or two levels of operators)
        // that fail, and -0, which the form leaves to the walk.
        {"var a, i; a = 8; a[1] = 1; i = 3; return a[i * -0]", "real 8"},
        {"var a, i; a[1] = 1; i = 3; return a[i / 0 + 1]", "Division by 0."},
        {"var a, i; a[1] = 1; i = 3; return a[i mod 0]", "Modulo by 0."},
        {"var a, i, j; a[1] = 1; i = 'x'; j = 1; return a[j * 1 + i]", "Wrong type of arguments to +."},
        {"var a, i, j; a[1] = 1; i = 1; return a[i + j]", "Unknown variable j"},
        {"var a, i, j; a[2] = 'w'; i = 1; j = 1; return a[(i + j) * 1] + a[i - 1 + j]", "Wrong type of arguments to +."},
    });
    // The same forms read from an array whose element k holds k + 100, so
    // that each value shows the index computed: +, -, *, /, div and mod on
    // either side, the constants at the ends of the form's range and beyond
    // them, fractions rounded half to even, argument variables.
    const std::string filled = "var a, i, j, k; for (k = 0; k < 64; k += 1) a[k] = k + 100; i = 7; j = 3; ";
    for (const Outcome& c : std::initializer_list<Outcome> {
             {"return a[i - j] * 1000 + a[j - i + 10]", "real 104106"},
             {"return a[i * j - 1] + a[i + j * 2] * 1000", "real 113120"},
             {"return a[i div 2 + j mod 2] * 1000 + a[i / 2 - 0.5]", "real 104103"},
             {"return a[(i - j) * (i + j)] * 1000 + a[i mod 4 * j]", "real 140109"},
             {"i = -7; return a[i mod 4 + 5]", "real 102"},
             {"return a[i + 1023 - 1000] * 1000 + a[i - -1]", "real 130108"},
             {"return a[i * 1024 - 7150] * 1000 + a[j + -1025 + 1050]", "real 118128"},
             {"return a[i + 2.4] * 1000 + a[i * 0.5 + 0.5]", "real 109104"},
             {"return a[i / 2 + j] * 1000 + a[j / 2 + 1]", "real 106102"},
             {"argument1 = 2; return a[argument1 * j + i] * 1000 + a[i - argument1]", "real 113105"},
         })
        expectOutcome((filled + c.code).c_str(), c.expected);
}

// Elements of instance variables and globals by one index, read and
// stored: every variable, index, row and element the dense first row does
// not hold gives what the general walk gives. (Each case has names of its
// own: the instance keeps its variables from one case to the next.)
TEST_F(RuntimeTest, InstanceElementsByOneIndex) {
    addInstance(100002, 1);
    expectOutcomes({
        {"for (i1 = 1; i1 < 4; i1 += 1) p1[i1] = i1 * 2; s1 = 0; for (i1 = 0; i1 < 4; i1 += 1) s1 += p1[i1] * 10;"
         "return s1",
         "real 120"},
        {"var k; p2[1] = 5; p2[2] = 6; k = 2; return p2[k] * 10 + p2[1]", "real 65"},
        {"p3[1] = 1; p3[2] = 2; p3[3] = 3; j3 = 1; return p3[j3 + 1] * 10 + p3[j3 * 3]", "real 23"},
        {"p4 = 4; p4[1] = 6; j4 = 0; return p4[j4] * 10 + p4[1]", "real 46"},
        {"p5[1] = 1; p5[2] = 2; j5 = 2.5; s5 = p5[j5]; j5 = 1.5; return s5 * 10 + p5[j5]", "real 22"},
        {"p6 = 9; p6[1] = 1; j6 = 0.5; return p6[j6]", "real 9"},
        {"p7[1] = 1; j7 = 2; return p7[j7]", "Unknown variable p7 or array index out of bounds"},
        {"p8[1] = 1; j8 = -1; return p8[j8]", "Negative array index"},
        {"p9[1] = 1; j9 = 32000; return p9[j9]", "Array index >= 32000"},
        {"q0[1] = 1; j0 = 31999.5; return q0[j0]", "Array index >= 32000"},
        {"q1[1] = 1; j1 = '1'; return q1[j1]", "Wrong type of array index"},
        {"q2[1] = 1; q2[2] = 'x'; j2 = 2; return q2[j2]", "string x"},
        {"q3[1] = 1; q3[2] = 'x'; j3 = 1; return q3[j3] + 1", "real 2"},
        {"j4 = 1; return q4[j4]", "Unknown variable q4"},
        {"j5 = 2; q5[j5, 1] = 5; return q5[j5, 1] + q5[j5, 0]", "real 5"},
        {"q6[1] = 2; q6[2] = 3; j6 = 2; q6[j6] += 4; q6[j6 - 1] *= q6[j6]; return q6[1] * 100 + q6[2]", "real 1407"},
        {"q7[1] = 1; q7[2] = 2; j7 = 2; q7[j7] = 'y'; return q7[j7]", "string y"},
        {"q8[1] = 1; q8[2] = 2; j8 = 2; q8[j8] = 'y'; j8 = 1; q8[j8] += 5; return q8[j8]", "real 6"},
        {"q9[1] = 1; j9 = 3; q9[j9] = 4; return q9[2] * 10 + q9[j9]", "real 4"},
        {"r1[1] = 1; j1 = 3; r1[j1] += 1; return 0", "Unknown variable r1 or array index out of bounds"},
        {"s1[1] = 1; j1 = -1; s1[j1] = 2; return 0", "Negative array index"},
        {"s2[1] = 1; j2 = '1'; s2[j2] = 2; return 0", "Wrong type of array index"},
        {"s3[1] = 1; j3 = 32000; s3[j3] = 2; return 0", "Array index >= 32000"},
        {"s4[1] = 1; s4[2] = 2; j4 = 1.5; s4[j4] = 7; j4 = 0.5; s4[j4] = 3; return s4 * 100 + s4[2] * 10 + s4[1]",
         "real 371"},
        {"s5 = 1; s5[1] = 2; j5 = 0; s5[j5] += 8; return s5 * 10 + s5[1]", "real 92"},
        {"r2[1] = 2; j2 = 1; r2[j2] /= 0; return 0", "Division by 0."},
        {"r3[1] = 2; j3 = 1; r3[j3] = 1 / 0; return 0", "Division by 0."},
        {"r4[1] = 2; j4 = 1; r4[j4] += 's'; return 0", "Wrong type of arguments to +."},
        {"global.r5[1] = 1; global.r5[2] = 2; j5 = 2; return global.r5[j5] * 10 + global.r5[1]", "real 21"},
        {"globalvar r6; r6[1] = 5; r6[2] = 6; j6 = 2; r6[j6] += 1; return global.r6[2] * 10 + r6[j6]", "real 77"},
        {"other.r7[1] = 3; j7 = 1; other.r7[j7] += 1; return other.r7[j7] + r7[j7]", "real 8"},
        {"self.r8[2] = 8; j8 = 2; return r8[j8] + self.r8[j8]", "real 16"},
        {"with 100002 { zz = 1; w1[1] = 7 } w0 = 1; w1[1] = 3; w1[2] = 4; j9 = 2; t9 = w1[j9];"
         "with 100002 { j9 = 1; t9 = w1[j9] } return t9 * 10 + (100002).t9",
         "real 47"},
    });
    // The element an error stops at keeps its value.
    EXPECT_EQ(run("return r2[1] * 10 + r4[1]"), "real 22");
}

// Indices and instance selectors that are not whole numbers go to the
// nearest whole number, halves to the even one, in the number form as in
// the general walk.
TEST_F(RuntimeTest, FractionalIndicesAndSelectorsRoundHalfToEven) {
    expectOutcomes({
        {"var a, i; a = 9; a[1] = 1; i = 0.5; return a[i]", "real 9"},
        {"var a, i; a = 9; a[1] = 1; i = -0.4; return a[i] * 10 + a[0.5]", "real 99"},
        {"var a, i; a[1] = 1; a[2] = 2; i = 1.5; a[i] += 10; return a[2] * 10 + a[1.4]", "real 121"},
        {"var a, i; a[1] = 1; i = 31999.5; return a[i]", "Array index >= 32000"},
        {"var a; a[1] = 1; return a[-0.6]", "Negative array index"},
        {"v1 = 3; return (100001.4).v1 + (100000.6).v1", "real 6"},
        {"v1 = 3; return (100000.5).v1", "Unknown variable v1"},
        {"v1 = 3; return (100001.5).v1", "Unknown variable v1"},
    });
}

// A selector is the nearest integer itself, not its low 32 bits: 4294967295
// is an instance id no instance has (not -1, self), 4294967289 not -7 (the
// locals), -4294967296 a negative value below -7 (not 0, the object of self),
// by constant and computed selectors, in reads, stores and with statements.
// NaN names nothing either. An index too large for a 64-bit integer is too
// large, not negative.
TEST_F(RuntimeTest, SelectorsAndIndicesBeyondThe32BitRange) {
    FUNCTION_ADD("same", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return a[0]; }, 1);
    expectOutcomes({
        {"v1 = 3; return (same(4294967295)).v1", "Unknown variable v1"},
        {"n = 0; with (same(4294967295)) n = 1; with (same(-4294967296)) n = 2; return n", "real 0"},
        {"v1 = 3; return (4294967295).v1", "Unknown variable v1"},
        {"var v1; v1 = 3; return (4294967289).v1", "Unknown variable v1"},
        {"v1 = 3; return (-4294967296).v1", "Unknown variable v1"},
        {"v1 = 3; k = 4294967295; return (k).v1", "Unknown variable v1"},
        {"v1 = 3; k = 4294967295; return (k + 0 * k).v1", "Unknown variable v1"},
        {"v1 = 3; k = 4294967296 + 100001; (k).v1 = 9; (4294967295).v1 = 8; return v1", "real 3"},
        {"v1 = 3; k = -4294967296; (k).v1 = 9", "Cannot assign to the variable"},
        {"n = 0; with (4294967295) n = 1; return n", "real 0"},
        {"n = 0; k = 4294967296 + 100001; with (k) n = 1; return n", "real 0"},
        {"n = 0; k = -4294967296; with (k) n = 1; with (k + 0 * k) n = 2; return n", "real 0"},
        {"var i; i = 1; repeat 1024 i *= 2; n = 0; with (i - i) n = 1; with (i) n = 2; return n", "real 0"},
        {"var i; i = 1; repeat 1024 i *= 2; v1 = 3; return (i - i).v1", "Unknown variable v1"},
        {"var a, i; i = 10000000000000000000; a[i] = 1", "Array index >= 32000"},
        {"var a, i; i = 1; repeat 1024 i *= 2; a[0] = 1; return a[1, i]", "Array index >= 32000"},
        {"var a, i; i = 1; repeat 1024 i *= 2; a[-i] = 1", "Negative array index"},
    });
    EXPECT_EQ(run("return (100001).v1 + (-1).v1 + (0).v1"), "real 9");
}

TEST_F(RuntimeTest, WithSwapsSelfAndOther) {
    CINSTANCE* b = addInstance(100002, 1);
    EXPECT_EQ(run("mark = 'outer'; with 100002 { mark = 'inner'; got = other.mark } return (100002).got"),
              "string outer");
    EXPECT_EQ(userVar(b, "got"), 0);
    EXPECT_EQ(run("n = 5; with all n = 1; return n + (100002).n"), "real 2");
}

TEST_F(RuntimeTest, CompoundAssignmentLeavesTheTargetOnError) {
    EXPECT_EQ(message(run("x = 5; x += 's'")), "Wrong type of arguments to +.");
    EXPECT_EQ(userVar(self_.get(), "x"), 5);
    EXPECT_EQ(message(run("t = 'ab'; t += 'c'; t -= 1")), "Wrong type of arguments to -.");
    EXPECT_EQ(run("return t"), "string abc");
    EXPECT_EQ(run("var u; u = 'a'; u += 'b'; u += u"), "string abab");
    EXPECT_EQ(run("s = 'a'; s += 'b'; s *= 1"), CODE_ERROR_STRING);
    EXPECT_EQ(message(CODE_ERROR_STRING), "Wrong type of arguments to *.");
}

// A string doubled until it passes the limit (VALUE_MAX_STRING_LENGTH, see
// docs/lang-limits.md), by `s += s` and by `s = s + s` into every kind of
// variable: the last doubling is refused before anything is made, and at no
// time is more held than the string and the statement's value, its copy.
// Each program runs in a process of its own whose address space is bounded
// to three times the limit over what it held before (large blocks mapped on
// their own, so that what is freed is given back at once): the two copies
// fit, with room to spare; a third copy beside them, or the room of nearly
// twice the limit that a string's own growth takes, fails to allocate.
TEST_F(RuntimeTest, StringsDoubledToTheLimitHoldTheStringAndItsValueOnly) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's shadow memory fills the bounded address space";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
    GTEST_SKIP() << "a sanitizer's shadow memory fills the bounded address space";
#endif
#endif
    constexpr int64_t kLimit = int64_t(32) << 20;  // "x" doubled 25 times
    const char* programs[] = {
        "var s; s = 'x'; repeat (40) s += s",
        "var s; s = 'x'; repeat (40) s = s + s",
        "s = 'x'; repeat (40) s += s",
        "s = 'x'; repeat (40) s = s + s",
        "global.s = 'x'; repeat (40) global.s += global.s",
        "global.s = 'x'; repeat (40) global.s = global.s + global.s",
        "a[1] = 'x'; repeat (40) a[1] += a[1]",
        "a[1] = 'x'; repeat (40) a[1] = a[1] + a[1]",
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        CCODE code(program, false);
        ASSERT_TRUE(code.COMPILE());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int outcome = 4;
            try {
                VALUE_MAX_STRING_LENGTH = kLimit;
                ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
                long pages = 0;
                std::ifstream("/proc/self/statm") >> pages;
                const rlim_t bound = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                                     static_cast<rlim_t>(kLimit) * 3;
                const struct rlimit limit = {bound, bound};
                if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(5);
                RVALUE result;
                const bool ran = EXECUTEIT(self_.get(), self_.get(), &code, result);
                // The error, and the value the string had before the refused doubling.
                outcome = !ran && message(CODE_ERROR_STRING) == "String too long." &&
                                  result.kind == VALUE_STRING &&
                                  result.str.size() == static_cast<size_t>(kLimit) &&
                                  result.str.find_first_not_of('x') == std::string::npos
                              ? 0
                              : 1;
            } catch (const std::bad_alloc&) {
                outcome = 3;
            }
            ::_exit(outcome);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another outcome, 3: out of memory, 5: no bound";
    }
}

TEST_F(RuntimeTest, GlobalDeclarations) {
    EXPECT_EQ(run("globalvar g; g = 3"), "real 3");
    EXPECT_EQ(userVar(self_.get(), "g"), -999);
    CINSTANCE* b = addInstance(100002, 1);
    EXPECT_EQ(run("with 100002 g += 1; return global.g"), "real 4");
    EXPECT_EQ(userVar(b, "g"), -999);

    EXPECT_EQ(VARIABLE_GLOBAL_DECLCOUNT(), 10000u);
    VARIABLE_GLOBAL_DECLARE(100000 + 12345);
    EXPECT_EQ(VARIABLE_GLOBAL_DECLCOUNT(), 13345u);
    EXPECT_FALSE(VARIABLE_GLOBAL_DECLARED(99999));
    EXPECT_FALSE(VARIABLE_GLOBAL_DECLARED(100000 + 20000));

    std::string block;
    VARIABLE_GLOBAL_SAVETOBYTES(block);
    VARIABLE_GLOBAL_INIT();
    EXPECT_EQ(run("g = 1; return self.g"), "real 1");  // not declared any more
    size_t used = 0;
    ASSERT_TRUE(VARIABLE_GLOBAL_LOADFROMBYTES(reinterpret_cast<const uint8_t*>(block.data()), block.size(), used));
    EXPECT_EQ(used, block.size());
    EXPECT_EQ(run("return g"), "real 4");
    EXPECT_TRUE(VARIABLE_GLOBAL_DECLARED(100000 + 12345));
    CSTREAM stream;
    VARIABLE_GLOBAL_SAVETOSTREAM(stream);
    EXPECT_EQ(stream.Size(), block.size());
    stream.Seek(0);
    VARIABLE_GLOBAL_INIT();
    VARIABLE_GLOBAL_LOADFROMSTREAM(stream);
    EXPECT_EQ(run("return g"), "real 4");
    // A damaged block changes nothing.
    VARIABLE_GLOBAL_INIT();
    EXPECT_FALSE(VARIABLE_GLOBAL_LOADFROMBYTES(reinterpret_cast<const uint8_t*>(block.data()), block.size() - 1, used));
    EXPECT_FALSE(VARIABLE_GLOBAL_DECLARED(CODE_VARIABLE_FIND("g")));
}

// Built-in variables (test stand-ins registered like the real ones).
double g_score = 0;
bool getScore(CINSTANCE*, int32_t, RVALUE& v) {
    v = R(g_score);
    return true;
}
bool setScore(CINSTANCE*, int32_t, const RVALUE& v) {
    g_score = ROUND_INT32(v.real);
    return true;
}
bool getX(CINSTANCE* i, int32_t, RVALUE& v) {
    v = R(i->x);
    return true;
}
bool setX(CINSTANCE* i, int32_t, const RVALUE& v) {
    i->x = v.real;
    return v.real >= 0;  // refuses negative values
}
bool getId(CINSTANCE* i, int32_t, RVALUE& v) {
    v = R(i->id);
    return true;
}

TEST_F(RuntimeTest, BuiltinVariables) {
    VARIABLE_BUILTIN_ADD("x", getX, setX, true);
    VARIABLE_BUILTIN_ADD("id", getId, nullptr, false);
    VARIABLE_BUILTIN_ADD("score", getScore, setScore, true);
    EXPECT_EQ(VARIABLE_BUILTIN_FIND("score"), 2);
    EXPECT_EQ(VARIABLE_BUILTIN_FIND_NAME(-1), "<unknown built-in variable>");
    EXPECT_EQ(VARIABLE_BUILTIN_FIND_NAME(BUILTIN_NUMB()), "<unknown built-in variable>");
    g_score = 0;

    EXPECT_EQ(run("x = 12; return x"), "real 12");
    EXPECT_EQ(self_->x, 12);
    EXPECT_EQ(run("X = 1; return x"), "real 12");  // X is a user variable
    EXPECT_EQ(run("return id"), "real 100001");
    EXPECT_EQ(message(run("id = 3")), "Cannot assign to the variable");
    EXPECT_EQ(message(run("x = -1")), "Cannot assign to the variable");
    EXPECT_EQ(message(run("var x")), "Cannot redeclare a builtin variable.");
    EXPECT_EQ(message(run("globalvar score")), "Cannot redeclare a builtin variable.");
    EXPECT_EQ(run("global.score = 5; return score"), "real 0");
    RVALUE v;
    ASSERT_TRUE(VARIABLE_GLOBAL_GETVAR(2, 0, v));
    EXPECT_EQ(v.real, 5);
    EXPECT_EQ(run("score = 7.5; return score"), "real 8");

    for (int i = BUILTIN_NUMB(); i < BUILTIN_MAX + 3; ++i) VARIABLE_BUILTIN_ADD("v" + std::to_string(i), getId, nullptr, false);
    EXPECT_EQ(BUILTIN_NUMB(), BUILTIN_MAX);
}

// Error reporting.

TEST(ErrorText, LinesColumnsAndLayout) {
    struct Row {
        std::string text;
        int position;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"a\r\nb\r\ncd", 7, "Error in code at line 3:\r   cd\r\rat position 1: m"},
        {"ab\ncd", 0, "Error in code at line 1:\r   ab\r\rat position 1: m"},
        {"ab\ncd", -5, "Error in code at line 1:\r   ab\r\rat position 1: m"},
        {"ab\ncd", 99, "Error in code at line 2:\r   cd\r\rat position 2: m"},
        {"", 3, "Error in code at line 1:\r   \r\rat position 0: m"},
        // A CR LF pair whose LF is the position itself counts twice.
        {"ab\r\ncd", 4, "Error in code at line 3:\r   \r\rat position 0: m"},
        {"ab\r\ncd", 5, "Error in code at line 2:\r   cd\r\rat position 1: m"},
        {"ab\rcd", 3, "Error in code at line 2:\r   ab\r\rat position 0: m"},
        // The line is shown whole, however long.
        {std::string(300, 'x') + "\nb", 300,
         "Error in code at line 1:\r   " + std::string(300, 'x') + "\r\rat position 300: m"},
        {"a\n" + std::string(256, 'y'), 4, "Error in code at line 2:\r   " + std::string(256, 'y') + "\r\rat position 2: m"},
    };
    for (const Row& r : rows) EXPECT_EQ(CODE_ERROR_TEXT(r.text, true, r.position, "m"), r.expected) << r.position;
    EXPECT_EQ(CODE_ERROR_TEXT("1 +\n x", false, 6, "m"), "Error in expression:1 +\n x\r position 2: m");
    EXPECT_EQ(CODE_ERROR_TEXT(std::string(1000, '1'), false, 1000, "m"),
              "Error in expression:" + std::string(1000, '1') + "\r position 1000: m");
}

TEST_F(RuntimeTest, FirstErrorWinsAndIsLogged) {
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/lang-log.log";
    ASSERT_TRUE(RunnerLog::Instance().Open(path));
    CCODE code("a = 1\nb = (", false);
    EXPECT_FALSE(code.COMPILE());
    const std::string first = CODE_ERROR_STRING;
    CODE_REPORT_ERROR(&code, 1, "second");
    EXPECT_EQ(CODE_ERROR_STRING, first);
    RunnerLog::Instance().Close();
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("Unexpected symbol in expression. IN : Code_Report_Error"), std::string::npos);
    EXPECT_EQ(all.str().find("second"), std::string::npos);
}

TEST_F(RuntimeTest, ActionErrorPlaces) {
    ZDR_HOST().objectName = [](int32_t) { return std::string("ball"); };
    ZDR_HOST().eventName = [](int32_t, int32_t) { return std::string(" Step Event"); };
    ZDR_HOST().timelineName = [](int32_t) { return std::string("tl"); };
    CURRENT_ACTION_INDEX = 2;
    CURRENT_EVENT_TYPE = 3;
    EXPECT_EQ(ERROR_ACTION_TEXT("boom", true),
              "FATAL ERROR in\r\naction number 3\r\nof  Step Event\r\nfor object ball:\r\n\r\nboom");
    CURRENT_EVENT_TYPE = 100000;
    CURRENT_EVENT_NUMBER = 40;
    EXPECT_EQ(ERROR_ACTION_TEXT("boom", false),
              "ERROR in\r\naction number 3\r\nat time step 40\r\nof time line tl:\r\n\r\nboom");
    RESET_ZDR_HOST();
    CURRENT_EVENT_TYPE = 0;
    EXPECT_EQ(ERROR_ACTION_TEXT("x", false),
              "ERROR in\r\naction number 3\r\nof <Unknown Event>\r\nfor object <undefined>:\r\n\r\nx");
}

TEST_F(RuntimeTest, ErrorWindowAnswers) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    int terminated = 0;
    ZDR_HOST().applicationTerminate = [&] { ++terminated; };
    ::setenv("KX_DIALOG_ANSWER", "1", 1);  // Ignore
    ERROR_SHOW("first", false);
    EXPECT_FALSE(ABORTERROR);
    EXPECT_EQ(NEW_ROOM, 0);
    EXPECT_NE(ERROR_MEMO_TEXT().find("___________________________________________\nfirst\n"), std::string::npos);

    ::setenv("KX_DIALOG_ANSWER", "0", 1);  // Abort
    ERROR_SHOW("second\rline", false);
    EXPECT_TRUE(ABORTERROR);
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_FATAL);
    EXPECT_EQ(terminated, 1);
    EXPECT_NE(ERROR_MEMO_TEXT().find("second\nline\n"), std::string::npos);
    const std::string memo = ERROR_MEMO_TEXT();
    ERROR_SHOW("third", true);  // nothing after a fatal error
    EXPECT_EQ(ERROR_MEMO_TEXT(), memo);
    EXPECT_EQ(terminated, 1);

    RESET_ERROR_STATE();
    NEW_ROOM = 0;
    ZDR_HOST().optionAbortErrors = [] { return true; };
    ::setenv("KX_DIALOG_ANSWER", "1", 1);
    ERROR_SHOW("always fatal", false);
    EXPECT_TRUE(ABORTERROR);

    RESET_ERROR_STATE();
    ZDR_HOST().optionAbortErrors = nullptr;
    ZDR_HOST().optionDisplayErrors = [] { return false; };
    ERROR_SHOW("only logged", false);
    EXPECT_FALSE(ABORTERROR);
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

TEST_F(RuntimeTest, ExecuteEntryPoints) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    ::setenv("KX_DIALOG_ANSWER", "1", 1);
    CCODE bad("a = zz", false);
    ASSERT_TRUE(bad.COMPILE());
    RVALUE result;
    EXPECT_FALSE(CODE_EXECUTE_SPECIAL(self_.get(), self_.get(), &bad, result));
    EXPECT_EQ(result.str, "ERROR");
    EXPECT_TRUE(G_CODE_ERROR_OCCURED);
    EXPECT_FALSE(CODE_EXECUTE(self_.get(), self_.get(), &bad, result));
    EXPECT_FALSE(G_CODE_ERROR_OCCURED);
    EXPECT_NE(ERROR_MEMO_TEXT().find("Unknown variable zz"), std::string::npos);

    CCODE notCompiled("a = 1", false);
    EXPECT_FALSE(EXECUTEIT(self_.get(), self_.get(), &notCompiled, result));
    EXPECT_EQ(message(CODE_ERROR_STRING), "Internal Error: Executing non-compiled code.");
    CCODE program("a = 1", false);
    ASSERT_TRUE(program.COMPILE());
    EXPECT_FALSE(EXECUTEIT(nullptr, self_.get(), &program, result));
    EXPECT_EQ(message(CODE_ERROR_STRING), "Internal Error: Executing code for nil instance.");
    CCODE constant("2 + 2", true);
    ASSERT_TRUE(constant.COMPILE());
    EXPECT_TRUE(EXECUTEIT(nullptr, nullptr, &constant, result));  // constants need no instance
    EXPECT_EQ(result.real, 4);
    // The interpreter never resets the result.
    CCODE nothing("if 0 a = 1", false);
    ASSERT_TRUE(nothing.COMPILE());
    result = RVALUE::String("before");
    EXPECT_TRUE(EXECUTEIT(self_.get(), self_.get(), &nothing, result));
    EXPECT_EQ(result.str, "before");
}

TEST_F(RuntimeTest, LocalsBelongToOneExecution) {
    CCODE code("var t; if 0 t = 0; t += 1; return t", false);
    ASSERT_TRUE(code.COMPILE());
    RVALUE result;
    EXPECT_FALSE(EXECUTEIT(self_.get(), self_.get(), &code, result));
    EXPECT_EQ(message(CODE_ERROR_STRING), "Unknown variable t");
    CCODE twice("var t; t = 1; t += 1; return t", false);
    ASSERT_TRUE(twice.COMPILE());
    EXPECT_TRUE(EXECUTEIT(self_.get(), self_.get(), &twice, result));
    EXPECT_TRUE(EXECUTEIT(self_.get(), self_.get(), &twice, result));
    EXPECT_EQ(result.real, 2);
}

// Locals named in every way: declared, through `local.`, through a selector
// computed while running (declared in the code or not), as arrays, and in an
// execution running inside another (a script call), which starts with none.
TEST_F(RuntimeTest, LocalsByEveryNameAndInNestedExecutions) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"var a; a[3] = 5; a[1, 2] = 1; return a[3] + a + a[1, 2]", "real 6"},
        {"local.b = 4; var b; b += 1; return local.b", "real 5"},
        {"var c; c = 2; k = -7; return k.c", "real 2"},
        {"k = -7; k.d = 3; k.d[2] = 1; return k.d + k.d[2] + local.d", "real 7"},
        {"k = -7; k.e = 'x'; var e; return e", "string x"},
        {"var f; k = -7; return k.f", "Unknown variable f"},
        {"var g; g[2] = 1; return g[3]", "Unknown variable g or array index out of bounds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::string got = run(c.code);
        EXPECT_EQ(got.rfind("real ", 0) == 0 || got.rfind("string ", 0) == 0 ? got : message(got), c.expected);
    }

    ZDR_HOST().scriptFind = [](const std::string& n) {
        return n == "scr" ? 0 : n == "fresh" ? 1 : n == "narrow" ? 2 : n == "wide" ? 3 : -1;
    };
    CCODE scr("var t, u; t = 0; global.n -= 1; u = global.n; if u > 0 { t = scr() } return t * 10 + u", false);
    CCODE fresh("var t; return t", false);
    // A depth's slots taken by a script of one local, then by one of nine
    // (which calls the first one a depth further).
    CCODE narrow("var t; t = 2; return t", false);
    CCODE wide("var a, b, c, d, e, f, g, h, i; a = 1; b = 2; c = 3; d = 4; e = 5; f = 6; g = 7; h = 8; i = narrow(); "
               "return a + b * c + d * e + f * g + h + i",
               false);
    const CCODE* const codes[] = {&scr, &fresh, &narrow, &wide};
    for (CCODE* code : {&scr, &fresh, &narrow, &wide}) ASSERT_TRUE(code->COMPILE());
    ZDR_HOST().scriptPerform = [&](int32_t index, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args,
                                   RVALUE& result) {
        CARGUMENTCALL call(argc, args);
        return EXECUTEIT(self, other, codes[index], result);
    };
    EXPECT_EQ(run("var t; t = 5; global.n = 4; return scr() * 10 + t"), "real 1235");
    EXPECT_EQ(message(run("var t; t = 5; return fresh()")), "Unknown variable t");
    EXPECT_EQ(run("var t; t = narrow() + wide() * 10; return t + narrow() * 1000"), "real 2792");
}

// The script "scr" (index 0) through the host's scriptCode, as a script
// list serves it: g_servedCode is its code while g_served, else there is no
// such script.
const CCODE* g_servedCode = nullptr;
bool g_served = true;
void serveScript() {
    g_servedCode = nullptr;
    g_served = true;
    ZDR_HOST().scriptFind = [](const std::string& n) { return n == "scr" ? 0 : -1; };
    ZDR_HOST().scriptCode = [](int32_t index, const CCODE*& code) {
        code = g_servedCode;
        return index == 0 && g_served;
    };
}

// A script call runs the code the host's scriptCode gives for the script in
// the execution that makes the call: code that changed, or a script that went
// away, between two executions is called as it is in the second.
TEST_F(RuntimeTest, ScriptCallsRunTheCodeTheHostGivesInTheirExecution) {
    serveScript();
    CCODE four("return 4", false);
    CCODE seven("return 7", false);
    ASSERT_TRUE(four.COMPILE());
    ASSERT_TRUE(seven.COMPILE());
    const std::string calls = "return scr() * 10 + scr()";
    g_servedCode = &four;
    EXPECT_EQ(run(calls), "real 44");
    g_servedCode = &seven;
    EXPECT_EQ(run(calls), "real 77");
    g_served = false;
    EXPECT_EQ(run(calls).rfind("real ", 0), std::string::npos);
    g_served = true;
    EXPECT_EQ(run(calls), "real 77");
}

// The host may give a script's slot code of every form from one execution to
// the next: each call runs the code as it is in its own execution, the
// second call of an execution as the first.
TEST_F(RuntimeTest, ScriptCallsRunEachFormOfCodeTheHostGives) {
    serveScript();
    CCODE program("return 4", false);
    CCODE other("var a; a = 2; return a + 1", false);
    CCODE notCompiled("return 5", false);
    CCODE empty("", false);
    CCODE expression("n + 6", true);
    CCODE constant("6", true);
    ASSERT_TRUE(program.COMPILE());
    ASSERT_TRUE(other.COMPILE());
    ASSERT_TRUE(empty.COMPILE());
    ASSERT_TRUE(expression.COMPILE());
    ASSERT_TRUE(constant.COMPILE());
    const struct {
        const CCODE* code;
        const char* expected;
    } cases[] = {
        {&program, "real 44"},
        {&notCompiled, "Internal Error: Executing non-compiled code."},
        {&program, "real 44"},
        {nullptr, "Internal Error: Executing non-compiled code."},  // a script never compiled
        {&empty, "real 0"},
        {&other, "real 33"},
        {&expression, "real 77"},
        {&program, "real 44"},
        {&constant, "real 66"},
        {&other, "real 33"},
    };
    ASSERT_EQ(run("n = 1; return n"), "real 1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        g_servedCode = c.code;
        EXPECT_EQ(message(run("return scr() * 10 + scr()")), c.expected);
    }
}

// A called script's statements of every kind, tests and returns among the
// others, in blocks, loops and branches (over the caller's instance
// variables v = 3 and w = 'x'): each script is called twice in one execution
// (the second call runs at once), both calls as one walk would.
TEST_F(RuntimeTest, ScriptStatementsOfEveryKind) {
    serveScript();
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"if (v < 2) return 1; if (v > 2) return 2; return 3", "real 202"},
        {"if (v < 2) return 1; if (v < 3) return 2; return 3", "real 303"},
        {"var a; a = v * 2; if (a > 5) return a; return 0", "real 606"},
        {"var b; b = v; { if (b == 3) return 7; } return 8", "real 707"},
        {"if (v == 4) return 1; else n = 5; return n + v", "real 808"},
        {"if (v == 3) {} return 1", "real 101"},
        {"if (w == 'x') return 1; return 2", "real 101"},
        {"var i, s; s = 0; for (i = 0; i < v; i += 1) s += i; return s", "real 303"},
        {"return v + 1; return 0", "real 404"},
        {"while (v > 0) { return 5; } return 6", "real 505"},
        {"switch (v) { case 3: return 30; } return 0", "real 3030"},
        {"repeat (v) n += 1; return n", "real 306"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        CCODE code(c.script, false);
        ASSERT_TRUE(code.COMPILE());
        g_servedCode = &code;
        EXPECT_EQ(run("v = 3; w = 'x'; n = 0; return scr() * 100 + scr()"), c.expected);
    }
}

// A called script that begins with guarded returns (`if (a < b) return c;`
// on arguments and constants, then a return) gives what the language's rules
// give, and what the general walk of its statements gives: each script runs
// as it is, behind a declaration (which the guards' walk passes over) and
// behind an assignment (which the guards' walk does not take), for the
// value or the error and its place (7 characters further on behind either).
// The caller's `h` is infinite and `nan` not a number; each script is called
// twice, the second call run at once.
TEST_F(RuntimeTest, GuardedReturnsGiveWhatTheGeneralWalkGives) {
    serveScript();
    // The argument variables these scripts name, as the runner's built-ins
    // add them.
    VARIABLE_BUILTIN_ADD("argument0", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[0]; return true; }, nullptr, false);
    VARIABLE_BUILTIN_ADD("argument1", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[1]; return true; }, nullptr, false);
    VARIABLE_BUILTIN_ADD("argument2", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[2]; return true; }, nullptr, false);
    VARIABLE_BUILTIN_ADD("argument15", [](CINSTANCE*, int32_t, RVALUE& v) { v = ARGUMENT[15]; return true; }, nullptr,
                         false);
    const std::string clamp =
        "if (argument0 < argument1) return argument1; if (argument0 > argument2) return argument2; return argument0";
    struct Case {
        std::string script, call, expected;
    };
    std::vector<Case> cases = {
        {clamp, "5, 10, 90", "real 10"},
        {clamp, "95, 10, 90", "real 90"},
        {clamp, "50, 10, 90", "real 50"},
        {clamp, "10, 10, 90", "real 10"},
        {clamp, "-0.5, 0, 1", "real 0"},
        {clamp, "'a', 'b', 'c'", "string b"},
        {clamp, "'m', 'b', 'c'", "string c"},
        {clamp, "'a', 2, 3", "Cannot compare arguments"},
        {clamp, "1, 'b', 3", "Cannot compare arguments"},
        {clamp, "5, 2, 'c'", "Cannot compare arguments"},
        {clamp, "", "real 0"},
        {clamp, "h, 0, 1", "real 1"},
        {clamp, "nan, 0, 1", "real -nan"},
        // A constant on either side, the arguments not given (real 0), the
        // argument variables of self and other.
        {"if (2 > argument0) return 'low'; return 'high'", "1", "string low"},
        {"if (argument0 >= 2) return 'high'; return 'low'", "2", "string high"},
        {"if (argument0 == argument1) return 'eq'; return 'ne'", "", "string eq"},
        {"if (argument15 != 0) return 1; return 2", "", "real 2"},
        {"if (self.argument0 < other.argument1) return argument1; return 0", "1, 2", "real 2"},
        // Values of every kind: a string argument, constants, an expression, an
        // instance variable, an unknown variable, an error, exit (the call's
        // value left real 0), in a block.
        {"if (argument0 == 1) return argument1; return 0", "1, 'ab'", "string ab"},
        {"if (argument0 == 1) return 'yes'; return 'no'", "2", "string no"},
        {"if (argument0 < 2) return argument0 * 10; return argument0 + 1", "1", "real 10"},
        {"if (argument0 < 2) return argument0 * 10; return argument0 + 1", "5", "real 6"},
        {"if (argument0 == 0) return v; return argument0", "0", "real 3"},
        {"if (argument0 == 0) return nothere; return 1", "0", "Unknown variable nothere"},
        {"if (argument0 < 2) return argument0 + 'x'; return 0", "1", "Wrong type of arguments to +"},
        {"if (argument0 > 0) exit; return 5", "1", "real 0"},
        {"if (argument0 > 0) { exit; } return 5", "0", "real 5"},
        {"if (argument0 > 0) { return 7; } return 5", "1", "real 7"},
        {"return argument0", "'s'", "string s"},
        // Guards followed by other statements, a guard on an instance
        // variable, an if with an else, recursion.
        {"if (argument0 > 0) return 1; n = 4; return n", "0", "real 4"},
        {"if (argument0 < 0) return -1; if (v > argument0) return v; return argument0", "2", "real 3"},
        {"if (argument0 < 0) return -1; if (v > argument0) return v; return argument0", "-2", "real -1"},
        {"if (argument0 < 0) return -1 else return 1", "0", "real 1"},
        {"if (argument0 < 1) return 0; return argument0 + scr(argument0 - 1)", "4", "real 10"},
        {"if (argument0 < 1) return 0; if (argument0 == 2) return 'two'; return scr(argument0 - 1)", "5",
         "string two"},
    };
    const std::string numbers = "var h, nan; h = 1000000000; h = h * h * h * h; h = h * h * h * h * h * h * h * h * h; "
                                "nan = h - h; ";
    // Every comparison (and `=` for ==) of numbers, infinities and NaN, each
    // decided as the comparison's own value is.
    const char* const comparisons[] = {"<", "<=", "==", "=", "!=", ">=", ">"};
    const char* const pairs[][2] = {{"1", "2"}, {"2", "2"}, {"3", "2"}, {"h", "h"}, {"nan", "1"}, {"nan", "nan"}};
    for (const char* op : comparisons)
        for (const auto& pair : pairs) {
            const std::string args = std::string(pair[0]) + ", " + pair[1];
            cases.push_back({std::string("if (argument0 ") + op + " argument1) return 1; return 0", args,
                             run(numbers + "return " + pair[0] + " " + op + " " + pair[1])});
        }
    const std::string caller = "v = 3; " + numbers + "first = scr(";
    const auto position = [](const std::string& error) {
        const size_t at = error.rfind("position ");
        return at == std::string::npos ? -1 : std::atoi(error.c_str() + at + 9);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " with " + c.call);
        const std::string program = caller + c.call + "); return scr(" + c.call + ")";
        CCODE guarded(c.script, false);
        CCODE declared("var _; " + c.script, false);
        CCODE general("_ = 0; " + c.script, false);
        ASSERT_TRUE(guarded.COMPILE());
        ASSERT_TRUE(declared.COMPILE());
        ASSERT_TRUE(general.COMPILE());
        EXPECT_EQ(guarded.guards.empty(), c.script.rfind("if (argument0 < 0) return -1 else", 0) == 0);
        EXPECT_EQ(declared.guards.size(), guarded.guards.size());
        EXPECT_TRUE(general.guards.empty());
        g_servedCode = &guarded;
        const std::string got = run(program);
        g_servedCode = &declared;
        const std::string passed = run(program);
        g_servedCode = &general;
        const std::string walked = run(program);
        if (got.rfind("real ", 0) == 0 || got.rfind("string ", 0) == 0) {
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(passed, c.expected);
            EXPECT_EQ(walked, c.expected);
        } else {
            EXPECT_EQ(message(got).rfind(c.expected, 0), 0u) << message(got);
            EXPECT_EQ(message(passed), message(got));
            EXPECT_EQ(message(walked), message(got));
            EXPECT_EQ(position(passed), position(got) + 7);
            EXPECT_EQ(position(walked), position(got) + 7);
        }
    }
}

// A string returned reaches the caller whole, and a variable that outlives
// the execution (an instance's, a global, an argument slot) still holds it.
TEST_F(RuntimeTest, ReturnedStringsReachTheCallerWhole) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"var s; s = 'ab'; s += 'cd'; return s", "string abcd"},
        {"var s, i; s = 'x'; for (i = 0; i < 3; i += 1) { s += 'y'; if (i == 1) return s } return 0", "string xyy"},
        {"t = 'kept'; var s; s = t; return s", "string kept"},
        {"return t", "string kept"},
        {"return t", "string kept"},
        {"global.u = 'g'; return global.u", "string g"},
        {"return global.u", "string g"},
        {"argument1 = 'arg'; return argument1", "string arg"},
        {"return argument1", "string arg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(run(c.code), c.expected);
    }
    serveScript();
    CCODE built("var s; s = 'ab'; s += 'c'; return s", false);
    ASSERT_TRUE(built.COMPILE());
    g_servedCode = &built;
    EXPECT_EQ(run("var a; a = scr(); return scr() + a + scr()"), "string abcabcabc");
}

// A program without a return hands on the value of the last assignment,
// call or return that ran, at any depth; a loop's start and steps are
// assignments too. Compound string assignments last in a block, an if, a
// with, a switch and the loops, of locals and of instance variables, and the
// value a failed run leaves, which is that of the last one that ran before
// the error.
TEST_F(RuntimeTest, CompoundStringAssignmentsHandOnTheirValue) {
    addInstance(100002, 1);
    expectOutcomes({
        {"var s; s = 'a'; s += 'b'", "string ab"},
        {"s = 'a'; s += 'b'", "string ab"},
        {"var s; s = 'a'; { s += 'b'; { s += 'c' } }", "string abc"},
        {"var s; s = 'a'; if (s == 'a') s += 'b'", "string ab"},
        {"var s; s = 'a'; s += 'b'; if (0) s += 'c'", "string ab"},
        {"var s; s = 'a'; if (0) s = 1; else { s += 'b' }", "string ab"},
        {"s = 'a'; with (self) { s += 'b' }", "string ab"},
        {"with (all) { t = 'c'; t += 'd' }", "string cd"},
        {"s = 'a'; s += 'b'; with (noone) s = 1", "string ab"},
        {"var s; s = 'a'; switch (1) { case 1: s += 'b'; }", "string ab"},
        {"var s; s = ''; repeat (3) s += 'ab'", "string ababab"},
        {"var n, s; n = 0; s = ''; while (n < 2) { n += 1; s += 'x' }", "string xx"},
        {"var n, s; n = 0; s = ''; do { n += 1; s += 'x' } until (n >= 3)", "string xxx"},
        // A for loop's value is its last step's, whatever its body ends in.
        {"var i, s; s = ''; for (i = 0; i < 3; i += 1) { s += 'ab' }", "real 3"},
        {"s = ''; for (i = 0; i < 3; i += 1) s += 'ab'", "real 3"},
        {"var i, s; s = ''; for (i = 1; i < 5; i *= 2) { s += 'ab' }", "real 8"},
        {"var i, s; s = ''; for (i = 0; i < 3; i = i + 1) { s += 'a'; { s += 'b' } }", "real 3"},
        {"var i, s; s = ''; for (i = 0; i < 5; i += 1) { if (i == 2) break; s += 'ab' }", "real 2"},
        {"var i, s; s = 'a'; s += 'b'; for (i = 5; i < 0; i += 1) s += 'c'", "real 5"},
        {"var i, j, s; s = ''; for (i = 0; i < 2; i += 1) { for (j = 0; j < 2; j += 1) s += 'a'; s += 'b' }",
         "real 2"},
        // ... and the string its body grew is whole.
        {"var i, s; s = ''; for (i = 0; i < 2; i += 1) { s += 'a'; { s += 'b' } } return s", "string abab"},
        {"var i, j, s; s = ''; for (i = 0; i < 2; i += 1) { for (j = 0; j < 2; j += 1) s += 'a'; s += 'b' } "
         "return s",
         "string aabaab"},
        {"s = ''; for (i = 0; i < 3; i += 1) { s += 'ab' } return s", "string ababab"},
        {"var i, s; s = 'q'; for (i = 0; i < 3; i += 1) { i = 'x'; s += 'ab' }", "Wrong type of arguments to +."},
    });
    // A script's value is handed on the same way.
    serveScript();
    const struct {
        const char* script;
        const char* expected;
    } scripts[] = {
        {"var s; s = 'a'; if (1) { s += 'b' }", "string ab"},
        {"s = 'c'; with (self) s += 'd'", "string cd"},
        {"var i, s; s = ''; for (i = 0; i < 2; i += 1) s += 'x'", "real 2"},
    };
    for (const auto& c : scripts) {
        SCOPED_TRACE(c.script);
        CCODE script(c.script, false);
        ASSERT_TRUE(script.COMPILE());
        g_servedCode = &script;
        EXPECT_EQ(run("var a; a = scr(); return a"), c.expected);
        EXPECT_EQ(run("a = 0; scr()"), c.expected);
    }
    // A step that fails before it assigns: the value left is the body's.
    const struct {
        const char* code;
        const char* left;
    } failing[] = {
        {"var i, s; s = 'q'; for (i = 0; i < 3; j += 1) { s += 'ab' }", "qab"},
        {"s = 'q'; for (i = 0; i < 3; i = i + zz) { s += 'ab'; { s += 'c' } }", "qabc"},
        {"var i, s; s = 'q'; for (i = 0; i < 3; i += zz) s += 'ab'", "qab"},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.code);
        CCODE code(c.code, false);
        ASSERT_TRUE(code.COMPILE());
        RVALUE result = RVALUE::Real(-1);
        EXPECT_FALSE(EXECUTEIT(self_.get(), self_.get(), &code, result));
        EXPECT_EQ(result.kind, VALUE_STRING);
        EXPECT_EQ(result.str, c.left);
    }
}

// For loops over a local counter, by every comparison and step, and where
// the counter, its bound or the loop's flow leave the plain-number case
// midway: the loop goes on from where it was, as one walk would.
TEST_F(RuntimeTest, ForLoopsOverLocalsInEveryForm) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"var i, s; s = 0; for (i = 0; i < 5; i += 1) { s += i } return s * 100 + i", "real 1005"},
        {"var i, s; s = 0; for (i = 0; i <= 5; i += 2) { s += i } return s * 100 + i", "real 606"},
        {"var i, s; s = 0; for (i = 5; i > 0; i -= 1) { s += i } return s * 100 + i", "real 1500"},
        {"var i, s; s = 0; for (i = 5; i >= 0; i -= 2.5) { s += i } return s * 100 + i", "real 747.5"},
        {"var i, s; s = 0; for (i = 0; i != 3; i += 1) { s += 1 } return s", "real 3"},
        {"var i, s; s = 0; for (i = 0; i == 0; i += 1) { s += 1 } return s * 100 + i", "real 101"},
        {"var i, s; s = 0; for (i = 0; i = 0; i += 1) { s += 1 } return s * 100 + i", "real 101"},
        // The bound moves, and becomes a string: the test is then an error.
        {"var i, n, s; n = 3; s = 0; for (i = 0; i < n; i += 1) { n += 0.5; s += 1 } return s", "real 6"},
        {"var i, n; n = 3; for (i = 0; i < n; i += 1) { n = 'x' } return i", "Cannot compare arguments"},
        // The counter becomes a string in the body, then a number again.
        {"var i, s; s = ''; for (i = 0; i < 3; i += 1) { s += 'a'; if (i == 1) i = 'x' } return s",
         "Wrong type of arguments"},
        {"var i, s; s = 0; for (i = 0; i < 9; i += 1) { s += 1; if (i == 2) { i = 'x'; i = 7 } } return s * 100 + i",
         "real 409"},
        // Break, continue, exit and an error inside the loop.
        {"var i, s; s = 0; for (i = 0; i < 10; i += 1) { if (i == 4) break; s += i } return s * 100 + i", "real 604"},
        {"var i, s; s = 0; for (i = 0; i < 5; i += 1) { if (i mod 2) continue; s += i } return s * 100 + i",
         "real 605"},
        {"var i; for (i = 0; i < 5; i += 1) { if (i == 2) return i * 10 } return -1", "real 20"},
        {"var i, s; for (i = 0; i < 5; i += 1) { s = i + 'x' } return s", "Wrong type of arguments"},
        // A counter stored only by the loop's start, and one never stored.
        {"var i; for (i = 1; i < 1000000; i += i) { } return i", "real 1048576"},
        {"var i, s; s = 0; for (s = 0; i < 3; i += 1) { s += 1 } return s", "Unknown variable i"},
        // Bodies of one assignment to a local: the loop's value is the step's,
        // the assigned local may be the counter, may turn into a string, may
        // be stored first by the loop, and its errors are the assignment's.
        {"var i, r; r = 0; for (i = 0; i < 3; i += 1) { r = i * 10 }", "real 3"},
        {"var i, r; r = 0; for (i = 0; i < 3; i += 1) r += i * 10; return r", "real 30"},
        {"var i; for (i = 0; i < 9; i += 1) { i = i + 2 } return i", "real 9"},
        {"var i, r; r = 5; for (i = 0; i < 3; i += 1) { r = 'x' } return r", "string x"},
        {"var i, r; r = 'a'; for (i = 0; i < 3; i += 1) { r += 1 } return r", "Wrong type of arguments"},
        {"var i, r; for (i = 0; i < 3; i += 1) { r = i } return r", "real 2"},
        {"var i, r; r = 0; for (i = 0; i < 3; i += 1) { r /= 0 } return r", "Division by 0"},
        // Values a call gives, beside the number form: operators over calls.
        {"var i, s; s = 0; for (i = 0; i < 4; i += 1) { s += -twice(i) + twice(-i) * -2 } return s", "real 12"},
        {"var s; s = 'a' + text(1 + twice(2)); return s", "string a5"},
        {"var s; s = 1 + text(2); return s", "Wrong type of arguments"},
    };
    FUNCTION_ADD("twice", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return RVALUE::Real(a[0].real * 2); }, 1);
    FUNCTION_ADD("text", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", a[0].real);
        return RVALUE::String(buffer);
    }, 1);
    for (const auto& c : cases) expectOutcome(c.code, c.expected);
}

// mod is the remainder of the quotient truncated toward 0: the sign of the
// left operand, fractions kept, -0 kept where the left one is -0 and the
// right one positive, an error for a right 0. The same in every place it is
// computed: folded from constants, in the number form over locals, and as a
// call's argument (where two whole numbers take their own way).
TEST_F(RuntimeTest, ModInEveryPlaceItIsComputed) {
    const struct {
        const char* left;
        const char* right;
        const char* expected;
    } cases[] = {
        {"7", "3", "real 1"},
        {"-7", "3", "real -1"},
        {"7", "-3", "real 1"},
        {"-7", "-3", "real -1"},
        {"-6", "3", "real 0"},
        {"6", "-3", "real 0"},
        {"7.5", "2", "real 1.5"},
        {"-7.5", "2", "real -1.5"},
        {"7", "2.5", "real 2"},
        {"5", "0.5", "real 0"},
        {"0", "5", "real 0"},
        {"-0", "5", "real -0"},
        {"-0", "-5", "real 0"},
        {"3", "7", "real 3"},
        {"-3", "7", "real -3"},
        {"2147483647", "10", "real 7"},
        {"-2147483647", "10", "real -7"},
        {"2147483648", "10", "real 8"},
        {"-2147483648", "-1", "real 0"},
        {"-2147483648", "7", "real -2"},
        {"5", "2147483647", "real 5"},
        {"5", "-2147483648", "real 5"},
        {"10000000000", "3", "real 1"},
        {"-10000000000", "3", "real -1"},
        {"5", "0", "Modulo by 0."},
        {"-0", "0", "Modulo by 0."},
        {"5", "-0", "Modulo by 0."},
    };
    FUNCTION_ADD("first", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return a[0]; }, 1);
    for (const auto& c : cases) {
        const std::string operands = std::string("var a, b; a = ") + c.left + "; b = " + c.right + "; ";
        expectOutcome((std::string("return ") + c.left + " mod " + c.right).c_str(), c.expected);
        expectOutcome((operands + "return a mod b").c_str(), c.expected);
        expectOutcome((operands + "return first(a mod b)").c_str(), c.expected);
    }
}

// A call's arguments of every form the compiler notes (constants, locals and
// argument variables by their slots, + - and mod of those by a constant,
// other operators, any other expression), each as the general walk gives
// it: plain numbers, -0, NaN, strings, values an operator refuses, in calls
// of 0 to 16 arguments of a built-in function and of a script (its second
// call run at once), a script that writes its argument variables and calls
// itself. The built-in `show` gives its argument count and its arguments
// (rN a real, sX a string), and a ! for any of its sixteen slots beyond them
// that is not real +0.
RVALUE showArguments(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* slots) {
    std::string out = std::to_string(argc) + ":";
    for (int32_t k = 0; k < 16; ++k) {
        const RVALUE& v = slots[k];
        if (k >= argc) {
            if (v.kind != VALUE_REAL || !v.str.empty() || v.real != 0.0 || std::signbit(v.real)) out += "!";
            continue;
        }
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", v.real);
        out += (k == 0 ? "" : ",") + (v.kind == VALUE_STRING ? "s" + v.str : "r" + std::string(buffer));
    }
    return RVALUE::String(out);
}

template <size_t K>
bool getArgument(CINSTANCE*, int32_t, RVALUE& value) {
    value = ARGUMENT[K];
    return true;
}
template <size_t K>
bool setArgument(CINSTANCE*, int32_t, const RVALUE& value) {
    ARGUMENT[K] = value;
    return true;
}
// The argument variables argument0 ... argument15, as the runner has them.
template <size_t... K>
void addArgumentVariables(std::index_sequence<K...>) {
    (VARIABLE_BUILTIN_ADD("argument" + std::to_string(K), getArgument<K>, setArgument<K>, true), ...);
}

// A local exists from its first store on, whatever the value stored and
// wherever the store is: before it a read or a compound assignment finds no
// such variable, and a call's locals begin with none, those of the call
// before it on the same depth gone. Each script is called as scr(4) then as
// scr(0) in one execution (scr(4) * 100 + scr(0) for a number, scr(4) + '|'
// + scr(0) for a string); with the option for unset variables, a local not
// stored reads as 0, and a compound assignment to it stores nothing. The
// var statements a script begins with do nothing, before guarded returns too.
TEST_F(RuntimeTest, LocalsExistFromTheirFirstStore) {
    serveScript();
    addArgumentVariables(std::make_index_sequence<16>());
    // A call's value of each kind: "p" for a positive argument, else "z";
    // half the argument.
    FUNCTION_ADD("tag", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return RVALUE::String(a[0].real > 0 ? "p" : "z"); }, 1);
    FUNCTION_ADD("half", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return R(a[0].real / 2); }, 1);
    const struct {
        const char* script;
        bool strings;
        const char* expected;
        const char* optionExpected;  // with the option for unset variables
    } cases[] = {
        {"var a; a = argument0 + 1; return a", false, "real 501", "real 501"},
        {"var a, b, c; a = argument0; b = 2; c = a * b; return a + b + c", false, "real 1402", "real 1402"},
        {"var a; if (argument0 > 0) a = 5; return a", false, "Unknown variable a", "real 500"},
        {"var a, b; if (argument0 > 0) a = 5; b = 1; return a + b", false, "Unknown variable a", "real 601"},
        {"var a; a += 1; return a", false, "Unknown variable a", "real 0"},
        {"var a, b; b = a; return b", false, "Unknown variable a", "real 0"},
        {"var a; a = a + 1; return a", false, "Unknown variable a", "real 101"},
        {"var s; s = tag(argument0); s += 'y'; return s", true, "string py|zy", "string py|zy"},
        {"var s; s = 'x' + tag(argument0); return s", true, "string xp|xz", "string xp|xz"},
        {"var n; n = argument0; if (n < 1) return 0; return n + scr(n - 1)", false, "real 1000", "real 1000"},
        {"a = 3; var a; a = argument0; return a * 10 + self.a", false, "real 4303", "real 4303"},
        {"var a; a = half(argument0); return a * 3", false, "real 600", "real 600"},
        {"var a; var b; if (argument0 < 2) return 7; a = argument0; return a", false, "real 407", "real 407"},
        {"var a; if (argument0 > 2) return argument0; var b; b = 1; return b", false, "real 401", "real 401"},
        {"var a, b; var c;", false, "real 0", "real 0"},
        {"var a, b, c; a = argument0; b = 'x'; c = a + 1; return c * 10 + (b == 'x')", false, "real 5111", "real 5111"},
        {"var a, b; a = argument0; a = a * 2; b = a + 1; return b", false, "real 901", "real 901"},
        {"var a, b, c; a = argument0; b = c; c = 1; return a", false, "Unknown variable c", "real 400"},
        {"var a, b; a = argument0; b = argument5; return a - b", false, "real 400", "real 400"},
        // Two levels of operators in first stores, and their errors.
        {"var p, q, r; p = argument0 * 2 + 1; q = p mod 4; r = q * argument0 - p / 2; return r", false, "real -50.5",
         "real -50.5"},
        {"var p, q; p = argument0 - 6.5; q = p mod 2 + p div 2; return q", false, "real -153.5", "real -153.5"},
        {"var a, t; a = argument0 + 1; t = (a > 2) + a * a; return t", false, "real 2601", "real 2601"},
        {"var s, t; s = 'x'; t = s + s + 'y'; return t", true, "string xxy|xxy", "string xxy|xxy"},
        {"var a, p; a = argument0; p = 1 + 2 / (a - a); return p", false, "Division by 0.", "Division by 0."},
        // An array's rows gone with the call that made them.
        {"var a; if (argument0 > 0) a[2] = argument0; a = 1; return a + a[2]", false,
         "Unknown variable a or array index out of bounds", "real 501"},
        // Values of the form the compiler notes (locals, arguments and whole
        // constants from -1024 to 1023 under one or two levels of operators),
        // and next to it.
        {"var p; p = (argument0 + 1) * (argument0 - 1); return p", false, "real 1499", "real 1499"},
        {"var p, q; p = 10 - argument0 * 2; q = argument0 div 3 + argument0 mod 3; return p * 10 + q", false,
         "real 2300", "real 2300"},
        {"var p, q; p = argument0 * 1023 - -1024; q = argument0 * 1024 + p; return q", false, "real 922224",
         "real 922224"},
        {"var p; p = argument0 * 0.5 + 1; return p", false, "real 301", "real 301"},
        {"var p, q; p = argument0 / 2 - 1; q = p * p - argument0 / 8; return q", false, "real 51", "real 51"},
        {"var p, q; p = argument0 - 9; q = p mod 4 * 10 + p div 4; return q", false, "real -1112", "real -1112"},
        {"var p; p = argument7 * 2 + argument0; return p", false, "real 400", "real 400"},
        {"var a, b, c; a = argument0; b = c * 2 + a; c = 1; return b", false, "Unknown variable c", "real 400"},
        {"var p; p = argument0 mod (argument0 - argument0); return p", false, "Modulo by 0.", "Modulo by 0."},
        // Forms whose operands are locals earlier first stores made, a local
        // read in its own first store, a division by 0 of such locals.
        {"var a, b, c; a = argument0 + 1; b = a * a - a; c = b / a + a mod 3; return c", false, "real 601",
         "real 601"},
        {"var a, b; b = 2; a = argument0 - b * b; return a * b", false, "real -8", "real -8"},
        {"var p; p = p * 2 + 1; return p", false, "Unknown variable p", "real 101"},
        {"var a, b, c; a = argument0; c = a + b; b = 1; return c", false, "Unknown variable b", "real 400"},
        {"var a, b; a = argument0 * 2; b = a / (a - 8); return b", false, "Division by 0.", "Division by 0."},
    };
    for (const bool option : {false, true}) {
        g_variableErrors = option;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.script) + (option ? " (option)" : ""));
            CCODE code(c.script, false);
            ASSERT_TRUE(code.COMPILE());
            g_servedCode = &code;
            const std::string got =
                run(c.strings ? "return scr(4) + '|' + scr(0)" : "return scr(4) * 100 + scr(0)");
            const char* expected = option ? c.optionExpected : c.expected;
            EXPECT_EQ(got.rfind("real ", 0) == 0 || got.rfind("string ", 0) == 0 ? got : message(got), expected);
        }
    }
    g_variableErrors = false;
    // A local's slot that held a string in one call holds the number of its
    // first store in the next call on the same depth.
    CCODE copy("var a; a = argument0; return a", false);
    ASSERT_TRUE(copy.COMPILE());
    g_servedCode = &copy;
    EXPECT_EQ(run("var t; t = scr('ab'); return scr(4) + (t == 'ab')"), "real 5");
}

// A return of a binary operator without a call below it gives the operator's
// value by the language's rules, whatever its operands hold: numbers of
// locals, arguments, constants and an instance variable, -0, nested
// operators, strings, a local not stored, an operator's error; at the top of
// a program and in a called script, called twice in one execution (the
// second call run at once).
TEST_F(RuntimeTest, ReturnedOperatorsGiveTheirValue) {
    serveScript();
    addArgumentVariables(std::make_index_sequence<16>());
    const std::string locals = "var a, b, s, z, u; a = 7; b = 2; s = 'ab'; z = -0; ";
    // (Each case's code is the value returned.)
    const Outcome cases[] = {
        {"a + b", "real 9"},
        {"a - b", "real 5"},
        {"a * b", "real 14"},
        {"a / b", "real 3.5"},
        {"a mod b", "real 1"},
        {"-a mod 4", "real -3"},
        {"a div b", "real 3"},
        {"a & 6", "real 6"},
        {"a < b", "real 0"},
        {"a >= b", "real 1"},
        {"z - 0", "real -0"},
        {"z + 0", "real 0"},
        {"a * 2 + b", "real 16"},
        {"a - b * (a - 1)", "real -5"},
        {"v - a", "real -4"},
        {"argument1 - a", "real -7"},
        {"s + 'c'", "string abc"},
        {"s + s", "string abab"},
        {"s == 'ab'", "real 1"},
        {"s + a", "Wrong type of arguments to +."},
        {"a - s", "Wrong type of arguments"},
        {"a / (b - 2)", "Division by 0."},
        {"a mod 0", "Modulo by 0."},
        {"u + 1", "Unknown variable u"},
        {"a + u", "Unknown variable u"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string script = locals + "return " + c.code;
        expectOutcome(("v = 3; " + script).c_str(), c.expected);
        CCODE code(script, false);
        ASSERT_TRUE(code.COMPILE());
        g_servedCode = &code;
        expectOutcome("v = 3; first = scr(); return scr()", c.expected);
    }
}

TEST_F(RuntimeTest, CallArgumentsInEveryForm) {
    addArgumentVariables(std::make_index_sequence<16>());
    FUNCTION_ADD("show", showArguments, -1);
    FUNCTION_ADD("nan", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return R(std::nan("")); }, 0);
    const std::string locals = "var a, s, z, n, b, l, u; a = 7; s = 'ab'; z = -0; n = nan(); b = 2147483648; l[1] = 4; v = 3; ";
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"return show()", "string 0:"},
        {"return show(1, -0, 'x', 2.5)", "string 4:r1,r-0,sx,r2.5"},
        {"return show(a, s, z, n)", "string 4:r7,sab,r-0,rnan"},
        {"return show(a + 1, a - 1, a + 0.5, s + 'c', z + 0, z - 0, n + 1, n - 1)",
         "string 8:r8,r6,r7.5,sabc,r0,r-0,rnan,rnan"},
        {"return show(a mod 4, a mod -4, z mod 5, a mod 2.5, b mod 10, -b mod 10, n mod 3, 10000000000 mod 3)",
         "string 8:r3,r3,r-0,r2,r8,r-8,rnan,r1"},
        {"return show(a * 2, a / 2, a mod a, -a, !a, l[1], a < 8)", "string 7:r14,r3.5,r0,r-7,r0,r4,r1"},
        {"return show(show(1), v, show() + 'y', v + 1)", "string 4:s1:r1,r3,s0:y,r4"},
        {"return show(a mod 0)", "Modulo by 0."},
        {"return show(a / 0)", "Division by 0."},
        {"return show(1, s + 1)", "Wrong type of arguments to +."},
        {"return show(s - 1)", "Wrong type of arguments"},
        {"return show(s mod 3)", "Wrong type of arguments"},
        {"return show(u)", "Unknown variable u"},
        {"return show(u + 1)", "Unknown variable u"},
        {"return show(1, a, s, z, a + 1, a - 1, a mod 3, a * 2, -a, v, show(), 'k', z mod 5, a - 0.5, s + 'd', 16)",
         "string 16:r1,r7,sab,r-0,r8,r6,r1,r14,r-7,r3,s0:,sk,r-0,r6.5,sabd,r16"},
        {"var r; r = show(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 'x'); return show(a)", "string 1:r7"},
    };
    for (const auto& c : cases) expectOutcome((locals + c.code).c_str(), c.expected);

    serveScript();
    const struct {
        const char* script;
        const char* call;
        const char* expected;
    } scripts[] = {
        {"return show(argument0, argument1 + 1, argument1 - 1, argument1 mod 4, argument2, argument2 + 'y')",
         "scr(z, 7, 'w')", "string 6:r-0,r8,r6,r3,sw,swy"},
        {"return show(argument0 + 1, argument0 - 1, argument0 mod 4)", "scr(n)", "string 3:rnan,rnan,rnan"},
        {"return show(argument0 + 1)", "scr(s)", "Wrong type of arguments to +."},
        {"return show(argument0 mod 4)", "scr('ab')", "Wrong type of arguments"},
        {"argument0 -= 1; argument3 = 'q'; if (argument0 <= 0) return show(argument0, argument1, argument2, argument3, "
         "argument4); return scr(argument0, argument1 + argument0, argument2 - 1)",
         "scr(3, 0, 10)", "string 5:r0,r3,r8,sq,r0"},
        {"return show(argument15, argument0 - 1, argument14 mod 5)",
         "scr(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 + 2, 16 + a)", "string 3:r23,r0,r2"},
        {"var p, q, r; p = argument0; q = argument1; r = argument2; return show(p, q, r, argument3)", "scr(a, s, n)",
         "string 4:r7,sab,rnan,r0"},
        {"var p, q, r; p = argument0 * 2; q = argument1; r = p + 1; q += 'c'; return show(p, q, r)", "scr(a, s)",
         "string 3:r14,sabc,r15"},
    };
    for (const auto& c : scripts) {
        SCOPED_TRACE(c.script);
        CCODE code(c.script, false);
        ASSERT_TRUE(code.COMPILE());
        g_servedCode = &code;
        // Twice in one execution (the second call runs at once), and the
        // caller's own argument slot beyond the first one's after them.
        const std::string twice = std::string("return show(") + c.call + ", " + c.call + ", argument3)";
        const std::string expected = std::string(c.expected);
        if (expected.rfind("string ", 0) == 0)
            expectOutcome((locals + twice).c_str(),
                          ("string 3:s" + expected.substr(7) + ",s" + expected.substr(7) + ",r0").c_str());
        else
            expectOutcome((locals + twice).c_str(), c.expected);
    }
}

// A call's value stored into a local, plain and compound, into a local
// stored already or not yet, with a number, a string or an error: as the
// general walk of the assignment stores it.
TEST_F(RuntimeTest, CallValuesStoredIntoLocals) {
    FUNCTION_ADD("two", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return R(2); }, 0);
    FUNCTION_ADD("word", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return RVALUE::String("w"); }, 0);
    FUNCTION_ADD("zero", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return R(0); }, 0);
    expectOutcomes({
        {"var s; s = 1; s += two(); return s", "real 3"},
        {"var s; s = 5; s -= two()", "real 3"},
        {"var s; s = two(); s *= two(); s += two(); return s", "real 6"},
        {"var s; s = 'a'; s += word(); return s", "string aw"},
        {"var s; s = 'a'; s = two(); return s + 1", "real 3"},
        {"var s; s = 1; s = word(); return s", "string w"},
        {"var s; s = word(); s += word()", "string ww"},
        {"var s; s = 1; s += word()", "Wrong type of arguments to +."},
        {"var s; s = 'a'; s -= two()", "Wrong type of arguments"},
        {"var s; s = 4; s /= zero()", "Division by 0."},
        {"var s; s += two()", "Unknown variable s"},
        {"var s, t; t = 1; s = t + two(); s += two(); return s", "real 5"},
        {"var i, s; s = 0; for (i = 0; i < 4; i += 1) s += two(); return s", "real 8"},
        {"var i, s; s = ''; for (i = 0; i < 3; i += 1) { s += word() } return s", "string www"},
    });
    // A script's value, the call run at once from the second on.
    addArgumentVariables(std::make_index_sequence<16>());
    serveScript();
    const struct {
        const char* script;
        const char* code;
        const char* expected;
    } scripts[] = {
        {"return argument0 * 2", "var i, s; s = 1; for (i = 0; i < 3; i += 1) s += scr(i); return s", "real 7"},
        {"if (argument0 > 0) return 'y'; return 'x'",
         "var i, s; s = ''; for (i = 0; i < 3; i += 1) s += scr(i); return s", "string xyy"},
        // A script that returns nothing gives its last statement's value.
        {"var p; p = argument0", "var s; s = 5; s += scr(1); return s", "real 6"},
        {"return 'x'", "var s; s = 5; s += scr()", "Wrong type of arguments to +."},
    };
    for (const auto& c : scripts) {
        SCOPED_TRACE(c.script);
        CCODE script(c.script, false);
        ASSERT_TRUE(script.COMPILE());
        g_servedCode = &script;
        expectOutcome(c.code, c.expected);
    }
}

// Unary operators where the number form takes them (a local's store, an
// operand, a test) and where it gives up (a string, an unknown variable, a
// call below): each as the general walk gives it, the sign of 0 and of a
// value that is not a number included.
TEST_F(RuntimeTest, UnaryOperatorsGiveWhatTheGeneralWalkGives) {
    FUNCTION_ADD("two", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return R(2); }, 0);
    const std::string locals = "var a, z, h, n, s, r, u; a = 7; z = 0; h = 1000000000; h = h * h * h * h; "
                               "h = h * h * h * h * h * h * h * h * h; n = h - h; s = 'ab'; ";
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"r = -a; return r", "real -7"},
        {"r = a; if (r < 10) r = -r; return r", "real -7"},
        {"r = -a; r = -r; return r", "real 7"},
        {"r = -z; return r", "real -0"},
        {"r = -(-z); return r", "real 0"},
        {"r = -n; return r", "real nan"},
        {"r = -h; return r", "real -inf"},
        {"r = !a; return r", "real 0"},
        {"r = !z; return r", "real 1"},
        {"r = ~a; return r", "real -8"},
        {"r = 1 + -a; return r", "real -6"},
        {"r = -a * -a; return r", "real 49"},
        {"r = 0; if (-a < 0) r = 1; return r", "real 1"},
        {"r = -(a + 1); return r", "real -8"},
        {"r = -two(); return r", "real -2"},
        {"r = -s", "Wrong type of arguments to unary operator."},
        {"r = -u", "Unknown variable u"},
        {"r = 1 + -s", "Wrong type of arguments"},
    };
    for (const auto& c : cases) expectOutcome((locals + c.code).c_str(), c.expected);
}

// Switches whose labels are constants, expressions and calls, on values of
// every kind: the first default or the first matching case starts, labels
// are evaluated in order only until then (`tick` counts its calls), the
// statements after the start fall through later labels, a break ends the
// switch (in a block too), a continue reaches the loop.
TEST_F(RuntimeTest, SwitchesSearchTheirLabelsInOrder) {
    static int ticks = 0;
    ticks = 0;
    FUNCTION_ADD("tick", [](CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* args) {
        ++ticks;
        return argc > 0 ? args[0] : R(ticks);
    }, -1);
    FUNCTION_ADD("ticks", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return R(ticks); }, 0);
    const std::string locals = "var a, z, n, s, e, r, k; a = 2; z = 0; n = 1000000000; n = n * n * n * n; n = n * n * n * n * n * n * n * n * n; n = n - n; s = 'ab'; e = ''; r = 0; ";
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"switch (a) { case 1: r = 1; break; case 2: r = 2; break; case 3: r = 3; } return r", "real 2"},
        {"switch (a) { case 1: r = 1; default: r += 10; case 2: r += 2; } return r", "real 12"},
        {"switch (a) { case 2: r += 1; case 9: r += 2; default: r += 4; } return r", "real 7"},
        {"switch (a) { case 2: { r = 1; break; } r = 5; } return r", "real 1"},
        {"switch (a) { case 2: if (a > 1) break; r = 5; } return r", "real 0"},
        {"switch (a) { case 7: r = 1; } return r", "real 0"},
        {"switch (a + 0.5) { case 2.5: r = 1; } return r", "real 1"},
        {"switch (-z) { case 0: r = 1; } return r", "real 1"},
        {"switch (z) { case -0: r = 1; } return r", "real 1"},
        {"switch (n) { case n: r = 1; break; default: r = 2; } return r", "real 2"},
        {"switch (a) { case '2': r = 1; break; case 2: r = 2; } return r", "real 2"},
        {"switch (s) { case 'a': r = 1; break; case 'ab': r = 2; break; default: r = 3; } return r", "real 2"},
        {"switch (s) { case 1: r = 1; break; default: r = 3; } return r", "real 3"},
        {"switch (e) { case 1: r = 1; break; default: r = 3; } return r", "real 1"},
        {"switch (s + 'c') { case 'abc': r = 1; } return r", "real 1"},
        {"switch (tick(2)) { case 1: r = 1; break; case tick(2): r = 20 + ticks(); } return r", "real 22"},
        {"switch (a) { case 2: r = 1; break; case tick(): r = 2; } return r + ticks()", "real 1"},
        {"switch (a) { case tick(): r = 1; break; case tick(): r = 2; break; case 3: r = 3; } return r + 10 * ticks()",
         "real 22"},
        {"switch (a) { case 1: r = 1; break; default: r = 5; break; case tick(): r = 2; } return r + 10 * ticks()",
         "real 5"},
        {"switch (a) { case tick(5): r = 1; break; case 2: r = 2; case tick(9): r += 3; } return r + 10 * ticks()",
         "real 15"},
        {"switch (a) { case z + 2: r = 1; } return r", "real 1"},
        {"switch (s) { case tick('ab'): r = 1; } return r + ticks()", "real 2"},
        {"switch (a) { case 1: r = 1; case zz: r = 2; } return r", "Unknown variable zz"},
        {"switch (a) { case 2: r = 1; break; case zz: r = 2; } return r", "real 1"},
        {"switch (uu) { case 2: r = 1; }", "Unknown variable uu"},
        {"for (k = 0; k < 5; k += 1) { switch (k mod 3) { case 0: continue; case 1: r += 1; break; default: r += 10; } "
         "r += 100; } return r",
         "real 312"},
        {"switch (a) { case 2: return 'x'; } return 'y'", "string x"},
        {"switch (a) { r = 9; case 2: r += 1; } return r", "real 1"},
        {"switch (a) { case 2: r = 1; case 3: } return r", "real 1"},
        {"switch (a + 0.5) { case 2: r = 1; break; case 3: r = 2; break; default: r = 3; } return r", "real 3"},
        {"switch (-a) { case -3: r = 1; break; case -2: r = 2; break; case 0: r = 3; } return r", "real 2"},
        {"switch (a * 1000) { case 1: r = 1; break; default: r = 9; } return r", "real 9"},
        {"switch (a - 1000) { case 1: r = 1; break; case -998: r = 9; } return r", "real 9"},
        {"switch (a) { case 1: r = 1; case 2: r += 2; default: r += 4; case 2: r += 8; } return r", "real 14"},
        {"switch (a) { case 0: r = 1; break; case 300: r = 2; break; default: r = 3; } return r", "real 3"},
        {"switch (300) { case 0: r = 1; break; case 300: r = 2; break; default: r = 3; } return r", "real 2"},
        {"switch (1 / 1073741824 / 1073741824) { case -5: r = 5; break; case 0: r = 1; break; default: r = 2; } "
         "return r",
         "real 2"},
        {"switch (n) { case 1: r = 1; break; case 2: r = 2; } return r", "real 0"},
        {"switch (a) { case 'x': r = 1; break; default: r = 4; break; case 2: r = 2; } return r", "real 4"},
        {"switch ('x') { case 2: r = 1; break; case 'x': r = 2; } return r", "real 2"},
    };
    for (const auto& c : cases) {
        ticks = 0;
        expectOutcome((locals + c.code).c_str(), c.expected);
    }
}

// The statements of a switch's cases that are taken in place (stores of
// constants and operators into locals, ifs comparing locals, arguments and
// constants) and their other forms: every case as the same statements give
// it outside a switch, a local holding a string or not stored yet, an
// operand that is not a plain number, each comparison (NaN too), the
// branches' breaks, continues, returns and nested ifs, and the value the
// last statement hands on.
TEST_F(RuntimeTest, SwitchCasesRunTheirStoresAndTestsAsStatements) {
    const std::string locals = "var a, z, n, s, e, r, k, w; a = 2; z = 0; n = 1000000000; n = n * n * n * n; n = n * n * n * n * n * n * n * n * n; n = n - n; s = 'ab'; e = ''; r = 0; k = 0; ";
    const Outcome cases[] = {
        {"switch (a) { case 2: r = 5; k = 7; break; case 3: r = 1; } return r * 10 + k", "real 57"},
        {"r = 10; switch (a) { case 2: r += 3; r -= 1; } return r", "real 12"},
        {"r = 3; switch (a) { case 2: r *= 4; r /= 4; r |= 4; } return r", "real 7"},
        {"switch (a) { case 2: r = a mod 7; r += a * 3; r -= a / 4; } return r", "real 7.5"},
        {"switch (a) { case 2: r = (a + 1) * (a - 5); k = a * 2 + (a mod 3); } return r * 100 + k", "real -894"},
        {"switch (a) { case 2: r = a + 5000; k = a * -0; } return r + k", "real 5002"},
        {"argument0 = 3; switch (a) { case 2: r = argument0 * 2; if (argument0 > 2) r += 1; } return r", "real 7"},
        // A local holding a string, not a number; a local not stored yet.
        {"switch (a) { case 2: s = 3; s += 1; } return s", "real 4"},
        {"switch (a) { case 2: s -= 1; } return s", "Wrong type of arguments to -."},
        {"switch (a) { case 2: s *= 2; } return s", "Wrong type of arguments to *."},
        {"switch (a) { case 2: r = s + 1; } return r", "Wrong type of arguments to +."},
        {"switch (a) { case 2: e += 'c'; e = e + 'd'; } return e", "string cd"},
        {"var v; switch (a) { case 2: v = 4; v += 1; } return v", "real 5"},
        {"var v; switch (a) { case 2: v += 1; } return v", "Unknown variable v"},
        {"var v; switch (a) { case 2: r = v * 2; } return r", "Unknown variable v"},
        {"switch (a) { case 2: r = a / z; } return r", "Division by 0."},
        {"switch (a) { case 2: r = a mod z; } return r", "Modulo by 0."},
        // Each comparison, its operands swapped, and NaN.
        {"switch (a) { case 2: if (a < 3) r += 1; if (a <= 2) r += 2; if (a == 2) r += 4; if (a != 2) r += 8; "
         "if (a >= 3) r += 16; if (a > 1) r += 32; if (3 > a) r += 64; if (2 >= a) r += 128; } return r",
         "real 231"},
        {"switch (a) { case 2: if (n < 1) r += 1; if (n >= 1) r += 2; if (n != 1) r += 4; if (n == n) r += 8; "
         "if (1 > n) r += 16; if (n > 1) r += 32; } return r",
         "real 4"},
        {"switch (a) { case 2: if (a > 1) r = 1; else r = 2; if (a > 5) k = 1; else k = 2; } return r * 10 + k",
         "real 12"},
        {"switch (a) { case 2: if (s > 1) r = 1; } return r", "Cannot compare arguments."},
        {"switch (a) { case 2: if (a > 1) r = s; } return r", "string ab"},
        {"switch (a) { case 2: if (a > 1) { r = 1; r += 2; } else { } if (a > 5) { } else { k = 4; } } "
         "return r * 10 + k",
         "real 34"},
        {"switch (a) { case 2: if (a > 1) if (a < 2) r = 1; else r = 2; } return r", "real 2"},
        {"switch (a) { case 2: if (a > 5) r = 1; else break; r = 5; } return r", "real 0"},
        {"switch (a) { case 2: if (a > 1) { break; } r = 5; } return r", "real 0"},
        {"switch (a) { case 2: if (a == 2) return 'x'; r = 1; } return r", "string x"},
        {"for (k = 0; k < 3; k += 1) { switch (a) { case 2: if (k == 1) continue; r += 1; } r += 10; } return r",
         "real 22"},
        // Falling through the labels, and the value the last statement hands on.
        {"switch (a) { case 2: r += 1; case 3: r += 2; break; case 4: r += 4; } return r", "real 3"},
        {"switch (a) { case 0: r = 1; case 1: r = 2; case 2: r = 3; case 3: r = 4; case 4: r = 5; } return r",
         "real 5"},
        {"switch (a) { case 2: r = 5; k += 7; }", "real 7"},
        {"switch (a) { case 2: r = 5; if (a > 5) r = 9; }", "real 5"},
        {"switch (a) { case 2: r = a mod 7; }", "real 2"},
        {"switch (a) { case 2: r = 5; break; }", "real 5"},
    };
    for (const auto& c : cases) expectOutcome((locals + c.code).c_str(), c.expected);
}

// For loops over instance and global variables whose body is one
// assignment, and the ways the counter, the assigned variable, their list
// and the loop's flow change under the loop: every case as one walk of the
// loop gives it.
TEST_F(RuntimeTest, ForLoopsOverInstanceVariablesInEveryForm) {
    // Calls that make forty variables in the instance (their list grows and
    // moves), that empty its list, and that destroy it (mark it).
    FUNCTION_ADD("grow", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
        for (int32_t k = 0; k < 40; ++k) self->variables.SETVAR(VARIABLE_USER_BASE + 5000 + k, 0, RVALUE::Real(k));
        return RVALUE::Real(0.0);
    }, 0);
    FUNCTION_ADD("wipe", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
        self->variables.CLEAR();
        return RVALUE::Real(1.0);
    }, 0);
    FUNCTION_ADD("destroy", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE*) {
        self->marked = true;
        return RVALUE::Real(0.0);
    }, 0);
    const Outcome cases[] = {
        {"s = 0; for (i = 0; i < 5; i += 1) s += i * 2 - 1; return s * 100 + i", "real 1505"},
        {"s = 0; for (i = 5; i > 0; i -= 1) s += i; return s * 100 + i", "real 1500"},
        {"s = 0; n = 4; for (i = 0; i <= n; i += 2) s -= i; return s * 100 + i", "real -594"},
        {"global.s = 0; for (global.i = 0; global.i < 4; global.i += 1) global.s += global.i;"
         "return global.s * 100 + global.i",
         "real 604"},
        {"s = 0; for (i = 0; i < 3; i += 1) global.t = i * 10; return global.t", "real 20"},
        // The loop's value is the step's.
        {"r = 0; for (i = 0; i < 3; i += 1) { r = i * 10 }", "real 3"},
        // The body writes the counter, by its name and by others.
        {"for (i = 0; i < 10; i += 1) i *= 2; return i", "real 15"},
        {"for (i = 1; i < 100; i += 1) self.i *= 3; return i", "real 121"},
        {"globalvar g; for (g = 1; g < 100; g += 1) global.g *= 3; return g", "real 121"},
        // A string counter, from the start or written by the body.
        {"for (i = 'x'; i < 3; i += 1) s = 1; return i", "Cannot compare arguments"},
        {"for (i = 0; i < 3; i += 1) i = 'x'; return i", "Wrong type of arguments"},
        // The assigned variable holds a string, or turns into one.
        {"r = 5; for (i = 0; i < 3; i += 1) r = 'x'; return r", "string x"},
        {"r = 'a'; for (i = 0; i < 3; i += 1) r += 'b'; return r", "string abbb"},
        {"r = 'a'; for (i = 0; i < 3; i += 1) r += 1; return r", "Wrong type of arguments"},
        // The bound moves, and turns into a string.
        {"n = 3; for (i = 0; i < n; i += 1) n += 0.5; return i", "real 6"},
        {"n = 3; for (i = 0; i < n; i += 1) n = 'x'; return i", "Cannot compare arguments"},
        // The assigned variable made by the loop's first turn, the list
        // moved by the body, emptied by it, and the instance destroyed.
        {"a = 0; for (i = 0; i < 3; i += 1) q = i; return q * 100 + i", "real 203"},
        {"s = 0; for (i = 0; i < 4; i += 1) s += i + grow(); return s * 100 + i", "real 604"},
        {"s = 0; for (i = 0; i < 4; i += 1) s = wipe() + i; return s", "Unknown variable i"},
        {"s = 0; for (i = 0; i < 4; i += 1) s += wipe(); return s", "Unknown variable s"},
        {"s = 0; for (i = 0; i < 4; i += 1) s += i + destroy(); return s * 100 + i", "real 604"},
        // Break and continue in a longer body.
        {"s = 0; for (i = 0; i < 10; i += 1) { if (i == 4) break; s += i } return s * 100 + i", "real 604"},
        {"s = 0; for (i = 0; i < 5; i += 1) { if (i mod 2) continue; s += i } return s * 100 + i", "real 605"},
    };
    for (const Outcome& c : cases) {
        self_->variables.CLEAR();
        self_->marked = false;
        expectOutcome(c.code, c.expected);
    }
    // An exit ends the loop with the variables as that turn left them.
    self_->variables.CLEAR();
    run("s = 0; for (i = 0; i < 5; i += 1) { s += i; if (i == 2) exit } s = -1");
    EXPECT_EQ(userVar(self_.get(), "s"), 3);
    EXPECT_EQ(userVar(self_.get(), "i"), 2);
}

// The window's events looked at in a loop may move the instance's variables
// (here the hook copies them to new storage each time, the old storage kept
// as it was): the loop goes on with them where they are now.
TEST_F(RuntimeTest, ALoopOverInstanceVariablesGoesOnWhereTheWindowsEventsMovedThem) {
    std::vector<CVARIABLELIST> old;
    ZDR_HOST().windowQuitWaiting = [&] {
        old.push_back(std::move(self_->variables));
        self_->variables = old.back();
        return false;
    };
    EXPECT_EQ(run("s = 0; for (i = 0; i < 2200000; i += 1) s += 2; return s + i"), "real 6600000");
    EXPECT_GE(old.size(), 2u);
    EXPECT_EQ(userVar(self_.get(), "s"), 4400000);
}

// While loops (and ifs) whose test compares locals, instance and global
// variables, constants and an operator over them, and where an operand
// leaves the plain-number case midway: the loop goes on from that turn's
// test, as one walk would.
TEST_F(RuntimeTest, WhileLoopsInEveryFormOfTest) {
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"var n, s; n = 0; s = 0; while (n < 5) { n += 1; if (n == 2) continue; if (n == 4) break; s += n } "
         "return s * 10 + n",
         "real 44"},
        {"var n; n = 0; while (n < 3) { n += 1; if (n == 2) return n * 100 } return -1", "real 200"},
        {"var n, m; n = 0; m = 3; while (n * 2 <= m) n += 1; return n", "real 2"},
        {"var n, m; n = 5; m = 2; while (m < n) { m += 1 } return m", "real 5"},
        {"var n, m; n = 'a'; m = 'aaa'; while (n != m) n += 'a'; return n", "string aaa"},
        // The operands turn into strings after the first turn: the second
        // turn is the general loop's, and the loop ends by its test.
        {"var a, b, k; a = 1; b = 1; k = 0; while (a == b) { k += 1; if (k == 1) { a = 'x'; b = 'x' } else b = 'y' } "
         "return k",
         "real 2"},
        {"var n, w; n = 0; w = 0; while (n < 3) { w += 1; n += 1; if (n == 2) n = 'a' } return w",
         "Cannot compare arguments"},
        {"var n, m; n = 0; m = 2; while (n < m) { n += 1; m = 'x' } return n", "Cannot compare arguments"},
        {"var n; while (n < 3) { n = 5 } return 1", "Unknown variable n"},
        {"var n, m; n = 0; while (n < m) { n = 5 } return 1", "Unknown variable m"},
        // Variables of the instance and the globals.
        {"u = 0; w = 3; while (u < w) u += 1; return u * 10 + w", "real 33"},
        {"var n; n = 1; u = 4; while (n <= u) { n += 1; u -= 1 } return n * 10 + u", "real 32"},
        {"global.gv = 0; while (global.gv != 4) global.gv += 1; return global.gv", "real 4"},
        {"self.sv = 2; other.ov = 2; if (self.sv == other.ov) return 1 else return 0", "real 1"},
        {"u = 'b'; w = 'a'; if (u > w) return 1 else return 0", "real 1"},
        {"u = 0; while (u < 3) { u += 1; if (u == 2) u = 'a' } return u", "Cannot compare arguments"},
        {"while (never < 3) never = 5; return 1", "Unknown variable never"},
        // A branch that is a return: its value, or its error.
        {"var a, b; a = 1; b = 2; if (a < b) return b * 10; return 0", "real 20"},
        {"var a, b; a = 1; b = 2; if (a < b) return a + 'x'; return 0", "Wrong type of arguments to +"},
    };
    for (const auto& c : cases) expectOutcome(c.code, c.expected);
}

// An if, a while and a do decide as their test's own value says (an if with
// and without else), for every comparison, whatever its operands are
// (constants and locals, which the interpreter decides in place, strings and
// other expressions).
// An if whose test compares a call's value decides as the comparison's
// value, which the general walk of the same comparison stored in `c` gives;
// the call comes first, its right operand after it (`tick` counts calls in
// order), and the errors are the general walk's.
TEST_F(RuntimeTest, CallsComparedInConditionsDecideAsTheirValue) {
    static std::string order;
    order.clear();
    FUNCTION_ADD("first", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
        order += 'f';
        return a[0];
    }, 1);
    FUNCTION_ADD("second", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
        order += 's';
        return a[0];
    }, 1);
    const char* const comparisons[] = {"<", "<=", "==", "!=", ">=", ">"};
    const char* const pairs[][2] = {{"1", "2"}, {"2", "2"}, {"3", "2"}, {"-0.5", "0"}, {"'a'", "'b'"}, {"'b'", "'b'"}};
    for (const char* op : comparisons) {
        for (const auto& pair : pairs) {
            const std::string l = pair[0], r = pair[1], o = std::string(" ") + op + " ";
            for (const std::string& right : {std::string("b"), r, std::string("second(b)"), std::string("(b + 0)")}) {
                const std::string test = "first(a)" + o + right;
                const std::string code = "var a, b, c, r; a = " + l + "; b = " + r + "; c = " + test +
                                         "; if (" + test + ") r = 1 else r = 0; return r * 10 + c";
                SCOPED_TRACE(code);
                const std::string got = run(code);
                const bool strings = l[0] == '\'';
                if (strings && right == "(b + 0)")
                    EXPECT_NE(message(got).find("Wrong type of arguments"), std::string::npos) << got;
                else
                    EXPECT_TRUE(got == "real 11" || got == "real 0") << got;
            }
        }
    }
    expectOutcomes({
        {"var r; r = 0; if (first(2) < 3) r = 1; return r", "real 1"},
        {"var r; r = 0; if (first(3) < 3) r = 1; return r", "real 0"},
        {"var r; r = 0; if (first(3) <= 3) r = 1; return r", "real 1"},
        {"var r; r = 0; if (first('a') < 'b') r = 1; return r", "real 1"},
        {"var r; r = 0; if (first('a') < 3) r = 1; return r", "Cannot compare arguments."},
        {"var r; r = 0; if (first(1) < 'a') r = 1; return r", "Cannot compare arguments."},
        {"var r; r = 0; if (first(1) < zz) r = 1; return r", "Unknown variable zz"},
        {"var r; r = 0; if (first(zz) < 1) r = 1; return r", "Unknown variable zz"},
    });
    order.clear();
    EXPECT_EQ(run("var r; r = 0; if (first(1) < second(2)) r = 1; return r"), "real 1");
    EXPECT_EQ(order, "fs");
}

TEST_F(RuntimeTest, IfWhileAndDoDecideAsTheirComparisonsValue) {
    const char* const comparisons[] = {"<", "<=", "==", "!=", ">=", ">", "="};
    const char* const pairs[][2] = {{"1", "2"}, {"2", "2"}, {"3", "2"}, {"-0.5", "0"}, {"'a'", "'b'"}, {"'b'", "'b'"}};
    for (const char* op : comparisons) {
        for (const auto& pair : pairs) {
            const bool strings = pair[0][0] == '\'';
            const std::string l = pair[0], r = pair[1], o = std::string(" ") + op + " ";
            std::vector<std::string> tests = {"a" + o + "b", l + o + r, "a" + o + r, l + o + "b"};
            if (!strings) tests.push_back("(a + 0)" + o + "b");
            for (const std::string& test : tests) {
                const std::string code = "var a, b, c, r, w, d; a = " + l + "; b = " + r + "; c = a" + o + "b; if (" +
                                         test + ") r = 1 else r = 0; if (" + test + ") r += 2; w = 0; while (" +
                                         test + ") { w = 1; break } d = 0; do { d += 1; if (d > 1) break } until (" +
                                         test + ") return r * 1000 + w * 100 + d * 10 + c";
                SCOPED_TRACE(code);
                const std::string got = run(code);
                EXPECT_TRUE(got == "real 3111" || got == "real 20") << got;
            }
        }
    }
    // The decision itself, for the numbers.
    const struct {
        const char *a, *op, *b, *expected;
    } decisions[] = {{"1", "<", "2", "real 1"},  {"2", "<=", "2", "real 1"}, {"3", "==", "2", "real 0"},
                     {"3", "!=", "2", "real 1"}, {"1", ">=", "2", "real 0"}, {"3", ">", "2", "real 1"}};
    for (const auto& d : decisions) {
        const std::string code = std::string("var a, b; a = ") + d.a + "; b = " + d.b + "; if (a " + d.op +
                                 " b) return 1 else return 0";
        EXPECT_EQ(run(code), d.expected) << code;
    }
    EXPECT_NE(message(run("var a; a = 'x'; if (a) return 1")).find("Expression expected"), std::string::npos);
}

// A termination request stops game code at its next loop turn or call, as
// `exit` would: nothing after the loop runs, and no error is recorded.
TEST_F(RuntimeTest, ATerminationRequestEndsEveryLoopAndCall) {
    struct Restore {
        ~Restore() { CLEAR_TERMINATION_REQUEST(); }
    } restore;
    for (const char* loop : {"while (true) { x += 1 }", "do { x += 1 } until (false)",
                             "for (i = 0; true; i += 1) { x += 1 }", "repeat (1000000000) { x += 1 }"}) {
        SCOPED_TRACE(loop);
        run("x = 0; y = 0");
        REQUEST_TERMINATION();
        EXPECT_EQ(run(std::string(loop) + "; y = 1; return y"), "real 0");
        CLEAR_TERMINATION_REQUEST();
        EXPECT_EQ(run("return x + y"), "real 0");
        EXPECT_EQ(CODE_ERROR_STRING, "");
    }
    // SIGTERM, SIGINT and SIGHUP reach an endless loop already running; the
    // end they ask for is one from outside.
    INSTALL_TERMINATION_SIGNALS();
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        std::thread sender([sig] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::raise(sig);
        });
        EXPECT_NE(run("x = 0; while (true) { x += 1 }; return -1"), "real -1");
        sender.join();
        EXPECT_TRUE(TERMINATION_REQUESTED());
        EXPECT_TRUE(ENDING_FROM_OUTSIDE());
        int taken = 0;
        EXPECT_TRUE(TAKE_TERMINATION_REQUEST(&taken));
        EXPECT_EQ(taken, sig);
        CLEAR_TERMINATION_REQUEST();
        EXPECT_NE(run("return x"), "real 0");  // the loop did run until the signal
    }
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
}

// The window's close button is looked at every 2^20 loop turns of all loops
// together: an endless loop made of short loops ends on the third look as
// soon as an endless loop of single turns does.
TEST_F(RuntimeTest, TheWindowsEventsAreLookedAtEvery2To20TurnsOfAllLoops) {
    struct Restore {
        ~Restore() { CLEAR_TERMINATION_REQUEST(); }
    } restore;
    int looks = 0;
    ZDR_HOST().windowQuitWaiting = [&] { return ++looks == 3; };
    for (const char* loop : {"while (true) { x += 1 }", "var k; k = 0; while (k < 1) { x += 1 }",
                             "while (true) { for (i = 0; i < 9; i += 1) { x += 1 } }",
                             "var k; for (k = 0; k < 1; k += 0) { for (i = 0; i < 9; i += 1) { x += 1 } }",
                             "do { repeat (9) { x += 1 } } until (false)"}) {
        SCOPED_TRACE(loop);
        looks = 0;
        run("x = 0");
        EXPECT_NE(run(std::string(loop) + "; return -1"), "real -1");
        EXPECT_EQ(looks, 3);
        // The close button is no end from outside: the waits of its close
        // event still wait.
        EXPECT_FALSE(ENDING_FROM_OUTSIDE());
        CLEAR_TERMINATION_REQUEST();
        // About three times 2^20 turns, nine in ten of them adding to x where
        // the loops nest.
        const double x = std::stod(run("return x").substr(5));
        EXPECT_GT(x, 2.0 * 1048576 * 0.9);
        EXPECT_LT(x, 3.0 * 1048576 + 4096);
    }
}

// The scripts "scr" (index 0) and "leaf" (index 1) through the host's
// scriptCode: g_scriptCodes[k] is script k's code.
const CCODE* g_scriptCodes[2] = {nullptr, nullptr};
void serveTwoScripts() {
    ZDR_HOST().scriptFind = [](const std::string& n) { return n == "scr" ? 0 : n == "leaf" ? 1 : -1; };
    ZDR_HOST().scriptCode = [](int32_t index, const CCODE*& code) {
        if (index < 0 || index > 1) return false;
        code = g_scriptCodes[index];
        return true;
    };
}

// A leaf script of numbers (var statements, stores into var locals, ifs and
// returns over numbers, arguments and locals stored on every path, its last
// statement a return) gives what the language's rules give, its operators
// of every kind on numbers, negative zero, infinities and NaN among them
// (the caller's `h` is infinite, `nan` not a number); and where one of its
// arguments is a string, an operator fails or a local is read that one path
// leaves unstored, the call gives the value or the error, at its place, that
// the statements walked one by one give. Each script is called twice in one
// execution (the second call made at once), and also as a script that is
// not a leaf (behind a store into an instance variable, its positions 7
// characters further on).
TEST_F(RuntimeTest, LeafScriptsOfNumbersGiveWhatTheLanguagesRulesGive) {
    serveTwoScripts();
    addArgumentVariables(std::make_index_sequence<16>());
    FUNCTION_ADD("twice", [](CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return R(a[0].real * 2); }, 1);
    const std::string mix =
        "var p, q, r; p = argument0 * 2 + argument1; q = p mod 17; r = q * argument2 - p / 4; if (r < 0) r = -r; "
        "return r";
    struct Case {
        std::string script, call, expected;
        bool leaf;
    };
    const std::vector<Case> cases = {
        // The bench game's scr_mix: p = 2i + 3, q = p mod 17, r = |5q - p/4|.
        {mix, "0, 3, 5", "real 14.25", true},      // p 3, q 3, r 15 - 0.75
        {mix, "10, 3, 5", "real 24.25", true},     // p 23, q 6, r 30 - 5.75
        {mix, "7, 0, 0", "real 3.5", true},        // p 14, q 14, r |0 - 3.5|
        {mix, "-7, 0, 1", "real 10.5", true},      // p -14, q -14, r |-14 + 3.5|
        {mix, "", "real 0", true},                 // arguments not given are 0: p 0, q 0, r 0
        {mix, "0.25, 0, 2", "real 0.875", true},   // p 0.5, q 0.5 (not whole), r 1 - 0.125
        // Each operator on numbers.
        {"return argument0 div argument1", "7, -2", "real -3", true},
        {"return argument0 div argument1", "-7, 2", "real -3", true},
        {"return argument0 mod argument1", "-7, 3", "real -1", true},
        {"return argument0 mod argument1", "7.5, 2", "real 1.5", true},
        {"return argument0 mod argument1", "-0, 5", "real -0", true},
        {"return argument0 mod argument1", "6, -3", "real 0", true},
        {"return argument0 / argument1", "1, 8", "real 0.125", true},
        {"return argument0 - argument1", "-0, 0", "real -0", true},
        {"return argument0 + argument1", "-0, 0", "real 0", true},
        {"return -argument0", "0", "real -0", true},
        {"return !argument0", "0.5", "real 0", true},
        {"return !argument0", "0.4", "real 1", true},
        {"return ~argument0", "5", "real -6", true},
        {"return argument0 << argument1", "5, 2", "real 20", true},
        {"return argument0 >> argument1", "-1, 60", "real 15", true},
        {"return argument0 << argument1", "1, 64", "real 0", true},
        {"return argument0 | argument1", "5, 2.4", "real 7", true},
        {"return argument0 & argument1", "6, 3", "real 2", true},
        {"return argument0 ^ argument1", "6, 3", "real 5", true},
        {"return argument0 && argument1", "2, 0.4", "real 0", true},
        {"return argument0 || argument1", "0, 0.6", "real 1", true},
        {"return argument0 ^^ argument1", "1, 1", "real 0", true},
        {"return (argument0 < argument1) * 10 + (argument0 == argument1)", "1, 1", "real 1", true},
        {"return argument0 * argument1", "h, 0", "real -nan", true},
        {"return argument0 - argument1", "h, h", "real -nan", true},
        {"return argument0 / argument1", "-1, h", "real -0", true},
        {"return argument0 * 2", "h", "real inf", true},
        {"var a; a = argument0; if (a != a) return 1; return 2", "nan", "real 1", true},
        {"var a; a = argument0; if (a < 1) return 1; if (a >= 1) return 2; return 3", "nan", "real 3", true},
        // Compound stores, ifs with and without an else, chains of them, a
        // test that is not a comparison (true only above 0.5), blocks,
        // locals stored on both branches, the argument slots beyond the call's.
        {"var a; a = argument0; a += 2; a *= 3; a -= 1; a /= 2; return a", "1", "real 4", true},
        {"var a; a = argument0; a |= 8; a &= 12; a ^= 1; return a", "5", "real 13", true},
        {"var a; if (argument0 > 0) a = 1; else a = 2; return a * 10", "-1", "real 20", true},
        {"var a; if (argument0 > 0) { a = 1; } else { a = 2; } return a * 10", "1", "real 10", true},
        {"var a; if (argument0 < 0) a = -1 else if (argument0 == 0) a = 0 else a = 1; return a", "0", "real 0", true},
        {"var a; if (argument0 < 0) a = -1 else if (argument0 == 0) a = 0 else a = 1; return a", "3", "real 1", true},
        {"if (argument0) return 1; return 0", "0.5", "real 0", true},
        {"if (argument0) return 1; return 0", "0.6", "real 1", true},
        {"if (argument0 = argument1) return 'never'; return 0", "2, 3", "real 0", false},
        {"if (argument0 = argument1) return 1; return 0", "2, 2", "real 1", true},
        {"var a, b; a = 1; if (argument0 > 0) { b = 2; return a + b; } b = 3; return a + b", "1", "real 3", true},
        {"var a; if (argument0 > 0) return 5; a = 4; return a", "0", "real 4", true},
        {"return argument15 + argument3", "1", "real 0", true},
        {"var a; var b; a = argument1; b = a; { a = b * a; } return a", "0, 3", "real 9", true},
        // Where a leaf gives up: string arguments (a value, or an error),
        // failing operators, the slots of self and other.
        {"return argument0 + argument1", "'a', 'b'", "string ab", true},
        {"var p; p = argument0 + 1; return p", "'a'", "Wrong type of arguments to +. at 24", true},
        {"return -argument0", "'a'", "Wrong type of arguments to unary operator. at 9", true},
        {"var p; p = argument0 / argument1; return p", "1, 0", "Division by 0. at 24", true},
        {"var p; p = argument0 div argument1; return p", "1, 0", "Division by 0. at 26", true},
        {"var p; p = argument0 mod argument1; return p", "1, 0", "Modulo by 0. at 26", true},
        {"var p; p = argument0; p /= argument1; return p", "1, 0", "Division by 0.", true},
        {"var p; p = argument0; p /= argument1; return p", "1, 4", "real 0.25", true},
        {"return self.argument0 + other.argument1", "1, 2", "real 3", true},
        // Scripts that are not leaves: a local stored on one branch only, read
        // before its store, a last statement that is not a return, a store
        // into an instance variable, a string constant, a call, a loop.
        {"var a; if (argument0 > 0) a = 1; return a", "1", "real 1", false},
        {"var a; if (argument0 > 0) a = 1; return a", "0", "Unknown variable a at 41", false},
        {"var a; a += 1; return a", "0", "Unknown variable a", false},
        {"var a; a = argument0 * 2", "4", "real 8", false},
        {"var a; a = argument0 * 2; if (a > 2) return a", "4", "real 8", false},
        {"n = argument0; return n", "4", "real 4", false},
        {"if (argument0 > 0) return 'p'; return 0", "1", "string p", false},
        {"return twice(argument0)", "-2", "real -4", false},
        {"var i, s; s = 0; for (i = 0; i < argument0; i += 1) s += i; return s", "4", "real 6", false},
    };
    const std::string caller = "var h, nan; h = 1000000000; h = h * h * h * h; h = h * h * h * h * h * h * h * h * h; "
                               "nan = h - h; first = leaf(";
    const auto outcome = [this](const std::string& got) {
        if (got.rfind("real ", 0) == 0 || got.rfind("string ", 0) == 0) return got;
        const size_t at = got.rfind("position ");
        const int position = at == std::string::npos ? -1 : std::atoi(got.c_str() + at + 9);
        return message(got) + " at " + std::to_string(position);
    };
    // Where both operands of an operator are NaN, the language leaves open
    // which of the two the value is (its sign prints; the walk itself gives
    // one sign in a first store and the other in a later store): a leaf call
    // gives what the walk of the same script gives in the first call of an
    // execution (made through the host's hooks, which walks the script).
    const struct {
        const char* script;
        const char* call;
    } openCases[] = {
        {"var r; r = argument0; r *= argument1 / -r; return r", "nan, 1"},
        {"var r; r = argument0 * argument1; return r", "nan, -nan"},
        {"var r; r = argument0 * argument1; return r", "-nan, nan"},
        {"return argument0 + argument1", "-nan, nan"},
        {"return argument0 - argument1", "nan, -nan"},
        {"return argument0 / argument1", "-nan, nan"},
        {"return argument0 mod argument1", "nan, -nan"},
        {"return argument0 div argument1", "-nan, nan"},
    };
    for (const auto& c : openCases) {
        SCOPED_TRACE(std::string(c.script) + " with " + c.call);
        CCODE leaf(c.script, false);
        ASSERT_TRUE(leaf.COMPILE());
        EXPECT_FALSE(leaf.leaf.operations.empty());
        g_scriptCodes[1] = &leaf;
        const std::string got = run(caller + c.call + "); return leaf(" + c.call + ")");
        EXPECT_EQ(got, run(caller.substr(0, caller.rfind("first")) + "return leaf(" + c.call + ")"));
        EXPECT_NE(got.find("nan"), std::string::npos) << got;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " with " + c.call);
        CCODE leaf(c.script, false);
        CCODE walked("n = 0; " + c.script, false);
        ASSERT_TRUE(leaf.COMPILE());
        ASSERT_TRUE(walked.COMPILE());
        EXPECT_EQ(!leaf.leaf.operations.empty(), c.leaf);
        EXPECT_TRUE(walked.leaf.operations.empty());
        const std::string program = caller + c.call + "); return leaf(" + c.call + ")";
        g_scriptCodes[1] = &leaf;
        const std::string got = outcome(run(program));
        g_scriptCodes[1] = &walked;
        const std::string other = outcome(run(program));
        if (c.expected.rfind("real ", 0) == 0 || c.expected.rfind("string ", 0) == 0) {
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(other, c.expected);
        } else {
            // An error: its message, and its place where the case gives one.
            const size_t at = c.expected.rfind(" at ");
            const std::string text = at == std::string::npos ? c.expected : c.expected.substr(0, at);
            EXPECT_EQ(got.rfind(text + " at ", 0), 0u) << got;
            if (at != std::string::npos) {
                EXPECT_EQ(got, c.expected);
            }
            const int position = std::atoi(got.c_str() + got.rfind(" at ") + 4);
            EXPECT_EQ(other, text + " at " + std::to_string(position + 7));
        }
    }
}

// A leaf script called where the nesting of executions is at its limit (400:
// the outermost execution, each call of scr and the leaf's own) is refused
// as any script call there is, with the error of a recursion too deep; one
// level less runs it.
TEST_F(RuntimeTest, LeafScriptsReachTheLimitOfNesting) {
    serveTwoScripts();
    addArgumentVariables(std::make_index_sequence<16>());
    CCODE recursion("if (argument0 > 0) return scr(argument0 - 1); return leaf(2, 3)", false);
    CCODE leaf("var p; p = argument0 * argument1; return p + 1", false);
    ASSERT_TRUE(recursion.COMPILE());
    ASSERT_TRUE(leaf.COMPILE());
    ASSERT_FALSE(leaf.leaf.operations.empty());
    g_scriptCodes[0] = &recursion;
    g_scriptCodes[1] = &leaf;
    // scr(k) makes k + 1 nested calls of scr inside the outermost execution,
    // and the leaf's call one more: k + 3 executions in all.
    EXPECT_EQ(run("return scr(397)"), "real 7");
    EXPECT_EQ(message(run("return scr(398)")), "Script recursion too deep.");
    EXPECT_EQ(run("return leaf(4, 5)"), "real 21");
}

}  // namespace
}  // namespace tarvo::test
