# SPDX-License-Identifier: MIT
# Runs the program, without arguments and with each argument list of a table,
# and checks its standard output, standard error and exit status, byte for
# byte: it reads no arguments, so every run is the same.
set(argument_lists "" "1.5" "--help" "--version" "-x" "--" "2.5 --help -3")
foreach(arguments IN LISTS argument_lists)
    separate_arguments(argument_list UNIX_COMMAND "${arguments}")
    execute_process(COMMAND ${PROGRAM} ${argument_list}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
    set(expected_out "Number out of range\n")
    if(NOT out STREQUAL expected_out)
        message(FATAL_ERROR "[${arguments}]: standard output was [${out}], expected [${expected_out}]")
    endif()
    if(NOT err STREQUAL "")
        message(FATAL_ERROR "[${arguments}]: standard error was [${err}], expected nothing")
    endif()
    if(NOT status EQUAL 1)
        message(FATAL_ERROR "[${arguments}]: exit status was ${status}, expected 1")
    endif()
endforeach()
