// Built-ins over the game managers: sound and music on a recording sound
// manager, text files on the real file-handle table, leaderboard requests on a
// recording queue and online service.
#include <gtest/gtest.h>

#include <thread>

#include "vgm/FileHandleTable.h"
#include "vgm/TextFileServiceAdapter.h"
#include "vrtkit/FakeGame.h"
#include "vrtkit/FakeServices.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::FakeServices;

namespace {

// ------------------------------------------------------------------ sound

class SoundBuiltins : public ::testing::Test {
protected:
    // The music name and the volume global live outside the fixture, so each test starts by
    // resetting the one and setting the other. The volume is the real 1.0, which is why a plain
    // play records "gain 1" below. Only sounds 3 and 4 count as loaded.
    SoundBuiltins() {
        ResetCurrentMusicName();
        services.sound.loaded = {3, 4};
        Globals().Slot(kGlobalMusicVolume).value->AssignReal(1.0);
    }
    // The slot is shared with other tests in the process, so it goes back to integer 0.
    ~SoundBuiltins() override { Globals().Slot(kGlobalMusicVolume).value->AssignInt(0); }
    FakeGame game;
    FakeServices services;
};

TEST_F(SoundBuiltins, SoundsPlayOnlyFromLoadedSlots) {
    // Sound 9 is not among the loaded ones. The calls on it and on null must add nothing to the
    // recorded list.
    SoundHandle loaded(3), unloaded(9);
    Builtin_sound_play(nullptr);
    Builtin_sound_play(&unloaded);
    Builtin_sound_loop(&unloaded);
    EXPECT_FALSE(Builtin_sound_isplaying(&unloaded));
    EXPECT_FALSE(Builtin_sound_isplaying(nullptr));
    Builtin_sound_play(&loaded);
    Builtin_sound_play(&loaded);  // restarts, no overlap: the manager is asked again
    EXPECT_TRUE(Builtin_sound_isplaying(&loaded));
    Builtin_sound_stop(&loaded);
    Builtin_sound_loop(&loaded);
    // The whole list is compared, in order. It therefore also shows that the null handle, sound 9
    // and the isplaying questions left no trace.
    EXPECT_EQ(services.sound.calls, (std::vector<std::string>{"play 3", "play 3", "stop 3", "play 3 loop"}));
}

TEST_F(SoundBuiltins, MusicPathsAndVolumeTable) {
    EXPECT_EQ(Builtin_CurrentMusicName(), U"");
    struct Row {
        const char32_t* name;
        const char* path;
    } rows[] = {
        {U"//Tune.wav", "music Music/Tune.ogg"},
        {U"\\Theme.mp3", "music Music/Theme.ogg"},
        {U"abc", "music Music/abc.ogg"},     // shorter than four characters: kept whole
        {U"\\/.ogg", "music Music/.ogg"},    // only slashes left: an empty name
    };
    // The path drops leading slashes and the last four characters, then gets the folder and ".ogg"
    // round it: "//Tune.wav" becomes "Tune" and then "Music/Tune.ogg". The gain is asked for
    // before the music starts, and the name reported afterwards is the one passed in, not the
    // path.
    for (const Row& r : rows) {
        services.sound.calls.clear();
        Builtin_PlayMusic(r.name);
        EXPECT_EQ(services.sound.calls, (std::vector<std::string>{"gain 1", r.path}));
        EXPECT_EQ(Builtin_CurrentMusicName(), r.name);
    }
    // The gain is the setting times x, held to 0..1: 3 x 1 gives 1, 1 x -2 gives 0, and 0.5 x 0.5
    // passes through as 0.25.
    struct Volume {
        double setting, x;
        const char* gain;
    } volumes[] = {{0.5, 1, "gain 0.5"}, {3, 1, "gain 1"}, {1, -2, "gain 0"}, {0.5, 0.5, "gain 0.25"},
                   {0, HUGE_VAL, "gain 0"}};  // not a number (0 x infinity): no gain OpenAL would refuse
    for (const Volume& v : volumes) {
        services.sound.calls.clear();
        // The setting has to be in the global before the call, which reads it there and gets only
        // x as its argument.
        Globals().Slot(kGlobalMusicVolume).value->AssignReal(v.setting);
        Builtin_SetMusicVolume(v.x);
        EXPECT_EQ(services.sound.calls, (std::vector<std::string>{v.gain}));
    }
    Builtin_StopMusic();
    EXPECT_EQ(services.sound.calls.back(), "stop music");
}

// ------------------------------------------------------------- text files

class TextFileBuiltins : public ::testing::Test {
protected:
    // Members are built in declaration order, so the table exists before the adapter over it, and
    // the adapter before it is installed. The service that was installed until then is kept for
    // the destructor.
    TextFileBuiltins() : adapter(table), previous(SetTextFileService(&adapter)) {}
    // This runs before the members are destroyed, so the installed service never points at an
    // adapter that is gone.
    ~TextFileBuiltins() override { SetTextFileService(previous); }
    FakeGame game;
    vgm::FileHandleTable table;
    vgm::TextFileServiceAdapter adapter;
    TextFileService* previous;
};

TEST_F(TextFileBuiltins, WriteThenReadLineByLine) {
    // The leading backslash is not part of the stored name: the file is found as "scores.txt"
    // further down.
    FileIndexHandle* out = Builtin_file_text_open_write(U"\\scores.txt");
    ASSERT_NE(out, nullptr);
    Builtin_file_text_write_string(out, U"abc");
    Builtin_file_text_writeln(out);
    Builtin_file_text_write_string(out, U"12.5");
    Builtin_file_text_writeln(out);
    Builtin_file_text_close(out);
    // Closing ends the file access but does not free the handle object, which the caller deletes.
    delete out;

    EXPECT_TRUE(Builtin_file_exists(U"scores.txt"));
    FileIndexHandle* in = Builtin_file_text_open_read(U"scores.txt");  // the same file without the backslash
    ASSERT_NE(in, nullptr);
    // Reading a string stops in front of the newline and leaves it there. Only readln moves on, so
    // a second read on the same line gives an empty string.
    EXPECT_EQ(Builtin_file_text_read_string(in), U"abc");
    EXPECT_EQ(Builtin_file_text_read_string(in), U"");  // still on the newline
    Builtin_file_text_readln(in);
    EXPECT_EQ(Builtin_file_text_read_real(in), 12.5);
    // The number has been read but its newline is still ahead, so this is not yet the end. The
    // readln that follows consumes it and reaches the end.
    EXPECT_FALSE(Builtin_file_text_eof(in));
    Builtin_file_text_readln(in);
    EXPECT_TRUE(Builtin_file_text_eof(in));
    Builtin_file_text_close(in);
    // After closing, the value's calls do nothing and answer neutrally.
    EXPECT_EQ(Builtin_file_text_read_string(in), U"");
    EXPECT_EQ(Builtin_file_text_read_real(in), 0.0);
    EXPECT_TRUE(Builtin_file_text_eof(in));
    // The write goes to a closed handle. The size check at the end would show it if these four
    // characters reached the file: 4 bytes for "abc" and its newline plus 5 for "12.5" and its
    // newline make 9.
    Builtin_file_text_write_string(in, U"lost");
    delete in;
    EXPECT_EQ(table.GetStore().OpenForRead("scores.txt")->GetSize(), 9u);  // "abc\n12.5\n": no carriage return
}

TEST_F(TextFileBuiltins, BytesAndWideLinesRoundTrip) {
    FileIndexHandle* out = Builtin_file_text_open_write(U"w.txt");
    Builtin_file_text_write_string(out, U"\x00E9\x0141");  // narrowed: E9 41
    Builtin_file_text_writeln(out);
    // The wide call keeps both characters in full, while the string call above keeps one byte of
    // each: U+0141 is left as 41, the letter A.
    Builtin_FileWriteWideString(out, U"\x4E2D\x6587");
    Builtin_file_text_writeln(out);
    Builtin_file_text_close(out);
    delete out;
    FileIndexHandle* in = Builtin_file_text_open_read(U"w.txt");
    const ScriptString bytes = Builtin_file_text_read_string(in);
    ASSERT_EQ(bytes.size(), 2u);
    // E9 is 233 unsigned, and 233 - 256 = -23 as a signed byte. Widening to a script character
    // keeps the sign, hence the cast before comparing.
    EXPECT_EQ(static_cast<int32_t>(bytes[0]), -23);  // bytes read back are signed
    EXPECT_EQ(bytes[1], U'A');
    // The narrow read stopped at the newline. Without this step the wide read would start on the
    // rest of the first line.
    Builtin_file_text_readln(in);
    EXPECT_EQ(Builtin_FileReadWideLine(in), U"\x4E2D\x6587");
    Builtin_file_text_close(in);
    delete in;
}

TEST_F(TextFileBuiltins, LongLinesAreReadWhole) {
    // Both lines are long enough that a reader taking them in short pieces would have to join the
    // pieces without losing or repeating a character.
    const ScriptString narrow(1500, U'a');
    const ScriptString wide(1500, U'\x4E2D');
    FileIndexHandle* out = Builtin_file_text_open_write(U"long.txt");
    Builtin_file_text_write_string(out, narrow);
    Builtin_file_text_writeln(out);
    Builtin_FileWriteWideString(out, wide);
    Builtin_file_text_writeln(out);
    // The last line gets no newline, so reading its string alone reaches the end of the file and
    // no readln is needed before the eof check.
    Builtin_file_text_write_string(out, U"end");
    Builtin_file_text_close(out);
    delete out;
    FileIndexHandle* in = Builtin_file_text_open_read(U"long.txt");
    EXPECT_EQ(Builtin_file_text_read_string(in), narrow);
    Builtin_file_text_readln(in);
    EXPECT_EQ(Builtin_FileReadWideLine(in), wide);
    Builtin_file_text_readln(in);
    EXPECT_EQ(Builtin_file_text_read_string(in), U"end");
    EXPECT_TRUE(Builtin_file_text_eof(in));
    Builtin_file_text_close(in);
    delete in;
}

TEST_F(TextFileBuiltins, MissingFilesAndNullHandles) {
    EXPECT_EQ(Builtin_file_text_open_read(U"\\absent.txt"), nullptr);
    EXPECT_TRUE(Builtin_file_text_eof(nullptr));  // a reading loop over it ends
    EXPECT_EQ(Builtin_file_text_read_string(nullptr), U"");
    Builtin_file_text_readln(nullptr);
    Builtin_file_text_close(nullptr);
    EXPECT_EQ(Builtin_file_text_open_write(U""), nullptr);  // the store refuses an empty name
    // Opening for writing and closing without a write is enough for this case. The deletion uses
    // the name with the backslash and the check the one without, so both must lead to the same
    // file.
    FileIndexHandle* f = Builtin_file_text_open_write(U"\\gone.txt");
    Builtin_file_text_close(f);
    delete f;
    Builtin_file_delete(U"\\gone.txt");
    EXPECT_FALSE(Builtin_file_exists(U"gone.txt"));
}

// ----------------------------------------------------------- leaderboards

class LeaderboardBuiltins : public ::testing::Test {
protected:
    // The request state is shared by the process and is cleared first. The display instance must
    // exist before Set, which writes through it, and the value made from it is what the built-ins
    // receive as self. Ten rows a page is the base of the ranges expected below.
    LeaderboardBuiltins() {
        ResetLeaderboardState();
        game.DefineObject(10);
        display = game.Create(10);
        MakeInstanceRefValue(displayValue.get(), display);
        Set(kLbvRowsPerPage, 10);
    }
    // Requests still open are completed first, while the recording services are alive, and only
    // then is the shared state cleared for the next test.
    ~LeaderboardBuiltins() override {
        services.leaderboard.RunCompletions();
        ResetLeaderboardState();
    }
    void Set(int32_t variable, int32_t value) { GetInstanceVariable(display, variable)->value->AssignInt(value); }
    int32_t Get(int32_t variable) { return GetInstanceVariable(display, variable)->value->ToInt(); }
    void Request() { Builtin_RequestLeaderboardScores(&displayValue.get(), nullptr); }

