// Alarm counters, value lists, colours and case mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "vrtkit/FakeGame.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::PoolLevels;

namespace {

// Exercises alarm counters, shared sprite handles, value lists, instance lists, colours and case
// mapping directly, without running a frame. The two fixtures each own a FakeGame, and helpers
// build state the way script values would hold it: alarms are set through the instance's alarm
// variable, and list elements are handed over by handle. Many checks concern reference counts, so
// it matters who releases a handle: ScopedHandle gives back its own reference, and Push gives back
// the one made at creation. The colour and case tests compare conversions with values worked out
// by hand or parsed from a documented table.
class Alarms : public ::testing::Test {
protected:
    // Object 2 has object 1 as its parent, and the handler sits under number 3, the alarm index
    // the tests below use. Setting any other alarm would leave `fired` empty.
    Alarms() {
        game.DefineObject(1);
        game.DefineObject(2, 1);
        // The child has no alarm handler of its own: the parent's runs.
        game.Events().Set(1, 2, 3, [this](InstanceVariableTable* self, InstanceVariableTable*) {
            // Storing the id rather than just counting lets a test check that the firing instance
            // itself was passed as self.
            fired.push_back(self->GetId());
        });
    }
    // Writes through the script-visible alarm variable instead of AlarmArray, so the tests also
    // show that both reach the same countdown. The element reference is released on return, while
    // the array keeps the alarm.
    void SetAlarm(InstanceVariableTable* t, uint32_t number, int32_t steps) {
        ScopedHandle ref(GetInstanceVariable(t, kVarAlarm)->value->ArrayElement(number));
        ref->AssignInt(steps);
    }
    FakeGame game;
    std::vector<int> fired;
};

TEST_F(Alarms, AnAlarmFiresOnceWhenItsCountdownReachesZero) {
    InstanceVariableTable* inst = game.Create(2);
    SetAlarm(inst, 3, 2);
    AlarmArray* alarms = inst->GetAlarms();
    // The length is the highest index in use plus one, 3 + 1, although only one alarm exists. The
    // gaps below it hold no alarm, so Find gives null there.
    EXPECT_EQ(alarms->Length(), 4u);
    EXPECT_EQ(alarms->Find(2), nullptr);
    // From 2 the first tick leaves 1 and the second reaches 0 and fires. The third finds 0 and
    // must neither fire again nor count on below zero.
    alarms->TickAll();
    EXPECT_TRUE(fired.empty());
    alarms->TickAll();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], inst->GetId());
    alarms->TickAll();
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(alarms->Find(3)->Get(), 0);

    // A spent alarm can be armed again, and a countdown of 1 fires on the very next tick. A
    // negative value means stopped: three ticks leave -1 as it is.
    SetAlarm(inst, 3, 1);
    alarms->TickAll();
    EXPECT_EQ(fired.size(), 2u);
    SetAlarm(inst, 3, -1);
    for (int k = 0; k < 3; ++k) alarms->TickAll();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(alarms->Find(3)->Get(), -1);
}

TEST_F(Alarms, AnAlarmOfAGoneInstanceFiresNothing) {
    AlarmArray orphan;
    orphan.SetOwner(999999);
    // With 1 step left the single tick runs the countdown out, so it really gets to the point of
    // needing the owner, whose id belongs to no instance.
    orphan.GetOrCreate(3)->Set(1);
    orphan.TickAll();
    EXPECT_TRUE(game.AlarmCalls().empty());
}

TEST_F(Alarms, AlarmOwnerFollowsTheInstanceId) {
    InstanceVariableTable* inst = game.Create(1);
    EXPECT_EQ(inst->GetAlarms()->GetOwner(), inst->GetId());
    // The alarm array keeps its owner as an id, so a change of instance id has to be passed on to
    // it; otherwise a later alarm would look for the old id.
    inst->SetInstanceId(5);
    EXPECT_EQ(inst->GetAlarms()->GetOwner(), 5);
}

