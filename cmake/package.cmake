# SPDX-License-Identifier: MIT
# CPack: a Debian package and a .tar.gz of the install (both libraries'
# forms as built, the headers, the programs, the CMake package files,
# fraclit.pc and the manual pages). Made by the package workflow preset.
set(CPACK_PACKAGE_NAME fraclit)
set(CPACK_PACKAGE_VENDOR "fraclit")
set(CPACK_PACKAGE_CONTACT "fraclit developers <fraclit@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decimal number literals to 64-bit fractions")
set(CPACK_PACKAGE_DESCRIPTION
    "fraclit turns the text of a decimal number literal into a fraction of a signed
64-bit numerator over an unsigned 64-bit denominator, validated by a POSIX
extended regular expression. This package holds the C++ library, its headers,
CMake and pkg-config files, the programs fraclit and fraclit-translate, an
SQLite loadable extension (libfraclit_sqlite) and a PostgreSQL extension
(CREATE EXTENSION fraclit).
License: MIT.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # fraclit_0.1.0_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file, and the ldconfig trigger that Debian's policy asks of a
# package with a shared library.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
# One package holds the runtime library, the development files and the
# programs, as asked of fraclit_<version>_<arch>.deb. Debian would split it
# into libfraclit0, libfraclit-dev and fraclit; lintian's warnings
# package-name-doesnt-match-sonames and link-to-shared-library-in-wrong-package
# say exactly that, and are accepted for this single package. CPack's
# generated shlibs also add postinst and postrm scripts that call ldconfig
# (lintian's warning maintscript-calls-ldconfig): redundant beside the
# trigger, and harmless. The SQLite extension sits among the shared libraries
# so that `.load libfraclit_sqlite` finds it by name; it is a module, loaded by
# that name only, and its unversioned SONAME (lintian's warning
# shared-library-lacks-version) is accepted for it.

set(CPACK_ARCHIVE_FILE_NAME "fraclit-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
include(CPack)