    FakeGame game;
    FakeServices services;
    InstanceVariableTable* display = nullptr;
    // Declared after the game, so it is released before the game that holds the instance is
    // destroyed.
    ScopedHandle displayValue;
};

TEST_F(LeaderboardBuiltins, RequestsByModeTable) {
    // Boards are sent counted from 1 and a range starts at page x rows + 1: board 0, page 2 gives
    // "range 1 21 10", and board 4, page 0 gives "range 5 1 10". A named request carries the
    // number of names and then the names.
    struct Row {
        int32_t board, mode, page;
        const char* call;
    } rows[] = {
        {0, 0, 0, "named 1 1 -"},  // the rank is unknown: the player's own score
        {0, 1, 2, "range 1 21 10"},
        {4, 1, 0, "range 5 1 10"},
    };
    for (const Row& r : rows) {
        Set(kLbvBoard, r.board);
        Set(kLbvMode, r.mode);
        Set(kLbvPage, r.page);
        Request();
        // No completion is run between rows, so each request is made while the one before is still
        // open and must nevertheless be the latest call.
        const std::vector<std::string> calls = services.leaderboard.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), r.call);
        EXPECT_TRUE(GetLeaderboardState().busy);
        // The state keeps the id of the display instance, not a pointer to it.
        EXPECT_EQ(GetLeaderboardState().display, display->GetId());
    }
    // Mode 3 issues nothing.
    const size_t before = services.leaderboard.Calls().size();
    Set(kLbvMode, 3);
    Request();
    EXPECT_EQ(services.leaderboard.Calls().size(), before);
}

