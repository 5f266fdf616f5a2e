#pragma once
// A running room for the command tests: objects with sprites made from
// bitmaps, the sprites' pixel tests behind the precise-collision seam, and
// events whose actions record what ran (trace('word') records the word and
// self's id; "count" in the word becomes the room's instance count).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/RunGlobals.h"
#include "instances/Instance.h"
#include "resources/PreciseCollision.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "objects/Event.h"
#include "run/GameCode.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "testsupport/FreshRunner.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo::commandtest {

inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

inline RVALUE TraceRoutine(CINSTANCE* self, CINSTANCE*, int32_t argc, RVALUE* args) {
    std::string line;
    for (int32_t i = 0; i < argc; ++i) line += (i ? "," : "") + args[i].str;
    if (const size_t at = line.find("count"); at != std::string::npos)
        line.replace(at, 5, std::to_string(RUN_ROOM->INSTANCECOUNT()));
    Trace().push_back(line + "@" + std::to_string(self->id));
    return RVALUE {};
}

class CommandWorld : public ::testing::Test {
protected:
    void SetUp() override {
        test::START_FRESH_RUNNER();
        FUNCTION_ADD("trace", TraceRoutine, -1);
        SPRITE_INIT();
        OBJECT_INIT();
        GAME_MODEL_UNIT_START();
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        ::setenv("KX_DIALOG_ANSWER", "1", 1);  // "ignore": the game goes on
        ZDR_HOST().optionDisplayErrors = [] { return true; };
        ERROR_MEMO_CLEAR();
        PRECISE_COLLISION() = PreciseCollision {};
        SPRITE_INSTALL_PRECISE();  // the sprites' own pixel tests
        Trace().clear();
        ROOM_MAXID = 100000;
        NEW_ROOM = NEW_ROOM_NONE;
        RUN_ROOM = &room;
        SET_CURRENT_INSTANCES(&room.INSTANCES());
    }
    void TearDown() override {
        SET_CURRENT_INSTANCES(nullptr);
        RUN_ROOM = nullptr;
        room.CLEAR();
        OBJECT_INIT();
        SPRITE_INIT();
        PRECISE_COLLISION() = PreciseCollision {};
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_ERROR_STATE();
        ERROR_MEMO_CLEAR();
        ResetRunGlobals();
    }

    // A one-frame precise sprite of w x h whose solid pixels `solid` names,
    // origin (xo, yo).
    static int32_t Sprite(int32_t w, int32_t h, const std::function<bool(int32_t, int32_t)>& solid, int32_t xo = 0,
                          int32_t yo = 0) {
        const int32_t i = SPRITE_ADDEMPTY();
        CSPRITE* s = SPRITE_DATA(i);
        s->width = w;
        s->height = h;
        s->xorigin = xo;
        s->yorigin = yo;
        std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = solid(x, y) ? 0xFF0000FFu : 0u;
        s->frames.push_back(CBITMAP32::CREATEFROMPIXELS(w, h, std::move(px)));
        s->frame_count = 1;
        s->precise = true;
        s->CREATEMASK();
        s->COMPUTEBOUNDINGBOX();
        return i;
    }
    static int32_t Box(int32_t w, int32_t h) {
        return Sprite(w, h, [](int32_t, int32_t) { return true; });
    }
    // An object with the sprite, solid or not, and a parent.
    static int32_t Object(int32_t sprite, bool solid = false, int32_t parent = -1) {
        const int32_t o = OBJECT_ADD();
        COBJECT* d = OBJECT_DATA(o);
        d->sprite = sprite;
        d->solid = solid;
        d->parent = parent;
        return o;
    }
    // Event (type, number) of `object` records `word`.
    static void Records(int32_t object, int32_t type, int32_t number, const std::string& word) {
        CEVENT* e = OBJECT_DATA(object)->CREATEEVENT(type, number);
        auto a = std::make_unique<CACTION>(ACTION_NORMAL);
        a->execution_kind = 1;
        a->function_name = "trace";
        CODE_FUNCTION_FIND("trace", a->function_id);
        a->argument_count = 1;
        a->argument_texts[0] = "'" + word + "'";
        e->actions.push_back(std::move(a));
        ASSERT_TRUE(EVENT_COMPILE(*e));
    }
    CINSTANCE* Add(double x, double y, int32_t object) { return room.ADDINSTANCE(x, y, object); }

    CROOM room;
};

}  // namespace tarvo::commandtest
