#include "functions/FunctionMisc.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/RunGlobals.h"
#include "functions/FunctionLibraries.h"
#include "functions/FunctionRows.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "objects/Object.h"
#include "run/EventWalk.h"
#include "resources/Picture.h"

namespace tarvo {
namespace {

// ---- Events ----------------------------------------------------------------------

RVALUE F_EVENTPERFORM(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    PERFORM_EVENT(self, other, ROUND_INT32(a[0].real), ROUND_INT32(a[1].real));
    return none();
}
// User events 0..15 are the other events 10..25.
RVALUE F_EVENTUSER(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    const int64_t number = static_cast<int64_t>(ROUND_INT32(a[0].real)) + other_event::kUserFirst;
    if (number <= INT32_MAX) PERFORM_EVENT(self, other, event_kind::kOther, static_cast<int32_t>(number));
    return none();
}
RVALUE F_EVENTPERFORMOBJECT(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE* a) {
    if (self == nullptr) return none();
    PERFORM_EVENT_OBJECT(self, other, ROUND_INT32(a[0].real), ROUND_INT32(a[1].real), ROUND_INT32(a[2].real));
    return none();
}
RVALUE F_EVENTINHERITED(CINSTANCE* self, CINSTANCE* other, int32_t, RVALUE*) {
    if (self == nullptr || !OBJECT_EXISTS(CURRENT_OBJECT)) return none();
    const int32_t parent = OBJECT_DATA(CURRENT_OBJECT)->parent;
    if (OBJECT_EXISTS(parent)) PERFORM_EVENT_OBJECT(self, other, parent, CURRENT_EVENT_TYPE, CURRENT_EVENT_NUMBER);
    return none();
}

// ---- Code execution ----------------------------------------------------------------

// Compiles and runs `text` for self with other, the values after the text in
// the argument table; the table is put back whatever happens.
RVALUE executeText(CINSTANCE* self, CINSTANCE* other, int32_t argc, const RVALUE* a, const std::string& text,
                   const char* compileMessage) {
    const int32_t used = argc < 16 ? argc : 16;
    const std::array<RVALUE, 16> saved = ARGUMENT;
    ARGUMENT_WRITTEN |= 0xFFFFu;
    for (int32_t k = 0; k < 16; ++k) ARGUMENT[static_cast<size_t>(k)] = k + 1 < used ? a[k + 1] : RVALUE{};
    RVALUE result;
    {
        CCODE code(text, false);
        if (!code.COMPILE()) {
            const std::string message = std::string(compileMessage) + "\r" + CODE_ERROR_STRING;
            // The error is the executed text's own; the calling code goes on.
            G_CODE_ERROR_OCCURED = false;
            ERROR_SHOW(message, false);
        } else {
            CODE_EXECUTE(self, other, &code, result);
        }
    }
    ARGUMENT = saved;
    return result;
}

RVALUE F_EXECUTESTRING(CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* a) {
    if (argc <= 0) return none();
    return executeText(self, other, argc, a, a[0].str, "COMPILATION ERROR in string to be executed");
}

// The whole path is used, however long (a path cut short could name
// another file).
RVALUE F_EXECUTEFILE(CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* a) {
    if (argc <= 0) return none();
    const std::string path = RESOURCE_FILE_PATH(a[0].str);
    if (!RESOURCE_FILE_EXISTS(path)) {
        ERROR_SHOW_ACTION("Trying to execute non-existing file.", false);
        return none();
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        ERROR_SHOW_ACTION("Trying to execute non-existing file.", false);
        return none();
    }
    const std::string text = EXECUTE_FILE_TEXT(std::string(bytes.begin(), bytes.end()));
    return executeText(self, other, argc, a, text, "COMPILATION ERROR in file to be executed");
}

// ---- Variables -----------------------------------------------------------------------

// The index test: ARRAY_INDEX_LIMIT or more is reported; a negative index names no
// element (nothing is read or written for it).
enum class Index { Ok, TooLarge, Negative };

Index indexTest(const RVALUE& v, int64_t& out) {
    out = ROUND_INT64(v.real);
    if (out >= ARRAY_INDEX_LIMIT) {
        ERROR_SHOW_ACTION("Array index >= 32000", false);
        return Index::TooLarge;
    }
    return out < 0 ? Index::Negative : Index::Ok;
}

// Index of one element, or TooLarge (reported) or Negative.
Index element1(const RVALUE& i, int32_t& index) {
    int64_t v;
    const Index r = indexTest(i, v);
    index = static_cast<int32_t>(v);
    return r;
}
Index element2(const RVALUE& i, const RVALUE& j, int32_t& index) {
    int64_t a, b;
    Index r = indexTest(i, a);
    if (r == Index::TooLarge) return r;
    const Index r2 = indexTest(j, b);
    if (r2 == Index::TooLarge) return r2;
    if (r == Index::Negative || r2 == Index::Negative) return Index::Negative;
    index = static_cast<int32_t>(a * ARRAY_INDEX_LIMIT + b);
    return Index::Ok;
}

// A read of an element that cannot exist: what a missing element gives.
RVALUE missing() { return real(0); }

RVALUE globalGet(const std::string& name, int32_t index) {
    RVALUE value;
    if (!VARIABLE_GLOBAL_GETVAR(CODE_VARIABLE_FIND(name), index, value)) return none();
    return value;
}
RVALUE localGet(CINSTANCE* self, const std::string& name, int32_t index) {
    if (self == nullptr) return none();
    RVALUE value;
    if (!VARIABLE_GETVALUE_DIRECT(self, CODE_VARIABLE_FIND(name), index, value)) return none();
    return value;
}

RVALUE F_VARIABLEGLOBALEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    RVALUE scratch;
    return real(VARIABLE_GLOBAL_GETVAR(CODE_VARIABLE_FIND(a[0].str), 0, scratch) ? 1 : 0);
}
RVALUE F_VARIABLEGLOBALGET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return globalGet(a[0].str, 0); }
RVALUE F_VARIABLEGLOBALARRAYGET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t index = 0;
    switch (element1(a[1], index)) {
    case Index::TooLarge: return none();
    case Index::Negative: return missing();
    case Index::Ok: break;
    }
    return globalGet(a[0].str, index);
}
RVALUE F_VARIABLEGLOBALARRAY2GET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t index = 0;
    switch (element2(a[1], a[2], index)) {
    case Index::TooLarge: return none();
    case Index::Negative: return missing();
    case Index::Ok: break;
    }
    return globalGet(a[0].str, index);
}
RVALUE F_VARIABLEGLOBALSET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    VARIABLE_GLOBAL_SETVAR(CODE_VARIABLE_FIND(a[0].str), 0, a[1]);
    return none();
}
RVALUE F_VARIABLEGLOBALARRAYSET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t index = 0;
    if (element1(a[1], index) == Index::Ok) VARIABLE_GLOBAL_SETVAR(CODE_VARIABLE_FIND(a[0].str), index, a[2]);
    return none();
}
RVALUE F_VARIABLEGLOBALARRAY2SET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t index = 0;
    if (element2(a[1], a[2], index) == Index::Ok) VARIABLE_GLOBAL_SETVAR(CODE_VARIABLE_FIND(a[0].str), index, a[3]);
    return none();
}

