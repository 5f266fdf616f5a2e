// The steps of a key script played on a test world (kept apart from the
// reader, which the key scripts' fuzz target compiles alone).
#include "vgame/KeyScript.h"
#include "vgame/TestWorld.h"

namespace vgame {

bool PlayKeyScriptStep(TestWorld& world, const std::vector<KeyScriptLine>& lines, size_t& next, int64_t step) {
    bool quit = false;
    for (; next < lines.size() && lines[next].step == step; ++next) {
        const KeyScriptLine& l = lines[next];
        switch (l.kind) {
            case KeyScriptLine::Kind::KeyDown: world.KeyDown(l.gameKey); break;
            case KeyScriptLine::Kind::KeyUp: world.KeyUp(l.gameKey); break;
            case KeyScriptLine::Kind::MouseDown:
            case KeyScriptLine::Kind::MouseUp:
                world.Mouse(l.x, l.y);
                world.Button(l.gameButton, l.kind == KeyScriptLine::Kind::MouseDown);
                break;
            case KeyScriptLine::Kind::Shot: break;  // no pixels here
            case KeyScriptLine::Kind::Quit: quit = true; break;
        }
    }
    return !quit;
}

void PlayKeyScript(TestWorld& world, const std::vector<KeyScriptLine>& lines,
                   const std::function<void(int64_t step)>& afterFrame) {
    const int64_t last = lines.empty() ? 0 : lines.back().step;
    size_t next = 0;
    for (int64_t step = 1; step <= last; ++step) {
        if (!PlayKeyScriptStep(world, lines, next, step)) break;
        world.Frames(1);
        if (afterFrame) afterFrame(step);
    }
}

}  // namespace vgame
