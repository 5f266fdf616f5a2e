/*
 * Drives the leaderboard queue through uploads, downloads and completions, comparing its order as
 * short text and its stored file byte for byte. The entry at the head stays until its completion
 * is reported, while entries behind it may be improved, replaced or dropped, their callbacks then
 * getting -1. Uploads are also written to the file, from which a fresh queue can load them. The
 * last tests cover the queue's reaction to online service notices and the service's own immediate
 * answers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vgm/FileHandleTable.h"
#include "vgm/LeaderboardQueue.h"
#include "vgm/RecordingManagerHost.h"

namespace {

using Queue = vgm::LeaderboardQueue;

// One "leaderboard:operation:score" item per entry, head first, with "c" added when cancelled.
// Operation 0 is an upload, 1 a named download, 2 a range download; downloads show score 0.
std::string Scores(Queue& queue) {
    std::string out;
    for (const Queue::Entry& e : queue.Snapshot()) {
        out += std::to_string(e.leaderboard) + ":" + std::to_string(e.operation) + ":" + std::to_string(e.score) +
               (e.cancelled ? "c" : "") + " ";
    }
    return out;
}

// "<absent>" keeps a file that was never written apart from an empty one.
std::string StoredFile(vgm::FileHandleTable& files) {
    vgm::MemoryFile* file = files.GetStore().OpenForRead(vgm::kLeaderboardQueueFile);
    return file == nullptr ? "<absent>" : std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
}

// The score is its 8 bytes as they lie in memory, not digits, so a reader must count them instead
// of looking for a line end. Leaderboard 2 with score 42 and two zero words takes 2 + 8 + 1 + 2 +
// 2 = 15 bytes.
std::string Block(int leaderboard, uint64_t score, int d0, int d1) {
    std::string raw(8, '\0');
    std::memcpy(raw.data(), &score, 8);
    return std::to_string(leaderboard) + "\n" + raw + "\n" + std::to_string(d0) + "\n" + std::to_string(d1) + "\n";
}

TEST(LeaderboardQueueTest, UploadsImproveQueuedEntriesButNeverTheHead) {
    vgm::FileHandleTable files;
    Queue queue(&files);
    std::vector<std::string> calls;
    auto note = [&](const char* what) { return [&calls, what](int result) { calls.push_back(std::string(what) + " " + std::to_string(result)); }; };
    queue.UploadScore(3, 500, 1, 2, note("500"));
    // 700 beats 500, but 500 is the head, so 700 gets an entry of its own.
    queue.UploadScore(3, 700, 3, 4, note("700"));
    EXPECT_EQ(Scores(queue), "3:0:500 3:0:700 ");
    // Here 900 takes the place of 700 behind the head, and the replaced upload's callback hears
    // -1.
    queue.UploadScore(3, 900, 5, 6, note("900"));
    EXPECT_EQ(Scores(queue), "3:0:500 3:0:900 ");
    EXPECT_EQ(calls, std::vector<std::string>{"700 -1"});
    // Lower, or compared unsigned: appended behind.
    queue.UploadScore(3, 600, 0, 0, nullptr);
    // Read as signed this would be -1 and lose to 900. Compared unsigned it wins, and it takes the
    // place of 900, ahead of the 600 appended before.
    queue.UploadScore(3, 0xFFFFFFFFFFFFFFFFull, 0, 0, nullptr);
    EXPECT_EQ(Scores(queue), "3:0:500 3:0:18446744073709551615 3:0:600 ");
    EXPECT_EQ(StoredFile(files), Block(3, 500, 1, 2) + Block(3, ~0ull, 0, 0) + Block(3, 600, 0, 0));
}

TEST(LeaderboardQueueTest, FileHoldsFourLinesPerUploadWithRawScoreBytes) {
    vgm::FileHandleTable files;
    Queue queue(&files);
    // A score whose bytes hold the line end itself.
    const uint64_t tricky = 0x0A0A0A0A0A0A0A0Aull;
    queue.UploadScore(7, tricky, -1, 12, nullptr);
    queue.UploadScore(2, 42, 0, 0, nullptr);
    EXPECT_EQ(StoredFile(files), Block(7, tricky, -1, 12) + Block(2, 42, 0, 0));

    // A second queue over the same file table has only the stored file to go by, so this checks
    // reading against writing.
    Queue reread(&files);
    reread.Load();
    EXPECT_EQ(Scores(reread), "7:0:723401728380766730 2:0:42 ");
    const auto entries = reread.Snapshot();
    EXPECT_EQ(entries.front().word0, -1);
    EXPECT_EQ(entries.front().word1, 12);

    // A file cut inside a block keeps the whole blocks before it.
    const std::string cut = Block(7, 1, 2, 3) + "8\n1234";
    vgm::MemoryFile* file = files.GetStore().OpenForWrite(vgm::kLeaderboardQueueFile);
    file->Write(cut.data(), static_cast<uint32_t>(cut.size()));
    Queue partial(&files);
    partial.Load();
    // The second block ends after 4 of its 8 score bytes, so leaderboard 8 gives no entry.
    EXPECT_EQ(Scores(partial), "7:0:1 ");
}

TEST(LeaderboardQueueTest, NewerDownloadsReplaceWaitingOnes) {
    Queue queue(nullptr);
    vgm::ScoreRange first;
    vgm::ScoreRange second;
    vgm::ScoreRequestList list;
    std::vector<std::string> calls;
    // This upload holds the head, so the downloads that follow are waiting ones and can be
    // replaced.
    queue.UploadScore(1, 10, 0, 0, nullptr);
    queue.DownloadNamedScore(4, &first, [&](int r, vgm::ScoreRange* range) {
        calls.push_back("first " + std::to_string(r) + (range == &first ? " own" : " other"));
    });
    queue.DownloadNamedScore(5, &second, [&](int r, vgm::ScoreRange*) { calls.push_back("second " + std::to_string(r)); });
    EXPECT_EQ(Scores(queue), "1:0:10 5:1:0 ");
    EXPECT_EQ(calls, std::vector<std::string>{"first -1 own"});
    // Replacement crosses the kinds of download: a range request also drops the waiting named one.
    queue.DownloadScoreRange(6, 20, &list, [&](int r, vgm::ScoreRequestList*, int32_t start) {
        calls.push_back("range " + std::to_string(r) + " " + std::to_string(start));
    });
    EXPECT_EQ(Scores(queue), "1:0:10 6:2:0 ");
    EXPECT_EQ(calls.back(), "second -1");
    // Drops the waiting range download, whose callback gets -1 and its own start, 20, and leaves
    // the upload at the head.
    queue.CancelPending();
    EXPECT_EQ(Scores(queue), "1:0:10 ");
    EXPECT_EQ(calls.back(), "range -1 20");

    // A download at the head is only marked; its completion reports -1.
    Queue alone(nullptr);
    int result = 0;
    alone.DownloadNamedScore(4, &first, [&](int r, vgm::ScoreRange*) { result = r; });
    alone.DownloadNamedScore(4, &second, nullptr);
    EXPECT_EQ(Scores(alone), "4:1:0c 4:1:0 ");
    // The completion brings 0, but the entry was cancelled, so its callback hears -1; the download
    // behind it then becomes the head.
    alone.OnNamedDownloadComplete(0, &first);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Scores(alone), "4:1:0 ");

    Queue empty(nullptr);
    empty.CancelPending();
    EXPECT_EQ(empty.Size(), 0u);
}

TEST(LeaderboardQueueTest, HoldsAtMost64Uploads) {
    vgm::FileHandleTable files;
    Queue queue(&files);
    // Each upload has a leaderboard of its own, so none improves another and all 64 places fill.
    for (int i = 0; i < 64; ++i) queue.UploadScore(i, 1, 0, 0, nullptr);
    int refused = 0;
    queue.UploadScore(99, 5, 0, 0, [&](int r) { refused = r; });
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(queue.Size(), 64u);
    // Improving a queued upload still works at the cap.
    queue.UploadScore(10, 5, 0, 0, nullptr);
    // Leaderboard 10 went from 1 to 5 in place; the last entry is still leaderboard 63 with score
    // 1.
    EXPECT_EQ(queue.Snapshot().back().score, 1u);
    EXPECT_NE(Scores(queue).find("10:0:5 "), std::string::npos);
}

TEST(LeaderboardQueueTest, CompletionsRemoveTheHead) {
    vgm::FileHandleTable files;
    Queue queue(&files);
    std::vector<int> results;
    queue.UploadScore(1, 10, 0, 0, [&](int r) { results.push_back(r); });
    queue.UploadScore(2, 20, 0, 0, nullptr);
    // The callback hears -5 and is kept with the entry, so it is called again with 0 when the
    // retry succeeds.
    queue.OnUploadComplete(-5);  // failed: stays queued
    EXPECT_EQ(queue.Size(), 2u);
    queue.OnUploadComplete(0);
    EXPECT_EQ(results, (std::vector<int>{-5, 0}));
    // Removing the head also rewrites the file, or a later load would queue the finished upload
    // again.
    EXPECT_EQ(StoredFile(files), Block(2, 20, 0, 0));
    vgm::ScoreRequestList list;
    list.count = 3;
    // Starts at 1, so that the 0 expected below can only come from the callback.
    int got = 1;
    // Takes off leaderboard 2, so that the range download becomes the head that its completion
    // applies to.
    queue.OnUploadComplete(0);
    queue.DownloadScoreRange(1, 5, &list, [&](int r, vgm::ScoreRequestList*, int32_t) { got = r; });
    queue.OnRangeDownloadComplete(0, &list);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(queue.Size(), 0u);
    queue.OnRangeDownloadComplete(0, &list);  // nothing queued: ignored
}

TEST(LeaderboardQueueTest, SignedOutServiceMarksTheLeaderboardInstance) {
    vgm::RecordingManagerHost host;
    vgm::SetManagerHost(&host);
    auto* instance = reinterpret_cast<vrt::InstanceVariableTable*>(0x1234);
    host.leaderboardInstance = instance;
    {
        Queue queue(nullptr);
        // Neither this pair nor (1, 0) may reach the host; of the three sent, only (2, 0) sets the
        // mark.
        vgm::OnlineService::GetInstance().NotifyListeners(2, 2);
        vgm::OnlineService::GetInstance().NotifyListeners(1, 0);
        EXPECT_TRUE(host.Calls().empty());
        vgm::OnlineService::GetInstance().NotifyListeners(2, 0);
        EXPECT_EQ(host.Calls(), std::vector<std::string>{"set 4660 543 1"});
    }
    // The queue's end must take its listener off the process-wide service, which would otherwise
    // keep calling a destroyed queue.
    EXPECT_EQ(vgm::OnlineService::GetInstance().ListenerCount(), 0u);
    vgm::SetManagerHost(nullptr);
}

TEST(OnlineServiceTest, HooksAnswerAtOnce) {
    // Static, so that the lambda can use it without a capture and still convert to a plain
    // function pointer.
    static int signIn = -1;
    vgm::OnlineService& service = vgm::OnlineService::GetInstance();
    service.SignInFriends([](int result, int value) { signIn = result + value; }, 7);
    EXPECT_EQ(signIn, 0);
    EXPECT_TRUE(service.IsAvailable(vgm::OnlineService::kLeaderboardFeature));
    EXPECT_EQ(service.GetConnectionState(), 0);
    vgm::ScoreRange range;
    range.scores = {5, 6};
    // The answer points into `scores` itself; with two scores, indexes 0 and 1 are valid and 2 and
    // -1 give null.
    EXPECT_EQ(range.GetScorePointer(1), &range.scores[1]);
    EXPECT_EQ(range.GetScorePointer(2), nullptr);
    EXPECT_EQ(range.GetScorePointer(-1), nullptr);
    EXPECT_EQ(range.GetNameAt(0), "");
}

}  // namespace
