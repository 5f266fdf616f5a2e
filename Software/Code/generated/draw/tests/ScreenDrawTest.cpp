// The whole-screen scenes: the letterboxed scene (object 409), the title
// card (411), the level-results screen (545) and the end credits (572).
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace {

using namespace drawtest;

class ScreenDraw : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        for (int sprite : {161, 950, 22, 563}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 6));
        ASSERT_TRUE(world.SetGlobal(615, "1"));  // the music volume setting
    }
    Self Make(const std::string& name, int object, const std::vector<std::pair<int, std::string>>& values) {
        Self s = world.Create(name, object, 0, 0);
        EXPECT_NE(s, nullptr);
        for (const auto& [slot, value] : values) EXPECT_TRUE(world.SetVariable(name, slot, value)) << slot;
        return s;
    }
    static void Row(Self s, std::vector<int32_t> xs) {
        for (uint32_t i = 0; i < xs.size(); ++i) {
            Tmp x = Element(Var(s, 183), i);
            SetInt(x, xs[i]);
            Tmp f = Element(Var(s, 239), i);
            SetInt(f, 0);
        }
    }
    std::vector<std::string> SoundsSince(size_t from) {
        const auto& all = world.SoundCalls();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }
    static void MakeSurface(int global) { Global(global).AssignSurface(vrt::Builtin_surface_create(1280, 720)); }
    static double Element0(ValueHandle& array) { return View0(array); }
    // The fade rectangles over the view, 10 units beyond every side.
    int FadeRectangles() { return Lines("draw rect_colored -10 -10 1300 740"); }
};

// ------------------------------------------------------------ object 374

class SequenceDraw : public ScreenDraw {
protected:
    void SetUp() override {
        ScreenDraw::SetUp();
        for (int sprite : {683, 684, 685, 687, 688, 689, 691, 692}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 40));
        Make("q", 374, {{63, "0"}, {43, "0"}, {156, "256"}, {411, "0"}, {283, "0"}, {288, "7.5"}, {276, "0"},
                        {299, "12"}, {443, "0"}, {412, "0"}, {334, "0"}, {61, "50"}, {328, "20"}, {161, "1"}});
    }
    // One call whose trace lines nobody reads; the sprites stay countable.
    void Call() {
        world.ClearTrace();
        StubTrace().clear();
        world.SpriteShapes().clear();
        ASSERT_TRUE(world.FireEvent("q", kDraw, 0));
    }
};

TEST_F(SequenceDraw, StagesCuesAndExitOverTheWholeRun) {
    std::vector<std::pair<int, std::string>> cues;  // (call, sound call)
    std::vector<int> countdownCalls, centreFrames;
    int exitCall = 0;
    for (int call = 1; call <= 190 && exitCall == 0; ++call) {
        const size_t from = world.SoundCalls().size();
        Call();
        for (const std::string& l : SoundsSince(from))
            if (l.rfind("gain", 0) != 0) cues.emplace_back(call, l);
        if (call == 1) {
            ASSERT_EQ(Drawn(683).size(), 2u);
            EXPECT_DOUBLE_EQ(Drawn(683)[0].x, 640 + 240);
            EXPECT_DOUBLE_EQ(Drawn(683)[1].x, 640 - 240);
        }
        if (call == 15) {
            EXPECT_EQ(Drawn(683).size(), 2u);
        }
        if (call == 16) {
            EXPECT_EQ(Drawn(683).size(), 0u);
            EXPECT_EQ(world.ShowVariable("q", 63), "int 2");
        }
        if (!Drawn(687).empty()) countdownCalls.push_back(call);
        if (call >= 16 && call <= 31) centreFrames.push_back(Drawn(685).empty() ? -1 : Drawn(685)[4].frame);
        if (world.PendingRoom() != -1) exitCall = call;
        if (call == 100) {
            EXPECT_DOUBLE_EQ(Real("q", 443), 19);
        }
    }
    const std::vector<std::pair<int, std::string>> expected{{16, "play 45"}, {16, "play 46"}, {45, "play 43"},
                                                            {51, "play 44"}, {164, "play 47"}, {184, "stop 47"}};
    EXPECT_EQ(cues, expected);
    EXPECT_EQ(exitCall, 184);
    EXPECT_EQ(world.PendingRoom(), 13);  // the room after room 12
    // The countdown sprite for 11 down to 1 only.
    ASSERT_EQ(countdownCalls.size(), 11u);
    EXPECT_EQ(countdownCalls.front(), 52);
    // The centre piece: frames 7 down to 0 over fifteen calls, then 0.
    EXPECT_EQ(centreFrames, (std::vector<int>{7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0}));
    EXPECT_NEAR(Real("q", 283), 1.02, 1e-9);
    EXPECT_NEAR(Real("q", 276), 1, 1e-9);
    EXPECT_NEAR(Real("q", 334), 37.8, 1e-9);
    EXPECT_EQ(world.ShowVariable("q", 63), "int 5");
}

