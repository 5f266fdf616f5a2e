/*
 * Keeps the game's in-memory files on disk as one image: a flag byte, the serialized store and an
 * end marker. SaveImage builds the image and hands it to SaveDataManager's buffer, which raises a
 * write request; Update passes a copy to the save thread and collects the outcome on a later call.
 * Load goes the other way, from file to buffer to store, and starts a new save with the old loose
 * files when the flag is 0 or the image is damaged. Where both locks are held, the image's lock is
 * taken before the buffer's.
 */
#include "vgm/SaveData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>

#include "Kavex/Core/PResult.h"
#include "vgm/ManagerHost.h"
#include "vgm/MemoryFileStore.h"
#include "vgm/MessageDialog.h"
#include "kxplat/RegularFile.h"
#include "vrt/ByteStream.h"
#include "kxplat/QuotedInput.h"

namespace vgm {

namespace {

// The flag byte sits in front of the image, so stream data starts at offset 1. The save buffer
// must hold at least this many bytes, as Deserialize copies exactly that much out of it.
constexpr size_t kImageWithFlag = kSaveImageSize + 1;

// Older versions kept these as loose files of the user's folder.
constexpr const char* kOldSaveFiles[] = {"xbox",       "achievements.dat", "saves.dat", "exposed.lvl",
                                         "volume.dat", "keyboard.dat",     "stats.sav", "skip"};
// Stored empty beside a migrated saves.dat; it carries no data of its own.
constexpr const char* kImportedSaveName = "importedsave.dat";

// Localised notices of the save service.
constexpr int kTextSaveFileCreated = 1729;
constexpr int kTextSaveFailed = 1731;
constexpr int kTextServiceNotice = 1732;
// Shown after a save service's result 2, once the whole image was marked
// and written again.
constexpr int kTextServiceResultTwo = 1733;

// These two names live in the store but take no room in the image. The rule has to agree with what
// the store's own Serialize writes, or the size check there is wrong.
bool CountsInImage(const std::string& name) {
    return name != MemoryFileStore::kGameStateName && name != MemoryFileStore::kSkipName;
}

// A counted file costs 8 bytes plus its name and its data: a 9-letter name with 100 bytes of data
// takes 8 + 9 + 100 = 117.
size_t RecordSize(const std::string& name, size_t dataSize) {
    return CountsInImage(name) ? 8 + name.size() + dataSize : 0;
}

}  // namespace

// An empty store still needs the 4 bytes of the marker; with one 117-byte record the total is 121.
size_t StoreImageSize(const MemoryFileStore& store) {
    size_t total = 4;  // end marker
    store.ForEach([&](const std::string& name, const MemoryFile& file) { total += RecordSize(name, file.GetSize()); });
    return total;
}

// --- SaveImage ----------------------------------------------------------------

SaveImage::SaveImage(SaveDataManager& manager) : manager_(manager), image_(kImageWithFlag, 0) { Reset(); }

// Puts the end marker right after the flag, so the image reads as an empty store. Later bytes are
// left alone, since reading stops at the marker.
void SaveImage::Reset() {
    std::lock_guard<std::mutex> hold(lock_);
    flag_ = 0;
    image_[0] = 0;
    const uint32_t marker = MemoryFileStore::kEndMarker;
    std::memcpy(image_.data() + 1, &marker, sizeof marker);
}

// Every failure returns before image_ is touched, so the image and the pending buffer keep their
// last good content. Success only queues the write; the disk is reached through Update.
bool SaveImage::Serialize() {
    MemoryFileStore* store = manager_.GetStore();
    if (store == nullptr) {
        PTTYCallback::Printf(PLOG_ERROR, "SaveImage::Serialize - there is no file store\n");
        return false;
    }
    const size_t needed = StoreImageSize(*store);
    if (needed > kSaveImageSize) {
        PTTYCallback::Printf(PLOG_ERROR, "SaveImage::Serialize - the files take %zu bytes, the image holds %zu: not saved\n",
                             needed, kSaveImageSize);
        return false;
    }
    std::lock_guard<std::mutex> hold(lock_);
    vrt::ByteBuffer scratch;
    // A second guard behind the size computed above: the store may have grown since then, and the
    // limit makes its Serialize fail instead of overrunning image_.
    scratch.SetLimit(kSaveImageSize);
    scratch.Bytes().reserve(needed);
    vrt::ByteStream stream(scratch);
    if (!store->Serialize(stream)) {
        PTTYCallback::Printf(PLOG_ERROR, "SaveImage::Serialize - the files do not fit the image: not saved\n");
        return false;
    }
    // Bytes of earlier images after the marker stay as they are.
    image_[0] = flag_;
    std::memcpy(image_.data() + 1, scratch.Data(), scratch.Size());
    // Still under lock_, so two threads serializing at once cannot hand over their images in the
    // wrong order.
    manager_.StoreImage(image_.data(), image_.size());
    return true;
}

bool SaveImage::MarkAndSerialize() {
    {
        // The lock must be released before Serialize, which takes the same non-recursive mutex.
        // The flag stays 1 for later plain Serialize calls, until Reset or Deserialize changes it.
        std::lock_guard<std::mutex> hold(lock_);
        flag_ = 1;
    }
    return Serialize();
}

bool SaveImage::Deserialize(std::string* error) {
    // Copied before lock_ is taken, so the buffer's lock is never requested by a thread that holds
    // it while waiting for the image's lock.
    const std::vector<uint8_t> saved = manager_.CopySaveBuffer();
    std::lock_guard<std::mutex> hold(lock_);
    std::memcpy(image_.data(), saved.data(), kImageWithFlag);
    // The flag is taken over even when the reading below fails; Load calls Reset after such a
    // failure to clear it.
    flag_ = image_[0];
    MemoryFileStore* store = manager_.GetStore();
    if (store == nullptr) {
        if (error != nullptr) *error = "there is no file store";
        return false;
    }
    // A damaged image must not leave a half-read store behind: read it
    // whole into a scratch store first.
    {
        MemoryFileStore scratch;
        vrt::ByteStream check(image_.data() + 1, kSaveImageSize);
        // On damage the real store keeps its content and the caller gets the reason in `error`.
        if (!scratch.Deserialize(check, error)) return false;
    }
    vrt::ByteStream stream(image_.data() + 1, kSaveImageSize);
    return store->Deserialize(stream, error);
}

void SaveImage::SaveOnExit() {
    if (GetManagerHost().HasGameLoaded()) Serialize();
}

// --- SaveDataManager ----------------------------------------------------------

SaveDataManager::SaveDataManager(MemoryFileStore* store) : store_(store), image_(*this), buffer_(kSaveFileSize, 0) {}

SaveDataManager::~SaveDataManager() {
    // A request still pending at exit would be lost, so Update is driven from here until the
    // thread has accepted it. The pause applies only when another write is in the way.
    while (IsWriteRequested()) {
        Update();
        if (IsWriteRequested()) PThread::Sleep(20);
    }
    thread_.WaitUntilIdle();
    // The exit's save: no notice can be shown any more, standard error still says it.
    takeWriteOutcome(false);
}

// Looked up on each call, so without a store of its own the manager follows the global one, which
// may be null.
MemoryFileStore* SaveDataManager::GetStore() const { return store_ != nullptr ? store_ : MemoryFileStore::GetInstance(); }

std::string SaveDataManager::UserFilePath(const char* name) const {
    return GetManagerHost().GetGameFolder() + "/" + name;
}

// Images stored between two updates replace each other, and only the newest is written. Input
// longer than the buffer is cut; after shorter input the old tail stays.
void SaveDataManager::StoreImage(const uint8_t* bytes, size_t length) {
    std::lock_guard<std::mutex> lock(bufferLock_);
    std::memcpy(buffer_.data(), bytes, length < buffer_.size() ? length : buffer_.size());
    writeRequested_.store(true, std::memory_order_release);
}

std::vector<uint8_t> SaveDataManager::CopySaveBuffer() const {
    std::lock_guard<std::mutex> lock(bufferLock_);
    return buffer_;
}

// The request is cleared under the lock that StoreImage holds while filling the buffer. An image
// stored after this copy therefore raises a new request and cannot be missed.
bool SaveDataManager::TakeWriteRequest(std::vector<uint8_t>& copy) {
    std::lock_guard<std::mutex> lock(bufferLock_);
    if (!writeRequested_.exchange(false, std::memory_order_acq_rel)) return false;
    copy.assign(buffer_.begin(), buffer_.end());
    return true;
}

void SaveDataManager::Update() {
    if (!thread_.IsBusy()) {
        // Before a new write resets the thread's result.
        takeWriteOutcome(true);
        std::vector<uint8_t> copy;
        if (IsWriteRequested() && TakeWriteRequest(copy)) {
            lastResult_.store(-1, std::memory_order_release);
            // The moved copy is given up even if the thread refuses it. Raising the request again
            // is enough, because buffer_ still holds the bytes.
            if (thread_.StartWrite(kSaveFileName, std::move(copy))) {
                writeStarted_ = true;
            } else {
                // Another thread started a write meanwhile: ask again next frame.
                writeRequested_.store(true, std::memory_order_release);
            }
        }
    }
    // Reads -1 both while a write runs and after one that succeeded; 2 means the write failed.
    lastResult_.store(thread_.GetResult(), std::memory_order_release);
    // The platform's per-frame save hook does nothing here.
}

void SaveDataManager::DrawSavingIcon() {
    // Shown from the moment a save is requested, not just while the disk is busy; a host without
    // an icon leaves icon_ null.
    if (icon_ != nullptr && (thread_.IsBusy() || IsWriteRequested())) icon_->Draw();
}

// True means the name can be opened for reading, so a folder or a FIFO passes too.
// RecreateSaveFile checks the file type separately for that reason.
bool SaveDataManager::FileExists(const char* name) const {
    // Opened for reading and closed again; without waiting, as a FIFO under
    // the name would have the open wait for a writer.
    const int fd = ::open(UserFilePath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A file shorter than `capacity` still succeeds and leaves the rest of the buffer untouched, so
// callers should fill it beforehand, as Load does with zeros.
bool SaveDataManager::ReadFile(const char* name, void* buffer, size_t capacity) const {
    const std::string path = UserFilePath(name);
    std::string bytes, error;
    // Never blocks, reads regular files only, and no more than the buffer.
    if (!kxplat::ReadRegularFileStart(path, bytes, capacity, &error)) {
        std::printf("Unable to open %s\n", path.c_str());
        // A missing file is an ordinary case and gets only the line above; the error log is for
        // one that exists but could not be read.
        if (FileExists(name)) PTTYCallback::Printf(PLOG_ERROR, "SaveDataManager::ReadFile - %s: not read\n", error.c_str());
        return false;
    }
    std::printf("Successfully opened %s\n", path.c_str());
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return true;
}

void SaveDataManager::DeleteFile(const char* name) const { std::remove(UserFilePath(name).c_str()); }

// Blocks until a file of zeros is written. It leaves writeStarted_ alone, so takeWriteOutcome does
// not report this write; the caller has to read the thread's result itself.
void SaveDataManager::CreateSaveFile() {
    creating_.store(true, std::memory_order_release);
    const std::vector<uint8_t> zeros(kSaveFileSize, 0);
    for (;;) {
        thread_.WaitUntilIdle();
        // Another thread may start its own write between the wait and this call; the request is
        // then refused and the loop waits again.
        if (thread_.StartWrite(kSaveFileName, zeros.data(), zeros.size())) break;
    }
    thread_.WaitUntilIdle();
    creating_.store(false, std::memory_order_release);
}

void SaveDataManager::RecreateSaveFile() {
    std::string failure;
    struct stat status {};
    if (!FileExists(kSaveFileName)) {
        CreateSaveFile();
        saveFileState_ = thread_.GetResult();
        if (saveFileState_ == SaveThread::kResultWriteFailed) failure = thread_.GetError();
    } else if (::stat(UserFilePath(kSaveFileName).c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        // A FIFO, a device or a folder under the name: no save can replace it.
        failure = "cannot replace " + UserFilePath(kSaveFileName) + ": not a regular file";
    }
    // A successful creation leaves the state at -1 and a failed one at 2, so both come in here and
    // the game goes on with a fresh store. Only the notice differs.
    if (saveFileState_ != 0) {
        ResetAndMigrate();
        // "Save file created" only when there is one.
        if (failure.empty()) {
            MessageDialog::GetInstance().ShowTextWithCallback(GetManagerHost().GetLocalizedText(kTextSaveFileCreated),
                                                              nullptr);
        } else {
            ReportSaveFailure(failure, true);
        }
    }
}

// The order matters: buffer and image are emptied first, then the migration clears and refills the
// store, and only then is the image built from it.
void SaveDataManager::ResetAndMigrate() {
    {
        std::lock_guard<std::mutex> lock(bufferLock_);
        std::fill(buffer_.begin(), buffer_.end(), 0);
    }
    image_.Reset();
    MemoryFileStore* store = GetStore();
    if (store != nullptr) MigrateOldSaveFiles(*this, *store);
    // Flag 1 marks the save as used. With flag 0 the next Load would reset it again.
    image_.MarkAndSerialize();
    image_.Serialize();
}

void SaveDataManager::Load() {
    {
        std::lock_guard<std::mutex> lock(bufferLock_);
        std::fill(buffer_.begin(), buffer_.end(), 0);
    }
    writeRequested_.store(false, std::memory_order_release);

    ManagerHost& host = GetManagerHost();
    icon_ = host.CreateSavingIcon("savingAnimation", 10.0f);
    if (icon_ != nullptr) {
        int viewWidth = 0;
        int viewHeight = 0;
        host.GetViewSize(viewWidth, viewHeight);
        // Puts the icon's right and bottom edges at 92.5% of the view: a 64 by 64 icon in a 1920
        // by 1080 view goes to x = 1776 - 64 = 1712 and y = 999 - 64 = 935.
        const float x = static_cast<float>(viewWidth) * 0.925f - static_cast<float>(icon_->GetWidth());
        const float y = static_cast<float>(viewHeight) * 0.925f - static_cast<float>(icon_->GetHeight());
        icon_->SetPosition(static_cast<int>(x), static_cast<int>(y));
    }
    lastResult_.store(-1, std::memory_order_release);
    // The achievement service's per-frame hook does nothing here.

    uint8_t outcome = 0;
    // The whole files of a damaged image, before its damage.
    MemoryFileStore intact;
    if (FileExists(kSaveFileName)) {
        std::vector<uint8_t> bytes(kSaveFileSize, 0);
        if (ReadFile(kSaveFileName, bytes.data(), bytes.size())) {
            {
                std::lock_guard<std::mutex> lock(bufferLock_);
                // The swapped-in vector has the full kSaveFileSize, so the buffer keeps its size,
                // and a short file ends in zeros.
                buffer_.swap(bytes);
            }
            std::string error;
            if (image_.Deserialize(&error)) {
                outcome = image_.GetFlag();
                // The flag alone says the image is unused, yet it reads whole
                // and holds saved files: one flipped byte must not lose them.
                const MemoryFileStore* store = GetStore();
                // Must happen before RecreateSaveFile, whose migration clears the store and whose
                // new file would take this one's place.
                if (outcome == 0 && store != nullptr && store->Count() != 0)
                    SetSaveFileAside("its flag marks it unused, but it holds " + std::to_string(store->Count()) +
                                     " saved files; the save is reset");
            } else {
                // Keep the damaged file for the user and start afresh with
                // the whole files read before the damage.
                {
                    const std::vector<uint8_t> saved = CopySaveBuffer();
                    vrt::ByteStream stream(saved.data() + 1, kSaveImageSize);
                    // The result is ignored on purpose, as the reading is known to fail; what
                    // counts is the files read before that point. It has to run before the buffer
                    // is zeroed below.
                    intact.Deserialize(stream);
                }
                SetSaveFileAside("it is damaged (" + error + ")");
                image_.Reset();
                std::lock_guard<std::mutex> lock(bufferLock_);
                std::fill(buffer_.begin(), buffer_.end(), 0);
            }
        }
    }
    // The outcome is still 0 when the file is missing, unreadable, damaged or flagged unused.
    if (outcome == 0) RecreateSaveFile();
    MemoryFileStore* store = GetStore();
    // Comes after RecreateSaveFile, because the migration there clears the store and would drop
    // the carried files.
    if (store != nullptr && intact.Count() != 0) {
        // Newer than any older loose file the reset brought in.
        std::string names;
        intact.ForEach([&](const std::string& name, const MemoryFile& file) {
            MemoryFile* carried = store->OpenForWrite(name);
            if (carried == nullptr || !carried->Write(file.GetData(), file.GetSize())) {
                PTTYCallback::Printf(PLOG_ERROR, "SaveDataManager::Load - %s could not be carried over\n", name.c_str());
                // A partly written entry must not reach the next image.
                store->Remove(name);
                return;
            }
            carried->Rewind();
            names += (names.empty() ? "" : ", ") + name;
        });
        PTTYCallback::Printf(PLOG_ERROR, "SaveDataManager::Load - the whole files of the damaged save carried into the new one: %s\n",
                             names.c_str());
    }
    // Written back at every start.
    if (!host.IsExitRequested()) image_.Serialize();
    // Raised last, when the store and the buffer are settled.
    loaded_.store(true, std::memory_order_release);
}

void SaveDataManager::SetSaveFileAside(const std::string& why) const {
    const std::string path = UserFilePath(kSaveFileName);
    const std::string kept = UserFilePath(kDamagedSaveFileName);
    // An older copy set aside before stays, under the first free number; a
    // kept copy is never overwritten (when the older one cannot move, the
    // new one takes the free number instead).
    struct stat status {};
    const auto firstFree = [&]() {
        for (unsigned long n = 1;; ++n) {
            const std::string numbered = kept + "." + std::to_string(n);
            // lstat does not follow links, so even a dangling link counts as a taken number. With
            // .1 and .2 in use the result ends in .3.
            if (::lstat(numbered.c_str(), &status) != 0) return numbered;
        }
    };
    std::string older, target = kept;
    if (::lstat(kept.c_str(), &status) == 0) {
        const std::string numbered = firstFree();
        if (std::rename(kept.c_str(), numbered.c_str()) == 0) {
            older = numbered;
        } else {
            target = numbered;
        }
    }
    const bool moved = std::rename(path.c_str(), target.c_str()) == 0;
    const std::string keptAs = target.substr(target.rfind('/') + 1);
    PTTYCallback::Printf(PLOG_ERROR, "SaveDataManager::Load - %s: %s; %s%s\n", kxplat::QuotedName(path).c_str(), why.c_str(),
                         moved ? ("kept as " + kxplat::QuotedName(keptAs)).c_str() : "it could not be set aside",
                         older.empty() ? "" : (" (the older copy is now " + kxplat::QuotedName(older) + ")").c_str());
}

// Handles each write started by Update once. The busy check comes before the result is read, since
// the thread stores its result first and clears busy last.
void SaveDataManager::takeWriteOutcome(bool notice) {
    if (!writeStarted_ || thread_.IsBusy()) return;
    writeStarted_ = false;
    if (thread_.GetResult() == SaveThread::kResultWriteFailed) {
        ReportSaveFailure(thread_.GetError(), notice);
    } else {
        failing_.store(false, std::memory_order_release);
    }
}

void SaveDataManager::ReportSaveFailure(const std::string& reason, bool notice) {
    // Only the first of a row of failures is reported, and a write that succeeds rearms it: fail,
    // fail, success, fail gives two reports.
    if (failing_.exchange(true, std::memory_order_acq_rel)) return;
    PTTYCallback::Printf(PLOG_ERROR, "SaveDataManager - the game could not be saved: %s\n", reason.c_str());
    std::fprintf(stderr, "The game could not be saved: %s\n", reason.c_str());
    std::fflush(stderr);
    if (notice) MessageDialog::GetInstance().ShowText(GetManagerHost().GetLocalizedText(kTextSaveFailed));
}

void SaveDataManager::HandleServiceResult(int32_t result) {
    MessageDialog& dialog = MessageDialog::GetInstance();
    ManagerHost& host = GetManagerHost();
    SaveUtility& service = SaveUtility::GetInstance();
    switch (result) {
        case 2:
            // Queues the whole image again with flag 1; Update does the writing later.
            image_.MarkAndSerialize();
            service.SetBusy(false);
            dialog.ShowTextWithCallback(host.GetLocalizedText(kTextServiceResultTwo), nullptr);
            break;
        case 1:
            service.SetBusy(false);
            break;
        case 0:
        case -1:
            // Unlike the other cases, 0 and -1 leave the service's busy state as it is.
            dialog.ShowText(host.GetLocalizedText(kTextSaveFailed));
            break;
        default:
            service.SetBusy(false);
            PTTYCallback::Printf(PLOG_INFO, "Unknown result (0x%x)\n", static_cast<unsigned>(result));
            break;
    }
}

void SaveDataManager::ShowServiceNotice() {
    MessageDialog::GetInstance().ShowText(GetManagerHost().GetLocalizedText(kTextServiceNotice));
}

// --- Migration ------------------------------------------------------------------

namespace {

// The rest of an open regular file, at most `most` bytes; false on a read
// error or when the file holds more.
bool ReadOpenFile(int fd, std::string& bytes, size_t most) {
    bytes.clear();
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        // Checked before appending, so `bytes` never exceeds the limit, while a file of exactly
        // `most` bytes passes.
        if (bytes.size() + size_t(got) > most) return false;
        bytes.append(chunk, size_t(got));
    }
}

}  // namespace

// Rebuilds the store from the loose files, dropping what it held. A file that fails is skipped and
// the rest go on. The loose files are only read and stay on disk, so a later reset can bring them
// in again.
void MigrateOldSaveFiles(const SaveDataManager& manager, MemoryFileStore& store) {
    store.Clear();
    size_t imageSize = StoreImageSize(store);
    for (const char* name : kOldSaveFiles) {
        const std::string path = manager.UserFilePath(name);
        // Opened for reading first, as the game does; the open never waits
        // (a FIFO, or a link to one).
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            std::printf("%s not found\n", path.c_str());
            continue;
        }
        struct stat status {};
        // Asks about the open descriptor, not the path, so the checked file is the one that gets
        // read even if the name is replaced meanwhile.
        if (::fstat(fd, &status) != 0) {
            std::printf("Unable to get status of %s\n", path.c_str());
            ::close(fd);
            continue;
        }
        if (!S_ISREG(status.st_mode)) {
            PTTYCallback::Printf(PLOG_WARNING, "MigrateOldSaveFiles - %s is not a plain file: skipped\n", kxplat::QuotedName(path).c_str());
            ::close(fd);
            continue;
        }
        std::printf("Migrating %s\n", path.c_str());
        // saves.dat must leave room for its empty companion as well: when that name counts, its 16
        // letters add 8 + 16 = 24 bytes. Without this the companion could push the image over its
        // limit.
        auto fits = [&](size_t length) {
            const size_t extra = RecordSize(name, length) +
                                 (std::strcmp(name, "saves.dat") == 0 ? RecordSize(kImportedSaveName, 0) : 0);
            if (imageSize + extra <= kSaveImageSize) return true;
            PTTYCallback::Printf(PLOG_ERROR, "MigrateOldSaveFiles - %s (%zu bytes) does not fit the save image: skipped\n",
                                 kxplat::QuotedName(path).c_str(), length);
            return false;
        };
        std::string bytes;
        // The reported size rules out a file that is too large before any of it is read.
        const bool fitsAsListed = fits(static_cast<size_t>(status.st_size));
        const bool read = fitsAsListed && ReadOpenFile(fd, bytes, kSaveImageSize);
        ::close(fd);
        if (!fitsAsListed) continue;
        if (!read) {
            // Grown past any image meanwhile, or the read failed.
            PTTYCallback::Printf(PLOG_ERROR, "MigrateOldSaveFiles - %s could not be read: skipped\n", kxplat::QuotedName(path).c_str());
            continue;
        }
        const size_t got = bytes.size();
        // Checked again with the bytes really read, as the file may have grown since its size was
        // taken.
        if (!fits(got)) continue;
        MemoryFile* stored = store.OpenForWrite(name);
        if (stored == nullptr || !stored->Write(bytes.data(), static_cast<uint32_t>(got))) {
            PTTYCallback::Printf(PLOG_ERROR, "MigrateOldSaveFiles - %s could not be stored\n", kxplat::QuotedName(path).c_str());
            store.Remove(name);
            continue;
        }
        stored->Rewind();
        // The running total grows only for files that were stored, so a skipped one leaves its
        // room to those after it.
        imageSize += RecordSize(name, got);
        if (std::strcmp(name, "saves.dat") == 0 && store.OpenForWrite(kImportedSaveName) != nullptr) {
            imageSize += RecordSize(kImportedSaveName, 0);
        }
    }
    std::fflush(stdout);
}

}  // namespace vgm
