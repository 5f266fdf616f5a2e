#pragma once
// Readable dumps of token lists and syntax trees, for tests and debugging.
//   tokens: "kind:text@position" separated by blanks
//   tree:   constants as r(<%.17g>) or s("text"); other nodes as
//           (kind[#id][@index] children...); the names of var and
//           globalvar are constants followed by #id
#include <string>

#include "lang/Code.h"
#include "lang/Lexer.h"

namespace tarvo {

std::string DUMP_TOKENS(const RTOKENLIST1& list);
std::string DUMP_TREE(const RTOKEN& node);

}  // namespace tarvo
