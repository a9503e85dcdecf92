# SPDX-License-Identifier: MIT
# Compiles and runs every C++ example of the README against this build, so the
# README can't drift from the library.
#
# A ```cpp block runs as the body of a function, in order; one right after a
# line "<!-- compile only -->" (a list of declarations) is compiled inside a
# namespace of its own and not run. #include lines are lifted to the top.
#
# Needs: README, COMPILER, INCLUDE_DIR, GENERATED_INCLUDE_DIR, LIBRARY, WORK_DIR.
file(STRINGS ${README} lines ENCODING UTF-8)

set(includes "")
set(declarations "")
set(functions "")
set(calls "")
set(inside FALSE)
set(compileOnly FALSE)
set(previous "")
set(count 0)
foreach(line IN LISTS lines)
    if(NOT inside)
        if(line STREQUAL "```cpp")
            set(inside TRUE)
            math(EXPR count "${count} + 1")
            set(body "")
            set(compileOnly FALSE)
            if(previous STREQUAL "<!-- compile only -->")
                set(compileOnly TRUE)
            endif()
        endif()
        if(NOT line STREQUAL "")
            set(previous "${line}")
        endif()
        continue()
    endif()
    if(line STREQUAL "```")
        set(inside FALSE)
        set(previous "")
        if(compileOnly)
            string(APPEND declarations "namespace readme_block_${count} {\n${body}}\n")
        else()
            string(APPEND functions "static void readme_block_${count}() {\n${body}}\n")
            string(APPEND calls "    readme_block_${count}();\n")
        endif()
        continue()
    endif()
    if(line MATCHES "^#include")
        string(APPEND includes "${line}\n")
    else()
        string(APPEND body "${line}\n")
    endif()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "no ```cpp block found in ${README}")
endif()

set(source ${WORK_DIR}/readme_examples.cpp)
get_filename_component(library_dir ${LIBRARY} DIRECTORY) # for a shared build
file(WRITE ${source} "#include <cstdint>\n${includes}\n${declarations}\n${functions}\n"
                     "int main() {\n${calls}    return 0;\n}\n")
# Examples may leave a result unused; every other warning fails.
execute_process(COMMAND ${COMPILER} -std=c++17 -Wall -Werror -Wno-unused-variable
                        -Wno-unused-but-set-variable -I${INCLUDE_DIR} -I${GENERATED_INCLUDE_DIR} ${source}
                        ${LIBRARY}
                        -Wl,-rpath,${library_dir}
                        -o ${WORK_DIR}/readme_examples
                RESULT_VARIABLE compiled)
if(NOT compiled EQUAL 0)
    message(FATAL_ERROR "the README's examples don't compile (${source})")
endif()
execute_process(COMMAND ${WORK_DIR}/readme_examples RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
    message(FATAL_ERROR "the README's examples ran with status ${ran}")
endif()
message(STATUS "${count} README blocks compiled and run")
