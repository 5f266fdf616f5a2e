// Record readers and the data-class behaviour that comes with them.
#include "QrbWriter.h"
#include "SampleGame.h"
#include "core/RunGlobals.h"
#include "core/Support.h"
#include "core/tests/PackageTestSupport.h"
#include "resources/Background.h"
#include "resources/DataFile.h"

#include <filesystem>
#include "resources/Help.h"
#include "resources/Extension.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

#include "kxtest/FileFaults.h"

#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include "kxtest/Commands.h"

namespace {
using namespace tarvo;

// The item record of one sprite (without the list's flag and name).
CSTREAM spriteRecord(const qrb::Sprite& s) {
    CSTREAM list;
    qrb::WriteSprites(list, {s});
    list.Seek(4 + 4 + 4);
    list.READSTRING();
    CSTREAM item(std::vector<uint8_t>(list.Bytes().begin() + static_cast<std::ptrdiff_t>(list.Position()),
                                      list.Bytes().end()));
    return item;
}

TEST(SpriteRecord, FramesMustMatchTheSpriteAndCountsMustFit) {
    qrb::Sprite good;
    good.width = 2;
    good.height = 2;
    good.frames = {qrb::SolidImage(2, 2, 0xFF000000u)};
    CSPRITE s;
    CSTREAM ok = spriteRecord(good);
    EXPECT_TRUE(s.LOADFROMSTREAM(ok));
    EXPECT_EQ(s.frame_count, 1);

    qrb::Sprite wrongSize = good;
    wrongSize.frames = {qrb::SolidImage(3, 2, 0xFF000000u)};
    CSTREAM bad = spriteRecord(wrongSize);
    EXPECT_FALSE(s.LOADFROMSTREAM(bad));
    EXPECT_EQ(s.frame_count, 0);

    // A frame record that states more pixels than its block holds.
    CSTREAM lying;
    lying.WRITEINTEGER(540);
    lying.WRITEBOOLEAN(true);
    lying.WRITEINTEGER(1000);
    lying.WRITEINTEGER(1000);
    qrb::WriteCompressed(lying, std::vector<uint8_t>(16, 0xFF));
    lying.Seek(0);
    CBITMAP32 b;
    EXPECT_FALSE(b.LoadFromStream(lying));
    EXPECT_FALSE(b.present);

    // A frame record of another version is an empty frame: refused for a
    // sprite that has a size (its masks would read pixels it does not have).
    CSTREAM emptyFrame;
    for (int32_t v : {542, 2, 2, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 541}) emptyFrame.WRITEINTEGER(v);
    emptyFrame.Seek(0);
    EXPECT_FALSE(s.LOADFROMSTREAM(emptyFrame));

    // A frame count below 0 is refused; one the bytes left cannot hold is
    // the read failure of data that ends early.
    for (int32_t count : {-1, 1000}) {
        std::vector<uint8_t> bytes = spriteRecord(good).Bytes();
        for (int k = 0; k < 4; ++k) bytes[56 + k] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * k));
        CSTREAM patched(bytes);
        if (count < 0)
            EXPECT_FALSE(s.LOADFROMSTREAM(patched));
        else
            EXPECT_THROW(s.LOADFROMSTREAM(patched), StreamReadError);
        EXPECT_EQ(s.frame_count, 0) << count;
    }

    qrb::Sprite negative = good;
    negative.width = -2;
    CSTREAM neg = spriteRecord(negative);
    EXPECT_FALSE(s.LOADFROMSTREAM(neg));
}

// A background whose image states more pixels than its block holds is not
// read: false, and the background is left cleared.
TEST(BackgroundRecord, AnImageLargerThanItsBlockFailsTheRead) {
    CSTREAM record;
    for (int32_t v : {543, 1000, 1000, 0, 0, 0, 1, 540, 1, 1000, 1000}) record.WRITEINTEGER(v);
    qrb::WriteCompressed(record, std::vector<uint8_t>(16, 0xFF));
    record.Seek(0);
    CBACKGROUND b;
    EXPECT_FALSE(b.LOADFROMSTREAM(record));
    EXPECT_EQ(b.width, 0);
    EXPECT_FALSE(b.bitmap);
}