TEST_F(SequenceDraw, ShakeRestsAtZeroAndTheOverlayIsHalfSize) {
    ASSERT_TRUE(world.SetVariable("q", 63, "2"));
    ASSERT_TRUE(world.SetVariable("q", 288, "0"));
    world.QueueRandom({0.9, 0.9});
    Draw("q");
    EXPECT_DOUBLE_EQ(Real("q", 74), 0);
    EXPECT_DOUBLE_EQ(Real("q", 91), 0);
    // The shake of 4: offsets in [-1, 1), x drawn first.
    ASSERT_TRUE(world.SetVariable("q", 288, "4"));
    world.QueueRandom({0.0, 0.75});
    Draw("q");
    EXPECT_DOUBLE_EQ(Real("q", 74), -1);
    EXPECT_DOUBLE_EQ(Real("q", 91), 0.5);
    // The disc sits at (W, H) of the doubled area.
    EXPECT_EQ(Lines("draw circle_colored 1280 720 "), 1);
}

// ------------------------------------------------------------ object 375

TEST_F(ScreenDraw, LogoWipesAndNextRoom) {
    ASSERT_TRUE(world.DefineSprite(693, 16, 16, 1));
    Make("l", 375, {{64, "85"}, {67, "0"}});
    // Phase 90: the right edge subtracts white, the left edge a dimmed aqua.
    Draw("l");
    EXPECT_EQ(world.ShowVariable("l", 64), "int 90");
    ASSERT_EQ(FadeRectangles(), 1);
    for (const std::string& l : world.Trace()) {
        if (l.rfind("draw rect_colored -10 -10 1300 740 ", 0) != 0) continue;
        EXPECT_NE(l.find("] [1 1 1 1] [1 1 1 1] ["), std::string::npos) << l;
        EXPECT_EQ(l.find("-10 -10 1300 740 [1 1 1 1]"), std::string::npos) << l;
    }
    // The logo fills the view's height at 786 units: H = 720.
    ASSERT_EQ(Drawn(693).size(), 1u);
    EXPECT_NEAR(Drawn(693)[0].width, 16 * 720 / 786.0, 1e-4);
    EXPECT_DOUBLE_EQ(Drawn(693)[0].x, 640);
    // At 180 and 67 = 0: no wipe, the phase stays.
    ASSERT_TRUE(world.SetVariable("l", 64, "180"));
    world.QueueRandom({0.5, 0.0, 0.999});  // offset, edge, radius
    Draw("l");
    EXPECT_EQ(FadeRectangles(), 0);
    EXPECT_EQ(world.ShowVariable("l", 64), "int 180");
    EXPECT_DOUBLE_EQ(Real("l", 134), 16);
    EXPECT_NEAR(CircleRadius(), 268 + 24 * 0.999, 1e-3);
    // The bars: 15 units at the top and bottom, 10 past the sides.
    EXPECT_EQ(Lines("draw rect -10 -10 1300 25 [0 0 0 1]"), 1);
    EXPECT_EQ(Lines("draw rect -10 705 1300 25 [0 0 0 1]"), 1);
    // A fade-out from 175: 165 ... 5, -5; the call that finds -5 asks.
    ASSERT_TRUE(world.SetVariable("l", 64, "175"));
    ASSERT_TRUE(world.SetVariable("l", 67, "1"));
    for (int i = 0; i < 18; ++i) Draw("l");
    EXPECT_EQ(world.ShowVariable("l", 64), "int -5");
    EXPECT_EQ(world.PendingRoom(), -1);
    Draw("l");
    EXPECT_EQ(world.PendingRoom(), 13);
    EXPECT_EQ(FadeRectangles(), 1);  // the black wipe again
    // Half the height: half size.
    SetView0(vrt::Builtins().view_hview, 393);
    Draw("l");
    EXPECT_NEAR(Drawn(693)[0].width, 8, 1e-4);
}

// ------------------------------------------------------------ object 409

