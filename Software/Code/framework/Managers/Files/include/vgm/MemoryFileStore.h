// The in-memory file store: every file the running game writes or reads back
// (its text files, settings, achievement progress, the leaderboard queue, the
// saved game state) lives here, keyed by name. Only the save image reaches the
// disk, as one serialised image of the whole store (Serialize/Deserialize).
//
// Image format, little-endian, records in the store's name order:
//   u32 name length L (1..31), L name bytes, u32 data length D, D data bytes,
//   ... then u32 0xDEADBEEF in the place of a name length.
// A first name length of 0 also means an empty store. "tempsave.sav" (the
// game-state slot) and "skip" never enter the image.
//
// Main thread only (and the loading thread before the frames run); no locks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vrt {
class ByteStream;
}

namespace vgm {

// One stored file: its bytes, size, read/write position and capacity. Data
// grow to exactly what is written (no doubling). A file may sit on storage it
// does not own (the game-state slot): such a file never grows past it.
class MemoryFile {
public:
    MemoryFile() = default;
    // A file over storage it does not own (size, capacity = length, position 0).
    static std::unique_ptr<MemoryFile> OnExternalStorage(uint8_t* storage, uint32_t length);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Makes the capacity at least position + n (exactly that when it grows).
    // False when it cannot: the file sits on storage of fixed size, the size
    // would pass 4 GiB, or memory ran out; the file is then unchanged.
    bool Reserve(uint32_t n);
    // position += n (n may be negative); size = max(size, position). The
    // position stays within 0..capacity.
    void Advance(int64_t n);

    uint8_t* GetData() { return data_; }
    const uint8_t* GetData() const { return data_; }
    uint32_t GetSize() const { return size_; }
    uint32_t GetPosition() const { return position_; }
    uint32_t GetCapacity() const { return capacity_; }
    // Bytes from the position to the end (0 when the position is past it).
    uint32_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }
    bool OnFixedStorage() const { return external_; }

    void Rewind() { position_ = 0; }
    // Size and position 0; the memory stays for reuse.
    void Empty() { size_ = 0; position_ = 0; }

    // Reserve, copy at the position, advance. False (nothing written) when
    // the room cannot be made.
    bool Write(const void* bytes, uint32_t n);
    // Copies up to n bytes from the position (never past the size) and
    // advances by what was copied; the rest of the destination is zeroed.
    // Gives the count copied.
    uint32_t Read(void* destination, uint32_t n);

private:
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    uint32_t capacity_ = 0;
    bool external_ = false;
};

// Told when a file leaves the store (removed, cleared, replaced), before its
// memory goes; the file-handle table closes the handles that point at it.
class MemoryFileRemovalListener {
public:
    virtual ~MemoryFileRemovalListener() = default;
    virtual void OnFileRemoved(const MemoryFile& file) = 0;
};

class MemoryFileStore {
public:
    // The game-state slot: a file on a static 2 MiB buffer (the process's
    // one store holds it) that saving never grows.
    static constexpr const char* kGameStateName = "tempsave.sav";
    static constexpr uint32_t kGameStateSize = 0x200000;
    // Stored in memory but never written to the image.
    static constexpr const char* kSkipName = "skip";
    static constexpr uint32_t kEndMarker = 0xDEADBEEF;
    // Names of stored files are 1 to 31 bytes (the image's readers hold no more).
    static constexpr size_t kMaxNameLength = 31;

    MemoryFileStore();
    ~MemoryFileStore();
    MemoryFileStore(const MemoryFileStore&) = delete;
    MemoryFileStore& operator=(const MemoryFileStore&) = delete;

    // The process's store: the one of the live file-handle table (null
    // before it is made and after it is gone).
    static MemoryFileStore* GetInstance();
    static void SetInstance(MemoryFileStore* store);

    static bool IsValidName(std::string_view name) { return !name.empty() && name.size() <= kMaxNameLength; }

    bool Exists(std::string_view name) const;
    // The stored file with its position at 0; null when the name is not stored.
    MemoryFile* OpenForRead(std::string_view name);
    // An existing file is emptied (its memory stays); a new name gets an empty
    // file, except the game-state slot, which is made on the static 2 MiB
    // buffer, zero-filled, with size and capacity 2 MiB. Null (logged) for a
    // name outside 1..31 bytes.
    MemoryFile* OpenForWrite(std::string_view name);
    // Frees the file and forgets the name; an absent name is ignored.
    void Remove(std::string_view name);
    void Clear();

    size_t Count() const { return files_.size(); }
    // Visits the files in name order.
    template <typename F>
    void ForEach(F&& visit) const {
        for (const auto& [name, file] : files_) visit(name, *file);
    }

    // Writes every file except the game-state slot and "skip", then the end
    // marker. False when the stream refused a write (its limit was reached).
    bool Serialize(vrt::ByteStream& stream) const;
    // Clears the store, then reads records until the end marker (or a first
    // length of 0). A record of the game-state slot is passed over. A damaged image (a name length outside 1..31, a record or
    // marker cut short) stops the reading: the whole records read before it
    // stay, the reason is logged and given in *error, and the answer is false.
    bool Deserialize(vrt::ByteStream& stream, std::string* error = nullptr);

    void SetRemovalListener(MemoryFileRemovalListener* listener) { listener_ = listener; }

private:
    using FileMap = std::map<std::string, std::unique_ptr<MemoryFile>, std::less<>>;
    void Forget(FileMap::iterator it);

    FileMap files_;
    MemoryFileRemovalListener* listener_ = nullptr;
};

}  // namespace vgm
