#pragma once
// Hands the compiled game to the managers (installed at "InitSimulation")
// and the online managers' cloud sync to the compiled game.
#include <memory>

#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"

// What other builds do in static initialisers, in one fixed order: the
// engine modules, the scene pass names, the rendering module (the engine's
// pass types after the game's), the input semantics, the game application,
// the framework's class descriptors (made, not bound) and the gameplay
// module. The engine modules the cluster manager relies on join the module
// list first: a module made after PEngine::Initialize is never initialised,
// and without the serialization module no cluster (the effects among them)
// loads; the dynamic-geometry module lets clusters hold modifier networks.
// Triggers, receivers and quarries are bound at their place by the engine's
// start-up (PEngine::Initialize, inside the program run).
std::unique_ptr<GameApplication> MakeGameApplication();

void InstallCompiledGame(GameManagers& managers);
