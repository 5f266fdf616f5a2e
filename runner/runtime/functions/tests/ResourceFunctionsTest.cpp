// The sprite, background, sound, font, script and time-line resource
// built-ins through zdr-run's engine, on a writer-made package whose lists
// each have an empty slot at index 1. Each row starts from a freshly loaded
// package; picture and sound files are written by the project's writers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QrbWriter.h"
#include "ZdrRun.h"
#include "core/PlatformBitmap.h"
#include "functions/tests/ShownErrors.h"
#include "run/EventWalk.h"
#include "resources/Text.h"
#include "instances/Instance.h"
#include "objects/Event.h"
#include "objects/TimeLine.h"
#include "resources/Background.h"
#include "resources/Font.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace {

using namespace tarvo;
namespace fs = std::filesystem;

// Fills a whole picture with one colour. Widening w to size_t first makes the product a size_t, so
// it is not computed in 32 bits. The colour word holds alpha in its top byte and red in its
// lowest, as the red used below shows.
qrb::Image image(int32_t w, int32_t h, uint32_t rgba) {
    qrb::Image i;
    i.width = w;
    i.height = h;
    i.pixels.assign(size_t(w) * h, rgba);
    return i;
}

// The bounding box edges are inclusive, so a 16 x 16 sprite gets right and bottom 15. The size is
// passed apart from the frames and not compared with them, so callers must give the two in
// agreement.
qrb::Sprite sprite(const std::string& name, int32_t w, int32_t h, std::vector<qrb::Image> frames) {
    qrb::Sprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.right = w - 1;
    s.bottom = h - 1;
    s.frames = std::move(frames);
    return s;
}

// A PCM sound of eight silent samples (8 kHz, 8 bits, mono).
std::vector<uint8_t> wave() {
    static const uint8_t header[44] = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                       16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0,
                                       1, 0, 8, 0, 'd', 'a', 't', 'a', 8, 0, 0, 0};
    std::vector<uint8_t> b(header, header + 44);
    // The 44 header bytes and eight samples make 52 bytes. In unsigned 8-bit PCM the middle value
    // 128 is silence, where 0 would be the lowest level.
    b.resize(52, 128);
    return b;
}

// The positions in these lists are part of the expected outputs. With six sprites, two
// backgrounds, two sounds, two fonts and one time line here, the first item a row adds gets index
// 6, 2, 2, 2 or 1. Appending an item to a list shifts those numbers, and inserting one also moves
// the indices that rows name directly.
qrb::Game game() {
    qrb::Game g;
    // Alpha 255 in the top byte and 255 in the lowest byte: opaque red. The saved-file test looks
    // for that low byte again.
    const uint32_t red = 0xFF0000FFu;
    // An entry with present false still takes up its index, so index 1 is inside the list yet
    // empty. Rows use it beside 99 and -1, which lie outside the list, to show that both kinds of
    // missing item are handled alike.
    qrb::Sprite gone;
    gone.present = false;
    // Sprites 2, 3 and 4 are as wide as their own index, so a width read back tells which sprite a
    // fractional index reached. Sprite 4 has four frames for the merge, font and alpha cases;
    // sprite 5 has one white and one black frame, so its two frames yield different alpha.
    g.sprites = {sprite("spr_a", 16, 16, {image(16, 16, red)}),
                 gone,
                 sprite("spr_two", 2, 4, {image(2, 4, red)}),
                 sprite("spr_three", 3, 4, {image(3, 4, red)}),
                 sprite("spr_four", 4, 4, {image(4, 4, red), image(4, 4, red), image(4, 4, red), image(4, 4, red)}),
                 sprite("spr_source", 4, 4, {image(4, 4, 0xFFFFFFFFu), image(4, 4, 0xFF000000u)})};
    qrb::Background bg;
    bg.name = "bg_a";
    bg.width = bg.height = 8;
    bg.image = image(8, 8, red);
    qrb::Background bgGone;
    bgGone.present = false;
    g.backgrounds = {bg, bgGone};
    qrb::Sound snd;
    snd.name = "snd_a";
    snd.file_type = ".wav";
    snd.data = wave();
    snd.preload = false;
    qrb::Sound sndGone;
    sndGone.present = false;
    g.sounds = {snd, sndGone};
    qrb::Font fnt;
    fnt.name = "fnt_a";
    fnt.fontname = "Arial";
    fnt.size = 14;
    fnt.bold = true;
    qrb::Font fntGone;
    fntGone.present = false;
    g.fonts = {fnt, fntGone};
    // The probe shows the first, the fifteenth and the sixteenth argument, enough to see where
    // passed values stop and zeros begin. The failing script compiles and breaks only when it
    // runs. The outer one calls the probe without handing on its own arguments.
    qrb::Script probe, fail, outer;
    probe.name = "scr_probe";
    probe.text = "return string(argument0) + ',' + string(argument14) + ',' + string(argument15)";
    fail.name = "scr_fail";
    fail.text = "x = 0; return 1 / x";
    outer.name = "scr_outer";
    outer.text = "return script_execute(scr_probe)";
    g.scripts = {probe, fail, outer};
    // One moment at step 5 leaves room on both sides, so a test can add an earlier and a later
    // step and check the sorting.
    qrb::TimeLine tl;
    tl.name = "tl_a";
    tl.moments = {{5, {qrb::Action::Code("s += 'm'")}}};
    g.timelines = {tl};
    qrb::Object obj;
    obj.name = "obj_a";
    g.objects = {obj};
    // The room holds one instance of object 0, which the time-line test fetches as instance 0 to
    // run moments on. Its id 100001 is also the room_maxid given below.
    qrb::Room room;
    room.name = "rm_a";
    room.instances = {{10, 10, 0, 100001, ""}};
    g.rooms = {room};
    g.room_order = {0};
    g.room_maxid = 100001;
    return g;
}

