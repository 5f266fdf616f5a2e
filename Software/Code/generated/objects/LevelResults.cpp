// The screen that closes a level (object 545): the record string of the
// level's texts, the grade against the target score, the best grade and best
// score of the level with the leaderboard upload, the title the record earns
// and the heap of object 546 pieces; its left button; the pieces' create.
#include <atomic>
#include <cmath>
#include <cstdint>

#include "vgame/AchievementServices.h"
#include "vgame/CreationCode.h"
#include "vgame/DrawBlocks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsLeaderboard.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Host.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace handlers {

void Object545_Create(Self self, Self other);
void Object545_Mouse50(Self self, Self other);
void Object546_Create(Self self, Self other);

}  // namespace handlers

namespace {

using slice::SurfaceExists;
using slice::SurfaceOf;
using slice::View0Real;

constexpr int32_t kRecord = 209, kTarget = 260, kPoints = 261, kGrade = 182, kTitle = 119, kRow = 46;

ScriptString TextOf(int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    return vrt::StringOf(text);
}

void SetTextId(ScriptValueInterface& target, int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    Set(target, text);
}

// Step 4: every text of the list in global 575, each followed by "#".
void RecordString(Self self) {
    SetText(Var(self, kRecord), U"");
    SetInt(Var(self, kRow), 0);
    vrt::ValueList* list = Global(575).GetList();
    for (int32_t done = 0; list != nullptr && done < vrt::ValueList::Size(list); ++done) {
        Tmp entry(vrt::ValueList::Get(list, Var(self, kRow)));
        Tmp piece = Box(Concat(entry, U"#"));
        Add(Var(self, kRecord), piece);
        AddInt(Var(self, kRow), 1);
        list = Global(575).GetList();
    }
}

// Step 11: each test on its own, the later ones overwriting the earlier.
void Grade(Self self) {
    static const char32_t* const kLetters[] = {U"F-", U"F",  U"F+", U"D-", U"D",  U"D+", U"C-", U"C",
                                               U"C+", U"B-", U"B",  U"B+", U"A-", U"A",  U"A+"};
    SetText(Var(self, kGrade), U"F");
    for (int k = 1; k <= 15; ++k) {
        Tmp threshold = Box(TimesReal(Var(self, kTarget), k == 15 ? 1.0 : k / 15.0));
        const bool holds = k == 1 ? Less(Var(self, kPoints), threshold) : Greater(Var(self, kPoints), threshold);
        if (holds) SetText(Var(self, kGrade), kLetters[k - 1]);
    }
}

Tmp GradeNumber(Self self, Self other) {
    Tmp grade = Share(VarHandle(self, kGrade));
    return CallScript(scripts::GetGradeNumber, self, other, grade);
}

// The per-level index (level number - 1), or false when it is no element:
// below 0 (a bad level number) or beyond any level.
bool LevelIndex(uint32_t& index) {
    Tmp less = Box(MinusInt(Global(620), 1));
    const double i = std::trunc(less->ToReal());
    if (!(i >= 0 && i <= 100000)) {
        static std::atomic<bool> warned{false};
        if (!warned.exchange(true))
            vrt::RuntimeLog(vrt::kLogWarning, "Level results: level number %g names no level; nothing stored or uploaded\n",
                            i + 1);
        return false;
    }
    index = static_cast<uint32_t>(i);
    return true;
}

// Text 1866 with the level's name (global 100) and its points (global 105).
ScriptString NewBestText() {
    const ScriptString named =
        vrt::Builtin_string_replace_all(TextOf(1866), U"%LEVEL_NAME%", vrt::StringOf(Global(100)));
    Tmp points = Share(GlobalHandle(105));
    return vrt::Builtin_string_replace_all(named, U"%POINTS%", vrt::Builtin_string(&points.handle()));
}

// Steps 14-16: the best grade, the best score and the upload.
void BestGradeAndScore(Self self, Self other) {
    uint32_t index = 0;
    if (!LevelIndex(index)) return;
    {
        Tmp best = Element(Global(182), index);
        Tmp number = GradeNumber(self, other);
        if (Less(best, number)) {
            Tmp again = GradeNumber(self, other);
            Set(best, again);
        }
    }
    Tmp best = Element(Global(272), index);
    if (Greater(Global(105), best)) {
        Set(best, Global(105));
        PostAchievementServiceText(NewBestText());
        vrt::Builtin_UploadLevelScore();
    } else if (!Truth(Global(581)) && !Truth(Global(617))) {
        Tmp keep = Box(best);
        Set(best, Global(105));
        vrt::Builtin_UploadLevelScore();
        Set(best, keep);
    }
    Set(Var(self, 272), best);
}

// Occurrences of text `id` in the record string, both made lower case.
int32_t CountOf(Self self, int32_t id) {
    const ScriptString record = vrt::Builtin_string_lower(vrt::StringOf(Var(self, kRecord)));
    const ScriptString text = vrt::Builtin_string_lower(TextOf(id));
    return vrt::Builtin_string_count(text, record);
}

// Step 18: every rule that holds overwrites the title; the last one decides.
void Title(Self self) {
    struct Rule {
        int32_t text, atLeast, title;
    };
    static const Rule kFirst[] = {{1517, 7, 1551}, {1539, 4, 1552}, {1518, 3, 1553}, {1546, 6, 1554},
                                  {1545, 2, 1555}, {1523, 2, 1556}, {1543, 5, 1557}, {1544, 3, 1558}};
    for (const Rule& r : kFirst)
        if (CountOf(self, r.text) >= r.atLeast) SetTextId(Var(self, kTitle), r.title);
    // Any one of four texts, counted in order until one occurs.
    struct AnyOf {
        int32_t texts[4], title;
    };
    static const AnyOf kAny[] = {{{1531, 1530, 1529, 1528}, 1548}, {{1534, 1532, 1533, 1535}, 1549},
                                 {{1536, 1537, 1538, 1547}, 1550}};
    for (const AnyOf& a : kAny) {
        for (int32_t text : a.texts) {
            if (CountOf(self, text) >= 1) {
                SetTextId(Var(self, kTitle), a.title);
                break;
            }
        }
    }
    static const Rule kLast[] = {{1517, 5, 1559}, {1517, 11, 1560}, {1518, 7, 1561}};
    for (const Rule& r : kLast)
        if (CountOf(self, r.text) >= r.atLeast) SetTextId(Var(self, kTitle), r.title);
    if (CountOf(self, 1519) == 0) SetTextId(Var(self, kTitle), 1562);
}

// Step 19: 64 rows one pixel apart, fewer pieces lower down.
void Heap(Self self) {
    SetInt(Var(self, kRow), 0);
    for (int row = 0; row < 64; ++row) {
        for (int32_t i = 0;; ++i) {
            Tmp left = Box(vrt::SubtractValueFromInt(64, Var(self, kRow)));
            Tmp bound = Box(TimesReal(left, 0.1));
            if (!IntLt(i, bound)) break;
            const double y = View0Real(vrt::Builtins().view_hview) * 0.6 + Var(self, kRow).ToReal();
            Tmp twice = Box(TimesInt(Var(self, kRow), 2));
            Tmp span = Box(vrt::SubtractValueFromInt(128, twice));
            const double spread = RandomOf(span);
            const double x = (136 + Var(self, kRow).ToReal()) + spread;
            CreateAt(x, y, Object<546>());
        }
        AddInt(Var(self, kRow), 1);
    }
}

}  // namespace

