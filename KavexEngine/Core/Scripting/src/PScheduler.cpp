/*
 * Runs Lua functions on engine objects, either once or every few updates. Entries wait in three
 * linked lists, and update() runs the early ones, then the other one-shots, then the periodic ones
 * that are due, and finally the async batches. An entry runs in a pooled execution image that is
 * reset each time it is acquired, or in a Lua state of its own that keeps its globals. The static
 * s_current marks a run in progress: it blocks nested runs and makes removals wait until purge().
 * A table of phase loads spreads periodic entries over the updates.
 */
#include "Kavex/Scripting/PScheduler.h"

#include <cstring>
#include <new>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PPlatform.h"

namespace PScripting {

namespace {

// Set for the length of a list run and shared by all schedulers, so a run in one of them also
// blocks runs in the others and defers their removals.
PScheduler* s_current = nullptr;
PScheduledScript* s_currentEntry = nullptr;
// One counter for all schedulers; each update() of any of them advances it.
uint32_t s_updateCounter = 0;

// Returns null if there is no script or the index is outside its name table, so callers that
// compare names must accept null.
const char* FunctionName(const PScheduledScript* e) {
  if (!e->m_script || e->m_functionIndex < 0 ||
      static_cast<uint32_t>(e->m_functionIndex) >= e->m_script->m_functionNames.getCount())
    return nullptr;
  return e->m_script->m_functionNames[static_cast<uint32_t>(e->m_functionIndex)].c_str();
}

const char* SourceName(const PScheduledScript* e) {
  const char* s = e->m_script ? e->m_script->getSourceName() : nullptr;
  return s ? s : "";
}

// Calls the entry's function with its object; runs protected, so that a
// lack of image memory while pushing is a script error, not a panic.
int CallEntry(lua_State* L) {
  const PScheduledScript* e = static_cast<const PScheduledScript*>(lua_touserdata(L, 1));
  // Drops the entry pointer so that the function and its object start on an empty stack. The entry
  // itself is not owned by Lua.
  lua_settop(L, 0);
  lua_getglobal(L, FunctionName(e));
  PScriptAccessors::PushObject(L, e->m_object, e->m_classDescriptor);
  lua_call(L, 1, 0);
  return 0;
}

// On failure the error message is left on top of the stack, and the caller has to pop it. On
// success nothing is left.
int RunEntry(lua_State* L, const PScheduledScript* e) {
  lua_checkstack(L, 2);
  lua_pushcfunction(L, &CallEntry);
  lua_pushlightuserdata(L, const_cast<PScheduledScript*>(e));
  return lua_pcall(L, 1, 0, 0);
}

// A null or empty wanted name matches every entry, even one without a valid name. Removing with no
// function name thus removes all entries of that script and object.
bool NamesMatch(const char* entryName, const char* wanted) {
  if (!wanted || !*wanted) return true;
  if (entryName == wanted) return true;
  return entryName && strcmp(entryName, wanted) == 0;
}

}  // namespace

PScheduler::PScheduler() : m_pool(sizeof(PScheduledScript), 100, 4, "PScheduledScript") {
  memset(m_phaseLoad, 0, sizeof m_phaseLoad);
}

PScheduler::~PScheduler() {
  terminate();
  releaseStorage();
}

PScheduler* PScheduler::GetCurrentScheduler() { return s_current; }
const PScript* PScheduler::GetCurrentScript() { return s_currentEntry ? s_currentEntry->m_script : nullptr; }
uint32_t PScheduler::GetUpdateCounter() { return s_updateCounter; }
void PScheduler::SetUpdateCounter(uint32_t value) { s_updateCounter = value; }

void PScheduler::releaseStorage() {
  if (m_images) {
    // The images were built with placement new in raw memory, so their destructors must be called
    // by hand before the block is freed.
    for (uint32_t i = 0; i < m_imageCount; ++i) m_images[i].~PExecutionImage();
    PMemory::Free(m_images);
  }
  m_images = nullptr;
  m_imageCount = 0;
  m_imagesInUse = 0;
  // The queue is detached from its storage before that storage is freed.
  m_async.setStorage(nullptr, 0);
  if (m_asyncStorage) PMemory::Free(m_asyncStorage);
  m_asyncStorage = nullptr;
  m_asyncSize = 0;
}

PResult PScheduler::initialize(uint32_t imageSize, uint32_t imageCount, uint32_t asyncSize) {
  releaseStorage();
  if (imageCount) {
    // The product is computed in 64 bits so that a large count cannot wrap to a small allocation.
    const uint64_t bytes = static_cast<uint64_t>(imageCount) * sizeof(PExecutionImage);
    if (bytes > 0x7FFFFFFFu) return PE_OUT_OF_MEMORY;
    m_images = static_cast<PExecutionImage*>(PMemory::Allocate(static_cast<uint32_t>(bytes), alignof(PExecutionImage)));
    if (!m_images) return PE_OUT_OF_MEMORY;
    // All images are constructed, and the count is set, before any is initialized. If one fails,
    // releaseStorage() can still destroy the whole array.
    for (uint32_t i = 0; i < imageCount; ++i) new (&m_images[i]) PExecutionImage();
    m_imageCount = imageCount;
    for (uint32_t i = 0; i < imageCount; ++i) {
      const PResult r = m_images[i].initialize(imageSize);
      if (r != PE_NOERROR) return r;
    }
  }
  m_imagesInUse = 0;
  if (asyncSize) {
    m_asyncStorage = PMemory::Allocate(asyncSize, 16);
    if (!m_asyncStorage) return PE_OUT_OF_MEMORY;
    m_asyncSize = asyncSize;
  }
  m_async.setStorage(m_asyncStorage, m_asyncSize);
  memset(m_phaseLoad, 0, sizeof m_phaseLoad);
  return PE_NOERROR;
}

// Entries go back to the pool before its blocks are freed, and the async queue is drained while
// its storage still exists.
void PScheduler::terminate() {
  for (PScheduledScript** list : {&m_early, &m_oneShot, &m_periodic}) {
    while (*list) {
      PScheduledScript* e = *list;
      *list = e->m_next;
      freeEntry(e);
    }
  }
  m_pool.freeAllBlocks();
  m_async.drain();
  releaseStorage();
  memset(m_phaseLoad, 0, sizeof m_phaseLoad);
}

// ---------------------------------------------------------------------------
// Images

lua_State* PScheduler::acquireImage(uint32_t* index) {
  if (m_imagesInUse >= m_imageCount) return nullptr;
  lua_State* L = m_images[m_imagesInUse].restore();
  if (!L) return nullptr;
  if (index) *index = m_imagesInUse;
  ++m_imagesInUse;
  return L;
}

void PScheduler::releaseImage(uint32_t index) {
  // Only the most recently acquired image can be released. With two in use, index 1 is accepted
  // and index 0 is ignored.
  if (m_imagesInUse && index + 1 == m_imagesInUse) --m_imagesInUse;
}

// ---------------------------------------------------------------------------
// Entries

PScheduledScript* PScheduler::takeEntry() { return static_cast<PScheduledScript*>(m_pool.allocate()); }

void PScheduler::freeEntry(PScheduledScript* entry) {
  entry->m_functionIndex = -1;
  m_pool.free(entry);
}

// Adds or removes an entry's share in the load table, one slot for each of 256 consecutive
// updates. Period 64 with phase 3 touches slots 3, 67, 131 and 195. Removing must use the same
// period and phase as adding, or the counts drift. Period 0 carries no load.
void PScheduler::changeLoad(const PScheduledScript* e, int delta) {
  if (!e->m_period) return;
  for (uint32_t p = e->m_phase; p < 256; p += e->m_period) m_phaseLoad[p] = static_cast<uint16_t>(m_phaseLoad[p] + delta);
}

// Picks the phase whose slots hold the fewest entries; on a tie the lowest phase wins. Periods
// below 2 or above 256 get phase 0.
uint16_t PScheduler::choosePhase(uint32_t n) const {
  if (n < 2 || n > 256) return 0;
  // Cuts the table to a multiple of n so that each phase is summed over equally many slots. For n
  // = 100 the limit is 200, and phase 5 adds up slots 5 and 105.
  const uint32_t limit = 256 - 256 % n;
  uint32_t best = 0;
  uint32_t bestSum = UINT32_MAX;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t sum = 0;
    for (uint32_t p = i; p < limit; p += n) sum += m_phaseLoad[p];
    if (sum < bestSum) {
      bestSum = sum;
      best = i;
    }
  }
  return static_cast<uint16_t>(best);
}

