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

}  // namespace vgame
