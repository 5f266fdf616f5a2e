// The message, menu, dialog, splash and high-score built-ins.
#include "functions/FunctionDialogs.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <string>

#include "core/RunGlobals.h"
#include "core/Support.h"
#include "functions/FunctionLibraries.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"
#include "resources/Text.h"
#include "input/Input.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "lang/Value.h"
#include "core/FileNames.h"
#include "support/HighScore.h"
#include "support/MessageBox.h"
#include "support/PopupMenu.h"
#include "resources/Background.h"
#include "resources/Font.h"
#include "resources/Help.h"
#include "resources/Sprite.h"

namespace tarvo {

// Gives scripts their message boxes, input prompts, menus, file, folder and colour dialogs,
// message styling and high-score table. A built-in takes its arguments from the RVALUE array,
// converts them with helpers such as rounded, flag and slashes, calls the support layer and wraps
// the answer as an RVALUE. Those that return through cleared wipe the input state once the dialog
// has closed. The choosers are one shared object, built on the first call, whose members can be
// replaced to run without the platform's dialogs. Scripts reach the functions by the names in
// kRows, after INTERACTION_ADD_DIALOG_FUNCTIONS has registered them.
DialogChoosers& DIALOG_CHOOSERS() {
    static DialogChoosers choosers;
    return choosers;
}

// Trims both ends, takes one optional sign, then gathers digits in 64 bits. " -12 " gives -12;
// "12a" and "1.5" give nothing, and so does "- 5", because a blank after the sign is not a digit.
std::optional<int32_t> DIALOG_PARSE_INTEGER(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t at = 0, end = text.size();
    while (at < end && blank(text[at])) ++at;
    while (end > at && blank(text[end - 1])) --end;
    bool negative = false;
    if (at < end && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Catches the empty text, a text of blanks and a lone sign, which would otherwise come out of
    // the digit loop as 0.
    if (at == end) return std::nullopt;
    int64_t value = 0;
    for (; at < end; ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
        // The limit is 2147483648, one above INT32_MAX, so that the digits of INT32_MIN still
        // pass. Testing after each digit also keeps the 64-bit value from overflowing, however
        // long the text is.
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Only a positive 2147483648 is stopped here; with a minus sign it has already become
    // INT32_MIN, which fits.
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

namespace {

// Works on its own copy, so the script's string keeps its backslashes. "a\b" becomes "a/b".
std::string slashes(std::string text) {
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// Every modal call ends here, so that the keys and buttons used in the
// dialog do not reach the game as presses.
RVALUE cleared(RVALUE result) {
    // The dialog runs while the argument of cleared is evaluated, so it has already closed here.
    // Clearing before the dialog would leave its own key presses in place.
    IO_CLEAR();
    return result;
}

// ---- Message boxes and input --------------------------------------------------------

RVALUE F_SHOWMESSAGE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MESSAGE_SHOWMESSAGE(STRING_REPLACE_HASH(a[0].str), "", "OK", "");
    return cleared(none());
}
RVALUE F_SHOWMESSAGEEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Only the message goes through STRING_REPLACE_HASH; the other three strings are passed on as
    // the script gave them. The box's number is returned unchanged.
    return cleared(real(MESSAGE_SHOWMESSAGE(STRING_REPLACE_HASH(a[0].str), a[1].str, a[2].str, a[3].str)));
}
RVALUE F_SHOWQUESTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // "Yes" is the first of the three strings and answers 1. Whatever else the box returns counts
    // as no and gives 0.
    return cleared(real(MESSAGE_SHOWMESSAGE(STRING_REPLACE_HASH(a[0].str), "Yes", "", "No") == 1 ? 1 : 0));
}
RVALUE F_GETSTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return cleared(RVALUE::String(MESSAGE_SHOWINPUT(STRING_REPLACE_HASH(a[0].str), a[1].str)));
}
RVALUE F_GETINTEGER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Rounded once, so the number offered in the box and the number used as fallback agree: a
    // default of 2.6 is shown as 3 and falls back to 3.
    const int32_t fallback = rounded(a[1]);
    const std::string answer = MESSAGE_SHOWINPUT(STRING_REPLACE_HASH(a[0].str), std::to_string(fallback));
    // Text that is no 32-bit whole number gives the fallback without a report, so the script
    // cannot tell it from a typed default.
    return cleared(real(DIALOG_PARSE_INTEGER(answer).value_or(fallback)));
}
RVALUE F_SHOWERROR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The second argument decides whether the error is fatal. This built-in does not go through
    // cleared.
    ERROR_SHOW_ACTION(a[0].str, flag(a[1]));
    return none();
}
RVALUE menuAnswer(int32_t chosen, const RVALUE& fallback) {
    return cleared(chosen < 0 ? real(fallback.real) : real(chosen));
}
RVALUE F_SHOWMENU(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return menuAnswer(SUPPORT_POPUPMENU(a[0].str), a[1]);
}
RVALUE F_SHOWMENUPOS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return menuAnswer(SUPPORT_POPUPMENUPOS(rounded(a[0]), rounded(a[1]), a[2].str), a[3]);
}

