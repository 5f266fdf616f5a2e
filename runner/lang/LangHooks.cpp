/*
 * Keeps one shared LangHooks object, created on first use, and answers the three error-option
 * queries from the matching hook if it is set, otherwise from the plain option.
 */
#include "lang/LangHooks.h"

#include "core/Options.h"

namespace tarvo {

LangHooks& LANG_HOOKS() {
    static LangHooks hooks;
    return hooks;
}

void RESET_LANG_HOOKS() { LANG_HOOKS() = LangHooks{}; }

bool OPTION_VARIABLEERRORS_SET() {
    auto& h = LANG_HOOKS().optionVariableErrors;
    return h ? h() : OPTION_VARIABLEERRORS;
}

bool OPTION_DISPLAYERRORS_SET() {
    auto& h = LANG_HOOKS().optionDisplayErrors;
    return h ? h() : OPTION_DISPLAYERRORS;
}

bool OPTION_ABORTERRORS_SET() {
    auto& h = LANG_HOOKS().optionAbortErrors;
    return h ? h() : OPTION_ABORTERRORS;
}

}  // namespace tarvo
