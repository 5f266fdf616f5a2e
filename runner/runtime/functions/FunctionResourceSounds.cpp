// The sound, font, script and time-line resource built-ins.
#include <array>
#include <cstdint>
#include <string>

#include "core/RunGlobals.h"
#include "functions/FunctionLibraries.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"
#include "run/GameCode.h"
#include "resources/Text.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "lang/Zdr.h"
#include "objects/Action.h"
#include "objects/Event.h"
#include "objects/TimeLine.h"
#include "resources/Font.h"
#include "resources/Script.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

// ---- Existence and names ------------------------------------------------------------------

RVALUE F_SOUNDEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return truth(SOUND_EXISTS(rounded(a[0]))); }
// The name queries skip the existence test, so the text for a missing entry is up to the name
// function called.
RVALUE F_SOUNDNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(SOUND_NAME(rounded(a[0]))); }
RVALUE F_FONTEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return truth(FONT_EXISTS(rounded(a[0]))); }
RVALUE F_FONTNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(FONT_NAME(rounded(a[0]))); }
RVALUE F_SCRIPTEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return truth(SCRIPT_EXISTS(rounded(a[0]))); }
RVALUE F_SCRIPTNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(SCRIPT_NAME(rounded(a[0]))); }
RVALUE F_TIMELINEEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return truth(TIMELINE_EXISTS(rounded(a[0]))); }
RVALUE F_TIMELINENAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(TIMELINE_NAME(rounded(a[0]))); }

// ---- Sounds -------------------------------------------------------------------------------

const CSOUND* liveSound(const RVALUE& ind) { return SOUND_EXISTS(rounded(ind)) ? SOUND_DATA(rounded(ind)) : nullptr; }

RVALUE F_SOUNDGETKIND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // liveSound gives null unless SOUND_EXISTS accepts the index, so a removed or unknown sound
    // ends in the -1 below.
    const CSOUND* s = liveSound(a[0]);
    return real(s != nullptr ? s->kind : -1);
}
RVALUE F_SOUNDGETPRELOAD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const CSOUND* s = liveSound(a[0]);
    // Three outcomes: -1 for a missing sound, 1 for one with preload set and 0 for one without.
    // Game code that tests the result as a plain yes or no has to allow for the -1.
    return real(s == nullptr ? -1 : s->preload ? 1 : 0);
}
RVALUE F_SOUNDDISCARD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // liveSound hands out a const pointer, so the two calls that act on a sound take theirs from
    // SOUND_DATA. A null is passed over without a message.
    if (CSOUND* s = SOUND_DATA(rounded(a[0]))) s->DISCARD();
    return none();
}
RVALUE F_SOUNDRESTORE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CSOUND* s = SOUND_DATA(rounded(a[0]))) s->RESTORE();
    return none();
}
RVALUE F_SOUNDADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The result is passed on as SOUND_ADD gives it; a failure is not reported here.
    return real(SOUND_ADD(a[0].str, rounded(a[1]), flag(a[2])));
}
RVALUE F_SOUNDREPLACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!SOUND_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to replace non-existing sound.", false);
        // Reporting the error does not leave the function. This return is what keeps a missing
        // index from reaching SOUND_REPLACE.
        return truth(false);
    }
    // The arguments are those of sound_add moved up by one, because the index of the sound takes
    // a[0].
    return truth(SOUND_REPLACE(ind, a[1].str, rounded(a[2]), flag(a[3])));
}
RVALUE F_SOUNDDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!SOUND_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to delete non-existing sound.", false);
        return truth(false);
    }
    // The answer is that of SOUND_DELETE itself, so it can be false for an existing sound too.
    return truth(SOUND_DELETE(ind));
}

// ---- Fonts --------------------------------------------------------------------------------

const CFONT* liveFont(const RVALUE& ind) { return FONT_EXISTS(rounded(ind)) ? FONT_DATA(rounded(ind)) : nullptr; }

// Every numeric font query goes through here. The getter may return any type that converts to
// double, and it runs just for a live font, so the lambdas need no null test. A missing font gives
// -1, which keeps it apart from the 0 of a font that is not bold or not italic.
template <typename Get>
RVALUE fontProperty(const RVALUE& ind, Get get) {
    const CFONT* f = liveFont(ind);
    return real(f != nullptr ? double(get(*f)) : -1.0);
}
RVALUE F_FONTGETFONTNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const CFONT* f = liveFont(a[0]);
    // A text query has no -1 to give, so a missing font yields an empty string.
    return text(f != nullptr ? f->name : std::string());
}
RVALUE F_FONTGETSIZE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return fontProperty(a[0], [](const CFONT& f) { return f.size; });
}
RVALUE F_FONTGETBOLD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return fontProperty(a[0], [](const CFONT& f) { return f.bold ? 1 : 0; });
}
RVALUE F_FONTGETITALIC(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return fontProperty(a[0], [](const CFONT& f) { return f.italic ? 1 : 0; });
}
RVALUE F_FONTGETFIRST(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return fontProperty(a[0], [](const CFONT& f) { return f.first; });
}
RVALUE F_FONTGETLAST(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return fontProperty(a[0], [](const CFONT& f) { return f.last; });
}

