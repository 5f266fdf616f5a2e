#pragma once
// VARIABLE_BUILTIN: the language's 153 built-in variables. Instance
// variables (ids 0 to 48) read and write the fields of the instance they are
// asked for; global variables (ids 49 to 152) the running room (RUN_ROOM),
// the run-time globals, the input state, the script arguments and the clock.
//
// Values: a real variable stores the real part unchanged; an int variable
// rounds it (halves to even) to an int32; a bool variable is true when that
// integer is above 0.5; a string variable takes the string part. Setters
// never look at the value's kind. Array variables treat an index outside
// their range as 0 (instance_id gives -4 there); the others ignore it.
#include <cstdint>

namespace tarvo {

inline constexpr int32_t BUILTIN_VARIABLE_COUNT = 153;
inline constexpr int32_t BUILTIN_LOCAL_COUNT = 49;

// Registers the instance variables (ids 0 to 48), then the global ones (ids
// 49 to 152), in their fixed order.
void INITLOCALVARIABLES();
void INITGLOBALVARIABLES();

// Start of the unit, called once by the runner's start-up after the language
// and the function libraries: both registrations, in that order. A table
// that already holds the variables is left alone.
void VARIABLE_BUILTIN_INIT();

}  // namespace tarvo
