// The extension libraries' scripts (bindings that bind nothing, the lighting
// hooks, the releases, the store wrappers and their log lines, the callback
// pump), the bounce off solids and the pulsing popup text.
#include <cmath>
#include <memory>

#include "../block1/ScriptBlock.h"
#include "vgame/TestCollisions.h"

namespace block2b {
namespace {

using namespace vgame;
using block1::ScriptBlock;

// Each test gets a fresh fixture with a world of its own and one instance to run scripts on.
// Scripts are judged from outside: by the runtime's log, by globals and instance variables shown
// as text such as "int 5", and by the drawing trace.
class Extensions : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        caller = world.Create("caller", 837, 0, 0);
        ASSERT_NE(caller, nullptr);
        // Lines logged during set-up would otherwise be taken for the script's own, both by
        // Stubs() and by the tests that expect an empty log.
        world.ClearLog();
    }
    // The extension stubs' lines in the runtime's log since the last look.
    std::vector<std::string> Stubs() {
        // Looking also empties the log, so a second look returns nothing new and each check sees
        // just the calls made since the previous one. Tests that loop over cases depend on this.
        std::vector<std::string> out;
        for (const std::string& line : world.LogLines()) {
            const size_t at = line.find("ext_");
            if (at != std::string::npos) out.push_back(line.substr(at, line.find_first_of("\r\n", at) - at));
        }
        world.ClearLog();
        return out;
    }
    // A popup text "WOW" at (10, 20) in phase 0 with the scale given.
    Self Popup(double scale) {
        Self popup = world.Create("popup", 12, 10, 20);
        // The value is given in source form, so the inner quotes belong to it and make it a text.
        EXPECT_TRUE(world.SetVariable("popup", 83, "\"WOW\""));
        SetReal(Var(popup, 145), scale);
        SetInt(Var(popup, 69), 0);
        SetInt(Var(popup, 43), 0);
        return popup;
    }
    Self caller = nullptr;
};

TEST_F(Extensions, BindingsLeaveEveryReceivingVariableUndefined) {
    struct Case {
        StatementScript script;
        std::vector<int> globals;
    };
    std::vector<int> steam;
    // The list skips 516 and 518: the store's binding writes those numbers on the calling
    // instance, and the globals of the same numbers must keep their value.
    for (int g = 504; g <= 515; ++g) steam.push_back(g);
    steam.push_back(517);
    const std::vector<Case> cases = {
        {scripts::BindVideoCaptureExtensionFunctions, {749, 750, 751}},
        {scripts::BindControllerExtensionFunctions, {731, 732, 733, 734, 735, 736, 737, 738, 739, 740}},
        {scripts::BindSteamExtensionFunctions, steam},
        {scripts::BindLightingExtensionFunctions, {752, 753, 754, 755, 756}},
    };
    for (const Case& c : cases) {
        // A variable never set might read as undefined anyway. Starting from 5 proves that the
        // script itself did the clearing.
        for (int g : c.globals) SetInt(Global(g), 5);
        // The same two numbers are filled on the instance and among the globals, so a write that
        // lands in the wrong scope shows up in the checks below.
        SetInt(Var(caller, 516), 5);
        SetInt(Var(caller, 518), 5);
        SetInt(Global(516), 5);
        SetInt(Global(518), 5);
        RunScript(c.script, caller, caller);
        for (int g : c.globals) EXPECT_EQ(ShowGlobal(g), "undefined") << g;
        // No library opened, nothing logged.
        EXPECT_TRUE(world.LogLines().empty());
        EXPECT_EQ(ShowGlobal(516), "int 5");
        EXPECT_EQ(ShowGlobal(518), "int 5");
        // The store's binding writes two variables of the caller instead.
        const char* own = c.script == scripts::BindSteamExtensionFunctions ? "undefined" : "int 5";
        EXPECT_EQ(world.ShowVariable("caller", 516), own);
        EXPECT_EQ(world.ShowVariable("caller", 518), own);
    }
    // Run without an instance, it touches none.
    RunScript(scripts::BindSteamExtensionFunctions, nullptr, nullptr);
    EXPECT_EQ(ShowGlobal(594), "int 1");
}

