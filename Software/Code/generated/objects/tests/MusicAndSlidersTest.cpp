// Objects 182-188: the music object (room 142's music and marker file, the
// achievement of room 32), the figure 183, the sliding body 184, object
// 185's replacement and object 188's left-press bursts.
#include "Objects182World.h"

namespace vgame::handlers {
// Checks objects 182 to 188 by creating them or calling their handlers, then reads variables,
// recorded sound calls, the trace and the file store. Sound calls pile up over a test, so counts
// are taken before and after the action and subtracted. Globals, instances and the trace are reset
// per case where a leftover would pass for a new result.
void Object183_AnimationEnd(Self self, Self other);
void Object184_Collision9(Self self, Self other);
void Object184_Collision31(Self self, Self other);
void Object184_Collision173(Self self, Self other);
void Object185_AnimationEnd(Self self, Self other);
void Object188_Mouse53(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class MusicAndSliders : public Objects182World {
protected:
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    // Counts exact matches over the whole recorded list, earlier cases included, so only the
    // difference between two calls says what one action played.
    long Heard(const std::string& call) {
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), call);
    }
    // The achievement service's record of the unlock, in the world's trace.
    bool Unlocked() {
        for (const std::string& l : world.Trace())
            if (l == "achievement unlock ACH_THESE_ARE_MY_GUNS") return true;
        return false;
    }
};

TEST_F(MusicAndSliders, TheMusicObject) {
    struct Case {
        int room;
        int flag648;
        bool unlocks;
    };
    // Room 142 last: its marker file stays in the store.
    for (const Case& c : std::vector<Case>{{32, 1, true}, {32, 0, false}, {12, 1, false}, {142, 1, false}}) {
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(world.EnterRoom(c.room));
        ASSERT_TRUE(world.SetGlobal(648, std::to_string(c.flag648)));
        // The first case leaves an unlock line in the trace; without this Unlocked would still
        // find it in the second.
        world.ClearTrace();
        // The music comes from the music folder as ".ogg" files of the same name.
        const long track20 = Heard("music Music/Track20.ogg"), track22 = Heard("music Music/Track22.ogg"),
                   ping = Heard("play 39");
        // Room and flag have to be in place by now, since creating the object already starts the
        // music, unlocks the achievement and writes the marker file.
        Self m = world.Create(Next("music"), 182, 0, 0);
        EXPECT_EQ(Show(m, 83), "string \"T1624\"");
        EXPECT_EQ(Show(m, 43), "int 0");
        EXPECT_EQ(Unlocked(), c.unlocks);
        const bool marker = c.room == 142;
        EXPECT_EQ(Heard("music Music/Track20.ogg") - track20, marker ? 1 : 0);
        EXPECT_EQ(Heard("music Music/Track22.ogg") - track22, marker ? 0 : 1);
        EXPECT_EQ(Heard("play 39") - ping, marker ? 0 : 1);
        EXPECT_EQ(world.ShowFile("restartmusic") != "none", marker);
        if (marker) {
            std::string bytes;
            ASSERT_TRUE(world.ReadFile("restartmusic", bytes));
            // An empty file would also pass the next check, because find_first_not_of returns npos
            // for an empty string.
            EXPECT_FALSE(bytes.empty());
            EXPECT_EQ(bytes.find_first_not_of("\r\n"), std::string::npos);  // one line end, nothing else
        }
    }
}

TEST_F(MusicAndSliders, TheFigureAndItsActionSprites) {
    // The player comes first because the figure takes its angle to the player into variable 71
    // while it is being created. Equal y values make that angle 0.
    world.Create("player", 44, 100, 100);
    Self f = world.Create("figure", 183, 200, 100);
    EXPECT_EQ(Show(f, vrt::kVarSpriteIndex), "sprite 367");
    EXPECT_EQ(Show(f, 88), "int 2");
    EXPECT_EQ(Show(f, 63), "int 0");
    EXPECT_EQ(Show(f, 61), "int 700");
    EXPECT_EQ(N(f, vrt::kVarDirection), 90);
    EXPECT_EQ(N(f, 71), 0);  // from the player to the figure: along the x axis
    EXPECT_EQ(Var(f, 169).GetType(), vrt::kPath);
    struct Case {
        int sprite;
        bool rests, clears280;
    };
    // Sprites 375, 376 and 368 return to 367 with the animation halted, and only 375 also clears
    // variable 280. Sprite 34 keeps both sprite and speed. Variable 148 is cleared in all four
    // cases, so it starts at 4 to make the reset visible.
    for (const Case& c : std::vector<Case>{{375, true, true}, {376, true, false}, {368, true, false}, {34, false, false}}) {
        SCOPED_TRACE(c.sprite);
        ASSERT_TRUE(world.SetVariable("figure", 7, "sprite " + std::to_string(c.sprite)));
        SetReal(Var(f, vrt::kVarImageSpeed), 0.5);
        SetInt(Var(f, 280), 9);
        SetInt(Var(f, 148), 4);
        Object183_AnimationEnd(f, nullptr);
        EXPECT_EQ(Show(f, vrt::kVarSpriteIndex), c.rests ? "sprite 367" : "sprite " + std::to_string(c.sprite));
        EXPECT_EQ(N(f, vrt::kVarImageSpeed), c.rests ? 0 : 0.5);
        EXPECT_EQ(Show(f, 280), c.clears280 ? "int 0" : "int 9");
        EXPECT_EQ(Show(f, 148), "int 0");
    }
}

