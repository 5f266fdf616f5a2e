#pragma once
// Phase 3 of compilation: typed tokens to the syntax tree.
//
// Tree format (node kind: children):
//   -2 empty program; -1 empty statement; 5 constant (value); 6 call (id =
//   function id; the arguments); 7 variable (id = variable id; instance
//   expression, then 0-2 indices); 8 simple variable (made by the optimiser;
//   index = instance); 13 if (cond, then[, else]); 16 while (cond, body);
//   17 do (body, until); 18 for (init, cond, step, body); 20 repeat (count,
//   body); 21 exit; 22 break; 23 continue; 24 with (instance, body);
//   25 return (value); 26 switch (value, statements and labels); 27 case
//   (value); 28 default; 29 var / 30 globalvar (constants whose id is the
//   variable id); 101 assignment (id = operator; target, value); 1000 block;
//   1010 unary (id = operator; operand); 1011 binary (id = operator; left, right).
#include <cstdint>

#include "lang/Compile.h"

namespace tarvo {

// Deepest nesting of constructs, and deepest tree, that the compiler accepts;
// deeper code fails with "Code nested too deeply." instead of exhausting the
// stack of the compiler or the interpreter.
inline constexpr int32_t PARSE_MAX_NESTING = 1000;
inline constexpr int32_t PARSE_MAX_TREE_DEPTH = 3000;

// The entry points, CODE_CONVERT3_PROGRAM and CODE_CONVERT3_EXPRESSION, are
// declared with the other phases in lang/Compile.h.

}  // namespace tarvo
