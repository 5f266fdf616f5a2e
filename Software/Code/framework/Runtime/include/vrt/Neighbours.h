// The simulation's neighbours, one interface each: the data tables, the
// compiled game, the sprite manager, the room's tile layers and backgrounds,
// the cluster manager, the render target and camera, input, the memory file
// store, the application, the collision manager and the room screens. The runtime never links
// against the areas behind them. Whoever assembles the program installs one
// implementation per neighbour with vrt::Install (explicitly, at start-up);
// until then every operation has a harmless default (no record, no handler,
// nothing drawn, nothing loaded). An operation whose default would silently
// lose what the game asked for has no body here (pure): the program's service
// must take it, and only the stand-in of an uninstalled service answers it.
// Operations carry the names the managers use, so a manager can implement its
// interface by forwarding.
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
    virtual const ObjectRecord* GetObjectRecord(int objectIndex);
    virtual bool IsValidObject(int objectIndex);
    // Record of a data sprite 0..1507; null when it has none.
    virtual const SpriteRecord* GetSpriteRecord(int spriteIndex);
    // Room record by room index; null when the room has none.
    virtual const RoomRecord* GetRoomRecord(int roomIndex);
    // Table position of a room, -1 when it has no record.
    virtual int GetRoomPosition(int roomIndex);
    virtual int GetRoomOrderCount();
    // Room index at a position of the room order, -1 outside it.
    virtual int GetRoomAtOrderPosition(int position);
    // First position of a room in the room order, -1 when absent.
    virtual int FindRoomOrderPosition(int roomIndex);
    virtual double GetRoomScale();
    // 876 x 876 bytes; [o * 876 + a] is 1 when a is o or one of its
    // ancestors. Null when the objects are not loaded.
    virtual const uint8_t* GetAncestryMatrix();
    // Overwrites view `view` (0..7) of a room's record (the game's
    // room_set_view); false when the room has no record. The program's
    // tables must take it: no default.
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
    virtual ObjectVariableTable* GetObjectVariableTable(int objectIndex);
    virtual SpriteHandle* GetSpriteHandle(int spriteIndex);
    virtual RoomHandle* GetRoomIndexValue(int roomIndex);
    // The three direct tables: create (kind 0), normal step (3, 0), draw (8).
    virtual EventHandler GetCreateHandler(int objectIndex);
    virtual EventHandler GetStepHandler(int objectIndex);
    virtual EventHandler GetDrawHandler(int objectIndex);
    // What the object's dispatcher answers for a pair (its own handler or
    // one inherited through its parent); none when it has no dispatcher.
    virtual EventHandler Dispatch(int objectIndex, int kind, int number);
    // Creation code of a room, and of a placed instance (room, instance id).
    virtual RoomCreationCode GetRoomCreationCode(int roomIndex);
    virtual EventHandler GetInstanceCreationCode(int roomIndex, int instanceId);
    // Generated constants, built and released in the simulation's order.
    virtual void InitSpriteConstants();
    virtual void InitObjectConstants();
    virtual void InitRoomConstants();
    virtual void InitSoundConstants();
    virtual void InitFontConstants();
    virtual void ReleaseObjectConstants(bool clearCache);
    virtual void ReleaseSpriteConstants(bool clearCache);
    virtual void ReleaseRoomConstants(bool clearCache);
    virtual void ReleaseSoundConstants(bool clearCache);
    virtual void ReleaseFontConstants(bool clearCache);
    // Game scripts the native routines call: the sight test of one point
    // (may set self's variable 108 to 1), the reset of the game-state flags
    // when the player leaves to a menu, and the sprite a queued shadowed draw
    // puts over its under-sprite (a global sprite value of the game).
    virtual bool IsSightPointBlocked(InstanceVariableTable* self, InstanceVariableTable* other, double x, double y);
    virtual void ResetGameStateFlags(InstanceVariableTable* self, InstanceVariableTable* other);
    virtual SpriteHandle* GetMarkerSprite();
    // The game window lost the focus while a room that is not a purge room
    // runs: the game's pause on focus loss, with no self and no other.
    virtual void PauseGameOnFocusLost();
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
    virtual void BeginFrame();
    virtual void FlushDynamicSpriteRemovals();
    // Slot of a sprite (0..1507 data, 1508..1539 dynamic), loaded on first
    // use; with takeReference one reference is added. Null when it has none.
    virtual const SpriteSlot* GetSprite(int spriteIndex, bool takeReference);
    virtual void ReleaseSprite(int spriteIndex);
    virtual bool IsSpriteLoaded(int spriteIndex);
    virtual void AcquireAtlas(const std::string& atlasName);
    virtual void ReleaseAtlasByName(const std::string& atlasName);
    virtual void ReleaseUnusedAtlases();
    virtual void ClearDynamicSprites();
    virtual void QueueDynamicSpriteRemoval(int spriteIndex);
    virtual int CreateDynamicSprite(int width, int height, int flag);
    virtual int CreateNamedDynamicSprite(const std::string& name, int width, int height);
    virtual int FindSpriteByName(const std::string& name);
    // Appends one item of the slot's sprite to the batch (BeginItem, the
    // item's fields, commit).
    virtual void DrawItem(const SpriteSlot& slot, const SpriteItem& item);
    // Submits the batched quads (before the viewport or texture changes).
    virtual void Flush();
};

