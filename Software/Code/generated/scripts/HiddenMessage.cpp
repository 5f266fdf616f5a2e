// The hidden message: the letter of each of its sixteen positions, the
// letter pieces of the letter screen (object 799) for every letter found so
// far (global 123), and the two sprites of a piece by its number.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/InstanceTable.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

// The letter of each position and its frame in the letter sprite (a
// repeated letter reuses the frame of its first position).
const char32_t* const kLetters[16] = {U"I", U"W", U"A", U"S", U"B", U"O", U"R", U"N",
                                      U"I", U"N", U"T", U"H", U"E", U"U", U"S", U"A"};
const int32_t kFrames[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 7, 8, 9, 10, 11, 3, 2};

using SpriteRef = ConstantRef (*)();
const SpriteRef kTableA[12] = {&Sprite<1357>, &Sprite<1358>, &Sprite<1359>, &Sprite<1360>,
                               &Sprite<1361>, &Sprite<1362>, &Sprite<1363>, &Sprite<1364>,
                               &Sprite<1365>, &Sprite<1366>, &Sprite<1367>, &Sprite<1368>};
const SpriteRef kTableB[12] = {&Sprite<1343>, &Sprite<1344>, &Sprite<1345>, &Sprite<1346>,
                               &Sprite<1347>, &Sprite<1348>, &Sprite<1349>, &Sprite<1350>,
                               &Sprite<1351>, &Sprite<1352>, &Sprite<1353>, &Sprite<1354>};

void ReturnPiece(ValueHandle& result, ScriptValueInterface& piece, const SpriteRef (&table)[12]) {
    for (int32_t n = 0; n < 12; ++n) {
        if (EqInt(piece, n)) {
            Return(result, table[n]().handle());
            return;
        }
    }
}

constexpr int32_t kCounter = 46;
constexpr int32_t kLetterFrames = 123;

}  // namespace

namespace scripts {

void GetHiddenMessageLetter(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    for (int32_t position = 0; position < 16; ++position) {
        if (EqInt(args[0], position)) {
            Return(result, Text(kLetters[position]));
            return;
        }
    }
}

// One object-798 piece per found letter (a flag of exactly 1), at a random
// x over the room and y 64 + random(128), y drawn first.
void SpawnFoundLetters(Self self, Self /*other*/, const Args& /*args*/) {
    for (uint32_t position = 0; position < 16; ++position) {
        Tmp frame = Element(Var(self, kLetterFrames), position);
        SetInt(frame, kFrames[position]);
    }
    SetInt(Var(self, kCounter), 0);
    for (int pass = 0; pass < 16; ++pass) {
        Tmp flag = Element(Global(123), Var(self, kCounter));
        if (EqInt(flag, 1)) {
            const double y = 64 + Random(128);
            const double x = RandomOf(*vrt::Builtins().room_width.value);
            Tmp piece = CreateAt(x, y, Object<798>());
            Set(Var(self, 42), piece);
            Tmp frameOf = Element(Var(self, kLetterFrames), Var(self, kCounter));
            Tmp image = Field(Var(self, 42), vrt::kVarImageIndex);
            Set(image, frameOf);
        }
        AddInt(Var(self, kCounter), 1);
    }
}

void PickConstantOfTableA(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    ReturnPiece(result, args[0], kTableA);
}

void PickConstantOfTableB(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    ReturnPiece(result, args[0], kTableB);
}

}  // namespace scripts
}  // namespace vgame
