// Runs arbitrary Lua text in an execution image with the global namespace
// registered (the engine started, the scripting module initialised). The
// text gets an instruction budget; errors of any kind are expected, crashes
// and leaks are not. Every input starts from a freshly restored image.
#include <cstddef>
#include <cstdint>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Scripting/PExecutionImage.h"
#include "Kavex/Scripting/PScript.h"
#include "Kavex/Scripting/PUtilityScripting.h"

namespace {

class QuietSink : public PTTYCallback {
 public:
  int output(int, const char*) override { return 0; }
};

// A reflected object for the text to poke at.
struct FuzzTarget : PBase {
  PUInt32 count = 1;
  float scale = 2.0f;
  PUInt32 grow(PUInt32 by) { return count += by; }
  static PClassDescriptor* GetClassDescriptor() {
    static PClassDescriptorConcrete<FuzzTarget> d("FuzzTarget", PBase::GetClassDescriptor());
    return &d;
  }
  static void BindClassDescriptor() {
    PClassDescriptor* d = GetClassDescriptor();
    PType::registerType(d);
    static PClassDataMember c(d, PTypeDefault<PUInt32>::GetType(), "count", KX_OFFSETOF(FuzzTarget, count), 0);
    static PClassDataMember s(d, PTypeDefault<float>::GetType(), "scale", KX_OFFSETOF(FuzzTarget, scale),
                              PClassMember::FlagReadOnly);
    KX_BIND_METHOD(d, FuzzTarget, "grow", grow);
    d->setBound();
  }
};

void Budget(lua_State* L, lua_Debug*) { luaL_error(L, "instruction budget used up"); }

PScripting::PExecutionImage* Image() {
  static PScripting::PExecutionImage* image = [] {
    static QuietSink sink;
    PTTYCallback::SetCurrent(&sink);
    PScripting::PUtilityScripting::GetModule();
    PEngine::SetWorkerThreadCount(0);
    PEngine::Initialize();
    FuzzTarget::BindClassDescriptor();
    FuzzTarget::GetClassDescriptor()->getDefaultBuffer();
    static PScripting::PExecutionImage built;
    if (built.initialize(128 * 1024) != 0) return static_cast<PScripting::PExecutionImage*>(nullptr);
    return &built;
  }();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PScripting::PExecutionImage* image = Image();
  if (!image) return 0;
  lua_State* L = image->restore();
  static FuzzTarget target;
  target = FuzzTarget();
  lua_sethook(L, &Budget, LUA_MASKCOUNT, 20000);
  PScriptAccessors::PushObject(L, &target, FuzzTarget::GetClassDescriptor());
  lua_setglobal(L, "obj");
  if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, "fuzz", "t") == LUA_OK) lua_pcall(L, 0, 0, 0);
  lua_settop(L, 0);
  return 0;
}
