#pragma once
// Message, question and input boxes drawn in the game window with the
// runner's graphics layer, each running its own event loop until a button,
// a key or a request to close the window decides it. Without a game window
// the platform's dialogs answer with the same numbers.
//
// Boxes are laid out from the sizes of their images (a background, three
// button images: normal, mouse over, pressed; a text field). The default
// images are the five BMP files of the application's resources; when one of
// the four the layout needs cannot be loaded, the box is drawn with plain
// rectangles of fixed sizes instead (logged once).
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Colour.h"

struct SDL_Surface;

namespace tarvo {

class CFONT;
struct TBITMAP;

// One of the boxes' pictures: its size (for the layout) and the graphics
// layer's picture that draws it (none on a layer without pictures).
struct TMESSAGEIMAGE {
    int32_t w = 0, h = 0;
    SDL_Surface* surface = nullptr;
};
// A place in the window.
struct TMESSAGERECT {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

extern TMESSAGEIMAGE* MESSAGEBOX_BACKGROUND;
extern TMESSAGEIMAGE* MESSAGEBOX_BUTTON[3];
extern TMESSAGEIMAGE* MESSAGEBOX_INPUT;
extern CFONT* MESSAGEBOX_TEXTFONT;
extern CFONT* MESSAGEBOX_BUTTONFONT;
extern CFONT* MESSAGEBOX_INPUTFONT;
extern std::string MESSAGEBOX_CAPTION;
extern TMESSAGERECT MESSAGEBOX_RECT;
extern TMESSAGERECT MESSAGEBOX_CAPTION_RECT;
extern TMESSAGERECT MESSAGEBOX_BUTTON_RECT[3];
extern TMESSAGERECT MESSAGEBOX_INPUT_RECT;
extern bool MESSAGEBOX_INPUT_VISIBLE;
extern std::string MESSAGEBOX_INPUT_TEXT;
extern uint8_t MESSAGEBOX_ALPHA;
extern TGRAPHICSCOLOR MESSAGEBOX_MOUSECOLOUR;
extern TGRAPHICSCOLOR MESSAGEBOX_INPUTCOLOUR;

inline constexpr char CARETCHARACTER = '|';

// The five default image files, in the order background, normal, mouse
// over, pressed, text field.
extern const char* const MESSAGEBOX_IMAGE_FILES[5];

// Settings: each takes effect from the next box on.
void MESSAGE_BACKGROUND(const TBITMAP* bitmap, bool transparent);
void MESSAGE_BUTTONS(const TBITMAP* normal, const TBITMAP* over, const TBITMAP* pressed, bool unused);
// A font made from a description (name, size, bold, italic) for the
// characters 32 to 128; none leaves the font as it is.
void MESSAGE_TEXTFONT(std::unique_ptr<CFONT> font);
void MESSAGE_BUTTONFONT(std::unique_ptr<CFONT> font);
void MESSAGE_INPUTFONT(std::unique_ptr<CFONT> font);
CFONT* MESSAGE_GETTEXTFONT();
void MESSAGE_CAPTION(const std::string& caption);
void MESSAGE_BORDER(bool);
void MESSAGE_ALPHA(double alpha);
void MESSAGE_MOUSECOLOR(TGRAPHICSCOLOR colour);
void MESSAGE_INPUTCOLOR(TGRAPHICSCOLOR colour);
// Stored; every box is centred, so neither has a visible effect.
void MESSAGE_POSITION(int32_t x, int32_t y);
void MESSAGE_FIXEDSIZE(int32_t width, int32_t height);

// Lays out the box for MESSAGEBOX_CAPTION and the labels.
void MESSAGE_CALCULATEPOSITIONS(const std::string& button1, const std::string& button2, const std::string& button3);
// 0 (Escape, closing the window), 1 (Return, Space without a text field),
// or the place 1 to 3 of the labelled button clicked.
int32_t MESSAGE_SHOWMESSAGE(const std::string& text, const std::string& button1, const std::string& button2,
                            const std::string& button3);
// The text field's contents, however the box ended.
std::string MESSAGE_SHOWINPUT(const std::string& prompt, const std::string& defaultText);

// Edits the field's text for one key press: `text` holds the caret
// character at `caret`. Characters below 32 insert nothing.
void MESSAGE_EDIT_KEY(std::string& text, size_t& caret, int32_t key, uint16_t unicode);

// Where the default images are read (tests); empty: the application's
// resources. Also forgets the images loaded so far.
void MessageImageFolderForTesting(const std::string& folder);
// Back to the start state: images freed, settings at their start values.
void MESSAGE_RESET();

}  // namespace tarvo
