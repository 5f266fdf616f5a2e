// sim-demo: runs a synthetic two-room game on the simulation runtime with the
// test kit's neighbours and prints what happens, frame by frame: events,
// room switches, the return to a persistent room, a save and a load.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kxplat/AtomicFile.h"
#include "vrtkit/FakeGame.h"
#include "vrtkit/RunFrame.h"
#include "kxtool/Usage.h"

using namespace vrt;

namespace {

enum Object { kWalker = 1, kKeeper = 2 };
enum RoomIndex { kBoot = 9, kGarden = 5, kHouse = 6 };

constexpr const char* kUsage =
                 "usage: sim-demo [--frames N] [--save-frame N] [--write-state FILE]\n"
                 "  --frames N          frames to run (default 14)\n"
                 "  --save-frame N      the frame that saves the game state (default 9)\n"
                 "  --write-state FILE  write the saved game state to FILE at the end\n";

int Usage() { return kxtool::WrongCall(kUsage); }

// Fills the tables, sprites and event hooks of the fake game; main runs it before InitSimulation.
// The hooks written as lambdas here keep a reference to game, so it must outlive the frames that
// call them.
void BuildGame(vrtkit::FakeGame& game) {
    game.DefineObject(kWalker, -1, 3);
    game.DefineObject(kKeeper).persistent = 1;
    game.sprites.DefineSprite(3, 16, 16, 2);
    game.sprites.traceDraws = false;
    auto room = [&game](int index, bool persistent) -> RoomRecord& {
        RoomRecord& r = game.tables.DefineRoom(index, 320, 240, persistent);
        r.header.views[0] = RoomView{1, 0, 0, 320, 240, 0, 0, 1365, 768, {}};
        return r;
    };
    room(kBoot, false);
    room(kGarden, true);
    room(kHouse, false);
    game.tables.SetRoomOrder({kGarden, kHouse});
    // These ids are repeated by hand: 100001 is also the key of the instance creation code below
    // and the walker that main destroys on frame 10, so a change here must be made there too.
    game.tables.PlaceInstance(kGarden, 100001, kWalker, 40, 40);
    game.tables.PlaceInstance(kGarden, 100002, kKeeper, 0, 0);
    game.tables.PlaceInstance(kHouse, 100003, kWalker, 100, 60);
    game.tables.AddAssetName(kGarden, "GardenTiles");
    game.tables.AddAssetName(kHouse, "AssetScripts/House.kvs");

    vrtkit::FakeCompiledGame& code = game.compiled;
    // The walkers in the garden and in the house share this handler. Alarm 0, set to 2 here, is
    // the one whose tracer is registered below.
    code.SetCreate(kWalker, [&game](InstanceVariableTable* self, InstanceVariableTable*) {
        game.trace.push_back("create walker " + std::to_string(self->GetId()));
        self->GetAlarms()->GetOrCreate(0)->Set(2);
        ScriptValue speed(1.5);
        self->SetBuiltin(kVarSpeed, speed);
    });
    code.SetCreate(kKeeper, code.Tracer("create keeper"));
    code.SetDispatched(kWalker, ev_alarm, 0, code.Tracer("alarm 0 of"));
    code.SetDispatched(kWalker, ev_other, ev_room_start, code.Tracer("room start walker"));
    code.SetDispatched(kKeeper, ev_other, ev_room_start, code.Tracer("room start keeper"));
    code.SetDispatched(kWalker, ev_other, ev_room_end, code.Tracer("room end walker"));
    code.SetDispatched(kWalker, ev_other, ev_animation_end, code.Tracer("animation end walker"));
    code.SetDispatched(kWalker, ev_destroy, 0, code.Tracer("destroy walker"));
    code.SetInstanceCreationCode(kGarden, 100001, code.Tracer("creation code of"));
    code.SetRoomCreationCode(kGarden, [&game](InstanceVariableTable*, InstanceVariableTable*) {
        game.trace.push_back("room creation code of the garden");
    });
}

// Gives one line for the current room, with the id and position of each instance in step list
// order, such as "room 5: 100001@(40.0,40.0)". With no instances it is just "room 5:".
std::string Describe(vrtkit::FakeGame& game) {
    std::string out = "room " + std::to_string(game.RoomManager()->CurrentRoomIndex()) + ":";
    for (InstanceRecord* r : game.ObjectManager()->StepList()) {
        char line[96];
        std::snprintf(line, sizeof line, " %d@(%.1f,%.1f)", r->instanceId, r->x, r->y);
        out += line;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    kxtool::Arguments args(argc, argv);
    if (args.Help(kUsage)) return 0;
    int frames = 14;
    int saveFrame = 9;
    const char* statePath = nullptr;
    // Accepts whole decimal numbers from 0 to 100000 and sets out only on success. "12" passes;
    // "", "12x", "-1" and "100001" fail, and a number too big for long is clamped by strtol, so it
    // fails the range test as well.
    auto number = [](const char* text, int& out) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end == text || *end != '\0' || n < 0 || n > 100000) return false;
        out = static_cast<int>(n);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        if (args.Is(i, "--frames") && i + 1 < argc) {
            if (!number(argv[++i], frames)) return Usage();
        } else if (args.Is(i, "--save-frame") && i + 1 < argc) {
            if (!number(argv[++i], saveFrame)) return Usage();
        } else if (args.Is(i, "--write-state") && i + 1 < argc) {
            if (args.Switch(i + 1)) return Usage();
            statePath = argv[++i];
        } else {
            return Usage();
        }
    }

