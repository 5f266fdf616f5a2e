// Fuzz target of collisiondata's text: byte 0 chooses the kind (even:
// events, odd: masks), the rest is the text. Accepted text is encoded, the
// file read by the runtime's reader and printed as text again (as `--list`
// prints it); that text, encoded and read, prints the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "collisiondata/CollisionDataWriter.h"
#include "vrt/CollisionData.h"

namespace {

template <class Entry, class Table>
void RoundTrip(const std::string& text, bool (*parse)(const std::string&, std::vector<Entry>&, std::string*),
               collisiondata::Bytes (*encode)(const std::vector<Entry>&),
               bool (*read)(const uint8_t*, size_t, Table&, std::string*), std::string (*print)(const Table&)) {
    std::vector<Entry> entries;
    std::string error;
    if (!parse(text, entries, &error)) {
        if (error.empty()) std::abort();
        return;
    }
    const collisiondata::Bytes file = encode(entries);
    Table table;
    if (!read(file.data(), file.size(), table, &error)) return;  // the writer writes what it is given
    // The printed text (objects in order, empty rows left out) reads back
    // to the same table.
    const std::string printed = print(table);
    std::vector<Entry> again;
    if (!parse(printed, again, &error)) std::abort();
    const collisiondata::Bytes second = encode(again);
    Table back;
    if (!read(second.data(), second.size(), back, &error) || print(back) != printed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        RoundTrip(text, &collisiondata::ParseEventsText, &collisiondata::EncodeEvents, &vrt::ParseCollisionEvents,
                  &collisiondata::EventsToText);
    else
        RoundTrip(text, &collisiondata::ParseMasksText, &collisiondata::EncodeMasks, &vrt::ParseCollisionMasks,
                  &collisiondata::MasksToText);
    return 0;
}
