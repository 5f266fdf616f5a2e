// The player's settings, achievement flags and statistics as files of the
// memory store: every writer deletes the old file, opens it into variable 86
// of self, writes and closes it; one reader loads the statistics back; two
// scripts no event reaches build statistics lists.
#include <atomic>

#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Host.h"
#include "vrt/Simulation.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace {

constexpr int32_t kFile = 86;
constexpr int32_t kCounter = 46;

vrt::FileIndexHandle* Handle(Self self) { return Var(self, kFile).GetFile(); }

// Steps 2 and 3 of every writer: the old file deleted, the new one open in
// variable 86.
void Rewrite(Self self, const ScriptString& name) {
    if (vrt::Builtin_file_exists(name)) vrt::Builtin_file_delete(name);
    Var(self, kFile).AssignFile(vrt::Builtin_file_text_open_write(name));
}
void Close(Self self) { vrt::Builtin_file_text_close(Handle(self)); }

ScriptString TextOf(ScriptValueInterface& value) {
    Tmp v = Box(value);
    return vrt::Builtin_string(&v.handle());
}
// The text of value x 100 (the integer 100).
ScriptString Hundredths(ScriptValueInterface& value) {
    Tmp scaled = Box(TimesInt(value, 100));
    return vrt::Builtin_string(&scaled.handle());
}

void WriteText(Self self, const ScriptString& text) { vrt::Builtin_file_text_write_string(Handle(self), text); }

// The list a global holds; a new empty one when it holds none.
vrt::ValueList* ListIn(int32_t slot) {
    vrt::ValueList* list = Global(slot).GetList();
    if (list != nullptr) return list;
    list = vrt::ValueList::Create();
    Global(slot).AssignList(list);
    return list;
}
vrt::ValueList* NewListIn(int32_t slot) {
    vrt::ValueList* list = vrt::ValueList::Create();
    Global(slot).AssignList(list);
    return list;
}

void PushText(vrt::ValueList* list, const ScriptString& text) {
    Tmp t = Text(text);
    vrt::ValueList::PushBack(list, t.handle());
}
ScriptString UpperText(int32_t id) {
    Tmp t;
    MakeText(t.handle(), id);
    return vrt::Builtin_string_upper(vrt::StringOf(t));
}

void WarnOnce(std::atomic<bool>& warned, const char* message) {
    if (!warned.exchange(true)) vrt::RuntimeLog(vrt::kLogWarning, "%s", message);
}

}  // namespace

