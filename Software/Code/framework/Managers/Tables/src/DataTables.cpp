/*
 * Parses the game's binary data tables from little-endian files into record arrays and answers
 * lookups on them. A Load method hands the file's bytes to its Parse method, which reads through a
 * bounds-checked reader into local arrays and replaces the members only once the whole table has
 * been accepted, so a refused file leaves the earlier contents in place. Lookups go from an index
 * through a position array (-1 for absent) to a record. Room clusters are attached to room
 * records, so rooms have to be loaded before them, and loading rooms again drops the attached
 * names. Pointers handed out earlier do not survive a reload of their table.
 */
#include "vgm/DataTables.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "vgm/DataFiles.h"
#include "vrt/ByteStream.h"
#include "kxplat/QuotedInput.h"

static_assert(std::endian::native == std::endian::little, "records are copied as little-endian images");

namespace vgm {
namespace {

// A table refused: one failure line naming the loader and the reason.
PResult Refuse(const char* where, PResult code, const char* why) {
    // The reason is logged here and the code handed back, so a parser can refuse with a single
    // return statement. LoadFile therefore logs nothing more for these codes.
    PTTYCallback::Printf(PLOG_ERROR, "ZPXDataManager::%s - %s\n", where, why);
    return code;
}

PResult Truncated(const char* where) { return Refuse(where, PE_INSUFFICIENT_DATA, "table ends early"); }

// Bounded reads: every read is checked against what is left before it is
// made, so a short file never reads past its end.
class TableReader {
public:
    TableReader(const uint8_t* data, size_t size) : in_(data, size) {}
    // The size is taken as 64 bits so that a count from the file times a record size reaches this
    // comparison without wrapping to a small number.
    bool Has(uint64_t bytes) const { return bytes <= in_.Remaining(); }
    bool U32(uint32_t& v) { return Has(4) && in_.ReadU32(v); }
    bool I32(int32_t& v) { return Has(4) && in_.ReadI32(v); }
    // Copies raw bytes into the target, which must be a trivially copyable type laid out exactly
    // as in the file. Nothing is read when fewer than n bytes remain.
    bool Bytes(void* out, uint64_t n) { return Has(n) && in_.Read(out, static_cast<size_t>(n)); }

private:
    vrt::ByteStream in_;
};

// Name fields have a fixed size, so a field filled to its last byte would have no NUL and a reader
// treating it as a C string would run on into the next member. The search stays inside the field.
bool Terminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// Index table: n (at most N) positions; the entries past n are absent.
template <size_t N>
PResult ReadPositions(TableReader& in, std::array<int32_t, N>& positions, uint32_t& n, const char* where) {
    if (!in.U32(n)) return Truncated(where);
    // The count comes from the file and the array is fixed, so this test must precede the loop
    // that writes n entries.
    if (n > N) return Refuse(where, PE_CORRUPT_DATA, "index table larger than its capacity");
    // Filling the whole array first gives the entries from n to N - 1 the absent value; the loop
    // then overwrites only the first n.
    positions.fill(-1);
    for (uint32_t i = 0; i < n; ++i)
        if (!in.I32(positions[i])) return Truncated(where);
    return PE_NOERROR;
}

// Accepts -1 as absent and otherwise requires a position below the record count. With 3 records,
// -1, 0, 1 and 2 pass, while 3 and -2 are refused.
template <size_t N>
bool PositionsFit(const std::array<int32_t, N>& positions, size_t count) {
    for (int32_t p : positions)
        if (p != -1 && (p < 0 || static_cast<size_t>(p) >= count)) return false;
    return true;
}

// The common shape: index table, record count, records, then a check of each
// record's cells (a reason, or null when the record is sound).
template <typename R, size_t N, typename Check>
PResult ParseIndexedTable(const uint8_t* data, size_t size, const char* where, std::array<int32_t, N>& positions,
                          std::vector<R>& records, Check check) {
    // The results go into the caller's arrays even when a later step fails, so callers pass locals
    // and discard them on an error.
    TableReader in(data, size);
    uint32_t n = 0;
    if (PResult r = ReadPositions(in, positions, n, where)) return r;
    uint32_t count = 0;
    if (!in.U32(count)) return Truncated(where);
    // Tested before the resize, so a count larger than the file can hold is refused without
    // allocating memory for it.
    if (!in.Has(static_cast<uint64_t>(count) * sizeof(R))) return Truncated(where);
    records.resize(count);
    if (!in.Bytes(records.data(), static_cast<uint64_t>(count) * sizeof(R))) return Truncated(where);
    // The positions stand ahead of the record count in the file, so they can be judged only now.
    if (!PositionsFit(positions, count)) return Refuse(where, PE_CORRUPT_DATA, "position outside the records");
    for (const R& record : records)
        if (const char* why = check(record)) return Refuse(where, PE_CORRUPT_DATA, why);
    return PE_NOERROR;
}

// Takes two steps, index to position and position to record, and gives null when either fails: an
// index outside 0 to N - 1, an absent entry, or a table not loaded yet. The pointer leads into the
// vector's storage.
template <typename R, size_t N>
const R* RecordOf(const std::vector<R>& records, const std::array<int32_t, N>& positions, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= N) return nullptr;
    const int32_t p = positions[static_cast<size_t>(index)];
    return p >= 0 && static_cast<size_t>(p) < records.size() ? &records[static_cast<size_t>(p)] : nullptr;
}

// Looks up by place in the record array, without the index table, which suits a walk over the
// records from 0 until null comes back.
template <typename R>
const R* RecordAt(const std::vector<R>& records, int32_t position) {
    return position >= 0 && static_cast<size_t>(position) < records.size() ? &records[static_cast<size_t>(position)]
                                                                            : nullptr;
}

// Gives -1 both for an index out of range and for one without a record, so callers need a single
// test.
template <size_t N>
int32_t PositionOf(const std::array<int32_t, N>& positions, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < N ? positions[static_cast<size_t>(index)] : -1;
}

// View word × room scale, truncated towards zero; false when it leaves i32.
bool ScaleWord(int32_t& word) {
    // The range is tested on the double because converting a value outside int32_t is undefined.
    // With a scale of 1.5, for example, a word of -3 becomes -4.5 and is stored as -4. The word is
    // unchanged when the result does not fit.
    const double scaled = std::trunc(static_cast<double>(word) * kRoomScale);
    if (scaled < -2147483648.0 || scaled > 2147483647.0) return false;
    word = static_cast<int32_t>(scaled);
    return true;
}

// Adds a log line only for a missing file, since the parsers report their own refusals. The parser
// runs while the file's bytes are held and has to copy what it keeps, because they are released
// straight after it returns.
template <typename Parse>
PResult LoadFile(const char* fileName, const char* where, Parse parse) {
    const PResult result = ParseDataFile(fileName, parse);
    if (result == PE_FILE_MISSING)
        PTTYCallback::Printf(PLOG_ERROR, "ZPXDataManager::%s - %s not found\n", where, kxplat::QuotedName(fileName).c_str());
    return result;
}

// Both ends belong to the range: {80, 82} covers 80, 81 and 82, and a single sprite has equal
// ends.
struct IndexRange {
    int32_t first;
    int32_t last;
};

// Sprites the sprite drawing treats apart: bit value 1 and bit value 2.
constexpr IndexRange kSpriteFlag1[] = {{80, 82}, {86, 86}, {90, 90}, {105, 106}, {1310, 1319}};
// These are sprite indices, not record positions; ApplySpriteFlags translates them through the
// position table.
constexpr IndexRange kSpriteFlag2[] = {
    {74, 74},     {165, 166},   {172, 172},   {183, 184},   {200, 200},   {218, 218},   {268, 268},   {300, 300},
    {391, 391},   {420, 420},   {435, 435},   {448, 448},   {506, 506},   {548, 548},   {557, 558},   {563, 563},
    {656, 656},   {665, 665},   {695, 695},   {732, 732},   {741, 741},   {823, 823},   {850, 850},   {970, 970},
    {979, 980},   {982, 982},   {1121, 1121}, {1139, 1139}, {1176, 1176}, {1214, 1214}, {1216, 1216}, {1236, 1236},
    {1250, 1250}, {1253, 1253}, {1255, 1255}, {1265, 1270}, {1276, 1276}, {1306, 1306}, {1342, 1369}, {1371, 1371},
    {1384, 1384}, {1397, 1398}, {1452, 1452}, {1477, 1482}, {1485, 1485}};

}  // namespace

