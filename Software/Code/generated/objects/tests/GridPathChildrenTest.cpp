// The grid-path actor's children of objects 159-168: their creates (the
// waiting children's choice of what they turn into, by room), object 162's
// hit by the player's shot (hits summed, slowed, never knocked out), and the
// own room start, alarm and animation-end handlers.
#include "LevelFlowWorld.h"

#include <cmath>

namespace vgame::handlers {
void Object162_Collision8(Self self, Self other);
void Object162_AnimationEnd(Self self, Self other);
void Object165_AnimationEnd(Self self, Self other);
void Object167_AnimationEnd(Self self, Self other);
void Object168_AnimationEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class GridChildren : public LevelFlowWorld {
protected:
    // The qualified call takes the ObjectsZeroWorld version of Make, whatever a class in between
    // declares under that name.
    Self Body(const std::string& name, int object, double x, double y) { return ObjectsZeroWorld::Make(name, object, x, y); }
    // An index with no counter gives "none", which keeps an alarm that was never set apart from
    // one that holds a number.
    static std::string AlarmOf(Self self, int index) {
        const vrt::AlarmCounter* counter = Var(self, vrt::kVarAlarm).GetAlarmArray()->Find(index);
        return counter != nullptr ? "int " + std::to_string(counter->Get()) : "none";
    }
};

TEST_F(GridChildren, WaitingChildrenChooseByRoom) {
    struct Case {
        int object, room;
        double draw;
        const char* becomes;
    };
    // Room 12 leaves the choice to the draw: for 165 and 168, 0.1 gives object 6 and 0.9 gives
    // object 40. Room 14 gives object 40 even at 0.1. Room 61 depends on the child: at the same
    // 0.1, 165 becomes 40 and 167 becomes 6.
    const Case cases[] = {
        {168, 118, 0.9, "object 6"},  {168, 14, 0.1, "object 40"},  {168, 144, 0.1, "object 40"},
        {168, 12, 0.1, "object 6"},   {168, 12, 0.9, "object 40"},  {165, 61, 0.1, "object 40"},
        {165, 14, 0.1, "object 40"},  {165, 12, 0.1, "object 6"},   {165, 12, 0.9, "object 40"},
        {167, 14, 0.1, "object 40"},  {167, 61, 0.1, "object 6"},   {167, 12, 0.9, "object 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " in room " + std::to_string(c.room) + " at " + std::to_string(c.draw));
        // The choice is made in the create, so the room has to be entered before the child is
        // made.
        ASSERT_TRUE(world.EnterRoom(c.room));
        ScriptedRandom draws(std::vector<double>(20, c.draw));
        Self w = Make("waiting", c.object, 100, 100);
        EXPECT_EQ(Show(w, 119), c.becomes);
        // Variable 49 goes with the choice: 0 for a future object 40, 24 for a future object 6.
        EXPECT_EQ(Show(w, 49), std::string(c.becomes) == "object 40" ? "int 0" : "int 24");
        EXPECT_EQ(Show(w, 51), "int 0");
        // Floor of ten times the draw: 0.9 gives 9 and 0.1 gives 1.
        EXPECT_EQ(Show(w, 13), "int " + std::to_string(static_cast<int>(std::floor(c.draw * 10))));
        EXPECT_NE(Var(w, 122).GetPath(), nullptr);
        EXPECT_EQ(Var(w, vrt::kVarSpeed).ToReal(), 0);
    }
}

TEST_F(GridChildren, WaitingChildrenStartingValues) {
    ScriptedRandom draws(std::vector<double>(100, 0.5));
    Self a = Make("a", 167, 100, 100);
    EXPECT_EQ(AlarmOf(a, 0), "int 60");  // 10 + random(100)
    EXPECT_EQ(Number(Show(a, vrt::kVarDirection)), "180");
    EXPECT_EQ(Number(Show(a, vrt::kVarImageSpeed)), "0");
    Self b = Make("b", 168, 100, 100);
    EXPECT_EQ(Show(b, 79), "int 0");
    EXPECT_EQ(AlarmOf(b, 0), "none");
    // Object 165 resets the frame of the nearest object 91 only; without
    // one nothing happens.
    Make("lone", 165, 500, 500);
    // This one is 10 away from the child made below, the other several hundred. The lone child was
    // made before either existed.
    Self nearLamp = Make("near", 91, 110, 100);
    Self farLamp = Make("far", 91, 900, 600);
    ASSERT_TRUE(world.DefineSprite(1500, 16, 16, 4));  // frames to keep
    for (const char* lamp : {"near", "far"}) ASSERT_TRUE(world.SetVariable(lamp, vrt::kVarSpriteIndex, "sprite 1500"));
    // Both start on frame 3, so a 0 afterwards can only be the reset, and a 3 shows the far one
    // was passed over.
    SetInt(Var(nearLamp, vrt::kVarImageIndex), 3);
    SetInt(Var(farLamp, vrt::kVarImageIndex), 3);
    Self c = Make("c", 165, 100, 100);
    EXPECT_EQ(Number(Show(nearLamp, vrt::kVarImageIndex)), "0");
    EXPECT_EQ(Number(Show(farLamp, vrt::kVarImageIndex)), "3");
    EXPECT_DOUBLE_EQ(Var(c, vrt::kVarImageSpeed).ToReal(), 0.15);
}

TEST_F(GridChildren, WalkingChildrenStartMoving) {
    ScriptedRandom draws(std::vector<double>(20, 0.75));
    for (int object : {159, 162}) {
        SCOPED_TRACE(object);
        // The x and y differ, so variables 127 and 195 would show it if the two start coordinates
        // were swapped.
        Self a = Make("walker", object, 130, 140);
        EXPECT_EQ(Number(Show(a, vrt::kVarSpeed)), "1");
        EXPECT_DOUBLE_EQ(Var(a, vrt::kVarImageSpeed).ToReal(), 0.1);
        EXPECT_EQ(Show(a, 88), "int 1");   // round(0.75)
        EXPECT_EQ(Number(Show(a, 97)), "22");  // floor(30 x 0.75)
        EXPECT_EQ(Show(a, 13), "int 13");
        EXPECT_EQ(Number(Show(a, 127)), "130");
        EXPECT_EQ(Number(Show(a, 195)), "140");
        EXPECT_EQ(AlarmOf(a, 0), "none");
        // From here the two creates part: 162 gets a path in variable 122 and values in 330 and
        // 167, while 159 is looked at for variable 126 alone.
        if (object == 162) {
            EXPECT_EQ(Show(a, 330), "int 120");
            EXPECT_EQ(Show(a, 167), "int 0");
            EXPECT_NE(Var(a, 122).GetPath(), nullptr);
        } else {
            EXPECT_EQ(Show(a, 126), "int 1");
        }
    }
}

// Holds one object 162 at (100, 100) with its speed fixed at 1, so the slowing can be worked out
// exactly. The tests place shots around it and call the collision handler themselves, with no
// collision pass in between.
class ArmouredHit : public GridChildren {
protected:
    void SetUp() override {
        GridChildren::SetUp();
        FreshMessages();
        actor = Body("actor", 162, 100, 100);
        SetReal(Var(actor, vrt::kVarSpeed), 1.0);
    }
    // Variables 156 and 152 hold the point the shot was fired from. The handler measures the
    // flight from there, so a test picks the length through fromX: a shot at x 104 fired from 0
    // has flown 104.
    Self Shot(const std::string& name, double x, double y, double fromX = 0, double fromY = 100) {
        Self s = Body(name, 8, x, y);
        SetReal(Var(s, vrt::kVarDirection), 0.0);
        SetReal(Var(s, 156), fromX);
        SetReal(Var(s, 152), fromY);
        return s;
    }
    Self actor = nullptr;
};

TEST_F(ArmouredHit, OneShotCountsSpraysAndSlows) {
    Self shot = Shot("shot", 104, 100, 0, 100);  // 104 from its start: not long
    ScriptedRandom draws(std::vector<double>(100, 0.75));  // a coin that would kill another actor
    Object162_Collision8(actor, shot);
    EXPECT_EQ(Show(actor, 68), "int 1");
    EXPECT_EQ(Show(actor, 167), "int 1");
    EXPECT_EQ(Show(actor, 274), "int 0");
    // A hit takes 0.2 off the speed.
    EXPECT_DOUBLE_EQ(Var(actor, vrt::kVarSpeed).ToReal(), 0.8);
    EXPECT_EQ(Count(Object<8>()), 0);
    EXPECT_EQ(Count(Object<15>()), 2 + 2);
    EXPECT_EQ(Count(Object<13>()), 1 + 1);
    // The draw of 0.75 changes nothing here: the actor is still in the world, and no message was
    // queued.
    EXPECT_EQ(Instances(162), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Show(actor, vrt::kVarImageXScale), "real 1");
}

TEST_F(ArmouredHit, HeavyHitsAddUpAndTheFlagStays) {
    // The shots stand at x 96 to 99, all touching the actor. One is made piercing through variable
    // 184 and handed over, and the other three have to be found.
    for (int i = 0; i < 4; ++i) Shot("s" + std::to_string(i), 96 + i, 100);
    Self piercing = All(Object<8>())[0];
    SetInt(Var(piercing, 184), 1);
    ScriptedRandom draws(std::vector<double>(200, 0.25));
    Object162_Collision8(actor, piercing);
    // Variable 68 counts the shots of this call alone, while 167 adds them up. The second call
    // therefore leaves 1 in variable 68 and 4 + 1 = 5 in variable 167.
    EXPECT_EQ(Show(actor, 68), "int 4");
    EXPECT_EQ(Show(actor, 274), "int 1");
    EXPECT_EQ(Count(Object<8>()), 1);  // the piercing shot flies on
    // It is counted again; one shot is no heavy hit, the flag stays.
    Object162_Collision8(actor, piercing);
    EXPECT_EQ(Show(actor, 68), "int 1");
    EXPECT_EQ(Show(actor, 167), "int 5");
    EXPECT_EQ(Show(actor, 274), "int 1");
}

TEST_F(ArmouredHit, SpeedFloorAndLongShotMessage) {
    struct Case {
        double speed, fromX;
        double speedAfter;
        bool longShot;
    };
    // Both limits are strict. A speed of 0.2 stays and 0.3 falls to 0.1. A flight of exactly 150
    // queues no message, one of 150.5 does.
    const Case cases[] = {
        {0.2, 104 - 150, 0.2, false},
        {0.3, 104 - 150.5, 0.1, true},
        {0.1, 104 - 150, 0.1, false},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k);
        FreshMessages();
        // The cases share the fixture's actor, so its speed is set again each time. The counter k
        // gives each shot a name of its own.
        SetReal(Var(actor, vrt::kVarSpeed), c.speed);
        Self shot = Shot("shot" + std::to_string(k++), 104, 100, c.fromX, 100);
        ScriptedRandom draws(std::vector<double>(100, 0.25));
        Object162_Collision8(actor, shot);
        // 0.3 - 0.2 is not exactly 0.1 in binary, hence the tolerance.
        EXPECT_NEAR(Var(actor, vrt::kVarSpeed).ToReal(), c.speedAfter, 1e-9);
        EXPECT_EQ(Messages().size(), c.longShot ? 1u : 0u);
    }
}

TEST_F(ArmouredHit, NoisyShotAlertsEveryActorInSight) {
    Self other = Make("other", 6, 400, 100);
    SetInt(Var(other, 51), 0);
    // Fired from x 90, the shot has flown only 14, so the one message below cannot come from the
    // long-shot rule.
    Self shot = Shot("shot", 104, 100, 90, 100);
    SetInt(Var(shot, 311), 1);
    SetInt(Var(shot, 327), 1);  // object 6's handler would stay silent
    SetInt(Var(shot, 362), 77);
    SetInt(Var(shot, 363), 88);
    Set(Var(other, vrt::kVarSpriteIndex), Sprite<34>());  // object 6's handler would calm this one
    ScriptedRandom draws(std::vector<double>(100, 0.25));
    Object162_Collision8(actor, shot);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(G(583), "int 12");
    // The actor that was hit is alerted along with the one that saw it. Both take the shot's
    // variables 362 and 363, here 77 and 88, into 264 and 265.
    for (Self a : {other, actor}) {
        EXPECT_EQ(Show(a, 51), "int 2");
        EXPECT_EQ(Number(Show(a, 97)), "50");
        EXPECT_EQ(Show(a, 13), "int 10");
        EXPECT_EQ(Show(a, 264), "int 77");
        EXPECT_EQ(Show(a, 265), "int 88");
    }
}

TEST_F(GridChildren, Object162AnimationEnds) {
    struct Case {
        int sprite, overrun;
        double draw;
        const char* after;
        const char* frame;  // of the body left, "" for none
        double yscale;
        const char* flag;
    };
    // Sprite 343 turns into a body whose frame is 2 at a draw of 0.25 and 3 at 0.75, but with
    // variable 274 at 1 the frame is 1 whatever the draw. Sprites 340 and 716 both settle on 339,
    // and only 340 is mirrored.
    const Case cases[] = {
        {343, 0, 0.25, "", "2", 1, ""},
        {343, 0, 0.75, "", "3", 1, ""},
        {343, 1, 0.75, "", "1", 1, ""},
        {340, 0, 0.5, "sprite 339", "", -1, "int 1"},
        {716, 0, 0.5, "sprite 339", "", 1, "int 0"},
        {1, 0, 0.5, "sprite 1", "", 1, "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        Self a = Make("a", 162, 200, 200);
        ASSERT_TRUE(world.SetVariable("a", vrt::kVarSpriteIndex, "sprite " + std::to_string(c.sprite)));
        SetInt(Var(a, 274), c.overrun);
        SetReal(Var(a, vrt::kVarDirection), 30.0);
        SetReal(Var(a, vrt::kVarImageSpeed), 0.1);
        // Variable 148 starts at 1, so the rows that expect 0 show that the handler really writes
        // it, even for a sprite with no follow-up.
        SetInt(Var(a, 148), 1);
        ScriptedRandom draws(std::vector<double>(10, c.draw));
        Object162_AnimationEnd(a, a);
        if (*c.frame) {
            EXPECT_EQ(Instances(162), 0);
            std::vector<Self> bodies = All(Object<12>());
            ASSERT_EQ(bodies.size(), 1u);
            EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), "sprite 341");
            EXPECT_EQ(Number(Show(bodies[0], vrt::kVarImageIndex)), c.frame);
            // The body faces the other way: 30 + 180 = 210.
            EXPECT_EQ(Number(Show(bodies[0], vrt::kVarDirection)), "210");
            EXPECT_DOUBLE_EQ(Var(bodies[0], vrt::kVarSpeed).ToReal(), 0.5);
            Destroy(bodies[0]);
            Instances(12);
            continue;
        }
        EXPECT_EQ(Show(a, vrt::kVarSpriteIndex), c.after);
        EXPECT_EQ(Show(a, 148), c.flag);
        EXPECT_EQ(Var(a, vrt::kVarImageYScale).ToReal(), c.yscale);
        // Only a sprite with a follow-up stops the animation. Sprite 1 has none and keeps its 0.1.
        EXPECT_EQ(Var(a, vrt::kVarImageSpeed).ToReal(), c.sprite == 1 ? 0.1 : 0);
        Destroy(a);
        Instances(162);
    }
}

