/*
 * Keeps named files in memory and converts the whole set to and from one byte image. MemoryFile
 * manages a single growing buffer with a position, where writing is Reserve, copy, Advance in that
 * order. MemoryFileStore owns the files in a map sorted by name and gives out raw pointers that
 * stay valid until the name is forgotten. Every removal goes through Forget, which tells the
 * listener before the memory is freed.
 */
#include "vgm/MemoryFileStore.h"

#include <Kavex/Core/PResult.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vrt/ByteStream.h"

namespace vgm {

// The size is the full length from the start, so a reader sees the whole buffer even where nothing
// was written yet.
std::unique_ptr<MemoryFile> MemoryFile::OnExternalStorage(uint8_t* storage, uint32_t length) {
    auto file = std::make_unique<MemoryFile>();
    file->data_ = storage;
    file->size_ = length;
    file->capacity_ = length;
    file->external_ = true;
    return file;
}

MemoryFile::~MemoryFile() {
    if (!external_) std::free(data_);
}

bool MemoryFile::Reserve(uint32_t n) {
    // Summed in 64 bits, since position plus n can pass the 32-bit range.
    const uint64_t needed = uint64_t{position_} + n;
    if (needed <= capacity_) return true;
    if (external_ || needed > UINT32_MAX) return false;
    void* grown = std::realloc(data_, static_cast<size_t>(needed));
    // A failed realloc leaves the old block valid, so data_ is replaced only after this test.
    // After a success, pointers taken earlier from GetData may be stale.
    if (grown == nullptr) return false;
    data_ = static_cast<uint8_t*>(grown);
    capacity_ = static_cast<uint32_t>(needed);
    return true;
}

void MemoryFile::Advance(int64_t n) {
    // The capacity is the upper bound, so Reserve has to come before Advance. With size and
    // position 3 and capacity 10, Advance(4) makes both 7; Advance(-2) after that moves the
    // position to 5 and leaves the size at 7.
    const int64_t moved = std::clamp<int64_t>(int64_t{position_} + n, 0, capacity_);
    position_ = static_cast<uint32_t>(moved);
    size_ = std::max(size_, position_);
}

bool MemoryFile::Write(const void* bytes, uint32_t n) {
    if (n == 0) return true;
    // Writing inside a file overwrites and does not cut it: size 10, position 2 and 3 bytes
    // written give position 5 and size still 10.
    if (!Reserve(n)) return false;
    std::memcpy(data_ + position_, bytes, n);
    Advance(n);
    return true;
}

uint32_t MemoryFile::Read(void* destination, uint32_t n) {
    // With 6 bytes left and 10 asked for, 6 are copied, the last 4 of the destination are zeroed
    // and the answer is 6.
    const uint32_t count = std::min(n, Remaining());
    if (count != 0) std::memcpy(destination, data_ + position_, count);
    if (count < n) std::memset(static_cast<uint8_t*>(destination) + count, 0, n - count);
    Advance(count);
    return count;
}

namespace {
// Not owned: the pointer refers to a store held elsewhere, and that store's destructor resets it.
MemoryFileStore* g_instance = nullptr;

// The game-state slot's storage: a static, zero-filled buffer, so that saving
// the game state never allocates.
uint8_t g_gameStateStorage[MemoryFileStore::kGameStateSize];

bool IsUnsaved(std::string_view name) {
    return name == MemoryFileStore::kGameStateName || name == MemoryFileStore::kSkipName;
}
}  // namespace

MemoryFileStore::MemoryFileStore() = default;

MemoryFileStore::~MemoryFileStore() {
    Clear();
    // A store that was never registered must not unregister the one that is.
    if (g_instance == this) g_instance = nullptr;
}

MemoryFileStore* MemoryFileStore::GetInstance() { return g_instance; }
void MemoryFileStore::SetInstance(MemoryFileStore* store) { g_instance = store; }

bool MemoryFileStore::Exists(std::string_view name) const { return files_.find(name) != files_.end(); }

MemoryFile* MemoryFileStore::OpenForRead(std::string_view name) {
    auto it = files_.find(name);
    if (it == files_.end()) return nullptr;
    it->second->Rewind();
    return it->second.get();
}

MemoryFile* MemoryFileStore::OpenForWrite(std::string_view name) {
    auto it = files_.find(name);
    if (it != files_.end()) {
        // Handles already open on this file see it emptied too, since the MemoryFile object stays
        // the same.
        it->second->Empty();
        return it->second.get();
    }
    if (!IsValidName(name)) {
        PTTYCallback::Printf(PLOG_WARNING, "MemoryFileStore - refused a file name of %zu bytes (1 to %zu allowed)\n",
                             name.size(), kMaxNameLength);
        return nullptr;
    }
    std::unique_ptr<MemoryFile> file;
    if (name == kGameStateName) {
        // The buffer is static and outlives the slot, so after a removal it still holds the bytes
        // of the previous one.
        std::memset(g_gameStateStorage, 0, kGameStateSize);
        file = MemoryFile::OnExternalStorage(g_gameStateStorage, kGameStateSize);
    } else {
        file = std::make_unique<MemoryFile>();
    }
    // Taken before the move below empties the pointer. The file itself stays at its address,
    // whatever the map does later.
    MemoryFile* result = file.get();
    files_.emplace(std::string(name), std::move(file));
    return result;
}

void MemoryFileStore::Forget(FileMap::iterator it) {
    // Comes before the erase, because the listener compares the file's address with the ones it
    // holds.
    if (listener_ != nullptr) listener_->OnFileRemoved(*it->second);
    files_.erase(it);
}

void MemoryFileStore::Remove(std::string_view name) {
    auto it = files_.find(name);
    if (it != files_.end()) Forget(it);
}

// Goes through Forget for each file instead of clearing the map at once, so that the listener
// hears of every one.
void MemoryFileStore::Clear() {
    while (!files_.empty()) Forget(files_.begin());
}

// A store with one file "a" of 3 bytes gives 4 + 1 + 4 + 3 bytes and the 4-byte end marker, 16 in
// all.
bool MemoryFileStore::Serialize(vrt::ByteStream& stream) const {
    stream.BeginBlock();
    for (const auto& [name, file] : files_) {
        if (IsUnsaved(name)) continue;
        stream.WriteU32(static_cast<uint32_t>(name.size()));
        stream.Write(name.data(), name.size());
        stream.WriteU32(file->GetSize());
        stream.Write(file->GetData(), file->GetSize());
    }
    stream.WriteU32(kEndMarker);
    stream.EndBlock();
    return !stream.Failed();
}

bool MemoryFileStore::Deserialize(vrt::ByteStream& stream, std::string* error) {
    // The old contents go before the first byte is examined, so even a damaged image does not
    // bring them back.
    Clear();
    const char* problem = nullptr;
    size_t problemAt = 0;
    uint32_t length = 0;
    // Reads into the shared variable length, which serves in turn as name length, data length and
    // end marker.
    auto readLength = [&](const char* whatIsMissing) {
        if (stream.Remaining() < 4) {
            problem = whatIsMissing;
            problemAt = stream.GetPosition();
            return false;
        }
        return stream.ReadU32(length);
    };

    // Zero is accepted here as an empty store; inside the loop a zero length counts as damage.
    if (readLength("the image ends before its end marker") && length != 0) {
        while (length != kEndMarker) {
            // The name length has been read already, so the record began 4 bytes back.
            const size_t recordAt = stream.GetPosition() - 4;
            if (length == 0 || length > kMaxNameLength) {
                problem = length == 0 ? "a file name is empty" : "a file name is longer than 31 bytes";
                problemAt = recordAt;
                break;
            }
            if (stream.Remaining() < length) {
                problem = "a file record is cut short";
                problemAt = recordAt;
                break;
            }
            std::string name(length, '\0');
            stream.Read(name.data(), length);
            if (!readLength("a file record is cut short")) {
                // Replaces the position noted by readLength, so that the report names the start of
                // the record.
                problemAt = recordAt;
                break;
            }
            const uint32_t dataLength = length;
            // Checked before Reserve, so a huge length in a short image is refused without asking
            // for the memory.
            if (stream.Remaining() < dataLength) {
                problem = "a file record is cut short";
                problemAt = recordAt;
                break;
            }
            // Exactly the record's length, read in place.
            auto file = std::make_unique<MemoryFile>();
            if (!file->Reserve(dataLength)) {
                problem = "no memory for a file";
                problemAt = recordAt;
                break;
            }
            if (dataLength != 0) {
                stream.Read(file->GetData(), dataLength);
                // Advance sets the size to the record's length and Rewind then puts the position
                // back to 0. An empty record skips this and keeps size 0.
                file->Advance(dataLength);
                file->Rewind();
            }
            // The game-state slot lasts only for the run and lives on its own
            // storage: an image never brings one back.
            if (name != kGameStateName) {
                // When a name occurs twice the later record wins; emplace alone would keep the
                // earlier one. A record of the game-state slot has been read in full by now, so
                // the stream stands at the next record though nothing is kept.
                auto it = files_.find(name);
                if (it != files_.end()) Forget(it);
                files_.emplace(std::move(name), std::move(file));
            }
            if (!readLength("the image ends before its end marker")) break;
        }
    }
    if (problem == nullptr) return true;
    PTTYCallback::Printf(PLOG_ERROR, "MemoryFileStore::Deserialize - damaged image: %s (record at byte %zu); kept %zu files\n",
                         problem, problemAt, files_.size());
    if (error != nullptr) *error = problem;
    return false;
}

}  // namespace vgm
