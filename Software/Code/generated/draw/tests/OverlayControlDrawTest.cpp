// The overlay control object's draw (object 69): aim point, ring and
// crosshair, prompt markers, the dialogue panel, banners, message and title,
// the fade with its exits, the countdown and the noise.
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"

namespace {

using namespace drawtest;

class OverlayDraw : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        overlay = world.Create("o", 69, 0, 0);
        ASSERT_NE(overlay, nullptr);
        // The create handler's first values (a stub here): bars at rest, the
        // fade over, no message, no countdown.
        for (const auto& [slot, value] :
             std::vector<std::pair<int, std::string>>{{104, "15"}, {110, "0"}, {64, "180"}, {67, "0"}, {229, "0"},
                                                      {174, "\"\""}, {210, "0"}, {483, "0"}, {238, "0"}, {7, "sprite 1"}})
            ASSERT_TRUE(world.SetVariable("o", slot, value));
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
    void DrawOverlay() { Draw("o"); }
    Self overlay = nullptr;
};

TEST_F(OverlayDraw, AimPointFromTheMouseAndThePad) {
    // Without a player the point and the instance stay and nothing is aimed
    // at; the screen part is still drawn.
    ASSERT_TRUE(world.SetGlobal(118, "5.0"));
    ASSERT_TRUE(world.SetGlobal(113, "6.0"));
    ASSERT_TRUE(world.SetVariable("o", 238, "3"));
    DrawOverlay();
    EXPECT_EQ(world.ShowGlobal(118), "real 5");
    EXPECT_EQ(world.ShowVariable("o", 36), "real 0");
    EXPECT_EQ(Drawn(166).size(), 0u);
    EXPECT_EQ(Drawn(1).size(), 0u);
    EXPECT_EQ(Lines("draw circle_colored"), 1);  // the vignette

    world.Create("p", 44, 200, 100);
    // Shift with the pointer 100 pixels right of the centre (a window as wide
    // as the view) reaches 180 units to the right.
    world.KeyDown(16);
    world.Mouse(640 + 100, 360);
    world.Frames(1);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    DrawOverlay();
    EXPECT_DOUBLE_EQ(GlobalReal(118), 200 + 180);
    EXPECT_DOUBLE_EQ(GlobalReal(113), 100);
    EXPECT_EQ(world.ShowVariable("o", 48), "real 1.8");
    EXPECT_DOUBLE_EQ(Real("o", 36), 380);
    world.KeyUp(16);
    world.Mouse(640, 360);
    world.Frames(1);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    DrawOverlay();
    EXPECT_DOUBLE_EQ(GlobalReal(118), 200);  // the centre: the player's own place
    EXPECT_EQ(Real("o", 48), 1);

    // The pad with free aim switched off: a player object aims 64 units along
    // its facing; the object-160 branch of the level control is not here.
    ASSERT_TRUE(world.EnterRoom(13));
    overlay = world.Create("o", 69, 0, 0);
    Self player = world.Create("p0", 0, 300, 300);
    world.Create("w", 160, 0, 0);
    SetInt(Var(player, 43), 90);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    ASSERT_TRUE(world.SetGlobal(581, "1"));
    DrawOverlay();
    EXPECT_NEAR(GlobalReal(118), 300, 1e-9);
    EXPECT_NEAR(GlobalReal(113), 300 - 64, 1e-9);
}

