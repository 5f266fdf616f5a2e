// Object 67's step with the text-box branch open (object 44's control 0 and
// a text box shown) and 200 instances spread over the 20 objects its loops
// walk there, each in the state that lets it take the view-focus step, on
// the kit world's recording back ends.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"

namespace vgame::handlers {
void Object67_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace {

using namespace vgame;

// The walked objects and the variable (0: none) that lets their instances
// steer: 153's switch, the states of 530 and 549, 215's switch.
struct Looped {
    int object, slot, value;
};
constexpr Looped kLooped[] = {
    {153, 125, 1}, {193, 0, 0}, {194, 0, 0}, {677, 0, 0}, {570, 0, 0}, {580, 0, 0}, {530, 63, 2},
    {549, 63, 2},  {653, 0, 0}, {492, 0, 0}, {391, 0, 0}, {389, 0, 0}, {863, 0, 0}, {354, 0, 0},
    {361, 0, 0},   {380, 63, 1}, {298, 0, 0}, {187, 0, 0}, {215, 85, 1}, {183, 0, 0},
};

void FigureStepWithTextBox(benchmark::State& state) {
    TestWorld world;
    world.EnterRoom(12);
    Self self = world.Create("p", 67, 640, 360);
    if (self == nullptr || world.Create("box", 68, 900, 600) == nullptr ||
        world.Create("watch", 152, 10, 10) == nullptr) {
        state.SkipWithError("no figure, text box or switch watcher");
        return;
    }
    SetInt(Var(self, 85), 0);
    world.SetGlobal(19, "0");
    world.SetGlobal(107, "2");
    int made = 0;
    for (int i = 0; i < 200; ++i) {
        const Looped& l = kLooped[i % 20];
        const std::string name = NumberedName("t", i);
        Self t = world.Create(name, l.object, 100 + (i % 20) * 55, 100 + (i / 20) * 50);
        if (t == nullptr) continue;
        ++made;
        if (l.slot != 0) SetInt(Var(t, l.slot), l.value);
    }
    for (auto _ : state) {
        handlers::Object67_Step(self, self);
        world.ClearTrace();
    }
    state.counters["looped"] = made;
    state.counters["instances"] = world.InstanceCount();
}
BENCHMARK(FigureStepWithTextBox)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