// ---- Message box styling --------------------------------------------------------------

RVALUE F_MESSAGEBACKGROUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t index = rounded(a[0]);
    // The picture is fetched only for an existing background. One that exists but yields no bitmap
    // ends in the same report as a missing one.
    std::unique_ptr<TBITMAP> picture = BACKGROUND_EXISTS(index) ? BACKGROUND_DATA(index)->GETBITMAP24() : nullptr;
    if (!picture) {
        ERROR_SHOW_ACTION("Trying to set a non-existing message background", false);
        return none();
    }
    // The bitmap is lent for this call only: the unique_ptr frees it when the function returns.
    MESSAGE_BACKGROUND(picture.get(), BACKGROUND_DATA(index)->transparent);
    return none();
}

// Normal, under the mouse, pressed: a missing image repeats the one before.
RVALUE F_MESSAGEBUTTON(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t index = rounded(a[0]);
    if (!SPRITE_EXISTS(index)) {
        ERROR_SHOW_ACTION("Trying to set a non-existing message button", false);
        return none();
    }
    const CSPRITE* sprite = SPRITE_DATA(index);
    // images owns the bitmaps until the function returns, while used only points into them and may
    // hold the same pointer more than once.
    std::unique_ptr<TBITMAP> images[3];
    const TBITMAP* used[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < 3; ++k) {
        images[k] = sprite->GETBITMAP24(k);
        // With images 0 and 2 present and 1 missing, the buttons get 0, 0, 2. If image 0 is
        // missing, its entry is null and stays null for the following entries until an image is
        // found.
        used[k] = images[k] ? images[k].get() : k > 0 ? used[k - 1] : nullptr;
    }
    MESSAGE_BUTTONS(used[0], used[1], used[2], sprite->transparent);
    return none();
}

// The colour of the text font, which the font itself does not keep; it
// carries over to the next "message_text_font" like the rest of the font.
int32_t g_textFontColour = 0;

// The font every box starts from: the text layer's default font.
TFONTDESC defaultFont() {
    TFONTDESC d;
    d.name = "Arial";
    d.size = 12;
    return d;
}

// name (empty: kept), size and colour (negative: kept), style (0 normal,
// 1 bold, 2 italic, 3 both; any other: kept).
TFONTDESC fontFrom(TFONTDESC d, const RVALUE* a) {
    if (!a[0].str.empty()) d.name = a[0].str;
    // The sign is tested before rounding, so -0.4 keeps the old size although it would round to 0.
    // A size of 0 is accepted. The colour below follows the same rule.
    if (a[1].real >= 0) d.size = rounded(a[1]);
    if (a[2].real >= 0) d.color = rounded(a[2]);
    // Rounded to 64 bits so that a large number does not wrap into the valid range: 4294967297 is
    // left out here, while its low 32 bits would read as style 1.
    const int64_t style = ROUND_INT64(a[3].real);
    if (style >= 0 && style <= 3) {
        // Bit 0 is bold and bit 1 is italic, so 3 sets both and 0 switches both off.
        d.bold = (style & 1) != 0;
        d.italic = (style & 2) != 0;
    }
    return d;
}

std::unique_ptr<CFONT> makeFont(const TFONTDESC& d) {
    auto font = std::make_unique<CFONT>();
    // The colour is not among the arguments, so d.color does not reach the font. That is why
    // F_MESSAGETEXTFONT stores it separately.
    font->CREATEFONT(d.name, d.size, d.bold, d.italic, 32, 128);
    return font;
}