RVALUE F_VARIABLELOCALEXISTS(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self == nullptr) return real(0);
    RVALUE scratch;
    return real(VARIABLE_GETVALUE_DIRECT(self, CODE_VARIABLE_FIND(a[0].str), 0, scratch) ? 1 : 0);
}
RVALUE F_VARIABLELOCALGET(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) { return localGet(self, a[0].str, 0); }
RVALUE F_VARIABLELOCALARRAYGET(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t index = 0;
    switch (element1(a[1], index)) {
    case Index::TooLarge: return none();
    case Index::Negative: return missing();
    case Index::Ok: break;
    }
    return localGet(self, a[0].str, index);
}
RVALUE F_VARIABLELOCALARRAY2GET(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t index = 0;
    switch (element2(a[1], a[2], index)) {
    case Index::TooLarge: return none();
    case Index::Negative: return missing();
    case Index::Ok: break;
    }
    return localGet(self, a[0].str, index);
}
RVALUE F_VARIABLELOCALSET(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    if (self != nullptr) VARIABLE_SETVALUE_DIRECT(self, CODE_VARIABLE_FIND(a[0].str), 0, a[1]);
    return none();
}
RVALUE F_VARIABLELOCALARRAYSET(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t index = 0;
    if (element1(a[1], index) == Index::Ok && self != nullptr)
        VARIABLE_SETVALUE_DIRECT(self, CODE_VARIABLE_FIND(a[0].str), index, a[2]);
    return none();
}
RVALUE F_VARIABLELOCALARRAY2SET(CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
    int32_t index = 0;
    if (element2(a[1], a[2], index) == Index::Ok && self != nullptr)
        VARIABLE_SETVALUE_DIRECT(self, CODE_VARIABLE_FIND(a[0].str), index, a[3]);
    return none();
}

constexpr FunctionRow kRows[] = {
    {"event_perform", F_EVENTPERFORM, 2},
    {"event_user", F_EVENTUSER, 1},
    {"event_perform_object", F_EVENTPERFORMOBJECT, 3},
    {"event_inherited", F_EVENTINHERITED, 0},
    {"execute_string", F_EXECUTESTRING, -1},
    {"execute_file", F_EXECUTEFILE, -1},
    {"variable_global_exists", F_VARIABLEGLOBALEXISTS, 1},
    {"variable_global_get", F_VARIABLEGLOBALGET, 1},
    {"variable_global_array_get", F_VARIABLEGLOBALARRAYGET, 2},
    {"variable_global_array2_get", F_VARIABLEGLOBALARRAY2GET, 3},
    {"variable_global_set", F_VARIABLEGLOBALSET, 2},
    {"variable_global_array_set", F_VARIABLEGLOBALARRAYSET, 3},
    {"variable_global_array2_set", F_VARIABLEGLOBALARRAY2SET, 4},
    {"variable_local_exists", F_VARIABLELOCALEXISTS, 1},
    {"variable_local_get", F_VARIABLELOCALGET, 1},
    {"variable_local_array_get", F_VARIABLELOCALARRAYGET, 2},
    {"variable_local_array2_get", F_VARIABLELOCALARRAY2GET, 3},
    {"variable_local_set", F_VARIABLELOCALSET, 2},
    {"variable_local_array_set", F_VARIABLELOCALARRAYSET, 3},
    {"variable_local_array2_set", F_VARIABLELOCALARRAY2SET, 4},
};

}  // namespace

std::string EXECUTE_FILE_TEXT(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size() + 1);
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t end = bytes.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            text.append(bytes, i, std::string::npos);
            text += '\r';
            break;
        }
        text.append(bytes, i, end - i);
        text += '\r';
        i = end + 1;
        if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
    }
    return text;
}

void INITMISCFUNCTIONS() {
    FUNCTION_ADD_ROWS(kRows);
    MISC_ADD_OTHER_FUNCTIONS();
}

}  // namespace tarvo
