// Object 364's step: the figure a bursting 361 leaves behind. Lying still it
// waits, hands the player (object 0 to 67) and the level control (1 to 69)
// over to the dialogue scene and opens dialogue 2 or 3; once the text box has
// closed and a second wait is over it hands both back (the view kept where it
// was); then, when the player comes within 6 pixels, every player instance is
// taken over with it by object 365, an item it carried dropped beside it.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

#include "EncounterHandOvers.h"
#include "FigureSenses.h"

namespace vgame {
namespace handlers {

void Object364_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kCountdown = 61, kPhase = 63;

using encounter::HandPlayerOver;

// P1: the wait, then the hand-over and the dialogue.
void AwaitDialogue(Self self, Self other) {
    if (GtInt(Var(self, kCountdown), 0)) {
        Set(Var(self, kCountdown), MinusInt(Var(self, kCountdown), 1));
        return;
    }
    if (Exists(Object<0>())) HandPlayerOver(self, Object<0>(), Object<67>());
    encounter::LevelControlToScene(self);
    Tmp speaker = Int(Equal(Var(self, vrt::kVarSpriteIndex), Sprite<611>()) ? 2 : 3);
    RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
    SetInt(Var(self, kPhase), 1);
    SetInt(Var(self, kCountdown), 30);
}

// P2: after the text box, the second wait, then both handed back.
void HandBack(Self self) {
    if (GtInt(Var(self, kCountdown), 0)) {
        Set(Var(self, kCountdown), MinusInt(Var(self, kCountdown), 1));
        return;
    }
    HandPlayerOver(self, Object<67>(), Object<0>());
    encounter::NewLevelControlKeepingView(self);
    SetInt(Var(self, kPhase), 2);
}

// The take-over: each player drops what it carries (at the first player's
// place and facing) or is marked empty-handed, and is destroyed; object 365
// takes the figure's place.
void TakeOver(Self self) {
    WithObject(Object<44>(), self, [self](Self p, Self) {
        if (!Equal(Var(p, vrt::kVarSpriteIndex), Sprite<1>()) && !Equal(Var(p, vrt::kVarSpriteIndex), Sprite<133>())) {
            Tmp fx = Field(Object<44>(), vrt::kVarX);
            Tmp fy = Field(Object<44>(), vrt::kVarY);
            Set(Global(612), fx);
            Set(Global(613), fy);
            Tmp facing = Field(Object<44>(), 43);
            const double a = facing->ToReal() + 90;
            Self item = MakeInto42(p, fx->ToReal() + vrt::Builtin_lengthdir_x(8, a),
                                   fy->ToReal() + vrt::Builtin_lengthdir_y(8, a), Object<29>());
            if (item != nullptr) {
                Tmp sprite = Share(VarHandle(p, vrt::kVarSpriteIndex));
                Tmp code = CallScript(scripts::GetItemCodeForSprite, p, self, sprite);
                Set(Var(item, vrt::kVarImageIndex), code);
            }
            const double spread = Random(40);
            if (item != nullptr) {
                Tmp turned = Box(PlusInt(Var(p, 43), 70));
                Set(Var(item, vrt::kVarDirection), PlusReal(turned, spread));
            }
            const double speed = Random(2);
            if (item != nullptr) {
                SetReal(Var(item, vrt::kVarSpeed), speed + 1.0);
                Set(Var(item, 49), Var(p, 49));
            }
        } else {
            SetInt(Var(p, 87), 1);
        }
        Destroy(p);
    });
    if (Self handover = MakeInto42(self, X(self), Y(self), Object<365>())) {
        Set(Var(handover, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        SetInt(Var(handover, 489), Equal(Var(self, vrt::kVarSpriteIndex), Sprite<611>()) ? 0 : 1);
    }
    Destroy(self);
}

}  // namespace

namespace handlers {

void Object364_Step(Self self, Self other) {
    if (!PlaceFree(self, other, X(self), Y(self))) SetInt(Var(self, vrt::kVarSpeed), 0);
    if (EqInt(Var(self, vrt::kVarSpeed), 0)) {
        if (EqInt(Var(self, kPhase), 0)) AwaitDialogue(self, other);
        if (EqInt(Var(self, kPhase), 1) && !Exists(Object<68>())) HandBack(self);
    }
    if (EqInt(Var(self, kPhase), 2) && senses::PlayerDistance(self) < 6) TakeOver(self);
}

}  // namespace handlers
}  // namespace vgame