// The trailing parentheses zero the matrix, so no object has an ancestor until objects are loaded.
// With the -1 fills below, lookups before loading give null or -1 instead of reading an unset
// position.
ZPXDataManager::ZPXDataManager() : ancestry_(new uint8_t[kObjectCapacity * kObjectCapacity]()) {
    fontPositions_.fill(-1);
    soundPositions_.fill(-1);
    spritePositions_.fill(-1);
    objectPositions_.fill(-1);
    roomPositions_.fill(-1);
    roomOrder_.fill(-1);
    backgroundPositions_.fill(-1);
}

ZPXDataManager::~ZPXDataManager() = default;

PResult ZPXDataManager::LoadBackgrounds(const char* fileName) {
    return LoadFile(fileName, "LoadBackgrounds", [this](const uint8_t* d, size_t n) { return ParseBackgrounds(d, n); });
}
PResult ZPXDataManager::LoadRooms(const char* fileName) {
    return LoadFile(fileName, "LoadRooms", [this](const uint8_t* d, size_t n) { return ParseRooms(d, n); });
}
PResult ZPXDataManager::LoadRoomClusters(const char* fileName) {
    return LoadFile(fileName, "LoadRoomClusters",
                    [this](const uint8_t* d, size_t n) { return ParseRoomClusters(d, n); });
}
PResult ZPXDataManager::LoadSprites(const char* fileName) {
    return LoadFile(fileName, "LoadSprites", [this](const uint8_t* d, size_t n) { return ParseSprites(d, n); });
}
PResult ZPXDataManager::LoadObjects(const char* fileName) {
    return LoadFile(fileName, "LoadObjects", [this](const uint8_t* d, size_t n) { return ParseObjects(d, n); });
}
PResult ZPXDataManager::LoadFonts(const char* fileName) {
    return LoadFile(fileName, "LoadFonts", [this](const uint8_t* d, size_t n) { return ParseFonts(d, n); });
}
PResult ZPXDataManager::LoadSounds(const char* fileName) {
    return LoadFile(fileName, "LoadSounds", [this](const uint8_t* d, size_t n) { return ParseSounds(d, n); });
}

