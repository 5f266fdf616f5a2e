// The grid-path family's look for items: the k-th nearest instance of an
// object, and the pickup-seeking behaviour (search the items rank by rank
// for one in clear line, walk to it, pick it up and become the armed member,
// or keep away from the player meanwhile) in its three members and alias.
#include <vector>

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Maths.h"
#include "vrt/Operators.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace {

constexpr int32_t kNone = -12324;

// The list a global holds after a new empty one replaced (and released) the
// one it held.
vrt::ValueList* NewList(int32_t slot) {
    vrt::ValueList* list = vrt::ValueList::Create();
    Global(slot).AssignList(list);
    return list;
}

// The centre is globals 31 and 32, read once by the caller.
double DistanceFrom(Self instance, double cx, double cy) {
    return vrt::Builtin_point_distance(X(instance), Y(instance), cx, cy);
}

// ---------------------------------------------------------------- members

enum class Kind { Plain, Variant, InPlace };

struct Replacement {
    int32_t kind;  // the item's image_index
    ConstantRef object;
    ConstantRef sprite;
};

bool ClearLineTo(Self self, Self other, ScriptValueInterface& item) {
    Tmp c = Share(Object<21>()), b = Share(Object<59>()), a = Share(Object<9>());
    Tmp step = Int(4);
    Tmp ty = Field(item, vrt::kVarY), tx = Field(item, vrt::kVarX);
    Tmp y = Box(Var(self, vrt::kVarY)), x = Box(Var(self, vrt::kVarX));
    Tmp hit = CallScript(scripts::TraceLineForObjects, self, other, x, y, tx, ty, step, a, b, c);
    return EqInt(hit, 0);
}
bool LineMeets(Self self, Self other, ScriptValueInterface& item, const ConstantRef& object) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    Tmp tx = Field(item, vrt::kVarX), ty = Field(item, vrt::kVarY);
    return vrt::Builtin_collision_line(&me.handle(), &them.handle(), X(self), Y(self), tx->ToReal(), ty->ToReal(),
                                       object.value().ToObjectTable(), 1, 1);
}
// The item passes the trace and, unless `traceOnly`, both collision-line
// tests (the object-200 test only when the object-199 one misses).
bool Reachable(Self self, Self other, ScriptValueInterface& item, bool traceOnly) {
    if (!ClearLineTo(self, other, item)) return false;
    if (traceOnly) return true;
    if (LineMeets(self, other, item, Object<199>())) return false;
    return !LineMeets(self, other, item, Object<200>());
}

void Accept(Self self) {
    SetInt(Global(108), 1);
    SetInt(Var(self, 170), 1);
}

void Search(Self self, Self other, Kind kind) {
    SetInt(Global(108), 0);
    while (LtInt(Var(self, 46), vrt::Builtin_instance_number(Object<7>().value().ToObjectTable())) &&
           EqInt(Global(108), 0)) {
        Tmp rank = Box(Var(self, 46));
        Tmp items = Share(Object<7>());
        Tmp found = CallScript(scripts::FindNthNearestInstance, self, other, items, rank);
        Set(Var(self, 109), found);
        ScriptValueInterface& item = Var(self, 109);
        if (Exists(VarHandle(self, 109))) {
            Tmp frame = Field(item, vrt::kVarImageIndex);
            const int32_t limit = kind == Kind::Variant ? 1 : 7;
            if (LeInt(frame, limit) && Reachable(self, other, item, kind == Kind::InPlace)) Accept(self);
        }
        if (kind == Kind::Variant && Exists(VarHandle(self, 109))) {
            Tmp frame = Field(item, vrt::kVarImageIndex);
            if (EqInt(frame, 16) && Reachable(self, other, item, true)) Accept(self);
        }
        AddInt(Var(self, 46), 1);
    }
}