// ------------------------------------------- tile layers and room backgrounds

class RoomLayersService {
public:
    virtual ~RoomLayersService();
    virtual void InitializeTileLayers(const std::string& assetScript);
    // Groups the room's tiles by depth (null clears).
    virtual void BuildTileLayers(const RoomRecord* room, int width, int height);
    // Every layer with upper >= depth >= lower, in layer order.
    virtual void DrawTileLayersBetween(int view, int upperDepth, int lowerDepth);
    // Surface of the layer of that depth, else of the nearest on the same
    // side of zero; -1 when there are no layers.
    virtual int FindTileLayerByDepth(int depth);
    virtual void InitializeBackground(int slot);
    // Binds background slot `slot` of the room (null clears it).
    virtual void SetBackground(int slot, const RoomRecord* room);
    virtual void DrawBackground(int slot);
    virtual void UpdateBackgroundScroll(int slot);
};

// --------------------------------------------------------- cluster manager

class ClusterService {
public:
    virtual ~ClusterService();
    virtual bool IsClusterLoaded(const std::string& name);
    virtual void LoadCluster(const std::string& name);
    virtual void UnloadCluster(const std::string& name);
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
    virtual void ActivateTopTarget();
    // The view's port on the program's viewport stack, and off it again
    // (no default: the program's render service must take both).
    virtual void PushViewport(const ViewportRect& rect) = 0;
    virtual void PopViewport() = 0;
    // The active target's camera takes these values.
    virtual void SetCamera(const ViewCamera& camera);
    // Commits the queued vertex and index data blocks.
    virtual void CommitDataBlocks();
    // The top entry's clear colour, and a clear of the current target now.
    virtual void SetClearColor(float red, float green, float blue, float alpha);
    virtual void RequestClear();
    // Reads the current target's pixels (RGBA, alpha 255) into the texture of
    // a dynamic sprite of the view's size.
    virtual void ReadPixelsIntoSprite(int spriteIndex);
};

// ------------------------------------------------------------------- input

