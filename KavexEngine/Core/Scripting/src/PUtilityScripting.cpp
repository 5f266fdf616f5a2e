#include "Kavex/Scripting/PUtilityScripting.h"

#include <cstring>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Scripting/PAsyncProcessBuffer.h"
#include "Kavex/Scripting/PScheduler.h"
#include "Kavex/Scripting/PScript.h"

namespace PScripting {

namespace {

struct LibraryEntry {
  const char* name;
  lua_CFunction opener;
};

LibraryEntry* s_libraries = nullptr;
uint32_t s_libraryCount = 0;

void FreeLibraries() {
  if (s_libraries) PMemory::Free(s_libraries);
  s_libraries = nullptr;
  s_libraryCount = 0;
}

struct LibraryListRelease {
  ~LibraryListRelease() { FreeLibraries(); }
} s_releaseAtExit;

template <class T>
void BindOnce() {
  PClassDescriptor* d = T::GetClassDescriptor();
  if (!d->isBound()) T::BindClassDescriptor();
}

}  // namespace

PUtilityScripting& PUtilityScripting::GetModule() {
  static PUtilityScripting module;
  return module;
}

PResult PUtilityScripting::initialize() {
  PArray<PUInt8>::DeclareClassDescriptor("PArray<PUInt8>");
  PArray<PString>::DeclareClassDescriptor("PArray<PString>");
  BindOnce<PScript>();
  BindOnce<PScheduler>();
  BindOnce<PAsyncProcessHeader>();
  BindOnce<PClassCallableMethodScript>();
  RegisterLibrary("math", &luaopen_math);
  RegisterLibrary("bit32", &luaopen_bit32);
  RegisterLibrary("coroutine", &luaopen_coroutine);
  return PE_NOERROR;
}

PResult PUtilityScripting::terminate() {
  FreeLibraries();
  return PE_NOERROR;
}

PResult PUtilityScripting::RegisterLibrary(const char* name, lua_CFunction opener) {
  LibraryEntry* block =
      static_cast<LibraryEntry*>(PMemory::Allocate((s_libraryCount + 1) * sizeof(LibraryEntry), 4));
  if (!block) return PE_OUT_OF_MEMORY;
  if (s_libraryCount) memcpy(block, s_libraries, s_libraryCount * sizeof(LibraryEntry));
  block[s_libraryCount] = LibraryEntry{name, opener};
  if (s_libraries) PMemory::Free(s_libraries);
  s_libraries = block;
  ++s_libraryCount;
  return PE_NOERROR;
}

lua_CFunction PUtilityScripting::FindLibrary(const char* name) {
  if (!name) return nullptr;
  for (uint32_t i = 0; i < s_libraryCount; ++i)
    if (s_libraries[i].name && strcmp(s_libraries[i].name, name) == 0) return s_libraries[i].opener;
  return nullptr;
}

uint32_t PUtilityScripting::GetLibraryCount() { return s_libraryCount; }

}  // namespace PScripting

KX_REGISTER_ENGINE_MODULE(Scripting, PScripting::PUtilityScripting::GetModule())
