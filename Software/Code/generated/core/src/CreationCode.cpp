/*
 * Interprets tables of creation statements for instances and rooms. A lookup by room and id, or by
 * room alone, yields an event handler whose context is a table row; when the handler fires, the
 * row's span of statements runs in order. A statement either assigns its target once or repeats a
 * step in a stretch loop, and one kind can end the list early. Text statements draw on the source
 * installed through SetTextSource, so it has to be in place before they run.
 */
#include "vgame/CreationCode.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Host.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

namespace vgame {

namespace {

constexpr int32_t kVarX = 36, kVarY = 37, kVarSprite = 7, kVarXScale = 11, kVarYScale = 12;
constexpr int32_t kGlobalRoomSequence = 586;

// Returns the slot by reference, so SetTextSource writes the same pointer that MakeText reads.
TextSource& Texts() {
    static TextSource source = nullptr;
    return source;
}

ScriptValueInterface& Target(const CreationStatement& s, Self self) {
    return s.global ? Global(s.variable) : Var(self, s.variable);
}

// One step of the statement onto its target.
void Step(const CreationStatement& s, Self self) {
    // Target returns a reference, so the arithmetic below changes the variable in place. Any op
    // other than Add and Subtract overwrites it.
    ScriptValueInterface& v = Target(s, self);
    if (s.value == CreationStatement::Value::Int) {
        if (s.op == CreationStatement::Op::Add) v.AddAssignInt(s.number);
        else if (s.op == CreationStatement::Op::Subtract) v.SubtractAssignInt(s.number);
        else v.AssignInt(s.number);
    } else {
        if (s.op == CreationStatement::Op::Add) v.AddAssignReal(s.real);
        else if (s.op == CreationStatement::Op::Subtract) v.SubtractAssignReal(s.real);
        else v.AssignReal(s.real);
    }
}

// choose(a, b, ...): the listed numbers first, the rest of the 16 arguments
// undefined values.
void AssignChoice(const CreationStatement& s, ScriptValueInterface& target) {
    Tmp args[16];
    // With choiceCount 3, slots 15 to 3 become undefined, then 2, 1 and 0 take their numbers.
    for (int i = 15; i >= 0; --i) {  // last to first
        if (i < s.choiceCount) args[i] = s.choiceIsInt[i] ? Int(static_cast<int32_t>(s.choices[i])) : Real(s.choices[i]);
        else args[i] = Undefined();
    }
    // These pointers reach into args, which has to outlive both the call and the copy from its
    // result.
    ValueHandle* p[16];
    for (int i = 0; i < 16; ++i) p[i] = &args[i].handle();
    ValueHandle* chosen = vrt::Builtin_choose(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                                              p[12], p[13], p[14], p[15]);
    if (chosen != nullptr && chosen->value != nullptr) target.Assign(*chosen->value);
    else target.AssignInt(0);
}

// Only Int and Real go through Step and so honour s.op; the other kinds that write replace the
// target's value.
void Assign(const CreationStatement& s, Self self) {
    using V = CreationStatement::Value;
    switch (s.value) {
        case V::Int:
        case V::Real: Step(s, self); break;
        case V::Constant: {
            const ValueHandle* c = s.constant();
            ScriptValueInterface& t = Target(s, self);
            // A constant without a value leaves the target as it was.
            if (c != nullptr && c->value != nullptr) t.Assign(*c->value);
            break;
        }
        case V::Random: {
            const double drawn = Random(s.range);
            // With real 10 and a draw of 3 this gives 13, or 7 when negate is set.
            Target(s, self).AssignReal(s.negate ? s.real - drawn : s.real + drawn);
            break;
        }
        case V::Choose: AssignChoice(s, Target(s, self)); break;
        case V::RoomNext:
        case V::RoomPrevious: {
            ValueHandle& room = vrt::Builtins().room;
            vrt::RoomHandle* current = room.value != nullptr ? room.value->GetRoom() : nullptr;
            Target(s, self).AssignRoom(s.value == V::RoomNext ? vrt::Builtin_room_next(current)
                                                              : vrt::Builtin_room_previous(current));
            break;
        }
        case V::PointDirection: {
            const ValueHandle* object = s.constant();
            // Stays at 0, 0 when the constant holds no value, so the direction is then taken
            // towards that point.
            double tx = 0, ty = 0;
            if (object != nullptr && object->value != nullptr) {
                Tmp px = Field(*object->value, kVarX);
                Tmp py = Field(*object->value, kVarY);
                tx = px->ToReal();
                ty = py->ToReal();
            }
            const double d = vrt::Builtin_point_direction(Var(self, kVarX).ToReal(), Var(self, kVarY).ToReal(), tx, ty);
            Target(s, self).AssignReal(d);
            break;
        }
        case V::Text: {
            Tmp text;
            MakeText(text.handle(), s.number);
            Target(s, self).Assign(text.value());
            break;
        }
        case V::CurrentRoom: {
            ValueHandle& room = vrt::Builtins().room;
            if (room.value != nullptr) Target(s, self).Assign(*room.value);
            break;
        }
        // RunCreationStatements handles this kind before it gets here, so there is nothing to
        // assign.
        case V::StopIfSequence: break;
    }
}

// The instance's extent along the loop's axis reaches the room's.
bool SpansRoom(const CreationStatement& s, Self self) {
    const bool vertical = s.stretch != CreationStatement::Stretch::Right;
    const vrt::SpriteHandle* sprite = Var(self, kVarSprite).ToSpriteHandle();
    if (sprite == nullptr) return false;
    const double size = vertical ? vrt::Builtin_sprite_get_height(sprite) : vrt::Builtin_sprite_get_width(sprite);
    const double scale = Var(self, vertical ? kVarYScale : kVarXScale).ToReal();
    ValueHandle& roomSize = vertical ? vrt::Builtins().room_height : vrt::Builtins().room_width;
    const double room = roomSize.value != nullptr ? roomSize.value->ToReal() : 0.0;
    // The absolute value lets a mirrored instance count: size 32 at scale -20 covers a room of
    // 640. A zero size or an unset room size gives false, which leaves the pass limit to end the
    // loop.
    return size > 0 && room > 0 && std::fabs(size * scale) >= room;
}

// Keyed by the statement's address, so each statement logs once at most, whichever of the two
// reasons comes first and however many instances run it. The lock guards the shared set.
void WarnOnce(const CreationStatement* statement, const char* why) {
    static std::mutex lock;
    static std::set<const CreationStatement*> warned;
    std::lock_guard<std::mutex> guard(lock);
    if (!warned.insert(statement).second) return;
    vrt::RuntimeLog(vrt::kLogWarning, "Creation code: a stretch loop stopped %s\n", why);
}

// Repeats the step until the place one unit ahead is no longer free. With a step of 1 on the y
// scale and Down, each pass tests y + 1 against the size the previous step left.
void Stretch(const CreationStatement& s, Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp them = InstanceRef(other);
    for (int pass = 0;; ++pass) {
        // x and y read afresh at every test; the offset is the integer 1.
        double x = Var(self, kVarX).ToReal();
        double y = Var(self, kVarY).ToReal();
        if (s.stretch == CreationStatement::Stretch::Down) y = PlusInt(Var(self, kVarY), 1).ToReal();
        else if (s.stretch == CreationStatement::Stretch::Up) y = MinusInt(Var(self, kVarY), 1).ToReal();
        else x = PlusInt(Var(self, kVarX), 1).ToReal();
        if (!vrt::Builtin_place_free(&me.handle(), &them.handle(), x, y)) return;
        // Checked after the free-place test, so a loop that ends by itself on this pass logs
        // nothing. Passes count from 0, so at most kStretchBound steps are made.
        if (pass >= kStretchBound) {
            WarnOnce(&s, "after 10000 passes");
            return;
        }
        if (SpansRoom(s, self)) {
            WarnOnce(&s, "once the instance spanned the room");
            return;
        }
        Step(s, self);
    }
}

// The result is dropped: a stop statement ends only this entry's own list.
void RunEntry(const void* context, Self self, Self other) {
    const auto* entry = static_cast<const CreationEntry*>(context);
    RunCreationStatements(&kCreationStatements[entry->first], entry->count, self, other);
}

void RunRoomCode(const void* context, Self self, Self other) {
    const auto* code = static_cast<const RoomCodeEntry*>(context);
    // A stop statement in the list also keeps the room's routine from running.
    if (!RunCreationStatements(&kCreationStatements[code->first], code->count, self, other)) return;
    if (code->routine != nullptr) code->routine(self, other);
}

}  // namespace

// Returns false only when a stop statement ended the list; the effects of the statements before it
// remain.
bool RunCreationStatements(const CreationStatement* statements, int count, Self self, Self other) {
    for (int i = 0; i < count; ++i) {
        const CreationStatement& s = statements[i];
        if (s.value == CreationStatement::Value::StopIfSequence) {
            if (Global(kGlobalRoomSequence).ToBool()) return false;
            continue;
        }
        // Only this statement is skipped; later ones with a global target still run.
        if (!s.global && self == nullptr) continue;  // an instance's variable without an instance
        if (s.stretch != CreationStatement::Stretch::None) Stretch(s, self, other);
        else Assign(s, self);
    }
    return true;
}

const CreationEntry* FindCreationEntry(int32_t room, int32_t id) {
    if (room < 3 || room > 166) return nullptr;
    const CreationEntry* begin = kCreationEntries;
    const CreationEntry* end = kCreationEntries + kCreationEntryCount;
    // The binary search needs the table sorted by room, then by id. For key (5, 100) among rows
    // (5, 90) and (5, 120) it lands on 120, and the equality test below turns that into null.
    const CreationEntry* found = std::lower_bound(begin, end, std::make_pair(room, id),
                                                  [](const CreationEntry& e, const std::pair<int32_t, int32_t>& key) {
                                                      return e.room != key.first ? e.room < key.first
                                                                                 : e.id < key.second;
                                                  });
    return found != end && found->room == room && found->id == id ? found : nullptr;
}

// The handler keeps a pointer to the table row, not a copy. Without a row the handler is empty.
vrt::EventHandler GetInstanceCreationCode(int32_t room, int32_t id) {
    const CreationEntry* entry = FindCreationEntry(room, id);
    return entry != nullptr ? vrt::EventHandler(RunEntry, entry) : vrt::EventHandler();
}

vrt::EventHandler InstanceCreationCodeForwarder(int32_t room, int32_t id) { return GetInstanceCreationCode(room, id); }

vrt::RoomCreationCode GetRoomCreationCode(int32_t room) {
    if (room < 0 || room >= 175) return {};
    // The table is indexed by room number directly. Binding a reference matters, as the handler
    // keeps this address after the function returns.
    const RoomCodeEntry& code = kRoomCode[room];
    if (code.count == 0 && code.routine == nullptr) return {};
    return vrt::EventHandler(RunRoomCode, &code);
}

void SetTextSource(TextSource source) { Texts() = source; }

void MakeText(ValueHandle& out, int32_t id) {
    if (Texts() != nullptr) {
        Texts()(out, id);
        // A source that leaves out empty falls through to the empty string. The test works only if
        // out was empty on entry, as the fresh temporary in Assign is.
        if (!out.IsEmpty()) return;
    }
    vrt::MakeStringValueFromChars(out, U"");
}

}  // namespace vgame
