/*
 * Builds a fixed table of achievements from ini text, tracks their unlocked flags and counters,
 * and converts progress data to and from text. CAchievement::Initialize parses the ini first, then
 * applies the lock bytes and sets the targets, because both later steps need the records in place.
 * Game statistics enter through AchievementStats, which maps a statistic to an achievement name
 * and passes the amount on to the table, where reaching the target unlocks the record. Lock bytes
 * and saved counters refer to records by table position, so they depend on the order of the ini
 * sections. The merge functions and text readers at the end work on their own data and do not
 * touch the table.
 */
#include "vgm/Achievements.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Kavex/Core/PResult.h"
#include "vgm/FileHandleTable.h"
#include "vgm/FileReader.h"
#include "vgm/SaveData.h"

namespace vgm {

namespace {

// Copies at most 31 bytes and always ends with a zero: a name of 40 bytes keeps its first 31.
void CopyBounded(char (&destination)[32], const char* text, size_t length) {
    const size_t n = std::min(length, sizeof destination - 1);
    std::memcpy(destination, text, n);
    destination[n] = '\0';
}

// A tab counts as a line end too, so "Name=A" followed by a tab and "B=C" is read as two lines.
bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\t'; }

// Length of the run at `p` (before `end`) of characters that are neither a
// line end nor `stop`.
size_t RunUntil(const char* p, const char* end, char stop) {
    // A zero byte ends the run as well; the bound is tested first, so nothing at `end` or beyond
    // is read.
    size_t n = 0;
    while (p + n < end && p[n] != '\0' && p[n] != stop && !IsLineEnd(p[n])) ++n;
    return n;
}

size_t LineEnds(const char* p, const char* end) {
    // Takes the whole run of line ends, which is how "\r\n" and blank lines after a line are
    // skipped in one step.
    size_t n = 0;
    while (p + n < end && IsLineEnd(p[n])) ++n;
    return n;
}

// Keeps the low byte of each character. ASCII names pass unchanged; anything wider is cut, U+0141
// becoming "A".
std::string Narrow(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += static_cast<char>(c & 0xFF);
    return out;
}

struct StatisticRow {
    const char32_t* statistic;
    const char32_t* achievement;
    int32_t target;
};
// The achievement names must match the ini section names exactly, as the targets are set through a
// name lookup that ignores unknown names.
constexpr StatisticRow kStatistics[] = {
    {U"Windows", U"ACH_LET_IN_SOME_FRESH_AIR", 200}, {U"Dogs", U"ACH_DOGLOVER", 99},
    {U"Deaths", U"ACH_KARMA", 1000},                 {U"Kills", U"ACH_1989", 1989},
    {U"Car", U"ACH_60_TO_CAR", 60},
};

}  // namespace

CAchievement::CAchievement() {
    for (AchievementRecord& record : records_) {
        record.target = -1;
        record.progress = 0;
    }
    ready_ = true;
}

// Each pass tries the text at `p` as a section line, then as a key line, and moves on by the
// length matched. "[A]\r\nName=B\r\n" is taken as 5 bytes, which add record A, then 8 bytes, which
// set its display name to B. A blank line at the very start matches neither form and ends the
// parse.
int CAchievement::ParseIni(const char* text, size_t length) {
    const char* p = text;
    const char* end = text + length;
    AchievementRecord* current = nullptr;
    int added = 0;
    int leftOut = 0;  // sections past the table's capacity, said once at the end
    std::string firstLeftOut;
    // A zero byte ends the text before `length` is reached.
    while (p < end && *p != '\0') {
        size_t consumed = 0;
        // "[" section "]" and at least one line end.
        if (*p == '[') {
            const size_t nameLength = RunUntil(p + 1, end, ']');
            const char* close = p + 1 + nameLength;
            if (nameLength > 0 && close < end && *close == ']') {
                const size_t ends = LineEnds(close + 1, end);
                if (ends > 0) {
                    consumed = 1 + nameLength + 1 + ends;
                    const std::string name(p + 1, nameLength);
                    // Cleared for each new section, so that a "Name" under "General" or under a
                    // section left out cannot overwrite the display name of the record before it.
                    current = nullptr;
                    // Capacity is tested here, ahead of Add, so that a long file gives one summary
                    // warning instead of one per section.
                    if (name != "General" && count_ >= kCapacity) {
                        if (leftOut++ == 0) firstLeftOut = name;
                    } else if (name != "General") {
                        if (Add(name.c_str())) {
                            // Add has already raised the count, so the new record is the last one.
                            current = &records_[count_ - 1];
                            ++added;
                        }
                    }
                }
            }
        }
        // key "=" value and at least one line end.
        if (consumed == 0) {
            // Also reached by a "[" line that did not parse as a section: "[x=1" is then taken as
            // the key "[x".
            const size_t keyLength = RunUntil(p, end, '=');
            const char* equals = p + keyLength;
            if (keyLength > 0 && equals < end && *equals == '=') {
                // The stop character is itself a line end, so the value may contain "=":
                // "Name=a=b" gives "a=b".
                const size_t valueLength = RunUntil(equals + 1, end, '\r');
                // An empty value leaves `ends` at 0, nothing is consumed, and the parse stops at
                // that line.
                const size_t ends = valueLength > 0 ? LineEnds(equals + 1 + valueLength, end) : 0;
                if (ends > 0) {
                    consumed = keyLength + 1 + valueLength + ends;
                    // Other keys are stepped over. The length test comes first, so memcmp compares
                    // exactly the four bytes of the key.
                    if (current != nullptr && keyLength == 4 && std::memcmp(p, "Name", 4) == 0) {
                        CopyBounded(current->displayName, equals + 1, valueLength);
                    }
                }
            }
        }
        // Neither form matched. Stopping here also keeps the loop from turning forever on the same
        // position.
        if (consumed == 0) break;
        p += consumed;
    }
    if (leftOut != 0)
        PTTYCallback::Printf(PLOG_WARNING,
                             "CAchievement::ParseIni - the table holds %d achievements; %d more from %s on are left out\n",
                             kCapacity, leftOut, firstLeftOut.c_str());
    return added;
}

void CAchievement::Initialize(SaveDataManager* saves, AchievementStats* stats) {
    std::printf("CAchievement::Initialize\n");
    {
        FileReader reader(kAchievementIniPath, false, false, nullptr, 0, true);
        if (reader.GetSize() != 0) ParseIni(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize());
        reader.ReleaseData();
    }
    // The flags are cleared before the locks are read, so without a save manager, or when the read
    // fails, everything starts locked.
    for (int i = 0; i < count_; ++i) {
        records_[i].index = i;
        records_[i].unlocked = false;
    }
    std::printf("CAchievement::Initialize - Loading locks\n");
    if (saves != nullptr) {
        // Zeroed in advance: a byte the read does not fill means "locked".
        uint8_t locks[kCapacity] = {};
        if (saves->ReadFile(kAchievementLocksFile, locks, sizeof locks)) ApplyLocks(locks, sizeof locks);
    }
    loadedWord_ = -1;
    std::fflush(stdout);
    if (stats != nullptr) {
        stats->Initialize();
    } else {
        // A temporary is enough here, since the targets are written into this table; its
        // statistics map is dropped with it.
        AchievementStats(*this).Initialize();
    }
}

// Byte i belongs to record i, and the smallest of the three limits wins. With three records, the
// bytes 1 0 5 unlock the first and third and lock the second, whatever their flags were before.
void CAchievement::ApplyLocks(const uint8_t* bytes, size_t length) {
    const size_t n = std::min({length, static_cast<size_t>(count_), static_cast<size_t>(kCapacity)});
    for (size_t i = 0; i < n; ++i) records_[i].unlocked = bytes[i] != 0;
}

// Compares case-sensitively and returns the first match, so of two sections with one name the
// later can be reached by index alone. The pointer leads into the table itself, and changes
// through it take effect at once.
AchievementRecord* CAchievement::Find(const char* name) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < count_; ++i) {
        if (std::strcmp(records_[i].name, name) == 0) return &records_[i];
    }
    return nullptr;
}