class SceneDraw : public ScreenDraw {
protected:
    void SetUp() override {
        ScreenDraw::SetUp();
        scene = Make("s", 409, {{43, "0"}, {66, "0"}, {67, "0"}, {63, "0"}, {104, "129"}, {61, "60"}, {161, "0.5"}});
        Row(scene, {0, 320, 640, 960, 1280});
    }
    Self scene = nullptr;
};

TEST_F(SceneDraw, BarStagesFromTheStartingValues) {
    // The call of each stage change and the bar height that call leaves.
    struct Change {
        int call;
        int stage;
        double bar;
    };
    const std::vector<Change> changes{{77, 1, 111},     {107, 2, 139.5}, {327, 3, 61},   {407, 4, 139.75},
                                      {647, 5, 80.5},   {767, 6, 139.75}, {851, 7, 119.5}};
    int previous = 0;
    size_t next = 0;
    int fades = 0;
    for (int call = 1; call <= 893; ++call) {
        if (call <= 20 || call == 893) {
            Draw("s");
            fades += FadeRectangles();
        } else {  // the lines of the calls between are not read
            world.ClearTrace();
            world.SpriteShapes().clear();
            ASSERT_TRUE(world.FireEvent("s", kDraw, 0));
        }
        const int stage = Var(scene, 63).ToInt();
        if (stage != previous) {
            ASSERT_LT(next, changes.size()) << call;
            EXPECT_EQ(call, changes[next].call) << "stage " << stage;
            EXPECT_EQ(stage, changes[next].stage);
            EXPECT_NEAR(Real("s", 104), changes[next].bar, 1e-9) << call;
            ++next;
            previous = stage;
        }
        if (call < 893) {
            ASSERT_EQ(world.PendingRoom(), -1) << call;
        }
    }
    EXPECT_EQ(next, changes.size());
    EXPECT_EQ(world.PendingRoom(), 109);
    EXPECT_EQ(fades, 18);  // the opening fade: calls 1 to 18
    EXPECT_EQ(world.ShowVariable("s", 66), "int 180");
    // The bars are the height of variable 104 at the top and at the bottom.
    EXPECT_EQ(Lines("draw rect 0 0 1280 140 [0 0 0 1]"), 1);
    EXPECT_EQ(Lines("draw rect 0 580 1280 140 [0 0 0 1]"), 1);
}

TEST_F(SceneDraw, FiguresRowAndFlicker) {
    // Figures in global 102's black, whatever their own blend; none: nothing.
    Draw("s");
    EXPECT_EQ(Drawn(22).size(), 0u);
    EXPECT_EQ(Drawn(161).size(), 5u);
    ASSERT_NE(world.Create("f", 139, 300, 200), nullptr);
    ASSERT_NE(world.Create("g", 97, 310, 200), nullptr);
    for (const char* n : {"f", "g"}) {
        ASSERT_TRUE(world.SetVariable(n, 7, "sprite 22"));
        // Their creates set them on the skyline at a random scale: back where the cases draw them.
        ASSERT_TRUE(world.SetVariable(n, vrt::kVarY, "200"));
        ASSERT_TRUE(world.SetVariable(n, vrt::kVarImageXScale, "1"));
        Var(world.Named(n), vrt::kVarImageBlend).AssignColor(*vrt::Builtins().c_red.value->GetColor());
    }
    Draw("s");
    EXPECT_EQ(Lines("draw sprite 22 frame 0 at 300 200 colour 000000 alpha 1"), 1);
    EXPECT_EQ(Lines("draw sprite 22 frame 0 at 310 200 colour 000000 alpha 1"), 1);

    // A row image is drawn before it moves: W + 58 -> W + 60 wraps to -60
    // with a new frame, drawn there on the next call.
    Row(scene, {1338, 0, 0, 0, 0});
    world.QueueRandom({0.99, 0.5});  // the wrap's frame, then the flicker walk
    Draw("s");
    EXPECT_EQ(Drawn(161)[0].x, 1338);
    {
        Tmp x = Element(Var(scene, 183), 0u);
        EXPECT_EQ(x.value().ToReal(), -60);  // a real once the create has laid the row out
        Tmp f = Element(Var(scene, 239), 0u);
        EXPECT_EQ(TestWorld::Show(f), "int 5");
    }
    Draw("s");
    EXPECT_EQ(Drawn(161)[0].x, -60);
    EXPECT_EQ(Drawn(161)[0].frame, 5);

    // The flicker level is held in [0, 1] (the variable holds a real, so
    // the integers 1 and 0 are stored as reals).
    struct Case {
        const char* level;
        double walk;  // the fraction of rnd(0.1)
        double after;
    };
    for (const Case& c : std::vector<Case>{{"0.99", 0.0, 1}, {"0.01", 0.999, 0}, {"0.5", 0.5, 0.5}}) {
        ASSERT_TRUE(world.SetVariable("s", 161, c.level));
        world.QueueRandom({c.walk});
        Draw("s");
        EXPECT_DOUBLE_EQ(Real("s", 161), c.after) << c.level;
    }
    // At the end: blend normal, colour black.
    const vrt::Rgba colour = vrt::Shapes().GetColor();
    EXPECT_FLOAT_EQ(colour.red + colour.green + colour.blue, 0);
}

