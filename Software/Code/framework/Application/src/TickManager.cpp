#include "velmora/TickManager.h"

#include <algorithm>

namespace {
// Erases the first occurrence; true when there was one.
bool eraseFirst(std::list<Tickable*>& list, Tickable* object) {
  auto it = std::find(list.begin(), list.end(), object);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}
}  // namespace

void TickManager::AddTickable(Tickable* object) {
  if (!eraseFirst(m_pendingRemovals, object)) m_pendingAdditions.push_back(object);
}

void TickManager::RemoveTickable(Tickable* object) {
  if (!eraseFirst(m_pendingAdditions, object)) m_pendingRemovals.push_back(object);
}

void TickManager::Tick(double) {
  for (Tickable* object : m_pendingRemovals) m_tickables.remove(object);
  for (Tickable* object : m_pendingAdditions) m_tickables.push_back(object);
  m_pendingRemovals.clear();
  m_pendingAdditions.clear();
  // A tickable that adds or removes during its Tick only queues the change,
  // so the list does not change during the walk.
  for (Tickable* object : m_tickables) object->Tick();
}