namespace handlers {

void Object545_Create(Self self, Self other) {
    if (self == nullptr) return;
    draw::ResultsScreenMade(Var(self, vrt::kVarId).ToInt());
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    if (SurfaceExists(Global(75))) vrt::Builtin_surface_free(SurfaceOf(Global(75)));
    Global(75).AssignSurface(
        vrt::Builtin_surface_create(View0Real(vrt::Builtins().view_wview), View0Real(vrt::Builtins().view_hview)));
    SetString(Var(self, 114), slice::StoreName(U"\\Track17.mp3"));
    RecordString(self);
    SetString(Var(self, 386), ScriptString(U"/") + TextOf(1564));
    for (int32_t v : {98, 157, 278, 358, 161}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 448), -10);
    Set(Var(self, 94), Global(100));
    Set(Var(self, 304), Global(304));
    Set(Var(self, 105), Global(105));
    SetTextId(Var(self, kTitle), 1563);
    {
        Tmp target = CallScript(scripts::GetLevelTargetScore, self, other);
        Set(Var(self, kTarget), target);
    }
    Set(Var(self, kPoints), Global(105));
    Grade(self);
    {
        Tmp level = CallScript(scripts::GetLevelNumberForRoom, self, other);
        Set(Global(620), level);
    }
    Set(Var(self, 367), Var(self, kGrade));
    BestGradeAndScore(self, other);
    {
        Tmp number = GradeNumber(self, other);
        Set(Global(367), number);
    }
    Title(self);
    Heap(self);
    SetInt(Var(self, 270), 0);
    PostOnlineServiceText(U"");
    SetReal(Var(self, 43), Random(360));
    for (int32_t v : {48, 67, 66}) SetInt(Var(self, v), 0);
}

void Object545_Mouse50(Self self, Self) {
    if (self == nullptr || EqInt(Global(19), 1)) return;
    if (EqInt(Var(self, 358), 1)) SetInt(Var(self, 67), 1);
}

void Object546_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.1) + 0.1);
    SetReal(Var(self, vrt::kVarImageIndex), Random(1000));
    Tmp left = Box(vrt::SubtractValueFromInt(200, Var(self, vrt::kVarX)));
    Set(Var(self, 43), TimesInt(left, 2));
}

}  // namespace handlers
}  // namespace vgame