TEST(SpriteRecord, FramesWrapAndBoundingBoxesFollowTheirMode) {
    CSPRITE s;
    s.width = s.height = 32;
    s.frame_count = 3;
    EXPECT_EQ(s.WrapFrame(7), 1);
    EXPECT_EQ(s.WrapFrame(-1), 2);
    EXPECT_EQ(s.WrapFrame(-4), 2);
    s.frame_count = 0;
    EXPECT_EQ(s.GETTEXTURE(3), -1);

    qrb::Sprite src;
    src.width = src.height = 32;
    qrb::Image f0 = qrb::SolidImage(32, 32, 0), f1 = qrb::SolidImage(32, 32, 0);
    f0.pixels[5 * 32 + 4] = 0xFF000000u;
    f1.pixels[30 * 32 + 20] = 0x01000000u;
    src.frames = {f0, f1};
    CSTREAM rec = spriteRecord(src);
    ASSERT_TRUE(s.LOADFROMSTREAM(rec));
    s.bbox_mode = 2;
    s.SET_BOUNDINGBOXMODE(0);
    EXPECT_EQ(s.bbox, (TRECT {4, 5, 20, 30}));
    s.SET_BOUNDINGBOX(TRECT {1, 1, 1, 1});  // ignored outside manual mode
    EXPECT_EQ(s.bbox, (TRECT {4, 5, 20, 30}));
    s.SET_BOUNDINGBOXMODE(3);
    EXPECT_EQ(s.bbox_mode, 0);
    s.SET_BOUNDINGBOXMODE(1);
    EXPECT_EQ(s.bbox, (TRECT {0, 0, 31, 31}));
    s.SET_COLLISIONCHECKING(false);
    EXPECT_FALSE(s.mask_present);
}

TEST(SpriteRecord, TexturesThroughTheGraphicsLayer) {
    RecordingGraphicsLayer g;
    SetGraphicsLayer(&g);
    CSPRITE s;
    s.width = s.height = 1;
    s.frame_count = 2;
    s.frames.push_back(CBITMAP32::CREATECOLOR(1, 1, 0));
    s.frames.push_back(CBITMAP32::CREATECOLOR(1, 1, 0));
    s.INITTEXTURE();
    EXPECT_EQ(g.Names(), (std::vector<std::string> {"GR_TEXTURE_CREATE_DIRECT", "GR_TEXTURE_PRELOAD",
                                                   "GR_TEXTURE_CREATE_DIRECT", "GR_TEXTURE_PRELOAD"}));
    EXPECT_EQ(s.GETTEXTURE(3), 1);
    g.calls.clear();
    s.FREETEXTURE();
    EXPECT_EQ(g.Names(), (std::vector<std::string> {"GR_TEXTURE_FREE", "GR_TEXTURE_FREE"}));
    EXPECT_EQ(s.GETTEXTURE(0), -1);
    SetGraphicsLayer(nullptr);
}

TEST(PathRecord, PrecisionIsClampedAndPositionsAlongThePath) {
    CSTREAM list;
    qrb::Path p;
    p.points = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
    for (int32_t precision : {1000000, -7}) {
        p.precision = precision;
        list.Clear();
        qrb::WritePaths(list, {p});
        list.Seek(0);
        ASSERT_TRUE(PATH_LOAD(list));
        EXPECT_EQ(PATH_DATA(0)->precision, precision > 0 ? 8 : 0);
    }
    // A point count below 0 is read as none, and the record read on.
    {
        CSTREAM st;
        st.WRITEINTEGER(PATH_ITEM_VERSION);
        st.WRITEINTEGER(1);
        st.WRITEBOOLEAN(true);
        st.WRITEINTEGER(3);
        st.WRITEINTEGER(-5);
        st.Seek(0);
        CPATH read;
        ASSERT_TRUE(read.LOADFROMSTREAM(st));
        EXPECT_TRUE(read.points.empty());
        EXPECT_EQ(read.kind, 1);
        EXPECT_EQ(read.length, 0);
    }
    CPATH open;
    open.closed = false;
    open.ADDPOINT(0, 0, 100);
    open.ADDPOINT(100, 0, 100);
    open.ADDPOINT(100, 100, 100);
    EXPECT_EQ(open.length, 200);
    double x, y, sp;
    open.GETPOSITION(0.25, x, y, sp);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 0);
    open.GETPOSITION(0.5, x, y, sp);
    EXPECT_EQ(x, 100);
    open.SETKIND(1);
    open.SETPRECISION(1);
    ASSERT_EQ(open.internal.size(), 3u);
    EXPECT_EQ(open.internal[1].x, 87.5);
    EXPECT_EQ(open.internal[1].y, 12.5);
    open.SETKIND(2);
    EXPECT_EQ(open.kind, 0);
    CPATH closedSmooth;
    closedSmooth.kind = 1;
    closedSmooth.precision = 0;
    closedSmooth.ADDPOINT(1, 1, 100);
    EXPECT_TRUE(closedSmooth.internal.empty());
    EXPECT_EQ(open.GETPOINT(5).speed, 1);
}

