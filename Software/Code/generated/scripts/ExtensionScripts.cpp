// The extension libraries the game's scripts were written against: the four
// binding scripts hand each function's name and signature to the runtime's
// `external_define`, which binds nothing (no library is ever opened from a
// path the game gives) and leaves every receiving variable undefined; the
// lighting hooks and the release scripts reach empty built-ins; the store
// wrappers call the runtime's logging stubs while the store flag (global 594)
// is true, the callback pump every 61st call.
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsStubs.h"

namespace vgame {
namespace {

constexpr int32_t kCdecl = 0;
constexpr int32_t kReal = 0;
constexpr int32_t kString = 1;

// One function of a library: its name, result type, argument types and the
// variable its binding is stored in (a global, or a variable of self).
struct Binding {
    const char32_t* function;
    int32_t result;
    int32_t count;
    int32_t kinds[3];
    int32_t slot;
    bool ofSelf = false;
};

const Binding kVideoCapture[] = {
    {U"vcapture_begin", kReal, 3, {kReal, kString, kReal}, 749},
    {U"vcapture_frame", kReal, 0, {}, 750},
    {U"vcapture_save", kReal, 0, {}, 751},
};
const Binding kController[] = {
    {U"setRumble", kReal, 3, {kReal, kReal, kReal}, 731},  {U"leftTrigger", kReal, 1, {kReal}, 732},
    {U"rightTrigger", kReal, 1, {kReal}, 733},             {U"leftThumbX", kReal, 1, {kReal}, 734},
    {U"leftThumbY", kReal, 1, {kReal}, 735},               {U"rightThumbX", kReal, 1, {kReal}, 736},
    {U"rightThumbY", kReal, 1, {kReal}, 737},              {U"getButtonState", kReal, 1, {kReal}, 738},
    {U"checkButton", kReal, 2, {kReal, kReal}, 739},       {U"getCtrlState", kReal, 1, {kReal}, 740},
};
const Binding kSteam[] = {
    {U"SteamInit", kReal, 0, {}, 504},
    {U"SteamShutdown", kReal, 0, {}, 505},
    {U"SteamRunCallbacks", kReal, 0, {}, 506},
    {U"SteamStoreStats", kReal, 0, {}, 507},
    {U"SteamSetAchievement", kReal, 1, {kString}, 508},
    {U"SteamSetStatInt", kReal, 2, {kString, kReal}, 509},
    {U"SteamSetStat", kReal, 3, {kString, kReal, kReal}, 510},
    {U"SteamFindLeaderboard", kReal, 1, {kString}, 511},
    {U"SteamUploadScore", kReal, 1, {kReal}, 512},
    {U"SteamDownloadScores", kReal, 0, {}, 513},
    {U"SteamGetScoreForPosition", kReal, 1, {kReal}, 514},
    {U"SteamGetNameForPosition", kString, 1, {kReal}, 515},
    {U"SteamGetGlobalRankForPosition", kReal, 1, {kReal}, 516, true},
    {U"SteamResetAllStats", kReal, 1, {kReal}, 517},
    {U"SteamIncreaseStat", kReal, 2, {kString, kReal}, 518, true},
};
const Binding kLighting[] = {
    {U"AlienInitialize", kReal, 0, {}, 752},   {U"AlienRelease", kReal, 0, {}, 753},
    {U"AlienRotatePink", kReal, 0, {}, 754},   {U"AlienRotateYellow", kReal, 0, {}, 755},
    {U"DeathBlink", kReal, 0, {}, 756},
};

template <size_t N>
void BindAll(Self self, const ScriptString& path, const Binding (&table)[N]) {
    for (const Binding& row : table) {
        Tmp bound;
        vrt::Builtin_external_define(bound.handle(), path, row.function, kCdecl, row.result, row.count, row.kinds[0],
                                     row.kinds[1], row.kinds[2]);
        if (bound.handle().IsEmpty()) bound = Undefined();
        if (!row.ofSelf) Set(Global(row.slot), bound);
        else if (self != nullptr) Set(Var(self, row.slot), bound);
    }
}

// The guarded wrappers: the stub only while global 594 is true; a value
// wrapper gives the stub's answer, else undefined.
void Guarded(ValueHandle& result, void (*stub)(ValueHandle&)) {
    if (!Truth(Global(594))) return;
    Tmp answer;
    stub(answer.handle());
    Return(result, std::move(answer));
}
void Guarded(void (*stub)(ValueHandle&)) {
    if (!Truth(Global(594))) return;
    Tmp dropped;
    stub(dropped.handle());
}

// Global 664 above 0: a real compared as a real, any other value by its
// integer value (0 for undefined and texts).
bool CountdownRunning(ScriptValueInterface& v) {
    if (v.GetType() == vrt::kReal) return GtReal(v, 0);
    return v.ToInt() > 0;
}

}  // namespace

namespace scripts {

void BindVideoCaptureExtensionFunctions(Self self, Self /*other*/, const Args& /*args*/) {
    BindAll(self, U"vcapture.dll", kVideoCapture);
}

void BindControllerExtensionFunctions(Self self, Self /*other*/, const Args& /*args*/) {
    BindAll(self, slice::StoreName(U"\\ZQXInput.dll"), kController);
}

void BindSteamExtensionFunctions(Self self, Self /*other*/, const Args& /*args*/) {
    BindAll(self, slice::StoreName(U"\\Steamworks.dll"), kSteam);
    SetInt(Global(594), 1);
    SetInt(Global(664), 0);
}

void BindLightingExtensionFunctions(Self self, Self /*other*/, const Args& /*args*/) {
    BindAll(self, slice::StoreName(U"\\AlienInDunmere.dll"), kLighting);
    vrt::EmptyBuiltin16(nullptr, nullptr);
}

void CallFeatureHookR(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    if (EqInt(Global(630), 1)) vrt::EmptyBuiltin20();
}
void CallFeatureHookY(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    if (EqInt(Global(630), 1)) vrt::EmptyBuiltin19();
}
void CallFeatureHookP(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    if (EqInt(Global(630), 1)) vrt::EmptyBuiltin18();
}

// The runtime's release entry reads no argument: the library's path the
// game hands it is not made.
void ReleaseLightingExtension(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    vrt::EmptyBuiltin17(nullptr, nullptr, nullptr, nullptr);
    vrt::EmptyBuiltin14();
}
void ReleaseControllerExtension(Self /*self*/, Self /*other*/, const Args& /*args*/) { vrt::EmptyBuiltin14(); }
void ReleaseSteamExtension(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    if (Truth(Global(594))) vrt::EmptyBuiltin14();
}

void CallRuvoKelGetMem(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& /*args*/) {
    Return(result, Int(vrt::ext_ruvo_kel_get_mem() != 0 ? 1 : 0));
}
void CallRuvoKelClean(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& /*args*/) {
    Return(result, Int(vrt::ext_ruvo_kel_clean() != 0 ? 1 : 0));
}

void InitStoreService(ValueHandle& result, Self, Self, const Args&) { Guarded(result, vrt::ext_SteamInit); }
void ShutdownStoreService(ValueHandle& result, Self, Self, const Args&) { Guarded(result, vrt::ext_SteamShutdown); }

void RunStoreCallbacks(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    if (!Truth(Global(594))) return;
    if (CountdownRunning(Global(664))) {
        Set(Global(664), MinusInt(Global(664), 1));
        return;
    }
    SetInt(Global(664), 60);
    Tmp dropped;
    vrt::ext_SteamRunCallbacks(dropped.handle());
}

// The stubs read none of the arguments the game hands on (SetStoreStatInt's
// value would go as its integer part).
void ResetStoreStats(Self, Self, const Args&) { Guarded(vrt::ext_SteamResetAllStats); }
void SetStoreStat(Self, Self, const Args&) { Guarded(vrt::ext_SteamSetStat); }
void SetStoreStatInt(Self, Self, const Args&) { Guarded(vrt::ext_SteamSetStatInt); }
void FindStoreLeaderboard(ValueHandle& result, Self, Self, const Args&) {
    Guarded(result, vrt::ext_SteamFindLeaderboard);
}
void UploadStoreScore(ValueHandle& result, Self, Self, const Args&) { Guarded(result, vrt::ext_SteamUploadScore); }
void DownloadStoreScores(ValueHandle& result, Self, Self, const Args&) {
    Guarded(result, vrt::ext_SteamDownloadScores);
}
void GetStoreScoreForPosition(ValueHandle& result, Self, Self, const Args&) {
    Guarded(result, vrt::ext_SteamGetScoreForPosition);
}
void GetStoreNameForPosition(ValueHandle& result, Self, Self, const Args&) {
    Guarded(result, vrt::ext_SteamGetNameForPosition);
}
void GetStoreGlobalRankForPosition(ValueHandle& result, Self, Self, const Args&) {
    Guarded(result, vrt::ext_SteamGetGlobalRankForPosition);
}

}  // namespace scripts
}  // namespace vgame
