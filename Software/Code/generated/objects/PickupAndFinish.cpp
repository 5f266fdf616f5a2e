// The item resting on the floor (object 7): its random item among those the
// game admits, with the count that belongs to it; and the finishing move
// (object 53): its set-up and the left-button blows, the last of which pays
// the score, leaves a corpse and a floor mark and gives the player back.
#include "FinishingMove.h"

#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Host.h"

namespace vgame {
namespace handlers {

void Object7_Create(Self self, Self other);
void Object53_Create(Self self, Self other);
void Object53_Mouse53(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int kRedrawBound = 1000;

// The admission flag (element of global 590) that refuses a frame when 0;
// -1 never refused, -2 always refused.
constexpr int8_t kFrameFlag[35] = {-1, -1, -1, -1, -1, -1, -1, 15, 0,  8,  2,  5,  12, -2, -2, 13, -2, -2,
                                   3,  9,  -2, -2, -2, -2, -2, -2, -2, 14, 1,  4,  7,  10, 6,  11, -2};

// Frames outside 0 to 34 are refused before the table is indexed, and both negative codes are
// settled before the cast to unsigned, which would turn them into huge indices. Frame 7 carries
// flag 15, so it is refused while element 15 of global 590 equals 0.
bool Refused(int32_t frame) {
    if (frame < 0 || frame >= 35) return true;
    const int8_t flag = kFrameFlag[frame];
    if (flag == -1) return false;
    if (flag == -2) return true;
    Tmp element = Element(Global(590), static_cast<uint32_t>(flag));
    return EqInt(element, 0);
}

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

}  // namespace

namespace handlers {

void Object7_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    int32_t frame = vrt::Builtin_floor(Random(35));
    // A replaced random source may keep drawing refused frames: after 1,000
    // redraws the item is frame 0 (never refused), warned once.
    int redraws = 0;
    while (Refused(frame)) {
        // The count is raised before the test, so passes 1 to 1,000 redraw and pass 1,001 falls
        // back to frame 0.
        if (++redraws > kRedrawBound) {
            // Static, so all instances share the one warning.
            static bool warned = false;
            if (!warned) vrt::RuntimeLog(vrt::kLogWarning, "Item pickup: no admitted frame after %d draws\n", kRedrawBound);
            warned = true;
            frame = 0;
            break;
        }
        frame = vrt::Builtin_floor(Random(35));
    }
    SetInt(Var(self, vrt::kVarImageIndex), frame);
    SetInt(Var(self, 49), 0);
    // Both overrides replace the drawn frame without asking Refused again; every frame they offer
    // has flag -1, so none could be refused.
    if (EqInt(Global(58), 17)) {
        const int32_t choices[] = {2, 3, 4, 5};
        SetInt(Var(self, vrt::kVarImageIndex), choices[Choose(4)]);
    }
    if (EqInt(Global(58), 3)) {
        const int32_t choices[] = {0, 1, 6};
        SetInt(Var(self, vrt::kVarImageIndex), choices[Choose(3)]);
    }
    struct Count {
        int32_t frame, count;
    };
    // Reads the final frame, so it must follow the overrides. Frames not listed keep the 0 set
    // above: frame 6 gets 2, frame 3 gets none.
    for (const Count& c : {Count{0, 24}, Count{1, 6}, Count{6, 2}, Count{7, 13}, Count{9, 30}, Count{10, 6},
                           Count{11, 20}, Count{12, 32}}) {
        if (EqInt(Var(self, vrt::kVarImageIndex), c.frame)) SetInt(Var(self, 49), c.count);
    }
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
}

void Object53_Create(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    // Blows to land before the finishing one, 0 to 3. FinalPress takes one off per accepted press,
    // so the move needs one to four presses, or just one when global 58 is 2.
    SetInt(Var(self, 88), vrt::Builtin_floor(Random(4)));
    if (EqInt(Global(58), 2)) SetInt(Var(self, 88), 0);
    // FinalPress accepts a press only on frame 3, so starting there lets the first blow land at
    // once.
    SetInt(Var(self, vrt::kVarImageIndex), 3);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 49), 0);
    RunScript(scripts::ClearSequenceTables, self, other);
    {
        Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
        RunScript(scripts::FillSequenceTables, self, other, sprite);
    }
    Tmp held = CallScript(scripts::CheckControllerRightTrigger, self, other);
    SetInt(Var(self, 154), Truth(held) ? 0 : 1);
}