// ------------------------------------------------------------ object 411

TEST_F(ScreenDraw, TitleCardSurfaceRockAndRoom) {
    Self card = Make("t", 411, {{43, "90"}, {66, "0"}, {67, "0"}, {246, "3"}});
    Row(card, {0, 320, 640, 960, 1280});
    // The surface the screens share, if one is left, goes: the card starts without it.
    if (Global(75).GetType() == vrt::kSurface) vrt::Builtin_surface_free(Global(75).GetSurface());
    vrt::FlushPendingDestroys();
    ASSERT_TRUE(world.SetElement("t", 155, 3, "\"hint\""));
    ASSERT_TRUE(world.SetGlobal(94, "room 13"));
    // No surface: nothing of it is drawn, the rest of the frame runs.
    Draw("t");
    EXPECT_EQ(Lines("draw surface"), 0);
    EXPECT_EQ(Lines("draw text 640 661 hint"), 1);
    EXPECT_EQ(Lines("draw text "), 5);
    EXPECT_NEAR(View0(vrt::Builtins().view_angle), vrt::Builtin_lengthdir_y(3, 90.25 * 3.33), 1e-9);
    // The surface is drawn turned by the angle the last call left.
    MakeSurface(75);
    SetView0(vrt::Builtins().view_angle, 2.5);
    Draw("t");
    EXPECT_EQ(Lines("draw surface_ext "), 5);
    EXPECT_EQ(Lines("draw rect 0 0 1280 55 [0 0 0 1]"), 1);
    EXPECT_EQ(Lines("draw rect 0 655 1280 65 [0 0 0 1]"), 1);
    // The row rushes left by 12 and wraps from -60 to W + 60.
    Row(card, {-48, 500, 500, 500, 500});
    world.QueueRandom({0.5, 0.5, 0.99});
    Draw("t");
    {
        Tmp x = Element(Var(card, 183), 0u);
        EXPECT_EQ(TestWorld::Show(x), "real 1340");
    }
    // A confirmation during the opening: the closing fade starts from there,
    // the opening step no longer runs; at 0 the room of global 94.
    ASSERT_TRUE(world.SetVariable("t", 66, "30"));
    ASSERT_TRUE(world.SetVariable("t", 67, "1"));
    for (int i = 0; i < 6; ++i) Draw("t");
    EXPECT_EQ(world.ShowVariable("t", 66), "int 0");
    EXPECT_EQ(world.PendingRoom(), -1);
    Draw("t");
    EXPECT_EQ(FadeRectangles(), 0);
    EXPECT_EQ(world.PendingRoom(), 13);
}

// ------------------------------------------------------------ object 543

