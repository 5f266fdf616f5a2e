// Room lookups: the player's facing angle at the start of a room, the rooms
// the two exits lead to, the room a finished level links to, and the room
// chosen on the title menu. Each is a fixed list of room constants tested in
// order against the current room (or the argument); the first match wins
// unless a script says every match applies.
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

// The current-room value; undefined while the runtime holds none.
ScriptValueInterface& CurrentRoom(Tmp& fallback) {
    ValueHandle& room = vrt::Builtins().room;
    if (room.value != nullptr) return *room.value;
    fallback = Undefined();
    return fallback;
}

struct AngleRow {
    ConstantRef (*room)();
    int32_t angle;
};
template <int N>
ConstantRef RoomOf() {
    return Room<N>();
}

// Facing angles in degrees, in the order they are tested.
const AngleRow kStartAngles[] = {
    {RoomOf<14>, 90},   {RoomOf<16>, -90},  {RoomOf<19>, 180},  {RoomOf<21>, 0},    {RoomOf<51>, 90},
    {RoomOf<31>, -90},  {RoomOf<118>, 90},  {RoomOf<66>, 0},    {RoomOf<33>, -90},  {RoomOf<141>, 90},
    {RoomOf<59>, 90},   {RoomOf<45>, -90},  {RoomOf<116>, 0},   {RoomOf<52>, 0},    {RoomOf<144>, -90},
    {RoomOf<123>, 90},  {RoomOf<3>, -90},   {RoomOf<130>, 90},  {RoomOf<132>, 90},  {RoomOf<145>, -90},
    {RoomOf<65>, 180},  {RoomOf<148>, 0},
};

struct RoomRow {
    ConstantRef (*from)();
    ConstantRef (*to)();
};

// A level room and the room it links to.
const RoomRow kLinkedRooms[] = {
    {RoomOf<13>, RoomOf<81>},  {RoomOf<27>, RoomOf<82>},  {RoomOf<28>, RoomOf<83>},   {RoomOf<29>, RoomOf<89>},
    {RoomOf<39>, RoomOf<86>},  {RoomOf<40>, RoomOf<87>},  {RoomOf<70>, RoomOf<88>},   {RoomOf<72>, RoomOf<84>},
    {RoomOf<106>, RoomOf<98>}, {RoomOf<95>, RoomOf<99>},  {RoomOf<107>, RoomOf<127>}, {RoomOf<108>, RoomOf<143>},
};

// Where a finished level goes, after the special case of room 146.
const RoomRow kLevelExits[] = {
    {RoomOf<3>, RoomOf<30>},    {RoomOf<139>, RoomOf<156>}, {RoomOf<130>, RoomOf<30>}, {RoomOf<140>, RoomOf<156>},
    {RoomOf<132>, RoomOf<134>}, {RoomOf<135>, RoomOf<156>}, {RoomOf<145>, RoomOf<158>},
};

}  // namespace

namespace scripts {

void SetAngleForCurrentRoom(Self self, Self /*other*/, const Args& /*args*/) {
    Tmp none;
    ScriptValueInterface& room = CurrentRoom(none);
    for (const AngleRow& row : kStartAngles) {
        if (Equal(room, row.room())) {
            SetInt(Var(self, 43), row.angle);
            return;
        }
    }
}

void ExitDestinationForRoom(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    Tmp destination = Share(Room<30>());
    if (Equal(args[0], Room<14>())) destination = Share(Room<23>());
    if (Equal(args[0], Room<66>())) destination = Share(Room<80>());
    if (Equal(args[0], Room<132>())) destination = Share(Room<134>());
    Return(result, std::move(destination));
}

void LinkedRoomForCurrentRoom(ValueHandle& result, Self self, Self /*other*/, const Args& /*args*/) {
    Tmp none;
    ScriptValueInterface& room = CurrentRoom(none);
    for (const RoomRow& row : kLinkedRooms) {
        if (Equal(room, row.from())) {
            Return(result, row.to().handle());
            return;
        }
    }
    for (const RoomRow& row : kLinkedRooms) {
        if (Equal(room, row.to())) {
            SetInt(Var(self, 165), 1);
            Return(result, GlobalHandle(574));
            return;
        }
    }
    Return(result, Undefined());
}

void ExitDestinationForCurrentRoom(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& /*args*/) {
    Tmp none;
    ScriptValueInterface& room = CurrentRoom(none);
    if (Equal(room, Room<146>())) {
        SetInt(Global(69), 0);
        SetInt(Global(588), 0);
        SetInt(Global(597), 0);
        Set(Global(94), Room<3>());
        Tmp title;
        MakeText(title.handle(), 1329);
        Set(Global(577), title);
        Tmp subtitle;
        MakeText(subtitle.handle(), 1286);
        Set(Global(100), subtitle);
        Set(Global(574), Room<146>());
        SetInt(Global(165), 0);
        Return(result, Room<156>().handle());
        return;
    }
    for (const RoomRow& row : kLevelExits) {
        if (Equal(room, row.from())) {
            Return(result, row.to().handle());
            return;
        }
    }
    // Another room gives the current room itself (its handle shared).
    if (vrt::Builtins().room.value != nullptr) Return(result, vrt::Builtins().room);
    else Return(result, std::move(none));
}

void ApplyMenuRoomChoice(Self self, Self /*other*/, const Args& /*args*/) {
    struct Choice {
        int32_t action;
        ConstantRef (*room)();
    };
    static const Choice kPage0[] = {{1, RoomOf<76>}, {2, RoomOf<169>}, {4, RoomOf<125>}};
    static const Choice kPage1[] = {{0, RoomOf<79>}, {3, RoomOf<125>}};
    auto apply = [&](const Choice* choices, int count) {
        for (int i = 0; i < count; ++i) {
            Tmp action = Int(choices[i].action);
            Tmp row = Element(Var(self, 140), action);
            if (Equal(row, Var(self, 62))) {
                ValueHandle& current = vrt::Builtins().room;
                if (current.value != nullptr) Set(*current.value, choices[i].room());
            }
        }
    };
    if (EqInt(Var(self, 94), 0)) apply(kPage0, 3);
    else if (EqInt(Var(self, 94), 1)) apply(kPage1, 2);
}

}  // namespace scripts
}  // namespace vgame