// Text drawing names its font by index: a replaced font is drawn in its
// replacement; when the font is deleted, drawing goes back to the default
// font.
void releaseTextFont(int32_t ind) {
    // The two variables are tested separately because either, both or neither may hold the deleted
    // index. An else between the tests would leave the second one naming a font that is gone.
    if (FONTID == ind) GR_TEXT_SET_FONT(-1);
    if (THEFONTID == ind) SETFONT();
}

RVALUE F_FONTADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(FONT_ADD(a[0].str, rounded(a[1]), flag(a[2]), flag(a[3]), rounded(a[4]), rounded(a[5])));
}
RVALUE F_FONTADDSPRITE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t spr = rounded(a[0]);
    // The sprite is tested before a font is added, so a bad sprite index leaves the font list as
    // it was. The result is then 0, while font_replace_sprite answers false.
    if (!SPRITE_EXISTS(spr)) {
        ERROR_SHOW_ACTION("Trying to create font from non-existing sprite.", false);
        return real(0);
    }
    return real(FONT_ADDSPRITE(spr, rounded(a[1]), flag(a[2]), rounded(a[3])));
}
RVALUE F_FONTREPLACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!FONT_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to replace non-existing font.", false);
        return truth(false);
    }
    // releaseTextFont is not called after a replacement, since the index stays in use and text
    // drawing may go on naming it.
    return truth(FONT_REPLACE(ind, a[1].str, rounded(a[2]), flag(a[3]), flag(a[4]), rounded(a[5]), rounded(a[6])));
}
RVALUE F_FONTREPLACESPRITE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    // The font is tested before the sprite, and the first failure returns. With both missing, the
    // message about the font is the one shown.
    if (!FONT_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to replace non-existing font.", false);
        return truth(false);
    }
    const int32_t spr = rounded(a[1]);
    if (!SPRITE_EXISTS(spr)) {
        ERROR_SHOW_ACTION("Trying to replace font from non-existing sprite.", false);
        return truth(false);
    }
    return truth(FONT_REPLACESPRITE(ind, spr, rounded(a[2]), flag(a[3]), rounded(a[4])));
}
RVALUE F_FONTDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!FONT_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to delete non-existing font.", false);
        return truth(false);
    }
    // The outcome is kept because it decides two things: the result, and whether text drawing lets
    // go of the font. When the deletion fails, the font is still there and drawing keeps it.
    const bool done = FONT_DELETE(ind);
    if (done) releaseTextFont(ind);
    return truth(done);
}

// ---- Scripts ------------------------------------------------------------------------------

RVALUE F_SCRIPTGETTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    // SCRIPT_DATA is dereferenced without a null test, so the existence test in front of it has to
    // stay. A missing script gives an empty string and no message.
    return text(SCRIPT_EXISTS(ind) ? SCRIPT_DATA(ind)->GETTEXT() : std::string());
}

// A call without any argument names no script and counts as a missing one.
RVALUE F_SCRIPTEXECUTE(CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* a) {
    const int32_t ind = argc > 0 ? rounded(a[0]) : -1;
    if (!SCRIPT_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to execute non-existing script.", false);
        return none();
    }
    // The limit of 16 includes the script index, so at most 15 values reach the script. With 20
    // arguments m is 16, and a[1] to a[15] are passed on while the last four are dropped. With the
    // index alone m is 1, the loop does not run and the script gets a count of 0.
    const int32_t m = argc < 16 ? argc : 16;
    std::array<RVALUE, 16> values;
    // Each value moves down one place, so a[1] of this call becomes the first argument of the
    // script.
    for (int32_t i = 1; i < m; ++i) values[static_cast<size_t>(i - 1)] = a[i];
    RVALUE result;
    // The script runs with the self and other of the calling code, so it acts on the same
    // instances. It writes its return value into result through the reference.
    SCRIPT_PERFORM(ind, self, other, m - 1, values.data(), result);
    if (G_CODE_ERROR_OCCURED) {
        // The script's error is its own: the calling code goes on and records
        // its next error afresh.
        G_CODE_ERROR_OCCURED = false;
        ERROR_SHOW_ACTION(CODE_ERROR_STRING, false);
    }
    // This is reached after a script error as well, with whatever result holds by then.
    return result;
}

// ---- Time lines ---------------------------------------------------------------------------

