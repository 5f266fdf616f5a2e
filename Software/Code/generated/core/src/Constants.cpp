// The resource constants, the object table and the caches.
#include "vgame/Constants.h"

#include <vector>

namespace vgame {

ValueHandle gSpriteConstants[kSpriteConstantCount];
ValueHandle gObjectConstants[kObjectConstantCount];
ValueHandle gRoomConstants[kRoomConstantCount];
ValueHandle gSoundConstants[kSoundConstantCount];
ValueHandle gFontConstants[kFontConstantCount];

namespace {

vrt::ObjectVariableTable* gObjectTable[kObjectRange];
bool gBuilding[kObjectRange];
vrt::SpriteHandle* gSpriteCache[kSpriteRange];
vrt::RoomHandle* gRoomCache[kRoomRange];
vrt::FontHandle* gFontCache[kFontRange];

// Object tables live until the value pools go (their variables are pooled
// values); tables dropped from the table wait here until then.
std::vector<vrt::ObjectVariableTable*>& RetiredTables() {
    static auto* tables = new std::vector<vrt::ObjectVariableTable*>();  // never destroyed: reachable to the end
    return *tables;
}
// Room handles are never freed while the program runs; every one made is kept
// here so that none is lost once the cache forgets it.
std::vector<vrt::RoomHandle*>& AllRoomHandles() {
    static auto* handles = new std::vector<vrt::RoomHandle*>();  // never destroyed: reachable to the end
    return *handles;
}
std::vector<vrt::FontHandle*>& LooseFontHandles() {
    static auto* handles = new std::vector<vrt::FontHandle*>();  // never destroyed: reachable to the end
    return *handles;
}

vrt::RoomHandle* MakeRoomHandle(int index) {
    auto* h = new vrt::RoomHandle(index);
    AllRoomHandles().push_back(h);
    return h;
}

// Out-of-range requests: null, one log line per kind.
bool InRange(int index, int range, bool& logged, const char* what) {
    if (index >= 0 && index < range) return true;
    if (!logged) {
        logged = true;
        vrt::RuntimeLog(vrt::kLogWarning, "%s %d is out of range: no resource\n", what, index);
    }
    return false;
}
bool gLoggedObject, gLoggedSprite, gLoggedRoom, gLoggedFont;
unsigned gObjectConstantsVersion = 0;

// A resource constant's release: one reference less, the global left empty.
void ReleaseConstant(ValueHandle& h) { vrt::ReleaseHandle(h); }

void MakeUndefinedIfEmpty(ValueHandle* handles, int count) {
    for (int i = 0; i < count; ++i)
        if (handles[i].IsEmpty()) vrt::MakeEmptyValue(handles[i], vrt::kUndefined);
}

// Every constant gets its undefined value when the first kind is built (the
// pools exist by then); constants already holding a value keep it.
void MakeConstantValues() {
    MakeUndefinedIfEmpty(gSpriteConstants, kSpriteConstantCount);
    MakeUndefinedIfEmpty(gObjectConstants, kObjectConstantCount);
    MakeUndefinedIfEmpty(gRoomConstants, kRoomConstantCount);
    MakeUndefinedIfEmpty(gSoundConstants, kSoundConstantCount);
    MakeUndefinedIfEmpty(gFontConstants, kFontConstantCount);
}

// The cache's own reference goes back when the cache forgets a handle: a
// value still holding the handle keeps it alive with its own reference.
void EmptySpriteCache() {
    for (vrt::SpriteHandle*& h : gSpriteCache) {
        if (h != nullptr) h->Release();
        h = nullptr;
    }
}

void EmptyObjectTable() {
    for (vrt::ObjectVariableTable*& t : gObjectTable) {
        if (t != nullptr) RetiredTables().push_back(t);
        t = nullptr;
    }
}

}  // namespace

ConstantRef::operator ScriptValueInterface&() const {
    if (handle_->value != nullptr) return *handle_->value;
    static ScriptValue scratch;  // a constant without a value reads as undefined
    scratch.Clear();
    return scratch;
}

// ----------------------------------------------------------------- objects

vrt::ObjectVariableTable* GetObjectVariableTable(int i) {
    if (!InRange(i, kObjectRange, gLoggedObject, "object")) return nullptr;
    if (gObjectTable[i] != nullptr) return gObjectTable[i];
    if (gBuilding[i]) {
        vrt::RuntimeLog(vrt::kLogWarning, "object %d is its own ancestor: no table\n", i);
        return nullptr;
    }
    gBuilding[i] = true;
    vrt::ObjectVariableTable* t = vrt::NewObjectVariableTable(i);  // makes the ancestors first
    gBuilding[i] = false;
    gObjectTable[i] = t;
    return t;
}

vrt::ObjectVariableTable* ObjectTableEntry(int i) { return (i >= 0 && i < kObjectRange) ? gObjectTable[i] : nullptr; }

unsigned ObjectConstantsVersion() { return gObjectConstantsVersion; }

void InitObjectConstants() {
    ++gObjectConstantsVersion;
    MakeConstantValues();
    EmptyObjectTable();
    for (int p = 0; p < kAssignedObjectCount; ++p) {
        vrt::ObjectVariableTable* t = GetObjectVariableTable(kObjectOrder[static_cast<size_t>(p)]);
        gObjectConstants[kUnassignedObjectCount + p].value->AssignObject(t);
    }
    for (int i = 0; i < kObjectRange; ++i)
        if (gObjectTable[i] == nullptr && vrt::Tables().IsValidObject(i)) GetObjectVariableTable(i);
}

void ReleaseObjectConstants(bool clearCache) {
    ++gObjectConstantsVersion;
    if (clearCache) EmptyObjectTable();
    for (ValueHandle& h : gObjectConstants) ReleaseConstant(h);
}

ValueHandle MakeFreshObjectValue(int i) {
    ValueHandle out{};
    if (!InRange(i, kObjectRange, gLoggedObject, "object")) {
        vrt::MakeEmptyValue(out, vrt::kUndefined);
        return out;
    }
    auto* t = new vrt::ObjectVariableTable(i);
    RetiredTables().push_back(t);  // not in the table; freed with the others
    vrt::MakeObjectValue(out, t);
    return out;
}

void DestroyInstanceViaObjectTable(InstanceVariableTable* instance) {
    if (instance == nullptr) return;
    if (vrt::ObjectVariableTable* t = GetObjectVariableTable(vrt::InstanceObjectIndex(instance)))
        t->DestroyInstance(instance);
}

InstanceVariableTable* CreateInstanceOfObject(int i, int id) {
    vrt::ObjectVariableTable* t = GetObjectVariableTable(i);
    return t != nullptr ? t->CreateInstance(id) : nullptr;
}

// ----------------------------------------------------------------- sprites

vrt::SpriteHandle* GetSpriteHandle(int i) {
    if (!InRange(i, kSpriteRange, gLoggedSprite, "sprite")) return nullptr;
    if (gSpriteCache[i] == nullptr) gSpriteCache[i] = NewSpriteHandle(i);
    return gSpriteCache[i];
}

vrt::SpriteHandle* NewSpriteHandle(int i) {
    auto* h = new vrt::SpriteHandle(i);
    h->AddRef();
    return h;
}

vrt::SpriteHandle* SpriteCacheEntry(int i) { return (i >= 0 && i < kSpriteRange) ? gSpriteCache[i] : nullptr; }

void InitSpriteConstants() {
    MakeConstantValues();
    EmptySpriteCache();
    for (int p = 0; p < kSpriteConstantCount; ++p) {
        const int index = kSpriteOrder[static_cast<size_t>(p)];
        vrt::SpriteHandle* h = NewSpriteHandle(index);  // count 1
        ScriptValueInterface& v = *gSpriteConstants[p].value;
        v.AssignSprite(h);                              // count 2
        if (p >= kUncachedSpriteCount) {
            gSpriteCache[index] = v.ToSpriteHandle();    // the first reference is the cache's
        } else {
            h->Release();  // uncached: only the value holds it
        }
    }
    for (int i = 0; i < kSpriteRange; ++i)
        if (gSpriteCache[i] == nullptr && vrt::Tables().GetSpriteRecord(i) != nullptr) gSpriteCache[i] = NewSpriteHandle(i);
}

void ReleaseSpriteConstants(bool clearCache) {
    if (clearCache) EmptySpriteCache();
    for (ValueHandle& h : gSpriteConstants) ReleaseConstant(h);
}

// ------------------------------------------------------------------- rooms

vrt::RoomHandle* GetRoomIndexValue(int i) {
    if (!InRange(i, kRoomRange, gLoggedRoom, "room")) return nullptr;
    if (gRoomCache[i] == nullptr) gRoomCache[i] = MakeRoomHandle(i);
    return gRoomCache[i];
}

vrt::RoomHandle* RoomCacheEntry(int i) { return (i >= 0 && i < kRoomRange) ? gRoomCache[i] : nullptr; }

void InitRoomConstants() {
    MakeConstantValues();
    for (vrt::RoomHandle*& h : gRoomCache) h = nullptr;
    for (int p = 0; p < kRoomConstantCount; ++p) {
        const int index = kRoomOrder[static_cast<size_t>(p)];
        ScriptValueInterface& v = *gRoomConstants[p].value;
        v.AssignRoom(MakeRoomHandle(index));
        gRoomCache[index] = v.GetRoom();
    }
}

void ReleaseRoomConstants(bool clearCache) {
    if (clearCache)
        for (vrt::RoomHandle*& h : gRoomCache) h = nullptr;
    for (ValueHandle& h : gRoomConstants) ReleaseConstant(h);
}

// ------------------------------------------------------------------ sounds

void InitSoundConstants() {
    MakeConstantValues();
    for (int p = 0; p < kSoundConstantCount; ++p) {
        auto* h = new vrt::SoundHandle(kSoundOrder[static_cast<size_t>(p)]);
        ValueHandle temporary{};
        vrt::MakeSoundValue(temporary, h);
        if (temporary.value != nullptr) gSoundConstants[p].value->Assign(*temporary.value);
        vrt::ReleaseHandle(temporary);  // the handle stays, held by the constant alone
        if (gSoundConstants[p].value->GetSound() != h) delete h;
    }
}

void ReleaseSoundConstants(bool) {
    for (ValueHandle& c : gSoundConstants) {
        if (c.value != nullptr && c.value->GetType() == vrt::kSound) delete c.value->GetSound();
        ReleaseConstant(c);
    }
}

// ------------------------------------------------------------------- fonts

vrt::FontHandle* GetFontHandle(int i) {
    if (!InRange(i, kFontRange, gLoggedFont, "font")) return nullptr;
    if (gFontCache[i] == nullptr) {
        gFontCache[i] = new vrt::FontHandle(i);
        LooseFontHandles().push_back(gFontCache[i]);
    }
    return gFontCache[i];
}

vrt::FontHandle* NewFontHandle(int i) {
    auto* h = new vrt::FontHandle(i);
    LooseFontHandles().push_back(h);
    return h;
}

vrt::FontHandle* FontCacheEntry(int i) { return (i >= 0 && i < kFontRange) ? gFontCache[i] : nullptr; }

void InitFontConstants() {
    MakeConstantValues();
    for (vrt::FontHandle*& h : gFontCache) h = nullptr;
    for (int p = 0; p < kFontConstantCount; ++p) {
        const int index = kFontOrder[static_cast<size_t>(p)];
        ScriptValueInterface& v = *gFontConstants[p].value;
        v.AssignFont(new vrt::FontHandle(index));
        gFontCache[index] = v.GetFont();
    }
}

void ReleaseFontConstants() {
    for (vrt::FontHandle*& h : gFontCache) h = nullptr;
    for (ValueHandle& h : gFontConstants) ReleaseConstant(h);
    // The value pools go next: every object table goes before them.
    EmptyObjectTable();
    for (vrt::ObjectVariableTable* t : RetiredTables()) delete t;
    RetiredTables().clear();
}

}  // namespace vgame
