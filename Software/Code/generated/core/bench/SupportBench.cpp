// A 20-statement handler written with the support layer against the same
// handler written directly on the runtime's calls: the layer must cost
// (almost) nothing.
#include <benchmark/benchmark.h>

#include "vgame/Support.h"
#include "vrtkit/FakeGame.h"

namespace {

using namespace vgame;

void WithSupport(Self self, Self other) {
    AddInt(Var(self, 300), 1);                                  // 1
    SetReal(Var(self, 301), 2.5);                               // 2
    // State carries over between calls: slot 300 grows by one each time and goes back to 0 when it
    // reaches 1001, so this branch is rarely taken.
    if (GtInt(Var(self, 300), 1000)) SetInt(Var(self, 300), 0); // 3, 4
    Set(Var(self, 302), PlusInt(Var(self, 300), 4));            // 5
    MulReal(Var(self, 301), 1.5);                               // 6
    // Slot 301 is set afresh on each call, so it is 2.5 * 1.5 = 3.75 here, the test holds and it
    // ends at 4.
    if (LtReal(Var(self, 301), 100.0)) AddReal(Var(self, 301), 0.25);  // 7, 8
    SetInt(Var(other, 303), 7);                                 // 9
    // Adds the 7 just stored in the other instance; with the later subtraction of 1, slot 304
    // changes by 6 per call.
    Add(Var(self, 304), Var(other, 303));                       // 10
    SetInt(Global(500), 3);                                     // 11
    AddInt(Global(500), 2);                                     // 12
    // The global is 3 + 2 = 5 at this point, so the body always runs and its cost is always
    // measured.
    if (EqInt(Global(500), 5)) SetInt(Var(self, 305), 1);       // 13, 14
    // The divisor is the 7 set in statement 9, so it is never zero.
    Set(Var(self, 306), Over(Var(self, 302), Var(other, 303))); // 15
    SubInt(Var(self, 304), 1);                                  // 16
    SetReal(Var(self, vrt::kVarX), 10.0);                       // 17
    AddReal(Var(self, vrt::kVarX), 1.0);                        // 18
    if (Equal(Var(self, 305), Var(self, 305))) SetInt(Var(self, 307), 2);  // 19, 20
}

// Performs the same operations in the same order as WithSupport. The two must be changed together,
// or the timings no longer compare like with like. Each access looks its variable up again and
// keeps no handle between statements.
void OnRuntime(vrt::InstanceVariableTable* self, vrt::InstanceVariableTable* other) {
    using namespace vrt;
    GetInstanceVariable(self, 300)->value->AddAssignInt(1);
    GetInstanceVariable(self, 301)->value->AssignReal(2.5);
    if (ValueGreaterThanInt(*GetInstanceVariable(self, 300)->value, 1000))
        GetInstanceVariable(self, 300)->value->AssignInt(0);
    {
        // The block ends the temporary's life right after the assignment, much as the unnamed
        // result passed to Set dies at the end of its statement.
        ScriptValue t = AddIntToValue(*GetInstanceVariable(self, 300)->value, 4);
        GetInstanceVariable(self, 302)->value->Assign(t);
    }
    GetInstanceVariable(self, 301)->value->MultiplyAssignReal(1.5);
    if (ValueLessThanReal(*GetInstanceVariable(self, 301)->value, 100.0))
        GetInstanceVariable(self, 301)->value->AddAssignReal(0.25);
    GetInstanceVariable(other, 303)->value->AssignInt(7);
    GetInstanceVariable(self, 304)->value->AddAssign(*GetInstanceVariable(other, 303)->value);
    Globals().Slot(500).value->AssignInt(3);
    Globals().Slot(500).value->AddAssignInt(2);
    if (ValueEqualsInt(*Globals().Slot(500).value, 5)) GetInstanceVariable(self, 305)->value->AssignInt(1);
    {
        ScriptValue t = ValueDividedByValue(*GetInstanceVariable(self, 302)->value, *GetInstanceVariable(other, 303)->value);
        GetInstanceVariable(self, 306)->value->Assign(t);
    }
    GetInstanceVariable(self, 304)->value->SubtractAssignInt(1);
    GetInstanceVariable(self, kVarX)->value->AssignReal(10.0);
    GetInstanceVariable(self, kVarX)->value->AddAssignReal(1.0);
    if (ValuesEqual(*GetInstanceVariable(self, 305)->value, *GetInstanceVariable(self, 305)->value))
        GetInstanceVariable(self, 307)->value->AssignInt(2);
}

// The handler is a template argument, so each benchmark has its own loop with a direct call that
// the compiler can inline, not one through a run-time pointer.
template <void (*Handler)(vrt::InstanceVariableTable*, vrt::InstanceVariableTable*)>
void RunHandler(benchmark::State& state) {
    vrtkit::FakeGame game(vrtkit::FakeGame::Managers::Real);
    game.DefineObject(1);
    // The object and room are defined before the simulation starts, and the room switch is carried
    // out before instances are created.
    game.tables.DefineRoom(0, 640, 480, false);
    vrt::InitSimulation();
    game.RoomManager()->UpdateRoomSwitch();
    ValueHandle a{}, b{};
    // Two instances of the same object keep self and other distinct, so writes to one do not touch
    // the other's slots.
    vrt::CreateInstanceAt(a, 0, 0, game.GetObjectVariableTable(1));
    vrt::CreateInstanceAt(b, 0, 0, game.GetObjectVariableTable(1));
    Self self = a.value->ToInstance();
    Self other = b.value->ToInstance();
    for (auto _ : state) {
        Handler(self, other);
        // Makes the compiler treat memory as read here, so it cannot drop stores that the next
        // pass would overwrite.
        benchmark::ClobberMemory();
    }
    // The handles are released while the simulation still exists, and only after the last use of
    // self and other.
    vrt::ReleaseHandle(a);
    vrt::ReleaseHandle(b);
    vrt::ShutdownSimulation();
}

BENCHMARK_TEMPLATE(RunHandler, WithSupport)->Name("Handler20/Support");
BENCHMARK_TEMPLATE(RunHandler, OnRuntime)->Name("Handler20/RuntimeCalls");

}  // namespace
