// What the player objects do when an animation has played out: a one-shot
// attack gives way to the held sprite that follows it (some negate the pose
// side, variable 84), two sprites end in a transformation or a sequence end,
// and putting on the mask applies the chosen mask's effect.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"

namespace vgame {
namespace {

// One row of the table below: when `ended` has played out, the instance shows `next`, and `negate`
// tells whether variable 84 changes sign.
struct Transition {
    ConstantRef ended;
    ConstantRef next;
    bool negate;
};

// Sets both the instance's variable 72 and global 72, and leaves sprite 1 as the default look, so
// a mask with a sprite of its own must set it after this call.
void PutMaskOn(Self self) {
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<1>());
    SetInt(Var(self, 72), 1);
    SetInt(Global(72), 1);
}

// Masks 3 and 17 change the lying items of object 7 itself (not its
// descendants' instances).
template <typename Body>
void ForOwnItems(Self self, Body&& body) {
    WithObject(Object<7>(), self, [&](Self item, Self) {
        if (Equal(Var(item, vrt::kVarObjectIndex), Object<7>())) body(item);
    });
}

}  // namespace

namespace scripts {

void HandleAnimationEndAction(Self self, Self other, const Args& /*args*/) {
    // Stops the animation first, so that whatever sprite follows stays on its frame until
    // something sets a speed again.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Sprite 667 ends by swapping self for a new object 0 at the same spot. Variable 49 must be
    // copied before self is destroyed, and the return keeps the sprite table from being applied to
    // the old instance.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<667>())) {
        Tmp created = CreateAt(X(self), Y(self), Object<0>());
        Set(Var(self, 42), created);
        Self n = InstanceOf(created);
        // Creation may yield no instance; the copies are then skipped, but global 72 is still set
        // and self is still destroyed.
        if (n != nullptr) Set(Var(n, 49), Var(self, 49));
        SetInt(Global(72), 1);
        if (n != nullptr) SetInt(Var(n, 72), 1);
        Destroy(self);
        return;
    }
    // Sprite 715 ends a sequence: self goes, variable 210 of object 1 becomes 10, and alarm 0 of
    // the instances of object 391 is set to run out after 100 steps.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<715>())) {
        Destroy(self);
        Tmp level = Field(Object<1>(), 210);
        SetInt(level, 10);
        WithObject(Object<391>(), self, [&](Self s, Self) {
            Tmp alarm = Element(Var(s, vrt::kVarAlarm), 0u);
            SetInt(alarm, 100);
        });
        return;
    }
    // For example, sprite 1129 becomes 1128 and a variable 84 of 1 becomes -1, while sprite 40
    // becomes 57 and keeps it. The same target can have both kinds: 133 and 171 both lead to
    // sprite 1, but only 133 negates.
    const Transition table[] = {
        {Sprite<1129>(), Sprite<1128>(), true}, {Sprite<40>(), Sprite<57>(), false},
        {Sprite<41>(), Sprite<64>(), false},    {Sprite<95>(), Sprite<100>(), false},
        {Sprite<96>(), Sprite<100>(), false},   {Sprite<139>(), Sprite<137>(), false},
        {Sprite<178>(), Sprite<177>(), false},  {Sprite<1423>(), Sprite<1422>(), false},
        {Sprite<176>(), Sprite<175>(), false},  {Sprite<174>(), Sprite<173>(), false},
        {Sprite<324>(), Sprite<323>(), false},  {Sprite<134>(), Sprite<1411>(), true},
        {Sprite<1295>(), Sprite<1294>(), true}, {Sprite<303>(), Sprite<301>(), true},
        {Sprite<304>(), Sprite<302>(), false},  {Sprite<321>(), Sprite<322>(), true},
        {Sprite<1284>(), Sprite<1292>(), true}, {Sprite<1283>(), Sprite<1286>(), true},
        {Sprite<1281>(), Sprite<1286>(), true}, {Sprite<1282>(), Sprite<1293>(), true},
        {Sprite<4>(), Sprite<109>(), true},     {Sprite<167>(), Sprite<168>(), true},
        {Sprite<87>(), Sprite<19>(), true},     {Sprite<18>(), Sprite<22>(), true},
        {Sprite<5>(), Sprite<15>(), true},      {Sprite<133>(), Sprite<1>(), true},
        {Sprite<281>(), Sprite<364>(), true},   {Sprite<1101>(), Sprite<1100>(), true},
        {Sprite<954>(), Sprite<956>(), true},   {Sprite<641>(), Sprite<640>(), true},
        {Sprite<171>(), Sprite<1>(), false},
    };
    // The loop does not stop at a match, so a row whose `ended` is the `next` of an earlier row
    // would fire in the same call. No row does that now, and a new row must keep to it or the
    // sprite will skip a stage.
    for (const Transition& t : table) {
        if (!Equal(Var(self, vrt::kVarSpriteIndex), t.ended)) continue;
        Set(Var(self, vrt::kVarSpriteIndex), t.next);
        if (t.negate) Set(Var(self, 84), Negate(Var(self, 84)));
    }
    // Global 58 is the number of the chosen mask. PutMaskOn comes first because it sets sprite 1,
    // which masks 6, 23 and 25 then replace; as the sprite is no longer 269, the next animation
    // end does not repeat the effect.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<269>())) {
        PutMaskOn(self);
        if (EqInt(Global(58), 9)) SetInt(Var(self, 88), 1);
        if (EqInt(Global(58), 21)) SetInt(Var(self, 88), 2);
        if (EqInt(Global(58), 6)) {
            // Mask 6 takes sprite 640 in room 52 and sprite 109 elsewhere; variable 49 becomes 0
            // in both cases.
            Set(Var(self, vrt::kVarSpriteIndex), InRoom(Room<52>()) ? Sprite<640>() : Sprite<109>());
            SetInt(Var(self, 49), 0);
        }
        if (EqInt(Global(58), 23)) {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1100>());
            SetInt(Var(self, 49), 0);
        }
        if (EqInt(Global(58), 3)) {
            ForOwnItems(self, [&](Self item) {
                const int32_t pick = Choose(3);
                // The picks 0 and 1 are used as the frame directly and the remaining one becomes
                // frame 6, so frames 2 to 5 do not come from this mask.
                SetInt(Var(item, vrt::kVarImageIndex), pick == 0 ? 0 : pick == 1 ? 1 : 6);
                // The kind passed on is the frame just set, so variable 49 of the item is worked
                // out from the new frame; the order of the two steps matters.
                Tmp kind = Box(Var(item, vrt::kVarImageIndex));
                RunScript(SetVar49ByKind, item, self, kind);
            });
        }
        if (EqInt(Global(58), 17)) {
            ForOwnItems(self, [&](Self item) {
                // The offset keeps frames 0 and 1 out of this mask's choice: a pick of 3 gives
                // frame 5.
                SetInt(Var(item, vrt::kVarImageIndex), 2 + Choose(4));
                SetInt(Var(item, 49), 0);
            });
        }
        if (EqInt(Global(58), 25)) {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1422>());
            // Entry 8 is the last of the nine entries that CheckGunsForShowAchievement needs. It
            // is only marked here; that check is not run.
            Tmp entry = Element(Global(610), 8u);
            SetInt(entry, 1);
            SetInt(Var(self, 49), 30);
        }
        // The mask's entry is set to 1 before the check, which reads the same array, so the mask
        // that completes the set counts at once. The file is saved after both.
        Tmp worn = Element(Global(650), Global(58));
        SetInt(worn, 1);
        RunScript(CheckSoundsOfAnimalsFightingAchievement, self, other);
        RunScript(SaveAchievementsFile, self, other);
    }
    // Sprite 365 also ends with the mask on, but no mask effect is applied and nothing is recorded
    // in global 650.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<365>())) PutMaskOn(self);
}

}  // namespace scripts
}  // namespace vgame
