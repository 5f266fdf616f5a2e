/*
 * Gives instances collision bodies from a fixed pool, files these in the grid and answers overlap
 * questions from bodies that share cells. Moves are only noted at first: MarkMoved queues a body,
 * and FlushMovedBodies refiles the queue before a query reads the cells. Place tests move an
 * instance, query and put it back, while the collision pass sweeps instances along their motion
 * and sends events. The candidate arrays and seen marks are scratch space shared by the whole
 * manager, so a new gathering overwrites the one before.
 */
#include "vrt/CollisionManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "vrt/CollisionGeometry.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vrt {

namespace {
CollisionManager* g_manager = nullptr;

// v mod n kept within 0..n - 1 (n > 0); a value that is not a number or too
// large gives 0.
int32_t FrameModulo(double v, int32_t n) {
    // The value is truncated first: with 4 frames 6.9 becomes 6 and gives 2, while -1 leaves a
    // remainder of -1 and gives 3.
    if (n <= 0) return 0;
    const double t = std::trunc(v);
    if (!std::isfinite(t)) return 0;
    double m = std::fmod(t, static_cast<double>(n));
    if (m < 0) m += n;
    const auto f = static_cast<int32_t>(m);
    return (f >= 0 && f < n) ? f : 0;
}

// Whether object o is t or descends from it (the data tables' ancestry
// matrix: row o, column t).
bool DescendsFrom(int32_t o, int32_t t) {
    if (o < 0 || o >= kObjectCount || t < 0 || t >= kObjectCount) return false;
    const uint8_t* matrix = Tables().GetAncestryMatrix();
    return matrix != nullptr && matrix[static_cast<size_t>(o) * kObjectCount + static_cast<size_t>(t)] != 0;
}

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// Writes through the instance's table and not straight to the record, so a record without a table
// silently keeps its old value.
void SetBuiltinReal(InstanceRecord* record, int32_t variable, double value) {
    if (record == nullptr || record->table == nullptr) return;
    ScriptValue v(value);
    record->table->SetBuiltin(variable, v);
}
}  // namespace

CollisionManager* SetCollisionManager(CollisionManager* manager) {
    CollisionManager* previous = g_manager;
    g_manager = manager;
    return previous;
}

CollisionManager* ActiveCollisionManager() { return g_manager; }

InstalledCollisionManager::InstalledCollisionManager(bool loadTables)
    : manager_(std::make_unique<CollisionManager>()) {
    previousService_ = Install(static_cast<CollisionService*>(manager_.get()));
    // If no manager was active, the new one has already made itself active in its constructor, so
    // the previous manager recorded here is the new one itself. The destructor then puts it back
    // briefly, and ~CollisionManager clears the pointer.
    previousManager_ = SetCollisionManager(manager_.get());
    if (!loadTables) return;
    // A failed load is just recorded: the manager stays installed with that table empty.
    eventsLoaded_ = manager_->LoadCollisionEvents(kCollisionEventsFile);
    masksLoaded_ = manager_->LoadCollisionMasks(kCollisionMasksFile);
}

// Runs before manager_ is destroyed, so the former service is back in place by the time the bodies
// are torn down.
InstalledCollisionManager::~InstalledCollisionManager() {
    SetCollisionManager(previousManager_);
    Install(previousService_);
}

const CollisionMask* LookupCollisionMask(int spriteIndex) {
    return g_manager != nullptr ? g_manager->GetMask(spriteIndex) : nullptr;
}

void SetInstanceX(InstanceRecord* record, double x) { SetBuiltinReal(record, kVarX, x); }
void SetInstanceY(InstanceRecord* record, double y) { SetBuiltinReal(record, kVarY, y); }

// Assigns the fields directly, so it also works for a record without a table. The record must not
// be null.
void SetRecordPosition(InstanceRecord* record, double x, double y) {
    record->x = x;
    MarkInstanceMoved(record);
    record->y = y;
    MarkInstanceMoved(record);
}

// ---- bodies -------------------------------------------------------------

void CollisionBody::Reset() {
    // The record may have been given another body since, and that link must survive.
    if (owner != nullptr && owner->collisionBody == this) owner->collisionBody = nullptr;
    // The cell entries are left alone: the body stays listed in the grid until RefreshBody sees it
    // out of use and unfiles it. Code that walks cells has to check inUse.
    inUse = 0;
    owner = nullptr;
    if (heldSprite >= 0) Sprites().ReleaseSprite(heldSprite);
    // Makes a second Reset harmless, as the sprite is then not released twice.
    heldSprite = -1;
    mask = nullptr;
    maskSprite = -1;
    shapeSprite = -1;
    maskFrame = 0;
}

// A mask_index of zero or more takes precedence over the sprite and uses frame 0; otherwise the
// frame follows image_index.
void CollisionBody::UpdateMask() {
    if (owner == nullptr) return;
    int32_t m = owner->mask_index;
    if (m >= 0) {
        maskFrame = 0;
    } else {
        m = owner->sprite_index;
        if (mask != nullptr) maskFrame = FrameModulo(owner->image_index, mask->frameCount);
    }
    // The mask is looked up only when the sprite index changes, and a null result is kept as well.
    // Masks therefore have to be loaded before bodies first ask for them.
    if (m == maskSprite) return;
    if (m >= 0) {
        mask = LookupCollisionMask(m);
        if (mask != nullptr) maskFrame = FrameModulo(maskFrame, mask->frameCount);
    } else {
        mask = nullptr;
    }
    maskSprite = m;
    UpdateShape();
}

