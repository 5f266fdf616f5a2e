// Page turns on a joypad confirm: the dialogue text box (object 68), the
// topic screen (750) and the page object (814). The page objects wait out
// their page delay and mark a change of picture; the text box turns without
// testing its delay and destroys itself after its last page.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"

namespace vgame {
namespace {

constexpr int32_t kPage = 98;
constexpr int32_t kLastPage = 73;
constexpr int32_t kPictures = 124;
constexpr int32_t kPictureChange = 223;
constexpr int32_t kFinished = 271;
constexpr int32_t kPageDelay = 13;
constexpr int32_t kSpeaker = 50;
// The topic screen.
constexpr int32_t kPageState = 319;
constexpr int32_t kColumn = 62;
constexpr int32_t kRow = 277;

// Two independent tests; the flag is set when the pictures differ and never
// cleared here.
void PictureChangeTest(Self self) {
    Tmp current = Element(Var(self, kPictures), Var(self, kPage));
    Tmp following = Box(PlusInt(Var(self, kPage), 1));
    Tmp next = Element(Var(self, kPictures), following);
    if (Greater(current, next)) SetInt(Var(self, kPictureChange), 1);
    if (Less(current, next)) SetInt(Var(self, kPictureChange), 1);
}

void FillFromColumn(Self self, Self other, int32_t titles) {
    Tmp title = Element(Var(self, titles), Var(self, kRow));
    RunScript(scripts::FillTopicPages, self, other, title);
}

}  // namespace

namespace scripts {

void AdvancePageObjectPage(Self self, Self /*other*/, const Args& /*args*/) {
    if (GtInt(Var(self, kPageDelay), 0)) return;
    SetInt(Var(self, kPageDelay), 2);
    if (Less(Var(self, kPage), Var(self, kLastPage))) {
        PictureChangeTest(self);
        AddInt(Var(self, kPage), 1);
    } else {
        SetInt(Var(self, kFinished), 1);
    }
}

void AdvanceTopicPage(Self self, Self other, const Args& /*args*/) {
    if (GtInt(Var(self, kPageDelay), 0)) return;
    SetInt(Var(self, kPageDelay), 2);
    if (EqInt(Var(self, kPageState), 1)) {
        if (GtInt(Var(self, kColumn), -1)) {
            if (EqInt(Var(self, kColumn), 0)) FillFromColumn(self, other, 323);
            if (EqInt(Var(self, kColumn), 1)) FillFromColumn(self, other, 324);
            SetInt(Var(self, kPictureChange), 1);
        }
        return;
    }
    if (Less(Var(self, kPage), Var(self, kLastPage))) {
        PictureChangeTest(self);
        AddInt(Var(self, kPage), 1);
    } else if (LtInt(Var(self, kRow), 4)) {
        SetInt(Var(self, kPageState), 1);
        AddInt(Var(self, kRow), 1);
        SetInt(Var(self, kPictureChange), 1);
        SetInt(Var(self, kPage), 0);
    } else {
        SetInt(Var(self, kFinished), 1);
    }
}

// Destroy is deferred: the page delay still reaches the box.
void AdvanceTextBoxPage(Self self, Self /*other*/, const Args& /*args*/) {
    if (Less(Var(self, kPage), Var(self, kLastPage))) {
        AddInt(Var(self, kPage), 1);
    } else {
        if (Equal(Var(self, kSpeaker), Sprite<172>())) {
            Tmp shown = Field(Object<66>(), 85);
            SetInt(shown, 0);
        }
        Destroy(self);
    }
    SetInt(Var(self, kPageDelay), 10);
}

}  // namespace scripts
}  // namespace vgame
