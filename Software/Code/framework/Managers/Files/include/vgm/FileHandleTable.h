// Numbered handles onto the files of the in-memory store: the game's text-file
// built-ins, achievement progress, the leaderboard queue and the game-state
// files read and write through them. The table owns the store (made with the
// table, destroyed with it). The built-ins give a handle's slot number to the
// scripts as the file id and look the slot up again on every call.
//
// Stored text: numbers as "%i" text, lines ended by one byte 10, byte strings
// without terminator; wide strings as 4-byte characters in machine order,
// a wide line ended by the single byte 10.
//
// Every operation takes a null or closed handle as a no-op with a neutral
// answer (nothing written, 0, an empty text, end of file).
//
// Main thread only (and the loading thread before the frames run); no locks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vgm/MemoryFileStore.h"
#include "vrt/Value.h"

namespace vgm {

class FileHandleTable;

class FileHandle {
public:
    int32_t GetIndex() const { return index_; }
    bool IsOpen() const { return open_ && file_ != nullptr; }
    // The file's size when it was opened (-1 while closed).
    int32_t GetSizeAtOpen() const { return sizeAtOpen_; }
    MemoryFile* GetFile() const { return IsOpen() ? file_ : nullptr; }

    // Copies n bytes at the position and advances. False (nothing written,
    // logged) when the file cannot take them (the 2 MiB game-state slot is full).
    bool WriteBytes(const void* bytes, uint32_t n);
    // Copies up to n bytes from the position, never past the file's size, and
    // advances by as many; the rest of the destination is zeroed. Gives the
    // count copied.
    uint32_t ReadBytes(void* destination, uint32_t n);
    // Writes the "%i" text of the value.
    bool WriteInt(int32_t value);
    // The rest of the current line (ReadLine) read as "%i" (decimal, or 0x hex
    // and 0 octal prefixes); 0 when it holds no number; clamped to 32 bits.
    int32_t ReadInt();

private:
    friend class FileHandleTable;
    int32_t index_ = 0;
    int32_t sizeAtOpen_ = -1;
    bool open_ = false;
    MemoryFile* file_ = nullptr;
};

class FileHandleTable : private MemoryFileRemovalListener {
public:
    static constexpr int kHandleCount = 16;
    // The line readers give at most this many bytes or characters per call.
    static constexpr uint32_t kMaxLineLength = 1023;
    static constexpr uint8_t kNewline = 10;

    enum Mode : int32_t {
        kReadText = 0,
        kWriteText = 1,
        kReadBytes = 2,
        kWriteBytes = 3,
    };

    // Numbers and closes the 16 handles and makes the store, which becomes the
    // process's store (MemoryFileStore::GetInstance) unless one is already live.
    FileHandleTable();
    // Closes every handle and destroys the store.
    ~FileHandleTable() override;
    FileHandleTable(const FileHandleTable&) = delete;
    FileHandleTable& operator=(const FileHandleTable&) = delete;

    MemoryFileStore& GetStore() { return store_; }

    // Takes the next closed handle in round-robin order and opens it: modes 0
    // and 2 read an existing file from its start, 1 and 3 create the file or
    // empty it for writing. Null (the slot order untouched) when a file to read
    // is not stored, the mode is not 0..3, the store refuses the name (not 1 to
    // 31 bytes), or all 16 handles are open (logged).
    FileHandle* Open(std::string_view name, int32_t mode);
    // Closes the handle; the file stays in the store. Null is ignored.
    void Close(FileHandle* handle);
    // The handle of that slot when it is open; null otherwise (any number).
    FileHandle* GetOpenHandle(int32_t slot);

    bool Exists(std::string_view name) const { return store_.Exists(name); }
    // Removes the file; handles still open on it are closed first.
    void Delete(std::string_view name) { store_.Remove(name); }

    static bool WriteString(FileHandle* handle, std::string_view bytes);
    static bool WriteWideString(FileHandle* handle, const vrt::ScriptString& text);
    static bool WriteNewline(FileHandle* handle);

    // Bytes from the position up to and including the next byte 10, at most
    // 1,023 and never past the size; the position moves past all of them.
    static std::string ReadLineRaw(FileHandle* handle);
    // Bytes from the position up to the next byte 10 (left unread) or the
    // size, however long the line; the position moves past them.
    static std::string ReadLine(FileHandle* handle);
    // ReadLine read as "%lf"; 0 when it holds no number; single precision.
    static float ReadReal(FileHandle* handle);
    // 4-byte characters from the position until a character starts with the
    // byte 10 (left unread) or the size is reached, however many there are.
    // Bytes too few for a whole character at the end are consumed and dropped.
    static vrt::ScriptString ReadWideLine(FileHandle* handle);
    // True when the position is at (or past) the file's size, or the handle
    // is not open.
    static bool IsEof(FileHandle* handle);

private:
    void OnFileRemoved(const MemoryFile& file) override;

    MemoryFileStore store_;
    int32_t nextSlot_ = 0;
    std::array<FileHandle, kHandleCount> handles_{};
};

}  // namespace vgm