void Object53_Mouse53(Self self, Self) {
    if (self == nullptr || !finishing::FinalPress(self)) return;
    finishing::FinalScore(self);
    finishing::FloorMark(self);
    Tmp made = CreateAt(X(self), Y(self), Object<12>());
    // Variable 42 is overwritten by each creation in turn: popup, floor mark, corpse, then the
    // returned player, which it ends up holding.
    Set(Var(self, 42), made);
    Self corpse = InstanceOf(made);
    if (corpse != nullptr) {
        if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<145>())) Set(Var(corpse, vrt::kVarSpriteIndex), Sprite<154>());
        if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<645>())) Set(Var(corpse, vrt::kVarSpriteIndex), Sprite<634>());
    }
    const int32_t frame = vrt::Builtin_floor(Random(4));
    if (corpse != nullptr) {
        SetInt(Var(corpse, vrt::kVarImageIndex), frame);
        Set(Var(corpse, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    finishing::PlayerBack(self, -1);
    // Destroyed last, since the steps above still read its position, angle and sprite.
    Destroy(self);
}

}  // namespace handlers

namespace finishing {

// True only for the press that ends the move. An earlier blow rewinds to frame 0, so further
// presses are ignored until the frame is 3 again. With variable 88 at 2, accepted presses leave 1,
// then 0, and the third returns true.
bool FinalPress(Self self) {
    if (EqInt(Global(19), 1) || !EqInt(Var(self, vrt::kVarImageIndex), 3)) return false;
    PlaySound(Sound<11>());
    SetInt(Global(70), 3);
    if (GtInt(Var(self, 88), 0)) {
        SubInt(Var(self, 88), 1);
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        return false;
    }
    return true;
}

void FinalScore(Self self) {
    PlaySound(Sound<6>());
    PlaySound(Sound<17>());
    SetInt(Global(70), 5);
    Tmp popup = CreateAt(X(self), Y(self) - 12, Object<24>());
    Set(Var(self, 42), popup);
    // With global 48 at 2, scaled is 800 and points 1000: global 105 gains the whole, while 578
    // gains the 800 and 582 the fixed 200.
    Tmp scaled = Box(TimesInt(Global(48), 400));
    Tmp points = Box(PlusInt(scaled, 200));
    if (Self p = InstanceOf(popup)) SetPopupText(Var(p, 83), points);
    Add(Global(105), points);
    AddInt(Global(582), 200);
    Add(Global(578), scaled);
    SetInt(Global(576), 240);
    AddInt(Global(130), 1);
    RecordKillPosition(self);
}

// The offset is 20 across but 24 vertically: angle 0 puts the mark 20 to the right, angle 90 puts
// it 24 up.
void FloorMark(Self self) {
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(20, angle));
    SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(24, angle));
    Tmp mark = CreateAt(Global(31).ToReal(), Global(32).ToReal(), Object<16>());
    Set(Var(self, 42), mark);
}

void PlayerBack(Self self, int32_t alarm2) {
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    Tmp back = EqInt(Global(175), 1) ? CreateAt(X(self), Y(self), Object<43>()) : CreateAt(X(self), Y(self), Object<0>());
    Set(Var(self, 42), back);
    if (Self player = InstanceOf(back)) {
        SetInt(Var(player, 13), 30);
        // An argument of -1 leaves alarm 2 as creation set it.
        if (alarm2 != -1) {
            Tmp alarm = Element(Var(player, vrt::kVarAlarm), 2u);
            SetInt(alarm, alarm2);
        }
    }
    // Backwards along the facing: angle 90 gives -90, and the player is moved that way until it
    // meets a solid, 16 pixels at most.
    SetReal(Global(43), angle - 180);
    WithValue(back.handle(), self, [&](Self player, Self move) {
        MoveContactSolid(player, move, Global(43).ToReal(), 16);
    });
}

}  // namespace finishing
}  // namespace vgame
