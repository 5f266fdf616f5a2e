// The support layer: statements, temporaries, with-loops, repeat, random
// draws and the script calling convention, on the runtime's own managers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Support.h"
#include "vrtkit/FakeGame.h"

namespace {

using namespace vgame;
using vrt::InstanceVariableTable;

// GoogleTest builds a new fixture for each test, so the object definitions of the constructor are
// in place before SetUp starts the simulation, and an object defined inside one test is not in the
// game member of the next.
class Support : public ::testing::Test {
protected:
    Support() : game(vrtkit::FakeGame::Managers::Real) {
        // Tests lean on this shape: 1 and 2 share one instance list through the parent link, while
        // 3 stands outside it and serves as the unrelated caller. Object 4 is left undefined here,
        // so a test can define it as an object with no instances.
        game.DefineObject(1);
        game.DefineObject(2, 1);  // a child of 1: listed with 1's instances
        game.DefineObject(3);
        game.tables.DefineRoom(0, 640, 480, false);
    }
    void SetUp() override {
        vrt::InitSimulation();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test creates
        // instances without a current room.
        ASSERT_TRUE(game.RoomManager()->UpdateRoomSwitch());
        // The trace outlives a single test, and tests compare it whole. A line left from an
        // earlier test would break those comparisons, hence the clearing both here and in
        // TearDown.
        StubTrace().clear();
    }
    void TearDown() override {
        StubTrace().clear();
        vrt::ShutdownSimulation();
    }

    // The creation call hands back a value handle; the instance pointer is read from it before the
    // handle is released. The instance stays usable afterwards because it does not depend on this
    // handle. Gives null when creation leaves no value.
    Self Make(int object) {
        ValueHandle result{};
        vrt::CreateInstanceAt(result, 0, 0, game.GetObjectVariableTable(object));
        Self t = result.value != nullptr ? result.value->ToInstance() : nullptr;
        vrt::ReleaseHandle(result);
        return t;
    }
    Tmp ObjectValue(int object) {
        Tmp t;
        vrt::MakeObjectValue(t.handle(), game.GetObjectVariableTable(object));
        return t;
    }
    // Goes through the script-facing builtin, so the instance is marked for destruction and stays
    // visitable until vrt::FlushPendingDestroys runs. Tests that need it really gone must flush.
    void Destroy(Self t) {
        Tmp v = InstanceRef(t);
        vrt::Builtin_instance_destroy(v.handle());
    }

