# SPDX-License-Identifier: MIT
# Runs the program with the refusing heap preloaded (PRELOAD): the pattern
# can't be compiled, so it must end at once with the compile error on
# standard error, nothing on standard output, and status 1.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD} ${PROGRAM}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT out STREQUAL "")
    message(FATAL_ERROR "standard output was [${out}], expected nothing")
endif()
set(expected_err "Error compiling regex: out of memory\n")
if(NOT err STREQUAL expected_err)
    message(FATAL_ERROR "standard error was [${err}], expected [${expected_err}]")
endif()
if(NOT status EQUAL 1)
    message(FATAL_ERROR "exit status was ${status}, expected 1")
endif()
