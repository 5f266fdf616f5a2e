// The props and effects: the sliders, the drifting element, the light's fade,
// the puffs, the swing, the shatterable object and its remains.
#include "Objects361aWorld.h"

namespace vgame_test {
namespace {

class PropAndEffectSteps : public Objects361aWorld {};

}  // namespace
}  // namespace vgame_test
