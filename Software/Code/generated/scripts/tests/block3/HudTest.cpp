// The head-up display scripts on the kit world: the combo payout with its
// popup, achievements and list entry, the combo timer, the displayed score's
// steps and the emphasis flag, the weapon, end-of-level, death and hint texts,
// and the boxes and texts drawn in screen space.
#include <cmath>
#include <cstdio>

#include "../block1/ScriptBlock.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsInstances.h"

namespace block3 {
namespace {

using namespace vgame;
using block1::ScriptBlock;

// All scripts here run on the instance control, and its slots keep their values between calls. A
// test that loops over cases therefore has to reset the slots and globals that matter to it before
// each call.
class Hud : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        control = world.Create("control", 1, 0, 0);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(world.SetGlobal(594, "1"));  // achievements reach the service
        ASSERT_TRUE(world.SetGlobal(19, "0"));   // keys
        // ListEntries walks this global's list without a null check, and the payout appends its
        // entry to it, so it has to hold a list before a test begins.
        Global(575).AssignList(vrt::ValueList::Create());
    }
    Self Player() {
        Self p = world.Named("player");
        // An existing player is reused, so repeated calls within a test do not add a second one.
        return p != nullptr ? p : world.Create("player", 44, 200, 300);
    }
    void Hud1() { RunScript(scripts::DrawLevelHud, control, control); }
    // Through the world, which collects the drawing calls into its trace.
    void Call(const std::string& name, const std::string& script) {
        std::string shown, error;
        ASSERT_TRUE(world.CallScript(name, script, {}, shown, error)) << error;
    }
    void Variant() { RunScript(scripts::DrawLevelHudVariant, control, control); }
    std::string Slot(int slot) { return world.ShowVariable("control", slot); }
    std::vector<std::string> Unlocked() {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind("achievement unlock ", 0) == 0) out.push_back(l.substr(19));
        return out;
    }
    std::vector<std::string> ListEntries() {
        std::vector<std::string> out;
        vrt::ValueList* list = Global(575).GetList();
        // The list is circular with its head as a sentinel that carries no value. The walk starts
        // after the head and ends on returning to it, so an empty list yields no entries.
        for (vrt::ValueListNode* n = list->head.next; n != &list->head; n = n->next)
            out.push_back(TestWorld::Show(*n->handle.value));
        return out;
    }
    int Popups() { return world.CountInstances(24); }
    std::string PopupText() {
        // Slot 42 of control refers to the popup made last, and that instance's slot 83 holds its
        // text.
        Tmp text = Field(Var(control, 42), 83);
        return TestWorld::Show(text);
    }
    // A text_transformed line against x, y, scale, angle and text, within the
    // precision of the runtime's 4096-entry sine table.
    static void ExpectText(const std::string& line, double x, double y, double scale, double angle,
                           const std::string& text) {
        double lx = 0, ly = 0, xs = 0, ys = 0, la = 0;
        char drawn[64] = {};
        // The width 63 leaves room for the terminator in the 64-byte buffer. Reading stops at a
        // space, so this helper suits texts of a single word.
        ASSERT_EQ(std::sscanf(line.c_str(), "draw text_transformed %lf %lf %lf %lf %lf %63s", &lx, &ly, &xs, &ys, &la,
                              drawn),
                  6)
            << line;
        EXPECT_NEAR(lx, x, 0.01) << line;
        EXPECT_NEAR(ly, y, 0.01) << line;
        // Scale does not pass through the sine table, so it is compared as an exact double, while
        // position and angle get a tolerance.
        EXPECT_DOUBLE_EQ(xs, scale) << line;
        EXPECT_DOUBLE_EQ(ys, scale) << line;
        EXPECT_NEAR(la, angle, 0.01) << line;
        EXPECT_EQ(drawn, text) << line;
    }
    std::vector<std::string> Draws(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    Self control = nullptr;
};

