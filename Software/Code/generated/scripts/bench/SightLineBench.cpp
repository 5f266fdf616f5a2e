// The runtime's sight tracer over 300 pixels for 50 actors of the soak room
// on the content pack (the program's collision manager), once asking the
// game's IsSightPointBlocked at every sample and once with the runtime's
// default answer (never blocked), side by side. One iteration is the 50
// traces of one frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/Install.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/InstanceTable.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectTable.h"
#include "vrt/ValueList.h"

namespace {

using namespace vgame;

// The game's service with the stand-in's sight answer (nothing blocks).
class DefaultSight : public GameService {
public:
    bool IsSightPointBlocked(vrt::InstanceVariableTable*, vrt::InstanceVariableTable*, double, double) override {
        return false;
    }
};

std::vector<Self> Actors(int count) {
    std::vector<Self> actors;
    for (int object = 0; object < kObjectRange && static_cast<int>(actors.size()) < count; ++object) {
        vrt::ObjectVariableTable* table = ObjectTableEntry(object);
        if (table == nullptr || table->ObjectIndex() != object) continue;
        vrt::InstanceList& list = table->Instances();
        for (vrt::InstanceList::Node* n = list.Begin(); n != list.End(); n = n->next) {
            if (n->table->GetRecord() != nullptr && n->table->GetRecord()->objectIndex == object) {
                actors.push_back(n->table);
                break;
            }
        }
    }
    return actors;
}

void Trace(benchmark::State& state, bool gameSight) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    if (world == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->EnterSoakRoom(175, 12345u);
    world->Frames(1);
    world->ClearTrace();
    const std::vector<Self> actors = Actors(50);
    DefaultSight fallback;
    vrt::CompiledGameService* previous = gameSight ? nullptr : vrt::Install(&fallback);
    const double step = static_cast<double>(state.range(0));
    int64_t blocked = 0;
    for (auto _ : state) {
        for (Self actor : actors) {
            Tmp s = Real(step);
            Tmp ty = Box(Var(actor, vrt::kVarY));
            Tmp tx = Box(PlusInt(Var(actor, vrt::kVarX), 300));
            Tmp result;
            vrt::StepLineOfSight(result.handle(), actor, actor, &tx.handle(), &ty.handle(), &s.handle());
            blocked += result->ToInt() != 0 ? 1 : 0;
        }
    }
    if (previous != nullptr) vrt::Install(previous);
    state.counters["actors"] = static_cast<double>(actors.size());
    state.counters["blocked"] = static_cast<double>(blocked) / static_cast<double>(state.iterations());
}

void SightWithGameScript(benchmark::State& state) { Trace(state, true); }
void SightWithDefault(benchmark::State& state) { Trace(state, false); }
BENCHMARK(SightWithGameScript)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(SightWithDefault)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