// The position array and the records are replaced together, because positions are meaningful only
// for the record array they were checked against.
PResult ZPXDataManager::ParseBackgrounds(const uint8_t* data, size_t size) {
    std::array<int32_t, kBackgroundCapacity> positions;
    std::vector<BackgroundRecord> records;
    if (PResult r = ParseIndexedTable(data, size, "LoadBackgrounds", positions, records, [](const BackgroundRecord& b) {
            return Terminated(b.name, sizeof b.name) ? nullptr : "background name not terminated";
        }))
        return r;
    backgroundPositions_ = positions;
    backgrounds_ = std::move(records);
    return PE_NOERROR;
}

PResult ZPXDataManager::ParseSprites(const uint8_t* data, size_t size) {
    std::array<int32_t, kSpriteCapacity> positions;
    std::vector<SpriteRecord> records;
    if (PResult r = ParseIndexedTable(data, size, "LoadSprites", positions, records, [](const SpriteRecord& s) {
            return Terminated(s.name, sizeof s.name) ? nullptr : "sprite name not terminated";
        }))
        return r;
    spritePositions_ = positions;
    sprites_ = std::move(records);
    // Has to follow the two assignments above, since the flags are set through spritePositions_
    // and sprites_. Every successful parse brings in fresh records, so the bits are applied again
    // each time.
    ApplySpriteFlags();
    return PE_NOERROR;
}