TEST(RoomRecord, CountsOutsideTheRoomsLayersAreRefused) {
    // The package record of one plain room named "r".
    auto plainRoomBytes = [] {
        qrb::Game g;
        qrb::Room room;
        room.name = "r";
        g.rooms = {room};
        CSTREAM s;
        qrb::WriteRooms(s, g);
        return s.Bytes();
    };
    struct Row {
        size_t backgrounds, views;
        bool ok;
    } rows[] = {{8, 8, true}, {0, 0, true}, {9, 0, false}, {0, 9, false}};
    for (const Row& r : rows) {
        qrb::Game g;
        qrb::Room room;
        room.name = "r";
        room.backgrounds.resize(r.backgrounds);
        room.views.resize(r.views);
        g.rooms = {room};
        CSTREAM s;
        qrb::WriteRooms(s, g);
        s.Seek(0);
        EXPECT_EQ(ROOM_LOAD(s), r.ok) << r.backgrounds << " " << r.views;
    }
    // A count below 0 gives no record, as 0 does, for each of the four
    // counts: the room loads with its defaults.
    for (const size_t at : {53u, 61u, 65u, 69u}) {
        std::vector<uint8_t> bytes = plainRoomBytes();
        ASSERT_EQ(bytes[at] | bytes[at + 1] | bytes[at + 2] | bytes[at + 3], 0) << at;
        for (size_t k = 0; k < 4; ++k) bytes[at + k] = 0xFF;  // -1
        CSTREAM patched(bytes);
        patched.Seek(0);
        ASSERT_TRUE(ROOM_LOAD(patched)) << at;
        EXPECT_EQ(ROOM_DATA(0)->backgrounds[0].index, -1) << at;
        EXPECT_EQ(ROOM_DATA(0)->views[0].wview, 640) << at;
        EXPECT_EQ(ROOM_DATA(0)->INSTANCECOUNT(), 0) << at;
        EXPECT_EQ(ROOM_DATA(0)->TILECOUNT(), 0) << at;
    }
    // An instance or tile count the bytes left cannot hold is the read
    // failure of data that ends early, in the package record and in the
    // room state record of a saved game.
    for (const size_t at : {65u, 69u}) {
        std::vector<uint8_t> bytes = plainRoomBytes();
        bytes[at] = 100;
        CSTREAM patched(bytes);
        EXPECT_THROW(ROOM_LOAD(patched), StreamReadError) << at;
    }
    for (const size_t fromEnd : {12u, 8u, 4u}) {  // active, deactivated and tile counts
        CROOM saved;
        CSTREAM st;
        saved.SAVEGAMETOSTREAM(st);
        std::vector<uint8_t> bytes = st.Bytes();
        bytes[bytes.size() - fromEnd] = 100;
        CSTREAM patched(bytes);
        CROOM back;
        EXPECT_THROW(back.LOADGAMEFROMSTREAM(patched), StreamReadError) << fromEnd;
    }
    // A stretched background that does not exist keeps the scales at 1.
    BACKGROUND_INIT();
    qrb::Game g;
    qrb::Room room;
    qrb::RoomBackground rb;
    rb.index = 4;
    rb.stretch = true;
    room.backgrounds = {rb};
    g.rooms = {room};
    CSTREAM s;
    qrb::WriteRooms(s, g);
    s.Seek(0);
    ASSERT_TRUE(ROOM_LOAD(s));
    EXPECT_EQ(ROOM_DATA(0)->backgrounds[0].xscale, 1.0);
    ROOM_INIT();
}

