// Event bodies the player figures share: room start and end, the body left
// by alarm 2, the target lock and the room-119 spot (PlayerEvents.h).
#include "PlayerEvents.h"

#include "vgame/LevelFlow.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace player_events {
namespace {

// Keeps the player figure consistent across creation, room changes and a few one-off events, by
// writing the numbered variables and globals that other handlers read. Variables 205 and 206 carry
// the view corner between rooms: RoomEnd shifts them along with the figure, and RoomStart copies
// them into view 0. The target lock lives in global 20, and variables 139 and 135 hold the
// figure's real place while it is moved to the aim point. The turning of a spot is split, so that
// FindSpotBesidePlayer picks the instance and FinishSpotTurnOver takes it.
constexpr int32_t kLock = 20;
constexpr int32_t kNoLock = -1234;

// Hands view 0's position to every instance of the level control object.
void ShareViewWithLevelControl(Self self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    WithObject(Object<1>(), self, [&](Self level, Self) {
        Tmp vx = View0(g.view_xview);
        Tmp vy = View0(g.view_yview);
        Set(Var(level, 286), vx);
        Set(Var(level, 287), vy);
    });
}

}  // namespace

void RoomStart(Self self, const RoomStartRules& rules) {
    SetInt(Var(self, 207), Exists(Object<6>()) ? 0 : 1);
    if (rules.room131Clear && InRoom(Room<131>())) SetInt(Var(self, 207), 1);
    if (EqInt(Global(622), 1)) return;
    // The level control object has to exist before ShareViewWithLevelControl runs, or there is no
    // instance to receive the view.
    if (!Exists(Object<1>())) CreateAt(X(self), Y(self), Object<1>());
    if (!Exists(Object<23>()) && !(rules.no23InRoom145 && InRoom(Room<145>()))) CreateAt(X(self), Y(self), Object<23>());
    if (!Exists(Object<5>())) CreateAt(X(self), Y(self), Object<5>());
    vrt::BuiltinGlobals& g = vrt::Builtins();
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) {
        {
            Tmp vx = View0(g.view_xview);
            Set(vx, Var(self, 205));
            Tmp vy = View0(g.view_yview);
            Set(vy, Var(self, 206));
        }
        // Shared only after view 0 has its restored corner; earlier, the level control would get
        // the old one. The return below keeps the tilt away from a restored view.
        ShareViewWithLevelControl(self);
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 36);
        return;
    }
    TiltViewTowardsRoomCentre(self);
    ShareViewWithLevelControl(self);
}

void RoomEnd(Self self) {
    if (!EqInt(Var(self, vrt::kVarPersistent), 1) || !EqInt(Var(self, 143), 1)) return;
    // Cleared as the offset is applied, so a second call adds nothing. With x 600, view corner 500
    // and offset -580 the results are 20 and -80, and the figure keeps its 100 pixels from the
    // corner.
    SetInt(Var(self, 143), 0);
    Add(Var(self, vrt::kVarX), Var(self, 137));
    Add(Var(self, vrt::kVarY), Var(self, 138));
    Add(Var(self, 205), Var(self, 137));
    Add(Var(self, 206), Var(self, 138));
}

void StartFigure(Self self) {
    // FillFigureTables copies globals 58 and 72 into the figure, so it must run after this for the
    // room's values to arrive.
    if (InRoom(Room<131>())) {
        SetInt(Global(58), 3);
        SetInt(Global(72), 1);
        SetInt(Global(69), 1);
    }
    SetInt(Global(635), 0);
    for (int32_t v : {29, 309, 43, 137, 138, 143, 80, 89, 90, 103}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 13), 20);
    for (int32_t v : {77, 121, 99}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 84), 1);
    SetInt(Var(self, 49), 0);
    // Rounding a draw between 0 and 1 gives either value about equally: 0.3 becomes 0 and 0.7
    // becomes 1.
    SetInt(Var(self, 88), vrt::Builtin_round(Random(1.0)));
}

void FillFigureTables(Self self, Self other) {
    RunScript(scripts::FillOffsetArray189, self, other);
    RunScript(scripts::ClearSequenceTables, self, other);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
    Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
    SetInt(Var(self, 178), 0);
    SetInt(Var(self, 149), -1);
    Set(Var(self, 58), Global(58));
    Set(Var(self, 72), Global(72));
    for (int32_t v : {193, 523, 233}) SetInt(Var(self, v), 0);
}