TEST_F(OverlayDraw, RingCrosshairAndLockedTarget) {
    world.Create("p", 44, 200, 100);
    ASSERT_TRUE(world.SetGlobal(20, "-1234"));
    ASSERT_TRUE(world.SetVariable("o", 238, "3"));
    world.Mouse(640, 360);
    world.Frames(1);
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    DrawOverlay();
    const auto ring = Drawn(166);
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_EQ(ring[0].frame, 2 % 1);  // frame 2 of a one-frame sprite
    EXPECT_DOUBLE_EQ(ring[0].x, 201);
    EXPECT_DOUBLE_EQ(ring[1].x, 200);
    EXPECT_EQ(Drawn(1).size(), 2u);
    EXPECT_EQ(world.ShowGlobal(20), "int -1234");
    EXPECT_TRUE(Equal(Var(overlay, 333), *vrt::Builtins().c_white.value));

    // A live target takes the point (the instance stays on the raw point)
    // and turns the crosshair red; once destroyed, -1234 again.
    Self target = world.Create("t", 6, 500, 400);
    SetInt(Global(20), Var(target, 4).ToInt());
    DrawOverlay();
    EXPECT_DOUBLE_EQ(GlobalReal(118), 500);
    EXPECT_DOUBLE_EQ(Real("o", 36), 200);
    EXPECT_TRUE(Equal(Var(overlay, 333), *vrt::Builtins().c_red.value));

    // A text box hides the crosshair, not the ring; 0 or less draws no ring.
    world.Create("box", 68, 0, 0);
    DrawOverlay();
    EXPECT_EQ(Drawn(166).size(), 2u);
    EXPECT_EQ(Drawn(1).size(), 0u);
    ASSERT_TRUE(world.SetVariable("o", 238, "0"));
    DrawOverlay();
    EXPECT_EQ(Drawn(166).size(), 0u);

    // With object 312 the aim and global 304 still move, nothing is drawn.
    ASSERT_TRUE(world.SetGlobal(304, "0"));
    world.Create("stop", 312, 0, 0);
    const double tick = GlobalReal(43);
    DrawOverlay();
    EXPECT_EQ(Lines("draw "), 0);
    EXPECT_EQ(world.ShowGlobal(304), "int 0");  // the text box is still there
    EXPECT_DOUBLE_EQ(GlobalReal(43), tick);
}

TEST_F(OverlayDraw, PromptMarkersQueuedForUsableObjects) {
    Self lamp = world.Create("lamp", 66, 100, 100);
    SetInt(Var(lamp, 85), 1);
    Self other = world.Create("lamp2", 66, 200, 100);
    SetInt(Var(other, 85), 1);
    ASSERT_TRUE(world.SetVariable("lamp", 7, "sprite 180"));
    ASSERT_TRUE(world.SetVariable("lamp2", 7, "sprite 182"));  // another sprite: no marker
    world.Create("pick", 83, 300, 100);
    world.Create("pick2", 83, 400, 100);
    auto queued = [&] {
        const size_t n = vrt::Objects()->QueuedDrawCount();
        vrt::Objects()->DrawQueuedSprites();
        return n;
    };
    queued();
    ASSERT_TRUE(world.SetGlobal(588, "0"));
    DrawOverlay();
    EXPECT_EQ(queued(), 1u);  // the lamp with sprite 180 only
    // Global 588 marks every object-83 instance, each with frame global 43.
    ASSERT_TRUE(world.SetGlobal(588, "1"));
    DrawOverlay();
    EXPECT_EQ(queued(), 3u);
    // Room 124 with object 217: object 156 at frame 20 only while 549
    // exists, at 34 only while none of 549, 562, 834, 835 does; drawn at once.
    ASSERT_TRUE(world.EnterRoom(124));
    overlay = world.Create("o", 69, 0, 0);
    ASSERT_TRUE(world.SetVariable("o", 174, "\"\""));
    world.Create("gate", 217, 0, 0);
    Self at20 = world.Create("s20", 156, 10, 10);
    Self at34 = world.Create("s34", 156, 20, 10);
    ASSERT_TRUE(world.SetVariable("s20", 7, "sprite 1"));  // a frame needs a sprite
    ASSERT_TRUE(world.SetVariable("s34", 7, "sprite 1"));
    SetInt(Var(at20, 28), 20);
    SetInt(Var(at34, 28), 34);
    DrawOverlay();
    EXPECT_EQ(Drawn(184).size(), 1u);
    world.Create("k", 549, 0, 0);
    DrawOverlay();
    ASSERT_EQ(Drawn(184).size(), 1u);
    EXPECT_DOUBLE_EQ(Drawn(184)[0].x, 10);
}

