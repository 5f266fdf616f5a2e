// The save image and the save-data manager. All of the game's persistent
// state is one file of the user's game folder, "SaveData.sav", 262,144 bytes:
//
//   0        image flag: 1 when the file holds a store image, 0 when fresh
//   1        the store image (MemoryFileStore::Serialize), at most 229,376
//            bytes, ended by its marker; bytes of earlier images stay after it
//   229,377  zero up to the end
//
// A save: SaveImage::Serialize (any thread) copies the store into the image
// and the image into the manager's save buffer and raises the write request;
// the next SaveDataManager::Update (main thread) hands a copy of the buffer to
// the save thread, which writes it. Two requests before one Update give one
// write; a request during a write is written after it, with the newer bytes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vgm/SaveThread.h"

namespace vgm {

class MemoryFileStore;
class SaveDataManager;
class SavingIcon;

inline constexpr const char* kSaveFileName = "SaveData.sav";
// Where a save file that could not be read back is kept. Older copies set
// aside keep their bytes as "SaveData.sav.bad.1", ".2" ... (the first free
// number): a kept copy is never overwritten.
inline constexpr const char* kDamagedSaveFileName = "SaveData.sav.bad";
inline constexpr size_t kSaveFileSize = 0x40000;   // 262,144
inline constexpr size_t kSaveImageSize = 0x38000;  // 229,376: room for the store image

class SaveImage {
public:
    // Constructed empty: the end marker at the start of the image bytes.
    explicit SaveImage(SaveDataManager& manager);

    // Serialises the process's store into the image and the image (flag
    // included) into the manager's save buffer, and requests a write. A
    // store too big for the image is not serialised (logged; false), and
    // nothing changes.
    bool Serialize();
    // Sets the image flag to 1, then Serialize.
    bool MarkAndSerialize();
    // Reads the store back from the save buffer. The image is read into a
    // scratch store first; the process's store is replaced only when the
    // whole image reads. False (store untouched, reason in *error) when it
    // is damaged.
    bool Deserialize(std::string* error = nullptr);
    // Serialize when the game had loaded (the application's exit).
    void SaveOnExit();

    uint8_t GetFlag() const {
        std::lock_guard<std::mutex> hold(lock_);
        return flag_;
    }
    // Flag 0 and an empty image (the end marker first).
    void Reset();
    const uint8_t* GetImageBytes() const { return image_.data(); }

private:
    SaveDataManager& manager_;
    // Saves may be asked for on the loading thread and the main thread.
    mutable std::mutex lock_;
    uint8_t flag_ = 0;
    std::vector<uint8_t> image_;
};

class SaveDataManager {
public:
    // `store`: the store to save; null takes the process's store
    // (MemoryFileStore::GetInstance) at each use.
    explicit SaveDataManager(MemoryFileStore* store = nullptr);
    // Starts the pending write and waits until it is written.
    ~SaveDataManager();
    SaveDataManager(const SaveDataManager&) = delete;
    SaveDataManager& operator=(const SaveDataManager&) = delete;

    SaveImage& GetImage() { return image_; }
    MemoryFileStore* GetStore() const;

    // Loading thread, first loading step: reads "SaveData.sav" into the
    // store, creates or resets it when missing, empty or damaged (a damaged
    // file is kept as "SaveData.sav.bad", and the whole files before the
    // damage are carried into the new save), migrates older files once, and
    // writes the store back.
    void Load();
    // Main thread, each frame: takes over the result of the write that ended
    // (a failure is reported, see below), then hands a requested write to an
    // idle save thread.
    void Update();
    // Render pass: the saving icon while a write is pending or running.
    void DrawSavingIcon();

    bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
    bool IsWriteRequested() const { return writeRequested_.load(std::memory_order_acquire); }
    bool IsCreating() const { return creating_.load(std::memory_order_acquire); }
    int32_t GetLastResult() const { return lastResult_.load(std::memory_order_acquire); }
    int32_t GetSaveFileState() const { return saveFileState_; }
    SaveThread& GetThread() { return thread_; }

    // User-folder files. FileExists: whether the file opens for reading (the
    // open does not wait, so a FIFO under the name answers at once).
    bool FileExists(const char* name) const;
    // Reads at most `capacity` bytes of the file; prints "Successfully
    // opened %s" or "Unable to open %s" with the path; true when it opened.
    bool ReadFile(const char* name, void* buffer, size_t capacity) const;
    void DeleteFile(const char* name) const;
    std::string UserFilePath(const char* name) const;

    // Writes a zero-filled "SaveData.sav" and waits until it is written.
    void CreateSaveFile();
    void RecreateSaveFile();
    // Zeroes the buffer, empties the image, migrates older files, serialises.
    void ResetAndMigrate();
    // What a platform save service's outcome leads to (none reports here):
    // 2 marks and serialises the image, clears the service's busy mark and
    // shows notice 1733; 1 clears the mark; 0 and -1 show notice 1731; any
    // other result clears the mark and logs "Unknown result (0x%x)".
    void HandleServiceResult(int32_t result);
    // The save service's further notice: text 1732.
    void ShowServiceNotice();
    // A save that could not be written: once per run of failing saves (until
    // a write succeeds again) the reason is logged and said on standard
    // error, and, with `notice`, text 1731 is shown.
    void ReportSaveFailure(const std::string& reason, bool notice);
    // True while the last save failed.
    bool IsFailing() const { return failing_.load(std::memory_order_acquire); }

    // Copies the save buffer (under its lock), clears the write request and
    // answers true when a write was requested; what Update hands to the thread.
    bool TakeWriteRequest(std::vector<uint8_t>& copy);
    // Copies `bytes` (flag and image) to the start of the save buffer and
    // raises the write request (SaveImage::Serialize).
    void StoreImage(const uint8_t* bytes, size_t length);
    // A copy of the save buffer (tests and tools).
    std::vector<uint8_t> CopySaveBuffer() const;

private:
    // Renames "SaveData.sav" to "SaveData.sav.bad" (an older copy there
    // first to the next free "SaveData.sav.bad.N"), logging why.
    void SetSaveFileAside(const std::string& why) const;
    // The result of the write the main thread started, once the thread is idle.
    void takeWriteOutcome(bool notice);
    void drawIcon();

    MemoryFileStore* store_;
    SaveImage image_;
    mutable std::mutex bufferLock_;
    std::vector<uint8_t> buffer_;
    std::atomic<bool> writeRequested_{false};
    std::atomic<int32_t> lastResult_{-1};
    std::atomic<bool> creating_{false};
    std::atomic<bool> loaded_{false};
    std::atomic<bool> failing_{false};
    bool writeStarted_ = false;  // main thread
    int32_t saveFileState_ = -1;
    std::unique_ptr<SavingIcon> icon_;
    SaveThread thread_;
};

// Clears the store and reads each older loose save file of the user's folder
// into a store file of the same name ("saves.dat" also brings an empty
// "importedsave.dat"). A file that would not fit the image is skipped (logged).
void MigrateOldSaveFiles(const SaveDataManager& manager, MemoryFileStore& store);

// Bytes the store's image takes (records and end marker).
size_t StoreImageSize(const MemoryFileStore& store);

}  // namespace vgm