// Changes add up over calls: the start is the font in use, and the default only while none is set.
// A call that gives just a new size therefore keeps the earlier name, style and colour.
RVALUE F_MESSAGETEXTFONT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    TFONTDESC start = defaultFont();
    if (const CFONT* current = MESSAGE_GETTEXTFONT()) {
        start = current->GETFONT();
        // Must come before fontFrom, which keeps this value when the colour argument is negative.
        start.color = g_textFontColour;
    }
    const TFONTDESC d = fontFrom(start, a);
    g_textFontColour = d.color;
    MESSAGE_TEXTFONT(makeFont(d));
    return none();
}
RVALUE F_MESSAGEBUTTONFONT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Starts from the default font on each call, unlike the text font. An empty name therefore
    // means Arial and a negative size means 12, whatever an earlier call had set.
    MESSAGE_BUTTONFONT(makeFont(fontFrom(defaultFont(), a)));
    return none();
}
RVALUE F_MESSAGEINPUTFONT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MESSAGE_INPUTFONT(makeFont(fontFrom(defaultFont(), a)));
    return none();
}
RVALUE F_MESSAGEALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MESSAGE_ALPHA(a[0].real);
    return none();
}
RVALUE F_MESSAGEMOUSECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MESSAGE_MOUSECOLOR(rounded(a[0]));
    return none();
}
RVALUE F_MESSAGEINPUTCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MESSAGE_INPUTCOLOR(rounded(a[0]));
    return none();
}
RVALUE F_MESSAGEPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MESSAGE_POSITION(rounded(a[0]), rounded(a[1]));
    return none();
}
RVALUE F_MESSAGESIZE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MESSAGE_FIXEDSIZE(rounded(a[0]), rounded(a[1]));
    return none();
}
RVALUE F_MESSAGECAPTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    MESSAGE_BORDER(flag(a[0]));
    MESSAGE_CAPTION(a[1].str);
    return none();
}

// ---- Standard dialogs --------------------------------------------------------------

// Whatever folder the player browses to, the process's current folder is
// the same after the dialog as before it.
class CurrentFolderKept {
public:
    // If the folder cannot be read, folder_ stays empty and the destructor changes nothing.
    CurrentFolderKept() {
        char buffer[PATH_MAX];
        if (::getcwd(buffer, sizeof buffer) != nullptr) folder_ = buffer;
    }
    ~CurrentFolderKept() {
        char buffer[PATH_MAX];
        // A current folder that cannot be read now counts as changed, so the way back is still
        // tried.
        const bool same = ::getcwd(buffer, sizeof buffer) != nullptr && folder_ == buffer;
        if (!folder_.empty() && !same && ::chdir(folder_.c_str()) != 0) {
            // The folder went away meanwhile: nothing to go back to.
        }
    }
    // A copy would restore the folder a second time when its own scope ends.
    CurrentFolderKept(const CurrentFolderKept&) = delete;
    CurrentFolderKept& operator=(const CurrentFolderKept&) = delete;
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

std::string chooseFile(kxplat::FileDialogAction action, const kxplat::FileDialogRequest& request) {
    // Looked up for each dialog, so a chooser that is replaced takes effect from the next call.
    const auto& chooser = DIALOG_CHOOSERS().file;
    return chooser ? chooser(action, request) : kxplat::ShowFileDialog(action, request);
}
std::string chooseFolder(const std::string& title, const std::string& start) {
    const auto& chooser = DIALOG_CHOOSERS().folder;
    return chooser ? chooser(title, start) : kxplat::ShowFolderDialog(title, start);
}

RVALUE F_GETCOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Keeps the low 24 bits, so the dialog never starts from a negative colour: -1 becomes
    // 16777215.
    const int initial = rounded(a[0]) & 0xFFFFFF;
    const auto& chooser = DIALOG_CHOOSERS().colour;
    const int chosen = chooser ? chooser("Color", initial) : kxplat::ShowColorDialog("Color", initial);
    // All negative results become -1 for the script. 0 is a valid colour and passes through.
    return cleared(real(chosen < 0 ? -1 : chosen));
}

RVALUE fileDialog(kxplat::FileDialogAction action, const char* title, const RVALUE* a) {
    std::string chosen;
    {
        // The inner block ends the guard's life right after the dialog, so the folder is restored
        // before the input is cleared and the result is built. chosen is declared outside to
        // outlive it.
        CurrentFolderKept kept;
        chosen = chooseFile(action, {title, a[0].str, slashes(a[1].str), kept.Folder()});
    }
    return cleared(RVALUE::String(chosen));
}
RVALUE F_GETOPENFILENAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return fileDialog(kxplat::FileDialogAction::Open, "Open", a);
}
RVALUE F_GETSAVEFILENAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return fileDialog(kxplat::FileDialogAction::Save, "Save", a);
}
RVALUE folderDialog(const std::string& title, const std::string& start) {
    std::string chosen;
    {
        CurrentFolderKept kept;
        chosen = chooseFolder(title, slashes(start));
    }
    return cleared(RVALUE::String(chosen));
}
RVALUE F_GETDIRECTORY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return folderDialog("Select Directory", a[0].str);
}
RVALUE F_GETDIRECTORYALT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The title goes through slashes here as well, and folderDialog does the same for the start
    // folder.
    return folderDialog(slashes(a[0].str), a[1].str);
}

