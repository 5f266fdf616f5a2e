#pragma once
// Actions: one entry of an action list, either a call of a function with up
// to eight arguments, a piece of code, or a control entry (block, else,
// exit, repeat). An action is compiled once (its texts become code and
// constant values) and then performed for a pair of instances; both are the
// run loop's (run/GameCode.h, run/ActionPerform.h).
#include "core/Stream.h"
#include "values/Value.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

class CCODE;
class CINSTANCE;

inline constexpr int32_t ACTION_VERSION = 440;
inline constexpr int32_t LIBRARY_INITCODE_VERSION = 500;
inline constexpr int32_t ACTION_MAX_ARGUMENTS = 8;

enum ActionKind : int32_t {
    ACTION_NORMAL = 0,
    ACTION_BEGIN_BLOCK = 1,
    ACTION_END_BLOCK = 2,
    ACTION_ELSE = 3,
    ACTION_EXIT = 4,
    ACTION_REPEAT = 5,
    ACTION_VARIABLE = 6,
    ACTION_CODE = 7,
};

class CACTION {
public:
    explicit CACTION(int32_t kind = 0) : kind(kind) { CLEAR(); }
    // A code action holding `text` in argument text 0 (ACTION_COMPILE takes
    // the code from there).
    static std::unique_ptr<CACTION> CREATECODE(const std::string& text);
    void CLEAR();
    // The package record (version 440). False for a wrong version or an
    // argument count, kind count or text count outside 0..8. The function
    // name is resolved through CORE_HOOKS().functionFind when set.
    bool LOADFROMSTREAM(CSTREAM& stream);
    // Copies the record; compiled code is shared with the source.
    void ASSIGN(const CACTION& source);

    int32_t library_id = 0;
    int32_t action_id = 0;
    int32_t kind = 0;
    bool may_be_relative = false;
    bool question = false;
    bool applies_something = false;
    int32_t execution_kind = 0;
    std::string function_name;
    int32_t function_id = -1;
    std::string code_text;
    int32_t argument_count = 0;
    std::array<int32_t, 8> argument_kinds {};
    int32_t applies_to = -1;
    bool relative = false;
    std::array<std::string, 8> argument_texts {};
    std::array<RVALUE, 8> argument_values {};
    std::array<std::shared_ptr<CCODE>, 8> argument_codes {};
    std::shared_ptr<CCODE> code;
    bool not_flag = false;
    // A function action without a target has said so in the log (once per
    // action, not at every perform).
    bool missing_target_logged = false;
};

// The library initialisation code section: version 500, a count, the texts.
extern std::vector<std::string> LIBCODE;
extern int32_t LIBNUMB;
bool LIBRARY_LOAD_INITCODE(CSTREAM& stream);

}  // namespace tarvo
