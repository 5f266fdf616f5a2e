// The compiled game's event tables: create, normal step and draw (one entry
// per object) and one dispatcher per object for every other event, inherited
// entries already expanded. Written at build time from data/events.txt and
// data/parents.txt; the runtime reads them through FindEventHandler.
#pragma once

#include <cstdint>

#include "vgame/Support.h"
#include "vrt/Neighbours.h"

namespace vgame {

inline constexpr int kTableSize = 876;

// The shared handler bodies a handler may be an instance of.
enum class Template : uint8_t {
    None,
    Empty,
    AssignConstant,
    EventAlias,
    DestroySelf,
    AssignTwoConstants,
    SetAnimationSpeed,
    SetAnimationFrame,
    RandomFrameAndSpeed,
    RandomPose,
    AssignmentList,
    RequestLevelRestart,
    IdleLookAroundAlarm,
    StopAnimationSetAlarm,
    PlayAnimationSetAlarm,
    AssignRandom,
    FlagFromGlobalArray,
    AssignThreeConstants,
    SetRandomReal,
    RandomFrameAndAngle,
    SetAlphaAndSpeed,
    AssignMixedConstants,
    AssignIntThenReal,
    RandomColourPhase,
    RandomFrameAndTilt,
    SetSpriteAndSpeed,
    ForwardToScript,
    SequenceTableCreate,
    ShadowedDefaultDraw,
    ShadowedSpriteDraw,
    FixedShadowedSpriteDraw,
    ExtrudedCaptionDraw,
    SurfaceStampStep,
    GlobalFlagScript,
    OneWayGate,
    WallImpactCollision,
    SwingPushCollision,
    SwingContact,
    SwingKnockDown,
    SwingStrikeActor,
    ItemBounce,
    KnockdownByProjectile,
    SwingingDoorStrike,
    SwingingObjectKnockOff,
    ObstacleSmash,
    LeftPressBurst,
    FinishingMoveStep,
    Written,  // a body written by hand, not a template
};
const char* TemplateName(Template t);

// A handler's identity: its owner object and event, its template, and
// whether it is still a recording stub.
struct HandlerInfo {
    const char* name;
    vrt::EventHandler::Function function;
    int32_t owner;
    int32_t kind;
    int32_t number;
    Template tmpl;
    bool stub;
};

using Dispatcher = vrt::EventHandler (*)(int32_t kind, int32_t number);

extern const vrt::EventHandler::Function kCreateTable[kTableSize];
extern const vrt::EventHandler::Function kStepTable[kTableSize];
extern const vrt::EventHandler::Function kDrawTable[kTableSize];
extern const Dispatcher kDispatcherTable[kTableSize];

// The dispatchers' answers as one flat table, which the lookup reads: a
// (kind, number) pair maps to a column through kEventColumn (kEventBase[kind]
// + number, numbers below kEventSpan[kind]; -1 none), an object to its row
// through kDispatchRow (-1 none), and the cell kDispatchCells[row *
// kEventColumnCount + column] to a function (index 0 is none).
inline constexpr int kEventKinds = 11;
extern const int32_t kEventSpan[kEventKinds];
extern const int32_t kEventBase[kEventKinds];
extern const int16_t kEventColumn[];
extern const int32_t kEventColumnCount;
extern const vrt::EventHandler::Function kDispatchFunctions[];
extern const int16_t kDispatchRow[kTableSize];
extern const uint16_t kDispatchCells[];
extern const HandlerInfo kHandlerInfo[];
extern const int kHandlerInfoCount;

// The object parent table (the parent each object's record names; for an
// object stated only as a descendant, the nearest stated ancestor; -1 none)
// and the descendant statements (object, ancestor) the tables rest on, each
// on its object's parent chain; the content pack writes the parents into its
// object records.
extern const int16_t kObjectParent[kTableSize];
struct DescendantOf {
    int16_t object, ancestor;
};
extern const DescendantOf kDescendants[];
extern const int kDescendantCount;
// Whether `ancestor` is the object itself, a parent along its chain, or one
// a descendant statement names for it.
bool IsAncestorOf(int ancestor, int objectIndex);

// The identity of a handler of the tables, or null.
const HandlerInfo* DescribeHandler(vrt::EventHandler handler);

// Entries of the tables, as the runtime's lookup reads them.
vrt::EventHandler CreateHandlerOf(int objectIndex);
vrt::EventHandler StepHandlerOf(int objectIndex);
vrt::EventHandler DrawHandlerOf(int objectIndex);
bool HasDispatcherOf(int objectIndex);
vrt::EventHandler DispatchOf(int objectIndex, int kind, int number);

struct Census {
    int create = 0;       // objects with a create entry
    int step = 0;
    int draw = 0;
    int dispatchers = 0;  // objects with a dispatcher
    int handlers = 0;     // distinct handler functions
    int stubs = 0;        // of them still recording stubs
};
Census CountTables();

}  // namespace vgame
