/*
 * Keeps the variables of one game instance in holders indexed by variable number. Twenty built-in
 * variables also have a mirrored value inside the table: their holders carry references to it, and
 * the setters copy it on into the instance's record. A table comes from a pool, is emptied and
 * bound to an object by Init, and is then joined to a record by BindRecord, while Teardown gives
 * its holders back. Write and Read move the held variables through a stream as numbered entries
 * closed by an end marker.
 */
#include "vrt/InstanceTable.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>

#include "vrt/BuiltinsSprites.h"
#include "vrt/ByteStream.h"
#include "vrt/Color.h"
#include "vrt/ContentWatch.h"
#include "vrt/Globals.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/Maths.h"
#include "vrt/ObjectTable.h"
#include "vrt/VariableRefs.h"

#include "InstanceWrite.h"

namespace vrt {

namespace {

// The position in this list is the slot number, so the order must match MirrorSlot entry for
// entry: kVarSolid stands at index 4, and kSlotSolid is 4. Swapping two entries in one list alone
// would store one variable in the other's value.
constexpr int32_t kMirroredNumbers[kMirroredCount] = {
    kVarHSpeed,    kVarVSpeed,      kVarSpeed,       kVarDirection,  kVarSolid,      kVarDepth,     kVarX,
    kVarY,         kVarXPrevious,   kVarYPrevious,   kVarFriction,   kVarPersistent, kVarImageAngle, kVarImageXScale,
    kVarImageYScale, kVarVisible,   kVarImageIndex,  kVarSpriteIndex, kVarMaskIndex, kVarImageAlpha,
};

enum MirrorSlot {
    kSlotHSpeed, kSlotVSpeed, kSlotSpeed, kSlotDirection, kSlotSolid, kSlotDepth, kSlotX, kSlotY,
    kSlotXPrevious, kSlotYPrevious, kSlotFriction, kSlotPersistent, kSlotImageAngle, kSlotImageXScale,
    kSlotImageYScale, kSlotVisible, kSlotImageIndex, kSlotSpriteIndex, kSlotMaskIndex, kSlotImageAlpha,
};

enum class MirrorKind { kReal, kInt, kSprite };

// Any slot not listed is a real, image_index included, even though its stream form is an integer.
constexpr MirrorKind KindOf(int slot) {
    switch (slot) {
        case kSlotSolid: case kSlotDepth: case kSlotPersistent: case kSlotVisible: return MirrorKind::kInt;
        case kSlotSpriteIndex: case kSlotMaskIndex: return MirrorKind::kSprite;
        default: return MirrorKind::kReal;
    }
}

// Checks neither null nor type: the caller must know that the slot has a value and that it is a
// ScriptValue.
ScriptValue& MirrorValue(ValueHandle& h) { return *static_cast<ScriptValue*>(h.value); }

// The holder is built inside a pool block, so it has to go back through FreeHolder and not through
// delete.
ValueHandle* NewHolder() {
    void* block = TakeOrStop(HolderPool(), "holder");
    return new (block) ValueHandle();
}

// The value is released before the block returns to the pool, where it may be handed out again.
// The caller's pointer is set to null, so a second call does nothing.
void FreeHolder(ValueHandle*& holder) {
    if (holder == nullptr) return;
    ReleaseHandle(*holder);
    holder->~ValueHandle();
    HolderPool().GiveBack(holder);
    holder = nullptr;
}

// One handle is shared by all callers and emptied on each call. A pointer kept from an earlier
// call shows whatever the latest user left there.
ValueHandle* ScratchHolder() {
    static ValueHandle scratch;
    ReleaseHandle(scratch);
    MakeEmptyValue(scratch, kUndefined);
    return &scratch;
}

// An index outside the data sprites, or one the host has no handle for, gets a new handle made
// from that number, so a -1 read from a stream still yields a handle and not null.
SpriteHandle* SpriteForIndex(int32_t index) {
    SpriteHandle* h = (index >= 0 && index < kDataSpriteCount) ? Host().GetSpriteHandle(index) : nullptr;
    return h != nullptr ? h : new SpriteHandle(index);
}

}  // namespace

namespace {
// The stream form of a slot (image_index goes as an integer).
constexpr MirroredForm FormOfSlot(int slot) {
    // Tested before KindOf, which would class this slot as a real. The fractional part of a frame
    // is therefore not kept through a stream.
    if (slot == kSlotImageIndex) return MirroredForm::kInt;
    switch (KindOf(slot)) {
        case MirrorKind::kInt: return MirroredForm::kInt;
        case MirrorKind::kSprite: return MirroredForm::kSprite;
        default: return MirroredForm::kReal;
    }
}
// The presets of BindObject below.
constexpr bool Preset(int32_t variable) {
    // This list must agree with the variables BindObject fills through its ordinary() helper,
    // because boundHolds is computed from it.
    switch (variable) {
        case kVarId: case kVarObjectIndex: case kVarAlarm: case kVarImageBlend: case kVar13: case kVarPathIndex:
        case kVarImageSpeed:
            return true;
        default: return false;
    }
}
}  // namespace

namespace mirrors {
namespace {
constexpr Lookups MakeLookups() {
    Lookups l{};
    // Unmirrored numbers need -1 and not 0, since 0 is the slot of hspeed. This loop has to come
    // before the one that fills in the slots, and boundHolds comes last because it reads slotOf.
    for (int n = 0; n <= kVarMaskIndex; ++n) l.slotOf[n] = -1;
    for (int i = 0; i < kMirroredCount; ++i) l.slotOf[kMirroredNumbers[i]] = static_cast<int8_t>(i);
    for (int i = 0; i < kMirroredCount; ++i) l.formOf[i] = FormOfSlot(i);
    for (int n = 0; n <= kVarMaskIndex; ++n) l.boundHolds[n] = Preset(n) || l.slotOf[n] >= 0;
    return l;
}
}  // namespace
// Computed at compile time, so other static initialisers can use the lookups whatever their order.
constinit const Lookups kLookups = MakeLookups();
}  // namespace mirrors

int32_t MirroredVariable(int slot) { return (slot >= 0 && slot < kMirroredCount) ? kMirroredNumbers[slot] : -1; }

void ResetInstanceRecord(InstanceRecord* r) {
    // The record's bytes are overwritten without releasing anything, so it must own nothing by the
    // time it is reset.
    std::memset(static_cast<void*>(r), 0, sizeof(InstanceRecord));
    r->collisionBody = nullptr;
    r->spriteRecord = nullptr;
    r->table = nullptr;
    // Zero is a valid index, so the cleared bytes are replaced by -1 to mean none.
    r->instanceId = r->objectIndex = r->parentIndex = r->roomIndex = -1;
    r->reserved[0] = r->reserved[1] = r->reserved[2] = -1;
}

void MarkInstanceMoved(InstanceRecord* record) {
    if (record != nullptr) Host().MarkMoved(record);
}

InstanceVariableTable* FindInstanceTable(int32_t id) { return Host().FindInstanceTable(id); }

int32_t InstanceObjectIndex(const InstanceVariableTable* table) {
    return table != nullptr ? table->GetObjectIndex() : -1;
}

// ------------------------------------------------------------ life cycle

InstanceVariableTable::InstanceVariableTable() : self_(this) {}

InstanceVariableTable::~InstanceVariableTable() { Teardown(); }

// Running out of tables is not fatal here: it logs a warning and returns null, which the caller
// has to test for.
InstanceVariableTable* InstanceVariableTable::TakeFromPool() {
    void* block = InstanceTablePool().Take();
    if (block == nullptr) {
        RuntimeLog(kLogWarning, "InstanceVariableTable - all %u instance tables are in use\n",
                   InstanceTablePool().BlockCount());
        return nullptr;
    }
    return new (block) InstanceVariableTable();
}

// The table was built in place, so its destructor is called by hand. That runs Teardown, which
// returns the holders to their own pool before the table's block is given back.
void InstanceVariableTable::GiveBackToPool(InstanceVariableTable* table) {
    if (table == nullptr) return;
    table->~InstanceVariableTable();
    InstanceTablePool().GiveBack(table);
}

// Tearing down first lets a table that has been in use be emptied again without losing track of
// its holders and alarms.
void InstanceVariableTable::InitEmpty() {
    Teardown();
    Reach();
    kept_.stamp = 0;
    mirroredKept_ = 0;
    bound_ = 0;
    id_ = -1;
    record_ = nullptr;
    object_ = nullptr;
    // Teardown has cleared this value, so it is rebuilt in place to name this table again.
    self_.~ScriptValue();
    new (&self_) ScriptValue(this);
    alarms_ = nullptr;
    // Gives every slot a value, which later setters rely on: SetBuiltin ignores a slot without
    // one. The two previous positions and friction stay undefined until BindObject sets them to 0.
    for (int slot = 0; slot < kMirroredCount; ++slot) {
        switch (slot) {
            case kSlotXPrevious: case kSlotYPrevious: case kSlotFriction:
                MakeEmptyValue(mirrored_[slot], kUndefined);
                break;
            case kSlotSpriteIndex: case kSlotMaskIndex: MakeEmptyValue(mirrored_[slot], kSprite); break;
            default:
                if (KindOf(slot) == MirrorKind::kInt) MakeIntValue(mirrored_[slot], 0);
                else MakeRealValue(mirrored_[slot], 0.0);
                break;
        }
    }
    for (ValueHandle*& h : holders_) h = nullptr;
    for (uint64_t& word : held_) word = 0;
}

// A null object binds index -1, which leaves the table without an object but still with its
// presets.
void InstanceVariableTable::Init(ObjectVariableTable* object, int32_t id) {
    InitEmpty();
    BindObject(object != nullptr ? object->ObjectIndex() : -1, id);
}

// Expects InitEmpty to have run, because AssignMirroredSprite uses a slot's value without a check.
// Only the mirrored and preset holders are refilled; other variables keep their values when a
// table is bound a second time, unless Init has emptied it first.
void InstanceVariableTable::BindObject(int32_t objectIndex, int32_t id) {
    Reach();
    mirroredKept_ = 0;
    bound_ = 1;
    id_ = id;
    // An index outside the object range leaves object_ null, and GetObjectIndex then answers -1
    // whatever number was passed in.
    object_ = (objectIndex >= 0 && objectIndex < kObjectCount) ? Host().GetObjectVariableTable(objectIndex) : nullptr;
    const ObjectRecord* found = Host().GetObjectRecord(object_ != nullptr ? object_->ObjectIndex() : objectIndex);
    ObjectRecord record;
    // Without a data record the default-constructed one supplies the values used below.
    if (found != nullptr) record = *found;
    delete alarms_;  // binding a table a second time starts its alarms afresh
    alarms_ = new AlarmArray();
    alarms_->SetOwner(id_);

    for (int slot = 0; slot < kMirroredCount; ++slot) {
        const int32_t n = kMirroredNumbers[slot];
        ValueHandle*& holder = holders_[n];
        if (holder == nullptr) {
            holder = NewHolder();
            // This bit is how Teardown and VisitWritten find the holder. Without it the holder
            // would be neither freed nor written.
            MarkHeld(n);
        }
        // An existing holder stays and only its value is replaced by the reference, so pointers to
        // the holder outlive a second binding.
        holder->Reset(new (TakeValueBlock()) BuiltinVariableRef(this, n));
    }
    // Returns the variable's holder with its old value released, creating the holder if needed, so
    // that a second binding drops the earlier presets before new ones are made.
    auto ordinary = [this](int32_t n) -> ValueHandle& {
        ValueHandle*& holder = holders_[n];
        if (holder == nullptr) {
            holder = NewHolder();
            MarkHeld(n);
        }
        ReleaseHandle(*holder);
        return *holder;
    };
    // The presets (BoundTableHolds, kPresetVariableCount).
    MakeInstanceRefValue(ordinary(kVarId), this);
    MakeObjectValue(ordinary(kVarObjectIndex), object_);
    MakeAlarmArrayValue(ordinary(kVarAlarm), alarms_);
    MakeColorValue(ordinary(kVarImageBlend), ColorValue(1.0, 1.0, 1.0));
    MakeIntValue(ordinary(kVar13), -1);
    MakeEmptyValue(ordinary(kVarPathIndex), kPath);
    MakeRealValue(ordinary(kVarImageSpeed), 0.0);

    // These go through SetBuiltin, so a record that is already joined is updated too. Position,
    // the four speed and direction values and image_index are not set here: they keep the 0 from
    // InitEmpty or, on a second binding, their present values.
    SetBuiltinInt(kVarPersistent, record.persistent);
    SetBuiltinInt(kVarSolid, record.solid);
    SetBuiltinInt(kVarDepth, record.depth);
    SetBuiltinInt(kVarVisible, record.visible);
    SetBuiltinReal(kVarImageAngle, 0.0);
    SetBuiltinReal(kVarImageXScale, 1.0);
    SetBuiltinReal(kVarImageYScale, 1.0);
    SetBuiltinReal(kVarImageAlpha, 1.0);
    SetBuiltinReal(kVarXPrevious, 0.0);
    SetBuiltinReal(kVarYPrevious, 0.0);
    SetBuiltinReal(kVarFriction, 0.0);

    // An index such as -1 leaves the slot as it was. The mask below follows the same rule.
    if (record.spriteIndex >= 0 && record.spriteIndex < kDataSpriteCount) {
        AssignMirroredSprite(kSlotSpriteIndex, Host().GetSpriteHandle(record.spriteIndex));
        if (record_ != nullptr) {
            record_->sprite_index = record.spriteIndex;
            MarkInstanceMoved(record_);
        }
    }
    if (record.maskIndex >= 0 && record.maskIndex < kDataSpriteCount) {
        AssignMirroredSprite(kSlotMaskIndex, Host().GetSpriteHandle(record.maskIndex));
        if (record_ != nullptr) {
            record_->mask_index = record.maskIndex;
            MarkInstanceMoved(record_);
        }
    }
}

// The table is the source: its mirrored values overwrite the matching fields of the record. Null
// only detaches the present record, and values set while there is none reach the next one through
// this copy.
void InstanceVariableTable::BindRecord(InstanceRecord* record) {
    Reach();
    record_ = record;
    if (record == nullptr) return;
    for (int slot = 0; slot < kMirroredCount; ++slot) CopyMirroredToRecord(slot);
    MarkInstanceMoved(record);
}

// The alarm array holds an owner id of its own, so both have to change together.
void InstanceVariableTable::SetInstanceId(int32_t id) {
    Reach();
    id_ = id;
    if (alarms_ != nullptr) alarms_->SetOwner(id);
}

// Pointers and bits are cleared as things are freed, so a second run, such as the destructor's
// after an explicit call, finds no holders or alarms left. Holders go before the mirrored values
// because some of them carry references to those values.
void InstanceVariableTable::Teardown() {
    Reach();
    kept_.stamp = 0;
    mirroredKept_ = 0;
    delete alarms_;
    alarms_ = nullptr;
    // Lowest held variable first, as a walk over every holder frees them.
    for (int w = 0; w < kHeldWords; ++w) {
        while (held_[w] != 0) {
            // The lowest set bit gives the variable: bit 3 of word 1 is variable 67. The next line
            // clears just that bit, turning binary 1010 into 1000, and the loop reads the word
            // afresh each time.
            const int bit = std::countr_zero(held_[w]);
            held_[w] &= held_[w] - 1;
            FreeHolder(holders_[w * 64 + bit]);
        }
    }
    record_ = nullptr;
    for (int slot = kMirroredCount - 1; slot >= 0; --slot) ReleaseHandle(mirrored_[slot]);
    self_.Clear();
}

int32_t InstanceVariableTable::GetObjectIndex() const { return object_ != nullptr ? object_->ObjectIndex() : -1; }

// Never creates a holder, so null means either a number out of range or a variable nobody has
// asked for yet.
ValueHandle* InstanceVariableTable::PeekHolder(int32_t variable) const {
    Reach();
    HandOut(variable);
    return (variable >= 0 && variable < kInstanceVariableCount) ? holders_[variable] : nullptr;
}

// HandOut is called before a writable holder leaves the table. SharedHolder gives a const one and
// does without that call, so the cast belongs only here.
ValueHandle* InstanceVariableTable::CreateHolder(int32_t variable) {
    HandOut(variable);
    return const_cast<ValueHandle*>(SharedHolder(variable));
}

// Asking for a variable is enough to create its holder. It starts undefined, and VisitWritten
// passes over undefined values, so a mere look adds nothing to a stream.
const ValueHandle* InstanceVariableTable::SharedHolder(int32_t variable) {
    Reach();
    if (variable < 0 || variable >= kInstanceVariableCount) return nullptr;
    ValueHandle*& holder = holders_[variable];
    if (holder == nullptr) {
        holder = NewHolder();
        MarkHeld(variable);
        MakeEmptyValue(*holder, kUndefined);
    }
    return holder;
}

namespace {
// Callers get a usable handle in place of null, but what they write to it never reaches a table
// and is dropped at the next miss.
ValueHandle* MissingVariable(int32_t variable) {
    RuntimeLog(kLogWarning, "GetInstanceVariable - variable %d does not exist\n", variable);
    return ScratchHolder();
}
}  // namespace

// The result is never null: a null table and a number out of range both end in the scratch value.
ValueHandle* GetInstanceVariable(InstanceVariableTable* table, int32_t variable) {
    ValueHandle* holder = table != nullptr ? table->CreateHolder(variable) : nullptr;
    return holder != nullptr ? holder : MissingVariable(variable);
}

const ValueHandle& InstanceVariableHolder(InstanceVariableTable* table, int32_t variable) {
    const ValueHandle* holder = table != nullptr ? table->SharedHolder(variable) : nullptr;
    return holder != nullptr ? *holder : *MissingVariable(variable);
}

// ------------------------------------------------------ the least written

namespace {
// The raw forms of the 20 mirrored variables after their numbers.
constexpr uint32_t MirroredRawBytes() {
    uint32_t bytes = 0;
    // Thirteen slots take 4 + 8 bytes and seven (four integers, two sprites and image_index) take
    // 4 + 4, which makes 156 + 56 = 212.
    for (int slot = 0; slot < kMirroredCount; ++slot) bytes += 4 + (FormOfSlot(slot) == MirroredForm::kReal ? 8 : 4);
    return bytes;
}
static_assert(InstanceVariableTable::kMirroredRawBytes == MirroredRawBytes());
}  // namespace

// Whether VisitWritten writes every mirrored variable as its raw form: each
// held by the table's own reference to a mirrored value that is there and
// neither undefined nor an instance value (one naming the table's own id
// would be written as nothing; a mirrored value is never one).
bool InstanceVariableTable::WritesEveryMirroredVariable() {
    for (int slot = 0; slot < kMirroredCount; ++slot) {
        const int32_t n = kMirroredNumbers[slot];
        const ValueHandle* holder = holders_[n];
        if (holder == nullptr || holder->value == nullptr || !IsOwnReference(*holder->value, n)) return false;
        ScriptValue* m = static_cast<ScriptValue*>(mirrored_[slot].value);  // MirrorValue
        if (m == nullptr) return false;
        const int32_t type = m->GetType();
        if (type == kUndefined || type == kInstance) return false;
    }
    return true;
}

uint32_t InstanceVariableTable::LeastWrittenBytesWalked() {
    // If even one mirrored variable might be left out, only the frame can be counted on. Otherwise
    // the 212 raw bytes are added.
    if (!WritesEveryMirroredVariable()) return kLeastFrameBytes;
    // Only a positive answer is remembered. InitEmpty, BindObject and Teardown set the mark back
    // to 0.
    if (reached_ != 0 && reached_ < ReachBarrier()) mirroredKept_ = 1;
    return kLeastFrameBytes + kMirroredRawBytes;
}

// --------------------------------------------------------- mirrored values

ValueHandle* InstanceVariableTable::GetBuiltinHandle(int32_t variable) {
    HandOut(variable);
    return const_cast<ValueHandle*>(MirroredValueHandle(variable));
}

// Null stands both for a variable that is not mirrored and for a slot whose value is missing.
const ValueHandle* InstanceVariableTable::MirroredValueHandle(int32_t variable) {
    Reach();
    const int slot = MirroredSlot(variable);
    return (slot >= 0 && mirrored_[slot].value != nullptr) ? &mirrored_[slot] : nullptr;
}

int32_t InstanceVariableTable::GetBuiltinType(int32_t variable) {
    const ValueHandle* h = MirroredValueHandle(variable);
    return h != nullptr ? h->value->GetType() : kUndefined;
}

// The three Store and Assign helpers need a value in the slot and leave the record alone, so each
// use has to be followed by CopyMirroredToRecord where the record should agree.
void InstanceVariableTable::StoreMirroredReal(int slot, double value) { MirrorValue(mirrored_[slot]).StoreReal(value); }
void InstanceVariableTable::StoreMirroredInt(int slot, int32_t value) { MirrorValue(mirrored_[slot]).StoreInt(value); }
double InstanceVariableTable::MirroredReal(int slot) { return mirrored_[slot].value->ToReal(); }

void InstanceVariableTable::AssignMirroredSprite(int slot, SpriteHandle* handle) {
    MirrorValue(mirrored_[slot]).AssignSprite(handle);
}

void InstanceVariableTable::CopyMirroredToRecord(int slot) {
    InstanceRecord* r = record_;
    // Doing nothing without a record lets the setters run before BindRecord.
    if (r == nullptr || mirrored_[slot].value == nullptr) return;
    ScriptValueInterface& v = *mirrored_[slot].value;
    switch (slot) {
        case kSlotHSpeed: r->hspeed = v.ToReal(); break;
        case kSlotVSpeed: r->vspeed = v.ToReal(); break;
        case kSlotSpeed: r->speed = v.ToReal(); break;
        case kSlotDirection: r->direction = v.ToReal(); break;
        case kSlotSolid: r->solid = v.ToInt(); break;
        case kSlotDepth: r->depth = v.ToInt(); break;
        case kSlotX: r->x = v.ToReal(); break;
        case kSlotY: r->y = v.ToReal(); break;
        case kSlotXPrevious: r->xprevious = v.ToReal(); break;
        case kSlotYPrevious: r->yprevious = v.ToReal(); break;
        case kSlotFriction: r->friction = v.ToReal(); break;
        case kSlotPersistent: r->persistent = v.ToInt(); break;
        case kSlotImageAngle: r->image_angle = v.ToReal(); break;
        case kSlotImageXScale: r->image_xscale = v.ToReal(); break;
        case kSlotImageYScale: r->image_yscale = v.ToReal(); break;
        case kSlotVisible: r->visible = v.ToInt(); break;
        case kSlotImageIndex: r->image_index = v.ToReal(); break;
        case kSlotSpriteIndex: r->sprite_index = v.ToInt(); break;
        case kSlotMaskIndex: r->mask_index = v.ToInt(); break;
        case kSlotImageAlpha: r->image_alpha = v.ToReal(); break;
        default: break;
    }
}

// The number is wrapped in a temporary value so that typed and untyped writes share the one switch
// in SetBuiltin.
void InstanceVariableTable::SetBuiltinReal(int32_t variable, double value) {
    ScriptValue v(value);
    SetBuiltin(variable, v);
}

void InstanceVariableTable::SetBuiltinInt(int32_t variable, int32_t value) {
    ScriptValue v(value);
    SetBuiltin(variable, v);
}

// A direct route for solid that must keep the same effect as the kSlotSolid case of SetBuiltin:
// the table's value and the record's field change together, with no moved mark.
void InstanceVariableTable::SetBuiltinSolid(int32_t value) {
    Reach();
    ValueHandle& h = mirrored_[kSlotSolid];
    if (h.value == nullptr) return;
    MirrorValue(h).StoreInt(value);
    if (record_ != nullptr) record_->solid = value;
}

// Stores in the table first and then copies to the record. Position, angle, scales, image_index,
// sprite and mask also mark the instance as moved, while the remaining variables do not. An
// unmirrored variable or an empty slot is ignored.
void InstanceVariableTable::SetBuiltin(int32_t variable, ScriptValueInterface& value) {
    Reach();
    const int slot = MirroredSlot(variable);
    if (slot < 0 || mirrored_[slot].value == nullptr) return;
    switch (slot) {
        case kSlotXPrevious: case kSlotYPrevious: case kSlotFriction: case kSlotImageAlpha:
            StoreMirroredReal(slot, value.ToReal());
            CopyMirroredToRecord(slot);
            break;
        case kSlotImageAngle: case kSlotImageXScale: case kSlotImageYScale: case kSlotX: case kSlotY:
            StoreMirroredReal(slot, value.ToReal());
            CopyMirroredToRecord(slot);
            MarkInstanceMoved(record_);
            break;
        case kSlotDepth: case kSlotSolid: case kSlotVisible: case kSlotPersistent:
            StoreMirroredInt(slot, value.ToInt());
            CopyMirroredToRecord(slot);
            break;
        case kSlotHSpeed: case kSlotVSpeed: {
            const double own = value.ToReal();
            // Stored before both components are read back, so that speed and direction come from
            // the new value and the other, unchanged one: with hspeed 3, writing vspeed 4 gives
            // speed 5.
            StoreMirroredReal(slot, own);
            const double h = MirroredReal(kSlotHSpeed);
            const double v = MirroredReal(kSlotVSpeed);
            const double s = Builtin_point_distance(0, 0, h, v);
            StoreMirroredReal(kSlotSpeed, s);
            // At speed 0 there is no angle to compute, so the last direction is kept.
            if (s > 0) StoreMirroredReal(kSlotDirection, Builtin_point_direction(0, 0, h, v));
            CopyMirroredToRecord(slot);
            CopyMirroredToRecord(kSlotSpeed);
            CopyMirroredToRecord(kSlotDirection);
            break;
        }
        case kSlotDirection: SetDirection(value.ToReal()); break;
        case kSlotSpeed: SetSpeed(value.ToReal()); break;
        case kSlotImageIndex: {
            const double r = value.ToReal();
            SpriteHandle* sprite = mirrored_[kSlotSpriteIndex].value->ToSpriteHandle();
            // The watch has to run before the copy below, because it takes the earlier frame from
            // the record. It also needs a record, which is why this is tested here.
            if (ContentWatch* watch = InstalledContentWatch(); watch != nullptr && record_ != nullptr)
                WatchFrame(*watch, sprite, r);
            // Without a sprite the frame is forced to 0. With one it is stored as given, neither
            // wrapped nor limited to the frame count.
            if (sprite == nullptr || sprite->GetIndex() < 0) {
                StoreMirroredReal(slot, 0.0);
            } else {
                Host().EnsureSpriteLoaded(sprite->GetIndex());
                StoreMirroredReal(slot, r);
            }
            CopyMirroredToRecord(slot);
            MarkInstanceMoved(record_);
            break;
        }
        case kSlotSpriteIndex: case kSlotMaskIndex:
            // image_index is left alone, so a frame set for the old sprite carries over to the new
            // one.
            AssignMirroredSprite(slot, value.ToSpriteHandle());
            CopyMirroredToRecord(slot);
            MarkInstanceMoved(record_);
            break;
        default: break;
    }
}

// A frame written at or past the sprite's frame count, or other than 0
// without a sprite, told to the installed watch.
void InstanceVariableTable::WatchFrame(ContentWatch& watch, SpriteHandle* sprite, double frame) {
    const int32_t index = sprite != nullptr ? sprite->GetIndex() : -1;
    const double before = record_->image_index;
    if (index < 0) {
        if (frame != 0.0) watch.FrameBeyond(*record_, -1, before, frame, 0);
        return;
    }
    // The sprite is loaded before its frame count is asked for.
    Host().EnsureSpriteLoaded(index);
    const int32_t frames = Builtin_sprite_get_number(sprite);
    // The fraction is cut off before comparing: with 4 frames, 3.9 passes and 4.0 is reported.
    // Negative frames are not reported, nor is anything when the count is 0.
    if (frames > 0 && std::trunc(frame) >= frames) watch.FrameBeyond(*record_, index, before, frame, frames);
}

void InstanceVariableTable::SetDirection(double direction) {
    Reach();
    // fmod keeps the sign of its input, so negative results are shifted up: 450 becomes 90, and
    // -90 becomes 270.
    double d = std::fmod(direction, 360.0);
    if (d < 0) d += 360.0;
    StoreMirroredReal(kSlotDirection, d);
    const double s = MirroredReal(kSlotSpeed);
    StoreMirroredReal(kSlotHSpeed, Builtin_lengthdir_x(s, d));
    StoreMirroredReal(kSlotVSpeed, Builtin_lengthdir_y(s, d));
    CopyMirroredToRecord(kSlotHSpeed);
    CopyMirroredToRecord(kSlotVSpeed);
    CopyMirroredToRecord(kSlotDirection);
}

// The components come from the wrapped angle, and then the stored direction is replaced by the one
// given: 450 moves like 90 but still reads as 450.
void InstanceVariableTable::SetDirectionUnwrapped(double direction) {
    SetDirection(direction);
    StoreMirroredReal(kSlotDirection, direction);
    CopyMirroredToRecord(kSlotDirection);
}
// Speed keeps its sign here, whereas writing hspeed or vspeed turns it into a distance. Direction
// is not changed, so an instance stopped with 0 takes up its old heading when it gets a speed
// again.
void InstanceVariableTable::SetSpeed(double speed) {
    Reach();
    StoreMirroredReal(kSlotSpeed, speed);
    const double d = MirroredReal(kSlotDirection);
    StoreMirroredReal(kSlotHSpeed, Builtin_lengthdir_x(speed, d));
    StoreMirroredReal(kSlotVSpeed, Builtin_lengthdir_y(speed, d));
    CopyMirroredToRecord(kSlotHSpeed);
    CopyMirroredToRecord(kSlotVSpeed);
    CopyMirroredToRecord(kSlotSpeed);
}

// ------------------------------------------------------------ stream forms

void InstanceVariableTable::WriteBuiltin(int32_t variable, ByteStream& stream) {
    const int slot = MirroredSlot(variable);
    // A missing value writes no bytes, and ReadBuiltin likewise consumes none for it, which keeps
    // the two in step.
    if (slot < 0 || mirrored_[slot].value == nullptr) return;
    ScriptValueInterface& v = *mirrored_[slot].value;
    if (MirroredStreamForm(slot) == MirroredForm::kReal) stream.WriteF64(v.ToReal());
    else stream.WriteI32(v.ToInt());
}

// Fills only the mirrored value: the record is not updated, and speed, direction and their
// components are taken as read without being recomputed. False means that the stream could not
// supply the value.
bool InstanceVariableTable::ReadBuiltin(int32_t variable, ByteStream& stream) {
    Reach();
    const int slot = MirroredSlot(variable);
    if (slot < 0 || mirrored_[slot].value == nullptr) return true;
    // KindOf would read this slot as an 8-byte real, but it was written as a 4-byte integer, so it
    // is handled before the switch.
    if (slot == kSlotImageIndex) {
        int32_t i = 0;
        if (!stream.ReadI32(i)) return false;
        StoreMirroredReal(slot, i);
        return true;
    }
    switch (KindOf(slot)) {
        case MirrorKind::kReal: {
            double r = 0;
            if (!stream.ReadF64(r)) return false;
            StoreMirroredReal(slot, r);
            return true;
        }
        case MirrorKind::kInt: {
            int32_t i = 0;
            if (!stream.ReadI32(i)) return false;
            StoreMirroredInt(slot, i);
            return true;
        }
        case MirrorKind::kSprite: {
            int32_t index = 0;
            if (!stream.ReadI32(index)) return false;
            AssignMirroredSprite(slot, SpriteForIndex(index));
            return true;
        }
    }
    return true;
}

namespace {
// Each thread counts its own tables, so the figure covers just the writes made by the calling
// thread.
thread_local uint64_t gTablesWritten = 0;
}  // namespace

uint64_t InstanceTablesWritten() { return gTablesWritten; }

// The layout is id, object index, numbered values from the lowest variable up, then the end
// marker, and Read depends on that order. The table stays on the stream's writing stack while its
// values are written, and the push must be matched by the pop at the end.
void InstanceVariableTable::Write(ByteStream& stream) {
    ++gTablesWritten;
    std::vector<const void*>& stack = stream.WritingStack();
    stack.push_back(this);
    stream.WriteI32(id_);
    stream.WriteI32(GetObjectIndex());
    struct Writer {
        ByteStream& stream;
        // What the reference would give (GetBuiltinType, WriteBuiltin), read
        // straight from the mirrored value: its raw form.
        bool Mirrored(int32_t n, int slot, ScriptValueInterface& m) {
            stream.WriteI32(n);
            if (MirroredStreamForm(slot) == MirroredForm::kReal) stream.WriteF64(m.ToReal());
            else stream.WriteI32(m.ToInt());
            return true;
        }
        bool Value(int32_t n, ScriptValueInterface& v) {
            stream.WriteI32(n);
            v.Write(stream);  // a mirrored variable writes its raw form through its reference
            return true;
        }
    } writer{stream};
    // The result can be ignored because both Writer methods return true, so the walk is never cut
    // short.
    VisitWritten(writer);
    stream.WriteU32(kEndMarker);
    stack.pop_back();
}

// The two header numbers are read apart from the rest, so code that has already taken them from
// the stream can call ReadContents directly.
bool InstanceVariableTable::Read(ByteStream& stream) {
    int32_t id = 0;
    int32_t objectIndex = 0;
    if (!stream.ReadI32(id) || !stream.ReadI32(objectIndex)) return false;
    return ReadContents(stream, id, objectIndex);
}

bool InstanceVariableTable::ReadContents(ByteStream& stream, int32_t id, int32_t objectIndex) {
    // Checked before BindObject, which would accept a bad index and reset the table. A failure
    // here leaves the table untouched, while a later one leaves it bound with the entries read so
    // far.
    if (objectIndex < 0 || objectIndex >= kObjectCount || Host().GetObjectVariableTable(objectIndex) == nullptr) {
        stream.Fail("instance of an object that does not exist");
        return false;
    }
    // Undefined variables are absent from the stream, so the object's defaults are set first.
    // Binding also puts the references back in the mirrored holders, so their entries reach the
    // mirrored values.
    BindObject(objectIndex, id);
    for (;;) {
        uint32_t n = 0;
        if (!stream.ReadU32(n)) return false;
        // Tested before the range check so that the marker is not rejected as a bad variable
        // number.
        if (n == kEndMarker) return true;
        if (n >= static_cast<uint32_t>(kInstanceVariableCount)) {
            stream.Fail("instance variable number outside 0-572");
            return false;
        }
        // Asked before each entry, as the holder and its value need pool blocks. A lack of room
        // thus becomes a failed read.
        if (!PoolsHaveRoomFor(1)) {
            stream.Fail("value pools cannot hold the values of the stream");
            return false;
        }
        // The range check above means this is not null. A number that appears twice reads into the
        // same holder again.
        ValueHandle* holder = CreateHolder(static_cast<int32_t>(n));
        if (!holder->value->Read(stream)) return false;
    }
}

}  // namespace vrt
