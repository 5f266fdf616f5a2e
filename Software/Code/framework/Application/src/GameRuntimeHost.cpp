#include "velmora/GameRuntimeHost.h"

#include "Kavex/Core/PResult.h"
#include "velmora/GameApplication.h"
#include "vgm/DataTables.h"

const vrt::ObjectRecord* GameRuntimeHost::GetObjectRecord(int objectIndex) {
  // The tables are complete only once the loading sequence has ended.
  if (!m_application.IsLoadingDone()) return nullptr;
  const vgm::ZPXDataManager* tables = m_application.GetDataManager();
  if (tables == nullptr || !tables->IsValidObject(objectIndex)) return nullptr;
  return tables->GetObjectRecord(objectIndex);
}

void GameRuntimeHost::Log(int level, const char* text) { PTTYCallback::Print(level, text); }
