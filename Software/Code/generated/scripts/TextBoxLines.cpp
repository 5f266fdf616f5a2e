// The text box's line tables: the instruction sets of the tutorial room
// (cases 0, 2, 4 and 7, in a controller wording while global 19 is 1 and a
// keyboard-and-mouse wording otherwise) and the complete listing (case 0
// while global 778 is on). Each fill sets the box's sprite, its frame counter
// and every portrait of object 1, writes its pages and then the last page.
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/DialogueTable.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Simulation.h"

namespace vgame {

#include "ListingRows.inc"

namespace {

constexpr int kUpperLines = 44;
constexpr int kLowerLines = 45;
constexpr int kSprite = 50;
constexpr int kFrame = 65;
constexpr int kLastPage = 73;

// One fill: the box copy every write goes through, and the caller's self and
// other for the placeholder script.
struct Fill {
    Self self;
    Self other;
    ScriptValueInterface& box;

    // Element `page` of the box's slot := the value (its temporaries released
    // before the next row).
    void Store(int32_t slot, int32_t page, ScriptValueInterface& value) const {
        Tmp lines = Field(box, slot);
        Tmp element = Element(lines, static_cast<uint32_t>(page));
        Set(element, value);
    }
    // A looked-up row passed through the placeholder script.
    void Row(int32_t slot, int32_t page, int32_t id) const {
        Tmp text;
        MakeText(text.handle(), id);
        Tmp replaced = CallScript(scripts::ReplaceControlPlaceholders, self, other, text);
        Store(slot, page, replaced);
    }
    void Page(int32_t page, int32_t firstId) const {
        Row(kUpperLines, page, firstId);
        Row(kLowerLines, page, firstId + 1);
    }
};

void PortraitsShow548(Self self) {
    WithObject(Object<1>(), self, [](Self portrait, Self) {
        SetReal(Var(portrait, vrt::kVarImageXScale), 1.5);
        SetReal(Var(portrait, vrt::kVarImageYScale), 1.5);
        Set(Var(portrait, kSprite), Sprite<548>());
    });
}

void SetUp(const Fill& fill) {
    Set(Field(fill.box, kSprite), Sprite<548>());
    SetInt(Field(fill.box, kFrame), 0);
    PortraitsShow548(fill.self);
}

// A set of `pages` pages from `firstId` by the page rule.
void PlainSet(const Fill& fill, int32_t firstId, int32_t pages) {
    SetUp(fill);
    for (int32_t p = 0; p < pages; ++p) fill.Page(p, firstId + 2 * p);
    SetInt(Field(fill.box, kLastPage), pages - 1);
}

// The controller set of case 4: global 581 tested three times, each just
// before the pages it decides.
void ControllerCase4(const Fill& fill) {
    SetUp(fill);
    for (int32_t p = 0; p <= 3; ++p) fill.Page(p, 673 + 2 * p);
    fill.Page(4, Truth(Global(581)) ? 1848 : 681);
    fill.Page(5, 683);
    const bool middle = Truth(Global(581));
    fill.Page(6, middle ? 1850 : 685);
    fill.Page(7, middle ? 1852 : 687);
    const bool late = Truth(Global(581));
    fill.Page(8, late ? 1854 : 689);
    fill.Page(9, late ? 1856 : 691);
    fill.Page(10, 693);
    SetInt(Field(fill.box, kLastPage), 10);
}

// Self's slot := its text with every `needle` replaced.
void ReplaceInSlot(Self self, int32_t slot, const char32_t* needle, const ScriptString& replacement) {
    Tmp with = Text(replacement);
    Tmp what = Text(needle);
    ScriptValueInterface& name = Var(self, slot);
    const ScriptString result = vrt::Builtin_string_replace_all(vrt::StringOf(name), vrt::StringOf(what), vrt::StringOf(with));
    name.AssignString(result);
}

// The movement-key row: the key names copied into self and cleaned, joined
// up-left-down-right into text 716's placeholder, stored unreplaced.
void MovementKeyRow(const Fill& fill) {
    Self self = fill.self;
    for (int32_t slot = 14; slot <= 17; ++slot) Set(Var(self, slot), Global(slot));
    Tmp arrowUp;
    MakeText(arrowUp.handle(), 1623);
    const ScriptString up = vrt::StringOf(arrowUp);
    ReplaceInSlot(self, 14, U"&", up);
    for (const char32_t* needle : {U"%", U"'", U"("}) ReplaceInSlot(self, 14, needle, U"");
    for (int32_t slot = 15; slot <= 17; ++slot)
        for (const char32_t* needle : {U"&", U"%", U"'", U"("}) ReplaceInSlot(self, slot, needle, U"");
    Tmp upLeft = Box(Plus(Var(self, 14), Var(self, 16)));
    Tmp upLeftDown = Box(Plus(upLeft, Var(self, 15)));
    Tmp keys = Box(Plus(upLeftDown, Var(self, 17)));
    Tmp placeholder = Text(U"%MOVEMENT_KEYS%");
    Tmp pattern;
    MakeText(pattern.handle(), 716);
    const ScriptString row = vrt::Builtin_string_replace_all(vrt::StringOf(pattern), vrt::StringOf(placeholder), vrt::StringOf(keys));
    Tmp lines = Field(fill.box, kLowerLines);
    Tmp element = Element(lines, 1u);
    element->AssignString(row);
}

void KeyboardCase0(const Fill& fill) {
    SetUp(fill);
    fill.Page(0, 713);
    fill.Row(kUpperLines, 1, 715);
    MovementKeyRow(fill);
    for (int32_t p = 2; p <= 6; ++p) fill.Page(p, 713 + 2 * p);
    SetInt(Field(fill.box, kLastPage), 6);
}

void Listing(const Fill& fill);

}  // namespace

namespace scripts {

void FillTextBoxLines(Self self, Self other, const Args& args) {
    Tmp listing = Undefined();
    if (vrt::Builtin_variable_global_exists(778)) Set(listing, Global(778));
    Tmp box = Undefined();
    Set(box, args[1]);
    const Fill fill{self, other, box};
    if (Truth(listing) && EqInt(args[0], 0)) {
        Listing(fill);
        return;
    }
    const bool controller = EqInt(Global(19), 1);
    const bool zero = EqInt(args[0], 0);
    if (controller) {
        if (zero) PlainSet(fill, 645, 7);
        if (EqInt(args[0], 2)) PlainSet(fill, 659, 7);
        if (EqInt(args[0], 4)) ControllerCase4(fill);
        if (EqInt(args[0], 7)) PlainSet(fill, 695, 9);
    } else {
        if (zero) KeyboardCase0(fill);
        if (EqInt(args[0], 2)) PlainSet(fill, 727, 7);
        if (EqInt(args[0], 4)) PlainSet(fill, 741, 11);
        if (EqInt(args[0], 7)) PlainSet(fill, 763, 9);
    }
}

}  // namespace scripts

namespace {

constexpr int32_t kListingLastPage = 613;
constexpr int32_t kFirstFixedPage = 531;

// The text id of row `row` (0 or 1) of a looked-up listing page: ids 1-1052
// two a page, the alternative controller rows 1848-1857 each set placed
// before the ids whose place it takes.
int32_t ListingId(int32_t p, int32_t row) {
    if (p <= 339) return 2 * p + 1 + row;
    if (p == 340) return 1848 + row;
    if (p <= 342) return 681 + 2 * (p - 341) + row;
    if (p <= 344) return 1850 + 2 * (p - 343) + row;
    if (p <= 346) return 685 + 2 * (p - 345) + row;
    if (p <= 348) return 1854 + 2 * (p - 347) + row;
    return 689 + 2 * (p - 349) + row;
}

// The complete listing: set-up in its own order, the last page first, then
// every row as looked up (no placeholder replacement) or fixed.
void Listing(const Fill& fill) {
    SetInt(Field(fill.box, kFrame), 0);
    Set(Field(fill.box, kSprite), Sprite<548>());
    PortraitsShow548(fill.self);
    SetInt(Field(fill.box, kLastPage), kListingLastPage);
    for (int32_t p = 0; p <= kListingLastPage; ++p) {
        for (int32_t row = 0; row < 2; ++row) {
            Tmp text;
            if (p < kFirstFixedPage) {
                MakeText(text.handle(), ListingId(p, row));
            } else {
                const LiteralPage& fixed = kListingPages[p - kFirstFixedPage];
                text = Text(kListingTexts[row == 0 ? fixed.upper : fixed.lower]);
            }
            fill.Store(row == 0 ? kUpperLines : kLowerLines, p, text);
        }
    }
}

}  // namespace
}  // namespace vgame