TEST_F(LeaderboardBuiltins, PagingNeverAdvancesWithoutATotal) {
    Set(kLbvMode, 1);
    Set(kLbvPage, 2);
    Request();
    // Set by hand, so that the last check can tell whether paging leaves the flag alone.
    Set(kLbvWaiting, 1);
    // With no total known there is no telling whether page 3 exists, so the page stays at 2. Going
    // back needs no total: page 1 is requested, starting at 1 x 10 + 1 = 11.
    Builtin_LeaderboardNextPage(&displayValue.get());
    EXPECT_EQ(GetLeaderboardState().page, 2);
    Builtin_LeaderboardPreviousPage(&displayValue.get());
    EXPECT_EQ(GetLeaderboardState().page, 1);
    EXPECT_EQ(services.leaderboard.Calls().back(), "range 1 11 10");
    EXPECT_EQ(Get(kLbvWaiting), 1);  // busy: the flag stays
}

TEST_F(LeaderboardBuiltins, FriendsSignInThenScoresThenCopy) {
    Set(kLbvMode, 2);
    // Friends' scores need the friends' names, so the first thing issued is a sign-in and not a
    // score request.
    Request();
    ASSERT_EQ(services.online.signIns.size(), 1u);
    EXPECT_TRUE(GetLeaderboardState().signingIn);
    services.online.signIns[0](2, {"ann", "bob"});
    Builtin_SetLeaderboardIndex(&displayValue.get());  // the game thread takes the list
    EXPECT_EQ(GetLeaderboardState().friendCount, 2);
    EXPECT_FALSE(GetLeaderboardState().signingIn);
    // Three names are asked for: the two friends and "-", which is also the single name in the
    // player's own request.
    EXPECT_EQ(services.leaderboard.Calls().back(), "named 1 3 ann bob -");
    EXPECT_TRUE(GetLeaderboardState().friendsInFlight);
    // The cancel frees only the friends part and asks for a new sign-in.
    Builtin_CancelLeaderboardRequest(nullptr, nullptr);
    // A copy of the state, so the checks that follow all look at the same moment.
    const LeaderboardState s = GetLeaderboardState();
    EXPECT_FALSE(s.friendsInFlight);
    EXPECT_FALSE(s.hasFriendsRange);
    EXPECT_TRUE(s.needsSignIn);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(services.leaderboard.RunCompletions(), 1);  // frees the abandoned range
}

