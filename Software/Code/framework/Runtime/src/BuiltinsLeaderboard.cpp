/*
 * Runs the leaderboard screen: it takes board, mode and page from a display instance, asks the
 * online services for scores, and writes rows and flags back into that instance. Progress is kept
 * in one shared Browser, whose later fields are guarded by Lock() because completions may come
 * from another thread. The sign-in callback only stores the friends' names, and the next entry
 * point on the game thread picks them up through ApplyDeliveredFriends. Process picks the service
 * call for a request. ApplyLeaderboardScoreList copies results to the display and ends the busy
 * state.
 */
#include "vrt/BuiltinsLeaderboard.h"

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "vrt/BuiltinsStrings.h"
#include "vrt/Globals.h"
#include "vrt/InstanceTable.h"
#include "vrt/Services.h"

namespace vrt {

namespace {

// The first four are slot numbers for Globals(), and the last is the text id given to the dialog
// service. Changing one redirects a read without any compile error.
constexpr int32_t kGlobalLevelBoard = 620;
constexpr int32_t kGlobalLevelScores = 272;
constexpr int32_t kGlobalScoreDetail = 58;
constexpr int32_t kGlobalLevelDetails = 182;
constexpr int32_t kUnavailableTextId = 1662;

// The display's mode variable uses these same numbers: it is read into Browser::mode, compared
// with kFriends and passed on by Page as the operation. Renumbering would break that match.
enum Operation : int32_t { kAroundPlayer = 0, kRange = 1, kFriends = 2 };

struct Request {
    int32_t operation;
    int32_t board;  // the game's board + 1
    int32_t first;  // 1-based
    int32_t count;
};

struct Browser {
    // Game thread only.
    int32_t display = 0;
    int32_t board = 0;
    int32_t mode = 0;
    int32_t page = 0;
    int32_t playerRank = -1;
    int32_t total = -1;
    bool busy = false;
    bool needsSignIn = true;
    bool signingIn = false;
    std::vector<std::string> friends;
    std::vector<size_t> order;  // entries sorted by rank; nothing here fills it