void CollisionBody::UpdateShape() {
    if (owner == nullptr) return;
    const int32_t s = owner->mask_index >= 0 ? owner->mask_index : owner->sprite_index;
    const bool sameScales = owner->image_xscale == cachedXScale && owner->image_yscale == cachedYScale;
    // Usual way out: the same sprite at the same scales keeps its bounds and radius.
    if ((s < 0 || s == shapeSprite || s >= kDataSpriteCount) && sameScales) return;
    cachedXScale = owner->image_xscale;
    cachedYScale = owner->image_yscale;
    if (heldSprite >= 0) Sprites().ReleaseSprite(heldSprite);
    const SpriteSlot* slot = s >= 0 ? Sprites().GetSprite(s, true) : nullptr;
    // Records a sprite only if the slot was obtained, so each successful GetSprite is matched by
    // one release.
    heldSprite = slot != nullptr ? s : -1;
    if (slot != nullptr) {
        const SpriteRecord& sprite = slot->record;
        left = sprite.boundsLeft;
        top = sprite.boundsTop;
        right = sprite.boundsRight;
        bottom = sprite.boundsBottom;
        originX = sprite.originX;
        originY = sprite.originY;
        const double w = static_cast<double>(right) - left;
        const double h = static_cast<double>(bottom) - top;
        // Takes the longer distance from the origin to an edge on each axis, so the circle reaches
        // the farthest corner. A 32 by 32 box with its origin at 8, 16 gives 24 and 16, a radius
        // of about 28.8 at scale 1. Squaring the scales makes mirrored sprites come out the same.
        const double ex = 0.5 * w > originX ? w - originX : originX;
        const double ey = 0.5 * h > originY ? h - originY : originY;
        radius = std::sqrt((ex * cachedXScale) * (ex * cachedXScale) + (ey * cachedYScale) * (ey * cachedYScale));
    } else {
        radius = 0.0;
    }
    // Set even when no slot was found, so a missing sprite is not asked for again while index and
    // scales stay the same.
    shapeSprite = s;
}

// ---- manager ------------------------------------------------------------

CollisionManager::CollisionManager() {
    // The slot number is a body's identity: the tests use it to leave a body out of its own
    // candidates, and the grid to recognise stale entries.
    for (int32_t k = 0; k < kBodyCount; ++k) bodies_[static_cast<size_t>(k)].slotIndex = k;
    sweptCells_.reserve(256);
    // The first manager becomes the active one by itself; a later one has to be set with
    // SetCollisionManager.
    if (g_manager == nullptr) g_manager = this;
}

CollisionManager::~CollisionManager() {
    for (CollisionBody& b : bodies_) {
        if (b.inUse) b.Reset();
    }
    // From here on the cell pointers in the bodies are dangling. The second round of Reset does
    // not touch them.
    grid_.Clear();
    for (auto it = bodies_.rbegin(); it != bodies_.rend(); ++it) it->Reset();
    masks_.Clear();
    events_.Clear();
    if (g_manager == this) g_manager = nullptr;
}

namespace {
// A data file's bytes through the installed file store: their start, or
// null when there is no such file (an empty file read whole is not null).
const uint8_t* ReadDataFile(const char* fileName, std::vector<uint8_t>& bytes) {
    // An empty vector may give a null data pointer, which LoadTable would take for a missing file.
    // The address of this byte tells the two apart.
    static const uint8_t kEmpty = 0;
    if (!FileStore().ReadAssetFile(std::string(kDataFolder) + "/" + fileName, bytes)) return nullptr;
    return bytes.empty() ? &kEmpty : bytes.data();
}

template <class Table, class Parse>
bool LoadTable(const char* fileName, const uint8_t* data, size_t size, Table& table, Parse parse) {
    std::string error = "file not found";
    // The parser is not called without data, so the message stays "file not found"; otherwise the
    // parser can replace it. On failure the table is cleared, so that no half-read content
    // remains.
    const bool ok = data != nullptr && parse(data, size, table, &error);
    if (!ok) {
        table.Clear();
        RuntimeLog(kLogFailure, "CollisionManager - \"GL/%s\" not loaded: %s\n", fileName, error.c_str());
    }
    return ok;
}
}  // namespace

bool CollisionManager::LoadCollisionEvents(const char* fileName) {
    std::vector<uint8_t> bytes;
    const uint8_t* data = ReadDataFile(fileName, bytes);
    return LoadCollisionEvents(fileName, data, bytes.size());
}

bool CollisionManager::LoadCollisionMasks(const char* fileName) {
    std::vector<uint8_t> bytes;
    const uint8_t* data = ReadDataFile(fileName, bytes);
    return LoadCollisionMasks(fileName, data, bytes.size());
}

bool CollisionManager::LoadCollisionEvents(const char* fileName, const uint8_t* data, size_t size) {
    return LoadTable(fileName, data, size, events_, ParseCollisionEvents);
}

