// The actions for questions, code and score: the "action_if" questions,
// running a script or the parent's event, drawing a value, and setting,
// testing and drawing the score, lives and health.
#include "functions/FunctionActionsQuestions.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "commands/Commands.h"
#include "core/Random.h"
#include "core/RunGlobals.h"
#include "core/Support.h"
#include "functions/ActionSupport.h"
#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "graphics/Primitives.h"
#include "run/EventWalk.h"
#include "run/GameCode.h"
#include "resources/Text.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "lang/Errors.h"
#include "lang/Zdr.h"
#include "objects/Object.h"
#include "support/HighScore.h"
#include "support/MessageBox.h"
#include "support/RealText.h"
#include "world/Room.h"
#include "resources/Script.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {


// The event type and the two event numbers sent to every instance when lives or health run out.
constexpr int32_t kOtherEvent = 7;
constexpr int32_t kNoMoreLives = 6;
constexpr int32_t kNoMoreHealth = 9;


// op 1: smaller, 2: larger, anything else: equal.
bool compare(double d, int32_t op) {
    // Works on a difference, left minus right, and without tolerance, so equality must be exact.
    // When the difference is not a number, all three tests are false.
    if (op == 1) return d < 0;
    if (op == 2) return d > 0;
    return d == 0;
}
// With score 50, value 100 and op 1 the difference is -50 and the answer is yes. The operator is
// rounded to a whole number first, so an unknown one tests for equality.
bool compareValues(double left, double right, const RVALUE& op) { return compare(left - right, ACTION_INT(op)); }

// ---- Questions --------------------------------------------------------------------------

RVALUE F_ACTIONIFSOUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // A sound that does not exist counts as not playing and raises no error.
    const CSOUND* sound = SOUND_DATA(ACTION_INT(a[0]));
    return ACTION_ANSWER(sound != nullptr && sound->ISPLAYING());
}
// Compares with the first room in the room order, so it says whether a room lies before the
// current one; the next action does the same with the last room.
RVALUE F_ACTIONIFPREVIOUSROOM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return ACTION_ANSWER(ROOM_FIRST() != CURRENT_ROOM); }
RVALUE F_ACTIONIFNEXTROOM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return ACTION_ANSWER(ROOM_LAST() != CURRENT_ROOM); }

