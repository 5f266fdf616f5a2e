#pragma once
// Connects the loaded game to the language: resource names, scripts, object
// and time-line names and the game options through the language's hooks, and
// action function names through CODE_FUNCTION_FIND. Called once at start-up
// (and by tests) before any code is compiled.
#include <cstdint>
#include <string>

namespace tarvo {

void CONNECT_RESOURCES_TO_LANGUAGE();

// The index of the first resource named `name` exactly, asking the objects,
// sprites, sounds, backgrounds, paths, fonts, time lines, scripts and rooms
// in that order; false when none has the name.
bool RESOURCE_NAME_FIND(const std::string& name, int32_t& index);

}  // namespace tarvo
