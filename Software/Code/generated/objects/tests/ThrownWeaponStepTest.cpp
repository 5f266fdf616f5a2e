// The thrown weapon (object 29): the spin, the landing into a lying item
// (object 7), and the strike phase over object 6's family: the knock-down
// rule (downed actor, the weapon sent back, the bonus once per bit, the
// falling weapon), the no-drop sprites, the lucky hit on frame 5, and a walk
// that meets several actors. The thrown item (object 63): its landing frame
// and its strikes by kind (blunt hit, knock-back, hit combo, bonus hit).
#include "ObjectsZeroWorld.h"

#include <algorithm>

#include "vgame/Scripts.h"

namespace vgame::handlers {
// The tests call the step handlers directly with the weapon or item as both self and other, so a
// step runs exactly when a test asks for it, not as part of a frame.
void Object29_Step(Self self, Self other);
void Object63_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Builds the scene by hand: a weapon flying right and actors a few pixels from it, then one direct
// step. Positions, frames and slots are written after creation, so they override whatever a create
// event put there.
class ThrownWeaponStep : public ObjectsZeroWorld {
protected:
    ThrownWeaponStep() = default;
    // Takes pairs of child object and parent object. They go in through the constructor because
    // SetUp runs only after it, so a derived fixture can change the family before the world is
    // prepared.
    explicit ThrownWeaponStep(const std::vector<std::pair<int, int>>& parents) : ObjectsZeroWorld(parents) {}
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ItemsKeepTheirFrame();
        ASSERT_TRUE(world.SetObjectSprite(7, 1504));
        SetInt(Global(48), 1);
        // Global 655 holds the bonus bit a struck actor receives in slot 92. With 4 here, an actor
        // already holding 4 | 1 = 5 brings no bonus, while one holding only 1 does.
        SetInt(Global(655), 4);
        SetInt(Global(58), 0);
        // The tests compare these globals with absolute values, such as 300 in global 105 after
        // one bonus, so they must start from 0.
        for (int slot : {105, 578, 576, 76, 70}) SetInt(Global(slot), 0);
    }
    // A thrown instance of `object` heading right at `speed`, showing
    // `frame`, spin sign 1 at angle 0, with the pool flag `pool`.
    Self Thrown(int object, double x, double y, double speed, int frame, int pool) {
        // Sprite 1504 stays as the mask until a step resets it to sprite 101; the combo test
        // relies on that difference to tell whether the step ran to its end.
        Self w = Make("w" + std::to_string(++made), object, x, y, 1504);
        SetReal(Var(w, vrt::kVarSpeed), speed);
        SetInt(Var(w, vrt::kVarDirection), 0);
        SetInt(Var(w, vrt::kVarImageIndex), frame);
        SetInt(Var(w, 126), 1);
        SetInt(Var(w, 30), 0);
        SetInt(Var(w, 281), pool);
        return w;
    }
    // The default frame is 3 because frame 5 brings in the lucky draw, which would make the
    // outcome depend on chance. Slot 20 starts at 0, so a 1 found there marks a weapon that was
    // knocked loose.
    Self Weapon(double x, double y, double speed, int frame = 3) {
        Self w = Thrown(29, x, y, speed, frame, 0);
        SetInt(Var(w, 20), 0);
        return w;
    }
    // The values are chosen to be recognised later: slot 49's 7 turns up on the fallen weapon, and
    // direction 90 gives that weapon 90 - 70 + 20 = 40 at a draw of 0.5. Slot 92 starts without
    // bits, so the first knock-down can score.
    Self Actor(double x, double y, int sprite = 1) {
        Self a = Make("a" + std::to_string(++made), 6, x, y, sprite);
        SetInt(Var(a, 92), 0);
        SetInt(Var(a, 49), 7);
        SetInt(Var(a, vrt::kVarDirection), 90);
        return a;
    }
    // Looks for the same handle among the live instances of its object. The object index is read
    // from the handle itself, also after the instance has been destroyed.
    bool Alive(Self s) {
        for (Self o : Of(s->GetObjectIndex())) if (o == s) return true;
        return false;
    }
    // An actor of `object` just ahead of a weapon at speed 10, its variable
    // `slot` := `value`, after the weapon's step.
    Self StruckActor(int object, int slot, int value) {
        // Uses Make rather than Actor, so apart from `slot` the new actor keeps what its own
        // creation gave it. The returned actor may already be gone; callers check that with Alive.
        Self w = Weapon(300, 300, 10);
        Self a = Make("struck" + std::to_string(++made), object, 305, 300);
        SetInt(Var(a, slot), value);
        Object29_Step(w, w);
        return a;
    }
    // Fallen weapons are object 29 like the thrown one, so only the handle tells them apart. For a
    // thrown item, which is object 63, `except` filters nothing out.
    std::vector<Self> NewWeapons(Self except) {
        std::vector<Self> out;
        for (Self s : All(Object<29>())) if (s != except) out.push_back(s);
        return out;
    }
    // One counter serves weapons and actors alike, so names stay unique within a test even when a
    // loop creates them again.
    int made = 0;
};

