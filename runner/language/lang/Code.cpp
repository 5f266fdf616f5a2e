#include "lang/Code.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/RunGlobals.h"
#include "core/Scramble.h"
#include "lang/Compile.h"
#include "lang/Errors.h"
#include "lang/Tokens.h"

namespace tarvo {

std::array<RVALUE, 16> ARGUMENT;
bool ARGUMENT_RELATIVE = false;
uint32_t ARGUMENT_WRITTEN = 0;

namespace {

// The seed of the code-text scrambler: any fixed value gives a working
// permutation (the texts are scrambled in memory only).
constexpr int32_t kScrambleSeed = 0x5A3C91E7;

struct ScrambleMaps {
    scramble::Table map1{};
    scramble::Table map2{};
    bool ready = false;
};

ScrambleMaps& maps() {
    static ScrambleMaps m;
    if (!m.ready) {
        m.ready = true;
        STR_SETKEY(kScrambleSeed);
    }
    return m;
}

// The saving buffers of the argument slots, one for each depth of nested
// script calls, kept for the next call at that depth.
std::vector<std::unique_ptr<std::array<RVALUE, 16>>> g_argumentBuffers;
size_t g_argumentDepth = 0;
// The slots the innermost running call filled.
uint32_t g_callFilled = 0;

// The slots of ARGUMENT that are not real 0 with no string part (as an
// unused slot holds it; -0 counts as used): bit k for slot k.
uint64_t slotBits(const RVALUE& v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v.real, sizeof bits);
    return static_cast<uint64_t>(static_cast<uint32_t>(v.kind)) | bits | v.str.size();
}

uint32_t usedSlots() {
    // Mostly every slot is unused: one pass over all of them tells.
    uint64_t any = 0;
    for (const RVALUE& v : ARGUMENT) any |= slotBits(v);
    if (any == 0) return 0;
    uint32_t used = 0;
    for (size_t k = 0; k < 16; ++k) used |= static_cast<uint32_t>(slotBits(ARGUMENT[k]) != 0) << k;
    return used;
}

void clearSlot(RVALUE& v) { v.SetReal(0.0); }

}  // namespace

CARGUMENTCALL::CARGUMENTCALL(int32_t argc, const RVALUE* args) { enter(argc, args); }

CARGUMENTCALL::CARGUMENTCALL(int32_t argc, RVALUE* args, Take) { enter(argc, args); }

template <typename Source>
void CARGUMENTCALL::enter(int32_t argc, Source* args) {
    if (g_argumentDepth == g_argumentBuffers.size())
        g_argumentBuffers.push_back(std::make_unique<std::array<RVALUE, 16>>());
    const bool inCall = g_argumentDepth > 0;
    saved_ = g_argumentBuffers[g_argumentDepth++].get();
    const int32_t n = argc < 0 ? 0 : argc > 16 ? 16 : argc;
    const uint32_t filled = (1u << n) - 1;
    // Inside a call only its own arguments and the slots marked written since
    // it began can be in use; elsewhere anything may have written them.
    const uint32_t save = (inCall ? g_callFilled | ARGUMENT_WRITTEN : usedSlots()) | filled;
    outerWritten_ = ARGUMENT_WRITTEN;
    ARGUMENT_WRITTEN = 0;
    outerFilled_ = g_callFilled;
    g_callFilled = filled;
    try {
        for (uint32_t rest = save; rest != 0; rest &= rest - 1) {
            const int k = __builtin_ctz(rest);
            RVALUE& slot = ARGUMENT[static_cast<size_t>(k)];
            (*saved_)[static_cast<size_t>(k)].Take(slot);
            savedSlots_ |= 1u << k;
            if (!(filled & (1u << k))) {
                clearSlot(slot);
            } else if constexpr (std::is_const_v<Source>) {
                slot = args[k];
            } else {
                slot.Take(args[k]);
            }
        }
    } catch (...) {
        leave();
        throw;
    }
}

void CARGUMENTCALL::leave() noexcept {
    // The slots saved get their values back; the others were unused, and
    // only a write through an argument variable can have changed them.
    for (uint32_t rest = savedSlots_ | ARGUMENT_WRITTEN; rest != 0; rest &= rest - 1) {
        const int k = __builtin_ctz(rest);
        if (savedSlots_ & (1u << k))
            ARGUMENT[static_cast<size_t>(k)].Take((*saved_)[static_cast<size_t>(k)]);
        else
            clearSlot(ARGUMENT[static_cast<size_t>(k)]);
    }
    ARGUMENT_WRITTEN = outerWritten_;
    g_callFilled = outerFilled_;
    --g_argumentDepth;
}

