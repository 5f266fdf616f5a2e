// Room transitions: steps, kinds, their frame geometry, user kinds and the
// handling of an unfinished transition.
#include "graphics/Transition.h"

#include "graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {
using namespace tarvo;

// A headless layer playing transition frames into a log.
class FrameLayer : public RecordingGraphicsLayer {
public:
    FrameLayer() : RecordingGraphicsLayer(false) {}
    std::vector<std::string> calls;
    // Surface ids count up and are not reused, so a log shows which surface is meant. failCreate
    // is the number of creations that succeed before one fails; the default of -1 has already
    // passed 0 and lets them all succeed.
    int32_t nextSurface = 0, failCreate = -1, paced = 0;
    void log(const std::string& s) { calls.push_back(s); }

    bool TransitionFrames() override { return true; }
    int32_t SurfaceCreate(int32_t w, int32_t hh) override {
        log("create " + std::to_string(w) + "x" + std::to_string(hh));
        // With failCreate = 1 the first call compares 1 and succeeds, the second compares 0 and
        // returns -1. A failed creation uses up no id.
        return failCreate-- == 0 ? -1 : nextSurface++;
    }
    void SurfaceFree(int32_t id) override { log("free " + std::to_string(id)); }
    bool SurfaceSetTarget(int32_t id) override {
        log("target " + std::to_string(id));
        return true;
    }
    bool SurfaceResetTarget() override {
        log("screen");
        return true;
    }
    // Scale, rotation and alpha are logged only when they differ from their neutral values, which
    // keeps the expected strings short. The y scale and the colour are not logged at all.
    void SurfaceDraw(int32_t id, double x, double y, double xs, double, double rot, TGRAPHICSCOLOR,
                     double alpha) override {
        std::ostringstream s;
        s << "draw " << id << " " << x << "," << y;
        if (xs != 1) s << " scale " << xs;
        if (rot != 0) s << " rot " << rot;
        if (alpha != 1) s << " alpha " << alpha;
        log(s.str());
    }
    // Logs the source rectangle and then the target position; scales, colour and alpha are left
    // out.
    void SurfaceDrawPart(int32_t id, double l, double t, double w, double hh, double x, double y, double, double,
                         TGRAPHICSCOLOR, double) override {
        std::ostringstream s;
        s << "part " << id << " " << l << "," << t << " " << w << "x" << hh << " at " << x << "," << y;
        log(s.str());
    }
    // The frame geometry in the tests is worked out from this region of 100 x 50.
    void TransitionRegion(int32_t& w, int32_t& hh) override { w = 100, hh = 50; }
    void DrawClear(TGRAPHICSCOLOR c) override { log("clear " + std::to_string(c)); }
    void D3DStartFrame() override { log("start"); }
    bool TransitionFinishFrame() override {
        log("finish");
        return true;
    }
    // Counted instead of logged, so pacing does not show up in the expected call lists.
    void TransitionPace() override { ++paced; }
};

class Transition : public ::testing::Test {
protected:
    void SetUp() override {
        TRANSITION_RESET();
        TRANSITION_HOOKS() = {};
        // Marks in the log where the old room is drawn. The hook captures the fixture, so TearDown
        // has to clear it.
        TRANSITION_HOOKS().drawRoom = [this] { log("room"); };
        SetGraphicsLayer(&layer);
    }
    void TearDown() override {
        SetGraphicsLayer(nullptr);
        TRANSITION_HOOKS() = {};
        TRANSITION_RESET();
    }
    void log(const std::string& s) { layer.log(s); }
    // The calls of one frame of a kind at f.
    std::vector<std::string> frame(int32_t kind, double f) {
        // Sets the surfaces by hand instead of through a start: 0 is the old picture and 1 the new
        // one, which is how to read every "draw" and "part" line in the tables.
        SURF1 = 0, SURF2 = 1;
        calls.clear();
        TRANSBUILTINPERFORM(kind, f);
        return calls;
    }
    FrameLayer layer;
    std::vector<std::string>& calls = layer.calls;
    // These references bind into layer and must be declared after it.
    int32_t &nextSurface = layer.nextSurface, &failCreate = layer.failCreate, &paced = layer.paced;
};

using V = std::vector<std::string>;