const AchievementRecord* CAchievement::GetRecord(int index) const {
    return index >= 0 && index < count_ ? &records_[index] : nullptr;
}

bool CAchievement::IsUnlocked(const char* name) {
    const AchievementRecord* record = Find(name);
    return record != nullptr && record->unlocked;
}

// A null or unknown name is logged and gives false. The flag changes in memory; nothing is written
// to a file here.
bool CAchievement::Unlock(const char* name) {
    std::printf("CAchievement::Unlock - Unlocking %s\n", name != nullptr ? name : "");
    AchievementRecord* record = Find(name);
    bool unlocked = false;
    if (record == nullptr) {
        std::printf("CAchievement::Unlock - Not found\n");
    } else if (record->unlocked) {
        std::printf("CAchievement::Unlock - Already unlocked\n");
    } else {
        record->unlocked = true;
        unlocked = true;
    }
    std::fflush(stdout);
    return unlocked;
}

// Unlike Unlock, this can also lock a record again.
void CAchievement::SetUnlocked(int index, bool unlocked) {
    std::printf("CAchievement::SetUnlocked - Achievement %d, unlocked=%s\n", index, unlocked ? "true" : "false");
    if (index >= 0 && index < count_) records_[index].unlocked = unlocked;
}

// An unknown name is ignored, so an ini file without one of the counted achievements does no harm.
void CAchievement::SetTarget(const char* name, int32_t target) {
    AchievementRecord* record = Find(name);
    if (record != nullptr) record->target = target;
}