    // Under the lock (completions may come from another thread).
    ScoreRange* friendsRange = nullptr;
    bool friendsInFlight = false;
    std::vector<ScoreRange*> detached;  // abandoned while in flight, freed by their completion
    bool delivered = false;
    int32_t deliveredCount = 0;
    std::vector<std::string> deliveredNames;
};

// One lock for the whole run: a completion may arrive at any time, so the
// lock is never ended or made again.
std::recursive_mutex& Lock() {
    // Recursive because Process and ApplyLeaderboardScoreList call the service while holding it. A
    // completion that runs inside such a call on the same thread can then take the lock again
    // instead of blocking itself.
    static std::recursive_mutex lock;
    return lock;
}

Browser& State() {
    static Browser browser;
    return browser;
}

// The display is remembered by number and looked up afresh each time, so no pointer to its table
// is kept between calls. The result can be null and callers check it.
InstanceVariableTable* DisplayTable() { return FindInstanceTable(State().display); }

int32_t ReadInt(InstanceVariableTable* t, int32_t variable) {
    // Unlike WriteInt, this does not test t, so callers have to make sure that there is a table
    // first.
    const ValueHandle& h = InstanceVariableHolder(t, variable);
    return h.value != nullptr ? h.value->ToInt() : 0;
}

void WriteInt(InstanceVariableTable* t, int32_t variable, int32_t value) {
    // Accepting null here lets callers such as Builtin_LeaderboardUnavailable pass on a failed
    // lookup directly.
    if (t == nullptr) return;
    const ValueHandle& h = InstanceVariableHolder(t, variable);
    if (h.value != nullptr) h.value->AssignInt(value);
}

// The caller supplies the assignment, so string, real and integer columns share the same checks.
// An array or element that is absent is skipped silently. The table must not be null.
template <class Assign>
void WriteElement(InstanceVariableTable* t, int32_t variable, uint32_t index, Assign assign) {
    const ValueHandle& h = InstanceVariableHolder(t, variable);
    if (h.value == nullptr) return;
    ScopedHandle element(h.value->ArrayElement(index));
    if (element.get().value != nullptr) assign(*element);
}

// Forgets the friends range; one whose download is still in flight is left
// to its completion, which frees it. Caller holds the lock.
void DropFriendsRange(Browser& b) {
    if (b.friendsRange != nullptr) {
        if (b.friendsInFlight) {
            b.detached.push_back(b.friendsRange);
        } else {
            delete b.friendsRange;
        }
    }
    b.friendsInFlight = false;
    b.friendsRange = nullptr;
}

// Declared early because ApplyDeliveredFriends, which comes before the definition, restarts a
// friends request through it.
void Process(const Request& r);

// Entry points call this first, so names that arrived between two calls are in place before
// anything else looks at the state. It does nothing unless a delivery is waiting.
void ApplyDeliveredFriends() {
    Browser& b = State();
    std::vector<std::string> names;
    int32_t count = 0;
    {
        // The delivery is moved out under the lock and used after it is released, so a callback on
        // another thread is not held up while the new request is made. Clearing the flag makes
        // each delivery count once.
        std::lock_guard<std::recursive_mutex> guard(Lock());
        if (!b.delivered) return;
        b.delivered = false;
        names.swap(b.deliveredNames);
        count = b.deliveredCount;
    }
    b.friends = std::move(names);
    // The service's count decides the length: missing names become empty strings, surplus ones are
    // cut, and a negative count gives an empty list.
    b.friends.resize(count > 0 ? static_cast<size_t>(count) : 0);
    // The flag is up again if the request was cancelled while the sign-in was running, and then no
    // download follows.
    if (b.needsSignIn) return;
    b.signingIn = false;
    if (b.mode == kFriends) {
        b.busy = true;
        // One entry more than there are friends. With 3 friends the range has 4 entries: Process
        // fills names 0 to 2 and leaves the last as constructed.
        Process(Request{kFriends, b.board + 1, 1, count + 1});
    }
}

// May run on another thread, so it touches only the guarded delivery fields. A second delivery
// that comes before the first is picked up replaces it.
void OnFriendsSignedIn(int32_t count, std::vector<std::string> names) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Browser& b = State();
    b.delivered = true;
    b.deliveredCount = count;
    b.deliveredNames = std::move(names);
}

// Frees a range only if DropFriendsRange gave it up earlier. A range that is not in the detached
// list still belongs to friendsRange and must stay alive.
void OnFriendsScoresDownloaded(ScoreRange* range) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Browser& b = State();
    for (size_t i = 0; i < b.detached.size(); ++i) {
        if (b.detached[i] == range) {
            delete range;
            b.detached.erase(b.detached.begin() + static_cast<long>(i));
            // Returning at once matters, because the erase has shifted the elements behind i. A
            // range is in the list only once, so there is nothing more to find.
            return;
        }
    }
}

