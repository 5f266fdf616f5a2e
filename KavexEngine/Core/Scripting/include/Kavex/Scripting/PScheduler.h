#pragma once
// The script scheduler: runs global functions of scripts on engine objects,
// once at the next update or periodically every n updates (periodic runs
// spread over a 256-update cycle). Each run gets a fresh state restored
// from one of the scheduler's execution images, so a run allocates nothing
// from the system; a periodic entry may run in a state of its own instead.
// The scheduler also owns the asynchronous process buffer whose blocks live
// until the update counter has passed them.
#include <lua.hpp>

#include <type_traits>
#include <utility>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PFreeListAllocator.h"
#include "Kavex/Scripting/PAsyncProcessBuffer.h"
#include "Kavex/Scripting/PExecutionImage.h"
#include "Kavex/Scripting/PScript.h"

namespace PScripting {

struct PScheduledScript {
  PScheduledScript* m_next;
  const PScript* m_script;
  PBase* m_object;
  PClassDescriptor* m_classDescriptor;
  int32_t m_functionIndex;  // -1 once freed
  uint16_t m_period;
  uint16_t m_phase;
  uint32_t m_removed;
  lua_State* m_ownState;
};

class PScheduler : public PBase {
 public:
  PScheduler();
  ~PScheduler();
  PScheduler(const PScheduler&) = delete;
  PScheduler& operator=(const PScheduler&) = delete;

  // `imageCount` images of `imageSize` bytes and an asynchronous ring of
  // `asyncSize` bytes; 13 when memory runs out (the first image failure is
  // answered).
  PResult initialize(uint32_t imageSize, uint32_t imageCount, uint32_t asyncSize);
  void terminate();
  // One step: advances the update counter (never to 0), runs the early and
  // the plain one-shot entries, the periodic entries due, then the
  // attached batches. 23 while a scheduler is already running.
  PResult update();

  PResult addScript(const PScript* script, PBase* object, PClassDescriptor* cls, const char* function);
  PResult addEarlyScript(const PScript* script, PBase* object, PClassDescriptor* cls, const char* function);
  // The script method "addScript" (periodic).
  PResult addScript(const PScript& script, PTypedObject object, const char* function, unsigned int period);
  PResult addPeriodicScript(const PScript* script, PBase* object, PClassDescriptor* cls, const char* function,
                            uint32_t period, lua_State* ownState);
  // Component forms: the component goes with its own component type as its
  // class (any class with a component's m_componentType member fits).
  template <class C>
    requires std::is_convertible_v<decltype(std::declval<C*>()->m_componentType), PClassDescriptor*>
  PResult addScript(const PScript* script, C* component, const char* function) {
    return addScript(script, PToBase(component), ComponentTypeOf(component), function);
  }
  template <class C>
    requires std::is_convertible_v<decltype(std::declval<C*>()->m_componentType), PClassDescriptor*>
  PResult addEarlyScript(const PScript* script, C* component, const char* function) {
    return addEarlyScript(script, PToBase(component), ComponentTypeOf(component), function);
  }
  template <class C>
    requires std::is_convertible_v<decltype(std::declval<C*>()->m_componentType), PClassDescriptor*>
  PResult addPeriodicScript(const PScript* script, C* component, const char* function, uint32_t period,
                            lua_State* ownState) {
    return addPeriodicScript(script, PToBase(component), ComponentTypeOf(component), function, period, ownState);
  }
  // The script method "removeScript": every matching periodic entry; 19
  // when none matched. An empty or null name matches any function.
  PResult removeScript(const PScript& script, PBase& object, const char* function);
  PResult removeScriptsForObject(const PBase* object);
  PResult setScriptPeriod(const PScript* script, const PBase* object, const char* function, uint32_t period);
  PResult getScriptPeriod(const PScript* script, const PBase* object, const char* function, uint32_t* period);
  bool hasScript(const PScript* script, const PBase* object, const char* function);
  uint16_t choosePhase(uint32_t period) const;

  // A free image, restored, or null; give it back with releaseImage.
  lua_State* acquireImage(uint32_t* index);
  void releaseImage(uint32_t index);
  uint32_t getImageCount() const { return m_imageCount; }
  uint32_t getImagesInUse() const { return m_imagesInUse; }
  PExecutionImage& getImage(uint32_t i) { return m_images[i]; }
  PAsyncProcessBuffer& getAsyncBuffer() { return m_async; }
  uint16_t getPhaseLoad(uint32_t position) const { return m_phaseLoad[position & 255]; }

  static PScheduler* GetCurrentScheduler();
  static const PScript* GetCurrentScript();
  static uint32_t GetUpdateCounter();
  static void SetUpdateCounter(uint32_t value);  // tests and restarts

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);

 private:
  template <class C>
  static PClassDescriptor* ComponentTypeOf(C* component) {
    return component ? component->m_componentType : nullptr;
  }

 public:

 private:
  PResult addOneShot(PScheduledScript** list, const PScript* script, PBase* object, PClassDescriptor* cls,
                     const char* function);
  PScheduledScript* takeEntry();
  void freeEntry(PScheduledScript* entry);
  PResult runOneShotList(PScheduledScript** list);
  PResult runPeriodicList(uint32_t counter);
  PResult executeScheduledScript(PScheduledScript* entry, lua_State* L);
  PResult executeScheduledScriptInOwnState(PScheduledScript* entry);
  void purge();
  void changeLoad(const PScheduledScript* entry, int delta);
  bool matches(const PScheduledScript* entry, const PScript* script, const PBase* object, const char* function) const;
  template <class F>
  int removeMatching(F match);
  void releaseStorage();

  PFreeListAllocator m_pool;
  PScheduledScript* m_early = nullptr;
  PScheduledScript* m_oneShot = nullptr;
  PScheduledScript* m_periodic = nullptr;
  PExecutionImage* m_images = nullptr;  // engine heap, m_imageCount constructed
  uint32_t m_imageCount = 0;
  uint32_t m_imagesInUse = 0;
  uint32_t m_asyncSize = 0;
  void* m_asyncStorage = nullptr;
  PAsyncProcessBuffer m_async;
  uint16_t m_phaseLoad[256];
};

}  // namespace PScripting
