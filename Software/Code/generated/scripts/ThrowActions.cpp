// Object 160's throws: the right press throws object 12 at once and turns
// back into object 0, or, once variable 88 has reached 8, plays one of six
// throw animations whose end does the same; the animation end also swaps
// seven animation sprites for their follow-ups.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace {

constexpr int32_t kCreated = 42;

struct SpritePair {
    ConstantRef from, to;
};

Self CreateInto(Self self, const ConstantRef& object) {
    Tmp made = CreateAt(X(self), Y(self), object);
    Set(Var(self, kCreated), made);
    return InstanceOf(made);
}

// The thrown instance moved out of solids along the facing minus 45 degrees
// (global 43 carries the facing), then sent along the facing.
void Launch(Self self, Self thrown) {
    Set(Global(43), Var(self, 43));
    Tmp heading = Box(MinusInt(Global(43), 45));
    MoveOutsideSolid(thrown, self, heading->ToReal(), 12);
    Set(Var(thrown, vrt::kVarDirection), Var(self, 43));
}

// Object 0 in self's place, carrying variable 49; self destroyed.
Self BackToPlayer(Self self) {
    Self back = CreateInto(self, Object<0>());
    if (back != nullptr) {
        Set(Var(back, 49), Var(self, 49));
        SetInt(Var(back, 193), 1);
    }
    return back;
}

}  // namespace

namespace scripts {

void HandleRightPressedAction(Self self, Self /*other*/, const Args& /*args*/) {
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    for (const ConstantRef& playing : {Sprite<1377>(), Sprite<1380>(), Sprite<1378>(), Sprite<1376>(), Sprite<1375>(),
                                       Sprite<1379>()})
        if (Equal(sprite, playing)) return;
    if (EqInt(Var(self, 456), 1)) return;
    if (LtInt(Var(self, 88), 8)) {
        Self thrown = CreateInto(self, Object<12>());
        Set(Var(thrown, vrt::kVarSpriteIndex), Sprite<264>());
        SetInt(Var(thrown, vrt::kVarImageIndex), vrt::Builtin_floor(Random(4)));
        Launch(self, thrown);
        SetReal(Var(thrown, vrt::kVarSpeed), Random(1));
        Set(Var(thrown, vrt::kVarImageAngle), Var(thrown, vrt::kVarDirection));
        Set(Var(thrown, 119), Object<6>());
        BackToPlayer(self);
        Destroy(self);
        return;
    }
    const SpritePair throws[] = {{Sprite<330>(), Sprite<1378>()}, {Sprite<328>(), Sprite<1379>()},
                                 {Sprite<329>(), Sprite<1375>()}, {Sprite<327>(), Sprite<1377>()},
                                 {Sprite<331>(), Sprite<1380>()}, {Sprite<325>(), Sprite<1376>()}};
    for (const SpritePair& p : throws)
        if (Equal(sprite, p.from)) Set(sprite, p.to);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
}

void SwitchSpriteAtAnimationEnd(Self self, Self /*other*/, const Args& /*args*/) {
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    const SpritePair followUps[] = {{Sprite<336>(), Sprite<1494>()}, {Sprite<337>(), Sprite<330>()},
                                    {Sprite<332>(), Sprite<325>()},  {Sprite<333>(), Sprite<327>()},
                                    {Sprite<334>(), Sprite<328>()},  {Sprite<335>(), Sprite<329>()},
                                    {Sprite<338>(), Sprite<331>()}};
    for (const SpritePair& p : followUps)
        if (Equal(sprite, p.from)) Set(sprite, p.to);
    const SpritePair completions[] = {{Sprite<1380>(), Sprite<323>()}, {Sprite<1375>(), Sprite<173>()},
                                      {Sprite<1379>(), Sprite<175>()}, {Sprite<1378>(), Sprite<100>()},
                                      {Sprite<1377>(), Sprite<177>()}, {Sprite<1376>(), Sprite<137>()}};
    for (const SpritePair& p : completions) {
        if (!Equal(sprite, p.from)) continue;
        Self thrown = CreateInto(self, Object<12>());
        Set(Var(thrown, vrt::kVarSpriteIndex), Sprite<1381>());
        Launch(self, thrown);
        SetInt(Var(thrown, vrt::kVarImageYScale), 1);
        SetReal(Var(thrown, vrt::kVarSpeed), Random(1));
        Set(Var(thrown, vrt::kVarImageAngle), Var(thrown, vrt::kVarDirection));
        if (Self back = BackToPlayer(self)) Set(Var(back, vrt::kVarSpriteIndex), p.to);
        Destroy(self);
    }
}

}  // namespace scripts
}  // namespace vgame
