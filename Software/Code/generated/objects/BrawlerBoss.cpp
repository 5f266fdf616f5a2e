// Object 193, the brawler boss: its stagger pose, the restart key, the
// opening (the player frozen, its music, dialogue 0 and a checkpoint), the
// hand-back once the dialogue closes, and the hunt: within 16 it disarms a
// player carrying a disarmable weapon (pausing once) or strikes; otherwise it
// runs straight at a player in clear line or searches a path every 21 steps.
#include "vgame/Checkpoint.h"
#include "vgame/GridWalks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"

namespace vgame::handlers {

namespace {

constexpr int32_t kStage = 63, kDelay = 61, kHeldPersistent = 56, kPauses = 331, kPath = 122;

double Player(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}
bool Shows(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }

ScriptString InWorkingDirectory(const char32_t* name) {
    ValueHandle& directory = vrt::Builtins().working_directory;
    ScriptString path = directory.value != nullptr ? vrt::StringOf(*directory.value) : ScriptString();
    return path + name;
}

// The opening's checkpoint: persistent 0 on every player instance while the
// state is written (global 584 held at 1 by the save), then each live one
// given back the value the boss kept from the first.
void OpeningCheckpoint(Self self) {
    Tmp first = Field(Object<44>(), vrt::kVarPersistent);
    Set(Var(self, kHeldPersistent), first);
    WithObject(Object<44>(), self, [](Self p, Self) { SetInt(Var(p, vrt::kVarPersistent), 0); });
    WriteCheckpoint(CheckpointFileName());
    WithObject(Object<44>(), self, [](Self p, Self boss) { Set(Var(p, vrt::kVarPersistent), Var(boss, kHeldPersistent)); });
}

// Every player instance replaced by `to` at its place with its sprite and
// ammunition, 85 := 0 and mode 1 (`withMask`: 58 := global 58; else global 72
// := 1 before the new one's 72).
void Replace(Self self, const ConstantRef& from, const ConstantRef& to, bool handBack) {
    WithObject(from, self, [&](Self p, Self) {
        Self fresh = MakeInto42(p, X(p), Y(p), to);
        SetInt(Var(fresh, 85), 0);
        Set(Var(fresh, vrt::kVarSpriteIndex), Var(p, vrt::kVarSpriteIndex));
        Set(Var(fresh, 49), Var(p, 49));
        if (!handBack) SetInt(Global(72), 1);
        SetInt(Var(fresh, 72), 1);
        if (handBack) Set(Var(fresh, 58), Global(58));
        Destroy(p);
    });
}

// The disarm: every player instance drops what it carries (its item code
// and ammunition kept in 220 and 236, thrown from the first player's side)
// and is left with sprite 1.
void Disarm(Self self) {
    vrt::Builtin_sound_play(Sound<37>().value().GetSound());
    WithObject(Object<44>(), self, [](Self p, Self boss) {
        Tmp code = CallScript(scripts::GetHeldItemCode, p, boss);
        Set(Var(p, 220), code);
        Set(Var(p, 236), Var(p, 49));
        SetInt(Global(619), 0);
        SetInt(Var(p, 193), 0);
        if (Shows(p, Sprite<1>()) || Shows(p, Sprite<133>())) {
            SetInt(Var(p, 87), 1);
            return;
        }
        const double side = Player(43) + 90;
        Self item = MakeInto42(p, Player(vrt::kVarX) + vrt::Builtin_lengthdir_x(8, side),
                               Player(vrt::kVarY) + vrt::Builtin_lengthdir_y(8, side), Object<29>());
        if (item != nullptr) Set(Var(item, vrt::kVarImageIndex), Var(p, 220));
        const double turn = Random(40);
        if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), Var(p, 43).ToReal() + 70 + turn);
        const double speed = Random(2) + 1;
        if (item != nullptr) {
            SetReal(Var(item, vrt::kVarSpeed), speed);
            Set(Var(item, 49), Var(p, 236));
        }
        Set(Var(p, vrt::kVarSpriteIndex), Sprite<1>());
    });
}