PResult ZPXDataManager::ParseFonts(const uint8_t* data, size_t size) {
    std::array<int32_t, kFontCapacity> positions;
    std::vector<FontRecord> records;
    if (PResult r = ParseIndexedTable(data, size, "LoadFonts", positions, records, [](const FontRecord& f) {
            return Terminated(f.name, sizeof f.name) ? nullptr : "font name not terminated";
        }))
        return r;
    fontPositions_ = positions;
    fonts_ = std::move(records);
    return PE_NOERROR;
}

PResult ZPXDataManager::ParseSounds(const uint8_t* data, size_t size) {
    std::array<int32_t, kSoundCapacity> positions;
    std::vector<SoundRecord> records;
    if (PResult r = ParseIndexedTable(data, size, "LoadSounds", positions, records, [](const SoundRecord& s) {
            return Terminated(s.name, sizeof s.name) ? nullptr : "sound name not terminated";
        }))
        return r;
    soundPositions_ = positions;
    sounds_ = std::move(records);
    return PE_NOERROR;
}

PResult ZPXDataManager::ParseObjects(const uint8_t* data, size_t size) {
    const char* where = "LoadObjects";
    std::array<int32_t, kObjectCapacity> positions;
    std::vector<ObjectRecord> records;
    // The return type is spelled out because the body returns both string literals and nullptr,
    // from which a lambda cannot deduce one type.
    if (PResult r = ParseIndexedTable(data, size, where, positions, records, [](const ObjectRecord& o) -> const char* {
            // These two bounds protect the matrix below: objectIndex selects a row and parentIndex
            // a column, and both are used there without another test.
            if (o.objectIndex < 0 || o.objectIndex >= kObjectCapacity) return "object index out of range";
            if (o.parentIndex >= kObjectCapacity) return "parent index out of range";  // negative: none
            return nullptr;
        }))
        return r;

    // Ancestry: each object's row marks itself and its parents up the chain.
    // A chain longer than the object count must loop.
    std::unique_ptr<uint8_t[]> matrix(new uint8_t[kObjectCapacity * kObjectCapacity]());
    // The walk starts only after all records have passed the check, so each parent reached on the
    // way is below kObjectCapacity. For object 7 with parent 3, whose own parent is 1, row 7 gets
    // marks in columns 7, 3 and 1.
    for (const ObjectRecord& record : records) {
        uint8_t* row = matrix.get() + static_cast<size_t>(record.objectIndex) * kObjectCapacity;
        row[record.objectIndex] = 1;
        int32_t a = record.parentIndex;
        for (int steps = 0; a >= 0; ++steps) {
            // A chain without a loop cannot visit more than kObjectCapacity different parents, so
            // reaching this count proves a repeat. An object that is its own parent ends here too.
            if (steps >= kObjectCapacity) return Refuse(where, PE_CORRUPT_DATA, "parent links form a loop");
            row[a] = 1;
            const int32_t p = positions[static_cast<size_t>(a)];
            // A parent without a record is still marked in the row, but its own parents are
            // unknown and the chain stops there. This is logged as a warning and does not refuse
            // the table.
            if (p < 0) {
                PTTYCallback::Printf(PLOG_WARNING, "ZPXDataManager::LoadObjects - parent %d of object %d has no record\n",
                                     a, record.objectIndex);
                break;
            }
            a = records[static_cast<size_t>(p)].parentIndex;
        }
    }
    // Positions, records and matrix change together after the last possible refusal, so the matrix
    // always matches the loaded objects. The assignment of ancestry_ frees the previous matrix.
    objectPositions_ = positions;
    objects_ = std::move(records);
    ancestry_ = std::move(matrix);
    return PE_NOERROR;
}

