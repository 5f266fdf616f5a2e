// wadpack: builds a data archive from files, or lists what an archive holds.
//   wadpack OUT.wad FILE...     (FILE, NAME=FILE, or @LIST: one such argument a line)
//   wadpack --list IN.wad
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "WadWriter.h"
#include "kxplat/AtomicFile.h"
#include "vgm/WadArchive.h"
#include "kxtool/Usage.h"

namespace {

constexpr const char* kUsage =
    "usage: wadpack OUT.wad FILE...   (each FILE, or NAME=FILE, becomes one entry;\n"
    "                                 @LIST takes them from LIST, one a line)\n"
    "       wadpack --list IN.wad\n";

int usage() { return kxtool::WrongCall(kUsage); }

bool readFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

int list(const char* path) {
    vgm::WadArchive archive;
    const PResult result = archive.Open(path);
    if (result == PE_NAME_EXISTS) {
        std::cerr << "wadpack: warning: " << path << " holds a name more than once; lookups see the first\n";
    } else if (result != PE_NOERROR) {
        std::cerr << "wadpack: " << path << ": refused: " << PError::getErrorString(result) << "\n";
        return 1;
    }
    std::cout << "base " << archive.GetBase() << ", " << archive.GetEntryCount() << " entries\n";
    for (uint32_t i = 0; i < archive.GetEntryCount(); ++i) {
        const vgm::WadEntry* e = archive.GetEntryInfo(int32_t(i));
        std::printf("%10u %10u  %s\n", e->size, e->offset, e->name);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (kxtool::AnswerHelp(argc, argv, kUsage)) return 0;
    if (argc < 3) return usage();
    const std::string first = argv[1];
    if (first == "--list") return argc == 3 ? list(argv[2]) : usage();
    if (!first.empty() && first[0] == '-') return usage();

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
        if (!readFile(arg.substr(1), text)) {
            std::cerr << "wadpack: cannot read " << arg.substr(1) << "\n";
            return 1;
        }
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
        std::string bytes;
        std::string error;
        if (!readFile(file, bytes)) {
            std::cerr << "wadpack: cannot read " << file << "\n";
            return 1;
        }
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
    std::cout << "wadpack: wrote " << first << " (" << writer.Count() << (writer.Count() == 1 ? " entry)\n" : " entries)\n");
    return 0;
}