TEST_F(ThrownWeaponStep, SpinsAndLandsAsALyingItem) {
    Self w = Weapon(100, 100, 2);
    // A negative sign makes the result distinguishable from the default: 2 x 5 x -1 = -10.
    SetInt(Var(w, 126), -1);
    Object29_Step(w, w);
    EXPECT_EQ(Var(w, 30).ToReal(), -10) << "speed x 5 x the spin sign";
    EXPECT_EQ(Show(w, vrt::kVarMaskIndex), "sprite 101");
    EXPECT_TRUE(Alive(w));

    // Speed 0 makes the step land the weapon. Angle 77, frame 12, scale -1 and slot 49's 5 all
    // differ, so a mixed-up copy into the lying item would show.
    Self landing = Weapon(200, 150, 0, 12);
    SetInt(Var(landing, 30), 77);
    SetInt(Var(landing, 84), -1);
    SetInt(Var(landing, 49), 5);
    Object29_Step(landing, landing);
    EXPECT_FALSE(Alive(landing));
    const std::vector<Self> items = All(Object<7>());
    ASSERT_EQ(items.size(), 1u);
    // Slot 42 of the landed weapon points to the item that replaced it, and is read here after the
    // weapon is gone.
    EXPECT_EQ(Var(landing, 42).ToInstance(), items[0]);
    EXPECT_EQ(X(items[0]), 200);
    EXPECT_EQ(Var(items[0], vrt::kVarImageAngle).ToReal(), 77);
    EXPECT_EQ(Var(items[0], vrt::kVarImageIndex).ToReal(), 12);
    EXPECT_EQ(Var(items[0], vrt::kVarImageYScale).ToReal(), -1);
    EXPECT_EQ(Var(items[0], 49).ToReal(), 5);
}

TEST_F(ThrownWeaponStep, KnockDownScoresTheBonusAndDropsTheActorsWeapon) {
    // Queued before the creates, so their draws come from it too; as all values are 0.5, it
    // doesn't matter how many they use up.
    world.QueueRandom(std::vector<double>(500, 0.5));
    Self w = Weapon(300, 300, 10);
    Self a = Actor(305, 300);
    Object29_Step(w, w);
    EXPECT_EQ(Global(42).ToReal(), w->GetId());
    EXPECT_FALSE(Alive(a));
    EXPECT_EQ(Played(12), 1);
    EXPECT_EQ(world.ShowGlobal(70), "int 3");
    const std::vector<Self> downed = All(Object<22>());
    ASSERT_EQ(downed.size(), 1u);
    Self d = downed[0];
    EXPECT_EQ(Show(d, 119), "object 6");
    EXPECT_EQ(Var(d, vrt::kVarDirection).ToReal(), 0) << "the weapon's direction - 10 + random(20)";
    EXPECT_EQ(Var(d, 30).ToReal(), 0);
    // A quarter of the weapon's speed, 10 x 0.25, taken before the weapon is sent back at 10 x
    // -0.8 = -8.
    EXPECT_EQ(Var(d, vrt::kVarSpeed).ToReal(), 2.5);
    EXPECT_EQ(Var(w, vrt::kVarSpeed).ToReal(), -8);
    EXPECT_EQ(Var(d, 92).ToReal(), 4) << "the bonus bit of global 655";
    const std::vector<Self> popups = All(Object<24>());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Show(popups[0], 83), "string \"+300T1474\"");
    EXPECT_EQ(world.ShowGlobal(105), "int 300");
    const std::vector<Self> fallen = NewWeapons(w);
    ASSERT_EQ(fallen.size(), 1u);
    Self n = fallen[0];
    EXPECT_EQ(Var(n, vrt::kVarDirection).ToReal(), 40) << "the actor's direction - 70 + random(40)";
    EXPECT_EQ(Var(n, vrt::kVarSpeed).ToReal(), 3);
    EXPECT_EQ(Show(n, 20), "int 1");
    EXPECT_EQ(Var(n, 49).ToReal(), 7);
    // The fallen weapon's frame must match what the script returns for the actor's sprite 1, so
    // the expectation is computed, not written as a number. Undefined stands in when the sprite
    // has no handle.
    Tmp sprite = Sprite<1>().handle().value != nullptr ? Share(Sprite<1>().handle()) : Undefined();
    Tmp code = CallScript(scripts::GetItemCodeForSprite, a, w, sprite);
    EXPECT_EQ(Var(n, vrt::kVarImageIndex).ToReal(), code->ToReal());
    EXPECT_EQ(Show(w, vrt::kVarMaskIndex), "sprite 101");
    // The next step: the weapon lands.
    Object29_Step(w, w);
    // Nothing moves the weapon between the two calls, so its speed is still -8: a backward speed
    // lands it just as 0 does.
    EXPECT_FALSE(Alive(w));
}

