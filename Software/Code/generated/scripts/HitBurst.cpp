// The hit burst's pieces and counts.
#include "vgame/HitBurst.h"

#include "vgame/CreationCode.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace burst {

// Makes one piece near the centre and sends it off. direction is the number of the centre's
// variable holding the hit angle, not the angle itself, so callers fill that variable first. The
// random draws all come before the null test, so a failed creation uses up as many as a successful
// one.
void Throw(Self centre, int32_t direction, const Shape& shape) {
    const double hit = Var(centre, direction).ToReal();
    const double ny = (Y(centre) - 3) + Random(6) + vrt::Builtin_lengthdir_y(shape.reach, hit);
    const double nx = (X(centre) - 3) + Random(6) + vrt::Builtin_lengthdir_x(shape.reach, hit);
    Tmp created = CreateAt(nx, ny, *shape.object);
    Set(Var(centre, 42), created);
    Self piece = InstanceOf(created);
    const double scale = shape.scale - Random(0.2);
    double angle = 0;
    if (shape.number == 3) {
        angle = hit - 20 + Random(40);
    } else if (piece != nullptr) {
        // The angle runs from the spot 8 pixels along the hit to the piece, so a piece 3 pixels
        // right of that spot flies at 0 degrees.
        angle = vrt::Builtin_point_direction(X(centre) + vrt::Builtin_lengthdir_x(8, hit),
                                             Y(centre) + vrt::Builtin_lengthdir_y(8, hit), X(piece), Y(piece));
    }
    const double speed = shape.speedBase + Random(shape.speedRange);
    if (piece == nullptr) return;
    SetReal(Var(piece, vrt::kVarImageXScale), scale);
    Set(Var(piece, vrt::kVarImageYScale), Var(piece, vrt::kVarImageXScale));
    SetReal(Var(piece, vrt::kVarImageAngle), angle);
    if (shape.number == 1) Set(Var(piece, vrt::kVarSpriteIndex), Sprite<90>());
    Set(Var(piece, vrt::kVarDirection), Var(piece, vrt::kVarImageAngle));
    SetReal(Var(piece, vrt::kVarSpeed), speed);
    if (shape.number == 3) SetReal(Var(piece, vrt::kVarFriction), 0.15);
}

void Pass(Self centre, int32_t direction, int group) {
    // Static like the table, which keeps pointers to these two.
    static const ConstantRef small = Object<15>(), large = Object<13>();
    static const Shape shapes[] = {{&small, 8, 1.0, 2, 4, 1}, {&small, 8, 1.0, 1, 5, 2}, {&large, 16, 1.2, 2, 1, 3}};
    Throw(centre, direction, shapes[group - 1]);
}

void Fixed(Self centre, int32_t direction, int first, int second, int third) {
    for (int k = 0; k < first; ++k) Pass(centre, direction, 1);
    for (int k = 0; k < second; ++k) Pass(centre, direction, 2);
    for (int k = 0; k < third; ++k) Pass(centre, direction, 3);
}

void Drawn(Self centre, int32_t direction) {
    for (int k = 0; k < 8; ++k) Pass(centre, direction, 1);
    int passes = 0;
    // The limit is drawn anew for each test: after one pass it is at least 2, so a second follows,
    // and after five it cannot exceed 5, so this group gets two to five passes.
    do {
        Pass(centre, direction, 2);
        ++passes;
    } while (2 + Random(3) > passes);
    for (int k = 0; k < 4; ++k) Pass(centre, direction, 3);
}

}  // namespace burst
}  // namespace vgame