class CreditsPagesDraw : public ScreenDraw {
protected:
    void SetUp() override {
        ScreenDraw::SetUp();
        Make("k", 543, {{43, "0"}, {66, "0"}, {67, "0"}, {98, "0"}, {104, "30"}});
        // The shared surface its create makes goes: the cases make their own.
        if (Global(75).GetType() == vrt::kSurface) vrt::Builtin_surface_free(Global(75).GetSurface());
        ASSERT_TRUE(world.SetGlobal(627, "0"));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
    // An empty marker file, its handle held by a value as the game's are.
    static void WriteFile(const char32_t* name) {
        Tmp file = Undefined();
        file->AssignFile(vrt::Builtin_file_text_open_write(name));
        vrt::Builtin_file_text_close(file->GetFile());
    }
    bool HasFile(const std::string& name) {
        std::string bytes;
        return world.ReadFile(name, bytes);
    }
};

TEST_F(CreditsPagesDraw, RowsOfShapes) {
    Draw("k");
    EXPECT_EQ(Drawn(22).size(), 0u);
    EXPECT_EQ(Lines("draw surface_ext "), 0);  // no surface: skipped
    ASSERT_NE(world.Create("w", 544, 200, 0), nullptr);
    ASSERT_TRUE(world.SetVariable("w", vrt::kVarX, "200"));  // its create places it; the case's place
    ASSERT_TRUE(world.SetVariable("w", 7, "sprite 22"));  // 16 wide
    ASSERT_TRUE(world.SetVariable("w", 43, "0"));
    for (uint32_t i = 0; i < 6; ++i) ASSERT_TRUE(world.SetElement("w", 65, i, std::to_string(i) + ".95"));
    MakeSurface(75);
    Draw("k");
    EXPECT_EQ(Lines("draw surface_ext "), 5);
    // y = 0: y scale 0, blend black; twelve draws, column 0 twice at x.
    EXPECT_DOUBLE_EQ(Real("w", vrt::kVarImageYScale), 0);
    EXPECT_DOUBLE_EQ(Real("w", vrt::kVarImageXScale), 1);
    auto shapes = Drawn(22);
    ASSERT_EQ(shapes.size(), 12u);
    EXPECT_DOUBLE_EQ(shapes[0].x, 200);
    EXPECT_DOUBLE_EQ(shapes[1].x, 200);
    EXPECT_DOUBLE_EQ(shapes[2].x, 208);
    EXPECT_DOUBLE_EQ(shapes[3].x, 192);
    EXPECT_DOUBLE_EQ(shapes[10].x, 240);
    EXPECT_DOUBLE_EQ(shapes[0].y, 360);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shapes[2 * i].frame, i) << i;
    Tmp first = Element(Var(world.Named("w"), 65), 0u);
    EXPECT_NEAR(first->ToReal(), 1.05, 1e-9);
    EXPECT_EQ(world.ShowVariable("w", 43), "int 2");
    EXPECT_DOUBLE_EQ(Real("w", vrt::kVarY), 0.5);
    // Reaching VH + 60 the row jumps to -30.
    ASSERT_TRUE(world.SetVariable("w", vrt::kVarY, "780"));
    Draw("k");
    EXPECT_DOUBLE_EQ(Real("w", vrt::kVarY), -30);
}

TEST_F(CreditsPagesDraw, ClosingBarsThenExitToRoomOne) {
    ASSERT_TRUE(world.SetVariable("k", 98, "10"));
    ASSERT_TRUE(world.SetVariable("k", 66, "180"));
    int frames = 0;
    while (Var(world.Named("k"), 67).ToInt() == 0 && frames < 200) {
        Draw("k");
        ++frames;
    }
    EXPECT_EQ(frames, 100);  // 99 frames of growth, 67 := 1 in the next
    EXPECT_NEAR(Real("k", 104), 154.24, 0.01);
    // The fade-out: 36 frames down to 0, the exit in the frame after.
    WriteFile(U"\\steamon");
    WriteFile(U"\\alienware");
    WriteFile(U"\\xbox");
    for (int i = 0; i < 36; ++i) Draw("k");
    EXPECT_EQ(world.ShowVariable("k", 66), "int 0");
    EXPECT_EQ(world.PendingRoom(), -1);
    ASSERT_TRUE(world.SetGlobal(19, "1"));  // the pad in use: its marker stays
    Draw("k");
    EXPECT_EQ(world.PendingRoom(), 1);
    EXPECT_EQ(Lines("draw rect 0 0 1280"), 0);  // no bars, no noise, no vignette
    EXPECT_EQ(Lines("draw circle_colored "), 1);  // only the backdrop's glow
    for (const char* name : {"skip", "open_options", "xbox"}) EXPECT_TRUE(HasFile(name)) << name;
    for (const char* name : {"steamon", "steamoff", "alienware"}) EXPECT_FALSE(HasFile(name)) << name;
    std::string bytes;
    ASSERT_TRUE(world.ReadFile("skip", bytes));
    EXPECT_EQ(bytes, "");
    ASSERT_TRUE(world.ReadFile("open_options", bytes));
    EXPECT_EQ(bytes, "");
}

