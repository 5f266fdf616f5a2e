// Object 198, the controls-instruction screen: seventeen pages turned with
// 'A' and 'D' (and the arrows), a demonstration on six of them every 90
// steps, the key capture of page 0 (four keys into globals 14, 16, 15, 17)
// and page 16 (one into global 18) written out through SaveKeyboardFile,
// Escape to leave, a light streak every 45 steps and the empty marker
// "\open_options" at room end.
#include "PropSetUp.h"

#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsStubs.h"

namespace vgame {
namespace handlers {

void Object198_Create(Self self, Self other);
void Object198_Alarm0(Self self, Self other);
void Object198_Alarm1(Self self, Self other);
void Object198_RoomEnd(Self self, Self other);
void Object198_KeyPress1(Self self, Self other);
void Object198_KeyPress13(Self self, Self other);
void Object198_KeyPress27(Self self, Self other);
void Object198_KeyPress37(Self self, Self other);
void Object198_KeyPress39(Self self, Self other);
void Object198_KeyPress65(Self self, Self other);
void Object198_KeyPress68(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kPage = 62, kSprites = 50, kTitles = 143, kDelay = 61, kCapture = 297, kNextKey = 98,
                  kLeft = 185, kLeaving = 67;
constexpr int32_t kKeyPress = 9;

using props::SetAlarm;

// The page's title (element 62 of variable 143) is localised text `id`.
bool TitleIs(Self self, int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    Tmp title = Element(Var(self, kTitles), Var(self, kPage));
    return Equal(title, text);
}

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }
void Show(Self self, const ConstantRef& sprite) { Set(Var(self, vrt::kVarSpriteIndex), sprite); }

void DestroyAll(const ConstantRef& object, Self self) {
    WithObject(object, self, [](Self it, Self) { Destroy(it); });
}

// A demonstration instance: created, kept in variable 42, hidden and
// unmarked (variable 30 := 0) after the case's own settings.
template <typename Settings>
void PlaceDemo(Self self, double x, double y, const ConstantRef& object, Settings settings) {
    Tmp made = CreateAt(x, y, object);
    Set(Var(self, 42), made);
    Self n = InstanceOf(Var(self, 42));
    if (n == nullptr) return;
    settings(n);
    SetInt(Var(n, vrt::kVarVisible), 0);
    SetInt(Var(n, 30), 0);
}

// The walking figure of page 5: frame 4 beside self.
void PlaceWalker(Self self) {
    PlaceDemo(self, X(self) + 16, Y(self) + 16, Object<7>(),
              [](Self n) { SetInt(Var(n, vrt::kVarImageIndex), 4); });
}

// The body of pages 12 and 10: an object 22 at self's position.
void PlaceBody(Self self) { PlaceDemo(self, X(self), Y(self), Object<22>(), [](Self) {}); }

// One row of the demonstration: on the page titled `title` a sprite equal to
// `test` becomes `then` (and `onTest` runs), any other becomes `otherwise`
// (and `onOther` runs).
template <typename OnTest, typename OnOther>
void DemoRow(Self self, int32_t title, const ConstantRef& test, const ConstantRef& then, const ConstantRef& otherwise,
             OnTest onTest, OnOther onOther) {
    if (!TitleIs(self, title)) return;
    if (Shows(self, test)) {
        Show(self, then);
        onTest(self);
    } else {
        Show(self, otherwise);
        onOther(self);
    }
}

// The pressed key as an upper-case one-letter string.
ScriptString PressedKey() {
    return vrt::Builtin_string_upper(vrt::Builtin_chr(vrt::Builtins().keyboard_lastkey.value->ToInt()));
}

void SaveBindings(Self self, Self other) {
    SetInt(Var(self, kCapture), 0);
    RunScript(scripts::SaveKeyboardFile, self, other);
    SetInt(Var(self, kNextKey), 0);
}

// 'A' (back) and 'D' (forward): ignored while a capture runs, on the pad or
// during the key delay; the demonstration instances go, and unless the
// screen is being left the page turns (wrapping) and places its own.
void TurnPage(Self self, bool forward) {
    if (EqInt(Var(self, kCapture), 1) || EqInt(Global(19), 1) || GtInt(Var(self, kDelay), 0)) return;
    SetInt(Var(self, kDelay), 3);
    DestroyAll(Object<66>(), self);
    DestroyAll(Object<7>(), self);
    DestroyAll(Object<29>(), self);
    DestroyAll(Object<22>(), self);
    if (EqInt(Var(self, kLeaving), 1)) return;
    if (forward) {
        if (LtInt(Var(self, kPage), 16)) AddInt(Var(self, kPage), 1);
        else SetInt(Var(self, kPage), 0);
    } else {
        if (GtInt(Var(self, kPage), 0)) SubInt(Var(self, kPage), 1);
        else SetInt(Var(self, kPage), 16);
    }
    {
        Tmp sprite = Element(Var(self, kSprites), Var(self, kPage));
        Set(Var(self, vrt::kVarSpriteIndex), sprite);
    }
    if (TitleIs(self, 1412))
        PlaceDemo(self, X(self) + 32, Y(self), Object<66>(),
                  [](Self n) { SetInt(Var(n, vrt::kVarImageAngle), -90); });
    if (TitleIs(self, 1414)) PlaceWalker(self);
}

void PerformLetter(Self self, Self other, const char32_t* letter) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PerformEventOf(me.handle(), them.handle(), kKeyPress, vrt::Builtin_ord(letter));
}

}  // namespace