bool CollisionManager::LoadCollisionMasks(const char* fileName, const uint8_t* data, size_t size) {
    return LoadTable(fileName, data, size, masks_, ParseCollisionMasks);
}

// Returns a reference, hence the static empty list for an index out of range. The size of entries
// is not checked, so the table needs a row for each object even when nothing was loaded.
const std::vector<int32_t>& CollisionManager::EventEntry(int objectIndex) const {
    static const std::vector<int32_t> none;
    if (objectIndex < 0 || objectIndex >= kObjectCount) return none;
    return events_.entries[static_cast<size_t>(objectIndex)];
}

// When the list is full, the body is not stored but the overflow flag is raised, and the next
// flush then goes through the whole pool. Either way the body counts as queued.
void CollisionManager::Enqueue(CollisionBody& body) {
    if (movedCount_ < kBodyCount) {
        moved_[static_cast<size_t>(movedCount_++)] = &body;
    } else {
        movedOverflow_ = true;
    }
    body.queued = 1;
}

// Searches from the cursor round the pool and gives null once it is back at the start, leaving the
// record's own pointer as it was.
CollisionBody* CollisionManager::AllocateBody(InstanceRecord* record) {
    if (record == nullptr) return nullptr;
    const int32_t start = cursor_;
    int32_t slot = start;
    while (bodies_[static_cast<size_t>(slot)].inUse) {
        slot = (slot + 1) % kBodyCount;
        cursor_ = slot;
        if (slot == start) return nullptr;
    }
    CollisionBody& body = bodies_[static_cast<size_t>(slot)];
    // UpdateShape does nothing without an owner, so the owner must be set first.
    body.owner = record;
    record->collisionBody = &body;
    body.UpdateShape();
    body.ComputeCorners();
    if (body.left == body.right || body.top == body.bottom) body.UpdateShape();
    body.inUse = 1;
    // A slot released since the last flush may still be in the list. It is then entered a second
    // time, which is one way for the list to run full.
    body.queued = 0;
    Enqueue(body);
    // Starting the next search behind this slot hands slots out in rotation.
    cursor_ = (slot + 1) % kBodyCount;
    return &body;
}

void CollisionManager::ReleaseBody(CollisionBody* body) {
    if (body == nullptr) return;
    body->Reset();
    // Reset does not touch the grid, so the body is queued for the next flush to take it out of
    // its cells. Until then queries pass over it because inUse is 0.
    if (!body->queued) Enqueue(*body);
    body->queued = 1;
}

// Does no grid work, so several moves between two flushes cost a single refiling.
void CollisionManager::MarkMoved(InstanceRecord* record) {
    if (record == nullptr || record->collisionBody == nullptr) return;
    auto* body = static_cast<CollisionBody*>(record->collisionBody);
    if (body->queued) return;
    Enqueue(*body);
}

void CollisionManager::BuildGrid(double width, double height, double cellWidth, double cellHeight) {
    // Must come before Build, which frees the cells that the bodies' entries point to.
    if (grid_.HasCells()) RequeueAllBodies();
    grid_.Build(width, height, cellWidth, cellHeight);
}

// Drops the entries without removing the bodies from the cells' own lists, which is right only
// because the caller rebuilds the grid straight afterwards.
void CollisionManager::RequeueAllBodies() {
    movedCount_ = 0;
    movedOverflow_ = false;
    for (CollisionBody& b : bodies_) {
        b.cells.clear();
        b.queued = 0;
        if (b.inUse) Enqueue(b);
    }
}

void CollisionManager::FlushMovedBodies() {
    if (movedOverflow_) {
        // Marks were lost: bring every body's filing up to date.
        for (CollisionBody& b : bodies_) {
            grid_.RefreshBody(b);
            b.queued = 0;
        }
        movedOverflow_ = false;
    } else {
        // Filing appends, so the order of this list becomes the order of the bodies within a cell,
        // and with it the order in which candidates are tested.
        for (int32_t i = 0; i < movedCount_; ++i) {
            grid_.RefreshBody(*moved_[static_cast<size_t>(i)]);
            moved_[static_cast<size_t>(i)]->queued = 0;
        }
    }
    movedCount_ = 0;
}

// Reads the cells where the body is filed, so moved bodies must be flushed first. The seen marks
// keep a body that spans several cells from being listed twice. The body itself can be in the
// result; TestBodyAgainst skips it.
int32_t CollisionManager::CollectNearbyBodies(CollisionBody* body, CollisionBody** out, int32_t capacity,
                                              bool solidOnly) {
    ClearSeen();
    if (body == nullptr) return 0;
    int32_t n = 0;
    for (const BodyCellEntry& entry : body->cells) {
        const CollisionGridCell& cell = *entry.cell;
        for (int32_t i = 0; i < cell.count && n < capacity; ++i) {
            CollisionBody* b = cell.bodies[static_cast<size_t>(i)];
            if (!b->inUse || Seen(*b)) continue;
            if (solidOnly && (b->owner == nullptr || b->owner->solid == 0)) continue;
            MarkSeen(*b);
            out[n++] = b;
        }
    }
    return n;
}

