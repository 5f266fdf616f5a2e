/*
 * Installs the hooks through which the language and the instances reach objects, time lines,
 * events, scripts and sprites. The hooks have to be in place before game code is compiled or run.
 */
#include "run/GameModelUnit.h"

#include "instances/InstanceList.h"
#include "core/ZdrHost.h"
#include "objects/EventName.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "run/GameCode.h"
#include "run/ResourceHooks.h"
#include "run/RunHooks.h"
#include "resources/Help.h"
#include "resources/Script.h"
#include "resources/Sprite.h"

namespace tarvo {

void GAME_MODEL_UNIT_START() {
    auto& hooks = ZDR_HOST();
    hooks.objectName = [](int32_t object) { return OBJECT_NAME(object); };
    hooks.timelineName = [](int32_t timeline) { return TIMELINE_NAME(timeline); };
    hooks.eventName = [](int32_t type, int32_t number) { return GET_EVENT_NAME(type, number); };
    // Game code names resources, and reads the error options, through the
    // language's hooks.
    CONNECT_RESOURCES_TO_LANGUAGE();
    SCRIPT_INSTALL_HOOKS();
    SPRITE_INSTALL_PRECISE();
    ZDR_HOST().objectIsDescendant = [](int32_t object, int32_t ancestor) {
        // An object counts as its own descendant, even when no object of that number exists. The
        // existence test must come before OBJECT_DATA is dereferenced; an unexisting object
        // descends from nothing else.
        return object == ancestor || (OBJECT_EXISTS(object) && OBJECT_DATA(object)->ISDECENDENTOF(ancestor));
    };
}

void GAME_INFORMATION_UNIT_START() { RUN_HOOKS().showGameInformation = HELP_SHOW; }

}  // namespace tarvo
