/*
 * Hands out one table, built on first use; a reset assigns over it, so references to it stay
 * valid. Each option getter asks its hook, else the global option.
 */
#include "core/ZdrHost.h"

#include "core/Options.h"

namespace tarvo {

ZdrHost& ZDR_HOST() {
    static ZdrHost host;
    return host;
}

void RESET_ZDR_HOST() { ZDR_HOST() = ZdrHost {}; }

bool OPTION_VARIABLEERRORS_SET() {
    auto& h = ZDR_HOST().optionVariableErrors;
    return h ? h() : OPTION_VARIABLEERRORS;
}

bool OPTION_DISPLAYERRORS_SET() {
    auto& h = ZDR_HOST().optionDisplayErrors;
    return h ? h() : OPTION_DISPLAYERRORS;
}

bool OPTION_ABORTERRORS_SET() {
    auto& h = ZDR_HOST().optionAbortErrors;
    return h ? h() : OPTION_ABORTERRORS;
}

}  // namespace tarvo
