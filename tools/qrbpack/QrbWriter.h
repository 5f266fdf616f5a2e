#pragma once
// The package writer: a plain model of everything a "*.qrb" package holds,
// and the routines that write it in the runner's format (with the same
// scrambling constants, core/Scramble.h). Tests use the model directly;
// qrbpack fills it from a source folder.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvo {
class CSTREAM;
}

namespace qrb {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // RGBA words (red low byte, alpha high); image records swap red and blue
};

struct Options {
    bool fullscreen = false, interpolate = false, noborder = false, showcursor = true;
    int32_t scale = 100;
    bool sizeable = false, stayontop = false;
    int32_t windowcolor = 0xFFFFFF;
    bool changeresolution = false;
    int32_t colordepth = 0, resolution = 0, frequency = 0;
    bool nobuttons = false, sync = false, screenkey = true, helpkey = true, quitkey = true, savekey = true,
         screenshotkey = true, closeesc = true;
    int32_t priority = 0;
    bool freeze = false, showprogress = true;
    std::optional<Image> backimage, frontimage, loadimage;  // written as BMP files
    bool loadtransparent = false;
    int32_t loadalpha = 255;
    bool scaleprogress = true, displayerrors = true, writeerrors = false, aborterrors = false,
         variableerrors = false;
    std::vector<std::pair<std::string, std::string>> constants;
};

struct Slot {
    bool present = true;
    std::string name;
};

struct Sprite : Slot {
    int32_t width = 0, height = 0;
    int32_t left = 0, right = 0, bottom = 0, top = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxmode = 0;
    bool precise = true;
    int32_t xorigin = 0, yorigin = 0;
    std::vector<Image> frames;
};

struct Background : Slot {
    int32_t width = 0, height = 0;
    bool transparent = false, smooth = false, preload = false;
    std::optional<Image> image;
};

struct Font : Slot {
    std::string fontname;
    int32_t size = 12;
    bool bold = false, italic = false;
    int32_t first = 32, last = 128;
    // Per character: x, y, width, height, shift, offset.
    std::array<std::array<int32_t, 6>, 256> glyphs {};
    int32_t atlas_width = 0, atlas_height = 0;
    std::vector<uint8_t> atlas;
};

struct PathPoint {
    double x = 0, y = 0, speed = 100;
};
struct Path : Slot {
    int32_t kind = 0;
    bool closed = true;
    int32_t precision = 4;
    std::vector<PathPoint> points;
};

struct Script : Slot {
    std::string text;
};

struct Action {
    int32_t library_id = 1, action_id = 603, kind = 7;
    bool may_be_relative = false, question = false, applies_something = true;
    int32_t execution_kind = 2;
    std::string function_name;
    std::string code_text;
    int32_t argument_count = 1;
    std::vector<int32_t> argument_kinds {1};
    int32_t applies_to = -1;
    bool relative = false;
    std::vector<std::string> argument_texts;
    bool not_flag = false;

    // A code action: its source in argument text 0.
    static Action Code(const std::string& source);
};

struct Event {
    int32_t type = 0, number = 0;
    std::vector<Action> actions;
};

struct Object : Slot {
    int32_t version = 430;
    int32_t sprite = -1;
    bool solid = false, visible = true;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1, mask = -1;
    std::vector<Event> events;
};

struct Moment {
    int32_t step = 0;
    std::vector<Action> actions;
};
struct TimeLine : Slot {
    std::vector<Moment> moments;
};

struct RoomBackground {
    bool visible = false, foreground = false;
    int32_t index = -1, x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};
struct RoomView {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1, object = -1;
};
struct RoomInstance {
    int32_t x = 0, y = 0, object = 0, id = 100001;
    std::string code;
};
struct Tile {
    int32_t x = 0, y = 0, background = 0, left = 0, top = 0, width = 0, height = 0, depth = 0, id = 10000001;
};
struct Room : Slot {
    std::string caption;
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    int32_t color = 12632256;
    bool showcolor = true;
    std::string code;
    std::vector<RoomBackground> backgrounds;  // up to 8
    bool views_enabled = false;
    std::vector<RoomView> views;  // up to 8
    std::vector<RoomInstance> instances;
    std::vector<Tile> tiles;
};

struct DataFile {
    std::string name, source_path;
    bool present = true, stored = true;
    std::vector<uint8_t> data;
    int32_t export_kind = 2;
    std::string export_folder;
    bool overwrite = false, free_after_export = true, remove_at_end = true;
};

struct Sound : Slot {
    int32_t version = 600;
    int32_t kind = 0;
    std::string file_type, file_name;
    std::optional<std::vector<uint8_t>> data;
    int32_t effects = 0;
    double volume = 1.0, pan = 0.0;
    bool preload = true;
};

