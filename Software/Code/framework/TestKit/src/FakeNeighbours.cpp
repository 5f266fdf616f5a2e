/*
 * Serves the runtime's neighbours from memory: tables, event handlers, sprites, tile layers,
 * clusters, viewports, input, files and collision. A test fills maps and vectors through the
 * Define and Set calls or public fields, and the runtime reads them back through the lookup
 * methods. A lookup that misses answers with nullptr, -1, false or an empty handler. Many calls
 * also append a line of text to trace_, so a test can compare what was called and in which order.
 */
#include "vrtkit/FakeNeighbours.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "vrt/Runtime.h"

namespace vrtkit {

using namespace vrt;

namespace {
// The format attribute lets the compiler check the arguments against the format string. GCC
// accepts it on a declaration but not on a definition, hence the separate line.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // vsnprintf writes at most 255 characters and the terminator, so a longer line is cut short
    // instead of running past the buffer.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The context is the address of a HandlerFunction held by a HandlerStore, which is what Bind
// passes in; any other pointer here would be undefined behaviour.
void CallBound(const void* context, InstanceVariableTable* self, InstanceVariableTable* other) {
    (*static_cast<const HandlerFunction*>(context))(self, other);
}
}  // namespace

// The returned handler points at the stored element itself. functions_ must therefore keep its
// elements in place as it grows, and the store must outlive the handlers it gives out.
EventHandler HandlerStore::Bind(HandlerFunction function) {
    functions_.push_back(std::move(function));
    return EventHandler(&CallBound, &functions_.back());
}

// ------------------------------------------------------------------ tables

RoomRecord& FakeTables::DefineRoom(int roomIndex, int width, int height, bool persistent) {
    // Defining a room again resets the same entry, so its instances, cluster names and views are
    // lost, while its place in table_ and order_ stays.
    RoomRecord& r = rooms_[roomIndex];
    r = RoomRecord{};
    r.header.roomIndex = roomIndex;
    r.header.width = width;
    r.header.height = height;
    r.header.persistent = persistent ? 1 : 0;
    bool listed = false;
    for (int i : table_) listed = listed || i == roomIndex;
    if (!listed) {
        table_.push_back(roomIndex);
        // Until an explicit order is set, the room order follows first definition. Defining rooms
        // 3, 1, 3 leaves both lists as 3, 1, so GetRoomPosition(1) is 1.
        if (!explicitOrder_) order_.push_back(roomIndex);
    }
    return r;
}

void FakeTables::PlaceInstance(int roomIndex, int instanceId, int objectIndex, int x, int y) {
    // at() throws std::out_of_range for an unknown room, so DefineRoom has to come first.
    rooms_.at(roomIndex).instances.push_back(InstanceEntry{instanceId, objectIndex, x, y, 0});
}

void FakeTables::AddAssetName(int roomIndex, const std::string& name) {
    std::array<char, kClusterNameSize> field{};
    // The array starts zeroed and at most kClusterNameSize - 1 characters are copied, so the name
    // ends in a zero byte even when it had to be cut.
    std::strncpy(field.data(), name.c_str(), kClusterNameSize - 1);
    rooms_.at(roomIndex).clusterNames.push_back(field);
}

// These records are separate from the slots in FakeSprites: defining one does not define the
// other.
SpriteRecord& FakeTables::DefineSpriteRecord(int spriteIndex, int width, int height, int originX, int originY) {
    SpriteRecord& r = sprites_[spriteIndex];
    r = SpriteRecord{};
    r.spriteIndex = spriteIndex;
    r.width = width;
    r.height = height;
    r.originX = originX;
    r.originY = originY;
    // The bounds are inclusive: a width of 16 gives a right edge of 15.
    r.boundsRight = width - 1;
    r.boundsBottom = height - 1;
    return r;
}

// With no objectLookup callback set, no object has a record.
const ObjectRecord* FakeTables::GetObjectRecord(int objectIndex) {
    return objectLookup ? objectLookup(objectIndex) : nullptr;
}

const SpriteRecord* FakeTables::GetSpriteRecord(int spriteIndex) {
    auto it = sprites_.find(spriteIndex);
    return it == sprites_.end() ? nullptr : &it->second;
}

const RoomRecord* FakeTables::GetRoomRecord(int roomIndex) {
    auto it = rooms_.find(roomIndex);
    return it == rooms_.end() ? nullptr : &it->second;
}

// Searches the order of definition in table_; FindRoomOrderPosition does the same for order_,
// which can differ once an explicit order is set.
int FakeTables::GetRoomPosition(int roomIndex) {
    for (size_t i = 0; i < table_.size(); ++i)
        if (table_[i] == roomIndex) return static_cast<int>(i);
    return -1;
}

int FakeTables::GetRoomOrderCount() { return static_cast<int>(order_.size()); }

int FakeTables::GetRoomAtOrderPosition(int position) {
    // The range test comes before the cast to size_t, where a negative position would turn into a
    // huge index. With two rooms in order, 0 and 1 are valid and 2 gives -1.
    return (position >= 0 && position < static_cast<int>(order_.size())) ? order_[static_cast<size_t>(position)] : -1;
}

int FakeTables::FindRoomOrderPosition(int roomIndex) {
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] == roomIndex) return static_cast<int>(i);
    return -1;
}