// The score gains (300 + 125k)k, but the popup shows the part (100 + 125k)k, without the other
// 200k. For k = 3 that is 675 x 3 = 2025 gained and 475 x 3 = 1425 shown.
TEST_F(Hud, ComboPayoutByCount) {
    struct Case {
        int k, payout;
        const char* popup;
        int reach;
        std::vector<std::string> achievements;
    };
    const std::vector<Case> cases = {
        {2, 1100, "2T1526#+700", 20, {}},
        {3, 2025, "3T1526#+1425", 25, {}},
        {4, 3200, "4T1526#+2400", 30, {"ACH_COMBO_BEGINNER"}},
        {6, 6300, "6T1526#+5100", 40, {"ACH_COMBO_BEGINNER", "ACH_COMBO_INTERMEDIATE"}},
        {8, 10400, "8T1526#+8800", 50, {"ACH_COMBO_BEGINNER", "ACH_COMBO_INTERMEDIATE", "ACH_COMBO_PRO"}},
        {12, 21600, "12T1526#+19200", 70,
         {"ACH_COMBO_BEGINNER", "ACH_COMBO_INTERMEDIATE", "ACH_COMBO_PRO", "ACH_COMBO_MASTER", "ACH_COMBO_KING"}},
    };
    Player();
    for (const Case& c : cases) {
        // Achievements are reported again in each case, so the trace is emptied to leave only
        // those of the current combo.
        world.Trace().clear();
        // The score and global 643 start from different values, which shows that the payout is
        // added to both and not copied from one to the other.
        SetInt(Global(105), 1000);
        SetInt(Global(643), 7);
        SetInt(Global(583), 0);
        SetInt(Global(663), 0);
        // With the timer at 0 the combo pays in this very call instead of waiting for a countdown.
        SetInt(Global(576), 0);
        SetInt(Global(130), c.k);
        // Popups of earlier cases are still in the world, so only the increase can be checked.
        const int before = Popups();
        Hud1();
        EXPECT_EQ(ShowGlobal(105), "int " + std::to_string(1000 + c.payout)) << c.k;
        EXPECT_EQ(ShowGlobal(643), "int " + std::to_string(7 + c.payout)) << c.k;
        EXPECT_EQ(Popups(), before + 1) << c.k;
        EXPECT_EQ(PopupText(), std::string("string \"") + c.popup + "\"") << c.k;
        EXPECT_EQ(ShowGlobal(583), "int " + std::to_string(c.reach)) << c.k;
        EXPECT_EQ(ShowGlobal(663), "int 1") << c.k;
        EXPECT_EQ(ShowGlobal(130), "int 0") << c.k;
        EXPECT_EQ(Unlocked(), c.achievements) << c.k;
        EXPECT_EQ(ListEntries().back(), "string \"" + std::to_string(c.k) + "T1526\"") << c.k;
    }
    // A running maximum above 10 + 5k stays.
    SetInt(Global(583), 99);
    SetInt(Global(130), 2);
    Hud1();
    EXPECT_EQ(ShowGlobal(583), "int 99");
}

