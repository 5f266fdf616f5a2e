// The right-button actions: the released action's letters, masks and fixed
// masks, its guards, the pick-up within 32 pixels with the bonus and the
// throw; the held action's guards, drop and pick-up; the guarded writes at an
// index read from an instance; the sound value made from an index.
#include <memory>

#include "../../../objects/tests/ScenarioTraces.h"
#include "../block1/ScriptBlock.h"
#include "vgame/PlayerSlots.h"
#include "vgame/SoundValues.h"
#include "vgame/TestCollisions.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Handles.h"
#include "vrt/ValueList.h"

namespace player_actions {
namespace {

using block1::ScriptBlock;
using namespace vgame;
namespace pv = player_var;
namespace pg = player_global;

// Fixture for the right-button scripts. A test places bodies and items around p, runs Released()
// or Held(), and reads back variables, globals, instance counts and the sound log. The table tests
// run their rows in one and the same world, so a row must first put back whatever the row before
// it changed: globals, the held sprite, and instances left in the room.
class RightButton : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        // Built after the base SetUp because it takes the world by reference; Body() needs it, so
        // it must exist before the player is made.
        collisions = std::make_unique<TestCollisions>(world);
        // The player: object 0 with a 16 x 16 box at (200, 200), facing 0,
        // ready to act, empty-handed.
        p = Body("p", 0, 200, 200);
        ASSERT_NE(p, nullptr);
        SetInt(Var(p, pv::kFacingAngle), 0);
        SetInt(Var(p, pv::kActionCooldown), 0);
        SetInt(Var(p, pv::kInteractButtonLatch), 0);
        SetInt(Var(p, pv::kVerticalFlip), 1);
        // The actions leave 0 or 1 in this counter, so 5 is a marker: finding 5 afterwards means
        // the run ended before the counter was touched.
        SetInt(Var(p, pv::kRightHoldCounter), 5);
        SetInt(Var(p, pv::kAmmo), 0);
        ASSERT_TRUE(world.SetGlobal(pg::kLevelFoundMaskCount, "0"));
        // A fresh, empty list, so that the entries counted after a pick-up come from the run under
        // test.
        Global(pg::kStatsList).AssignList(vrt::ValueList::Create());
        // Lying, thrown and dropped items keep the frame written to them.
        ASSERT_TRUE(world.DefineSprite(1504, 16, 16, 40));
        for (int object : {7, 29, 63}) ASSERT_TRUE(world.SetObjectSprite(object, 1504));
        // Reading the sound log also empties it; this drops whatever the set-up played, and the
        // first Sounds() of a test then returns that test's own sounds.
        Sounds();
    }
    // Dropped here, while the world it was built on still exists.
    void TearDown() override { collisions.reset(); }

    // For things the scripts find by touch: the body gets a collision box. Items are made by
    // Item() without one.
    Self Body(const std::string& name, int object, double x, double y) {
        return collisions->Solid(name, object, x, y);
    }
    Self Letter(int index, double x, double y) {
        // The counter is shared by all the helpers that make instances, so a name stays unique
        // within a test even where a loop makes the same kind of thing again.
        Self l = Body("letter" + std::to_string(made++), 638, x, y);
        SetInt(Var(l, 123), index);
        return l;
    }
    Self Mask(int mask, double x, double y) {
        Self m = Body("mask" + std::to_string(made++), 813, x, y);
        // The frame is the mask's number: a lying mask has no other variable for it here.
        SetInt(Var(m, vrt::kVarImageIndex), mask);
        SetInt(Var(m, vrt::kVarImageAngle), 0);  // its create turns it at random, and its box with it
        return m;
    }
    // Unlike a lying mask, a fixed one stays in the room when collected. Slot 225 is what
    // remembers that it was taken, and the object, not the frame, decides which mask it gives.
    Self FixedMask(int object, double x, double y, int taken = 0) {
        Self f = Body("fixed" + std::to_string(made++), object, x, y);
        SetInt(Var(f, 225), taken);
        return f;
    }
    // An item lying on the floor: its kind and ammunition.
    Self Item(int kind, double x, double y, int ammo = 0) {
        // Created in the world directly and not as a solid body, because the item part goes by
        // distance from the player (under 32 pixels) and not by touching boxes.
        Self i = world.Create("item" + std::to_string(made++), 7, x, y);
        SetInt(Var(i, vrt::kVarImageIndex), kind);
        SetInt(Var(i, pv::kAmmo), ammo);
        return i;
    }
    // What a figure carries is told by its sprite alone, so setting the sprite is enough to put an
    // item in its hand. The figure is named by its world name, since the value is written as text.
    void Hold(int sprite, const std::string& who = "p") {
        ASSERT_TRUE(world.SetVariable(who, vrt::kVarSpriteIndex, "sprite " + std::to_string(sprite)));
    }
    void Released() { RunScript(scripts::HandleRightReleasedAction, p, p); }
    // Takes self as a parameter, unlike Released(), because some guards of the held action look at
    // the player and others at self; one test passes a second figure to tell them apart.
    void Held(Self self) { RunScript(scripts::HandleRightButtonHeldAction, self, self); }
    std::string ShowVar(Self s, int slot) { return TestWorld::Show(Var(s, slot)); }
    // The texts come in instance order, so comparing the whole vector also pins the order in which
    // the popups were made.
    std::vector<std::string> Texts(int object) {
        std::vector<std::string> texts;
        for (Self s : Instances(object)) texts.push_back(TestWorld::Show(Var(s, 83)));
        return texts;
    }
    // The popup's text carries its own double quotes inside the pair that Show() prints:
    // Quoted("T1221") is string ""T1221"".
    std::string Quoted(const std::string& inner) { return "string \"\"" + inner + "\"\""; }

