// The progress, settings and achievement-progress files of the memory store:
// "\saves.dat" (50 lines: four flag lines of one character per element, the
// total score, 22 grades, 22 scores and the progress flag; 46 lines in the
// imported layout) with "\saveversion.dat", the key letters, the volumes and
// the five achievement flag lines; and the level results that record a level
// and fade its card in. Every script works in variable 46 (index) and 86 (the
// open file) of self and leaves them changed.
#include <cmath>
#include <cstdio>

#include "vgame/CreationCode.h"
#include "vgame/ExactNumbers.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {

// Whole values come out without a decimal point and other reals with 17 significant digits, enough
// for the text to read back as the same double: 1250 gives "1250" and 0.1 gives
// "0.10000000000000001". A value that is not a real goes through the runtime's own string
// conversion instead.
ScriptString ExactNumberText(ScriptValueInterface& value) {
    if (value.GetType() != vrt::kReal) {
        Tmp v = Box(value);
        return vrt::Builtin_string(&v.handle());
    }
    const double r = value.ToReal();
    char buffer[64];
    // Below 1e17 the longest text here is a sign and 17 digits, well within the buffer; larger
    // whole values take the other form and get an exponent.
    if (std::isfinite(r) && r == std::floor(r) && std::fabs(r) < 1e17)
        std::snprintf(buffer, sizeof buffer, "%.0f", r);
    else
        std::snprintf(buffer, sizeof buffer, "%.17g", r);
    ScriptString out;
    for (const char* c = buffer; *c != '\0'; ++c) out.push_back(static_cast<char32_t>(*c));
    return out;
}

