// Writer of the two collision data files (event table and precise masks),
// for test fixtures and demo content. Text sources:
//   events: one line per object, "object: other other ..." (commas optional);
//   masks:  "sprite N" starts a mask; picture lines of '#' (solid) and '.'
//           (clear) follow, one block per frame, blocks separated by a blank
//           line. Lines starting with ';' are comments in both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vrt {
struct CollisionEventTable;
class CollisionMaskSet;
}  // namespace vrt

namespace collisiondata {

using Bytes = std::vector<uint8_t>;

struct EventEntry {
    int32_t object = 0;
    std::vector<int32_t> others;
};

// One mask as stored: the five integers and the bits, written as given (so
// fixtures can be inconsistent on purpose).
struct MaskRecord {
    int32_t sprite = 0;
    int32_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameCount = 0;
    Bytes bits;
};

Bytes EncodeEvents(const std::vector<EventEntry>& entries);
Bytes EncodeMasks(const std::vector<MaskRecord>& masks);

// A mask from pictures (one vector of rows per frame; every frame the size
// of the first; shorter rows are clear on the right).
MaskRecord MaskFromPictures(int32_t sprite, const std::vector<std::vector<std::string>>& frames);

// The texts of the tool (tools/README.md); false with *error "line N: why"
// for a malformed line, a NUL byte, or (events) an object given on a
// second line.
bool ParseEventsText(const std::string& text, std::vector<EventEntry>& out, std::string* error);
bool ParseMasksText(const std::string& text, std::vector<MaskRecord>& out, std::string* error);

// The loaded tables as text in the source formats above.
std::string EventsToText(const vrt::CollisionEventTable& table);
std::string MasksToText(const vrt::CollisionMaskSet& masks);

// A small consistent pair for demo archives and smoke tests, written
// atomically as DIR/GL/velmora_collision_events.bin and ..._masks.bin:
// objects 1 and 2 have events with each other, sprite 0 has a round mask of
// two frames.
bool WriteSampleSet(const std::string& dir, std::string* error);

// Atomic write (temporary file, then rename).
bool WriteBytes(const std::string& path, const Bytes& bytes, std::string* error);

}  // namespace collisiondata
