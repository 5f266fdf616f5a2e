# Writes vgame/ConstantLists.h from data/resource-constants.txt: one string
# literal per "<key>: <value>" line, in namespace vgame::lists.
# Usage: cmake -DINPUT=... -DOUTPUT=... -P ConstantLists.cmake
file(STRINGS "${INPUT}" _lines)
set(_out "// Written by the build from data/resource-constants.txt; do not edit.\n#pragma once\n\nnamespace vgame::lists {\n")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^#" OR _line STREQUAL "")
    continue()
  endif()
  if(NOT _line MATCHES "^([a-z-]+): *(.*)$")
    message(FATAL_ERROR "resource-constants.txt: malformed line: ${_line}")
  endif()
  string(REPLACE "-" "_" _key "${CMAKE_MATCH_1}")
  set(_out "${_out}inline constexpr char ${_key}[] = \"${CMAKE_MATCH_2}\";\n")
endforeach()
set(_out "${_out}}  // namespace vgame::lists\n")
file(WRITE "${OUTPUT}.tmp" "${_out}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
