// The runtime's leaderboard requests in arrival order: score uploads (kept in
// the store file "LeaderboardQueue.dat", so they reach the save image) and
// downloads of a named score or a score range, with completion callbacks. The
// head request goes to the LeaderboardService when the online service is
// ready; here it never is, so requests stay queued and completions arrive
// only as cancellations.
//
// "LeaderboardQueue.dat", rewritten whole, per upload in queue order:
//   leaderboard "%i" 10, the 8 score bytes (machine order) 10,
//   first detail "%i" 10, second detail "%i" 10.
//
// Every operation takes the queue's recursive lock.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

#include "Kavex/Core/PCriticalSection.h"
#include "vgm/OnlineService.h"

namespace vgm {

class FileHandleTable;

inline constexpr const char* kLeaderboardQueueFile = "LeaderboardQueue.dat";

class LeaderboardQueue {
public:
    // Uploads the queue holds at most; a further one is refused (callback -1).
    static constexpr size_t kMaxUploads = 64;
    static constexpr int kInstanceVariable = 543;

    enum Operation : int32_t { kUpload = 0, kNamedDownload = 1, kRangeDownload = 2 };
    using UploadCallback = std::function<void(int result)>;
    using NamedCallback = std::function<void(int result, ScoreRange* range)>;
    using RangeCallback = std::function<void(int result, ScoreRequestList* list, int32_t start)>;

    struct Entry {
        int32_t leaderboard = 0;
        bool cancelled = false;
        int32_t operation = kUpload;
        UploadCallback uploadCallback;
        NamedCallback namedCallback;
        RangeCallback rangeCallback;
        uint64_t score = 0;
        ScoreRange* range = nullptr;
        ScoreRequestList* list = nullptr;
        int32_t word0 = 0;  // uploads: first detail; range downloads: the start
        int32_t word1 = 0;  // uploads: second detail
    };

    // `files`: where "LeaderboardQueue.dat" is kept (null: nowhere).
    explicit LeaderboardQueue(FileHandleTable* files, LeaderboardService* service = nullptr);
    // Frees every entry; no callback is called.
    ~LeaderboardQueue();
    LeaderboardQueue(const LeaderboardQueue&) = delete;
    LeaderboardQueue& operator=(const LeaderboardQueue&) = delete;

    void UploadScore(int32_t leaderboard, uint64_t score, int32_t detail0, int32_t detail1, UploadCallback callback);
    void DownloadNamedScore(int32_t leaderboard, ScoreRange* range, NamedCallback callback);
    void DownloadScoreRange(int32_t leaderboard, int32_t start, ScoreRequestList* list, RangeCallback callback);
    void CancelPending();
    void CancelEntry(Entry& entry);
    void Kick(bool force);
    void OnServiceEvent(int event);
    void OnUploadComplete(int result);
    void OnNamedDownloadComplete(int result, ScoreRange* value);
    void OnRangeDownloadComplete(int result, ScoreRequestList* value);
    // Reads "LeaderboardQueue.dat" back into uploads (no callbacks).
    void Load();

    size_t Size();
    // A copy of the entries in queue order (callbacks dropped).
    std::list<Entry> Snapshot();

private:
    void rewriteFile();
    size_t uploadCount() const;
    void download(Entry&& request);

    FileHandleTable* files_;
    LeaderboardService* service_;
    LeaderboardService ownService_;
    std::list<Entry> entries_;
    PCriticalSection lock_;
    bool firstUpload_ = true;
    int listener_ = 0;
};

}  // namespace vgm
