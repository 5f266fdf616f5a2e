#pragma once
// One compilation in progress: what the four phases share, passed from phase
// to phase. Nothing of a compilation lives in globals, so two compilations
// never see each other's state.
//
// Errors: a phase reports through `report`, which records the error the way
// every code error is recorded (first error wins, CODE_REPORT_ERROR) and
// marks the phase failed; each phase tests `failed` after every step and
// stops at the first failure.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "lang/Code.h"
#include "lang/Lexer.h"
#include "lang/TokenConvert.h"

namespace tarvo {

struct CompileState {
    explicit CompileState(const CCODE* code) : code(code) {}

    const CCODE* code;
    RTOKENLIST1 tokens1;  // phase 1: raw tokens
    RTOKENLIST2 tokens2;  // phase 2: typed tokens
    bool failed = false;

    // Phase 3: nesting depth of the construct being parsed.
    int32_t depth = 0;

    // Phase 4: the ids declared with var so far in the walk, in text order
    // (any number of them), with a set beside them for the lookups.
    std::vector<int32_t> locals;
    std::unordered_set<int32_t> localSet;
    // The local slots numbered so far (CCODE::localIds).
    std::vector<int32_t> localSlots;
    // The guarded returns the program's block begins with (CCODE::guards),
    // and the var statements before them (CCODE::declarations).
    std::vector<CODE_GUARD> guards;
    uint32_t declarations = 0;
    // The first stores after those var statements (CCODE::firstStores).
    std::vector<CODE_FIRST_STORE> firstStores;
    // The labels of the switch statements (CCODE::switches).
    std::vector<CODE_SWITCH> switches;
    // The code of a leaf script of numbers (CCODE::leaf).
    CODE_LEAF leaf;

    // Starts a phase: no error recorded yet.
    void BeginPhase();
    // Records `message` at the 1-based `position` and fails the phase.
    void report(int32_t position, const std::string& message);
    // Fails the phase for an error that was recorded already (the value
    // operators record their own).
    void fail() { failed = true; }
};

// The four phases. Each starts with no recorded error and returns false
// after recording one.
bool CODE_CONVERT1(CompileState& state);                  // text to raw tokens
bool CODE_CONVERT2(CompileState& state);                  // raw to typed tokens
bool CODE_CONVERT3_PROGRAM(CompileState& state, RTOKEN& tree);     // typed tokens to a program tree
bool CODE_CONVERT3_EXPRESSION(CompileState& state, RTOKEN& tree);  // ... to an expression tree
bool CODE_OPTIMIZE(CompileState& state, RTOKEN& tree);    // locals and constant folding

}  // namespace tarvo