// Free of solid instances (objects 0) or of any instance at the place.
bool placeClear(CINSTANCE* self, RVALUE* a) {
    // Needs a self; both callers test for it before calling.
    const double x = ACTION_RELATIVE_X(self, a[0].real), y = ACTION_RELATIVE_Y(self, a[1].real);
    return ACTION_INT(a[2]) == 0 ? COMMAND_ISFREE(self, x, y) : COMMAND_ISEMPTY(self, x, y);
}
RVALUE F_ACTIONIFEMPTY(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    return ACTION_ANSWER(self != nullptr && placeClear(self, a));
}
// The opposite of action_if_empty only while there is a self: without one, both questions answer
// no.
RVALUE F_ACTIONIFCOLLISION(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    return ACTION_ANSWER(self != nullptr && !placeClear(self, a));
}
// Hands the value back untouched, whatever its type; deciding whether it counts as true is left to
// whoever asked.
RVALUE F_ACTIONIF(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return a[0]; }
RVALUE F_ACTIONIFNUMBER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return ACTION_ANSWER(compareValues(COMMAND_INSTANCENUMBER(ACTION_INT(a[0])), a[1].real, a[2]));
}
RVALUE F_ACTIONIFOBJECT(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_ANSWER(false);
    // The object comes first in the arguments, and the place follows it. In relative mode the
    // place is an offset from self.
    return ACTION_ANSWER(COMMAND_ISMEETING(self, ACTION_INT(a[0]), ACTION_RELATIVE_X(self, a[1].real), ACTION_RELATIVE_Y(self, a[2].real)));
}
RVALUE F_ACTIONIFQUESTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Button 1 is "Yes"; any other result counts as no. The answer is kept in a variable so that
    // the input can be cleared before returning.
    const bool yes = MESSAGE_SHOWMESSAGE(STRING_REPLACE_HASH(ACTION_TEXT(a[0])), "Yes", "", "No") == 1;
    IO_CLEAR();
    return ACTION_ANSWER(yes);
}
// One chance in `sides`: r in [0, sides * 1000) drawn with the 64-bit draw,
// true for r <= 1000.
RVALUE F_ACTIONIFDICE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // One side or fewer is certain and uses up no random number, which matters when a random
    // sequence is to be repeated.
    if (a[0].real <= 1) return ACTION_ANSWER(true);
    const int64_t range = ROUND_INT64(a[0].real * 1000);
    if (range <= 0) return ACTION_ANSWER(false);  // not a number, or beyond 64 bits
    // For 6 sides the range is 6000 and the draws 0 to 1000 answer yes. Scaling by 1000 lets
    // fractional sides work too: 2.5 gives a range of 2500. The test above keeps the cast to
    // unsigned away from negative values.
    return ACTION_ANSWER(RANDOM_BELOW64(static_cast<uint64_t>(range)) <= 1000);
}
RVALUE F_ACTIONIFMOUSE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t b = ACTION_INT(a[0]);
    // A button let go in this step still counts, so a quick click is not missed. A number outside
    // 1..3 asks instead whether no button is down.
    if (b >= 1 && b <= 3) return ACTION_ANSWER(IO_BUTTON_DOWN(b) || IO_BUTTON_RELEASED(b));
    return ACTION_ANSWER(IO_BUTTON_CURRENT_GET() == 0);
}
RVALUE F_ACTIONIFALIGNED(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return ACTION_ANSWER(false);
    // Measures the distance to the nearest multiple of the snap and allows for small rounding
    // errors. With snap 32, 64.0005 is aligned and 65 is not. A snap of zero or less switches the
    // test off for that axis, which also avoids dividing by zero.
    auto off = [](double v, double snap) {
        return snap > 0 && std::fabs(v - std::nearbyint(v / snap) * snap) >= 0.001;
    };
    return ACTION_ANSWER(!off(self->x, a[0].real) && !off(self->y, a[1].real));
}
RVALUE F_ACTIONIFVARIABLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // A text and a number cannot be ordered, so the mix is reported and answered with no, whatever
    // the operator.
    if (a[0].IsString() != a[1].IsString()) {
        ERROR_SHOW_ACTION("Cannot compare arguments.", false);
        return ACTION_ANSWER(false);
    }
    double d = 0;
    if (a[0].IsString()) {
        // The text order is reduced to -1, 0 or 1 so that the same compare serves texts and
        // numbers. "abc" against "abd" gives -1, which is "smaller".
        const int c = a[0].str.compare(a[1].str);
        d = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        d = a[0].real - a[1].real;
    }
    return ACTION_ANSWER(compare(d, ACTION_INT(a[2])));
}
RVALUE F_ACTIONIFSCORE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return ACTION_ANSWER(compareValues(SCORE, a[0].real, a[1])); }
RVALUE F_ACTIONIFLIFE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return ACTION_ANSWER(compareValues(LIVES, a[0].real, a[1])); }
RVALUE F_ACTIONIFHEALTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return ACTION_ANSWER(compareValues(HEALTH, a[0].real, a[1]));
}

// ---- Code ----------------------------------------------------------------------------------

// The script always gets five arguments; a run-time error in it is shown
// once, after it returned, and its result ("ERROR") is passed on.
RVALUE F_ACTIONEXECUTESCRIPT(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    RVALUE result;
    // Passes a + 1 because a[0] is the script number; with its five arguments that makes the 6 in
    // the table row.
    SCRIPT_PERFORM(ACTION_INT(a[0]), self, other, 5, a + 1, result);
    if (G_CODE_ERROR_OCCURED) {
        // The message is copied out and the flag cleared before anything is shown, so the error
        // does not stay pending for code that runs later.
        const std::string message = CODE_ERROR_STRING;
        G_CODE_ERROR_OCCURED = false;
        ERROR_SHOW_ACTION(message, false);
    }
    return result;
}
RVALUE F_ACTIONINHERITED(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE*) {
    // Starts from the object whose event is running and not from self's own object. If a parent's
    // event used self's object, it would find itself as the parent again and repeat without end.
    if (!OBJECT_EXISTS(CURRENT_OBJECT)) return none();
    const int32_t parent = OBJECT_DATA(CURRENT_OBJECT)->parent;
    if (OBJECT_EXISTS(parent)) PERFORM_EVENT_OBJECT(self, other, parent, CURRENT_EVENT_TYPE, CURRENT_EVENT_NUMBER);
    return none();
}

void drawText(CINSTANCE* self, const RVALUE& x, const RVALUE& y, const std::string& text) {
    // Each coordinate is offset from self separately in relative mode. The text is drawn as given,
    // so callers do their own formatting.
    GR_TEXT_DRAW(ACTION_RELATIVE_X(self, x.real), ACTION_RELATIVE_Y(self, y.real), text, -1, -1);
}
RVALUE F_ACTIONDRAWVARIABLE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    drawText(self, a[1], a[2], ACTION_VALUE_TEXT(a[0]));
    return none();
}

// ---- Score, lives, health and captions ------------------------------------------------------

