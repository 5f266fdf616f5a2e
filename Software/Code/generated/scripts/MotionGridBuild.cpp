// The room's motion grid (global 585): 16-pixel cells over the room, with
// every cell under the room's obstacles blocked; swinging and other movable
// obstacles count only while solid at the build.
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

template <int N>
ConstantRef O() {
    return Object<N>();
}

ConstantRef (*const kObstacles[])() = {O<65>,  O<64>,  O<340>, O<339>, O<4>,  O<3>,   O<39>, O<38>, O<700>,
                                       O<701>, O<709>, O<636>, O<10>,  O<11>, O<50>,  O<693>, O<55>, O<57>};
ConstantRef (*const kWhenSolid[])() = {O<21>, O<420>, O<31>, O<173>};

}  // namespace

namespace scripts {

void BuildMotionGridForRoom(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    const int32_t columns = vrt::RealToInt32(vrt::Builtins().room_width.value->ToReal() / 16);
    const int32_t rows = vrt::RealToInt32(vrt::Builtins().room_height.value->ToReal() / 16);
    {
        Tmp grid;
        vrt::Builtin_mp_grid_create(&grid.handle(), 0, 0, columns, rows, 16, 16);
        Set(Global(585), grid);
    }
    for (auto object : kObstacles) {
        ValueHandle obstacle = object().handle();  // borrowed
        vrt::Builtin_mp_grid_add_instances(Global(585).GetMotionGrid(), &obstacle, 1);
    }
    for (auto object : kWhenSolid) {
        WithObject(object(), nullptr, [](Self instance, Self) {
            if (!EqInt(Var(instance, vrt::kVarSolid), 1)) return;
            ValueHandle one = VarHandle(instance, vrt::kVarId);  // borrowed
            vrt::Builtin_mp_grid_add_instances(Global(585).GetMotionGrid(), &one, 1);
        });
    }
}

void ForwardLeftButtonAction(ValueHandle& result, Self self, Self other, const Args& /*args*/) {
    RunScript(HandleLeftButtonAction, self, other);
    Return(result, Undefined());
}

}  // namespace scripts
}  // namespace vgame
