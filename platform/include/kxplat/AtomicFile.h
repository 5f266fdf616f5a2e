#pragma once
// Writing a user's file so that it is either the old file or the whole new
// one, never a mix or an empty file: the bytes go to a temporary file in the
// same folder, are flushed to the disk (fsync), and the temporary file is then
// renamed over the old one. A failed write removes the temporary file and
// leaves the old file as it was.
//
// A path that is a symbolic link replaces the file the link points to (the
// link stays), unless LinkAtPath::Replace asks for the link to be replaced. The new file keeps the old file's permission bits (with read
// and write for the owner), else it is created with 0666 less the umask.
//
// The temporary file is ".<name>.<pid>.<n>.tmp" beside the target. One left
// by a process that was killed while writing (its pid no longer runs) is
// removed at the next write of the same target.
#include <cstddef>
#include <string>
#include <string_view>

namespace kxplat {

// What a symbolic link at the path means: the user's file kept elsewhere
// (Follow: the file it leads to is replaced, the link stays), or a name the
// writer must not be led away from (Replace: the link itself is replaced by
// the new file, nothing outside the folder is written; for files a package
// puts into a folder, where a planted link must not redirect the write).
enum class LinkAtPath { Follow, Replace };

// Writes `bytes` to `path` atomically. False on failure, with *error (when
// given) saying what failed, the path and the system's reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         LinkAtPath link = LinkAtPath::Follow);

inline bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string* error = nullptr,
                                LinkAtPath link = LinkAtPath::Follow) {
    return WriteFileAtomically(path, std::string_view(static_cast<const char*>(data), size), error, link);
}

// Whether writes reach the disk before the rename (fsync of the file and the
// folder); on by default. Fuzz targets, which write thousands of throwaway
// files a second, turn it off: the rename stays atomic for other processes.
void SetAtomicWritesDurable(bool durable);

}  // namespace kxplat
