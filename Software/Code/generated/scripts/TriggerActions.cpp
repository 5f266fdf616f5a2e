// Trigger and space-key actions of the player objects: the item use that
// breaks the held item on its last use, the staged fire of the firearm
// carriers, the repeated strike of object 300 with its kill, the swing of
// object 589 and its space-key conversion of object 22. Each acts once per
// press through a latch in variable 154 where the game has one.
#include "vgame/ControllerActions.h"
#include "vgame/KillRules.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace {

using controls::Play;

constexpr int32_t kLatch = 154;
constexpr int32_t kCreated = 42;

bool TriggerPress(Self self, Self other) {
    return controls::LatchPress(self, kLatch, controls::Holds(scripts::IsRightTriggerOrBoundButtonHeld, self, other));
}

// A creation kept in self's created_instance; the new instance or null.
Self CreateInto(Self self, double x, double y, const ConstantRef& object) {
    Tmp made = CreateAt(x, y, object);
    Set(Var(self, kCreated), made);
    return InstanceOf(made);
}

// The break bonus and the strike's kill: the popup of 200 + 400 x global 48
// points, the score parts, the counters and the recorded position.
void ScoreBreak(Self self) {
    Tmp part = Box(TimesInt(Global(48), 400));
    Tmp points = Box(PlusInt(part, 200));
    if (Self popup = CreateInto(self, X(self), Y(self) - 12, Object<24>())) SetPopupText(Var(popup, 83), points);
    Add(Global(105), points);
    AddInt(Global(582), 200);
    Tmp multiplied = Box(TimesInt(Global(48), 400));
    Add(Global(578), multiplied);
    SetInt(Global(576), 240);
    AddInt(Global(130), 1);
    RecordKillPosition(self);
}

// The end of a carried item or a strike: the effect ahead (object 16), the
// broken item (object 12, dressed by `dress`), the player object back (43 or
// 0, dressed by `player`) pushed back 16 pixels, and self destroyed.
template <typename Dress, typename Player>
void ReturnToPlayer(Self self, Self other, Dress&& dress, Player&& player) {
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    SetReal(Global(31), X(self) + vrt::Builtin_lengthdir_x(20, angle));
    SetReal(Global(32), Y(self) + vrt::Builtin_lengthdir_y(24, angle));
    CreateInto(self, Global(31).ToReal(), Global(32).ToReal(), Object<16>());
    Self item = CreateInto(self, X(self), Y(self), Object<12>());
    dress(item);
    const int32_t frame = vrt::Builtin_floor(Random(4));
    SetInt(Var(item, vrt::kVarImageIndex), frame);
    Set(Var(item, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    Self back = EqInt(Global(175), 1) ? CreateInto(self, X(self), Y(self), Object<43>())
                                      : CreateInto(self, X(self), Y(self), Object<0>());
    if (back != nullptr) player(back);
    Set(Global(43), MinusInt(Var(self, vrt::kVarImageAngle), 180));
    if (back != nullptr) MoveContactSolid(back, self, Global(43).ToReal(), 16);
    (void)other;
    Destroy(self);
}

// The start of an item use and of a strike: a press begun at frame 3 plays
// sound 11 (global 70 := 3) and counts variable 88 down, restarting the
// animation; true when none was left: the item breaks (sounds 6 and 17,
// global 70 := 5).
bool UsedUp(Self self, Self other) {
    if (!TriggerPress(self, other)) return false;
    if (!EqInt(Var(self, vrt::kVarImageIndex), 3)) return false;
    Play(Sound<11>());
    SetInt(Global(70), 3);
    if (GtInt(Var(self, 88), 0)) {
        SubInt(Var(self, 88), 1);
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        return false;
    }
    Play(Sound<6>());
    Play(Sound<17>());
    SetInt(Global(70), 5);
    return true;
}

void UseHeldItem(Self self, Self other, bool scored) {
    if (!UsedUp(self, other)) return;
    if (scored) ScoreBreak(self);
    ReturnToPlayer(
        self, other,
        [&](Self item) {
            if (!scored) {
                Set(Var(item, vrt::kVarSpriteIndex), Sprite<1428>());
                return;
            }
            if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<145>())) Set(Var(item, vrt::kVarSpriteIndex), Sprite<154>());
            if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<645>())) Set(Var(item, vrt::kVarSpriteIndex), Sprite<634>());
        },
        [&](Self back) {
            if (scored) Set(Var(back, 43), Var(self, 150));
            SetInt(Var(back, 13), 30);
        });
}

