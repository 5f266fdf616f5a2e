// The letter puzzle: the row of 16 slots (797), the loose letters the player
// moves (798), the puzzle itself (799: reveal every 5 steps or scatter the
// collected letters, pick up, drop, Escape) and the placed letters (800).
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/ObjectManager.h"

namespace vgame {
namespace handlers {

// One instance of object 799 runs the puzzle: it lays out the slots, and global 632 decides
// whether loose letters are spawned at once or alarm 0 fills the slots one by one. Variable 244 on
// a loose letter marks it as held; a press sets it on one letter, and a release copies it to 108
// and clears it. Global 56 is scratch space for the press, first as a flag and then as the id of
// the letter found. Once variable 361 on the puzzle is 1, both the reveal and new presses stop.
void Object797_Create(Self self, Self other);
void Object798_Create(Self self, Self other);
void Object799_Create(Self self, Self other);
void Object799_Alarm0(Self self, Self other);
void Object799_Mouse53(Self self, Self other);
void Object799_Mouse56(Self self, Self other);
void Object799_KeyPress27(Self self, Self other);

}  // namespace handlers

namespace {

using slice::View0Real;

// Negative, so the press handler's test for a value above 0 reads it as no letter held.
constexpr int32_t kNoLetter = -12323;

// The offset is measured from the row's left edge in variable 208; the letter code goes into the
// slot's variable 109. Codes may repeat: 0 stands at offsets 0 and 182.
struct Slot {
    int32_t offset;
    int32_t letter;
};
constexpr Slot kRow[16] = {{0, 0},    {24, 1},   {46, 2},   {68, 3},   {92, 4},   {114, 5},  {136, 6},  {158, 7},
                           {182, 0},  {204, 7},  {228, 8},  {250, 9},  {272, 10}, {296, 11}, {318, 3},  {340, 2}};

// Element 0 of a runtime array nothing may have filled: an undefined element
// (or no array at all) is 0 as a number; the read makes no array.
double FirstElementOrZero(ValueHandle& array) {
    if (array.value == nullptr || array.value->GetType() != vrt::kArray) return 0;
    // The cast gives null for a value of another class, which then ends as 0 like an empty array.
    auto* plain = dynamic_cast<vrt::ScriptValue*>(array.value);
    const vrt::ValueArray* payload = plain != nullptr ? plain->ArrayPayload() : nullptr;
    if (payload == nullptr || payload->elements.empty() || payload->elements[0].value == nullptr) return 0;
    return payload->elements[0].value->ToReal();
}

// The press and release do nothing with the controller on and the second
// pointer off.
bool InputRefused() { return !Truth(Global(581)) && EqInt(Global(19), 1); }

}  // namespace

namespace handlers {

void Object797_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAlpha), 0.8);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 91), -160);
}

void Object798_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 244), 0);
    SetInt(Var(self, 108), 0);
    SetInt(Var(self, 255), 0);
    SetInt(Var(self, 74), Choose(2) == 0 ? -400 : 400);
}

void Object799_Create(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    vrt::BuiltinGlobals& b = vrt::Builtins();
    // The last offset is 340, so taking off half of that centres the row. A view 640 wide gives
    // 320 - 170 = 150, with slots from 150 to 490.
    SetReal(Var(self, 208), View0Real(b.view_wview) / 2 - 340.0 / 2);
    for (const Slot& slot : kRow) {
        Tmp made = CreateAt(Var(self, 208).ToReal() + slot.offset, 118, Object<797>());
        Set(Var(self, 42), made);
        if (Self s = InstanceOf(made)) SetInt(Var(s, 109), slot.letter);
    }
    if (EqInt(Global(632), 0)) {
        RunScript(scripts::SpawnFoundLetters, self, other);
    } else {
        // Only this branch starts the reveal: the first letter is due when the alarm runs out
        // after 30 steps.
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 30);
    }
    Var(self, 75).AssignSurface(vrt::Builtin_surface_create(View0Real(b.view_wview), View0Real(b.view_hview)));
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Var(self, 75)));
    // A new surface has undefined contents, so it is cleared to full transparency before use.
    vrt::Builtin_draw_clear_alpha(vrt::ColorValue::FromPacked(0), 0);
    vrt::Builtin_surface_reset_target();
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 361), 0);
    SetInt(Var(self, 48), 0);
    SetInt(Var(self, 454), 0);
    vrt::Builtin_SetPointerStateStub(false);
    SetInt(Var(self, 216), 0);
    SetReal(Var(self, 118), View0Real(b.view_wview) / 2);
    SetReal(Var(self, 113), View0Real(b.view_hview) / 2);
    RunScript(scripts::CheckEyeForDetailsAchievement, self, other);
}