TEST_F(Hud, ComboTimerAndPayoutsWithoutPopup) {
    struct Case {
        const char* name;
        bool player;
        int mask;
        const char* timer;
        int k;
        double timerAfter;
        int gained, popups;
    };
    // The case without a player has to come first, because the player made for the later ones
    // stays. The cap applies before the step: 121 becomes 120 and then 119. A step may take the
    // timer below 0, but the payout waits for the next frame.
    const std::vector<Case> cases = {
        {"no player: paid, nothing made", false, 0, "0", 3, 0, 2025, 0},
        {"capped then run down", true, 0, "121", 3, 119, 0, 0},
        {"half a frame left", true, 0, "0.5", 3, -0.5, 0, 0},
        {"mask 13 takes 0.75", true, 13, "10", 3, 9.25, 0, 0},
        {"mask 13 from 0.5", true, 13, "0.5", 3, -0.25, 0, 0},
        {"a combo of 1 pays nothing", true, 0, "0", 1, 0, 0, 0},
        {"no combo holds the timer at 0", true, 0, "50", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.player) Player();
        world.Trace().clear();
        SetInt(Global(105), 0);
        SetInt(Global(583), 0);
        SetInt(Global(58), c.mask);
        ASSERT_TRUE(world.SetGlobal(576, c.timer));
        SetInt(Global(130), c.k);
        const int before = Popups();
        Hud1();
        EXPECT_DOUBLE_EQ(Global(576).ToReal(), c.timerAfter) << c.name;
        EXPECT_EQ(ShowGlobal(105), "int " + std::to_string(c.gained)) << c.name;
        EXPECT_EQ(Popups() - before, c.popups) << c.name;
        // The count is also cleared when a combo of 1 ends without pay, and when there is no
        // player to show a popup for.
        if (c.k == 1 || !c.player) {
            EXPECT_EQ(ShowGlobal(130), "int 0") << c.name;
        }
        if (!c.player) {
            EXPECT_TRUE(Unlocked().empty());
            EXPECT_EQ(ShowGlobal(583), "int 0");
        }
    }
    // Under mask 13 the timer becomes a real.
    SetInt(Global(130), 3);
    SetInt(Global(58), 13);
    // The timer is stored as an int on purpose: 10 - 0.75 has to change its type as well as its
    // value.
    Global(576).AssignInt(10);
    Hud1();
    EXPECT_EQ(ShowGlobal(576), "real 9.25");
    // The half frame pays in the next frame.
    Player();
    SetInt(Global(58), 0);
    ASSERT_TRUE(world.SetGlobal(576, "0.5"));
    SetInt(Global(130), 2);
    SetInt(Global(105), 0);
    Hud1();
    // This call only takes the timer from 0.5 to -0.5. The next one finds it at or below 0 and
    // pays (300 + 250) x 2 = 1100.
    EXPECT_EQ(ShowGlobal(105), "int 0");
    Hud1();
    EXPECT_EQ(ShowGlobal(105), "int 1100");
    EXPECT_EQ(ShowGlobal(130), "int 0");
}

TEST_F(Hud, VariantComboRunsByItsOwnStepAndHold) {
    Player();
    struct Case {
        int mask;
        const char* timer;
        int hold, k;
        double timerAfter;
        int gained;
    };
    // The variant steps by 0.6 under mask 13 and by 1 otherwise. It pays only (100 + 125k)k, so k
    // = 2 gives 350 x 2 = 700, and global 608 at 2 makes it pay without touching the timer.
    const std::vector<Case> cases = {
        {13, "10", 0, 3, 10 - 0.6, 0},
        {0, "130", 0, 3, 129, 0},   // no cap at 120
        {0, "50", 2, 3, 50, 1425},  // held at 2: paid at once, (100 + 125k)k
        {0, "0", 0, 2, 0, 700},
    };
    for (const Case& c : cases) {
        SetInt(Global(105), 0);
        SetInt(Global(58), c.mask);
        SetInt(Global(608), c.hold);
        ASSERT_TRUE(world.SetGlobal(576, c.timer));
        SetInt(Global(130), c.k);
        const int before = Popups();
        Variant();
        EXPECT_DOUBLE_EQ(Global(576).ToReal(), c.timerAfter) << c.timer;
        EXPECT_EQ(ShowGlobal(105), "int " + std::to_string(c.gained)) << c.timer;
        EXPECT_EQ(Popups(), before) << c.timer;
        // The unpaid cases all start with a combo of 3, which must still be running afterwards.
        EXPECT_EQ(ShowGlobal(130), c.gained > 0 ? "int 0" : "int 3") << c.timer;
    }
}