TEST_F(CreditsPagesDraw, ExitEndsTheGameWhenAskedAndTheMusicFollows) {
    ASSERT_TRUE(world.SetGlobal(627, "1"));
    ASSERT_TRUE(world.SetVariable("k", 67, "1"));
    ASSERT_TRUE(world.SetVariable("k", 66, "90"));
    size_t from = world.SoundCalls().size();
    Draw("k");
    EXPECT_EQ(SoundsSince(from), std::vector<std::string>{"gain 0.472222"});  // 85 / 180, after the step
    WriteFile(U"\\xbox");
    ASSERT_TRUE(world.SetVariable("k", 66, "0"));
    Draw("k");
    EXPECT_EQ(world.PendingRoom(), -1);
    EXPECT_EQ(TestWorld::Show(*vrt::Builtins().quit_request.value), "int 1");
    EXPECT_FALSE(HasFile("xbox"));  // the keyboard in use
    EXPECT_TRUE(HasFile("skip"));
    EXPECT_TRUE(HasFile("open_options"));
}

// ------------------------------------------------------------ object 545

class ResultsDraw : public ScreenDraw {
protected:
    void SetUp() override {
        ScreenDraw::SetUp();
        screen = Make("r", 545, {{43, "0"}, {66, "0"}, {67, "0"}, {157, "0"}, {161, "0"}, {270, "0"},
                                 {367, "\"C-\""}, {386, "\"/1000\""}, {114, "\"\\\\Track05.mp3\""}});
        for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{
                 {105, "1000"}, {146, "0"}, {227, "0"}, {587, "0"}, {574, "room 12"}})
            ASSERT_TRUE(world.SetGlobal(slot, value));
        Tmp progress = Element(Global(147), 0u);
        SetInt(progress, 0);
    }
    void Ending() {
        ASSERT_TRUE(world.SetVariable("r", 67, "1"));
        ASSERT_TRUE(world.SetVariable("r", 66, "0"));
    }
    Self screen = nullptr;
};

TEST_F(ResultsDraw, BackdropRowsShapesAndFlash) {
    // No instance of object 544: no tinted shape; the rows: 11 x 3 sprites.
    Draw("r");
    EXPECT_EQ(Drawn(22).size(), 0u);
    EXPECT_EQ(Drawn(950).size(), 33u);
    EXPECT_EQ(world.ShowVariable("r", 46), "int 11");
    EXPECT_NEAR(Real("r", 270), -0.05, 1e-12);
    EXPECT_EQ(world.ShowVariable("r", 157), "real 0.25");
    EXPECT_NEAR(View0(vrt::Builtins().view_angle), 0, 1e-12);  // ldy(2, 0)
    ASSERT_NE(world.Create("w", 544, 40, 50), nullptr);
    ASSERT_TRUE(world.SetVariable("w", vrt::kVarX, "40"));  // its create places it; the case's place
    ASSERT_TRUE(world.SetVariable("w", vrt::kVarY, "50"));
    ASSERT_TRUE(world.SetVariable("w", 7, "sprite 22"));
    ASSERT_TRUE(world.SetVariable("w", 43, "0"));  // tint: white
    Draw("r");
    EXPECT_EQ(Lines("draw sprite 22 frame 0 at 40 50"), 1);

    // At -144 or below the scroll goes back by 144 instead.
    ASSERT_TRUE(world.SetVariable("r", 270, "-144"));
    Draw("r");
    EXPECT_DOUBLE_EQ(Real("r", 270), 0);
    auto rows = Drawn(950);
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_NEAR(rows[3].x, 48, 1e-9);  // the second pass, scroll 0
    ASSERT_TRUE(world.SetVariable("r", 270, "-143.9"));
    Draw("r");
    EXPECT_NEAR(Real("r", 270), -143.95, 1e-9);

    // The flash from 1 is drawn in eleven frames (1.4e-16 left after ten).
    ASSERT_TRUE(world.SetVariable("r", 161, "1"));
    int flashes = 0;
    for (int i = 0; i < 14; ++i) {
        Draw("r");
        flashes += Lines("draw rect 0 0 1280 720 [1 1 1");
    }
    EXPECT_EQ(flashes, 11);
    EXPECT_LT(Real("r", 161), 0);
}

TEST_F(ResultsDraw, SurfaceOutlineOnlyWhenItExists) {
    // A surface that no longer exists (the one the create handler made, freed).
    if (Global(75).GetType() == vrt::kSurface) vrt::Builtin_surface_free(Global(75).GetSurface());
    Draw("r");
    EXPECT_EQ(Lines("draw surface_ext "), 0);
    EXPECT_EQ(Drawn(950).size(), 33u);
    MakeSurface(75);
    Draw("r");
    EXPECT_EQ(Lines("draw surface_ext "), 5);
}