// New entries go to the front, so the last one added runs first. The entry stores plain pointers,
// so the script and the object must stay alive until it has run or been freed.
PResult PScheduler::addOneShot(PScheduledScript** list, const PScript* script, PBase* object, PClassDescriptor* cls,
                               const char* function) {
  if (!script) return PE_NULL_POINTER;
  const int32_t index = script->findFunction(function);
  if (index < 0) return PE_NOT_FOUND;
  PScheduledScript* e = takeEntry();
  if (!e) return PE_OUT_OF_MEMORY;
  *e = PScheduledScript{*list, script, object, cls, index, 0, 0, 0, nullptr};
  *list = e;
  return PE_NOERROR;
}

PResult PScheduler::addScript(const PScript* script, PBase* object, PClassDescriptor* cls, const char* function) {
  return addOneShot(&m_oneShot, script, object, cls, function);
}

PResult PScheduler::addEarlyScript(const PScript* script, PBase* object, PClassDescriptor* cls, const char* function) {
  return addOneShot(&m_early, script, object, cls, function);
}

PResult PScheduler::addScript(const PScript& script, PTypedObject object, const char* function, unsigned int period) {
  return addPeriodicScript(&script, object.m_object, object.m_classDescriptor, function, period, nullptr);
}

// With ownState null the entry runs in a pooled image. An entry added by a periodic script goes in
// front of the running loop's position, so it is first considered in the next pass.
PResult PScheduler::addPeriodicScript(const PScript* script, PBase* object, PClassDescriptor* cls,
                                      const char* function, uint32_t period, lua_State* ownState) {
  if (!function) return PE_NULL_POINTER;
  if (!script) return PE_NULL_POINTER;
  const int32_t index = script->findFunction(function);
  if (index < 0) return PE_NOT_FOUND;
  PScheduledScript* e = takeEntry();
  if (!e) return PE_OUT_OF_MEMORY;
  uint16_t n = static_cast<uint16_t>(period);
  // A period of 0 becomes 1 here, meaning every update, whereas setScriptPeriod() takes 0 as a
  // pause.
  if (n == 0) n = 1;
  *e = PScheduledScript{m_periodic, script, object, cls, index, n, choosePhase(n), 0, ownState};
  // The load is added only after choosePhase() has looked at the table, so the entry does not
  // count against itself.
  changeLoad(e, +1);
  m_periodic = e;
  return PE_NOERROR;
}

