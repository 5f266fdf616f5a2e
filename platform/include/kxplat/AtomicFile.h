#pragma once
// Writing a user's file so that it is either the old file or the whole new
// one, never a mix or an empty file: the bytes go to a temporary file in the
// same folder, are flushed to the disk (fsync), and the temporary file is then
// renamed over the old one. A failed write removes the temporary file and
// leaves the old file as it was.
//
// A path that is a symbolic link replaces the file the link points to (the
// link stays). The new file keeps the old file's permission bits (with read
// and write for the owner), else it is created with 0666 less the umask.
//
// The temporary file is ".<name>.<pid>.<n>.tmp" beside the target. One left
// by a process that was killed while writing (its pid no longer runs) is
// removed at the next write of the same target.
#include <cstddef>
#include <string>
#include <string_view>

namespace kxplat {

// Writes `bytes` to `path` atomically. False on failure, with *error (when
// given) saying what failed, the path and the system's reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

inline bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error = nullptr) {
    return WriteFileAtomically(path, std::string_view(static_cast<const char*>(data), size), error);
}

// Whether writes reach the disk before the rename (fsync of the file and the
// folder); on by default. Fuzz targets, which write thousands of throwaway
// files a second, turn it off: the rename stays atomic for other processes.
void SetAtomicWritesDurable(bool durable);

}  // namespace kxplat