    vrtkit::FakeGame game;
};

// Scripts used by the convention tests: stubs record their arguments.
void EchoStub(Self self, Self other, const Args& args) { RecordScriptStub("Echo", self, other, args); }
// The result handle is left untouched, which is what the caller sees as undefined.
void ValueStub(ValueHandle&, Self self, Self other, const Args& args) {
    RecordScriptStub("Lookup", self, other, args);
}
// A lookup on its first argument with no default case.
void LookupWithoutDefault(ValueHandle& result, Self, Self, const Args& args) {
    // Key 1 gives the integer 10 and key 2 the string; with key 3 both tests fail, control runs
    // off the end and the result stays as the caller prepared it, undefined.
    if (EqInt(args[0], 1)) return Return(result, Int(10));
    if (EqInt(args[0], 2)) return Return(result, Text(U"two"));
}
// Must point at a live handle before ReturnsConstant is called, since the script dereferences it
// without a check. The test that sets it puts it back to null.
ValueHandle* gConstant = nullptr;
void ReturnsConstant(ValueHandle& result, Self, Self, const Args&) { Return(result, *gConstant); }
// Reads only its first argument.
void FirstOnly(ValueHandle& result, Self, Self, const Args& args) { ReturnValue(result, args[0]); }
// Records the pair it sees, then calls the echo stub with the same pair.
void PairSeen(Self self, Self other, const Args&) {
    // A handler line in the trace ends after the pair, while a script line also carries its
    // argument list, even an empty one. This is why the expected Echo line ends in "()" and the
    // PairSeen line does not.
    RecordHandlerStub("PairSeen", self, other);
    RunScript(EchoStub, self, other);
}

TEST_F(Support, TypedWritesKeepTheRuntimeKinds) {
    struct Case {
        const char* what;
        void (*statement)(ScriptValueInterface& v);
        int32_t type;
        double number;
    };
    const Case cases[] = {
        {"v = 4", [](ScriptValueInterface& v) { SetInt(v, 4); }, vrt::kInteger, 4},
        {"v = 4.0", [](ScriptValueInterface& v) { SetReal(v, 4.0); }, vrt::kReal, 4},
        {"v += 1 on undefined", [](ScriptValueInterface& v) { AddInt(v, 1); }, vrt::kInteger, 1},
        {"v = 7; v /= 2 (two integers)",
         [](ScriptValueInterface& v) {
             // Compound division of two integers stays integral: 7 / 2 is stored as 3. The
             // operator form in the following case gives the real 3.5 from the same operands.
             SetInt(v, 7);
             Tmp two = Int(2);
             DivideAssign(v, two);
         },
         vrt::kInteger, 3},
        {"v = 7 / 2 (operator)",
         [](ScriptValueInterface& v) {
             Tmp seven = Int(7);
             Tmp two = Int(2);
             Set(v, Over(seven, two));
         },
         vrt::kReal, 3.5},
        {"v = 3; v *= 0.5", [](ScriptValueInterface& v) { SetInt(v, 3); MulReal(v, 0.5); }, vrt::kReal, 1.5},
        {"v = 10; v -= 8", [](ScriptValueInterface& v) { SetInt(v, 10); SubInt(v, 8); }, vrt::kInteger, 2},
    };
    Self self = Make(3);
    for (const Case& c : cases) {
        ScriptValueInterface& v = Var(self, 300);
        vrt::ScriptValue& plain = static_cast<vrt::ScriptValue&>(v);
        // All cases share variable 300, so it is emptied first. Without this, "v += 1 on
        // undefined" would start from the 4.0 of the case before and give 5.
        plain.Clear();
        c.statement(v);
        // The kind needs its own check, because 4 and 4.0 both read as 4 through ToReal.
        EXPECT_EQ(v.GetType(), c.type) << c.what;
        EXPECT_EQ(v.ToReal(), c.number) << c.what;
    }
}

TEST_F(Support, ComparisonsTreatUndefinedAsZeroAndKeepTypes) {
    Tmp undefined = Undefined();
    Tmp three = Int(3);
    Tmp half = Real(0.5);
    Tmp text = Text(U"3");
    EXPECT_TRUE(EqInt(undefined, 0));
    EXPECT_TRUE(LtReal(undefined, 0.25));
    EXPECT_TRUE(IntLt(2, three));
    EXPECT_TRUE(GeInt(three, 3));
    EXPECT_TRUE(RealGt(1.0, half));
    EXPECT_FALSE(Equal(three, text));  // an integer never equals a string
    EXPECT_TRUE(Differ(three, text));
    EXPECT_TRUE(Less(half, three));
    EXPECT_FALSE(Truth(undefined));
}

TEST_F(Support, BuiltinVariablesKeepTheirKindWhateverIsAssigned) {
    Self self = Make(3);
    SetInt(Var(self, vrt::kVarX), 4);
    SetReal(Var(self, vrt::kVarDepth), 4.0);
    EXPECT_EQ(Var(self, vrt::kVarX).GetType(), vrt::kReal);
    EXPECT_EQ(Var(self, vrt::kVarDepth).GetType(), vrt::kInteger);
    // The write also reaches the x field of the instance record, not just the script's view of the
    // variable.
    EXPECT_EQ(self->GetRecord()->x, 4.0);
}

TEST_F(Support, ArgumentsAreEvaluatedLastToFirstOneDrawEach) {
    // Fractions are handed out in order: the first draw gives 0.5 * 20 = 10, the second 0.25 * 10
    // = 2.5. Drawn the other way round, both arguments would be 5, so the trace shows the order.
    ScriptedRandom random({0.5, 0.25});
    Self self = Make(3);
    // Echo(random(10), random(20)): the second argument is drawn first.
    Tmp a1 = Real(Random(20));
    // C++ leaves the evaluation order of call arguments unspecified, so each draw gets its own
    // statement, with the last argument first.
    Tmp a0 = Real(Random(10));
    RunScript(EchoStub, self, self, a0, a1);
    EXPECT_EQ(random.Taken(), 2);
    const std::string id = std::to_string(self->GetId());
    EXPECT_EQ(StubTrace(), std::vector<std::string>{"Echo self=" + id + " other=" + id + " (2.5, 10)"});
}

// A variable of no instance (what a creation refused at the instance limit
// gives): reads are undefined, writes reach nothing, even in one statement
// that names two such variables; the runtime logs nothing for it.
TEST_F(Support, AVariableOfNoInstanceReadsUndefinedAndKeepsNoWrite) {
    Self self = Make(3);
    SetInt(Var(self, 62), 7);
    const size_t lines = game.Log().size();
    SetInt(Var(nullptr, 62), 5);
    EXPECT_EQ(Var(nullptr, 62).GetType(), vrt::kUndefined);
    Set(Var(nullptr, 62), Var(nullptr, 63));
    // Assigning from a variable of no instance is a real assignment of undefined: it replaces the
    // 7 stored above.
    Set(Var(self, 62), Var(nullptr, 62));
    EXPECT_EQ(Var(self, 62).GetType(), vrt::kUndefined);
    SetReal(Var(nullptr, vrt::kVarX), 4.5);
    EXPECT_EQ(Var(nullptr, vrt::kVarX).ToReal(), 0);
    EXPECT_EQ(game.Log().size(), lines);
}

// Random of a value: a number and an undefined value (read as 0) draw once;
// any other kind is 0 without a draw.
TEST_F(Support, RandomOfAValueDrawsForNumbersAndUndefinedOnly) {
    // Two draws are expected; the third fraction is there so that an unwanted extra draw shows up
    // as a wrong Taken count.
    ScriptedRandom random({0.5, 0.5, 0.5});
    Tmp six = Int(6);
    Tmp text = Text(U"6");
    Tmp none = Undefined();
    EXPECT_EQ(RandomOf(six), 3.0);
    EXPECT_EQ(RandomOf(text), 0.0);
    EXPECT_EQ(random.Taken(), 1);
    // The result is 0 here as it is for the string, so only the draw count tells the two apart.
    EXPECT_EQ(RandomOf(none), 0.0);
    EXPECT_EQ(random.Taken(), 2);
}

TEST_F(Support, ScriptResultsAndArgumentsLeaveThePoolsAsTheyWere) {
    Self self = Make(3);
    // Taken after the instance is made, so its own storage is not counted as a difference. The
    // temporaries below sit in inner blocks, which end and release them before the levels are
    // compared.
    const vrtkit::PoolLevels before = vrtkit::PoolLevels::Now();
    {
        // More arguments than the script reads: all evaluated, all released.
        Tmp a2 = Text(U"extra");
        Tmp a1 = Int(2);
        Tmp a0 = Int(7);
        Tmp r = CallScript(FirstOnly, self, self, a0, a1, a2);
        EXPECT_TRUE(EqInt(r, 7));
    }
    { CallScript(LookupWithoutDefault, self, self, Int(2)); }  // a value script as a statement
    EXPECT_EQ(vrtkit::PoolLevels::Now(), before);
}

TEST_F(Support, LookupWithoutDefaultGivesUndefinedAndStubsGiveUndefined) {
    struct Case {
        int key;
        int32_t type;
    };
    for (const Case c : {Case{1, vrt::kInteger}, Case{2, vrt::kString}, Case{3, vrt::kUndefined}}) {
        Tmp key = Int(c.key);
        Tmp r = CallScript(LookupWithoutDefault, nullptr, nullptr, key);
        EXPECT_EQ(r->GetType(), c.type) << c.key;
    }
    Tmp r = CallScript(ValueStub, nullptr, nullptr);
    EXPECT_EQ(r->GetType(), vrt::kUndefined);
    EXPECT_EQ(StubTrace(), std::vector<std::string>{"Lookup self=-1 other=-1 ()"});
}

TEST_F(Support, AReturnedConstantIsSharedAndNeverChangedThroughAVariable) {
    Self self = Make(3);
    ValueHandle constant = vrt::NewIntValue(880);
    gConstant = &constant;
    {
        Tmp r = CallScript(ReturnsConstant, self, self);
        // One count belongs to the local handle and one to the temporary r.
        EXPECT_EQ(*constant.count, 2);  // shared, count raised
        Set(Var(self, 300), r);
    }
    // Back to one after r is gone, so Set gave the variable a value of its own instead of a share
    // of the constant. That is why the addition below turns 880 into 881 in the variable alone.
    EXPECT_EQ(*constant.count, 1);
    AddInt(Var(self, 300), 1);
    EXPECT_EQ(constant.value->ToInt(), 880);
    EXPECT_EQ(Var(self, 300).ToInt(), 881);
    // NewIntValue gave this test the handle, so the test releases it, and then clears the global
    // so that it does not keep the address of a dead local.
    vrt::ReleaseHandle(constant);
    gConstant = nullptr;
}

TEST_F(Support, WithObjectWalksTheListTakenAtLoopStart) {
    Self a = Make(1);
    Self b = Make(2);  // a descendant: visited too
    Self caller = Make(3);
    Tmp object = ObjectValue(1);
    std::vector<int> visited;
    WithObject(object, caller, [&](Self self, Self other) {
        visited.push_back(self->GetId());
        EXPECT_EQ(other, caller);
        Make(1);       // created in the body: not visited
        Destroy(self);  // destroy is deferred: the rest still run
    });
    // Each of the two passes added another instance of object 1, yet only the two present at the
    // start appear, in creation order.
    EXPECT_EQ(visited, (std::vector<int>{a->GetId(), b->GetId()}));

    game.DefineObject(4);
    Tmp empty = ObjectValue(4);
    int runs = 0;
    WithObject(empty, caller, [&](Self, Self) { ++runs; });
    EXPECT_EQ(runs, 0);
}

// The first visited instance destroys the others before their turn: pending
// destroy they are still visited; freed by a flush they are not, even when a
// new instance of the object took a freed table in the body.
TEST_F(Support, WithObjectVisitsAPendingDestroyAndSkipsAFreedInstance) {
    struct Case {
        const char* what;
        bool flush;
        bool makeAfterFlush;
        int visits;
    };
    const Case cases[] = {{"pending destroy", false, false, 3},
                          {"freed", true, false, 1},
                          {"freed, table handed on", true, true, 1}};
    for (const Case& c : cases) {
        Self a = Make(1);
        Self b = Make(1);
        Self d = Make(2);
        Self caller = Make(3);
        Tmp object = ObjectValue(1);
        std::vector<int> visited;
        WithObject(object, caller, [&](Self self, Self) {
            visited.push_back(self->GetId());
            // Only the first visit does the destroying; later visits are just counted. With no
            // flush b and d still get their turn, making 3 visits; after a flush a is the only
            // one.
            if (self != a) return;
            Destroy(b);
            Destroy(d);
            if (c.flush) vrt::FlushPendingDestroys();
            if (c.makeAfterFlush) {
                Make(1);
                Make(2);
            }
        });
        EXPECT_EQ(static_cast<int>(visited.size()), c.visits) << c.what;
        EXPECT_EQ(visited.front(), a->GetId()) << c.what;
        Destroy(a);
        vrt::FlushPendingDestroys();
        // In the last case the two instances made in the body are still alive here. This loop and
        // the second flush remove them, so the next case starts from an empty list.
        WithObject(object, caller, [&](Self self, Self) { Destroy(self); });
        vrt::FlushPendingDestroys();
        EXPECT_EQ(game.GetObjectVariableTable(1)->Instances().Size(), 0) << c.what;
    }
}

TEST_F(Support, ExitInsideAWithLoopEndsTheWholeHandler) {
    Make(1);
    Make(1);
    Self caller = Make(3);
    Tmp object = ObjectValue(1);
    int runs = 0;
    auto handler = [&]() {
        // The body's Flow::Exit stops the loop and comes back as the loop's result, which the
        // handler must test to leave as well. One run proves both: the second instance is not
        // visited and the line after the loop is not reached.
        if (WithObject(object, caller, [&](Self, Self) {
                ++runs;
                return Flow::Exit;
            }) == Flow::Exit)
            return;
        ++runs;  // not reached
    };
    handler();
    EXPECT_EQ(runs, 1);
}

TEST_F(Support, NestedWithLoopsAndScriptsSeeTheLoopsPair) {
    Self outer = Make(1);
    Self inner = Make(3);
    Self caller = Make(2);  // also an instance of 1's list, visited second
    Tmp ones = ObjectValue(1);
    Tmp threes = ObjectValue(3);
    WithObject(ones, caller, [&](Self self, Self) {
        // The caller is in object 1's list too, so without this guard the inner loop would run a
        // second time and double the trace.
        if (self != outer) return;
        // The inner loop gets the outer loop's self as its caller, so the script sees other as the
        // outer instance, not the test's caller.
        WithObject(threes, self, [&](Self self2, Self other2) { RunScript(PairSeen, self2, other2); });
    });
    const std::string in = std::to_string(inner->GetId());
    const std::string out = std::to_string(outer->GetId());
    EXPECT_EQ(StubTrace(), (std::vector<std::string>{"PairSeen self=" + in + " other=" + out,
                                                     "Echo self=" + in + " other=" + out + " ()"}));
}

TEST_F(Support, WithValueVisitsAnInstanceOnceAndADeadIdNever) {
    Self a = Make(1);
    Self caller = Make(3);
    struct Case {
        const char* what;
        ValueHandle value;
        std::vector<int> expected;
    };
    Tmp ref = InstanceRef(a);
    Tmp id = Int(a->GetId());
    Tmp deadId = Int(999999);
    Tmp real = Real(2.5);
    // The table holds plain handles taken from the temporaries above, which stay in scope for as
    // long as the table is used.
    const Case cases[] = {{"instance", ref.handle(), {a->GetId()}},
                          {"id", id.handle(), {a->GetId()}},
                          {"no such id", deadId.handle(), {}},
                          {"real", real.handle(), {}}};
    for (const Case& c : cases) {
        std::vector<int> seen;
        WithValue(c.value, caller, [&](Self self, Self other) {
            seen.push_back(self->GetId());
            EXPECT_EQ(other, caller);
        });
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

TEST_F(Support, FieldOfAnObjectWritesItsFirstInstanceOnly) {
    Self first = Make(1);
    Self second = Make(1);
    Tmp object = ObjectValue(1);
    { SetInt(Field(object, 300), 5); }
    EXPECT_TRUE(EqInt(Var(first, 300), 5));
    EXPECT_EQ(Var(second, 300).GetType(), vrt::kUndefined);
    game.DefineObject(4);
    Tmp empty = ObjectValue(4);
    Tmp read = Field(empty, 300);  // no instance: reads undefined
    EXPECT_EQ(read->GetType(), vrt::kUndefined);
}

TEST_F(Support, ArraysGrowAndBoxingKeepsOnlyPlainKinds) {
    Self self = Make(3);
    { Tmp e = Element(Var(self, 300), 5u); }
    // Merely taking element 5 turned the undefined variable into an array. The check is fatal
    // because the next lines index into it.
    ASSERT_EQ(Var(self, 300).GetType(), vrt::kArray);
    Tmp six = Int(6);
    EXPECT_EQ(Tmp(Var(self, 300).ArrayElement(5))->GetType(), vrt::kUndefined);
    Tmp object = ObjectValue(1);
    EXPECT_EQ(Box(object.value())->GetType(), vrt::kUndefined);
    EXPECT_EQ(Box(PlusInt(six, 1))->GetType(), vrt::kInteger);
    EXPECT_EQ(Box(Concat(six, U"x"))->GetType(), vrt::kString);
}

TEST_F(Support, RepeatReadsItsCountBeforeEveryPass) {
    Self self = Make(3);
    SetInt(Var(self, 300), 3);
    int passes = 0;
    Repeat([&]() -> ScriptValueInterface& { return Var(self, 300); },
           [&]() {
               ++passes;
               if (passes == 1) SetInt(Var(self, 300), 5);  // grows while running
           });
    // The count is read through the lambda before each pass, so raising it from 3 to 5 in the
    // first pass gives 5 passes.
    EXPECT_EQ(passes, 5);
    passes = 0;
    SetInt(Var(self, 300), 4);
    Repeat([&]() -> ScriptValueInterface& { return Var(self, 300); },
           [&]() {
               ++passes;
               SubInt(Var(self, 300), 1);  // shrinks: stops when the counter meets it
           });
    // Traced from 4: after pass one the count is 3 with 1 done, after pass two it is 2 with 2
    // done, so the loop ends.
    EXPECT_EQ(passes, 2);
}

TEST_F(Support, AMillionStatementsLeaveThePoolsAsTheyWere) {
    Self self = Make(3);
    Self other = Make(1);
    Tmp object = ObjectValue(1);
    SetInt(Var(self, 300), 0);
    // Eleven statements a pass; variable holders are made on first use and
    // kept, so the levels are taken after the first pass.
    const auto pass = [&](int i) {
        AddInt(Var(self, 300), 1);
        Set(Var(self, 301), PlusReal(Var(self, 300), 0.5));
        { SetInt(Field(object, 302), i); }
        {
            Tmp a0 = Box(TimesInt(Var(self, 300), 2));
            Tmp r = CallScript(FirstOnly, self, other, a0);
            Set(Var(self, 303), r);
        }
        SetText(Var(self, 304), U"text");
        // Variable 300 is at least 1 by now, so the condition is false and this exercises a
        // comparison whose branch is not taken.
        if (LtInt(Var(self, 300), 0)) SetInt(Var(self, 305), 1);
        // The other instance's id variable is used as the loop target, so the body runs once per
        // pass on other, and its variable 306 counts the passes.
        WithValue(Share(VarHandle(other, vrt::kVarId)).handle(), self, [](Self s, Self) { AddInt(Var(s, 306), 1); });
        { Tmp e = Element(Var(self, 307), 3u); SetInt(e, i); }
        Append(Var(self, 308), U"");
        SetInt(Global(500), i);
    };
    pass(0);
    const vrtkit::PoolLevels before = vrtkit::PoolLevels::Now();
    for (int i = 1; i < 100000; ++i) pass(i);
    EXPECT_EQ(vrtkit::PoolLevels::Now(), before);
    // Variable 300 starts at 0 and gains 1 a pass: 1 from the warm-up plus 99999 from the loop.
    // Variable 306 reaches the same total from undefined, which the first addition takes as 0.
    EXPECT_TRUE(EqInt(Var(self, 300), 100000));
    EXPECT_TRUE(EqInt(Var(other, 306), 100000));
}

}  // namespace
