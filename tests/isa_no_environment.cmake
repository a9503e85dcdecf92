# SPDX-License-Identifier: MIT
# Runs PROGRAM with the getenv-logging shim preloaded (PRELOAD) and
# FRACLIT_ISA set: it must look up no environment variable at all (LOG, a
# file this script empties first, stays empty) and still run as it does
# without the shim (the same output and status). A shim that
# logs nothing can't pass unknowingly: CONTROL, a program that reads
# FRACLIT_ISA, must be logged doing so.
cmake_minimum_required(VERSION 3.25)
file(REMOVE ${LOG})
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD} FRACLIT_GETENV_LOG=${LOG}
                        FRACLIT_ISA=baseline ${CONTROL} 1.5
                OUTPUT_QUIET ERROR_QUIET)
if(NOT EXISTS ${LOG})
    message(FATAL_ERROR "the shim logged nothing for ${CONTROL}, which reads FRACLIT_ISA")
endif()
file(STRINGS ${LOG} control_names)
if(NOT "FRACLIT_ISA" IN_LIST control_names)
    message(FATAL_ERROR "the shim did not log ${CONTROL}'s FRACLIT_ISA: [${control_names}]")
endif()

execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE plain_out ERROR_VARIABLE plain_err
                RESULT_VARIABLE plain_status)
file(REMOVE ${LOG})
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD} FRACLIT_GETENV_LOG=${LOG}
                        FRACLIT_ISA=baseline ${PROGRAM}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status STREQUAL plain_status OR NOT out STREQUAL plain_out OR NOT err STREQUAL plain_err)
    message(FATAL_ERROR "${PROGRAM} under the shim: status ${status}, output [${out}], "
                        "errors [${err}]; without it ${plain_status}, [${plain_out}], [${plain_err}]")
endif()
if(EXISTS ${LOG})
    file(READ ${LOG} names)
    message(FATAL_ERROR "${PROGRAM} looked up environment variables:\n${names}")
endif()
