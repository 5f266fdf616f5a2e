/*
 * Lets the language resolve resource names, read the error options and find functions in the
 * loaded game. Everything goes through function hooks, so the language needs no knowledge of the
 * resource tables.
 */
#include "run/ResourceHooks.h"

#include "core/Hooks.h"
#include "core/Options.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "resources/Background.h"
#include "resources/Font.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "resources/Script.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

namespace tarvo {

// The first kind that knows the name wins: if a sprite and a script are both called ball, the
// sprite's index is returned. The caller is not told which kind matched, and index is left
// unchanged when none did.
bool RESOURCE_NAME_FIND(const std::string& name, int32_t& index) {
    int32_t (*const finders[])(const std::string&) = {OBJECT_FIND, SPRITE_FIND,   SOUND_FIND,
                                                       BACKGROUND_FIND, PATH_FIND, FONT_FIND,
                                                       TIMELINE_FIND, SCRIPT_FIND, ROOM_FIND};
    for (auto find : finders) {
        const int32_t i = find(name);
        if (i >= 0) {
            index = i;
            return true;
        }
    }
    return false;
}

void CONNECT_RESOURCES_TO_LANGUAGE() {
    ZdrHost& lang = ZDR_HOST();
    // The options are read at each call rather than copied now, so a value loaded or changed later
    // still takes effect.
    lang.optionVariableErrors = [] { return OPTION_VARIABLEERRORS; };
    lang.optionDisplayErrors = [] { return OPTION_DISPLAYERRORS; };
    lang.optionAbortErrors = [] { return OPTION_ABORTERRORS; };
    lang.resourceNameFind = RESOURCE_NAME_FIND;
    lang.scriptFind = SCRIPT_FIND;
    lang.objectName = OBJECT_NAME;
    lang.timelineName = TIMELINE_NAME;
    CORE_HOOKS().functionFind = CODE_FUNCTION_FIND;
}

}  // namespace tarvo