PResult ZPXDataManager::ParseRooms(const uint8_t* data, size_t size) {
    const char* where = "LoadRooms";
    TableReader in(data, size);
    std::array<int32_t, kRoomCapacity> positions;
    std::array<int32_t, kRoomOrderCapacity> order;
    uint32_t n = 0, m = 0, count = 0;
    if (PResult r = ReadPositions(in, positions, n, where)) return r;
    // The room order has the same layout as an index table, but its entries are room indices in
    // playing order instead of record positions.
    if (PResult r = ReadPositions(in, order, m, where)) return r;
    // Only the first m entries are tested, as the rest hold -1 from the fill. Within them -1 is
    // refused, so a valid order position always yields a room index. Whether that room has a
    // record is not tested.
    for (uint32_t i = 0; i < m; ++i)
        if (order[i] < 0 || order[i] >= kRoomCapacity) return Refuse(where, PE_CORRUPT_DATA, "room order names no room");
    if (!in.U32(count)) return Truncated(where);
    // Each room takes at least its header and two counts.
    if (!in.Has(static_cast<uint64_t>(count) * (sizeof(RoomHeader) + 8))) return Truncated(where);
    if (!PositionsFit(positions, count)) return Refuse(where, PE_CORRUPT_DATA, "position outside the records");

    std::vector<RoomRecord> rooms(count);
    for (RoomRecord& room : rooms) {
        RoomHeader& h = room.header;
        if (!in.Bytes(&h, sizeof h)) return Truncated(where);
        if (h.roomIndex < 0 || h.roomIndex >= kRoomCapacity)
            return Refuse(where, PE_CORRUPT_DATA, "room index out of range");
        // The count is signed in the header; a negative one would turn into a huge unsigned size
        // in the multiplication below.
        if (h.tileCount < 0) return Refuse(where, PE_CORRUPT_DATA, "negative tile count");
        const uint64_t tileBytes = static_cast<uint64_t>(h.tileCount) * sizeof(TileEntry);
        if (!in.Has(tileBytes)) return Truncated(where);
        room.tiles.resize(static_cast<size_t>(h.tileCount));
        // The result needs no test because Has has just confirmed that these bytes are there.
        in.Bytes(room.tiles.data(), tileBytes);
        // Scales four words of each view in place and leaves its other words as read. This works
        // on the local copy of the header, so a view is scaled once per parse.
        for (RoomView& v : h.views)
            if (!ScaleWord(v.viewX) || !ScaleWord(v.viewWidth) || !ScaleWord(v.portX) || !ScaleWord(v.portWidth))
                return Refuse(where, PE_CORRUPT_DATA, "view too wide to scale");
        uint32_t instanceCount = 0;
        if (!in.U32(instanceCount)) return Truncated(where);
        const uint64_t instanceBytes = static_cast<uint64_t>(instanceCount) * sizeof(InstanceEntry);
        if (!in.Has(instanceBytes)) return Truncated(where);
        room.instances.resize(instanceCount);
        in.Bytes(room.instances.data(), instanceBytes);
        if (!in.U32(room.backgroundSlotCount)) return Truncated(where);
        // The slots go into an array inside the record, so the count must be bounded before it
        // sets the length of the next read.
        if (room.backgroundSlotCount > kBackgroundSlotCapacity)
            return Refuse(where, PE_CORRUPT_DATA, "more than 8 background slots");
        if (!in.Bytes(room.backgroundSlots, room.backgroundSlotCount * sizeof(BackgroundSlot))) return Truncated(where);
    }
    // Replacing rooms_ also discards the cluster names held by the old records, so the clusters
    // have to be loaded again after this.
    roomPositions_ = positions;
    roomOrder_ = order;
    roomOrderCount_ = m;
    rooms_ = std::move(rooms);
    roomScale_ = kRoomScale;
    return PE_NOERROR;
}