TEST_F(OverlayDraw, DialoguePanelOpensAndCloses) {
    Self box = world.Create("box", 68, 0, 0);
    SetInt(Var(box, 65), 2);
    SetInt(Var(box, 98), 0);
    SetInt(Var(box, 13), 10);  // darkened fully: both text passes black
    {
        Tmp first = Element(Var(box, 44), 0u);
        SetText(first, U"hello there");
        Tmp second = Element(Var(box, 45), 0u);
        SetText(second, U"second line");
    }
    std::vector<int> linesAt;
    for (int frame = 1; frame <= 18; ++frame) {
        DrawOverlay();
        if (Lines("draw text") > 0) linesAt.push_back(frame);
        if (frame == 12) {
            EXPECT_EQ(world.ShowVariable("o", 104), "real 45");
            EXPECT_EQ(world.ShowVariable("o", 110), "int 120");
            EXPECT_TRUE(Has("draw text 17 663 HELLO THERE"));
            EXPECT_TRUE(Has("draw text 17 681 SECOND LINE"));
            for (const std::string& l : world.Trace())
                if (l.rfind("state ", 0) == 0 && l.find("font 4") != std::string::npos) {
                    EXPECT_NE(l.find("colour 000000"), std::string::npos) << l;
                }
        }
    }
    EXPECT_EQ(linesAt.front(), 12);  // only once the bars are fully open
    EXPECT_EQ(world.ShowVariable("o", 110), "int 180");
    EXPECT_EQ(world.ShowVariable("o", 65), "int 2");

    // Closing: the panel by 10, the bars by 2.5 while it is wider than 40;
    // after 12 frames the bars rest with the panel still at 60, and from
    // then on the step draws nothing.
    Tmp me = InstanceRef(box);
    vrt::Builtin_instance_destroy(me.handle());
    world.Frames(1);  // the destroy is carried out
    ASSERT_TRUE(world.SetVariable("o", 104, "45.0"));
    ASSERT_TRUE(world.SetVariable("o", 110, "180"));
    for (int frame = 1; frame <= 12; ++frame) {
        DrawOverlay();
        EXPECT_EQ(Lines("draw text"), 0);
    }
    EXPECT_EQ(world.ShowVariable("o", 104), "real 15");
    EXPECT_EQ(world.ShowVariable("o", 110), "int 60");
    DrawOverlay();
    EXPECT_EQ(Lines("draw triangle"), 0);
    EXPECT_EQ(Lines("draw rect "), 0);
    EXPECT_EQ(world.ShowVariable("o", 110), "int 60");
}

TEST_F(OverlayDraw, BannersSlideAndTheMessageFades) {
    // Room 110 without a player: from -32 to 40 in 72 frames, the texts
    // only above -32; the keyboard text is the key, a space and text 1480.
    ASSERT_TRUE(world.EnterRoom(110));
    overlay = world.Create("o", 69, 0, 0);
    ASSERT_TRUE(world.SetVariable("o", 142, "-33"));
    ASSERT_TRUE(world.SetVariable("o", 174, "\"\""));
    ASSERT_TRUE(world.SetGlobal(18, "\"R\""));
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 142), "int -32");
    EXPECT_EQ(world.ShowVariable("o", 160), "string \"R T1480\"");
    EXPECT_EQ(Lines("draw text_transformed"), 0);
    for (int i = 0; i < 72; ++i) DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 142), "int 40");
    EXPECT_EQ(Lines("draw text_transformed"), 2);
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 160), "string \"T1481\"");
    world.Create("p", 44, 0, 0);
    DrawOverlay();
    EXPECT_EQ(Lines("draw text_transformed"), 0);
    EXPECT_EQ(world.ShowVariable("o", 142), "int 40");

    // Object 542's banner: 0 to 36 in 9 frames, 40 on the 10th; its phase
    // moves by 10 a frame.
    Self banner = world.Create("b", 542, 0, 0);
    SetInt(Var(banner, 142), 0);
    SetInt(Var(banner, 43), 0);
    for (int i = 0; i < 9; ++i) DrawOverlay();
    EXPECT_EQ(world.ShowVariable("b", 142), "int 36");
    ASSERT_TRUE(world.SetGlobal(591, "77"));
    DrawOverlay();
    EXPECT_EQ(world.ShowVariable("b", 142), "int 40");
    EXPECT_EQ(Var(banner, 43).ToReal(), 100);
    EXPECT_EQ(world.ShowVariable("b", 160), "string \"T1477\"");
    // Object 69's draw ran the weapon line overlay: its score value is global 591.
    EXPECT_EQ(world.ShowVariable("o", 230), "int 77");

    // The message: full alpha down to 60 frames left, then fading; cleared
    // at 0 and the next frame sets variable 87, never cleared here.
    ASSERT_TRUE(world.SetVariable("o", 174, "\"note\""));
    ASSERT_TRUE(world.SetVariable("o", 269, "61"));
    ASSERT_TRUE(world.SetVariable("o", 87, "0"));
    auto alphaOfText = [&] {
        std::string state;
        for (const std::string& l : world.Trace()) {
            if (l.rfind("state ", 0) == 0) state = l;
            if (l.find(" note") != std::string::npos) return state.substr(state.find("alpha ") + 6, 8);
        }
        return std::string("none");
    };
    DrawOverlay();
    EXPECT_EQ(alphaOfText().rfind("1 font", 0), 0u);
    DrawOverlay();
    EXPECT_EQ(alphaOfText().rfind("0.98333", 0), 0u);  // 59 / 60
    ASSERT_TRUE(world.SetVariable("o", 269, "0"));
    DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 174), "string \"\"");
    EXPECT_EQ(world.ShowVariable("o", 87), "int 0");
    DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 87), "int 1");
}