namespace scripts {

void SaveDisplayScaleFile(Self self, Self /*other*/, const Args& /*args*/) {
    Rewrite(self, slice::StoreName(U"\\displayscale"));
    WriteText(self, Hundredths(Global(631)));
    Close(self);
}

void SaveKeyboardFile(Self self, Self /*other*/, const Args& /*args*/) {
    Rewrite(self, slice::StoreName(U"\\keyboard.dat"));
    Tmp keys = Box(Plus(Global(14), Global(16)));
    Tmp more = Box(Plus(keys, Global(15)));
    Tmp four = Box(Plus(more, Global(17)));
    Tmp five = Box(Plus(four, Global(18)));
    WriteText(self, TextOf(five));
    Close(self);
}

void SaveVolumeFile(Self self, Self /*other*/, const Args& /*args*/) {
    Rewrite(self, slice::StoreName(U"\\volume.dat"));
    WriteText(self, Hundredths(Global(615)));
    vrt::Builtin_file_text_writeln(Handle(self));
    WriteText(self, Hundredths(Global(675)));
    Close(self);
}

void SaveAchievementsFile(Self self, Self /*other*/, const Args& /*args*/) {
    Rewrite(self, slice::StoreName(U"\\achievements.dat"));
    const struct {
        int32_t slot, entries;
    } lines[] = {{650, 26}, {610, 9}, {602, 14}, {641, 7}, {593, 21}};
    for (size_t line = 0; line < 5; ++line) {
        ScriptValueInterface& counter = Var(self, kCounter);
        SetInt(counter, 0);
        for (int32_t k = 0; k < lines[line].entries; ++k) {
            Tmp entry = Element(Global(lines[line].slot), Var(self, kCounter));
            WriteText(self, TextOf(entry));
            AddInt(Var(self, kCounter), 1);
        }
        if (line < 4) vrt::Builtin_file_text_writeln(Handle(self));
    }
    Close(self);
}

void TrySaveAchievementsFile(Self self, Self other, const Args& /*args*/) {
    if (Exists(Object<44>())) {
        SetInt(Var(self, 87), 1);
        return;
    }
    if (Exists(Object<633>())) {
        Tmp sprite = Field(Object<633>(), vrt::kVarSpriteIndex);
        if (Equal(sprite, Sprite<1081>())) {
            SetInt(Var(self, 87), 1);
            return;
        }
    }
    RunScript(SaveAchievementsFile, self, other);
    SetInt(Var(self, 67), 1);
    SetInt(Var(self, 151), 0);
}

void SaveStatsFile(Self self, Self /*other*/, const Args& /*args*/) {
    Rewrite(self, U"stats.sav");
    SetInt(Var(self, kCounter), 0);
    vrt::ValueList* list = Global(575).GetList();
    for (int32_t k = 0; list != nullptr && k < vrt::ValueList::Size(list); ++k) {
        Tmp entry(vrt::ValueList::Get(list, Var(self, kCounter)));
        vrt::Builtin_FileWriteWideString(Handle(self), TextOf(entry));
        vrt::Builtin_file_text_writeln(Handle(self));
        AddInt(Var(self, kCounter), 1);
    }
    Close(self);
}

void LoadStatsFile(Self self, Self /*other*/, const Args& /*args*/) {
    vrt::ValueList* list = ListIn(575);
    vrt::ValueList::Init(list);
    Var(self, kFile).AssignFile(vrt::Builtin_file_text_open_read(U"stats.sav"));
    SetInt(Var(self, kCounter), 0);
    // A file that could not be opened is at its end at once (null handle).
    // Every pass consumes at least a byte (the line, then its newline), so
    // the file's end ends the loop however many lines it holds.
    while (!vrt::Builtin_file_text_eof(Handle(self))) {
        PushText(list, vrt::Builtin_FileReadWideLine(Handle(self)));
        vrt::Builtin_file_text_readln(Handle(self));
        AddInt(Var(self, kCounter), 1);
    }
    Close(self);
}

void BuildRandomStatisticsList(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    vrt::ValueList* list = NewListIn(575);
    const struct {
        int32_t text;
        double bound;
    } rows[] = {{1526, 4}, {1519, 4}, {1517, 4}, {1539, 4}, {1540, 2}, {1544, 4},
                {1518, 4}, {1523, 4}, {1543, 4}, {1545, 4}, {1542, 4}};
    for (size_t row = 0; row < 11; ++row) {
        // The bound is drawn anew before every pass (at most bound - 1 passes).
        for (int32_t k = 0; k < vrt::Builtin_floor(Random(rows[row].bound)); ++k) {
            if (row == 0) {
                Tmp count = Int(vrt::Builtin_ceil(Random(12)));
                PushText(list, vrt::Builtin_string(&count.handle()) + UpperText(rows[row].text));
            } else {
                PushText(list, UpperText(rows[row].text));
            }
        }
    }
    vrt::Builtin_ds_list_shuffle(list);
}

void BuildStatisticsSummaryList(Self self, Self /*other*/, const Args& /*args*/) {
    vrt::ValueList* summary = NewListIn(599);
    static const int32_t kTexts[] = {1527, 1528, 1529, 1530, 1531, 1532, 1533, 1534, 1535, 1536, 1537,
                                     1538, 1539, 1540, 1541, 1542, 1543, 1517, 1544, 1518, 1545, 1523};
    for (int32_t id : kTexts) {
        Tmp text;
        MakeText(text.handle(), id);
        SetInt(Var(self, kCounter), 0);
        // The count loop as the game has it: while the statistics entry at
        // the position the text converts to is true, delete from the list in
        // variable 4 the entry at the position that entry gives. What it
        // counts is not settled; it ends when its test fails or after as
        // many passes as the statistics list held at the start.
        vrt::ValueList* stats = Global(575).GetList();
        const int32_t bound = stats != nullptr ? vrt::ValueList::Size(stats) : 0;
        for (int32_t pass = 0;; ++pass) {
            stats = Global(575).GetList();
            if (stats == nullptr) break;
            Tmp entry(vrt::ValueList::Get(stats, text));
            if (!Truth(entry)) break;
            if (pass == bound) {
                static std::atomic<bool> warned{false};
                WarnOnce(warned, "BuildStatisticsSummaryList: the count loop stopped after its bound\n");
                break;
            }
            vrt::ValueList* target = Var(self, vrt::kVarId).GetList();
            if (target != nullptr) vrt::ValueList::Delete(target, entry->ToInt());
            AddInt(Var(self, kCounter), 1);
        }
        if (GtInt(Var(self, kCounter), 0)) {
            Tmp line = Box(Concat(text, U" x"));
            Append(line, TextOf(Var(self, kCounter)));
            vrt::ValueList::PushBack(summary, line.handle());
        }
    }
}

// ---------------------------------------------------- menu page actions

void MainMenuBack(Self self, Self other, const Args& /*args*/) {
    if (Truth(Var(self, 424)) || EqInt(Var(self, 67), 1)) return;
    if (EqInt(Var(self, 94), 1)) {
        RunScript(BuildMainMenuStartPage, self, other);
        vrt::Builtin_sound_play(Sound<77>().value().GetSound());
    }
    if (EqInt(Var(self, 94), 2)) {
        RunScript(SaveVolumeFile, self, other);
        RunScript(BuildMainMenuEntries, self, other);
        vrt::Builtin_sound_play(Sound<77>().value().GetSound());
    }
    if (EqInt(Var(self, 94), 3)) {
        RunScript(RestoreViewScaleFromPage, self, other);
        RunScript(BuildMainMenuEntries, self, other);
        vrt::Builtin_sound_play(Sound<77>().value().GetSound());
    }
}

void RestartMusicTrack(Self self, Self /*other*/, const Args& args) {
    Tmp previous = Box(Global(628));
    const ScriptString marker = slice::StoreName(U"\\restartmusic");
    if (vrt::Builtin_file_exists(marker)) SetInt(Var(self, 87), 1);
    SetString(Var(self, 519), vrt::Builtin_string_replace_all(TextOf(args[0]), U"mp3", U"ogg"));
    Tmp me = InstanceRef(self);
    Set(Global(628), me);
    if (vrt::Builtin_string(&previous.handle()).empty() || vrt::Builtin_file_exists(marker))
        SetInt(Var(self, 87), 1);
}

void EvaluateMusicVolume(Self /*self*/, Self /*other*/, const Args& args) {
    // Evaluated and dropped, as the game has it.
    Tmp level = Box(TimesInt(args[0], 100));
    Tmp scaled = Box(Times(level, Global(615)));
    Tmp music = Share(GlobalHandle(628));
}

}  // namespace scripts
}  // namespace vgame
