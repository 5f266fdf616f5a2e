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
#include <vector>

namespace kxplat {

namespace detail {
struct PendingOutput;
}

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

// Makes the folder `path` and each folder above it that is missing. False,
// with *error (when given) "cannot make the folder F: REASON" naming the
// folder that could not be made and the system's reason (a folder the user
// may not write: "Permission denied"; a file in the way: "Not a directory"),
// when the folder is not there afterwards. The folders made are appended to
// *made (when given), outermost first.
bool MakeFolders(const std::string& path, std::string* error = nullptr, std::vector<std::string>* made = nullptr);

// Several files replaced together: a run that fails leaves every one of them
// as it was. Add writes each file to its temporary beside it (as
// WriteFileAtomically does: the same checks, permissions and messages);
// Commit renames them over their files, in the order added. A set destroyed
// before Commit (an Add failed, or the caller gave up) removes its
// temporaries and the folders its MakeFolders made (when they are empty).
// The renames themselves do not fail short of the folder being changed
// under the writer; should one fail, the files renamed before it are new and
// the rest stay old.
class AtomicFileSet {
public:
    explicit AtomicFileSet(LinkAtPath link = LinkAtPath::Follow) : link_(link) {}
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;

    // MakeFolders above, the folders made removed again if the set is not
    // committed.
    bool MakeFolders(const std::string& path, std::string* error = nullptr);
    // Writes `bytes` to a temporary file for `path` (a path added again
    // replaces its earlier bytes). False, the set unchanged, with *error.
    bool Add(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    bool Add(const std::string& path, const void* data, size_t size, std::string* error = nullptr) {
        return Add(path, std::string_view(static_cast<const char*>(data), size), error);
    }
    // Add, the file's folder made first (MakeFolders).
    bool AddMakingFolders(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    bool AddMakingFolders(const std::string& path, const void* data, size_t size, std::string* error = nullptr) {
        return AddMakingFolders(path, std::string_view(static_cast<const char*>(data), size), error);
    }
    // Renames the temporaries over their files. False with *error when one
    // cannot be renamed (the others' temporaries are removed).
    bool Commit(std::string* error = nullptr);

private:
    struct Staged {
        std::string target;
        std::string temporary;
        detail::PendingOutput* pending;
    };
    void abandon();
    void forgetFolders();

    LinkAtPath link_;
    std::vector<Staged> staged_;
    std::vector<std::string> folders_;
    std::vector<detail::PendingOutput*> folderEntries_;
};

// The outputs of every set not yet committed nor given up (its temporaries,
// and the folders it made, when empty) removed at once: what a process ending
// on a signal leaves behind otherwise. Safe to call from a signal handler.
void RemovePendingOutputs() noexcept;

// Makes SIGINT, SIGTERM and SIGHUP remove the pending outputs and then end
// the process by the same signal, as its default action does (a signal the
// process was started ignoring stays ignored), and ignores SIGXFSZ, so that a
// write past the file size limit fails with EFBIG ("File too large") and is
// reported as any failed write. For programs that write the user's files and
// keep no handlers of their own for these signals (the tools).
void RemovePendingOutputsOnSignals();

// A folder of the process's own scratch files, made afresh under $TMPDIR (or
// /tmp) as PREFIX.XXXXXX and removed with all it holds when the object goes,
// or when the process ends on a signal (RemovePendingOutputs). path() is
// empty when it could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    detail::PendingOutput* entry_ = nullptr;
};

// Whether writes reach the disk before the rename (fsync of the file and the
// folder); on by default. Fuzz targets, which write thousands of throwaway
// files a second, turn it off: the rename stays atomic for other processes.
void SetAtomicWritesDurable(bool durable);

}  // namespace kxplat