// A target of 0 or below means there is nothing to count. With target 200 and progress 199, adding
// 5 stores 204 and unlocks the record; later calls return at the first test. A negative amount
// lowers the counter.
void CAchievement::AddProgress(const char* name, int32_t amount) {
    AchievementRecord* record = Find(name);
    if (record == nullptr || record->target <= 0 || record->unlocked || record->progress >= record->target) return;
    // Sums that leave 32 bits stay at the limit.
    const int64_t sum = static_cast<int64_t>(record->progress) + amount;
    // The sum was formed in 64 bits because overflow of a signed 32-bit addition is undefined;
    // after the clamp the narrowing cannot lose anything.
    record->progress = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    PTTYCallback::Printf(PLOG_INFO, "ACHIEVEMENT: %s -- Count: %i\n", record->name, record->progress);
    if (record->progress >= record->target) Unlock(record->name);
}

// Does not look for an existing record of that name, so adding a name twice makes two records.
// `name` must not be null, as its length is taken.
bool CAchievement::Add(const char* name) {
    if (count_ >= kCapacity) {
        PTTYCallback::Printf(PLOG_WARNING, "CAchievement::Add - the table holds %d achievements; %s is left out\n", kCapacity,
                             name);
        return false;
    }
    AchievementRecord& record = records_[count_];
    // Resets the whole slot, which brings the target back to -1, meaning no counter.
    record = AchievementRecord{};
    record.index = count_;
    CopyBounded(record.name, name, std::strlen(name));
    ++count_;
    return true;
}

void CAchievement::SaveProgress(FileHandle* handle) const {
    for (int i = 0; i < count_; ++i) {
        if (records_[i].target == -1) continue;
        handle->WriteInt(records_[i].index);
        FileHandleTable::WriteNewline(handle);
        handle->WriteInt(records_[i].progress);
        FileHandleTable::WriteNewline(handle);
    }
}