TEST_F(GridChildren, Object165KeepsSprite305AfterItsDraw) {
    Self a = Make("a", 165, 200, 200);
    for (double draw : {0.1, 0.45}) {  // round(random(5)) 1 and 2
        Set(Var(a, vrt::kVarSpriteIndex), Sprite<305>());
        ScriptedRandom draws({draw});
        Object165_AnimationEnd(a, a);
        // One draw is taken even though the sprite comes out the same. Dropping it would shift
        // every later draw of the sequence.
        EXPECT_EQ(draws.Taken(), 1);
        EXPECT_EQ(Show(a, vrt::kVarSpriteIndex), "sprite 305");
    }
    Set(Var(a, vrt::kVarSpriteIndex), Sprite<345>());
    // The script is empty because sprite 345 has to reach 305 without a draw.
    ScriptedRandom none({});
    Object165_AnimationEnd(a, a);
    EXPECT_EQ(none.Taken(), 0);
    EXPECT_EQ(Show(a, vrt::kVarSpriteIndex), "sprite 305");
}

TEST_F(GridChildren, Object167EmitsAndWaits) {
    Self a = Make("a", 167, 200, 200);
    // Alarm 0 starts the animation, and its end throws out one puff, stops the animation and sets
    // the alarm to 200 for the next round.
    Fire("a", kAlarm, 0);
    EXPECT_DOUBLE_EQ(Var(a, vrt::kVarImageSpeed).ToReal(), 0.2);
    SetReal(Var(a, vrt::kVarDirection), 90.0);
    ScriptedRandom draws(std::vector<double>(4, 0.5));
    Object167_AnimationEnd(a, a);
    std::vector<Self> puffs = All(Object<18>());
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_NEAR(X(puffs[0]), 200, 1e-9);
    // The puff appears 7 ahead of the child. Direction 90 points up and y grows downwards, so 200
    // becomes 193.
    EXPECT_NEAR(Y(puffs[0]), 193, 1e-9);
    EXPECT_EQ(Number(Show(puffs[0], vrt::kVarImageAngle)), "90");  // 90 - 4 + 8 x 0.5
    EXPECT_DOUBLE_EQ(Var(puffs[0], vrt::kVarImageAlpha).ToReal(), 0.7);
    EXPECT_DOUBLE_EQ(Var(puffs[0], vrt::kVarImageSpeed).ToReal(), 0.1);
    EXPECT_EQ(Number(Show(a, vrt::kVarImageSpeed)), "0");
    EXPECT_EQ(AlarmOf(a, 0), "int 200");
}