// Chooses the service call by operation. For the around-player case a first entry of -1 means the
// top of the board, 0 means the player's own score, and other values are a 1-based start once the
// rank is known.
void Process(const Request& r) {
    Browser& b = State();
    switch (r.operation) {
        case kAroundPlayer:
            if (r.first == -1) {
                Leaderboards().DownloadScoreRange(r.board, 1, r.count);
            } else if (b.playerRank == -1 || r.first == 0) {
                // The player's own score: one unnamed entry. The service
                // owns ranges of this kind once they are handed over.
                auto* own = new ScoreRange(1);
                Leaderboards().DownloadNamedScore(r.board, own, [own] { delete own; });
            } else {
                Leaderboards().DownloadScoreRange(r.board, r.first, r.count);
            }
            break;
        case kRange: Leaderboards().DownloadScoreRange(r.board, r.first, r.count); break;
        case kFriends: {
            // Friends can't be downloaded before their names are known, so the first request only
            // starts the sign-in. The request itself is not stored: ApplyDeliveredFriends makes a
            // new one when the names arrive.
            if (b.needsSignIn) {
                if (!b.signingIn) {
                    b.needsSignIn = false;
                    b.signingIn = true;
                    Online().SignInFriends(&OnFriendsSignedIn);
                }
                break;
            }
            std::unique_lock<std::recursive_mutex> guard(Lock());
            if (b.friendsRange == nullptr || b.friendsInFlight) {
                // While one friends download is running, a further request starts no second one,
                // so friendsRange is never overwritten while the service still uses it.
                if (!b.friendsInFlight) {
                    const size_t n = r.count > 0 ? static_cast<size_t>(r.count) : 0;
                    auto* range = new ScoreRange(n);
                    // Both bounds are needed: the range can be longer than the friends list, or
                    // shorter when only a page of rows was asked for.
                    for (size_t i = 0; i < n && i < b.friends.size(); ++i) range->names[i] = b.friends[i];
                    b.friendsInFlight = true;
                    b.friendsRange = range;
                    // The lambda captures the range pointer, which is how the completion knows
                    // which download has ended after friendsRange has been dropped or replaced.
                    Leaderboards().DownloadNamedScore(r.board, range, [range] { OnFriendsScoresDownloaded(range); });
                }
            } else {
                guard.unlock();
                ApplyLeaderboardScoreList();
            }
            break;
        }
        default: break;
    }
}

InstanceVariableTable* TableOf(ValueHandle* v) {
    return v != nullptr && v->value != nullptr ? v->value->ToInstance() : nullptr;
}

// Shared by both directions, with step 1 or -1. The page changes only if a target page exists, and
// the new page is then requested in the mode last used.
void Page(ValueHandle* display, int step) {
    ApplyDeliveredFriends();
    Browser& b = State();
    InstanceVariableTable* t = TableOf(display);
    const int32_t rows = t != nullptr ? ReadInt(t, kLbvRowsPerPage) : 0;
    // With 10 rows and a total of 25, page 1 can go on because 20 is below 25, but page 2 can't
    // because 30 is not. A total of -1 means unknown and allows no step forward. The product is
    // taken in 64 bits.
    const bool can = step > 0 ? static_cast<int64_t>(b.page + 1) * rows < b.total : b.page >= 1;
    if (can) {
        b.page += step;
        b.busy = true;
        // Pages count from 0 and entries from 1, so page 2 with 10 rows starts at entry 21.
        Process(Request{b.mode, b.board + 1, b.page * rows + 1, rows});
    } else if (!b.busy) {
        // No request was made and none is running, so nothing else would end the display's waiting
        // state. While busy, the flag is left for the running request.
        WriteInt(t, kLbvWaiting, 0);
    }
}

int64_t ToInt64(double v) {
    // Converting a double outside the 64-bit range is undefined in C++, so such values become 0.
    // The limit lies just inside 2^63, and the negated test catches NaN too.
    if (!(v > -9.2e18 && v < 9.2e18)) return 0;
    return static_cast<int64_t>(v);
}

}  // namespace

