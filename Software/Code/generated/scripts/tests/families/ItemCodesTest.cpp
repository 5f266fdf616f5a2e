// The item code a carrier's sprite stands for: the table's codes, the
// extended code of sprite 162, nothing carried, and the random kind of the
// figures that carry one (the ammunition it sets, clamped in room 14).
#include "../block1/ScriptBlock.h"

namespace families {
namespace {

using block1::ScriptBlock;
using namespace vgame;

class ItemCodes : public ScriptBlock {
protected:
    std::string Code(Self carrier, const std::string& sprite) {
        return Result(scripts::GetItemCodeForSprite, carrier, {sprite});
    }
};

TEST_F(ItemCodes, TableCodesAndNothingCarried) {
    Self carrier = world.Create("c", 20, 0, 0);
    struct Case { const char *sprite, *code; };
    const Case cases[] = {
        {"sprite 178", "int 9"},    {"sprite 1423", "int 25"}, {"sprite 40", "int 0"},
        {"sprite 1123", "int 0"},   {"sprite 647", "int 1"},   {"sprite 616", "int 6"},
        {"sprite 1297", "int 24"},  {"sprite 810", "int 9"},   {"sprite 1", "int -123"},
        {"sprite 133", "int -123"}, {"sprite 145", "int -123"}, {"sprite 2", "int -123"},
    };
    ScriptedRandom none({});
    for (const Case& c : cases) EXPECT_EQ(Code(carrier, c.sprite), c.code) << c.sprite;
    EXPECT_EQ(none.Taken(), 0);
}

TEST_F(ItemCodes, Sprite162AddsTheSubCode) {
    Self carrier = world.Create("c", 20, 0, 0);
    EXPECT_EQ(Code(carrier, "sprite 162"), "int 27");  // never set: counts as 0
    ASSERT_TRUE(world.SetVariable("c", 178, "2"));
    EXPECT_EQ(Code(carrier, "sprite 162"), "int 29");
    ASSERT_TRUE(world.SetVariable("c", 178, "1.5"));
    EXPECT_EQ(Code(carrier, "sprite 162"), "real 28.5");
}

TEST_F(ItemCodes, RandomKindSetsAmmunitionAndIsClampedInRoom14) {
    // kind = round(random(6)); ammunition 24, 6, 2 for kinds 0, 1, 6 only;
    // room 14 clamps the result to 2.0-5.0 after the ammunition is set.
    struct Case { int room; double draw; const char *code, *ammunition; };
    const Case cases[] = {
        {12, 0.0, "int 0", "int 24"},   {12, 0.1, "int 1", "int 6"},   {12, 0.5, "int 3", "int 99"},
        {12, 0.99, "int 6", "int 2"},   {14, 0.0, "real 2", "int 24"}, {14, 0.1, "real 2", "int 6"},
        {14, 0.5, "real 3", "int 99"},  {14, 0.99, "real 5", "int 2"},
    };
    for (const char* sprite : {"sprite 283", "sprite 874"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sprite) + " room " + std::to_string(c.room) + " at " + std::to_string(c.draw));
            ASSERT_TRUE(world.EnterRoom(c.room));
            Self carrier = world.Create("r", 20, 0, 0);
            ASSERT_TRUE(world.SetVariable("r", 49, "99"));
            ScriptedRandom draws({c.draw});
            EXPECT_EQ(Code(carrier, sprite), c.code);
            EXPECT_EQ(draws.Taken(), 1);
            EXPECT_EQ(world.ShowVariable("r", 49), c.ammunition);
        }
}

}  // namespace
}  // namespace families
