// vgame-tables: inspects the compiled game's event tables.
//
//   vgame-tables --census                   counts of the tables, scripts and
//                                           creation code beside the game's
//                                           own, the stubbed handlers and
//                                           the stubbed scripts
//   vgame-tables --lookup OBJECT KIND NUMBER
//                                           the handler the runtime's lookup
//                                           finds (its owner's name), or "none";
//                                           an object outside 0-875 or a kind
//                                           outside 0-10 is a wrong call
//
// Exit status: 0 done, 2 wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vgame/EventTables.h"
#include "vgame/Install.h"
#include "vgame/Scripts.h"
#include "vgametables/Census.h"
#include "vrt/Events.h"
#include "kxtool/Usage.h"

namespace {

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

constexpr const char* kUsage = "usage: vgame-tables --census | --lookup OBJECT KIND NUMBER\n";

int Usage() { return kxtool::WrongCall(kUsage); }

}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    vgame::Install();
    if (argc == 2 && args.Is(1, "--census")) {
        std::fputs(vgametables::CensusText(vgame::kScriptInfo, vgame::kScriptInfoCount).c_str(), stdout);
        return 0;
    }
    if (argc == 5 && args.Is(1, "--lookup")) {
        int object = 0, kind = 0, number = 0;
        if (!ParseInt(argv[2], object) || !ParseInt(argv[3], kind) || !ParseInt(argv[4], number)) return Usage();
        // An object or kind the game does not have is a wrong call, not a
        // pair without a handler (it answered "none" with status 0).
        if (object < 0 || object >= vgame::kTableSize) {
            std::fprintf(stderr, "vgame-tables: no object %d (the game's objects are 0-%d)\n", object,
                         vgame::kTableSize - 1);
            return 2;
        }
        if (kind < 0 || kind > 10) {
            std::fprintf(stderr, "vgame-tables: no event kind %d (the kinds are 0-10)\n", kind);
            return 2;
        }
        const vrt::EventHandler h = vrt::FindEventHandler(object, kind, number);
        const vgame::HandlerInfo* info = vgame::DescribeHandler(h);
        if (info == nullptr) {
            std::printf("none\n");
        } else {
            std::printf("%s", info->name);
            if (info->tmpl != vgame::Template::None) std::printf(" (%s)", vgame::TemplateName(info->tmpl));
            std::printf("%s\n", info->stub ? " [stub]" : "");
        }
        return 0;
    }
    return Usage();
}
