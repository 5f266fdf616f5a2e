/*
 * Stores scripts in scrambled form, compiles them and runs them with their arguments. Loading only
 * proves that a text can be read; SCRIPT_PREPARE later compiles each live script, and
 * SCRIPT_PERFORM executes the resulting code. Arguments travel through the shared ARGUMENT array,
 * and SCRIPT_INSTALL_HOOKS makes lookup and execution available through the host's hooks.
 */
#include "world/Script.h"

#include <algorithm>
#include <array>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "lang/Code.h"
#include "lang/Errors.h"
#include "lang/Interpreter.h"
#include "core/ZdrHost.h"

namespace tarvo {

TResourceList<CSCRIPT> SCRIPT_LIST(SCRIPT_LIST_VERSION, "");

namespace {
// Descrambles a copy of the block and reads its string; throws on damage.
std::string readText(const CSTREAM& block) {
    // Working on a copy leaves the stored block scrambled, so the text can be read again any
    // number of times.
    CSTREAM copy;
    copy.CopyFrom(block);
    copy.DECRYPT(scramble::kScriptSeed, 0, 0);
    copy.Seek(0);
    return copy.READSTRING();
}
}  // namespace

void CSCRIPT::ASSIGN(const CSCRIPT& source) {
    if (&source == this) return;
    text_block.reset();
    // The compiled code is shared between both scripts, while the text block below gets its own
    // copy.
    code = source.code;
    if (source.text_block) {
        text_block = std::make_unique<CSTREAM>();
        text_block->CopyFrom(*source.text_block);
    }
}

bool CSCRIPT::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != SCRIPT_ITEM_VERSION) return false;
    text_block = stream.READSTREAMC();
    try {
        // A trial read whose text is thrown away: a damaged block is refused at load time, not
        // discovered when compiling.
        readText(*text_block);
    } catch (const StreamReadError&) {
        CLEAR();
        return false;
    }
    return true;
}

std::string CSCRIPT::GETTEXT() const {
    if (!text_block) return std::string();
    try {
        return readText(*text_block);
    } catch (const StreamReadError&) {
        return std::string();
    }
}

void SCRIPT_INIT() { SCRIPT_LIST.Init(); }
bool SCRIPT_LOAD(CSTREAM& stream) {
    return SCRIPT_LIST.Load(stream, [](CSCRIPT& s, CSTREAM& st) { return s.LOADFROMSTREAM(st); });
}
bool SCRIPT_EXISTS(int32_t index) { return SCRIPT_LIST.Exists(index); }
std::string SCRIPT_NAME(int32_t index) { return SCRIPT_LIST.Name(index); }
int32_t SCRIPT_FIND(const std::string& name) { return SCRIPT_LIST.Find(name); }
CSCRIPT* SCRIPT_DATA(int32_t index) { return SCRIPT_LIST.Data(index); }

bool CSCRIPT::COMPILE() {
    // The new code object replaces the old one even when compiling fails. A missing text compiles
    // as an empty string.
    code = std::make_shared<CCODE>(GETTEXT(), false);
    return code->COMPILE();
}

bool SCRIPT_PREPARE() {
    for (int32_t i = 0; i < SCRIPT_LIST.NUMBER; ++i) {
        // Empty slots are skipped. The first script that fails ends the pass, leaving the later
        // ones uncompiled.
        if (!SCRIPT_EXISTS(i) || SCRIPT_DATA(i)->COMPILE()) continue;
        const std::string name = SCRIPT_NAME(i);
        LOG_ERROR("COMPILATION ERROR in Script: " + name, "Script_Prepare");
        ERROR_SHOW("COMPILATION ERROR in Script: " + name + "\r" + CODE_ERROR_STRING, true);
        G_CODE_ERROR_OCCURED = false;
        return false;
    }
    return true;
}

bool SCRIPT_PERFORM(int32_t index, CINSTANCE* self, CINSTANCE* other, int32_t argc, const RVALUE* args,
                    RVALUE& result) {
    if (!SCRIPT_EXISTS(index)) return false;
    const CSCRIPT* script = SCRIPT_DATA(index);
    // A script can call another through this same function, so the caller's arguments are saved
    // here and put back after the run.
    const std::array<RVALUE, 16> saved = ARGUMENT;
    const int32_t n = std::clamp(argc, 0, 16);
    // All 16 entries are set: with argc 3, entries 3..15 become default values, so nothing of the
    // caller's shows through. An argc of 20 is cut to 16.
    for (int32_t i = 0; i < 16; ++i) ARGUMENT[static_cast<size_t>(i)] = i < n ? args[i] : RVALUE {};
    bool ok = false;
    if (script->code) {
        ok = CODE_EXECUTE_SPECIAL(self, other, script->code.get(), result);
    } else {
        // A script that was never compiled runs as an empty program.
        ok = true;
    }
    ARGUMENT = saved;
    return ok;
}

void SCRIPT_INSTALL_HOOKS() {
    auto& hooks = ZDR_HOST();
    hooks.scriptFind = [](const std::string& name) { return SCRIPT_FIND(name); };
    hooks.scriptPerform = [](int32_t index, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args,
                             RVALUE& result) { return SCRIPT_PERFORM(index, self, other, argc, args, result); };
}

}  // namespace tarvo