// Within 64 pixels of the first instance of object 44: face it and step one
// pixel away from it.
void KeepAway(Self self, Self other) {
    if (!EqInt(Var(self, 170), 0) || !Exists(Object<44>())) return;
    Tmp px = Field(Object<44>(), vrt::kVarX), py = Field(Object<44>(), vrt::kVarY);
    SetReal(Var(self, 129), vrt::Builtin_point_distance(X(self), Y(self), px->ToReal(), py->ToReal()));
    if (!LtInt(Var(self, 129), 64)) return;
    SetReal(Var(self, 43), vrt::Builtin_point_direction(px->ToReal(), py->ToReal(), X(self), Y(self)));
    Set(Var(self, vrt::kVarDirection), MinusInt(Var(self, 43), 180));
    const double away = Var(self, 43).ToReal();
    if (PlaceFree(self, other, X(self) + vrt::Builtin_lengthdir_x(1, away), Y(self) + vrt::Builtin_lengthdir_y(1, away))) {
        SetReal(Var(self, vrt::kVarX), X(self) + vrt::Builtin_lengthdir_x(1, away));
        SetReal(Var(self, vrt::kVarY), Y(self) + vrt::Builtin_lengthdir_y(1, away));
    }
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
}

// The replacement: the instance created_instance designates, or null while
// it holds none (-123123, or no instance when the pool refused one); then
// the writes to it reach nothing.
Self Made(Self self) { return Var(self, 42).ToInstance(); }

// Picks the item up; false when the call ends here (a kind above the
// member's limit), the blockers left solid.
bool PickUp(Self self, Kind kind) {
    SetInt(Var(self, 42), -123123);
    ScriptValueInterface& item = Var(self, 109);
    Tmp frame = Field(item, vrt::kVarImageIndex);
    if (kind == Kind::InPlace) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<542>());
    } else {
        const Replacement plain[] = {
            {0, Object<6>(), Sprite<43>()},   {1, Object<6>(), Sprite<114>()},  {2, Object<37>(), Sprite<111>()},
            {3, Object<37>(), Sprite<110>()}, {4, Object<37>(), Sprite<112>()}, {5, Object<37>(), Sprite<60>()},
            {6, Object<6>(), Sprite<94>()},   {7, Object<6>(), Sprite<138>()},
        };
        const Replacement variant[] = {
            {0, Object<347>(), Sprite<625>()}, {1, Object<347>(), Sprite<647>()}, {16, Object<349>(), Sprite<626>()}};
        const Replacement* rows = kind == Kind::Plain ? plain : variant;
        const int count = kind == Kind::Plain ? 8 : 3;
        for (int i = 0; i < count; ++i) {
            if (!EqInt(frame, rows[i].kind)) continue;
            Tmp made = CreateAt(X(self), Y(self), rows[i].object);
            Set(Var(self, 42), made);
            if (Self r = Made(self)) {
                Set(Var(r, vrt::kVarSpriteIndex), rows[i].sprite);
                for (int32_t slot : {92, 106}) Set(Var(r, slot), Var(self, slot));
            }
        }
        if (kind == Kind::Plain && GtInt(frame, 7)) return false;
        if (kind == Kind::Variant) {
            if (EqInt(frame, 16)) SetInt(Var(self, 87), 1);
            else if (GtInt(frame, 1)) return false;
        }
        if (Exists(VarHandle(self, 109))) {
            Tmp carried = Field(item, 49);
            if (Self r = Made(self)) Set(Var(r, 49), carried);
        }
    }
    controls::Play(Sound<9>());
    WithValue(VarHandle(self, 109), self, [](Self picked, Self) { Destroy(picked); });
    if (kind != Kind::InPlace) Destroy(self);
    return true;
}