// Returns a square byte matrix with one row per object and one column per possible ancestor. It is
// built on the first call that has an objectLookup and then reused, so parents changed later do
// not show while the cached matrix is kept. If object 2 has parent 1, and 1 has parent 0 with no
// parent of its own, row 2 holds ones in columns 2, 1 and 0.
const uint8_t* FakeTables::GetAncestryMatrix() {
    if (!objectLookup) return nullptr;
    if (ancestry_.empty()) {
        ancestry_.assign(static_cast<size_t>(kObjectCount) * kObjectCount, 0);
        for (int o = 0; o < kObjectCount; ++o) {
            const ObjectRecord* r = objectLookup(o);
            if (r == nullptr) continue;
            // An object counts as its own ancestor, so a test for "is a kind of" also matches the
            // object itself.
            ancestry_[static_cast<size_t>(o) * kObjectCount + o] = 1;
            int p = r->parentIndex;
            // The guard ends the walk after kObjectCount steps, so parents that form a cycle
            // cannot loop forever.
            for (int guard = 0; p >= 0 && p < kObjectCount && guard < kObjectCount; ++guard) {
                // The parent is marked before its record is fetched: a parent without a record
                // still counts, but the chain stops there.
                ancestry_[static_cast<size_t>(o) * kObjectCount + p] = 1;
                const ObjectRecord* pr = objectLookup(p);
                p = pr != nullptr ? pr->parentIndex : -1;
            }
        }
    }
    return ancestry_.data();
}

// ----------------------------------------------------------- compiled game

void FakeCompiledGame::SetDispatched(int objectIndex, int kind, int number, HandlerFunction f) {
    // Setting the same pair again replaces the handler. Bind only adds to store_, so this does not
    // destroy the function behind the old one.
    dispatchers_[objectIndex][{kind, number}] = store_.Bind(std::move(f));
}

void FakeCompiledGame::ClearHandlers() {
    // The three vectors are refilled with empty handlers instead of being emptied, so indexes
    // below kObjectCount stay valid. store_ is not touched, and handlers copied out earlier keep
    // their functions.
    create_.assign(kObjectCount, EventHandler());
    step_.assign(kObjectCount, EventHandler());
    draw_.assign(kObjectCount, EventHandler());
    dispatchers_.clear();
    roomCode_.clear();
    instanceCode_.clear();
}

// The handler keeps its own copy of the text but only a pointer to this object, which must outlive
// it. Tracer("step") run on an instance with id 7 appends "step 7"; a null self gives "step -1".
HandlerFunction FakeCompiledGame::Tracer(const std::string& text) {
    return [this, text](InstanceVariableTable* self, InstanceVariableTable*) {
        trace_.push_back(text + " " + std::to_string(self != nullptr ? self->GetId() : -1));
    };
}

ObjectVariableTable* FakeCompiledGame::GetObjectVariableTable(int objectIndex) {
    return objectTable ? objectTable(objectIndex) : nullptr;
}
SpriteHandle* FakeCompiledGame::GetSpriteHandle(int spriteIndex) {
    return spriteHandle ? spriteHandle(spriteIndex) : nullptr;
}
RoomHandle* FakeCompiledGame::GetRoomIndexValue(int roomIndex) { return roomHandle ? roomHandle(roomIndex) : nullptr; }

namespace {
EventHandler FindIn(const std::map<int, EventHandler>& table, int objectIndex) {
    auto it = table.find(objectIndex);
    return it == table.end() ? EventHandler() : it->second;
}
}  // namespace

namespace {
EventHandler At(const std::vector<EventHandler>& table, int objectIndex) {
    // An empty table fails the same range test, so a lookup before the tables are filled also
    // yields an empty handler.
    return (objectIndex >= 0 && objectIndex < static_cast<int>(table.size())) ? table[static_cast<size_t>(objectIndex)]
                                                                               : EventHandler();
}
}  // namespace