TEST_F(Hud, DisplayedScoreStepsAndEmphasis) {
    struct Case {
        bool variant;
        int shown, score, after;
    };
    // The pairs sit on both sides of each limit. A gap above 1000, 200 or 20 moves the shown score
    // by 500, 100 or 20, and the variant uses 200, 50 and 5 with its last limit at 25. Smaller
    // gaps move by 1, and a shown score above the real one is not lowered.
    const std::vector<Case> cases = {
        {false, 0, 1001, 500}, {false, 0, 1000, 100}, {false, 0, 201, 100}, {false, 0, 200, 20},
        {false, 0, 21, 20},    {false, 0, 20, 1},     {false, 5, 5, 5},     {false, 10, 5, 10},
        {true, 0, 1001, 200},  {true, 0, 1000, 50},   {true, 0, 201, 50},   {true, 0, 200, 5},
        {true, 0, 26, 5},      {true, 0, 25, 1},      {true, 7, 7, 7},
    };
    Player();
    // An object 6 has to be present, or the emphasis flag would be up in all cases and say nothing
    // about the score.
    world.Create("actor", 6, 600, 600);
    for (const Case& c : cases) {
        // A combo left running could pay out during the call and change the gap under test.
        SetInt(Global(130), 0);
        SetInt(Global(591), c.shown);
        SetInt(Global(105), c.score);
        c.variant ? Variant() : Hud1();
        EXPECT_EQ(Global(591).ToInt(), c.after) << c.variant << " " << c.shown << " " << c.score;
        EXPECT_EQ(Var(control, 148).ToInt(), c.shown < c.score ? 1 : 0) << c.variant << " " << c.score;
    }
    // With nothing of objects 6 and 53 left, or no player, the flag is up.
    SetInt(Global(591), 10);
    SetInt(Global(105), 5);
    Destroy(world.Named("actor"));
    world.CountInstances(6);
    Hud1();
    EXPECT_EQ(Slot(148), "int 1");
    world.Create("actor2", 53, 600, 600);
    Hud1();
    EXPECT_EQ(Slot(148), "int 0");
    // Object 53 is one of the player's object's descendants: both go.
    Destroy(Player());
    Destroy(world.Named("actor2"));
    world.Create("actor3", 6, 600, 600);
    world.CountInstances(44);
    Hud1();
    EXPECT_EQ(Slot(148), "int 1");
}

TEST_F(Hud, WeaponLineBySprite) {
    Self player = Player();
    world.Create("actor", 6, 600, 600);
    struct Case {
        bool variant;
        int sprite;
        const char* ammunition;
        const char* line;
        int flag;
    };
    // The sprite selects the capacity after the slash and the ammunition comes from the player's
    // slot 49. Sprites outside the groups give text 1471 and clear the flag in slot 173. Sprites
    // 1422 and 336 belong to a group in the level display but not in the variant.
    const std::vector<Case> cases = {
        {false, 177, "17", "17/30T1470", 1},  {false, 57, "0", "0/24T1470", 1},
        {false, 1422, "5", "5/30T1470", 1},   {true, 1422, "5", "T1471", 0},
        {false, 336, "1", "1/2T1470", 1},     {true, 336, "1", "T1471", 0},
        {true, 139, "9", "9/13T1470", 1},     {false, 338, "3", "3/32T1470", 1},
        {false, 1, "3", "T1471", 0},
    };
    for (const Case& c : cases) {
        Set(Var(player, vrt::kVarSpriteIndex), V("sprite " + std::to_string(c.sprite)));
        ASSERT_TRUE(world.SetVariable("player", 49, c.ammunition));
        c.variant ? Variant() : Hud1();
        EXPECT_EQ(Slot(160), std::string("string \"") + c.line + "\"") << c.sprite << c.variant;
        EXPECT_EQ(Slot(173), "int " + std::to_string(c.flag)) << c.sprite;
    }
    // Mask 10: the capacity grows by a third every frame, an ungrouped
    // sprite's old capacity included (it is not shown then).
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    ASSERT_TRUE(world.SetGlobal(58, "10"));
    Set(Var(player, vrt::kVarSpriteIndex), V("sprite 177"));
    Hud1();
    EXPECT_EQ(Slot(160), "string \"3/40T1470\"");  // ceil(30 x 1.33)
    Set(Var(player, vrt::kVarSpriteIndex), V("sprite 1"));
    Hud1();
    // The stored capacity is fed back into the boost: 40 x 1.33 = 53.2 rounds up to 54, and 54 x
    // 1.33 = 71.82 to 72. A grouped sprite starts again from its own capacity.
    EXPECT_EQ(Slot(176), "int 54");  // ceil(40 x 1.33)
    Hud1();
    EXPECT_EQ(Slot(176), "int 72");
}