TEST(SoundRecord, VersionsAndTheNegatedPreload) {
    CSOUND s;
    CSTREAM v500;
    v500.WRITEINTEGER(500);
    v500.Seek(0);
    EXPECT_FALSE(s.LOADFROMSTREAM(v500));
    EXPECT_EQ(s.kind, -1);
    CSTREAM v440;
    v440.WRITEINTEGER(440);
    v440.WRITEINTEGER(-1);  // kind below 0: no data block
    v440.WRITESTRING(".wav");
    v440.WRITEBOOLEAN(false);
    v440.WRITEINTEGER(0);
    v440.WRITEBOOLEAN(true);
    v440.Seek(0);
    ASSERT_TRUE(s.LOADFROMSTREAM(v440));
    EXPECT_FALSE(s.data);
    EXPECT_FALSE(s.preload);
    EXPECT_EQ(v440.Remaining(), 0u);
}

class IncludedFiles : public pkgtest::PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        work_ = pkgtest::Scratch() + "/work_" + std::to_string(::getpid());
        ::mkdir(work_.c_str(), 0755);
        ::getcwd(oldCwd_, sizeof(oldCwd_));
        ASSERT_EQ(::chdir(work_.c_str()), 0);
        SECURE_MODE = false;
    }
    void TearDown() override {
        SECURE_MODE = false;
        ASSERT_EQ(::chdir(oldCwd_), 0);
        PackageTest::TearDown();
    }
    static CDATAFILE loaded(const qrb::DataFile& f) {
        CSTREAM s;
        qrb::WriteDataFiles(s, {f});
        s.Seek(8);
        CDATAFILE d;
        EXPECT_TRUE(d.LOADFROMSTREAM(s));
        return d;
    }
    std::string work_;
    char oldCwd_[4096] {};
};

TEST_F(IncludedFiles, RemovalDeletesOnlyWhatThisRunWrote) {
    qrb::DataFile f;
    f.name = "save.dat";
    f.data = {1, 2, 3};
    pkgtest::WriteFile(work_ + "/save.dat", {'m', 'i', 'n', 'e'});
    CDATAFILE d = loaded(f);
    EXPECT_FALSE(d.PREPARE());          // exists, no overwrite: not written
    EXPECT_FALSE(d.present);            // freed after export anyway
    EXPECT_TRUE(d.REMOVE());
    EXPECT_EQ(pkgtest::ReadFile(work_ + "/save.dat"), "mine");  // the player's file stays

    qrb::DataFile g = f;
    g.name = "fresh.dat";
    CDATAFILE e = loaded(g);
    EXPECT_TRUE(e.PREPARE());
    EXPECT_EQ(pkgtest::ReadFile(work_ + "/fresh.dat"), "\x01\x02\x03");
    EXPECT_TRUE(e.REMOVE());
    struct stat st {};
    EXPECT_NE(::stat((work_ + "/fresh.dat").c_str(), &st), 0);
}

