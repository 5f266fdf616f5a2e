/*
 * Turns an event type and number into English text. GET_EVENT_NAME picks the sentence by type and
 * passes the number to the translator for that kind, or to OBJECT_NAME for a collision. The key,
 * mouse and other translators look in a fixed table first, then try numbered ranges, and fall back
 * to kUnknown. Between these steps an empty string means "no match", so no table entry may be
 * empty.
 */
#include "objects/EventName.h"

#include <map>

#include "objects/Object.h"

namespace tarvo {

namespace {
const std::string kUnknown = "<unknown>";

// Names a run of consecutive codes; `first` and `last` are both included, and `base` is the code
// that would print as 0. With first 112, last 123 and base 111, code 112 gives "F1" and 123 gives
// "F12"; 124 gives an empty string.
std::string numbered(const std::string& prefix, int32_t code, int32_t first, int32_t last, int32_t base) {
    return code >= first && code <= last ? prefix + std::to_string(code - base) : std::string();
}

std::string fromTable(const std::map<int32_t, std::string>& table, int32_t code) {
    const auto it = table.find(code);
    return it != table.end() ? it->second : std::string();
}
}  // namespace

// Unlike in the helpers above, the empty result for 0 is a real answer: the normal step has no
// word of its own, so GET_EVENT_NAME(3, 0) gives " Step Event" with its leading space.
std::string STEPTOSTR(int32_t number) {
    switch (number) {
        case 0: return "";
        case 1: return "Begin";
        case 2: return "End";
        default: return kUnknown;
    }
}

std::string KEYTOSTR(int32_t code) {
    static const std::map<int32_t, std::string> table {
        {0, "<no key>"},    {1, "<any key>"},   {8, "<Backspace>"}, {9, "<Tab>"},        {13, "<Enter>"},
        {16, "<Shift>"},    {17, "<Ctrl>"},     {18, "<Alt>"},      {27, "<Escape>"},    {32, "<Space>"},
        {33, "<Page Up>"},  {34, "<Page Down>"}, {35, "<End>"},     {36, "<Home>"},      {37, "<Left>"},
        {38, "<Up>"},       {39, "<Right>"},    {40, "<Down>"},     {45, "<Insert>"},    {46, "<Delete>"},
        {106, "Keypad *"},  {107, "Keypad +"},  {109, "Keypad -"},  {110, "Keypad ."},   {111, "Keypad /"},
    };
    if (std::string s = fromTable(table, code); !s.empty()) return s;
    // These two ranges are the ASCII digits and capital letters, so the code is its own character:
    // 65 gives "A-key", and GET_EVENT_NAME(5, 65) reads "Keyboard Event for A-key Key".
    if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) return std::string(1, static_cast<char>(code)) + "-key";
    if (std::string s = numbered("Keypad ", code, 96, 105, 96); !s.empty()) return s;
    if (std::string s = numbered("F", code, 112, 123, 111); !s.empty()) return s;
    return kUnknown;
}

std::string MOUSETOSTR(int32_t code) {
    static const std::map<int32_t, std::string> table {
        {0, "Left Button"},         {1, "Right Button"},          {2, "Middle Button"},
        {3, "No Button"},           {4, "Left Pressed"},          {5, "Right Pressed"},
        {6, "Middle Pressed"},      {7, "Left Released"},         {8, "Right Released"},
        {9, "Middle Released"},     {10, "Mouse Enter"},          {11, "Mouse Leave"},
        {16, "Joystick 1 Left"},    {17, "Joystick 1 Right"},     {18, "Joystick 1 Up"},
        {19, "Joystick 1 Down"},    {31, "Joystick 2 Left"},      {32, "Joystick 2 Right"},
        {33, "Joystick 2 Up"},      {34, "Joystick 2 Down"},      {50, "Glob Left Button"},
        {51, "Glob Right Button"},  {52, "Glob Middle Button"},   {53, "Glob Left Pressed"},
        {54, "Glob Right Pressed"}, {55, "Glob Middle Pressed"},  {56, "Glob Left Released"},
        {57, "Glob Right Released"}, {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},
        {61, "Mouse Wheel Down"},
    };
    if (std::string s = fromTable(table, code); !s.empty()) return s;
    // Buttons count from 1, so the base is one below the first code: 21 gives "Joystick 1 Button
    // 1" and 28 gives button 8. Codes between the ranges, such as 20 or 35, end as kUnknown.
    if (std::string s = numbered("Joystick 1 Button ", code, 21, 28, 20); !s.empty()) return s;
    if (std::string s = numbered("Joystick 2 Button ", code, 36, 43, 35); !s.empty()) return s;
    return kUnknown;
}

std::string OTHERTOSTR(int32_t code) {
    static const std::map<int32_t, std::string> table {
        {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},    {3, "Game End"},
        {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
        {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"},
    };
    if (std::string s = fromTable(table, code); !s.empty()) return s;
    // Here the base equals the first code, so numbering starts at 0: 10 gives "User Defined 0" and
    // 25 gives "User Defined 15".
    if (std::string s = numbered("User Defined ", code, 10, 25, 10); !s.empty()) return s;
    if (std::string s = numbered("Outside View ", code, 40, 47, 40); !s.empty()) return s;
    if (std::string s = numbered("Boundary View ", code, 50, 57, 50); !s.empty()) return s;
    return kUnknown;
}

// The case labels are the values of event_kind and must stay in step with them. Create, destroy
// and draw ignore `number`.
std::string GET_EVENT_NAME(int32_t type, int32_t number) {
    switch (type) {
        case 0: return "Create Event";
        case 1: return "Destroy Event";
        case 2: return "Alarm Event for alarm " + std::to_string(number);
        case 3: return STEPTOSTR(number) + " Step Event";
        case 4: return "Collision Event with object " + OBJECT_NAME(number);
        case 5: return "Keyboard Event for " + KEYTOSTR(number) + " Key";
        case 6: return "Mouse Event for " + MOUSETOSTR(number);
        case 7: return "Other Event: " + OTHERTOSTR(number);
        case 8: return "Draw Event";
        case 9: return "Key Press Event for " + KEYTOSTR(number) + " Key";
        case 10: return "Key Release Event for " + KEYTOSTR(number) + " Key";
        default: return "<Unknown Event>";
    }
}

}  // namespace tarvo