void Object799_Alarm0(Self self, Self) {
    // Once 361 is set, this return also skips setting the alarm again, which ends the chain for
    // good.
    if (self == nullptr || !EqInt(Var(self, 361), 0)) return;
    Tmp slotValue;
    // Variable 454 is both the number of slots already filled and the index of the next one, from
    // 0 to 15.
    vrt::Builtin_instance_find(slotValue.handle(), Object<797>().value().ToObjectTable(), Var(self, 454).ToInt());
    WithValue(slotValue.handle(), self, [&](Self slot, Self puzzle) {
        Tmp made = CreateAt(X(slot), Y(slot), Object<800>());
        Set(Var(slot, 42), made);
        Tmp letter = Box(Var(slot, 109));
        // Both lookups run on the slot's letter code before the placed letter is touched; their
        // results become its sprite and its variable 500.
        Tmp sprite = CallScript(scripts::PickConstantOfTableB, slot, puzzle, letter);
        Tmp code = CallScript(scripts::PickConstantOfTableA, slot, puzzle, letter);
        if (Self placed = InstanceOf(Var(slot, 42))) {
            Set(Var(placed, vrt::kVarSpriteIndex), sprite);
            Set(Var(placed, 500), code);
        }
        vrt::Builtin_sound_play(Sound<50>().value().GetSound());
    });
    AddInt(Var(self, 454), 1);
    // After index 15 the counter reaches 16 and the alarm is left unset. The last letter thus
    // comes 15 waits of 5 steps after the first.
    if (LtInt(Var(self, 454), 16)) {
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 5);
    }
}

void Object799_Mouse53(Self self, Self) {
    if (self == nullptr || InputRefused() || EqInt(Var(self, 361), 1)) return;
    SetInt(Global(56), kNoLetter);
    WithObject(Object<798>(), self, [](Self letter, Self) {
        if (EqInt(Var(letter, 244), 1)) SetInt(Global(56), 1);
    });
    // A letter still held from before makes this press a drop: all are let go and none is picked
    // up. Variable 108 is left alone, unlike on a release.
    if (GtInt(Global(56), 0)) {
        WithObject(Object<798>(), self, [](Self letter, Self) { SetInt(Var(letter, 244), 0); });
        return;
    }
    vrt::BuiltinGlobals& b = vrt::Builtins();
    if (Truth(Global(581))) {
        // The puzzle instance itself moves to the pointer, because the overlap test below checks
        // the letters against object 799.
        SetReal(Var(self, vrt::kVarX), FirstElementOrZero(b.AltPointerX));
        SetReal(Var(self, vrt::kVarY), FirstElementOrZero(b.AltPointerY));
    } else {
        if (b.mouse_x.value != nullptr) Set(Var(self, vrt::kVarX), *b.mouse_x.value);
        if (b.mouse_y.value != nullptr) Set(Var(self, vrt::kVarY), *b.mouse_y.value);
    }
    WithObject(Object<798>(), self, [](Self letter, Self puzzle) {
        SetInt(Var(letter, 244), 0);
        // Where letters overlap under the pointer, each match overwrites the last, so just one id
        // remains and one letter is picked up.
        if (PlaceMeeting(letter, puzzle, X(letter), Y(letter), Object<799>().handle()))
            Set(Global(56), Var(letter, vrt::kVarId));
    });
    if (Exists(GlobalHandle(56))) {
        Tmp held = Field(Global(56), 244);
        SetInt(held, 1);
    }
}

void Object799_Mouse56(Self self, Self) {
    if (self == nullptr || InputRefused()) return;
    WithObject(Object<798>(), self, [](Self letter, Self) {
        // Copied before it is cleared, so 108 is 1 on the letter let go by this release and 0 on
        // the others. Variable 361 is not tested, so a held letter can still be dropped after
        // Escape.
        Set(Var(letter, 108), Var(letter, 244));
        SetInt(Var(letter, 244), 0);
    });
}

void Object799_KeyPress27(Self self, Self) {
    if (self != nullptr) SetInt(Var(self, 361), 1);
}

}  // namespace handlers
}  // namespace vgame
