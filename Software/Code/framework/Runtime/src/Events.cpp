/*
 * Finds the compiled handler for an object, event kind and number, and runs it on instances.
 * Single-instance events go through PerformEvent, while SendEventToAll walks the whole instance
 * list and caches its lookups. Collision and inherited events also consult parent objects.
 * Handlers receive a self table and an other table, which are the same table unless a second
 * instance is involved.
 */
#include "vrt/Events.h"

#include <vector>

#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectManager.h"

namespace vrt {

EventHandler FindEventHandler(int32_t objectIndex, int32_t kind, int32_t number) {
    // The unsigned cast turns negative kinds into large numbers, so one comparison rejects both
    // ends of the range.
    if (static_cast<uint32_t>(kind) > static_cast<uint32_t>(ev_keyrelease)) return {};
    // The compiled tables hold 876 entries; an index outside them finds none.
    if (objectIndex < 0 || objectIndex >= kObjectCount) return {};
    CompiledGameService& game = Game();
    // Create, draw and normal step have their own lookups; the remaining events, including begin
    // and end step, go through Dispatch.
    if (kind == ev_create) return game.GetCreateHandler(objectIndex);
    if (kind == ev_draw) return game.GetDrawHandler(objectIndex);
    if (kind == ev_step && number == ev_step_normal) return game.GetStepHandler(objectIndex);
    return game.Dispatch(objectIndex, kind, number);
}

void SendEventToAll(int32_t kind, int32_t number, bool anyKey) {
    if (Objects() == nullptr) return;
    // An object's two handlers for this send, looked up on its first instance
    // (a handler may send again: each send has its own).
    struct Found {
        bool known = false;
        EventHandler own, any;
    };
    // Indexed by object, so many instances of one object cost one lookup per send, even when that
    // lookup finds no handler.
    std::vector<Found> found(static_cast<size_t>(kObjectCount));
    auto handlers = [&](int32_t objectIndex) -> const Found* {
        if (objectIndex < 0 || objectIndex >= kObjectCount) return nullptr;  // none: FindEventHandler finds none
        Found& f = found[static_cast<size_t>(objectIndex)];
        if (!f.known) {
            f.known = true;
            f.own = FindEventHandler(objectIndex, kind, number);
            if (anyKey) f.any = FindEventHandler(objectIndex, kind, vk_anykey);
        }
        return &f;
    };
    // The count is taken once, so instances that push the list past it during this send are not
    // reached. Records are fetched again by index on each pass because handlers may change the
    // list.
    const int32_t count = Objects()->GetInstanceCount();
    for (int32_t i = 0; i < count; ++i) {
        ObjectManager* objects = Objects();
        InstanceRecord* record = objects != nullptr ? objects->GetInstanceAt(i) : nullptr;
        if (record == nullptr || record->destroyed != 0) continue;
        // As PerformEvent: a record without a table runs nothing, and the
        // any-key handler is looked up for the object the record has then.
        const Found* f = record->table != nullptr ? handlers(record->objectIndex) : nullptr;
        if (f != nullptr && f->own) f->own(record->table, record->table);
        // The table is tested again because the handler that just ran may have detached it.
        if (!anyKey || record->table == nullptr) continue;
        f = handlers(record->objectIndex);
        if (f != nullptr && f->any) f->any(record->table, record->table);
    }
}

namespace Instance {

bool PerformEvent(InstanceRecord* record, int32_t kind, int32_t number) {
    if (record == nullptr || record->table == nullptr) return false;
    const EventHandler handler = FindEventHandler(record->objectIndex, kind, number);
    if (!handler) return false;
    InstanceVariableTable* table = record->table;
    handler(table, table);
    return true;
}

bool PerformCreateEvent(InstanceRecord* record) { return PerformEvent(record, ev_create, 0); }

bool PerformDestroyEvent(InstanceRecord* record) {
    const bool ran = PerformEvent(record, ev_destroy, 0);
    // Set after the handler, which therefore still sees the record as not destroyed, and set even
    // when no handler exists. SendEventToAll skips the record from then on.
    if (record != nullptr) record->destroyed = 1;
    return ran;
}

bool PerformAlarmEvent(InstanceRecord* record, int32_t number) { return PerformEvent(record, ev_alarm, number); }

void TickAlarms(InstanceRecord* record) {
    if (record == nullptr || record->table == nullptr) return;
    ValueHandle* holder = record->table->PeekHolder(kVarAlarm);
    // Alarms tick only if the variable already holds an alarm array; otherwise there is nothing to
    // count down.
    if (holder == nullptr || holder->value == nullptr || holder->value->GetType() != kAlarmArray) return;
    AlarmArray* alarms = holder->value->GetAlarmArray();
    if (alarms != nullptr) alarms->TickAll();
}

bool PerformBeginStepEvent(InstanceRecord* record) {
    const bool ran = PerformEvent(record, ev_step, ev_step_begin);
    // Alarms advance after the begin-step handler, so an alarm it sets is already ticked in this
    // same call. The tick happens whether or not a handler ran.
    TickAlarms(record);
    return ran;
}

bool PerformEndStepEvent(InstanceRecord* record) { return PerformEvent(record, ev_step, ev_step_end); }
bool PerformRoomStartEvent(InstanceRecord* record) { return PerformEvent(record, ev_other, ev_room_start); }
bool PerformRoomEndEvent(InstanceRecord* record) { return PerformEvent(record, ev_other, ev_room_end); }
bool PerformAnimationEndEvent(InstanceRecord* record) { return PerformEvent(record, ev_other, ev_animation_end); }

bool PerformKeyboardEvent(InstanceRecord* record, int32_t key) {
    PerformEvent(record, ev_keyboard, key);
    // The handler for the specific key runs first, then the any-key one. The result reports only
    // the any-key handler, so false does not mean that nothing ran.
    return PerformEvent(record, ev_keyboard, vk_anykey);
}
bool PerformKeyPressEvent(InstanceRecord* record, int32_t key) {
    PerformEvent(record, ev_keypress, key);
    return PerformEvent(record, ev_keypress, vk_anykey);
}
bool PerformKeyReleaseEvent(InstanceRecord* record, int32_t key) {
    PerformEvent(record, ev_keyrelease, key);
    return PerformEvent(record, ev_keyrelease, vk_anykey);
}
bool PerformGlobalMouseButtonEvent(InstanceRecord* record, int32_t button) {
    // The button is an offset from the left button's event number, so 0 selects the left button.
    return PerformEvent(record, ev_mouse, ev_global_left_button + button);
}
bool PerformGlobalMousePressEvent(InstanceRecord* record, int32_t button) {
    return PerformEvent(record, ev_mouse, ev_global_left_press + button);
}
bool PerformGlobalMouseReleaseEvent(InstanceRecord* record, int32_t button) {
    return PerformEvent(record, ev_mouse, ev_global_left_release + button);
}

void PerformCollisionEvent(InstanceRecord* record, int32_t otherObjectIndex, InstanceRecord* other) {
    if (record == nullptr || record->table == nullptr || other == nullptr) return;
    // Searches from the other object up through its parents, and the first match wins. If object 7
    // has parent 3 and the record only handles collisions with 3, the lookup for 7 fails and the
    // one for 3 runs. The handler still gets the actual other instance.
    int32_t a = otherObjectIndex;
    // A parent chain is at most as long as there are objects.
    for (int guard = 0; a >= 0 && guard < kObjectCount; ++guard) {
        const ObjectRecord* object = Tables().GetObjectRecord(a);
        if (object == nullptr) return;
        const EventHandler handler = FindEventHandler(record->objectIndex, ev_collision, object->objectIndex);
        if (handler) {
            handler(record->table, other->table);
            return;
        }
        a = object->parentIndex;
    }
}

}  // namespace Instance

void Builtin_event_inherited(InstanceVariableTable* self, InstanceVariableTable* other, int32_t kind,
                             int32_t number) {
    if (self == nullptr) return;
    const ObjectRecord* object = Tables().GetObjectRecord(self->GetObjectIndex());
    if (object == nullptr || object->parentIndex < 0) return;
    // The lookup starts at the parent of self's object, but the handler runs on the same self and
    // other, so inherited code acts on the child instance.
    const EventHandler handler = FindEventHandler(object->parentIndex, kind, number);
    if (handler) handler(self, other);
}

void Builtin_PerformEventOf(const ValueHandle& self, const ValueHandle& other, int32_t kind, int32_t number) {
    InstanceVariableTable* selfTable = self.value != nullptr ? self.value->ToInstance() : nullptr;
    if (selfTable == nullptr) return;  // designates no instance: nothing to run for
    const EventHandler handler = FindEventHandler(selfTable->GetObjectIndex(), kind, number);
    if (!handler) return;
    // Unlike self, other may designate no instance; the handler then receives null for it.
    InstanceVariableTable* otherTable = other.value != nullptr ? other.value->ToInstance() : nullptr;
    handler(selfTable, otherTable);
}

}  // namespace vrt