PResult ZPXDataManager::ParseRoomClusters(const uint8_t* data, size_t size) {
    const char* where = "LoadRoomClusters";
    TableReader in(data, size);
    uint32_t n = 0;
    if (!in.U32(n)) return Truncated(where);
    // Each entry takes at least 8 bytes, a room index and a name count, so an impossible entry
    // count is refused before the loop.
    if (!in.Has(static_cast<uint64_t>(n) * 8)) return Truncated(where);
    // Holds a room's names until the whole file has been read. The room pointer stays valid
    // meanwhile because nothing here resizes rooms_.
    struct List {
        RoomRecord* room;
        std::vector<std::array<char, kClusterNameSize>> names;
    };
    std::vector<List> lists;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t roomIndex = 0;
        uint32_t k = 0;
        if (!in.I32(roomIndex) || !in.U32(k)) return Truncated(where);
        const uint64_t bytes = static_cast<uint64_t>(k) * kClusterNameSize;
        if (!in.Has(bytes)) return Truncated(where);
        std::vector<std::array<char, kClusterNameSize>> names(k);
        in.Bytes(names.data(), bytes);
        for (const auto& name : names)
            if (!Terminated(name.data(), name.size())) return Refuse(where, PE_CORRUPT_DATA, "cluster name not terminated");
        // The names are read before the room is looked up, so skipping an unknown room leaves the
        // reader at the start of the next entry.
        const int32_t p = PositionOf(roomPositions_, roomIndex);
        if (p < 0 || static_cast<size_t>(p) >= rooms_.size()) {
            PTTYCallback::Printf(PLOG_WARNING, "ZPXDataManager::LoadRoomClusters - room %d has no record\n", roomIndex);
            continue;
        }
        lists.push_back({&rooms_[static_cast<size_t>(p)], std::move(names)});
    }
    // Applied only after the last possible refusal, so a bad file changes no room. A room listed
    // twice ends with its last list, and a room not listed keeps the names it had.
    for (List& list : lists) list.room->clusterNames = std::move(list.names);
    return PE_NOERROR;
}

// Sets the bit with an OR, which keeps the flags already in the record. Sprites in the ranges that
// have no record are passed over.
void ZPXDataManager::ApplySpriteFlags() {
    const auto apply = [this](const IndexRange* ranges, size_t count, uint8_t bit) {
        for (size_t r = 0; r < count; ++r)
            for (int32_t i = ranges[r].first; i <= ranges[r].last; ++i)
                if (const int32_t p = GetSpritePosition(i); p >= 0 && static_cast<size_t>(p) < sprites_.size())
                    sprites_[static_cast<size_t>(p)].flags |= bit;
    };
    apply(kSpriteFlag1, std::size(kSpriteFlag1), 1);
    apply(kSpriteFlag2, std::size(kSpriteFlag2), 2);
}

const ObjectRecord* ZPXDataManager::GetObjectRecord(int32_t i) const { return RecordOf(objects_, objectPositions_, i); }
const SpriteRecord* ZPXDataManager::GetSpriteRecord(int32_t i) const { return RecordOf(sprites_, spritePositions_, i); }
const FontRecord* ZPXDataManager::GetFontRecord(int32_t i) const { return RecordOf(fonts_, fontPositions_, i); }
const SoundRecord* ZPXDataManager::GetSoundRecord(int32_t i) const { return RecordOf(sounds_, soundPositions_, i); }
const RoomRecord* ZPXDataManager::GetRoomRecord(int32_t i) const { return RecordOf(rooms_, roomPositions_, i); }
// The entry is stored as given, without the room scale that ParseRooms applies to the file's
// views. False means the room has no record or the view lies outside 0 to kViewCount - 1, and
// nothing is written.
bool ZPXDataManager::SetRoomView(int32_t roomIndex, int32_t view, const vrt::RoomView& entry) {
    const RoomRecord* record = GetRoomRecord(roomIndex);
    if (record == nullptr || view < 0 || view >= vrt::kViewCount) return false;
    // GetRoomRecord returns a const pointer, so its distance from the start of the vector gives
    // the place of the writable record.
    rooms_[static_cast<size_t>(record - rooms_.data())].header.views[view] = entry;
    return true;
}
const BackgroundRecord* ZPXDataManager::GetBackgroundRecord(int32_t i) const {
    return RecordOf(backgrounds_, backgroundPositions_, i);
}