// Ends at the first test that returns true; later candidates are neither tested nor brought up to
// date. Masks and shapes are refreshed here because the image can change without the instance
// moving.
bool CollisionManager::TestBodyAgainst(CollisionBody* body, CollisionBody* const* candidates, int32_t count,
                                       bool solidOnly, BodyTest test) {
    if (test == nullptr) test = BodiesOverlap;
    if (body == nullptr || candidates == nullptr || body->owner == nullptr) return false;
    body->UpdateMask();
    body->UpdateShape();
    for (int32_t i = 0; i < count; ++i) {
        CollisionBody* c = candidates[i];
        if (c == nullptr || !c->inUse || c->owner == nullptr || c->slotIndex == body->slotIndex) continue;
        if (solidOnly && c->owner->solid == 0) continue;
        c->UpdateMask();
        c->UpdateShape();
        if (test(*body, *c)) return true;
    }
    return false;
}

// The order is fixed: flush, so that the cells are current, then collect from them, then test.
// Earlier contents of candidates_ are lost.
bool CollisionManager::TestBodyCollision(CollisionBody* body, bool solidOnly, BodyTest test) {
    FlushMovedBodies();
    const int32_t n = CollectNearbyBodies(body, candidates_.data(), kBodyCount, solidOnly);
    return TestBodyAgainst(body, candidates_.data(), n, solidOnly, test);
}

// The answer is false for an overlap and also for a body that is null, not in use or without an
// owner.
bool CollisionManager::PlaceFree(CollisionBody* body, double x, double y, bool solidOnly) {
    if (body == nullptr || !body->inUse || body->owner == nullptr) return false;
    InstanceRecord* o = body->owner;
    const double x0 = o->x;
    const double y0 = o->y;
    const bool wasQueued = body->queued != 0;
    const int32_t before = movedCount_;
    SetRecordPosition(o, x, y);
    // A body that was not queued is filed at the test point right here, and the list entry its
    // move may have added, the last one, is taken off again. A body already queued is filed by the
    // flush in TestBodyCollision.
    if (!wasQueued) {
        grid_.RefreshBody(*body);
        body->queued = 0;
        if (movedCount_ > before) movedCount_ -= 1;
    }
    const bool hit = TestBodyCollision(body, solidOnly, BodiesOverlap);
    // The grid still has the body at the tested point; the mark made by this call lets a later
    // flush file it back at its old place.
    SetRecordPosition(o, x0, y0);
    return !hit;
}

// Ranks a body by the first listed object it is or descends from: with objects 5 and 9, a body
// descending from both gets the rank of 5. Marking it seen before the ancestry check saves
// rejected bodies a second look. As a body is added at most once, n cannot exceed the pool size.
void CollisionManager::GatherFromCell(const CollisionGridCell& cell, const CollisionBody& body, const uint8_t* matrix,
                                      const int32_t* objects, int32_t first, int32_t count, int32_t& n) {
    for (int32_t i = 0; i < cell.count; ++i) {
        CollisionBody* c = cell.bodies[static_cast<size_t>(i)];
        if (Seen(*c) || !c->inUse || c->owner == nullptr || c->slotIndex == body.slotIndex) continue;
        MarkSeen(*c);
        const int32_t object = c->owner->objectIndex;
        if (matrix == nullptr || object < 0 || object >= kObjectCount) continue;
        const uint8_t* row = matrix + static_cast<size_t>(object) * kObjectCount;
        for (int32_t k = first; k < count; ++k) {
            const int32_t target = objects[k];
            if (target >= 0 && target < kObjectCount && row[target] != 0) {
                candidates_[static_cast<size_t>(n)] = c;
                candidateRanks_[static_cast<size_t>(n)] = k;
                // Bounds left over from an earlier gathering belong to another candidate and must
                // not be used.
                candidateBounded_[static_cast<size_t>(n)] = 0;
                ++n;
                break;
            }
        }
    }
}

int32_t CollisionManager::GatherPlaceCandidates(const CollisionBody& body, const int32_t* objects, int32_t first,
                                                int32_t count) {
    const uint8_t* matrix = Tables().GetAncestryMatrix();
    ClearSeen();
    int32_t n = 0;
    for (const BodyCellEntry& entry : body.cells) GatherFromCell(*entry.cell, body, matrix, objects, first, count, n);
    return n;
}

// Takes the cells from a range, so self need not be filed there. Going by rows and then columns
// matches the order of a filed body's entries.
int32_t CollisionManager::GatherPlaceCandidates(const CollisionBody& body, const CellRange& cells,
                                                const int32_t* objects, int32_t first, int32_t count) {
    const uint8_t* matrix = Tables().GetAncestryMatrix();
    ClearSeen();
    int32_t n = 0;
    for (int32_t row = cells.r0; row <= cells.r1; ++row) {
        for (int32_t column = cells.c0; column <= cells.c1; ++column) {
            GatherFromCell(grid_.Cell(column, row), body, matrix, objects, first, count, n);
        }
    }
    return n;
}

