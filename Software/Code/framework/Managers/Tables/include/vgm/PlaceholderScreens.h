// Placeholder screens: a room that nothing of the game's fills (no placed
// instance, no creation code, no handler that names it) shows, by a line of
// the content pack, its name and how to leave it, and Escape there leaves it
// for the title room, the head of the room order, as a room change of the
// game does. The pack's file (GL/velmora_placeholders.txt) holds one screen a
// line, "ROOM NAME-TEXT NAME-FONT HINT-TEXT HINT-FONT": the room, and each of
// its two lines as a text id of the localisation table and a font index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrt/Neighbours.h"
#include "vrt/Value.h"

namespace vgm {

inline constexpr const char* kPlaceholderScreensFile = "velmora_placeholders.txt";

struct PlaceholderScreen {
    int32_t room = -1;
    int32_t nameText = -1, nameFont = -1;
    int32_t hintText = -1, hintFont = -1;
};

// The screens of the file's text; false, with the line named in `error`
// ("line 2: ..."), when a line is malformed, out of range (a room outside
// 0-175, a negative text id, a font outside 0-55) or names a room again.
// Nothing is kept from a refused file.
bool ParsePlaceholderScreens(const std::string& text, std::vector<PlaceholderScreen>& screens, std::string& error);

// The screens as the runtime's room-screen service, installed while it
// lives (the previous service comes back after it). The texts come from
// `texts` (the localised text of an id); each screen is drawn centred in the
// room's view, in white, the name above the hint, and Escape pressed there
// asks for the title room.
class PlaceholderScreens : public vrt::RoomScreenService {
public:
    using TextSource = std::function<vrt::ScriptString(int32_t textId)>;
    PlaceholderScreens(std::vector<PlaceholderScreen> screens, TextSource texts);
    ~PlaceholderScreens() override;
    PlaceholderScreens(const PlaceholderScreens&) = delete;
    PlaceholderScreens& operator=(const PlaceholderScreens&) = delete;

    // The pack's screens, read through the runtime's file store (the data
    // archive first, then the disk). A missing file gives no screens; a
    // refused one none either, with the reason in `error` (empty otherwise).
    static std::unique_ptr<PlaceholderScreens> FromDataFile(TextSource texts, std::string& error);

    // The screen of a room, null when it has none.
    const PlaceholderScreen* Find(int32_t room) const;
    size_t Count() const { return screens_.size(); }

    void DrawRoomScreen(int view) override;
    void KeyPressed(int key) override;

private:
    const PlaceholderScreen* Current() const;

    std::vector<PlaceholderScreen> screens_;
    TextSource texts_;
    vrt::RoomScreenService* previous_ = nullptr;
};

}  // namespace vgm
