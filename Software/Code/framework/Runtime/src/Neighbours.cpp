#include "vrt/Neighbours.h"

#include "ServiceSlots.h"
#include "vrt/Host.h"

namespace vrt {

// --------------------------------------------------------------- defaults

DataTablesService::~DataTablesService() = default;
const ObjectRecord* DataTablesService::GetObjectRecord(int) { return nullptr; }
bool DataTablesService::IsValidObject(int objectIndex) { return GetObjectRecord(objectIndex) != nullptr; }
const SpriteRecord* DataTablesService::GetSpriteRecord(int) { return nullptr; }
const RoomRecord* DataTablesService::GetRoomRecord(int) { return nullptr; }
int DataTablesService::GetRoomPosition(int) { return -1; }
int DataTablesService::GetRoomOrderCount() { return 0; }
int DataTablesService::GetRoomAtOrderPosition(int) { return -1; }
int DataTablesService::FindRoomOrderPosition(int) { return -1; }
double DataTablesService::GetRoomScale() { return 1.0; }
const uint8_t* DataTablesService::GetAncestryMatrix() { return nullptr; }

CompiledGameService::~CompiledGameService() = default;
ObjectVariableTable* CompiledGameService::GetObjectVariableTable(int) { return nullptr; }
SpriteHandle* CompiledGameService::GetSpriteHandle(int) { return nullptr; }
RoomHandle* CompiledGameService::GetRoomIndexValue(int) { return nullptr; }
EventHandler CompiledGameService::GetCreateHandler(int) { return {}; }
EventHandler CompiledGameService::GetStepHandler(int) { return {}; }
EventHandler CompiledGameService::GetDrawHandler(int) { return {}; }
EventHandler CompiledGameService::Dispatch(int, int, int) { return {}; }
RoomCreationCode CompiledGameService::GetRoomCreationCode(int) { return {}; }
EventHandler CompiledGameService::GetInstanceCreationCode(int, int) { return {}; }
void CompiledGameService::InitSpriteConstants() {}
void CompiledGameService::InitObjectConstants() {}
void CompiledGameService::InitRoomConstants() {}
void CompiledGameService::InitSoundConstants() {}
void CompiledGameService::InitFontConstants() {}
void CompiledGameService::ReleaseObjectConstants(bool) {}
void CompiledGameService::ReleaseSpriteConstants(bool) {}
void CompiledGameService::ReleaseRoomConstants(bool) {}
void CompiledGameService::ReleaseSoundConstants(bool) {}
void CompiledGameService::ReleaseFontConstants(bool) {}
bool CompiledGameService::IsSightPointBlocked(InstanceVariableTable*, InstanceVariableTable*, double, double) {
    return false;
}
void CompiledGameService::ResetGameStateFlags(InstanceVariableTable*, InstanceVariableTable*) {}
SpriteHandle* CompiledGameService::GetMarkerSprite() { return GetSpriteHandle(184); }
void CompiledGameService::PauseGameOnFocusLost() {}

SpriteService::~SpriteService() = default;
void SpriteService::BeginFrame() {}
void SpriteService::FlushDynamicSpriteRemovals() {}
const SpriteSlot* SpriteService::GetSprite(int, bool) { return nullptr; }
void SpriteService::ReleaseSprite(int) {}
bool SpriteService::IsSpriteLoaded(int) { return false; }
void SpriteService::AcquireAtlas(const std::string&) {}
void SpriteService::ReleaseAtlasByName(const std::string&) {}
void SpriteService::ReleaseUnusedAtlases() {}
void SpriteService::ClearDynamicSprites() {}
void SpriteService::QueueDynamicSpriteRemoval(int) {}
int SpriteService::CreateDynamicSprite(int, int, int) { return -1; }
int SpriteService::CreateNamedDynamicSprite(const std::string&, int, int) { return -1; }
int SpriteService::FindSpriteByName(const std::string&) { return -1; }
void SpriteService::DrawItem(const SpriteSlot&, const SpriteItem&) {}
void SpriteService::Flush() {}

RoomLayersService::~RoomLayersService() = default;
void RoomLayersService::InitializeTileLayers(const std::string&) {}
void RoomLayersService::BuildTileLayers(const RoomRecord*, int, int) {}
void RoomLayersService::DrawTileLayersBetween(int, int, int) {}
int RoomLayersService::FindTileLayerByDepth(int) { return -1; }
void RoomLayersService::InitializeBackground(int) {}
void RoomLayersService::SetBackground(int, const RoomRecord*) {}
void RoomLayersService::DrawBackground(int) {}
void RoomLayersService::UpdateBackgroundScroll(int) {}

ClusterService::~ClusterService() = default;
bool ClusterService::IsClusterLoaded(const std::string&) { return false; }
void ClusterService::LoadCluster(const std::string&) {}
void ClusterService::UnloadCluster(const std::string&) {}

RenderService::~RenderService() = default;
void RenderService::ActivateTopTarget() {}
void RenderService::SetCamera(const ViewCamera&) {}
void RenderService::CommitDataBlocks() {}
void RenderService::SetClearColor(float, float, float, float) {}
void RenderService::RequestClear() {}
void RenderService::ReadPixelsIntoSprite(int) {}

InputService::~InputService() = default;
bool InputService::IsKeyDown(int) { return false; }
bool InputService::IsKeyPressed(int) { return false; }
bool InputService::IsMouseButtonDown(int) { return false; }
bool InputService::IsMouseButtonPressed(int) { return false; }
bool InputService::IsKeyDownNow(int) { return false; }
void InputService::ClearMouseButtonPressed(int) {}
void InputService::ResetPointer(bool) {}
double InputService::GetPointerX() { return 0.0; }
double InputService::GetPointerY() { return 0.0; }
bool InputService::IsJoypadButtonDown(int, int) { return false; }
double InputService::GetLeftThumbX(int) { return 0.0; }
double InputService::GetLeftThumbY(int) { return 0.0; }
double InputService::GetRightThumbX(int) { return 0.0; }
double InputService::GetRightThumbY(int) { return 0.0; }
double InputService::GetLeftTrigger(int) { return 0.0; }
double InputService::GetRightTrigger(int) { return 0.0; }
void InputService::SetJoypadVibration(int, double, double) {}
void InputService::SendInputEvents() {}

FileStoreService::~FileStoreService() = default;
bool FileStoreService::Exists(const std::string&) { return false; }
bool FileStoreService::ReadFile(const std::string&, std::vector<uint8_t>& bytes) {
    bytes.clear();
    return false;
}
bool FileStoreService::WriteFile(const std::string&, const uint8_t*, size_t) { return false; }
void FileStoreService::Remove(const std::string&) {}
void FileStoreService::SerializeSaveImage() {}
bool FileStoreService::ReadAssetFile(const std::string&, std::vector<uint8_t>& bytes) {
    bytes.clear();
    return false;
}

ApplicationService::~ApplicationService() = default;
int ApplicationService::GetViewWidth() { return 1365; }
int ApplicationService::GetViewHeight() { return 768; }
int ApplicationService::GetResolutionWidth() { return 1280; }
int ApplicationService::GetResolutionHeight() { return 720; }
double ApplicationService::GetViewScale() { return 1.0; }
int ApplicationService::GetWindowWidth() { return GetResolutionWidth(); }
int ApplicationService::GetWindowHeight() { return GetResolutionHeight(); }
int ApplicationService::GetConfiguredWidth() { return GetResolutionWidth(); }
int ApplicationService::GetConfiguredHeight() { return GetResolutionHeight(); }
int ApplicationService::GetDisplayWidth() { return GetResolutionWidth(); }
int ApplicationService::GetDisplayHeight() { return GetResolutionHeight(); }
int ApplicationService::GetLanguage() { return 0; }
bool ApplicationService::IsTriggerSwapOn() { return false; }
bool ApplicationService::IsExitRequested() { return false; }
void ApplicationService::ClearAchievementStats() {}

CollisionService::~CollisionService() = default;
void CollisionService::RegisterBody(InstanceRecord*) {}
void CollisionService::UnregisterBody(InstanceRecord*) {}
void CollisionService::MarkMoved(InstanceRecord*) {}
void CollisionService::SetUpRoomGrid(int, int, int, int) {}
void CollisionService::RunCollisionPass() {}
int32_t CollisionService::CastCollisionLine(InstanceVariableTable*, InstanceVariableTable*, double, double, double) {
    return 0;
}
bool CollisionService::PlaceFree(InstanceVariableTable*, double, double) { return true; }

RoomScreenService::~RoomScreenService() = default;
void RoomScreenService::DrawRoomScreen(int) {}
void RoomScreenService::KeyPressed(int) {}

// ------------------------------------------------------------- installing

namespace {

// What answers while no service is installed. The operations a program's
// service must take are pure in the interfaces (so the compiler finds a
// service that misses one); only this stand-in answers them harmlessly.
template <class Service>
struct Unset final : Service {};
template <>
struct Unset<DataTablesService> final : DataTablesService {
    bool SetRoomView(int, int, const RoomView&) override { return false; }
};
template <>
struct Unset<RenderService> final : RenderService {
    void PushViewport(const ViewportRect&) override {}
    void PopViewport() override {}
};
template <>
struct Unset<InputService> final : InputService {
    void StopRumble() override {}
};

template <class Service>
struct Slot {
    static Service* installed;
    static Service& Default() {
        static Unset<Service> service;
        return service;
    }
    static Service* Swap(Service* service) {
        Service* previous = installed;
        installed = service;
        return previous;
    }
    static Service& Get() { return installed != nullptr ? *installed : Default(); }
};
template <class Service>
Service* Slot<Service>::installed = nullptr;

}  // namespace

#define VRT_NEIGHBOUR(Service, Accessor)                                                 \
    Service* Install(Service* service) { return Slot<Service>::Swap(service); }        \
    Service& Accessor() { return Slot<Service>::Get(); }

VRT_NEIGHBOUR(DataTablesService, Tables)
VRT_NEIGHBOUR(CompiledGameService, Game)
VRT_NEIGHBOUR(SpriteService, Sprites)
VRT_NEIGHBOUR(RoomLayersService, RoomLayers)
VRT_NEIGHBOUR(ClusterService, Clusters)
VRT_NEIGHBOUR(RenderService, Render)
VRT_NEIGHBOUR(InputService, Input)
VRT_NEIGHBOUR(FileStoreService, FileStore)
VRT_NEIGHBOUR(ApplicationService, App)
VRT_NEIGHBOUR(CollisionService, Collision)
VRT_NEIGHBOUR(RoomScreenService, RoomScreens)

#undef VRT_NEIGHBOUR

std::vector<std::string> UninstalledServices() {
    std::vector<std::string> names;
    auto note = [&names](bool installed, const char* name) {
        if (!installed) names.emplace_back(name);
    };
    note(Slot<DataTablesService>::installed != nullptr, "DataTablesService");
    note(Slot<CompiledGameService>::installed != nullptr, "CompiledGameService");
    note(Slot<SpriteService>::installed != nullptr, "SpriteService");
    note(Slot<RoomLayersService>::installed != nullptr, "RoomLayersService");
    note(Slot<ClusterService>::installed != nullptr, "ClusterService");
    note(Slot<RenderService>::installed != nullptr, "RenderService");
    note(Slot<InputService>::installed != nullptr, "InputService");
    note(Slot<FileStoreService>::installed != nullptr, "FileStoreService");
    note(Slot<ApplicationService>::installed != nullptr, "ApplicationService");
    note(Slot<CollisionService>::installed != nullptr, "CollisionService");
    note(Slot<RoomScreenService>::installed != nullptr, "RoomScreenService");
    AppendUninstalledDrawingServices(names);
    AppendUninstalledGameServices(names);
    RuntimeHost* host = SetRuntimeHost(nullptr);
    SetRuntimeHost(host);
    note(host != nullptr, "RuntimeHost");
    return names;
}

}  // namespace vrt
