// The guarded tally write: an index read from the game's state is taken by its
// integer part; one below 0 or no number writes nothing and warns once.
#include "../block1/ScriptBlock.h"

#include "vgame/PlayerSlots.h"

namespace player_actions {
namespace {

using block1::ScriptBlock;
using namespace vgame;

class TallyEntry : public ScriptBlock {};

TEST_F(TallyEntry, WritesAtTheIntegerPartOfAnIndexFromZero) {
    struct Case {
        const char* index;
        double offset;
        bool written;
        uint32_t element;
    } cases[] = {
        {"0", 0, true, 0},    {"3", 0, true, 3},     {"2.0", 0, true, 2},  {"30", -27, true, 3},
        {"3.5", 0, true, 3},  {"30.9", -27, true, 3}, {"-0.5", 0, true, 0},
        {"-1", 0, false, 0},  {"26", -27, false, 0}, {"-1.5", 0, false, 0}, {"\"3\"", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Tmp fresh = Undefined();
        Set(Global(player_global::kThrownItemsUsed), fresh);
        std::atomic<bool> warned{false};
        Tmp index = V(c.index);
        EXPECT_EQ(SetTallyEntry(player_global::kThrownItemsUsed, index, c.offset, warned, "test: bad index\n"),
                  c.written)
            << c.index;
        EXPECT_EQ(warned.load(), !c.written) << c.index;
        if (c.written) {
            Tmp entry = Element(Global(player_global::kThrownItemsUsed), c.element);
            EXPECT_EQ(TestWorld::Show(entry), "int 1") << c.index;
        } else {
            EXPECT_EQ(Global(player_global::kThrownItemsUsed).GetType(), vrt::kUndefined) << c.index;
        }
    }
    // An undefined variable is no number either.
    std::atomic<bool> warned{false};
    Tmp nothing = Undefined();
    EXPECT_FALSE(SetTallyEntry(player_global::kThrownItemsUsed, nothing, 0, warned, "test: bad index\n"));
    EXPECT_TRUE(warned.load());
}

}  // namespace
}  // namespace player_actions
