// The masks: collecting every lying mask when one lies just ahead of the
// player (else the left-button action or a throw), confirming a collected mask
// on the selection screen (object 44's look, the announcement, "\mask.nfo",
// the mask-10 boost once), the controller bridges into an object's own key
// and mouse events, the rumble, the worn mask's effects on object 44, the page
// target of object 176 and the burst of every object-44 instance.
#include "../objects/HitSprays.h"
#include "vgame/AchievementServices.h"
#include "vgame/ControllerActions.h"
#include "vgame/CreationCode.h"
#include "vgame/DrawBlocks.h"
#include "vgame/MaskPickup.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Events.h"

namespace vgame {
namespace {

using controls::Play;

constexpr int32_t kEvMouse = 6;
constexpr int32_t kEvKeyPress = 9;
constexpr int32_t kGlobalLeftButton = 50;
constexpr int32_t kGlobalLeftPress = 53;

// Performs self's handler of (kind, number) with other unchanged; nothing
// when the object (and its ancestors) has none.
void PerformEvent(Self self, Self other, int32_t kind, int32_t number) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kind, number);
}

// Self moved 10 pixels along its facing (variable 43) would touch a lying
// mask (object 813).
bool MaskAhead(Self self, Self other) { return controls::Probe(self, other, 10, Var(self, 43).ToReal(), Object<813>()); }

// The sprite each mask gives variable 149 of object 44's first instance.
using SpriteConstant = ConstantRef (*)();
constexpr SpriteConstant kMaskSprites[27] = {
    &Sprite<275>,  &Sprite<272>,  &Sprite<270>,  &Sprite<274>,  &Sprite<271>, &Sprite<407>, &Sprite<410>,
    &Sprite<404>,  &Sprite<1093>, &Sprite<402>,  &Sprite<400>,  &Sprite<406>, &Sprite<408>, &Sprite<1096>,
    &Sprite<1097>, &Sprite<403>,  &Sprite<273>,  &Sprite<1098>, &Sprite<1092>, &Sprite<1095>, &Sprite<1091>,
    &Sprite<409>,  &Sprite<1094>, &Sprite<405>,  &Sprite<401>,  &Sprite<731>, &Sprite<1484>};

ScriptString MaskName(Self self, Self other, ScriptValueInterface& index) {
    Tmp i = Box(index);
    Tmp name = CallScript(scripts::GetMaskName, self, other, i);
    return vrt::StringOf(name);
}

// Instances of exactly object 7 (its children's skipped): frame := one of
// the choices, drawn once per instance.
template <size_t N>
void ChooseObject7Frames(Self self, const int32_t (&choices)[N]) {
    WithObject(Object<7>(), self, [&](Self s, Self) {
        if (!Equal(Var(s, vrt::kVarObjectIndex), Object<7>())) return;
        SetInt(Var(s, vrt::kVarImageIndex), choices[Choose(static_cast<int32_t>(N))]);
    });
}

// The point `length` pixels from self along a direction.
double AlongX(Self s, double length, double direction) { return X(s) + vrt::Builtin_lengthdir_x(length, direction); }
double AlongY(Self s, double length, double direction) { return Y(s) + vrt::Builtin_lengthdir_y(length, direction); }

// A piece of the burst `length` pixels from the instance along a direction,
// kept in its created_instance; null when the object made none.
Self PieceAlong(Self s, double length, double direction, const ConstantRef& object) {
    const double py = AlongY(s, length, direction);
    const double px = AlongX(s, length, direction);
    Tmp made = CreateAt(px, py, object);
    Set(Var(s, 42), made);
    return InstanceOf(made);
}

// Step 6 of the burst: the object-12 piece ahead of the facing less 45.
void BurstHead(Self s) {
    Self piece = PieceAlong(s, 12, Var(s, 43).ToReal() - 45, Object<12>());
    const int32_t pick = Choose(3);
    if (piece != nullptr) Set(Var(piece, vrt::kVarSpriteIndex), pick == 2 ? Sprite<12>() : Sprite<10>());
    const double frame = Random(6) + 4;
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarImageIndex), frame);
    const double turn = Random(16);
    if (piece != nullptr) SetReal(Var(piece, vrt::kVarDirection), Var(s, 47).ToReal() - 8 + turn);
    const double speed = Random(1) + 1.5 + 0.45;
    if (piece == nullptr) return;
    SetReal(Var(piece, vrt::kVarSpeed), speed);
    Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
}

