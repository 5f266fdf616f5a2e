#pragma once
// The pop-up menu: one text in which "|" separates the entries, shown as a
// modal list; the number of the chosen entry or -1. An entry that is exactly
// "-" is a separator line without a number; every other entry, an empty one
// included, is numbered from 0 in order.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

struct TMENUENTRY {
    std::string caption;
    int32_t number = -1;  // -1 for a separator
};

// Entries run up to the next "|" or the end: an empty text has no entry, a
// leading "|" or two in a row give an empty entry, a trailing "|" none.
std::vector<TMENUENTRY> SUPPORT_MENU_PARSE(const std::string& items);

// The list's size and the entry under a point, for the list drawn with its
// top left at (x, y): entries of MENU_ITEM_HEIGHT pixels, separators of
// MENU_SEPARATOR_HEIGHT; -1 outside every numbered entry.
inline constexpr int32_t MENU_ITEM_HEIGHT = 20;
inline constexpr int32_t MENU_SEPARATOR_HEIGHT = 8;
int32_t SUPPORT_MENU_HIT(const std::vector<TMENUENTRY>& entries, int32_t width, int32_t x, int32_t y, int32_t px,
                         int32_t py);

extern int32_t THEITEM;

// Shows the list with its top left at (x, y) in the game window and waits:
// a click (press and release) over a numbered entry chooses it, Return
// chooses the entry marked with the arrow keys; Escape, a click anywhere
// else and a request to close the window choose nothing (-1). Without a game
// window the platform's dialog offers the numbered entries as its buttons.
int32_t SUPPORT_POPUPMENUPOS(int32_t x, int32_t y, const std::string& items);
// The same at the mouse pointer's position.
int32_t SUPPORT_POPUPMENU(const std::string& items);

}  // namespace tarvo