TEST_F(ResultsDraw, OpeningAndClosingFadesWithTheMusic) {
    for (int i = 0; i < 20; ++i) Draw("r");
    EXPECT_EQ(world.ShowVariable("r", 66), "int 180");
    // The closing fade with none of the keep-the-music conditions (a score
    // short of the mark): the volume follows the fade, from before its step.
    ASSERT_TRUE(world.SetGlobal(105, "999"));
    ASSERT_TRUE(world.SetVariable("r", 67, "1"));
    ASSERT_TRUE(world.SetVariable("r", 87, "0"));
    size_t from = world.SoundCalls().size();
    Draw("r");
    EXPECT_EQ(world.ShowVariable("r", 66), "int 175");
    EXPECT_EQ(SoundsSince(from), std::vector<std::string>{"gain 1"});  // 180 / 180, before the step
    EXPECT_EQ(world.ShowVariable("r", 87), "int 0");
    EXPECT_EQ(FadeRectangles(), 1);
    // The score reached (equal counts) and the progress entry 0 keep the
    // music whatever the grade; so does either flag.
    ASSERT_TRUE(world.SetVariable("r", 367, "\"F-\""));
    struct Case {
        const char* score;
        int progress;
        const char* flag227;
        const char* flag587;
        bool keeps;
    };
    for (const Case& c : std::vector<Case>{{"1000", 0, "0", "0", true},
                                          {"1000", 1, "0", "0", false},
                                          {"1000", 1, "1", "0", true},
                                          {"1000", 1, "0", "1", true},
                                          {"\"many\"", 0, "0", "0", false}}) {
        ASSERT_TRUE(world.SetGlobal(105, c.score));
        {
            Tmp progress = Element(Global(147), 0u);
            SetInt(progress, c.progress);
        }
        ASSERT_TRUE(world.SetGlobal(227, c.flag227));
        ASSERT_TRUE(world.SetGlobal(587, c.flag587));
        ASSERT_TRUE(world.SetVariable("r", 87, "0"));
        ASSERT_TRUE(world.SetVariable("r", 66, "90"));
        from = world.SoundCalls().size();
        Draw("r");
        EXPECT_EQ(SoundsSince(from).empty(), c.keeps) << c.score << " " << c.progress;
        EXPECT_EQ(world.ShowVariable("r", 87), c.keeps ? "int 1" : "int 0") << c.score << " " << c.progress;
    }
}

TEST_F(ResultsDraw, EndPicksTheNextRoom) {
    struct Case {
        const char* grade;
        const char* score;
        const char* flag227;
        const char* flag587;
        int room;
        bool musicAndSave;
    };
    // Room 12's level goes on to room 81 (the level chain).
    world.DefineRoom(81);
    const std::vector<Case> cases{{"\"C-\"", "1000", "0", "0", 67, false}, {"\"D+\"", "1000", "0", "0", 81, true},
                                  {"\"B\"", "10", "0", "0", 81, true},     {"\"Z\"", "1000", "0", "0", 81, true},
                                  {"\"D+\"", "10", "1", "0", 159, false},  {"\"D+\"", "10", "1", "1", 67, false}};
    for (const Case& c : cases) {
        world.Frames(1);  // takes any room asked for before
        ASSERT_TRUE(world.EnterRoom(12));
        screen = Make("r", 545, {{67, "1"}, {66, "0"}, {367, c.grade}, {386, "\"/1000\""}, {87, "0"},
                                 {114, "\"\\\\Track05.mp3\""}});
        ASSERT_TRUE(world.SetGlobal(105, c.score));
        ASSERT_TRUE(world.SetGlobal(227, c.flag227));
        ASSERT_TRUE(world.SetGlobal(587, c.flag587));
        ASSERT_TRUE(world.SetGlobal(574, "room 12"));
        Global(197).AssignInt(0);
        const size_t from = world.SoundCalls().size();
        SavesWritten();
        Draw("r");
        EXPECT_EQ(world.ShowVariable("r", 151), "room " + std::to_string(c.room)) << c.grade << " " << c.score;
        EXPECT_EQ(world.PendingRoom(), c.room) << c.grade;
        EXPECT_EQ(SavesWritten(), c.musicAndSave) << c.grade << " " << c.score;
        const std::vector<std::string> sounds = SoundsSince(from);
        if (c.musicAndSave) {
            ASSERT_GE(sounds.size(), 3u);
            EXPECT_EQ(sounds[0], "stop music");
            EXPECT_EQ(sounds[1], "gain 0");
            EXPECT_EQ(sounds[2], "gain 1");  // the play sets full volume, then asks
            EXPECT_EQ(sounds[3], "music Music/Track05.ogg");
        } else {
            EXPECT_TRUE(sounds.empty()) << c.grade;
            EXPECT_EQ(world.ShowVariable("r", 87), "int 1");
        }
        EXPECT_EQ(world.ShowGlobalElement(197, 1), "int 1") << c.grade;  // room 12 is level 1
    }
}

