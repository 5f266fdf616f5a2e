#pragma once
// The engine modules the program makes before the engine starts. A module
// made after PEngine::Initialize is never initialised; the list runs newest
// first, so the dynamic-geometry module, made first, is initialised last
// (after the geometry and rendering modules whose types and classes it uses).
void MakeEngineModules();
