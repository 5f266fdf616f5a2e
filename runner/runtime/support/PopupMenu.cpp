/*
 * Turns the menu text into numbered entries, then either offers them in a platform dialog or draws
 * them as a list and polls events until one of them closes it. Drawing and hit test both walk the
 * entries from the top and add heightOf for each, so a change to the row heights has to reach both
 * or clicks land on the wrong entry. The answer is returned and also left in the global THEITEM,
 * which each call first sets back to -1.
 */
#include "support/PopupMenu.h"

#include <algorithm>

#include "graphics/GraphicsLayer.h"
#include "graphics/KeySymbols.h"
#include "graphics/Primitives.h"
#include "resources/Text.h"
#include "kxplat/Dialogs.h"
#include "support/ModalEvents.h"

namespace tarvo {

int32_t THEITEM = -1;

std::vector<TMENUENTRY> SUPPORT_MENU_PARSE(const std::string& items) {
    std::vector<TMENUENTRY> entries;
    int32_t counter = 0;
    size_t at = 0;
    while (at < items.size()) {
        size_t bar = items.find('|', at);
        if (bar == std::string::npos) bar = items.size();
        TMENUENTRY e;
        e.caption = items.substr(at, bar - at);
        // Separators use up no number: "Open|-|Quit" gives 0, -1 and 1.
        e.number = e.caption == "-" ? -1 : counter++;
        entries.push_back(std::move(e));
        at = bar + 1;
    }
    return entries;
}

namespace {
int32_t heightOf(const TMENUENTRY& e) { return e.number < 0 ? MENU_SEPARATOR_HEIGHT : MENU_ITEM_HEIGHT; }

int32_t listHeight(const std::vector<TMENUENTRY>& entries) {
    int32_t h = 0;
    for (const auto& e : entries) h += heightOf(e);
    return h;
}

int32_t listWidth(const std::vector<TMENUENTRY>& entries) {
    // The text starts 12 pixels in, so the 24 leaves the same margin on the right: a 100 pixel
    // caption gives a width of 124, while captions up to 56 pixels stay at the minimum of 80.
    int32_t w = 80;
    for (const auto& e : entries)
        if (e.number >= 0) w = std::max(w, GR_TEXT_WIDTH(e.caption, -1, -1) + 24);
    return w;
}

void drawList(const std::vector<TMENUENTRY>& entries, int32_t x, int32_t y, int32_t width, int32_t marked) {
    const TGRAPHICSCOLOR oldColor = GR_DRAW_GET_COLOR();
    GR_DRAW_SET_COLOR(0xF0F0F0);
    GR_DRAW_RECTANGLE(x, y, x + width, y + listHeight(entries), false);
    GR_DRAW_SET_COLOR(0x808080);
    GR_DRAW_RECTANGLE(x, y, x + width, y + listHeight(entries), true);
    int32_t top = y;
    for (const auto& e : entries) {
        // Separators are sorted out before the comparison with marked, because both are -1 when
        // nothing is marked and the lines would be highlighted.
        if (e.number < 0) {
            GR_DRAW_SET_COLOR(0xA0A0A0);
            GR_DRAW_LINE(x + 4, top + MENU_SEPARATOR_HEIGHT / 2, x + width - 4, top + MENU_SEPARATOR_HEIGHT / 2);
        } else {
            if (e.number == marked) {
                GR_DRAW_SET_COLOR(0xC07830);
                GR_DRAW_RECTANGLE(x + 1, top, x + width - 1, top + MENU_ITEM_HEIGHT, false);
            }
            GR_DRAW_SET_COLOR(e.number == marked ? 0xFFFFFF : 0);
            GR_TEXT_DRAW(x + 12, top + 3, e.caption, -1, -1);
        }
        top += heightOf(e);
    }
    GR_DRAW_SET_COLOR(oldColor);
    GRAPHICS_FLIP_SDL();
}

int32_t headless(const std::vector<TMENUENTRY>& entries) {
    std::vector<std::string> buttons;
    // Runs parallel to buttons, since the dialog answers with a button's place and knows nothing
    // of the separators left out.
    std::vector<int32_t> numbers;
    for (const auto& e : entries)
        if (e.number >= 0) {
            buttons.push_back(e.caption);
            numbers.push_back(e.number);
        }
    if (buttons.empty()) return -1;
    const int chosen = kxplat::ShowMessageDialog("", "", kxplat::DialogKind::Question, buttons);
    return chosen >= 0 && static_cast<size_t>(chosen) < numbers.size() ? numbers[static_cast<size_t>(chosen)] : -1;
}
}  // namespace

// The left and top edge lines count as outside. With y = 100 and "A|-|B" the rows end before 120,
// 128 and 148, so py = 125 meets the separator and gives -1, and py = 130 gives 1.
int32_t SUPPORT_MENU_HIT(const std::vector<TMENUENTRY>& entries, int32_t width, int32_t x, int32_t y, int32_t px,
                         int32_t py) {
    if (px <= x || px >= x + width || py <= y) return -1;
    int32_t top = y;
    for (const auto& e : entries) {
        if (py < top + heightOf(e)) return e.number;
        top += heightOf(e);
    }
    return -1;
}

int32_t SUPPORT_POPUPMENUPOS(int32_t x, int32_t y, const std::string& items) {
    const std::vector<TMENUENTRY> entries = SUPPORT_MENU_PARSE(items);
    THEITEM = -1;
    if (!MODAL_HAS_WINDOW()) return THEITEM = headless(entries);
    int32_t count = 0;
    for (const auto& e : entries)
        if (e.number >= 0) ++count;
    GR_D3D_SET_VIEW_AREA(0, 0, MODAL_WINDOW_WIDTH(), MODAL_WINDOW_HEIGHT(), 0);
    GR_TEXT_SET_HALIGN(0);
    GR_TEXT_SET_VALIGN(0);
    const int32_t width = listWidth(entries);
    int32_t marked = -1;
    bool closed = false;
    // The release of the click that opened the menu is not a choice.
    bool pressed = false;
    while (!closed) {
        WindowEvent e;
        while (MODAL_POLL_EVENT(e)) {
            switch (e.kind) {
                case WindowEventKind::MouseMotion: marked = SUPPORT_MENU_HIT(entries, width, x, y, e.x, e.y); break;
                case WindowEventKind::MouseButtonDown: pressed = true; break;
                case WindowEventKind::MouseButtonUp:
                    if (!pressed) break;
                    // The point of release decides: pressing on one entry and letting go over
                    // another chooses the second.
                    THEITEM = SUPPORT_MENU_HIT(entries, width, x, y, e.x, e.y);
                    closed = true;
                    break;
                case WindowEventKind::KeyDown:
                    // Numbered entries run from 0 to count - 1, so stepping through that range
                    // passes over separators. From -1 the first press marks entry 0, and the last
                    // entry wraps to 0; the test of count avoids a remainder by zero.
                    if (e.key == key_symbol::kDown && count > 0) marked = (marked + 1) % count;
                    if (e.key == key_symbol::kUp && count > 0) marked = (marked + count - 1) % count;
                    if (e.key == key_symbol::kReturn) {
                        // With nothing marked this is -1, the same answer as Escape.
                        THEITEM = marked;
                        closed = true;
                    }
                    if (e.key == key_symbol::kEscape) {
                        THEITEM = -1;
                        closed = true;
                    }
                    break;
                case WindowEventKind::Quit: closed = true; break;
                default: break;
            }
            // Events behind the deciding one stay in the queue.
            if (closed) break;
        }
        drawList(entries, x, y, width, marked);
    }
    return THEITEM;
}

int32_t SUPPORT_POPUPMENU(const std::string& items) {
    int32_t mx = 0, my = 0;
    GRAPHICS().WindowMouseState(mx, my);
    return SUPPORT_POPUPMENUPOS(mx, my, items);
}

}  // namespace tarvo