RVALUE F_TIMELINEADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(TIMELINE_ADD()); }
RVALUE F_TIMELINEDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!TIMELINE_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to delete non-existing timeline.", false);
        // As with sounds and fonts, a missing entry gives a message and false, and the list is not
        // touched.
        return truth(false);
    }
    return truth(TIMELINE_DELETE(ind));
}
RVALUE F_TIMELINEMOMENTCLEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The step goes straight to DELETEMOMENT without a FIND first, so a step that has no moment is
    // dealt with there. A missing time line is ignored.
    if (CTIMELINE* t = TIMELINE_DATA(rounded(a[0]))) t->DELETEMOMENT(rounded(a[1]));
    return none();
}
// Appends one code action to the moment (made when missing) and compiles it
// at once; a compile error is reported by the compile step, and the action
// stays.
RVALUE F_TIMELINEMOMENTADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CTIMELINE* t = TIMELINE_DATA(rounded(a[0]));
    // A missing time line is ignored without a message, as in the clearing call above.
    if (t == nullptr) return none();
    const int32_t step = rounded(a[1]);
    // FIND gives a negative number for a step without a moment. Adding code twice at step 30
    // therefore makes the moment on the first call and adds a second action to the same moment on
    // the next.
    if (t->FIND(step) < 0) t->ADDMOMENT(step);
    // The step is looked up again because GETEVENT takes the position of the moment, not the step
    // number, and that position exists only once the moment has been added.
    const int32_t moment = t->FIND(step);
    CEVENT* event = moment >= 0 ? t->GETEVENT(moment) : nullptr;
    // Covers both a moment that could not be found after adding and one that has no event.
    if (event == nullptr) return none();
    event->ADDCODEACTION(a[2].str);
    // The action just appended is the last one: with three actions in the event, index 2 is
    // compiled. The earlier actions were compiled when they were added and are left alone.
    if (CACTION* action = event->GETACTION(event->Count() - 1)) ACTION_COMPILE(*action);
    return none();
}

// The count of -1 for script_execute marks a variable number of arguments, and its handler is the
// one here that reads argc. The others ignore it, so their rows must cover the highest element
// they read, as with a[6] and 7 for font_replace.
constexpr FunctionRow kSoundRows[] = {
    {"sound_exists", F_SOUNDEXISTS, 1},
    {"font_exists", F_FONTEXISTS, 1},
    {"script_exists", F_SCRIPTEXISTS, 1},
    {"timeline_exists", F_TIMELINEEXISTS, 1},
    {"sound_name", F_SOUNDNAME, 1},
    {"sound_get_name", F_SOUNDNAME, 1},
    {"font_name", F_FONTNAME, 1},
    {"font_get_name", F_FONTNAME, 1},
    {"script_name", F_SCRIPTNAME, 1},
    {"script_get_name", F_SCRIPTNAME, 1},
    {"timeline_name", F_TIMELINENAME, 1},
    {"timeline_get_name", F_TIMELINENAME, 1},
    {"sound_get_kind", F_SOUNDGETKIND, 1},
    {"sound_get_preload", F_SOUNDGETPRELOAD, 1},
    {"sound_discard", F_SOUNDDISCARD, 1},
    {"sound_restore", F_SOUNDRESTORE, 1},
    {"sound_add", F_SOUNDADD, 3},
    {"sound_replace", F_SOUNDREPLACE, 4},
    {"sound_delete", F_SOUNDDELETE, 1},
    {"font_get_fontname", F_FONTGETFONTNAME, 1},
    {"font_get_size", F_FONTGETSIZE, 1},
    {"font_get_bold", F_FONTGETBOLD, 1},
    {"font_get_italic", F_FONTGETITALIC, 1},
    {"font_get_first", F_FONTGETFIRST, 1},
    {"font_get_last", F_FONTGETLAST, 1},
    {"font_add", F_FONTADD, 6},
    {"font_add_sprite", F_FONTADDSPRITE, 4},
    {"font_replace", F_FONTREPLACE, 7},
    {"font_replace_sprite", F_FONTREPLACESPRITE, 5},
    {"font_delete", F_FONTDELETE, 1},
    {"script_get_text", F_SCRIPTGETTEXT, 1},
    {"script_execute", F_SCRIPTEXECUTE, -1},
    {"timeline_add", F_TIMELINEADD, 0},
    {"timeline_delete", F_TIMELINEDELETE, 1},
    {"timeline_moment_clear", F_TIMELINEMOMENTCLEAR, 2},
    {"timeline_moment_add", F_TIMELINEMOMENTADD, 3},
};

}  // namespace

void RESOURCE_ADD_SOUND_FUNCTIONS() { FUNCTION_ADD_ROWS(kSoundRows); }

}  // namespace tarvo