// The stream is a temporary that is flushed and closed at the end of the statement, so the file is
// complete when the function returns and can be loaded at once. Binary mode keeps the bytes from
// newline translation.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The test's own folder: the package, a 100 x 20 picture and a sound file.
const std::string& folder() {
    // A function-local static runs its initialiser once, on the first call, so the files are
    // written once per process and shared by the tests. Tests must therefore leave game.qrb,
    // strip.bmp and beep.wav unchanged.
    static const std::string dir = [] {
        const std::string d = ::testing::TempDir() + "/resource-functions";
        fs::create_directories(d);
        writeFile(d + "/game.qrb", qrb::BuildPackage(game()));
        TBITMAP strip;
        // A width of 100 divides evenly into four frames of 25 but not into three: 100 / 3 gives
        // 33 and one column is left over. The strip rows rely on both.
        strip.width = 100;
        strip.height = 20;
        // One value for each of the 100 x 20 = 2000 pixels; the count must follow the size set
        // above.
        strip.pixels.assign(2000, 0xFF00FF00u);
        writeFile(d + "/strip.bmp", EncodeBmp(strip));
        writeFile(d + "/beep.wav", wave());
        return d;
    }();
    return dir;
}

// One table entry: the program is run on a fresh package, then its printed result and the error
// memo are compared with the two expected strings.
struct Row {
    const char* name;
    std::string code;      // a program; PIC and WAV stand for the picture and sound files
    std::string output;    // the line zdr-run prints, without its newline
    std::string reported;  // an error message shown once, or empty for none
};

// GoogleTest finds this overload by argument-dependent lookup when it describes a parameter, so a
// failure shows the row's name instead of a dump of the struct's bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Replaces each placeholder with a quoted relative file name, so sprite_add(PIC, 4 becomes
// sprite_add('strip.bmp', 4. The match is on plain text: the capitals PIC or WAV anywhere in a
// program are replaced, even inside a string or a longer name.
std::string expand(std::string code) {
    // Each search goes on after the text just inserted, so inserted text is not scanned again for
    // the same key. Neither file name contains the other key, so the order of the two pairs does
    // not matter.
    for (const auto& [key, file] : {std::pair<std::string, std::string>{"PIC", "'strip.bmp'"}, {"WAV", "'beep.wav'"}})
        for (size_t at = code.find(key); at != std::string::npos; at = code.find(key, at + file.size()))
            code.replace(at, key.size(), file);
    return code;
}