TEST_F(Transition, StartCapturesAndFinishPlaysEveryStep) {
    GR_TRANSITION_SETSTEPS(0);
    EXPECT_EQ(GR_TRANSITION_GETSTEPS(), 1);
    EXPECT_TRUE(GR_TRANSITION_START(20));
    // The old room goes to surface 0. Surface 1 is left as the target, so that whatever is drawn
    // before the finish becomes the new picture.
    EXPECT_EQ(calls, (V {"create 100x50", "target 0", "room", "create 100x50", "target 1"}));
    EXPECT_TRUE(GR_TRANSITION_PENDING());
    calls.clear();
    EXPECT_FALSE(GR_TRANSITION_FINISH());
    // One step plays two frames, at f = 0 and f = 1. The target returns to the screen before the
    // first frame, and the surfaces are freed only after the last one has used them. The final
    // alpha is 1 and therefore not logged.
    EXPECT_EQ(calls, (V {"screen", "start", "draw 0 0,0", "draw 1 0,0 alpha 0", "finish", "start", "draw 0 0,0",
                         "draw 1 0,0", "finish", "free 0", "free 1"}));
    EXPECT_EQ(paced, 2);
    EXPECT_EQ(SURF1, -1);
    EXPECT_FALSE(GR_TRANSITION_PENDING());
}

TEST_F(Transition, KindsWithoutTransitionPresentOnce) {
    // Kinds just outside 1 ... 21 and a negative one: the start makes no surfaces, and the finish
    // only presents the screen and returns true.
    for (int32_t kind : {0, 22, -3}) {
        calls.clear();
        EXPECT_TRUE(GR_TRANSITION_START(kind));
        EXPECT_TRUE(GR_TRANSITION_FINISH());
        EXPECT_EQ(calls, (V {"finish"})) << kind;
    }
    // A second surface that cannot be made: back to the screen, the first freed.
    failCreate = 1;
    calls.clear();
    GR_TRANSITION_START(1);
    EXPECT_EQ(TRANS_KIND, -1);
    EXPECT_EQ(calls, (V {"create 100x50", "target 0", "room", "create 100x50", "screen", "free 0"}));
}

TEST_F(Transition, UnfinishedTransitionIsDroppedByTheNextStart) {
    GR_TRANSITION_START(5);
    calls.clear();
    GR_TRANSITION_START(6);
    // The first start left surface 1 as the target, so drawing goes back to the screen before that
    // surface is freed.
    EXPECT_EQ(calls[0], "screen");
    EXPECT_EQ(calls[1], "free 0");
    EXPECT_EQ(calls[2], "free 1");
    EXPECT_EQ(SURF1, 2);
    EXPECT_EQ(SURF2, 3);
}

TEST_F(Transition, FrameGeometryTable) {
    struct Row {
        int32_t kind;
        double f;
        V expect;
    };
    // Halves round to even: kind 4 at 0.25 shows 50 * 0.25 = 12.5, so 12 rows starting at 50 - 12
    // = 38. Kind 21 fades the old picture out by f = 0.5 and then the new one in with alpha 2f -
    // 1, which is 0.5 at 0.75.
    const Row rows[] = {
        {1, 0.5, {"draw 0 0,0", "part 1 0,0 50x50 at 0,0"}},
        {2, 0.5, {"draw 0 0,0", "part 1 50,0 50x50 at 50,0"}},
        {2, 0, {"draw 0 0,0", "part 1 100,0 0x50 at 100,0"}},
        {3, 0.5, {"draw 0 0,0", "part 1 0,0 100x25 at 0,0"}},
        {4, 0.25, {"draw 0 0,0", "part 1 0,38 100x12 at 0,38"}},  // 12.5 to 12
        {5, 0.5, {"draw 0 0,0", "part 1 25,12 50x25 at 25,12"}},  // 12.5 to 12
        {6, 0.25, {"draw 0 0,0", "draw 1 -75,0"}},
        {7, 0.5, {"draw 0 0,0", "draw 1 50,0"}},
        {8, 0.5, {"draw 0 0,0", "draw 1 0,-25"}},
        {9, 1, {"draw 0 0,0", "draw 1 0,0"}},
        {14, 0.5, {"draw 0 50,0", "draw 1 -50,0"}},
        {15, 0.5, {"draw 0 -50,0", "draw 1 50,0"}},
        {16, 0.5, {"draw 0 0,25", "draw 1 0,-25"}},
        {17, 0.5, {"draw 0 0,-25", "draw 1 0,25"}},
        {20, 0.5, {"draw 0 0,0", "draw 1 0,0 alpha 0.5"}},
        {21, 0.5, {"clear 0", "draw 0 0,0 alpha 0"}},
        {21, 0.75, {"clear 0", "draw 1 0,0 alpha 0.5"}},
        {18, 0, {"draw 0 0,0", "draw 1 50,25 scale 0"}},
        {18, 1, {"draw 0 0,0", "draw 1 0,0 rot 360"}},
        {19, 1, {"draw 0 0,0", "draw 1 0,0 rot -360"}},
        {10, 1, {"draw 1 0,0"}},  // the last interlaced step: the new picture alone
        {12, 1, {"draw 1 0,0"}},
        {13, 0, {"draw 0 0,0", "part 1 0,50 100x1 at 0,50"}},  // step 0 from the bottom: the last stripe
    };
    // Used by the interlaced kinds: half of 80 is 40 steps with stripes 50 / 40 = 1.25 apart, so
    // the last stripe of kind 13 lies at 40 * 1.25 = 50.
    TRANS_STEPS = 80;
    for (const Row& r : rows) {
        V got = frame(r.kind, r.f);
        // At a full turn the position can come out as something like 1e-15 instead of 0. Such a
        // line is rebuilt with 0,0 and its last word, the angle; this works because no alpha is
        // logged after it.
        for (std::string& s : got)  // rounding noise of the rotation
            if (s.find("e-") != std::string::npos) s = "draw 1 0,0 rot " + s.substr(s.rfind(' ') + 1);
        EXPECT_EQ(got, r.expect) << r.kind << " at " << r.f;
    }
}

