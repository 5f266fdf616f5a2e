// The simulation's neighbours, one interface each: the data tables, the
// compiled game, the sprite manager, the room's tile layers and backgrounds,
// the cluster manager, the render target and camera, input, the memory file
// store, the application, the collision manager and the room screens. The runtime never links
// against the areas behind them. Whoever assembles the program installs one
// implementation per neighbour with vrt::Install (explicitly, at start-up).
// The operations have no bodies here (pure), so the compiler finds each one a
// service misses; until a service is installed, the runtime's stand-in of its
// interface answers harmlessly (no record, no handler, nothing drawn, nothing
// loaded). Operations carry the names the managers use, so a manager can
// implement its interface by forwarding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vrt/DataRecords.h"
#include "vrt/Host.h"
#include "vrt/Reach.h"

namespace vrt {

class InstanceVariableTable;
struct InstanceRecord;
struct ColorValue;

// ------------------------------------------------------------------ events

// A handler of one (object, event): called with (self, other). The compiled
// game's handlers are plain functions; a test or tool may bind a context.
class EventHandler {
public:
    using Function = void (*)(InstanceVariableTable* self, InstanceVariableTable* other);
    using BoundFunction = void (*)(const void* context, InstanceVariableTable* self, InstanceVariableTable* other);

    constexpr EventHandler() = default;
    constexpr EventHandler(Function function) : function_(function) {}  // NOLINT: implicit on purpose
    constexpr EventHandler(BoundFunction bound, const void* context) : bound_(bound), context_(context) {}

