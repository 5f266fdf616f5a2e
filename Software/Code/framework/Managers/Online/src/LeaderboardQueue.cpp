/*
 * Queues score uploads and downloads and hands them to the leaderboard service from the head of
 * entries_. A request adds or replaces an entry and calls Kick; the online service answers through
 * OnServiceEvent, which starts the head, and the matching completion method reports to its
 * callback, removes it unless an upload failed, and kicks again on success. The head may already
 * be in progress, so a new request flags it as cancelled at most and does not replace it. Uploads
 * are mirrored to a file that Load reads back. Callbacks run with the queue's lock held.
 */
#include "vgm/LeaderboardQueue.h"

#include <cstdio>

#include "Kavex/Core/PResult.h"
#include "vgm/FileHandleTable.h"
#include "vgm/ManagerHost.h"

namespace vgm {

namespace {
// Holds the critical section for one scope. Methods nest it: download holds the lock while
// CancelEntry takes it again, so the section must let its owning thread enter more than once.
class Hold {
public:
    explicit Hold(PCriticalSection& lock) : lock_(lock) { lock_.lock(); }
    ~Hold() { lock_.unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    PCriticalSection& lock_;
};
}  // namespace

// A null service selects the queue's own one. The listener sets the instance variable to 1 when
// event 2 carries a value other than kConnected; its id is kept so that the destructor can remove
// it.
LeaderboardQueue::LeaderboardQueue(FileHandleTable* files, LeaderboardService* service)
    : files_(files), service_(service != nullptr ? service : &ownService_) {
    lock_.initialize();
    listener_ = OnlineService::GetInstance().AddListener([](int event, int value) {
        if (event == 2 && value != OnlineService::kConnected) {
            ManagerHost& host = GetManagerHost();
            if (vrt::InstanceVariableTable* instance = host.GetLeaderboardInstance()) {
                host.SetInstanceVariable(instance, kInstanceVariable, 1);
            }
        }
    });
}

LeaderboardQueue::~LeaderboardQueue() {
    OnlineService::GetInstance().RemoveListener(listener_);
    entries_.clear();
    lock_.terminate();
}

// Takes no lock itself: UploadScore and Load call it while they hold one.
size_t LeaderboardQueue::uploadCount() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.operation == kUpload ? 1 : 0;
    return n;
}

size_t LeaderboardQueue::Size() {
    Hold hold(lock_);
    return entries_.size();
}

// The copies lose their callbacks, so whoever holds a snapshot cannot complete a request a second
// time.
std::list<LeaderboardQueue::Entry> LeaderboardQueue::Snapshot() {
    Hold hold(lock_);
    std::list<Entry> copy;
    for (const Entry& e : entries_) {
        Entry plain = e;
        plain.uploadCallback = nullptr;
        plain.namedCallback = nullptr;
        plain.rangeCallback = nullptr;
        copy.push_back(std::move(plain));
    }
    return copy;
}

// Raises a waiting upload for the same leaderboard instead of queuing a second one, if the new
// score is higher. With A:100 at the head and B:50 behind it, B:70 turns the second entry into
// B:70, while B:40 or A:200 is appended.
void LeaderboardQueue::UploadScore(int32_t leaderboard, uint64_t score, int32_t detail0, int32_t detail1,
                                   UploadCallback callback) {
    std::printf("Uploading score %i\n", leaderboard);
    std::fflush(stdout);
    Hold hold(lock_);
    if (!entries_.empty()) {
        // The head may be on its way to the service: it is never replaced.
        for (auto it = std::next(entries_.begin()); it != entries_.end(); ++it) {
            if (it->operation != kUpload || it->leaderboard != leaderboard || !(it->score < score)) continue;
            // The replaced request is reported as failed before its callback is overwritten, so
            // its caller still gets an answer.
            if (it->uploadCallback) it->uploadCallback(-1);
            it->score = score;
            it->word0 = detail0;
            it->word1 = detail1;
            it->uploadCallback = std::move(callback);
            rewriteFile();
            Kick(false);
            return;
        }
    }
    if (uploadCount() >= kMaxUploads) {
        PTTYCallback::Printf(PLOG_WARNING, "LeaderboardQueue::UploadScore - %zu uploads are queued; leaderboard %i refused\n",
                             kMaxUploads, leaderboard);
        if (callback) callback(-1);
        return;
    }
    Entry entry;
    entry.leaderboard = leaderboard;
    entry.operation = kUpload;
    entry.score = score;
    entry.word0 = detail0;
    entry.word1 = detail1;
    entry.uploadCallback = std::move(callback);
    entries_.push_back(std::move(entry));
    rewriteFile();
    // The first upload appended asks the service even without a connection; later ones ask only
    // when connected. Load clears the flag too, since it forces a kick itself.
    const bool force = firstUpload_;
    firstUpload_ = false;
    Kick(force);
}

// Keeps at most one download waiting behind the head. A download at the head is flagged, so that
// its completion reports -1, and one further back is cancelled and overwritten in place, keeping
// its position among the uploads.
void LeaderboardQueue::download(Entry&& request) {
    Hold hold(lock_);
    if (!entries_.empty() && entries_.front().operation != kUpload) entries_.front().cancelled = true;
    if (!entries_.empty()) {
        for (auto it = std::next(entries_.begin()); it != entries_.end(); ++it) {
            if (it->operation == kUpload) continue;
            CancelEntry(*it);
            *it = std::move(request);
            Kick(false);
            return;
        }
    }
    entries_.push_back(std::move(request));
    Kick(true);
}

void LeaderboardQueue::DownloadNamedScore(int32_t leaderboard, ScoreRange* range, NamedCallback callback) {
    std::printf("Downloading named score %i\n", leaderboard);
    std::fflush(stdout);
    Entry entry;
    entry.leaderboard = leaderboard;
    entry.operation = kNamedDownload;
    entry.range = range;
    entry.namedCallback = std::move(callback);
    download(std::move(entry));
}

void LeaderboardQueue::DownloadScoreRange(int32_t leaderboard, int32_t start, ScoreRequestList* list,
                                          RangeCallback callback) {
    std::printf("Downloading range score %i %i\n", leaderboard, start);
    std::fflush(stdout);
    Entry entry;
    entry.leaderboard = leaderboard;
    entry.operation = kRangeDownload;
    entry.list = list;
    entry.word0 = start;
    entry.rangeCallback = std::move(callback);
    download(std::move(entry));
}

void LeaderboardQueue::CancelPending() {
    Hold hold(lock_);
    if (entries_.empty()) return;
    if (entries_.front().operation != kUpload) entries_.front().cancelled = true;
    for (auto it = std::next(entries_.begin()); it != entries_.end(); ++it) {
        if (it->operation == kUpload) continue;
        CancelEntry(*it);
        // The erase invalidates the iterator, so the loop has to end here; download lets no second
        // one wait behind the head.
        entries_.erase(it);
        return;
    }
}

// Reports -1 to a download's callback and then drops the callbacks, so the entry cannot report
// twice. It leaves the entry in the list: the caller overwrites or erases it.
void LeaderboardQueue::CancelEntry(Entry& entry) {
    Hold hold(lock_);
    std::printf("Canceling entry: lb %i op %i", entry.leaderboard, entry.operation);
    if (entry.operation == kRangeDownload) {
        std::printf(" %i", entry.word0);
        if (entry.rangeCallback) {
            std::printf(" With callback");
            std::fflush(stdout);
            entry.rangeCallback(-1, entry.list, entry.word0);
        }
    } else if (entry.operation == kNamedDownload && entry.namedCallback) {
        entry.namedCallback(-1, entry.range);
    }
    entry.uploadCallback = nullptr;
    entry.namedCallback = nullptr;
    entry.rangeCallback = nullptr;
    std::printf("\n");
    std::fflush(stdout);
}

// Without force nothing is requested while disconnected, and the entries wait for a later kick.
// The lambda keeps a pointer to this queue, which must still exist when the service calls it.
void LeaderboardQueue::Kick(bool force) {
    OnlineService& service = OnlineService::GetInstance();
    if (force || service.GetConnectionState() == OnlineService::kConnected) {
        service.ProcessRequests([this](int event) { OnServiceEvent(event); });
    }
}

void LeaderboardQueue::OnServiceEvent(int event) {
    Hold hold(lock_);
    if (event != 1 || !OnlineService::GetInstance().IsAvailable(OnlineService::kLeaderboardFeature) || entries_.empty()) {
        return;
    }
    // The head stays in the list while the service works on it; the completion methods rely on
    // finding it there.
    Entry& head = entries_.front();
    switch (head.operation) {
        case kUpload:
            service_->StartUpload(head.leaderboard, head.score, head.word0, head.word1);
            break;
        case kNamedDownload:
            service_->StartNamedDownload(head.leaderboard, head.range);
            break;
        default:
            service_->StartRangeDownload(head.leaderboard, head.word0, head.list);
            break;
    }
}

void LeaderboardQueue::OnUploadComplete(int result) {
    Hold hold(lock_);
    if (entries_.empty()) return;
    // Copied, because pop_front destroys the entry that owns it. On a negative result the entry
    // stays at the head with its callback, so the upload can be started again and will report
    // again.
    const UploadCallback callback = entries_.front().uploadCallback;
    if (result >= 0) entries_.pop_front();
    // Written before the callback runs, so the file already matches the list if the callback
    // queues more.
    rewriteFile();
    if (callback) callback(result);
    if (result >= 0) Kick(true);
}

void LeaderboardQueue::OnNamedDownloadComplete(int result, ScoreRange* value) {
    Hold hold(lock_);
    if (entries_.empty()) return;
    // Moved out and popped whatever the result, so a failed download is not repeated. The callback
    // then works on a local entry and may queue new requests without touching it.
    Entry head = std::move(entries_.front());
    entries_.pop_front();
    std::printf("Downloading named score completed %i %i %i", result, head.leaderboard, head.cancelled ? 1 : 0);
    if (head.namedCallback) {
        std::printf(" has callback cancelled %i", head.cancelled ? 1 : 0);
        std::fflush(stdout);
        head.namedCallback(head.cancelled ? -1 : result, value);
    }
    std::printf("\n");
    std::fflush(stdout);
    if (result >= 0) Kick(true);
}

void LeaderboardQueue::OnRangeDownloadComplete(int result, ScoreRequestList* value) {
    Hold hold(lock_);
    if (entries_.empty()) return;
    Entry head = std::move(entries_.front());
    entries_.pop_front();
    std::printf("Downloading ranged score completed %i start %i leaderboard %i range %i", result, head.word0,
                head.leaderboard, value != nullptr ? value->count : 0);
    if (head.rangeCallback) {
        std::printf(" has callback");
        std::fflush(stdout);
        head.rangeCallback(head.cancelled ? -1 : result, value, head.word0);
        std::printf(" finished callback");
    }
    // A cancelled download that came back with a result of 0 or more still starts the next entry;
    // the kick looks at the service's result, not at the -1 given to the callback.
    if (result >= 0) Kick(true);
    std::printf(" popped\n");
    std::fflush(stdout);
}

// Writes the whole file again from the list, so call it after each change to the uploads and with
// the lock held. Downloads and callbacks are not kept. Without a file table the queue lives in
// memory alone.
void LeaderboardQueue::rewriteFile() {
    if (files_ == nullptr) return;
    FileHandle* handle = files_->Open(kLeaderboardQueueFile, FileHandleTable::kWriteBytes);
    if (handle == nullptr) {
        PTTYCallback::Printf(PLOG_ERROR, "LeaderboardQueue - %s cannot be written\n", kLeaderboardQueueFile);
        return;
    }
    for (const Entry& e : entries_) {
        if (e.operation != kUpload) continue;
        handle->WriteInt(e.leaderboard);
        FileHandleTable::WriteNewline(handle);
        // The score goes out as raw bytes, which may themselves contain a newline; Load therefore
        // reads it by size and not by line.
        handle->WriteBytes(&e.score, sizeof e.score);
        FileHandleTable::WriteNewline(handle);
        handle->WriteInt(e.word0);
        FileHandleTable::WriteNewline(handle);
        handle->WriteInt(e.word1);
        FileHandleTable::WriteNewline(handle);
    }
    files_->Close(handle);
}

void LeaderboardQueue::Load() {
    if (files_ == nullptr || !files_->Exists(kLeaderboardQueueFile)) return;
    FileHandle* handle = files_->Open(kLeaderboardQueueFile, FileHandleTable::kReadBytes);
    if (handle == nullptr) return;
    Hold hold(lock_);
    while (!FileHandleTable::IsEof(handle)) {
        // Checked before each entry is read, so exactly kMaxUploads entries with nothing after
        // them cause no warning. Uploads queued before Load count towards the limit.
        if (uploadCount() >= kMaxUploads) {
            PTTYCallback::Printf(PLOG_WARNING, "LeaderboardQueue::Load - more than %zu uploads; the rest are dropped\n",
                                 kMaxUploads);
            break;
        }
        Entry entry;
        entry.leaderboard = handle->ReadInt();
        FileHandleTable::ReadLineRaw(handle);
        uint8_t newline = 0;
        if (handle->ReadBytes(&entry.score, sizeof entry.score) != sizeof entry.score ||
            handle->ReadBytes(&newline, 1) != 1) {
            PTTYCallback::Printf(PLOG_ERROR, "LeaderboardQueue::Load - %s is cut short\n", kLeaderboardQueueFile);
            // The half-read entry is dropped; those read before it stay queued.
            break;
        }
        entry.word0 = handle->ReadInt();
        FileHandleTable::ReadLineRaw(handle);
        entry.word1 = handle->ReadInt();
        FileHandleTable::ReadLineRaw(handle);
        entries_.push_back(std::move(entry));
    }
    files_->Close(handle);
    firstUpload_ = false;
    Kick(true);
}

}  // namespace vgm