int32_t wrapped(int32_t old, int32_t change) {
    // Adds on unsigned numbers, as signed overflow is undefined in C++. The result wraps:
    // 2147483647 plus 1 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(change));
}

RVALUE F_ACTIONSETSCORE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The score may go below zero, and unlike lives and health it sets off no event.
    SCORE = ARGUMENT_RELATIVE ? wrapped(SCORE, ACTION_INT(a[0])) : ACTION_INT(a[0]);
    return none();
}
RVALUE F_ACTIONDRAWSCORE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    drawText(self, a[0], a[1], ACTION_TEXT(a[2]) + std::to_string(SCORE));
    return none();
}
// A font text that does not describe a font leaves the stored font alone.
RVALUE F_ACTIONHIGHSCORESHOW(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // These settings go into globals and stay in force for later showings, so they must be stored
    // before HIGHSCORE_SHOW is called.
    HIGHSCORE_BACKGROUND = ACTION_INT(a[0]);
    HIGHSCORE_BORDER = ACTION_INT_IS_ONE(a[1]);
    HIGHSCORE_COLOR1 = ACTION_INT(a[2]);
    HIGHSCORE_COLOR2 = ACTION_INT(a[3]);
    try {
        // Parsing comes before the three assignments, so a text that throws cannot leave a new
        // name beside an old size.
        const TFONTDESC font = STRINGTOFONT(ACTION_TEXT(a[4]));
        HIGHSCORE_FONTNAME = font.name;
        HIGHSCORE_FONTSIZE = font.size;
        // Bold adds 1 and italic adds 2, so a font with both gets 3.
        HIGHSCORE_FONTSTYLE = (font.bold ? 1 : 0) + (font.italic ? 2 : 0);
    } catch (const std::exception&) {
    }
    HIGHSCORE_SHOW(SCORE);
    IO_CLEAR();
    return none();
}
RVALUE F_ACTIONHIGHSCORECLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    HIGHSCORE_CLEAR();
    return none();
}
RVALUE F_ACTIONSETLIFE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t old = LIVES;
    LIVES = ARGUMENT_RELATIVE ? wrapped(old, ACTION_INT(a[0])) : ACTION_INT(a[0]);
    // The event runs on the change from above zero to zero or less: 1 to 0 and 3 to -2 each set it
    // off once, 0 to -1 does not. LIVES is stored first, so the event's code sees the new number
    // and can raise it again.
    if (old > 0 && LIVES <= 0) PERFORM_EVENT_ALL(kOtherEvent, kNoMoreLives);
    return none();
}
RVALUE F_ACTIONDRAWLIFE(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    drawText(self, a[0], a[1], ACTION_TEXT(a[2]) + std::to_string(LIVES));
    return none();
}
RVALUE F_ACTIONDRAWLIFEIMAGES(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    const CSPRITE* sprite = SPRITE_DATA(ACTION_INT(a[2]));
    if (sprite == nullptr || !SPRITE_EXISTS(ACTION_INT(a[2]))) return none();
    const double x = ACTION_RELATIVE_X(self, a[0].real), y = ACTION_RELATIVE_Y(self, a[1].real);
    // Images stand side by side, one sprite width apart: from x = 100 with width 16 they are at
    // 100, 116 and 132 for three lives. Zero or negative lives draw nothing.
    for (int32_t i = 0; i < LIVES; ++i)
        sprite->DRAW(0, x + static_cast<double>(i) * sprite->width, y, 1, 1, 0, 0xFFFFFF, 1);
    return none();
}
RVALUE F_ACTIONSETHEALTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const double old = HEALTH;
    // Health is a real number and is not limited to 0..100 here. The event follows the same rule
    // as for lives, so healing from -5 to 20 and dropping to 0 again sets it off anew.
    HEALTH = ARGUMENT_RELATIVE ? old + a[0].real : a[0].real;
    if (old > 0 && HEALTH <= 0) PERFORM_EVENT_ALL(kOtherEvent, kNoMoreHealth);
    return none();
}