bool PScheduler::matches(const PScheduledScript* e, const PScript* script, const PBase* object,
                         const char* function) const {
  return e->m_script == script && e->m_object == object && NamesMatch(FunctionName(e), function);
}

// Unlinks matching periodic entries at once when nothing is running. During a run it only marks
// them, because runPeriodicList() may be standing on one and still needs its m_next; purge() frees
// them later. The load is taken back right away in both cases.
template <class F>
int PScheduler::removeMatching(F match) {
  int removed = 0;
  for (PScheduledScript** link = &m_periodic; *link;) {
    PScheduledScript* e = *link;
    if (!match(e)) {
      link = &e->m_next;
      continue;
    }
    ++removed;
    // Removed already in this run: it counts, but its load went then.
    if (e->m_removed) {
      link = &e->m_next;
      continue;
    }
    changeLoad(e, -1);
    if (s_current) {
      e->m_removed = 1;
      link = &e->m_next;
    } else {
      *link = e->m_next;
      freeEntry(e);
    }
  }
  return removed;
}

PResult PScheduler::removeScript(const PScript& script, PBase& object, const char* function) {
  const int n = removeMatching([&](PScheduledScript* e) { return matches(e, &script, &object, function); });
  return n ? PE_NOERROR : PE_NOT_FOUND;
}

