// The generated event tables through the runtime's lookup: direct tables,
// dispatchers with inherited entries, empty handlers, stubs; and the
// generator's refusals of inconsistent data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameHost.h"
#include "vgame/EventTables.h"
#include "vrt/Events.h"
#include "kxtest/Commands.h"

namespace {

using namespace vgame;

// Names the handler the lookup gives, so that the case tables can compare text. An empty handler
// value has no description (DescribeHandler returns null for it, as a test below checks), so it
// comes out as "none". A handler with an empty body still has a description and comes out under
// its own name.
std::string Found(int object, int kind, int number) {
    const HandlerInfo* info = DescribeHandler(vrt::FindEventHandler(object, kind, number));
    return info != nullptr ? info->name : "none";
}

// Tests that only look entries up and run no handler. `host` is built from `game` and so must stay
// declared after it: members are constructed in the order of declaration and destroyed in reverse.
class Tables : public ::testing::Test {
protected:
    vrtkit::FakeGame game;
    vgametest::GameHost host{game};
};

TEST_F(Tables, LookupFollowsTheRowsOfObjectsUpTo62) {
    // One lookup and the handler it must give. The number in the expected name is the owner's, so
    // a row whose object differs from it states an entry taken from elsewhere: {31, 4, 747}
    // expects "Object21_Collision747" because 21 is the parent of 31.
    struct Case {
        int object, kind, number;
        const char* expected;
    };
    // The names show what the kinds stand for: 0 create, 2 alarm, 3 step, 4 collision, 5 keyboard,
    // 6 mouse, 7 room and animation events, 8 draw, 9 key press, 10 key release. The "none" rows
    // matter as much as the others, since they pin down that a lookup does not slide to a
    // neighbouring number, kind or ancestor.
    const Case cases[] = {
        {43, 3, 0, "Object43_Step"},  // an empty handler from the step table
        {38, 3, 0, "none"},           // no step although the dispatcher answers (3, 2)
        {38, 3, 2, "Object38_EndStep"},
        {20, 3, 1, "none"},
        {3, 8, 0, "Object3_Draw"},
        {10, 8, 5, "Object3_Draw"},  // any number of the draw kind
        {0, 0, 9, "Object0_Create"},  // any number of the create kind
        {31, 4, 747, "Object21_Collision747"},
        {31, 4, 6, "Object31_Collision6"},
        {41, 7, 7, "Object6_AnimationEnd"},
        {41, 7, 4, "Object41_RoomStart"},
        {28, 7, 7, "Object28_AnimationEnd"},
        {28, 7, 4, "Object6_RoomStart"},
        {1, 9, 69, "Object175_KeyPress69"},
        {1, 9, 82, "Object1_KeyPress82"},
        {69, 2, 2, "Object1_Alarm2"},
        {98, 6, 53, "Object1_Mouse53"},
        {311, 9, 49, "Object1_KeyPress49"},
        {44, 2, 0, "Object44_Alarm0"},
        {44, 2, 2, "none"},
        {0, 2, 0, "Object44_Alarm0"},
        {43, 2, 0, "Object44_Alarm0"},
        {53, 2, 0, "Object44_Alarm0"},
        {0, 9, 67, "Object0_KeyPress67"},
        {0, 9, 1, "none"},  // no object here answers any key
        {28, 0, 0, "Object28_Create"},
        {44, 0, 0, "none"},
        {55, 8, 0, "Object39_Draw"},
        {38, 8, 0, "Object39_Draw"},  // its parent 59's shared draw
        {50, 8, 0, "Object3_Draw"},  // the shadowed default draw of 3, 4, 9-11 too
        {8, 7, 0, "Object8_Outside"},
        {0, 1, 0, "none"},
        // objects 63-181
        {69, 9, 82, "Object69_KeyPress82"},  // its empty handler hides object 1's
        {98, 9, 82, "Object98_KeyPress82"},
        {67, 5, 87, "Object67_Keyboard87"},
        {96, 9, 13, "Object96_KeyPress13"},
        {160, 2, 0, "Object160_Alarm0"},  // never object 44's
        {67, 2, 0, "Object44_Alarm0"},
        {112, 2, 0, "Object44_Alarm0"},
        {169, 2, 0, "Object44_Alarm0"},
        {163, 2, 0, "Object163_Alarm0"},
        {173, 4, 649, "Object21_Collision649"},
        {173, 4, 747, "Object21_Collision747"},
        {173, 4, 193, "Object173_Collision193"},
        {176, 9, 69, "none"},
        {68, 2, 0, "none"},
        {68, 6, 53, "Object68_Mouse53"},
        {171, 3, 1, "none"},
        {176, 10, 13, "none"},
        {160, 1, 0, "none"},
        {166, 0, 0, "Object6_Create"},
        {166, 3, 0, "Object6_Step"},
        {166, 8, 0, "Object6_Draw"},
        {166, 7, 7, "Object6_AnimationEnd"},
        {166, 4, 8, "Object6_Collision8"},
        {98, 9, 69, "Object175_KeyPress69"},
        {164, 7, 4, "Object164_RoomStart"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists all wrong rows; the streamed
    // triple tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.object, c.kind, c.number), c.expected) << c.object << " " << c.kind << " " << c.number;
}

// The step table of a range holds exactly the listed objects' rows, each its
// own handler (a parent's step is never taken over), object 166's excepted;
// an object listed as empty finds a handler that is an empty one.
TEST_F(Tables, StepRowsOfEachRangeAreExactlyTheListedOnes) {
    // Both ends of a range are part of it. `empty` has to be a subset of `withStep`, because an
    // object outside `withStep` must have no handler at all and leaves the loop before its
    // template is looked at.
    struct Range {
        int first, last;
        std::set<int> withStep;
        std::set<int> empty;
    };
    // An object added to or dropped from the step table must be changed here too, since the test
    // fails in both directions: for a listed object without a step and for an unlisted one that
    // has one. Objects in no range, such as 452 to 456, are not checked by this test.
    const Range ranges[] = {
        {68, 183,
         {68,  69,  81,  92,  93,  94,  95,  96,  97,  98,  100, 107, 108, 112, 113, 133,
          136, 137, 138, 139, 140, 141, 142, 143, 144, 152, 153, 156, 159, 160, 162, 163,
          164, 165, 166, 167, 168, 169, 170, 171, 173, 176, 177, 178, 179, 180, 181, 183},
         {}},
        {184, 239,
         {184, 185, 186, 187, 188, 189, 190, 193, 194, 195, 198, 199, 200, 201, 202, 203, 204, 205,
          206, 207, 208, 209, 210, 211, 215, 216, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233,
          234, 235, 236, 237, 238, 239},
         {224, 226, 227, 228, 229, 230}},
        {240, 451,
         {240, 241, 242, 257, 260, 271, 277, 278, 280, 283, 292, 298, 299, 300, 301, 302, 303, 304, 310,
          311, 312, 320, 321, 323, 324, 325, 326, 327, 328, 329, 341, 345, 346, 347, 348, 349, 350, 354,
          360, 361, 364, 365, 366, 378, 379, 380, 389, 390, 391, 392, 393, 396, 399, 400, 401, 405, 406,
          411, 413, 414, 417, 418, 419, 420, 421, 422, 423, 424, 425, 427, 428, 430, 448, 450, 451},
         {}},
        // 525 and 526 are children of 6 with steps of their own; 498's empty step is
        // the empty handlers' list's, which the step table leaves out
        {457, 580,
         {457, 458, 464, 465, 466, 467, 469, 481, 484, 486, 487, 489, 490, 493, 494, 495, 496, 497, 498, 499,
          501, 525, 526, 530, 543, 545, 548, 549, 550, 561, 562, 564, 568, 569, 570, 571, 572, 573, 580},
         {498}},
        {773, 875,
         {773, 774, 775, 776, 777, 778, 779, 780, 781, 782, 783, 784, 785, 786, 788, 789, 790, 791, 796, 797, 798,
          799, 800, 801, 803, 804, 805, 806, 807, 808, 809, 810, 811, 812, 814, 815, 816, 817, 818, 819, 820,
          821, 822, 823, 825, 826, 827, 834, 835, 839, 841, 847, 848, 849, 859, 860, 861, 863, 864, 870, 873, 874},
         {779}},
        {581, 772,  // 656 and 671 have steps of their own, not their parents'
         {
          581, 589, 590, 591, 592, 593, 594, 595, 602, 609, 610, 611, 622, 623, 630, 632, 633, 639, 641, 647, 649,
          650, 652, 653, 654, 655, 656, 658, 660, 671, 675, 677, 678, 679, 680, 687, 694, 698, 704, 705, 706, 707,
          708, 712, 715, 716, 728, 729, 730, 731, 732, 734, 737, 739, 741, 746, 747, 748, 749, 750, 751, 752, 753,
          754, 755, 757, 758, 759, 761, 762, 763, 765, 766, 769, 770, 771, 772},
         {734}},
    };
    for (const Range& r : ranges) {
        for (int object = r.first; object <= r.last; ++object) {
            // Number 0 is the normal step. Other step numbers, such as the end step (3, 2) of
            // object 38, are separate entries and do not count here.
            const HandlerInfo* step = DescribeHandler(vrt::FindEventHandler(object, 3, 0));
            // An unlisted object must give a null description, which also rules out a step taken
            // from a parent. The `continue` is needed because the checks below read through
            // `step`.
            if (r.withStep.count(object) == 0) {
                EXPECT_EQ(step, nullptr) << object << " has a step it should not";
                continue;
            }
            // This is an ASSERT because the next lines dereference the pointer; the first listed
            // object without a step therefore ends the whole test.
            ASSERT_NE(step, nullptr) << object << " lacks its step";
            // Object 166 answers with object 6's handlers, so its step is described with owner 6
            // instead of 166.
            EXPECT_EQ(step->owner, object == 166 ? 6 : object) << object;
            // Comparing two truth values checks both directions at once: a listed empty handler
            // that has gained a body fails, and so does an ordinary step that has become empty.
            EXPECT_EQ(step->tmpl == Template::Empty, r.empty.count(object) == 1) << object;
        }
    }
}

// One shadowed default draw handler serves exactly the 308 objects of its
// list, whatever range they lie in; no other object reaches it.
TEST_F(Tables, TheShadowedDefaultDrawServesExactlyItsList) {
    // Each pair is a first and a last object, both included: {9, 11} stands for 9, 10 and 11, and
    // {3, 3} for object 3 alone.
    const std::pair<int, int> members[] = {
        {3, 3}, {4, 4}, {9, 11}, {46, 52}, {64, 64}, {65, 65}, {70, 77}, {79, 79}, {80, 80}, {86, 91}, {104, 104},
        {105, 105}, {115, 120}, {122, 127}, {129, 132}, {145, 147}, {151, 151}, {157, 157}, {158, 158}, {191, 191},
        {196, 196}, {197, 197}, {212, 212}, {222, 222}, {244, 244}, {245, 245}, {247, 256}, {258, 258}, {259, 259},
        {261, 267}, {269, 269}, {270, 270}, {272, 272}, {273, 273}, {275, 275}, {276, 276}, {279, 279}, {281, 281},
        {282, 282}, {285, 285}, {286, 286}, {290, 290}, {291, 291}, {294, 294}, {295, 295}, {302, 302}, {305, 309},
        {314, 316}, {318, 318}, {319, 319}, {322, 322}, {330, 340}, {345, 345}, {351, 353}, {356, 359}, {362, 362},
        {363, 363}, {367, 367}, {368, 368}, {376, 376}, {382, 388}, {401, 401}, {416, 416}, {423, 423}, {431, 447},
        {452, 456}, {459, 459}, {472, 480}, {502, 506}, {508, 520}, {522, 524}, {527, 529}, {540, 540}, {554, 560},
        {565, 567}, {574, 579}, {583, 587}, {596, 601}, {604, 607}, {612, 621}, {624, 624}, {626, 629}, {631, 631},
        {637, 637}, {640, 640}, {642, 646}, {653, 653}, {657, 657}, {659, 661}, {665, 665}, {666, 666}, {668, 670},
        {672, 674}, {681, 685}, {689, 692}, {695, 697}, {700, 703}, {709, 711}, {713, 713}, {721, 726}, {729, 729},
        {733, 733}, {736, 736}, {740, 740}, {742, 744}, {794, 794}, {828, 828}, {831, 833}, {850, 850}, {852, 852},
        {854, 854}, {856, 856}, {858, 858},
    };
    // Spreading the pairs into a set makes the membership test below simple. A number covered by
    // two pairs is stored once, so an overlap shows as a size that is too small.
    std::set<int> listed;
    for (const auto& [first, last] : members)
        for (int object = first; object <= last; ++object) listed.insert(object);
    // Guards the list itself: a mistyped bound that changes the number of objects stops the test
    // here, before it can be mistaken for a fault in the tables.
    ASSERT_EQ(listed.size(), 308u);
    // Object 3's draw is the reference for the comparison. It has to be a real handler, hence the
    // ASSERT that follows: an empty value would equal the result of each object without any draw.
    const vrt::EventHandler shared = vrt::FindEventHandler(3, 8, 0);
    ASSERT_NE(DescribeHandler(shared), nullptr);
    EXPECT_EQ(std::string(DescribeHandler(shared)->name), "Object3_Draw");
    // Compares the handler values, not their names, and expects equality exactly for the listed
    // objects. An object with no draw or with another draw gives false on the left and must then
    // be absent from the list.
    for (int object = 0; object < kTableSize; ++object)
        EXPECT_EQ(vrt::FindEventHandler(object, 8, 0) == shared, listed.count(object) == 1) << object;
}

// The draw rows of a range: the listed objects have a handler of their own,
// the empty ones none (the default drawing, no parent's); every other object
// of the range holds the shadowed default draw or a handler another row names.
TEST_F(Tables, DrawRowsOfEachRangeAreTheListedOnes) {
    // `own`, `none` and `empty` should not overlap, because the loop tests `none` first and then
    // the other two together. `empty` has a default so that a range without empty handlers can
    // leave it out.
    struct Range {
        int first, last;
        std::set<int> own;
        std::set<int> none;
        std::set<int> empty = {};
    };
    // Objects named in no set are checked too, by the last branch of the loop. In the first range
    // 157 and 158 are such objects: they hold the shared draw, as the list in the test above says.
    const Range ranges[] = {
        {155, 163, {155, 156, 159, 160, 162, 163}, {161}},
        {164, 346,
         {
          164, 165, 167, 168, 169, 170, 171, 173, 174, 176, 177, 182, 183, 184, 185, 186, 188, 189, 190, 193, 194,
          195, 198, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 213, 214, 215, 216, 220, 221, 223, 231, 232,
          233, 234, 235, 236, 237, 238, 239, 240, 246, 257, 260, 268, 271, 274, 277, 283, 287, 288, 289, 292, 293,
          296, 297, 298, 299, 300, 301, 310, 311, 312, 313, 317, 320, 321, 324, 326, 327, 328, 329, 341, 346},
         {
          172, 175, 178, 179, 180, 181, 187, 192, 199, 200, 201, 217, 218, 219, 224, 225, 226, 227, 228, 229, 230,
          241, 242, 243, 278, 280, 284, 303, 304, 323, 325, 342, 343, 344}},
        {347, 634,
         {
          347, 348, 349, 350, 354, 355, 360, 361, 365, 366, 374, 375, 378, 379, 389, 390, 391, 392, 398, 399, 400,
          402, 404, 405, 406, 407, 409, 411, 413, 414, 420, 427, 428, 429, 451, 460, 461, 462, 463, 464, 465, 468,
          481, 486, 490, 491, 492, 493, 494, 496, 497, 500, 501, 521, 525, 526, 533, 535, 536, 537, 543, 545, 548,
          549, 550, 561, 562, 563, 569, 571, 572, 580, 581, 582, 588, 589, 590, 591, 592, 593, 594, 595, 603, 608,
          609, 610, 611, 632, 633, 634},
         {
          364, 369, 370, 371, 372, 373, 377, 380, 381, 393, 394, 395, 396, 397, 403, 408, 410, 412, 415, 417, 418,
          419, 421, 422, 425, 426, 430, 448, 449, 450, 457, 458, 466, 467, 469, 470, 471, 482, 483, 484, 485, 487,
          488, 489, 495, 507, 530, 531, 532, 534, 538, 539, 541, 542, 546, 547, 551, 552, 553, 564, 568, 570, 573,
          602, 622, 623, 625, 630},
         {498, 499, 544}},
        {635, 874,
         {
          635, 636, 638, 639, 647, 649, 650, 654, 655, 656, 658, 662, 663, 664, 667, 671, 676, 677, 678, 679, 680,
          694, 699, 715, 716, 730, 731, 732, 739, 741, 745, 746, 747, 748, 749, 750, 752, 753, 755, 757, 758, 759,
          763, 764, 765, 766, 767, 768, 769, 770, 771, 772, 773, 774, 775, 776, 777, 778, 785, 788, 789, 790, 791,
          792, 795, 797, 798, 799, 800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 811, 812, 813, 814, 819,
          820, 821, 822, 823, 824, 825, 826, 827, 834, 837, 839, 840, 842, 843, 844, 845, 849, 857, 863, 866, 870,
          871, 872, 873, 874},
         {
          641, 648, 651, 652, 675, 686, 687, 688, 693, 698, 704, 705, 706, 707, 708, 712, 714, 717, 718, 719, 720,
          727, 728, 734, 735, 737, 738, 751, 754, 756, 760, 761, 762, 779, 780, 781, 782, 783, 784, 786, 787, 793,
          796, 815, 816, 817, 818, 829, 830, 835, 836, 838, 841, 846, 847, 848, 851, 853, 855, 859, 860, 861, 862,
          864, 865, 867, 868, 869}},
    };
    const vrt::EventHandler shared = vrt::FindEventHandler(3, 8, 0);
    for (const Range& r : ranges) {
        for (int object = r.first; object <= r.last; ++object) {
            // The handler value is kept beside its description because the last branch compares it
            // with the shared draw, while the other branches need only the description.
            const vrt::EventHandler draw = vrt::FindEventHandler(object, 8, 0);
            const HandlerInfo* info = DescribeHandler(draw);
            if (r.none.count(object) == 1) {
                // A null description means that the lookup found nothing, not even a handler with
                // an empty body. An entry inherited by accident would show here.
                EXPECT_EQ(info, nullptr) << object;
            } else if (r.own.count(object) == 1 || r.empty.count(object) == 1) {
                ASSERT_NE(info, nullptr) << object;
                EXPECT_EQ(info->owner, object);
                // Separates the two groups that this branch handles together: objects in `empty`
                // must have the empty template, objects in `own` must not.
                EXPECT_EQ(info->tmpl == Template::Empty, r.empty.count(object) == 1) << object;
            } else {
                ASSERT_NE(info, nullptr) << object;
                // What must not happen is an unlisted object with a handler of its own. Object
                // 166, for example, is in no set of its range and passes because its draw is owned
                // by object 6.
                EXPECT_TRUE(draw == shared || info->owner != object) << object;
            }
        }
    }
    // The range loop accepts for an unlisted object whatever handler is owned by another, so the
    // lines from here on fix the exact names for single objects where the source of the handler
    // matters.
    EXPECT_EQ(Found(166, 8, 0), "Object6_Draw");
    // An empty draw handler differs from having none: it is found and does nothing, whereas an
    // object without an entry gets the default drawing. So the description must exist here and
    // name the empty template.
    for (int object : {97, 137, 139}) {  // they draw nothing at all
        const HandlerInfo* info = DescribeHandler(vrt::FindEventHandler(object, 8, 0));
        ASSERT_NE(info, nullptr) << object;
        EXPECT_EQ(info->tmpl, Template::Empty) << object;
    }
    EXPECT_EQ(Found(424, 8, 0), "Object26_Draw");
    EXPECT_EQ(Found(98, 8, 0), "Object98_Draw");  // not its parent's
    EXPECT_EQ(Found(63, 8, 0), "Object63_Draw");  // the same drawing as 29, its own handler
    EXPECT_EQ(Found(65, 8, 0), "Object3_Draw");
    EXPECT_EQ(Found(67, 3, 0), "Object67_Step");  // its own, not object 44's
    EXPECT_EQ(Found(694, 3, 0), "Object694_Step");
    EXPECT_EQ(Found(63, 3, 0), "Object63_Step");
}

// Every entry an object answers with a handler it does not own comes from an
// ancestor: a parent along its chain or a descendant statement's.
TEST_F(Tables, EveryInheritedEntryComesFromAnAncestor) {
    // Counts the entries that reach the ancestor check, so that the test cannot pass merely
    // because the loops found nothing to check.
    int inherited = 0;
    for (int object = 0; object < kTableSize; ++object) {
        for (int kind = 0; kind <= 10; ++kind) {
            // The sweep stops at number 255. Collision entries with higher numbers, such as (173,
            // 4, 747), are covered by the case tables instead.
            for (int number = 0; number < 256; ++number) {
                const HandlerInfo* h = DescribeHandler(vrt::FindEventHandler(object, kind, number));
                // Entries that are absent or owned by the object itself say nothing about
                // inheritance and are passed over.
                if (h == nullptr || h->owner == object) continue;
                // These two draws are shared by a list of objects and not by descent, so their
                // owner need not be an ancestor. Building a std::string makes the comparison one
                // of text and not of pointers.
                if (h->name == std::string("Object3_Draw") || h->name == std::string("Object39_Draw")) continue;
                ++inherited;
                // Descent is checked through the whole chain and not just the direct parent:
                // object 69 answers (9, 69) with a handler of 175, which it reaches through object
                // 1.
                ASSERT_TRUE(IsAncestorOf(h->owner, object)) << object << " " << kind << " " << number << " " << h->name;
            }
        }
    }
    EXPECT_GT(inherited, 0);
    // The parent statements of the first table.
    for (const auto& [child, parent] : std::vector<std::pair<int, int>>{
             {28, 6}, {30, 6}, {37, 6}, {40, 6}, {41, 6}, {31, 21}, {0, 44}, {43, 44}, {53, 44}, {1, 175},
             {69, 1}, {98, 1}, {311, 1}, {38, 59}, {39, 59}, {55, 59}, {57, 59}, {656, 589}, {671, 465}})
        EXPECT_EQ(kObjectParent[child], parent) << child;
    // An object without a parent holds -1 in the table, so code that follows the chain must test
    // for it before using the value as an index.
    EXPECT_EQ(kObjectParent[2], -1);
    // 69 has parent 1 and 1 has parent 175, both checked in the list above, so the answer needs
    // two steps along the chain.
    EXPECT_TRUE(IsAncestorOf(175, 69));  // through object 1
    EXPECT_TRUE(IsAncestorOf(6, 826));   // a descendant statement
    EXPECT_FALSE(IsAncestorOf(6, 44));
    // An index outside the table, below it or just past its end, is answered with false, so
    // callers may pass a parent value of -1 on unchanged.
    EXPECT_FALSE(IsAncestorOf(1, -1));
    EXPECT_FALSE(IsAncestorOf(1, kTableSize));
}

TEST_F(Tables, ObjectsWithoutEntriesAndKindsOutsideTheTablesGiveNone) {
    // For these objects no kind may answer, the draw included. The numbers are a sample of those
    // that other objects do use, such as 4 for a room start or 53 for a mouse event.
    for (int object : {2, 27, 33, 34, 45, 82, 99, 161, 172})
        for (int kind = 0; kind <= 10; ++kind)
            for (int number : {0, 1, 2, 4, 7, 8, 13, 25, 53, 67})
                ASSERT_EQ(Found(object, kind, number), "none") << object << " " << kind << " " << number;
    // Kinds 0 to 10 are the ones with tables; 11 is the first past them and -1 the first before. 1
    // << 30 is so large that even doubling it overflows a 32-bit int, which would upset an index
    // computed before the kind is checked.
    for (int object = 0; object < kTableSize; ++object)
        for (int kind : {11, 12, -1, -8, 1 << 30})
            ASSERT_FALSE(vrt::FindEventHandler(object, kind, 0)) << object << " " << kind;
}

// The lookup reads a flat table written beside the dispatchers; both must
// answer every pair alike, numbers past every row and negative ones included.
TEST_F(Tables, TheFlatLookupAnswersAsTheDispatchersForEveryPair) {
    // Counts the pairs that do answer. Without it the test would also pass if both ways of looking
    // up returned nothing throughout.
    int answered = 0;
    for (int object = 0; object < kTableSize; ++object) {
        // A null entry means that the object has no dispatcher. HasDispatcherOf has to agree with
        // that, and the comparison below then expects an empty handler for all pairs of the
        // object.
        const Dispatcher d = kDispatcherTable[object];
        EXPECT_EQ(HasDispatcherOf(object), d != nullptr) << object;
        // Kinds run from one below the valid ones to one above, and numbers from -2 to 1000, which
        // makes 13 kinds times 1003 numbers, or 13039 pairs for one object.
        for (int kind = -1; kind <= 11; ++kind)
            for (int number = -2; number <= 1000; ++number) {
                const vrt::EventHandler expected = d != nullptr ? d(kind, number) : vrt::EventHandler();
                const vrt::EventHandler flat = DispatchOf(object, kind, number);
                // The conversion to bool adds 1 for a handler and 0 for none.
                answered += static_cast<bool>(flat);
                // A plain comparison keeps the test macros out of the matching pairs. FAIL leaves
                // the test at the first difference, so one broken row does not flood the output.
                if (flat != expected) FAIL() << object << " " << kind << " " << number;
            }
    }
    // A lower bound and not an exact count, so that new entries do not break the test while a
    // table that has lost most of its rows does.
    EXPECT_GT(answered, 700);
    // DispatchOf must check the object index by itself: -1 lies before the table, kTableSize is
    // the first index past it, and 1 << 20 is far outside.
    for (int object : {-1, kTableSize, 1 << 20}) EXPECT_FALSE(DispatchOf(object, 2, 0)) << object;
}

TEST_F(Tables, ObjectsWithoutACreateHandlerOfTheirOwnHaveNone) {
    // These objects must find no create at all, not even one of an ancestor.
    for (int object : {64, 65, 71, 78, 82, 85, 99, 101, 120, 145, 158, 161, 172, 175})
        EXPECT_FALSE(vrt::FindEventHandler(object, 0, 0)) << object;
    // The more general rule for this stretch of objects: a create that is found belongs to the
    // object itself. Object 166 is left out because its create is Object6_Create.
    for (int object = 63; object <= 181; ++object) {
        const HandlerInfo* create = DescribeHandler(vrt::FindEventHandler(object, 0, 0));
        if (object != 166 && create != nullptr) {
            EXPECT_EQ(create->owner, object);
        }
    }
}

TEST_F(Tables, EveryHandlerIsDescribedByItsOwnerAndIsItsOwnFunction) {
    // Goes through the descriptions themselves instead of the lookup, so a handler is checked even
    // if no object reaches it.
    for (int i = 0; i < kHandlerInfoCount; ++i) {
        const HandlerInfo& h = kHandlerInfo[i];
        const std::string prefix = "Object" + std::to_string(h.owner) + "_";
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test. The underscore at the end of the prefix matters: for owner 1, "Object1_" does not
        // match "Object175_KeyPress69", while "Object1" would.
        EXPECT_EQ(std::string(h.name).rfind(prefix, 0), 0u) << h.name;
        // The description found must be this very row, hence the comparison of addresses. If two
        // rows held the same function, as can happen when a linker folds identical bodies, the
        // lookup could give only one of them and the other would fail here.
        EXPECT_EQ(DescribeHandler(vrt::EventHandler(h.function)), &h) << h.name;  // distinct functions
        // The stub flag and the template must agree: a stub has no template, and a handler that is
        // no stub has one.
        EXPECT_EQ(h.stub, h.tmpl == Template::None) << h.name;
    }
    // Found and the other tests rely on this: the result of a failed lookup can be passed straight
    // to DescribeHandler without being tested first.
    EXPECT_EQ(DescribeHandler(vrt::EventHandler()), nullptr);
}

TEST_F(Tables, LookupFollowsTheRowsOfObjects182To360) {
    struct Case {
        int object, kind, number;
        const char* expected;
    };
    // Object 198 has a handler under number 1, yet (9, 38) gives "none": the lookup matches the
    // exact number and does not fall back to the any-key entry. Object 311 shows the three sources
    // of an entry: key 82 is its own, alarm 2 comes from its parent 1, and key 69 from 175, the
    // parent of 1.
    const Case cases[] = {
        {198, 9, 37, "Object198_KeyPress37"},
        {198, 9, 39, "Object198_KeyPress39"},
        {198, 9, 38, "none"},  // the kind is listed, the number is not
        {198, 9, 1, "Object198_KeyPress1"},  // its own any-key handler
        {184, 4, 9, "Object184_Collision9"},
        {184, 4, 173, "Object184_Collision173"},
        {184, 4, 8, "none"},
        {203, 4, 25, "Object203_Collision25"},  // an empty handler ends the collision lookup
        {203, 2, 0, "Object44_Alarm0"},
        {209, 4, 25, "none"},
        {311, 9, 82, "Object311_KeyPress82"},  // hides object 1's own
        {311, 9, 69, "Object175_KeyPress69"},
        {311, 2, 2, "Object1_Alarm2"},
        {311, 6, 53, "Object1_Mouse53"},
        {311, 9, 27, "Object311_KeyPress27"},
        {311, 7, 4, "Object311_RoomStart"},
        {346, 7, 4, "Object346_RoomStart"},  // its own, not object 347's
        {346, 4, 8, "Object347_Collision8"},
        {346, 2, 0, "Object347_Alarm0"},
        {346, 9, 32, "none"},
        {348, 2, 0, "Object348_Alarm0"},  // not object 347's alarm
        {348, 7, 4, "Object347_RoomStart"},
        {349, 4, 8, "Object347_Collision8"},
        {236, 2, 0, "Object236_Alarm0"},
        {236, 4, 8, "Object6_Collision8"},
        {235, 4, 8, "Object235_Collision8"},
        {235, 7, 7, "Object6_AnimationEnd"},
        {238, 7, 7, "Object238_AnimationEnd"},
        {237, 7, 4, "Object6_RoomStart"},
        {329, 4, 44, "Object329_Collision44"},
        {329, 4, 747, "Object21_Collision747"},
        {354, 4, 8, "Object354_Collision8"},  // replaces all four of object 6's
        {310, 6, 54, "Object310_Mouse54"},
        {310, 5, 83, "Object310_Keyboard83"},
        {190, 6, 53, "Object190_Mouse53"},
        {186, 0, 0, "Object186_Create"},
        {191, 0, 0, "Object191_Create"},
        {186, 2, 0, "none"},  // no dispatcher
        {186, 7, 4, "none"},
        {182, 7, 4, "none"},
        {186, 3, 0, "Object186_Step"},
        {191, 3, 0, "none"},  // no step row, no dispatcher answers it either
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.object, c.kind, c.number), c.expected) << c.object << " " << c.kind << " " << c.number;
    // Some of these objects lie between others that do have a create, so a create table shifted by
    // one entry would show here.
    for (int object : {199, 200, 217, 220, 221, 255, 256, 339, 340, 342})
        EXPECT_FALSE(vrt::FindEventHandler(object, 0, 0)) << object;
    // Create, draw and normal step never reach a dispatcher.
    for (int object = 182; object <= 360; ++object) {
        // The dispatcher is called directly because FindEventHandler would not tell whether an
        // answer came from a direct table or from the dispatcher.
        const Dispatcher d = kDispatcherTable[object];
        if (d == nullptr) continue;
        // Create, draw and normal step have direct tables. An entry for them in a dispatcher would
        // be a second source for the same event, and the two could drift apart.
        EXPECT_FALSE(d(0, 0)) << object;
        EXPECT_FALSE(d(8, 0)) << object;
        EXPECT_FALSE(d(3, 0)) << object;
    }
}

TEST_F(Tables, LookupFollowsTheRowsOfObjects361To571) {
    struct Case {
        int object, kind, number;
        const char* expected;
    };
    // Object 530 is tried with near misses around each of its entries: key press 82 is found, but
    // the same number as a keyboard or key release event is not, and alarm 1 beside alarm 0 is not
    // either. The rows of 571 at the end try negative and very large values, which must give
    // "none" like any number that is not listed.
    const Case cases[] = {
        {392, 4, 8, "Object392_Collision8"},  // never object 6's
        {392, 2, 0, "Object6_Alarm0"},
        {530, 2, 0, "Object530_Alarm0"},
        {530, 4, 63, "Object530_Collision63"},
        {530, 7, 7, "Object530_AnimationEnd"},
        {530, 9, 82, "Object530_KeyPress82"},
        {530, 2, 1, "none"},
        {530, 4, 64, "none"},
        {530, 7, 4, "none"},
        {530, 3, 1, "none"},
        {530, 5, 82, "none"},
        {530, 6, 53, "none"},
        {530, 10, 82, "none"},
        {530, 11, 0, "none"},
        {481, 4, 173, "Object481_Collision173"},
        {481, 4, 54, "none"},
        {481, 4, 59, "none"},
        {481, 4, 172, "none"},
        {420, 4, 6, "Object420_Collision6"},
        {420, 4, 649, "Object21_Collision649"},
        {420, 4, 747, "Object21_Collision747"},
        {409, 7, 4, "Object409_RoomStart"},  // empty handlers
        {411, 9, 13, "Object411_KeyPress13"},
        {545, 9, 82, "Object545_KeyPress82"},
        {562, 7, 7, "Object562_AnimationEnd"},
        {451, 2, 0, "Object6_Alarm0"},
        {451, 7, 7, "Object6_AnimationEnd"},
        {525, 7, 7, "Object525_AnimationEnd"},
        {526, 2, 0, "Object526_Alarm0"},
        {424, 7, 7, "Object26_AnimationEnd"},
        {365, 2, 0, "Object44_Alarm0"},
        {543, 9, 27, "Object543_KeyPress27"},  // 30.101's naming rule, not "KeyPressEscape"
        {366, 6, 53, "Object366_Mouse53"},
        {363, 2, 0, "none"},  // no dispatcher
        {563, 7, 7, "none"},
        {363, 0, 0, "Object363_Create"},
        {362, 0, 0, "none"},
        {571, 2, -1, "none"},
        {571, -2, 0, "none"},
        {571, 2, 1 << 20, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.object, c.kind, c.number), c.expected) << c.object << " " << c.kind << " " << c.number;
    // The cases above sample single rows; exact counts over the 211 objects from 361 to 571 also
    // catch a row that was added or lost elsewhere. Adding an entry on purpose means changing
    // these numbers.
    int dispatchers = 0, creates = 0;
    for (int object = 361; object <= 571; ++object) {
        // The comparison with nullptr adds 1 for a filled entry and 0 for an empty one.
        dispatchers += kDispatcherTable[object] != nullptr;
        creates += kCreateTable[object] != nullptr;
    }
    EXPECT_EQ(dispatchers, 57);
    EXPECT_EQ(creates, 177);
}

TEST_F(Tables, LookupFollowsTheRowsOfObjects572To783) {
    struct Case {
        int object, kind, number;
        const char* expected;
    };
    // Object 656 mixes its sources: collision 25 and the room start are its own, the mouse and key
    // press entries come from its parent 589, and alarm 0 comes from object 44. An entry of its
    // own hides the inherited one for the same kind and number only.
    const Case cases[] = {
        {594, 4, 588, "none"},
        {594, 4, 593, "Object594_Collision593"},
        {594, 4, 589, "Object594_Collision589"},
        {716, 2, 0, "Object716_Alarm0"},  // empty handlers: found, nothing runs
        {716, 2, 1, "Object716_Alarm1"},
        {716, 2, 2, "Object716_Alarm2"},
        {656, 4, 25, "Object656_Collision25"},  // never object 589's
        {656, 6, 55, "Object589_Mouse55"},
        {656, 9, 32, "Object589_KeyPress32"},
        {656, 9, 67, "Object589_KeyPress67"},
        {656, 2, 0, "Object44_Alarm0"},
        {656, 2, 1, "none"},
        {656, 7, 4, "Object656_RoomStart"},
        {679, 4, 25, "Object679_Collision25"},
        {765, 4, 8, "Object6_Collision8"},
        {765, 7, 7, "Object6_AnimationEnd"},
        {671, 2, 0, "Object671_Alarm0"},
        {728, 2, 0, "Object728_Alarm0"},
        {580, 7, 5, "Object580_RoomEnd"},
        {662, 0, 0, "Object662_Create"},
        {694, 9, 75, "Object694_KeyPress75"},
        {778, 6, 53, "Object778_Mouse53"},
        {589, 5, 16, "none"},  // kind 5 never matches here
        {589, 10, 16, "none"},
        {589, 1, 0, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.object, c.kind, c.number), c.expected) << c.object << " " << c.kind << " " << c.number;
    // Found would give the same name for a create with a body, so the template is checked as well:
    // object 662 has a create entry, and it is an empty handler.
    const HandlerInfo* empty = DescribeHandler(vrt::FindEventHandler(662, 0, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->tmpl, Template::Empty);
    // The first five objects have no events at all and are swept again below. 660, 684 and 709
    // only lack a create; they hold the shared draw and would fail that sweep.
    for (int object : {693, 714, 717, 727, 738, 660, 684, 709})
        EXPECT_FALSE(vrt::FindEventHandler(object, 0, 0)) << object;
    for (int object : {693, 714, 717, 727, 738})
        for (int kind = 0; kind <= 10; ++kind)
            for (int number : {0, 1, 4, 5, 7, 8, 25, 53, 82})
                EXPECT_FALSE(vrt::FindEventHandler(object, kind, number)) << object << " " << kind << " " << number;
    // Counts the dispatchers while checking them, so that a range in which they had all vanished
    // could not pass unnoticed.
    int dispatchers = 0;
    for (int object = 572; object <= 783; ++object) {
        const Dispatcher d = kDispatcherTable[object];
        if (d == nullptr) continue;
        ++dispatchers;
        // In this range the dispatchers answer only alarms, collisions, mouse, key press and the
        // events of kind 7. The kinds listed here must stay unanswered whatever the number, so the
        // sample includes numbers that occur in other kinds, such as 25 and 53.
        for (int kind : {0, 1, 3, 5, 8, 10, 11})
            for (int number : {0, 1, 2, 5, 16, 25, 53})
                EXPECT_FALSE(d(kind, number)) << object << " " << kind << " " << number;
    }
    // 61 of the 212 objects from 572 to 783 have a dispatcher; the others hold null and were
    // skipped above.
    EXPECT_EQ(dispatchers, 61);
}

TEST_F(Tables, LookupFollowsTheRowsOfObjects784To812) {
    struct Case {
        int object, kind, number;
        const char* expected;
    };
    // The "none" rows sit beside real entries: object 796 answers collisions 3 and 4 but not 5,
    // and object 799 answers mouse event 56 but not 54.
    const Case cases[] = {
        {784, 7, 7, "Object784_AnimationEnd"},
        {792, 2, 0, "Object792_Alarm0"},
        {792, 2, 1, "none"},
        {799, 2, 2, "none"},
        {799, 9, 27, "Object799_KeyPress27"},
        {799, 9, 13, "none"},
        {799, 6, 54, "none"},
        {799, 6, 56, "Object799_Mouse56"},
        {796, 4, 3, "Object796_Collision3"},
        {796, 4, 4, "Object796_Collision4"},
        {796, 4, 5, "none"},
        {796, 0, 0, "none"},
        {801, 6, 50, "Object801_Mouse50"},
        {812, 6, 51, "Object812_Mouse51"},
        {795, 0, 0, "Object795_Create"},
        {794, 0, 0, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.object, c.kind, c.number), c.expected) << c.object << " " << c.kind << " " << c.number;
    for (int kind = 0; kind <= 10; ++kind)
        for (int number : {0, 3, 7, 50, 53})
            EXPECT_FALSE(vrt::FindEventHandler(787, kind, number)) << kind << " " << number;  // no events at all
}

TEST_F(Tables, LookupFollowsTheRowsOfObjects813To875) {
    struct Case {
        int object, kind, number;
        const char* expected;
    };
    // Object 870 answers the release of key 40 but not its press, so the two kinds must not be
    // mixed up. Object 821 takes alarm 0 from object 44 and adds a room end of its own, which must
    // not make it answer the room start, the number just below.
    const Case cases[] = {
        {821, 2, 0, "Object44_Alarm0"},
        {821, 2, 1, "none"},
        {821, 7, 4, "none"},
        {821, 7, 5, "Object821_RoomEnd"},
        {834, 7, 7, "Object834_AnimationEnd"},  // empty, whatever object 44 answers
        {826, 4, 8, "Object6_Collision8"},
        {826, 4, 9, "none"},
        {826, 4, 25, "none"},
        {826, 7, 4, "Object6_RoomStart"},
        {826, 0, 0, "Object826_Create"},  // its own create, not object 6's
        {839, 2, 1, "none"},
        {839, 4, 25, "Object839_Collision25"},
        {839, 4, 26, "none"},
        {837, 6, 53, "Object837_Mouse53"},
        {837, 9, 65, "Object837_KeyPress65"},
        {870, 10, 40, "Object870_KeyRelease40"},
        {870, 9, 40, "none"},
        {873, 9, 38, "Object873_KeyPress38"},
        {873, 9, 39, "none"},
        {862, 2, 1, "Object862_Alarm1"},
        {840, 2, 0, "none"},
        {866, 8, 0, "Object866_Draw"},
        {874, 3, 0, "Object874_Step"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.object, c.kind, c.number), c.expected) << c.object << " " << c.kind << " " << c.number;
    // No handler of any kind; the draw-only objects have no create either.
    for (int object : {830, 838, 846, 867, 868, 869, 875})
        for (int kind = 0; kind <= 10; ++kind)
            for (int number : {0, 1, 4, 5, 7, 25, 53})
                EXPECT_FALSE(vrt::FindEventHandler(object, kind, number)) << object << " " << kind << " " << number;
    for (int object : {866, 872, 874}) EXPECT_FALSE(vrt::FindEventHandler(object, 0, 0)) << object;
}

// Unlike the fixture for the lookups, this one runs handlers, so it asks for the real managers and
// starts the simulation. As before, `host` is built from `game` and has to be declared after it.
class Running : public ::testing::Test {
protected:
    Running() : game(vrtkit::FakeGame::Managers::Real) {}
    void SetUp() override {
        game.tables.DefineRoom(1);
        // Object 0 gets object 44 as its parent, the same as in the generated parent table, so
        // that the inherited entries fit the objects of the running game.
        game.DefineObject(0, 44);
        game.DefineObject(44);
        vrt::InitSimulation();
        // Carries out the pending room switch, so that instances can be created. A fatal failure
        // in SetUp makes googletest skip the test body, but TearDown still runs.
        ASSERT_TRUE(game.RoomManager()->UpdateRoomSwitch());
        // Drops whatever was recorded while starting up, so that a test sees only the calls it
        // causes itself.
        StubTrace().clear();
    }
    // The trace is reached through a function and outlives the fixture, so it is emptied for the
    // next test. The simulation is shut down here because `game` and `host` are destroyed only
    // after TearDown returns.
    void TearDown() override {
        StubTrace().clear();
        vrt::ShutdownSimulation();
    }
    vrtkit::FakeGame game;
    vgametest::GameHost host{game};
};

TEST_F(Running, EmptyHandlersCountAsHandlersAndStubsRecordTheirCalls) {
    ValueHandle made{};
    // Creates an instance of object 0 at position (0, 0), with the variable table the host holds
    // for that object. Its create handler runs within this call, which is why its effects can be
    // checked right afterwards.
    vrt::CreateInstanceAt(made, 0, 0, vrt::Host().GetObjectVariableTable(0));
    Self t = made.value->ToInstance();
    // The instance pointer is taken from the handle before the handle is released. The test goes
    // on using `t`, so the instance must not depend on this handle to stay alive.
    vrt::ReleaseHandle(made);
    ASSERT_NE(t, nullptr);
    const std::string id = std::to_string(t->GetId());
    // The written create handler runs: its written scripts act (the offsets
    // of variable 189, the sequence counter left at 32, the sequence tables
    // filled for its sprite, which has no row: the default row of vertical
    // offsets 0 -1 -1 -1 0 1 1 1 0) and none is a stub.
    EXPECT_TRUE(StubTrace().empty());
    {
        std::vector<int32_t> dx, dy;
        // Both tables have nine entries, read in step: variable 53 holds the horizontal offsets
        // and variable 52 the vertical ones.
        for (uint32_t i = 0; i < 9; ++i) {
            Tmp x = Element(Var(t, 53), i);
            Tmp y = Element(Var(t, 52), i);
            dx.push_back(x->ToInt());
            dy.push_back(y->ToInt());
        }
        EXPECT_EQ(dx, std::vector<int32_t>(9, 0));
        // The extra parentheses are required: without them the preprocessor would split the braced
        // list at its commas and see too many macro arguments.
        EXPECT_EQ(dy, (std::vector<int32_t>{0, -1, -1, -1, 0, 1, 1, 1, 0}));
    }
    {
        Tmp first = Element(Var(t, 189), 0u);
        EXPECT_EQ(first->ToInt(), -6);
    }
    EXPECT_EQ(Var(t, 46).ToInt(), 32);
    StubTrace().clear();
    // PerformEvent returns whether a handler was found, not whether it did anything. Key press 67
    // is an empty handler of object 0, so the result is true and the trace stays empty.
    EXPECT_TRUE(vrt::Instance::PerformEvent(t->GetRecord(), 9, 67));  // does nothing, yet found
    EXPECT_TRUE(StubTrace().empty());
    EXPECT_TRUE(vrt::Instance::PerformEvent(t->GetRecord(), 9, 17));  // written: the control-key toggle
    // Neither object 0 nor its parent 44 has an entry for key press 18, so the event reports
    // false. This is the counterpart to the empty handler above.
    EXPECT_FALSE(vrt::Instance::PerformEvent(t->GetRecord(), 9, 18));
    EXPECT_TRUE(StubTrace().empty());
    // The effect of the key press 17 performed above: the toggle leaves variable 233 at 1, which
    // shows that the handler body ran.
    EXPECT_EQ(Var(t, 233).ToReal(), 1);
}

// The generator, on small data files of its own.
class Generator : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files. Within one test the directory is reused by all runs, so the loops below
    // remove the old output themselves.
    Generator() : dir(std::filesystem::temp_directory_path() / ("vgame-gen-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
    }
    ~Generator() override { std::filesystem::remove_all(dir); }
    // With `statements`, the tables are checked against that statements file.
    int Run(const std::string& events, const std::string& parents, const char* statements = nullptr) {
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before the generator is started. The same holds for the writes that follow.
        std::ofstream(dir / "events.txt") << events;
        std::ofstream(dir / "parents.txt") << parents;
        if (statements != nullptr) std::ofstream(dir / "statements.txt") << statements;
        // The generator takes its arguments by position: events, parents, output and, as an
        // optional fourth, the statements. Without that fourth word no check against statements
        // takes place, even if an earlier run left a statements file behind.
        std::vector<std::string> words = {VGAME_TABLEGEN, (dir / "events.txt").string(), (dir / "parents.txt").string(),
                                          (dir / "out.cpp").string()};
        if (statements != nullptr) words.push_back((dir / "statements.txt").string());
        // Returns the exit status, which the tests expect to be 0 for accepted data and 1 for
        // refused data. The messages go to err.txt, where Errors reads them.
        return kxtest::RunCommand(words, {"/dev/null", (dir / "err.txt").string()});
    }
    // The second mode of the generator, chosen by --scripts: it reads one list of scripts and
    // writes two files, a header and a source.
    int RunScripts(const std::string& scripts) {
        std::ofstream(dir / "scripts.txt") << scripts;
        return kxtest::RunCommand({VGAME_TABLEGEN, "--scripts", (dir / "scripts.txt").string(), (dir / "out.h").string(),
                                   (dir / "out.cpp").string()},
                                  {"/dev/null", (dir / "err.txt").string()});
    }
    // Returns the whole text, line breaks included. The tests search it for a part of a message,
    // so the wording around that part may change freely.
    std::string Errors() {
        std::ifstream in(dir / "err.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir;
};

TEST_F(Generator, RefusesInconsistentDataAndWritesNothing) {
    struct Case {
        const char* what;
        const char* events;
        const char* parents;
        const char* message;
    };
    // Each input is as small as its fault allows and may hold further faults, such as a row
    // without a body; only the expected message has to appear. With "descendant 5 1" and
    // "descendant 5 2", for example, nothing relates 1 and 2, so no single chain of parents could
    // hold both. Stating that 2 descends from 1 would make the same lines acceptable, as a later
    // test shows.
    const Case cases[] = {
        {"a row set twice by two blocks that disagree", "3 draw = Object3_Draw\n3 draw = Object4_Draw\n", "",
         "entry set twice"},
        // A bad file is refused by its first fault and the count of them all.
        {"a parent loop", "1 create\n", "parent 1 2\nparent 2 1\n", "the ancestors of object 1 loop (4 faults in all)"},
        {"an unknown event", "1 jump\n", "", "unknown event"},
        {"a number missing", "1 collision\n", "", "needs a number"},
        {"an object out of range", "876 create\n", "", "bad object index"},
        {"a shared name without its owner", "3 draw = SharedDraw\n", "", "does not name its owner"},
        {"overlapping ranges", "range 0 10 inherit\nrange 5 20 own\n", "", "overlaps"},
        {"a malformed parent line", "", "parent 3\n", "malformed"},
        {"a speed without a fraction", "1 create speed 1\n", "", "needs parameters"},
        {"a step order other than A or B", "1 create frame 5 C\n", "", "needs parameters"},
        {"a list without steps", "1 create list\n", "", "needs parameters"},
        {"a step without a value", "1 create list 29=\n", "", "needs parameters"},
        {"a random frame below 0", "1 create pose 28=frame:0\n", "", "needs parameters"},
        {"a parameter too many", "1 create two 1 2 3 4 5\n", "", "unexpected"},
        {"one handler with two parameter rows", "1 create speed 0.1\n2 create = Object1_Create speed 0.2\n", "",
         "differs from its row"},
        {"stated ancestors on no one line", "", "descendant 5 1\ndescendant 5 2\n", "lie on no one line"},
        {"a parent whose chain misses a stated ancestor", "", "parent 5 1\ndescendant 5 2\n",
         "descends from 2, but its parent 1 does not"},
        {"descendant statements that loop", "", "descendant 1 2\ndescendant 2 1\n", "loop"},
        {"a row with neither a template nor written", "1 create written\n2 step\n", "",
         "Object2_Step has no body: its row names neither a template nor written"},
        {"a shared handler without a body", "3 draw = Object3_Draw\n4 draw = Object3_Draw\n", "parent 4 3\n",
         "Object3_Draw has no body"},
    };
    for (const Case& c : cases) {
        // Removes the output of the previous case. Otherwise a leftover file would make the check
        // for an absent one fail, or hide which run wrote it.
        std::filesystem::remove(dir / "out.cpp");
        EXPECT_EQ(Run(c.events, c.parents), 1) << c.what;
        EXPECT_NE(Errors().find(c.message), std::string::npos) << c.what << ": " << Errors();
        EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp")) << c.what;
    }
    // A child takes its parent's shared draw row over.
    EXPECT_EQ(Run("range 0 10 inherit\n2 draw = Object2_Draw written\n3 draw = Object2_Draw\n", "parent 4 3\n"), 0)
        << Errors();
    // Two blocks that agree on a row are accepted.
    EXPECT_EQ(Run("3 draw = Object3_Draw written\n3 draw = Object3_Draw written\n", ""), 0) << Errors();
}

// The tables written must meet the statements file: its families, its whole
// tables (what a table leaves out is none) and its single and "exactly" rows.
// A file cut short, or one that lacks what the check needs, is refused.
TEST_F(Generator, ChecksTheTablesAgainstTheirStatements) {
    // A small set of tables in which object 2, a child of 1, takes over create and alarm 0 and has
    // an alarm 1 of its own, while object 3 stands apart and has only a draw. The range is marked
    // as inheriting, which lets object 2 have the create.
    const std::string events =
        "range 0 9 inherit\n1 create written\n1 alarm 0 written\n2 alarm 1 assign 35 0\n3 draw written\n";
    const std::string parents = "parent 2 1\n";
    // Statements that fit these tables exactly. The cases below are edits of this text, so a
    // change here must keep the lines that they search for.
    const std::string met =
        "parent 2 1\nfamily 1: 2\napart 1: 3\nparent none: 1, 3\n"
        "table dispatch 0-9\n1 alarm 0 own\n2 alarm 0 of 1\n2 alarm 1 own AssignConstantHandler\n"
        "table create 0-9\n1 create own\n2 create of 1\n"
        "table step 0-9\n1 step none\n"
        "table draw 0-9\n3 draw own\n"
        "rows\nexactly alarm 1 AssignConstantHandler: 2\nalarm 0 some: 1, 2\nend\n";
    // One edit of the fitting statements and the message it must cause. As the unedited text is
    // accepted, a refusal can only come from the edit.
    struct Case {
        const char* what;
        const char* from;  // replaced in `met` by `to`
        const char* to;
        const char* message;  // empty: accepted
    };
    // An edit may replace part of a line. Putting "alarm 0 some: 1" after the word "exactly"
    // claims that only object 1 has an alarm 0; object 2 takes one over from it, so the file is
    // refused.
    const Case cases[] = {
        {"the statements met", "", "", ""},
        {"another parent", "parent 2 1\n", "parent 2 3\n", "object 2's parent is 1, the statement gives 3"},
        {"a family the parents miss", "family 1: 2\n", "family 3: 2\n", "object 2 does not descend from 3"},
        {"a family the parents make", "apart 1: 3\n", "apart 1: 2, 3\n", "object 2 descends from 1"},
        {"a parent where none is stated", "parent none: 1, 3\n", "parent none: 2\n",
         "object 2 has parent 1, the statement gives none"},
        {"an entry the table leaves out", "2 alarm 1 own AssignConstantHandler\n", "",
         "object 2 answers (2, 1) with Object2_Alarm1 (AssignConstantHandler), which the table does not state"},
        {"an entry taken over, stated as own", "2 alarm 0 of 1\n", "2 alarm 0 own\n",
         "object 2's alarm 0 is Object1_Alarm0 (written), the statement gives own"},
        {"another template", "own AssignConstantHandler\n", "own EmptyEventHandler\n",
         "is Object2_Alarm1 (AssignConstantHandler), the statement gives own EmptyEventHandler"},
        {"an entry stated that is none", "3 draw own\n", "3 draw own\n4 draw some\n",
         "object 4's draw is none, the statement gives some"},
        {"a create entry the table leaves out", "2 create of 1\n", "",
         "object 2 has Object1_Create (written), which the table does not state"},
        {"an object outside an exact list", "alarm 1 AssignConstantHandler: 2\n", "alarm 0 some: 1\n",
         "object 2's alarm 0 is Object1_Alarm0 (written), which only the listed objects have"},
        {"a file cut short", "end\n", "", "does not end with 'end' (cut short?)"},
        {"a line after the end", "end\n", "end\n1 alarm 0 own\n", "a line after 'end'"},
        {"a table without rows", "1 step none\n", "", "a table without rows"},
        {"no table of a kind", "table draw 0-9\n3 draw own\n", "", "holds no draw table"},
        {"no family statement", "parent 2 1\nfamily 1: 2\napart 1: 3\nparent none: 1, 3\n", "",
         "holds no family statement"},
        {"a row of another table's kind", "1 alarm 0 own\n", "1 alarm 0 own\n1 create own\n",
         "a row of create in a table of another kind"},
        {"a row stated twice", "1 alarm 0 own\n", "1 alarm 0 own\n1 alarm 0 own\n",
         "object 1's alarm 0 is stated twice in the table"},
        {"a row outside its table's objects", "table dispatch 0-9\n", "table dispatch 0-1\n",
         "object 2 lies outside the table's objects"},
        {"a row without a number", "1 alarm 0 own\n", "1 alarm own\n", "expected EVENT [NUMBER] then own"},
        {"an unknown template", "own AssignConstantHandler\n", "own AssignConstant\n", "expected EVENT [NUMBER] then own"},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy each time, so that the edits do not add up from case to case.
        std::string statements = met;
        if (c.from[0] != '\0') {
            const size_t at = statements.find(c.from);
            // Catches a case whose text no longer occurs in `met`. Without this the edit would
            // have no valid position, and the case would no longer test what it says.
            ASSERT_NE(at, std::string::npos) << c.what;
            statements.replace(at, std::strlen(c.from), c.to);
        }
        std::filesystem::remove(dir / "out.cpp");
        // An empty message marks a case that must be accepted. It decides three things below: the
        // exit status, whether a message is looked for, and whether the output file exists.
        const bool accepted = c.message[0] == '\0';
        EXPECT_EQ(Run(events, parents, statements.c_str()), accepted ? 0 : 1) << c.what << ": " << Errors();
        if (!accepted) {
            EXPECT_NE(Errors().find(c.message), std::string::npos) << c.what << ": " << Errors();
        }
        // Checked in both directions: accepted data must produce the file, and refused data must
        // leave none behind.
        EXPECT_EQ(std::filesystem::exists(dir / "out.cpp"), accepted) << c.what;
    }
}

// The game has no recording stubs: a script line not marked written, or a
// copy of such a script, stops the registry's generation.
TEST_F(Generator, RefusesScriptsWithoutABody) {
    struct Case {
        const char* scripts;
        const char* message;  // empty: accepted
    };
    // In the last case the script Alpha and its one copy both lack a body, which gives the 2
    // faults of the message; the case before has one fault and so no count.
    const Case cases[] = {
        {"Alpha value 1 written\nBeta statement 0 written\ncopies Alpha 2\n", ""},
        {"Alpha value 1 written\nBeta statement 0\n", "script Beta has no body: its line is not marked written"},
        // The copy's fault counts after its original's, the first shown.
        {"Alpha value 1\ncopies Alpha 1\n", "script Alpha has no body: its line is not marked written (2 faults in all)"},
    };
    for (const Case& c : cases) {
        // Only the source file is removed and checked; the header that this mode also writes is
        // not looked at.
        std::filesystem::remove(dir / "out.cpp");
        const bool accepted = c.message[0] == '\0';
        EXPECT_EQ(RunScripts(c.scripts), accepted ? 0 : 1) << c.scripts << Errors();
        if (!accepted) {
            EXPECT_NE(Errors().find(c.message), std::string::npos) << c.scripts << ": " << Errors();
        }
        EXPECT_EQ(std::filesystem::exists(dir / "out.cpp"), accepted) << c.scripts;
    }
}

// An object stated only as a descendant gets the nearest stated ancestor as
// its parent; a stated parent stays.
TEST_F(Generator, GivesDescendantsTheNearestStatedAncestor) {
    // Object 5 is stated to descend from both 1 and 2, and 2 from 1, so 2 is the nearer one and
    // becomes its parent. Object 7 has only 2 to choose. For object 8 both kinds of statement name
    // 3 and do not conflict.
    ASSERT_EQ(Run("", "descendant 5 1\ndescendants 2: 5, 7\ndescendant 2 1\nparent 8 3\ndescendant 8 3\n"), 0)
        << Errors();
    std::ifstream in(dir / "out.cpp");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t table = text.find("kObjectParent[kTableSize] = {");
    ASSERT_NE(table, std::string::npos);
    // Starts reading just after the opening brace of the table, where the cells are separated by
    // white space.
    std::istringstream cells(text.substr(text.find('{', table) + 1));
    std::vector<int> parent;
    // The size is tested before the read, so reading stops after ten cells. stoi takes the leading
    // number and ignores the comma after it: "-1," gives -1.
    for (std::string cell; parent.size() < 10 && cells >> cell;) parent.push_back(std::stoi(cell));
    ASSERT_EQ(parent.size(), 10u);
    EXPECT_EQ(parent[5], 2);  // 1 and 2 stated; 2 descends from 1
    EXPECT_EQ(parent[7], 2);
    EXPECT_EQ(parent[2], 1);
    EXPECT_EQ(parent[8], 3);
    // Object 1 is named only as an ancestor and has none itself, so it keeps the mark for no
    // parent.
    EXPECT_EQ(parent[1], -1);
}

TEST_F(Generator, InheritsDirectEntriesOnlyWhereTheRangeSaysSo) {
    // Objects 2 and 12 both have parent 1, which has the only create. They differ in their range
    // alone: 0 to 9 inherits direct entries, 10 to 19 keeps to its own.
    ASSERT_EQ(Run("range 0 9 inherit\nrange 10 19 own\n1 create written\n", "parent 2 1\nparent 12 1\n"), 0) << Errors();
    std::ifstream in(dir / "out.cpp");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t table = text.find("kCreateTable");
    ASSERT_NE(table, std::string::npos);
    // Entries 0..12 of the create table: 1 and 2 (inherited) hold it, 12 not.
    size_t at = text.find('\n', table) + 1;
    // The generated table has one entry on each line, so line i after the heading belongs to
    // object i. Thirteen lines are needed to reach object 12.
    std::vector<std::string> rows;
    for (int i = 0; i < 13; ++i) {
        const size_t end = text.find('\n', at);
        rows.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_NE(rows[1].find("Object1_Create"), std::string::npos);
    EXPECT_NE(rows[2].find("Object1_Create"), std::string::npos);
    // The parent statement alone does not bring the create over: in a range marked "own" the entry
    // stays null.
    EXPECT_NE(rows[12].find("nullptr"), std::string::npos);
}

}  // namespace