TEST_F(Transition, InterlacedStripes) {
    TRANS_STEPS = 4;  // half 2, stripes of 25 pixels at 0, 50, 100
    // f = 0.25 is step 1 of 4, which shows stripes 0 and 1.
    EXPECT_EQ(frame(10, 0.25), (V {"draw 0 0,0", "part 1 0,0 25x50 at 0,0", "part 1 50,0 25x50 at 50,0"}));
    // This kind starts from the other end, with the stripe at 100, right on the region's edge.
    EXPECT_EQ(frame(11, 0), (V {"draw 0 0,0", "part 1 100,0 25x50 at 100,0"}));
    // Past half way the whole picture is also revealed from the side.
    const V late = frame(10, 0.75);
    EXPECT_EQ(late[0], "draw 0 0,0");
    // The reveal from the side covers the second half: (0.75 - 0.5) * 2 * 100 = 50 pixels. The
    // stripes that follow are not checked.
    EXPECT_EQ(late[1], "part 1 0,0 50x50 at 0,0");
}

TEST_F(Transition, UserKinds) {
    std::vector<double> args;
    std::string shown;
    // The functions set here refer to locals of this test, so they must not be called once it has
    // returned; TearDown clears them.
    auto& h = TRANSITION_HOOKS();
    h.functionFind = [](const std::string& name, int32_t& id) {
        if (name == "scr_wipe") id = 100003;
        else if (name == "sin") id = 12;
        else return false;
        return true;
    };
    // Keeps the arguments of the latest call only, and reports failure at f = 1 so that the last
    // frame raises the error.
    h.callFunction = [&](int32_t id, double s1, double s2, double w, double hh, double f) {
        args = {double(id), s1, s2, w, hh, f};
        return f < 1;
    };
    h.errorShow = [&](const std::string& m) { shown = m; };
    h.errorText = [] { return std::string("bad"); };
    EXPECT_FALSE(GR_TRANSITION_DEFINE(5, "nothing"));
    EXPECT_TRUE(GR_TRANSITION_DEFINE(5, "scr_wipe"));  // takes precedence over the built-in kind
    EXPECT_TRUE(GR_TRANSITION_EXISTS(5));
    EXPECT_FALSE(GR_TRANSITION_DEFINE(5, "nothing"));  // the earlier definition stays
    EXPECT_TRUE(TRANSFUNCTIONEXISTS(5));
    GR_TRANSITION_SETSTEPS(2);
    GR_TRANSITION_START(5);
    GR_TRANSITION_FINISH();
    // The function id, both surfaces, the region size and f. Two steps call it at 0, 0.5 and 1,
    // and the last call is the one kept.
    EXPECT_EQ(args, (std::vector<double> {100003, 0, 1, 100, 50, 1}));
    EXPECT_EQ(shown, "ERROR in transition function scr_wipe\rbad");
    // A built-in function's name: the kind exists, its frames draw nothing.
    EXPECT_TRUE(GR_TRANSITION_DEFINE(1234, "sin"));
    // Emptied so that anything found afterwards would prove a call to the function with id 12.
    args.clear();
    TRANSFUNCTIONPERFORM(1234, 0.5);
    EXPECT_TRUE(args.empty());
    // A kind that was not defined reports through errorShow instead of calling anything.
    TRANSFUNCTIONPERFORM(77, 0.5);
    EXPECT_EQ(shown, "Transition Function does not exist.");
}

}  // namespace