// Succeeds even if the object has no entries, unlike removeScript().
PResult PScheduler::removeScriptsForObject(const PBase* object) {
  removeMatching([&](PScheduledScript* e) { return e->m_object == object; });
  return PE_NOERROR;
}

// Changes all matching entries. The old load is taken off before the period changes, since
// changeLoad() finds the slots from the period. A period of 0 pauses an entry without removing it,
// and a later non-zero one resumes it with its old phase.
PResult PScheduler::setScriptPeriod(const PScript* script, const PBase* object, const char* function,
                                    uint32_t period) {
  bool found = false;
  for (PScheduledScript* e = m_periodic; e; e = e->m_next) {
    if (!matches(e, script, object, function)) continue;
    found = true;
    // A removed entry holds no load any more and gets none: it goes at the
    // end of the pass (docs/scripting-bridge.md).
    if (!e->m_removed) changeLoad(e, -1);
    e->m_period = static_cast<uint16_t>(period);
    if (!e->m_removed) changeLoad(e, +1);
  }
  return found ? PE_NOERROR : PE_NOT_FOUND;
}

PResult PScheduler::getScriptPeriod(const PScript* script, const PBase* object, const char* function,
                                    uint32_t* period) {
  for (PScheduledScript* e = m_periodic; e; e = e->m_next) {
    if (!matches(e, script, object, function)) continue;
    // With several matches the first in the list answers, which is the one added last. A null
    // period pointer just tests for a match.
    if (period) *period = e->m_period;
    return PE_NOERROR;
  }
  return PE_NOT_FOUND;
}

bool PScheduler::hasScript(const PScript* script, const PBase* object, const char* function) {
  for (PScheduledScript* e = m_periodic; e; e = e->m_next)
    if (!e->m_removed && matches(e, script, object, function)) return true;
  return false;
}

// Frees the entries marked during a run. It may only be called when no loop is holding an entry of
// the periodic list.
void PScheduler::purge() {
  for (PScheduledScript** link = &m_periodic; *link;) {
    PScheduledScript* e = *link;
    if (e->m_removed) {
      *link = e->m_next;
      freeEntry(e);
    } else {
      link = &e->m_next;
    }
  }
}

// ---------------------------------------------------------------------------
// Running

PResult PScheduler::executeScheduledScript(PScheduledScript* e, lua_State* L) {
  if (!e->m_script) return PE_INSUFFICIENT_INFORMATION;
  if (!L) return PE_NULL_POINTER;
  if (!LoadScript(L, *e->m_script)) return PE_UNKNOWN;
  int code = lua_pcall(L, 0, 0, 0);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "execute: lua_pcall failed - error code: %d\n%s (%s)\n", code,
                         lua_tostring(L, -1), SourceName(e));
    lua_pop(L, 1);
    return PE_NOERROR;
  }
  if (e->m_functionIndex < 0) {
    PTTYCallback::Printf(PLOG_ERROR, "execute: no valid script entryPoint set (%s)\n", SourceName(e));
    return PE_NOERROR;
  }
  code = RunEntry(L, e);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "execute: lua_pcall failed - error code: %d\n%s\n", code, lua_tostring(L, -1));
    lua_pop(L, 1);
  }
  return PE_NOERROR;
}

// The chunk is not loaded here, so the state must already define the function. Its globals persist
// from call to call.
PResult PScheduler::executeScheduledScriptInOwnState(PScheduledScript* e) {
  if (!e->m_script) return PE_INSUFFICIENT_INFORMATION;
  if (!e->m_ownState) return PE_NULL_POINTER;
  lua_State* L = e->m_ownState;
  const int code = RunEntry(L, e);
  if (code != LUA_OK) {
    PTTYCallback::Printf(PLOG_ERROR, "execute: lua_pcall failed - error code: %d\n%s (%s)\n", code,
                         lua_tostring(L, -1), SourceName(e));
    lua_pop(L, 1);
  }
  // This state is not rewound like an image, so garbage is collected after each call to keep it
  // from piling up.
  lua_gc(L, LUA_GCCOLLECT, 0);
  return PE_NOERROR;
}

