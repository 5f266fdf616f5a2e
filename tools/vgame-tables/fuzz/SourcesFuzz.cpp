// Fuzz target of vgame-tablegen's sources: byte 0 chooses the source (0 the
// script registry, 1 the creation code, 2 the dialogue rows, 3 the listing
// texts, 4 the event rows and parent lines, split at the first NUL byte),
// the rest is its text, read as the tool reads it (the generator's own file
// is compiled in here, its main renamed). A refused source is refused with
// its first fault; what an accepted one writes lands in the run's folder.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzFolder.h"
#include "RowFiles.h"

#define main vgame_tablegen_main
#include "Generate.cpp"
#undef main

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string dir = kxfuzz::RunFolder();
    const std::string a = dir + "/out-a", b = dir + "/out-b";
    errors = 0;
    firstFault.clear();
    rowfiles::Faults() = 0;
    int status = 0;
    switch (data[0] % 5) {
        case 0: {
            const std::string in = kxfuzz::WriteInputFile("scripts.txt", text.data(), text.size());
            status = WriteScripts(in.c_str(), a.c_str(), b.c_str());
            break;
        }
        case 1: {
            const std::string in = kxfuzz::WriteInputFile("creation.txt", text.data(), text.size());
            status = WriteCreationCode(in.c_str(), a.c_str(), nullptr);
            break;
        }
        case 2: {
            const std::string in = kxfuzz::WriteInputFile("dialogue.txt", text.data(), text.size());
            status = WriteDialogueTable(in.c_str(), a.c_str());
            break;
        }
        case 3: {
            const std::string in = kxfuzz::WriteInputFile("listing.txt", text.data(), text.size());
            status = WriteListing(in.c_str(), a.c_str());
            break;
        }
        default: {
            const size_t cut = text.find('\0');
            const std::string events = text.substr(0, cut);
            const std::string parents = cut == std::string::npos ? std::string() : text.substr(cut + 1);
            const std::string e = kxfuzz::WriteInputFile("events.txt", events.data(), events.size());
            const std::string p = kxfuzz::WriteInputFile("parents.txt", parents.data(), parents.size());
            auto d = std::make_unique<Data>();
            for (int& parent : d->parent) parent = -1;
            ReadParents(p.c_str(), *d);
            FillParents(*d, p.c_str());
            ReadEvents(e.c_str(), *d);
            status = errors > 0 ? 1 : 0;
            break;
        }
    }
    // A refusal names its first fault.
    if (status != 0 && status != 1) std::abort();
    if (errors > 0 && firstFault.empty()) std::abort();
    return 0;
}
