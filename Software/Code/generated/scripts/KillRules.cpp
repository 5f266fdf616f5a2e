// The kill pieces shared by the handlers that score a kill (vgame/KillRules.h).
#include "vgame/KillRules.h"

#include "vgame/CreationCode.h"
#include "vgame/PlayerSlots.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Host.h"
#include "vrt/ValueList.h"

namespace vgame {

void SetPopupText(ScriptValueInterface& target, ScriptValueInterface& points) {
    Tmp p = Box(points);
    const ScriptString digits = vrt::Builtin_string(&p.handle());
    Tmp word;
    MakeText(word.handle(), 1474);
    Tmp text = Text(U"+");
    Append(text, digits);
    Append(text, vrt::StringOf(word));
    Set(target, text);
}

void RecordKillPosition(Self e) {
    // Element global 76, taken as an integer, of each array; an index the
    // arrays cannot grow to is refused by the runtime's element access.
    const uint32_t i = static_cast<uint32_t>(Global(76).ToInt());
    Tmp kx = Element(Global(579), i);
    Set(kx, Var(e, vrt::kVarX));
    Tmp ky = Element(Global(580), i);
    Set(ky, Var(e, vrt::kVarY));
    AddInt(Global(76), 1);
}

void PushMessage(int32_t textId) {
    vrt::ValueList* list = Global(575).GetList();
    if (list == nullptr) return;
    Tmp text;
    MakeText(text.handle(), textId);
    vrt::ValueList::PushBack(list, text.handle());
}

// A carrier the runtime could not create (at its instance limit) reads no bits:
// the bonus is scored, and its bits reach nothing.
bool StrikeBonusRule(Self carrier, Self actor, int32_t bit, ScriptValueInterface& points) {
    const int32_t bits = Var(carrier, 92).ToInt();
    const int32_t mask = Global(bit).ToInt();
    if ((bits & mask) != 0) return false;
    SetInt(Var(carrier, 92), bits | mask);
    Tmp popup = CreateAt(X(actor), Y(actor) - 12, Object<24>());
    Set(Var(actor, 42), popup);
    if (Self s = InstanceOf(popup)) SetPopupText(Var(s, 83), points);
    Add(Global(105), points);
    Add(Global(578), points);
    AddInt(Global(576), 100);
    RecordKillPosition(actor);
    return true;
}

}  // namespace vgame