PResult PScheduler::runOneShotList(PScheduledScript** list) {
  if (s_current) return PE_NOT_SUPPORTED;
  s_current = this;
  while (*list) {
    PScheduledScript* e = *list;
    *list = e->m_next;  // entries added during the run come first next
    uint32_t image = 0;
    if (lua_State* L = acquireImage(&image)) {
      s_currentEntry = e;
      executeScheduledScript(e, L);
      s_currentEntry = nullptr;
      releaseImage(image);
    }
    freeEntry(e);
  }
  purge();
  s_current = nullptr;
  return PE_NOERROR;
}

PResult PScheduler::runPeriodicList(uint32_t c) {
  if (s_current) return PE_NOT_SUPPORTED;
  s_current = this;
  for (PScheduledScript* e = m_periodic; e; e = e->m_next) {
    // An entry is due when the counter plus its phase is a multiple of its period: period 4 with
    // phase 1 runs at counts 3, 7 and 11. The test for 0 must come before the modulo.
    if (e->m_removed || e->m_period == 0 || (c + e->m_phase) % e->m_period != 0) continue;
    PResult r = PE_NOERROR;
    if (e->m_ownState) {
      s_currentEntry = e;
      r = executeScheduledScriptInOwnState(e);
      s_currentEntry = nullptr;
    } else {
      uint32_t image = 0;
      lua_State* L = acquireImage(&image);
      if (!L) continue;  // retried when next due
      s_currentEntry = e;
      r = executeScheduledScript(e, L);
      s_currentEntry = nullptr;
      releaseImage(image);
    }
    // Reached when the script cannot be loaded, for example. Period 0 keeps the entry in the list
    // but never due, until setScriptPeriod() gives it a new period.
    if (r != PE_NOERROR) e->m_period = 0;
  }
  purge();
  s_current = nullptr;
  return PE_NOERROR;
}

PResult PScheduler::update() {
  // Refuses a call from inside a running script before the counter moves, so such a call does not
  // shift the periodic schedule.
  if (s_current) return PE_NOT_SUPPORTED;
  ++s_updateCounter;
  // Skips 0 when the counter wraps, so the count after 0xFFFFFFFF is 1.
  if (s_updateCounter == 0) s_updateCounter = 1;
  PResult r = runOneShotList(&m_early);
  if (r == PE_NOERROR) r = runOneShotList(&m_oneShot);
  if (r != PE_NOERROR) return r;
  r = runPeriodicList(s_updateCounter);
  if (r != PE_NOERROR) return r;
  purge();
  return m_async.processBatches();
}

// ---------------------------------------------------------------------------
// Reflection

namespace {
PScheduler* GetCurrentSchedulerForScript() { return PScheduler::GetCurrentScheduler(); }
const PScript* GetCurrentScriptForScript() { return PScheduler::GetCurrentScript(); }
}  // namespace

PClassDescriptor* PScheduler::GetClassDescriptor() {
  // Created on the first call and shared from then on.
  static PClassDescriptorWithoutDefaultConstructor<PScheduler> descriptor("PScheduler", PBase::GetClassDescriptor());
  return &descriptor;
}

// Builds the scheduler in the caller's memory, which must be large enough and suitably aligned.
// Only a null pointer is rejected.
bool PScheduler::ConstructDefaultInstance(void* memory) {
  if (!memory) return false;
  new (memory) PScheduler();
  return true;
}

void PScheduler::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  KX_BIND_STATIC_FUNCTION(d, "GetCurrentScheduler", &GetCurrentSchedulerForScript);
  KX_BIND_STATIC_FUNCTION(d, "GetCurrentScript", &GetCurrentScriptForScript);
  {
    // addScript is overloaded, so the cast selects the periodic version taking a PTypedObject. The
    // caller and the entry are static so that they outlive this function.
    static PMethodCallerConcrete<PScheduler, false, PResult, const PScript&, PTypedObject, const char*, unsigned int>
        caller(static_cast<PResult (PScheduler::*)(const PScript&, PTypedObject, const char*, unsigned int)>(
            &PScheduler::addScript));
    static PClassMethod entry(d, "addScript", &caller);
  }
  KX_BIND_METHOD(d, PScheduler, "removeScript", removeScript);
  d->setBound();
}

}  // namespace PScripting