// Returns an index into objects, or count when nothing overlaps. With update set, candidates are
// refreshed and tested strictly in the order of the objects, and those ranked after the answer
// stay untouched.
int32_t CollisionManager::FirstOverlapping(CollisionBody& body, int32_t n, const int32_t* objects, int32_t first,
                                           int32_t count, bool update) {
    // BodiesOverlap for each, with self's bounds worked out once and each
    // candidate's kept from its last update.
    Bounds own;
    bool ownKnown = false;
    auto overlaps = [&](size_t at) {
        CollisionBody* c = candidates_[at];
        // The circle test is cheap and comes first, so bounds are worked out only for pairs that
        // pass it.
        if (!CirclesMeet(body, *c)) return false;
        if (!ownKnown) {
            own = BodyBounds(body);
            ownKnown = true;
        }
        if (!candidateBounded_[at]) {
            candidateBounds_[at] = BodyBounds(*c);
            candidateBounded_[at] = 1;
        }
        return BoundedBodiesOverlap(body, own, *c, candidateBounds_[at]);
    };
    if (!update) {
        // Nothing is brought up to date, so the order of the tests does not
        // matter: the answer is the first object with an overlapping body.
        int32_t answer = count;
        for (int32_t i = 0; i < n; ++i) {
            const auto at = static_cast<size_t>(i);
            // A rank at or above the best answer cannot improve it: once 2 is found, a candidate
            // of rank 3 is skipped. Rank first is the lowest there can be, so finding it ends the
            // search.
            if (candidateRanks_[at] < answer && overlaps(at)) {
                answer = candidateRanks_[at];
                if (answer == first) break;
            }
        }
        return answer;
    }
    for (int32_t k = first; k < count; ++k) {
        if (objects[k] < 0) continue;
        for (int32_t i = 0; i < n; ++i) {
            const auto at = static_cast<size_t>(i);
            if (candidateRanks_[at] != k) continue;
            candidates_[at]->UpdateMask();
            candidates_[at]->UpdateShape();
            // The update may have changed the shape, so bounds kept from before are discarded.
            // Later calls without update reuse the new ones.
            candidateBounded_[at] = 0;
            if (overlaps(at)) return k;
        }
    }
    return count;
}

namespace {
// Negative entries name no object: -1, -1, 4 gives 2, and a list of nothing but negatives gives
// count.
int32_t FirstNamed(const int32_t* objects, int32_t count) {
    int32_t first = 0;
    while (first < count && objects[first] < 0) ++first;
    return first;
}
}  // namespace

int32_t CollisionManager::PlaceTests(CollisionBody& body, double x, double y, const int32_t* objects, int32_t first,
                                     int32_t count, int32_t& gathered) {
    // What the first test that names an object does to the grid: self filed
    // at the point, then every moved body.
    InstanceRecord* o = body.owner;
    const double x0 = o->x, y0 = o->y;
    SetRecordPosition(o, x, y);
    grid_.RefreshBody(body);
    FlushMovedBodies();
    // The bodies sharing a cell with self, each with the first test whose
    // object it is or descends from; then the tests in order: the first that
    // finds an overlapping body answers.
    gathered = GatherPlaceCandidates(body, objects, first, count);
    body.UpdateMask();
    body.UpdateShape();
    const int32_t answer = FirstOverlapping(body, gathered, objects, first, count, true);
    // A second test files self at the point once more (its own moved list
    // holds only self, and later ones find self filed last: no change).
    int32_t tests = 0;
    // Counts the tests up to the answer that name an object: for 4, -1, 7 with answer 2 there are
    // two. If nothing overlaps, answer equals count and the whole list is counted.
    for (int32_t k = first; k < count && k <= answer; ++k) tests += objects[k] >= 0 ? 1 : 0;
    if (tests >= 2) grid_.RefreshBody(body);
    SetRecordPosition(o, x0, y0);
    return answer;
}

// Returns the index of the first listed object met at the point, in list order and not by
// distance. The result is count if none is met or the body cannot be tested.
int32_t CollisionManager::PlaceMeetingFirst(CollisionBody* body, double x, double y, const int32_t* objects,
                                            int32_t count) {
    if (body == nullptr || !body->inUse || body->owner == nullptr) return count;
    const int32_t first = FirstNamed(objects, count);
    if (first == count) return count;
    int32_t gathered = 0;
    return PlaceTests(*body, x, y, objects, first, count, gathered);
}

// Counts the steps in which no candidate's circle can be reached. One step closes a gap by at most
// its own length, so a least gap of 50 and steps of 4 give floor(12.5) = 12.
int32_t CollisionManager::QuietSteps(const CollisionBody& body, double px, double py, double stepLength, int32_t n,
                                     int32_t limit) const {
    if (n == 0 || !(stepLength > 0)) return limit;  // nothing to meet, or every point is the one just tested
    double least = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < n; ++i) {
        const CollisionBody& c = *candidates_[static_cast<size_t>(i)];
        const double cx = (c.owner->x + c.left) - (px + body.left);
        const double cy = (c.owner->y + c.top) - (py + body.top);
        const double gap = std::sqrt(cx * cx + cy * cy) - (body.radius + c.radius) - kQuietMargin;
        // Also true for a gap that is not a number, in which case nothing is skipped.
        if (!(gap > 0)) return 0;
        least = std::min(least, gap);
    }
    // Capped, and compared with limit, before the cast, so a tiny step length cannot produce a
    // value too large for int32_t.
    const double quiet = std::min(std::floor(least / stepLength), kLongestRun);
    return quiet >= static_cast<double>(limit) ? limit : static_cast<int32_t>(quiet);
}

