/*
 * Shows two centred texts, a name and a hint, over the rooms listed in a data file, and lets the
 * escape key leave such a room. FromDataFile reads the file, ParsePlaceholderScreens turns it into
 * records, and the object built from them installs itself as the runtime's service until it is
 * destroyed. Drawing and key handling both go through Current(), which looks up the running room,
 * so in a room that is not listed neither does anything.
 */
#include "vgm/PlaceholderScreens.h"

#include <sstream>
#include <utility>

#include "vgm/DataFiles.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/DrawingServices.h"
#include "vrt/Handles.h"
#include "vrt/Rooms.h"

namespace vgm {

namespace {

constexpr int32_t kRoomCount = 176;
constexpr int32_t kFontCount = 56;
constexpr int32_t kEscapeKey = 27;
// The font managers' alignments: centred across and down; left and top (the
// start values), which the screen leaves behind.
constexpr int32_t kAlignCentre = 1, kAlignLeft = 0, kAlignTop = 3;
// The name's line sits this far above the view's centre, the hint's below.
constexpr double kLineOffset = 24.0;

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

// Fills a local list and moves it out only after the last line has passed, so on false the
// caller's screens are unchanged and error names the line, counted from 1 with empty lines
// included.
bool ParsePlaceholderScreens(const std::string& text, std::vector<PlaceholderScreen>& screens, std::string& error) {
    std::vector<PlaceholderScreen> read;
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // an empty line
        std::istringstream words(line);
        PlaceholderScreen s;
        std::string rest;
        // The sixth read must fail: "125 1869 1 2000 4 9" is refused because of the 9, while a
        // trailing carriage return is skipped as white space.
        if (!(words >> s.room >> s.nameText >> s.nameFont >> s.hintText >> s.hintFont) || (words >> rest)) {
            error = "line " + std::to_string(n) + ": malformed";
            return false;
        }
        // Rooms run from 0 to 175 and fonts from 0 to 55, both ends included; text ids have no
        // upper limit here.
        if (!InRange(s.room, 0, kRoomCount - 1) || s.nameText < 0 || s.hintText < 0 ||
            !InRange(s.nameFont, 0, kFontCount - 1) || !InRange(s.hintFont, 0, kFontCount - 1)) {
            error = "line " + std::to_string(n) + ": out of range";
            return false;
        }
        for (const PlaceholderScreen& other : read)
            if (other.room == s.room) {
                error = "line " + std::to_string(n) + ": room " + std::to_string(s.room) + " stated again";
                return false;
            }
        read.push_back(s);
    }
    screens = std::move(read);
    return true;
}

// Keeps the service that was installed before, which the destructor puts back; nested objects must
// therefore be destroyed in reverse order of construction.
PlaceholderScreens::PlaceholderScreens(std::vector<PlaceholderScreen> screens, TextSource texts)
    : screens_(std::move(screens)), texts_(std::move(texts)) {
    previous_ = vrt::Install(this);
}

PlaceholderScreens::~PlaceholderScreens() { vrt::Install(previous_); }

// An object is returned in every case. With no file to read, error stays empty and there are no
// screens; with a refused file there are none either, but error holds the path and the line.
std::unique_ptr<PlaceholderScreens> PlaceholderScreens::FromDataFile(TextSource texts, std::string& error) {
    error.clear();
    std::vector<PlaceholderScreen> screens;
    std::vector<uint8_t> bytes;
    if (vrt::FileStore().ReadAssetFile(DataFilePath(kPlaceholderScreensFile), bytes) &&
        !ParsePlaceholderScreens(std::string(bytes.begin(), bytes.end()), screens, error)) {
        error = DataFilePath(kPlaceholderScreensFile) + ": " + error;
        screens.clear();
    }
    return std::make_unique<PlaceholderScreens>(std::move(screens), std::move(texts));
}

const PlaceholderScreen* PlaceholderScreens::Find(int32_t room) const {
    for (const PlaceholderScreen& s : screens_)
        if (s.room == room) return &s;
    return nullptr;
}

// A non-null result also means that the room manager exists, which KeyPressed relies on.
const PlaceholderScreen* PlaceholderScreens::Current() const {
    vrt::RoomManager* rooms = vrt::Rooms();
    return rooms != nullptr && rooms->Current() != nullptr ? Find(rooms->CurrentRoomIndex()) : nullptr;
}

void PlaceholderScreens::DrawRoomScreen(int view) {
    const PlaceholderScreen* screen = Current();
    const vrt::RoomRecord* record = screen != nullptr ? vrt::Tables().GetRoomRecord(screen->room) : nullptr;
    // An empty text source is refused here, as calling an empty std::function would throw.
    if (record == nullptr || view < 0 || view >= vrt::kViewCount || !texts_) return;
    const vrt::RoomView& v = record->header.views[view];
    const double x = v.viewX + v.viewWidth / 2.0, y = v.viewY + v.viewHeight / 2.0;
    // In white, through the plain text draw (the built-in that takes a colour
    // logs a line on every call), the colour before it given back after.
    const vrt::Rgba previous = vrt::Shapes().GetColor();
    vrt::Builtin_draw_set_color(vrt::ColorValue::FromPacked(0xFFFFFF));
    vrt::Builtin_draw_set_halign(kAlignCentre);
    vrt::Builtin_draw_set_valign(kAlignCentre);
    vrt::FontHandle nameFont(screen->nameFont), hintFont(screen->hintFont);
    vrt::Builtin_draw_set_font(&nameFont);
    vrt::Builtin_draw_text(x, y - kLineOffset, texts_(screen->nameText));
    vrt::Builtin_draw_set_font(&hintFont);
    vrt::Builtin_draw_text(x, y + kLineOffset, texts_(screen->hintText));
    vrt::Builtin_draw_set_halign(kAlignLeft);
    vrt::Builtin_draw_set_valign(kAlignTop);
    vrt::Shapes().SetColor(previous.red, previous.green, previous.blue);
}

void PlaceholderScreens::KeyPressed(int key) {
    vrt::RoomManager* rooms = vrt::Rooms();
    // Current() is tested before rooms is dereferenced, so a missing manager ends the test early.
    // A pending room other than -1 means a change is already under way, and the key must not
    // replace it.
    if (key != kEscapeKey || Current() == nullptr || rooms->PendingRoom() != -1) return;
    // The first room in the room order is the target; a negative index means there is none, and
    // the key does nothing.
    const int32_t title = vrt::Tables().GetRoomAtOrderPosition(0);
    if (title >= 0) vrt::Builtin_room_goto(vrt::Game().GetRoomIndexValue(title));
}

}  // namespace vgm
