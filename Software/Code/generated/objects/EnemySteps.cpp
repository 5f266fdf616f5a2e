// The steps of the enemies placed in the rooms: the one-strike enemy (object
// 92) that bursts at a strike, the chasers of the grid-path family (159 and
// the wounded chaser 162), the dormant enemies (165, 167) that turn into
// their active object at sight of the player, and the waking enemy (168).
#include "HitSprays.h"
#include "vgame/ControllerActions.h"
#include "vgame/GridWalks.h"
#include "vgame/HitBurst.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {
void Object92_Step(Self self, Self other);
void Object159_Step(Self self, Self other);
void Object162_Step(Self self, Self other);
void Object165_Step(Self self, Self other);
void Object167_Step(Self self, Self other);
void Object168_Step(Self self, Self other);
}  // namespace handlers

namespace {

using controls::Blockers;
using controls::Play;

constexpr double kSightDistance = 220;
constexpr int32_t kBlowDirection = 71;

bool Shows(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }

using walks::End;

// A player within 220 pixels (strictly) on a line that no instance of
// objects 9, 21 or 39 blocks, traced in steps of 3 pixels from self.
bool SeesPlayer(Self self, Self other, double px, double py) {
    if (!(vrt::Builtin_point_distance(X(self), Y(self), px, py) < kSightDistance)) return false;
    Tmp third = Share(Object<39>());
    Tmp second = Share(Object<21>());
    Tmp first = Share(Object<9>());
    Tmp step = Int(3);
    Tmp ty = Real(py);
    Tmp tx = Real(px);
    Tmp y = Box(Var(self, vrt::kVarY));
    Tmp x = Box(Var(self, vrt::kVarX));
    Tmp blocked = CallScript(scripts::TraceLineForObjects, self, other, x, y, tx, ty, step, first, second, third);
    return !Truth(blocked);
}

// The family's path animation: on a path 0.2 (`always`: whatever the
// speed was; else only below 1) and the path ended when calm at its end;
// off a path 0.1 x speed while below 1.
void PathAnimation(Self self, Self other, bool always) {
    ScriptValueInterface& imageSpeed = Var(self, vrt::kVarImageSpeed);
    if (GtInt(Var(self, vrt::kVarPathIndex), 0)) {
        if (always || LtInt(imageSpeed, 1)) SetReal(imageSpeed, 0.2);
        if (EqInt(Var(self, 51), 0) && EqInt(Var(self, vrt::kVarPathPosition), 1)) End(self, other);
        return;
    }
    if (LtInt(imageSpeed, 1)) Set(imageSpeed, TimesReal(Var(self, vrt::kVarSpeed), 0.1));
}

// ----------------------------------------------------------- one strike

// The strike class a player's pose and reach give when self would touch
// the instance in global 42 from that far ahead, else 0.
int32_t StrikeClass(Self player, Self other) {
    struct Pose {
        ConstantRef (*sprite)();
        double reach;
        int32_t strike;
    };
    static const Pose kLight[] = {{Sprite<133>, 12, 1}};
    static const Pose kHeavy[] = {{Sprite<167>, 16, 2}, {Sprite<4>, 16, 2}};
    static const Pose kSwing[] = {{Sprite<87>, 16, 1}, {Sprite<18>, 16, 1}, {Sprite<5>, 16, 1}};
    int32_t found = 0;
    auto test = [&](const Pose* begin, const Pose* end) {
        for (const Pose* p = begin; p != end; ++p) {
            if (!Shows(player, p->sprite())) continue;
            const double facing = Var(player, 43).ToReal();
            if (PlaceMeeting(player, other, X(player) + vrt::Builtin_lengthdir_x(p->reach, facing),
                             Y(player) + vrt::Builtin_lengthdir_y(p->reach, facing), GlobalHandle(42)))
                found = p->strike;
            return;  // one test per group: its sprites share the reach
        }
    };
    test(std::begin(kLight), std::end(kLight));
    test(std::begin(kHeavy), std::end(kHeavy));
    test(std::begin(kSwing), std::end(kSwing));
    return found;
}

void Burst(Self self, Self other) {
    SetReal(Var(self, kBlowDirection), vrt::Builtin_point_direction(PlayerX(), PlayerY(), X(self), Y(self)));
    for (int k = 0; k < 8; ++k) burst::Pass(self, kBlowDirection, 1);
    // Each small shard draws its own bound first, the failing draw included.
    for (int made = 0; 2 + Random(3) > made; ++made) burst::Pass(self, kBlowDirection, 2);
    for (int k = 0; k < 4; ++k) burst::Pass(self, kBlowDirection, 3);
    {
        Tmp remains = CreateAt(X(self), Y(self), Object<12>());
        Self r = InstanceOf(remains);
        if (r != nullptr) {
            SetReal(Var(r, vrt::kVarDirection), vrt::Builtin_point_direction(PlayerX(), PlayerY(), X(self), Y(self)));
            SetInt(Var(r, vrt::kVarSpeed), 2);
            Set(Var(r, vrt::kVarSpriteIndex), Sprite<282>());
        }
        if (EqInt(Global(56), 1)) {
            const int32_t frame = static_cast<int32_t>(vrt::Builtin_floor(Random(2)));
            if (r != nullptr) SetInt(Var(r, vrt::kVarImageIndex), frame);
        } else {
            Play(Choose(2) == 0 ? Sound<7>() : Sound<8>());
            const int32_t frame = vrt::Builtin_round(Random(1)) + 2;
            if (r != nullptr) SetInt(Var(r, vrt::kVarImageIndex), frame);
        }
        if (r != nullptr) Set(Var(r, vrt::kVarImageAngle), Var(r, vrt::kVarDirection));
    }
    Play(Sound<12>());
    Play(Sound<6>());
    if (Shows(self, Sprite<206>())) {
        const double turned = Var(self, vrt::kVarDirection).ToReal() - 90;
        Self item = MakeInto42(self, X(self) + vrt::Builtin_lengthdir_x(6, turned),
                               Y(self) + vrt::Builtin_lengthdir_y(6, turned), Object<94>());
        const double speed = 1 + Random(1);
        if (item != nullptr) {
            SetReal(Var(item, vrt::kVarSpeed), speed);
            SetReal(Var(item, vrt::kVarFriction), 0.1);
        }
    }
    Destroy(self);
    (void)other;
}

// ------------------------------------------------------------ dormant

// The dormant enemies' check: with a player, a countdown in variable 13;
// at 0 a sight check, and the countdown restarts at `period` whether or not
// the check saw the player (after a wake too).
void DormantStep(Self self, Self other, int32_t period) {
    if (!Exists(Object<44>())) return;
    if (GtInt(Var(self, 13), 0)) {
        SubInt(Var(self, 13), 1);
        return;
    }
    if (SeesPlayer(self, other, PlayerX(), PlayerY())) {
        Tmp made;
        vrt::CreateInstanceAt(made.handle(), X(self), Y(self), Var(self, 119).ToObjectTable());
        if (made.handle().IsEmpty()) vrt::MakeEmptyValue(made.handle(), vrt::kUndefined);
        Set(Var(self, 42), made);
        if (Self active = InstanceOf(Var(self, 42))) {
            SetInt(Var(active, 51), 1);
            SetInt(Var(active, 97), 15);
            for (int32_t v : {49, 92, 106}) Set(Var(active, v), Var(self, v));
        }
        if (Equal(Global(20), Var(self, vrt::kVarId))) Set(Global(20), Var(self, 42));
        Destroy(self);
    }
    SetInt(Var(self, 13), period);
}

void Wake(Self self) {
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<299>());
}