// Reads the pairs in the order SaveProgress wrote them, with a ReadLineRaw for each newline
// written. An index outside the table is dropped, but its progress is still read, which keeps the
// following pairs aligned. The unlocked flags are left alone; they come from ApplyLocks.
void CAchievement::LoadProgress(FileHandle* handle) {
    while (!FileHandleTable::IsEof(handle)) {
        const int32_t index = handle->ReadInt();
        FileHandleTable::ReadLineRaw(handle);
        const int32_t progress = handle->ReadInt();
        FileHandleTable::ReadLineRaw(handle);
        if (index >= 0 && index < count_) records_[index].progress = progress;
    }
}

void CAchievement::Release() {
    std::printf("CAchievement::Release\n");
    std::fflush(stdout);
}

// A store without the file leaves the counters as they are. The table must be filled first, since
// LoadProgress drops indices at or past the count.
void LoadAchievementProgress(FileHandleTable& files, CAchievement& achievements) {
    if (!files.Exists(kAchievementProgressFile)) return;
    FileHandle* handle = files.Open(kAchievementProgressFile, FileHandleTable::kReadText);
    if (handle == nullptr) return;
    achievements.LoadProgress(handle);
    files.Close(handle);
}

// --- AchievementStats -------------------------------------------------------------

void AchievementStats::Initialize() {
    // Emptied first, so calling this again gives the same five rows.
    map_.clear();
    for (const StatisticRow& row : kStatistics) {
        map_[row.statistic] = row.achievement;
        achievements_.SetTarget(Narrow(row.achievement).c_str(), row.target);
    }
}

// Looks up with find, as operator[] would insert an unknown statistic. The script gets 1 whether
// or not anything was counted.
int AchievementStats::AddProgress(const std::u32string& statistic, int32_t amount) {
    auto it = map_.find(statistic);
    if (it != map_.end()) achievements_.AddProgress(Narrow(it->second).c_str(), amount);
    return 1;
}

// Tests the flag first, so repeated script calls do not fill the log with "Already unlocked"
// lines.
int AchievementStats::UnlockOnce(const std::u32string& achievement) {
    const std::string name = Narrow(achievement);
    if (!achievements_.IsUnlocked(name.c_str())) achievements_.Unlock(name.c_str());
    return 1;
}

// The script gets 1 even when the file cannot be opened.
int AchievementStats::SaveProgress(FileHandleTable& files) {
    FileHandle* handle = files.Open(kAchievementProgressFile, FileHandleTable::kWriteText);
    if (handle != nullptr) {
        achievements_.SaveProgress(handle);
        files.Close(handle);
    }
    return 1;
}

// --- Merging ------------------------------------------------------------------------

std::vector<ProgressEntry> MergeProgressLists(const std::vector<ProgressEntry>& local,
                                              const std::vector<ProgressEntry>& service,
                                              const std::vector<ProgressEntry>& base) {
    // A linear search for the first match, so the lookups do not depend on sorted input.
    auto find = [](const std::vector<ProgressEntry>& list, int32_t entry) -> const ProgressEntry* {
        for (const ProgressEntry& e : list) {
            if (e.entry == entry) return &e;
        }
        return nullptr;
    };
    std::vector<ProgressEntry> merged = local;
    for (ProgressEntry& entry : merged) {
        const ProgressEntry* other = find(service, entry.entry);
        if (other == nullptr) continue;
        PTTYCallback::Printf(PLOG_INFO, "Merging entry %i Current %i", entry.entry, entry.count);
        PTTYCallback::Printf(PLOG_INFO, " Other:");
        // Both copies include what they shared at the last common state, so that part is
        // subtracted once. Local 10, service 12 and base 8 give 14; without a base entry the
        // result is 22.
        int64_t count = static_cast<int64_t>(entry.count) + other->count;
        if (const ProgressEntry* common = find(base, entry.entry)) {
            PTTYCallback::Printf(PLOG_INFO, " WQB: %i", common->count);
            count -= common->count;
        }
        PTTYCallback::Printf(PLOG_INFO, "\n");
        entry.count = static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
    }
    for (const ProgressEntry& other : service) {
        // Searches the original local list, not the growing result. Entries found there were
        // already combined in the loop above.
        if (find(local, other.entry) != nullptr) continue;
        PTTYCallback::Printf(PLOG_INFO, "Adding new entry %i progress %i\n", other.entry, other.count);
        merged.push_back(other);
    }
    // Additions were appended at the end, so the order is restored here; stable sorting keeps
    // equal entries in their sequence.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const ProgressEntry& a, const ProgressEntry& b) { return a.entry < b.entry; });
    return merged;
}