// ---- Game information ---------------------------------------------------------------

RVALUE F_SHOWINFO(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    HELP_SHOW();
    return cleared(none());
}
RVALUE F_LOADINFO(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(HELP_LOADFILE(FILE_RESOLVE_NAME(a[0].str)) ? 1 : 0);
}

// ---- High scores --------------------------------------------------------------------

RVALUE F_HIGHSCORESHOW(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    HIGHSCORE_SHOW(rounded(a[0]));
    return cleared(none());
}
RVALUE F_HIGHSCORESHOWEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // These are the shared high-score settings, so they stay in force for later "highscore_show"
    // calls. They must be set before HIGHSCORE_SHOW opens the table. Font style, back colour and
    // the texts are left as they were.
    HIGHSCORE_BACKGROUND = rounded(a[1]);
    HIGHSCORE_BORDER = flag(a[2]);
    HIGHSCORE_COLOR1 = rounded(a[3]);
    HIGHSCORE_COLOR2 = rounded(a[4]);
    HIGHSCORE_FONTNAME = a[5].str;
    HIGHSCORE_FONTSIZE = rounded(a[6]);
    HIGHSCORE_SHOW(rounded(a[0]));
    return cleared(none());
}
RVALUE F_HIGHSCORESETBACKGROUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    HIGHSCORE_BACKGROUND = rounded(a[0]);
    return none();
}
RVALUE F_HIGHSCORESETBORDER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    HIGHSCORE_BORDER = flag(a[0]);
    return none();
}
RVALUE F_HIGHSCORESETFONT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    HIGHSCORE_FONTNAME = a[0].str;
    HIGHSCORE_FONTSIZE = rounded(a[1]);
    const int32_t style = rounded(a[2]);
    // A style outside 0 to 3 keeps the earlier one, while name and size have been replaced by
    // then.
    if (style >= 0 && style <= 3) HIGHSCORE_FONTSTYLE = style;
    return none();
}
RVALUE F_HIGHSCORESETSTRINGS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    HIGHSCORE_CAPTION = a[0].str;
    HIGHSCORE_NOBODY = a[1].str;
    HIGHSCORE_ESC = a[2].str;
    return none();
}
RVALUE F_HIGHSCORESETCOLORS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    HIGHSCORE_BACKCOLOR = rounded(a[0]);
    HIGHSCORE_COLOR1 = rounded(a[1]);
    HIGHSCORE_COLOR2 = rounded(a[2]);
    return none();
}
RVALUE F_HIGHSCORECLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    HIGHSCORE_CLEAR();
    return none();
}
RVALUE F_HIGHSCOREADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    HIGHSCORE_ADD(a[0].str, rounded(a[1]));
    return none();
}
// Equal to the tenth score qualifies.
RVALUE F_HIGHSCOREADDCURRENT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    // With 100 in tenth place, a score of 100 asks for a name and 99 returns at once. No box was
    // opened in that case, so the input is left alone.
    if (HIGHSCORE_VALUE(10) > SCORE) return none();
    const std::string name =
        MESSAGE_SHOWINPUT("You reached a place in the highscore table.\rPlease provide your name.", "player");
    HIGHSCORE_ADD(name, SCORE);
    return cleared(none());
}
RVALUE F_HIGHSCOREVALUE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(HIGHSCORE_VALUE(rounded(a[0])));
}
RVALUE F_HIGHSCORENAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return RVALUE::String(HIGHSCORE_NAME(rounded(a[0])));
}

// Ten rows in the current font, colour and alignment: each name at the left,
// its score ending at the right edge.
RVALUE F_DRAWHIGHSCORE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t left = rounded(a[0]), top = rounded(a[1]);
    // The difference is rounded, not the two edges: from 0.4 to 10.6 the width is 10, although the
    // edges alone would round to 0 and 11.
    const int32_t width = ROUND_INT32(a[2].real - a[0].real);
    // A tenth of the height, rounded, so the rows may not fill the box: a height of 204 gives rows
    // of 20, ending at 200.
    const int32_t rowHeight = ROUND_INT32((a[3].real - a[1].real) / 10);
    for (int32_t place = 1; place <= 10; ++place) {
        // Computed as a double, so extreme coordinates cannot overflow a 32-bit integer.
        const double y = top + static_cast<double>(place - 1) * rowHeight;
        GR_TEXT_DRAW(left, y, HIGHSCORE_NAME(place), -1, -1);
        const std::string score = std::to_string(HIGHSCORE_VALUE(place));
        // Steps back from the right edge by the text's width: left 100, width 200 and a score 30
        // wide start at 270.
        GR_TEXT_DRAW(static_cast<double>(left) + width - GR_TEXT_WIDTH(score, -1, -1), y, score, -1, -1);
    }
    return none();
}