TEST(SpriteHandles, SharedDynamicHandleIsDeletedByItsLastValue) {
    FakeGame game;
    // Ownership passes to the values: each AssignSprite adds to the count, so the test must not
    // delete the handle itself. Clearing `a` brings the count from 2 to 1, and `b` frees the
    // handle when it goes out of scope.
    SpriteHandle* h = new SpriteHandle(1520);
    ScopedHandle a(NewEmptyValue(kUndefined));
    ScopedHandle b(NewEmptyValue(kUndefined));
    a->AssignSprite(h);
    b->AssignSprite(h);
    static_cast<ScriptValue&>(*a).Clear();
    EXPECT_EQ(h->count, 1);
    EXPECT_EQ(b->ToInt(), 1520);
    // Both values point at the one handle, so resetting its index is seen through `b` without
    // touching `b`.
    h->ClearIndex();
    EXPECT_EQ(b->ToInt(), 0);
}

// ------------------------------------------------------------------ lists

class Lists : public ::testing::Test {
protected:
    // The value owns the list. The raw `list` pointer is only a shortcut and stays usable just as
    // long as `value` holds that list.
    Lists() : value(NewEmptyValue(kUndefined)) {
        value->AssignList(ValueList::Create());
        list = value->GetList();
    }
    // PushBack takes a reference of its own, so the one from creation is released here and the
    // list becomes the only holder. Pass only a freshly made handle, not one a ScopedHandle will
    // release again.
    void Push(ValueHandle h) {
        ValueList::PushBack(list, h);
        ReleaseHandle(h);
    }
    std::vector<int> Ints() {
        std::vector<int> out;
        // The list is a ring through `head`, which carries no element, so the walk ends on coming
        // back to it. Elements that are not numbers appear as their ToInt result, 0 for the string
        // "s".
        for (ValueListNode* n = list->head.next; n != &list->head; n = n->next) out.push_back(n->handle.value->ToInt());
        return out;
    }
    // Declared before `value` so that it is constructed first and destroyed last; the value is
    // released while the game still exists.
    FakeGame game;
    ScopedHandle value;
    ValueList* list;
};

TEST_F(Lists, GetSharesTheElementOrGivesAValueOfItsOwn) {
    ScopedHandle s(NewStringValue(U"s"));
    ValueList::PushBack(list, s.get());
    ScopedHandle zero(NewIntValue(0));
    // Get hands back a reference the caller must release, whether the element was found or not.
    // Equal pointers prove that the element is shared, not copied.
    ScopedHandle got(ValueList::Get(list, *zero));
    EXPECT_EQ(got.get().value, s.get().value);
    // With one element at 0, position 1 is just past the end and -1 just before the start. The
    // count of 1 shows that the undefined value belongs to the caller alone.
    for (int p : {1, -1}) {
        ScopedHandle pos(NewIntValue(p));
        ScopedHandle none(ValueList::Get(list, *pos));
        EXPECT_EQ(none->GetType(), kUndefined);
        EXPECT_EQ(*none.get().count, 1);
    }
    EXPECT_EQ(ValueList::Size(list), 1);
    s->AssignInt(5);  // the pushed handle is shared
    EXPECT_EQ(list->head.next->handle.value->ToInt(), 5);
}

TEST_F(Lists, DeleteRemovesOnlyExistingPositions) {
    Push(NewIntValue(1));
    Push(NewIntValue(2));
    // Position 2 is one past the last of two elements. After position 0 is deleted, the second
    // element moves up to take its place.
    ValueList::Delete(list, 2);
    ValueList::Delete(list, -1);
    EXPECT_EQ(Ints(), (std::vector<int>{1, 2}));
    ValueList::Delete(list, 0);
    EXPECT_EQ(Ints(), (std::vector<int>{2}));
}