    std::unique_ptr<TestCollisions> collisions;
    Self p = nullptr;
    int made = 0;
};


// ---------------------------------------------------------------- letters

TEST_F(RightButton, ALetterTouchedCollectsEveryLetterAndEndsTheAction) {
    Letter(3, 204, 204);  // under the player
    Letter(7, 900, 500);  // far away, collected all the same
    // Ten pixels from the player and so within reach: it would be picked up if the action went on
    // after the letters.
    Item(2, 210, 200);
    Released();
    EXPECT_EQ(world.CountInstances(638), 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 58", "play 58"}));
    EXPECT_EQ(ShowGlobal(pg::kLetterCollected), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(pg::kFoundLetters, 3), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(pg::kFoundLetters, 7), "int 1");
    // Each popup shows its letter of the hidden message in double quotes.
    auto letter = [&](const char* index) {
        const std::string shown = Result(scripts::GetHiddenMessageLetter, p, {index});
        EXPECT_EQ(shown.rfind("string \"", 0), 0u) << shown;
        // Cuts the 8 characters of string " from the front and the closing quote from the end. For
        // string "A", 10 characters long, this is substr(8, 1), which gives A.
        return shown.substr(8, shown.size() - 9);
    };
    EXPECT_EQ(Texts(802), (std::vector<std::string>{Quoted(letter("3")), Quoted(letter("7"))}));
    // Nothing else in that run: the item lies, the counter stands.
    EXPECT_EQ(world.CountInstances(7), 1);
    EXPECT_EQ(ShowVar(p, vrt::kVarSpriteIndex), "sprite 1");
    EXPECT_EQ(ShowVar(p, pv::kRightHoldCounter), "int 5");
}

// ------------------------------------------------------------------ masks

TEST_F(RightButton, MasksNotYetUnlockedAreCollected) {
    struct Case {
        const char* what;
        double x;         // the touched mask's place (the player's box spans 200-216)
        bool unlockedAlready;  // mask 4 unlocked before the run
    };
    // The first two rows tell two touch tests apart. Moved 10 ahead, the player's box spans
    // 210-226 and reaches a mask at 220, which it misses from its own place. A mask at 190 is
    // reached from the player's own place and missed 10 ahead.
    const std::vector<Case> cases = {
        {"10 pixels ahead", 220, false},
        {"at its own place", 190, false},
        {"an unlocked mask touched", 190, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tmp none = Undefined();
        // Setting the global to undefined drops the whole array, so no flag from the row before
        // makes a mask count as unlocked.
        Set(Global(pg::kUnlockedMasks), none);
        ASSERT_TRUE(world.SetGlobal(pg::kLevelFoundMaskCount, "0"));
        Hold(1);
        SetInt(Var(p, pv::kRightHoldCounter), 5);
        if (c.unlockedAlready) {
            Tmp flag = Element(Global(pg::kUnlockedMasks), 4u);
            SetInt(flag, 1);
        }
        Mask(4, c.x, 200);
        // The second mask lies far out of touch. With masks 4 and 6, touching the first collects
        // both. In the unlocked row it is mask 4 again, so that neither lying mask is a new one
        // and the action has nothing to collect.
        Mask(c.unlockedAlready ? 4 : 6, 900, 500);
        Item(2, 210, 200);
        Released();
        if (!c.unlockedAlready) {
            // Every lying mask collected, and nothing else in that run.
            EXPECT_EQ(world.CountInstances(813), 0);
            EXPECT_EQ(ShowGlobal(pg::kLevelFoundMaskCount), "int 2");
            // Listed as a real because the number is taken from the mask's frame. The fixed masks,
            // whose numbers do not come from a frame, are listed as integers.
            EXPECT_EQ(world.ShowGlobalElement(pg::kLevelFoundMasks, 0), "real 4");
            EXPECT_EQ(world.ShowGlobalElement(pg::kLevelFoundMasks, 1), "real 6");
            EXPECT_EQ(world.ShowGlobalElement(pg::kUnlockedMasks, 4), "int 1");
            EXPECT_EQ(world.ShowGlobalElement(pg::kUnlockedMasks, 6), "int 1");
            // The text number is 1217 plus the mask: 4 gives T1221 and 6 gives T1223. The fixed
            // masks follow the same rule.
            EXPECT_EQ(Texts(802), (std::vector<std::string>{Quoted("T1221"), Quoted("T1223")}));
            EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 58", "play 58"}));
            EXPECT_EQ(world.CountInstances(7), 1);
            EXPECT_EQ(ShowVar(p, pv::kRightHoldCounter), "int 5");
        } else {
            // Both lying masks show an unlocked mask: they stay, and the
            // action goes on to the item part, which picks the item up.
            EXPECT_EQ(world.CountInstances(813), 2);
            EXPECT_EQ(ShowGlobal(pg::kLevelFoundMaskCount), "int 0");
            EXPECT_EQ(world.CountInstances(802), 0);
            EXPECT_EQ(world.CountInstances(7), 0);
            EXPECT_EQ(ShowVar(p, vrt::kVarSpriteIndex), "sprite 22");
            EXPECT_EQ(ShowVar(p, pv::kRightHoldCounter), "int 0");
        }
        // Destroyed popups, masks and items cannot be counted or touched in the next row.
        for (int object : {813, 802, 7})
            for (Self s : Instances(object)) Destroy(s);
        world.CountInstances(7);
        Sounds();
    }
}

TEST_F(RightButton, FixedMasks) {
    struct Case {
        const char* what;
        int object;
        double x;          // the pick-up's place (the player's box spans 200-216)
        int mask;          // the row's mask
        bool unlocked;     // that mask unlocked before the run
        int taken;         // the pick-up's pickup_taken before the run
        bool collected;
    };
    // The three objects have different conditions. Object 535 is refused when its mask is unlocked
    // already. Object 536 ignores the unlocked flag and goes by its own taken flag. Object 537 is
    // tested 8 pixels ahead, where the player's box spans 208-224: a pick-up at 220 is reached,
    // while one at 186 touches the player's own place and is still refused.
    const std::vector<Case> cases = {
        {"mask 24 at the player's place", 535, 190, 24, false, 0, true},
        {"mask 24 already unlocked", 535, 190, 24, true, 0, false},
        {"mask 23 collected though unlocked", 536, 190, 23, true, 0, true},
        {"mask 23 taken before", 536, 190, 23, false, 1, false},
        {"mask 21 eight pixels ahead", 537, 220, 21, false, 0, true},
        {"mask 21 at the player's place only", 537, 186, 21, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tmp none = Undefined();
        Set(Global(pg::kUnlockedMasks), none);
        // Starting with one mask listed shows that a new one is appended: the new number must land
        // at index 1 and the count become 2, leaving entry 0 to the mask found earlier.
        ASSERT_TRUE(world.SetGlobal(pg::kLevelFoundMaskCount, "1"));
        Tmp first = Element(Global(pg::kLevelFoundMasks), 0u);
        SetInt(first, 9);
        Hold(1);
        SetInt(Var(p, pv::kRightHoldCounter), 5);
        if (c.unlocked) {
            Tmp flag = Element(Global(pg::kUnlockedMasks), static_cast<uint32_t>(c.mask));
            SetInt(flag, 1);
        }
        Self pickup = FixedMask(c.object, c.x, 200, c.taken);
        // In reach, so it shows whether the run went on to the item part: it still lies there
        // after a collecting run and is gone after a refused one.
        Item(2, 210, 200);
        Released();
        // The pick-up stays in the room either way.
        EXPECT_EQ(world.CountInstances(c.object), 1);
        if (c.collected) {
            EXPECT_EQ(ShowVar(pickup, 225), "int 1");
            EXPECT_EQ(world.ShowGlobalElement(pg::kUnlockedMasks, static_cast<uint32_t>(c.mask)), "int 1");
            EXPECT_EQ(ShowGlobal(pg::kLevelFoundMaskCount), "int 2");
            EXPECT_EQ(world.ShowGlobalElement(pg::kLevelFoundMasks, 1), "int " + std::to_string(c.mask));
            EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 58"}));
            EXPECT_EQ(Texts(802), (std::vector<std::string>{Quoted("T" + std::to_string(1217 + c.mask))}));
            EXPECT_EQ(world.CountInstances(7), 1);
            EXPECT_EQ(ShowVar(p, pv::kRightHoldCounter), "int 5");
            // Never collected twice: the next run goes on to the item part.
            Released();
            EXPECT_EQ(ShowGlobal(pg::kLevelFoundMaskCount), "int 2");
        } else {
            EXPECT_EQ(ShowVar(pickup, 225), "int " + std::to_string(c.taken));
            EXPECT_EQ(ShowGlobal(pg::kLevelFoundMaskCount), "int 1");
            EXPECT_EQ(world.CountInstances(802), 0);
        }
        // Holds for both branches. In a refused row the one run picked the item up; in a collected
        // row the second run did, since the taken pick-up no longer ends the action.
        EXPECT_EQ(world.CountInstances(7), 0);
        EXPECT_EQ(ShowVar(p, vrt::kVarSpriteIndex), "sprite 22");
        for (int object : {c.object, 802, 7})
            for (Self s : Instances(object)) Destroy(s);
        world.CountInstances(7);
        Sounds();
    }
}

TEST_F(RightButton, TheFirstFreeFixedMaskIsTaken) {
    // The player touches the pick-up that is already taken, yet the free one at (600, 400) is
    // collected. Touching any pick-up of the object starts the collection, and the free one is
    // then looked for in the whole room.
    Self before = FixedMask(536, 190, 200, 1);
    Self after = FixedMask(536, 600, 400, 0);
    Released();
    EXPECT_EQ(ShowVar(before, 225), "int 1");
    EXPECT_EQ(ShowVar(after, 225), "int 1");
    ASSERT_EQ(Instances(802).size(), 1u);
    // The popup appears at the pick-up that was collected and not at the one touched.
    EXPECT_EQ(X(Instances(802)[0]), 600);
}

// ------------------------------------------------------- the item part

TEST_F(RightButton, GuardsOfTheItemPart) {
    struct Case {
        const char* what;
        int sprite;
        int latch, cooldown;
        const char* counter;  // right_hold_counter afterwards (5 before)
    };
    // The latch row keeps the counter at 5 and the others clear it to 0, which fixes the order:
    // the latch is tested before the counter is cleared, the cooldown and the held sprites after
    // it.
    const std::vector<Case> cases = {
        {"the interact latch", 1, 1, 0, "int 5"},
        {"a cooldown", 1, 0, 1, "int 0"},
        {"sprite 364", 364, 0, 0, "int 0"},
        {"sprite 281", 281, 0, 0, "int 0"},
        {"sprite 984", 984, 0, 0, "int 0"},
        {"sprite 365", 365, 0, 0, "int 0"},
        {"sprite 439", 439, 0, 0, "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.sprite);
        SetInt(Var(p, pv::kInteractButtonLatch), c.latch);
        SetInt(Var(p, pv::kActionCooldown), c.cooldown);
        SetInt(Var(p, pv::kRightHoldCounter), 5);
        // No row of these tests expects an action to leave 7 here, so finding it unchanged proves
        // that the item part never reached its result.
        ASSERT_TRUE(world.SetGlobal(pg::kActionResult, "7"));
        Item(2, 210, 200);
        Released();
        EXPECT_EQ(ShowVar(p, pv::kRightHoldCounter), c.counter);
        EXPECT_EQ(world.CountInstances(7), 1);
        EXPECT_EQ(ShowVar(p, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.sprite));
        EXPECT_EQ(ShowGlobal(pg::kActionResult), "int 7");
        for (Self s : Instances(7)) Destroy(s);
        world.CountInstances(7);
    }
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(RightButton, PickUpAndThrow) {
    struct Case {
        const char* what;
        int sprite;         // held before
        int variant;        // of a held throwable
        double itemX;       // -1: no item
        int thrownObject;   // -1: nothing thrown
        const char* frame;  // the thrown item's image_index
        int speed;
        int spriteAfter;
        const char* result;  // action_result
        const char* dropsNoWeapon;
    };
    // The result is 4 for an empty hand, for which sprite 133 also counts, and 2 for the
    // throwable, whether or not an item is in reach. With another held item it is 1 when a new
    // item replaced it and 0 when nothing did. Sprite 171 has no item code: nothing is thrown and
    // the sprite stays.
    const std::vector<Case> cases = {
        {"empty-handed, an item in reach", 1, 0, 220, -1, "", 0, 22, "int 4", "int 1"},
        {"sprite 133, an item in reach", 133, 0, 220, -1, "", 0, 22, "int 4", "int 1"},
        {"empty-handed, nothing in reach", 1, 0, -1, -1, "", 0, 1, "int 4", "int 1"},
        {"holding an item, another in reach", 15, 0, 220, 29, "real 3", 8, 22, "int 1", "int 0"},
        {"holding an item, nothing in reach", 15, 0, -1, 29, "real 3", 8, 1, "int 0", "int 0"},
        {"an item at exactly 32 pixels is out of reach", 15, 0, 232, 29, "real 3", 8, 1, "int 0", "int 0"},
        {"holding the throwable, an item in reach", 162, 2, 231, 63, "real 2", 10, 22, "int 2", "int 0"},
        {"holding the throwable, nothing in reach", 162, 5, -1, 63, "real 5", 10, 1, "int 2", "int 0"},
        {"a sprite without an item code", 171, 0, -1, -1, "", 0, 171, "int 0", "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tmp none = Undefined();
        Set(Global(pg::kThrownItemsUsed), none);
        Tmp noFlags = Undefined();
        Set(Global(pg::kLevelActionFlags), noFlags);
        Hold(c.sprite);
        SetInt(Var(p, pv::kHeldItemVariant), c.variant);
        SetInt(Var(p, pv::kAmmo), 4);
        SetInt(Var(p, pv::kFacingAngle), 90);
        SetInt(Var(p, pv::kVerticalFlip), -1);
        SetInt(Var(p, pv::kRightHoldCounter), 5);
        ASSERT_TRUE(world.SetGlobal(pg::kItemPartStarted, "0"));
        // The item has no ammunition while the player has 4, so a pick-up shows as 0 in the
        // player's own count, and the old 4 can be followed into the saved count and the thrown
        // item.
        if (c.itemX >= 0) Item(2, c.itemX, 200, 0);
        Sounds();
        world.QueueRandom(std::vector<double>(12, 0.9));  // the created items' own draws too
        Released();
        // The limit is strict: an item at 231 is 31 pixels away and in reach, one at 232 is
        // exactly 32 away and is not.
        const bool inReach = c.itemX >= 0 && c.itemX < 232;
        EXPECT_EQ(world.CountInstances(7), c.itemX >= 0 && !inReach ? 1 : 0);
        EXPECT_EQ(ShowVar(p, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.spriteAfter));
        EXPECT_EQ(ShowGlobal(pg::kActionResult), c.result);
        EXPECT_EQ(ShowVar(p, pv::kDropsNoWeapon), c.dropsNoWeapon);
        // Still 4 after a pick-up has replaced the player's own count: the old number must be
        // saved before the new item's ammunition is written, or the thrown item would leave with
        // the wrong count.
        EXPECT_EQ(ShowVar(p, pv::kSavedAmmo), "int 4");
        EXPECT_EQ(ShowGlobal(pg::kItemPartStarted), "int 1");
        EXPECT_EQ(ShowGlobal(pg::kItemPickedUp), inReach ? "int 1" : "int 0");
        // Entry 2 records a pick-up and entry 3 a throw; a run that does both sets both.
        EXPECT_EQ(world.ShowGlobalElement(pg::kLevelActionFlags, 2), inReach ? "int 1" : "undefined");
        EXPECT_EQ(world.ShowGlobalElement(pg::kLevelActionFlags, 3), c.thrownObject >= 0 ? "int 1" : "undefined");
        // A picked-up item gives its ammunition (none here).
        EXPECT_EQ(ShowVar(p, pv::kAmmo), inReach ? "int 0" : "int 4");
        // Compared in order, so a run that does both must play the pick-up's sound before the
        // throw's.
        std::vector<std::string> sounds;
        if (inReach) sounds.push_back("play 9");
        if (c.thrownObject >= 0) sounds.push_back("play 14");
        EXPECT_EQ(Sounds(), sounds);
        EXPECT_EQ(world.CountInstances(29), c.thrownObject == 29 ? 1 : 0);
        EXPECT_EQ(world.CountInstances(63), c.thrownObject == 63 ? 1 : 0);
        if (c.thrownObject >= 0) {
            ASSERT_EQ(Instances(c.thrownObject).size(), 1u);
            Self thrown = Instances(c.thrownObject)[0];
            EXPECT_EQ(Var(p, pv::kCreatedInstance).ToInstance(), thrown);
            EXPECT_EQ(X(thrown), 200);
            EXPECT_EQ(Y(thrown), 200);
            EXPECT_EQ(ShowVar(thrown, vrt::kVarSpeed), "real " + std::to_string(c.speed));
            // facing - 5 + random(10), the draw at 0.9.
            EXPECT_DOUBLE_EQ(Var(thrown, vrt::kVarDirection).ToReal(), 94);
            // The thrown item takes the saved count, not the one the player got from a pick-up in
            // the same run.
            EXPECT_EQ(ShowVar(thrown, pv::kAmmo), "int 4");
            EXPECT_EQ(ShowVar(thrown, vrt::kVarImageIndex), c.frame);
            // A throw leaves 1 in the counter; a run that throws nothing leaves it cleared.
            EXPECT_EQ(ShowVar(p, pv::kRightHoldCounter), "int 1");
            // The throwable turns the shot direction 20 degrees against the flip.
            EXPECT_DOUBLE_EQ(Global(pg::kShotDirection).ToReal(), c.thrownObject == 63 ? 110 : 90);
        } else {
            EXPECT_EQ(ShowVar(p, pv::kRightHoldCounter), "int 0");
        }
        if (c.thrownObject == 63) {
            EXPECT_EQ(world.ShowGlobalElement(pg::kThrownItemsUsed, static_cast<uint32_t>(c.variant)), "int 1");
        } else {
            // The tally must not have come into being at all: a throw of an ordinary item, or no
            // throw, does not write to it.
            EXPECT_EQ(Global(pg::kThrownItemsUsed).GetType(), vrt::kUndefined);
        }
        for (int object : {7, 29, 63})
            for (Self s : Instances(object)) Destroy(s);
        world.CountInstances(7);
    }
}

TEST_F(RightButton, TheAmmunitionIsNotedAfterTheCodeIsDrawn) {
    // A carried sprite whose code is drawn at random sets self's ammunition
    // for the drawn kind: random(6) at 0.95 rounds to kind 6, whose count is 2.
    Hold(283);
    // A count that differs from the drawn kind's 2, so that saving it too early would show as 4.
    // The draw is 6 times 0.95, or 5.7, which rounds to 6.
    SetInt(Var(p, pv::kAmmo), 4);
    world.QueueRandom(std::vector<double>(12, 0.95));
    Released();
    EXPECT_EQ(ShowVar(p, pv::kHeldItemCode), "int 6");
    EXPECT_EQ(ShowVar(p, pv::kSavedAmmo), "int 2");
    ASSERT_EQ(Instances(29).size(), 1u);
    EXPECT_EQ(ShowVar(Instances(29)[0], pv::kAmmo), "int 2");
    EXPECT_EQ(ShowVar(Instances(29)[0], vrt::kVarImageIndex), "real 6");
}

TEST_F(RightButton, OnlyTheFirstItemInReachIsTakenWithItsAmmunition) {
    // Both items are in reach, about 7.1 and 10 pixels away. Kind 6 must be taken with its 9
    // rounds, and kind 2 must stay on the floor.
    Item(6, 205, 205, 9);
    Item(2, 210, 200, 3);
    Released();
    EXPECT_EQ(ShowVar(p, vrt::kVarSpriteIndex), "sprite 100");
    EXPECT_EQ(ShowVar(p, pv::kAmmo), "int 9");
    ASSERT_EQ(Instances(7).size(), 1u);
    EXPECT_EQ(ShowVar(Instances(7)[0], vrt::kVarImageIndex), "real 2");
}

TEST_F(RightButton, TheLastThrowableMissingUnlocksThePitcher) {
    // Every throwable but variant 6 thrown before; the store is active.
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    // Variants 0 to 5 are marked, so the throw of variant 6 completes the seven entries. The throw
    // has to set its entry before the achievement is tested, or this run would not unlock it.
    for (uint32_t i = 0; i < 6; ++i) {
        Tmp flag = Element(Global(pg::kThrownItemsUsed), i);
        SetInt(flag, 1);
    }
    Hold(162);
    SetInt(Var(p, pv::kHeldItemVariant), 6);
    world.ClearLog();
    Released();
    EXPECT_EQ(world.ShowGlobalElement(pg::kThrownItemsUsed, 6), "int 1");
    bool unlocked = false;
    for (const std::string& line : world.Trace())
        unlocked = unlocked || line.find("ACH_PITCHER") != std::string::npos;
    EXPECT_TRUE(unlocked);
}

// ------------------------------------------------------ the pick-up bonus

TEST_F(RightButton, ThePickUpBonusNeedsAmmunitionAndAnEnemyNotYetMarked) {
    struct Enemy {
        int sprite, state, marks;
    };
    struct Case {
        const char* what;
        bool held;  // the held action rather than the released one
        int ammo;   // the item's
        std::vector<Enemy> enemies;
        std::vector<int> marksAfter;
        bool bonus;
    };
    // The bonus bit is 4; a combo of 3 gives 180 points.
    const std::vector<Case> cases = {
        {"one enemy busy and unmarked", false, 2, {{50, 1, 0}, {50, 1, 4}, {50, 0, 0}, {34, 1, 0}, {1408, 1, 0}},
         {4, 4, 0, 0, 0}, true},
        {"two unmarked: one bonus", false, 2, {{50, 1, 1}, {50, 1, 2}}, {5, 6}, true},
        {"the held action's pick-up", true, 2, {{50, 1, 0}}, {4}, true},
        {"an item without ammunition", false, 0, {{50, 1, 0}}, {0}, false},
        {"every busy enemy marked", false, 2, {{50, 1, 4}, {50, 2, 0}}, {4, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.SetGlobal(pg::kPickupBonusBit, "4"));
        ASSERT_TRUE(world.SetGlobal(pg::kComboCount, "3"));
        ASSERT_TRUE(world.SetGlobal(pg::kScore, "1000"));
        // 7 is a marker that the rule never writes: it stays when the rule is skipped, and turns
        // into 0 or 1 when the rule has run.
        ASSERT_TRUE(world.SetGlobal(pg::kPickupBonusScored, "7"));
        Global(pg::kStatsList).AssignList(vrt::ValueList::Create());
        std::vector<Self> enemies;
        for (const Enemy& e : c.enemies) {
            // Far from both the player and the item, some 566 pixels off, because distance plays
            // no part in the rule.
            Self q = world.Create("enemy" + std::to_string(made++), 6, 600, 600);
            ASSERT_NE(q, nullptr);
            Set(Var(q, vrt::kVarSpriteIndex), Sprite<1>());
            Tmp sprite;
            ASSERT_TRUE(world.MakeValue("sprite " + std::to_string(e.sprite), sprite.handle()));
            Set(Var(q, vrt::kVarSpriteIndex), sprite);
            SetInt(Var(q, 51), e.state);
            SetInt(Var(q, 92), e.marks);
            enemies.push_back(q);
        }
        Hold(1);
        Self item = Item(4, 210, 190, c.ammo);
        if (c.held) Held(p);
        else Released();
        EXPECT_EQ(ShowVar(p, vrt::kVarSpriteIndex), "sprite 19");
        for (size_t i = 0; i < enemies.size(); ++i)
            EXPECT_EQ(ShowVar(enemies[i], 92), "int " + std::to_string(c.marksAfter[i])) << i;
        // The bonus comes on top of the score: 1000 + 180.
        EXPECT_EQ(ShowGlobal(pg::kScore), c.bonus ? "int 1180" : "int 1000");
        EXPECT_EQ(vrt::ValueList::Size(Global(pg::kStatsList).GetList()), c.bonus ? 1 : 0);
        if (c.bonus) {
            Tmp entry = Int(0);
            Tmp message(vrt::ValueList::Get(Global(pg::kStatsList).GetList(), entry));
            EXPECT_EQ(TestWorld::Show(message), "string \"T1525\"");
        }
        // The rule runs only for an item with ammunition, and clears its flag first.
        EXPECT_EQ(ShowGlobal(pg::kPickupBonusScored), c.ammo == 0 ? "int 7" : c.bonus ? "int 1" : "int 0");
        const std::vector<Self> popups = Instances(24);
        ASSERT_EQ(popups.size(), c.bonus ? 1u : 0u);
        if (c.bonus) {
            // The points and the text number are joined in one string. The popup stands 12 pixels
            // above the item, which lay at (210, 190): hence 178 below.
            EXPECT_EQ(TestWorld::Show(Var(popups[0], 83)), "string \"+180T1474\"");
            EXPECT_EQ(X(popups[0]), 210);
            EXPECT_EQ(Y(popups[0]), 178);
        }
        // Enemies left in the room would be marked by the next row's pick-up, and old popups would
        // be counted again.
        for (int object : {6, 24, 7, 29})
            for (Self s : Instances(object)) Destroy(s);
        (void)item;
        world.CountInstances(7);
    }
}

// ----------------------------------------------------- the held action

TEST_F(RightButton, HeldActionGuardsTestThePlayerAndSelfApart) {
    // Self is a second player figure; P, object 44's first instance, is p.
    Self self = world.Create("self", 694, 400, 400);
    ASSERT_NE(self, nullptr);
    struct Case {
        const char* what;
        int playerSprite, selfSprite, cooldown;
        bool acts;
    };
    // Sprites 364 and 365 stop the action when the player shows them, 984 and 439 when self does;
    // the same sprite on the other figure has no effect. The cooldown is read from self. Where
    // self is not the figure tested it shows sprite 22, a held item, so that an action that gets
    // through has something to drop.
    const std::vector<Case> cases = {
        {"a cooldown", 1, 22, 1, false},
        {"P shows 364", 364, 22, 0, false},
        {"self shows 364", 1, 364, 0, true},
        {"self shows 984", 1, 984, 0, false},
        {"P shows 984", 984, 22, 0, true},
        {"P shows 365", 365, 22, 0, false},
        {"self shows 365", 1, 365, 0, true},
        {"self shows 439", 1, 439, 0, false},
        {"P shows 439", 439, 22, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.playerSprite);
        Hold(c.selfSprite, "self");
        SetInt(Var(self, pv::kActionCooldown), c.cooldown);
        SetInt(Var(self, pv::kRightHoldCounter), 9);
        ASSERT_TRUE(world.SetGlobal(pg::kActionResult, "7"));
        Held(self);
        // The counter is cleared whether or not a guard ends the action.
        EXPECT_EQ(ShowVar(self, pv::kRightHoldCounter), "int 0");
        // A dropped item is the sign that the action got past its guards: no item lies in reach,
        // so a drop is all it can do.
        EXPECT_EQ(world.CountInstances(29), c.acts ? 1 : 0);
        EXPECT_EQ(ShowVar(self, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.acts ? 1 : c.selfSprite));
        EXPECT_EQ(ShowGlobal(pg::kActionResult), c.acts ? "int 0" : "int 7");
        for (Self s : Instances(29)) Destroy(s);
        world.CountInstances(29);
    }
}

TEST_F(RightButton, HeldActionDropsBesideThePlayerThenPicksUp) {
    struct Case {
        const char* what;
        int sprite;
        bool itemInReach;
        bool drops;
        const char* frame;  // the dropped item's image_index
        int spriteAfter;
    };
    // Sprite 22 carries item kind 2, which becomes the dropped item's frame. The drop does not
    // depend on a new item being in reach; that decides just the sprite afterwards, 109 for the
    // kind 5 lying there or 1 for an empty hand.
    const std::vector<Case> cases = {
        {"holding an item, nothing in reach", 22, false, true, "real 2", 1},
        {"holding an item, another in reach", 22, true, true, "real 2", 109},
        {"empty-handed, an item in reach", 1, true, false, "", 109},
        // Sprite 133 is no empty hand here: its code (none, -123) is dropped.
        {"sprite 133", 133, false, true, "real -123", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.sprite);
        SetInt(Var(p, pv::kAmmo), 6);
        SetInt(Var(p, pv::kFacingAngle), 0);
        SetInt(Var(p, pv::kRightHoldCounter), 21);
        // Starts at 1 because the held action must clear it, whereas the released action sets it.
        ASSERT_TRUE(world.SetGlobal(pg::kItemPartStarted, "1"));
        // This marker and the next one must still be 7 after the run; the released action writes
        // both variables, the held one neither.
        ASSERT_TRUE(world.SetGlobal(pg::kItemPickedUp, "7"));
        SetInt(Var(p, pv::kDropsNoWeapon), 7);
        if (c.itemInReach) Item(5, 220, 200, 3);
        Sounds();
        world.QueueRandom(std::vector<double>(12, 0.25));  // the dropped item's own draws too
        Held(p);
        EXPECT_EQ(ShowVar(p, pv::kRightHoldCounter), "int 0");
        EXPECT_EQ(ShowGlobal(pg::kItemPartStarted), "int 0");
        EXPECT_EQ(ShowVar(p, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.spriteAfter));
        EXPECT_EQ(ShowVar(p, pv::kSavedAmmo), "int 6");
        // Without a pick-up the player's own count is not cleared: it stays 6 although the dropped
        // item carries those 6 rounds away.
        EXPECT_EQ(ShowVar(p, pv::kAmmo), c.itemInReach ? "int 3" : "int 6");
        EXPECT_EQ(world.CountInstances(7), 0);
        // Any pick-up by the held action gives 1, an empty-handed one too, where the released
        // action would give 4.
        EXPECT_EQ(ShowGlobal(pg::kActionResult), c.itemInReach ? "int 1" : "int 0");
        // No sound for the drop; sound 9 for a pick-up.
        EXPECT_EQ(Sounds(), c.itemInReach ? std::vector<std::string>{"play 9"} : std::vector<std::string>{});
        // Untouched by the held action.
        EXPECT_EQ(ShowGlobal(pg::kItemPickedUp), "int 7");
        EXPECT_EQ(ShowVar(p, pv::kDropsNoWeapon), "int 7");
        ASSERT_EQ(world.CountInstances(29), c.drops ? 1 : 0);
        if (c.drops) {
            Self dropped = Instances(29)[0];
            EXPECT_EQ(Var(p, pv::kCreatedInstance).ToInstance(), dropped);
            // 8 pixels off the facing (facing + 90: up the screen).
            EXPECT_NEAR(X(dropped), 200, 1e-9);
            EXPECT_NEAR(Y(dropped), 192, 1e-9);
            EXPECT_EQ(ShowVar(dropped, vrt::kVarImageIndex), c.frame);
            // facing + 70 + random(40) and random(2) + 1, the draws at 0.25.
            EXPECT_DOUBLE_EQ(Var(dropped, vrt::kVarDirection).ToReal(), 80);
            EXPECT_EQ(ShowVar(dropped, vrt::kVarSpeed), "real 1.5");
            EXPECT_EQ(ShowVar(dropped, pv::kAmmo), "int 6");
        }
        for (int object : {7, 29})
            for (Self s : Instances(object)) Destroy(s);
        world.CountInstances(7);
    }
}

// ------------------------------------------- indices read from instances

TEST_F(RightButton, AnIndexThatNamesNoEntryWritesNothing) {
    // Counting starts from an empty log, so each warning counted below was written by this test.
    world.ClearLog();
    auto warned = [&](const std::string& what) {
        int n = 0;
        for (const std::string& line : world.LogLines()) n += line.find(what) != std::string::npos ? 1 : 0;
        return n;
    };
    // The entries set in a tally (its achievement test and the pick-ups'
    // create handlers read it, which grows it).
    auto entriesSet = [&](int tally, uint32_t count) {
        // Counts the entries that hold 1 and not the array's length, since reading an entry can
        // make the array longer without setting anything.
        int n = 0;
        for (uint32_t i = 0; i < count; ++i) n += world.ShowGlobalElement(tally, i) == "int 1" ? 1 : 0;
        return n;
    };
    // A throwable whose variant is no whole number counts by its integer part
    // (-0.5 and 0.5 both as variant 0), as every array index is taken.
    for (const char* variant : {"0.5", "-0.5"}) {
        SCOPED_TRACE(variant);
        Tmp none = Undefined();
        Set(Global(pg::kThrownItemsUsed), none);
        Hold(162);
        // Written as text because the variant has to be a real here, which SetInt could not store.
        ASSERT_TRUE(world.SetVariable("p", pv::kHeldItemVariant, variant));
        Released();
        EXPECT_EQ(world.CountInstances(63), 1);
        EXPECT_EQ(world.ShowGlobalElement(pg::kThrownItemsUsed, 0), "int 1");
        // Together with the check above this shows that entry 0 is the one set: a variant of 0.5
        // must not mark entry 1 as well.
        EXPECT_EQ(entriesSet(pg::kThrownItemsUsed, 7), 1);
        for (Self s : Instances(63)) Destroy(s);
        world.CountInstances(63);
    }
    // Both fractions name a valid entry once cut to whole numbers, so neither throw may be
    // reported as uncounted.
    EXPECT_EQ(warned("no throw counted"), 0);
    // A mask pick-up whose frame names no mask: collected, listed, no flag.
    Tmp none = Undefined();
    Set(Global(pg::kUnlockedMasks), none);
    Hold(1);
    Self mask = Mask(0, 190, 200);
    // Frame -1 has no entry in the array of flags. The mask must still leave the room and raise
    // the level's count; what is skipped is the flag, with one warning in the log.
    SetInt(Var(mask, vrt::kVarImageIndex), -1);
    Released();
    EXPECT_EQ(world.CountInstances(813), 0);
    EXPECT_EQ(ShowGlobal(pg::kLevelFoundMaskCount), "int 1");
    EXPECT_EQ(entriesSet(pg::kUnlockedMasks, 27), 0);
    EXPECT_EQ(warned("no mask marked collected"), 1);
    // A letter whose index names no letter: collected, no flag.
    Tmp noLetters = Undefined();
    Set(Global(pg::kFoundLetters), noLetters);
    // The negative index is treated as the mask's was: the letter is removed and the collected
    // flag set, but no entry is written and one warning is logged.
    Letter(-2, 204, 204);
    Released();
    EXPECT_EQ(world.CountInstances(638), 0);
    EXPECT_EQ(ShowGlobal(pg::kLetterCollected), "int 1");
    EXPECT_EQ(entriesSet(pg::kFoundLetters, 16), 0);
    EXPECT_EQ(warned("no letter marked found"), 1);
}

// ------------------------------------------------------------ sound value

TEST(SoundValueFromIndex, HoldsTheSoundOfThatIndex) {
    TestWorld world;
    ASSERT_TRUE(world.EnterRoom(12));
    // The recording sound service is needed for its list of calls and its set of loaded sounds;
    // with another service installed the test stops here.
    auto* sound = dynamic_cast<vrtkit::RecordingSound*>(&vrt::Sound());
    ASSERT_NE(sound, nullptr);
    sound->loaded.insert(17);
    // Just 17 is marked as loaded, so indices 0 and 40 show that a value can be made for a sound
    // that is not loaded.
    for (int32_t index : {17, 0, 40}) {
        Tmp value = MakeSoundValueFromIndex(index);
        ASSERT_EQ(value->GetType(), vrt::kSound) << index;
        ASSERT_NE(value->GetSound(), nullptr);
        EXPECT_EQ(value->GetSound()->Get(), index);
    }
    // Two values of one index are two values of the same sound.
    Tmp first = MakeSoundValueFromIndex(17);
    Tmp second = MakeSoundValueFromIndex(17);
    // Separate value objects, so neither shares its storage with the other. That they still mean
    // one sound is shown below by playing the second.
    EXPECT_NE(first.handle().value, second.handle().value);
    const size_t before = sound->calls.size();
    vrt::Builtin_sound_play(second->GetSound());
    ASSERT_EQ(sound->calls.size(), before + 1);
    EXPECT_EQ(sound->calls.back(), "play 17");
}

// ------------------------------------------------- the mouse over frames

TEST(RightButtonScenario, ClickThenHold) {
    // The tests above call the scripts directly; this one runs a whole scenario through the
    // simulator and compares the trace it leaves.
    vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "right-button");
}

}  // namespace
}  // namespace player_actions
