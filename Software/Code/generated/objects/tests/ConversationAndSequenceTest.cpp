// The one-time conversation on approach with its music ducking (464) and the
// staged sequence that hands object 67 over to object 0 (493).
#include "Objects361aWorld.h"

#include "vgame/SliceDrawing.h"

namespace vgame::handlers {
void Object464_Step(Self self, Self other);
void Object493_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

double View0(ValueHandle& array) { return slice::View0Real(array); }
void SetView0(ValueHandle& array, double v) {
    Tmp e = slice::View0(array);
    SetReal(e, v);
}

class Conversation : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Make(Name(), 1, 100, 100);
        Make(Name(), 1, 500, 120);
        Clear({44, 68});  // what the level controls' creates made
        speaker = world.Create(Name(), 464, 300, 300);
        SetView0(vrt::Builtins().view_xview, 40);
        SetView0(vrt::Builtins().view_yview, 30);
    }
    // Object 69, the stand-in, descends from object 1: the level controls
    // proper are the instances of object 1 itself.
    int Levels() {
        int n = 0;
        for (Self s : Of(1)) n += Show(s, vrt::kVarObjectIndex) == "object 1";
        return n;
    }
    long Gains() {
        return std::count_if(world.SoundCalls().begin(), world.SoundCalls().end(),
                             [](const std::string& c) { return c.rfind("gain ", 0) == 0; });
    }
    // The target, then a listener (object 326 descends from object 44, so
    // it comes after the target in the list).
    Self TargetAndListener(double x, double y) {
        Self t = Make(Name(), 0, x, y);
        listener = Make(Name(), 326, 700, 700);
        SetInt(Var(listener, 85), 1);
        return t;
    }
    void Step() { Object464_Step(speaker, speaker); }
    void RemoveBoxes() { Clear({68}); }
    Self speaker = nullptr, listener = nullptr;
};

TEST_F(Conversation, OnlyCloseAndToTheRightStartsIt) {
    struct Case { const char* what; double tx, ty; bool starts; };
    const Case cases[] = {
        {"50 px right, a little above", 350, 295, true},
        {"straight below", 300, 350, false},
        {"to the left", 250, 300, false},
        {"right but 80 px away", 380, 300, false},
        {"16 degrees above", 300 + 60 * std::cos(16 * M_PI / 180), 300 - 60 * std::sin(16 * M_PI / 180), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self t = TargetAndListener(c.tx, c.ty);
        Step();
        EXPECT_EQ(Show(speaker, 63), c.starts ? "int 1" : "int 0");
        EXPECT_EQ(Levels(), c.starts ? 0 : 2);
        EXPECT_EQ(CountOf(69), c.starts ? 2 : 0);
        EXPECT_EQ(CountOf(68), c.starts ? 1 : 0);
        if (c.starts) break;  // the one conversation
        Destroy(t);
        Destroy(listener);
        world.CountInstances(0);
    }
    // The stand-ins took the level controls' places; the listeners calmed.
    std::vector<std::pair<double, double>> places;
    for (Self s : Of(69)) {
        places.emplace_back(X(s), Y(s));
        EXPECT_EQ(Show(s, 64), "int 180");
    }
    EXPECT_EQ(places, (std::vector<std::pair<double, double>>{{100, 100}, {500, 120}}));
    EXPECT_EQ(Show(listener, 85), "int 0");
    EXPECT_EQ(Show(speaker, 61), "int 15");
}

TEST_F(Conversation, TheLevelControlComesBackAtTheSpeakerAfterTheBoxAndAWait) {
    Self t = TargetAndListener(350, 300);
    Step();
    ASSERT_EQ(Show(speaker, 63), "int 1");
    RemoveBoxes();
    // Out of the zone, the wait does not count.
    SetReal(Var(t, vrt::kVarX), 200.0);
    for (int k = 0; k < 5; ++k) Step();
    EXPECT_EQ(Show(speaker, 61), "int 15");
    EXPECT_EQ(CountOf(69), 2);
    SetReal(Var(t, vrt::kVarX), 350.0);
    for (int k = 0; k < 15; ++k) Step();
    EXPECT_EQ(Show(speaker, 61), "int 0");
    EXPECT_EQ(Levels(), 0);
    Step();
    EXPECT_EQ(Show(speaker, 63), "int 2");
    EXPECT_EQ(Show(speaker, 192), "int 1");
    ASSERT_EQ(CountOf(1), 1);
    Self level = Of(1).front();
    EXPECT_EQ(X(level), 300);
    EXPECT_EQ(Y(level), 300);
    EXPECT_EQ(Show(level, 104), "int 15");
    EXPECT_EQ(Show(level, 64), "int 180");
    EXPECT_EQ(InstanceOf(Var(speaker, 42)), level);
    EXPECT_EQ(Show(listener, 85), "int 1");
    EXPECT_EQ(View0(vrt::Builtins().view_xview), 40);
    EXPECT_EQ(View0(vrt::Builtins().view_yview), 30);
    EXPECT_EQ(CountOf(69), 0);  // the stand-ins are instances of object 1 too
    // Never again.
    Step();
    EXPECT_EQ(CountOf(68), 0);
    EXPECT_EQ(CountOf(1), 1);
}

TEST_F(Conversation, AnyTextBoxDucksTheMusic) {
    Make(Name(), 0, 900, 900);
    Make(Name(), 68, 10, 10);
    long before = Gains();
    Step();
    EXPECT_DOUBLE_EQ(Var(speaker, 177).ToReal(), 0.99);
    EXPECT_EQ(Gains() - before, 1);
    int steps = 1;
    while (GtReal(Var(speaker, 177), 0.35) && steps < 200) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 65);
    before = Gains();
    Step();  // at the floor, still set every step
    EXPECT_EQ(Gains() - before, 1);
    RemoveBoxes();
    int up = 0;
    while (LtInt(Var(speaker, 177), 1) && up < 100) {
        Step();
        ++up;
    }
    EXPECT_EQ(up, 14);
    before = Gains();
    Step();  // 1 or more and no box: not set
    EXPECT_EQ(Gains() - before, 0);
}

