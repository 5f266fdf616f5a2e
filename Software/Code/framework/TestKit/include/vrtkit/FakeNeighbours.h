// Recording fakes of the simulation's neighbours (vrt/Neighbours.h). Each
// writes what it was asked into a shared trace (one line per call, in call
// order) so tests can check the order of work across neighbours; FakeGame
// owns one of each and installs them for its lifetime. Each derives from the
// runtime's stand-in of its interface (vrt/StandIns.h): what a fake does not
// record answers as while nothing is installed.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vrt/Runtime.h"
#include "vrt/StandIns.h"

namespace vrtkit {

using Trace = std::vector<std::string>;
using HandlerFunction = std::function<void(vrt::InstanceVariableTable* self, vrt::InstanceVariableTable* other)>;

// Stable storage for handler closures; the EventHandler binds a pointer.
class HandlerStore {
public:
    vrt::EventHandler Bind(HandlerFunction function);

private:
    std::deque<HandlerFunction> functions_;
};

class FakeTables : public vrt::StandInTables {
public:
    // Objects live in FakeGame (DefineObject); these read them.
    std::function<const vrt::ObjectRecord*(int)> objectLookup;

    vrt::RoomRecord& DefineRoom(int roomIndex, int width = 640, int height = 480, bool persistent = false);
    // Room order (room indexes); by default the order rooms were defined in.
    void SetRoomOrder(std::vector<int> order) { order_ = std::move(order); explicitOrder_ = true; }
    // Adds a placed instance to a defined room.
    void PlaceInstance(int roomIndex, int instanceId, int objectIndex, int x, int y);
    void AddAssetName(int roomIndex, const std::string& name);
    vrt::SpriteRecord& DefineSpriteRecord(int spriteIndex, int width, int height, int originX = 0, int originY = 0);

    const vrt::ObjectRecord* GetObjectRecord(int objectIndex) override;
    const vrt::SpriteRecord* GetSpriteRecord(int spriteIndex) override;
    const vrt::RoomRecord* GetRoomRecord(int roomIndex) override;
    int GetRoomPosition(int roomIndex) override;
    int GetRoomOrderCount() override;
    int GetRoomAtOrderPosition(int position) override;
    int FindRoomOrderPosition(int roomIndex) override;
    const uint8_t* GetAncestryMatrix() override;
    bool SetRoomView(int roomIndex, int view, const vrt::RoomView& entry) override;
    // The matrix is rebuilt from the object records on next use.
    void InvalidateAncestry() { ancestry_.clear(); }

private:
    std::map<int, vrt::RoomRecord> rooms_;
    std::vector<int> table_;  // room indexes in table order
    std::vector<int> order_;
    bool explicitOrder_ = false;
    std::map<int, vrt::SpriteRecord> sprites_;
    std::vector<uint8_t> ancestry_;
};

class FakeCompiledGame : public vrt::StandInCompiledGame {
public:
    explicit FakeCompiledGame(Trace& trace) : trace_(trace) {}

    // Direct tables (no parent lookup) and dispatched pairs (an object with a
    // dispatcher falls back to its parent's dispatcher).
    void SetCreate(int objectIndex, HandlerFunction f) { create_.at(objectIndex) = store_.Bind(std::move(f)); }
    void SetStep(int objectIndex, HandlerFunction f) { step_.at(objectIndex) = store_.Bind(std::move(f)); }
    void SetDraw(int objectIndex, HandlerFunction f) { draw_.at(objectIndex) = store_.Bind(std::move(f)); }
    void SetDispatched(int objectIndex, int kind, int number, HandlerFunction f);
    // Gives an object an (empty) dispatcher.
    void AddDispatcher(int objectIndex) { dispatchers_[objectIndex]; }
    void SetRoomCreationCode(int roomIndex, HandlerFunction f) { roomCode_[roomIndex] = store_.Bind(std::move(f)); }
    void SetInstanceCreationCode(int roomIndex, int instanceId, HandlerFunction f) {
        instanceCode_[{roomIndex, instanceId}] = store_.Bind(std::move(f));
    }
    // Forgets every handler and creation code.
    void ClearHandlers();
    // Handlers that only append "<text> <instance id>" to the trace.
    HandlerFunction Tracer(const std::string& text);