TEST_F(IncludedFiles, FailedOverwriteKeepsThePlayersFile) {
    qrb::DataFile f;
    f.name = "save.dat";
    f.data.assign(8192, 9);
    f.overwrite = true;
    pkgtest::WriteFile(work_ + "/save.dat", {'m', 'i', 'n', 'e'});
    CDATAFILE d = loaded(f);
    {
        kxtest::ScopedFileSizeLimit full(1024);  // the disk fills part-way
        EXPECT_FALSE(d.PREPARE());
    }
    // A failed write is a false result and nothing more: no line in the log.
    EXPECT_EQ(Errors(), std::vector<std::string> {});
    EXPECT_EQ(pkgtest::ReadFile(work_ + "/save.dat"), "mine");
    EXPECT_FALSE(d.exported);
    DIR* dir = ::opendir(work_.c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.' || std::string(e->d_name).size() > 2) names.push_back(e->d_name);
    ::closedir(dir);
    EXPECT_EQ(names, std::vector<std::string>{"save.dat"}) << "no partial file stays behind";
}

// The package names the file, so a link found at that name (or at the name
// a temporary copy once had beside it) never leads the write elsewhere: the
// link is replaced by the file, what it led to stays as it was.
TEST_F(IncludedFiles, LinksAtTheNameDoNotRedirectTheExport) {
    const std::string outside = work_ + "/outside.txt", planted = work_ + "/planted.txt";
    pkgtest::WriteFile(outside, {'k', 'e', 'e', 'p'});
    pkgtest::WriteFile(planted, {'k', 'e', 'e', 'p'});
    ASSERT_EQ(::symlink(outside.c_str(), (work_ + "/linked.dat").c_str()), 0);
    ASSERT_EQ(::symlink(planted.c_str(), (work_ + "/linked.dat.kxtmp" + std::to_string(::getpid())).c_str()), 0);
    qrb::DataFile f;
    f.name = "linked.dat";
    f.data = {1, 2, 3};
    f.overwrite = true;
    CDATAFILE d = loaded(f);
    EXPECT_TRUE(d.PREPARE());
    struct stat st {};
    ASSERT_EQ(::lstat((work_ + "/linked.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(pkgtest::ReadFile(work_ + "/linked.dat"), "\x01\x02\x03");
    EXPECT_EQ(pkgtest::ReadFile(outside), "keep");
    EXPECT_EQ(pkgtest::ReadFile(planted), "keep");
}

TEST_F(IncludedFiles, KindsSecureModeAndEmptyFiles) {
    qrb::DataFile t;
    t.name = "tmp.txt";
    t.export_kind = 1;
    t.stored = false;  // present without bytes: an empty file
    t.free_after_export = false;
    CDATAFILE d = loaded(t);
    EXPECT_TRUE(d.PREPARE());
    EXPECT_EQ(pkgtest::ReadFile(FILE_TEMPDIR() + "/tmp.txt"), "");
    EXPECT_TRUE(d.present);

    qrb::DataFile k3;
    k3.name = "x.txt";
    k3.export_kind = 3;
    k3.export_folder = work_ + "/deep/er";
    CDATAFILE e = loaded(k3);
    EXPECT_TRUE(e.PREPARE());
    EXPECT_EQ(pkgtest::ReadFile(work_ + "/deep/er/x.txt"), "");
    // Nothing but the file is left in the folder (written beside it, renamed).
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work_ + "/deep/er")) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1);
    // Kind 3 without a folder writes nothing (not at the root).
    qrb::DataFile rootless = k3;
    rootless.export_folder = "";
    rootless.name = "kx-never-written.txt";
    CDATAFILE r = loaded(rootless);
    EXPECT_FALSE(r.PREPARE());
    struct stat atRoot {};
    EXPECT_NE(::stat("/kx-never-written.txt", &atRoot), 0);

    SECURE_MODE = true;
    qrb::DataFile sub;
    sub.name = "sub/a.txt";
    sub.data = {7};
    CDATAFILE f = loaded(sub);
    EXPECT_FALSE(f.PREPARE());
    EXPECT_TRUE(f.present);  // the bytes stay
    EXPECT_EQ(Errors().back(), "In secure mode you cannot export a data file to sub/a.txt | Error_Show_Action");
    CDATAFILE g = loaded(k3);
    EXPECT_FALSE(g.PREPARE());
    EXPECT_EQ(Errors().back(),
              "In secure mode you cannot export a data file to an indicated directory. | Error_Show_Action");
}

TEST_F(IncludedFiles, NamesThatLeaveTheFolderAreRefused) {
    for (const char* name : {"/etc/passwd", "../up.txt", "a/../../b", "..", "\\abs", "a\\..\\..\\b", ""}) {
        CSTREAM s;
        qrb::DataFile f;
        f.name = name;
        qrb::WriteDataFiles(s, {f});
        s.Seek(0);
        EXPECT_FALSE(DATAFILE_LOAD(s)) << name;
    }
    EXPECT_TRUE(IsSafeRelativeName("music/a.ogg"));
    EXPECT_TRUE(IsSafeRelativeName("a..b"));
}

class Extensions : public pkgtest::PackageTest {};

TEST_F(Extensions, SectionRulesAndScriptCutting) {
    for (int32_t version : {699, 701}) {
        CSTREAM s;
        s.WRITEINTEGER(version);
        s.WRITEINTEGER(0);
        s.Seek(0);
        EXPECT_FALSE(EXTENSION_LOAD(s));
        EXPECT_EQ(EXTENSION_NUMBER, 0);
    }
    CSTREAM none;
    qrb::WriteExtensions(none, {});
    none.Seek(0);
    EXPECT_TRUE(EXTENSION_LOAD(none));

    qrb::ExtPackage empty;
    empty.folder = "emptyext";
    CSTREAM one;
    qrb::WriteExtensions(one, {empty});
    one.Seek(0);
    ASSERT_TRUE(EXTENSION_LOAD(one));
    struct stat st {};
    EXPECT_EQ(::stat(EXTENSION_ITEMS[0]->FolderPath().c_str(), &st), 0);

    CEXTENSIONFILE file;
    file.kind = 2;
    file.SETCFUNCTIONS(3);
    file.functions[0]->external_name = "a";
    file.functions[1]->external_name = "b";
    file.functions[2]->external_name = "c";
    // The element at an index, none below 0 or from the count on.
    file.SETCCONSTANTS(1);
    CEXTENSIONPACKAGE package;
    package.SETCINCLUDES(2);
    EXPECT_EQ(file.GETFUNCTION(2), file.functions[2].get());
    EXPECT_EQ(file.GETCONSTANT(0), file.constants[0].get());
    EXPECT_EQ(package.GETINCLUDES(1), package.includes[1].get());
    for (int32_t index : {-1, 3}) EXPECT_EQ(file.GETFUNCTION(index), nullptr) << index;
    for (int32_t index : {-1, 1}) EXPECT_EQ(file.GETCONSTANT(index), nullptr) << index;
    for (int32_t index : {-1, 2}) EXPECT_EQ(package.GETINCLUDES(index), nullptr) << index;
    const std::string text = "intro\r#define a\r#define  b \r#DEFINE c\r x = 1;\n\r#define b\rlast";
    file.CREATESCRIPTS(CSTREAM(std::vector<uint8_t>(text.begin(), text.end())));
    EXPECT_EQ(file.functions[0]->code_text, "");
    EXPECT_EQ(file.functions[1]->code_text, "last");  // a later section of the name wins
    EXPECT_EQ(file.functions[2]->code_text, "");
    file.SETCFUNCTIONS(-3);
    EXPECT_TRUE(file.functions.empty());
    CEXTENSIONFUNCTION fn;
    fn.argument_kinds[16] = 1;
    EXPECT_EQ(fn.GETARGTYPE(16), 2);
    EXPECT_EQ(fn.GETARGTYPE(-1), 2);
}

TEST_F(Extensions, FolderAndFileNamesMustStayInTheTemporaryFolder) {
    struct Row {
        std::string folder, file;
    } rows[] = {{"../escape", "a.dat"}, {"/abs", "a.dat"}, {"ok", "../a.dat"}, {"ok", "sub/a.dat"}, {"a/b", "x"}};
    for (const Row& r : rows) {
        qrb::ExtPackage p;
        p.folder = r.folder;
        qrb::ExtFile f;
        f.file_name = r.file;
        f.contents = {1};
        p.files = {f};
        CSTREAM s;
        qrb::WriteExtensions(s, {p});
        s.Seek(0);
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        EXPECT_FALSE(EXTENSION_LOAD(s)) << r.folder << " " << r.file;
    }
}

// Only the files written to the folder (kinds 1 and 4) have their names
// checked: a script file (2) and a file of another kind (5) are read and
// nothing is written for them, and the folder "" is the temporary folder
// itself.
TEST_F(Extensions, NamesOfFilesNotWrittenAreNotChecked) {
    struct Row {
        std::string folder, file;
        int32_t kind;
        bool written;  // the file appears in the package's folder
    } rows[] = {{"", "in-temp.dat", 4, true},
                {".", "in-dot.dat", 1, true},
                {"ext", "sub/script.zdr", 2, false},
                {"ext", "sub/other.bin", 5, false},
                {"ext", "../other.bin", 5, false}};
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.folder + " " + r.file);
        qrb::ExtPackage p;
        p.folder = r.folder;
        qrb::ExtFile f;
        f.file_name = r.file;
        f.kind = r.kind;
        f.contents = {1, 2, 3};
        p.files = {f};
        CSTREAM s;
        qrb::WriteExtensions(s, {p});
        s.Seek(0);
        ASSERT_TRUE(EXTENSION_LOAD(s));
        const std::string path = EXTENSION_ITEMS[0]->FolderPath() + "/" + r.file;
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st) == 0, r.written) << path;
        if (r.written) {
            EXPECT_EQ(st.st_size, 3);
        }
    }
}

}  // namespace

