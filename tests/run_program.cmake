# SPDX-License-Identifier: MIT
# Runs the program and checks its standard output, standard error and exit
# status, byte for byte.
execute_process(COMMAND ${PROGRAM}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(expected_out "Number out of range\n")
if(NOT out STREQUAL expected_out)
    message(FATAL_ERROR "standard output was [${out}], expected [${expected_out}]")
endif()
if(NOT err STREQUAL "")
    message(FATAL_ERROR "standard error was [${err}], expected nothing")
endif()
if(NOT status EQUAL 1)
    message(FATAL_ERROR "exit status was ${status}, expected 1")
endif()
