// The player's defeat by an attack and the takedown of the enemy in front:
// what each leaves behind (bodies, sprays, pieces, downed figures, dropped
// weapons), the sounds, and the space key's result code.
#include "../../../objects/tests/ObjectsZeroWorld.h"
#include "../../../objects/tests/ScenarioTraces.h"

#include <cmath>
#include <numbers>

#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"

namespace player_actions {
namespace {

using namespace vgame;
using vgame_test::Of;

// An angle brought into [0, 360).
double Turned(double a) { return std::fmod(std::fmod(a, 360) + 360, 360); }

class DefeatWorld : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ItemsKeepTheirFrame();
        soundsSeen = world.SoundCalls().size();
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    std::string Sprite(Self s) { return Show(s, vrt::kVarSpriteIndex); }
    // The sounds played since the last look.
    std::vector<std::string> Sounds() {
        const auto& calls = world.SoundCalls();
        std::vector<std::string> played(calls.begin() + static_cast<long>(soundsSeen), calls.end());
        soundsSeen = calls.size();
        return played;
    }
    // Every instance the scripts make or end, destroyed and flushed.
    void Clear() {
        for (int o : {44, 6, 13, 15, 22, 26, 29, 37, 211, 591})
            for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
        Sounds();
    }
    size_t soundsSeen = 0;
};

// ------------------------------------------------------------------ defeat

class Defeat : public DefeatWorld {
protected:
    // The attacker, named in global 42, 100 pixels left of the players' row.
    Self Attacker(int sprite) {
        attacker = Make("a", 37, 100, 200, sprite);
        Set(Global(42), Var(attacker, vrt::kVarId));
        return attacker;
    }
    Self Player(const std::string& name, int object, double x, double y, int sprite) {
        Self p = Make(name, object, x, y, sprite);
        SetInt(Var(p, player_var::kAmmo), 9);
        return p;
    }
    // The defeat with every draw at `fraction` of its bound; the destroys
    // are left unflushed, so the players stay readable.
    void Run(double fraction = 0.5) {
        ScriptedRandom draws(std::vector<double>(2000, fraction));
        scripts::DefeatPlayer(attacker, attacker, Args());
    }
    Self attacker = nullptr;
};

TEST_F(Defeat, TheAttackersSpriteDecidesSprayBodyFrameAndSounds) {
    ASSERT_TRUE(world.DefineSprite(1503, 16, 16, 1));
    ASSERT_TRUE(world.SetObjectSprite(26, 1503));
    // At draws of half their bound: the second spray pass makes 4 pieces,
    // choose(278, 278, 280) gives 278, choose(7, 8) gives 8; the frame is
    // floor(5.5) + 4 or floor(1.5) + 2.
    struct Case {
        int attacker;
        bool spray;
        const char* body;
        std::vector<std::string> sounds;
        int frame;
        double imageSpeed;
    } cases[] = {
        {117, true, "sprite 278", {"play 6"}, 9, 0},
        {546, true, "sprite 278", {"play 6"}, 9, 0},
        {18, true, "sprite 278", {"play 6"}, 3, 0},
        {649, true, "sprite 278", {"play 6"}, 3, 0},
        {115, true, "sprite 279", {"play 8"}, 3, 0},
        {378, true, "sprite 279", {"play 8"}, 3, 0},
        {340, true, "sprite 278", {"play 6", "play 17"}, 9, 0},
        {1433, true, "sprite 278", {"play 6", "play 17"}, 9, 0},
        {719, false, "sprite 722", {}, 3, 0.25},
        {64, true, "sprite 1503", {}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attacker);
        Attacker(c.attacker);
        Player("p", 0, 200, 200, 1);
        Run();
        EXPECT_EQ(world.CountInstances(15), c.spray ? 8 + 4 : 0);
        EXPECT_EQ(world.CountInstances(13), c.spray ? 4 : 0);
        ASSERT_EQ(Of(26).size(), 1u);
        Self body = Of(26)[0];
        EXPECT_EQ(Sprite(body), c.body);
        EXPECT_DOUBLE_EQ(N(body, vrt::kVarImageIndex), c.frame);
        if (c.imageSpeed > 0) {
            EXPECT_DOUBLE_EQ(N(body, vrt::kVarImageSpeed), 0.25);
        }
        // Moving off along the blow (the attacker is straight to the left).
        EXPECT_DOUBLE_EQ(Turned(N(body, vrt::kVarDirection)), 0);
        EXPECT_DOUBLE_EQ(N(body, vrt::kVarSpeed), 2);
        EXPECT_DOUBLE_EQ(Turned(N(body, vrt::kVarImageAngle)), 0);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(world.ShowGlobal(player_global::kScreenShake), "int 10");
        Clear();
    }
}

TEST_F(Defeat, DrawsSpreadTheFallenSpriteFrameAndSecondSprayPass) {
    // choose over (278, 278, 280): 278 for draws below two thirds. The
    // second pass goes on while the pieces made are below 2 + random(3):
    // 2 at draws of 0, never more than 5.
    struct Case {
        double fraction;
        const char* body;
        int secondPass, frame;
    } cases[] = {
        {0.0, "sprite 278", 2, 4},
        {0.5, "sprite 278", 4, 9},
        {0.66, "sprite 278", 4, 11},
        {0.67, "sprite 280", 5, 11},
        {0.7, "sprite 280", 5, 11},
        {0.99, "sprite 280", 5, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        Attacker(117);
        Player("p", 0, 200, 200, 1);
        Run(c.fraction);
        EXPECT_EQ(world.CountInstances(15), 8 + c.secondPass);
        EXPECT_EQ(world.CountInstances(13), 4);
        ASSERT_EQ(Of(26).size(), 1u);
        EXPECT_EQ(Sprite(Of(26)[0]), c.body);
        EXPECT_DOUBLE_EQ(N(Of(26)[0], vrt::kVarImageIndex), c.frame);
        EXPECT_DOUBLE_EQ(N(Of(26)[0], vrt::kVarSpeed), c.fraction + 1.5);
        Clear();
    }
}

TEST_F(Defeat, TheSecondSprayPassDrawsItsTestBeforeEveryPiece) {
    // Each piece of the first two passes takes five draws: its y, its x, the
    // one of its own create event, its scale and its speed. The second
    // pass's third test (after two pieces) draws 0 and ends it: 2 < 2 + 0.
    std::vector<double> fractions(40, 0.5);  // the first pass
    for (int test = 0; test < 2; ++test) {
        fractions.push_back(0.5);            // the count test
        fractions.insert(fractions.end(), 5, 0.5);
    }
    fractions.push_back(0.0);
    fractions.resize(400, 0.5);
    Attacker(117);
    Player("p", 0, 200, 200, 1);
    ScriptedRandom draws(fractions);
    scripts::DefeatPlayer(attacker, attacker, Args());
    EXPECT_EQ(world.CountInstances(15), 8 + 2);
}

TEST_F(Defeat, ThePlayerFormDecidesTheSwapThePieceAndTheDrop) {
    // Attacker 117 gives sprite 278 at draws of 0.5 and 280 at 0.7; the
    // weapon sprite 64 has item code 1.
    struct Case {
        int attacker, object, sprite;
        double fraction;
        const char* body;
        int piece211, piece591, weapons;
    } cases[] = {
        {117, 0, 64, 0.5, "sprite 278", 1, 0, 1},
        {117, 589, 64, 0.5, "sprite 1021", 0, 1, 0},  // never a drop
        {117, 610, 64, 0.5, "sprite 1021", 0, 1, 1},
        {117, 656, 1, 0.5, "sprite 1021", 0, 1, 0},
        {117, 609, 64, 0.7, "sprite 1025", 0, 1, 1},
        {115, 611, 64, 0.5, "sprite 1022", 0, 0, 1},
        {719, 609, 64, 0.5, "sprite 722", 0, 0, 1},
        {64, 589, 133, 0.5, "sprite 1", 0, 0, 0},      // the body's own sprite: no piece
        {115, 0, 64, 0.5, "sprite 279", 1, 0, 1},      // no swap for other forms
        {719, 160, 64, 0.5, "sprite 722", 1, 0, 1},
    };
    ASSERT_TRUE(world.SetObjectSprite(26, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " by " + std::to_string(c.attacker));
        Attacker(c.attacker);
        Self p = Player("p", c.object, 200, 200, c.sprite);
        Run(c.fraction);
        EXPECT_EQ(Show(p, player_var::kDropsNoWeapon), c.weapons == 1 ? "int 0" : "int 1");
        ASSERT_EQ(Of(26).size(), 1u);
        EXPECT_EQ(Sprite(Of(26)[0]), c.body);
        EXPECT_EQ(Of(211).size(), static_cast<size_t>(c.piece211));
        ASSERT_EQ(Of(591).size(), static_cast<size_t>(c.piece591));
        for (Self piece : Of(591)) {
            // 24 pixels along the blow, within 40 degrees of it.
            EXPECT_NEAR(N(piece, vrt::kVarX), 224, 1e-9);
            EXPECT_NEAR(N(piece, vrt::kVarY), 200, 1e-9);
            EXPECT_NEAR(Turned(N(piece, vrt::kVarDirection)), 80 * c.fraction - 40, 1e-9);
            EXPECT_DOUBLE_EQ(N(piece, vrt::kVarSpeed), c.fraction + 1.5);
        }
        world.CountInstances(0);
        ASSERT_EQ(world.CountInstances(29), c.weapons);
        for (Self weapon : Of(29)) {
            EXPECT_DOUBLE_EQ(N(weapon, vrt::kVarImageIndex), 1);
            EXPECT_EQ(Show(weapon, player_var::kAmmo), "int 9");
            EXPECT_NEAR(Turned(N(weapon, vrt::kVarDirection)), Turned(50 * c.fraction - 25), 1e-9);
            EXPECT_DOUBLE_EQ(N(weapon, vrt::kVarSpeed), c.fraction + 2);
        }
        EXPECT_EQ(world.CountInstances(44), 0);
        Clear();
    }
}

TEST_F(Defeat, TheFinishingFormLetsItsFigureGo) {
    Attacker(719);
    Self p = Player("p", 160, 200, 200, 64);
    SetInt(Var(p, player_var::kFacingAngle), 90);
    Run();
    ASSERT_EQ(Of(22).size(), 1u);
    Self figure = Of(22)[0];
    // 7 pixels out at the facing - 45, sliding off at the blow - 20, lying so.
    EXPECT_NEAR(N(figure, vrt::kVarX), 200 + 7 * std::cos(std::numbers::pi / 4), 0.01);
    EXPECT_NEAR(N(figure, vrt::kVarY), 200 - 7 * std::sin(std::numbers::pi / 4), 0.01);
    EXPECT_DOUBLE_EQ(Turned(N(figure, vrt::kVarDirection)), 340);
    EXPECT_DOUBLE_EQ(N(figure, vrt::kVarSpeed), 2);
    EXPECT_DOUBLE_EQ(Turned(N(figure, vrt::kVarImageAngle)), 340);
    EXPECT_DOUBLE_EQ(Turned(N(figure, 30)), 340);
    EXPECT_EQ(world.CountInstances(211), 1);
}

TEST_F(Defeat, ThePlayersSpriteDecidesTheDropAndTheFigureLeft) {
    struct Case {
        int sprite;
        int dropsNone;  // drops_no_weapon
        int weapons;    // -1: not looked at
        int figures;
        const char *figureSprite, *getsUpAs;
    } cases[] = {
        {64, 0, 1, 0, "", ""},
        {1, 1, 0, 0, "", ""},
        {133, 1, 0, 0, "", ""},
        {364, 1, 0, 0, "", ""},
        {281, 1, 0, 0, "", ""},
        {596, 1, 0, 0, "", ""},
        {145, 0, -1, 1, nullptr, "object 6"},
        {1102, 0, -1, 1, nullptr, "object 6"},
        {645, 0, -1, 1, "sprite 628", "object 347"},
        {644, 0, -1, 1, "sprite 628", "object 347"},
        {1449, 0, -1, 1, "sprite 628", "object 347"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        Attacker(117);
        Self p = Player("p", 0, 200, 200, c.sprite);
        SetInt(Var(p, vrt::kVarImageAngle), 45);
        Run();
        EXPECT_EQ(Show(p, player_var::kDropsNoWeapon), "int " + std::to_string(c.dropsNone));
        world.CountInstances(0);
        if (c.weapons >= 0) {
            EXPECT_EQ(world.CountInstances(29), c.weapons);
        }
        ASSERT_EQ(world.CountInstances(22), c.figures);
        if (c.figures == 1) {
            Self figure = Of(22)[0];
            EXPECT_DOUBLE_EQ(N(figure, vrt::kVarX), 200);
            EXPECT_DOUBLE_EQ(N(figure, 30), 45);
            EXPECT_EQ(Show(figure, 119), c.getsUpAs);
            if (c.figureSprite != nullptr) {
                EXPECT_EQ(Sprite(figure), c.figureSprite);
            }
        }
        Clear();
    }
}

TEST_F(Defeat, AWeaponWithoutAnItemIsMadeAndGoneAtOnce) {
    Attacker(117);
    Self p = Player("p", 0, 200, 200, 171);  // a sprite without an item code
    Run();
    EXPECT_EQ(Show(p, player_var::kDropsNoWeapon), "int 0");
    // The player's last creation is that weapon: its create event ran (the
    // item's friction), it shows the code of no item and is gone already.
    Self weapon = Var(p, 42).ToInstance();
    ASSERT_NE(weapon, nullptr);
    EXPECT_DOUBLE_EQ(N(weapon, vrt::kVarFriction), 0.1);
    EXPECT_DOUBLE_EQ(N(weapon, vrt::kVarImageIndex), kNoItemCode);
    EXPECT_FALSE(Exists(VarHandle(p, 42)));
    world.CountInstances(0);
    EXPECT_EQ(world.CountInstances(29), 0);
}

TEST_F(Defeat, TheDropTakesTheAmmunitionTheItemCodeSet) {
    // A figure sprite whose item is drawn sets the carrier's ammunition as it
    // answers; the weapon gets the count read after that.
    Attacker(117);
    Self p = Player("p", 0, 200, 200, 345);
    Run(0.0);
    ASSERT_EQ(Of(29).size(), 1u);
    EXPECT_EQ(Show(Of(29)[0], player_var::kAmmo), Show(p, player_var::kAmmo));
    EXPECT_NE(Show(p, player_var::kAmmo), "int 9");
}

TEST_F(Defeat, EveryPlayerInstanceEndsWithItsOwnBlow) {
    Attacker(117);
    Self right = Player("right", 0, 200, 200, 64);
    Self below = Player("below", 0, 100, 300, 137);
    Run();
    EXPECT_DOUBLE_EQ(Turned(N(right, 71)), 0);
    EXPECT_DOUBLE_EQ(Turned(N(below, 71)), 270);
    world.CountInstances(0);
    EXPECT_EQ(world.CountInstances(44), 0);
    EXPECT_EQ(world.CountInstances(37), 1);  // the attacker stays
    EXPECT_EQ(world.CountInstances(15), 2 * 12);
    EXPECT_EQ(world.CountInstances(13), 2 * 4);
    EXPECT_EQ(world.CountInstances(211), 2);
    std::vector<double> directions, codes;
    for (Self body : Of(26)) directions.push_back(Turned(N(body, vrt::kVarDirection)));
    for (Self weapon : Of(29)) codes.push_back(N(weapon, vrt::kVarImageIndex));
    EXPECT_EQ(directions, (std::vector<double>{0, 270}));
    EXPECT_EQ(codes, (std::vector<double>{1, 7}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 6", "play 6"}));
}

TEST_F(Defeat, WithoutAPlayerOnlyTheScreenShakes) {
    Attacker(117);
    SetInt(Global(player_global::kScreenShake), 0);
    Run();
    EXPECT_EQ(world.ShowGlobal(player_global::kScreenShake), "int 10");
    for (int o : {13, 15, 22, 26, 29, 211, 591}) EXPECT_EQ(world.CountInstances(o), 0) << o;
    EXPECT_TRUE(Sounds().empty());
}

// ---------------------------------------------------------------- takedown

class Takedown : public DefeatWorld {
protected:
    // The acting player at (200, 200) facing right, holding `sprite`, with the
    // code and ammunition the space key noted.
    Self Player(const std::string& name, double x, int sprite, double facing = 0) {
        Self p = Make(name, 0, x, 200, sprite);
        SetReal(Var(p, player_var::kFacingAngle), facing);
        SetInt(Var(p, player_var::kHeldItemCode), 7);
        SetInt(Var(p, player_var::kSavedAmmo), 4);
        SetInt(Var(p, 58), 13);
        return p;
    }
    Self Enemy(const std::string& name, int object, double x, int sprite = 64) {
        Self e = Make(name, object, x, 200, sprite);
        SetInt(Var(e, player_var::kAmmo), 6);
        SetReal(Var(e, vrt::kVarDirection), 180);
        return e;
    }
    void Run(Self self, int before = 9) {
        SetInt(Global(player_global::kActionResult), before);
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        scripts::TakedownEnemyInFront(self, self, Args());
    }
    std::string Result() { return world.ShowGlobal(player_global::kActionResult); }
};

TEST_F(Takedown, TheFirstEnemyInContactIsTakenDown) {
    Self p = Player("p", 200, 64);
    Self first = Enemy("e1", 6, 222);
    Enemy("e2", 6, 218);
    Run(p);
    EXPECT_EQ(Result(), "int 3");
    EXPECT_FALSE(Exists(InstanceRef(p).handle()));
    EXPECT_FALSE(Exists(InstanceRef(first).handle()));
    world.CountInstances(0);
    EXPECT_EQ(world.CountInstances(6), 1);  // only the first in the list
    ASSERT_EQ(Of(169).size(), 1u);
    Self finish = Of(169)[0];
    EXPECT_NEAR(N(finish, vrt::kVarX), 207, 1e-9);
    EXPECT_NEAR(N(finish, vrt::kVarY), 200, 1e-9);
    EXPECT_EQ(Show(finish, 58), "int 13");
    EXPECT_EQ(Show(finish, 72), "int 1");
    EXPECT_DOUBLE_EQ(N(finish, vrt::kVarImageAngle), 0);
    // The sounds 14 and 15 come last (the finishing object's create plays its own first).
    std::vector<std::string> sounds = Sounds();
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sounds.end() - 2, sounds.end()),
              (std::vector<std::string>{"play 14", "play 15"}));

    ASSERT_EQ(Of(29).size(), 2u);
    Self enemyWeapon = Of(29)[0], playerWeapon = Of(29)[1];
    EXPECT_DOUBLE_EQ(N(enemyWeapon, vrt::kVarX), 222);
    EXPECT_DOUBLE_EQ(Turned(N(enemyWeapon, vrt::kVarDirection)), 90);  // 180 - 115 + 25
    EXPECT_DOUBLE_EQ(N(enemyWeapon, vrt::kVarSpeed), 2.5);
    EXPECT_DOUBLE_EQ(N(enemyWeapon, vrt::kVarImageIndex), 1);
    EXPECT_EQ(Show(enemyWeapon, player_var::kAmmo), "int 6");
    // 8 pixels to the player's left, thrown 90 degrees off its facing.
    EXPECT_NEAR(N(playerWeapon, vrt::kVarX), 200, 1e-9);
    EXPECT_NEAR(N(playerWeapon, vrt::kVarY), 192, 1e-9);
    EXPECT_DOUBLE_EQ(N(playerWeapon, vrt::kVarImageIndex), 7);
    EXPECT_DOUBLE_EQ(N(playerWeapon, vrt::kVarDirection), 90);
    EXPECT_DOUBLE_EQ(N(playerWeapon, vrt::kVarSpeed), 2);
    EXPECT_EQ(Show(playerWeapon, player_var::kAmmo), "int 4");
}

TEST_F(Takedown, ContactRows) {
    // Each row: the enemies ahead (object and x; the player stands at 200
    // facing right, its probe 12 pixels ahead meeting a 16-pixel box up to x 227), the result.
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> enemies;
        const char* result;
    } cases[] = {
        {"nothing ahead", {}, "int 0"},
        {"too far", {{6, 230}}, "int 0"},
        {"ahead", {{6, 225}}, "int 3"},
        {"an excluded wall follower", {{41, 220}}, "int 0"},
        {"an excluded object 162", {{162, 220}}, "int 0"},
        {"a member of constant set A", {{392, 220}}, "int 0"},
        {"excluded, then eligible", {{41, 220}, {6, 222}}, "int 3"},
        {"a child of the family", {{28, 220}}, "int 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self p = Player("p", 200, 64);
        int n = 0;
        for (const auto& [object, x] : c.enemies) Enemy("e" + std::to_string(n++), object, x);
        Run(p);
        EXPECT_EQ(Result(), c.result);
        const bool taken = std::string(c.result) == "int 3";
        world.CountInstances(0);
        EXPECT_EQ(world.CountInstances(0), taken ? 0 : 1);
        EXPECT_EQ(world.CountInstances(6), static_cast<int>(c.enemies.size()) - (taken ? 1 : 0));
        EXPECT_EQ(world.CountInstances(169), taken ? 1 : 0);
        EXPECT_EQ(world.CountInstances(29), taken ? 2 : 0);
        Clear();
    }
}

TEST_F(Takedown, HeldSprites364And281LeaveTheResultAsItWas) {
    for (int sprite : {364, 281}) {
        SCOPED_TRACE(sprite);
        Self p = Player("p", 200, sprite);
        Enemy("e", 6, 220);
        Run(p, 3);
        EXPECT_EQ(Result(), "int 3");
        world.CountInstances(0);
        EXPECT_EQ(world.CountInstances(0), 1);
        EXPECT_EQ(world.CountInstances(6), 1);
        EXPECT_EQ(world.CountInstances(169), 0);
        Clear();
    }
}

TEST_F(Takedown, TheProbeIsSelfsTheContactAndPlacingTheFirstPlayers) {
    // The first player of the list stands apart; self, the second, has the
    // enemy ahead of it.
    struct Case {
        const char* name;
        double firstFacing, selfFacing;
        const char* result;
    } cases[] = {
        // Back along the first's facing of 180 the enemy moves away from
        // every player: no contact.
        {"no contact along the first's facing", 180, 0, "int 0"},
        // Self faces away: its probe meets nothing, although the contact
        // test along the first's facing would.
        {"self's probe faces away", 0, 180, "int 0"},
        {"both face the enemy", 0, 0, "int 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self first = Player("first", 600, 64, c.firstFacing);
        SetInt(Var(first, 58), 21);
        Self self = Player("self", 200, 1, c.selfFacing);
        Self enemy = Enemy("e", 6, 222);
        Run(self);
        EXPECT_EQ(Result(), c.result);
        if (std::string(c.result) == "int 3") {
            EXPECT_FALSE(Exists(InstanceRef(self).handle()));
            EXPECT_TRUE(Exists(InstanceRef(first).handle()));
            EXPECT_FALSE(Exists(InstanceRef(enemy).handle()));
            ASSERT_EQ(Of(169).size(), 1u);
            EXPECT_NEAR(N(Of(169)[0], vrt::kVarX), 607, 1e-9);  // by the first player
            EXPECT_EQ(Show(Of(169)[0], 58), "int 21");
            // Self is empty-handed: only the enemy's weapon.
            ASSERT_EQ(Of(29).size(), 1u);
            EXPECT_DOUBLE_EQ(N(Of(29)[0], vrt::kVarX), 222);
        } else {
            EXPECT_TRUE(Exists(InstanceRef(self).handle()));
            EXPECT_TRUE(Exists(InstanceRef(enemy).handle()));
            EXPECT_EQ(Of(169).size(), 0u);
        }
        Clear();
    }
}

TEST_F(Takedown, TheEnemysDropAndTheMaskedTake) {
    // The enemy's weapon by its sprite and the mask worn (global 58), and
    // under mask 11 the sprite taken into global 194.
    struct Case {
        int enemySprite, mask;
        int dropsNone, enemyWeapons;
        const char* taken;  // global 194, nullptr: untouched
    } cases[] = {
        {64, 0, 0, 1, nullptr},
        {34, 0, 1, 0, nullptr},
        {1408, 0, 1, 0, nullptr},
        {171, 0, 0, 0, nullptr},  // made and gone: no item code
        {64, 11, 1, 0, "sprite 64"},
        {137, 11, 1, 0, "sprite 137"},
        {57, 11, 1, 0, "sprite 1"},  // code 0
        {171, 11, 1, 0, "sprite 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enemySprite) + " under mask " + std::to_string(c.mask));
        SetInt(Global(58), c.mask);
        {
            Tmp none = Undefined();  // a number assigned would keep the kind a sprite left
            Set(Global(194), none);
        }
        Self p = Player("p", 200, 1);
        Self e = Enemy("e", 6, 222, c.enemySprite);
        Run(p);
        EXPECT_EQ(Result(), "int 3");
        EXPECT_EQ(Show(e, player_var::kDropsNoWeapon), "int " + std::to_string(c.dropsNone));
        world.CountInstances(0);
        EXPECT_EQ(world.CountInstances(29), c.enemyWeapons);  // the player is empty-handed
        EXPECT_EQ(world.ShowGlobal(194), c.taken != nullptr ? c.taken : "undefined");
        Clear();
    }
    SetInt(Global(58), 0);
}

TEST_F(Takedown, AnEnemyWeaponWithoutAnItemIsMadeAndGoneAtOnce) {
    Self p = Player("p", 200, 64);
    Self e = Enemy("e", 6, 222, 171);
    Run(p);
    Self weapon = Var(e, 42).ToInstance();
    ASSERT_NE(weapon, nullptr);
    EXPECT_DOUBLE_EQ(N(weapon, vrt::kVarFriction), 0.1);  // its create event ran
    EXPECT_DOUBLE_EQ(N(weapon, vrt::kVarImageIndex), kNoItemCode);
    EXPECT_FALSE(Exists(VarHandle(e, 42)));
    world.CountInstances(0);
    ASSERT_EQ(Of(29).size(), 1u);  // the player's own
    EXPECT_DOUBLE_EQ(N(Of(29)[0], vrt::kVarImageIndex), 7);
}

TEST_F(Takedown, TheEnemysWeaponTakesTheAmmunitionTheItemCodeSet) {
    Self p = Player("p", 200, 1);
    Self e = Enemy("e", 6, 222, 345);
    SetInt(Global(player_global::kActionResult), 0);
    ScriptedRandom draws(std::vector<double>(200, 0.0));
    scripts::TakedownEnemyInFront(p, p, Args());
    ASSERT_EQ(Of(29).size(), 1u);
    EXPECT_EQ(Show(Of(29)[0], player_var::kAmmo), Show(e, player_var::kAmmo));
    EXPECT_NE(Show(e, player_var::kAmmo), "int 6");
}

// ---------------------------------------------------------------- scenario

TEST(DefeatScenario, Trace) { vgame_test::ExpectGamesimTrace(VGAME_GAMESIM, {}, VGAME_SCENARIOS, "defeat"); }

}  // namespace
}  // namespace player_actions
