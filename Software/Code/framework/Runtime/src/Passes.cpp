/*
 * Runs the per-frame passes over the instances. StepAll sorts the step list and walks it three
 * times, for the begin step, step and end step events; DrawAll walks the draw list from the
 * largest depth to the smallest and puts tile layers and queued sprites in between. Event handlers
 * can destroy instances, create new ones or ask for another room, so the passes skip destroyed
 * records, loop by index and stop as soon as IsFramePassAborted says so. Instance::Step moves one
 * instance in a fixed order: event, path, animation, outside test, then speed and friction.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "vrt/Color.h"
#include "vrt/ContentWatch.h"
#include "vrt/Events.h"
#include "vrt/Maths.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/ObjectTable.h"
#include "vrt/PathGrid.h"
#include "vrt/Rooms.h"
#include "vrt/Simulation.h"
#include "vrt/SpriteDraw.h"
#include "vrt/ValuePool.h"

namespace vrt {

// True when a restart or room change is waiting, or when there is no room to work on. The passes
// ask it on entry and again after running an instance's handlers.
bool IsFramePassAborted() {
    BuiltinGlobals& g = Builtins();
    if (g.restart_request.value != nullptr && g.restart_request.value->ToInt() != 0) return true;
    RoomManager* rooms = Rooms();
    if (rooms == nullptr) return true;
    if (rooms->PendingRoom() != -1) return true;
    if (rooms->Current() == nullptr) return true;
    if (g.room.value == nullptr) return true;
    // A script can also change rooms by assigning `room` directly, which sets no pending room.
    // Comparing it with the current index catches that within the same pass.
    return g.room.value->ToInt() != rooms->CurrentRoomIndex();
}

namespace {
double Real(InstanceVariableTable* table, int32_t variable) {
    const ValueHandle& h = InstanceVariableHolder(table, variable);
    return h.value != nullptr ? h.value->ToReal() : 0.0;
}

void AssignRealVar(InstanceVariableTable* table, int32_t variable, double value) {
    const ValueHandle& h = InstanceVariableHolder(table, variable);
    if (h.value != nullptr) h.value->AssignReal(value);
}

// Gives -1, 0 or 1 by subtracting two comparisons; Step uses it to see when friction has turned
// the speed round.
int Sign(double v) { return (v > 0) - (v < 0); }

void FollowPath(InstanceRecord* record, double x0, double y0) {
    InstanceVariableTable* table = record->table;
    ValueHandle* holder = table->PeekHolder(kVarPathIndex);
    if (holder == nullptr || holder->value == nullptr || holder->value->GetType() != kPath) return;
    const PathValue* path = holder->value->GetPath();
    if (path == nullptr) return;
    const double length = path->GetLength();
    double position;
    bool ends;
    if (length > 0.0) {
        // Position runs from 0 to 1 while the speed is a distance, hence the division: speed 5 on
        // a path of length 200 advances by 0.025. Landing on exactly 1.0 does not end the path
        // yet; the next advance does.
        position = Real(table, kVarPathPosition) + Real(table, kVarPathSpeed) / length;
        ends = position > 1.0;
    } else {
        // A path of length 0 has no positions along it: following it ends at
        // once, on its first point.
        position = 1.0;
        ends = true;
    }
    if (ends) position = 1.0;
    double px = 0.0;
    double py = 0.0;
    path->PositionAt(position, px, py);
    // The path is replaced after PositionAt has been asked, because assigning over the holder may
    // let go of what `path` points to.
    if (ends) {
        ValueHandle none = NewEmptyValue(kPath);
        holder->value->Assign(*none.value);
        ReleaseHandle(none);
    }
    // Direction is taken from where the instance stood before this step to the new point.
    Instance::SetDirection(record, Builtin_point_direction(x0, y0, px, py));
    AssignRealVar(table, kVarPathPosition, position);
    Instance::SetX(record, px);
    Instance::SetY(record, py);
    // With the speed at 0, the movement at the end of Step does not add to the movement along the
    // path.
    Instance::SetSpeed(record, 0.0);
}

void Animate(InstanceRecord* record) {
    InstanceVariableTable* table = record->table;
    // image_index is mirrored in the record; image_speed is an ordinary variable.
    const double image = record->image_index + Real(table, kVarImageSpeed);
    AssignRealVar(table, kVarImageIndex, image);
    const auto* slot = static_cast<const SpriteSlot*>(record->spriteRecord);
    if (slot != nullptr) {
        // Clears the top bit of the count, so n cannot be negative and the test below catches 0.
        const int32_t n = slot->frameCount & 0x7FFFFFFF;
        if (n <= 0) return;
        const double t = std::trunc(image);
        // With 4 frames, 4.5 wraps to 0.5 and -1.25 to 2.75. An index of -0.5 is left alone,
        // because it truncates to zero.
        if (t >= n || t < 0) {
            AssignRealVar(table, kVarImageIndex, t >= n ? std::fmod(image, n) : n + std::fmod(image, n));
            if (ContentWatch* watch = InstalledContentWatch(); watch != nullptr && n == 1)
                watch->OneFrameEnd(*record, slot->spriteIndex);
            // The index is wrapped before the event, so a handler sees, and may replace, the index
            // already brought back.
            Instance::PerformEvent(record, ev_other, ev_animation_end);
        }
    } else if (image < 0) {
        const ValueHandle& h = InstanceVariableHolder(table, kVarImageIndex);
        if (h.value != nullptr) h.value->AssignInt(0);
    }
}

// Order of the step pass: object index, then larger depth first, then instance id. Nulls go last,
// and two nulls compare as equal, as std::sort requires.
bool StepBefore(const InstanceRecord* a, const InstanceRecord* b) {
    if (a == nullptr || b == nullptr) return a != nullptr && b == nullptr;
    if (a->objectIndex != b->objectIndex) return a->objectIndex < b->objectIndex;
    if (a->depth != b->depth) return a->depth > b->depth;
    return a->instanceId < b->instanceId;
}

bool DrawBefore(const InstanceRecord* a, const InstanceRecord* b) {
    if (a == nullptr || b == nullptr) return a != nullptr && b == nullptr;
    // Larger depth first, so an instance with a smaller depth is drawn later and lies on top. The
    // id settles ties and keeps the order the same from frame to frame.
    if (a->depth != b->depth) return a->depth > b->depth;
    return a->instanceId < b->instanceId;
}
}  // namespace

namespace Instance {

void Step(InstanceRecord* record) {
    if (record == nullptr || record->table == nullptr) return;
    PerformEvent(record, ev_step, ev_step_normal);
    // The step event can leave the record without its table, so this is tested again after
    // handlers have run.
    if (record->table == nullptr) return;
    // Read after the step event: the previous position is where the event left the instance,
    // before path and speed move it.
    const double x0 = record->x;
    const double y0 = record->y;
    SetXPrevious(record, x0);
    SetYPrevious(record, y0);
    FollowPath(record, x0, y0);
    SyncSprite(record);
    Animate(record);
    if (record->table == nullptr) return;
    BuiltinGlobals& g = Builtins();
    const double width = g.room_width.value != nullptr ? g.room_width.value->ToReal() : 0.0;
    const double height = g.room_height.value != nullptr ? g.room_height.value->ToReal() : 0.0;
    if (record->x < 0 || record->y < 0 || record->x > width || record->y > height)
        PerformEvent(record, ev_other, ev_outside);
    // An instance with a collision body is not moved by its speed here.
    if (record->collisionBody != nullptr || record->table == nullptr) return;
    const double s = record->speed;
    if (std::fabs(s) > 0) {
        SetX(record, record->x + Builtin_lengthdir_x(s, record->direction));
        SetY(record, record->y + Builtin_lengthdir_y(s, record->direction));
        // Friction works against the sign of the speed: -2 with friction 0.5 becomes -1.5. If it
        // would cross zero, as 0.3 with friction 0.5 does, the speed becomes 0 instead of
        // reversing.
        const double slowed = s - record->friction * Sign(s);
        SetSpeed(record, Sign(slowed) == Sign(s) ? slowed : 0.0);
    }
}

void DrawSelf(InstanceRecord* record) {
    if (record == nullptr || record->table == nullptr) return;
    SyncSprite(record);
    // The plain sprite is drawn when PerformEvent returns false for the draw event. The table is
    // tested again because that event may have taken it away.
    if (record->visible != 0 && !PerformEvent(record, ev_draw, 0) && record->table != nullptr) {
        // sprite_index, image_index and image_alpha are mirrored in the record.
        const ValueHandle& blend = InstanceVariableHolder(record->table, kVarImageBlend);
        const ColorValue* colour = blend.value != nullptr ? blend.value->GetColor() : nullptr;
        const SpriteHandle sprite(record->sprite_index);
        Builtin_draw_sprite_ext(&sprite, RealToInt32(record->image_index), record->x, record->y,
                                record->image_xscale, record->image_yscale, record->image_angle,
                                colour != nullptr ? *colour : ColorValue(1, 1, 1), record->image_alpha);
    }
    RoomManager* rooms = Rooms();
    // A draw event may have changed the view, so the last view is set up again before the next
    // instance draws.
    if (rooms != nullptr && rooms->ViewChanged()) {
        Render().PopViewport();
        rooms->SetUpView(rooms->LastView());
    }
}

}  // namespace Instance

void ObjectManager::StepAll() {
    if (IsFramePassAborted()) return;
    // Orders are total, so a list already in order needs no sort.
    if (!std::is_sorted(stepList_.begin(), stepList_.end(), StepBefore))
        std::sort(stepList_.begin(), stepList_.end(), StepBefore);
    // Indexed, with the size read again each time, because a handler may add to the list and
    // invalidate iterators.
    for (size_t i = 0; i < stepList_.size(); ++i) {
        InstanceRecord* r = stepList_[i];
        if (r != nullptr && r->destroyed == 0) Instance::PerformBeginStepEvent(r);
        if (IsFramePassAborted()) return;
    }
    // Destroyed records stay listed, and are skipped, until a flush between two walks; removing
    // them during a walk would shift the indices.
    FlushPendingDestroys();
    for (size_t i = 0; i < stepList_.size(); ++i) {
        InstanceRecord* r = stepList_[i];
        if (r != nullptr && r->destroyed == 0) Instance::Step(r);
        if (IsFramePassAborted()) return;
    }
    FlushPendingDestroys();
    for (size_t i = 0; i < stepList_.size(); ++i) {
        InstanceRecord* r = stepList_[i];
        if (r != nullptr && r->destroyed == 0) Instance::PerformEndStepEvent(r);
        if (IsFramePassAborted()) return;
    }
}

void ObjectManager::DrawAll(int32_t view) {
    if (IsFramePassAborted()) return;
    if (!std::is_sorted(drawList_.begin(), drawList_.end(), DrawBefore))
        std::sort(drawList_.begin(), drawList_.end(), DrawBefore);
    RoomManager* rooms = Rooms();
    // Starts above every depth, so the first call for tile layers covers those behind the deepest
    // instance.
    int32_t previous = INT_MAX;
    bool reached = false;
    for (size_t i = 0; i < drawList_.size(); ++i) {
        InstanceRecord* r = drawList_[i];
        if (r == nullptr || r->destroyed != 0) continue;
        const int32_t d = r->depth;
        if (rooms != nullptr) rooms->DrawTileLayersBetween(view, previous, d);
        // Queued sprites are drawn at the step from -98 or above to -100 or below, for example
        // from depth 0 to -150. Depths only fall along the list, so this happens at most once a
        // pass.
        if (d <= -100 && previous >= -98) {
            DrawQueuedSprites();
            reached = true;
        }
        if (r->visible != 0) {
            Instance::DrawSelf(r);
            if (IsFramePassAborted()) return;
        }
        // Invisible instances move the depth on too, so tile layers are still split at their
        // depth.
        previous = d;
    }
    // A queued sprite waits for the next pass's threshold; one that has
    // already waited through a pass that never reached it is dropped, so a
    // room without instances that deep cannot pile the queue up frame after
    // frame (nor draw a heap of stale markers once one comes).
    if (!reached) DropQueuedSpriteDraws(waiting_);
    // Remembers how many entries have now waited through a pass; those are the ones at the front
    // of the queue that the next pass may drop.
    waiting_ = queue_.size();
    RoomScreens().DrawRoomScreen(view);
}

void ObjectManager::DropQueuedSpriteDraws(size_t count) {
    // Entries leave from the front, the oldest first. The count is capped, so asking for more than
    // the queue holds empties it.
    const size_t dropped = std::min(count, queue_.size());
    for (size_t i = 0; i < dropped; ++i)
        for (int v = 8; v >= 0; --v) ReleaseHandle(queue_[i].values[v]);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(dropped));
    waiting_ = std::min(waiting_, queue_.size());
}

void ObjectManager::ReleaseAll() {
    std::vector<InstanceRecord*> all;
    // The list is swapped into a local one first, so whatever ReleaseRecord does to stepList_
    // cannot disturb the loop.
    all.swap(stepList_);
    drawList_.clear();
    for (InstanceRecord* r : all) {
        if (r != nullptr) ReleaseRecord(r);
    }
    DropQueuedSpriteDraws();
}

}  // namespace vrt
