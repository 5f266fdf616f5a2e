// A world to run the compiled game in, for tests and for gamesim: the
// runtime with its own object and room managers, the compiled game's tables,
// constants and creation code installed, on the test kit's stand-ins for the
// managers' data and the back ends (every drawing call, sound, surface and
// vibration is recorded). Objects 0-875 carry the game's parent table; rooms
// 0-175 are 1280 x 720 in ascending order unless a test defines them.
//
// Frames run in the game's per-frame order (vrtkit::RunFrame). The trace
// collects, in order: "frame N", "event OBJECT KIND NUMBER HANDLER",
// "script NAME self=.. other=.. (ARGS)" for scripts and handlers still
// recording stubs, the drawing calls with their state, "sound ...",
// "rumble pad ...", "leaderboard ..." (the leaderboard queue's calls) and
// "dialog text ID". The achievement and online calls are written when made:
// "achievement unlock KEY", "achievement progress STAT N", "achievement
// save", "achievement post TEXT", "online post TEXT" (each answers 1).
//
// Files live in the managers' file-handle table and its memory store, empty
// at start, behind the runtime's file-store and text-file services as the
// program has them; every sound index of the tables counts as loaded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vgame/Support.h"
#include "vrt/DataRecords.h"

namespace vgame {

// `prefix` followed by the decimal `n` ("a12"), appended in place: a literal
// put before a temporary string draws false -Wrestrict reports from GCC 12
// at -O3.
inline std::string NumberedName(const char* prefix, long long n) {
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

class TestWorld {
public:
    TestWorld();
    // A kit world whose object records give some objects another parent than
    // the parent table (a parent a content pack's records may hold, where
    // the game leaves it to the object data): pairs of (object, parent).
    explicit TestWorld(const std::vector<std::pair<int, int>>& parents);
    // A world on a content pack (an archive such as "VelmoraDunmere_GL.wad"):
    // objects, sprites and rooms are the pack's, read by the managers' own
    // loaders and handed to the runtime as its data tables; the program's
    // collision manager (vrt::InstalledCollisionManager) runs on the pack's
    // collision tables, so instances of objects with the collision flag get
    // their bodies. (The kit's worlds keep the recording collision stand-in.)
    // Null, with one
    // line naming the file in `error`, when the pack cannot be read.
    // The game's texts are the kit's "T<id>" (PackTexts::Kit), or the pack's
    // own table in English or French as the program reads it for that
    // language (the application's language set to match; the placeholder
    // screens show them too): a pack without a readable table is refused.
    enum class PackTexts { Kit, English, French };
    static std::unique_ptr<TestWorld> OnPack(const std::string& path, std::string& error,
                                             PackTexts texts = PackTexts::Kit);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // A room's record, to place instances in before entering it (the kit's
    // rooms: a world on a content pack holds the pack's rooms only).
    vrt::RoomRecord& DefineRoom(int room, int width = 1280, int height = 720);
    // A sprite's size, frame count and origin for the sprite back end (and
    // for the kit's data table; a pack's records stay as the pack has them);
    // false outside 0-1507 or for a size or frame count below 1.
    bool DefineSprite(int sprite, int width, int height, int frames, int originX = 0, int originY = 0);
    // The sprite new instances of `object` show (the kit's objects show
    // none; its parent kept); false on a content pack or outside the tables.
    bool SetObjectSprite(int object, int sprite);
    // Goes to the room and builds it (placed instances, creation code, create
    // events, room code, room start); false when there is no such room.
    // Without `layout`, a content pack's room is built from its creation-code
    // keys alone: the pack's other placed instances (the road's layouts) are
    // left out and each key's instance is the object the pack places for a
    // key (object 2, which has no events), so that a test of a plain level
    // room keeps its counts when a layout is added; the room stays so,
    // restarts and returns included, until it is entered with its layout.
    // The kit's rooms are built as they are either way.
    bool EnterRoom(int room, bool layout = true);

    // An instance of an object at (x, y), known by name from then on; null
    // when the object has no table.
    Self Create(const std::string& name, int object, double x, double y);
    // Fills the runtime's instance pool with instances of object 2 (no
    // events) until it refuses a creation, then frees `keepFree` of them
    // again, so that the next creations past those are refused. Gives the
    // number of instances made and kept.
    int FillInstancePool(int keepFree = 0);
    // Destroys every instance of object 2 (what FillInstancePool made) and
    // flushes the pending destroys.
    void FreeInstancePool();
    Self Named(const std::string& name) const;

    // A value from its text: 5 (integer), 5.0 (real), "text", sprite N,
    // object N, room N, or the name of a created instance (its instance
    // value; a variable or global it is assigned to holds the id); false
    // when the text is none of these.
    // NaN, an infinity and a whole number (or an index of sprite N, ...)
    // outside 32 bits are none of these: see ValueFault.
    bool MakeValue(const std::string& text, ValueHandle& out) const;
    // What a number in a value text must be (kValueRange) when the text has
    // one that is not: NaN, an infinity, a whole number or an index outside
    // 32 bits; empty when the text holds no such number.
    static std::string ValueFault(const std::string& text);
    static constexpr const char* kValueRange =
        "numbers are finite, whole numbers and indices lie in [-2147483648, 2147483647]";
    // A variable or global := the value, as the game assigns it. The
    // runtime's assignment table leaves a slot whose kind takes no value of
    // the value's kind as it was (a room, an instance or a colour given a
    // number, for instance): then *kept, when given, is what the slot kept
    // (as Show writes it), else empty.
    bool SetVariable(const std::string& name, int slot, const std::string& value, std::string* kept = nullptr);
    bool SetGlobal(int slot, const std::string& value, std::string* kept = nullptr);
    // Element `index` of a variable := the value (an undefined variable
    // becomes an array and grows, as a game write does).
    bool SetElement(const std::string& name, int slot, uint32_t index, const std::string& value,
                    std::string* kept = nullptr);
    // Element `index` of a global := the value (as SetElement does for a
    // variable: a global that holds no array becomes one and grows).
    bool SetGlobalElement(int slot, uint32_t index, const std::string& value, std::string* kept = nullptr);

    // The next draws of the game's random source give these fractions.
    void QueueRandom(const std::vector<double>& fractions);
    // A recording stub of a value script gives this value from now on.
    bool StubReturns(const std::string& script, const std::string& value);
    // ... or what the function computes from each call (its result handle,
    // self, other and arguments; a result left empty is undefined). False
    // when the script is not a value script of the registry.
    bool StubComputes(const std::string& script, StubResultFunction compute);

    // Input for the next frames, through the program's input manager on the
    // engine's input devices: a held key sends a key-press event in its
    // first frame and a keyboard event in every frame it is held, then a
    // key-release event; global 19 switches between the schemes as the
    // input manager switches it. Keys are game key codes.
    void KeyDown(int key);
    void KeyUp(int key);
    void Press(int key);  // down for the next frame only (unless held)
    // The pointer in window pixels (1280 x 720), mapped through view 0.
    void Mouse(double x, double y);
    void Button(int button, bool down);  // 0 left, 1 right, 2 middle
    void Pad(int mask, bool down);  // a button of pad 0 by its mask
    // Whether a game key code is a key of the engine's keyboard, and a mask
    // a button of the pad (the others would change nothing).
    static bool HasKey(int key);
    static bool HasPadButton(int mask);
    // An axis of pad 0: "lx", "ly", "rx", "ry" (sticks), "lt", "rt" (triggers);
    // false for another name.
    bool Axis(const std::string& axis, double value);

    // Runs frames; each starts with "frame N" in the trace.
    void Frames(int count);
    // The draw pass alone, as a frame runs it (every enabled view of the
    // current room), its calls collected into the trace; no destroy is
    // flushed and no request served.
    void DrawPass();
    // Performs one event of the named instance's object on it (its handler
    // as the runtime's lookup finds it); false when there is none.
    bool FireEvent(const std::string& name, int kind, int number);

    // Runs a script of the registry by its name (copies and the names only
    // callers give included) with self = other = the named instance, or no
    // instance for "none"; each argument is made from its text as MakeValue
    // makes it, last to first as game calls evaluate them. Destroys it asks
    // for are flushed after it. `shown` is a value script's result as Show
    // writes it, empty for a statement script. False, with the reason in
    // `error`, for a script not in the registry, an unknown instance or an
    // argument that is no value.
    bool CallScript(const std::string& self, const std::string& script, const std::vector<std::string>& args,
                    std::string& shown, std::string& error);
    // The live instances of the object and of its descendants, as
    // instance_number counts them once pending destroys are flushed; -1 for
    // an object without a table.
    int CountInstances(int object);
    // From then on `newName` names the instance the named instance's
    // variable holds (an instance value or a live instance's id); false when
    // it holds none.
    bool NameHeldInstance(const std::string& newName, const std::string& name, int slot);
    // From then on `newName` names the first instance of the object (the one
    // a read through the object reaches, an instance the room placed
    // included); false when it has none.
    bool NameFirstInstance(const std::string& newName, int object);

    // "int 5", "real 10", "string \"T1292\"", "room 12", "sprite 589",
    // "object 3", "instance 100001", "undefined".
    static std::string Show(ScriptValueInterface& value);
    std::string ShowVariable(const std::string& name, int slot) const;
    std::string ShowGlobal(int slot) const;
    // Element `index` of a variable or global, read without changing it: an
    // array's element (undefined past its end), element 0 of a number the
    // number itself, undefined for any other kind.
    std::string ShowElement(const std::string& name, int slot, uint32_t index) const;
    std::string ShowGlobalElement(int slot, uint32_t index) const;
    // A file of the memory store by the name the store knows it by
    // ("keyboard.dat"): its bytes, false when it is not stored.
    bool ReadFile(const std::string& name, std::string& bytes) const;
    // Stores a file of these bytes under that name, through the game's own
    // file built-ins (as a writer of the game makes it); false when the store
    // opens no file.
    bool WriteFile(const std::string& name, const std::string& bytes);
    // Its bytes in double quotes, escaped as C writes them (\n, \\, \" and
    // \xNN for every other byte outside printable ASCII), or "none".
    std::string ShowFile(const std::string& name) const;
    // "N bytes", or "none" when the game's file store has no such file.
    std::string ShowFileSize(const std::string& name) const;

    // The soak room: every object 0-875 placed once in room `room` at
    // positions drawn from `seed`, and objects 0 and 1 once more (878
    // instances), then the room entered. On a content pack the pack's room
    // is entered and the same instances are created in it.
    bool EnterSoakRoom(int room, unsigned seed);
    // One frame of random input drawn from the generator: keys held and
    // released, presses, the pointer and the mouse buttons.
    void RandomInput(unsigned& state);
    int InstanceCount() const;
    // The room being run, or -1; the room asked for and not yet entered (a
    // room change, a restart the frame has served, or an assignment to
    // `room` naming another room: the next frame switches to it), or -1.
    int CurrentRoom() const;
    int PendingRoom() const;
    // Holds the game in its room (a bench): a game restart or end asked for
    // in a frame is forgotten instead of served, counted in HeldRestarts().
    // A served restart releases every instance of the room at once and
    // resets the globals, which holding the room change after it cannot undo.
    void HoldRestartAndEnd();
    int HeldRestarts() const { return heldRestarts_; }
    // Forgets a room change, a next or previous room or a room restart asked
    // for, and refuses an assignment to `room` naming another room (it names
    // the current one again); true when there was one.
    bool HoldRoomChange();

    // Calls of recording stubs (scripts and handlers not written, and the
    // test kit's doubles) since the world began, counted when collected into
    // the trace whether the trace is read or dropped; the first one's record
    // ("Name self=.. other=.. (args)"), empty while there is none.
    int StubCallsSeen() const { return stubCalls_; }
    const std::string& FirstStubCall() const { return firstStubCall_; }

    // The trace so far (drawing calls are turned into text here, when read).
    std::vector<std::string>& Trace();
    // Every sprite drawn from the first call on (a test clears the list as it
    // likes): its drawn size (the scales' signs kept), its angle in degrees
    // and alpha, which the trace leaves out.
    struct SpriteShape {
        int sprite, frame;
        double x, y, width, height, angle;
        float alpha;
        std::string colour;  // "RRGGBB", as the trace writes it
    };
    std::vector<SpriteShape>& SpriteShapes();
    // Drops the trace without turning it into text (a run nobody reads).
    void ClearTrace();
    // From now on every frame ends by forgetting what it recorded for a test
    // to read (the kit's records, sound, leaderboard and dialog calls, drawn
    // sprites), keeping only the last line of the trace that is no draw: a
    // long run then holds a flat size, so a leak of the game shows.
    void DropUnreadRecords();
    // From now on, after every frame, forgets the kit's own records that no
    // trace line carries (its call list, every camera set, the sprite
    // removals queued), keeping the trace, the log and what tests read: a
    // long scenario then holds a flat size (gamesim).
    void DropKitRecordsEveryFrame();
    // The application's window, display and configured resolution as the
    // program has them: all one size (the program's window is its display,
    // 1280 x 720 in its default configuration), where the kit's three differ
    // so that a test tells them apart. What the game takes from them starts
    // as in the program then: the level control's create places the aiming
    // point (globals 118 and 113, which the player faces until the control's
    // first draw) at the view's middle.
    void UseProgramSizes(int width = 1280, int height = 720);
    // With false, drawing calls no longer reach the trace; true again records
    // them, the first with its state line (the state the calls left carries
    // on). A scenario about what the game does,
    // not what it draws, then keeps its trace free of the draw handlers.
    void TraceDraws(bool on);
    // The runtime's log lines (warnings, refusals) since the world began or
    // the last ClearLog.
    std::vector<std::string> LogLines() const;
    void ClearLog();
    // Every sound call the recording sound service took since the world
    // began ("play 72", "stop all" ...), moved into the trace yet or not: a
    // test calling a handler directly reads its sounds here.
    const std::vector<std::string>& SoundCalls() const;
    int FrameCount() const { return frame_; }

private:
    struct Pack;
    TestWorld(std::unique_ptr<Pack> pack, const std::vector<std::pair<int, int>>& parents);
    void Collect();  // moves stub records, draws and sounds into the trace
    void DropRecords();  // what DropUnreadRecords forgets, now
    void DropKitRecords();  // what DropKitRecordsEveryFrame forgets, now
    void Add(std::string line);

    struct Kit;
    std::unique_ptr<Kit> kit_;
    std::map<std::string, int> names_;  // name -> instance id
    std::vector<std::string> trace_;
    // Lines not yet in the trace, in order: a text, or a range of the drawing
    // recorder's compact entries (formatted when the trace is read).
    struct Pending {
        std::string line;
        size_t drawBegin, drawEnd;
    };
    std::vector<Pending> pending_;
    size_t drawnSeen_ = 0;
    int frame_ = 0;
    size_t soundsSeen_ = 0;
    size_t boardsSeen_ = 0;
    size_t dialogsSeen_ = 0;
    bool dropUnread_ = false;
    bool dropKitRecords_ = false;
    bool traceDraws_ = true;
    int heldRestarts_ = 0;
    int stubCalls_ = 0;
    std::string firstStubCall_;
    std::vector<SpriteShape> shapes_;
};

}  // namespace vgame
