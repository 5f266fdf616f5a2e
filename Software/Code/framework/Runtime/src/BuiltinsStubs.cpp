/*
 * Script functions that do little or nothing: most are empty or return a constant, and some also
 * log a line. Those with a result parameter still write it, so the caller finds a defined value
 * there. The extension stubs at the end are generated by two macros, which log the function's name
 * and report 1. The few functions with real behaviour are the non-zero test, the debug message,
 * and the check and delete of an external object.
 */
#include "vrt/BuiltinsStubs.h"

#include <cstring>

#include "vrt/BuiltinsStrings.h"
#include "vrt/Host.h"

namespace vrt {

// The parameters of these functions are unnamed because nothing reads them; they only keep the
// signature that callers use.
void EmptyBuiltin01(ValueHandle*) {}
void EmptyBuiltin02() {}
void EmptyBuiltin03() {}
void EmptyBuiltin04(int32_t) {}
void EmptyBuiltin08(ValueList*) {}
void EmptyBuiltin09() {}
void EmptyBuiltin10() {}
void EmptyBuiltin11(ValueHandle*, ValueHandle*, int32_t) {}
void EmptyBuiltin12() {}
void EmptyBuiltin13() {}
void EmptyBuiltin14() {}
void EmptyBuiltin15() {}
void EmptyBuiltin16(ValueHandle*, ValueHandle*) {}
void EmptyBuiltin17(ValueHandle*, ValueHandle*, ValueHandle*, ValueHandle*) {}
void EmptyBuiltin18() {}
void EmptyBuiltin19() {}
void EmptyBuiltin20() {}
void EmptyBuiltin21() {}
void EmptyBuiltin22() {}
void EmptyBuiltin23() {}
void EmptyBuiltin24() {}
void EmptyBuiltin25() {}
void EmptyBuiltin26() {}
void EmptyBuiltin27() {}
void Builtin_PlatformStubSelfOther(ValueHandle*, ValueHandle*) {}
void EmptyBuiltinOfObject(ObjectVariableTable*) {}
void Builtin_show_message(const ScriptString&) {}
void Builtin_draw_primitive_begin_texture(int32_t, ValueHandle*) {}
void Builtin_draw_vertex_texture(double, double, double, double) {}
void Builtin_draw_primitive_end() {}

double Builtin_ZeroResultStub() { return 0.0; }
bool Builtin_FalseStub() { return false; }
bool Builtin_TrueStub(ValueHandle*, ValueHandle*, ValueHandle*) { return true; }
int32_t Builtin_ZeroIntStub(ValueHandle*, ValueHandle*, ValueHandle*, ValueHandle*, ValueHandle*, ValueHandle*) {
    return 0;
}
bool Builtin_NonZeroTest(int32_t value) { return value != 0; }
ScriptString Builtin_EmptyTextStub(int32_t) { return ScriptString(); }
ScriptString Builtin_room_get_name(RoomHandle*) { return ScriptString(); }

// Whatever the arguments are, the result becomes an empty value of the undefined type, so an
// earlier content of the handle does not remain.
void Builtin_external_define(ValueHandle& result, const ScriptString&, const ScriptString&, int32_t, int32_t, int32_t,
                             int32_t, int32_t, int32_t, int32_t, int32_t) {
    MakeEmptyValue(result, kUndefined);
}

void Builtin_UndefinedResultStub(ValueHandle& result) { MakeEmptyValue(result, kUndefined); }

void Builtin_NotImplemented(ValueHandle*, ValueHandle*) { Host().Log(kLogWarning, "Not implemented"); }

void Builtin_show_debug_message(const ScriptString& text) {
    // As "%s\n" writes it: the narrowed text up to a 0 byte, then the line end.
    std::string line = NarrowToBytes(text);
    // A std::string can hold 0 bytes, and strlen finds the first one: the characters a, b, 0, c
    // are logged as ab and a line end. Without the cut, the line end would be added behind the 0
    // byte and lost when the text is read as a C string.
    line.resize(std::strlen(line.c_str()));
    line += '\n';
    Host().Log(kLogWarning, line.c_str());
}

bool Builtin_sound_exists(int32_t) { return false; }
ScriptString Builtin_sound_get_name(int32_t) { return ScriptString(); }
int32_t Builtin_sound_replace(int32_t, const ScriptString&, int32_t, int32_t) { return 1; }

// Creation gives null, for which the existence check answers 0 and the delete below does nothing.
ExternalObject* Builtin_CreateType19Handle(double, double, double) { return nullptr; }
int32_t Builtin_Type19HandleExists(ExternalObject* object) { return object != nullptr ? 1 : 0; }
// Takes ownership: a non-null object must have come from new and must not be used afterwards.
void Builtin_DeleteType19Handle(ExternalObject* object) { delete object; }

// ------------------------------------------------------------ extension stubs

namespace {
// The name is passed as an argument, not as the format, so a percent sign in it would not be
// interpreted.
void LogStub(const char* name) { RuntimeLog(kLogWarning, "%s\n", name); }
}  // namespace

// The #name operator turns the function name into the logged text, so one entry in the list below
// defines the function and its message together. This form hands its 1 back through the result
// handle, the plain form through the return value.
#define VRT_VALUE_STUB(name)                \
    void name(ValueHandle& result) {        \
        LogStub(#name);                     \
        MakeIntValue(result, 1);            \
    }
#define VRT_PLAIN_STUB(name) \
    int32_t name() {         \
        LogStub(#name);      \
        return 1;            \
    }

// Both macros are undefined after this list, so new entries belong inside it.
VRT_VALUE_STUB(ext_vcapture_begin)
VRT_VALUE_STUB(ext_vcapture_frame)
VRT_VALUE_STUB(ext_vcapture_save)
VRT_VALUE_STUB(ext_getCtrlState)
VRT_VALUE_STUB(ext_checkButton)
VRT_VALUE_STUB(ext_getButtonState)
VRT_VALUE_STUB(ext_leftThumbX)
VRT_VALUE_STUB(ext_leftThumbY)
VRT_VALUE_STUB(ext_rightThumbX)
VRT_VALUE_STUB(ext_rightThumbY)
VRT_VALUE_STUB(ext_leftTrigger)
VRT_VALUE_STUB(ext_rightTrigger)
VRT_PLAIN_STUB(ext_ruvo_kel_get_mem)
VRT_PLAIN_STUB(ext_ruvo_kel_clean)
VRT_VALUE_STUB(ext_SteamInit)
VRT_VALUE_STUB(ext_SteamShutdown)
VRT_VALUE_STUB(ext_SteamRunCallbacks)
VRT_VALUE_STUB(ext_SteamSetStat)
VRT_VALUE_STUB(ext_SteamSetStatInt)
VRT_VALUE_STUB(ext_SteamResetAllStats)
VRT_VALUE_STUB(ext_SteamFindLeaderboard)
VRT_VALUE_STUB(ext_SteamUploadScore)
VRT_VALUE_STUB(ext_SteamDownloadScores)
VRT_VALUE_STUB(ext_SteamGetScoreForPosition)
VRT_VALUE_STUB(ext_SteamGetNameForPosition)
VRT_VALUE_STUB(ext_SteamGetGlobalRankForPosition)

#undef VRT_VALUE_STUB
#undef VRT_PLAIN_STUB

}  // namespace vrt