// Shared set-up for the table rows and the state tests. Loading the package before each test
// undoes whatever the previous one deleted, replaced or added, so rows can run in any order and
// may damage item 0 freely.
class ResourceFunctionsTest : public ::testing::TestWithParam<Row> {
protected:
    // Relative names are taken from the current folder: the test's own.
    void SetUp() override {
        // Saved before the change of folder, since TearDown needs it to put the process back where
        // it was.
        previous_ = fs::current_path();
        fs::current_path(folder());
        // The folder outlives a test run, so pictures saved earlier could still be there. The
        // checks that certain files do not exist would then fail on leftovers. Removing a folder
        // that is absent is not an error.
        fs::remove_all("shots");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no program runs without
        // a package. TearDown is still called.
        ASSERT_TRUE(zdrrun::LoadPackage(folder() + "/game.qrb"));
    }
    void TearDown() override {
        zdrrun::FinishHeadlessRunner();
        // The current folder belongs to the whole process, so other tests in it would otherwise
        // resolve their relative paths here.
        fs::current_path(previous_);
    }
    // Runs one program and returns its result line as type and value, such as "real 1", without
    // the final newline. The exit code is dropped, so a test that needs it calls RunZdr itself.
    static std::string run(const std::string& code) {
        // Clearing first means that the memo read afterwards holds messages from this program
        // alone, even when a test calls run several times.
        ERROR_MEMO_CLEAR();
        std::string out = zdrrun::RunZdr(expand(code), false).output;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    fs::path previous_;
};

// Both halves count: the output must match exactly, and the memo must show the expected message
// once or, for a row that names none, be empty. An unexpected message thus fails a row whose
// output is right.
TEST_P(ResourceFunctionsTest, Row) {
    const Row& row = GetParam();
    EXPECT_EQ(run(row.code), row.output) << row.code;
    if (!row.reported.empty()) EXPECT_EQ(test::shownCount(row.reported), 1) << ERROR_MEMO_TEXT();
    else EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

// Most programs join several answers with string(), so the digits run together and must be read by
// position. In "string 61034" the new sprite is 6, transparent is 1, smooth is 0 and the origin is
// 3, 4. A missing item answers -1 to number queries, 0 to exists and <undefined> to its name.
std::vector<Row> spriteRows() {
    // Flags do not share one rounding rule: 0.5 in all three reads back as 1, 0, 0 from sprite_add
    // but as 1, 1, 0 from background_add. Indices round halves to even, so 2.5 finds sprite 2 and
    // 3.5 finds sprite 4; cutting off or rounding up would show a 3. A failed file add takes no
    // index, while creating from a missing surface does take one and leaves it with no frames. A
    // size of 0 differs again: it makes one frame without pixels.
    return {
        {"missing sprites have no width", "return string(sprite_get_width(99)) + string(sprite_get_width(-1)) + string(sprite_get_width(1))",
         "string -1-1-1", ""},
        {"missing sprites do not exist", "return sprite_exists(99) + sprite_exists(-1) + sprite_exists(1) + 10 * sprite_exists(0)",
         "real 10", ""},
        {"names", "return sprite_get_name(1) + ' ' + sprite_name(0)", "string <undefined> spr_a", ""},
        {"halves go to even", "return string(sprite_get_width(2.5)) + string(sprite_get_width(3.5))", "string 24", ""},
        {"flag tests of sprite_add", "s = sprite_add(PIC, 1, 0, 0.5, 0.5, 0.5, 0, 0); return string(sprite_get_transparent(s)) + string(sprite_get_smooth(s)) + string(sprite_get_preload(s))",
         "string 100", ""},
        {"strip of four", "s = sprite_add(PIC, 4, 0, 0, 0, 0, 0, 0); return string(sprite_get_number(s)) + 'x' + string(sprite_get_width(s)) + 'x' + string(sprite_get_height(s))",
         "string 4x25x20", ""},
        {"strip of one", "s = sprite_add(PIC, 1, 0, 0, 0, 0, 0, 0); return string(sprite_get_number(s)) + 'x' + string(sprite_get_width(s))",
         "string 1x100", ""},
        {"strip of none", "s = sprite_add(PIC, 0, 0, 0, 0, 0, 0, 0); return string(sprite_get_number(s)) + 'x' + string(sprite_get_width(s))",
         "string 1x100", ""},
        {"strip of three leaves the last column", "s = sprite_add(PIC, 3, 0, 0, 0, 0, 0, 0); return string(sprite_get_number(s)) + 'x' + string(sprite_get_width(s)) + 'x' + string(sprite_get_height(s))",
         "string 3x33x20", ""},
        {"add of a missing file", "return sprite_add('nothing.png', 1, 0, 0, 0, 0, 0, 0) * 10 + sprite_exists(6)", "real -10", ""},
        {"add with alpha and its origin", "s = sprite_add_alpha(PIC, 2, 1, 1, 3, 4); return string(s) + string(sprite_get_transparent(s)) + string(sprite_get_smooth(s)) + string(sprite_get_xoffset(s)) + string(sprite_get_yoffset(s))",
         "string 61034", ""},
        {"replace of a missing sprite", "return sprite_replace(1, PIC, 1, 0, 0, 0, 0, 0, 0)", "real 0",
         "Trying to replace non-existing sprite."},
        {"replace from a missing file keeps the sprite", "return string(sprite_replace(0, 'nothing.png', 1, 0, 0, 0, 0, 0, 0)) + string(sprite_get_width(0))",
         "string 016", ""},
        {"replace", "return string(sprite_replace_alpha(0, PIC, 2, 0, 0, 0, 0)) + string(sprite_get_width(0))", "string 150", ""},
        {"create from the screen adds one entry", "s = sprite_create_from_screen(0, 0, 8, 8, 0, 0, 0, 0, 0, 0); return string(s) + string(sprite_exists(s)) + string(sprite_exists(s + 1))",
         "string 610", ""},
        {"create from a missing surface leaves the entry empty", "s = sprite_create_from_surface(7, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0); return string(s) + string(sprite_get_number(s))",
         "string 60", ""},
        {"create with a size of 0 makes one frame of no pixels", "s = sprite_create_from_screen(0, 0, 0, 8, 0, 0, 0, 0, 0, 0); t = sprite_create_from_screen(3, 3, 5, 0, 0, 0, 0, 0, 0, 0); return string(s) + string(sprite_get_number(s)) + 'x' + string(sprite_get_width(s)) + 'x' + string(sprite_get_height(s)) + ' ' + string(t) + string(sprite_get_number(t)) + 'x' + string(sprite_get_width(t)) + 'x' + string(sprite_get_height(t))",
         "string 61x0x8 71x5x0", ""},
        {"create with a negative size leaves the entry empty", "s = sprite_create_from_screen(0, 0, -1, 8, 0, 0, 0, 0, 0, 0); return string(s) + string(sprite_get_number(s))",
         "string 60", ""},
        {"a frame of no pixels added to a sprite without frames gives it its size", "s = sprite_create_from_surface(7, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0); sprite_add_from_screen(s, 0, 0, 0, 5); return string(sprite_get_number(s)) + 'x' + string(sprite_get_width(s)) + 'x' + string(sprite_get_height(s))",
         "string 1x0x5", ""},
        {"a frame of no pixels added to a sprite keeps its size", "sprite_add_from_screen(0, 0, 0, 0, 5); return string(sprite_get_number(0)) + 'x' + string(sprite_get_width(0))",
         "string 2x16", ""},
        {"add from the screen to a missing sprite", "sprite_add_from_screen(1, 0, 0, 8, 8); return 1", "real 1",
         "Trying to add to non-existing sprite."},
        {"add from a surface to a missing sprite", "sprite_add_from_surface(99, 0, 0, 0, 8, 8); return 1", "real 1",
         "Trying to add to non-existing sprite."},
        {"settings of a missing sprite do nothing", "return sprite_set_offset(1, 2, 3) + sprite_set_bbox_mode(99, 2) + sprite_set_precise(-1, 1)",
         "real 0", ""},
        {"set offset", "sprite_set_offset(0, 2.5, -3); return string(sprite_get_xoffset(0)) + string(sprite_get_yoffset(0))", "string 2-3", ""},
        {"precise is a flag of at least a half", "sprite_set_precise(0, 0); a = sprite_get_precise(0); sprite_set_precise(0, 0.5); return string(a) + string(sprite_get_precise(0))",
         "string 01", ""},
        {"bbox only in manual mode", "sprite_set_bbox(0, 1, 2, 3, 4); a = sprite_get_bbox_left(0); sprite_set_bbox_mode(0, 1); sprite_set_bbox(0, 1, 2, 3, 4); b = sprite_get_bbox_left(0); sprite_set_bbox_mode(0, 2); sprite_set_bbox(0, 1, 2, 3, 4); return string(a) + string(b) + ' ' + string(sprite_get_bbox_mode(0)) + string(sprite_get_bbox_left(0)) + string(sprite_get_bbox_top(0)) + string(sprite_get_bbox_right(0)) + string(sprite_get_bbox_bottom(0))",
         "string 00 21234", ""},
        {"delete of a missing sprite", "return sprite_delete(1)", "real 0", "Trying to delete non-existing sprite."},
        {"delete keeps the slot", "a = sprite_delete(0); return string(a) + string(sprite_exists(0)) + sprite_get_name(0) + string(sprite_get_width(6))",
         "string 10<undefined>-1", ""},
        {"duplicate of a missing sprite gives 0", "return sprite_duplicate(1)", "real 0", "Trying to duplicate non-existing sprite."},
        {"duplicate", "s = sprite_duplicate(4); return string(s) + sprite_get_name(s) + string(sprite_get_number(s))", "string 6__newsprite64", ""},
        {"assign revives an empty slot", "sprite_assign(1, 2); return string(sprite_exists(1)) + string(sprite_get_width(1))", "string 12", ""},
        {"assign from a missing sprite", "sprite_assign(0, 1); return sprite_get_width(0)", "real 16", "Error assigning a sprite."},
        {"merge with itself doubles the frames", "sprite_merge(4, 4); return sprite_get_number(4)", "real 8", ""},
        {"merge stretches to the sprite's size", "sprite_merge(2, 0); return string(sprite_get_number(2)) + string(sprite_get_width(2))", "string 22", ""},
        {"merge to a missing sprite", "sprite_merge(1, 0); return 1", "real 1", "Trying to merge to non-existing sprite."},
        {"merge from a missing sprite", "sprite_merge(0, 1); return sprite_get_number(0)", "real 1", "Trying to merge from non-existing sprite."},
        {"save of a missing sprite", "sprite_save(1, 0, 'a.bmp'); return 1", "real 1", "Trying to save non-existing sprite bitmap."},
        {"save to an empty name", "sprite_save(0, 0, ''); return 1", "real 1", "Trying to save sprite bitmap to empty image file name."},
        // Backgrounds.
        {"missing backgrounds", "return string(background_get_width(1)) + string(background_exists(1)) + background_get_name(1) + background_name(0)",
         "string -10<undefined>bg_a", ""},
        {"background queries", "return string(background_get_width(0)) + string(background_get_height(0)) + string(background_get_transparent(0)) + string(background_get_preload(99))",
         "string 880-1", ""},
        {"a background of one colour", "b = background_create_color(16, 8, 255, 1); return string(b) + string(background_get_width(b)) + string(background_get_height(b)) + string(background_get_preload(b))",
         "string 21681", ""},
        {"a colour of width 0 keeps that width", "b = background_create_color(0, 8, 255, 1); return string(b) + string(background_exists(b)) + string(background_get_width(b)) + string(background_get_height(b))",
         "string 2108", ""},
        {"a colour beyond the texture limit is empty", "b = background_create_color(1000000, 1000000, 255, 0.5); return string(b) + string(background_get_width(b)) + string(background_get_preload(b))",
         "string 200", ""},
        {"a gradient of negative height keeps that height", "b = background_create_gradient(4, -1, 0, 255, 0, 1); return string(b) + string(background_get_width(b)) + string(background_get_height(b))",
         "string 24-1", ""},
        {"a gradient", "b = background_create_gradient(4, 3, 0, 255, 1, 0); return string(background_get_width(b)) + string(background_get_height(b))",
         "string 43", ""},
        {"from the screen and a missing surface", "a = background_create_from_screen(0, 0, 4, 4, 1, 1, 1); b = background_create_from_surface(3, 0, 0, 4, 4, 1, 1, 1); return string(a) + string(b) + string(background_get_width(b))",
         "string 230", ""},
        {"from the screen with no height", "b = background_create_from_screen(2, 2, 4, 0, 0, 0, 0); return string(background_exists(b)) + string(background_get_width(b)) + 'x' + string(background_get_height(b))",
         "string 14x0", ""},
        {"flag tests of background_add", "b = background_add(PIC, 0.5, 0.5, 0.5); return string(b) + string(background_get_transparent(b)) + string(background_get_smooth(b)) + string(background_get_preload(b)) + string(background_get_width(b))",
         "string 2110100", ""},
        {"add of a missing file", "return background_add('nothing.png', 0, 0, 0) * 10 + background_exists(2)", "real -10", ""},
        {"add with alpha", "b = background_add_alpha(PIC, 0.5); return string(background_get_transparent(b)) + string(background_get_smooth(b)) + string(background_get_preload(b))",
         "string 101", ""},
        {"replace of a missing background", "return background_replace(1, PIC, 0, 0, 0)", "real 0", "Trying to replace non-existing background."},
        {"replace with alpha of a missing background", "return background_replace_alpha(7, PIC, 0)", "real 0", "Trying to replace non-existing background."},
        {"replace", "return string(background_replace(0, PIC, 0, 0, 0)) + string(background_get_width(0)) + string(background_replace_alpha(0, 'nothing.png', 0))",
         "string 11000", ""},
        {"delete of a missing background", "return background_delete(1)", "real 0", "Trying to delete non-existing background."},
        {"delete", "return string(background_delete(0)) + string(background_exists(0))", "string 10", ""},
        {"duplicate of a missing background gives 0", "return background_duplicate(1)", "real 0", "Trying to duplicate non-existing background."},
        {"duplicate", "b = background_duplicate(0); return string(b) + background_get_name(b)", "string 2__newbackground2", ""},
        {"assign", "background_assign(1, 0); return background_get_width(1)", "real 8", ""},
        {"assign to beyond the list", "background_assign(2, 0); return 1", "real 1", "Error assigning a background."},
        {"alpha from a missing background does nothing", "background_set_alpha_from_background(0, 1); return 1", "real 1", ""},
        {"save of a missing background", "background_save(1, 'a.bmp'); return 1", "real 1", "Trying to save non-existing background bitmap."},
        {"save of a background to an empty name", "background_save(0, ''); return 1", "real 1", "Trying to save background bitmap to empty image file name."},
    };
}

// The sound, font, script and time-line rows, read by position like the sprite rows. "string
// 141032128-10" is size 14, bold 1, italic 0, characters 32 to 128, then -1 and 0 for the empty
// slot. Row names may repeat here, as "add", "delete" and "replace" do, because test names are
// built from the index.
std::vector<Row> soundRows() {
    // A sprite font covers one character per frame: four frames from 65 end at 68. Replacing a
    // font keeps its name. In the script rows, script_execute passes on only the values it is
    // given: the outer script receives sixteen but its probe sees zeros, and with fifteen values
    // argument14 is the last one set and argument15 stays 0.
    return {
        {"a missing sound", "return string(sound_get_kind(1)) + string(sound_exists(1)) + string(sound_get_preload(1)) + sound_get_name(1) + sound_name(0) + string(sound_get_kind(0))",
         "string -10-1<undefined>snd_a0", ""},
        {"discard and restore beyond the list do nothing", "sound_discard(99); sound_restore(99); sound_discard(0); sound_restore(0); return sound_exists(0)",
         "real 1", ""},
        {"replace of a missing sound", "return sound_replace(1, WAV, 0, 0)", "real 0", "Trying to replace non-existing sound."},
        {"replace from a missing file", "return sound_replace(0, 'nothing.wav', 0, 0)", "real 0", ""},
        {"add", "s = sound_add(WAV, 1, 0.5); return string(s) + string(sound_get_preload(s)) + sound_get_name(s)", "string 21__newsound2", ""},
        {"add of a missing file", "return sound_add('nothing.wav', 0, 0)", "real -1", ""},
        {"delete of a missing sound", "return sound_delete(1)", "real 0", "Trying to delete non-existing sound."},
        {"delete", "return string(sound_delete(0)) + string(sound_exists(0)) + string(sound_get_kind(0))", "string 10-1", ""},
        // Fonts.
        {"a missing font has an empty font name", "return font_get_fontname(1) + '|' + font_get_name(1) + '|' + font_get_fontname(0) + font_name(0)",
         "string |<undefined>|Arialfnt_a", ""},
        {"font queries", "return string(font_get_size(0)) + string(font_get_bold(0)) + string(font_get_italic(0)) + string(font_get_first(0)) + string(font_get_last(0)) + string(font_get_size(1)) + string(font_exists(1))",
         "string 141032128-10", ""},
        {"font from a missing sprite", "return font_add_sprite(1, 32, 1, 0)", "real 0", "Trying to create font from non-existing sprite."},
        {"font from a sprite", "f = font_add_sprite(4, 65, 0, 2); return string(f) + font_get_name(f) + string(font_get_first(f)) + string(font_get_last(f))",
         "string 2__newfont26568", ""},
        {"replace of a missing font", "return font_replace(1, 'Arial', 10, 0, 0, 32, 127)", "real 0", "Trying to replace non-existing font."},
        {"replace from a missing sprite", "return font_replace_sprite(0, 1, 32, 0, 0)", "real 0", "Trying to replace font from non-existing sprite."},
        {"replace of a missing font from a sprite", "return font_replace_sprite(1, 0, 32, 0, 0)", "real 0", "Trying to replace non-existing font."},
        {"replace", "return string(font_replace_sprite(0, 4, 48, 1, 0)) + string(font_get_first(0)) + font_name(0)", "string 148fnt_a", ""},
        {"delete of a missing font", "return font_delete(1)", "real 0", "Trying to delete non-existing font."},
        {"delete", "return string(font_delete(0)) + string(font_exists(0)) + string(font_get_size(0))", "string 10-1", ""},
        // Scripts.
        {"script text", "return script_get_text(99) + '|' + script_get_text(scr_fail) + '|' + script_get_name(1) + string(script_exists(5))",
         "string |x = 0; return 1 / x|scr_fail0", ""},
        {"execute with no argument gives all sixteen zeros", "return scr_outer(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)",
         "string 0,0,0", ""},
        {"execute passes fifteen values", "return script_execute(scr_probe, 'a', 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 'o')",
         "string a,o,0", ""},
        {"execute of a missing script", "return script_execute(99, 1)", "real 0", "Trying to execute non-existing script."},
        {"a failing script gives ERROR", "return script_execute(scr_fail)", "string ERROR", "Division by 0."},
        // Time lines.
        {"time line names", "return timeline_get_name(1) + timeline_name(0) + string(timeline_exists(0)) + string(timeline_exists(1))",
         "string <undefined>tl_a10", ""},
        {"add", "t = timeline_add(); return string(t) + timeline_get_name(t)", "string 1__newtimeline1", ""},
        {"delete of a missing time line", "return timeline_delete(3)", "real 0", "Trying to delete non-existing timeline."},
        {"delete", "return string(timeline_delete(0)) + string(timeline_exists(0))", "string 10", ""},
        {"moments of a missing time line do nothing", "timeline_moment_clear(5, 1); timeline_moment_add(5, 1, 'x = 1'); return 1", "real 1", ""},
        {"a moment that does not compile", "timeline_moment_add(0, 3, 'x = '); return 1", "real 1", "COMPILATION ERROR in code action."},
    };
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique,
// which row names with spaces and repeats are not. The name is therefore the row's index, so
// inserting a row renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Sprites, ResourceFunctionsTest, ::testing::ValuesIn(spriteRows()),
                         [](const auto& info) { return "s" + std::to_string(info.index); });
// These names start again at s0; the instantiation prefix keeps them apart from the sprite rows.
INSTANTIATE_TEST_SUITE_P(Sounds, ResourceFunctionsTest, ::testing::ValuesIn(soundRows()),
                         [](const auto& info) { return "s" + std::to_string(info.index); });

// What ZDR cannot see: pixels, glyph advances, moments and the text state.
class ResourceStateTest : public ResourceFunctionsTest {};

// This and the tests below inherit SetUp, TearDown and run from the parameterised fixture but have
// no row of their own, so they must not call GetParam.
TEST_F(ResourceStateTest, ColourBackgroundHoldsTheColour) {
    ASSERT_EQ(run("return background_create_color(16, 8, 255, 1)"), "real 2");
    const CBACKGROUND* b = BACKGROUND_DATA(2);
    ASSERT_TRUE(b != nullptr && b->bitmap);
    // 16 x 8 = 128 pixels. The count is checked first because the loop below would pass without
    // comparing anything on an empty picture.
    ASSERT_EQ(b->bitmap->pixels.size(), 128u);
    // The mask drops the alpha byte, so only the three colour bytes are compared.
    for (uint32_t p : b->bitmap->pixels) EXPECT_EQ(p & 0x00FFFFFFu, PixelFromColor(255) & 0x00FFFFFFu);
}

// The source has two frames and the target four, so frames 0 to 3 take their alpha from source
// frames 0, 1, 0, 1. The second call names the empty slot 1 and must leave that result standing.
TEST_F(ResourceStateTest, AlphaFromATwoFrameSourceRepeats) {
    ASSERT_EQ(run("sprite_set_alpha_from_sprite(4, 5); sprite_set_alpha_from_sprite(4, 1); return 1"), "real 1");
    const CSPRITE* s = SPRITE_DATA(4);
    ASSERT_EQ(s->frame_count, 4);
    // Reads the first pixel only, which is enough because every frame was filled with a single
    // colour.
    auto alpha = [&](int f) { return s->frames[size_t(f)]->pixels[0] >> 24; };
    EXPECT_EQ(alpha(0), alpha(2));
    EXPECT_EQ(alpha(1), alpha(3));
    // The frames all start out opaque, so the two equalities above would also hold if no alpha had
    // been set. This difference shows that the source was really applied.
    EXPECT_NE(alpha(0), alpha(1));
}

TEST_F(ResourceStateTest, SavedFrameIsABmpWhateverTheExtension) {
    // The folder has to be made first, because a save into a folder that does not exist writes
    // nothing and reports nothing, as the end of this test shows.
    fs::create_directory("shots");
    ASSERT_EQ(run("sprite_save(0, 0, 'shots\\a.png'); sprite_save(0, 5, 'shots\\none.png'); background_save(0, 'shots/b.jpg'); return 1"),
              "real 1");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    // The two files: BMP pictures of sprite 0 (16 wide) and background 0 (8).
    auto expectSaved = [](const std::string& when) {
        for (const char* name : {"shots/a.png", "shots/b.jpg"}) {
            std::ifstream in(name, std::ios::binary);
            // The extra parentheses around the first iterator keep the line from being parsed as a
            // function declaration.
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            const auto picture = DecodeBmp(bytes.data(), bytes.size(), &error);
            // An ASSERT inside a lambda leaves only the lambda. The test itself goes on after a
            // picture that cannot be decoded.
            ASSERT_TRUE(picture) << when << name << ": " << error;
            // Character 6 is the letter right after "shots/": a is the sprite, 16 wide, and b the
            // background, 8 wide.
            EXPECT_EQ(picture->width, name[6] == 'a' ? 16 : 8) << when << name;
            EXPECT_EQ(picture->pixels[0] & 0xFFFFFFu, 0x0000FFu) << when << name;  // red
        }
    };
    expectSaved("");
    EXPECT_FALSE(fs::exists("shots/none.png")) << "a frame out of range saves nothing";
    // Pictures of no width or height write nothing and keep the older files.
    ASSERT_EQ(run("s = sprite_create_from_screen(0, 0, 0, 4, 0, 0, 0, 0, 0, 0); b = background_create_from_screen(0, 0, 3, 0, 0, 0, 0); sprite_save(s, 0, 'shots/a.png'); background_save(b, 'shots/b.jpg'); sprite_save(s, 0, 'shots/c.bmp'); return sprite_get_number(s)"),
              "real 1");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    // The program above aimed its empty pictures at the same two names, so decoding them again
    // proves that the older files were neither emptied nor replaced.
    expectSaved("after saving pictures without pixels: ");
    // This name had no older file, so it shows that not even an empty file is created.
    EXPECT_FALSE(fs::exists("shots/c.bmp"));
    // A folder that does not exist: the failure is swallowed.
    EXPECT_EQ(run("sprite_save(0, 0, 'missing\\a.png'); return 1"), "real 1");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

TEST_F(ResourceStateTest, ProportionalSpriteFontFromAHalf) {
    // Frame widths are 4 and every pixel is opaque: proportional glyphs
    // advance by the box (3), the others by the width (4).
    ASSERT_EQ(run("return string(font_add_sprite(4, 65, 0.5, 0)) + string(font_add_sprite(4, 65, 0.49, 0))"),
              "string 23");
    // 'A' is 65, the first character given to both fonts, so it stands for frame 0. The separation
    // is 0 and adds nothing to the advance.
    EXPECT_EQ(FONT_DATA(2)->shift['A'], 3);
    EXPECT_EQ(FONT_DATA(3)->shift['A'], 4);
}

TEST_F(ResourceStateTest, DeletingTheTextFontFallsBackToTheDefaultReplacingKeepsIt) {
    // Text drawing names its font by index: a deleted slot leaves the
    // default font, a replaced one is the replacement.
    for (const char* change : {"font_delete(0)", "font_replace(0, 'Arial', 20, 0, 0, 32, 127)",
                               "font_replace_sprite(0, 4, 65, 0, 0)"}) {
        // Each change alters or removes font 0, so every pass needs the package loaded again.
        ASSERT_TRUE(zdrrun::LoadPackage(folder() + "/game.qrb"));
        FONT_INSTALL_TEXT_HOOKS();
        TEXT_STATE_RESET();
        GR_TEXT_SET_FONT(0);
        SETFONT();
        // Establishes the starting point: font 0 must be in use before the change, or the checks
        // after it would say nothing about falling back or following a replacement.
        ASSERT_EQ(GR_CURRENT_FONT(), FONT_DATA(0));
        ASSERT_EQ(run(std::string(change) + "; return 1"), "real 1") << change;
        // A search for the prefix limited to position 0 is a starts-with test; it is true for
        // font_delete(0) and false for both replacements.
        const bool deleted = std::string(change).rfind("font_delete", 0) == 0;
        // FONT_DATA(0) is the replacement itself (the default font, once
        // made, takes a slot of its own).
        const CFONT* expected = deleted ? GR_DEFAULT_FONT() : FONT_DATA(0);
        // Without this, two null pointers would compare equal below and the test would pass with
        // no font at all.
        ASSERT_NE(expected, nullptr) << change;
        EXPECT_EQ(GR_CURRENT_FONT(), expected) << change;
        // The font is asked for through both getters, which must agree after the change.
        EXPECT_EQ(GETFONT(), expected) << change;
    }
}

// Step 5 comes from the package; steps 9 and 2 are added in that order and must end up sorted.
// Clearing step 4, which has no moment, must not create one.
TEST_F(ResourceStateTest, MomentsAreAddedInStepOrderAndRunInCallOrder) {
    ASSERT_EQ(run("s = ''; timeline_moment_add(tl_a, 9, \"s += 'a'\"); timeline_moment_add(tl_a, 9, \"s += 'b'\"); "
                  "timeline_moment_add(tl_a, 2, \"s += 'c'\"); timeline_moment_clear(tl_a, 4); return 1"),
              "real 1");
    const CTIMELINE* t = TIMELINE_DATA(0);
    // Fatal on a mismatch, since the positions used below are only valid for a list of exactly
    // these three steps.
    ASSERT_EQ(t->steps, (std::vector<int32_t>{2, 5, 9}));
    // Position 2 is step 9, where the two separate adds must have become two actions of one event.
    EXPECT_EQ(t->GETEVENT(2)->Count(), 2);
    CINSTANCE* self = RUN_ROOM->GETINSTANCE(0);
    // The last argument is a position in the step list, not a step number. Position 2 is step 9
    // and appends a and b; position 0 is step 2 and appends c, which gives abc. Taken as a step
    // number, 2 would have put c first.
    PERFORM_EVENT_TIMELINE(self, self, 0, 2);
    PERFORM_EVENT_TIMELINE(self, self, 0, 0);
    // The variable s set by the first program is still there for this one, with the text that the
    // moments appended in between.
    EXPECT_EQ(run("return s"), "string abc");
    // Clearing a moment takes its step out of the list altogether, not just its actions, so 2, 5,
    // 9 becomes 2, 5.
    ASSERT_EQ(run("timeline_moment_clear(tl_a, 9); return 1"), "real 1");
    EXPECT_EQ(t->steps, (std::vector<int32_t>{2, 5}));
}

// The script and sixteen values make seventeen arguments, one more than the fullest call in the
// rows above. RunZdr is called directly because the refusal is seen in the exit code, which run
// does not return.
TEST_F(ResourceStateTest, SeventeenArgumentsDoNotCompile) {
    EXPECT_NE(zdrrun::RunZdr("return script_execute(scr_probe, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)",
                             false).exitCode,
              0);
}

}  // namespace