// ------------------------------------------------------- wounded chaser

// The death of the wounded chaser: a sliding body or a lying corpse, the
// score popup and the kill booked with the combo texts.
void Die(Self self, Self other) {
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
        Self body = MakeInto42(self, X(self), Y(self), Object<12>());
        if (body != nullptr) {
            Set(Var(body, vrt::kVarDirection), Var(self, vrt::kVarDirection));
            Set(Var(body, vrt::kVarSpeed), Var(self, vrt::kVarSpeed));
            Set(Var(body, vrt::kVarSpriteIndex), Sprite<341>());
        }
        const bool heavy = EqInt(Var(self, 274), 1);
        const int32_t frame = static_cast<int32_t>(vrt::Builtin_floor(Random(2))) + (heavy ? 0 : 2);
        if (body != nullptr) {
            SetInt(Var(body, vrt::kVarImageIndex), frame);
            Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
        }
        Destroy(self);  // the booking below still runs this step
    } else {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<343>());
        SetInt(Var(self, vrt::kVarImageIndex), 1);
        SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
        SetInt(Var(self, vrt::kVarSpeed), 0);
        if (Equal(Global(20), Var(self, vrt::kVarId))) {
            SetInt(Global(20), -1234);
            RunScript(scripts::PlayFixedSound, self, other);
        }
    }
    Tmp wounds = Box(TimesInt(Var(self, 167), 20));
    Tmp base = Box(PlusInt(wounds, 500));
    Tmp bonus = Int(150);
    Tmp points = Box(Plus(base, bonus));
    Tmp scaled = Box(Times(points, Global(48)));
    hits::BookKill(self, scaled, base, bonus);
    AddInt(Global(608), 1);
    hits::RatingAndComboTexts();
    Blockers(self, other, false);
}

}  // namespace