EventHandler FakeCompiledGame::GetCreateHandler(int objectIndex) { return At(create_, objectIndex); }
EventHandler FakeCompiledGame::GetStepHandler(int objectIndex) { return At(step_, objectIndex); }
EventHandler FakeCompiledGame::GetDrawHandler(int objectIndex) { return At(draw_, objectIndex); }

EventHandler FakeCompiledGame::Dispatch(int objectIndex, int kind, int number) {
    // A generated dispatcher answers its own pairs, else asks its parent's.
    for (int o = objectIndex, guard = 0; o >= 0 && guard < kObjectCount; ++guard) {
        auto d = dispatchers_.find(o);
        // An object with no dispatcher of its own ends the search here without asking its parent.
        // Only an object that has at least one pair passes an unanswered pair upwards.
        if (d == dispatchers_.end()) return {};
        auto h = d->second.find({kind, number});
        if (h != d->second.end()) return h->second;
        // If object 5 answers only (3, 0) and its parent 2 answers (3, 1), a request for (3, 1)
        // misses at 5 and is found at 2. Without a parentOf callback the walk ends after the first
        // object.
        o = parentOf ? parentOf(o) : -1;
    }
    return {};
}

RoomCreationCode FakeCompiledGame::GetRoomCreationCode(int roomIndex) { return FindIn(roomCode_, roomIndex); }

EventHandler FakeCompiledGame::GetInstanceCreationCode(int roomIndex, int instanceId) {
    // The key holds both room and instance id, so equal ids in two rooms can have different code.
    auto it = instanceCode_.find({roomIndex, instanceId});
    return it == instanceCode_.end() ? EventHandler() : it->second;
}

void FakeCompiledGame::Released(const char* what, bool clear) {
    trace_.push_back(Format("release %s constants%s", what, clear ? " (clear cache)" : ""));
}

// ----------------------------------------------------------------- sprites

SpriteSlot& FakeSprites::DefineSprite(int spriteIndex, int width, int height, int frames, int originX, int originY) {
    // A redefined sprite is written into its existing slot, so pointers handed out by GetSprite
    // stay valid and see the new size. Its reference count is not reset.
    SpriteSlot& slot = slots_[spriteIndex];
    slot.spriteIndex = spriteIndex;
    slot.record = SpriteRecord{};
    slot.record.spriteIndex = spriteIndex;
    slot.record.width = width;
    slot.record.height = height;
    slot.record.originX = originX;
    slot.record.originY = originY;
    slot.record.boundsRight = width - 1;
    slot.record.boundsBottom = height - 1;
    slot.frameCount = frames;
    return slot;
}

int FakeSprites::References(int spriteIndex) const {
    auto it = references_.find(spriteIndex);
    return it == references_.end() ? 0 : it->second;
}

// Slots are only ever added, and a map's elements stay where they are: the
// last slot found stays valid for its index.
const SpriteSlot* FakeSprites::GetSprite(int spriteIndex, bool takeReference) {
    if (lastFound_ == nullptr || lastFoundIndex_ != spriteIndex) {
        auto it = slots_.find(spriteIndex);
        if (it == slots_.end()) return nullptr;
        lastFoundIndex_ = spriteIndex;
        lastFound_ = &it->second;
    }
    // The count rises on the remembered path too. An unknown sprite has already returned, so this
    // never creates a count for one.
    if (takeReference) ++references_[spriteIndex];
    return lastFound_;
}

void FakeSprites::ReleaseSprite(int spriteIndex) {
    auto it = references_.find(spriteIndex);
    // The count stops at zero, so a surplus release does not offset a later reference.
    if (it != references_.end() && it->second > 0) --it->second;
}

void FakeSprites::AcquireAtlas(const std::string& atlasName) {
    ++atlases_[atlasName];
    trace_.push_back("acquire atlas " + atlasName);
}

void FakeSprites::ReleaseAtlasByName(const std::string& atlasName) {
    // Unlike sprite references, this count is not held at zero, and a name seen for the first time
    // starts from zero.
    --atlases_[atlasName];
    trace_.push_back("release atlas " + atlasName);
}

int FakeSprites::CreateDynamicSprite(int width, int height, int flag) {
    // Takes the lowest free index from 1508 to 1539, which allows 32 sprites. An index stays taken
    // once its slot is defined, and -1 is returned when none is left.
    for (int index = 1508; index < 1540; ++index) {
        if (slots_.count(index) != 0) continue;
        DefineSprite(index, width, height);
        trace_.push_back(Format("dynamic sprite %d %dx%d flag %d", index, width, height, flag));
        return index;
    }
    return -1;
}

