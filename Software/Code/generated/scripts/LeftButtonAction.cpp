// The player's left-button action: the refusal test, the cooldown, the
// dispatch over the held sprite and the restore of the collision mask. The
// melee strikes set the attack animation and the cooldown and mark the
// weapon in the achievement tally; held sprite 1285 also sprays fragments;
// the throwable (held sprite 162) is thrown along the facing. With
// ammunition the firearm group (FirearmShots.cpp) runs between the two melee
// tables, under the muzzle-test mask and turned to the facing.
#include "vgame/Constants.h"
#include "vgame/FirearmShots.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace {

constexpr int32_t kCooldown = 13;
constexpr int32_t kFacing = 43;
constexpr int32_t kAmmo = 49;
constexpr int32_t kSavedMask = 50;
constexpr int32_t kFlip = 84;
constexpr int32_t kVariant = 178;
constexpr int32_t kMeleeUsed = 602;
constexpr int32_t kThrownUsed = 641;
constexpr int32_t kSpreadDirection = 150;
// The fragment spray runs while random(2) + 3 exceeds the pass number: at
// most five passes.
constexpr int kMostFragments = 5;

// One held weapon and its strike. A row applies when the player's current sprite equals `held`;
// the strike then replaces that sprite with `attack`. `weaponEntry` is the index into the tally in
// global 602.
struct MeleeRow {
    ConstantRef held;
    ConstantRef attack;
    int32_t firstFrame;
    double speed;
    bool integerSpeed;
    int32_t cooldown;
    int32_t weaponEntry;  // -1: none
    bool speedFirst;      // rows after the throw set the speed before the frame
    bool spray;
};

void PlayStrikeSound() {
    const int32_t pick = Choose(2);
    vrt::Builtin_sound_play(pick == 0 ? Sound<3>().value().GetSound() : Sound<4>().value().GetSound());
}

// Writes whole speeds as integers and fractional ones as reals, so the variable receives the kind
// of number the row asks for.
void SetSpeed(Self self, const MeleeRow& row) {
    if (row.integerSpeed) SetInt(Var(self, vrt::kVarImageSpeed), static_cast<int32_t>(row.speed));
    else SetReal(Var(self, vrt::kVarImageSpeed), row.speed);
}

// Every pass draws its test, the one that ends the spray included: after a
// fifth fragment the sixth pass's draw (which never passes) is still made.
void FragmentSpray(Self self) {
    for (int i = 0; i <= kMostFragments; ++i) {
        // A new number is drawn for every pass. Passes 0 to 2 always succeed because the sum is at
        // least 3, and pass 4 needs a draw above 1, so a spray has at least three fragments.
        const double r = Random(2);
        if (!(r + 3 > i)) break;
        const double facing = Var(self, kFacing).ToReal();
        // The y offset is drawn before the x offset, in separate statements. Merging or swapping
        // them would change which position a given random sequence produces. Each offset lies
        // between -2 and 2 around a point 11 pixels along the facing.
        const double ry = Random(4);
        const double fy = Y(self) + vrt::Builtin_lengthdir_y(11, facing) - 2 + ry;
        const double rx = Random(4);
        const double fx = X(self) + vrt::Builtin_lengthdir_x(11, facing) - 2 + rx;
        Tmp fragment = CreateAt(fx, fy, Object<848>());
        Set(Var(self, 42), fragment);
        Set(Global(kSpreadDirection), Var(self, kFacing));
        WithValue(fragment.handle(), self, [&](Self f, Self player) {
            // The fragment is moved clear of solids first and its direction taken afterwards, from
            // the player to where it ended up. It therefore flies away from the player even if the
            // move shifted it off the facing line.
            MoveOutsideSolid(f, player, Global(kSpreadDirection).ToReal(), 10);
            SetReal(Var(f, vrt::kVarDirection), vrt::Builtin_point_direction(X(player), Y(player), X(f), Y(f)));
            SetInt(Var(f, vrt::kVarSpeed), 8);
            Set(Var(f, vrt::kVarImageAngle), Var(f, vrt::kVarDirection));
        });
    }
}

void MeleeStrike(Self self, Self other, const MeleeRow& row) {
    PlayStrikeSound();
    Set(Var(self, vrt::kVarSpriteIndex), row.attack);
    if (row.speedFirst) {
        SetSpeed(self, row);
        SetInt(Var(self, vrt::kVarImageIndex), row.firstFrame);
    } else {
        SetInt(Var(self, vrt::kVarImageIndex), row.firstFrame);
        SetSpeed(self, row);
        // Only reached by rows that set the frame first; the one row with a spray is of that kind.
        if (row.spray) FragmentSpray(self);
    }
    SetInt(Var(self, kCooldown), row.cooldown);
    // Rows without a tally entry stop here, which also skips the achievement check.
    if (row.weaponEntry < 0) return;
    // The mark is set before the check runs, so the weapon just used already counts. Using it
    // again writes the same 1.
    Tmp entry = Element(Global(kMeleeUsed), static_cast<uint32_t>(row.weaponEntry));
    SetInt(entry, 1);
    RunScript(scripts::CheckKnifeForProsAchievement, self, other);
}

