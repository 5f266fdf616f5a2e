// Scripts that each serve one object: the instruction page browser
// (object 198), the selection of the letter pieces on the letter screen
// (799), and object 310's check of object 11 at its fixed place with the
// collection of the hidden message's letter pick-ups (638).
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace {

// Paging, closing and the demonstration instances share these slots of self. The page number runs
// from 0 to 16 and indexes both the sprite array in 50 and the text array in 143, so each needs 17
// entries filled before a page is turned.
constexpr int32_t kInstructionPage = 62;
constexpr int32_t kPageSprites = 50;
constexpr int32_t kPageTexts = 143;
constexpr int32_t kClosing = 67;
constexpr int32_t kCreated = 42;
constexpr int32_t kSelected = 244;
constexpr int32_t kWorking = 56;  // global 56
// Has to stay at or below 0: ToggleSelectionUnderCursor takes a global 56 above 0 to mean that a
// piece was selected.
constexpr int32_t kNone = -12323;

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

void DestroyAll(Self self, const ConstantRef& object) {
    WithObject(object, self, [](Self instance, Self) { Destroy(instance); });
}

// Compares by wording, not by text id: the page's entry in 143 against text `text` made afresh.
// With the row order of the controls screen, 1412 is page 3 and 1414 is page 5.
bool PageTextIs(Self self, int32_t text) {
    Tmp page = Element(Var(self, kPageTexts), Var(self, kInstructionPage));
    Tmp wanted;
    MakeText(wanted.handle(), text);
    return Equal(page, wanted);
}

// Writes through the reference in variable 42, so the new instance must be stored there first.
void SetCreated(Self self, int32_t variable, int32_t value) {
    Tmp field = Field(Var(self, kCreated), variable);
    SetInt(field, value);
}

// The page's sprite and its demonstration instance (pages of text 1412 and
// 1414 only), then the page's sound.
template <typename Turn>
void TurnInstructionPage(Self self, const ConstantRef& sound, Turn&& turn) {
    // Runs before the closing test, so a turn during closing still removes the demonstration but
    // changes neither page, sprite nor sound.
    for (const ConstantRef& object : {Object<66>(), Object<7>(), Object<29>(), Object<22>()}) DestroyAll(self, object);
    if (EqInt(Var(self, kClosing), 1)) return;
    turn();
    // Read after turn(), which has already moved the page number.
    Tmp sprite = Element(Var(self, kPageSprites), Var(self, kInstructionPage));
    Set(Var(self, vrt::kVarSpriteIndex), sprite);
    if (PageTextIs(self, 1412)) {
        Tmp created = CreateAt(X(self) + 32, Y(self), Object<66>());
        Set(Var(self, kCreated), created);
        SetCreated(self, vrt::kVarImageAngle, -90);
        SetCreated(self, vrt::kVarVisible, 0);
        SetCreated(self, 30, 0);
    }
    if (PageTextIs(self, 1414)) {
        Tmp created = CreateAt(X(self) + 16, Y(self) + 16, Object<7>());
        Set(Var(self, kCreated), created);
        SetCreated(self, vrt::kVarImageIndex, 4);
        SetCreated(self, vrt::kVarVisible, 0);
        SetCreated(self, 30, 0);
    }
    Play(sound);
}

// Joins in two steps, quote and text first, then the closing quote: A becomes "A".
Tmp Quoted(ScriptValueInterface& text) {
    Tmp quote = Text(U"\"");
    Tmp opened = Box(Plus(quote, text));
    return Box(Plus(opened, quote));
}

}  // namespace

namespace scripts {

void ShowNextInstructionPage(Self self, Self /*other*/, const Args& /*args*/) {
    TurnInstructionPage(self, Sound<74>(), [&] {
        // Wraps at the end: 15 goes to 16, and 16 goes to 0.
        if (LtInt(Var(self, kInstructionPage), 16)) AddInt(Var(self, kInstructionPage), 1);
        else SetInt(Var(self, kInstructionPage), 0);
    });
}

void ShowPreviousInstructionPage(Self self, Self /*other*/, const Args& /*args*/) {
    TurnInstructionPage(self, Sound<75>(), [&] {
        // Wraps the other way: 1 goes to 0, and 0 goes to 16.
        if (GtInt(Var(self, kInstructionPage), 0)) SubInt(Var(self, kInstructionPage), 1);
        else SetInt(Var(self, kInstructionPage), 16);
    });
}

void CloseInstructionPages(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, 185), 1);
    SetInt(Var(self, kClosing), 1);
    Play(Sound<77>());
}

