/*
 * Turns program text into a tree ready to run, and lends each script call its argument slots. A
 * code object keeps its text scrambled, and compiling passes it through conversion to tokens,
 * typing, parsing and optimizing, stopping at the first phase that fails. Separately, a call takes
 * the slot set for its depth, fills it and points ARGUMENT at it, and its end clears the set and
 * restores the caller's. Both the scrambler's tables and the slot pool are global state shared by
 * all code objects and calls.
 */
#include "lang/Code.h"

#include <memory>
#include <type_traits>
#include <vector>

#include "core/RunGlobals.h"
#include "core/Scramble.h"
#include "lang/Compile.h"
#include "lang/Errors.h"
#include "lang/Tokens.h"

namespace tarvo {

namespace {
// The argument slots outside any script call.
RVALUE g_outerSlots[CARGUMENTS::kSlots];
}  // namespace

// Constant initialization makes ARGUMENT point at the outer slots before any dynamic initializer
// runs, which the indexing operator relies on, as it treats a null pointer as impossible.
constinit CARGUMENTS ARGUMENT {g_outerSlots};
bool ARGUMENT_RELATIVE = false;
uint32_t ARGUMENT_WRITTEN = 0;

namespace {

// The seed of the code-text scrambler: any fixed value gives a working
// permutation (the texts are scrambled in memory only).
constexpr int32_t kScrambleSeed = 0x5A3C91E7;

struct ScrambleMaps {
    scramble::Table map1{};
    scramble::Table map2{};
};

// The seed's tables, made when compiling (ten thousand swaps at every start
// were a twentieth of an empty program's run).
constexpr ScrambleMaps kSeedMaps = [] {
    ScrambleMaps m;
    scramble::BuildTables(kScrambleSeed, m.map1, m.map2);
    return m;
}();

// The tables are writable because STR_SETKEY rebuilds them in place. The constant initial copy
// needs no work at start and no initialization test on each access.
ScrambleMaps& maps() {
    static constinit ScrambleMaps m = kSeedMaps;
    return m;
}

// The slots of the script calls that bring none of their own, one set for
// each depth of nested calls, kept real 0 between calls.
std::vector<std::unique_ptr<std::array<RVALUE, CARGUMENTS::kSlots>>> g_callSlots;
// The index of the set the next pooled call takes; the sets below it belong to calls still
// running.
size_t g_callDepth = 0;

void clearSlot(RVALUE& v) { v.SetReal(0.0); }

}  // namespace

// Writes through to whichever slots ARGUMENT points at and does not mark ARGUMENT_WRITTEN, so a
// caller that does this while a script runs has to mark the slots itself.
CARGUMENTS& CARGUMENTS::operator=(const std::array<RVALUE, kSlots>& values) {
    for (size_t k = 0; k < kSlots; ++k) slots_[k] = values[k];
    return *this;
}

CARGUMENTS::operator std::array<RVALUE, CARGUMENTS::kSlots>() const {
    std::array<RVALUE, kSlots> values;
    for (size_t k = 0; k < kSlots; ++k) values[k] = slots_[k];
    return values;
}

CARGUMENTCALL::CARGUMENTCALL(int32_t argc, const RVALUE* args) : argc_(argc) { enter(args); }

CARGUMENTCALL::CARGUMENTCALL(int32_t argc, RVALUE* args, Take) : argc_(argc) { enter(args); }

template <typename Source>
void CARGUMENTCALL::enter(Source* args) {
    // Depth grows by one per call, so one new set is enough. The sets are held by pointer so that
    // growing the vector does not move slots that ARGUMENT or an outer call still points at.
    if (g_callDepth == g_callSlots.size())
        g_callSlots.push_back(std::make_unique<std::array<RVALUE, CARGUMENTS::kSlots>>());
    RVALUE* slots = g_callSlots[g_callDepth]->data();
    const uint32_t filled = filledSlots(argc_);
    if constexpr (std::is_const_v<Source>) {
        try {
            // Each round handles the lowest set bit and then removes it: an argc of 3 gives the
            // mask 7, and k runs 0, 1, 2.
            for (uint32_t rest = filled; rest != 0; rest &= rest - 1) {
                const int k = __builtin_ctz(rest);
                slots[k] = args[k];
            }
        } catch (...) {
            // When a copy throws, the constructor has not finished and no destructor will run, so
            // the slots go back to real 0 here for the next call at this depth.
            for (uint32_t rest = filled; rest != 0; rest &= rest - 1) clearSlot(slots[__builtin_ctz(rest)]);
            throw;
        }
    } else {
        for (uint32_t rest = filled; rest != 0; rest &= rest - 1) {
            const int k = __builtin_ctz(rest);
            slots[k].Take(args[k]);
        }
    }
    // The depth and ARGUMENT change only after the slots are filled, so a failed copy leaves the
    // caller's state as it was.
    ++g_callDepth;
    outer_ = ARGUMENT.slots_;
    outerWritten_ = ARGUMENT_WRITTEN;
    ARGUMENT.slots_ = slots;
    ARGUMENT_WRITTEN = 0;
}

// Must run while ARGUMENT still points at the ending call's slots. With two arguments and a write
// to slot 5 the mask is 3 | 32, which clears slots 0, 1 and 5.
void CARGUMENTCALL::clearSlots(uint32_t slots) noexcept {
    // The slots a call filled or wrote (the innermost call's, ARGUMENT).
    for (uint32_t rest = slots; rest != 0; rest &= rest - 1) clearSlot(ARGUMENT[static_cast<size_t>(__builtin_ctz(rest))]);
}

void CARGUMENTCALL::release() noexcept { --g_callDepth; }

// Replaces both tables, so text scrambled under another seed no longer reads back through
// STR_DECRYPT.
void STR_SETKEY(int32_t seed) {
    ScrambleMaps& m = maps();
    scramble::BuildTables(seed, m.map1, m.map2);
}

std::string STR_ENCRYPT(const std::string& s) {
    const auto& m = maps().map1;
    std::string out(s);
    // The cast to unsigned matters where char is signed: byte 0xE9 would otherwise index at -23
    // instead of 233.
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
    // Each node's children are moved to the heap list before the node dies, so its own destructor
    // finds none and returns at once, whatever the depth of the tree.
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
    // Reached only when all phases succeeded. Guards, first stores and switch steps point at nodes
    // inside `tree`, so the tree must not be rebuilt or moved from here on.
    localIds = std::move(state.localSlots);
    guards = std::move(state.guards);
    declarations = state.declarations;
    firstStores = std::move(state.firstStores);
    switches = std::move(state.switches);
    leaf = std::move(state.leaf);
    // An expression reduced to a single constant node becomes the constant kind, with its result
    // copied to `value`.
    if (kind == CODE_KIND_EXPRESSION && tree.kind == NODE_CONSTANT) {
        value = tree.value;
        kind = CODE_KIND_CONSTANT;
    }
    compiled = true;
    return true;
}

}  // namespace tarvo