CARGUMENTCALL::~CARGUMENTCALL() { leave(); }

void STR_SETKEY(int32_t seed) {
    ScrambleMaps& m = maps();
    scramble::BuildTables(seed, m.map1, m.map2);
}

std::string STR_ENCRYPT(const std::string& s) {
    const auto& m = maps().map1;
    std::string out(s);
    for (char& c : out) c = static_cast<char>(m[static_cast<uint8_t>(c)]);
    return out;
}

std::string STR_DECRYPT(const std::string& s) {
    const auto& m = maps().map2;
    std::string out(s);
    for (char& c : out) c = static_cast<char>(m[static_cast<uint8_t>(c)]);
    return out;
}

void CompileState::BeginPhase() {
    G_CODE_ERROR_OCCURED = false;
    failed = false;
}

void CompileState::report(int32_t position, const std::string& message) {
    CODE_REPORT_ERROR(code, position, message);
    failed = true;
}

RTOKEN::~RTOKEN() {
    if (children.empty()) return;
    std::vector<std::vector<RTOKEN>> pending;
    pending.push_back(std::move(children));
    while (!pending.empty()) {
        std::vector<RTOKEN> level = std::move(pending.back());
        pending.pop_back();
        for (RTOKEN& c : level)
            if (!c.children.empty()) pending.push_back(std::move(c.children));
    }
}

void CODE_TOKEN_INIT(RTOKEN& node, int32_t position) {
    node.kind = -1;
    node.children.clear();
    node.position = position;
}

void CODE_TOKEN_CLEAR(RTOKEN& node) {
    node.children.clear();  // frees the subtrees
    node.children.shrink_to_fit();
    node.kind = -1;
    node.value.kind = VALUE_REAL;
    node.value.str.clear();
}

CCODE::CCODE(const std::string& source, bool expression)
    : kind(expression ? CODE_KIND_EXPRESSION : CODE_KIND_PROGRAM), text(STR_ENCRYPT(source)) {}

CCODE::~CCODE() {
    if (compiled) CODE_TOKEN_CLEAR(tree);
}

std::string CCODE::GETTEXT() const { return STR_DECRYPT(text); }

bool CCODE::COMPILE() {
    if (compiled) {
        CODE_REPORT_ERROR(this, 0, "Internal Error: Recompiling compiled code.");
        G_CODE_ERROR_OCCURED = true;
        return false;
    }
    CompileState state(this);
    if (!CODE_CONVERT1(state)) {
        CODE_REPORT_ERROR(this, 0, "Code_Convert1 FAILED. :: CCode.Compile");
        return false;
    }
    if (!CODE_CONVERT2(state)) {
        CODE_REPORT_ERROR(this, 0, "Code_Convert2 FAILED. :: CCode.Compile");
        return false;
    }
    state.tokens1 = RTOKENLIST1{};  // the typed tokens are all the parser needs
    // A failed earlier attempt may have left a partial tree.
    CODE_TOKEN_CLEAR(tree);
    const bool program = kind == CODE_KIND_PROGRAM;
    if (!(program ? CODE_CONVERT3_PROGRAM(state, tree) : CODE_CONVERT3_EXPRESSION(state, tree))) {
        CODE_REPORT_ERROR(this, 0,
                          program ? "Code_Convert3_Program FAILED. :: CCode.Compile"
                                  : "Code_Convert3_Expression FAILED. :: CCode.Compile");
        CODE_TOKEN_CLEAR(tree);
        return false;
    }
    state.tokens2 = RTOKENLIST2{};
    if (!CODE_OPTIMIZE(state, tree)) {
        CODE_REPORT_ERROR(this, 0, "Code_Optimize FAILED. :: CCode.Compile");
        CODE_TOKEN_CLEAR(tree);
        return false;
    }
    localIds = std::move(state.localSlots);
    if (kind == CODE_KIND_EXPRESSION && tree.kind == NODE_CONSTANT) {
        value = tree.value;
        kind = CODE_KIND_CONSTANT;
    }
    compiled = true;
    return true;
}

}  // namespace tarvo
