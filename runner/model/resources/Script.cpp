#include "resources/Script.h"

#include <algorithm>
#include <array>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"

namespace tarvo {

TResourceList<CSCRIPT> SCRIPT_LIST(SCRIPT_LIST_VERSION, "");

namespace {
// The tables of the one seed of every script text, made when compiling.
constexpr scramble::Tables kScriptTables = scramble::MakeTables(scramble::kScriptSeed);

// Descrambles a copy of the block and reads its string; throws on damage.
std::string readText(const CSTREAM& block) {
    CSTREAM copy;
    copy.CopyFrom(block);
    copy.DECRYPT(kScriptTables, 0, 0);
    copy.Seek(0);
    return copy.READSTRING();
}
}  // namespace

void CSCRIPT::ASSIGN(const CSCRIPT& source) {
    if (&source == this) return;
    text_block.reset();
    code = source.code;
    if (source.text_block) {
        text_block = std::make_unique<CSTREAM>();
        text_block->CopyFrom(*source.text_block);
    }
}

bool CSCRIPT::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != SCRIPT_ITEM_VERSION) return false;
    // The block is kept as it is: its text is read when it is asked for.
    text_block = stream.READSTREAMC(CSTREAM::DeclaredBlockLimit(SCRIPT_SOURCE_LIMIT + 4));
    return true;
}

std::string CSCRIPT::GETTEXT() const {
    if (!text_block) return std::string();
    return readText(*text_block);
}

void SCRIPT_INIT() { SCRIPT_LIST.Init(); }
bool SCRIPT_LOAD(CSTREAM& stream) {
    return SCRIPT_LIST.Load(stream, [](CSCRIPT& s, CSTREAM& st) { return s.LOADFROMSTREAM(st); });
}
bool SCRIPT_EXISTS(int32_t index) { return SCRIPT_LIST.Exists(index); }
std::string SCRIPT_NAME(int32_t index) { return SCRIPT_LIST.Name(index); }
int32_t SCRIPT_FIND(const std::string& name) { return SCRIPT_LIST.Find(name); }
CSCRIPT* SCRIPT_DATA(int32_t index) { return SCRIPT_LIST.Data(index); }

}  // namespace tarvo