void Throw(Self self, Self other) {
    // The flip variable turns the starting point 35 degrees off the facing: facing 90 with flip 1
    // starts the throwable at angle 55. Only the starting point is turned; the flight follows the
    // facing itself.
    Tmp turn = Box(TimesInt(Var(self, kFlip), -35));
    const double d = Box(Plus(Var(self, kFacing), turn))->ToReal();
    Tmp thrown = CreateAt(X(self) + vrt::Builtin_lengthdir_x(14, d), Y(self) + vrt::Builtin_lengthdir_y(12, d), Object<63>());
    Set(Var(self, 42), thrown);
    vrt::Builtin_sound_play(Sound<14>().value().GetSound());
    Self t = InstanceOf(thrown);
    if (t != nullptr) SetInt(Var(t, vrt::kVarSpeed), 12);
    // Drawn even when no thrown instance was obtained, so the random sequence advances equally in
    // both cases.
    const double r = Random(4);
    if (t != nullptr) {
        // Scatters the throw by up to 2 degrees either way: facing 90 gives a direction from 88 to
        // 92.
        SetReal(Var(t, vrt::kVarDirection), Var(self, kFacing).ToReal() - 2 + r);
        Tmp variant = Box(Var(self, kVariant));
        Set(Var(t, vrt::kVarImageIndex), variant);
    }
    // The variant picks both the frame of the thrown object and the tally entry in global 641, so
    // each variant is marked separately.
    Tmp entry = Element(Global(kThrownUsed), static_cast<uint32_t>(vrt::RealToUInt32(Var(self, kVariant).ToReal())));
    SetInt(entry, 1);
    RunScript(scripts::CheckPitcherAchievement, self, other);
    SetInt(Var(self, kCooldown), 20);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<171>());
    // The flip is reset only now because the starting angle above was computed from its old value.
    SetInt(Var(self, kFlip), 1);
}

// Tests the sprite of object 44, the player's own sprite and the presence of object 137. It runs
// before anything is written, so a refused press leaves the player unchanged.
bool Refused(Self self) {
    Tmp shown = Field(Object<44>(), vrt::kVarSpriteIndex);
    if (Equal(shown, Sprite<365>())) return true;
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<984>())) return true;
    Tmp again = Field(Object<44>(), vrt::kVarSpriteIndex);
    if (Equal(again, Sprite<269>())) return true;
    return Exists(Object<137>());
}

}  // namespace

namespace scripts {

void HandleLeftButtonAction(Self self, Self other, const Args& /*args*/) {
    if (Refused(self)) return;
    {
        // The mask is saved before the cooldown test, so a press during the cooldown also
        // refreshes the saved value. That is harmless to the mask itself, which is changed only
        // further down.
        Tmp mask = Box(Var(self, vrt::kVarMaskIndex));
        Set(Var(self, kSavedMask), mask);
    }
    if (!LeInt(Var(self, kCooldown), 0)) return;
    const MeleeRow first[] = {
        {Sprite<1>(), Sprite<133>(), 0, 0.5, false, 20, -1, false, false},
        {Sprite<364>(), Sprite<281>(), 1, 0.5, false, 20, -1, false, false},
        {Sprite<1294>(), Sprite<1295>(), 1, 0.5, false, 20, 12, false, false},
        {Sprite<1411>(), Sprite<134>(), 1, 0.5, false, 20, 9, false, false},
        {Sprite<1293>(), Sprite<1282>(), 1, 0.5, false, 12, 10, false, false},
        {Sprite<1286>(), Sprite<1283>(), 1, 0.5, false, 25, 13, false, false},
        {Sprite<1285>(), Sprite<1281>(), 1, 0.5, false, 25, 13, false, true},
        {Sprite<1128>(), Sprite<1129>(), 0, 0.5, false, 20, -1, false, false},
        {Sprite<1100>(), Sprite<1101>(), 1, 0.5, false, 20, -1, false, false},
        {Sprite<956>(), Sprite<954>(), 0, 0.5, false, 20, -1, false, false},
    };
    // The loop goes on after a match and compares the sprite afresh for each row. No attack sprite
    // in either table is also a held sprite, so one strike does not set off another; new rows have
    // to keep to that.
    for (const MeleeRow& row : first)
        if (Equal(Var(self, vrt::kVarSpriteIndex), row.held)) MeleeStrike(self, other, row);
    // The mask and angle set here stay in force through the throw and the second table, until the
    // two lines at the end undo them.
    if (GtInt(Var(self, kAmmo), 0)) {
        Set(Var(self, vrt::kVarMaskIndex), Sprite<73>());
        Set(Var(self, vrt::kVarImageAngle), Var(self, kFacing));
        FirearmGroup(self, other);
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<162>())) Throw(self, other);
    const MeleeRow second[] = {
        {Sprite<168>(), Sprite<167>(), 0, 1, true, 15, 4, true, false},
        {Sprite<109>(), Sprite<4>(), 0, 1, true, 10, 3, true, false},
        {Sprite<22>(), Sprite<18>(), 1, 0.7, false, 19, 0, true, false},
        {Sprite<640>(), Sprite<641>(), 1, 0.7, false, 15, 8, true, false},
        {Sprite<15>(), Sprite<5>(), 1, 0.7, false, 22, 1, true, false},
        {Sprite<19>(), Sprite<87>(), 1, 0.7, false, 25, 2, true, false},
        {Sprite<322>(), Sprite<321>(), 1, 0.35, false, 30, 7, true, false},
        {Sprite<1292>(), Sprite<1284>(), 1, 0.35, false, 30, 11, true, false},
        {Sprite<301>(), Sprite<303>(), 1, 0.7, false, 20, 5, true, false},
        {Sprite<302>(), Sprite<304>(), 1, 0.7, false, 20, 6, true, false},
    };
    for (const MeleeRow& row : second)
        if (Equal(Var(self, vrt::kVarSpriteIndex), row.held)) MeleeStrike(self, other, row);
    // Runs on every press that got past the cooldown, with or without ammunition. The early
    // returns above happen before mask or angle are touched, so they need no restore.
    Set(Var(self, vrt::kVarMaskIndex), Var(self, kSavedMask));
    SetInt(Var(self, vrt::kVarImageAngle), 0);
}

}  // namespace scripts
}  // namespace vgame
