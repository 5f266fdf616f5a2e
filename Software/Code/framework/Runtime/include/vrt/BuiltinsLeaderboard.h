// Leaderboard built-ins: score requests and the browsing state of the one
// display instance, over the installed LeaderboardService, OnlineService and
// MessageDialog.
//
// Threads: the service's completions may run on another thread. They touch
// only fields under the browser's one lock (made once for the run); what a
// friends sign-in delivers is handed to the game thread and applied at the
// start of the next leaderboard built-in, since the display instance's
// variables belong to the game thread.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

// Display instance variables.
enum LeaderboardVariable : int32_t {
    kLbvUnknown98 = 98,
    kLbvScoresInt = 147,
    kLbvBoard = 214,
    kLbvWaiting = 308,
    kLbvOpen = 341,
    kLbvMode = 342,
    kLbvRowsReceived = 465,
    kLbvRowsPerPage = 466,
    kLbvNames = 520,
    kLbvNoService = 543,
    kLbvRanks = 553,
    kLbvScores = 554,
    kLbvPage = 569,
};

void Builtin_RequestLeaderboardScores(ValueHandle* display, ValueHandle* unused);
void Builtin_SetLeaderboardIndex(ValueHandle* display);
void Builtin_LeaderboardNextPage(ValueHandle* display);
void Builtin_LeaderboardPreviousPage(ValueHandle* display);
void Builtin_CancelLeaderboardRequest(ValueHandle* a, ValueHandle* b);
void Builtin_OpenLeaderboard(int32_t request);
void Builtin_LeaderboardUnavailable();
void Builtin_UploadLevelScore();
int32_t Builtin_MessageDialogResult(ValueHandle* unused);
// Copies the downloaded friends scores to the display instance, page by page.
void ApplyLeaderboardScoreList();

// What the browser holds, for tests and the debug view.
struct LeaderboardState {
    int32_t display, board, mode, page, playerRank, total;
    bool busy, needsSignIn, signingIn, friendsInFlight, hasFriendsRange;
    int32_t friendCount;
};
LeaderboardState GetLeaderboardState();
// Back to the start state, freeing every range (called by tests, between
// cases).
void ResetLeaderboardState();

}  // namespace vrt
