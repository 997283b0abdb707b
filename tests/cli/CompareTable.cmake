# Writes the table with laplace-cli and compares it with the expected bytes.
execute_process(COMMAND ${EMULATOR} ${CLI} --separator=, --table 0,1 5 0,00000001 -o ${OUTPUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "laplace-cli failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the table differs from ${EXPECTED}: compare ${OUTPUT}")
endif()