// Walks the points x + dx, x + 2dx and so on, and returns the number of the first with an overlap,
// counted from 1, or 0 for none. The start itself is not tested: with dx = 4, a first overlap at x
// + 12 gives 3. Self ends up back at x, y.
int32_t CollisionManager::PlaceMeetingAlongLine(CollisionBody* body, double x, double y, double dx, double dy,
                                                int32_t steps, const int32_t* objects, int32_t count) {
    if (body == nullptr || !body->inUse || body->owner == nullptr) return 0;
    const int32_t first = FirstNamed(objects, count);
    if (first == count) return 0;
    InstanceRecord* o = body->owner;
    double px = x, py = y;
    int32_t step = 0;
    int32_t hit = 0;
    // Until self is filed last in its cells, each point gets the place tests
    // themselves: the first files self and flushes every moved body, and
    // re-filing self after a flushed body joined its cells moves that body.
    bool settled = false;
    CellRange cells;
    int32_t n = 0;
    while (!settled && step < steps) {
        ++step;
        px += dx;
        py += dy;
        SetRecordPosition(o, px, py);  // the walk's own move to the point
        if (PlaceTests(*body, px, py, objects, first, count, n) < count) {
            hit = step;
            break;
        }
        // PlaceTests has put self back where it stood, which is this point, so the range and the
        // filing can be compared.
        cells = grid_.RangeAt(*body, px, py);
        settled = grid_.FiledLastIn(*body, cells);
    }
    // From here on a point's tests would take self off the end of its cells,
    // put it at the end of the point's cells and flush a moved list of self
    // alone: the other bodies keep their places. So self is filed once, at
    // the last point; each point's candidates are those of its cells, tested
    // (and brought up to date) as the place tests would where the cells
    // change, and only tested again while they stay.
    const int32_t settledAt = step;
    // Runs of points are skipped whole where nothing can happen in them: the
    // cells follow the position monotonically along the line (when a run's
    // last point has the cells of its first, so has every point between),
    // and no candidate can pass the circle test in them (QuietSteps). One
    // run is tried where the cells change, up to a little before the point
    // at which they are expected to change next.
    const bool steady = std::fabs(dx) < kRunReach && std::fabs(dy) < kRunReach;  // false for a step not a number
    const double stepLength = std::sqrt(dx * dx + dy * dy);
    bool tryRun = true;
    while (hit == 0 && step < steps) {
        if (tryRun && steady && std::fabs(px) < kRunReach && std::fabs(py) < kRunReach) {
            tryRun = false;
            // One step is held back because the estimate can differ slightly from the float
            // arithmetic of RangeAt.
            const double within = std::floor(grid_.StepsWithin(*body, px, py, dx, dy, cells)) - 1;
            int32_t run = QuietSteps(*body, px, py, stepLength, n, steps - step);
            if (within < run) run = within > 0 ? static_cast<int32_t>(within) : 0;
            if (run > 0) {
                // Added up step by step, not multiplied, so that the rounding is the same as in a
                // walk that visits each point.
                double qx = px, qy = py;
                for (int32_t i = 0; i < run; ++i) {
                    qx += dx;
                    qy += dy;
                }
                // The run counts only if its last point still lies in the same cells. Otherwise
                // the walk goes on by single steps.
                if (grid_.RangeAt(*body, qx, qy) == cells) {
                    px = qx;
                    py = qy;
                    step += run;
                    continue;
                }
            }
        }
        ++step;
        px += dx;
        py += dy;
        o->x = px;  // self stays queued: the position marks would change nothing
        o->y = py;
        const CellRange here = grid_.RangeAt(*body, px, py);
        const bool changed = !(here == cells);
        if (changed) {
            cells = here;
            n = GatherPlaceCandidates(*body, cells, objects, first, count);
            tryRun = true;
        }
        // Candidates are refreshed only where the cells have just changed; elsewhere the bounds
        // kept from the last update are still good.
        if (FirstOverlapping(*body, n, objects, first, count, changed) < count) hit = step;
    }
    // Points after settledAt were tested without touching the grid, so self is filed at the last
    // of them now.
    if (step > settledAt) {
        SetRecordPosition(o, px, py);
        grid_.RefreshBody(*body);
    }
    SetRecordPosition(o, x, y);
    return hit;
}

// ---- the object manager's side ------------------------------------------

void CollisionManager::RegisterBody(InstanceRecord* record) { AllocateBody(record); }

void CollisionManager::UnregisterBody(InstanceRecord* record) {
    if (record != nullptr) ReleaseBody(static_cast<CollisionBody*>(record->collisionBody));
}

void CollisionManager::SetUpRoomGrid(int roomWidth, int roomHeight, int cellWidth, int cellHeight) {
    BuildGrid(roomWidth, roomHeight, cellWidth, cellHeight);
}

void CollisionManager::RunCollisionPass() { ProcessCollisions(); }

bool ObjectDescendsFrom(int32_t objectIndex, int32_t ancestorIndex) { return DescendsFrom(objectIndex, ancestorIndex); }

// ---- the pass -----------------------------------------------------------