int FakeSprites::CreateNamedDynamicSprite(const std::string& name, int width, int height) {
    auto found = names.find(name);
    // Only a name already tied to an index of 1508 or more is replaced in place, without a trace
    // line. A name tied to a lower index gets a new dynamic sprite and is then pointed at that
    // one.
    if (found != names.end() && found->second >= 1508) {
        DefineSprite(found->second, width, height);  // replaced in place
        return found->second;
    }
    const int index = CreateDynamicSprite(width, height, 0);
    // When no index was free, the name keeps whatever mapping it had.
    if (index >= 0) names[name] = index;
    return index;
}

int FakeSprites::FindSpriteByName(const std::string& name) {
    auto found = names.find(name);
    return found != names.end() ? found->second : -1;
}

void FakeSprites::Flush() {
    ++flushes;
    trace_.push_back("sprites flush");
}

void FakeSprites::DrawItem(const SpriteSlot& slot, const SpriteItem& item) {
    // Each draw is recorded in drawn_; the text line is optional because it adds an entry to the
    // trace per sprite.
    drawn_.push_back({slot.spriteIndex, item});
    if (traceDraws)
        trace_.push_back(Format("sprite %d frame %d at %g,%g", slot.spriteIndex, item.frame, item.x, item.y));
}

// ------------------------------------------------------------ room layers

void FakeRoomLayers::InitializeTileLayers(const std::string& assetScript) {
    trace_.push_back("tile layers init " + assetScript);
}

// A null room stands for clearing the layers, and the size is then ignored.
void FakeRoomLayers::BuildTileLayers(const RoomRecord* room, int width, int height) {
    trace_.push_back(room != nullptr ? Format("tile layers room %d %dx%d", room->header.roomIndex, width, height)
                                     : std::string("tile layers cleared"));
}

void FakeRoomLayers::DrawTileLayersBetween(int, int upperDepth, int lowerDepth) {
    // Both ends of the range are inclusive, and layers are logged in the order of layerDepths, not
    // sorted by depth. With limits 100 and 0, depths 100 and 0 are logged and -1 is not.
    for (int d : layerDepths)
        if (upperDepth >= d && d >= lowerDepth) trace_.push_back(Format("layer %d", d));
}

int FakeRoomLayers::FindTileLayerByDepth(int depth) {
    int best = -1;
    for (size_t i = 0; i < layerDepths.size(); ++i) {
        if (layerDepths[i] == depth) return static_cast<int>(i);
        // Remembers the first layer on the same side of zero as a fallback, where zero counts with
        // the positive depths. With depths 100, -50 and 20, asking for 20 gives 2 by exact match,
        // 7 gives 0 and -3 gives 1.
        if (best < 0 && (layerDepths[i] < 0) == (depth < 0)) best = static_cast<int>(i);
    }
    return best;
}

void FakeRoomLayers::InitializeBackground(int slot) { trace_.push_back(Format("background %d init", slot)); }

void FakeRoomLayers::SetBackground(int slot, const RoomRecord* room) {
    if (room != nullptr) trace_.push_back(Format("background %d of room %d", slot, room->header.roomIndex));
}

void FakeRoomLayers::DrawBackground(int) {}
void FakeRoomLayers::UpdateBackgroundScroll(int) {}

// --------------------------------------------------------------- clusters

void FakeClusters::LoadCluster(const std::string& name) {
    loaded.insert(name);
    trace_.push_back("load cluster " + name);
}

void FakeClusters::UnloadCluster(const std::string& name) {
    // One unload removes the name however often it was loaded; the repeats show only in the trace.
    loaded.erase(name);
    trace_.push_back("unload cluster " + name);
}

// ----------------------------------------------------------------- render

void FakeRender::PushViewport(const ViewportRect& rect) {
    viewports.push_back(rect);
    trace_.push_back(Format("viewport %d,%d %dx%d", rect.x, rect.y, rect.width, rect.height));
}

void FakeRender::PopViewport() {
    // Pops are counted even when no viewport is left, so an unmatched pop can be seen. The test
    // below is needed because pop_back on an empty vector is undefined.
    ++pops;
    if (!viewports.empty()) viewports.pop_back();
}

void FakeRender::SetCamera(const ViewCamera& camera) { cameras.push_back(camera); }

// ------------------------------------------------------------------ input

bool FakeInput::IsKeyPressed(int key) {
    for (int k : pressedKeys)
        if (k == key) return true;
    return false;
}