void LeaveBodyUnlessCovered(Self self, Self other) {
    if (PlaceMeeting(self, other, X(self), Y(self), Object<95>().handle())) return;
    Tmp body = CreateAt(X(self), Y(self), Object<341>());
    Set(Var(self, 42), body);
    if (Self b = InstanceOf(body)) Set(Var(b, vrt::kVarImageAngle), Var(self, 43));
    // Destroyed last, because the body takes its position and angle from the figure. If the figure
    // touches object 95, it stays and nothing is made.
    Destroy(self);
}

void TargetLockPress(Self self, Self other, std::initializer_list<ConstantRef> targets) {
    // A lock whose instance is gone fails this test, so the press goes on to search for a new
    // target.
    if (Exists(GlobalHandle(kLock))) {
        RunScript(scripts::PlayFixedSound, self, other);
        SetInt(Global(kLock), kNoLock);
        return;
    }
    Set(Var(self, 139), Var(self, vrt::kVarX));
    Set(Var(self, 135), Var(self, vrt::kVarY));
    Set(Var(self, vrt::kVarX), Global(118));
    Set(Var(self, vrt::kVarY), Global(113));
    SetInt(Var(self, vrt::kVarImageXScale), 2);
    SetInt(Var(self, vrt::kVarImageYScale), 2);
    // There is no break: each kind under the aim point clears the lock and walks its own
    // instances, so a later kind overrides an earlier one. With no kind there, global 20 keeps its
    // value.
    for (const ConstantRef& target : targets) {
        if (!PlaceMeeting(self, other, Global(118).ToReal(), Global(113).ToReal(), target.handle())) continue;
        SetInt(Global(kLock), kNoLock);
        WithObject(target, self, [&](Self k, Self) {
            // The id, not a reference: it is looked up again at every use.
            if (PlaceMeeting(k, self, X(k), Y(k), Object<44>().handle())) Global(kLock).AssignInstanceId(k);
        });
    }
    // Every path through the search must reach these lines, or the figure stays at the aim point
    // at double scale. The scales return to 1, not to saved values.
    Set(Var(self, vrt::kVarX), Var(self, 139));
    Set(Var(self, vrt::kVarY), Var(self, 135));
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
    RunScript(scripts::PlayFixedSoundIfPresent, self, other);
}

Self FindSpotBesidePlayer(Self self) {
    Self found = nullptr;
    WithObject(Object<11>(), self, [&](Self spot, Self) {
        if (!EqInt(Var(spot, vrt::kVarX), 480) || !EqInt(Var(spot, vrt::kVarY), 256)) return Flow::Next;
        if (Equal(Var(spot, vrt::kVarSpriteIndex), Sprite<575>())) {
            SetInt(Var(spot, 87), 1);
            return Flow::Next;
        }
        if (PlaceMeeting(spot, self, X(spot) - 16, Y(spot), Object<44>().handle())) {
            // Ending the walk here means that later instances are neither tested nor marked with
            // variable 87.
            found = spot;
            return Flow::Exit;
        }
        return Flow::Next;
    });
    return found;
}

void FinishSpotTurnOver(Self spot) {
    Tmp marker = CreateAt(X(spot) - 6, Y(spot) + 16, Object<324>());
    Set(Var(spot, 42), marker);
    if (Self m = InstanceOf(marker)) {
        Set(Var(m, vrt::kVarSpriteIndex), Sprite<802>());
        SetInt(Var(m, vrt::kVarImageAngle), 0);
        RunScript(scripts::ClearSequenceTables, m, spot);
        Tmp sprite = Box(Var(m, vrt::kVarSpriteIndex));
        RunScript(scripts::FillSequenceTables, m, spot, sprite);
    }
    // This sprite is what makes FindSpotBesidePlayer pass over the spot from now on.
    Set(Var(spot, vrt::kVarSpriteIndex), Sprite<575>());
    SetInt(Var(spot, vrt::kVarImageIndex), 1);
    Tmp mirror = CreateAt(X(spot) + 6, Y(spot), Object<323>());
    // Replaces the marker's reference, so variable 42 ends up holding the mirrored object. For a
    // spot at (480, 256) the marker is at (474, 272) and this one at (486, 256).
    Set(Var(spot, 42), mirror);
    if (Self r = InstanceOf(mirror)) SetInt(Var(r, vrt::kVarImageXScale), -1);
    SetInt(Var(spot, 13), 2);
}

}  // namespace player_events
}  // namespace vgame