namespace {
using namespace tarvo;

class GameInformation : public pkgtest::PackageTest {};

TEST_F(GameInformation, SectionWritesTheTextAndShowOpensIt) {
    ::setenv("temp", (pkgtest::Scratch() + "/with space").c_str(), 1);
    DESTROYTEMPDIR();
    MAKETEMPDIR();
    CSTREAM wrong;
    wrong.WRITEINTEGER(530);
    wrong.WRITEINTEGER(0);
    wrong.Seek(0);
    EXPECT_FALSE(HELP_LOAD(wrong));
    EXPECT_EQ(wrong.Position(), 4u);

    qrb::Help h;  // an empty text
    CSTREAM s;
    qrb::WriteHelp(s, h);
    s.Seek(0);
    ASSERT_TRUE(HELP_LOAD(s));
    EXPECT_EQ(pkgtest::ReadFile(HELP_FILEPATH()), "");
    EXPECT_FALSE(HELP_LOADFILE(pkgtest::Scratch() + "/none.rtf"));
    EXPECT_TRUE(HELP_LOADFILE(HELP_FILEPATH()));
    // A text file that cannot be written (a folder at its name) passes the
    // failure to the caller, here the package loader.
    {
        const std::string kept = pkgtest::Scratch() + "/help-kept.rtf";
        ASSERT_EQ(::rename(HELP_FILEPATH().c_str(), kept.c_str()), 0);
        ASSERT_EQ(::mkdir(HELP_FILEPATH().c_str(), 0700), 0);
        s.Seek(0);
        EXPECT_THROW(HELP_LOAD(s), std::runtime_error);
        ::rmdir(HELP_FILEPATH().c_str());
        ASSERT_EQ(::rename(kept.c_str(), HELP_FILEPATH().c_str()), 0);
    }

    const std::string record = pkgtest::Scratch() + "/opened-help.txt";
    const std::string opener = pkgtest::Scratch() + "/help-opener.sh";
    pkgtest::WriteFile(opener, {});
    std::ofstream(opener) << "#!/bin/sh\necho \"$#:$1\" > " << kxtest::ShellQuoted(record) << "\nexit ${HELP_EXIT:-0}\n";
    ::chmod(opener.c_str(), 0755);
    ::setenv("KX_OPEN_COMMAND", opener.c_str(), 1);
    HELP_SHOW();
    EXPECT_EQ(pkgtest::ReadFile(record), "1:" + HELP_FILEPATH() + "\n");
    EXPECT_TRUE(Errors().empty());
    ::setenv("HELP_EXIT", "3", 1);
    HELP_SHOW();
    EXPECT_EQ(Errors(), (std::vector<std::string> {"Failed to open Help.rtf  | Help_Show"}));
    ::unsetenv("HELP_EXIT");
    ::unsetenv("KX_OPEN_COMMAND");
}

}  // namespace
