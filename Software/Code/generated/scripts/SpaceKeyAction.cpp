// The player's space-key action: the refusals, the note of the held item and
// the player's position, the takedown of the enemy ahead, the firearm finish
// over a downed figure (object 22), in which object 160 takes the player's
// place, and the close finish, which replaces the downed figure by the
// finishing object of the held weapon, records the kind of finish and tests
// the all-kinds achievement. The figures' collision masks are tripled for
// the tests and given back on every way out.
//
// The second script of the same action, which nothing calls, runs the same
// skeleton with its own differences: it creates the firearm-finish instance
// only while global 175 is 0 (else an instance of the object constant the
// game never assigns, which creates nothing), goes on from the firearm finish
// into the close finish guarded by variable 285, tests the achievement right
// after a finishing object is made, records no kind of finish of its own,
// aims the effects by the figure's angle and turns the finishing object
// last.
#include <atomic>
#include <initializer_list>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/ObjectManager.h"
#include "vrt/Host.h"

namespace vgame {
namespace {

using namespace player_var;
using namespace player_global;

// Variables of the downed figure (object 22) and of what is made from it.
constexpr int32_t kLyingAngle = 30;      // the figure's angle as it lies
constexpr int32_t kLastEffect = 213;     // the last effect instance made for the figure
constexpr int32_t kFinishDirection = 150;// the finishing object's copy of the player's facing
constexpr int32_t kMaskShown = 58;       // the finishing object's mask (global 58's copy)
constexpr int32_t kMaskWorn = 72;        // the finishing object's mask flag (global 72's copy)
constexpr int32_t kSecondSprite = 241;   // the finishing object's second sprite
constexpr int32_t kShownBy364Or281 = 337;// object 112: 1 when the player shows sprite 364 or 281
// The unbound script's own flag: 1 once a finish has been taken.
constexpr int32_t kFinishTaken = 285;

// Globals of the action.
constexpr int32_t kCurrentMask = 58;
constexpr int32_t kMaskFlag = 72;
constexpr int32_t kUseUnassignedFinisher = 175;
constexpr int32_t kPressX = 612;
constexpr int32_t kPressY = 613;
constexpr int32_t kCleared619 = 619;   // 0 at every press the takedown leaves going on
constexpr int32_t kFinishSeen = 625;
constexpr int32_t kFinishTried = 640;

enum class Script { Main, Unbound };

bool ShowsAnyOf(ScriptValueInterface& sprite, std::initializer_list<ConstantRef> sprites) {
    for (const ConstantRef& s : sprites)
        if (Equal(sprite, s)) return true;
    return false;
}

void ScaleFigure(Self figure, int32_t scale) {
    SetInt(Var(figure, vrt::kVarImageXScale), scale);
    SetInt(Var(figure, vrt::kVarImageYScale), scale);
}

// Every instance of object 22 at the given scale.
void ScaleFigures(Self player, int32_t scale) {
    WithObject(Object<22>(), player, [scale](Self figure, Self) { ScaleFigure(figure, scale); });
}

bool Meets(Self self, Self other, const ConstantRef& object) {
    return PlaceMeeting(self, other, X(self), Y(self), object.handle());
}

// CreateInstanceAt of an object given as a value. A value that names no
// object creates nothing and gives undefined; the first such call of each
// `warned` flag logs `what`.
Tmp CreateOf(double x, double y, ScriptValueInterface& object, std::atomic<bool>& warned, const char* what) {
    vrt::ObjectVariableTable* table = object.ToObjectTable();
    if (table == nullptr) {
        if (!warned.exchange(true)) vrt::RuntimeLog(vrt::kLogWarning, "%s", what);
        return Undefined();
    }
    Tmp created;
    vrt::CreateInstanceAt(created.handle(), x, y, table);
    if (created.handle().IsEmpty()) vrt::MakeEmptyValue(created.handle(), vrt::kUndefined);
    return created;
}

// Variable n of the instance the holder's `created_instance` designates (a
// detached variable when it designates none, by the runtime's rule).
Tmp Made(Self holder, int32_t n) { return Field(Var(holder, kCreatedInstance), n); }

// ------------------------------------------------------------ firearm finish

struct FinishSprite {
    ConstantRef held, shown;
};

// The firearm finish, taken when the held firearm is loaded and the player
// stands on a downed figure; false when it is not taken.
bool FirearmFinish(Self self, Self other, Script script) {
    if (!GtInt(Var(self, kAmmo), 0)) return false;
    ScriptValueInterface& held = Var(self, vrt::kVarSpriteIndex);
    if (!ShowsAnyOf(held, {Sprite<173>(), Sprite<323>(), Sprite<175>(), Sprite<100>(), Sprite<177>(), Sprite<137>()}))
        return false;
    if (!Meets(self, other, Object<22>())) return false;
    {
        static std::atomic<bool> warned{false};
        const bool plain = script == Script::Main || EqInt(Global(kUseUnassignedFinisher), 0);
        const ConstantRef finisher = plain ? Object<160>() : UnassignedObject<0>();
        Tmp made = CreateOf(X(self), Y(self), finisher, warned,
                            "HandleSpaceKeyActionUnbound: the firearm finish's second object names no object; "
                            "nothing is created\n");
        Set(Var(self, kCreatedInstance), made);
    }
    {
        Tmp facing = Made(self, kFacingAngle);
        Set(facing, Var(self, kFacingAngle));
    }
    {
        Tmp ammo = Made(self, kAmmo);
        Set(ammo, Var(self, kAmmo));
    }
    const FinishSprite kSprites[] = {
        {Sprite<173>(), Sprite<329>()}, {Sprite<175>(), Sprite<328>()}, {Sprite<100>(), Sprite<330>()},
        {Sprite<137>(), Sprite<325>()}, {Sprite<323>(), Sprite<331>()}, {Sprite<177>(), Sprite<327>()},
    };
    for (const FinishSprite& row : kSprites) {
        if (!Equal(Var(self, vrt::kVarSpriteIndex), row.held)) continue;
        Tmp sprite = Made(self, vrt::kVarSpriteIndex);
        Set(sprite, row.shown);
    }
    SetInt(Global(kActionResult), 0);
    WithObject(Object<22>(), self, [](Self figure, Self player) {
        if (!EqInt(Global(kActionResult), 0) || !Meets(figure, player, Object<44>())) return;
        if (Equal(Var(figure, vrt::kVarSpriteIndex), Sprite<628>())) {
            SetInt(Global(kActionResult), 2);
        } else {
            SetInt(Global(kActionResult), 1);
            Destroy(figure);
        }
    });
    if (EqInt(Global(kActionResult), 2)) {
        vrt::Builtin_instance_destroy(VarHandle(self, kCreatedInstance));
    } else {
        Destroy(self);
    }
    ScaleFigures(self, 1);
    return true;
}

// -------------------------------------------------------------- close finish

// The effect's angle: the finishing object's (the action) or the figure's
// own (the unbound script).
double EffectAngle(Self figure, Script script) {
    if (script == Script::Unbound) return Var(figure, vrt::kVarImageAngle).ToReal();
    Tmp angle = Made(figure, vrt::kVarImageAngle);
    return angle->ToReal();
}

// An effect instance (object 399) thrown off the figure along the effect's
// angle, read for its place and again for its direction.
void SpawnEffect(Self figure, Script script) {
    const double at = EffectAngle(figure, script);
    const double ey = Y(figure) + vrt::Builtin_lengthdir_y(22, at);
    const double ex = X(figure) + vrt::Builtin_lengthdir_x(22, at);
    Tmp effect = CreateAt(ex, ey, Object<399>());
    Set(Var(figure, kLastEffect), effect);
    const double turn = Random(20);
    {
        Tmp direction = Field(Var(figure, kLastEffect), vrt::kVarDirection);
        SetReal(direction, EffectAngle(figure, script) - 10 + turn);
    }
    const double speed = Random(2) + 1;
    Tmp moving = Field(Var(figure, kLastEffect), vrt::kVarSpeed);
    SetReal(moving, speed);
}

void TurnFinisherToFigure(Self figure) {
    Tmp angle = Made(figure, vrt::kVarImageAngle);
    Set(angle, Var(figure, kLyingAngle));
}

void SetMadeSprite(Self figure, const ConstantRef& sprite) {
    Tmp shown = Made(figure, vrt::kVarSpriteIndex);
    Set(shown, sprite);
}

// The sprite of object 44's first instance.
bool PlayerShowsAnyOf(std::initializer_list<ConstantRef> sprites) {
    Tmp held = Field(Object<44>(), vrt::kVarSpriteIndex);
    return ShowsAnyOf(held, sprites);
}

// The object-204 finish by the player's weapon: the kind of finish recorded
// (-1: none), the sprite the finishing object shows, and whether it is first
// turned to the figure, throws an effect off and keeps sprite 648 as its
// second sprite.
struct CloseFinishRow {
    ConstantRef first, second;
    int32_t kind;
    ConstantRef shown;
    bool withEffect;
};

void FinishWithObject204(Self figure, Script script) {
    const CloseFinishRow kRows[] = {
        {Sprite<1411>(), Sprite<134>(), 9, Sprite<1412>(), false},
        {Sprite<19>(), Sprite<87>(), 2, Sprite<427>(), false},
        {Sprite<15>(), Sprite<5>(), 1, Sprite<431>(), false},
        {Sprite<22>(), Sprite<18>(), 0, Sprite<430>(), false},
        {Sprite<364>(), Sprite<281>(), -1, Sprite<596>(), false},
        {Sprite<1286>(), Sprite<1283>(), 15, Sprite<1297>(), false},
        {Sprite<1294>(), Sprite<1295>(), 13, Sprite<1296>(), false},
        {Sprite<640>(), Sprite<641>(), -1, Sprite<644>(), true},
    };
    for (const CloseFinishRow& row : kRows) {
        if (!PlayerShowsAnyOf({row.first, row.second})) continue;
        if (row.kind >= 0 && script == Script::Main) {
            Tmp flag = Element(Global(kFinishKindFlags), static_cast<uint32_t>(row.kind));
            SetInt(flag, 1);
        }
        if (row.withEffect) {
            if (script == Script::Main) TurnFinisherToFigure(figure);
            SpawnEffect(figure, script);
            Tmp second = Made(figure, kSecondSprite);
            Set(second, Sprite<648>());
        }
        SetMadeSprite(figure, row.shown);
        return;
    }
}

// One downed figure of the close finish (the figure is self, the player
// other); `dir` is the player's facing taken before the loop.
void FinishFigure(Self figure, Self player, ScriptValueInterface& dir, Script script) {
    ScaleFigure(figure, 3);
    if (Meets(figure, player, Object<44>()) && EqInt(Global(kActionResult), 0)) {
        if (script == Script::Main) {
            Tmp seen = Element(Global(kFinishSeen), 1u);
            SetInt(seen, 1);
        }
        SetInt(Global(kActionResult), 2);
        if (ShowsAnyOf(Var(figure, vrt::kVarSpriteIndex), {Sprite<97>(), Sprite<628>()})) {
            static std::atomic<bool> warned{false};
            Tmp held = Field(Object<44>(), vrt::kVarSpriteIndex);
            Tmp finisher = CallScript(scripts::MarkItemUnlocked, figure, player, held);
            Tmp made = CreateOf(X(figure), Y(figure), finisher, warned,
                                "HandleSpaceKeyActionMain: the held weapon's finishing object names no object; "
                                "nothing is created\n");
            Set(Var(figure, kCreatedInstance), made);
            if (script == Script::Unbound) RunScript(scripts::CheckAlwaysOnTopAchievement, figure, player);
            Tmp direction = Made(figure, kFinishDirection);
            Set(direction, dir);
        }
        if (Equal(Var(figure, vrt::kVarSpriteIndex), Sprite<216>())) {
            Tmp made = CreateAt(X(figure), Y(figure), Object<112>());
            Set(Var(figure, kCreatedInstance), made);
            const bool by364Or281 = PlayerShowsAnyOf({Sprite<364>(), Sprite<281>()});
            Tmp flag = Made(figure, kShownBy364Or281);
            SetInt(flag, by364Or281 ? 1 : 0);
            SetInt(Global(kActionResult), 1);
        }
        {
            Tmp kind = Made(figure, vrt::kVarObjectIndex);
            if (Equal(kind, Object<204>())) FinishWithObject204(figure, script);
        }
        if (script == Script::Main) TurnFinisherToFigure(figure);
        {
            Tmp kind = Made(figure, vrt::kVarObjectIndex);
            if (Equal(kind, Object<53>()) && Equal(Var(figure, vrt::kVarSpriteIndex), Sprite<628>())) {
                SpawnEffect(figure, script);
                SetMadeSprite(figure, Sprite<645>());
                Tmp mask = Made(figure, kMaskShown);
                Set(mask, Global(kCurrentMask));
            }
        }
        if (script == Script::Main) {
            Tmp kind = Made(figure, vrt::kVarObjectIndex);
            if (Equal(kind, Object<639>()) && Equal(Var(figure, vrt::kVarSpriteIndex), Sprite<628>())) {
                SetMadeSprite(figure, Sprite<1449>());
                SpawnEffect(figure, script);
            }
        }
        {
            Tmp worn = Made(figure, kMaskWorn);
            Set(worn, Global(kMaskFlag));
        }
        if (script == Script::Unbound) TurnFinisherToFigure(figure);
        Destroy(figure);
    }
    ScaleFigure(figure, 1);
    if (script == Script::Main) RunScript(scripts::CheckAlwaysOnTopAchievement, figure, player);
}

// The player drops the held weapon beside object 44's instance.
void DropHeldWeapon(Self self) {
    const double facing44 = [] {
        Tmp f = Field(Object<44>(), kFacingAngle);
        return f->ToReal();
    }();
    double px = 0, py = 0;
    {
        Tmp x = Field(Object<44>(), vrt::kVarX);
        Tmp y = Field(Object<44>(), vrt::kVarY);
        px = x->ToReal();
        py = y->ToReal();
    }
    const double dy = py + vrt::Builtin_lengthdir_y(8, facing44 + 90);
    const double dx = px + vrt::Builtin_lengthdir_x(8, facing44 + 90);
    {
        Tmp made = CreateAt(dx, dy, Object<29>());
        Set(Var(self, kCreatedInstance), made);
    }
    {
        Tmp frame = Made(self, vrt::kVarImageIndex);
        Set(frame, Var(self, kHeldItemCode));
    }
    const double turn = Random(40);
    {
        Tmp direction = Made(self, vrt::kVarDirection);
        SetReal(direction, Var(self, kFacingAngle).ToReal() + 70 + turn);
    }
    const double speed = Random(2) + 1;
    {
        Tmp moving = Made(self, vrt::kVarSpeed);
        SetReal(moving, speed);
    }
    Tmp ammo = Made(self, kAmmo);
    Set(ammo, Var(self, kSavedAmmo));
}

// The close finish's steps after the firearm finish was not taken (or, in
// the unbound script, after it was: then variable 285 is 1 and they stop).
void CloseFinish(Self self, Self other, Script script) {
    SetInt(Global(kActionResult), 0);
    SetInt(Global(kFinishTried), 1);
    Tmp dir = Box(Var(self, kFacingAngle));
    if (script == Script::Unbound && !EqInt(Var(self, kFinishTaken), 0)) {
        ScaleFigures(self, 1);
        return;
    }
    if (!Meets(self, other, Object<22>())) {
        ScaleFigures(self, 1);
        return;
    }
    WithObject(Object<22>(), self, [&dir, script](Self figure, Self player) { FinishFigure(figure, player, dir, script); });
    ScaleFigures(self, 1);
    if (EqInt(Global(kActionResult), 1)) {
        if (!ShowsAnyOf(Var(self, vrt::kVarSpriteIndex), {Sprite<1>(), Sprite<364>(), Sprite<281>()})) DropHeldWeapon(self);
        Destroy(self);
        if (script == Script::Unbound) SetInt(Var(self, kFinishTaken), 1);
    } else if (EqInt(Global(kActionResult), 2)) {
        ScaleFigures(self, 1);
        Destroy(self);
        if (script == Script::Unbound) SetInt(Var(self, kFinishTaken), 1);
    } else {
        ScaleFigures(self, 1);
    }
}

void SpaceKeyAction(Self self, Self other, Script script) {
    if (GtInt(Var(self, kActionCooldown), 0) ||
        ShowsAnyOf(Var(self, vrt::kVarSpriteIndex), {Sprite<365>(), Sprite<439>()}))
        return;
    {
        Tmp code = CallScript(scripts::GetHeldItemCode, self, other);
        Set(Var(self, kHeldItemCode), code);
    }
    Set(Var(self, kSavedAmmo), Var(self, kAmmo));
    Set(Global(kPressX), Var(self, vrt::kVarX));
    Set(Global(kPressY), Var(self, vrt::kVarY));
    RunScript(scripts::TakedownEnemyInFront, self, other);
    if (EqInt(Global(kActionResult), 3)) return;
    SetInt(Global(kCleared619), 0);
    SetInt(Var(self, kRightHoldCounter), 0);
    ScaleFigures(self, 3);
    if (FirearmFinish(self, other, script)) {
        if (script == Script::Main) return;
        SetInt(Var(self, kFinishTaken), 1);
    }
    CloseFinish(self, other, script);
}

}  // namespace

namespace scripts {

void HandleSpaceKeyActionMain(Self self, Self other, const Args& /*args*/) {
    SpaceKeyAction(self, other, Script::Main);
}

void HandleSpaceKeyActionUnbound(Self self, Self other, const Args& /*args*/) {
    SpaceKeyAction(self, other, Script::Unbound);
}

}  // namespace scripts
}  // namespace vgame