TEST_F(OverlayDraw, LevelTitleByRoom) {
    ASSERT_TRUE(world.SetVariable("o", 322, "1"));
    ASSERT_TRUE(world.SetVariable("o", 83, "\"old\""));
    ASSERT_TRUE(world.SetVariable("o", 64, "0"));
    ASSERT_TRUE(world.SetVariable("o", 67, "2"));  // no fade runs
    DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 83), "string \"T1595\"");  // room 12
    EXPECT_EQ(world.ShowVariable("o", 46), "int 0");
    EXPECT_TRUE(Has("draw text 641 361 T1595"));
    ASSERT_TRUE(world.EnterRoom(13));
    overlay = world.Create("o", 69, 0, 0);
    ASSERT_TRUE(world.SetVariable("o", 322, "1"));
    ASSERT_TRUE(world.SetVariable("o", 83, "\"old\""));
    ASSERT_TRUE(world.SetVariable("o", 64, "180"));
    ASSERT_TRUE(world.SetVariable("o", 67, "2"));
    DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 83), "string \"old\"");
}

TEST_F(OverlayDraw, FadesAndTheirExits) {
    struct Case {
        std::string start, slowdown;
        int frames;
        std::string end;
    };
    // 5 - 4 x variable 229 a frame; the frame after 180 clears 229 and 322.
    for (const Case& c : std::vector<Case>{{"0", "1", 180, "int 180"}, {"178", "0", 1, "int 183"}, {"0", "0", 36, "int 180"}}) {
        ASSERT_TRUE(world.SetVariable("o", 64, c.start));
        ASSERT_TRUE(world.SetVariable("o", 229, c.slowdown));
        ASSERT_TRUE(world.SetVariable("o", 322, "1"));
        for (int i = 0; i < c.frames; ++i) DrawOverlay();
        EXPECT_EQ(world.ShowVariable("o", 64), c.end) << c.start << " " << c.slowdown;
        EXPECT_EQ(Lines("draw rect_colored -10 -10 1300 740"), 1);
        DrawOverlay();
        EXPECT_EQ(Lines("draw rect_colored"), 0);
        EXPECT_EQ(world.ShowVariable("o", 229), "int 0");
        EXPECT_EQ(world.ShowVariable("o", 322), "int 0");
    }

    // A fade-out with no exit chosen: 18 frames, then the layers are cleared
    // and the checkpoint load is asked for; no checkpoint: the room stays.
    ASSERT_TRUE(world.SetVariable("o", 67, "1"));
    ASSERT_TRUE(world.SetVariable("o", 185, "0"));
    ASSERT_TRUE(world.SetVariable("o", 151, "0"));
    for (int i = 0; i < 18; ++i) DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 64), "int 0");
    EXPECT_EQ(Lines("draw rect_colored"), 1);
    DrawOverlay();
    EXPECT_EQ(Lines("draw rect_colored"), 0);
    EXPECT_EQ(world.ShowVariable("o", 67), "int 0");
    EXPECT_EQ(TestWorld::Show(*vrt::Builtins().load_request.value), "string \"tempsave.sav\"");
    world.ClearLog();
    world.Frames(1);
    // The request is consumed; without a checkpoint nothing is loaded and
    // nothing is logged.
    EXPECT_EQ(vrt::Builtins().load_request.value->GetType(), vrt::kUndefined);
    bool logged = false;
    for (const std::string& l : world.LogLines()) logged |= l.find("tempsave.sav") != std::string::npos;
    EXPECT_FALSE(logged);
    EXPECT_EQ(world.CurrentRoom(), 12);
    EXPECT_EQ(world.PendingRoom(), -1);

    // Room change with music, in room 42: stop, volume 0, the track, room.
    ASSERT_TRUE(world.EnterRoom(42));
    overlay = world.Create("o", 69, 0, 0);
    for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{
             {64, "0"}, {67, "1"}, {185, "0"}, {151, "1"}, {168, "1"}, {114, "\"\\Track05.mp3\""}, {78, "room 13"}})
        ASSERT_TRUE(world.SetVariable("o", slot, value));
    DrawOverlay();
    EXPECT_EQ(TestWorld::Show(*vrt::Builtins().room.value), "room 13");
    EXPECT_EQ(world.ShowVariable("o", 67), "int 0");
    std::vector<std::string> sounds;
    for (const std::string& l : world.Trace())
        if (l.rfind("sound ", 0) == 0) sounds.push_back(l);
    ASSERT_GE(sounds.size(), 1u);
    bool track = false;
    for (const std::string& s : sounds) track |= s.find("Track05") != std::string::npos;
    EXPECT_TRUE(track);

    // A restart wins over the room change.
    ASSERT_TRUE(world.SetVariable("o", 67, "1"));
    ASSERT_TRUE(world.SetVariable("o", 185, "1"));
    ASSERT_TRUE(world.SetVariable("o", 78, "room 14"));
    DrawOverlay();
    EXPECT_TRUE(Truth(*vrt::Builtins().restart_request.value));
    EXPECT_EQ(TestWorld::Show(*vrt::Builtins().room.value), "room 13");
}