class InputService {
public:
    virtual ~InputService();
    // Every joypad's motors to 0 (room switches, restarts and loads; no
    // default: the program's input service must take it).
    virtual void StopRumble() = 0;
    virtual bool IsKeyDown(int key);
    virtual bool IsKeyPressed(int key);
    virtual bool IsMouseButtonDown(int button);
    virtual bool IsMouseButtonPressed(int button);
    // Held now according to the engine keyboard (not this frame's copy).
    virtual bool IsKeyDownNow(int key);
    // Clears the went-down flag of the button for the rest of the frame.
    virtual void ClearMouseButtonPressed(int button);
    virtual void ResetPointer(bool flag);
    // The input mapper's pointer, in window pixels (may lie outside it).
    virtual double GetPointerX();
    virtual double GetPointerY();
    // Joypads: the InputManager's button masks, sticks in -1..1 (up
    // positive), triggers 0 or 1, vibration 0..1 (clamped; ignored when
    // rumble is off in the configuration).
    virtual bool IsJoypadButtonDown(int pad, int mask);
    virtual double GetLeftThumbX(int pad);
    virtual double GetLeftThumbY(int pad);
    virtual double GetRightThumbX(int pad);
    virtual double GetRightThumbY(int pad);
    virtual double GetLeftTrigger(int pad);
    virtual double GetRightTrigger(int pad);
    virtual void SetJoypadVibration(int pad, double left, double right);
    // The frame's input events: keyboard, key-press, key-release and global
    // mouse events sent to the listed instances.
    virtual void SendInputEvents();
};

// -------------------------------------------------------- memory file store

class FileStoreService {
public:
    virtual ~FileStoreService();
    virtual bool Exists(const std::string& name);
    // The whole store file ("tempsave.sav": its whole preallocated slot);
    // false when it does not exist.
    virtual bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes);
    // Creates or replaces the store file with the bytes.
    virtual bool WriteFile(const std::string& name, const uint8_t* data, size_t size);
    virtual void Remove(const std::string& name);
    // Serialises the store into the save image, which the save thread writes.
    virtual void SerializeSaveImage();
    // An asset file (data archive first, then disk); false when absent.
    virtual bool ReadAssetFile(const std::string& path, std::vector<uint8_t>& bytes);
};

// ------------------------------------------------------------- application

class ApplicationService {
public:
    virtual ~ApplicationService();
    // The game view in pixels.
    virtual int GetViewWidth();
    virtual int GetViewHeight();
    // The resolution after configuration and command line.
    virtual int GetResolutionWidth();
    virtual int GetResolutionHeight();
    virtual double GetViewScale();
    // The application window in pixels (the engine application's size).
    virtual int GetWindowWidth();
    virtual int GetWindowHeight();
    // The configured size and the engine display's size.
    virtual int GetConfiguredWidth();
    virtual int GetConfiguredHeight();
    virtual int GetDisplayWidth();
    virtual int GetDisplayHeight();
    virtual int GetLanguage();  // 0 English
    virtual bool IsTriggerSwapOn();
    virtual bool IsExitRequested();
    virtual void ClearAchievementStats();
};

// --------------------------------------------------------------- collision

// The collision manager's side of instances: bodies, moved marks, the room's
// grid and the collision pass.
class CollisionService {
public:
    virtual ~CollisionService();
    // Registers a body for the record (record->collisionBody is set).
    virtual void RegisterBody(InstanceRecord* record);
    // Unregisters and clears the record's body, if any.
    virtual void UnregisterBody(InstanceRecord* record);
    // The record moved: its body joins the moved list once.
    virtual void MarkMoved(InstanceRecord* record);
    virtual void SetUpRoomGrid(int roomWidth, int roomHeight, int cellWidth, int cellHeight);
    virtual void RunCollisionPass();
    // The collision built-ins the native routines use: a line cast from
    // self towards (x, y) in steps (its result), and whether self placed at
    // (x, y) meets no solid instance.
    virtual int32_t CastCollisionLine(InstanceVariableTable* self, InstanceVariableTable* other, double x, double y,
                                      double step);
    virtual bool PlaceFree(InstanceVariableTable* self, double x, double y);
};

// ------------------------------------------------------------ room screens

// A screen shown in a room that holds nothing of the game's (a placeholder
// screen of the content pack): drawn after the room's instances in each of
// its views; it takes the frame's key presses (game key codes) as they are
// sent to every instance.
class RoomScreenService {
public:
    virtual ~RoomScreenService();
    virtual void DrawRoomScreen(int view);
    virtual void KeyPressed(int key);
};

// -------------------------------------------------------------- installing

// Installs an implementation (null restores the default); returns the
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
