#pragma once
// Hands the compiled game to the managers (installed at "InitSimulation")
// and the online managers' cloud sync to the compiled game.
#include "velmora/GameManagers.h"

void InstallCompiledGame(GameManagers& managers);
