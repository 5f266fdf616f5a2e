/*
 * Shows a modal box with a caption, up to three buttons and an optional text field, and returns
 * what the player decided. MESSAGE_SHOWMESSAGE loads missing images, lays the box out with
 * MESSAGE_CALCULATEPOSITIONS, then alternates between handle(), which turns window events into a
 * BoxState, and drawFrame(), which paints it, until a decision falls. Images, fonts, rectangles
 * and texts are globals that the setters change and that stay from one box to the next.
 * MESSAGE_SHOWINPUT runs the same box with the field visible and takes the text from
 * MESSAGEBOX_INPUT_TEXT. Without a window both use the platform's dialogs.
 */
#include "support/MessageBox.h"

#include <algorithm>

#include "core/PlatformBitmap.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/KeySymbols.h"
#include "graphics/Primitives.h"
#include "resources/Text.h"
#include "graphics/Transform3D.h"
#include "kxplat/Dialogs.h"
#include "support/ModalEvents.h"
#include "resources/Font.h"
#include "resources/Picture.h"

namespace tarvo {

// The image slots own their images and are changed through replace(). A null slot is filled with
// its default image when the next box opens.
TMESSAGEIMAGE* MESSAGEBOX_BACKGROUND = nullptr;
TMESSAGEIMAGE* MESSAGEBOX_BUTTON[3] = {nullptr, nullptr, nullptr};
TMESSAGEIMAGE* MESSAGEBOX_INPUT = nullptr;
// These font pointers own nothing: the setters point them at the fonts held by g_textFont,
// g_buttonFont and g_inputFont. Null means the default font.
CFONT* MESSAGEBOX_TEXTFONT = nullptr;
CFONT* MESSAGEBOX_BUTTONFONT = nullptr;
CFONT* MESSAGEBOX_INPUTFONT = nullptr;
std::string MESSAGEBOX_CAPTION;
// Start values, repeated in MESSAGE_RESET; the two must be kept the same.
TMESSAGERECT MESSAGEBOX_RECT = {50, 50, 320, 140};
TMESSAGERECT MESSAGEBOX_CAPTION_RECT = {0, 0, 0, 0};
TMESSAGERECT MESSAGEBOX_BUTTON_RECT[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
TMESSAGERECT MESSAGEBOX_INPUT_RECT = {32, 72, 265, 21};
bool MESSAGEBOX_INPUT_VISIBLE = false;
std::string MESSAGEBOX_INPUT_TEXT;
uint8_t MESSAGEBOX_ALPHA = 0;
TGRAPHICSCOLOR MESSAGEBOX_MOUSECOLOUR = 0;
TGRAPHICSCOLOR MESSAGEBOX_INPUTCOLOUR = 0;

// The order must match the slot array in loadMissingImages: background, the three button looks,
// input field.
const char* const MESSAGEBOX_IMAGE_FILES[5] = {"message_background.bmp", "grey_button.bmp", "crimson_button.bmp",
                                               "red_button.bmp", "text_edit.bmp"};

namespace {

std::unique_ptr<CFONT> g_textFont, g_buttonFont, g_inputFont;
std::string g_imageFolder;
bool g_plainLogged = false;

// Sizes of the plain rectangles drawn when the images are missing.
constexpr int kPlainBackgroundW = 320, kPlainBackgroundH = 120, kPlainButtonW = 80, kPlainButtonH = 24;

// Frees the old image before storing the new one, so image must not be the one already in the
// slot. A null image just empties it.
void replace(TMESSAGEIMAGE*& slot, TMESSAGEIMAGE* image) {
    if (slot) {
        GRAPHICS().FreeSurface(slot->surface);
        delete slot;
    }
    slot = image;
}

// The picture of a bitmap; none when the layer makes no picture of it.
TMESSAGEIMAGE* fromBitmap(const TBITMAP& bitmap) {
    SDL_Surface* surface = GRAPHICS_CREATESDLSURFACEFROMBITMAP(bitmap);
    return surface ? new TMESSAGEIMAGE {bitmap.width, bitmap.height, surface} : nullptr;
}

// A default image file (a BMP file); none when it cannot be read. Its size
// lays the box out even on a layer that makes no pictures.
TMESSAGEIMAGE* loadDefault(const char* name) {
    const std::string path =
        g_imageFolder.empty() ? FILE_GETEMBEDDEDRESOURCE(name) : g_imageFolder + "/" + name;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) return nullptr;
    const std::unique_ptr<TBITMAP> bitmap = DecodeBmp(bytes.data(), bytes.size(), nullptr);
    if (!bitmap) return nullptr;
    // The image is made even if the surface is null, so haveImages() can be true on a layer
    // without pictures and the layout still uses the real sizes.
    return new TMESSAGEIMAGE {bitmap->width, bitmap->height, GRAPHICS_CREATESDLSURFACEFROMBITMAP(*bitmap)};
}

// Every box loads the default images its globals lack.
void loadMissingImages() {
    TMESSAGEIMAGE** slots[5] = {&MESSAGEBOX_BACKGROUND, &MESSAGEBOX_BUTTON[0], &MESSAGEBOX_BUTTON[1],
                                &MESSAGEBOX_BUTTON[2], &MESSAGEBOX_INPUT};
    for (int i = 0; i < 5; ++i)
        if (!*slots[i]) *slots[i] = loadDefault(MESSAGEBOX_IMAGE_FILES[i]);
}

// True when the box can be laid out from its images.
bool haveImages() {
    // The input field's image is not required; without it that field alone is drawn plain.
    return MESSAGEBOX_BACKGROUND && MESSAGEBOX_BUTTON[0] && MESSAGEBOX_BUTTON[1] && MESSAGEBOX_BUTTON[2];
}

// One missing image among the four makes all sizes plain, and drawImage applies the same test, so
// layout and drawing agree.
int widthOf(const TMESSAGEIMAGE* s, int plain) { return haveImages() && s ? s->w : plain; }
int heightOf(const TMESSAGEIMAGE* s, int plain) { return haveImages() && s ? s->h : plain; }

CFONT* fontOr(CFONT* font) { return font ? font : GR_DEFAULT_FONT(); }
CFONT* textFont() { return fontOr(MESSAGEBOX_TEXTFONT); }
CFONT* buttonFont() { return fontOr(MESSAGEBOX_BUTTONFONT); }
CFONT* inputFont() { return fontOr(MESSAGEBOX_INPUTFONT); }

// Text sizes; without any font a fixed cell per character.
int textWidth(CFONT* font, const std::string& text, int maxWidth) {
    if (font) return GR_FONT_TEXT_WIDTH(*font, text, -1, maxWidth);
    const int w = static_cast<int>(text.size()) * 8;
    return maxWidth > 0 ? std::min(w, maxWidth) : w;
}
int textHeight(CFONT* font, const std::string& text, int maxWidth) {
    if (font) return GR_FONT_TEXT_HEIGHT(*font, text, -1, maxWidth);
    // 50 characters are 400 pixels wide; with a maxWidth of 320 that rounds up to 2 rows, a height
    // of 32.
    const int w = static_cast<int>(text.size()) * 8;
    return 16 * (maxWidth > 0 ? std::max(1, (w + maxWidth - 1) / maxWidth) : 1);
}
void drawText(CFONT* font, double x, double y, const std::string& text, int maxWidth) {
    if (font) GR_FONT_TEXT_DRAW(*font, x, y, text, -1, maxWidth);
}

// As the window's 16-bit rectangles hold it: the place from -32768 to
// 32767, the size from 0 to 65535.
TMESSAGERECT rect(int x, int y, int w, int h) {
    // A negative size is raised to 0 first, since the cast to unsigned would turn -5 into 65531.
    return TMESSAGERECT {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(std::max(w, 0)),
                         static_cast<uint16_t>(std::max(h, 0))};
}

// Strictly inside: a pointer on the border is outside.
bool inside(const TMESSAGERECT& r, int x, int y) { return x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h; }

// Returns the place from 1 to 3, or 0 for none, the numbering that hover, press and result share.
// Labels are not looked at here, so callers must check them.
int buttonAt(int x, int y) {
    for (int k = 0; k < 3; ++k)
        if (inside(MESSAGEBOX_BUTTON_RECT[k], x, y)) return k + 1;
    return 0;
}

void drawImage(const TMESSAGEIMAGE* image, const TMESSAGERECT& r, TGRAPHICSCOLOR plain, bool outline = true) {
    if (haveImages() && image) {
        GR_TEXTURE_DRAW_STRETCHED(image->surface, r.x, r.y, r.w, r.h, 0xFFFFFF, 1.0);
        return;
    }
    // The drawing colour belongs to the game, so it is saved here and set back after the plain
    // rectangle.
    const TGRAPHICSCOLOR old = GR_DRAW_GET_COLOR();
    GR_DRAW_SET_COLOR(plain);
    GR_DRAW_RECTANGLE(r.x, r.y, r.x + r.w, r.y + r.h, false);
    if (outline) {
        GR_DRAW_SET_COLOR(0x404040);
        GR_DRAW_RECTANGLE(r.x, r.y, r.x + r.w, r.y + r.h, true);
    }
    GR_DRAW_SET_COLOR(old);
}

// The state of one box while it is open. hover and press hold a button's place or 0; result counts
// once decided is true. caret is the index of the caret character inside MESSAGEBOX_INPUT_TEXT.
struct BoxState {
    int hover = 0;
    int press = 0;
    int result = 0;
    bool decided = false;
    size_t caret = 0;
};

void drawFrame(const BoxState& s, const std::string labels[3]) {
    drawImage(MESSAGEBOX_BACKGROUND, MESSAGEBOX_RECT, 0xE8E0D8);
    for (int k = 0; k < 3; ++k) {
        // A place without a label is not drawn but keeps its room, so the other buttons do not
        // move.
        if (labels[k].empty()) continue;
        const int n = k + 1;
        // Hover is tested before press, in the same order as for the plain colour below.
        const TMESSAGEIMAGE* image = s.hover == n ? MESSAGEBOX_BUTTON[1] : s.press == n ? MESSAGEBOX_BUTTON[2] : MESSAGEBOX_BUTTON[0];
        const TGRAPHICSCOLOR plain = s.hover == n ? 0x3C14DC : s.press == n ? 0x0000C0 : 0xC0C0C0;
        const TMESSAGERECT& r = MESSAGEBOX_BUTTON_RECT[k];
        drawImage(image, r, plain);
        CFONT* font = buttonFont();
        // Centres the label: a button at x 100 with width 80 and a text 30 wide gives (200 + 80 -
        // 30) / 2 = 125.
        drawText(font, (2 * r.x + r.w - textWidth(font, labels[k], -1)) / 2,
                 (2 * r.y + r.h - textHeight(font, labels[k], -1)) / 2, labels[k], -1);
    }
    // Wraps at the background's width, the same limit the layout measured the caption with; a
    // different one could give more rows than the box has room for.
    drawText(textFont(), MESSAGEBOX_CAPTION_RECT.x, MESSAGEBOX_CAPTION_RECT.y, MESSAGEBOX_CAPTION,
             widthOf(MESSAGEBOX_BACKGROUND, kPlainBackgroundW));
    if (MESSAGEBOX_INPUT_VISIBLE) {
        drawImage(MESSAGEBOX_INPUT, MESSAGEBOX_INPUT_RECT, 0xFFFFFF);
        // The text still holds the caret character, which is how the caret gets on screen.
        drawText(inputFont(), MESSAGEBOX_INPUT_RECT.x + 4, MESSAGEBOX_INPUT_RECT.y + 4, MESSAGEBOX_INPUT_TEXT, -1);
    }
    GRAPHICS_FLIP_SDL();
}

void handle(const WindowEvent& e, BoxState& s, const std::string labels[3]) {
    switch (e.kind) {
        case WindowEventKind::MouseMotion: s.hover = buttonAt(e.x, e.y); break;
        case WindowEventKind::MouseButtonDown: s.press = buttonAt(e.x, e.y); break;
        case WindowEventKind::MouseButtonUp: {
            // A place without a label decides nothing.
            const int k = buttonAt(e.x, e.y);
            // k is tested first because k - 1 would be -1 for a release outside the buttons. The
            // release alone decides, wherever the press began.
            if (k > 0 && !labels[k - 1].empty()) {
                s.result = k;
                s.decided = true;
            }
            break;
        }
        // Runs even when no field is visible. MESSAGE_SHOWINPUT starts from its default text, so
        // keys pressed in a plain message do not reach it.
        case WindowEventKind::KeyDown: MESSAGE_EDIT_KEY(MESSAGEBOX_INPUT_TEXT, s.caret, e.key, e.character); break;
        case WindowEventKind::KeyUp:
            // Return answers 1 whether or not the first place has a label. Keys decide on release,
            // after their press has gone through MESSAGE_EDIT_KEY.
            if (e.key == key_symbol::kReturn) {
                s.result = 1;
                s.decided = true;
            } else if (e.key == key_symbol::kEscape) {
                s.result = 0;
                // With a visible field the space bar types a space, so it must not end the box.
                s.decided = true;
            } else if (e.key == key_symbol::kSpace && !MESSAGEBOX_INPUT_VISIBLE) {
                s.result = 1;
                s.decided = true;
            }
            break;
        // A close request counts as Escape.
        case WindowEventKind::Quit:
            s.result = 0;
            s.decided = true;
            break;
        default: break;
    }
}

// The dialog gets just the labelled buttons, and places maps its answer back. With labels "",
// "OK", "" the list holds "OK" alone, places[0] is 2, and answer 0 returns 2.
int32_t headlessMessage(const std::string& text, const std::string labels[3]) {
    std::vector<std::string> buttons;
    int places[3];
    for (int k = 0; k < 3; ++k)
        if (!labels[k].empty()) {
            places[buttons.size()] = k + 1;
            buttons.push_back(labels[k]);
        }
    const int chosen = kxplat::ShowMessageDialog("", text, kxplat::DialogKind::Information, buttons);
    if (chosen < 0) return 0;
    // Without labels there is no place to look up, so the answer is 1. The min keeps the index
    // within the filled part of places.
    return buttons.empty() ? 1 : places[std::min<size_t>(static_cast<size_t>(chosen), buttons.size() - 1)];
}

}  // namespace

// Between calls text holds the caret character at index caret. With "ab" plus caret at 2, typing
// "c" takes the caret out, inserts at 2, and puts it back at 3 behind "abc".
void MESSAGE_EDIT_KEY(std::string& text, size_t& caret, int32_t key, uint16_t unicode) {
    // Work on the text without its caret, then put the caret back.
    if (caret < text.size() && text[caret] == CARETCHARACTER) text.erase(caret, 1);
    // The caller's caret may lie past the end, where insert would throw.
    caret = std::min(caret, text.size());
    switch (key) {
        case key_symbol::kBackspace:
            if (caret > 0) --caret;
            if (caret < text.size()) text.erase(caret, 1);
            break;
        // These keys leave the text alone. They are listed because the default case would insert
        // any character code that comes with them.
        case key_symbol::kDelete:
        case key_symbol::kTab:
        case key_symbol::kCapsLock:
        case key_symbol::kRightShift:
        case key_symbol::kLeftShift:
        case key_symbol::kRightCtrl:
        case key_symbol::kLeftCtrl:
        case key_symbol::kRightAlt:
        case key_symbol::kLeftAlt:
        case key_symbol::kReturn: break;
        case key_symbol::kLeft:
            if (caret > 0) --caret;
            break;
        case key_symbol::kRight: caret = std::min(caret + 1, text.size()); break;
        default: {
            // Any character but 0 goes in, Escape's 27 too (a box that
            // Escape ends keeps it).
            const uint8_t c = static_cast<uint8_t>(unicode & 0xFF);
            // The insertion uses the old caret; the increment then places it behind the new
            // character.
            if (c != 0) text.insert(caret++, 1, static_cast<char>(c));
            break;
        }
    }
    text.insert(caret, 1, CARETCHARACTER);
}

// Transparent: the picture is marked for source-alpha blending with a
// surface alpha of 0 (the layer draws it with its own alpha either way).
void MESSAGE_BACKGROUND(const TBITMAP* bitmap, bool transparent) {
    // Null keeps the present background.
    if (!bitmap) return;
    TMESSAGEIMAGE* image = fromBitmap(*bitmap);
    if (image && transparent) GRAPHICS().SetSurfaceAlpha(image->surface, true, 0);
    replace(MESSAGEBOX_BACKGROUND, image);  // none when it makes no picture: the next box takes the default
}

void MESSAGE_BUTTONS(const TBITMAP* normal, const TBITMAP* over, const TBITMAP* pressed, bool) {
    const TBITMAP* bitmaps[3] = {normal, over, pressed};
    for (int k = 0; k < 3; ++k)
        if (bitmaps[k])
            replace(MESSAGEBOX_BUTTON[k], fromBitmap(*bitmaps[k]));
}

void MESSAGE_TEXTFONT(std::unique_ptr<CFONT> font) {
    if (!font) return;
    // The assignment destroys the former font, so the global pointer must be renewed at once. The
    // other two font setters follow the same pattern.
    g_textFont = std::move(font);
    MESSAGEBOX_TEXTFONT = g_textFont.get();
}
void MESSAGE_BUTTONFONT(std::unique_ptr<CFONT> font) {
    if (!font) return;
    g_buttonFont = std::move(font);
    MESSAGEBOX_BUTTONFONT = g_buttonFont.get();
}
void MESSAGE_INPUTFONT(std::unique_ptr<CFONT> font) {
    if (!font) return;
    g_inputFont = std::move(font);
    MESSAGEBOX_INPUTFONT = g_inputFont.get();
}
CFONT* MESSAGE_GETTEXTFONT() { return MESSAGEBOX_TEXTFONT; }
void MESSAGE_CAPTION(const std::string& caption) { MESSAGEBOX_CAPTION = caption; }
void MESSAGE_BORDER(bool) {}
// Alpha x 255 truncated into the byte, held to 0 to 255 (not a number: 0).
void MESSAGE_ALPHA(double alpha) {
    const double scaled = alpha * 255.0;
    // 0.5 gives 127.5, stored as 127. The cap comes before the cast because a value beyond the
    // byte's range has no defined conversion.
    MESSAGEBOX_ALPHA = scaled > 0 ? static_cast<uint8_t>(std::min(scaled, 255.0)) : 0;
}
void MESSAGE_MOUSECOLOR(TGRAPHICSCOLOR colour) { MESSAGEBOX_MOUSECOLOUR = colour; }
void MESSAGE_INPUTCOLOR(TGRAPHICSCOLOR colour) { MESSAGEBOX_INPUTCOLOUR = colour; }
void MESSAGE_POSITION(int32_t x, int32_t y) {
    MESSAGEBOX_RECT.x = static_cast<int16_t>(x);
    MESSAGEBOX_RECT.y = static_cast<int16_t>(y);
}
void MESSAGE_FIXEDSIZE(int32_t, int32_t) {}

// Needs MESSAGEBOX_CAPTION and the images in place, as both set the size. With plain sizes, one
// button and a short caption in an 800 x 600 window, W is 272 and H is 24 + 120 + 42 = 186, so the
// box is 320 wide at (240, 207) and its first button sits at (264, 353).
void MESSAGE_CALCULATEPOSITIONS(const std::string& button1, const std::string& button2, const std::string& button3) {
    const int bw0 = widthOf(MESSAGEBOX_BACKGROUND, kPlainBackgroundW);
    const int bh0 = heightOf(MESSAGEBOX_BACKGROUND, kPlainBackgroundH);
    const int nW = widthOf(MESSAGEBOX_BUTTON[0], kPlainButtonW), nH = heightOf(MESSAGEBOX_BUTTON[0], kPlainButtonH);
    const int oW = widthOf(MESSAGEBOX_BUTTON[1], kPlainButtonW), oH = heightOf(MESSAGEBOX_BUTTON[1], kPlainButtonH);
    const int pW = widthOf(MESSAGEBOX_BUTTON[2], kPlainButtonW), pH = heightOf(MESSAGEBOX_BUTTON[2], kPlainButtonH);
    (void)button1;
    // 24 is the side margin. The first place is counted even without a label; the others add their
    // width and a gap of 10 when labelled.
    int bw = nW + 24;
    if (!button2.empty()) bw += 10 + oW;
    if (!button3.empty()) bw += 10 + pW;
    // The background's width less a margin of 24 on both sides is the least inner width.
    bw = std::max(bw, bw0 - 48);
    const int tw = textWidth(textFont(), MESSAGEBOX_CAPTION, bw0);
    const int th = textHeight(textFont(), MESSAGEBOX_CAPTION, bw0);
    const int W = std::max(tw, bw);
    const int T = std::max(th, bh0);
    const int H = nH + T + 42;
    // A box wider than the window gets a negative x: 700 in a window of 640 gives -30, so it
    // sticks out equally on both sides.
    MESSAGEBOX_RECT = rect((MODAL_WINDOW_WIDTH() - (W + 48)) / 2, (MODAL_WINDOW_HEIGHT() - H) / 2, W + 48, H);
    const int bx = MESSAGEBOX_RECT.x, by = MESSAGEBOX_RECT.y, bh = MESSAGEBOX_RECT.h;
    // The caption is drawn from its corner and wrapped by width, so its rectangle needs no size.
    MESSAGEBOX_CAPTION_RECT = rect(bx + 24, by + 16, 0, 0);
    // Buttons are placed from the box's bottom edge, so their lower edges line up even when their
    // images differ in height.
    MESSAGEBOX_BUTTON_RECT[0] = rect(bx + 24, by + bh - 16 - nH, nW, nH);
    const TMESSAGERECT& b1 = MESSAGEBOX_BUTTON_RECT[0];
    MESSAGEBOX_BUTTON_RECT[1] = rect(b1.x + b1.w + 10, by + bh - 16 - oH, oW, oH);
    const TMESSAGERECT& b2 = MESSAGEBOX_BUTTON_RECT[1];
    MESSAGEBOX_BUTTON_RECT[2] = rect(b2.x + b2.w + 10, by + bh - 16 - pH, pW, pH);
    // 37 is the field's height of 21 plus a gap of 16 above the first button.
    MESSAGEBOX_INPUT_RECT = rect(MESSAGEBOX_CAPTION_RECT.x, b1.y - 37, bw0 - 48, 21);
}

// Returns the chosen place from 1 to 3, or 0 for Escape or a close request. It blocks until then.
int32_t MESSAGE_SHOWMESSAGE(const std::string& text, const std::string& button1, const std::string& button2,
                            const std::string& button3) {
    const std::string labels[3] = {button1, button2, button3};
    MESSAGEBOX_CAPTION = text;
    if (!MODAL_HAS_WINDOW()) return headlessMessage(text, labels);

    // The box's rectangles are in window pixels, so it needs flat drawing over the whole window.
    // The mode is remembered for the end.
    const bool was3D = GR_3D_GET_MODE();
    GR_3D_SET_MODE(false);
    GR_D3D_SET_VIEW_AREA(0, 0, MODAL_WINDOW_WIDTH(), MODAL_WINDOW_HEIGHT(), 0);
    // drawFrame works out the upper left corner of its texts, so an alignment left by the game
    // would shift them.
    GR_TEXT_SET_HALIGN(0);
    GR_TEXT_SET_VALIGN(0);
    // Read before the cursor is changed, since the end of the box needs the earlier state.
    const bool cursorShown = GRAPHICS().WindowGetCursor() != 0;
    GRAPHICS().WindowSetCursor(0);

    // Must come before the layout, which takes its sizes from the images.
    loadMissingImages();
    if (!haveImages() && !g_plainLogged) {
        g_plainLogged = true;
        RunnerLog::Instance().Write(LogLevel::Warning,
                                    "The message box images could not be loaded; boxes are drawn plain.",
                                    "Message_ShowMessage");
    }
    // Taken before GR_SET_FONT replaces it, so the game's font can be set again afterwards.
    CFONT* const callerFont = GR_CURRENT_FONT();
    GR_SET_FONT(textFont());
    MESSAGE_CALCULATEPOSITIONS(button1, button2, button3);

    BoxState state;
    // The size before the caret character is added is that character's index: for "Bob" it is 3.
    // MESSAGE_EDIT_KEY relies on this.
    state.caret = MESSAGEBOX_INPUT_TEXT.size();
    MESSAGEBOX_INPUT_TEXT += CARETCHARACTER;
    MODAL_UNICODE(true);
    // All waiting events are handled before a frame is drawn, and the decision is tested after it,
    // so at least one frame appears. Events behind the deciding one in the same batch are still
    // handled and can change the result.
    while (true) {
        WindowEvent e;
        while (MODAL_POLL_EVENT(e)) handle(e, state, labels);
        drawFrame(state, labels);
        if (state.decided) break;
    }
    // The caret character must be gone before MESSAGE_SHOWINPUT returns the text.
    if (state.caret < MESSAGEBOX_INPUT_TEXT.size() && MESSAGEBOX_INPUT_TEXT[state.caret] == CARETCHARACTER)
        MESSAGEBOX_INPUT_TEXT.erase(state.caret, 1);
    MODAL_UNICODE(false);
    if (!cursorShown) GRAPHICS().WindowSetCursor(-1);
    GR_SET_FONT(callerFont);
    GR_3D_SET_MODE(was3D);
    return state.result;
}

// The box's result is not used, so the text typed so far comes back after Escape too.
std::string MESSAGE_SHOWINPUT(const std::string& prompt, const std::string& defaultText) {
    if (!MODAL_HAS_WINDOW()) {
        MESSAGEBOX_CAPTION = prompt;
        return kxplat::ShowTextQuestion("", prompt, defaultText);
    }
    MESSAGEBOX_INPUT_VISIBLE = true;
    MESSAGEBOX_INPUT_TEXT = defaultText;
    // The destructor hides the field however the function is left, so that a later plain message
    // does not show it.
    struct Hide {
        ~Hide() { MESSAGEBOX_INPUT_VISIBLE = false; }
    } hide;
    // The one button is in the middle place; the empty first place keeps its room to the left.
    MESSAGE_SHOWMESSAGE(prompt, "", "OK", "");
    return MESSAGEBOX_INPUT_TEXT;
}

void MessageImageFolderForTesting(const std::string& folder) {
    g_imageFolder = folder;
    TMESSAGEIMAGE** slots[5] = {&MESSAGEBOX_BACKGROUND, &MESSAGEBOX_BUTTON[0], &MESSAGEBOX_BUTTON[1],
                                &MESSAGEBOX_BUTTON[2], &MESSAGEBOX_INPUT};
    // Images already loaded would keep their slots, so they are dropped and the next box reads
    // from the new folder.
    for (TMESSAGEIMAGE** s : slots) replace(*s, nullptr);
}

void MESSAGE_RESET() {
    // Passing the present folder drops the images and keeps the folder setting.
    MessageImageFolderForTesting(g_imageFolder);
    g_textFont.reset();
    g_buttonFont.reset();
    g_inputFont.reset();
    // The fonts were just destroyed, so the pointers to them must be cleared as well.
    MESSAGEBOX_TEXTFONT = MESSAGEBOX_BUTTONFONT = MESSAGEBOX_INPUTFONT = nullptr;
    MESSAGEBOX_CAPTION.clear();
    MESSAGEBOX_RECT = {50, 50, 320, 140};
    MESSAGEBOX_CAPTION_RECT = {0, 0, 0, 0};
    for (auto& r : MESSAGEBOX_BUTTON_RECT) r = {0, 0, 0, 0};
    MESSAGEBOX_INPUT_RECT = {32, 72, 265, 21};
    MESSAGEBOX_INPUT_VISIBLE = false;
    MESSAGEBOX_INPUT_TEXT.clear();
    MESSAGEBOX_ALPHA = 0;
    MESSAGEBOX_MOUSECOLOUR = MESSAGEBOX_INPUTCOLOUR = 0;
    // Lets the warning about missing images be logged once more.
    g_plainLogged = false;
}

}  // namespace tarvo
