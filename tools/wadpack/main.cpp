// wadpack: builds a data archive from files, or lists what an archive holds.
//   wadpack OUT.wad FILE...     (FILE, NAME=FILE, or @LIST: one such argument a line)
//   wadpack --list IN.wad
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "WadWriter.h"
#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"
#include "vgm/WadArchive.h"
#include "vgm/WadLayout.h"
#include "kxtool/EngineLog.h"
#include "kxtool/Input.h"
#include "kxtool/TextInput.h"
#include "kxtool/Usage.h"

namespace {

constexpr const char* kUsage =
    "usage: wadpack OUT.wad FILE...   (each FILE, or NAME=FILE, becomes one entry;\n"
    "                                 @LIST takes them from LIST, one a line)\n"
    "       wadpack --list IN.wad\n";

int usage() { return kxtool::WrongCall(kUsage); }

// A list file names some hundreds of entries; an entry is one file of the
// game's data (the archive's offsets are 32-bit words).
constexpr size_t kMaxListBytes = size_t{16} << 20;
constexpr size_t kMaxEntryBytes = kxplat::kMaxRegularFileBytes;

int list(const char* path) {
    if (!kxtool::CheckInput("wadpack", path)) return kxtool::kUnreadableStatus;
    vgm::WadArchive archive;
    PResult result;
    {
        // The archive's own line on a refusal gives way to the tool's, on
        // standard error.
        kxtool::KeptLog kept;
        result = archive.Open(path);
    }
    if (result == PE_NAME_EXISTS) {
        std::cerr << "wadpack: warning: " << kxplat::QuotedName(path) << " holds a name more than once; lookups see the first\n";
    } else if (result != PE_NOERROR) {
        std::cerr << "wadpack: " << kxplat::QuotedName(path) << ": refused: " << PError::getErrorString(result) << "\n";
        return 1;
    }
    if (const char* fault = vgm::WadLayoutFault(archive, path)) {
        std::cerr << "wadpack: " << kxplat::QuotedName(path) << ": refused: " << fault << "\n";
        return 1;
    }
    std::cout << "base " << archive.GetBase() << ", " << archive.GetEntryCount() << " entries\n";
    for (uint32_t i = 0; i < archive.GetEntryCount(); ++i) {
        const vgm::WadEntry* e = archive.GetEntryInfo(int32_t(i));
        std::printf("%10u %10u  %s\n", e->size, e->offset, kxplat::QuotedName(e->name).c_str());
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments arguments(argc, argv);
    if (arguments.Help(kUsage)) return 0;
    if (argc < 3) return usage();
    const std::string first = argv[1];
    if (arguments.Is(1, "--list")) return argc == 3 && !arguments.Switch(2) ? list(argv[2]) : usage();
    for (int i = 1; i < argc; ++i)
        if (arguments.Switch(i)) return usage();

    // The entries: the arguments, a list file's lines in the place of its
    // @LIST argument.
    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '@') {
            args.push_back(arg);
            continue;
        }
        std::string text;
        if (const int status = kxtool::ReadTextInput("wadpack", arg.substr(1), text, kMaxListBytes)) return status;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) args.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    wadpack::WadWriter writer;
    for (const std::string& arg : args) {
        std::string name = arg;
        std::string file = arg;
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            file = arg.substr(eq + 1);
        }
        // An entry given as "=FILE" has no name: nothing a user names it by.
        if (name.empty()) {
            std::cerr << "wadpack: an entry needs a name (\"=FILE\" gives none)\n";
            return 1;
        }
        std::string bytes;
        std::string error;
        if (!kxtool::ReadInput("wadpack", file, bytes, kMaxEntryBytes)) return kxtool::kUnreadableStatus;
        if (!writer.Add(name, bytes, &error)) {
            std::cerr << "wadpack: " << error << "\n";
            return 1;
        }
    }
    std::string error;
    if (!writer.WriteFile(first, &error)) {
        std::cerr << "wadpack: " << error << "\n";
        return 1;
    }
    std::cout << "wadpack: wrote " << kxplat::QuotedName(first) << " (" << writer.Count() << (writer.Count() == 1 ? " entry)\n" : " entries)\n");
    return 0;
}
