// Fuzz target of the data-table parsers: the input is offered to every table
// parser in turn (rooms before their cluster lists). A table that is accepted
// must answer its lookups within its records.
#include <cstdint>
#include <cstdlib>

#include "Kavex/Core/PResult.h"
#include "vgm/DataTables.h"

namespace {
class Quiet : public PTTYCallback {
public:
    int output(int, const char*) override { return 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Quiet quiet;
    static const bool installed = (PTTYCallback::SetCurrent(&quiet), true);
    (void)installed;
    vgm::ZPXDataManager m;
    m.ParseRooms(data, size);
    m.ParseRoomClusters(data, size);
    m.ParseObjects(data, size);
    m.ParseSprites(data, size);
    m.ParseFonts(data, size);
    m.ParseSounds(data, size);
    m.ParseBackgrounds(data, size);
    for (int32_t i = -1; i <= vgm::kSpriteCapacity; ++i) {
        if (const vgm::RoomRecord* r = m.GetRoomRecord(i)) {
            if (r->backgroundSlotCount > vgm::kBackgroundSlotCapacity) std::abort();
            for (uint32_t k = 0; k < r->GetClusterNameCount(); ++k) (void)r->GetClusterName(k)[0];
        }
        if (const vgm::SpriteRecord* s = m.GetSpriteRecord(i)) (void)s->name[0];
        if (const vgm::ObjectRecord* o = m.GetObjectRecord(i))
            if (!m.IsAncestorOrSelf(o->objectIndex, o->objectIndex)) std::abort();
        (void)m.GetFontRecord(i);
        (void)m.GetSoundRecord(i);
        (void)m.GetBackgroundRecord(i);
        (void)m.GetRoomAtOrderPosition(i);
        (void)m.IsValidObject(i);
        (void)m.IsValidSprite(i);
    }
    return 0;
}
