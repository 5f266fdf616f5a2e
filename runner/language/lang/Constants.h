#pragma once
// Named constants of the language: the built-in ones, the game's own and
// those of extensions. A later definition of a name hides an earlier one;
// resource names hide every constant.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lang/Value.h"

namespace tarvo {

void ADDCONSTANT(const std::string& name, const RVALUE& value);
void ADDREALCONSTANT(const std::string& name, double value);
bool CHECKCONSTNAME(const std::string& name);
bool COMPUTECONSTVALUE(const std::string& text, RVALUE& value);
bool CODE_CONSTANT_ADD(const std::string& name, const std::string& valueText);
// The game constants (name, value text) of the game options, in stored order.
bool CODE_CONSTANT_PREPARE(const std::vector<std::pair<std::string, std::string>>& gameConstants);
// The same with the game constants of the loaded game options.
bool CODE_CONSTANT_PREPARE();
bool CODE_CONSTANT_FIND(const std::string& name, RVALUE& value);

// Empties the table and registers the 301 built-in constants.
void CODE_CONSTANT_INIT();
int32_t CONST_NUMB();

}  // namespace tarvo