// Blocked ahead: negate the blocked axes and search again.
void LookAhead(Self self, Self other) {
    const double h = 3 * Var(self, vrt::kVarHSpeed).ToReal();
    const double v = 3 * Var(self, vrt::kVarVSpeed).ToReal();
    if (PlaceFree(self, other, X(self) + h, Y(self) + v)) return;
    if (!PlaceFree(self, other, X(self) + h, Y(self)))
        Set(Var(self, vrt::kVarHSpeed), Negate(Var(self, vrt::kVarHSpeed)));
    if (!PlaceFree(self, other, X(self), Y(self) + v))
        Set(Var(self, vrt::kVarVSpeed), Negate(Var(self, vrt::kVarVSpeed)));
    SetInt(Var(self, 170), 0);
}

void SeekItems(Self self, Self other, Kind kind) {
    controls::Blockers(self, other, true);
    if (EqInt(Var(self, 170), 0)) {
        SetInt(Var(self, 46), 0);
        SetInt(Var(self, 109), -1231423);
        if (GtInt(Var(self, 97), 0)) {
            SubInt(Var(self, 97), 1);
        } else {
            SetInt(Var(self, 97), 10);
            Search(self, other, kind);
        }
        KeepAway(self, other);
    } else if (Exists(VarHandle(self, 109))) {
        SetInt(Var(self, vrt::kVarSpeed), 2);
        Tmp ix = Field(Var(self, 109), vrt::kVarX), iy = Field(Var(self, 109), vrt::kVarY);
        SetReal(Var(self, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), ix->ToReal(), iy->ToReal()));
        SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
        if (PlaceMeeting(self, other, X(self), Y(self), VarHandle(self, 109)) && !PickUp(self, kind)) return;
        LookAhead(self, other);
    } else {
        SetInt(Var(self, 170), 0);
        SetInt(Var(self, vrt::kVarSpeed), 0);
    }
    controls::Blockers(self, other, false);
}

}  // namespace

namespace scripts {

void FindNthNearestInstance(ValueHandle& result, Self self, Self /*other*/, const Args& args) {
    vrt::ValueList* list = NewList(611);
    Set(Global(31), Var(self, vrt::kVarX));
    Set(Global(32), Var(self, vrt::kVarY));
    // Each instance's distance, worked out once: the second pass over the
    // same instances (nothing changes them in between) reads it back.
    struct Ranked {
        Self instance;
        double distance;
    };
    std::vector<Ranked> ranked;
    const double cx = Global(31).ToReal();
    const double cy = Global(32).ToReal();
    WithValue(args.Handle(0), self, [list, &ranked, cx, cy](Self instance, Self) {
        const double distance = DistanceFrom(instance, cx, cy);
        Tmp value = Real(distance);
        vrt::ValueList::PushBack(list, value.handle());
        ranked.push_back({instance, distance});
    });
    vrt::ValueList::Sort(list, true);
    if (vrt::ValueList::Size(list) == 0) {
        SetInt(Global(661), kNone);
    } else {
        Tmp at(vrt::ValueList::Get(list, args[1]));
        if (at.handle().IsEmpty()) at = Undefined();
        Set(Global(661), at);
    }
    if (GtInt(Global(661), 0)) {
        for (const Ranked& r : ranked) {
            if (vrt::RealEqualsValue(r.distance, Global(661))) Set(Global(674), Var(r.instance, vrt::kVarId));
        }
    } else {
        SetInt(Global(674), kNone);
    }
    vrt::EmptyBuiltin08(list);
    Tmp chosen = Undefined();  // a copy of global 674: the instance's id, or -12324
    Set(chosen, Global(674));
    Return(result, std::move(chosen));
}

void UpdateFamilyBehaviour(Self self, Self other, const Args& /*args*/) { SeekItems(self, other, Kind::Plain); }
void UpdateFamilyBehaviourVariant(Self self, Self other, const Args& /*args*/) { SeekItems(self, other, Kind::Variant); }
void UpdateFamilyBehaviourInPlace(Self self, Self other, const Args& /*args*/) { SeekItems(self, other, Kind::InPlace); }
void UpdateFamilyBehaviourAlias(Self self, Self other, const Args& args) { UpdateFamilyBehaviour(self, other, args); }

}  // namespace scripts
}  // namespace vgame