// ---- Splash screens and media: nothing is shown -------------------------------------

RVALUE F_NOTHING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return none(); }
// The splash and media calls that would have been modal show nothing but still drop pending input,
// as a real dialog would.
RVALUE F_CLEARINPUT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return cleared(none()); }

// Each row holds the script name, the function and its argument count. The functions index a[]
// without checking the count, so it must cover the highest index they read: F_SHOWMENUPOS reads
// a[3] and is listed with 4.
constexpr FunctionRow kRows[] = {
    {"show_message", F_SHOWMESSAGE, 1},
    {"show_message_ext", F_SHOWMESSAGEEXT, 4},
    {"show_question", F_SHOWQUESTION, 1},
    {"get_string", F_GETSTRING, 2},
    {"get_integer", F_GETINTEGER, 2},
    {"show_error", F_SHOWERROR, 2},
    {"show_menu", F_SHOWMENU, 2},
    {"show_menu_pos", F_SHOWMENUPOS, 4},
    {"message_background", F_MESSAGEBACKGROUND, 1},
    {"message_button", F_MESSAGEBUTTON, 1},
    {"message_text_font", F_MESSAGETEXTFONT, 4},
    {"message_button_font", F_MESSAGEBUTTONFONT, 4},
    {"message_input_font", F_MESSAGEINPUTFONT, 4},
    {"message_alpha", F_MESSAGEALPHA, 1},
    {"message_mouse_color", F_MESSAGEMOUSECOLOR, 1},
    {"message_input_color", F_MESSAGEINPUTCOLOR, 1},
    {"message_position", F_MESSAGEPOSITION, 2},
    {"message_size", F_MESSAGESIZE, 2},
    {"message_caption", F_MESSAGECAPTION, 2},
    {"get_color", F_GETCOLOR, 1},
    {"get_open_filename", F_GETOPENFILENAME, 2},
    {"get_save_filename", F_GETSAVEFILENAME, 2},
    {"get_directory", F_GETDIRECTORY, 1},
    {"get_directory_alt", F_GETDIRECTORYALT, 2},
    {"show_info", F_SHOWINFO, 0},
    {"load_info", F_LOADINFO, 1},
    {"highscore_show", F_HIGHSCORESHOW, 1},
    {"highscore_show_ext", F_HIGHSCORESHOWEXT, 7},
    {"highscore_set_background", F_HIGHSCORESETBACKGROUND, 1},
    {"highscore_set_border", F_HIGHSCORESETBORDER, 1},
    {"highscore_set_font", F_HIGHSCORESETFONT, 3},
    {"highscore_set_strings", F_HIGHSCORESETSTRINGS, 3},
    {"highscore_set_colors", F_HIGHSCORESETCOLORS, 3},
    {"highscore_clear", F_HIGHSCORECLEAR, 0},
    {"highscore_add", F_HIGHSCOREADD, 2},
    {"highscore_add_current", F_HIGHSCOREADDCURRENT, 0},
    {"highscore_value", F_HIGHSCOREVALUE, 1},
    {"highscore_name", F_HIGHSCORENAME, 1},
    {"draw_highscore", F_DRAWHIGHSCORE, 4},
    {"splash_set_caption", F_NOTHING, 1},
    {"splash_set_fullscreen", F_NOTHING, 1},
    {"splash_set_border", F_NOTHING, 1},
    {"splash_set_adapt", F_NOTHING, 1},
    {"splash_set_top", F_NOTHING, 1},
    {"splash_set_color", F_NOTHING, 1},
    {"splash_set_main", F_NOTHING, 1},
    {"splash_set_scale", F_NOTHING, 1},
    {"splash_set_cursor", F_NOTHING, 1},
    {"splash_set_interrupt", F_NOTHING, 1},
    {"splash_set_stop_key", F_NOTHING, 1},
    {"splash_set_stop_mouse", F_NOTHING, 1},
    {"splash_set_size", F_NOTHING, 2},
    {"splash_show_video", F_CLEARINPUT, 2},
    {"splash_show_image", F_CLEARINPUT, 2},
    {"splash_show_text", F_CLEARINPUT, 2},
    {"show_image", F_CLEARINPUT, 3},
    {"show_video", F_CLEARINPUT, 3},
    {"show_text", F_CLEARINPUT, 4},
};
// Stops the build when a row is added or lost without changing this number.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == 58);

}  // namespace

void INTERACTION_ADD_DIALOG_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
