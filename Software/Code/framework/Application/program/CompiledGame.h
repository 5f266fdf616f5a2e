#pragma once
// Hands the compiled game to the managers (installed at "InitSimulation")
// and the online managers' cloud sync to the compiled game.
#include <memory>

#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"

// What other builds do in static initialisers, in one fixed order: the
// scene pass names, the rendering module's start-up (the engine's pass types
// after the game's), the input semantics, the game application, the
// framework's class descriptors (made, not bound) and the gameplay module.
// The nine engine modules are in the module list already: the program links
// their libraries, whose units construct them before main (in the list's
// fixed order whatever order those initialisers run in, docs/core-startup.md),
// and the engine's start-up (PEngine::Initialize, inside the program run)
// initialises them: Text, Sprite, Serialization, Scripting, Scene, Rendering,
// LOD, Geometry, DynamicGeometry. Triggers, receivers and quarries are bound
// at their place by the same start-up.
std::unique_ptr<GameApplication> MakeGameApplication();

void InstallCompiledGame(GameManagers& managers);
