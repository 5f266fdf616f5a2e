/*
 * Answers questions about event handlers from static tables: which handler an object has for an
 * event, whether one object descends from another, and what is recorded about a handler. Object
 * indices are range-checked before they reach a table, so a bad index gives an empty handler or
 * false. The create, step and draw lookups read one table by object index, while DispatchOf goes
 * through row, column and cell tables to a shared function list. Nothing here writes shared state,
 * so the calls can come in any order.
 */
#include "vgame/EventTables.h"

namespace vgame {

namespace {
bool InTable(int i) { return i >= 0 && i < kTableSize; }
}  // namespace

// The text is the enumerator's name with Handler added, except that Empty becomes
// EmptyEventHandler. The switch has no default, so a compiler that warns about unhandled
// enumerators can point out a new one that has no text yet.
const char* TemplateName(Template t) {
    switch (t) {
        case Template::Empty: return "EmptyEventHandler";
        case Template::AssignConstant: return "AssignConstantHandler";
        case Template::EventAlias: return "EventAliasHandler";
        case Template::DestroySelf: return "DestroySelfHandler";
        case Template::AssignTwoConstants: return "AssignTwoConstantsHandler";
        case Template::SetAnimationSpeed: return "SetAnimationSpeedHandler";
        case Template::SetAnimationFrame: return "SetAnimationFrameHandler";
        case Template::RandomFrameAndSpeed: return "RandomFrameAndSpeedHandler";
        case Template::RandomPose: return "RandomPoseHandler";
        case Template::AssignmentList: return "AssignmentListHandler";
        case Template::RequestLevelRestart: return "RequestLevelRestartHandler";
        case Template::IdleLookAroundAlarm: return "IdleLookAroundAlarmHandler";
        case Template::StopAnimationSetAlarm: return "StopAnimationSetAlarmHandler";
        case Template::PlayAnimationSetAlarm: return "PlayAnimationSetAlarmHandler";
        case Template::AssignRandom: return "AssignRandomHandler";
        case Template::FlagFromGlobalArray: return "FlagFromGlobalArrayHandler";
        case Template::AssignThreeConstants: return "AssignThreeConstantsHandler";
        case Template::SetRandomReal: return "SetRandomRealHandler";
        case Template::RandomFrameAndAngle: return "RandomFrameAndAngleHandler";
        case Template::SetAlphaAndSpeed: return "SetAlphaAndSpeedHandler";
        case Template::AssignMixedConstants: return "AssignMixedConstantsHandler";
        case Template::AssignIntThenReal: return "AssignIntThenRealHandler";
        case Template::RandomColourPhase: return "RandomColourPhaseHandler";
        case Template::RandomFrameAndTilt: return "RandomFrameAndTiltHandler";
        case Template::SetSpriteAndSpeed: return "SetSpriteAndSpeedHandler";
        case Template::ForwardToScript: return "ForwardToScriptHandler";
        case Template::SequenceTableCreate: return "SequenceTableCreateHandler";
        case Template::ShadowedDefaultDraw: return "ShadowedDefaultDrawHandler";
        case Template::ShadowedSpriteDraw: return "ShadowedSpriteDrawHandler";
        case Template::FixedShadowedSpriteDraw: return "FixedShadowedSpriteDrawHandler";
        case Template::ExtrudedCaptionDraw: return "ExtrudedCaptionDrawHandler";
        case Template::SurfaceStampStep: return "SurfaceStampStepHandler";
        case Template::GlobalFlagScript: return "GlobalFlagScriptHandler";
        case Template::OneWayGate: return "OneWayGateHandler";
        case Template::WallImpactCollision: return "WallImpactCollisionHandler";
        case Template::SwingPushCollision: return "SwingPushCollisionHandler";
        case Template::SwingContact: return "SwingContactHandler";
        case Template::SwingKnockDown: return "SwingKnockDownHandler";
        case Template::SwingStrikeActor: return "SwingStrikeActorHandler";
        case Template::ItemBounce: return "ItemBounceHandler";
        case Template::KnockdownByProjectile: return "KnockdownByProjectileHandler";
        case Template::SwingingDoorStrike: return "SwingingDoorStrikeHandler";
        case Template::SwingingObjectKnockOff: return "SwingingObjectKnockOffHandler";
        case Template::ObstacleSmash: return "ObstacleSmashHandler";
        case Template::LeftPressBurst: return "LeftPressBurstHandler";
        case Template::FinishingMoveStep: return "FinishingMoveStepHandler";
        case Template::Written: break;
        case Template::None: break;
    }
    // Written, None and values outside the enumeration end here, so callers get an empty string
    // and never null.
    return "";
}

// An object counts as its own ancestor, since the first comparison comes before any step up.
bool IsAncestorOf(int ancestor, int objectIndex) {
    if (objectIndex < 0 || objectIndex >= kTableSize) return false;
    int o = objectIndex;
    // A negative parent ends the walk. The step limit ends it if the parent data forms a loop.
    for (int steps = 0; o >= 0 && steps <= kTableSize; ++steps) {
        if (o == ancestor) return true;
        o = kObjectParent[o];
    }
    // Pairs listed in kDescendants count too, even where the parent chain does not connect them.
    for (int i = 0; i < kDescendantCount; ++i)
        if (kDescendants[i].object == objectIndex && kDescendants[i].ancestor == ancestor) return true;
    return false;
}

// Linear search in which the first matching row wins. The result points into the table, so the
// caller must not free it.
const HandlerInfo* DescribeHandler(vrt::EventHandler handler) {
    if (!handler) return nullptr;
    for (int i = 0; i < kHandlerInfoCount; ++i)
        if (vrt::EventHandler(kHandlerInfo[i].function) == handler) return &kHandlerInfo[i];
    return nullptr;
}

vrt::EventHandler CreateHandlerOf(int i) { return InTable(i) ? vrt::EventHandler(kCreateTable[i]) : vrt::EventHandler(); }
vrt::EventHandler StepHandlerOf(int i) { return InTable(i) ? vrt::EventHandler(kStepTable[i]) : vrt::EventHandler(); }
vrt::EventHandler DrawHandlerOf(int i) { return InTable(i) ? vrt::EventHandler(kDrawTable[i]) : vrt::EventHandler(); }
bool HasDispatcherOf(int i) { return InTable(i) && kDispatchRow[i] >= 0; }
// The object gives a row, the kind and number give a column, and the cell there holds an index
// into kDispatchFunctions. With row 2 and column 3, the cell read is 2 * kEventColumnCount + 3. A
// negative row or column means there is no handler.
vrt::EventHandler DispatchOf(int i, int kind, int number) {
    // The unsigned cast lets one comparison catch both ends: a kind of -1 becomes 4294967295 and
    // fails. This must come before kEventSpan[kind] is read.
    if (!InTable(i) || static_cast<uint32_t>(kind) >= static_cast<uint32_t>(kEventKinds)) return {};
    const int row = kDispatchRow[i];
    if (row < 0 || static_cast<uint32_t>(number) >= static_cast<uint32_t>(kEventSpan[kind])) return {};
    const int column = kEventColumn[kEventBase[kind] + number];
    if (column < 0) return {};
    return vrt::EventHandler(kDispatchFunctions[kDispatchCells[row * kEventColumnCount + column]]);
}

Census CountTables() {
    Census c;
    for (int i = 0; i < kTableSize; ++i) {
        c.create += kCreateTable[i] != nullptr;
        c.step += kStepTable[i] != nullptr;
        c.draw += kDrawTable[i] != nullptr;
        // Counts kDispatcherTable entries, whereas HasDispatcherOf and DispatchOf go by
        // kDispatchRow.
        c.dispatchers += kDispatcherTable[i] != nullptr;
    }
    c.handlers = kHandlerInfoCount;
    for (int i = 0; i < kHandlerInfoCount; ++i) c.stubs += kHandlerInfo[i].stub;
    return c;
}

}  // namespace vgame