TEST_F(OverlayDraw, CountdownPlaysAndStopsSound47) {
    auto sounds = [&] {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind("sound ", 0) == 0) out.push_back(l.substr(6));
        return out;
    };
    // Started at 1: played and stopped in the same frame.
    ASSERT_TRUE(world.SetVariable("o", 210, "1"));
    DrawOverlay();
    const std::vector<std::string> once = sounds();
    ASSERT_EQ(once.size(), 2u) << testing::PrintToString(once);
    EXPECT_NE(once[0].find("47"), std::string::npos) << once[0];
    EXPECT_NE(once[1].find("47"), std::string::npos) << once[1];
    // Started at 90: played in the first frame only, stopped in the 90th.
    ASSERT_TRUE(world.SetVariable("o", 210, "90"));
    std::vector<int> framesWithSound;
    for (int frame = 1; frame <= 91; ++frame) {
        DrawOverlay();
        if (!sounds().empty()) framesWithSound.push_back(frame);
    }
    EXPECT_EQ(framesWithSound, (std::vector<int>{1, 90}));
}

TEST_F(OverlayDraw, CountdownAndNoise) {
    ASSERT_TRUE(world.SetVariable("o", 210, "1"));
    DrawOverlay();
    EXPECT_EQ(world.ShowVariable("o", 210), "int 0");
    EXPECT_EQ(world.ShowVariable("o", 483), "int 0");
    EXPECT_FALSE(Drawn(563).empty());
    EXPECT_EQ(Lines("draw rect "), 2);  // the countdown's bars
    DrawOverlay();
    EXPECT_TRUE(Drawn(563).empty());

    // The mask-26 flicker replaces the grain only in mask mode.
    ASSERT_TRUE(world.SetGlobal(58, "26"));
    ASSERT_TRUE(world.SetGlobal(72, "0"));
    DrawOverlay();
    EXPECT_EQ(Drawn(74).size() > 0, true);
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    DrawOverlay();
    EXPECT_EQ(Drawn(74).size(), 0u);
}

TEST_F(OverlayDraw, TwoViewsAdvanceTheCountersTwiceAFrame) {
    ASSERT_TRUE(world.SetVariable("o", 187, "0"));
    ASSERT_TRUE(world.SetVariable("o", 104, "10"));
    ASSERT_TRUE(world.SetGlobal(43, "0"));
    vrt::RoomRecord& room = world.DefineRoom(3);
    room.header.views[1] = room.header.views[0];
    room.header.views[1].visible = 1;
    ASSERT_TRUE(world.EnterRoom(3));
    overlay = world.Create("o", 69, 0, 0);
    for (const auto& [slot, value] :
         std::vector<std::pair<int, std::string>>{{187, "0"}, {104, "10"}, {64, "180"}, {67, "0"}, {174, "\"\""}})
        ASSERT_TRUE(world.SetVariable("o", slot, value));
    ASSERT_TRUE(world.SetGlobal(43, "0"));
    world.Frames(2);
    EXPECT_EQ(world.ShowVariable("o", 187), "int 4");
    EXPECT_EQ(world.ShowVariable("o", 104), "int 14");
    EXPECT_EQ(world.ShowGlobal(43), "int 4");
}

}  // namespace
