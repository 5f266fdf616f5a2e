#include "velmora/GameRuntimeHost.h"

#include "Kavex/Core/PResult.h"
#include "velmora/GameApplication.h"
#include "vgm/DataTables.h"
#include "vrt/Neighbours.h"

const vrt::ObjectRecord* GameRuntimeHost::GetObjectRecord(int objectIndex) {
  // The tables are complete only once the loading sequence has ended. Within
  // it, the simulation's start (which makes the object tables and links each
  // to its parent) reads them through the tables service it installs once the
  // object data is loaded; before that service there is no record.
  if (!m_application.IsLoadingDone()) return vrt::Tables().GetObjectRecord(objectIndex);
  const vgm::ZPXDataManager* tables = m_application.GetDataManager();
  if (tables == nullptr || !tables->IsValidObject(objectIndex)) return nullptr;
  return tables->GetObjectRecord(objectIndex);
}

const double* GameRuntimeHost::GetSineTable() { return m_application.GetSineTable(); }

void GameRuntimeHost::Log(int level, const char* text) { PTTYCallback::Print(level, text); }