TEST_F(Conversation, WithoutTheTargetNothingHappens) {
    Make(Name(), 68, 10, 10);
    const long before = Gains();
    Step();
    EXPECT_EQ(Gains(), before);
    EXPECT_EQ(Var(speaker, 177).ToReal(), 1);
}

// ------------------------------------------------------ staged sequence

class StagedSequence : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        ASSERT_TRUE(world.DefineSprite(935, 16, 16, 12));
        levels = {Make(Name(), 1, 20, 20), Make(Name(), 1, 40, 20)};
        Hold(0);
        seq = Make(Name(), 493, 300, 300, 934);
        SetInt(Var(seq, 61), 0);
    }
    void Hold(int v) {
        for (Self l : levels) SetInt(Var(l, 210), v);
    }
    void Phase(int sprite) { world.SetVariable(NameOf(seq), 7, "sprite " + std::to_string(sprite)); }
    void Step() { Object493_Step(seq, seq); }
    bool AllHeld() {
        for (Self l : levels)
            if (Show(l, 210) != "int 10") return false;
        return true;
    }
    std::vector<Self> levels;
    Self seq = nullptr;
};

TEST_F(StagedSequence, TheLevelCounterAndTheStartDelayHoldEverything) {
    SetInt(Var(seq, 61), 3);
    Hold(10);
    Step();
    EXPECT_EQ(Show(seq, 61), "int 3");
    Hold(0);
    Step();
    EXPECT_EQ(Show(seq, 61), "int 2");
    EXPECT_EQ(Show(seq, vrt::kVarSpriteIndex), "sprite 934");
    SetInt(Var(seq, 61), 0);
    Step();
    EXPECT_EQ(Show(seq, vrt::kVarSpriteIndex), "sprite 935");
    EXPECT_EQ(Var(seq, vrt::kVarImageIndex).ToReal(), 0);
    EXPECT_EQ(Var(seq, vrt::kVarImageSpeed).ToReal(), 0);
    EXPECT_TRUE(AllHeld());
    Phase(1);  // any other sprite: only the counter and delay run
    Hold(0);
    Step();
    EXPECT_FALSE(AllHeld());
    EXPECT_EQ(Show(seq, vrt::kVarSpriteIndex), "sprite 1");
}