// The sixteen colours of the health bar's menus, by their 1-based index.
constexpr TGRAPHICSCOLOR kHealthColours[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000,
                                               0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF, 0x00FF00,
                                               0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

RVALUE F_ACTIONDRAWHEALTH(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    // The back argument is used twice: it picks the background colour here, and below it decides
    // whether a background is asked for at all, with 0 meaning none.
    const THEALTHCOLOURS c = ACTION_HEALTH_COLOURS(ACTION_INT(a[4]), ACTION_INT(a[5]));
    GR_DRAW_HEALTHBAR(ACTION_RELATIVE_X(self, a[0].real), ACTION_RELATIVE_Y(self, a[1].real), ACTION_RELATIVE_X(self, a[2].real), ACTION_RELATIVE_Y(self, a[3].real),
                      HEALTH, c.back, c.low, c.middle, c.high, 0, ACTION_AT_LEAST_HALF(a[4]), true);
    return none();
}
RVALUE F_ACTIONSETCAPTION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Marks that the captions were set by the game. Each text is stored even when its show flag is
    // off; a flag is on only if its rounded value is 1.
    SCORE_SHOWCAPTIONSET = true;
    SCORE_SHOWCAPTION = ACTION_INT_IS_ONE(a[0]);
    SCORE_CAPTION = ACTION_TEXT(a[1]);
    LIVES_SHOWCAPTION = ACTION_INT_IS_ONE(a[2]);
    LIVES_CAPTION = ACTION_TEXT(a[3]);
    HEALTH_SHOWCAPTION = ACTION_INT_IS_ONE(a[4]);
    HEALTH_CAPTION = ACTION_TEXT(a[5]);
    return none();
}

// The last number in a row is the argument count, and the functions read their arguments by index
// without checking it, so it must cover the highest index used.
constexpr FunctionRow kRows[] = {
    {"action_if_sound", F_ACTIONIFSOUND, 1},
    {"action_if_previous_room", F_ACTIONIFPREVIOUSROOM, 0},
    {"action_if_next_room", F_ACTIONIFNEXTROOM, 0},
    {"action_if_empty", F_ACTIONIFEMPTY, 3},
    {"action_if_collision", F_ACTIONIFCOLLISION, 3},
    {"action_if", F_ACTIONIF, 1},
    {"action_if_number", F_ACTIONIFNUMBER, 3},
    {"action_if_object", F_ACTIONIFOBJECT, 3},
    {"action_if_question", F_ACTIONIFQUESTION, 1},
    {"action_if_dice", F_ACTIONIFDICE, 1},
    {"action_if_mouse", F_ACTIONIFMOUSE, 1},
    {"action_if_aligned", F_ACTIONIFALIGNED, 2},
    {"action_if_variable", F_ACTIONIFVARIABLE, 3},
    {"action_if_score", F_ACTIONIFSCORE, 2},
    {"action_if_life", F_ACTIONIFLIFE, 2},
    {"action_if_health", F_ACTIONIFHEALTH, 2},
    {"action_execute_script", F_ACTIONEXECUTESCRIPT, 6},
    {"action_inherited", F_ACTIONINHERITED, 0},
    {"action_draw_variable", F_ACTIONDRAWVARIABLE, 3},
    {"action_set_score", F_ACTIONSETSCORE, 1},
    {"action_draw_score", F_ACTIONDRAWSCORE, 3},
    {"action_highscore_show", F_ACTIONHIGHSCORESHOW, 5},
    {"action_highscore_clear", F_ACTIONHIGHSCORECLEAR, 0},
    {"action_set_life", F_ACTIONSETLIFE, 1},
    {"action_draw_life", F_ACTIONDRAWLIFE, 3},
    {"action_draw_life_images", F_ACTIONDRAWLIFEIMAGES, 3},
    {"action_set_health", F_ACTIONSETHEALTH, 1},
    {"action_draw_health", F_ACTIONDRAWHEALTH, 6},
    {"action_set_caption", F_ACTIONSETCAPTION, 6},
};

}  // namespace

std::string ACTION_VALUE_TEXT(const RVALUE& v) {
    if (v.IsString()) return v.str;
    const double r = v.real;
    if (r == static_cast<double>(ROUND_INT32(r))) return std::to_string(ROUND_INT32(r));
    return REAL_FIXED_TEXT(r, 2);
}

// The two indexes start at different places: back 5 and bar 6 both pick kHealthColours[4], because
// bar 1 is taken by the three-step black to white range. A back index outside 1..16 gives black,
// and a bar index outside 1..17 gives the default three colours.
THEALTHCOLOURS ACTION_HEALTH_COLOURS(int32_t back, int32_t bar) {
    THEALTHCOLOURS c {};
    c.back = back >= 1 && back <= 16 ? kHealthColours[back - 1] : 0x000000;
    if (bar == 1) {
        c.low = 0x000000, c.middle = 0x808080, c.high = 0xFFFFFF;
    } else if (bar >= 2 && bar <= 17) {
        c.low = c.middle = c.high = kHealthColours[bar - 2];
    } else {
        c.low = 0x0000FF, c.middle = 0x00FFFF, c.high = 0x00FF00;
    }
    return c;
}

// Makes the table's names known to game code; the functions behind them are local to this source
// file and cannot be called by name before this.
void ACTION_ADD_QUESTION_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
