#pragma once
// What the language (and the instance list it walks) needs from the rest of
// the runner: one table of services, filled by the units that provide them
// when they start (explicit calls, never static initialisation) and read by
// lang/ and instances/. It sits in core/ so that the providers below the
// language (the object list, the resource lists, the scripts, extensions)
// fill it without including the language, and the language reaches them
// without including anything above it.
//
// Every entry may be empty: the language then behaves as in a runner without
// that part (no resources, no scripts, no extensions, every game option at
// its default, an object that descends only from itself).
#include <cstdint>
#include <functional>
#include <string>

namespace tarvo {

class CCODE;
class CINSTANCE;
struct RVALUE;

struct ZdrHost {
    // --- Game options read by the language; when empty, the game options
    // OPTION_VARIABLEERRORS, OPTION_DISPLAYERRORS and OPTION_ABORTERRORS.
    std::function<bool()> optionVariableErrors;
    std::function<bool()> optionDisplayErrors;
    std::function<bool()> optionAbortErrors;

    // --- Resource names: asks the object, sprite, sound, background, path,
    // font, time line, script and room lists in that order; true with the
    // index.
    std::function<bool(const std::string& name, int32_t& index)> resourceNameFind;

    // --- Scripts: index of a script by exact name (-1 none), and running one
    // (which may take the values out of args).
    std::function<int32_t(const std::string& name)> scriptFind;
    std::function<bool(int32_t index, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args,
                       RVALUE& result)>
        scriptPerform;
    // The script list's own lookup, installed with scriptPerform, for the
    // language's script calls, which then run the script themselves as
    // scriptPerform would, without a std::function: false when there is no
    // script `index` (the call fails); else `code` is the script's code, or
    // none for a script never compiled (the call then fails as code that is
    // not compiled does). Empty: the
    // language calls scriptPerform. Whoever installs a scriptPerform of its
    // own leaves this empty (a reset empties both).
    using ScriptCode = bool (*)(int32_t index, const CCODE*& code);
    ScriptCode scriptCode = nullptr;

    // --- Extension functions (ids without the 500000 offset).
    std::function<int32_t(const std::string& name)> extensionFunctionGetId;
    std::function<int32_t(int32_t id)> extensionFunctionGetArguments;
    std::function<bool(int32_t id, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args,
                       RVALUE& result)>
        extensionFunctionPerform;

    // --- Names for error places; "<undefined>" / "<Unknown Event>" when empty.
    std::function<std::string(int32_t object)> objectName;
    std::function<std::string(int32_t timeline)> timelineName;
    std::function<std::string(int32_t type, int32_t number)> eventName;

    // --- Input, window and application services used by the error window.
    std::function<void()> ioClear;
    std::function<bool()> windowIsFullScreen;
    std::function<void()> windowLeaveFullScreen;
    std::function<void()> applicationTerminate;
    // The game window's queue: whether a quit request waits in it (it stays
    // there for the run loop), and putting one there. Empty: no window.
    std::function<bool()> windowQuitWaiting;
    std::function<void()> windowPostQuit;

    // --- Objects, for the instance list and its instances.
    // True when object `object` is `ancestor` or descends from it (the
    // object list installs it; without it only the object itself counts).
    std::function<bool(int32_t object, int32_t ancestor)> objectIsDescendant;
    // Fills the object-derived fields of an instance (sprite, mask, depth,
    // flags, object_ref) when its object changes.
    std::function<void(CINSTANCE& instance, int32_t object)> applyObject;
};

ZdrHost& ZDR_HOST();

// Empties every entry (tests use it between cases).
void RESET_ZDR_HOST();

// The error options through the host, else the game options.
bool OPTION_VARIABLEERRORS_SET();
bool OPTION_DISPLAYERRORS_SET();
bool OPTION_ABORTERRORS_SET();

}  // namespace tarvo
