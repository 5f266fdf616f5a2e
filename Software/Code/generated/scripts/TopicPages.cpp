// The topic screen (object 750): a chosen topic fills the page arrays (two
// lines and a picture per page) from the ten topics of data/topic-pages.txt,
// every row its own test; the column switch flips the selected column.
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/LookupData.h"
#include "vgame/Scripts.h"

namespace vgame {
namespace {

constexpr int32_t kUpperLines = 44;
constexpr int32_t kLowerLines = 45;
constexpr int32_t kPictures = 124;
constexpr int32_t kLastPage = 73;
constexpr int32_t kPageState = 319;
constexpr int32_t kColumn = 62;

void SetLine(Self self, int32_t lines, uint32_t page, int32_t text) {
    Tmp line;
    MakeText(line.handle(), text);
    Tmp element = Element(Var(self, lines), page);
    Set(element, line);
}

}  // namespace

namespace scripts {

// topic: TITLE, PAGES, FIRST LINE, LAST PAGE, PICTURES ...; pages beyond a
// topic's count keep what an earlier topic left.
void FillTopicPages(Self self, Self /*other*/, const Args& args) {
    SetInt(Var(self, kPageState), 0);
    for (const auto& row : lookups::kTopic) {
        if (!lookups::Matches(args[0], row[0])) continue;
        const int32_t pages = row[1].number;
        const int32_t first = row[2].number;
        for (int32_t p = 0; p < pages; ++p) {
            SetLine(self, kUpperLines, static_cast<uint32_t>(p), first + 2 * p);
            SetLine(self, kLowerLines, static_cast<uint32_t>(p), first + 2 * p + 1);
        }
        for (int32_t p = 0; p < pages; ++p) {
            Tmp picture = Element(Var(self, kPictures), static_cast<uint32_t>(p));
            Set(picture, row[4 + p].constant());
        }
        SetInt(Var(self, kLastPage), row[3].number);
    }
}

void ToggleTopicColumn(Self self, Self /*other*/, const Args& /*args*/) {
    if (LtInt(Var(self, kColumn), 0)) SetInt(Var(self, kColumn), 0);
    if (EqInt(Var(self, kColumn), 0)) SetInt(Var(self, kColumn), 1);
    else SetInt(Var(self, kColumn), 0);
}

}  // namespace scripts
}  // namespace vgame