void CollisionManager::ProcessCollisions() {
    ObjectManager* objects = Objects();
    if (objects == nullptr) return;
    // All masks and shapes are refreshed before the first sweep, so each sweep starts with the
    // current shapes of both partners. The second loop asks for the instance count on each round,
    // because events can change it.
    for (int32_t i = 0; i < objects->GetInstanceCount(); ++i) {
        InstanceRecord* r = objects->GetInstanceAt(i);
        if (r == nullptr || r->collisionBody == nullptr) continue;
        auto* body = static_cast<CollisionBody*>(r->collisionBody);
        body->UpdateMask();
        body->UpdateShape();
    }
    for (int32_t i = 0; i < objects->GetInstanceCount(); ++i) {
        InstanceRecord* r = objects->GetInstanceAt(i);
        if (r == nullptr || r->collisionBody == nullptr || r->destroyed || r->table == nullptr) continue;
        auto* body = static_cast<CollisionBody*>(r->collisionBody);
        const std::vector<int32_t>& e = EventEntry(r->objectIndex);
        int32_t n = 0;
        // These candidates have an array of their own, so place tests made during an event do not
        // overwrite the list being swept. An instance with no event entry or no candidates just
        // makes its plain move.
        if (!e.empty() && (n = CollectEventCandidates(body, eventCandidates_.data(), kEventCandidates, e)) > 0) {
            if (body->inUse) SweepAndCollide(body, eventCandidates_.data(), n);
        } else if (body->inUse) {
            MoveBody(body, 0, 0, kMoveMotion, false);
        }
    }
}

// Looks in the cells covered by the coming move, not in those where the body is filed. The body
// itself may be among the results; SweepAndCollide passes over it.
int32_t CollisionManager::CollectEventCandidates(CollisionBody* body, CollisionBody** out, int32_t capacity,
                                                 const std::vector<int32_t>& entry) {
    ClearSeen();
    if (body == nullptr) return 0;
    grid_.SweptCells(*body, sweptCells_);
    if (sweptCells_.empty()) return 0;
    const uint8_t* matrix = Tables().GetAncestryMatrix();
    int32_t n = 0;
    for (CollisionGridCell* cell : sweptCells_) {
        for (int32_t i = 0; i < cell->count; ++i) {
            CollisionBody* b = cell->bodies[static_cast<size_t>(i)];
            if (!b->inUse || b->owner == nullptr || Seen(*b)) continue;
            MarkSeen(*b);
            const int32_t o = b->owner->objectIndex;
            if (matrix == nullptr || o < 0 || o >= kObjectCount) continue;
            const uint8_t* row = matrix + static_cast<size_t>(o) * kObjectCount;
            for (int32_t t : entry) {
                if (t >= 0 && t < kObjectCount && row[t] != 0) {
                    out[n++] = b;
                    break;
                }
            }
            // Checked after each body, so out never receives more than capacity entries; capacity
            // must be at least 1.
            if (n >= capacity) return n;
        }
    }
    return n;
}

void CollisionManager::SendCollisionEvents(CollisionBody* a, CollisionBody* b) {
    if (a == nullptr || b == nullptr || a->owner == nullptr || b->owner == nullptr) return;
    InstanceRecord* ra = a->owner;
    InstanceRecord* rb = b->owner;
    // Both object indices are taken before the first event, so the second one names the object
    // that took part in the meeting, whatever the first event did to it.
    const int32_t oa = ra->objectIndex;
    const int32_t ob = rb->objectIndex;
    Instance::PerformCollisionEvent(ra, ob, rb);
    // The partner's half is skipped only when the first event released it.
    if (b->inUse && b->owner == rb) Instance::PerformCollisionEvent(rb, oa, ra);
}

// Tries the coming move against each candidate in turn, sends events for those it would meet, and
// makes the real move at the end unless a solid self still overlaps something at its starting
// point.
void CollisionManager::SweepAndCollide(CollisionBody* self, CollisionBody** candidates, int32_t count) {
    InstanceRecord* o = self->owner;
    const double size = std::min(self->right - self->left + 1, self->bottom - self->top + 1);
    bool clear = true;
    for (int32_t i = 0; i < count; ++i) {
        CollisionBody* c = candidates[i];
        if (c == nullptr || !c->inUse || c->slotIndex == self->slotIndex) continue;
        // The step is the sum of both smaller sides, the edges being inclusive. For 16 by 16
        // against 8 by 24 it is 16 + 8 = 24, and a speed of 60 is tested at 24, 48 and 60.
        double step = size + std::min(c->right - c->left + 1, c->bottom - c->top + 1);
        if (!(step >= 1.0)) step = 1.0;
        // Read anew for each candidate, since events sent for an earlier one may have changed
        // position, speed or direction.
        const double x0 = o->x;
        const double y0 = o->y;
        double remaining = o->speed;
        const double dir = o->direction;
        // An absurd speed is swept in at most this many steps.
        if (std::fabs(remaining) / step > 65536.0) step = std::fabs(remaining) / 65536.0;
        double travelled = 0.0;
        bool hit = false;
        do {
            // A negative speed is below any step and is taken whole: -5 gives one test at -5. A
            // speed of zero still gets one test on the spot.
            const double d = std::min(remaining, step);
            travelled += d;
            SetRecordPosition(o, x0 + Builtin_lengthdir_x(travelled, dir), y0 + Builtin_lengthdir_y(travelled, dir));
            if (BodiesOverlap(*self, *c)) {
                hit = true;
                break;
            }
            SetInstanceX(o, x0);
            SetInstanceY(o, y0);
            remaining -= d;
        } while (remaining > 0);
        if (!hit) continue;
        if (o->solid != 0) {
            // A solid instance is put back before its events run, so they see it at its starting
            // point and not inside the partner.
            SetInstanceX(o, x0);
            SetInstanceY(o, y0);
            SendCollisionEvents(self, c);
            if (!self->inUse) return;
            if (!c->inUse) break;
            // Still touching from the starting point, even after the events: the move at the end
            // is then dropped.
            if (BodiesOverlap(*self, *c)) clear = false;
        } else {
            const double px = o->x;
            const double py = o->y;
            // The sweep wrote the contact point straight into the record; this sends it through
            // the table as well before the events run.
            SetInstanceX(o, px);
            SetInstanceY(o, py);
            SendCollisionEvents(self, c);
            if (!self->inUse) return;
            // If the events left self exactly at the contact point, the trial move is undone. A
            // position set by the events is kept.
            if (o->x == px && o->y == py) {
                SetInstanceX(o, x0);
                SetInstanceY(o, y0);
            }
            // Once the partner has been released, the remaining candidates are not tried, but the
            // final move can still take place.
            if (!c->inUse) break;
        }
    }
    if (self->inUse && clear) MoveBody(self, 0, 0, kMoveMotion, false);
}