TEST_F(Hud, WeaponLineSlides) {
    Self player = Player();
    world.Create("actor", 6, 600, 600);
    Set(Var(player, vrt::kVarSpriteIndex), V("sprite 177"));
    SetInt(Var(control, 142), -32);
    std::vector<int> heights;
    for (int frame = 0; frame < 14; ++frame) {
        Hud1();
        heights.push_back(Var(control, 142).ToInt());
    }
    // From -32 the line rises by 4 a frame and reaches 20 after 13 steps, where the fourteenth
    // frame holds it.
    EXPECT_EQ(heights, (std::vector<int>{-28, -24, -20, -16, -12, -8, -4, 0, 4, 8, 12, 16, 20, 20}));
    // A character of objects 589 or 656 with no shots: text 1473, sliding out
    // by 1 while actors remain, held once none is left.
    world.Create("figure", 589, 50, 50);
    SetInt(Var(player, 49), 0);
    Hud1();
    EXPECT_EQ(Slot(160), "string \"T1473\"");
    EXPECT_EQ(Slot(142), "int 19");  // slid in (a weapon: held at 20), then out by 1
    SetInt(Var(player, 49), 4);
    Hud1();
    EXPECT_EQ(Slot(160), "string \"4 T1472\"");
    EXPECT_EQ(Slot(173), "int 1");
    Destroy(world.Named("actor"));
    world.CountInstances(6);
    SetInt(Var(player, 49), 0);
    // Starting at 5 keeps the line away from the stop at 20, so a slide in by 4 followed by a
    // slide out by 1 would give 8 and not 9.
    SetInt(Var(control, 142), 5);
    Hud1();
    EXPECT_EQ(Slot(142), "int 9");  // slid in by 4 for the weapon, never out
}

TEST_F(Hud, EndOfLevelAndDeathTexts) {
    Self player = Player();
    Set(Var(player, vrt::kVarSpriteIndex), V("sprite 177"));
    // Shown and real score are equal, so the display does not step and the text keeps reading 350
    // through all cases.
    SetInt(Global(591), 350);
    SetInt(Global(105), 350);
    ASSERT_TRUE(world.SetGlobal(69, "1"));
    struct Case {
        int cycle, after;
        const char* score;
    };
    // The counter in slot 284 goes down by 1 a frame and restarts at 240 from 0. The text follows
    // the value after the step: above 120 it is 1476, from 120 down it is the score, so 122 and
    // 121 fall on different sides.
    const std::vector<Case> cases = {
        {0, 240, "T1476"}, {122, 121, "T1476"}, {121, 120, "T1475 350T1474"}, {1, 0, "T1475 350T1474"}};
    for (const Case& c : cases) {
        SetInt(Var(control, 284), c.cycle);
        // The height is put back for each case, as it would otherwise add up from call to call: 10
        // + 4 + 1 = 15.
        SetInt(Var(control, 142), 10);
        Hud1();
        EXPECT_EQ(Var(control, 284).ToInt(), c.after);
        EXPECT_EQ(Slot(230), std::string("string \"") + c.score + "\"") << c.cycle;
        EXPECT_EQ(Slot(160), "string \"T1477\"");
        EXPECT_EQ(Slot(142), "int 15");  // slid in by 4, then the drift adds 1
    }
    world.Create("figure", 656, 50, 50);
    Hud1();
    EXPECT_EQ(Slot(160), "string \"T1478\"");
    // The variant ends on the counts of objects 6, 22 and 53.
    ASSERT_TRUE(world.SetGlobal(69, "0"));
    SetInt(Var(control, 284), 0);
    Variant();
    EXPECT_EQ(Slot(230), "string \"T1495\"");
    EXPECT_EQ(Slot(160), "string \"T1496\"");
    // No player: with no object 26 the weapon line keeps its text and the
    // score line is the score; the dead player's lines by the input scheme.
    Destroy(player);
    Destroy(world.Named("figure"));  // a player character of the player's object
    world.CountInstances(44);
    SetText(Var(control, 160), U"kept");
    Hud1();
    EXPECT_EQ(Slot(160), "string \"kept\"");
    EXPECT_EQ(Slot(230), "string \"350T1474\"");
    world.Create("dead", 26, 80, 80);
    // Global 18 holds the key named in the text when the scheme in global 19 is 0. With scheme 1
    // the text no longer mentions it.
    ASSERT_TRUE(world.SetGlobal(18, "\"R\""));
    Hud1();
    EXPECT_EQ(Slot(230), "string \"T1479\"");
    EXPECT_EQ(Slot(160), "string \"R T1480\"");
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    Hud1();
    EXPECT_EQ(Slot(160), "string \"T1481\"");
}

