// The sprite follow-up table of the grid-path family: a one-shot animation's
// sprite and the sprite that replaces it when the animation ends, the way
// back, and the variant sprites of some states. A sprite outside the table
// comes back as it was given. Two membership tests ask the same table whether
// a sprite has a follow-up and whether self shows a variant.
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace {

template <int N>
ConstantRef SpriteOf() {
    return Sprite<N>();
}

struct FollowUp {
    ConstantRef (*first)();
    ConstantRef (*next)();
};
const FollowUp kFollowUps[] = {
    {SpriteOf<619>, SpriteOf<114>}, {SpriteOf<620>, SpriteOf<43>},  {SpriteOf<616>, SpriteOf<94>},
    {SpriteOf<617>, SpriteOf<60>},  {SpriteOf<613>, SpriteOf<112>}, {SpriteOf<614>, SpriteOf<111>},
    {SpriteOf<615>, SpriteOf<110>}, {SpriteOf<623>, SpriteOf<138>}, {SpriteOf<622>, SpriteOf<624>},
    {SpriteOf<618>, SpriteOf<626>}, {SpriteOf<621>, SpriteOf<625>}, {SpriteOf<646>, SpriteOf<647>},
    {SpriteOf<716>, SpriteOf<339>}, {SpriteOf<720>, SpriteOf<717>},
};

struct Variant {
    ConstantRef (*tested)();
    bool alsoSelf;  // tested on self's sprite_index too
    ConstantRef (*variant)();
};
const Variant kVariants[] = {
    {SpriteOf<111>, true, SpriteOf<117>}, {SpriteOf<110>, true, SpriteOf<116>},
    {SpriteOf<112>, true, SpriteOf<118>}, {SpriteOf<60>, true, SpriteOf<115>},
    {SpriteOf<626>, false, SpriteOf<649>}, {SpriteOf<542>, false, SpriteOf<546>},
};

}  // namespace

namespace scripts {

void GetFollowUpSprite(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (const FollowUp& row : kFollowUps) {
        if (Equal(args[0], row.first())) {
            Return(result, row.next().handle());
            return;
        }
    }
    Return(result, args.Handle(0));
}

void GetPrecedingSprite(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (const FollowUp& row : kFollowUps) {
        if (Equal(args[0], row.next())) {
            Return(result, row.first().handle());
            return;
        }
    }
    Return(result, args.Handle(0));
}

void SelectSpriteVariant(ValueHandle& result, Self self, Self /*other*/, const Args& args) {
    for (const Variant& row : kVariants) {
        const bool matches =
            Equal(args[0], row.tested()) || (row.alsoSelf && Equal(Var(self, vrt::kVarSpriteIndex), row.tested()));
        if (matches) {
            Return(result, row.variant().handle());
            return;
        }
    }
    Return(result, args.Handle(0));
}

void HasFollowUpSprite(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (const FollowUp& row : kFollowUps) {
        if (Equal(args[0], row.first())) {
            Return(result, Int(1));
            return;
        }
    }
    Return(result, Int(0));
}

// The variants of rows 3, 4, 2 and 1, in that order; those of rows 5 and 6
// are not members.
void HasVariantSprite(ValueHandle& result, Self self, Self /*other*/, const Args& /*args*/) {
    for (const int row : {2, 3, 1, 0}) {
        if (Equal(Var(self, vrt::kVarSpriteIndex), kVariants[row].variant())) {
            Return(result, Int(1));
            return;
        }
    }
    Return(result, Int(0));
}

}  // namespace scripts
}  // namespace vgame