void Builtin_RequestLeaderboardScores(ValueHandle* display, ValueHandle*) {
    ApplyDeliveredFriends();
    Browser& b = State();
    InstanceVariableTable* t = TableOf(display);
    if (t == nullptr) return;
    // The comparisons must come before the new board and mode are stored below. A different board
    // makes rank, friends range and total stale, while a different mode on the same board drops
    // only the total.
    if (ReadInt(t, kLbvBoard) != b.board) {
        b.playerRank = -1;
        {
            std::lock_guard<std::recursive_mutex> guard(Lock());
            DropFriendsRange(b);
        }
        b.total = -1;
    }
    if (ReadInt(t, kLbvMode) != b.mode) b.total = -1;
    b.page = ReadInt(t, kLbvPage);
    b.board = ReadInt(t, kLbvBoard);
    b.mode = ReadInt(t, kLbvMode);
    const int32_t rows = ReadInt(t, kLbvRowsPerPage);
    // No null test is needed here, because TableOf returned a table and so the handle has a value.
    b.display = display->value->ToInt();
    Request r{};
    switch (b.mode) {
        case kAroundPlayer: {
            int32_t first = -1;
            if (b.playerRank != -1) {
                // Rounds down to the start of the player's page: rank 27 with 10 rows gives 20,
                // sent as entry 21. The rows test avoids a division by zero. With no known rank,
                // first stays -1 and is sent as 0, which selects the own-score case in Process.
                first = rows > 0 ? b.playerRank - b.playerRank % rows : b.playerRank;
                b.page = first;
            }
            r = Request{kAroundPlayer, b.board + 1, first + 1, rows};
            break;
        }
        case kRange: r = Request{kRange, b.board + 1, b.page * rows + 1, rows}; break;
        case kFriends: r = Request{kFriends, b.board + 1, 1, rows}; break;
        // An unknown mode leaves here with the new settings stored, but without going busy or
        // asking the service.
        default: return;
    }
    // Set before Process, because ApplyLeaderboardScoreList clears it, and setting it afterwards
    // could leave the state busy with nothing running.
    b.busy = true;
    Process(r);
}

void Builtin_SetLeaderboardIndex(ValueHandle* display) {
    ApplyDeliveredFriends();
    State().display = display != nullptr && display->value != nullptr ? display->value->ToInt() : 0;
    Online().ProcessRequests();
}

void Builtin_LeaderboardNextPage(ValueHandle* display) { Page(display, 1); }
void Builtin_LeaderboardPreviousPage(ValueHandle* display) { Page(display, -1); }

// Stops waiting requests and forgets the friends. A friends download already under way is only
// detached, so its completion can still find and free the range. Raising needsSignIn sends a later
// friends request back to the sign-in branch of Process.
void Builtin_CancelLeaderboardRequest(ValueHandle*, ValueHandle*) {
    ApplyDeliveredFriends();
    Leaderboards().CancelPending();
    Browser& b = State();
    std::lock_guard<std::recursive_mutex> guard(Lock());
    DropFriendsRange(b);
    b.needsSignIn = true;
    b.friends.clear();
}

void Builtin_OpenLeaderboard(int32_t request) {
    ApplyDeliveredFriends();
    // Request 0 and an unavailable service end the same way, with the no-service flag set on the
    // display remembered earlier.
    if (request == 0 || !Online().IsAvailable()) {
        Builtin_LeaderboardUnavailable();
        return;
    }
    InstanceVariableTable* t = DisplayTable();
    if (t != nullptr) {
        // These flags are reset before the request goes out. Doing it afterwards could overwrite
        // the row count and waiting flag of a result that had already been applied.
        WriteInt(t, kLbvOpen, 1);
        WriteInt(t, kLbvRowsReceived, 0);
        WriteInt(t, kLbvWaiting, 1);
    }
    if (request == 1) {
        if (t != nullptr) {
            // Builtin_RequestLeaderboardScores expects a script handle, so the table is wrapped in
            // a temporary one. It reads the handle during the call and keeps only the instance
            // number.
            ScopedHandle display;
            MakeInstanceRefValue(display.get(), t);
            Builtin_RequestLeaderboardScores(&display.get(), nullptr);
        }
    } else {
        Dialogs().ShowTextWithCallback(kUnavailableTextId, [] { Builtin_LeaderboardUnavailable(); });
    }
}

void Builtin_LeaderboardUnavailable() { WriteInt(DisplayTable(), kLbvNoService, 1); }

