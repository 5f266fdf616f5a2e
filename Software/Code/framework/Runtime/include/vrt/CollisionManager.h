// The collision manager: 1,024 collision bodies, the collision event table,
// the precise masks, the spatial grid with its moved list, the per-frame
// collision pass, the move kinds and the placement queries.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vrt/CollisionBody.h"
#include "vrt/CollisionData.h"
#include "vrt/CollisionGeometry.h"
#include "vrt/CollisionGrid.h"
#include "vrt/Neighbours.h"

namespace vrt {

struct InstanceRecord;

// A pair test: BodiesOverlap (the default) or BounceOff.
using BodyTest = bool (*)(CollisionBody& body, CollisionBody& other);

enum MoveKind : int32_t {
    kMoveMotion = 0,
    kMoveContact = 1,
    kMoveBounce = 2,
    kMoveBounceAdvanced = 3,
    kMoveOutside = 4,
};

class CollisionManager : public CollisionService {
public:
    static constexpr int32_t kBodyCount = 1024;
    static constexpr int32_t kEventCandidates = 255;

    CollisionManager();
    ~CollisionManager() override;
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    // Data files, read once at start-up through the installed file store; a
    // missing or damaged file logs one line naming it and leaves its table
    // empty. True when loaded.
    bool LoadCollisionEvents(const char* fileName);
    bool LoadCollisionMasks(const char* fileName);
    // The same over the file's bytes as the caller read them (null: the file
    // is not there), for a caller that reads data files before the runtime's
    // file store is installed.
    bool LoadCollisionEvents(const char* fileName, const uint8_t* data, size_t size);
    bool LoadCollisionMasks(const char* fileName, const uint8_t* data, size_t size);
    const CollisionMask* GetMask(int spriteIndex) const { return masks_.Get(spriteIndex); }
    const std::vector<int32_t>& EventEntry(int objectIndex) const;
    CollisionEventTable& Events() { return events_; }
    CollisionMaskSet& Masks() { return masks_; }

    // Bodies.
    CollisionBody* AllocateBody(InstanceRecord* record);
    void ReleaseBody(CollisionBody* body);
    CollisionBody& Body(int32_t slot) { return bodies_[static_cast<size_t>(slot)]; }
    int32_t BodyCursor() const { return cursor_; }
    int32_t MovedCount() const { return movedCount_; }
    CollisionBody* MovedAt(int32_t i) const { return moved_[static_cast<size_t>(i)]; }

    // The object manager's side (CollisionService).
    void RegisterBody(InstanceRecord* record) override;
    void UnregisterBody(InstanceRecord* record) override;
    void MarkMoved(InstanceRecord* record) override;
    void SetUpRoomGrid(int roomWidth, int roomHeight, int cellWidth, int cellHeight) override;
    void RunCollisionPass() override;
    // The native routines' line cast and placement test (the built-ins
    // CastCollisionLine and place_free on self's body).
    int32_t CastCollisionLine(InstanceVariableTable* self, InstanceVariableTable* other, double x, double y,
                              double step) override;
    bool PlaceFree(InstanceVariableTable* self, double x, double y) override;

    // The per-frame pass over the object manager's step list.
    void ProcessCollisions();
    void SendCollisionEvents(CollisionBody* a, CollisionBody* b);
    int32_t CollectEventCandidates(CollisionBody* body, CollisionBody** out, int32_t capacity,
                                   const std::vector<int32_t>& entry);
    void SweepAndCollide(CollisionBody* self, CollisionBody** candidates, int32_t count);
    void MoveBody(CollisionBody* body, double direction, double distance, int32_t kind, bool solidOnly);

    // Grid and queries.
    void BuildGrid(double width, double height, double cellWidth = 64.0, double cellHeight = 64.0);
    CollisionGrid& Grid() { return grid_; }
    void RequeueAllBodies();
    void FlushMovedBodies();
    int32_t CollectNearbyBodies(CollisionBody* body, CollisionBody** out, int32_t capacity, bool solidOnly);
    bool TestBodyAgainst(CollisionBody* body, CollisionBody* const* candidates, int32_t count, bool solidOnly,
                         BodyTest test = nullptr);
    bool TestBodyCollision(CollisionBody* body, bool solidOnly, BodyTest test = nullptr);
    bool PlaceFree(CollisionBody* body, double x, double y, bool solidOnly);
    // The body placed at (x, y) against objects[0..count) in turn, as
    // place_meeting with each object would be asked until one answers true
    // (a negative index names no object: that test answers false and touches
    // nothing): the position of the first that the body would touch, or
    // count when none. Each nearby body is tested once, and the grid's filing
    // and moved list are left as that run of place_meeting calls leaves them.
    int32_t PlaceMeetingFirst(CollisionBody* body, double x, double y, const int32_t* objects, int32_t count);
    // The walk of a line trace: the body moved from (x, y) by (dx, dy) at
    // each of `steps` points (each point the one before plus the step, as
    // the walk's own writes of its position give it) and asked there as
    // PlaceMeetingFirst would be, until a test answers true: the number of
    // that point, from 1, or 0 when none did. The record goes back to (x, y)
    // marked moved; the grid, the moved list and the nearby bodies' shapes
    // are left as the walk's moves and place tests leave them. Once the body
    // is filed last in its cells, a point's tests would only move it to the
    // end of the point's cells: it is filed once, at the last point, and a
    // point costs its overlap tests against the bodies of its cells.
    int32_t PlaceMeetingAlongLine(CollisionBody* body, double x, double y, double dx, double dy, int32_t steps,
                                  const int32_t* objects, int32_t count);