namespace {

using slice::StoreName;

constexpr int32_t kIndex = 46, kFile = 86;

// The handle is fetched from variable 86 on each call, so there is one open file per self: close
// it before opening the next, and leave that variable alone in between.
vrt::FileIndexHandle* File(Self self) { return Var(self, kFile).GetFile(); }
bool FileExists(const char32_t* name) { return vrt::Builtin_file_exists(StoreName(name)); }
void DeleteFile(const char32_t* name) { vrt::Builtin_file_delete(StoreName(name)); }
void OpenWrite(Self self, const char32_t* name) {
    Var(self, kFile).AssignFile(vrt::Builtin_file_text_open_write(StoreName(name)));
}
void OpenRead(Self self, const ScriptString& name) {
    Var(self, kFile).AssignFile(vrt::Builtin_file_text_open_read(name));
}
void Close(Self self) { vrt::Builtin_file_text_close(File(self)); }
void Write(Self self, const ScriptString& text) { vrt::Builtin_file_text_write_string(File(self), text); }
void Newline(Self self) { vrt::Builtin_file_text_writeln(File(self)); }
ScriptString ReadLine(Self self) { return vrt::Builtin_file_text_read_string(File(self)); }
// Skips the rest of the current line, then reads the next.
ScriptString NextLine(Self self) {
    // Reading a string stops at the end of the line without passing it. A file's first line is
    // therefore read with ReadLine and the later ones with this function.
    vrt::Builtin_file_text_readln(File(self));
    return ReadLine(self);
}

// Elements first .. last of a global array := an integer.
void Fill(Self self, int32_t global, int32_t first, int32_t last, int32_t value) {
    // The index variable moves in step with i and ends at last + 1.
    SetInt(Var(self, kIndex), first);
    for (int32_t i = first; i <= last; ++i) {
        Tmp element = Element(Global(global), Var(self, kIndex));
        SetInt(element, value);
        AddInt(Var(self, kIndex), 1);
    }
}

// A flag line read back one character per element, the line's length
// measured again before every pass; a character that is no digit reads 0.
void FillFlags(Self self, int32_t lineSlot, int32_t global) {
    // Elements past the end of the line keep their old values, which is why the loaders fill the
    // arrays with defaults first. The line "101" sets elements 0 to 2 to 1, 0 and 1 and leaves
    // element 3 alone.
    SetInt(Var(self, kIndex), 0);
    for (;;) {
        Tmp length = Int(vrt::Builtin_string_length(vrt::StringOf(Var(self, lineSlot))));
        if (!Less(Var(self, kIndex), length)) break;
        // String positions count from 1 and elements from 0, hence the + 1.
        const ScriptString character =
            vrt::Builtin_string_copy(vrt::StringOf(Var(self, lineSlot)), Var(self, kIndex).ToInt() + 1, 1);
        Tmp element = Element(Global(global), Var(self, kIndex));
        SetReal(element, vrt::Builtin_real(character));
        AddInt(Var(self, kIndex), 1);
    }
}

// `count` elements of a global array side by side on one line, each as the
// exact writer gives it.
void WriteFlagLine(Self self, int32_t global, int32_t count) {
    SetInt(Var(self, kIndex), 0);
    SetText(Var(self, 56), U"");
    for (int32_t k = 0; k < count; ++k) {
        Tmp element = Element(Global(global), Var(self, kIndex));
        // FillFlags gives each element exactly one character, so the elements must be single
        // digits: a 10 would take two characters and shift all that follow it on the line.
        Append(Var(self, 56), ExactNumberText(element));
        AddInt(Var(self, kIndex), 1);
    }
    Write(self, vrt::StringOf(Var(self, 56)));
    Newline(self);
}

// Neither advances the index nor ends the line; the caller does both.
void WriteElement(Self self, int32_t global) {
    Tmp element = Element(Global(global), Var(self, kIndex));
    Write(self, ExactNumberText(element));
}

// Decides only how long a written mask line is. Reading follows the length of the stored line, so
// stores with 26 and 27 masks both load.
bool TwentySevenMasks() { return Truth(Global(617)) || Truth(Global(581)); }

void WriteVersionFile(Self self) {
    OpenWrite(self, U"\\saveversion.dat");
    Write(self, U"1.01");
    Close(self);
}

ScriptString Digits(int32_t count, char32_t digit) { return ScriptString(static_cast<size_t>(count), digit); }
// "1" followed by count - 1 zeros, made in place (a literal put before a
// temporary string draws a false -Wstringop-overflow from GCC 12 at -O3).
ScriptString OneThenZeros(int32_t count) {
    ScriptString row = Digits(count, U'0');
    if (!row.empty()) row[0] = U'1';
    return row;
}

// The default store written when there is no "\saves.dat".
void WriteDefaultStore(Self self) {
    // Writes the same line order that LoadSaveFiles reads. With global 633 false, the contents
    // equal the defaults that function has just filled in: first mask and first level flag 1, the
    // rest 0.
    if (FileExists(U"\\saveversion.dat")) DeleteFile(U"\\saveversion.dat");
    WriteVersionFile(self);
    OpenWrite(self, U"\\saves.dat");
    const bool unlocked = Truth(Global(633));
    const int32_t masks = TwentySevenMasks() ? 27 : 26;
    Write(self, unlocked ? Digits(masks, U'1') : OneThenZeros(masks));
    Newline(self);
    Write(self, unlocked ? Digits(20, U'1') : OneThenZeros(20));
    Newline(self);
    for (int line = 0; line < 2; ++line) {
        Write(self, Digits(16, unlocked ? U'1' : U'0'));
        Newline(self);
    }
    for (int line = 5; line <= 50; ++line) {
        Write(self, U"0");
        if (line < 50) Newline(self);
    }
    Close(self);
    // Opened and closed with nothing written, which leaves an empty file; one that already exists
    // is not touched.
    if (unlocked && !FileExists(U"\\exposed.lvl")) {
        OpenWrite(self, U"\\exposed.lvl");
        Close(self);
    }
}

void ReadNumber(ScriptValueInterface& into, const ScriptString& line) { SetReal(into, vrt::Builtin_real(line)); }

// Starts with the file still on the line before the first element and stops on the last element's
// line, so the next NextLine gets what follows the block.
void ReadPerLevel(Self self, int32_t global, int32_t count) {
    SetInt(Var(self, kIndex), 0);
    for (int32_t k = 0; k < count; ++k) {
        const ScriptString line = NextLine(self);
        Tmp element = Element(Global(global), Var(self, kIndex));
        ReadNumber(element, line);
        AddInt(Var(self, kIndex), 1);
    }
}

// The achievement flag arrays: (global slot, elements, line slot of self).
struct FlagLine {
    int32_t global, count, lineSlot;
};
// The row order is the line order of the achievements file, so reordering rows would load existing
// files into the wrong arrays. The counts set the defaults and the length of new lines; reading
// goes by the stored length.
constexpr FlagLine kAchievementLines[] = {{650, 26, 147}, {610, 9, 460}, {602, 14, 461}, {641, 7, 462}, {593, 21, 76}};

// The level cards by room, in the order the rooms are compared.
struct Card {
    ConstantRef (*room)();
    int32_t text;
};
template <int N>
ConstantRef RoomOf() {
    return Room<N>();
}
constexpr Card kCards[] = {{RoomOf<12>, 1392},  {RoomOf<24>, 1393},  {RoomOf<25>, 1394},  {RoomOf<26>, 1395},
                           {RoomOf<37>, 1396},  {RoomOf<38>, 1397},  {RoomOf<69>, 1398},  {RoomOf<71>, 1399},
                           {RoomOf<103>, 1400}, {RoomOf<104>, 1401}, {RoomOf<105>, 1402}, {RoomOf<75>, 1403},
                           {RoomOf<113>, 1404}, {RoomOf<149>, 1405}, {RoomOf<90>, 1406},  {RoomOf<146>, 1407},
                           {RoomOf<137>, 1408}, {RoomOf<138>, 1409}, {RoomOf<134>, 1410}};

// Draws the text in variable 83, which must be set beforehand, and returns only after all 100
// passes.
void DrawCard(Self self) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const double w = slice::View0Real(b.view_wview), h = slice::View0Real(b.view_hview);
    vrt::Builtin_SetViewArea(0, 0, w, h, 0);
    SetInt(Var(self, kIndex), 0);
    vrt::Builtin_draw_clear(slice::Colour(b.c_black));
    for (int pass = 0; pass < 100; ++pass) {
        // The factor is 1/60: index 30 gives an even blend and index 60 the full colour.
        const double amount = Var(self, kIndex).ToReal() * 0.016666666666666666;
        const ScriptString& card = vrt::StringOf(Var(self, 83));
        vrt::Builtin_draw_set_color(vrt::Builtin_merge_color(slice::Colour(b.c_black), slice::Colour(b.c_gray), amount));
        vrt::Builtin_draw_text(w / 2 + 1, h / 2 + 1, card);
        vrt::Builtin_draw_set_color(
            vrt::Builtin_merge_color(slice::Colour(b.c_black), slice::Colour(b.c_white), amount));
        vrt::Builtin_draw_text(w / 2, h / 2, card);
        // Stopping at 60 keeps the blend from passing 1; the remaining passes redraw the card at
        // full brightness.
        if (LtInt(Var(self, kIndex), 60)) AddInt(Var(self, kIndex), 1);
        vrt::EmptyBuiltin13();
        vrt::EmptyBuiltin03();
    }
}

}  // namespace