void FakeInput::SendInputEvents() {
    ObjectManager* objects = Objects();
    if (objects == nullptr) {
        // Keys are dropped even without an object manager, so they do not reach one that is
        // created later.
        pressedKeys.clear();
        return;
    }
    // Handlers run inside this loop and must not change pressedKeys, which is being iterated.
    for (int key : pressedKeys) {
        trace_.push_back(Format("key press %d", key));
        // The instance count is read again on each pass because a key handler may change the list.
        for (int32_t i = 0; i < objects->GetInstanceCount(); ++i) {
            InstanceRecord* r = objects->GetInstanceAt(i);
            // Instances already marked destroyed can still be in the list until the next flush, so
            // they are skipped.
            if (r != nullptr && r->destroyed == 0) Instance::PerformKeyPressEvent(r, key);
        }
    }
    pressedKeys.clear();
}

// ------------------------------------------------------------- file store

bool FakeFileStore::ReadFile(const std::string& name, std::vector<uint8_t>& bytes) {
    auto it = files.find(name);
    if (it == files.end()) {
        bytes.clear();
        return false;
    }
    ++reads;
    bytes = it->second;
    // A short game-state file is padded with zeros to its full capacity, as ViewFile does; a
    // larger one is left whole.
    if (name == kTempSaveName && bytes.size() < kGameStateCapacity) bytes.resize(kGameStateCapacity, 0);
    return true;
}

// The caller receives a pointer into this store, not a copy. Writing the same file can invalidate
// it.
bool FakeFileStore::ViewFile(const std::string& name, const uint8_t*& data, size_t& size) {
    auto it = files.find(name);
    if (it == files.end()) {
        data = nullptr;
        size = 0;
        return false;
    }
    ++views;
    // The game-state slot is its whole 2 MiB: the stored bytes, zero-padded.
    const std::vector<uint8_t>& stored = it->second;
    if (name == kTempSaveName && stored.size() < kGameStateCapacity) {
        // The padding is done on a copy so that the stored file keeps its real length. slot_ is
        // shared, so the next padded view overwrites this one.
        slot_ = stored;
        slot_.resize(kGameStateCapacity, 0);
        data = slot_.data();
        size = slot_.size();
        return true;
    }
    data = stored.data();
    size = stored.size();
    return true;
}

bool FakeFileStore::WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    // Replaces the whole content. The source must not lie inside this same entry, since assign may
    // free or overwrite those bytes while reading them.
    files[name].assign(data, data + size);
    ++writes;
    return true;
}

bool FakeFileStore::ReadAssetFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // Asset files are a separate set from files, and reading them does not raise the reads
    // counter.
    auto it = assets.find(path);
    if (it == assets.end()) {
        bytes.clear();
        return false;
    }
    bytes = it->second;
    return true;
}

// -------------------------------------------------------------- collision

void FakeCollision::RegisterBody(InstanceRecord* record) {
    if (record == nullptr) return;
    bodies.insert(record);
    // All records share one body_, so the pointer tells only that a record is registered, not
    // which body it has.
    record->collisionBody = &body_;
}

void FakeCollision::UnregisterBody(InstanceRecord* record) {
    // Counted before the null test, so calls with a null record are included.
    ++unregistered;
    if (record == nullptr) return;
    bodies.erase(record);
    record->collisionBody = nullptr;
}

void FakeCollision::SetUpRoomGrid(int roomWidth, int roomHeight, int cellWidth, int cellHeight) {
    trace_.push_back(Format("collision grid %dx%d cells %dx%d", roomWidth, roomHeight, cellWidth, cellHeight));
}

void FakeCollision::RunCollisionPass() {
    // No overlaps are worked out here; the pass is only counted and traced.
    ++passes;
    trace_.push_back("collision pass");
}

}  // namespace vrtkit

namespace vrtkit {

// The room must be defined first and the view must lie from 0 to kViewCount - 1, otherwise nothing
// changes. Calling DefineRoom afterwards wipes the view again.
bool FakeTables::SetRoomView(int roomIndex, int view, const vrt::RoomView& entry) {
    auto found = rooms_.find(roomIndex);
    if (found == rooms_.end() || view < 0 || view >= vrt::kViewCount) return false;
    found->second.header.views[view] = entry;
    return true;
}

void FakeRender::SetClearColor(float red, float green, float blue, float alpha) {
    trace_.push_back(Format("clear colour %g %g %g %g", red, green, blue, alpha));
}

void FakeRender::ReadPixelsIntoSprite(int spriteIndex) { trace_.push_back(Format("read pixels %d", spriteIndex)); }

void FakeInput::SetJoypadVibration(int pad, double left, double right) {
    vibrations.push_back(Format("pad %d %g %g", pad, left, right));
}

}  // namespace vrtkit