// For the contact and outside kinds, a is a direction and b the greatest number of one-unit steps.
// The other kinds use the instance's own speed and direction.
void CollisionManager::MoveBody(CollisionBody* body, double a, double b, int32_t kind, bool solidOnly) {
    if (body == nullptr || !body->inUse || body->owner == nullptr) return;
    InstanceRecord* o = body->owner;
    auto query = [&] { return TestBodyCollision(body, solidOnly, BodiesOverlap); };
    // A negative b stands for 1000 steps. As the count goes up while i < limit, 2.5 allows three.
    const double limit = b < 0 ? 1000.0 : b;
    switch (kind) {
        case kMoveMotion: {
            const double s = o->speed;
            if (!(std::fabs(s) > 0)) return;
            SetInstanceX(o, o->x + Builtin_lengthdir_x(s, o->direction));
            SetInstanceY(o, o->y + Builtin_lengthdir_y(s, o->direction));
            const double sp = o->speed;
            // Friction pulls the speed towards zero but not past it: 5 with friction 2 becomes 3
            // and -5 becomes -3, while 1 would become -1, a change of sign, and is set to 0.
            const double s2 = sp - o->friction * Sign(sp);
            if (o->table != nullptr) o->table->SetSpeed(Sign(s2) == Sign(sp) ? s2 : 0.0);
            return;
        }
        case kMoveContact:
            // A body that already overlaps something stays where it is.
            if (query()) return;
            for (double i = 0; i < limit; i += 1) {
                // Notes the last free point before each step, so that the step that causes an
                // overlap can be taken back. The previous position stays changed afterwards.
                SetBuiltinReal(o, kVarXPrevious, o->x);
                SetBuiltinReal(o, kVarYPrevious, o->y);
                SetInstanceX(o, o->x + Builtin_lengthdir_x(1, a));
                SetInstanceY(o, o->y + Builtin_lengthdir_y(1, a));
                if (query()) {
                    SetInstanceX(o, o->xprevious);
                    SetInstanceY(o, o->yprevious);
                    return;
                }
            }
            return;
        case kMoveBounce:
        case kMoveBounceAdvanced: {
            // Self is placed at its next point, with its present one as the previous position,
            // while BounceOff runs as the test. Both positions are then restored and the result is
            // ignored, so what remains is whatever else BounceOff changed.
            const double xp = o->xprevious;
            const double yp = o->yprevious;
            const double x0 = o->x;
            const double y0 = o->y;
            SetInstanceX(o, x0 + Builtin_lengthdir_x(o->speed, o->direction));
            SetInstanceY(o, y0 + Builtin_lengthdir_y(o->speed, o->direction));
            SetBuiltinReal(o, kVarXPrevious, x0);
            SetBuiltinReal(o, kVarYPrevious, y0);
            TestBodyCollision(body, solidOnly, BounceOff);
            SetBuiltinReal(o, kVarXPrevious, xp);
            SetBuiltinReal(o, kVarYPrevious, yp);
            SetInstanceX(o, x0);
            SetInstanceY(o, y0);
            return;
        }
        case kMoveOutside:
            if (!query()) return;
            // Stops at the first point without an overlap. If the steps run out, self stays where
            // the last one took it.
            for (double i = 0; i < limit; i += 1) {
                SetBuiltinReal(o, kVarXPrevious, o->x);
                SetBuiltinReal(o, kVarYPrevious, o->y);
                SetInstanceX(o, o->x + Builtin_lengthdir_x(1, a));
                SetInstanceY(o, o->y + Builtin_lengthdir_y(1, a));
                if (!query()) return;
            }
            return;
        default:
            return;
    }
}

}  // namespace vrt
