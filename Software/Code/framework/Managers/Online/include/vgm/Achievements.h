// The game's achievements: names from the achievement ini file, an unlocked
// flag each and, for five of them, a counter towards a target. The counters
// live in the store file "achProgress.dat" and reach "SaveData.sav" with the
// next save. Unlocking only marks the table: this platform has no
// achievement service behind it.
//
// Filled on the loading thread; used afterwards by the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vgm {

class AchievementStats;
class FileHandle;
class FileHandleTable;
class SaveDataManager;

inline constexpr const char* kAchievementIniPath = "Assets/Kelmaris/Kelmaris.ini";
inline constexpr const char* kAchievementLocksFile = "Achvmnts.sav";
inline constexpr const char* kAchievementProgressFile = "achProgress.dat";

struct AchievementRecord {
    int32_t index = 0;
    char name[32] = {};         // the ini section, at most 31 characters
    char displayName[32] = {};  // its "Name" value, at most 31 characters
    bool unlocked = false;
    int32_t target = -1;        // -1: no counter
    int32_t progress = 0;
};

class CAchievement {
public:
    static constexpr int kCapacity = 40;

    // Every target -1, every progress 0, the ready flag set.
    CAchievement();

    // Parses the ini file (through FileReader, archive first) into the table,
    // applies the user's "Achvmnts.sav" through `saves` (when given), then
    // fills the statistics map of `stats` and sets their targets
    // (AchievementStats::Initialize; without `stats` only the targets).
    void Initialize(SaveDataManager* saves, AchievementStats* stats = nullptr);
    // Appends the achievements of an ini text; gives the count added. Stops
    // at the first line of another form, or a last line without a line end.
    int ParseIni(const char* text, size_t length);
    // One byte per achievement in table order (at most 40): non-zero unlocks.
    void ApplyLocks(const uint8_t* bytes, size_t length);

    AchievementRecord* Find(const char* name);
    bool IsUnlocked(const char* name);
    // True when it was locked and is now unlocked.
    bool Unlock(const char* name);
    // Sets the flag of the record at `index` (ignored outside the table).
    void SetUnlocked(int index, bool unlocked);
    void SetTarget(const char* name, int32_t target);
    // Adds to a counter that has a target, is locked and has not reached it;
    // unlocks it once the target is reached (the progress may pass it).
    void AddProgress(const char* name, int32_t amount);
    // Appends a record (refused, false, when the table is full).
    bool Add(const char* name);
    int GetCount() const { return count_; }
    const AchievementRecord* GetRecord(int index) const;

    // "achProgress.dat": for each achievement with a target, in table order,
    // its index and its progress as "%i" lines.
    void SaveProgress(FileHandle* handle) const;
    void LoadProgress(FileHandle* handle);

    void Update() {}
    void Release();
    bool IsReady() const { return ready_; }

private:
    AchievementRecord records_[kCapacity];
    int count_ = 0;
    int32_t loadedWord_ = 0;
    bool ready_ = false;
};

// When the store holds "achProgress.dat", reads the counters back from it.
void LoadAchievementProgress(FileHandleTable& files, CAchievement& achievements);

// The five statistics the game counts, each feeding one achievement.
class AchievementStats {
public:
    explicit AchievementStats(CAchievement& achievements) : achievements_(achievements) {}

    // Refills the map and sets the five targets.
    void Initialize();
    void Clear() { map_.clear(); }
    // Script functions: each gives 1 to the script.
    int AddProgress(const std::u32string& statistic, int32_t amount);
    int UnlockOnce(const std::u32string& achievement);
    int SaveProgress(FileHandleTable& files);

    size_t Size() const { return map_.size(); }

private:
    CAchievement& achievements_;
    std::map<std::u32string, std::u32string> map_;
};

// Merging local progress with a copy kept by an online storage service
// (offered for platforms with such a service; the game never calls them).
struct ProgressEntry {
    int32_t entry = 0;
    int32_t count = 0;
    bool operator==(const ProgressEntry&) const = default;
};
// Lists sorted by entry: an entry both hold gets local + service - base (the
// base's count when the common base holds it too); service entries missing
// locally are added; the result is sorted by entry.
std::vector<ProgressEntry> MergeProgressLists(const std::vector<ProgressEntry>& local,
                                              const std::vector<ProgressEntry>& service,
                                              const std::vector<ProgressEntry>& base);
// A flag set in either copy stays set (sets of 77 or 78 flags).
void MergeFlagSets(std::vector<uint8_t>& local, const std::vector<uint8_t>& other);

struct ScoreRecord {
    static constexpr int kEntries = 20;
    std::vector<uint8_t> flags;
    int32_t scores[kEntries] = {};
    int32_t paired[kEntries] = {};
    int32_t total = 0;
};
// Flags as MergeFlagSets; each entry keeps the larger score with its paired
// value; the total is the sum of the merged scores.
void MergeScoreRecords(ScoreRecord& local, const ScoreRecord& other);

// Text forms, every line ended by byte 10. The readers give false, and leave
// their output as it was, when the text is cut short (a last line without
// its line end included), a number is not one whole as the writers write it
// (decimal, an optional '-', no leading zero, nothing else on its line) or
// leaves 32 bits, a count is negative or above its limit, or text follows
// the end.
//
// A pair list: the count, then entry and count, one "%i" per line.
std::string WriteProgressText(const std::vector<ProgressEntry>& entries);
bool ReadProgressText(const std::string& text, std::vector<ProgressEntry>& entries, size_t maxEntries = 4096);
// A flag set: the flag count ("%i"), then the flags as "0" and "1"
// characters in groups of kFlagsPerLine, each group on its own line (the
// last one shorter). The reader takes the flags in lines of any length and
// refuses any other character.
inline constexpr size_t kFlagsPerLine = 10;
std::string WriteFlagSetText(const std::vector<uint8_t>& flags);
bool ReadFlagSetText(const std::string& text, std::vector<uint8_t>& flags, size_t maxFlags = 4096);
// A score record: its flags as a flag set, then for each of the 20 entries
// its score and its paired value, then the total, one "%i" per line.
std::string WriteScoreRecordText(const ScoreRecord& record);
bool ReadScoreRecordText(const std::string& text, ScoreRecord& record, size_t maxFlags = 4096);

}  // namespace vgm
