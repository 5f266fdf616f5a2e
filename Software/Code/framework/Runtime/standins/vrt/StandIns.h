// The runtime's stand-ins: what answers a service's operations while nothing
// is installed for it (no record, no handler, nothing drawn, stored or
// loaded; a setting reads back). The interfaces themselves have no bodies,
// so the compiler finds every operation a program's service misses; these
// answers are for the runtime's own slots and for tests. Only the runtime's
// sources and the test kit see this header: the program's services cannot
// derive from a stand-in and silently fall back on it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "vrt/DrawingServices.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"
#include "vrt/Services.h"

namespace vrt {

// ------------------------------------------------------------- neighbours

class StandInTables : public DataTablesService {
public:
    const ObjectRecord* GetObjectRecord(int) override { return nullptr; }
    // Asks through the virtual GetObjectRecord, so a derived class that supplies records gets a
    // matching validity answer without overriding this too.
    bool IsValidObject(int objectIndex) override { return GetObjectRecord(objectIndex) != nullptr; }
    const SpriteRecord* GetSpriteRecord(int) override { return nullptr; }
    const RoomRecord* GetRoomRecord(int) override { return nullptr; }
    // -1 means that the room has no position; 0 would be a valid first position.
    int GetRoomPosition(int) override { return -1; }
    int GetRoomOrderCount() override { return 0; }
    int GetRoomAtOrderPosition(int) override { return -1; }
    int FindRoomOrderPosition(int) override { return -1; }
    // A scale of 1 leaves sizes unchanged when multiplied, where 0 would collapse them.
    double GetRoomScale() override { return 1.0; }
    const uint8_t* GetAncestryMatrix() override { return nullptr; }
    // False tells the caller that the view was not stored.
    bool SetRoomView(int, int, const RoomView&) override { return false; }
};

// Answers as a game with no objects, rooms or event code. Lookups give null, handler queries give
// a default-made handler, and the constant set-up and release calls do nothing, so they can run in
// any order or number.
class StandInCompiledGame : public CompiledGameService {
public:
    ObjectVariableTable* GetObjectVariableTable(int) override { return nullptr; }
    SpriteHandle* GetSpriteHandle(int) override { return nullptr; }
    RoomHandle* GetRoomIndexValue(int) override { return nullptr; }
    EventHandler GetCreateHandler(int) override { return {}; }
    EventHandler GetStepHandler(int) override { return {}; }
    EventHandler GetDrawHandler(int) override { return {}; }
    // The same empty answer for every combination of arguments, in line with the create, step and
    // draw queries above.
    EventHandler Dispatch(int, int, int) override { return {}; }
    RoomCreationCode GetRoomCreationCode(int) override { return {}; }
    EventHandler GetInstanceCreationCode(int, int) override { return {}; }
    void InitSpriteConstants() override {}
    void InitObjectConstants() override {}
    void InitRoomConstants() override {}
    void InitSoundConstants() override {}
    void InitFontConstants() override {}
    void ReleaseObjectConstants(bool) override {}
    void ReleaseSpriteConstants(bool) override {}
    void ReleaseRoomConstants(bool) override {}
    void ReleaseSoundConstants(bool) override {}
    void ReleaseFontConstants(bool) override {}
    // Nothing blocks the sight point, whichever instances and coordinates are given.
    bool IsSightPointBlocked(InstanceVariableTable*, InstanceVariableTable*, double, double) override { return false; }
    void ResetGameStateFlags(InstanceVariableTable*, InstanceVariableTable*) override {}
    void PauseGameOnFocusLost() override {}
};

// Holds no sprites and keeps no record of requests. Acquiring an atlas or creating a sprite
// changes nothing that a later query could see.
class StandInSprites : public SpriteService {
public:
    void BeginFrame() override {}
    void FlushDynamicSpriteRemovals() override {}
    // Null is the only answer, so code that draws must test the slot before it can form the
    // reference DrawItem takes.
    const SpriteSlot* GetSprite(int, bool) override { return nullptr; }
    void ReleaseSprite(int) override {}
    bool IsSpriteLoaded(int) override { return false; }
    void AcquireAtlas(const std::string&) override {}
    void ReleaseAtlasByName(const std::string&) override {}
    void ReleaseUnusedAtlases() override {}
    void ClearDynamicSprites() override {}
    void QueueDynamicSpriteRemoval(int) override {}
    // Creation fails with -1, the same value a failed search by name gives, so a caller can treat
    // both as having no sprite.
    int CreateDynamicSprite(int, int, int) override { return -1; }
    int CreateNamedDynamicSprite(const std::string&, int, int) override { return -1; }
    int FindSpriteByName(const std::string&) override { return -1; }
    void DrawItem(const SpriteSlot&, const SpriteItem&) override {}
    void Flush() override {}
};

// Ignores both set-up and drawing, so RoomManager's background and tile layer calls can run
// through it without any effect.
class StandInRoomLayers : public RoomLayersService {
public:
    void InitializeTileLayers(const std::string&) override {}
    void BuildTileLayers(const RoomRecord*, int, int) override {}
    void DrawTileLayersBetween(int, int, int) override {}
    // -1 marks that no layer has this depth; RoomManager::FindTileLayerSurface passes it on
    // unchanged.
    int FindTileLayerByDepth(int) override { return -1; }
    void InitializeBackground(int) override {}
    void SetBackground(int, const RoomRecord*) override {}
    void DrawBackground(int) override {}
    void UpdateBackgroundScroll(int) override {}
};

// Loading is not remembered: IsClusterLoaded stays false even after LoadCluster for the same name.
// Code that waits for it to become true would not finish.
class StandInClusters : public ClusterService {
public:
    bool IsClusterLoaded(const std::string&) override { return false; }
    void LoadCluster(const std::string&) override {}
    void UnloadCluster(const std::string&) override {}
};

// Accepts the whole sequence used to set up a view and draws nothing. Viewport pushes and pops are
// not counted, so an unbalanced pair goes unnoticed here.
class StandInRender : public RenderService {
public:
    void ActivateTopTarget() override {}
    void PushViewport(const ViewportRect&) override {}
    void PopViewport() override {}
    void SetCamera(const ViewCamera&) override {}
    void CommitDataBlocks() override {}
    void SetClearColor(float, float, float, float) override {}
    void RequestClear() override {}
    // The target sprite receives no pixels and the caller gets no sign of it, as there is no
    // return value.
    void ReadPixelsIntoSprite(int) override {}
};

// Behaves as if nobody touches the controls: keys, mouse and joypad buttons are up, sticks are
// centred, triggers are released and the pointer rests at (0, 0).
class StandInInput : public InputService {
public:
    void StopRumble() override {}
    bool IsKeyDown(int) override { return false; }
    bool IsKeyPressed(int) override { return false; }
    bool IsMouseButtonDown(int) override { return false; }
    bool IsMouseButtonPressed(int) override { return false; }
    // Agrees with IsKeyDown, so neither way of asking about a key sees a press.
    bool IsKeyDownNow(int) override { return false; }
    void ClearMouseButtonPressed(int) override {}
    void ResetPointer(bool) override {}
    double GetPointerX() override { return 0.0; }
    double GetPointerY() override { return 0.0; }
    bool IsJoypadButtonDown(int, int) override { return false; }
    double GetLeftThumbX(int) override { return 0.0; }
    double GetLeftThumbY(int) override { return 0.0; }
    double GetRightThumbX(int) override { return 0.0; }
    double GetRightThumbY(int) override { return 0.0; }
    double GetLeftTrigger(int) override { return 0.0; }
    double GetRightTrigger(int) override { return 0.0; }
    void SetJoypadVibration(int, double, double) override {}
    void SendInputEvents() override {}
};

// Behaves as an empty store that accepts nothing. Reads, views and writes all report failure,
// while Remove and SerializeSaveImage return without doing anything.
class StandInFileStore : public FileStoreService {
public:
    bool Exists(const std::string&) override { return false; }
    bool ReadFile(const std::string&, std::vector<uint8_t>& bytes) override {
        // The buffer is emptied as well as failure reported, so bytes left over from an earlier
        // read cannot be taken for this file's content.
        bytes.clear();
        return false;
    }
    bool ViewFile(const std::string&, const uint8_t*& data, size_t& size) override {
        // Both outputs are set on failure, so a caller that looks at them anyway finds a null
        // pointer with length 0 and not uninitialized values.
        data = nullptr;
        size = 0;
        return false;
    }
    // Reports that the write did not happen; a later Exists for the same name agrees by also
    // returning false.
    bool WriteFile(const std::string&, const uint8_t*, size_t) override { return false; }
    void Remove(const std::string&) override {}
    void SerializeSaveImage() override {}
    bool ReadAssetFile(const std::string&, std::vector<uint8_t>& bytes) override {
        // Same contract as ReadFile: failure always comes with an empty buffer.
        bytes.clear();
        return false;
    }
};

// The game's own view (1365 x 768) over the default resolution (1280 x 720);
// the window, configured and display sizes are the resolution.
class StandInApplication : public ApplicationService {
public:
    int GetViewWidth() override { return 1365; }
    int GetViewHeight() override { return 768; }
    int GetResolutionWidth() override { return 1280; }
    int GetResolutionHeight() override { return 720; }
    // A neutral factor, kept separate from the sizes: it is not computed from 1365 and 1280.
    double GetViewScale() override { return 1.0; }
    // This and the five sizes below go through the virtual resolution getters. A derived class
    // that returns 1920 from GetResolutionWidth thus also gets 1920 for the window, configured and
    // display widths, and they cannot drift apart.
    int GetWindowWidth() override { return GetResolutionWidth(); }
    int GetWindowHeight() override { return GetResolutionHeight(); }
    int GetConfiguredWidth() override { return GetResolutionWidth(); }
    int GetConfiguredHeight() override { return GetResolutionHeight(); }
    int GetDisplayWidth() override { return GetResolutionWidth(); }
    int GetDisplayHeight() override { return GetResolutionHeight(); }
    int GetLanguage() override { return 0; }
    bool IsNonEnglishLanguage() override { return false; }
    bool IsTriggerSwapOn() override { return false; }
    // Always false, so loops that check it between steps, such as RoomManager::InitializeLayers,
    // run to their end.
    bool IsExitRequested() override { return false; }
    void ClearAchievementStats() override {}
};

// No bodies, no grid: every place is free and a line cast meets nothing.
class StandInCollision : public CollisionService {
public:
    void RegisterBody(InstanceRecord*) override {}
    void UnregisterBody(InstanceRecord*) override {}
    void MarkMoved(InstanceRecord*) override {}
    void SetUpRoomGrid(int, int, int, int) override {}
    void RunCollisionPass() override {}
    // 0 is the answer for a cast that hits nothing, whatever the line's start and length.
    int32_t CastCollisionLine(InstanceVariableTable*, InstanceVariableTable*, double, double, double) override {
        return 0;
    }
    // Consistent with the line cast: as no body is ever registered, no position can be occupied.
    bool PlaceFree(InstanceVariableTable*, double, double) override { return true; }
};

// Swallows drawing and key presses for room screens, so neither has a visible result.
class StandInRoomScreens : public RoomScreenService {
public:
    void DrawRoomScreen(int) override {}
    void KeyPressed(int) override {}
};

// -------------------------------------------------------- drawing managers

// The colour and alpha are kept by the interface itself (they read back).
class StandInShapes : public ShapeService {
public:
    void SetBlendNormal() override {}
    void SetBlendAdditive() override {}
    void SetBlendSubtractive() override {}
    void DrawRectangle(float, float, float, float) override {}
    void DrawRectangleColored(float, float, float, float, const Rgba[4]) override {}
    void DrawCircle(float, float, float) override {}
    void DrawCircleColored(float, float, float, const Rgba&, const Rgba&) override {}
    void DrawTriangle(float, float, float, float, float, float, const Rgba[3]) override {}
    void DrawLineColored(float, float, float, float, const Rgba&, const Rgba&) override {}
    void DrawLineWidthColored(float, float, float, float, float, const Rgba&, const Rgba&) override {}
};

// Ignores font and alignment choices and measures every text as 0 by 0, even a long one. Layout
// code that divides by a text size has to allow for that zero.
class StandInFonts : public FontService {
public:
    void SetFont(int32_t) override {}
    void SetHAlign(int32_t) override {}
    void SetVAlign(int32_t) override {}
    void DrawText(float, float, const ScriptString&) override {}
    void DrawTextTransformed(float, float, const ScriptString&, float, float, float) override {}
    double GetStringWidth(const ScriptString&) override { return 0.0; }
    double GetStringHeight(const ScriptString&) override { return 0.0; }
};

// No surface exists (0 x 0) and nothing is mapped.
class StandInSurfaces : public SurfaceService {
public:
    // -1 goes together with SurfaceExists returning false for every index, so the result is never
    // reported as a live surface.
    int32_t CreateSurface(int32_t, int32_t) override { return -1; }
    bool GetSurfaceSize(int32_t, int32_t& width, int32_t& height) override {
        // The sizes are written even though the call fails, so the caller's variables have defined
        // values.
        width = 0;
        height = 0;
        return false;
    }
    void QueueRemoveSurface(int32_t) override {}
    bool SurfaceExists(int32_t) override { return false; }
    void DrawSurface(int32_t, float, float) override {}
    void DrawSurfaceExt(int32_t, float, float, float, float, const Rgba&) override {}
    void DrawSurfacePart(int32_t, float, float, float, float, float, float, float, float, const Rgba&) override {}
    void SetTarget(int32_t) override {}
    void ResetTarget() override {}
    // False means that the MappedPixels argument was not filled in and must not be read. The same
    // holds for MapSpriteForWrite.
    bool MapSurfaceForRead(int32_t, MappedPixels&) override { return false; }
    bool MapSpriteForWrite(int32_t, MappedPixels&) override { return false; }
    void UnmapSurface(int32_t) override {}
    void UnmapSprite(int32_t) override {}
    void WaitForRenderIdle() override {}
};

// ------------------------------------------------------------ game managers

class StandInSound : public SoundService {
public:
    // No slot counts as loaded or playing, even straight after Play, so a caller polling IsPlaying
    // sees the sound as already over.
    bool IsSlotLoaded(int32_t) override { return false; }
    void Play(int32_t, bool) override {}
    void Stop(int32_t) override {}
    bool IsPlaying(int32_t) override { return false; }
    void StopAll() override {}
    void RequestMusic(const std::string&) override {}
    void StopMusic() override {}
    void SetMusicVolume(float) override {}
};

// No file opens: every slot is closed, at its end, and reads nothing.
class StandInTextFiles : public TextFileService {
public:
    // -1 signals that no slot was opened. The other calls still accept any slot number, including
    // this one.
    int32_t Open(const std::string&, int32_t) override { return -1; }
    void Close(int32_t) override {}
    bool IsOpen(int32_t) override { return false; }
    bool Exists(const std::string&) override { return false; }
    void Delete(const std::string&) override {}
    // True matters more than it seems: ReadLine returns empty text forever, so a loop that reads
    // until the end of the file would never stop if this were false.
    bool IsEof(int32_t) override { return true; }
    std::string ReadLine(int32_t) override { return std::string(); }
    std::string ReadLineRaw(int32_t) override { return std::string(); }
    float ReadReal(int32_t) override { return 0.0f; }
    // A failed read and a blank line look the same here, so callers have to use IsOpen or IsEof to
    // tell them apart.
    ScriptString ReadWideLine(int32_t) override { return ScriptString(); }
    void WriteString(int32_t, const std::string&) override {}
    void WriteNewline(int32_t) override {}
    void WriteWideString(int32_t, const ScriptString&) override {}
};

// Requests go nowhere and no completion ever runs.
class StandInLeaderboards : public LeaderboardService {
public:
    void CancelPending() override {}
    void DownloadScoreRange(int32_t, int32_t, int32_t) override {}
    // The completion is dropped without being called and the ScoreRange is left as the caller had
    // it. Code must not depend on the callback to release or finish something.
    void DownloadNamedScore(int32_t, ScoreRange*, Completion) override {}
    void UploadScore(int32_t, int64_t, int32_t, int32_t) override {}
};

// Reports the service as unavailable and has no requests to process.
class StandInOnline : public OnlineService {
public:
    bool IsAvailable() override { return false; }
    void ProcessRequests() override {}
    // The completion is discarded, so a sign-in started here gets neither success nor failure
    // back.
    void SignInFriends(FriendsCompletion) override {}
};

// Shows nothing and never runs the callback it is handed, so a flow that continues only from that
// callback stops there.
class StandInDialog : public MessageDialog {
public:
    void ShowTextWithCallback(int32_t, std::function<void()>) override {}
    // A fixed result, returned whether or not a text was ever shown.
    int32_t GetResult() override { return 0; }
};

// -------------------------------------------------------------------- host

// The runtime host's log goes to stderr; its other operations keep the
// host's own forwarding to the installed services.
class StandInHost : public RuntimeHost {
public:
    // The text is passed as an argument to %s, so percent signs inside it are printed as they are.
    // No newline is added: level 2 with "ready" prints "[2] ready", and a message that should end
    // its line must bring its own. The text must not be null.
    void Log(int level, const char* text) override { std::fprintf(stderr, "[%d] %s", level, text); }
};

// The stand-in of each interface, for the runtime's slots.
template <class Service>
struct StandInFor;
// The general template is only declared, so asking for the Type of an interface without a
// specialization fails at compile time. A new service therefore needs its own entry in this list.
template <>
struct StandInFor<DataTablesService> {
    using Type = StandInTables;
};
template <>
struct StandInFor<CompiledGameService> {
    using Type = StandInCompiledGame;
};
template <>
struct StandInFor<SpriteService> {
    using Type = StandInSprites;
};
template <>
struct StandInFor<RoomLayersService> {
    using Type = StandInRoomLayers;
};
template <>
struct StandInFor<ClusterService> {
    using Type = StandInClusters;
};
template <>
struct StandInFor<RenderService> {
    using Type = StandInRender;
};
template <>
struct StandInFor<InputService> {
    using Type = StandInInput;
};
template <>
struct StandInFor<FileStoreService> {
    using Type = StandInFileStore;
};
template <>
struct StandInFor<ApplicationService> {
    using Type = StandInApplication;
};
template <>
struct StandInFor<CollisionService> {
    using Type = StandInCollision;
};
template <>
struct StandInFor<RoomScreenService> {
    using Type = StandInRoomScreens;
};
template <>
struct StandInFor<ShapeService> {
    using Type = StandInShapes;
};
template <>
struct StandInFor<FontService> {
    using Type = StandInFonts;
};
template <>
struct StandInFor<SurfaceService> {
    using Type = StandInSurfaces;
};
template <>
struct StandInFor<SoundService> {
    using Type = StandInSound;
};
template <>
struct StandInFor<TextFileService> {
    using Type = StandInTextFiles;
};
template <>
struct StandInFor<LeaderboardService> {
    using Type = StandInLeaderboards;
};
template <>
struct StandInFor<OnlineService> {
    using Type = StandInOnline;
};
template <>
struct StandInFor<MessageDialog> {
    using Type = StandInDialog;
};
// The host is looked up in the same way as the services, although its class overrides only Log and
// inherits the rest.
template <>
struct StandInFor<RuntimeHost> {
    using Type = StandInHost;
};

}  // namespace vrt
