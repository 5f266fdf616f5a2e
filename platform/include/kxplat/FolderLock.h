#pragma once
// One copy of a program at a time on a folder, as desktop programs hold
// their data folder: an exclusive lock (flock) on a file in the folder,
// held through a descriptor of this process (closed on exec, so no program
// it starts keeps it). The lock goes with the process however it ends; the
// file stays behind, empty, and means nothing by itself (no stale pid file).
#include <string>

namespace kxplat {

class FolderLock {
public:
    enum class State {
        Held,           // this process holds the folder
        HeldByAnother,  // another process holds it
        Unavailable,    // the lock file cannot be made or locked (see the error)
    };

    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Makes `folder` (and its parents) when it is missing, opens or makes the
    // file `fileName` in it (a link there is not followed, and only a regular
    // file is taken; one there already is opened for reading alone when it
    // cannot be written) and locks it without waiting. *error (when given)
    // says why for Unavailable.
    State take(const std::string& folder, const std::string& fileName, std::string* error = nullptr);
    bool held() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
};

}  // namespace kxplat