    std::function<int(int)> parentOf;
    std::function<vrt::ObjectVariableTable*(int)> objectTable;
    std::function<vrt::SpriteHandle*(int)> spriteHandle;
    std::function<vrt::RoomHandle*(int)> roomHandle;
    // Run when the object constants are released with their cache cleared.
    std::function<void()> clearObjectTable;

    vrt::ObjectVariableTable* GetObjectVariableTable(int objectIndex) override;
    vrt::SpriteHandle* GetSpriteHandle(int spriteIndex) override;
    vrt::RoomHandle* GetRoomIndexValue(int roomIndex) override;
    vrt::EventHandler GetCreateHandler(int objectIndex) override;
    vrt::EventHandler GetStepHandler(int objectIndex) override;
    vrt::EventHandler GetDrawHandler(int objectIndex) override;
    vrt::EventHandler Dispatch(int objectIndex, int kind, int number) override;
    vrt::RoomCreationCode GetRoomCreationCode(int roomIndex) override;
    vrt::EventHandler GetInstanceCreationCode(int roomIndex, int instanceId) override;
    void InitSpriteConstants() override { trace_.push_back("init sprite constants"); }
    void InitObjectConstants() override { trace_.push_back("init object constants"); }
    void InitRoomConstants() override { trace_.push_back("init room constants"); }
    void InitSoundConstants() override { trace_.push_back("init sound constants"); }
    void InitFontConstants() override { trace_.push_back("init font constants"); }
    void ReleaseObjectConstants(bool clear) override {
        Released("object", clear);
        if (clear && clearObjectTable) clearObjectTable();
    }
    void ReleaseSpriteConstants(bool clear) override { Released("sprite", clear); }
    void ReleaseRoomConstants(bool clear) override { Released("room", clear); }
    void ReleaseSoundConstants(bool clear) override { Released("sound", clear); }
    void ReleaseFontConstants(bool clear) override { Released("font", clear); }

private:
    void Released(const char* what, bool clear);
    Trace& trace_;
    HandlerStore store_;
    // Constant-time tables, as the compiled game's are.
    std::vector<vrt::EventHandler> create_ = std::vector<vrt::EventHandler>(vrt::kObjectCount);
    std::vector<vrt::EventHandler> step_ = std::vector<vrt::EventHandler>(vrt::kObjectCount);
    std::vector<vrt::EventHandler> draw_ = std::vector<vrt::EventHandler>(vrt::kObjectCount);
    std::map<int, std::map<std::pair<int, int>, vrt::EventHandler>> dispatchers_;
    std::map<int, vrt::EventHandler> roomCode_;
    std::map<std::pair<int, int>, vrt::EventHandler> instanceCode_;
};

// A sprite drawn through the batch.
struct DrawnSprite {
    int spriteIndex;
    vrt::SpriteItem item;
};

class FakeSprites : public vrt::StandInSprites {
public:
    explicit FakeSprites(Trace& trace) : trace_(trace) {}
    // A sprite the manager can load (its record comes with the slot).
    vrt::SpriteSlot& DefineSprite(int spriteIndex, int width, int height, int frames = 1, int originX = 0,
                                  int originY = 0);
    int References(int spriteIndex) const;
    std::vector<DrawnSprite>& Drawn() { return drawn_; }
    std::map<std::string, int>& Atlases() { return atlases_; }
    bool traceDraws = true;