TEST_F(LeaderboardBuiltins, CopyWithNoRowsGivesMinusThePageStart) {
    Set(kLbvPage, 0);
    // The count copied to the display is the rows held minus the page start. With none held, page
    // 0 gives 0 - 0 = 0 and page 2 gives 0 - 2 x 10 = -20.
    Request();
    ApplyLeaderboardScoreList();
    EXPECT_EQ(Get(kLbvRowsReceived), 0);
    Set(kLbvMode, 1);
    Set(kLbvPage, 2);
    Request();
    ApplyLeaderboardScoreList();
    EXPECT_EQ(Get(kLbvRowsReceived), -20);
    // Copying also ends the request: the waiting and busy flags fall and a cancel is sent last,
    // even though no row came.
    EXPECT_EQ(Get(kLbvWaiting), 0);
    EXPECT_FALSE(GetLeaderboardState().busy);
    EXPECT_EQ(services.leaderboard.Calls().back(), "cancel");
}

TEST_F(LeaderboardBuiltins, BoardAndModeChangesForgetTheTotal) {
    Set(kLbvBoard, 1);
    Request();
    // -1 marks a total or rank that is not known. The board is kept here as the display gave it,
    // 1, while the recorded calls count boards from 1 and would show 2.
    EXPECT_EQ(GetLeaderboardState().total, -1);
    EXPECT_EQ(GetLeaderboardState().playerRank, -1);
    EXPECT_EQ(GetLeaderboardState().board, 1);
}

