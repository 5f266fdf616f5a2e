/*
 * Gives callers numbered handles onto the files of the in-memory store and turns bytes at a file's
 * position into lines, numbers and wide text. Open picks a slot and ties it to a stored file; the
 * readers and writers then work directly on that file. The read/write position belongs to the
 * file, not the handle, so two handles on one file move each other and a new open rewinds both.
 * The table listens to its store for removals, so that no handle keeps pointing at a freed file.
 */
#include "vgm/FileHandleTable.h"

#include <Kavex/Core/PResult.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vgm {

bool FileHandle::WriteBytes(const void* bytes, uint32_t n) {
    if (!IsOpen()) return false;
    if (file_->Write(bytes, n)) return true;
    PTTYCallback::Printf(PLOG_ERROR, "FileHandle %d - write of %u bytes refused: the file cannot grow past %u bytes\n",
                         index_, n, file_->GetCapacity());
    return false;
}

// A closed handle still zeroes the destination, so callers never see stale bytes. With n of 0 the
// destination is not touched.
uint32_t FileHandle::ReadBytes(void* destination, uint32_t n) {
    if (!IsOpen()) {
        if (n != 0) std::memset(destination, 0, n);
        return 0;
    }
    return file_->Read(destination, n);
}

bool FileHandle::WriteInt(int32_t value) {
    // The longest text, "-2147483648", takes 11 characters and a terminator. The terminator is not
    // stored and no separator is added, so 1 and then 2 written in a row read back as 12 unless a
    // newline goes between them.
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%i", value);
    return WriteBytes(text, static_cast<uint32_t>(length));
}

