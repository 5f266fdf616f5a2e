# Runs one scenario and compares its trace with the expected one. With ERROR
# set ("LINE: message"), the scenario stops at a malformed line: gamesim must
# end with status 1 and write "gamesim: SCENARIO:LINE: message" on standard
# error, the trace up to that line still compared.
# With PACK set, the scenario runs on that content pack, on the pack's English
# texts when TEXTS is "pack", its French ones when it is "french", else on the
# test kit's "T<id>" (the traces kept were written on them).
set(_pack)
if(DEFINED PACK)
  set(_pack --pack ${PACK})
  if(NOT DEFINED TEXTS)
    list(APPEND _pack --kit-texts)
  elseif(TEXTS STREQUAL "french")
    list(APPEND _pack --french)
  elseif(NOT TEXTS STREQUAL "pack")
    message(FATAL_ERROR "TEXTS is pack or french, not ${TEXTS}")
  endif()
endif()
execute_process(COMMAND ${GAMESIM} ${_pack} ${SCENARIO} OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE stderr
                RESULT_VARIABLE status)
if(DEFINED ERROR)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "gamesim ended with ${status}, not 1, on ${SCENARIO}")
  endif()
  if(NOT stderr STREQUAL "gamesim: ${SCENARIO}:${ERROR}\n")
    message(FATAL_ERROR "gamesim wrote \"${stderr}\", not \"gamesim: ${SCENARIO}:${ERROR}\"")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "gamesim failed (${status}) on ${SCENARIO}: ${stderr}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the trace of ${SCENARIO} differs from ${EXPECTED}; see ${OUTPUT}")
endif()
