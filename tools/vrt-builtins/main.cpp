// vrt-builtins: prints the runtime's list of entry points, or calls one of its
// pure built-ins with arguments given as text.
//
//   vrt-builtins --list                 one line per entry point
//   vrt-builtins --call NAME ARG...     prints the result: "integer N",
//                                       "real X", "string TEXT", "colour R G B"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vrt/BuiltinTable.h"
#include "kxplat/QuotedInput.h"
#include "kxtool/Usage.h"

namespace {

constexpr const char* kUsage =
    "usage: vrt-builtins --list\n"
    "       vrt-builtins --call NAME ARG...\n";

int Usage() { return kxtool::WrongCall(kUsage); }

int List() {
    for (const vrt::BuiltinEntry& entry : vrt::BuiltinEntries()) std::printf("%s\n", vrt::BuiltinLine(entry).c_str());
    return 0;
}

int Call(const std::string& name, const std::vector<std::string>& arguments) {
    const vrt::BuiltinEntry* entry = vrt::FindBuiltin(name);
    if (entry == nullptr) {
        std::fprintf(stderr, "vrt-builtins: no built-in named \"%s\"\n", kxplat::QuotedInput(name).c_str());
        return 1;
    }
    if (entry->callFromText == nullptr) {
        std::fprintf(stderr, "vrt-builtins: %s takes arguments that text cannot give: %s\n", name.c_str(),
                     vrt::BuiltinLine(*entry).c_str());
        return 1;
    }
    std::string output;
    if (!entry->callFromText(arguments, output)) {
        std::fprintf(stderr, "vrt-builtins: %s: %s\n", vrt::BuiltinLine(*entry).c_str(), output.c_str());
        return 1;
    }
    std::printf("%s\n", output.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    if (argc == 2 && args.Is(1, "--list")) return List();
    if (argc >= 3 && args.Is(1, "--call")) return Call(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    return Usage();
}
