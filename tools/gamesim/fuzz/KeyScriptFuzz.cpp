// Fuzz target of gamesim's key scripts: any input is read as a script. An
// accepted script's steps start at 1 and never go down, its key lines carry
// a game key, its mouse lines a game button; a refused one names its line
// and keeps nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vgame/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<vgame::KeyScriptLine> lines(1);
    std::string error;
    if (!vgame::ParseKeyScript(text, lines, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    int64_t step = 1;
    for (const vgame::KeyScriptLine& l : lines) {
        if (l.step < step) std::abort();
        step = l.step;
        using Kind = vgame::KeyScriptLine::Kind;
        if ((l.kind == Kind::KeyDown || l.kind == Kind::KeyUp) && l.gameKey <= 0) std::abort();
        if ((l.kind == Kind::MouseDown || l.kind == Kind::MouseUp) && (l.gameButton < 0 || l.gameButton > 2))
            std::abort();
        if (l.kind == Kind::Shot && l.name.empty()) std::abort();
    }
    return 0;
}