namespace handlers {

void Object92_Step(Self self, Self other) {
    if (self == nullptr) return;
    Set(Global(42), Var(self, vrt::kVarId));
    SetInt(Global(56), 0);
    if (Truth(Var(self, 431))) SetInt(Global(56), 1);
    if (Exists(Object<93>())) SetInt(Var(self, 51), 1);
    if (EqInt(Var(self, 51), 1)) {
        Tmp most = Int(6);
        Tmp bearing = Real(vrt::Builtin_point_direction(X(self), Y(self), PlayerX(), PlayerY()));
        Tmp now = Box(Var(self, vrt::kVarDirection));
        Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, now, bearing, most);
        Set(Var(self, vrt::kVarDirection), turned);
    }
    WithObject(Object<44>(), self, [](Self player, Self enemy) {
        const int32_t found = StrikeClass(player, enemy);
        if (found > 0) SetInt(Global(56), found);
    });
    if (GtInt(Global(56), 0)) Burst(self, other);
}

void Object159_Step(Self self, Self other) {
    if (self == nullptr) return;
    Blockers(self, other, true);
    if (Shows(self, Sprite<34>())) SetInt(Var(self, 87), 0);
    else AddInt(Global(48), vrt::Builtin_sign(Var(self, 51).ToReal()));
    PathAnimation(self, other, true);
    RunScript(scripts::StepFamilyMember159, self, other);
    Blockers(self, other, false);
    if (!Exists(Object<44>())) {
        SetInt(Var(self, 51), 0);
        Tmp tenth = Box(TimesReal(Var(self, vrt::kVarDirection), 0.1));
        SetInt(Var(self, vrt::kVarDirection), 10 * vrt::Builtin_round(tenth->ToReal()));
    }
}

void Object162_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (Shows(self, Sprite<343>())) {
        if (GtInt(Var(self, vrt::kVarPathIndex), 0)) End(self, other);
        return;
    }
    Blockers(self, other, true);
    if (GtInt(Var(self, 167), 0)) {
        if (GtInt(Var(self, 61), 0)) {
            SubInt(Var(self, 61), 1);
            return;  // the blockers stay solid after a skipped step
        }
        {
            Tmp four = Int(4);
            Set(Var(self, 61), Minus(four, Var(self, 167)));
            Tmp loss = Box(TimesReal(Var(self, 167), 0.25));
            Tmp total = Box(PlusInt(loss, 1));
            Sub(Var(self, 330), total);
        }
        if (vrt::Builtin_round(Random(4)) == 2) {
            const double dy = Random(16);
            const double dx = Random(16);
            CreateAt(X(self) - 8 + dx, Y(self) - 8 + dy, Object<14>());
        }
        if (LeInt(Var(self, 330), 0) || GtInt(Var(self, 167), 6)) {
            Die(self, other);
            return;
        }
    }
    if (GtInt(Var(self, 13), 0)) SubInt(Var(self, 13), 1);
    const bool onPath = GtInt(Var(self, vrt::kVarPathIndex), 0);
    PathAnimation(self, other, false);
    // Stuck in a solid: the family's bounded search (99 candidates), which
    // moves out of the solid along the free one found.
    if (!onPath) walks::UnstickSearch(self, other);
    RunScript(scripts::StepFamilyMember162, self, other);
    Blockers(self, other, false);
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    if (!GeReal(Var(self, vrt::kVarImageSpeed), 0.5)) return;
    const double ahead = Var(self, 30).ToReal();
    if (!PlaceMeeting(self, other, X(self) + vrt::Builtin_lengthdir_x(16, ahead),
                      Y(self) + vrt::Builtin_lengthdir_y(16, ahead), Object<44>().handle()))
        return;
    {
        // The follow-up sprite is looked up and not taken: the defeat sees
        // the unchanged sprite.
        Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
        Tmp has = CallScript(scripts::HasFollowUpSprite, self, other, sprite);
        if (Truth(has)) Tmp next = CallScript(scripts::GetFollowUpSprite, self, other, sprite);
    }
    Set(Global(42), Var(self, vrt::kVarId));
    RunScript(scripts::DefeatPlayer, self, other);
}

void Object165_Step(Self self, Self other) {
    if (self != nullptr) DormantStep(self, other, 20);
}

void Object167_Step(Self self, Self other) {
    if (self != nullptr) DormantStep(self, other, 15);
}

void Object168_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (!Exists(Object<44>()) || Shows(self, Sprite<299>())) return;
    if (GtInt(Var(self, 13), 0)) {
        SubInt(Var(self, 13), 1);
    } else {
        if (SeesPlayer(self, other, PlayerX(), PlayerY()) && Shows(self, Sprite<283>())) Wake(self);
        SetInt(Var(self, 13), 30);
    }
    if (EqInt(Var(self, 79), 1) && Shows(self, Sprite<283>())) Wake(self);
}

}  // namespace handlers
}  // namespace vgame
