#include "vrt/Neighbours.h"

#include "ServiceSlots.h"
#include "vrt/Host.h"
#include "vrt/StandIns.h"

namespace vrt {

DataTablesService::~DataTablesService() = default;
CompiledGameService::~CompiledGameService() = default;
SpriteService::~SpriteService() = default;
RoomLayersService::~RoomLayersService() = default;
ClusterService::~ClusterService() = default;
RenderService::~RenderService() = default;
InputService::~InputService() = default;
FileStoreService::~FileStoreService() = default;
ApplicationService::~ApplicationService() = default;
CollisionService::~CollisionService() = default;
RoomScreenService::~RoomScreenService() = default;

// The marker sprite is data sprite 184 of the game's own handles.
SpriteHandle* CompiledGameService::GetMarkerSprite() { return GetSpriteHandle(184); }

// ------------------------------------------------------------- installing

namespace {

// What answers while no service is installed: its stand-in (vrt/StandIns.h).
template <class Service>
struct Slot {
    static Service* installed;
    static Service& Default() {
        static typename StandInFor<Service>::Type service;
        return service;
    }
    // The slot does not own the service: the previous pointer is handed back and nothing is
    // deleted, so the installer must keep the service alive while it is installed. Null empties
    // the slot.
    static Service* Swap(Service* service) {
        Service* previous = installed;
        installed = service;
        return previous;
    }
    // The choice is made at each call, so a reference kept across an Install still names the
    // earlier service.
    static Service& Get() { return installed != nullptr ? *installed : Default(); }
};
template <class Service>
Service* Slot<Service>::installed = nullptr;

}  // namespace

// The pointer type alone selects the Install overload, so a null has to be passed as a typed
// pointer; a bare nullptr would be ambiguous.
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
    // A service added to the macro list needs its own entry here too, or it is not reported when
    // its slot is empty.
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
    // The host is read by taking it out and putting it straight back; between the two calls no
    // host is set.
    RuntimeHost* host = SetRuntimeHost(nullptr);
    SetRuntimeHost(host);
    note(host != nullptr, "RuntimeHost");
    return names;
}

}  // namespace vrt
