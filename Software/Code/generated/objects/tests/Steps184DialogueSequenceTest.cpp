// Object 225's conversation: the first line in step 41, each later one in
// the 11th step without a text box, the speaking figure by the line count,
// animated and followed by view 0 while the box is open, and the leave sent
// to the level control 11 steps after the last box closed.
#include "Objects182World.h"

#include "vrt/BuiltinsRooms.h"

namespace vgame::handlers {
void Object225_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object225_Step;

class DialogueSequence : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.EnterRoom(92));
        level = world.Create("level", 1, 0, 0);
        even = world.Create("even", 343, 300, 360);
        odd = world.Create("odd", 344, 900, 360);
        scene = world.Create("scene", 225, 640, 360);
        // The figures show a sprite of 40 frames, so their frames are kept.
        ASSERT_TRUE(world.DefineSprite(1400, 32, 32, 40));
        ASSERT_TRUE(world.SetVariable("even", 7, "sprite 1400"));
        ASSERT_TRUE(world.SetVariable("odd", 7, "sprite 1400"));
        SetView(B().view_wview, 640);
        SetView(B().view_hview, 360);
    }
    // Steps until a text box opens (0: none within `limit`).
    int StepsToBox(int limit) {
        for (int k = 1; k <= limit; ++k) {
            Object225_Step(scene, scene);
            if (world.CountInstances(68) > 0) return k;
        }
        return 0;
    }
    Self level = nullptr, even = nullptr, odd = nullptr, scene = nullptr;
};

TEST_F(DialogueSequence, LinesOpenOneAfterTheOtherAndTheLevelLeavesAfterTheLast) {
    EXPECT_EQ(Show(scene, 13), "int 40");
    EXPECT_EQ(StepsToBox(100), 41);
    EXPECT_EQ(Show(scene, 298), "int 1");
    EXPECT_EQ(Var(level, vrt::kVarImageXScale).ToReal(), 1.5);
    EXPECT_EQ(Var(level, vrt::kVarImageYScale).ToReal(), 1.5);
    for (int line = 1; line < 6; ++line) {
        SCOPED_TRACE(line);
        Clear({68});
        EXPECT_EQ(StepsToBox(100), 11);
        EXPECT_EQ(Show(scene, 298), "int " + std::to_string(line + 1));
    }
    Clear({68});
    for (int k = 0; k < 10; ++k) Object225_Step(scene, scene);
    EXPECT_EQ(Show(level, 67), "int 0");
    Object225_Step(scene, scene);
    EXPECT_EQ(Show(level, 67), "int 1");
    EXPECT_EQ(Show(level, 151), "int 1");
    vrt::RoomHandle* here = vrt::Builtins().room.value->GetRoom();
    EXPECT_EQ(Var(level, 78).GetRoom(), vrt::Builtin_room_next(here));
    EXPECT_EQ(world.CountInstances(68), 0);
}

TEST_F(DialogueSequence, TheSpeakerTalksAndTheViewPansTowardsItWhileTheBoxIsOpen) {
    struct Case {
        int line;  // variable 298 while the box is open
        bool oddSpeaks;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{5, true}}) {
        SCOPED_TRACE(c.line);
        Clear({68});
        world.Create(Next("box"), 68, 0, 0);
        SetInt(Var(scene, 298), c.line);
        SetInt(Var(scene, 13), 40);
        SetReal(Var(even, vrt::kVarImageIndex), 0.0);
        SetReal(Var(odd, vrt::kVarImageIndex), 0.0);
        SetView(B().view_xview, 0);
        SetView(B().view_yview, 0);
        Object225_Step(scene, scene);
        Self speaker = c.oddSpeaks ? odd : even, silent = c.oddSpeaks ? even : odd;
        EXPECT_EQ(Show(scene, 487), c.oddSpeaks ? "object 344" : "object 343");
        EXPECT_NEAR(Var(speaker, vrt::kVarImageIndex).ToReal(), 0.1, 1e-12);
        EXPECT_EQ(Var(silent, vrt::kVarImageIndex).ToReal(), 0);
        EXPECT_EQ(Show(speaker, 82), "int 0");
        // Offset 88: the centre point is (room_width / 2 - 88, 360).
        const double cx = vrt::Builtins().room_width.value->ToReal() / 2 - 88;
        EXPECT_NEAR(Var(speaker, 59).ToReal(), std::fabs(X(speaker) - cx), 1e-9);
        EXPECT_NE(View(B().view_xview), 0);
        EXPECT_EQ(Show(scene, 13), "int 40") << "the countdown holds while the box is open";
    }
}

TEST_F(DialogueSequence, NoSpeakingFigureLeavesTheViewAlone) {
    Clear({343});
    world.Create("box", 68, 0, 0);
    SetView(B().view_xview, 7);
    Object225_Step(scene, scene);  // line 0: object 343 speaks, and there is none
    EXPECT_EQ(View(B().view_xview), 7);
}

}  // namespace
}  // namespace vgame_test
