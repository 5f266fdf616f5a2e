#pragma once
// The runtime's host as the game application provides it today: runtime
// log lines go to the engine log, object records come from the data
// tables once loading is done (during it, from the tables service the
// simulation's start installs, so its object tables know their parents).
// The sine table is the application's. The other operations keep the runtime's defaults until the compiled game,
// the object manager and the drawing managers exist. The application
// installs it while it lives.
#include "vrt/Host.h"

class GameApplication;

class GameRuntimeHost : public vrt::RuntimeHost {
 public:
  explicit GameRuntimeHost(GameApplication& application) : m_application(application) {}
  const vrt::ObjectRecord* GetObjectRecord(int objectIndex) override;
  // The application's own table, built by its constructor.
  const double* GetSineTable() override;
  void Log(int level, const char* text) override;

 private:
  GameApplication& m_application;
};