TEST_F(Extensions, TheStoreBindingSwitchesTheServiceOnAndPumpsAtOnce) {
    // Both start away from the expected result: 594 (the service switch) from 0 to 1, and 664 (the
    // countdown to the next pump) from 37 to 0. With 37 left standing, the call that follows would
    // only count down instead of pumping.
    SetInt(Global(594), 0);
    SetInt(Global(664), 37);
    RunScript(scripts::BindSteamExtensionFunctions, caller, caller);
    EXPECT_EQ(ShowGlobal(594), "int 1");
    EXPECT_EQ(ShowGlobal(664), "int 0");
    RunScript(scripts::RunStoreCallbacks, caller, caller);
    EXPECT_EQ(Stubs(), std::vector<std::string>{"ext_SteamRunCallbacks"});
    // A pump reloads the countdown, which spaces out the pumps that follow.
    EXPECT_EQ(ShowGlobal(664), "int 60");
}

TEST_F(Extensions, ThePumpRunsOnTheFirstCallAndEverySixtyFirst) {
    SetInt(Global(594), 1);
    SetInt(Global(664), 0);
    std::vector<int> pumped;
    // Call 1 finds 0, pumps and loads 60. Calls 2 to 61 bring the 60 back to 0, and call 62 finds
    // 0 and pumps again. The period is therefore 61 calls, not 60, and 123 calls are just enough
    // to see the third pump.
    for (int call = 1; call <= 123; ++call) {
        RunScript(scripts::RunStoreCallbacks, caller, caller);
        if (!Stubs().empty()) pumped.push_back(call);
    }
    EXPECT_EQ(pumped, (std::vector<int>{1, 62, 123}));
    // Undefined or a text counts as 0: the first call pumps; a real counts down.
    for (const char* value : {"\"text\"", "0.5"}) {
        ASSERT_TRUE(world.SetGlobal(664, value));
        RunScript(scripts::RunStoreCallbacks, caller, caller);
        EXPECT_EQ(Stubs().size(), std::string(value) == "0.5" ? 0u : 1u) << value;
    }
    EXPECT_EQ(ShowGlobal(664), "real -0.5");
    Clear(Global(664));
    RunScript(scripts::RunStoreCallbacks, caller, caller);
    EXPECT_EQ(Stubs().size(), 1u);
    // The service off: the countdown stays.
    SetInt(Global(594), 0);
    // A non-zero countdown tells the two states apart: with the service on this call would leave
    // 6, with it off 7 must remain.
    SetInt(Global(664), 7);
    RunScript(scripts::RunStoreCallbacks, caller, caller);
    EXPECT_TRUE(Stubs().empty());
    EXPECT_EQ(ShowGlobal(664), "int 7");
}

TEST_F(Extensions, WrappersCallTheirStubOnlyWhileTheServiceIsOn) {
    struct ValueCase {
        ValueScript script;
        const char* stub;
    };
    // Each script here answers with a value, so two things are checked per case: the stub's line
    // in the log and the answer that is passed on.
    const std::vector<ValueCase> values = {
        {scripts::InitStoreService, "ext_SteamInit"},
        {scripts::ShutdownStoreService, "ext_SteamShutdown"},
        {scripts::FindStoreLeaderboard, "ext_SteamFindLeaderboard"},
        {scripts::UploadStoreScore, "ext_SteamUploadScore"},
        {scripts::DownloadStoreScores, "ext_SteamDownloadScores"},
        {scripts::GetStoreScoreForPosition, "ext_SteamGetScoreForPosition"},
        {scripts::GetStoreNameForPosition, "ext_SteamGetNameForPosition"},
        {scripts::GetStoreGlobalRankForPosition, "ext_SteamGetGlobalRankForPosition"},
    };
    struct StatementCase {
        StatementScript script;
        std::vector<std::string> args;
        const char* stub;
    };
    const std::vector<StatementCase> statements = {
        {scripts::ResetStoreStats, {"1"}, "ext_SteamResetAllStats"},
        {scripts::SetStoreStat, {"\"Kills\"", "3", "1"}, "ext_SteamSetStat"},
        {scripts::SetStoreStatInt, {"\"Kills\"", "3.7"}, "ext_SteamSetStatInt"},
    };
    for (bool on : {false, true}) {
        SetInt(Global(594), on ? 1 : 0);
        for (const ValueCase& c : values) {
            // The stub's answer, 1, comes through while the service is on. While it is off the
            // wrapper answers undefined, not 0, so callers can't take the answer for a number.
            EXPECT_EQ(Result(c.script, caller, {"2"}), on ? "int 1" : "undefined") << c.stub;
            // Comparing whole lists also catches a wrapper that calls its stub twice or reaches a
            // second one.
            EXPECT_EQ(Stubs(), on ? std::vector<std::string>{c.stub} : std::vector<std::string>{}) << c.stub;
        }
        for (const StatementCase& c : statements) {
            Run(c.script, caller, c.args);
            EXPECT_EQ(Stubs(), on ? std::vector<std::string>{c.stub} : std::vector<std::string>{}) << c.stub;
        }
    }
    // The second extension's two calls have no guard.
    SetInt(Global(594), 0);
    EXPECT_EQ(Result(scripts::CallRuvoKelGetMem, nullptr), "int 1");
    EXPECT_EQ(Result(scripts::CallRuvoKelClean, nullptr), "int 1");
    // The list is in call order, so the two calls above must stay in this order.
    EXPECT_EQ(Stubs(), (std::vector<std::string>{"ext_ruvo_kel_get_mem", "ext_ruvo_kel_clean"}));
}