namespace scripts {

void WriteSaveFiles(Self self, Self /*other*/, const Args& /*args*/) {
    if (FileExists(U"\\saveversion.dat")) DeleteFile(U"\\saveversion.dat");
    // The store written below has 22 entries per block. If this marker stayed, a load with global
    // 627 set would read only 20 per block and take the following lines for the wrong values.
    if (FileExists(U"\\importedsave.dat")) DeleteFile(U"\\importedsave.dat");
    WriteVersionFile(self);
    DeleteFile(U"\\saves.dat");
    OpenWrite(self, U"\\saves.dat");
    WriteFlagLine(self, 147, TwentySevenMasks() ? 27 : 26);
    WriteFlagLine(self, 197, 20);
    WriteFlagLine(self, 590, 16);
    WriteFlagLine(self, 123, 16);
    Write(self, ExactNumberText(Global(624)));
    SetInt(Var(self, kIndex), 0);
    for (int32_t k = 0; k < 22; ++k) {
        // The total was written without a line end, so here the line end comes before each grade.
        Newline(self);
        WriteElement(self, 182);
        AddInt(Var(self, kIndex), 1);
    }
    SetInt(Var(self, kIndex), 0);
    Newline(self);
    for (int32_t k = 0; k < 22; ++k) {
        WriteElement(self, 272);
        AddInt(Var(self, kIndex), 1);
        Newline(self);
    }
    Write(self, ExactNumberText(Global(632)));
    Close(self);
    vrt::Builtin_SerializeSaveData();
}

// Sets defaults first, so that elements a short line or the 20-entry layout does not reach still
// hold a known value.
void LoadSaveFiles(Self self, Self /*other*/, const Args& /*args*/) {
    Fill(self, 147, 0, 0, 1);
    Fill(self, 147, 1, 25, 0);
    Fill(self, 197, 0, 0, 1);
    Fill(self, 197, 1, 20, 0);
    Fill(self, 590, 0, 16, 0);
    Fill(self, 123, 0, 15, 0);
    Fill(self, 182, 0, 21, 0);
    Fill(self, 272, 0, 21, 0);
    SetInt(Global(624), 0);
    SetInt(Global(632), 0);
    int32_t perLevel = 22;
    if (FileExists(U"\\saveversion.dat")) {
        // Files of any version load alike.
        OpenRead(self, StoreName(U"\\saveversion.dat"));
        (void)ReadLine(self);
        Close(self);
    }
    // The imported layout has 4 flag lines, the total, two blocks of 20 and the progress flag, 46
    // lines in all. The marker is deleted on this load, so such a store must be rewritten by
    // WriteSaveFiles before it is loaded again.
    if (Truth(Global(627)) && FileExists(U"\\importedsave.dat")) {
        perLevel = 20;
        DeleteFile(U"\\importedsave.dat");
    }
    if (!FileExists(U"\\saves.dat")) {
        // The new store is not read back; the globals keep the values filled in above.
        WriteDefaultStore(self);
        return;
    }
    OpenRead(self, StoreName(U"\\saves.dat"));
    SetString(Var(self, 147), ReadLine(self));
    FillFlags(self, 147, 147);
    SetString(Var(self, 197), NextLine(self));
    FillFlags(self, 197, 197);
    // From here the slot of self and the global differ: the text goes to 227 and 463, the flags to
    // globals 590 and 123.
    SetString(Var(self, 227), NextLine(self));
    FillFlags(self, 227, 590);
    SetString(Var(self, 463), NextLine(self));
    FillFlags(self, 463, 123);
    ReadNumber(Global(624), NextLine(self));
    ReadPerLevel(self, 182, perLevel);
    ReadPerLevel(self, 272, perLevel);
    ReadNumber(Global(632), NextLine(self));
    Close(self);
}

// The file holds percentages, so a line "80" becomes 0.8. Without the file both globals stay as
// they were.
void LoadVolumeSettings(Self self, Self /*other*/, const Args& /*args*/) {
    if (!FileExists(U"\\volume.dat")) return;
    OpenRead(self, StoreName(U"\\volume.dat"));
    // No range check: a missing or unreadable line gives a volume of 0.
    SetReal(Global(615), vrt::Builtin_real(ReadLine(self)) * 0.01);
    SetReal(Global(675), vrt::Builtin_real(NextLine(self)) * 0.01);
    Close(self);
}

void LoadKeyboardSettings(Self self, Self /*other*/, const Args& /*args*/) {
    if (!FileExists(U"\\keyboard.dat")) return;
    OpenRead(self, StoreName(U"\\keyboard.dat"));
    const ScriptString line = ReadLine(self);
    // Characters 2 and 3 go to globals 16 and 15.
    static const int32_t kKeys[] = {14, 16, 15, 17, 18};
    SetInt(Var(self, kIndex), 0);
    for (int32_t key : kKeys) {
        // With the line "abcde", a goes to global 14, b to 16, c to 15, d to 17 and e to 18.
        SetString(Global(key), vrt::Builtin_string_copy(line, Var(self, kIndex).ToInt() + 1, 1));
        AddInt(Var(self, kIndex), 1);
    }
    Close(self);
}

// Both branches leave the file open for the shared Close at the end. A newly made file holds the
// same zeros the arrays were just filled with.
void LoadAchievementsFile(Self self, Self /*other*/, const Args& /*args*/) {
    for (const FlagLine& line : kAchievementLines) Fill(self, line.global, 0, line.count - 1, 0);
    if (FileExists(U"\\achievements.dat")) {
        OpenRead(self, StoreName(U"\\achievements.dat"));
        bool first = true;
        for (const FlagLine& line : kAchievementLines) {
            SetString(Var(self, line.lineSlot), first ? ReadLine(self) : NextLine(self));
            FillFlags(self, line.lineSlot, line.global);
            first = false;
        }
    } else {
        OpenWrite(self, U"\\achievements.dat");
        bool first = true;
        for (const FlagLine& line : kAchievementLines) {
            if (!first) Newline(self);
            for (int32_t k = 0; k < line.count; ++k) Write(self, U"0");
            first = false;
        }
    }
    Close(self);
}

void RecordLevelResults(Self self, Self other, const Args& args) {
    {
        Tmp level = CallScript(scripts::GetLevelNumberForRoom, self, other);
        // Level numbers start at 1 and the flags at 0, so level 5 sets element 4. This must come
        // before WriteSaveFiles, which stores the array as its second line.
        Tmp index = Box(MinusInt(level, 1));
        Tmp flag = Element(Global(197), index);
        SetInt(flag, 1);
    }
    RunScript(scripts::WriteSaveFiles, self, other);
    RunScript(scripts::SaveAchievementsFile, self, other);
    for (const Card& card : kCards) {
        // The card is chosen by the argument, while the test for room 146 below uses the current
        // room. With no match, variable 83 keeps its earlier text.
        if (!Equal(args[0], card.room())) continue;
        Tmp text;
        MakeText(text.handle(), card.text);
        Set(Var(self, 83), text);
    }
    if (InRoom(Room<146>())) SetInt(Var(self, 87), 1);
    else DrawCard(self);
    // Set only once DrawCard has finished, or straight away in room 146, where variable 87 is set
    // and no card is drawn here.
    SetInt(Var(self, 322), 1);
}

}  // namespace scripts
}  // namespace vgame
