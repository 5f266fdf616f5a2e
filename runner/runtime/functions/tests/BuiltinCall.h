#pragma once
// Calls a registered built-in by name with the given arguments, as the
// interpreter does (16 slots, the rest real 0), with no instance; for tests
// that look at state around one call. The runner's registration must have
// run (zdrrun::PrepareHeadlessRunner).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lang/NameTables.h"
#include "lang/Value.h"

namespace tarvo::test {

inline RVALUE CallBuiltin(const std::string& name, const std::vector<RVALUE>& args) {
    int32_t id = -1;
    if (!CODE_FUNCTION_FIND(name, id) || id >= FUNCTION_SCRIPT_BASE) {
        ADD_FAILURE() << "no built-in " << name;
        return RVALUE{};
    }
    std::array<RVALUE, 16> slots;
    for (size_t i = 0; i < args.size() && i < slots.size(); ++i) slots[i] = args[i];
    return FUNCTION_ENTRY(id).routine(nullptr, nullptr, static_cast<int32_t>(args.size()), slots.data());
}

}  // namespace tarvo::test