struct Stage {
    int32_t from, to;
};

// Staged fire: `stages` in their test order; `burstAtLast` is false for the
// variant without the closing burst; `maskStage` is variant D's jump under
// mask 2.
template <size_t N>
void AdvanceFireStage(Self self, Self other, int32_t last, const Stage (&stages)[N], int32_t stageValue,
                      bool burstAtLast, bool maskStage) {
    if (!TriggerPress(self, other)) return;
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0)) return;
    if (!Equal(Var(self, 101), Var(self, 95)) || !LtInt(Var(self, 95), last)) return;
    for (const Stage& s : stages) {
        if (!EqInt(Var(self, 95), s.from)) continue;
        SetInt(Var(self, 95), s.to);
        if (maskStage && s.from == 0 && EqInt(Global(58), 2)) {
            SetInt(Var(self, 101), 8);
            SetInt(Var(self, 95), 11);
        }
    }
    AddInt(Var(self, 101), 1);
    SetInt(Var(self, vrt::kVarImageIndex), 7);
    Play(Sound<6>());
    Play(Sound<17>());
    SetInt(Global(70), stageValue);
    // The first burst: pass n is followed by another while random(3) + 1 > n
    // (at most four passes, each count drawn after its pass).
    for (int32_t n = 1;; ++n) {
        const double angle = Var(self, vrt::kVarImageAngle).ToReal();
        const double a2 = angle - 1 + Random(2);
        const double a1 = angle - 1 + Random(2);
        CreateAt(X(self) + vrt::Builtin_lengthdir_x(18, a1), Y(self) + vrt::Builtin_lengthdir_y(18, a2), Object<32>());
        if (!(Random(3) + 1 > n)) break;
    }
    for (int k = 0; k < 4; ++k) {
        const double angle = Var(self, vrt::kVarImageAngle).ToReal();
        Self spark = CreateInto(self, X(self) + vrt::Builtin_lengthdir_x(18, angle),
                                Y(self) + vrt::Builtin_lengthdir_y(18, angle), Object<13>());
        SetReal(Var(spark, vrt::kVarDirection), Random(360));
        Set(Var(spark, vrt::kVarImageAngle), Var(spark, vrt::kVarDirection));
        SetReal(Var(spark, vrt::kVarSpeed), Random(2));
    }
    if (!burstAtLast || !EqInt(Var(self, 95), last)) return;
    SetInt(Global(70), 6);
    for (int k = 0; k < 4; ++k) {
        const double angle = Var(self, vrt::kVarImageAngle).ToReal();
        const double dy = Random(4);
        const double dx = Random(4);
        Self spark = CreateInto(self, X(self) + vrt::Builtin_lengthdir_x(22, angle) - 2 + dx,
                                Y(self) + vrt::Builtin_lengthdir_y(22, angle) - 2 + dy, Object<13>());
        SetReal(Var(spark, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), X(spark), Y(spark)));
        SetReal(Var(spark, vrt::kVarImageAngle), Random(360));
        SetReal(Var(spark, vrt::kVarSpeed), Random(1));
    }
}

void Scale(Self s, int32_t factor) {
    SetInt(Var(s, vrt::kVarImageXScale), factor);
    SetInt(Var(s, vrt::kVarImageYScale), factor);
}

}  // namespace

