// The results tally's step: the count-up's strict thresholds, a zero row
// completing at once, the controller's leave and skip, and the total line's
// colour against the target.
#include "Objects361aWorld.h"

namespace vgame::handlers {
void Object138_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// The mask has bit 4 set; button n has bit n - 1.
constexpr int kStart = 16;  // button 5's mask

class ResultsTallyStep : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        Fresh(19, 0);
        Fresh(600, 11);
        tally = Make("tally", 138, 0, 0);
        // Each of the six rows starts hidden: slot 64 holds its turn angle, slot 275 the number
        // shown so far and slot 251 the number to reach. A row counts up once its angle is 180.
        for (uint32_t row = 0; row < 6; ++row) {
            Row(64, row, 0);
            Row(275, row, 0);
            Row(251, row, 1000);
        }
        SetInt(Var(tally, 98), 0);
        SetInt(Var(tally, 48), 0);
        SetInt(Var(tally, 67), 0);
        SetInt(Var(tally, 153), 0);
        SetText(Var(tally, 386), U"/2000 points");
    }
    // The controller test ends with the button held, so it is released before the base class tears
    // down.
    void TearDown() override {
        world.Pad(kStart, false);
        Objects361aWorld::TearDown();
    }
    void Row(int slot, uint32_t row, double value) {
        Tmp e = Element(Var(tally, slot), row);
        SetReal(e, value);
    }
    double RowOf(int slot, uint32_t row) {
        Tmp e = Element(Var(tally, slot), row);
        return e->ToReal();
    }
    void Step() { Object138_Step(tally, tally); }
    Self tally = nullptr;
};

TEST_F(ResultsTallyStep, CountUpThresholdsAreStrict) {
    struct Case {
        double shown, after;
        int counting;  // variable 98 afterwards
    };
    // With 1000 to reach, a step adds 100 while more than 200 is missing, 10 while more than 100
    // is missing, and otherwise 5. So 799 gains 100 but 800 only 10, and 899 gains 10 but 900 only
    // 5. Reaching 1000 moves variable 98 on to the next row in the same step.
    const Case cases[] = {{0, 100, 0}, {799, 899, 0}, {800, 810, 0}, {899, 909, 0}, {900, 905, 0},
                          {994, 999, 0}, {995, 1000, 1}, {1000, 1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A completed case leaves 98 at 1, so it is put back to keep row 0 the counting one.
        SetInt(Var(tally, 98), 0);
        Row(64, 0, 180);
        Row(275, 0, c.shown);
        Step();
        EXPECT_DOUBLE_EQ(RowOf(275, 0), c.after);
        EXPECT_EQ(Show(tally, 98), "int " + std::to_string(c.counting));
    }
}

TEST_F(ResultsTallyStep, AZeroRowCompletesAtOnceAndTheNextStartsTurningIn) {
    Row(64, 0, 180);
    Row(251, 0, 0);
    Step();
    EXPECT_EQ(Show(tally, 98), "int 1");
    EXPECT_DOUBLE_EQ(RowOf(64, 1), 4);  // turned in the same step
    EXPECT_DOUBLE_EQ(RowOf(64, 2), 0);  // hidden
}

TEST_F(ResultsTallyStep, TheControllersFirstStepOfAPressLeavesOnlyOnceFadedIn) {
    Fresh(19, 1);
    Row(64, 0, 100);
    world.Pad(kStart, true);
    Step();  // latch only: 48 is 0
    EXPECT_EQ(Show(tally, 153), "int 1");
    EXPECT_EQ(Show(tally, 67), "int 0");
    EXPECT_EQ(Show(tally, 385), "int 0");
    // The step of the press still turns at the normal 4 degrees; only the next step with the
    // button held adds 10.
    EXPECT_DOUBLE_EQ(RowOf(64, 0), 104);
    Step();  // held: skipping turns 10 a step
    EXPECT_EQ(Show(tally, 385), "int 1");
    EXPECT_DOUBLE_EQ(RowOf(64, 0), 114);
    world.Pad(kStart, false);
    Step();
    EXPECT_EQ(Show(tally, 153), "int 0");
    // Leaving needs variable 48 at 1 and a new press, which is why the button was released first
    // to clear the latch in 153.
    SetInt(Var(tally, 48), 1);
    world.Pad(kStart, true);
    Step();
    EXPECT_EQ(Show(tally, 67), "int 1");
}

TEST_F(ResultsTallyStep, TheTotalLineIsRedBelowTheTargetAndLimeFromIt) {
    for (uint32_t row = 0; row < 6; ++row) {
        Row(64, row, 180);
        Row(275, row, 1000);
    }
    // Rows are numbered 0 to 5, so 6 means that all of them are done.
    SetInt(Var(tally, 98), 6);
    const vrt::ColorValue red = *vrt::Builtins().c_red.value->GetColor(), lime = *vrt::Builtins().c_lime.value->GetColor();
    for (int points : {1999, 2000, 9000}) {
        SCOPED_TRACE(points);
        Fresh(105, points);
        // Reset for each case so that one step's gain of 0.025 can be read directly.
        SetInt(Var(tally, 48), 0);
        Step();
        const vrt::ColorValue* c = Var(tally, 55).GetColor();
        ASSERT_NE(c, nullptr);
        const vrt::ColorValue& want = points < 2000 ? red : lime;
        // Red and green are enough to tell the two colours apart, as blue is zero in both.
        EXPECT_EQ(c->red, want.red);
        EXPECT_EQ(c->green, want.green);
        EXPECT_DOUBLE_EQ(Var(tally, 48).ToReal(), 0.025);
    }
}

}  // namespace
}  // namespace vgame_test