// Step 8: the object-26 body, sprite 280 or 278 (twice as likely).
void BurstBody(Self s) {
    Self body = PieceAlong(s, 0, 0, Object<26>());
    const int32_t pick = Choose(3);
    if (body != nullptr) Set(Var(body, vrt::kVarSpriteIndex), pick == 0 ? Sprite<280>() : Sprite<278>());
    const int32_t frame = vrt::Builtin_floor(Random(4));
    if (body != nullptr) {
        SetInt(Var(body, vrt::kVarImageIndex), frame);
        Set(Var(body, vrt::kVarDirection), Var(s, 47));
    }
    const double speed = Random(1) + 1.5 + 0.45;
    if (body == nullptr) return;
    SetReal(Var(body, vrt::kVarSpeed), speed);
    Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
}

// Step 9: the object-211 effect 24 pixels along the burst.
void BurstEffect(Self s) {
    const double hit = Var(s, 47).ToReal();
    Self effect = PieceAlong(s, 24, hit, Object<211>());
    const double spread = Random(80);
    if (effect != nullptr) SetReal(Var(effect, vrt::kVarDirection), hit - 40 + spread);
    const double speed = Random(1) + 1.5;
    if (effect != nullptr) SetReal(Var(effect, vrt::kVarSpeed), speed);
}

void BurstOne(Self s) {
    SetInt(Var(s, vrt::kVarImageXScale), 1);
    SetInt(Var(s, vrt::kVarImageYScale), 1);
    {
        Tmp ay = Field(Global(42), vrt::kVarY);
        Tmp ax = Field(Global(42), vrt::kVarX);
        SetReal(Var(s, 47), vrt::Builtin_point_direction(ax->ToReal(), ay->ToReal(), X(s), Y(s)));
    }
    for (int i = 0; i < 6; ++i) hits::SprayPass(s, 1);
    // The bound is drawn again before every pass: at most four pieces.
    for (int32_t done = 0; done < 1 + Random(3); ++done) hits::SprayPass(s, 2);
    for (int i = 0; i < 3; ++i) hits::SprayPass(s, 3);
    BurstHead(s);
    Destroy(s);
    BurstBody(s);
    BurstEffect(s);
    Destroy(s);
}

}  // namespace

namespace scripts {

void CollectMaskOrPerformLeftButton(Self self, Self other, const Args& /*args*/) {
    if (MaskAhead(self, other)) {
        CollectEveryMask(self);
        return;
    }
    PerformEvent(self, other, kEvMouse, kGlobalLeftButton);
}

void CollectMaskOrThrow(Self self, Self other, const Args& /*args*/) {
    SetInt(Var(self, 285), 0);
    if (MaskAhead(self, other)) {
        CollectEveryMask(self);
        SetInt(Var(self, 13), 30);
        SetInt(Var(self, 285), 1);
    }
    if (GtInt(Var(self, 13), 0) || LeInt(Var(self, 49), 0)) {
        SetInt(Var(self, 87), 1);
        return;
    }
    SetInt(Var(self, 13), 30);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<372>());
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SubInt(Var(self, 49), 1);
    Tmp made = CreateAt(X(self), Y(self), Object<594>());
    Set(Var(self, 42), made);
    Set(Global(43), Var(self, 43));
    Tmp direction = Field(Var(self, 42), vrt::kVarDirection);
    Set(direction, Var(self, 43));
    Tmp angle = Field(Var(self, 42), vrt::kVarImageAngle);
    Set(angle, Var(self, 43));
    Tmp speed = Field(Var(self, 42), vrt::kVarSpeed);
    SetInt(speed, 12);
    Play(Sound<14>());
}

