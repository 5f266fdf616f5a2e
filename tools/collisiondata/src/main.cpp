// collisiondata: writes the collision event and mask files from text, and
// lists a file through the runtime's own readers.
#include <cstdio>
#include <cstring>
#include <string>

#include "collisiondata/CollisionDataWriter.h"
#include "vrt/CollisionData.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Input.h"
#include "kxtool/TextInput.h"
#include "kxtool/Usage.h"

namespace {

constexpr const char* kUsage =
                 "usage: collisiondata events IN.txt OUT.bin   event table from \"object: others\" lines\n"
                 "       collisiondata masks IN.txt OUT.bin    masks from '#'/'.' pictures\n"
                 "       collisiondata --list FILE             print a file (a name holding \"mask\" is a mask file)\n"
                 "       collisiondata sample DIR              write a small pair as DIR/GL/velmora_collision_*.bin\n";

int Usage() { return kxtool::WrongCall(kUsage); }

// A collision table or its text is some kilobytes to a few megabytes.
constexpr size_t kMaxInputBytes = size_t{64} << 20;

// Used for binary input to --list; the source texts go through ReadTextInput instead, under the
// same size limit.
bool ReadAll(const char* path, std::string& out) { return kxtool::ReadInput("collisiondata", path, out, kMaxInputBytes); }
}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    // Comes before any check of the argument count, so a request for help needs no other valid
    // arguments.
    if (args.Help(kUsage)) return 0;
    // Every argument after the first is a path: a mistyped switch there is a
    // wrong call, not a file.
    for (int i = 2; i < argc; ++i)
        if (args.Switch(i)) return Usage();
    if (argc == 3 && args.Is(1, "--list")) {
        std::string bytes;
        if (!ReadAll(argv[2], bytes)) return kxtool::kUnreadableStatus;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        std::string error;
        // The path alone picks the reader, not the content. The test is case-sensitive and covers
        // folder names too, so "masks/a.bin" is read as a mask file.
        const bool masks = std::strstr(argv[2], "mask") != nullptr;
        if (masks) {
            vrt::CollisionMaskSet set;
            if (!vrt::ParseCollisionMasks(data, bytes.size(), set, &error)) {
                std::fprintf(stderr, "collisiondata: %s: %s\n", kxplat::QuotedName(argv[2]).c_str(), error.c_str());
                return 1;
            }
            // The count is printed as a ';' comment line, which keeps the whole listing readable
            // as input for the masks command.
            std::printf("; %d masks\n%s", set.Count(), collisiondata::MasksToText(set).c_str());
        } else {
            vrt::CollisionEventTable table;
            if (!vrt::ParseCollisionEvents(data, bytes.size(), table, &error)) {
                std::fprintf(stderr, "collisiondata: %s: %s\n", kxplat::QuotedName(argv[2]).c_str(), error.c_str());
                return 1;
            }
            // No count line here: the output is only the "object: others" lines, and a table
            // without events prints nothing.
            std::printf("%s", collisiondata::EventsToText(table).c_str());
        }
        return 0;
    }
    // The folder is passed on as given; WriteSampleSet adds the data folder and the file names
    // below it.
    if (argc == 3 && std::strcmp(argv[1], "sample") == 0) {
        std::string error;
        if (!collisiondata::WriteSampleSet(argv[2], &error)) {
            std::fprintf(stderr, "collisiondata: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // Both forms with two arguments have returned by now, so only "events IN OUT" and "masks IN
    // OUT" remain. The count is tested first because argv[1] may be read only when it exists.
    if (argc != 4 || (std::strcmp(argv[1], "events") != 0 && std::strcmp(argv[1], "masks") != 0) ||
        args.Literal() < 2)
        return Usage();
    std::string text;
    // A nonzero status ends the run and becomes the exit status; zero means that text holds the
    // input.
    if (const int status = kxtool::ReadTextInput("collisiondata", argv[2], text, kMaxInputBytes)) return status;
    std::string error;
    collisiondata::Bytes bytes;
    if (std::strcmp(argv[1], "events") == 0) {
        std::vector<collisiondata::EventEntry> entries;
        if (!collisiondata::ParseEventsText(text, entries, &error)) {
            std::fprintf(stderr, "collisiondata: %s: %s\n", kxplat::QuotedName(argv[2]).c_str(), error.c_str());
            return 1;
        }
        bytes = collisiondata::EncodeEvents(entries);
        // The encoded bytes are read back with the runtime's own parser, and only its verdict
        // counts; the table is thrown away. This happens before WriteBytes, so a refused table
        // leaves an existing OUT file untouched.
        vrt::CollisionEventTable check;
        if (!vrt::ParseCollisionEvents(bytes.data(), bytes.size(), check, &error)) {
            std::fprintf(stderr, "collisiondata: %s: the game would refuse it: %s\n", kxplat::QuotedName(argv[2]).c_str(), error.c_str());
            return 1;
        }
    } else {
        std::vector<collisiondata::MaskRecord> masks;
        // Errors here name a line of the source text, whereas those of the read-back below concern
        // the encoded bytes.
        if (!collisiondata::ParseMasksText(text, masks, &error)) {
            std::fprintf(stderr, "collisiondata: %s: %s\n", kxplat::QuotedName(argv[2]).c_str(), error.c_str());
            return 1;
        }
        bytes = collisiondata::EncodeMasks(masks);
        vrt::CollisionMaskSet check;
        // Same read-back as for events. It is needed because EncodeMasks copies sizes and bits
        // without comparing them or applying the runtime's limits.
        if (!vrt::ParseCollisionMasks(bytes.data(), bytes.size(), check, &error)) {
            std::fprintf(stderr, "collisiondata: %s: the game would refuse it: %s\n", kxplat::QuotedName(argv[2]).c_str(), error.c_str());
            return 1;
        }
    }
    // Both branches meet here with bytes that the matching runtime parser has accepted; a failed
    // write exits with 1, like a malformed source.
    if (!collisiondata::WriteBytes(argv[3], bytes, &error)) {
        std::fprintf(stderr, "collisiondata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
