# SPDX-License-Identifier: MIT
# Installs the library, its public headers under include/fraclit/, the
# programs, the manual pages, a CMake package (find_package(fraclit CONFIG))
# and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(FRACLIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/fraclit)

install(TARGETS fraclit EXPORT fraclitTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS fraclit_cli fraclit_translate_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${FRACLIT_PUBLIC_HEADERS}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fraclit)
# Manual pages and the Debian changelog go in compressed, as Debian's policy
# asks: gzip -9 without a name or a time stamp, so every build is the same.
set(fraclit_compressed "")
foreach(source man/fraclit.1 man/fraclit-translate.1 man/fraclit.3 man/fraclit-sql.7
               packaging/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(OUTPUT ${output}
                       COMMAND sh -c "gzip -9n -c '${PROJECT_SOURCE_DIR}/${source}' > '${output}'"
                       DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND fraclit_compressed ${output})
endforeach()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/compressed)
add_custom_target(fraclit_compressed_docs ALL DEPENDS ${fraclit_compressed})
install(FILES ${PROJECT_BINARY_DIR}/compressed/fraclit.1.gz
              ${PROJECT_BINARY_DIR}/compressed/fraclit-translate.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/compressed/fraclit.3.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(FILES ${PROJECT_BINARY_DIR}/compressed/fraclit-sql.7.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man7)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT fraclitTargets NAMESPACE fraclit:: DESTINATION ${FRACLIT_CMAKE_DIR})
configure_package_config_file(cmake/fraclitConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/fraclitConfig.cmake
                              INSTALL_DESTINATION ${FRACLIT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fraclitConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/fraclitConfig.cmake
              ${PROJECT_BINARY_DIR}/fraclitConfigVersion.cmake
        DESTINATION ${FRACLIT_CMAKE_DIR})

# The .pc file finds the prefix from its own place, so an install with
# --prefix anywhere stays usable.
file(RELATIVE_PATH FRACLIT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" FRACLIT_PC_TO_PREFIX "${FRACLIT_PC_TO_PREFIX}")
# What libfraclit.a needs beside the C library: in Libs when the static
# library is the only one installed (so that `cc app.c $(pkg-config --libs
# fraclit)` links), in Libs.private beside a shared one.
if(BUILD_SHARED_LIBS)
    set(FRACLIT_PC_RUNTIME "")
    set(FRACLIT_PC_PRIVATE_RUNTIME "Libs.private: -lstdc++ -lm")
else()
    set(FRACLIT_PC_RUNTIME " -lstdc++ -lm")
    set(FRACLIT_PC_PRIVATE_RUNTIME "")
endif()
configure_file(cmake/fraclit.pc.in ${PROJECT_BINARY_DIR}/fraclit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fraclit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