namespace handlers {

void Object198_Create(Self self, Self other) {
    SetInt(Var(self, 266), 0);
    SetInt(Var(self, kPage), 0);
    RunScript(scripts::FreeLayerSurfaces, self, other);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
    props::ResetOnPad(self, other);
    RunScript(scripts::BuildControlInstructionTexts, self, other);
    SetReal(Var(self, vrt::kVarX), slice::View0Real(vrt::Builtins().view_wview) / 2);
    SetReal(Var(self, vrt::kVarY), slice::View0Real(vrt::Builtins().view_hview) * 0.57);
    {
        Tmp first = Element(Var(self, kSprites), 0u);
        Set(Var(self, vrt::kVarSpriteIndex), first);
    }
    SetInt(Var(self, kLeft), 0);
    SetInt(Var(self, 43), 90);
    for (int32_t slot : {kCapture, kNextKey, kLeaving, 66, 393, kDelay}) SetInt(Var(self, slot), 0);
    // The k-th streak's variable 64 grows by 1.01 45 k times: it starts as if aged.
    SetInt(Global(46), 0);
    for (int k = 0; k < 10; ++k) {
        Tmp made = CreateAt(X(self), Y(self), Object<61>());
        Set(Var(self, 42), made);
        if (Self streak = InstanceOf(Var(self, 42))) {
            for (int32_t i = 0;; ++i) {
                Tmp bound = Box(TimesInt(Global(46), 45));
                if (!IntLt(i, bound)) break;
                MulReal(Var(streak, 64), 1.01);
            }
        }
        AddInt(Global(46), 1);
    }
    SetAlarm(self, 0, 45);
    SetAlarm(self, 1, 90);
    SetReal(Var(self, vrt::kVarX), slice::View0Real(vrt::Builtins().view_wview) / 2);
    SetReal(Var(self, vrt::kVarY), slice::View0Real(vrt::Builtins().view_hview) / 2);
}

void Object198_Alarm0(Self self, Self) {
    CreateAt(X(self), Y(self), Object<61>());
    SetAlarm(self, 0, 45);
}

// The demonstration: each of six pages switches self between two pictures,
// placing its demonstration instance on one side.
void Object198_Alarm1(Self self, Self) {
    DestroyAll(Object<7>(), self);
    DestroyAll(Object<29>(), self);
    DestroyAll(Object<22>(), self);
    auto none = [](Self) {};
    DemoRow(self, 1414, Sprite<1>(), Sprite<19>(), Sprite<1>(), none, PlaceWalker);
    DemoRow(
        self, 1412, Sprite<1>(), Sprite<439>(), Sprite<1>(),
        [](Self s) {
            WithObject(Object<66>(), s, [](Self it, Self) { Show(it, Sprite<182>()); });
            SetInt(Var(s, vrt::kVarImageIndex), 0);
        },
        [](Self s) { WithObject(Object<66>(), s, [](Self it, Self) { Show(it, Sprite<180>()); }); });
    DemoRow(
        self, 1417, Sprite<109>(), Sprite<1>(), Sprite<109>(),
        [](Self s) {
            PlaceDemo(s, X(s) + 16, Y(s), Object<29>(), [](Self n) {
                SetInt(Var(n, vrt::kVarSpeed), 9);
                SetInt(Var(n, vrt::kVarImageIndex), 5);
            });
        },
        none);
    DemoRow(self, 1421, Sprite<100>(), Sprite<330>(), Sprite<100>(), none, PlaceBody);
    DemoRow(
        self, 1418, Sprite<19>(), Sprite<1>(), Sprite<19>(),
        [](Self s) {
            PlaceDemo(s, X(s), Y(s), Object<29>(), [](Self n) {
                SetInt(Var(n, vrt::kVarImageIndex), 4);
                SetInt(Var(n, vrt::kVarDirection), -70);
                SetInt(Var(n, vrt::kVarSpeed), 2);
                SetInt(Var(n, 49), 0);
            });
        },
        none);
    DemoRow(self, 1419, Sprite<1>(), Sprite<145>(), Sprite<1>(), none, PlaceBody);
    SetAlarm(self, 1, 90);
}

void Object198_RoomEnd(Self self, Self) {
    const ScriptString name = slice::StoreName(U"\\open_options");
    if (vrt::Builtin_file_exists(name)) vrt::Builtin_file_delete(name);
    Var(self, 86).AssignFile(vrt::Builtin_file_text_open_write(name));
    vrt::Builtin_file_text_close(Var(self, 86).GetFile());
}

// Any key: the capture. A key's own handler runs first, so the page keys
// and Enter have set the delay by now and are never captured themselves.
void Object198_KeyPress1(Self self, Self other) {
    if (GtInt(Var(self, kDelay), 0)) return;
    SetInt(Var(self, kDelay), 3);
    if (EqInt(Var(self, kCapture), 1) && EqInt(Var(self, kPage), 0)) {
        const ScriptString key = PressedKey();
        if (EqInt(Var(self, kNextKey), 0)) SetString(Global(14), key);
        else if (EqInt(Var(self, kNextKey), 1)) SetString(Global(16), key);
        else if (EqInt(Var(self, kNextKey), 2)) SetString(Global(15), key);
        else if (EqInt(Var(self, kNextKey), 3)) SetString(Global(17), key);
        AddInt(Var(self, kNextKey), 1);
        if (EqInt(Var(self, kNextKey), 4)) SaveBindings(self, other);
    }
    if (EqInt(Var(self, kCapture), 1) && EqInt(Var(self, kPage), 16)) {
        SetString(Global(18), PressedKey());
        SaveBindings(self, other);
    }
}

void Object198_KeyPress13(Self self, Self) {
    if (!EqInt(Var(self, kPage), 0) && !EqInt(Var(self, kPage), 16)) return;
    SetInt(Var(self, kCapture), 1);
    SetInt(Var(self, kDelay), 10);
}

void Object198_KeyPress27(Self self, Self) {
    if (EqInt(Var(self, kCapture), 1) || EqInt(Global(19), 1)) return;
    SetInt(Var(self, kLeft), 1);
    SetInt(Var(self, kLeaving), 1);
}

void Object198_KeyPress37(Self self, Self other) { PerformLetter(self, other, U"A"); }
void Object198_KeyPress39(Self self, Self other) { PerformLetter(self, other, U"D"); }
void Object198_KeyPress65(Self self, Self) { TurnPage(self, false); }
void Object198_KeyPress68(Self self, Self) { TurnPage(self, true); }

}  // namespace handlers
}  // namespace vgame
