// The content census: what the compiled game's code needs of the content
// pack, object by object (0-875) and sprite by sprite, taken from the
// handlers the event tables give every object (its own and inherited) and
// the functions they call with their instance, the template rows of the
// tables, and the code elsewhere that makes, visits or names the object's
// instances:
//
// - frames: a sprite an object shows holds more frames than the highest
//   index its code sets, advances to, compares or draws (frames wrap at the
//   count); a random frame below N needs N; an advance by hand, an
//   animation-end handler and a read of the frame count need two. A test of
//   the object's sprite around the use (or a sprite set just before it)
//   names the sprite; otherwise the need holds for every sprite the object
//   shows (the pack's and those its code sets on it);
// - a picture: an object whose own draw shows its sprite has one;
// - a body: an object with a collision handler (its own or inherited), or
//   whose handlers test their own place, touch or contact, has the
//   collision flag and a sprite or mask; an object another object's
//   collision event or place test names has one on itself or a descendant;
// - a start sprite: an object whose step, create or room start goes on (or
//   uses its frame) only while it shows one of some sprites that nothing
//   sets on it (or sets only while it shows another of them) starts on one
//   of them: the pack's record gives one;
// - a new instance's sprite: an object a handler makes anew and then gives
//   a sprite only on a test (the weapon its maker held handed back) shows
//   the pack's sprite on the other paths, so the pack's record is none of
//   those handed back;
// - a text: a localisation id the code reached from a handler shows (a
//   number, a row of a table, a choice, what a helper returns, a `text N`
//   value of the creation code) has a text line in the pack;
// - a room: a room the code or the creation code leads to (a room change, a
//   room stored to go to, a door's `room_next(current room)`) is laid out
//   in the pack (instance lines or a placeholder screen).
//
// Frames written from data the scan cannot bound (a table's value, another
// variable) are listed apart; the run's check (the runtime's content watch
// in the test kit) sees the values they take.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vgamecensus/SourceScan.h"

namespace vgamecensus {

enum class NeedKind { Frames, Picture, Body, StartSprite, NewSprite, Text, Room };

struct Need {
    NeedKind kind;
    int object;
    int sprite;         // Frames: the sprite, or -1 for every sprite the object shows; Text: the id; Room: the room
    int frames;         // Frames: the count needed
    bool onDescendant;  // Body: a body on the object or on a descendant will do
    std::string why;    // the handler or function and the code
    std::set<int> except;  // Frames for every sprite shown: those left out
    // Frames and Picture: a use made before the code sets a sprite, which
    // the pack's sprite of the object meets and no sprite the code sets.
    bool pack = false;
    std::set<int> oneOf = {};  // StartSprite: the sprites the pack's record may give; NewSprite: those it may not
    // Frames of a sprite drawn at the instance's own frame: this multiple of
    // the bound of that frame (the count of the sprites the object shows, or
    // the frames its other needs ask), in place of `frames`.
    int ownMultiple = 0;
    // Room: a door's `room_next(current room)` in this room, the room after
    // it in the pack's order (`sprite` -1).
    int nextOf = -1;
    // Room: what leads there, for whether a player reaches it: the objects
    // whose handlers reach the code that names it, the rooms whose creation
    // code (or routine) names it; `always` where no handler or routine
    // reaches that code (read as reached, so that nothing is left out).
    std::set<int> fromObjects = {}, fromRooms = {};
    bool always = false;
    // Room: the rooms the code names it only in (a test of the current
    // room around it), unless it names it somewhere on no such test.
    std::set<int> onlyIn = {};
    bool anywhere = false;
};

// What a pack gives: object records by index, frame counts by sprite.
struct ObjectGiven {
    int sprite = -1, mask = -1, collision = 0;
};
struct PackGiven {
    std::vector<ObjectGiven> objects;
    std::vector<int> frames;
    std::set<int> texts;    // the ids with a text line
    std::set<int> laidOut;  // the rooms laid out (instance lines, a placeholder screen)
    std::vector<int> order; // the room order, for a door's room_next (its head is the start room)
    std::map<int, std::set<int>> placed;  // the objects each room places (instance lines, keys)
};

// One need as a pack meets it: the sprite it came to (-1: the object shows
// none; a start sprite: the pack's), what the pack gives (frames; 1 or 0 for
// a picture, a body or a start sprite) and whether that is enough.
struct Finding {
    NeedKind kind;
    int object, sprite, needed, given;
    bool met;
    std::string why;
    std::set<int> oneOf = {};  // StartSprite: the sprites that would meet it; NewSprite: those that would not
    // Room: whether a player reaches the code that leads there (from the
    // start room, through the objects placed in reached rooms and made by
    // reached code); an unreached room is no unmet need, and `why` says so.
    bool reached = true;
};

class Census {
public:
    // The sources, and the folder of the game's data rows (the item tables).
    Census(const Sources& sources, const std::filesystem::path& data);

    const std::vector<Need>& Needs() const { return needs_; }
    // The sprites an object's code sets on it.
    const std::set<int>& SpritesSet(int object) const;
    // The bound of an object's own frame, for a sprite drawn at it: the
    // most frames among those it shows (`frames` of a sprite), or its steps'
    // frame needs.
    int OwnFrameBound(int object, const std::set<int>& shown, const std::function<int(int)>& frames) const;
    // Frame writes from values the scan cannot bound: "object N: code".
    const std::vector<std::string>& DataFrames() const { return dataFrames_; }
    // The steps that read a sprite's width, height or origin: "FUNCTION:
    // code". No statement of the game's gives those sprites a size, so the
    // pack's placeholder sizes stand (Software/Content/README.md).
    const std::vector<std::string>& SizeReads() const { return sizeReads_; }
    // Text ids built by arithmetic on a value the scan cannot bound:
    // "FUNCTION: value".
    const std::vector<std::string>& DataTexts() const { return dataTexts_; }
    // The objects an object's reached code makes (a creation call given
    // `Object<N>`), and those a room's routine makes.
    const std::set<int>& Makes(int object) const;
    // The inputs that could not be read (the sources' and the item tables'),
    // "PATH: why" each.
    const std::vector<std::string>& Errors() const { return errors_; }

    // Every need as the pack meets it, one finding per kind, object and
    // sprite (the largest count needed, with its reason), in that order.
    std::vector<Finding> Check(const PackGiven& pack) const;

private:
    // The texts and rooms the handlers and the room code reach, and those
    // of the creation code (data/creation-code.txt).
    void ReachedTextsAndRooms(const Sources& sources, const std::filesystem::path& data,
                              const std::vector<std::string>& handlerKeys,
                              const std::map<int, std::set<std::string>>& objectHandlers);

    std::vector<Need> needs_;
    std::map<int, std::set<int>> spritesSet_, makes_, roomMakes_;
    std::vector<std::string> dataFrames_, sizeReads_, errors_, dataTexts_;
};

const char* KindName(NeedKind kind);

}  // namespace vgamecensus