    const vrt::SpriteSlot* GetSprite(int spriteIndex, bool takeReference) override;
    void ReleaseSprite(int spriteIndex) override;
    bool IsSpriteLoaded(int spriteIndex) override { return slots_.count(spriteIndex) != 0; }
    void AcquireAtlas(const std::string& atlasName) override;
    void ReleaseAtlasByName(const std::string& atlasName) override;
    void ReleaseUnusedAtlases() override { trace_.push_back("release unused atlases"); }
    void ClearDynamicSprites() override { trace_.push_back("clear dynamic sprites"); }
    void DrawItem(const vrt::SpriteSlot& slot, const vrt::SpriteItem& item) override;
    void BeginFrame() override { trace_.push_back("sprites begin frame"); }
    void FlushDynamicSpriteRemovals() override {}
    // Dynamic sprites (1508..1539) and names: a sprite is found by the name
    // given to DefineSprite's slot through names[]; removals and flushes
    // are recorded.
    std::map<std::string, int> names;
    std::vector<int> removals;
    int flushes = 0;
    void QueueDynamicSpriteRemoval(int spriteIndex) override { removals.push_back(spriteIndex); }
    int CreateDynamicSprite(int width, int height, int flag) override;
    int CreateNamedDynamicSprite(const std::string& name, int width, int height) override;
    int FindSpriteByName(const std::string& name) override;
    void Flush() override;

private:
    Trace& trace_;
    std::map<int, vrt::SpriteSlot> slots_;  // never erased
    int lastFoundIndex_ = 0;
    const vrt::SpriteSlot* lastFound_ = nullptr;
    std::map<int, int> references_;
    std::vector<DrawnSprite> drawn_;
    std::map<std::string, int> atlases_;
};

class FakeRoomLayers : public vrt::StandInRoomLayers {
public:
    explicit FakeRoomLayers(Trace& trace) : trace_(trace) {}
    // Depths of the tile layers of the room being built (layer order).
    std::vector<int> layerDepths;

    void InitializeTileLayers(const std::string& assetScript) override;
    void BuildTileLayers(const vrt::RoomRecord* room, int width, int height) override;
    void DrawTileLayersBetween(int view, int upperDepth, int lowerDepth) override;
    int FindTileLayerByDepth(int depth) override;
    void InitializeBackground(int slot) override;
    void SetBackground(int slot, const vrt::RoomRecord* room) override;
    void DrawBackground(int slot) override;
    void UpdateBackgroundScroll(int slot) override;

private:
    Trace& trace_;
};

class FakeClusters : public vrt::StandInClusters {
public:
    explicit FakeClusters(Trace& trace) : trace_(trace) {}
    std::set<std::string> loaded;
    bool IsClusterLoaded(const std::string& name) override { return loaded.count(name) != 0; }
    void LoadCluster(const std::string& name) override;
    void UnloadCluster(const std::string& name) override;

private:
    Trace& trace_;
};

class FakeRender : public vrt::StandInRender {
public:
    explicit FakeRender(Trace& trace) : trace_(trace) {}
    std::vector<vrt::ViewportRect> viewports;  // the viewport stack
    std::vector<vrt::ViewCamera> cameras;      // every camera set
    int pops = 0;
    void ActivateTopTarget() override {}
    void PushViewport(const vrt::ViewportRect& rect) override;
    void PopViewport() override;
    void SetCamera(const vrt::ViewCamera& camera) override;
    // Clears as "clear r g b a" and pixel reads as "read pixels N" in the trace.
    void SetClearColor(float red, float green, float blue, float alpha) override;
    void RequestClear() override { trace_.push_back("clear"); }
    void ReadPixelsIntoSprite(int spriteIndex) override;

private:
    Trace& trace_;
};

class FakeInput : public vrt::StandInInput {
public:
    explicit FakeInput(Trace& trace) : trace_(trace) {}
    int rumbleStops = 0;
    // Keys pressed this frame: sent as key-press events to the listed
    // instances by SendInputEvents, then forgotten.
    std::vector<int> pressedKeys;
    void StopRumble() override { ++rumbleStops; }
    bool IsKeyPressed(int key) override;
    void SendInputEvents() override;
    // Held and pressed keys and buttons, the pointer and the joypads as the
    // test sets them; vibration calls are recorded.
    std::set<int> keysDown, keysDownNow, buttonsDown, buttonsPressed;
    double pointerX = 0, pointerY = 0;
    std::set<std::pair<int, int>> joypadButtons;  // (pad, mask)
    double leftThumbX = 0, leftThumbY = 0, rightThumbX = 0, rightThumbY = 0, leftTrigger = 0, rightTrigger = 0;
    std::vector<std::string> vibrations;
    bool IsKeyDown(int key) override { return keysDown.count(key) != 0; }
    bool IsKeyDownNow(int key) override { return keysDownNow.count(key) != 0; }
    bool IsMouseButtonDown(int button) override { return buttonsDown.count(button) != 0; }
    bool IsMouseButtonPressed(int button) override { return buttonsPressed.count(button) != 0; }
    void ClearMouseButtonPressed(int button) override { buttonsPressed.erase(button); }
    double GetPointerX() override { return pointerX; }
    double GetPointerY() override { return pointerY; }
    bool IsJoypadButtonDown(int pad, int mask) override { return joypadButtons.count({pad, mask}) != 0; }
    double GetLeftThumbX(int) override { return leftThumbX; }
    double GetLeftThumbY(int) override { return leftThumbY; }
    double GetRightThumbX(int) override { return rightThumbX; }
    double GetRightThumbY(int) override { return rightThumbY; }
    double GetLeftTrigger(int) override { return leftTrigger; }
    double GetRightTrigger(int) override { return rightTrigger; }
    void SetJoypadVibration(int pad, double left, double right) override;

private:
    Trace& trace_;
};

class FakeFileStore : public vrt::StandInFileStore {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, std::vector<uint8_t>> assets;
    int writes = 0;
    int reads = 0;  // copies made by ReadFile
    int views = 0;  // reads in place by ViewFile
    bool Exists(const std::string& name) override { return files.count(name) != 0; }
    // "tempsave.sav" reads as its whole zero-padded 2 MiB slot.
    bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes) override;
    bool ViewFile(const std::string& name, const uint8_t*& data, size_t& size) override;
    bool WriteFile(const std::string& name, const uint8_t* data, size_t size) override;
    void Remove(const std::string& name) override { files.erase(name); }
    int serializations = 0;
    void SerializeSaveImage() override { ++serializations; }
    bool ReadAssetFile(const std::string& path, std::vector<uint8_t>& bytes) override;

private:
    std::vector<uint8_t> slot_;  // the padded game-state slot ViewFile shows
};