TEST_F(Hud, HintsByRoomProgressAndScheme) {
    struct Case {
        const char* name;
        int room;
        int scheme, variant;
        std::vector<int> done;  // hint flags 0-3
        std::vector<int> objects;
        int sprite, cleared;
        int shown;
        const char* hint;
    };
    // A hint needs its flag still at 0, and where several are open the cases fix the order: the
    // enemies' hint replaces the first one, and the first one replaces room 15's own when the
    // sprite shows no weapon. Global 581 changes the first hint's text for the pad.
    const std::vector<Case> cases = {
        {"first hint, keys", 14, 0, 0, {0, 1, 1, 1}, {}, 177, 0, 1, "T1483"},
        {"first hint, pad", 14, 1, 0, {0, 1, 1, 1}, {}, 177, 0, 1, "T1482"},
        {"first hint, pad, variant flag", 14, 1, 1, {0, 1, 1, 1}, {}, 177, 0, 1, "T1860"},
        {"items", 23, 0, 0, {1, 1, 0, 1}, {7}, 177, 0, 1, "T1485"},
        {"room 15's own hint", 15, 1, 0, {1, 1, 1, 0}, {}, 177, 0, 1, "T1486"},
        {"empty hands skip room 15's", 15, 0, 0, {0, 1, 1, 0}, {}, 1, 0, 1, "T1483"},
        {"enemies last", 14, 0, 0, {0, 0, 1, 1}, {22}, 177, 0, 1, "T1489"},
        {"enemies by pad", 14, 1, 0, {1, 0, 1, 1}, {299}, 177, 0, 1, "T1488"},
        {"all done", 14, 0, 0, {1, 1, 1, 1}, {}, 177, 0, 0, "kept"},
        {"level cleared hides", 14, 0, 0, {0, 1, 1, 1}, {}, 177, 1, 0, "T1483"},
        {"other rooms hide", 12, 0, 0, {0, 0, 0, 0}, {}, 177, 0, 0, "kept"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(world.EnterRoom(c.room)) << c.name;
        // Rooms repeat in the table, so each case gets instances with names of its own and starts
        // with fresh slots.
        const std::string name = "hud" + std::to_string(++n);
        Self hud = world.Create(name, 1, 0, 0);
        Self player = world.Create("p" + name, 44, 200, 200);
        for (int object : c.objects) world.Create("o" + name + std::to_string(object), object, 500, 500);
        Set(Var(player, vrt::kVarSpriteIndex), V("sprite " + std::to_string(c.sprite)));
        SetInt(Global(19), c.scheme);
        SetInt(Global(581), c.variant);
        SetInt(Global(69), c.cleared);
        for (uint32_t i = 0; i < 4; ++i) {
            // This fixture has no Element member, so the call finds vgame's and returns a handle
            // that can be assigned through.
            Tmp e = Element(Global(625), i);
            SetInt(e, c.done[i]);
        }
        // The marker separates two ways of hiding. With all hints done or in another room the text
        // is not chosen at all, while in a cleared level it is chosen but slot 305 stays 0.
        SetText(Var(hud, 243), U"kept");
        RunScript(scripts::DrawLevelHud, hud, hud);
        EXPECT_EQ(world.ShowVariable(name, 305), "int " + std::to_string(c.shown)) << c.name;
        EXPECT_EQ(world.ShowVariable(name, 243), std::string("string \"") + c.hint + "\"") << c.name;
        if (c.sprite == 1) {
            EXPECT_EQ(world.ShowVariable(name, 87), "int 1") << c.name;
        }
    }
}

TEST_F(Hud, DrawsBoxesAndTextsInScreenSpace) {
    Self player = Player();
    world.Create("actor", 6, 600, 600);
    Set(Var(player, vrt::kVarSpriteIndex), V("sprite 177"));
    SetInt(Var(player, 49), 3);
    SetInt(Global(591), 40);
    SetInt(Global(105), 40);
    SetInt(Var(control, 142), 20);
    // The phase starts at 0 and moves before drawing, so the positions below are those of phase 1.
    SetInt(Var(control, 43), 0);
    world.Trace().clear();
    Call("control", "DrawLevelHud");
    const double w = slice::View0Real(vrt::Builtins().view_wview);
    const double h = slice::View0Real(vrt::Builtins().view_hview);
    char line[160];
    // Two boxes (no hint here), both black: the score box at the top right
    // and the weapon box around the line 20 above the bottom (strings
    // measure 0 wide in the kit).
    const std::vector<std::string> rects = Draws("draw rect ");
    ASSERT_EQ(rects.size(), 2u);
    std::snprintf(line, sizeof line, "draw rect %g 8 24 24 [0 0 0 1]", w - 24);
    EXPECT_EQ(rects[0], line);
    std::snprintf(line, sizeof line, "draw rect 0 %g 24 22 [0 0 0 1]", h - 31);
    EXPECT_EQ(rects[1], line);
    // Score shadow, weapon shadow, weapon line, score line; with phase 1
    // after the step (slot 43 was 0).
    const std::vector<std::string> texts = Draws("draw text_transformed ");
    ASSERT_EQ(texts.size(), 4u);
    const double rad = M_PI / 180;  // phase 1
    // The tilt swings by 2 degrees at 1.34 times the phase. The front text lags its shadow by 10
    // degrees of that swing, and the two are displaced in opposite directions around the same
    // centre.
    const double tilt = 2 * std::cos(1.34 * rad), behind = 2 * std::cos((1.34 - 10) * rad);
    ExpectText(texts[0], w - 18 + std::cos(rad), 20 - std::sin(rad), 1, tilt, "40T1474");
    ExpectText(texts[1], 18 + std::cos(rad), h - 20 - std::sin(rad), 1, tilt, "3/30T1470");
    ExpectText(texts[2], 18 - std::cos(rad), h - 20 + std::sin(rad), 1, behind, "3/30T1470");
    ExpectText(texts[3], w - 18 - std::cos(rad), 20 + std::sin(rad), 1, behind, "40T1474");
    EXPECT_EQ(Slot(43), "int 1");
    // The emphasis flag: font 5, a white score line, the phase 8 a frame.
    SetInt(Global(105), 100);
    world.Trace().clear();
    Call("control", "DrawLevelHud");
    EXPECT_EQ(Slot(43), "int 9");
    bool whiteFive = false;
    std::string state;
    for (const std::string& l : world.Trace()) {
        if (l.rfind("state ", 0) == 0) state = l;
        // Font and colour come from the latest state line before the draw. The shadow has the same
        // text, so the result is overwritten at each match and the last one, the front text,
        // decides.
        if (l.find("text_transformed") != std::string::npos && l.find("60T1474") != std::string::npos)
            whiteFive = state.find("colour ffffff") != std::string::npos && state.find("font 5") != std::string::npos;
    }
    EXPECT_TRUE(whiteFive);
    // Hidden weapon line: its box lies wholly below the view, no weapon texts.
    SetInt(Var(control, 142), -32);
    Set(Var(player, vrt::kVarSpriteIndex), V("sprite 1"));
    Destroy(world.Named("actor"));
    world.CountInstances(6);
    world.Trace().clear();
    Call("control", "DrawLevelHud");
    std::snprintf(line, sizeof line, "draw rect 0 %g 24 22 [0 0 0 1]", h + 21);
    EXPECT_EQ(Draws("draw rect ")[1], line);
    EXPECT_EQ(Draws("draw text_transformed ").size(), 2u);
}

TEST_F(Hud, HintBoxAndLines) {
    ASSERT_TRUE(world.EnterRoom(14));
    Self hud = world.Create("hud", 1, 0, 0);
    world.Create("player", 44, 200, 200);
    world.Create("actor", 6, 600, 600);  // no emphasis: the phase moves by 1
    SetInt(Global(19), 0);
    SetInt(Var(hud, 43), 0);
    world.Trace().clear();
    Call("hud", "DrawLevelHud");
    const double w = slice::View0Real(vrt::Builtins().view_wview), h = slice::View0Real(vrt::Builtins().view_hview);
    std::vector<std::string> rects, texts;
    for (const std::string& l : world.Trace()) {
        if (l.rfind("draw rect ", 0) == 0) rects.push_back(l);
        // The score lines are drawn in the same call, so the hint's two draws are picked out by
        // their text.
        if (l.rfind("draw text_transformed ", 0) == 0 && l.find("T1483") != std::string::npos) texts.push_back(l);
    }
    ASSERT_EQ(rects.size(), 3u);
    char line[160];
    // 6 wide for an empty measure, 3 below the bottom edge.
    std::snprintf(line, sizeof line, "draw rect %g %g 6 25 [0 0 0 1]", w / 2 - 3, h - 22);
    EXPECT_EQ(rects[2], line);
    ASSERT_EQ(texts.size(), 2u);
    const double rad = M_PI / 180;
    // The hint moves by half a unit and uses the cosine for both axes, unlike the score line with
    // its sine for y. Its tilt runs a quarter turn ahead, and the front text is another 10 degrees
    // on.
    ExpectText(texts[0], w / 2 + 0.5 * std::cos(rad), h - 11 + 0.5 * std::cos(rad), 0.75,
               2 * std::cos((1.34 + 90) * rad), "T1483");
    ExpectText(texts[1], w / 2 - 0.5 * std::cos(rad), h - 11 - 0.5 * std::cos(rad), 0.75,
               2 * std::cos((1.34 + 100) * rad), "T1483");
}

TEST_F(Hud, WeaponLineOverlayDrawsOnlyWithItsFlag) {
    auto overlay = [&] { Call("control", "DrawWeaponLineOverlay"); };
    // Values the overlay would change if it ran: the checks after the first call need them
    // untouched.
    SetInt(Var(control, 43), 5);
    SetInt(Var(control, 142), -32);
    world.Trace().clear();
    overlay();  // no player, no dead player: nothing drawn
    EXPECT_TRUE(Draws("draw ").empty());
    EXPECT_EQ(Slot(43), "int 5");
    EXPECT_EQ(Slot(142), "int -32");
    Self player = Player();
    Set(Var(player, vrt::kVarSpriteIndex), V("sprite 173"));
    SetInt(Var(player, 49), 2);
    // The overlay copies this number into slot 230 as an int, whereas the level display builds a
    // text there.
    SetInt(Global(591), 77);
    overlay();
    EXPECT_EQ(Slot(160), "string \"2/20T1470\"");
    EXPECT_EQ(Slot(230), "int 77");  // the value itself
    EXPECT_EQ(Slot(142), "int 20");  // forced, never sliding
    EXPECT_EQ(Slot(43), "int 13");
    EXPECT_EQ(Draws("draw text_transformed ").size(), 2u);
    // Mask 10 boosts from self's own slot 49.
    SetInt(Var(control, 49), 100);
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    ASSERT_TRUE(world.SetGlobal(58, "10"));
    Set(Var(player, vrt::kVarSpriteIndex), V("sprite 1"));
    overlay();
    EXPECT_EQ(Slot(176), "int 133");
    EXPECT_EQ(Slot(173), "int 0");
    // The character's shots are shown only while enemies remain.
    world.Create("figure", 589, 50, 50);
    // Six shots are left, yet the first call gives text 1473 because no enemy is there. Adding one
    // object 217 brings the count back with nothing else changed.
    SetInt(Var(player, 49), 6);
    overlay();
    EXPECT_EQ(Slot(160), "string \"T1473\"");
    world.Create("enemy", 217, 50, 50);
    overlay();
    EXPECT_EQ(Slot(160), "string \"6 T1472\"");
    EXPECT_EQ(Slot(173), "int 1");
}

}  // namespace
}  // namespace block3