// Deselects every piece when one was selected; otherwise object 799 goes
// back to its point and the last listed piece touching it is selected.
void ToggleSelectionUnderCursor(Self self, Self /*other*/, const Args& /*args*/) {
    if (EqInt(Var(self, 361), 1)) return;
    // Global 56 serves twice: first as a flag that some piece is selected, then as the id of the
    // piece to select.
    SetInt(Global(kWorking), kNone);
    WithObject(Object<798>(), self, [](Self piece, Self) {
        if (EqInt(Var(piece, kSelected), 1)) SetInt(Global(kWorking), 1);
    });
    if (GtInt(Global(kWorking), 0)) {
        WithObject(Object<798>(), self, [](Self piece, Self) { SetInt(Var(piece, kSelected), 0); });
        return;
    }
    // Must precede the loop below, which tests each piece against object 799 where it then stands.
    Set(Var(self, vrt::kVarX), Var(self, 118));
    Set(Var(self, vrt::kVarY), Var(self, 113));
    WithObject(Object<798>(), self, [](Self piece, Self screen) {
        SetInt(Var(piece, kSelected), 0);
        if (PlaceMeeting(piece, screen, X(piece), Y(piece), Object<799>().handle())) {
            // A later hit overwrites an earlier one, so overlapping pieces yield one selection;
            // without a hit kNone stays.
            Set(Global(kWorking), Var(piece, vrt::kVarId));
        }
    });
    WithValue(GlobalHandle(kWorking), self, [](Self piece, Self) { SetInt(Var(piece, kSelected), 1); });
}

void UpdateObject11AndLetterPickup(Self self, Self other, const Args& /*args*/) {
    WithObject(Object<11>(), self, [](Self i, Self caller) {
        // Instances of object 11 anywhere but exactly at (32, 352) are skipped.
        if (!(EqInt(Var(i, vrt::kVarX), 32) && EqInt(Var(i, vrt::kVarY), 352))) return;
        // Sprite 575 marks the change as done: the branch below sets it, so a later run only sets
        // variable 87 and creates nothing again.
        if (Equal(Var(i, vrt::kVarSpriteIndex), Sprite<575>())) {
            SetInt(Var(i, 87), 1);
        } else if (PlaceMeeting(i, caller, X(i) + 16, Y(i), Object<44>().handle())) {
            DestroyAll(i, Object<44>());
            // For the instance at (32, 352) this is (48, 368), while object 323 appears at (32,
            // 352) itself.
            Tmp opened = CreateAt(X(i) + 16, Y(i) + 16, Object<324>());
            Set(Var(i, vrt::kVarSpriteIndex), Sprite<575>());
            SetInt(Var(i, vrt::kVarImageIndex), 0);
            Tmp left = CreateAt(X(i), Y(i), Object<323>());
        }
    });
    // Self touching one instance of 638 is enough; the loop then collects each of them without a
    // further test.
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<638>().handle())) return;
    WithObject(Object<638>(), self, [](Self j, Self collector) {
        // The rest of the body still reads j's position and variables 42 and 123, so it relies on
        // them staying readable after Destroy.
        Destroy(j);
        Play(Sound<58>());
        SetInt(Global(642), 1);
        Tmp popup = CreateAt(X(j), Y(j), Object<802>());
        Set(Var(j, kCreated), popup);
        // Variable 123 of the pick-up picks the letter and also the entry of global 123 that is
        // set to 1 below.
        Tmp position = Share(VarHandle(j, 123));
        Tmp letter = CallScript(scripts::GetHiddenMessageLetter, j, collector, position);
        Tmp text = Field(Var(j, kCreated), 83);
        Set(text, Quoted(letter));
        Tmp found = Element(Global(123), Var(j, 123));
        SetInt(found, 1);
    });
}

}  // namespace scripts
}  // namespace vgame