namespace scripts {

void UseHeldItemOnTrigger(Self self, Self other, const Args& /*args*/) { UseHeldItem(self, other, false); }
void UseHeldItemWithScoreOnTrigger(Self self, Self other, const Args& /*args*/) { UseHeldItem(self, other, true); }

void AdvanceFireStageOnTriggerA(Self self, Self other, const Args& /*args*/) {
    static const Stage kStages[] = {{0, 4}};
    AdvanceFireStage(self, other, 4, kStages, 4, true, false);
}
void AdvanceFireStageOnTriggerB(Self self, Self other, const Args& /*args*/) {
    static const Stage kStages[] = {{12, 15}, {8, 12}, {4, 8}, {0, 4}};
    AdvanceFireStage(self, other, 15, kStages, 5, false, false);
}
void AdvanceFireStageOnTriggerC(Self self, Self other, const Args& /*args*/) {
    static const Stage kStages[] = {{8, 11}, {4, 8}, {0, 4}};
    AdvanceFireStage(self, other, 11, kStages, 4, true, false);
}
void AdvanceFireStageOnTriggerD(Self self, Self other, const Args& /*args*/) {
    static const Stage kStages[] = {{8, 11}, {4, 8}, {0, 4}};
    AdvanceFireStage(self, other, 11, kStages, 4, true, true);
}

void LatchTriggerPress(Self self, Self other, const Args& /*args*/) { TriggerPress(self, other); }

void HandleSpaceKeyAction(Self self, Self /*other*/, const Args& /*args*/) {
    if (GtInt(Var(self, 13), 0)) return;
    Set(Var(self, 236), Var(self, 49));
    Set(Global(612), Var(self, vrt::kVarX));
    Set(Global(613), Var(self, vrt::kVarY));
    SetInt(Var(self, 193), 0);
    SetInt(Global(56), 0);
    SetInt(Global(640), 1);
    WithObject(Object<22>(), self, [](Self s, Self player) {
        Scale(s, 3);
        if (PlaceMeeting(s, player, X(s), Y(s), Object<44>().handle()) && EqInt(Global(56), 0)) {
            SetInt(Global(56), 2);
            {
                Tmp carried = Field(Object<44>(), 49);
                Set(Global(49), carried);
            }
            WithObject(Object<44>(), s, [](Self p, Self) { Destroy(p); });
            const int32_t pick = Choose(3);
            Self made = pick == 0   ? CreateInto(s, X(s), Y(s), Object<609>())
                        : pick == 1 ? CreateInto(s, X(s), Y(s), Object<610>())
                                    : CreateInto(s, X(s), Y(s), Object<611>());
            if (made != nullptr) {
                Set(Var(made, vrt::kVarImageAngle), Var(s, 30));
                Set(Var(made, 49), Global(49));
            }
            Destroy(s);
        }
        Scale(s, 1);
    });
    WithObject(Object<22>(), self, [](Self s, Self) { Scale(s, 1); });
}

void StartSwingAnimation(Self self, Self /*other*/, const Args& /*args*/) {
    if (!EqInt(Var(self, 13), 0)) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<375>());
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(self, 13), 15);
    if (Choose(2) == 0) Play(Sound<3>());
    else Play(Sound<4>());
}

void HandleTriggerStrike(Self self, Self other, const Args& /*args*/) {
    if (!UsedUp(self, other)) return;
    ScoreBreak(self);
    vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track22.mp3"));
    CreateAt(X(self), Y(self), Object<182>());
    SetInt(Global(69), 1);
    ReturnToPlayer(
        self, other, [](Self item) { Set(Var(item, vrt::kVarSpriteIndex), Sprite<547>()); },
        [](Self back) {
            SetInt(Var(back, 13), 30);
            Tmp alarm = Element(Var(back, vrt::kVarAlarm), 2u);
            SetInt(alarm, 180);
        });
}

}  // namespace scripts
}  // namespace vgame