    // Shared scratch list of the queries (1,024 entries).
    CollisionBody** Candidates() { return candidates_.data(); }

private:
    void Enqueue(CollisionBody& body);
    // The place tests of PlaceMeetingFirst with the first named object at
    // `first`; `gathered` is the count of candidates they tested.
    int32_t PlaceTests(CollisionBody& body, double x, double y, const int32_t* objects, int32_t first, int32_t count,
                       int32_t& gathered);
    // The bodies sharing a cell with the body (the cells it is filed in, or
    // the given ones), each with the first of objects[first..count) that its
    // object is or descends from, into the shared candidate list (the body
    // itself left out): their count.
    int32_t GatherPlaceCandidates(const CollisionBody& body, const int32_t* objects, int32_t first, int32_t count);
    int32_t GatherPlaceCandidates(const CollisionBody& body, const CellRange& cells, const int32_t* objects,
                                  int32_t first, int32_t count);
    void GatherFromCell(const CollisionGridCell& cell, const CollisionBody& body, const uint8_t* matrix,
                        const int32_t* objects, int32_t first, int32_t count, int32_t& n);
    // How many of the next points of a line walked in steps of `stepLength`
    // from (px, py) keep self's circle clear of every gathered candidate's
    // (at most `limit`): self's centre moves stepLength a step, so one at a
    // distance D from a candidate's centre stays beyond the sum of the radii
    // for (D - sum - margin) / stepLength steps. The margin covers the
    // rounding of the distances and of the points' running sums within
    // kRunReach pixels, over runs of at most 1,024 points.
    int32_t QuietSteps(const CollisionBody& body, double px, double py, double stepLength, int32_t n,
                       int32_t limit) const;
    static constexpr double kRunReach = 1e8;
    static constexpr double kQuietMargin = 0.01;
    static constexpr double kLongestRun = 1024;
    // Of the gathered candidates, the first object whose candidates include
    // one overlapping the body (each candidate brought up to date first when
    // `update`), or count when none does. A candidate's bounds are kept
    // until it is gathered or brought up to date again.
    int32_t FirstOverlapping(CollisionBody& body, int32_t n, const int32_t* objects, int32_t first, int32_t count,
                             bool update);
    // A new mark for the seen bodies of one query (all unmarked again when
    // the count wraps).
    void ClearSeen() {
        if (++seenMark_ == 0) {
            seen_.fill(0);
            seenMark_ = 1;
        }
    }
    bool Seen(const CollisionBody& b) const { return seen_[static_cast<size_t>(b.slotIndex)] == seenMark_; }
    void MarkSeen(const CollisionBody& b) { seen_[static_cast<size_t>(b.slotIndex)] = seenMark_; }

    int32_t cursor_ = 0;
    CollisionEventTable events_;
    std::array<CollisionBody, kBodyCount> bodies_;
    std::array<CollisionBody*, kBodyCount> moved_{};
    int32_t movedCount_ = 0;
    bool movedOverflow_ = false;  // a mark did not fit: the next flush re-files every body
    CollisionMaskSet masks_;
    CollisionGrid grid_;
    std::array<CollisionBody*, kEventCandidates> eventCandidates_{};
    std::vector<CollisionGridCell*> sweptCells_;
    std::array<CollisionBody*, kBodyCount> candidates_{};
    std::array<uint32_t, kBodyCount> seen_{};
    uint32_t seenMark_ = 0;
    std::array<int32_t, kBodyCount> candidateRanks_{};
    std::array<Bounds, kBodyCount> candidateBounds_{};  // of a gathered candidate, when bounded
    std::array<uint8_t, kBodyCount> candidateBounded_{};
};

// Whether object `objectIndex` is `ancestorIndex` or one of its descendants
// (the data tables' ancestry matrix).
bool ObjectDescendsFrom(int32_t objectIndex, int32_t ancestorIndex);

// The program's one manager (null when none); the body code and the
// built-ins reach it through this.
CollisionManager* SetCollisionManager(CollisionManager* manager);
CollisionManager* ActiveCollisionManager();

// The program's collision service: one manager installed as the runtime's
// collision service and as its active manager, with the event and mask
// tables read from the data files (GL/velmora_collision_events.bin and
// GL/velmora_collision_masks.bin) through the installed file store, or left
// to the owner (`loadTables` false: the program reads them at its own
// loading steps, through the manager). What was installed before comes back
// when it goes. The program and the test world both run the game on this.
class InstalledCollisionManager {
public:
    explicit InstalledCollisionManager(bool loadTables = true);
    ~InstalledCollisionManager();
    InstalledCollisionManager(const InstalledCollisionManager&) = delete;
    InstalledCollisionManager& operator=(const InstalledCollisionManager&) = delete;
    CollisionManager& Manager() { return *manager_; }
    // Whether the two tables read whole (the game plays on without either).
    bool EventsLoaded() const { return eventsLoaded_; }
    bool MasksLoaded() const { return masksLoaded_; }

private:
    std::unique_ptr<CollisionManager> manager_;
    bool eventsLoaded_ = false;
    bool masksLoaded_ = false;
    CollisionService* previousService_ = nullptr;
    CollisionManager* previousManager_ = nullptr;
};

// Position writes of the collision code: through the variable table (which
// updates the record and marks the body moved), or into the record only.
void SetInstanceX(InstanceRecord* record, double x);
void SetInstanceY(InstanceRecord* record, double y);
void SetRecordPosition(InstanceRecord* record, double x, double y);

}  // namespace vrt