TEST_F(Lists, SortIsStableAndLeavesUnorderedValuesBehind) {
    for (int v : {3, 1, 2}) Push(NewIntValue(v));
    ValueList::Sort(list, true);
    EXPECT_EQ(Ints(), (std::vector<int>{1, 2, 3}));
    ValueList::Sort(list, false);
    EXPECT_EQ(Ints(), (std::vector<int>{3, 2, 1}));

    ValueList::Init(list);
    EXPECT_EQ(ValueList::Size(list), 0);
    // The string starts between the two integers, so the sort has to bring 1 and 2 together across
    // it. It reads as 0 in Ints(), hence the separate check that the last element is still a
    // string.
    Push(NewIntValue(2));
    Push(NewStringValue(U"s"));
    Push(NewIntValue(1));
    ValueList::Sort(list, true);
    std::vector<int> types;
    for (ValueListNode* n = list->head.next; n != &list->head; n = n->next) types.push_back(n->handle.value->GetType());
    EXPECT_EQ(Ints(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(types.back(), kString);

    ValueList::Init(list);
    // As 17 and 37 share no factor, k * 17 % 37 gives each of 0 to 36 exactly once, in the
    // scattered order 0, 17, 34, 14 and so on. After sorting, the element at k must therefore
    // equal k.
    for (int k = 0; k < 37; ++k) Push(NewIntValue((k * 17) % 37));
    ValueList::Sort(list, true);
    const std::vector<int> sorted = Ints();
    for (int k = 0; k < 37; ++k) EXPECT_EQ(sorted[static_cast<size_t>(k)], k);
}

// 0.0 and -0.0 are equal numbers that can still be told apart: a stable sort
// keeps them in the order they stand in, in lists of reals only and in lists
// with other values among them alike.
TEST_F(Lists, SortKeepsEqualRealsInTheirOrder) {
    // Comparing doubles alone cannot tell 0.0 from -0.0, so the sign bit is recorded beside each
    // value.
    auto reals = [this] {
        std::vector<std::pair<double, bool>> out;  // value, sign bit
        for (ValueListNode* n = list->head.next; n != &list->head; n = n->next) {
            const double v = n->handle.value->ToReal();
            out.emplace_back(v, std::signbit(v));
        }
        return out;
    };
    using R = std::vector<std::pair<double, bool>>;
    for (double v : {2.5, 0.0, -1.0, -0.0, 2.5}) Push(NewRealValue(v));
    ValueList::Sort(list, true);
    EXPECT_EQ(reals(), (R{{-1.0, true}, {0.0, false}, {0.0, true}, {2.5, false}, {2.5, false}}));
    // This starts from the ascending result, where 0.0 stands before -0.0. Simply reversing that
    // list would put -0.0 first; a stable descending sort keeps 0.0 ahead.
    ValueList::Sort(list, false);
    EXPECT_EQ(reals(), (R{{2.5, false}, {2.5, false}, {0.0, false}, {0.0, true}, {-1.0, true}}));

    ValueList::Init(list);
    // Now -0.0 is pushed ahead of 0.0, and the integer makes the list a mixed one. The negative
    // zero must come out first this time.
    Push(NewRealValue(-0.0));
    Push(NewRealValue(2.5));
    Push(NewIntValue(1));
    Push(NewRealValue(0.0));
    ValueList::Sort(list, true);
    EXPECT_EQ(reals(), (R{{0.0, true}, {0.0, false}, {1.0, false}, {2.5, false}}));
}

TEST_F(Lists, ClearingAListLeavesSharedElementsAlive) {
    ScopedHandle shared(NewStringValue(U"kept"));
    ValueList::PushBack(list, shared.get());
    // Clearing the owning value gives up the list's reference to each element, which takes the
    // string's count from 2 to 1. `list` must not be used after this.
    static_cast<ScriptValue&>(*value).Clear();
    EXPECT_EQ(*shared.get().count, 1);
    EXPECT_EQ(StringOf(*shared), U"kept");
}

TEST(InstanceLists, CopyKeepsOrderAndIgnoresLaterChanges) {
    FakeGame game;
    game.DefineObject(1);
    InstanceVariableTable* a = game.Create(1);
    InstanceVariableTable* b = game.Create(1);
    InstanceList copy;
    CopyInstanceList(copy, game.GetObjectVariableTable(1)->Instances());
    // Created after the copy, so the object's own list grows to three while the copy must stay at
    // two.
    game.Create(1);
    ASSERT_EQ(copy.Size(), 2);
    // The per-object list runs in creation order, `a` before `b`, the opposite of the list of all
    // instances checked below.
    EXPECT_EQ(copy.Begin()->table, a);
    EXPECT_EQ(copy.Begin()->next->table, b);
    EXPECT_EQ(AllInstancesList().First()->GetId(), 120003);  // newest first
}

// ---------------------------------------------------------------- colours

TEST(Colours, PackingAndUnpacking) {
    struct Row {
        ColorValue c;
        uint32_t packed;
    };
    // Red is the low byte, then green, then blue. Channels are multiplied by 255, truncated and
    // cut to eight bits, not clamped: 0.5 gives 127.5 and so 127, 1.5 gives 382 and wraps to 126,
    // and -0.5 gives -127 and wraps to 129.
    const std::vector<Row> rows = {
        {{1, 0, 0}, 255u},       {{0, 0, 1}, 16711680u},      {{1, 1, 1}, 16777215u},
        {{0.5, 0, 0}, 127u},     {{1.5, 0, 0}, 126u},         {{-0.5, 0, 0}, 129u},
        {{0, 0.5, 0}, 127u * 256u}, {{0, 0, 0}, 0u},
    };
    for (const Row& r : rows) EXPECT_EQ(r.c.Pack(), r.packed) << r.c.red << " " << r.c.green << " " << r.c.blue;
    EXPECT_TRUE(ColorValue::FromPacked(65280).Equals(ColorValue(0, 1, 0)));
    EXPECT_TRUE(ColorValue::FromBytes(255, 0, 255).Equals(ColorValue(1, 0, 1)));
}

TEST(Colours, HsvConversion) {
    auto near = [](const ColorValue& a, const ColorValue& b) {
        return std::abs(a.red - b.red) < 1e-12 && std::abs(a.green - b.green) < 1e-12 && std::abs(a.blue - b.blue) < 1e-12;
    };
    const double g = 30 / 255.0;
    // With saturation 0 the hue has no effect and all three channels equal value / 255.
    EXPECT_TRUE(near(MakeColorHsv(0, 0, 30), ColorValue(g, g, g)));
    EXPECT_TRUE(near(MakeColorHsv(0, 255, 255), ColorValue(1, 0, 0)));
    // MakeColorHsv takes all three inputs on a 0 to 255 scale, so hue 85 is a third of the circle,
    // which is green. HsvToColor takes degrees and fractions instead, and 360 comes round to red.
    EXPECT_TRUE(near(MakeColorHsv(85, 255, 255), ColorValue(0, 1, 0)));
    EXPECT_TRUE(near(HsvToColor(360, 1, 1), ColorValue(1, 0, 0)));
    EXPECT_TRUE(near(HsvToColor(240, 1, 1), ColorValue(0, 0, 1)));
    EXPECT_TRUE(near(HsvToColor(300, 1, 0.5), ColorValue(0.5, 0, 0.5)));
    // Value 1 and saturation 0.5 put the lowest channel at 0.5. Hue 30 is halfway from red to
    // yellow, so green lies halfway between 0.5 and 1.
    EXPECT_TRUE(near(HsvToColor(30, 0.5, 1), ColorValue(1, 0.75, 0.5)));
}

TEST(Colours, ArithmeticAndValues) {
    FakeGame game;
    const ColorValue grey(0.5, 0.5, 0.5);
    // An integer operand counts in 255ths, so 51 adds 0.2, while a real is added as it is. A
    // string gives black rather than leaving the grey unchanged.
    ScopedHandle i(NewIntValue(51));
    const ColorValue sum = ColorAddValue(grey, *i);
    EXPECT_NEAR(sum.red, 0.7, 1e-12);
    EXPECT_NEAR(sum.blue, 0.7, 1e-12);
    ScopedHandle r(NewRealValue(0.25));
    EXPECT_TRUE(ColorAddValue(grey, *r).Equals(ColorValue(0.75, 0.75, 0.75)));
    ScopedHandle s(NewStringValue(U"x"));
    EXPECT_TRUE(ColorAddValue(grey, *s).Equals(ColorValue(0, 0, 0)));
    const ColorValue a(0.2, 0.4, 0.6), b(1, 1, 1);
    EXPECT_TRUE(a.Lerp(b, 0).Equals(a));
    EXPECT_TRUE(a.Lerp(b, 1).Equals(b));
    ColorValue c = a;
    // Each call changes `c` in place and returns it. Blue goes 0.6, 1.2, 1.3, 1.2, which also
    // shows that results above 1 are not clamped.
    c.Scale(2).AddScalar(0.1).Subtract(ColorValue(0.1, 0.1, 0.1));
    EXPECT_NEAR(c.blue, 1.2, 1e-12);
    EXPECT_TRUE(IsNotANumber(std::nan("")));
    EXPECT_FALSE(IsNotANumber(1.0));
}

// ------------------------------------------------------------ case mapping

// The pairs exactly as the table is documented: upper range -> lower range,
// "/2" marking runs that pair every second code unit.
const char* kDocumentedPairs =
    "0041-005A>0061 00C0-00D6>00E0 00D8-00DE>00F8 0178>00FF 0100-012E>0101/2 0049>0131 0132-0136>0133/2 "
    "0139-0147>013A/2 014A-0176>014B/2 0179-017D>017A/2 0182-0184>0183/2 0187>0188 018B>018C 0191>0192 "
    "0198>0199 01A0-01A4>01A1/2 01A7>01A8 01AC>01AD 01AF>01B0 01B3-01B5>01B4/2 01B8>01B9 01BC>01BD "
    "01C4>01C6 01C7>01C9 01CA>01CC 01CD-01DB>01CE/2 01DE-01EE>01DF/2 01F1>01F3 01F4>01F5 01FA-0216>01FB/2 "
    "0181>0253 0186>0254 018A>0257 018E-018F>0258 0190>025B 0193>0260 0194>0263 0197>0268 0196>0269 "
    "019C>026F 019D>0272 019F>0275 01A9>0283 01AE>0288 01B1-01B2>028A 01B7>0292 0386>03AC 0388-038A>03AD "
    "0391-03A1>03B1 03A3-03AB>03C3 038C>03CC 038E-038F>03CD 03E2-03EE>03E3/2 0410-042F>0430 0401-040C>0451 "
    "040E-040F>045E 0460-0480>0461/2 0490-04BE>0491/2 04C1-04C3>04C2/2 04C7>04C8 04CB>04CC 04D0-04EA>04D1/2 "
    "04EE-04F4>04EF/2 04F8>04F9 0531-0556>0561 10A0-10C5>10D0 1E00-1E94>1E01/2 1EA0-1EF8>1EA1/2 "
    "1F08-1F0F>1F00 1F18-1F1D>1F10 1F28-1F2F>1F20 1F38-1F3F>1F30 1F48-1F4D>1F40 1F59-1F5F>1F51/2 "
    "1F68-1F6F>1F60 1F88-1F8F>1F80 1F98-1F9F>1F90 1FA8-1FAF>1FA0 1FB8-1FB9>1FB0 1FD8-1FD9>1FD0 "
    "1FE8-1FE9>1FE0 24B6-24CF>24D0 FF21-FF3A>FF41";

TEST(CaseMapping, TablesHoldTheDocumentedPairsInOrder) {
    std::vector<uint16_t> upper, lower;
    std::istringstream in(kDocumentedPairs);
    std::string item;
    while (in >> item) {
        unsigned first = 0, last = 0, low = 0, step = 1;
        const size_t gt = item.find('>');
        const std::string range = item.substr(0, gt);
        std::string target = item.substr(gt + 1);
        if (target.find("/2") != std::string::npos) {
            step = 2;
            target = target.substr(0, target.find('/'));
        }
        first = static_cast<unsigned>(std::stoul(range.substr(0, 4), nullptr, 16));
        // A range is either four hex digits or two such groups joined by a dash, so the second
        // number starts at offset 5. A lone code is a run of one.
        last = range.size() > 4 ? static_cast<unsigned>(std::stoul(range.substr(5, 4), nullptr, 16)) : first;
        low = static_cast<unsigned>(std::stoul(target, nullptr, 16));
        // Both sides advance by the same step: "0100-012E>0101/2" gives 0100>0101, 0102>0103 and
        // so on up to 012E>012F.
        for (unsigned u = first, l = low; u <= last; u += step, l += step) {
            upper.push_back(static_cast<uint16_t>(u));
            lower.push_back(static_cast<uint16_t>(l));
        }
    }
    // Both tables close with a zero entry, which is why the size is the pair count plus one.
    upper.push_back(0);
    lower.push_back(0);
    ASSERT_EQ(upper.size(), static_cast<size_t>(kCasePairCount) + 1);
    EXPECT_EQ(std::vector<uint16_t>(CaseTableUpper, CaseTableUpper + kCaseTableSize), upper);
    EXPECT_EQ(std::vector<uint16_t>(CaseTableLower, CaseTableLower + kCaseTableSize), lower);
}

TEST(CaseMapping, FirstPairWinsAndOthersPassThrough) {
    // 0049 stands in the table twice, first paired with 0069 and later with 0131. Lowering takes
    // the first pair, yet 0131 still finds its way back to 0049.
    EXPECT_EQ(CharToLower(0x0049), 0x0069);
    EXPECT_EQ(CharToUpper(0x0131), 0x0049);
    EXPECT_EQ(CharToUpper(0x0069), 0x0049);
    EXPECT_EQ(CharToLower(0x10A0), 0x10D0);
    EXPECT_EQ(CharToLower(0x018E), 0x0258);
    EXPECT_EQ(CharToLower(0xFF21), 65345);
    for (uint16_t same : {uint16_t{'7'}, uint16_t{'a'}, uint16_t{0x4E2D}}) EXPECT_EQ(CharToLower(same), same);
    // 00DF is no pair's lower code, so it has no upper form here and comes back unchanged.
    EXPECT_EQ(CharToUpper(0x00DF), 0x00DF);

    // An array rather than a pointer, because the conversion writes in place. U+0130 falls between
    // the table's runs and must survive both directions.
    char16_t text[] = u"\u0130Ab\u0416z";
    StringToLower16(text);
    EXPECT_EQ(std::u16string(text), u"\u0130ab\u0436z");
    StringToUpper16(text);
    EXPECT_EQ(std::u16string(text), u"\u0130AB\u0416Z");
    // The text is in upper case by now, so u'B' is found at index 2.
    EXPECT_EQ(FindChar16(text, u'B'), 2);
    EXPECT_EQ(FindChar16(text, u'q'), -1);
    // ScriptString holds whole code points, so one above 16 bits must pass through uncut by the
    // 16-bit tables.
    ScriptString s = U"Hello \U0001F600 \u00C9";
    ScriptStringToLower(s);
    EXPECT_EQ(s, U"hello \U0001F600 \u00E9");
}

}  // namespace