    vrtkit::FakeGame game(vrtkit::FakeGame::Managers::Real);
    BuildGame(game);
    // Comes after the argument checks, so the early returns above have nothing to shut down.
    InitSimulation();
    size_t shown = 0;
    // Prints the trace from the first line not yet shown: with 3 shown and 5 in the trace, it
    // prints entries 3 and 4. It relies on the trace only growing, so nothing may clear it between
    // frames.
    auto flush = [&] {
        for (; shown < game.trace.size(); ++shown) std::printf("  %s\n", game.trace[shown].c_str());
    };
    for (int frame = 1; frame <= frames; ++frame) {
        // The script of the demo: what game code would ask for.
        if (frame == saveFrame)
            game.trace.push_back(SaveGameState(U"\\tempsave.sav") ? "saved the game state"
                                                                  : "the game state was not saved");
        // With the defaults, the save on frame 9 comes before the walker is destroyed on frame 10,
        // and the load asked for on frame 12 follows both. A save frame of 0 or beyond the last
        // frame never matches, so nothing is saved.
        switch (frame) {
            case 4: game.RoomManager()->RequestRoomChange(kHouse); break;
            case 7: game.RoomManager()->RequestRoomChange(kGarden); break;
            case 10: {
                InstanceRecord* walker = game.ObjectManager()->FindInstanceById(100001);
                if (walker != nullptr) {
                    ValueHandle v{};
                    // The destroy call takes a script value, so the walker's variable table is
                    // wrapped in a handle, which is released once the call is done.
                    MakeInstanceRefValue(v, walker->table);
                    Builtin_instance_destroy(v);
                    ReleaseHandle(v);
                }
                break;
            }
            // A load is asked for by writing a file name to a built-in variable, and RunFrame
            // reports it in stateLoaded. The save was given the name with a leading backslash;
            // here and in the lookup below it has none.
            case 12: Builtins().load_request.value->AssignString(U"tempsave.sav"); break;
            default: break;
        }
        std::printf("frame %d\n", frame);
        const vrtkit::FrameResult result = vrtkit::RunFrame();
        if (result.roomSwitched) game.trace.push_back("switched rooms");
        if (result.stateLoaded) game.trace.push_back("loaded the game state");
        flush();
        std::printf("  = %s\n", Describe(game).c_str());
    }
    int status = 0;
    if (statePath != nullptr) {
        auto it = game.files.files.find("tempsave.sav");
        std::string error;
        if (it == game.files.files.end()) {
            std::fprintf(stderr, "sim-demo: no game state was saved (run up to the save frame)\n");
            // The status is kept instead of returned at once, so that ShutdownSimulation still
            // runs.
            status = 1;
        } else if (!kxplat::WriteFileAtomically(statePath, it->second.data(), it->second.size(), &error)) {
            std::fprintf(stderr, "sim-demo: %s\n", error.c_str());
            status = 1;
        }
    }
    ShutdownSimulation();
    return status;
}