const ObjectRecord* ZPXDataManager::GetObjectRecordAt(int32_t p) const { return RecordAt(objects_, p); }
const SpriteRecord* ZPXDataManager::GetSpriteRecordAt(int32_t p) const { return RecordAt(sprites_, p); }
const FontRecord* ZPXDataManager::GetFontRecordAt(int32_t p) const { return RecordAt(fonts_, p); }
const SoundRecord* ZPXDataManager::GetSoundRecordAt(int32_t p) const { return RecordAt(sounds_, p); }
const RoomRecord* ZPXDataManager::GetRoomRecordAt(int32_t p) const { return RecordAt(rooms_, p); }
const BackgroundRecord* ZPXDataManager::GetBackgroundRecordAt(int32_t p) const { return RecordAt(backgrounds_, p); }

int32_t ZPXDataManager::GetRoomPosition(int32_t i) const { return PositionOf(roomPositions_, i); }
int32_t ZPXDataManager::GetBackgroundPosition(int32_t i) const { return PositionOf(backgroundPositions_, i); }
int32_t ZPXDataManager::GetSpritePosition(int32_t i) const { return PositionOf(spritePositions_, i); }
int32_t ZPXDataManager::GetObjectPosition(int32_t i) const { return PositionOf(objectPositions_, i); }
int32_t ZPXDataManager::GetFontPosition(int32_t i) const { return PositionOf(fontPositions_, i); }
int32_t ZPXDataManager::GetSoundPosition(int32_t i) const { return PositionOf(soundPositions_, i); }

// Takes a position in the record array, which is unrelated to the room order used by
// GetRoomAtOrderPosition.
int32_t ZPXDataManager::GetRoomIndexAt(int32_t position) const {
    const RoomRecord* room = GetRoomRecordAt(position);
    return room != nullptr ? room->header.roomIndex : -1;
}

// Bounded by the count of entries read from the file, not by the array's capacity. The sign is
// tested first, so the cast cannot change the value.
int32_t ZPXDataManager::GetRoomAtOrderPosition(int32_t position) const {
    return position >= 0 && static_cast<uint32_t>(position) < roomOrderCount_ ? roomOrder_[static_cast<size_t>(position)]
                                                                               : -1;
}

// Searches the used part of the order from the front, so a room listed more than once gives its
// first place, and one not listed gives -1.
int32_t ZPXDataManager::FindRoomOrderPosition(int32_t roomIndex) const {
    for (uint32_t i = 0; i < roomOrderCount_; ++i)
        if (roomOrder_[i] == roomIndex) return static_cast<int32_t>(i);
    return -1;
}

// The unsigned comparison covers both ends at once, as a negative index turns into a very large
// number: -1 becomes 4294967295.
bool ZPXDataManager::IsValidObject(int32_t index) const {
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kObjectCapacity) && GetObjectPosition(index) != -1;
}

bool ZPXDataManager::IsValidSprite(int32_t index) const {
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kSpriteCapacity) && GetSpritePosition(index) != -1;
}

// The object selects the row and the possible ancestor the column, so swapping the arguments asks
// the opposite question. An object counts as its own ancestor only when it has a record, because
// ParseObjects sets that mark.
bool ZPXDataManager::IsAncestorOrSelf(int32_t o, int32_t a) const {
    if (o < 0 || o >= kObjectCapacity || a < 0 || a >= kObjectCapacity) return false;
    return ancestry_[static_cast<size_t>(o) * kObjectCapacity + static_cast<size_t>(a)] != 0;
}

}  // namespace vgm