// With the instance pool full the knock-down makes nothing, yet the downed
// actor's turn and the fallen weapon's direction and speed are drawn (3
// draws), and the bonus is scored: the missing downed actor holds no bit.
TEST_F(ThrownWeaponStep, AtTheInstanceLimitTheKnockDownStillDrawsAndScoresTheBonus) {
    Self w = Weapon(300, 300, 10);
    Self a = Actor(305, 300);
    // Weapon and actor have to exist before the pool is filled. The assertion makes sure that
    // filling really added something, as otherwise the limit would not be tested.
    ASSERT_GT(world.FillInstancePool(), 0);
    // Scripted only after the creates, so Taken counts the draws of the step alone.
    ScriptedRandom draws(std::vector<double>(20, 0.5));
    Object29_Step(w, w);
    EXPECT_EQ(draws.Taken(), 3);
    EXPECT_EQ(world.ShowGlobal(105), "int 300");
    EXPECT_EQ(Var(w, vrt::kVarSpeed).ToReal(), -8);
    EXPECT_FALSE(Alive(a));
    world.FreeInstancePool();
    // The score went up although no popup 24 could be made, so the bonus doesn't depend on its
    // popup.
    EXPECT_EQ(Count(Object<22>()) + Count(Object<24>()), 0);
}

