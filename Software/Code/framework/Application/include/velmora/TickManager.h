#pragma once
// Objects that want one call per frame, called in the frame's tick step.
// Additions and removals take effect at the start of the next tick, so an
// object may add or remove itself or others while being ticked. The manager
// does not own the objects.
#include <cstddef>
#include <list>

class Tickable {
 public:
  virtual ~Tickable() = default;
  virtual void Tick() = 0;
};

class TickManager {
 public:
  // Drops the first pending removal of the object, else queues its addition.
  void AddTickable(Tickable* object);
  // Drops the first pending addition of the object, else queues its removal.
  void RemoveTickable(Tickable* object);
  // Pending removals (every occurrence), then pending additions (appended),
  // then each tickable in order. The elapsed time is not used.
  void Tick(double elapsedTime);

  const std::list<Tickable*>& tickables() const { return m_tickables; }
  size_t pendingCount() const { return m_pendingRemovals.size() + m_pendingAdditions.size(); }

 private:
  std::list<Tickable*> m_tickables;
  std::list<Tickable*> m_pendingRemovals;
  std::list<Tickable*> m_pendingAdditions;
};