TEST_F(StagedSequence, TheFramesOfPhase935TakeFortyFourStepsWithOneSound) {
    Phase(935);
    SetInt(Var(seq, vrt::kVarImageIndex), 0);
    const long before = Played(35);
    int steps = 0;
    while (Show(seq, vrt::kVarSpriteIndex) == "sprite 935" && steps < 100) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 45);  // 44 advances, then the change
    EXPECT_EQ(Played(35) - before, 1);
    EXPECT_EQ(Show(seq, vrt::kVarSpriteIndex), "sprite 851");
    EXPECT_TRUE(AllHeld());
}

TEST_F(StagedSequence, TheOverlayPhaseSoundsTwiceAndBringsTheTargetIn) {
    Phase(851);
    SetInt(Var(seq, 65), 0);
    Self target = Make(Name(), 0, 10, 10);
    SetInt(Var(target, vrt::kVarVisible), 0);
    const long before = Played(66);
    int steps = 0;
    while (Show(seq, vrt::kVarSpriteIndex) == "sprite 851" && steps < 200) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 92);  // 91 increments, then the change
    EXPECT_EQ(Played(66) - before, 2);
    EXPECT_EQ(X(target), 318);
    EXPECT_EQ(Y(target), 282);
    EXPECT_DOUBLE_EQ(Var(seq, vrt::kVarImageSpeed).ToReal(), 0.15);
    EXPECT_TRUE(AllHeld());
}

TEST_F(StagedSequence, TheLastPhaseReplacesEveryObject67ByObject0AndKeepsTheView) {
    Phase(940);
    ASSERT_TRUE(world.SetGlobal(69, "0"));
    ASSERT_TRUE(world.SetGlobal(72, "0"));
    Self a = Make(Name(), 67, 200, 210);
    Self b = Make(Name(), 67, 400, 410);
    SetView0(vrt::Builtins().view_xview, 64);
    SetView0(vrt::Builtins().view_yview, 48);
    const int particles = CountOf(487);
    std::vector<double> fractions(60, 0.5);
    fractions[0] = 0.6;  // round(0.6) = 1: a particle
    ScriptedRandom draws(fractions);
    Step();
    for (Self old : {a, b}) {  // read before the pending destroys are flushed
        Self made = InstanceOf(Var(old, 42));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Show(made, vrt::kVarObjectIndex), "object 0");
        EXPECT_EQ(X(made), X(old));
        EXPECT_EQ(Y(made), Y(old));
        EXPECT_EQ(Show(made, 72), "int 1");
        EXPECT_EQ(Show(old, 85), "int 1");  // object 44 flags set before the swap
        EXPECT_EQ(Show(old, vrt::kVarVisible), "int 1");
    }
    EXPECT_EQ(CountOf(487), particles + 1);
    EXPECT_EQ(CountOf(542), 1);
    EXPECT_EQ(G(69), "int 1");
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(CountOf(67), 0);
    EXPECT_EQ(View0(vrt::Builtins().view_xview), 64);
    EXPECT_EQ(View0(vrt::Builtins().view_yview), 48);
    // Later steps: no second object 542; without object 67 global 72 stays.
    ASSERT_TRUE(world.SetGlobal(72, "0"));
    Step();
    EXPECT_EQ(CountOf(542), 1);
    EXPECT_EQ(G(72), "int 0");
}

// With the instance pool full the particle is not made, yet its direction
// and speed are drawn as in play: four draws; the swap still ends each
// object 67 and raises global 72.
TEST_F(StagedSequence, AtTheInstanceLimitTheLastPhaseStillDrawsForItsParticle) {
    Phase(940);
    ASSERT_TRUE(world.SetGlobal(72, "0"));
    Make(Name(), 67, 200, 210);
    ASSERT_GT(world.FillInstancePool(), 0);
    std::vector<double> fractions(10, 0.5);
    fractions[0] = 0.6;  // round(0.6) = 1: a particle
    ScriptedRandom draws(fractions);
    Step();
    EXPECT_EQ(draws.Taken(), 4);
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(G(69), "int 1");
    Clear({2});
    EXPECT_EQ(CountOf(67), 0);
    EXPECT_EQ(CountOf(542), 0);
}

}  // namespace
}  // namespace vgame_test