TEST_F(GridChildren, Object168GivesWayToItsActor) {
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "the locked instance" : "another lock");
        // The create picks what the child becomes, so the room comes first. Entering it again must
        // also clear the first pass's actor, or two would be counted below.
        ASSERT_TRUE(world.EnterRoom(118));  // turns into object 6
        Self w = Make("w", 168, 200, 200);
        SetReal(Var(w, vrt::kVarDirection), 0.0);
        // Three different values, so that a mix-up among the variables handed to the new actor
        // would show.
        SetInt(Var(w, 49), 7);
        SetInt(Var(w, 92), 8);
        SetInt(Var(w, 106), 9);
        // Global 20 holds either this child's id or a value that names no instance. Only in the
        // first case may it be moved on to the new actor.
        if (locked) Set(Global(20), Var(w, vrt::kVarId));
        else SetInt(Global(20), -1234);
        Fire("w", kAlarm, 0);
        EXPECT_DOUBLE_EQ(Var(w, vrt::kVarImageSpeed).ToReal(), 0.2);
        Object168_AnimationEnd(w, w);
        // The child steps 16 along its direction before it gives way, and the new actor is made at
        // that spot: 200 + 16 = 216.
        EXPECT_EQ(X(w), 216);
        EXPECT_EQ(Instances(168), 0);
        std::vector<Self> actors = All(Object<6>());
        ASSERT_EQ(actors.size(), 1u);
        Self a = actors[0];
        EXPECT_EQ(X(a), 216);
        EXPECT_EQ(Show(a, 51), "int 1");
        EXPECT_EQ(Number(Show(a, 97)), "15");
        EXPECT_EQ(Show(a, 49), "int 7");
        EXPECT_EQ(Show(a, 92), "int 8");
        EXPECT_EQ(Show(a, 106), "int 9");
        if (locked) {
            EXPECT_EQ(Global(20).ToInstance(), a);
        } else {
            EXPECT_EQ(G(20), "int -1234");
        }
    }
}

}  // namespace
}  // namespace vgame_test