TEST_F(Extensions, HooksAndReleasesReachOnlyEmptyBuiltIns) {
    for (const char* flag : {"undefined", "1", "2"}) {
        // The undefined state is made by clearing the variable, since the word here is just a
        // label for the case.
        if (std::string(flag) == "undefined") Clear(Global(630));
        else ASSERT_TRUE(world.SetGlobal(630, flag));
        for (StatementScript hook : {scripts::CallFeatureHookR, scripts::CallFeatureHookY, scripts::CallFeatureHookP})
            RunScript(hook, nullptr, nullptr);
        for (StatementScript release : {scripts::ReleaseLightingExtension, scripts::ReleaseControllerExtension,
                                        scripts::ReleaseSteamExtension})
            RunScript(release, nullptr, nullptr);
        // The log is not emptied between flags, so a line from any of the six scripts fails this
        // check, whichever value of 630 it ran with.
        EXPECT_TRUE(world.LogLines().empty()) << flag;
        EXPECT_EQ(ShowGlobal(630), std::string(flag) == "undefined" ? "undefined" : std::string("int ") + flag);
    }
}

// --------------------------------------------------------------- bounce

TEST_F(Extensions, BouncesLookFourStepsAheadOnEachAxis) {
    auto collisions = std::make_unique<TestCollisions>(world);
    collisions->Solid("wall", 9, 200, 100);  // 200-216 x 100-116
    // The wall needs its solid flag set explicitly; the script under test turns the ball at
    // solids.
    SetInt(Var(Instances(9).front(), vrt::kVarSolid), 1);
    struct Case {
        const char* what;
        double x, y, h, v;
        double hAfter, vAfter;
    };
    // Bodies are 16 x 16. In the first case the ball's right edge after four steps is 170 + 4 * 4
    // + 16 = 202, past the wall's 200, while three steps reach just 198. In the fourth case the
    // spot reached on both axes together, (186, 112), would touch the wall, but moving down alone
    // stays at x 170 and misses it, so only the horizontal speed turns.
    const std::vector<Case> cases = {
        {"the wall 4 steps right", 170, 100, 4, 0, -4, 0},
        {"free both ways", 100, 300, 4, 2, 4, 2},
        {"the wall 4 steps down", 200, 70, 0, 5, 0, -5},
        {"the axes tested apart", 170, 100, 4, 3, -4, 3},
        {"already inside, standing", 204, 104, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self ball = collisions->Solid("ball" + std::string(c.what), 12, c.x, c.y);
        SetReal(Var(ball, vrt::kVarHSpeed), c.h);
        SetReal(Var(ball, vrt::kVarVSpeed), c.v);
        RunScript(scripts::BounceOffSolids, ball, ball);
        // A standing ball inside the wall may end with -0, which compares equal to 0.
        EXPECT_DOUBLE_EQ(Var(ball, vrt::kVarHSpeed).ToReal(), c.hAfter);
        EXPECT_DOUBLE_EQ(Var(ball, vrt::kVarVSpeed).ToReal(), c.vAfter);
        // The first and fourth balls start at the same spot, so each one goes before the next is
        // made.
        Destroy(ball);
    }
}

// ----------------------------------------------------------- popup text

TEST_F(Extensions, ThePopupSwellsShrinksAndGoes) {
    Self popup = Popup(0);
    SetInt(Var(popup, vrt::kVarVSpeed), 0);
    // Performs one call and returns how many texts it drew. The trace is emptied first, so earlier
    // calls don't add to the count.
    auto call = [&] {
        world.ClearTrace();
        std::string shown, error;
        EXPECT_TRUE(world.CallScript("popup", "DrawPulsingPopupText", {}, shown, error)) << error;
        int texts = 0;
        for (const std::string& line : world.Trace()) texts += line.rfind("draw text_transformed", 0) == 0 ? 1 : 0;
        return texts;
    };
    // The growth comes to 0.006125 a call: 147 * 0.006125 = 0.900375. The count depends on that
    // step and on the limit that ends the growth, so changing either moves the 148th call below.
    for (int i = 0; i < 147; ++i) ASSERT_EQ(call(), 2) << i;
    EXPECT_NEAR(Var(popup, 145).ToReal(), 0.900375, 1e-9);
    EXPECT_EQ(Var(popup, 69).ToInt(), 0);
    EXPECT_EQ(call(), 2);  // the 148th sets the phase, the scale unchanged
    EXPECT_EQ(Var(popup, 69).ToInt(), 1);
    EXPECT_NEAR(Var(popup, 145).ToReal(), 0.900375, 1e-9);
    // Ten calls take off 1.0 in all, 0.1 each on average. The last still draws because the copies
    // use the scale held on entry, about 0.000375, and only afterwards does it fall below zero.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(call(), 2) << i;
    EXPECT_NEAR(Var(popup, 145).ToReal(), -0.099625, 1e-9);
    EXPECT_NEAR(Var(popup, vrt::kVarVSpeed).ToReal(), 2.0, 1e-9);
    // Variable 43 advances by 4 on every call in both phases, including the one that switches
    // them: 147 + 1 + 10 = 158 calls.
    EXPECT_EQ(Var(popup, 43).ToInt(), 4 * 158);
    // A negative scale draws nothing, and the instance goes.
    EXPECT_EQ(call(), 0);
    // The popup is the only instance of object 12 here, so a count of 0 means that it removed
    // itself.
    EXPECT_EQ(world.CountInstances(12), 0);
}

TEST_F(Extensions, ThePopupCopiesCircleTheirPointInTheirTwoColours) {
    Self popup = Popup(0.5);
    SetInt(Var(popup, vrt::kVarImageAngle), 15);
    world.ClearTrace();
    std::string shown, error;
    ASSERT_TRUE(world.CallScript("popup", "DrawPulsingPopupText", {}, shown, error)) << error;
    std::vector<std::string> lines;
    for (const std::string& line : world.Trace())
        if (line.rfind("draw text_transformed", 0) == 0 || line.rfind("state", 0) == 0) lines.push_back(line);
    // p = 0: the first copy at (3x + 3, 3y), the second at (3x - 3, 3y); both
    // at three times the scale and the instance's angle.
    std::vector<std::string> draws;
    for (const std::string& l : lines)
        if (l.rfind("draw", 0) == 0) draws.push_back(l);
    // With the popup at (10, 20) and scale 0.5: 3 * 10 + 3 = 33, 3 * 10 - 3 = 27, 3 * 20 = 60 and
    // 3 * 0.5 = 1.5. The plain 1.5 also shows that drawing comes before the scale grows. The order
    // of the two copies is part of the check.
    EXPECT_EQ(draws, (std::vector<std::string>{"draw text_transformed 33 60 1.5 1.5 15 WOW",
                                               "draw text_transformed 27 60 1.5 1.5 15 WOW"}));
    // Colours at p = 0: 55 = merge(maroon, merge(aqua, fuchsia, 1), 1) = fuchsia; 54 = merge(fuchsia, white, 1) = white.
    EXPECT_EQ(TestWorld::Show(Var(popup, 55)), TestWorld::Show(*vrt::Builtins().c_fuchsia.value));
    EXPECT_EQ(TestWorld::Show(Var(popup, 54)), TestWorld::Show(*vrt::Builtins().c_white.value));
}

}  // namespace
}  // namespace block2b