// The local set grows to the longer size: 77 flags merged with 78 give 78. Positions covered by
// `other` are normalised to 0 or 1, while local flags past its end stay as they were.
void MergeFlagSets(std::vector<uint8_t>& local, const std::vector<uint8_t>& other) {
    if (local.size() < other.size()) local.resize(other.size(), 0);
    for (size_t i = 0; i < other.size(); ++i) local[i] = (local[i] != 0 || other[i] != 0) ? 1 : 0;
}

// The paired value travels with its score: local 50 with 3 against 70 with 9 becomes 70 with 9. On
// equal scores the local pair stays. The totals of both inputs are ignored and the sum is made
// anew, held within 32 bits.
void MergeScoreRecords(ScoreRecord& local, const ScoreRecord& other) {
    MergeFlagSets(local.flags, other.flags);
    int64_t total = 0;
    for (int i = 0; i < ScoreRecord::kEntries; ++i) {
        if (other.scores[i] > local.scores[i]) {
            local.scores[i] = other.scores[i];
            local.paired[i] = other.paired[i];
        }
        total += local.scores[i];
    }
    local.total = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

namespace {

void AppendNumber(std::string& text, long long value) { text += std::to_string(value) + "\n"; }

// The lines of a text form, read front to back.
class TextLines {
public:
    explicit TextLines(const std::string& text) : text_(text) {}
    // The next line, without its line end; false at the end of the text and
    // for a last line without its line end (every line ends with byte 10).
    bool Line(std::string& line) {
        const size_t lineEnd = at_ < text_.size() ? text_.find('\n', at_) : std::string::npos;
        if (lineEnd == std::string::npos) return false;
        line = text_.substr(at_, lineEnd - at_);
        at_ = lineEnd + 1;
        return true;
    }
    // True when the whole text has been read.
    bool AtEnd() const { return at_ == text_.size(); }
    // A line holding one number within 32 bits as the writer writes it
    // (AppendNumber, "%i" of the value): an optional '-' and decimal digits
    // without a leading zero, nothing else. "3abc", "09", "1e9", "+1",
    // " 1", "0x10" and "-0" are refused, not read as far as they go.
    bool Number(int32_t& value) {
        // `value` is written at the very end, so a refused line leaves it untouched, though the
        // line itself has been read past.
        std::string line;
        if (!Line(line)) return false;
        const size_t digits = line.size() > 0 && line[0] == '-' ? 1 : 0;
        // Ten digits are enough for 32 bits, and this limit keeps the 64-bit sum below from
        // overflowing.
        if (line.size() == digits || line.size() > digits + 10) return false;
        if (line[digits] == '0' && line.size() != digits + 1) return false;
        if (line == "-0") return false;
        int64_t v = 0;
        for (size_t i = digits; i < line.size(); ++i) {
            if (line[i] < '0' || line[i] > '9') return false;
            v = v * 10 + (line[i] - '0');
        }
        if (digits) v = -v;
        // Tested after the sign is applied, as the range is uneven: -2147483648 passes, 2147483648
        // does not.
        if (v < INT32_MIN || v > INT32_MAX) return false;
        value = static_cast<int32_t>(v);
        return true;
    }
    // The limit is checked before callers reserve or allocate by this count, so a huge number in
    // the text cannot cause a huge allocation.
    bool Count(size_t limit, size_t& count) {
        int32_t n = 0;
        if (!Number(n) || n < 0 || static_cast<size_t>(n) > limit) return false;
        count = static_cast<size_t>(n);
        return true;
    }
    // A count of 0 reads no flag line, which matches AppendFlags writing none for an empty set.
    bool Flags(size_t limit, std::vector<uint8_t>& flags) {
        size_t count = 0;
        if (!Count(limit, count)) return false;
        std::vector<uint8_t> read;
        read.reserve(count);
        std::string line;
        while (read.size() < count) {
            // An empty line is refused, and so is one that would exceed the count: with 12 flags
            // announced and 10 read, the next line may hold at most 2.
            if (!Line(line) || line.empty() || read.size() + line.size() > count) return false;
            for (char c : line) {
                if (c != '0' && c != '1') return false;
                read.push_back(c == '1' ? 1 : 0);
            }
        }
        flags = std::move(read);
        return true;
    }

private:
    // A reference, not a copy: the text must outlive the reader.
    const std::string& text_;
    size_t at_ = 0;
};

void AppendFlags(std::string& text, const std::vector<uint8_t>& flags) {
    AppendNumber(text, static_cast<long long>(flags.size()));
    for (size_t i = 0; i < flags.size(); ++i) {
        text += flags[i] != 0 ? '1' : '0';
        // Ends a line after each full group and after the last flag. 12 flags give lines of 10 and
        // 2; 20 give two full lines with no blank one behind them.
        if ((i + 1) % kFlagsPerLine == 0 || i + 1 == flags.size()) text += '\n';
    }
}

}  // namespace

std::string WriteProgressText(const std::vector<ProgressEntry>& entries) {
    std::string text;
    AppendNumber(text, static_cast<long long>(entries.size()));
    for (const ProgressEntry& e : entries) {
        AppendNumber(text, e.entry);
        AppendNumber(text, e.count);
    }
    return text;
}

// Fills a separate list and moves it out after the end check, so a failure part-way leaves
// `entries` unchanged.
bool ReadProgressText(const std::string& text, std::vector<ProgressEntry>& entries, size_t maxEntries) {
    TextLines lines(text);
    size_t count = 0;
    if (!lines.Count(maxEntries, count)) return false;
    std::vector<ProgressEntry> read(count);
    for (ProgressEntry& e : read)
        if (!lines.Number(e.entry) || !lines.Number(e.count)) return false;
    if (!lines.AtEnd()) return false;
    entries = std::move(read);
    return true;
}

std::string WriteFlagSetText(const std::vector<uint8_t>& flags) {
    std::string text;
    AppendFlags(text, flags);
    return text;
}

bool ReadFlagSetText(const std::string& text, std::vector<uint8_t>& flags, size_t maxFlags) {
    TextLines lines(text);
    std::vector<uint8_t> read;
    if (!lines.Flags(maxFlags, read) || !lines.AtEnd()) return false;
    flags = std::move(read);
    return true;
}

// The order here must match ReadScoreRecordText. With 12 flags the text has 44 lines: the count, 2
// flag lines, 40 numbers and the total.
std::string WriteScoreRecordText(const ScoreRecord& record) {
    std::string text;
    AppendFlags(text, record.flags);
    for (int i = 0; i < ScoreRecord::kEntries; ++i) {
        AppendNumber(text, record.scores[i]);
        AppendNumber(text, record.paired[i]);
    }
    AppendNumber(text, record.total);
    return text;
}

// The total is taken as written and not compared with the sum of the scores.
bool ReadScoreRecordText(const std::string& text, ScoreRecord& record, size_t maxFlags) {
    TextLines lines(text);
    ScoreRecord read;
    if (!lines.Flags(maxFlags, read.flags)) return false;
    for (int i = 0; i < ScoreRecord::kEntries; ++i)
        if (!lines.Number(read.scores[i]) || !lines.Number(read.paired[i])) return false;
    if (!lines.Number(read.total) || !lines.AtEnd()) return false;
    record = std::move(read);
    return true;
}

}  // namespace vgm
