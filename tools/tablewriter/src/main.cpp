// tablewriter: writes the sample set of data tables and texts, and lists
// tables and texts as the game managers' own loaders read them.
//   tablewriter sample DIR        writes DIR/GL/velmora_*.bin
//   tablewriter --list DIR|WAD    lists DIR/GL/... or the archive's GL/...
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Kavex/Core/PResult.h"
#include "tablewriter/TableWriter.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/SpriteManager.h"
#include "vgm/FileReader.h"
#include "vgm/LocalizationTable.h"
#include "vgm/WadArchive.h"
#include "vgm/WadLayout.h"
#include "vrt/Utf8.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/EngineLog.h"
#include "kxtool/Input.h"
#include "kxtool/Usage.h"

namespace {

constexpr const char* kUsage =
                 "usage: tablewriter sample DIR      (writes DIR/GL/velmora_*.bin)\n"
                 "       tablewriter --list DIR|WAD  (lists the tables and texts as the game reads them)\n";

// The result is 2, which sets a wrong call apart from the 1 that a refused table or a failed
// sample gives.
int usage() { return kxtool::WrongCall(kUsage); }

// A table read loose is bounded as an entry of an archive is.
constexpr size_t kMaxTableBytes = size_t{256} << 20;

// Copies up to the first NUL or to the end of the field, whichever comes first, so a name that
// fills its whole array needs no terminator. A 4-byte field holding "abcd" gives all four letters;
// one holding "ab" and two NULs gives "ab".
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Lists one source in three stages: check the input, make the loaders read from it, then run each
// step's load and print. Returns 0 when every file loads, 1 when the source cannot be entered or
// opened or a file is refused, and 2 when an input is not a readable regular file. A refused table
// does not stop the ones after it.
int list(const std::string& source) {
    // A folder of loose files, or an archive: a regular file, checked as
    // every tool checks its inputs (a FIFO is not waited on).
    struct stat info {};
    // A path that stat cannot find also ends up as "not a folder", so CheckInput below is what
    // reports it.
    const bool folder = stat(source.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (!folder && !kxtool::CheckInput("tablewriter", source)) return kxtool::kUnreadableStatus;
    // The loaders' log lines: a refused table shows them as its reason, a
    // refused archive its own line.
    kxtool::KeptLog reasons;
    vgm::WadArchive archive;
    const bool fromArchive = !folder;
    // From an archive, only what it holds is listed (no loose file stands in).
    auto load = [&](const char* file, const std::function<PResult()>& loader) {
        // The loader is not run for a file the archive lacks; the caller gets an error code and
        // reports it like any other refusal.
        if (fromArchive && !archive.Contains(vgm::DataFilePath(file).c_str())) return PResult(PE_FILE_MISSING);
        return loader();
    };

    // These three hold what the steps load. The closures below capture them by reference, so a
    // load fills them and the matching print reads them back; they must live as long as the steps
    // do.
    vgm::ZPXDataManager tables;
    std::vector<vgm::AtlasRecord> atlases;
    std::vector<int32_t> spriteAtlas;
    int status = 0;
    // One file of the listing. The print closure runs only after load has returned PE_NOERROR, so
    // it may rely on the records being there.
    struct Table {
        const char* file;
        std::function<PResult()> load;
        std::function<void()> print;
    };
    // The order here is the order of the output. Rooms must come before clusters, because the
    // cluster listing walks the room records and reads the names from them.
    const std::vector<Table> steps = {
        {vgm::kBackgroundsFile, [&] { return tables.LoadBackgrounds(vgm::kBackgroundsFile); },
         [&] {
             for (uint32_t i = 0; i < tables.GetBackgroundCount(); ++i) {
                 const auto* r = tables.GetBackgroundRecordAt(static_cast<int32_t>(i));
                 std::printf("  background %d \"%s\" tiles %dx%d sub-texture %d\n", r->backgroundIndex,
                             Field(r->name, sizeof r->name).c_str(), r->tileWidth, r->tileHeight, r->tileSubTexture);
             }
         }},
        {vgm::kRoomsFile, [&] { return tables.LoadRooms(vgm::kRoomsFile); },
         [&] {
             for (uint32_t i = 0; i < tables.GetRoomCount(); ++i) {
                 const auto* r = tables.GetRoomRecordAt(static_cast<int32_t>(i));
                 std::printf("  room %d %dx%d, %zu tiles, %zu instances, %u background slots\n", r->header.roomIndex,
                             r->header.width, r->header.height, r->tiles.size(), r->instances.size(),
                             r->backgroundSlotCount);
             }
             // The order has its own count, separate from the number of rooms, and goes on a
             // single line; with no entries only the heading is printed.
             std::printf("  room order:");
             for (uint32_t i = 0; i < tables.GetRoomOrderCount(); ++i) {
                 std::printf(" %d", tables.GetRoomAtOrderPosition(static_cast<int32_t>(i)));
             }
             std::printf("\n");
         }},
        {vgm::kClustersFile, [&] { return tables.LoadRoomClusters(vgm::kClustersFile); },
         [&] {
             for (uint32_t i = 0; i < tables.GetRoomCount(); ++i) {
                 const auto* r = tables.GetRoomRecordAt(static_cast<int32_t>(i));
                 for (uint32_t c = 0; c < r->GetClusterNameCount(); ++c) {
                     const char* name = r->GetClusterName(c);
                     // A null name is printed as an empty one, since passing null to %s is
                     // undefined.
                     std::printf("  room %d cluster \"%s\"\n", r->header.roomIndex, name != nullptr ? name : "");
                 }
             }
         }},
        {vgm::kSpritesFile, [&] { return tables.LoadSprites(vgm::kSpritesFile); },
         [&] {
             for (uint32_t i = 0; i < tables.GetSpriteCount(); ++i) {
                 const auto* r = tables.GetSpriteRecordAt(static_cast<int32_t>(i));
                 std::printf("  sprite %d \"%s\" flags %u\n", r->spriteIndex, Field(r->name, sizeof r->name).c_str(),
                             static_cast<unsigned>(r->flags));
             }
         }},
        {vgm::kObjectsFile, [&] { return tables.LoadObjects(vgm::kObjectsFile); },
         [&] {
             for (uint32_t i = 0; i < tables.GetObjectCount(); ++i) {
                 const auto* r = tables.GetObjectRecordAt(static_cast<int32_t>(i));
                 std::printf("  object %d sprite %d parent %d depth %d\n", r->objectIndex, r->spriteIndex,
                             r->parentIndex, r->depth);
             }
         }},
        {vgm::kFontsFile, [&] { return tables.LoadFonts(vgm::kFontsFile); },
         [&] {
             for (uint32_t i = 0; i < tables.GetFontCount(); ++i) {
                 const auto* r = tables.GetFontRecordAt(static_cast<int32_t>(i));
                 std::printf("  font %d \"%s\"\n", r->fontIndex, Field(r->name, sizeof r->name).c_str());
             }
         }},
        {vgm::kSoundsFile, [&] { return tables.LoadSounds(vgm::kSoundsFile); },
         [&] {
             for (uint32_t i = 0; i < tables.GetSoundCount(); ++i) {
                 const auto* r = tables.GetSoundRecordAt(static_cast<int32_t>(i));
                 std::printf("  sound %d \"%s\" volume %d\n", r->soundIndex, Field(r->name, sizeof r->name).c_str(),
                             r->volume);
             }
         }},
        {"velmora_atlases.bin",
         [&] {
             // Atlases do not go through the data manager: ParseDataFile hands the file's bytes to
             // the sprite manager's reader, which fills the two local vectors.
             return vgm::ParseDataFile("velmora_atlases.bin", [&](const uint8_t* d, size_t n) {
                 return vgm::SpriteManager::ReadAtlasFile(d, n, atlases, spriteAtlas);
             });
         },
         [&] {
             for (size_t i = 0; i < atlases.size(); ++i) std::printf("  atlas %zu \"%s\"\n", i, atlases[i].name);
             // The position in the vector is printed as the sprite and the value stored there as
             // its atlas.
             for (size_t i = 0; i < spriteAtlas.size(); ++i) std::printf("  sprite %zu atlas %d\n", i, spriteAtlas[i]);
         }},
    };
    if (folder) {
        // Each loose table is read as every input is, before anything is
        // listed: a FIFO is not waited on, a device or a folder not read, a
        // file over the bound not loaded. A table that is not there is refused
        // as such below.
        std::vector<const char*> files;
        // The text table is added by hand because it is no step: it is loaded once per language
        // further down.
        for (const Table& t : steps) files.push_back(t.file);
        files.push_back(vgm::kLocalizationFile);
        for (const char* file : files) {
            // The path is built on the source as the user gave it, so this check has to run before
            // chdir changes what a relative path means.
            const std::string path = source + "/" + vgm::DataFilePath(file);
            struct stat there {};
            if (stat(path.c_str(), &there) != 0) continue;
            // The bound is 256 * 1048576 = 268435456 bytes. A failure here ends the whole listing
            // with status 2, while a table its loader refuses only sets status 1.
            if (!kxtool::CheckInput("tablewriter", path, kMaxTableBytes)) return kxtool::kUnreadableStatus;
        }
        // Loose files are read as "GL/<name>" from the working folder.
        if (chdir(source.c_str()) != 0) {
            std::fprintf(stderr, "tablewriter: %s: cannot enter\n", kxplat::QuotedName(source).c_str());
            return 1;
        }
    } else {
        const PResult opened = archive.Open(source.c_str());
        // PE_NAME_EXISTS does not refuse the archive by itself: as after a clean open, the layout
        // check decides, and a null fault means the archive is accepted. Any other error is
        // reported by its own text.
        const char* fault = opened != PE_NOERROR && opened != PE_NAME_EXISTS ? PError::getErrorString(opened)
                                                                             : vgm::WadLayoutFault(archive, source);
        if (fault != nullptr) {
            std::fprintf(stderr, "tablewriter: %s: refused: %s\n", kxplat::QuotedName(source).c_str(), fault);
            return 1;
        }
        // Lines logged while opening are dropped, or the first refused table would show them as
        // its reason.
        reasons.Take();
        // The loaders are handed a pointer to a local object, so it has to be withdrawn before
        // this function returns.
        vgm::SetApplicationArchive(&archive);
    }
    // Reports one file and lets the listing go on. The kept log lines serve as the reason; when
    // there are none, the text of the error code stands in, with a newline added because the
    // format string has none.
    auto refused = [&](const char* file, PResult result) {
        std::string why = reasons.Take();
        if (why.empty()) why = std::string(PError::getErrorString(result)) + "\n";
        std::printf("%s: refused (%d)\n", file, static_cast<int>(result));
        // Standard output is flushed first so that the refusal appears after the listing so far
        // when both streams go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s", file, why.c_str());
        status = 1;
    };
    for (const Table& t : steps) {
        const PResult result = load(t.file, t.load);
        if (result != PE_NOERROR) {
            refused(t.file, result);
            continue;
        }
        // A load that succeeds may still have logged something; left in place, it would be shown
        // as the reason of a later refusal.
        reasons.Take();
        std::printf("%s\n", t.file);
        t.print();
    }

    // Texts: English, then each language whose texts differ from it (a
    // language the table lacks reads the first block).
    vgm::LocalizationTable english;
    // Language 0 is loaded first, both to learn whether the file is readable at all and as the
    // text the other languages are compared with.
    const PResult loaded = load(vgm::kLocalizationFile, [&] { return english.Load(vgm::kLocalizationFile, 0); });
    if (loaded != PE_NOERROR) {
        refused(vgm::kLocalizationFile, loaded);
    } else {
        // This counts ids, not texts: ids without a text are skipped below, so fewer lines than
        // this may follow.
        std::printf("%s: %u text ids\n", vgm::kLocalizationFile, english.GetTextIdCount());
        for (int language = 0; language <= 6; ++language) {
            vgm::LocalizationTable texts;
            // Each language gets a fresh table. One that does not load is passed over and leaves
            // the status as it is.
            if (texts.Load(vgm::kLocalizationFile, language) != PE_NOERROR) continue;
            // Language 0 starts out as differing, so the comparison is skipped and English is
            // always listed. For the others the loop stops at the first id whose text is not the
            // same.
            bool differs = language == 0;
            for (uint32_t id = 0; id < texts.GetTextIdCount() && !differs; ++id) {
                differs = std::u32string(texts.GetString(static_cast<int32_t>(id))) !=
                          std::u32string(english.GetString(static_cast<int32_t>(id)));
            }
            if (!differs) continue;
            std::printf("  %s\n", vgm::GetLanguageName(language));
            for (uint32_t id = 0; id < texts.GetTextIdCount(); ++id) {
                if (!texts.HasText(static_cast<int32_t>(id))) continue;
                std::printf("    %u \"%s\"\n", id, vrt::ToUtf8(texts.GetString(static_cast<int32_t>(id))).c_str());
            }
        }
    }
    std::fflush(stdout);
    // Withdraws the pointer to the local archive before it is destroyed. For a folder none was
    // set.
    vgm::SetApplicationArchive(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before argc is tested, because it takes "--" out and lowers argc. "tablewriter
    // --list -- -dir" arrives with argc 4 and leaves with 3; index 2 then stands as it is, so
    // "-dir" is taken as a path.
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    if (argc == 3 && args.Is(1, "--list") && !args.Switch(2)) return list(argv[2]);
    // The count is tested first, as argv[1] may be null with fewer arguments. A DIR beginning with
    // "-" is a wrong call unless "--" stood before it.
    if (argc != 3 || std::strcmp(argv[1], "sample") != 0 || args.SwitchAmong({2}))
        return usage();
    std::string error;
    if (!tablewriter::WriteSampleSet(argv[2], &error)) {
        std::fprintf(stderr, "tablewriter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