TEST_F(LeaderboardBuiltins, OpenUploadAndUnavailable) {
    // With no request open, this call still lets the online service do its processing once.
    Builtin_SetLeaderboardIndex(&displayValue.get());
    EXPECT_EQ(services.online.processed, 1);
    services.online.available = false;
    Builtin_OpenLeaderboard(1);
    EXPECT_EQ(Get(kLbvNoService), 1);
    Set(kLbvNoService, 0);
    services.online.available = true;
    // Argument 0 reports no service even though the service is available again.
    Builtin_OpenLeaderboard(0);
    EXPECT_EQ(Get(kLbvNoService), 1);
    Set(kLbvNoService, 0);
    // Argument 2 first shows a dialog, and the flag is still 0 while it is up. It is raised only
    // when the dialog's completion runs, which the test calls itself.
    Builtin_OpenLeaderboard(2);
    EXPECT_EQ(services.dialog.shown, (std::vector<int32_t>{1662}));
    EXPECT_EQ(Get(kLbvNoService), 0);
    services.dialog.completions[0]();
    EXPECT_EQ(Get(kLbvNoService), 1);
    Builtin_OpenLeaderboard(1);
    EXPECT_EQ(Get(kLbvOpen), 1);
    EXPECT_EQ(Get(kLbvWaiting), 1);
    EXPECT_EQ(services.leaderboard.Calls().back(), "named 1 1 -");

    // Slot 620 holds 3, and the two array values come from element 3 - 1 = 2. The score 5e9 is
    // above 2147483647, the largest 32-bit integer, so it must travel without being cut to that
    // size.
    Globals().Slot(620).value->AssignInt(3);
    { ScopedHandle e(Globals().Slot(272).value->ArrayElement(2)); e->AssignReal(5e9); }
    { ScopedHandle e(Globals().Slot(182).value->ArrayElement(2)); e->AssignInt(9); }
    Globals().Slot(58).value->AssignInt(7);
    Builtin_UploadLevelScore();
    EXPECT_EQ(services.leaderboard.Calls().back(), "upload 3 5000000000 7 9");
    services.dialog.result = 4;
    EXPECT_EQ(Builtin_MessageDialogResult(nullptr), 4);
    // These slots are shared with other tests, and assigning an integer also takes the place of
    // the arrays made above.
    for (int slot : {620, 272, 182, 58}) Globals().Slot(slot).value->AssignInt(0);
}

// Completions from a second thread while the game thread keeps asking (run
// under ThreadSanitizer in the sanitizer build).
TEST_F(LeaderboardBuiltins, CompletionsFromAnotherThread) {
    Set(kLbvMode, 2);
    Request();
    ASSERT_EQ(services.online.signIns.size(), 1u);
    // The thread calls its own copy: the loop below can add sign-ins to the vector, which may move
    // its elements.
    auto signIn = services.online.signIns[0];
    std::thread service([&] {
        signIn(1, {"cy"});
        for (int i = 0; i < 200; ++i) services.leaderboard.RunCompletions();
    });
    for (int i = 0; i < 200; ++i) {
        Builtin_SetLeaderboardIndex(&displayValue.get());
        Request();
        // Cancels at passes 0, 50, 100 and 150, so that some completions arrive for requests
        // already given up. The results depend on timing, so nothing is compared.
        if (i % 50 == 0) Builtin_CancelLeaderboardRequest(nullptr, nullptr);
        (void)GetLeaderboardState();
    }
    // The thread uses the local callback and the fixture's services by reference, so it must end
    // before either goes away.
    service.join();
}

}  // namespace
