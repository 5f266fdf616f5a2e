// Built-ins that do nothing or answer a constant on this platform, and the
// stubs that stand in for the game's extension libraries.
//
// Conventions shared by every built-in (see docs/runtime-builtins.md):
// arguments arrive converted (number = double, integer = int32_t, truth =
// bool, text = const ScriptString&, colour = const ColorValue&, resources as
// payload pointers that may be null, any value as ValueHandle*); a built-in
// with a value result fills the hidden first argument `ValueHandle& result`
// (always, undefined when it has nothing to give); self and other come as
// ValueHandle* holding instance values. No built-in reports an error to the
// game: missing resources and null handles give no effect or a neutral answer.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

struct RoomHandle;
struct ValueList;

// Empty built-ins: they read nothing and give nothing.
void EmptyBuiltin01(ValueHandle* value = nullptr);
void EmptyBuiltin02();
void EmptyBuiltin03();
void EmptyBuiltin04(int32_t value = 0);
void EmptyBuiltin08(ValueList* list = nullptr);
void EmptyBuiltin09();
void EmptyBuiltin10();
void EmptyBuiltin11(ValueHandle* self, ValueHandle* other, int32_t value);
void EmptyBuiltin12();
void EmptyBuiltin13();
void EmptyBuiltin14();
void EmptyBuiltin15();
void EmptyBuiltin16(ValueHandle* a, ValueHandle* b);
void EmptyBuiltin17(ValueHandle* a, ValueHandle* b, ValueHandle* c, ValueHandle* d);
void EmptyBuiltin18();
void EmptyBuiltin19();
void EmptyBuiltin20();
void EmptyBuiltin21();
void EmptyBuiltin22();
void EmptyBuiltin23();
void EmptyBuiltin24();
void EmptyBuiltin25();
void EmptyBuiltin26();
void EmptyBuiltin27();
void Builtin_PlatformStubSelfOther(ValueHandle* self, ValueHandle* other);
void EmptyBuiltinOfObject(ObjectVariableTable* object);
void Builtin_show_message(const ScriptString& text);
void Builtin_draw_primitive_begin_texture(int32_t kind, ValueHandle* texture);
void Builtin_draw_vertex_texture(double x, double y, double textureX, double textureY);
void Builtin_draw_primitive_end();

// Constant answers.
double Builtin_ZeroResultStub();
bool Builtin_FalseStub();
bool Builtin_TrueStub(ValueHandle* a, ValueHandle* b, ValueHandle* c);
int32_t Builtin_ZeroIntStub(ValueHandle* value, ValueHandle* a, ValueHandle* b, ValueHandle* c, ValueHandle* d,
                            ValueHandle* e);
bool Builtin_NonZeroTest(int32_t value);
ScriptString Builtin_EmptyTextStub(int32_t value);
ScriptString Builtin_room_get_name(RoomHandle* room);
// Binds nothing: the game scripts call the extension stubs directly.
void Builtin_external_define(ValueHandle& result, const ScriptString& file, const ScriptString& function,
                             int32_t callKind, int32_t resultKind, int32_t argumentCount, int32_t kind1 = 0,
                             int32_t kind2 = 0, int32_t kind3 = 0, int32_t kind4 = 0, int32_t kind5 = 0);
void Builtin_UndefinedResultStub(ValueHandle& result);
// Logs "Not implemented" (no line end) on every call.
void Builtin_NotImplemented(ValueHandle* a, ValueHandle* b);
// Logs the text narrowed to bytes, with a line end.
void Builtin_show_debug_message(const ScriptString& text);
bool Builtin_sound_exists(int32_t index);
ScriptString Builtin_sound_get_name(int32_t index);
int32_t Builtin_sound_replace(int32_t index, const ScriptString& file, int32_t kind, int32_t preload);

// Values of type 19: no object is ever made on this platform.
ExternalObject* Builtin_CreateType19Handle(double a, double b, double c);
int32_t Builtin_Type19HandleExists(ExternalObject* object);
void Builtin_DeleteType19Handle(ExternalObject* object);

// Extension stubs: each logs its own name (a line) and answers 1; all but
// the two memory functions fill the result value.
void ext_vcapture_begin(ValueHandle& result);
void ext_vcapture_frame(ValueHandle& result);
void ext_vcapture_save(ValueHandle& result);
void ext_getCtrlState(ValueHandle& result);
void ext_checkButton(ValueHandle& result);
void ext_getButtonState(ValueHandle& result);
void ext_leftThumbX(ValueHandle& result);
void ext_leftThumbY(ValueHandle& result);
void ext_rightThumbX(ValueHandle& result);
void ext_rightThumbY(ValueHandle& result);
void ext_leftTrigger(ValueHandle& result);
void ext_rightTrigger(ValueHandle& result);
int32_t ext_ruvo_kel_get_mem();
int32_t ext_ruvo_kel_clean();
void ext_SteamInit(ValueHandle& result);
void ext_SteamShutdown(ValueHandle& result);
void ext_SteamRunCallbacks(ValueHandle& result);
void ext_SteamSetStat(ValueHandle& result);
void ext_SteamSetStatInt(ValueHandle& result);
void ext_SteamResetAllStats(ValueHandle& result);
void ext_SteamFindLeaderboard(ValueHandle& result);
void ext_SteamUploadScore(ValueHandle& result);
void ext_SteamDownloadScores(ValueHandle& result);
void ext_SteamGetScoreForPosition(ValueHandle& result);
void ext_SteamGetNameForPosition(ValueHandle& result);
void ext_SteamGetGlobalRankForPosition(ValueHandle& result);

}  // namespace vrt