void ConfirmMaskSelection(Self self, Self other, const Args& /*args*/) {
    {
        Tmp collected = Element(Global(147), Var(self, 62));
        if (EqInt(collected, 0)) {
            if (EqInt(Var(self, 79), 1)) Play(Sound<78>());
            return;
        }
    }
    if (EqInt(Var(self, 79), 0)) return;
    SetInt(Var(self, 79), 0);
    Play(Sound<76>());
    WithObject(Object<44>(), self, [](Self s, Self) {
        SetInt(Var(s, 13), 30);
        SetInt(Var(s, vrt::kVarImageIndex), 0);
        SetReal(Var(s, vrt::kVarImageSpeed), 0.15);
        Set(Var(s, vrt::kVarSpriteIndex), Sprite<269>());
    });
    for (int32_t mask = 0; mask < 27; ++mask) {
        if (!EqInt(Var(self, 62), mask)) continue;
        Tmp worn = Field(Object<44>(), 149);
        Set(worn, kMaskSprites[mask]());
    }
    Set(Global(58), Var(self, 62));
    {
        Tmp number = Field(Object<44>(), 58);
        Set(number, Var(self, 62));
    }
    {
        Tmp once = Field(Object<1>(), 360);
        if (EqInt(once, 0) && EqInt(Global(58), 10)) {
            SetInt(once, 1);
            RunScript(BoostVar49OfObjectInstances, self, other);
        }
    }
    ScriptString text = vrt::Builtin_string_replace_all(vrt::StringOf(draw::TextOf(1863)), U"%LEVEL_NAME%", vrt::StringOf(Global(100)));
    text = vrt::Builtin_string_replace_all(text, U"%MASK_NAME%",
                                           vrt::Builtin_string_upper(MaskName(self, other, Global(58))));
    PostOnlineServiceText(text);
    const ScriptString file = slice::StoreName(U"\\mask.nfo");
    if (vrt::Builtin_file_exists(file)) vrt::Builtin_file_delete(file);
    Var(self, 86).AssignFile(vrt::Builtin_file_text_open_write(file));
    vrt::Builtin_file_text_write_string(Var(self, 86).GetFile(), vrt::Builtin_string(&VarHandle(self, 62)));
    vrt::Builtin_file_text_close(Var(self, 86).GetFile());
}

void ControllerSetRumble(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    Tmp right = Share(args.Handle(2));
    Tmp left = Share(args.Handle(1));
    Tmp pad = Share(args.Handle(0));
    Tmp answer;
    vrt::Builtin_setRumble(answer.handle(), &pad.handle(), &left.handle(), &right.handle());
    const bool truth = !answer.handle().IsEmpty() && Truth(answer);
    Return(result, Int(truth ? 1 : 0));
}

void PerformEventOnBoundButton(Self self, Self other, const Args& /*args*/) {
    if (controls::BoundButtonDown(self, other, 629)) PerformEvent(self, other, kEvKeyPress, vrt::Builtin_ord(U"R"));
}

void PerformActionOnBoundButtonPress(Self self, Self other, const Args& /*args*/) {
    if (controls::LatchPress(self, 154, controls::BoundButtonDown(self, other, 606)))
        RunScript(CollectMaskOrPerformLeftButton, self, other);
}

void PerformGlobalLeftPress(Self self, Self other, const Args& /*args*/) {
    PerformEvent(self, other, kEvMouse, kGlobalLeftPress);
}

void ApplyMaskEffectToInstance(Self self, Self /*other*/, const Args& /*args*/) {
    if (EqInt(Global(58), 9)) SetInt(Var(self, 88), 1);
    if (EqInt(Global(58), 21)) SetInt(Var(self, 88), 2);
    if (EqInt(Global(58), 23)) Set(Var(self, vrt::kVarSpriteIndex), Sprite<1100>());
    if (EqInt(Global(58), 3)) ChooseObject7Frames(self, {0, 1, 6});
    if (EqInt(Global(58), 6)) {
        Set(Var(self, vrt::kVarSpriteIndex), InRoom(Room<52>()) ? Sprite<640>() : Sprite<109>());
        SetInt(Var(self, 49), 0);
    }
    if (EqInt(Global(58), 17)) ChooseObject7Frames(self, {2, 3, 4, 5});
    if (EqInt(Global(58), 25)) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1422>());
        SetInt(Var(self, 49), 30);
    }
}

void AdvancePageFrameTarget(Self self, Self /*other*/, const Args& /*args*/) {
    if (EqInt(Var(self, 67), 1)) return;
    const int32_t frames = vrt::Builtin_sprite_get_number(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle());
    if (LtInt(Var(self, 204), frames)) AddInt(Var(self, 204), 8);
}

void BurstAllObject44Instances(Self self, Self /*other*/, const Args& /*args*/) {
    WithObject(Object<44>(), self, [](Self s, Self) { BurstOne(s); });
}

}  // namespace scripts
}  // namespace vgame
