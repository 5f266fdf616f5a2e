// Fuzz target of vrt-builtins' values: bytes 0-1 choose a built-in among
// those text can call (as `--call` does), the rest are its arguments, one a
// line (at most 16). Every call answers a result line or an error, never
// nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vrt/BuiltinTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<const vrt::BuiltinEntry*> callable = [] {
        std::vector<const vrt::BuiltinEntry*> list;
        for (const vrt::BuiltinEntry& e : vrt::BuiltinEntries())
            if (e.callFromText) list.push_back(&e);
        return list;
    }();
    if (size < 2 || callable.empty()) return 0;
    const vrt::BuiltinEntry& entry = *callable[(size_t(data[0]) << 8 | data[1]) % callable.size()];
    std::vector<std::string> arguments;
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (size_t at = 0; at <= rest.size() && arguments.size() < 16 && !rest.empty();) {
        const size_t end = rest.find('\n', at);
        arguments.push_back(rest.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::string output;
    entry.callFromText(arguments, output);
    if (output.empty()) std::abort();
    return 0;
}
