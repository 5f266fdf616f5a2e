#pragma once
// Start-up of the language units, called once by the runner's start-up (and
// by tools and tests that run code) in this order: the constant table with
// the built-in constants, the global variables, and the services the loading
// units reach through their hooks (function lookup, action error display).
// Built-in functions and variables are registered by their libraries after
// this and before any code is compiled.
namespace tarvo {

void LANG_UNIT_START();

}  // namespace tarvo