    explicit operator bool() const { return function_ != nullptr || bound_ != nullptr; }
    void operator()(InstanceVariableTable* self, InstanceVariableTable* other) const {
        HandlerReach running;
        if (bound_ != nullptr) bound_(context_, self, other);
        else if (function_ != nullptr) function_(self, other);
    }
    bool operator==(const EventHandler& o) const {
        return function_ == o.function_ && bound_ == o.bound_ && context_ == o.context_;
    }
    bool operator!=(const EventHandler& o) const { return !(*this == o); }

private:
    Function function_ = nullptr;
    BoundFunction bound_ = nullptr;
    const void* context_ = nullptr;
};

// ------------------------------------------------------------- data tables

class DataTablesService {
public:
    virtual ~DataTablesService();
    // Record of an object 0..875; null when it has none.
    virtual const ObjectRecord* GetObjectRecord(int objectIndex) = 0;
    virtual bool IsValidObject(int objectIndex) = 0;
    // Record of a data sprite 0..1507; null when it has none.
    virtual const SpriteRecord* GetSpriteRecord(int spriteIndex) = 0;
    // Room record by room index; null when the room has none.
    virtual const RoomRecord* GetRoomRecord(int roomIndex) = 0;
    // Table position of a room, -1 when it has no record.
    virtual int GetRoomPosition(int roomIndex) = 0;
    virtual int GetRoomOrderCount() = 0;
    // Room index at a position of the room order, -1 outside it.
    virtual int GetRoomAtOrderPosition(int position) = 0;
    // First position of a room in the room order, -1 when absent.
    virtual int FindRoomOrderPosition(int roomIndex) = 0;
    virtual double GetRoomScale() = 0;
    // 876 x 876 bytes; [o * 876 + a] is 1 when a is o or one of its
    // ancestors. Null when the objects are not loaded.
    virtual const uint8_t* GetAncestryMatrix() = 0;
    // Overwrites view `view` (0..7) of a room's record (the game's
    // room_set_view); false when the room has no record.
    virtual bool SetRoomView(int roomIndex, int view, const RoomView& entry) = 0;
};

// ------------------------------------------------------------ compiled game

// A room's creation code (called with two values that designate no instance).
using RoomCreationCode = EventHandler;

class ObjectVariableTable;
struct SpriteHandle;
struct RoomHandle;

class CompiledGameService {
public:
    virtual ~CompiledGameService();
    // The ObjectTable entry of an object (made on first use), the shared
    // handle of a data sprite 0..1507 and of a room 0..175.
    virtual ObjectVariableTable* GetObjectVariableTable(int objectIndex) = 0;
    virtual SpriteHandle* GetSpriteHandle(int spriteIndex) = 0;
    virtual RoomHandle* GetRoomIndexValue(int roomIndex) = 0;
    // The three direct tables: create (kind 0), normal step (3, 0), draw (8).
    virtual EventHandler GetCreateHandler(int objectIndex) = 0;
    virtual EventHandler GetStepHandler(int objectIndex) = 0;
    virtual EventHandler GetDrawHandler(int objectIndex) = 0;
    // What the object's dispatcher answers for a pair (its own handler or
    // one inherited through its parent); none when it has no dispatcher.
    virtual EventHandler Dispatch(int objectIndex, int kind, int number) = 0;
    // Creation code of a room, and of a placed instance (room, instance id).
    virtual RoomCreationCode GetRoomCreationCode(int roomIndex) = 0;
    virtual EventHandler GetInstanceCreationCode(int roomIndex, int instanceId) = 0;
    // Generated constants, built and released in the simulation's order.
    virtual void InitSpriteConstants() = 0;
    virtual void InitObjectConstants() = 0;
    virtual void InitRoomConstants() = 0;
    virtual void InitSoundConstants() = 0;
    virtual void InitFontConstants() = 0;
    virtual void ReleaseObjectConstants(bool clearCache) = 0;
    virtual void ReleaseSpriteConstants(bool clearCache) = 0;
    virtual void ReleaseRoomConstants(bool clearCache) = 0;
    virtual void ReleaseSoundConstants(bool clearCache) = 0;
    virtual void ReleaseFontConstants(bool clearCache) = 0;
    // Game scripts the native routines call: the sight test of one point
    // (may set self's variable 108 to 1), the reset of the game-state flags
    // when the player leaves to a menu, and the sprite a queued shadowed draw
    // puts over its under-sprite (a global sprite value of the game: data
    // sprite 184 of the game's own handles, the one operation with a body).
    virtual bool IsSightPointBlocked(InstanceVariableTable* self, InstanceVariableTable* other, double x, double y) = 0;
    virtual void ResetGameStateFlags(InstanceVariableTable* self, InstanceVariableTable* other) = 0;
    virtual SpriteHandle* GetMarkerSprite();
    // The game window lost the focus while a room that is not a purge room
    // runs: the game's pause on focus loss, with no self and no other.
    virtual void PauseGameOnFocusLost() = 0;
};

// ----------------------------------------------------------- sprite manager

// The sprite manager's slot of a loaded sprite.
struct SpriteSlot {
    int32_t spriteIndex = -1;
    SpriteRecord record{};
    int32_t frameCount = 0;  // top bit already masked off
};

// One batch item as a sprite built-in fills it (after BeginItem set the
// origin to the sprite's origin, sine 0, cosine 1, angle 0).
struct SpriteItem {
    double x = 0.0, y = 0.0;           // position (room coordinates)
    int32_t frame = 0;                 // SetItemFrame
    bool subImage = false;             // SetItemSubImage instead of a frame
    double left = 0, top = 0, partWidth = 0, partHeight = 0;
    double width = 0.0, height = 0.0;  // drawn size
    double originX = 0.0, originY = 0.0;
    double sine = 0.0, cosine = 1.0, angle = 0.0;  // angle in radians
    float colors[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};  // corner RGBA
};

class SpriteService {
public:
    virtual ~SpriteService();
    virtual void BeginFrame() = 0;
    virtual void FlushDynamicSpriteRemovals() = 0;
    // Slot of a sprite (0..1507 data, 1508..1539 dynamic), loaded on first
    // use; with takeReference one reference is added. Null when it has none.
    virtual const SpriteSlot* GetSprite(int spriteIndex, bool takeReference) = 0;
    virtual void ReleaseSprite(int spriteIndex) = 0;
    virtual bool IsSpriteLoaded(int spriteIndex) = 0;
    virtual void AcquireAtlas(const std::string& atlasName) = 0;
    virtual void ReleaseAtlasByName(const std::string& atlasName) = 0;
    virtual void ReleaseUnusedAtlases() = 0;
    virtual void ClearDynamicSprites() = 0;
    virtual void QueueDynamicSpriteRemoval(int spriteIndex) = 0;
    virtual int CreateDynamicSprite(int width, int height, int flag) = 0;
    virtual int CreateNamedDynamicSprite(const std::string& name, int width, int height) = 0;
    virtual int FindSpriteByName(const std::string& name) = 0;
    // Appends one item of the slot's sprite to the batch (BeginItem, the
    // item's fields, commit).
    virtual void DrawItem(const SpriteSlot& slot, const SpriteItem& item) = 0;
    // Submits the batched quads (before the viewport or texture changes).
    virtual void Flush() = 0;
};

// ------------------------------------------- tile layers and room backgrounds

class RoomLayersService {
public:
    virtual ~RoomLayersService();
    virtual void InitializeTileLayers(const std::string& assetScript) = 0;
    // Groups the room's tiles by depth (null clears).
    virtual void BuildTileLayers(const RoomRecord* room, int width, int height) = 0;
    // Every layer with upper >= depth >= lower, in layer order.
    virtual void DrawTileLayersBetween(int view, int upperDepth, int lowerDepth) = 0;
    // Surface of the layer of that depth, else of the nearest on the same
    // side of zero; -1 when there are no layers.
    virtual int FindTileLayerByDepth(int depth) = 0;
    virtual void InitializeBackground(int slot) = 0;
    // Binds background slot `slot` of the room (null clears it).
    virtual void SetBackground(int slot, const RoomRecord* room) = 0;
    virtual void DrawBackground(int slot) = 0;
    virtual void UpdateBackgroundScroll(int slot) = 0;
};

// --------------------------------------------------------- cluster manager

class ClusterService {
public:
    virtual ~ClusterService();
    virtual bool IsClusterLoaded(const std::string& name) = 0;
    virtual void LoadCluster(const std::string& name) = 0;
    virtual void UnloadCluster(const std::string& name) = 0;
};

// --------------------------------------------------- render target, camera

// The camera of a room view: an orthographic view of width x height engine
// units centred on (centreX, centreY) in engine space (y up, so room y is
// negated); a positive angle turns the camera counter-clockwise, which turns
// the room clockwise on screen. viewProjection maps engine space to clip
// space (column-major 4 x 4).
struct ViewCamera {
    double centreX = 0.0;
    double centreY = 0.0;
    double width = 1.0;
    double height = 1.0;
    double angleDegrees = 0.0;
    double nearPlane = -1.0;
    double farPlane = 1.0;
    float viewProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct ViewportRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class RenderService {
public:
    virtual ~RenderService();
    // Activates the top render-target entry when it is not active.
    virtual void ActivateTopTarget() = 0;
    // The view's port on the program's viewport stack, and off it again.
    virtual void PushViewport(const ViewportRect& rect) = 0;
    virtual void PopViewport() = 0;
    // The active target's camera takes these values.
    virtual void SetCamera(const ViewCamera& camera) = 0;
    // Commits the queued vertex and index data blocks.
    virtual void CommitDataBlocks() = 0;
    // The top entry's clear colour, and a clear of the current target now.
    virtual void SetClearColor(float red, float green, float blue, float alpha) = 0;
    virtual void RequestClear() = 0;
    // Reads the current target's pixels (RGBA, alpha 255) into the texture of
    // a dynamic sprite of the view's size.
    virtual void ReadPixelsIntoSprite(int spriteIndex) = 0;
};

// ------------------------------------------------------------------- input

class InputService {
public:
    virtual ~InputService();
    // Every joypad's motors to 0 (room switches, restarts and loads).
    virtual void StopRumble() = 0;
    virtual bool IsKeyDown(int key) = 0;
    virtual bool IsKeyPressed(int key) = 0;
    virtual bool IsMouseButtonDown(int button) = 0;
    virtual bool IsMouseButtonPressed(int button) = 0;
    // Held now according to the engine keyboard (not this frame's copy).
    virtual bool IsKeyDownNow(int key) = 0;
    // Clears the went-down flag of the button for the rest of the frame.
    virtual void ClearMouseButtonPressed(int button) = 0;
    virtual void ResetPointer(bool flag) = 0;
    // The input mapper's pointer, in window pixels (may lie outside it).
    virtual double GetPointerX() = 0;
    virtual double GetPointerY() = 0;
    // Joypads: the InputManager's button masks, sticks in -1..1 (up
    // positive), triggers 0 or 1, vibration 0..1 (clamped; ignored when
    // rumble is off in the configuration).
    virtual bool IsJoypadButtonDown(int pad, int mask) = 0;
    virtual double GetLeftThumbX(int pad) = 0;
    virtual double GetLeftThumbY(int pad) = 0;
    virtual double GetRightThumbX(int pad) = 0;
    virtual double GetRightThumbY(int pad) = 0;
    virtual double GetLeftTrigger(int pad) = 0;
    virtual double GetRightTrigger(int pad) = 0;
    virtual void SetJoypadVibration(int pad, double left, double right) = 0;
    // The frame's input events: keyboard, key-press, key-release and global
    // mouse events sent to the listed instances.
    virtual void SendInputEvents() = 0;
};

// -------------------------------------------------------- memory file store

class FileStoreService {
public:
    virtual ~FileStoreService();
    virtual bool Exists(const std::string& name) = 0;
    // The whole store file ("tempsave.sav": its whole preallocated slot);
    // false when it does not exist.
    virtual bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes) = 0;
    // The store file's bytes where the store keeps them, without a copy
    // ("tempsave.sav": its whole preallocated slot), valid until the store
    // next changes; false (data null, size 0) when it does not exist.
    virtual bool ViewFile(const std::string& name, const uint8_t*& data, size_t& size) = 0;
    // Creates or replaces the store file with the bytes.
    virtual bool WriteFile(const std::string& name, const uint8_t* data, size_t size) = 0;
    virtual void Remove(const std::string& name) = 0;
    // Serialises the store into the save image, which the save thread writes.
    virtual void SerializeSaveImage() = 0;
    // An asset file (data archive first, then disk); false when absent.
    virtual bool ReadAssetFile(const std::string& path, std::vector<uint8_t>& bytes) = 0;
};

// ------------------------------------------------------------- application

class ApplicationService {
public:
    virtual ~ApplicationService();
    // The game view in pixels.
    virtual int GetViewWidth() = 0;
    virtual int GetViewHeight() = 0;
    // The resolution after configuration and command line.
    virtual int GetResolutionWidth() = 0;
    virtual int GetResolutionHeight() = 0;
    virtual double GetViewScale() = 0;
    // The application window in pixels (the engine application's size).
    virtual int GetWindowWidth() = 0;
    virtual int GetWindowHeight() = 0;
    // The configured size and the engine display's size.
    virtual int GetConfiguredWidth() = 0;
    virtual int GetConfiguredHeight() = 0;
    virtual int GetDisplayWidth() = 0;
    virtual int GetDisplayHeight() = 0;
    virtual int GetLanguage() = 0;  // 0 English
    // The application's language test: the configured language's name is
    // not "English" (indices without a name of their own read as English).
    virtual bool IsNonEnglishLanguage() = 0;
    virtual bool IsTriggerSwapOn() = 0;
    virtual bool IsExitRequested() = 0;
    virtual void ClearAchievementStats() = 0;
};

// --------------------------------------------------------------- collision

// The collision manager's side of instances: bodies, moved marks, the room's
// grid and the collision pass.
class CollisionService {
public:
    virtual ~CollisionService();
    // Registers a body for the record (record->collisionBody is set).
    virtual void RegisterBody(InstanceRecord* record) = 0;
    // Unregisters and clears the record's body, if any.
    virtual void UnregisterBody(InstanceRecord* record) = 0;
    // The record moved: its body joins the moved list once.
    virtual void MarkMoved(InstanceRecord* record) = 0;
    virtual void SetUpRoomGrid(int roomWidth, int roomHeight, int cellWidth, int cellHeight) = 0;
    virtual void RunCollisionPass() = 0;
    // The collision built-ins the native routines use: a line cast from
    // self towards (x, y) in steps (its result), and whether self placed at
    // (x, y) meets no solid instance.
    virtual int32_t CastCollisionLine(InstanceVariableTable* self, InstanceVariableTable* other, double x, double y,
                                      double step) = 0;
    virtual bool PlaceFree(InstanceVariableTable* self, double x, double y) = 0;
};

// ------------------------------------------------------------ room screens

// A screen shown in a room that holds nothing of the game's (a placeholder
// screen of the content pack): drawn after the room's instances in each of
// its views; it takes the frame's key presses (game key codes) as they are
// sent to every instance.
class RoomScreenService {
public:
    virtual ~RoomScreenService();
    virtual void DrawRoomScreen(int view) = 0;
    virtual void KeyPressed(int key) = 0;
};

// -------------------------------------------------------------- installing

// Installs an implementation (null restores the stand-in); returns the
// previous one.
DataTablesService* Install(DataTablesService* service);
CompiledGameService* Install(CompiledGameService* service);
SpriteService* Install(SpriteService* service);
RoomLayersService* Install(RoomLayersService* service);
ClusterService* Install(ClusterService* service);
RenderService* Install(RenderService* service);
InputService* Install(InputService* service);
FileStoreService* Install(FileStoreService* service);
ApplicationService* Install(ApplicationService* service);
CollisionService* Install(CollisionService* service);
RoomScreenService* Install(RoomScreenService* service);

// The services still answered by their stand-ins (nothing installed), by
// interface name, over this file's neighbours, the drawing managers'
// services and the game managers' services, and the runtime host. The
// program, once started, installs every one of them.
std::vector<std::string> UninstalledServices();

DataTablesService& Tables();
CompiledGameService& Game();
SpriteService& Sprites();
RoomLayersService& RoomLayers();
ClusterService& Clusters();
RenderService& Render();
InputService& Input();
FileStoreService& FileStore();
ApplicationService& App();
CollisionService& Collision();
RoomScreenService& RoomScreens();

}  // namespace vrt