void Builtin_UploadLevelScore() {
    const int32_t board = Globals().Slot(kGlobalLevelBoard).value->ToInt();
    int64_t score = 0;
    int32_t detail = 0;
    // The level arrays start at 0 while boards start at 1, so board 3 reads element 2. For a board
    // below 1 the arrays are not touched and the upload carries 0 for both score and detail.
    if (board >= 1) {
        ScopedHandle s(Globals().Slot(kGlobalLevelScores).value->ArrayElement(static_cast<uint32_t>(board - 1)));
        if (s.get().value != nullptr) score = ToInt64(s->ToReal());
        ScopedHandle d(Globals().Slot(kGlobalLevelDetails).value->ArrayElement(static_cast<uint32_t>(board - 1)));
        if (d.get().value != nullptr) detail = d->ToInt();
    }
    Leaderboards().UploadScore(board, score, Globals().Slot(kGlobalScoreDetail).value->ToInt(), detail);
}

int32_t Builtin_MessageDialogResult(ValueHandle*) { return Dialogs().GetResult(); }

// Copies one page of scores into the display's arrays. Holding the lock throughout keeps a
// completion on another thread from freeing or replacing the range while it is being read.
void ApplyLeaderboardScoreList() {
    Browser& b = State();
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Leaderboards().CancelPending();
    InstanceVariableTable* t = DisplayTable();
    if (t != nullptr) {
        const int32_t rows = ReadInt(t, kLbvRowsPerPage);
        const int64_t start = static_cast<int64_t>(b.page) * rows;
        const int64_t k = static_cast<int64_t>(b.order.size());
        // A last page may be short: with 25 entries, 10 rows and page 2, start is 20 and 25 is
        // below 30, so 5 rows are copied, from entries 20 to 24.
        const int64_t count = k < rows + start ? k - start : rows;
        for (int64_t i = 0; i < count; ++i) {
            // A later page takes its entries from the page start.
            const size_t at = static_cast<size_t>(start + i);
            if (at >= b.order.size() || b.friendsRange == nullptr) break;
            // The order list turns a place in the ranking into an index in the range. Name, score
            // and rank must all use p, not the row number, or they would belong to different
            // entries.
            const size_t p = b.order[at];
            const ScoreRange& range = *b.friendsRange;
            const std::string name = p < range.names.size() ? range.names[p] : std::string();
            const uint32_t row = static_cast<uint32_t>(i);
            WriteElement(t, kLbvNames, row, [&](ScriptValueInterface& v) { v.AssignString(WidenSignedBytes(name)); });
            WriteElement(t, kLbvScores, row, [&](ScriptValueInterface& v) {
                v.AssignReal(static_cast<double>(range.GetScoreAt(p)));
            });
            WriteElement(t, kLbvScoresInt, row, [&](ScriptValueInterface& v) {
                // Keeps only the low 32 bits of the score, so 4294967301 is stored here as 5. The
                // real written before it holds whole numbers exactly up to 2^53.
                v.AssignInt(static_cast<int32_t>(static_cast<uint32_t>(range.GetScoreAt(p))));
            });
            WriteElement(t, kLbvRanks, row, [&](ScriptValueInterface& v) { v.AssignInt(range.GetRankAt(p)); });
        }
        WriteInt(t, kLbvRowsReceived, static_cast<int32_t>(count));
        WriteInt(t, kLbvWaiting, 0);
        WriteInt(t, kLbvUnknown98, 0);
    }
    // Cleared even when the display instance is gone, or later paging would go on treating a
    // request as running.
    b.busy = false;
}

LeaderboardState GetLeaderboardState() {
    Browser& b = State();
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Copied under the lock, so the guarded fields agree with one another. The friends range is
    // reported only as present or absent, so no pointer leaves the lock's protection.
    return LeaderboardState{b.display,         b.board,       b.mode,      b.page,
                            b.playerRank,      b.total,       b.busy,      b.needsSignIn,
                            b.signingIn,       b.friendsInFlight, b.friendsRange != nullptr,
                            static_cast<int32_t>(b.friends.size())};
}

void ResetLeaderboardState() {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Browser& b = State();
    delete b.friendsRange;
    for (ScoreRange* r : b.detached) delete r;
    // A fresh Browser brings back the starting values, including the unknown rank and total and
    // the need to sign in. The lock is held outside this struct, so it stays valid while the state
    // is replaced.
    b = Browser();
}

}  // namespace vrt
