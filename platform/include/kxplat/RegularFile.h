#pragma once
// Reading a whole file that came from the user or a game: only a regular
// file is read, and only up to a size bound. The open does not block, so a
// FIFO (or a device) under the name cannot hang the reader, and a name that
// leads to an endless source ("/dev/zero") is refused instead of read until
// memory runs out.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kxplat {

// The default bound of ReadRegularFile: far above any settings file or saved
// game, far below what would exhaust memory.
constexpr size_t kMaxRegularFileBytes = size_t{256} << 20;

// Replaces `bytes` with the contents of the regular file at `path`. False,
// `bytes` unchanged and *error (when given) saying why, when the file cannot
// be opened or read, is not a regular file, or holds more than `maxBytes`.
bool ReadRegularFile(const std::string& path, std::string& bytes, size_t maxBytes = kMaxRegularFileBytes,
                     std::string* error = nullptr);

// The same checks, but a longer file is not refused: only its first
// `maxBytes` are read (a file of a fixed size, whose tail is not read).
bool ReadRegularFileStart(const std::string& path, std::string& bytes, size_t maxBytes,
                          std::string* error = nullptr);

// ReadRegularFile, but a symbolic link at `path` is not followed: it is
// refused ("a link: not followed"), whatever it leads to.
bool ReadRegularFileNoFollow(const std::string& path, std::string& bytes, size_t maxBytes = kMaxRegularFileBytes,
                             std::string* error = nullptr);

// True when `path` names a regular file, checked without waiting (the open
// does not block on a FIFO, nor reads a device); else false and *error (when
// given) saying why, as the reads above say it. For a reader that opens the
// file itself afterwards (an archive read piece by piece). A file over
// `maxBytes`, when given, is refused too ("larger than N bytes").
bool IsRegularFile(const std::string& path, std::string* error = nullptr, size_t maxBytes = SIZE_MAX);

// The reason alone of an *error the calls above gave for `path` ("not a
// regular file", "No such file or directory"), for a message that names the
// file its own way.
std::string UnreadableReason(const std::string& path, const std::string& error);

}  // namespace kxplat