int32_t FileHandle::ReadInt() {
    // ReadLine leaves the newline unread. With "12\n34" the first call gives 12 and the next gives
    // 0 from an empty line, until ReadLineRaw steps over the newline.
    const std::string line = FileHandleTable::ReadLine(this);
    // "%i": optional sign, then decimal, 0x hexadecimal or 0 octal digits.
    const long long value = std::strtoll(line.c_str(), nullptr, 0);
    // The text "3000000000" becomes 2147483647 instead of wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

FileHandleTable::FileHandleTable() {
    for (int i = 0; i < kHandleCount; ++i) handles_[i].index_ = i;
    store_.SetRemovalListener(this);
    // A second table alive at the same time works on its own store and leaves the registered one
    // in place.
    if (MemoryFileStore::GetInstance() == nullptr) MemoryFileStore::SetInstance(&store_);
}

FileHandleTable::~FileHandleTable() {
    for (FileHandle& handle : handles_) Close(&handle);
    // Must happen here: handles_ is declared after store_ and so is destroyed before it. The
    // store's destructor forgets its files one by one and would otherwise call back into handles
    // that are gone.
    store_.SetRemovalListener(nullptr);
    // The store's own destructor frees the files and unregisters it.
}

FileHandle* FileHandleTable::Open(std::string_view name, int32_t mode) {
    const bool forReading = mode == kReadText || mode == kReadBytes;
    const bool forWriting = mode == kWriteText || mode == kWriteBytes;
    if (!forReading && !forWriting) {
        PTTYCallback::Printf(PLOG_WARNING, "FileHandleTable::Open - unknown mode %d\n", mode);
        return nullptr;
    }
    // Tested before the slot search, so that a failed open does not use up a turn.
    if (forReading && !store_.Exists(name)) return nullptr;
    if (forWriting && !store_.Exists(name) && !MemoryFileStore::IsValidName(name)) {
        PTTYCallback::Printf(PLOG_WARNING, "FileHandleTable::Open - refused a file name of %zu bytes\n", name.size());
        return nullptr;
    }

    FileHandle* handle = nullptr;
    // Starts at the slot after the last one given out, so a handle just closed is not reissued
    // until its turn comes. From nextSlot_ 15 the search looks at 15, then 0. When all are open it
    // makes a full round and nextSlot_ ends where it began.
    for (int looked = 0; looked < kHandleCount && handle == nullptr; ++looked) {
        FileHandle& candidate = handles_[nextSlot_];
        nextSlot_ = (nextSlot_ + 1) % kHandleCount;
        if (!candidate.open_) handle = &candidate;
    }
    if (handle == nullptr) {
        PTTYCallback::Printf(PLOG_ERROR, "FileHandleTable::Open - all %d handles are open; \"%.*s\" not opened\n",
                             kHandleCount, static_cast<int>(name.size()), name.data());
        return nullptr;
    }

    // Done once a slot is certain, because OpenForWrite empties an existing file: a full table
    // must not cost the file its contents.
    MemoryFile* file = forReading ? store_.OpenForRead(name) : store_.OpenForWrite(name);
    if (file == nullptr) return nullptr;  // out of memory (logged by the store)
    handle->file_ = file;
    handle->open_ = true;
    // Sizes above INT32_MAX are capped, which keeps -1 as the mark of a closed handle.
    handle->sizeAtOpen_ = static_cast<int32_t>(std::min<uint32_t>(file->GetSize(), INT32_MAX));
    return handle;
}

void FileHandleTable::Close(FileHandle* handle) {
    if (handle == nullptr) return;
    handle->open_ = false;
    handle->file_ = nullptr;
    handle->sizeAtOpen_ = -1;
}

FileHandle* FileHandleTable::GetOpenHandle(int32_t slot) {
    if (slot < 0 || slot >= kHandleCount) return nullptr;
    FileHandle& handle = handles_[slot];
    return handle.IsOpen() ? &handle : nullptr;
}

// The store calls this while the file still exists, so comparing addresses is sound. The loop goes
// on after a match because several handles may be open on one file.
void FileHandleTable::OnFileRemoved(const MemoryFile& file) {
    for (FileHandle& handle : handles_) {
        if (handle.open_ && handle.file_ == &file) {
            PTTYCallback::Printf(PLOG_WARNING, "FileHandleTable - handle %d closed: its file was removed\n",
                                 handle.index_);
            Close(&handle);
        }
    }
}

bool FileHandleTable::WriteString(FileHandle* handle, std::string_view bytes) {
    if (handle == nullptr) return false;
    // A longer text would lose its upper bits in the cast below and be stored cut short.
    if (bytes.size() > UINT32_MAX) return false;
    return handle->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool FileHandleTable::WriteWideString(FileHandle* handle, const vrt::ScriptString& text) {
    if (handle == nullptr) return false;
    if (text.size() > UINT32_MAX / 4) return false;
    std::string bytes(text.size() * 4, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        // Lowest byte first, the order ReadWideLine puts together again: 0x20AC is stored as AC 20
        // 00 00.
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<char>(c >> (8 * b));
    }
    return WriteString(handle, bytes);
}

bool FileHandleTable::WriteNewline(FileHandle* handle) {
    if (handle == nullptr) return false;
    return handle->WriteBytes(&kNewline, 1);
}

std::string FileHandleTable::ReadLineRaw(FileHandle* handle) {
    if (handle == nullptr || !handle->IsOpen()) return {};
    MemoryFile& file = *handle->file_;
    // A line of 1,499 bytes plus its newline comes back in two calls, 1,023 bytes and then 477.
    const uint32_t limit = std::min(file.Remaining(), kMaxLineLength);
    const uint8_t* start = file.GetData() + file.GetPosition();
    const void* newline = limit == 0 ? nullptr : std::memchr(start, kNewline, limit);
    // The + 1 takes the newline along, so repeated calls move on even over empty lines.
    const uint32_t count = newline != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(newline) - start) + 1 : limit;
    std::string line(reinterpret_cast<const char*>(start), count);
    file.Advance(count);
    return line;
}

std::string FileHandleTable::ReadLine(FileHandle* handle) {
    if (handle == nullptr || !handle->IsOpen()) return {};
    MemoryFile& file = *handle->file_;
    const uint32_t remaining = file.Remaining();
    const uint8_t* start = file.GetData() + file.GetPosition();
    const void* newline = remaining == 0 ? nullptr : std::memchr(start, kNewline, remaining);
    const uint32_t count =
        newline != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(newline) - start) : remaining;
    std::string line(reinterpret_cast<const char*>(start), count);
    // Stops on the newline. A second ReadLine from there gives an empty text and does not move, so
    // loops need ReadLineRaw in between.
    file.Advance(count);
    return line;
}

float FileHandleTable::ReadReal(FileHandle* handle) {
    const std::string line = ReadLine(handle);
    return static_cast<float>(std::strtod(line.c_str(), nullptr));
}

vrt::ScriptString FileHandleTable::ReadWideLine(FileHandle* handle) {
    vrt::ScriptString text;
    if (handle == nullptr || !handle->IsOpen()) return text;
    MemoryFile& file = *handle->file_;
    while (file.Remaining() != 0) {
        const uint8_t* at = file.GetData() + file.GetPosition();
        // Looks at the first byte of each character only. A 10 further in, as in 0x0A41 stored as
        // 41 0A 00 00, does not end the line.
        if (*at == kNewline) break;  // the newline byte stays unread
        if (file.Remaining() < 4) {
            // Moves to the end so that IsEof turns true and a loop waiting for it finishes.
            file.Advance(file.Remaining());
            break;
        }
        const uint32_t c = uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
        text.push_back(static_cast<char32_t>(c));
        file.Advance(4);
    }
    return text;
}

bool FileHandleTable::IsEof(FileHandle* handle) {
    if (handle == nullptr || !handle->IsOpen()) return true;
    return handle->file_->Remaining() == 0;
}

}  // namespace vgm
