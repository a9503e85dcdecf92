# Installs the library, its public headers under include/fraclit/, the
# program, a CMake package (find_package(fraclit CONFIG)) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(FRACLIT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/fraclit)

install(TARGETS fraclit EXPORT fraclitTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS fraclit_cli fraclit_translate_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
list(TRANSFORM FRACLIT_PUBLIC_HEADERS PREPEND src/ OUTPUT_VARIABLE fraclit_header_paths)
install(FILES ${fraclit_header_paths} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fraclit)

install(EXPORT fraclitTargets NAMESPACE fraclit:: DESTINATION ${FRACLIT_CMAKE_DIR})
configure_package_config_file(cmake/fraclitConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/fraclitConfig.cmake
                              INSTALL_DESTINATION ${FRACLIT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fraclitConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/fraclitConfig.cmake
              ${PROJECT_BINARY_DIR}/fraclitConfigVersion.cmake
        DESTINATION ${FRACLIT_CMAKE_DIR})

# The .pc file finds the prefix from its own place, so an install with
# --prefix anywhere stays usable.
file(RELATIVE_PATH FRACLIT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" FRACLIT_PC_TO_PREFIX "${FRACLIT_PC_TO_PREFIX}")
configure_file(cmake/fraclit.pc.in ${PROJECT_BINARY_DIR}/fraclit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fraclit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
