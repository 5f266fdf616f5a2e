/*
 * Keeps a table of ten places in the runner's settings store and lets the player type a name into
 * it. Each entry is one text of letters, made by ENCODESCORE and read back by DECODESCORE; GETALL
 * and SETALL carry it from and to the store, and no copy of the table stays in memory.
 * HIGHSCORE_SHOW inserts a nameless entry, then repeats events, store write and drawing, so
 * drawFrame shows the typing simply by reading the store. NEWIND and NEWNAME hold the entry being
 * typed.
 */
#include "support/HighScore.h"

#include <algorithm>

#include "core/RunGlobals.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/KeySymbols.h"
#include "graphics/Primitives.h"
#include "resources/Text.h"
#include "kxplat/Dialogs.h"
#include "support/ModalEvents.h"
#include "support/SettingsStore.h"
#include "resources/Background.h"

namespace tarvo {

int32_t HIGHSCORE_BACKGROUND = -1;
TGRAPHICSCOLOR HIGHSCORE_BACKCOLOR = 0xF0FBFF;
// HIGHSCORE_COLOR1 marks the row at NEWIND; the other rows and the closing hint use
// HIGHSCORE_COLOR2.
TGRAPHICSCOLOR HIGHSCORE_COLOR1 = 0x0000FF;
TGRAPHICSCOLOR HIGHSCORE_COLOR2 = 0;
std::string HIGHSCORE_CAPTION = "Top Ten Players";
std::string HIGHSCORE_NOBODY = "<nobody>";
std::string HIGHSCORE_ESC = "press <Escape> to close";
std::string HIGHSCORE_FONTNAME = "Times New Roman";
int32_t HIGHSCORE_FONTSIZE = 12;
int32_t HIGHSCORE_FONTSTYLE = 0;
bool HIGHSCORE_BORDER = true;
// The place being filled in, or -1 when the last score shown did not reach the table.
int32_t NEWIND = -1;
std::string NEWNAME;

namespace {

constexpr char kFirstLetter = 'A';
constexpr int32_t kBoxWidth = 366, kBoxHeight = 400;

std::string tableKey() { return "\\Software\\Ludomat\\Scores\\" + std::to_string(GAME_ID); }
std::string rankName(int32_t place) { return "Rank" + std::to_string(place); }

// The remainder of a negative value is negative in C++, so 256 is added before the second
// remainder: -3 gives 253.
uint8_t byteOf(int64_t value) { return static_cast<uint8_t>((value % 256 + 256) % 256); }
// The mask depends on the 1-based byte position and on GAME_ID, so a text decodes correctly only
// under the id it was written with.
int64_t maskOf(size_t position) { return static_cast<int64_t>(position) + GAME_ID; }

}  // namespace

// Bytes 1 to 4 hold the score, lowest byte first, 5 to 16 are zero, and the name starts at 17.
// Each byte is masked and written as two letters from A to P, high half first. With GAME_ID 0 and
// score 5, byte 1 becomes 5 + 1 = 6, written "AG".
std::string ENCODESCORE(const std::string& name, int32_t score) {
    const std::string stored = name.substr(0, std::min(name.size(), HIGHSCORE_NAME_LIMIT));
    std::string out;
    out.reserve(2 * (16 + stored.size()));
    const uint32_t bits = static_cast<uint32_t>(score);
    for (size_t i = 1; i <= 16 + stored.size(); ++i) {
        int64_t b = 0;
        if (i <= 4)
            b = (bits >> (8 * (i - 1))) & 0xFF;
        else if (i > 16)
            b = static_cast<uint8_t>(stored[i - 17]);
        const uint8_t m = byteOf(b + maskOf(i));
        out += static_cast<char>(kFirstLetter + (m >> 4));
        out += static_cast<char>(kFirstLetter + (m & 15));
    }
    return out;
}

// Reverses ENCODESCORE: with GAME_ID 0, "AG" at position 1 is 6, less the mask 1, giving 5. An odd
// last letter is dropped, and a text of 16 bytes or fewer leaves the name empty.
void DECODESCORE(const std::string& text, std::string& name, int32_t& score) {
    const size_t letters = std::min(text.size(), HIGHSCORE_TEXT_LIMIT);
    const size_t k = letters / 2;
    // Index 0 stays unused so that positions match the 1-based ones of the mask.
    uint8_t b[17] = {};
    name.clear();
    for (size_t i = 1; i <= k; ++i) {
        const int64_t v = 16 * (static_cast<uint8_t>(text[2 * i - 2]) - kFirstLetter) +
                          (static_cast<uint8_t>(text[2 * i - 1]) - kFirstLetter);
        const uint8_t byte = byteOf(v - maskOf(i));
        if (i <= 16)
            b[i] = byte;
        else
            name += static_cast<char>(byte);
    }
    // Missing score digits count as 0.
    score = static_cast<int32_t>(uint32_t{b[1]} | uint32_t{b[2]} << 8 | uint32_t{b[3]} << 16 | uint32_t{b[4]} << 24);
}

// An absent place gives HIGHSCORE_NOBODY and 0, but a stored empty name stays empty because
// DECODESCORE clears the name first.
void GETALL(int32_t place, std::string& name, int32_t& score) {
    name = HIGHSCORE_NOBODY;
    score = 0;
    // A value that is not text reads as an empty place.
    auto value = SettingsStore::Runner().Read(SettingsRoot::CurrentUser, tableKey(), rankName(place));
    if (value && value->type == SettingsValue::Type::Text) DECODESCORE(value->text, name, score);
}

std::string GETNAME(int32_t place) {
    std::string name;
    int32_t score;
    GETALL(place, name, score);
    return name;
}

int32_t GETSCORE(int32_t place) {
    std::string name;
    int32_t score;
    GETALL(place, name, score);
    return score;
}

void SETALL(int32_t place, const std::string& name, int32_t score) {
    SettingsStore::Runner().Write(SettingsRoot::CurrentUser, tableKey(), rankName(place),
                                  SettingsValue::Text(ENCODESCORE(name, score)));
}

int32_t HIGHSCORE_VALUE(int32_t place) { return GETSCORE(place); }
std::string HIGHSCORE_NAME(int32_t place) { return GETNAME(place); }

// Writes ten entries rather than removing them, so the current HIGHSCORE_NOBODY text is stored and
// later changes to it do not show in these places.
void HIGHSCORE_CLEAR() {
    for (int32_t p = 1; p <= 10; ++p) SETALL(p, HIGHSCORE_NOBODY, 0);
}

namespace {
// The place the score went to, or -1.
int32_t insert(const std::string& name, int32_t score) {
    for (int32_t p = 1; p <= 10; ++p) {
        // An equal score keeps its place ahead of the new one: with 90, 70, 50, a new 70 takes
        // place 3. Empty places read as 0, so a score of 0 or less does not enter an empty table.
        if (GETSCORE(p) >= score) continue;
        // Moves entries down from the bottom, so each is copied before it is overwritten; the old
        // place 10 is lost.
        for (int32_t q = 9; q >= p; --q) {
            const int32_t s = GETSCORE(q);
            SETALL(q + 1, GETNAME(q), s);
        }
        SETALL(p, name, score);
        return p;
    }
    return -1;
}

struct Typing {
    size_t cursor = 1;  // 1-based: the place before which the next character goes
    // The character of the last key pressed, waiting for a key release, or -1 for none.
    int pending = -1;
    bool closed = false;
};

// Applies one event to NEWNAME, keeping the cursor between 1 and the name's size + 1. Letters
// enter on release, so a key held down adds its letter once, and a second key pressed before the
// release replaces the first.
void handle(const WindowEvent& e, Typing& t) {
    switch (e.kind) {
        case WindowEventKind::KeyDown: {
            const int32_t key = e.key;
            if (key == key_symbol::kBackspace) {
                if (t.cursor > 1) {
                    // The string index is 0-based: with "abc" and the cursor at 3, index 1 is
                    // erased, leaving "ac" and the cursor at 2.
                    NEWNAME.erase(t.cursor - 2, 1);
                    --t.cursor;
                }
            } else if (key == key_symbol::kReturn || key == key_symbol::kEscape) {
                t.closed = true;
            } else if (key == key_symbol::kDelete) {
                if (NEWNAME.size() >= t.cursor) NEWNAME.erase(t.cursor - 1, 1);
            } else if (key == key_symbol::kRight) {
                if (NEWNAME.size() >= t.cursor) ++t.cursor;
            } else if (key == key_symbol::kLeft) {
                if (t.cursor > 1) --t.cursor;
            } else {
                // Names hold single bytes, so only the low byte of the character is kept.
                const int c = e.character & 0xFF;
                t.pending = e.character != 0 ? c : -1;
            }
            break;
        }
        case WindowEventKind::KeyUp:
            // Names longer than the stored form can hold take no more letters.
            if (t.pending >= 0 && NEWNAME.size() < HIGHSCORE_NAME_LIMIT) {
                NEWNAME.insert(t.cursor - 1, 1, static_cast<char>(t.pending));
                ++t.cursor;
            }
            t.pending = -1;
            break;
        case WindowEventKind::Quit: t.closed = true; break;
        default: break;
    }
}

void drawFrame(int32_t left, int32_t top) {
    GR_DRAW_CLEAR(HIGHSCORE_BACKCOLOR);
    if (BACKGROUND_EXISTS(HIGHSCORE_BACKGROUND))
        BACKGROUND_DATA(HIGHSCORE_BACKGROUND)->DRAWSTRETCHED(left, top, kBoxWidth, kBoxHeight, 0xFFFFFF, 1.0);
    // The caption and hint x mix pixels with a character count, as games
    // laid out for it expect.
    GR_DRAW_SET_COLOR(0xFFFFFF);
    GR_TEXT_DRAW((left + kBoxWidth - static_cast<int32_t>(HIGHSCORE_CAPTION.size())) / 2, top + 4,
                 HIGHSCORE_CAPTION, -1, -1);
    GR_DRAW_SET_COLOR(HIGHSCORE_COLOR2);
    GR_TEXT_DRAW((left + kBoxWidth - static_cast<int32_t>(HIGHSCORE_ESC.size())) / 2, top + kBoxHeight - 20,
                 HIGHSCORE_ESC, -1, -1);
    for (int32_t i = 1; i <= 10; ++i) {
        // Rows lie 30 pixels apart, from top + 45 for place 1 to top + 315 for place 10.
        const double y = top + 45 + 30 * (i - 1);
        GR_DRAW_SET_COLOR(i == NEWIND ? HIGHSCORE_COLOR1 : HIGHSCORE_COLOR2);
        std::string name;
        int32_t score;
        GETALL(i, name, score);
        GR_TEXT_DRAW(left + 15, y, std::to_string(i), -1, -1);
        GR_TEXT_DRAW(left + 65, y, name, -1, -1);
        GR_TEXT_DRAW(left + 265, y, std::to_string(score), -1, -1);
    }
    GRAPHICS_FLIP_SDL();
}
}  // namespace

void HIGHSCORE_ADD(const std::string& name, int32_t score) { insert(name, score); }

void HIGHSCORE_SHOW(int32_t score) {
    // The nameless entry goes in first, so its place and score are already stored while the name
    // is typed. A score that reaches no place still opens the table, with no row to edit.
    NEWIND = insert("", score);
    NEWNAME.clear();
    if (!MODAL_HAS_WINDOW()) {
        // No game window: the platform's text question asks for the name.
        if (NEWIND > 0) {
            NEWNAME = kxplat::ShowTextQuestion(HIGHSCORE_CAPTION, "You reached a place in the highscore table.", "");
            if (NEWNAME.size() > HIGHSCORE_NAME_LIMIT) NEWNAME.resize(HIGHSCORE_NAME_LIMIT);
            SETALL(NEWIND, NEWNAME, GETSCORE(NEWIND));
        }
        return;
    }
    const int32_t width = MODAL_WINDOW_WIDTH(), height = MODAL_WINDOW_HEIGHT();
    GR_D3D_SET_VIEW_AREA(0, 0, width, height, 0);
    GR_TEXT_SET_HALIGN(0);
    GR_TEXT_SET_VALIGN(0);
    const int32_t left = (width - kBoxWidth) / 2, top = (height - kBoxHeight) / 2;
    MODAL_UNICODE(true);
    Typing typing;
    std::string written;  // the stored name with its bar, last written
    bool first = true;
    while (!typing.closed) {
        WindowEvent e;
        while (MODAL_POLL_EVENT(e)) handle(e, typing);
        if (NEWIND > 0) {
            std::string shown = NEWNAME;
            // The bar marks the cursor in the stored copy only; NEWNAME stays without it. Moving
            // the cursor therefore also changes the text and causes a write.
            shown.insert(typing.cursor - 1, 1, '|');
            // The store is a file: it is written when the name changes, not
            // at every frame.
            if (first || shown != written) SETALL(NEWIND, shown, GETSCORE(NEWIND));
            written = shown;
            first = false;
        }
        drawFrame(left, top);
    }
    MODAL_UNICODE(false);
    // Replaces the last stored text, which still contains the bar, with the plain name.
    if (NEWIND > 0) SETALL(NEWIND, NEWNAME, GETSCORE(NEWIND));
}

// Restores the values given at the definitions above, so both must be changed together. The stored
// table is not touched.
void HIGHSCORE_RESET() {
    HIGHSCORE_BACKGROUND = -1;
    HIGHSCORE_BACKCOLOR = 0xF0FBFF;
    HIGHSCORE_COLOR1 = 0x0000FF;
    HIGHSCORE_COLOR2 = 0;
    HIGHSCORE_CAPTION = "Top Ten Players";
    HIGHSCORE_NOBODY = "<nobody>";
    HIGHSCORE_ESC = "press <Escape> to close";
    HIGHSCORE_FONTNAME = "Times New Roman";
    HIGHSCORE_FONTSIZE = 12;
    HIGHSCORE_FONTSTYLE = 0;
    HIGHSCORE_BORDER = true;
    NEWIND = -1;
    NEWNAME.clear();
}

}  // namespace tarvo