struct ExtFunction {
    std::string name, external_name;
    int32_t convention = 12, id = 0, argument_count = -1;
    std::array<int32_t, 17> argument_kinds {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    int32_t result_kind = 2;
};
struct ExtConstant {
    std::string name, value;
};
struct ExtFile {
    std::string file_name;
    int32_t kind = 4;  // 1 library, 2 script file, 3 not stored, 4 other
    std::string init_function, final_function;
    std::vector<ExtFunction> functions;
    std::vector<ExtConstant> constants;
    std::vector<uint8_t> contents;
};
struct ExtPackage {
    std::string name, folder = "ext";
    int32_t seed = 4711;
    std::vector<ExtFile> files;
};

struct Help {
    bool mimic = false;
    std::string caption = "Game Information";
    int32_t left = -1, top = -1, width = 600, height = 400;
    bool border = true, sizeable = true, ontop = false, modal = true;
    std::string text;
};

struct Game {
    bool debug = false;
    Options options;
    int32_t game_id = 0;
    std::array<uint8_t, 16> guid {};
    int32_t seed = 20260611;
    int32_t leading_fillers = 2, trailing_fillers = 3;
    std::vector<ExtPackage> extensions;
    std::vector<Sound> sounds;
    std::vector<Sprite> sprites;
    std::vector<Background> backgrounds;
    std::vector<Path> paths;
    std::vector<Script> scripts;
    std::vector<Font> fonts;
    std::vector<TimeLine> timelines;
    std::vector<Object> objects;
    std::vector<Room> rooms;
    int32_t room_maxid = 100000, room_maxtileid = 10000000;
    std::vector<DataFile> datafiles;
    Help help;
    std::vector<std::string> init_code;
    std::vector<int32_t> room_order;
};

// Section writers, each appending one section to `out`.
void WriteOptions(tarvo::CSTREAM& out, const Options& options);
void WriteExtensions(tarvo::CSTREAM& out, const std::vector<ExtPackage>& packages);
void WriteSounds(tarvo::CSTREAM& out, const std::vector<Sound>& sounds);
void WriteSprites(tarvo::CSTREAM& out, const std::vector<Sprite>& sprites);
void WriteBackgrounds(tarvo::CSTREAM& out, const std::vector<Background>& backgrounds);
void WritePaths(tarvo::CSTREAM& out, const std::vector<Path>& paths);
void WriteScripts(tarvo::CSTREAM& out, const std::vector<Script>& scripts);
void WriteFonts(tarvo::CSTREAM& out, const std::vector<Font>& fonts);
void WriteTimeLines(tarvo::CSTREAM& out, const std::vector<TimeLine>& timelines);
void WriteObjects(tarvo::CSTREAM& out, const std::vector<Object>& objects);
void WriteRooms(tarvo::CSTREAM& out, const Game& game);
void WriteDataFiles(tarvo::CSTREAM& out, const std::vector<DataFile>& files);
void WriteHelp(tarvo::CSTREAM& out, const Help& help);
void WriteInitCode(tarvo::CSTREAM& out, const std::vector<std::string>& texts);
void WriteRoomOrder(tarvo::CSTREAM& out, const std::vector<int32_t>& order);
// Single records.
void WriteAction(tarvo::CSTREAM& out, const Action& action);
void WriteEvent(tarvo::CSTREAM& out, const std::vector<Action>& actions);
void WriteImageRecord(tarvo::CSTREAM& out, const Image* image);
void WriteBitmapItem(tarvo::CSTREAM& out, const Image* image);  // flag + compressed BMP
void WriteCompressed(tarvo::CSTREAM& out, const std::vector<uint8_t>& bytes);

// The plain (not yet scrambled) body with the offset where each of the 14
// sections begins and the first scrambled offset.
struct Body {
    std::vector<uint8_t> bytes;
    std::vector<size_t> section_offsets;
    size_t scramble_from = 0;
};
Body BuildBody(const Game& game);
// Puts `bytes` in the place of section `section` (0 to 13) of the body, the
// offsets of the sections after it moved along: a section as no writer
// makes it (a damaged one, for tests).
void ReplaceSection(Body& body, size_t section, const std::vector<uint8_t>& bytes);
// A scripts section of one script, `name`, whose text block is two bytes
// long: no whole text, not even a text's length (a damaged one, for tests).
std::vector<uint8_t> ScriptsSectionWithoutAText(const std::string& name);
// The package file from a plain body: header, options, the two skipped
// items, and the scrambled, compressed body.
std::vector<uint8_t> WrapBody(const Game& game, const Body& body);
std::vector<uint8_t> BuildPackage(const Game& game);
// Builds the package and writes it to `path` atomically; false (with the
// reason in *error) when it cannot be written.
bool WritePackageFile(const std::string& path, const Game& game, std::string* error = nullptr);
// The body as the package carries it inside its compressed block.
std::vector<uint8_t> ScrambledBody(const Game& game, const Body& body);

// Room order from the rooms when the game names none: every live room.
std::vector<int32_t> DefaultRoomOrder(const Game& game);

}  // namespace qrb
