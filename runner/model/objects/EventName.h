#pragma once
// The unit EVENT_NAME: the English name of an event type and number, as the
// error reports show it.
#include <cstdint>
#include <string>

namespace tarvo {

std::string GET_EVENT_NAME(int32_t type, int32_t number);
// "<unknown>" for a value they do not name.
std::string STEPTOSTR(int32_t number);
std::string KEYTOSTR(int32_t code);
std::string MOUSETOSTR(int32_t code);
std::string OTHERTOSTR(int32_t code);

}  // namespace tarvo