// Against object 3 the body faces 0 right of the middle (x = 640 included:
// 180), against object 4 90 above it (y = 360: 270); any other wall keeps
// the angle. Where it fits it stops, else it bounces.
TEST_F(MusicAndSliders, TheSlidingBodyOnWalls) {
    struct Case {
        const char* name;
        int wall;
        double x, y, speed;
        bool blocked;
        double angle;  // after (90 at the start)
        bool stops;
    };
    ASSERT_TRUE(world.DefineSprite(379, 16, 16, 1));  // the narrow mask
    const std::vector<Case> cases = {
        {"object 3, right half: 0", 3, 700, 300, 2, false, 0, true},
        {"object 3, exactly in the middle: 180", 3, 640, 300, 2, false, 180, true},
        {"object 4, upper half: 90", 4, 300, 200, 2, false, 90, true},
        {"object 4, exactly in the middle: 270", 4, 300, 360, 2, false, 270, true},
        {"object 9: the angle kept", 9, 300, 300, 2, false, 90, true},
        {"no fit: bounces", 9, 300, 300, 1, true, 90, false},
        {"no speed: nothing", 3, 700, 300, 0, false, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(70, 0);
        Self body = Make(Next("body"), 184, c.x, c.y, 1);
        SetInt(Var(body, vrt::kVarImageAngle), 90);
        SetReal(Var(body, vrt::kVarSpeed), c.speed);
        SetInt(Var(body, 366), 0);
        // The wall stands far from the body, so the expected angles come from the wall's object
        // number and the body's own position, not from where they touch.
        Self wall = Make(Next("wall"), c.wall, 100, 600);
        if (c.blocked) {
            // A solid block over the body, reaching further up than the push-out.
            Self block = Make(Next("block"), 191, c.x, c.y - 8);
            SetInt(Var(block, vrt::kVarSolid), 1);
        }
        const long stop = Heard("play 15"), bounce = Heard("play 37");
        // One handler serves objects 3, 4 and 9; the kind of wall reaches it only through the
        // second argument.
        Object184_Collision9(body, wall);
        EXPECT_EQ(N(body, vrt::kVarImageAngle), c.angle);
        EXPECT_EQ(Heard("play 15") - stop, c.stops ? 1 : 0);
        EXPECT_EQ(Heard("play 37") - bounce, c.blocked ? 1 : 0);
        if (c.stops) {
            EXPECT_EQ(N(body, vrt::kVarSpeed), 0);
            EXPECT_EQ(G(70), "int 2");
        }
        if (c.blocked) {
            EXPECT_EQ(N(body, vrt::kVarFriction), 0.5);
            EXPECT_EQ(Show(body, 366), "int 1");
        }
        // Stopped or bounced, the body ends with sprite 1 as its mask and not the narrow 379. The
        // case without speed is left out.
        if (c.speed > 0) {
            EXPECT_EQ(Show(body, vrt::kVarMaskIndex), "sprite 1");
        }
        Clear({184, 3, 4, 9, 191});
    }
}

TEST_F(MusicAndSliders, TheSlidingBodyStops) {
    for (int kind : {31, 173}) {
        for (double y : {200.0, 500.0}) {
            SCOPED_TRACE(std::to_string(kind) + " at y " + std::to_string(y));
            Fresh(70, 0);
            Self body = Make(Next("body"), 184, 300, y, 1);
            SetReal(Var(body, vrt::kVarSpeed), 3.0);
            Self stop = Make(Next("stop"), kind, 900, 100);
            const long before = Heard("play 15");
            if (kind == 31) Object184_Collision31(body, stop);
            else Object184_Collision173(body, stop);
            const bool up = y < 360;
            // The side of y = 360 decides: 200 gives 90 and the body ends at 198, 500 gives 270
            // and it ends at 502, as y grows downwards.
            EXPECT_EQ(N(body, vrt::kVarImageAngle), up ? 90 : 270);
            // Nothing to push out of: 2 pixels along the angle.
            EXPECT_NEAR(N(body, vrt::kVarY), up ? y - 2 : y + 2, 1e-9);
            EXPECT_NEAR(N(body, vrt::kVarX), 300, 1e-9);
            EXPECT_EQ(N(body, vrt::kVarSpeed), 0);
            EXPECT_EQ(G(70), "int 2");
            EXPECT_EQ(Heard("play 15") - before, 1);
            // At rest the rule does nothing.
            Object184_Collision31(body, stop);
            EXPECT_EQ(Heard("play 15") - before, 1);
            Clear({184, 31, 173});
        }
    }
}

TEST_F(MusicAndSliders, TheReplacementKeepsItsValues) {
    Self old = world.Create("old", 185, 200, 200);
    SetInt(Var(old, vrt::kVarImageAngle), 0);
    ASSERT_TRUE(world.SetVariable("old", 88, "\"kept\""));
    Object185_AnimationEnd(old, nullptr);
    // The old instance's variable 42 holds the replacement, so the new one can only be named after
    // the handler has run.
    ASSERT_TRUE(world.NameHeldInstance("new", "old", 42));
    Self made = world.Named("new");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Show(made, 63), "int 3");
    EXPECT_EQ(Show(made, 88), "string \"kept\"");
    // 14 pixels along image_angle + 135.
    EXPECT_NEAR(N(made, vrt::kVarX), 200 - 14 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(N(made, vrt::kVarY), 200 - 14 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(world.CountInstances(185), 0);
}

TEST_F(MusicAndSliders, TheLeftPressBurst) {
    struct Case {
        const char* name;
        int frame, presses, stage;
        bool accepted;
        int stageAfter;
    };
    ASSERT_TRUE(world.DefineSprite(4, 16, 16, 8));
    const std::vector<Case> cases = {
        {"ready at stage 0: to 4", 0, 0, 0, true, 4},
        {"stage 4: to 8", 0, 4, 4, true, 8},
        {"stage 8: to 10", 0, 8, 8, true, 10},
        {"presses ahead of the stage", 0, 1, 4, false, 4},
        {"not ready (frame 7)", 7, 4, 4, false, 4},
        {"at the top", 0, 10, 10, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear({188, 32, 13});
        // The marker value 9 would show a write such as the 2 that object 184 leaves in this
        // global.
        Fresh(70, 9);
        const std::string name = Next("burst");
        Self b = world.Create(name, 188, 300, 300);
        ASSERT_TRUE(world.SetVariable(name, 7, "sprite 4"));  // eight frames
        SetInt(Var(b, vrt::kVarImageIndex), c.frame);
        SetInt(Var(b, 101), c.presses);
        SetInt(Var(b, 95), c.stage);
        const long six = Heard("play 6");
        ScriptedRandom draws(std::vector<double>(40, 0.5));
        Object188_Mouse53(b, nullptr);
        EXPECT_EQ(Show(b, 95), "int " + std::to_string(c.stageAfter));
        EXPECT_EQ(Show(b, 101), "int " + std::to_string(c.presses + (c.accepted ? 1 : 0)));
        // An accepted press jumps to frame 7, the last of the eight, and a press at frame 7 is
        // refused. A second press straight after the first therefore does nothing.
        EXPECT_EQ(N(b, vrt::kVarImageIndex), c.accepted ? 7 : c.frame);
        EXPECT_EQ(Heard("play 6") - six, c.accepted ? 1 : 0);
        EXPECT_EQ(Count(Object<13>()), c.accepted ? 4 : 0);
        EXPECT_EQ(G(70), "int 9");  // object 188 sets no global 70
    }
    // The spray: one pass, a second for a draw above 0, at most four.
    struct Spray {
        double draw;
        int pieces;
    };
    // The counts fit 1 + 3 x draw, with the product rounded up: 0.01 gives 1 + 1 = 2, 0.5 gives 1
    // + 2 = 3 and 0.99 gives 1 + 3 = 4.
    for (const Spray& s : std::vector<Spray>{{0.0, 1}, {0.01, 2}, {0.5, 3}, {0.99, 4}}) {
        SCOPED_TRACE(s.draw);
        Clear({188, 32, 13});
        // Frame, presses and stage stay as creation left them, so this loop also relies on a new
        // burst accepting its first press.
        Self b = world.Create(Next("burst"), 188, 300, 300);
        ScriptedRandom draws(std::vector<double>(40, s.draw));
        Object188_Mouse53(b, nullptr);
        EXPECT_EQ(Count(Object<32>()), s.pieces);
    }
}

}  // namespace
}  // namespace vgame_test