TEST_F(ResultsDraw, UnknownLevelRoomEndsOnceIntoTheNextRoom) {
    Ending();
    ASSERT_TRUE(world.SetVariable("r", 367, "\"F\""));
    ASSERT_TRUE(world.SetGlobal(574, "room 2"));  // no row of the level chain
    world.ClearLog();
    const size_t from = world.SoundCalls().size();
    Draw("r");
    EXPECT_EQ(world.ShowVariable("r", 151), "undefined");
    EXPECT_EQ(world.PendingRoom(), 13);  // the room after room 12
    int warnings = 0;
    for (const std::string& l : world.LogLines()) warnings += l.find("Results screen") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    const size_t sounds = world.SoundCalls().size() - from;
    EXPECT_GE(sounds, 3u);
    // Later calls run neither the end nor its music and save again.
    Draw("r");
    Draw("r");
    EXPECT_EQ(world.SoundCalls().size() - from, sounds);
    warnings = 0;
    for (const std::string& l : world.LogLines()) warnings += l.find("Results screen") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// ------------------------------------------------------------ object 572

TEST_F(ScreenDraw, EndCreditsScrollSwayAndLeave) {
    Make("c", 572, {{43, "0"}, {66, "0"}, {380, "0"}, {414, "0"}, {302, "58"}, {376, "0"}, {415, "\"a#b\""}});
    // Neither surface: nothing of them, the rest runs.
    Draw("c");
    EXPECT_EQ(Lines("draw surface_ext "), 0);
    EXPECT_EQ(Lines("draw rect -1 -1 1282 61 [0 0 0 1]"), 1);  // VW + 1 wide from -1, down to 60
    EXPECT_EQ(world.ShowVariable("c", 66), "int 10");
    // The opening sways by ldx(2, 43 x 0.2).
    ASSERT_TRUE(world.SetVariable("c", 43, "100"));
    Draw("c");
    EXPECT_NEAR(View0(vrt::Builtins().view_angle), vrt::Builtin_lengthdir_x(2, 20), 1e-9);
    // Scrolling: the angle kept while 376 is above 0.05, 0 at or below.
    ASSERT_TRUE(world.SetVariable("c", 414, "1"));
    ASSERT_TRUE(world.SetVariable("c", 376, "0.5"));
    Draw("c");
    EXPECT_NEAR(View0(vrt::Builtins().view_angle), vrt::Builtin_lengthdir_x(2, 20), 1e-9);
    EXPECT_NEAR(Real("c", 302), 58.2, 1e-9);
    ASSERT_TRUE(world.SetVariable("c", 376, "0.05"));
    ASSERT_TRUE(world.SetVariable("c", 302, "100000"));
    Draw("c");
    EXPECT_EQ(View0(vrt::Builtins().view_angle), 0);
    EXPECT_DOUBLE_EQ(Real("c", 302), 100000);
    MakeSurface(75);
    MakeSurface(128);
    Draw("c");
    EXPECT_EQ(Lines("draw surface_ext "), 6);
    // Leaving from 10: 5 and 0 (volume 5/180, then 0), then the end.
    ASSERT_TRUE(world.SetVariable("c", 66, "10"));
    ASSERT_TRUE(world.SetVariable("c", 380, "1"));
    size_t from = world.SoundCalls().size();
    Draw("c");
    Draw("c");
    char gain[32];
    std::snprintf(gain, sizeof gain, "gain %g", static_cast<double>(static_cast<float>(5 * 0.005555555555555556)));
    EXPECT_EQ(SoundsSince(from), (std::vector<std::string>{gain, "gain 0"}));
    EXPECT_EQ(world.PendingRoom(), -1);
    from = world.SoundCalls().size();
    Draw("c");
    EXPECT_EQ(SoundsSince(from), std::vector<std::string>{"stop music"});
    EXPECT_EQ(world.PendingRoom(), 44);
    EXPECT_EQ(world.ShowGlobal(254), "room 151");
    EXPECT_EQ(world.ShowGlobalElement(601, 0), "string \"T1637\"");
    EXPECT_EQ(world.ShowGlobalElement(601, 1), "string \"T1638\"");
}

}  // namespace