TEST_F(ThrownWeaponStep, NoDropSpritesAndTheBonusOncePerBit) {
    world.QueueRandom(std::vector<double>(1000, 0.5));
    struct Case {
        const char* name;
        int sprite, bits;
        bool bonus, drop;
    };
    const std::vector<Case> cases = {
        {"sprite 34: downed without bonus or weapon", 34, 0, false, false},
        {"sprite 627 neither", 627, 0, false, false},
        {"the bit already held: no bonus, the weapon still falls", 1, 4 | 1, false, true},
        {"another bit held: the bonus", 1, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt(Global(105), 0);
        Self w = Weapon(300, 300, 10);
        Self a = Actor(305, 300, c.sprite);
        // Must follow Actor, which sets slot 92 to 0.
        SetInt(Var(a, 92), c.bits);
        Object29_Step(w, w);
        EXPECT_FALSE(Alive(a));
        EXPECT_EQ(All(Object<22>()).size(), 1u);
        EXPECT_EQ(Count(Object<24>()), c.bonus ? 1 : 0);
        EXPECT_EQ(world.ShowGlobal(105), c.bonus ? "int 300" : "int 0");
        EXPECT_EQ(NewWeapons(w).size(), c.drop ? 1u : 0u);
        // Slot 96 is the reverse of the drop: 1 when the actor leaves no weapon. It is read from
        // the actor after its removal.
        EXPECT_EQ(Show(a, 96), c.drop ? "int 0" : "int 1");
        // The thrown weapon survives its single step, so it is destroyed along with the rest;
        // otherwise the counts of the next case would include leftovers.
        for (int object : {22, 24, 29, 7}) for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

TEST_F(ThrownWeaponStep, LuckyHitOnFrameFiveBelowThreePointFive) {
    for (double fraction : {0.69, 0.71}) {  // random(5) 3.45 rounds to 3: lucky; 3.55 to 4: not
        SCOPED_TRACE(fraction);
        Self w = Weapon(300, 300, 10, 5);
        Self a = Actor(305, 300);
        // The limit lies at 0.7, since 0.7 x 5 = 3.5. Later draws are not pinned, so the checks
        // below avoid values that depend on them.
        world.QueueRandom({fraction});  // only the lucky draw is pinned (after the creates' draws)
        Object29_Step(w, w);
        const bool lucky = fraction < 0.7;
        EXPECT_EQ(Count(Object<22>()), lucky ? 0 : 1);
        EXPECT_EQ(Var(w, vrt::kVarSpeed).ToReal(), lucky ? 10 : -8) << "a lucky hit leaves the weapon's speed";
        for (int object : {22, 24, 29, 7, 6, 12}) for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
        (void)a;
    }
}

TEST_F(ThrownWeaponStep, AWalkOverTwoActorsSeesTheWeaponComeBack) {
    world.QueueRandom(std::vector<double>(1000, 0.5));
    Self w = Weapon(300, 300, 10);
    Self first = Actor(305, 300);
    // Five pixels behind the weapon, yet still touching it, so one step meets both actors. The one
    // made first is visited first.
    Self second = Actor(295, 300);
    Object29_Step(w, w);
    // The second knock-down sees the weapon at -8: it goes back at 6.4 and
    // the second downed actor slides at -2.
    EXPECT_FALSE(Alive(first));
    EXPECT_FALSE(Alive(second));
    const std::vector<Self> downed = All(Object<22>());
    ASSERT_EQ(downed.size(), 2u);
    EXPECT_EQ(Var(downed[0], vrt::kVarSpeed).ToReal(), 2.5);
    // -8 x 0.25: the second actor is struck by the weapon as the first knock-down left it.
    EXPECT_EQ(Var(downed[1], vrt::kVarSpeed).ToReal(), -2);
    // -8 x -0.8 has no exact binary form, hence the tolerance; 2.5 and -2 are exact.
    EXPECT_NEAR(Var(w, vrt::kVarSpeed).ToReal(), 6.4, 1e-9);
    EXPECT_EQ(Count(Object<24>()), 2) << "each downed actor carries its own bits";
    // The new weapons are not visited by the walk that made them.
    EXPECT_EQ(NewWeapons(w).size(), 2u);
}

// Actors of objects 41 and 826 are shielded from the weapon: marked in
// variable 87 and left standing.
TEST_F(ThrownWeaponStep, AShieldedActorIsMarkedAndLeftStanding) {
    world.QueueRandom(std::vector<double>(500, 0.5));
    for (int object : {41, 826}) {
        SCOPED_TRACE(object);
        // Slot 87 is set to 0 beforehand, so the 1 expected below can only come from the step.
        Self a = StruckActor(object, 87, 0);
        EXPECT_TRUE(Alive(a));
        EXPECT_EQ(Show(a, 87), "int 1");
        EXPECT_EQ(Count(Object<22>()), 0);
        for (int o : {29, object}) for (Self s : Of(o)) Destroy(s);
        world.Frames(1);
    }
}

// With object 347's family under object 6 (a parent the object data may
// give), a knocked-down actor of that family lies as sprite 628; another
// actor does not.
class ThrownWeaponOnFamily347 : public ThrownWeaponStep {
protected:
    // Child first, then parent: object 347 is placed under object 6, which is how the strike
    // reaches object 346.
    ThrownWeaponOnFamily347() : ThrownWeaponStep({{347, 6}}) {}
};

TEST_F(ThrownWeaponOnFamily347, TheDownedActorOfTheFamilyShowsSprite628) {
    world.QueueRandom(std::vector<double>(1000, 0.5));
    for (int object : {346, 6}) {
        SCOPED_TRACE(object);
        Self a = StruckActor(object, 92, 0);
        EXPECT_FALSE(Alive(a));
        const std::vector<Self> downed = All(Object<22>());
        ASSERT_EQ(downed.size(), 1u);
        // Compares two truth values, so it checks both directions: sprite 628 for object 346, and
        // anything but 628 for object 6.
        EXPECT_EQ(Show(downed[0], vrt::kVarSpriteIndex) == "sprite 628", object == 346);
        for (int o : {22, 24, 29, 7}) for (Self s : Of(o)) Destroy(s);
        world.Frames(1);
    }
}

class ThrownItemStep : public ThrownWeaponStep {
protected:
    Self Item(double x, double y, int kind, double speed = 10) {
        // The kind travels as the image index, so frame and kind are the same number while the
        // item flies. The pool flag is on for all items made here, and slot 167, the combo count,
        // starts at 0.
        Self w = Thrown(63, x, y, speed, kind, 1);
        SetInt(Var(w, 167), 0);
        return w;
    }
    void ClearAll() {
        for (int object : {6, 7, 12, 13, 22, 24, 29, 63}) for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
};

// Kind 4 lands as frame 27 + 4 = 31, whereas the weapon keeps its own frame.
TEST_F(ThrownItemStep, LandsShowingFrame27PlusItsKind) {
    Self w = Item(100, 100, 4, 0);
    Object63_Step(w, w);
    const std::vector<Self> items = All(Object<7>());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Var(items[0], vrt::kVarImageIndex).ToReal(), 31);
}

TEST_F(ThrownItemStep, HitComboMessagesAndAchievements) {
    FreshMessages();
    Self w = Item(300, 300, 3);
    // The lists are cumulative, as messages are not cleared between hits. Hits two to four each
    // bring a new text; the fifth repeats T1567, so the series stops there.
    const std::vector<std::string> expected[] = {
        {"string \"T1523\""},
        {"string \"T1523\"", "string \"T1565\""},
        {"string \"T1523\"", "string \"T1565\"", "string \"T1566\""},
        {"string \"T1523\"", "string \"T1565\"", "string \"T1566\"", "string \"T1567\""},
        {"string \"T1523\"", "string \"T1565\"", "string \"T1566\"", "string \"T1567\"", "string \"T1567\""},
    };
    for (int hit = 0; hit < 5; ++hit) {
        SCOPED_TRACE(hit + 1);
        // Fresh actors for each hit, but the same item throughout, because the combo count lives
        // in its slot 167. Two actors touch it, yet the count rises by one per step.
        Self a = Actor(305, 300);
        Self b = Actor(295, 300);  // touched too, but a combo hit ends the step
        SetReal(Var(w, vrt::kVarSpeed), 10);
        Object63_Step(w, w);
        EXPECT_EQ(Show(w, 167), "int " + std::to_string(hit + 1));
        EXPECT_EQ(Messages(), expected[hit]);
        EXPECT_EQ(world.ShowGlobal(70), "int 6");
        EXPECT_EQ(Show(w, vrt::kVarMaskIndex), "sprite 1504") << "the ending strike skips the mask reset";
        for (Self s : {a, b}) Destroy(s);
    }
    Destroy(w);
    world.Frames(1);
    auto unlocks = [&](const std::string& key) {
        // The trace is not cleared during the five hits, so these are totals over the whole combo.
        return std::count(world.Trace().begin(), world.Trace().end(), "achievement unlock " + key);
    };
    EXPECT_EQ(unlocks("ACH_TWO_BIRDS_WITH_ONE_STONE"), 1);
    EXPECT_EQ(unlocks("ACH_PLAIN_LUCK"), 3);
    EXPECT_EQ(unlocks("ACH_PLAYING_POOL"), 5) << "kind 3 with the pool flag";
}

TEST_F(ThrownItemStep, RatingByKind) {
    struct Case {
        int kind, before, after;
        const char* pool;  // whether ACH_PLAYING_POOL was unlocked
    };
    // Global 583 moves by 5 either way: kind 0 raises 15 to 20, kinds 3 and 5 lower it to 10. At
    // 25, kind 3 leaves it alone but still unlocks the achievement, so the two effects are
    // separate.
    const std::vector<Case> cases = {{3, 15, 10, "yes"}, {3, 25, 25, "yes"}, {0, 15, 20, "no"}, {5, 15, 10, "no"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.before));
        FreshMessages();
        SetInt(Global(583), c.before);
        Self w = Item(300, 300, c.kind);
        Actor(305, 300);
        // Cleared after the creates, so that the search below doesn't find entries from an earlier
        // case.
        world.ClearTrace();
        Object63_Step(w, w);
        EXPECT_EQ(world.ShowGlobal(583), "int " + std::to_string(c.after));
        ClearAll();
        const bool pool = std::count(world.Trace().begin(), world.Trace().end(), "achievement unlock ACH_PLAYING_POOL") > 0;
        EXPECT_EQ(pool ? "yes" : "no", std::string(c.pool));
    }
}

TEST_F(ThrownItemStep, KnockBackTurnsTheItemAndKnocksDown) {
    Self w = Item(300, 300, 1);
    Actor(305, 300);
    world.QueueRandom(std::vector<double>(500, 0.5));
    Object63_Step(w, w);
    // direction 0 + 160 + 20; speed 10 x 0.3 x -0.8.
    EXPECT_EQ(Var(w, vrt::kVarDirection).ToReal(), 180);
    // The knock-back first cuts the speed to 10 x 0.3 = 3, then the knock-down reverses it by the
    // same -0.8 as for the weapon.
    EXPECT_NEAR(Var(w, vrt::kVarSpeed).ToReal(), -2.4, 1e-9);
    EXPECT_EQ(Count(Object<22>()), 1);
    EXPECT_EQ(world.ShowGlobal(70), "int 5");
    const std::vector<Self> popups = All(Object<24>());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Show(popups[0], 83), "string \"+500T1474\"");
    // Passes as well when no weapon fell; it only rules out slot 20 being 1 on one that did.
    for (Self n : NewWeapons(w)) EXPECT_NE(Show(n, 20), "int 1") << "the knocked-loose flag is the weapon's only";
}

TEST_F(ThrownItemStep, BonusHitScoresEachActorOnceAndGoesOn) {
    FreshMessages();
    // Bonus hits take their bit from global 686, not from 655, so 16 here can't be confused with
    // the weapon's 4.
    SetInt(Global(686), 16);
    SetInt(Global(583), 0);
    Self w = Item(300, 300, 6);
    SetInt(Var(w, vrt::kVarImageAngle), 30);
    Self a = Actor(305, 300);
    Self b = Actor(295, 300);
    // Sprite 34 shields the actor from this kind: it is marked in slot 87 and gets neither bit nor
    // score. The weapon, by contrast, knocks such an actor down without a bonus.
    Self shielded = Actor(300, 305, 34);
    Object63_Step(w, w);
    EXPECT_EQ(Count(Object<24>()), 2) << "both touching actors";
    // Two hits at 500 each.
    EXPECT_EQ(world.ShowGlobal(105), "int 1000");
    EXPECT_EQ(Var(a, 92).ToReal(), 16);
    EXPECT_EQ(Var(b, 92).ToReal(), 16);
    EXPECT_EQ(Show(shielded, 87), "int 1");
    EXPECT_EQ(Var(shielded, 92).ToReal(), 0);
    const std::vector<Self> pieces = All(Object<13>());
    ASSERT_EQ(pieces.size(), 2u);
    // The piece faces back from the item: 30 - 180 = -150.
    EXPECT_EQ(Var(pieces[0], vrt::kVarImageAngle).ToReal(), -150);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"string \"T1524\"", "string \"T1524\""}));
    EXPECT_EQ(world.ShowGlobal(583), "int 32");
    // Unlike a combo hit, a bonus hit doesn't end the step, so the second actor is reached and the
    // mask is reset.
    EXPECT_EQ(Show(w, vrt::kVarMaskIndex), "sprite 101");
    // Again: the bits are held, nothing more, not even the bonus's own
    // follow-up (the piece, the message).
    Object63_Step(w, w);
    EXPECT_EQ(Count(Object<24>()), 2);
    EXPECT_EQ(world.ShowGlobal(105), "int 1000");
    EXPECT_EQ(Count(Object<13>()), 2);
    EXPECT_EQ(Messages().size(), 2u);
}

// Kind 7 has no strike of its own: the actor stays up and the speed stays 10, but the step still
// runs through to the mask reset.
TEST_F(ThrownItemStep, OtherKindsTouchWithoutEffect) {
    Self w = Item(300, 300, 7);
    Self a = Actor(305, 300);
    Object63_Step(w, w);
    EXPECT_TRUE(Alive(a));
    EXPECT_EQ(Count(Object<22>()), 0);
    EXPECT_EQ(Show(w, vrt::kVarMaskIndex), "sprite 101");
    EXPECT_EQ(Var(w, vrt::kVarSpeed).ToReal(), 10);
}

}  // namespace
}  // namespace vgame_test
