#pragma once
// What the language units need from other parts of the runner, reached
// through hooks that those parts install when they start (explicit calls,
// never static initialisation). Every hook may be empty: the language then
// behaves as in a runner without that part (no resources, no scripts, no
// extensions, every game option at its default).
#include <cstdint>
#include <functional>
#include <string>

namespace tarvo {

class CINSTANCE;
struct RVALUE;

struct LangHooks {
    // Game options read by the language; when empty, the game options
    // OPTION_VARIABLEERRORS, OPTION_DISPLAYERRORS and OPTION_ABORTERRORS.
    std::function<bool()> optionVariableErrors;
    std::function<bool()> optionDisplayErrors;
    std::function<bool()> optionAbortErrors;

    // Resource names: asks the object, sprite, sound, background, path, font,
    // time line, script and room lists in that order; true with the index.
    std::function<bool(const std::string& name, int32_t& index)> resourceNameFind;

    // Scripts: index of a script by exact name (-1 none), and running one.
    std::function<int32_t(const std::string& name)> scriptFind;
    std::function<bool(int32_t index, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args,
                       RVALUE& result)>
        scriptPerform;

    // Extension functions (ids without the 500000 offset).
    std::function<int32_t(const std::string& name)> extensionFunctionGetId;
    std::function<int32_t(int32_t id)> extensionFunctionGetArguments;
    std::function<bool(int32_t id, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args,
                       RVALUE& result)>
        extensionFunctionPerform;

    // Names for error places; "<undefined>" / "<Unknown Event>" when empty.
    std::function<std::string(int32_t object)> objectName;
    std::function<std::string(int32_t timeline)> timelineName;
    std::function<std::string(int32_t type, int32_t number)> eventName;

    // Input, window and application services used by the error window.
    std::function<void()> ioClear;
    std::function<bool()> windowIsFullScreen;
    std::function<void()> windowLeaveFullScreen;
    std::function<void()> applicationTerminate;
};

LangHooks& LANG_HOOKS();

// Clears every hook (tests use it between cases).
void RESET_LANG_HOOKS();

bool OPTION_VARIABLEERRORS_SET();
bool OPTION_DISPLAYERRORS_SET();
bool OPTION_ABORTERRORS_SET();

}  // namespace tarvo
