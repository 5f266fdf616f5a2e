// Fuzz target: compiles arbitrary text as a program and as an expression.
// Compilation must end with a tree or a recorded error, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lang/Code.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "lang/Value.h"

namespace {

tarvo::RVALUE anyArguments(tarvo::CINSTANCE*, tarvo::CINSTANCE*, int32_t, tarvo::RVALUE*) { return {}; }

bool prepare() {
    tarvo::VALUE_MAX_STRING_LENGTH = 1 << 20;  // folding "n * 'text'" stays small
    tarvo::CODE_CONSTANT_INIT();
    tarvo::FUNCTION_ADD("f", anyArguments, -1);
    tarvo::FUNCTION_ADD("g", anyArguments, 2);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = prepare();
    (void)prepared;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool expression : {false, true}) {
        tarvo::CCODE code(text, expression);
        if (!code.COMPILE() && tarvo::CODE_ERROR_STRING.empty()) __builtin_trap();
        tarvo::RESET_ERROR_STATE();
    }
    // The user variable table only grows; keep it small across many inputs.
    if (tarvo::VARNUMB() > 100000) tarvo::RESET_VARIABLE_NAMES();
    return 0;
}