void Hunt(Self self, Self other) {
    const double px = Player(vrt::kVarX), py = Player(vrt::kVarY);
    if (vrt::Builtin_point_distance(X(self), Y(self), px, py) < 16) {
        Tmp shown = Field(Object<44>(), vrt::kVarSpriteIndex);
        Tmp disarmable = CallScript(scripts::IsInConstantSetC, self, other, shown);
        if (Truth(disarmable)) {
            Disarm(self);
            if (LtInt(Var(self, kPauses), 2)) {
                Set(Var(self, vrt::kVarSpriteIndex), Sprite<1435>());
                SetInt(Var(self, vrt::kVarImageIndex), 0);
                SetInt(Var(self, kPauses), 2);
                return;
            }
        } else {
            if (Shows(self, Sprite<1434>())) {
                Set(Var(self, vrt::kVarSpriteIndex), Sprite<1433>());
                SetInt(Var(self, vrt::kVarImageIndex), 0);
            }
            SetReal(Var(self, vrt::kVarImageSpeed), 0.25);
            SetInt(Var(self, vrt::kVarSpeed), 0);
            Set(Global(42), Var(self, vrt::kVarId));
            if (Exists(Object<44>())) RunScript(scripts::DefeatPlayer, self, other);
            return;
        }
    }
    if (GtInt(Var(self, kDelay), 0)) {
        SubInt(Var(self, kDelay), 1);
        return;
    }
    Set(Var(self, vrt::kVarMaskIndex), Sprite<101>());
    Tmp b = Share(Object<50>().handle());
    Tmp a = Share(Object<9>().handle());
    Tmp step = Int(4);
    Tmp y2 = Real(Player(vrt::kVarY)), x2 = Real(Player(vrt::kVarX));
    Tmp y1 = Box(Var(self, vrt::kVarY)), x1 = Box(Var(self, vrt::kVarX));
    Tmp hit = CallScript(scripts::TraceLineForTwoObjects, self, other, x1, y1, x2, y2, step, a, b);
    if (Truth(hit)) {
        SetInt(Var(self, kDelay), 20);
        walks::End(self, other);
        const double gy = Player(vrt::kVarY) - 32 + Random(64);
        const double gx = Player(vrt::kVarX) - 32 + Random(64);
        if (walks::Search(self, VarHandle(self, kPath), gx, gy)) {
            walks::Start(self, other, VarHandle(self, kPath), 2.5);
            SetReal(Var(self, vrt::kVarImageSpeed), 0.3);
        } else {
            SetInt(Var(self, vrt::kVarImageSpeed), 0);
        }
        SetInt(Var(self, vrt::kVarSpeed), 0);
    } else {
        walks::End(self, other);
        SetInt(Var(self, vrt::kVarSpeed), 3);
        SetReal(Var(self, vrt::kVarDirection),
                vrt::Builtin_point_direction(X(self), Y(self), Player(vrt::kVarX), Player(vrt::kVarY)));
        AddReal(Var(self, vrt::kVarImageIndex), 0.3);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
    Set(Var(self, vrt::kVarMaskIndex), Sprite<71>());
}

}  // namespace

void Object193_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (!Exists(Object<44>())) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        SetInt(Var(self, kStage), 1000);
    }
    if (Shows(self, Sprite<1435>())) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (LtInt(Var(self, vrt::kVarImageIndex), 4)) AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        else Set(Var(self, vrt::kVarSpriteIndex), Sprite<1434>());
        SetInt(Var(self, vrt::kVarSpeed), 0);
        return;
    }
    if (vrt::Builtin_keyboard_check_pressed(vrt::Builtin_ord(vrt::StringOf(Global(18))))) {
        Tmp me = InstanceRef(self);
        Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_PerformEventOf(me.handle(), caller.handle(), 9, vrt::Builtin_ord(U"R"));
    }
    if (EqInt(Global(19), 1)) RunScript(scripts::PerformEventOnBoundButton, self, other);
    Tmp fade = Field(Object<1>(), 64);
    if (EqInt(Var(self, kStage), 0) && GeInt(fade, 180)) {
        if (Exists(Object<0>())) Replace(self, Object<0>(), Object<67>(), false);
        vrt::Builtin_PlayMusic(InWorkingDirectory(U"\\Track20.mp3"));
        Tmp zero = Int(0);
        RunScript(scripts::ShowDialogueLocalized, self, other, zero);
        SetInt(Var(self, kStage), 1);
        OpeningCheckpoint(self);
    }
    if (EqInt(Var(self, kStage), 1) && !Exists(Object<68>())) {
        SetInt(Var(self, kStage), 2);
        Replace(self, Object<44>(), Object<0>(), true);
    }
    if (!EqInt(Var(self, kStage), 2)) return;
    Hunt(self, other);
}

}  // namespace vgame::handlers
