# SPDX-License-Identifier: MIT
# Builds and runs the README's C examples against this build, and runs its
# Python (ctypes) examples when the build has a shared library, so the C
# section can't drift from the library.
#
# A ```c block with a main function is a program: compiled as C99 with
# warnings as errors, linked and run. Any other ```c block (a list of
# declarations) is compiled after <fraclit/fraclit.h>, so each must match the
# header. A ```python block runs with the shared library on LD_LIBRARY_PATH.
#
# Needs: README, C_COMPILER, INCLUDE_DIR, GENERATED_INCLUDE_DIR, LIBRARY,
# SHARED (ON or OFF), PYTHON, WORK_DIR.
# A CMake list can't hold a line with ';' or an unbalanced '[' as one
# element, so both stand as markers until a block is written out.
file(READ ${README} content)
string(REPLACE ";" "@semicolon@" content "${content}")
string(REPLACE "[" "@open@" content "${content}")
string(REPLACE "]" "@close@" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

function(write_block path text)
    string(REPLACE "@semicolon@" ";" text "${text}")
    string(REPLACE "@open@" "[" text "${text}")
    string(REPLACE "@close@" "]" text "${text}")
    file(WRITE ${path} "${text}")
endfunction()

set(language "")
set(blocks_c 0)
set(blocks_python 0)
get_filename_component(library_dir ${LIBRARY} DIRECTORY)
set(flags -std=c99 -Wall -Wextra -Werror -pedantic -I${INCLUDE_DIR} -I${GENERATED_INCLUDE_DIR})

function(run_c_block body index)
    set(source ${WORK_DIR}/readme_c_${index}.c)
    if(body MATCHES "int main\\(")
        write_block(${source} "${body}")
        set(static_needs "")
        if(NOT SHARED)
            set(static_needs -lstdc++ -lm)
        endif()
        execute_process(COMMAND ${C_COMPILER} ${flags} ${source} ${LIBRARY} ${static_needs}
                                -Wl,-rpath,${library_dir} -o ${WORK_DIR}/readme_c_${index}
                        RESULT_VARIABLE compiled)
        if(NOT compiled EQUAL 0)
            message(FATAL_ERROR "the README's C program ${index} doesn't build (${source})")
        endif()
        execute_process(COMMAND ${WORK_DIR}/readme_c_${index} RESULT_VARIABLE ran)
        if(NOT ran EQUAL 0)
            message(FATAL_ERROR "the README's C program ${index} ran with status ${ran}")
        endif()
    else()
        write_block(${source} "#include <fraclit/fraclit.h>\n${body}")
        execute_process(COMMAND ${C_COMPILER} ${flags} -c ${source} -o ${source}.o
                        RESULT_VARIABLE compiled)
        if(NOT compiled EQUAL 0)
            message(FATAL_ERROR "the README's C declarations ${index} don't match the header")
        endif()
    endif()
endfunction()

function(run_python_block body index)
    set(script ${WORK_DIR}/readme_python_${index}.py)
    write_block(${script} "${body}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${library_dir}
                            ${PYTHON} ${script}
                    RESULT_VARIABLE ran)
    if(NOT ran EQUAL 0)
        message(FATAL_ERROR "the README's Python example ${index} failed (${script})")
    endif()
endfunction()

foreach(line IN LISTS lines)
    if(language STREQUAL "")
        if(line STREQUAL "```c")
            set(language c)
            set(body "")
        elseif(line STREQUAL "```python")
            set(language python)
            set(body "")
        endif()
        continue()
    endif()
    if(line STREQUAL "```")
        if(language STREQUAL "c")
            math(EXPR blocks_c "${blocks_c} + 1")
            run_c_block("${body}" ${blocks_c})
        elseif(SHARED)
            math(EXPR blocks_python "${blocks_python} + 1")
            run_python_block("${body}" ${blocks_python})
        endif()
        set(language "")
        continue()
    endif()
    string(APPEND body "${line}\n")
endforeach()
if(blocks_c EQUAL 0)
    message(FATAL_ERROR "no ```c block found in ${README}")
endif()
message(STATUS "${blocks_c} C blocks and ${blocks_python} Python blocks of the README checked")
