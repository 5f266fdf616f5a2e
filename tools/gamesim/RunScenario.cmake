# Runs one scenario and compares its trace with the expected one.
execute_process(COMMAND ${GAMESIM} ${SCENARIO} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gamesim failed (${status}) on ${SCENARIO}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the trace of ${SCENARIO} differs from ${EXPECTED}; see ${OUTPUT}")
endif()
