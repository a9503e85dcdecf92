# SPDX-License-Identifier: MIT
# Runs the program under valgrind's memcheck and requires no error and no
# definitely lost byte. The compiled pattern, kept until the process ends on
# purpose, shows as still reachable, which is allowed. The program's own exit
# status is 1 (the built-in literal is out of range), the same value as
# --error-exitcode, so the verdict comes from valgrind's summary.
execute_process(COMMAND ${VALGRIND} --error-exitcode=1 --leak-check=full ${PROGRAM}
                OUTPUT_VARIABLE out ERROR_VARIABLE report RESULT_VARIABLE status)
message(STATUS "valgrind report:\n${report}")
if(NOT out STREQUAL "Number out of range\n")
    message(FATAL_ERROR "standard output was [${out}]")
endif()
if(NOT report MATCHES "ERROR SUMMARY: 0 errors from 0 contexts")
    message(FATAL_ERROR "valgrind reported errors")
endif()
if(NOT report MATCHES "definitely lost: 0 bytes in 0 blocks"
   AND NOT report MATCHES "All heap blocks were freed")
    message(FATAL_ERROR "valgrind found definitely lost memory")
endif()
if(NOT status EQUAL 1)
    message(FATAL_ERROR "exit status was ${status}, expected 1")
endif()