class FakeApp : public vrt::StandInApplication {
public:
    int viewWidth = 1365, viewHeight = 768;
    int resolutionWidth = 1280, resolutionHeight = 720;
    int language = 0;
    bool triggerSwap = false;
    bool exitRequested = false;
    int achievementClears = 0;
    int GetViewWidth() override { return viewWidth; }
    int GetViewHeight() override { return viewHeight; }
    int GetResolutionWidth() override { return resolutionWidth; }
    int GetResolutionHeight() override { return resolutionHeight; }
    int GetLanguage() override { return language; }
    // As the application's test: only languages 1 to 6 have other names.
    bool IsNonEnglishLanguage() override { return language >= 1 && language <= 6; }
    bool IsTriggerSwapOn() override { return triggerSwap; }
    bool IsExitRequested() override { return exitRequested; }
    void ClearAchievementStats() override { ++achievementClears; }
    int windowWidth = 1280, windowHeight = 720;
    int configuredWidth = 1920, configuredHeight = 1080;
    int displayWidth = 1600, displayHeight = 1200;
    int GetWindowWidth() override { return windowWidth; }
    int GetWindowHeight() override { return windowHeight; }
    int GetConfiguredWidth() override { return configuredWidth; }
    int GetConfiguredHeight() override { return configuredHeight; }
    int GetDisplayWidth() override { return displayWidth; }
    int GetDisplayHeight() override { return displayHeight; }
};

class FakeCollision : public vrt::StandInCollision {
public:
    explicit FakeCollision(Trace& trace) : trace_(trace) {}
    std::set<const vrt::InstanceRecord*> bodies;
    std::map<const vrt::InstanceRecord*, int> moved;
    int passes = 0;
    int unregistered = 0;  // UnregisterBody calls
    void RegisterBody(vrt::InstanceRecord* record) override;
    void UnregisterBody(vrt::InstanceRecord* record) override;
    void MarkMoved(vrt::InstanceRecord* record) override { ++moved[record]; }
    void SetUpRoomGrid(int roomWidth, int roomHeight, int cellWidth, int cellHeight) override;
    void RunCollisionPass() override;

private:
    Trace& trace_;
    char body_ = 0;  // the address every fake body points to
};

}  // namespace vrtkit
