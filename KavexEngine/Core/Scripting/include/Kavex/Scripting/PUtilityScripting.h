#pragma once
// The scripting module ("Scripting", order 255): binds the bridge's classes
// at engine start-up and keeps the engine library list, the Lua libraries
// that scripts may load with "require".
#include <lua.hpp>

#include "Kavex/Core/PEngine.h"

namespace PScripting {

class PUtilityScripting : public PUtility {
 public:
  // The module object, made and linked into the module list on the first
  // call; the unit's static initialiser makes that call, so linking the
  // library registers the module.
  static PUtilityScripting& GetModule();

  // Binds PScript, PScheduler, PAsyncProcessHeader and
  // PClassCallableMethodScript, then registers "math", "bit32" and
  // "coroutine". 0.
  PResult initialize() override;
  // Empties the library list. 0.
  PResult terminate() override;

  // Appends an entry (the name is not copied); 13 when out of memory.
  static PResult RegisterLibrary(const char* name, lua_CFunction opener);
  // The first entry of that name, or null.
  static lua_CFunction FindLibrary(const char* name);
  static uint32_t GetLibraryCount();

 private:
  PUtilityScripting() : PUtility("Scripting", 255) {}
};

}  // namespace PScripting
