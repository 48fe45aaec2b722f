# Installing the library for host developers: header, versioned shared
# library, command-line tool, bundled data set, CMake package, pkg-config
# file, and a Debian package of the same through CPack.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS xelatlas EXPORT xelatlasTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
# The two public headers and the export macros both include.
install(FILES ${PROJECT_SOURCE_DIR}/include/xelatlas.h ${PROJECT_SOURCE_DIR}/include/xelatlas_c.h
              ${PROJECT_SOURCE_DIR}/include/xelatlas_export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
# The Python package (pure Python over the C interface), where Debian's
# python3 finds it; it loads libxelatlas.so.1 through the dynamic loader.
set(XELATLAS_PYTHON_INSTALL_DIR "lib/python3/dist-packages" CACHE STRING
    "Folder, under the prefix, of the installed Python package")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/xelatlas DESTINATION ${XELATLAS_PYTHON_INSTALL_DIR}
  COMPONENT runtime FILES_MATCHING PATTERN "*.py" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)
if(TARGET xelatlas_cli)
  install(TARGETS xelatlas_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  # The systemd unit of `xelatlas serve` (enabled by the administrator).
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/xelatlas-serve.service DESTINATION lib/systemd/system COMPONENT runtime)
endif()
if(DEFINED XELATLAS_BUNDLED_DATA_DIR)
  # The data-set files and their attribution; not the builder's logs and inputs.
  install(DIRECTORY ${XELATLAS_BUNDLED_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/xelatlas
    COMPONENT runtime OPTIONAL
    FILES_MATCHING PATTERN "*.dat" PATTERN "ATTRIBUTION" PATTERN "TZDATA_VERSION" PATTERN "xel*.txt")
endif()

install(EXPORT xelatlasTargets NAMESPACE xelatlas::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/xelatlas COMPONENT development)
# The installed package files are generated into install-files/; the build
# tree's own xelatlasConfig.cmake and xelatlas.pc (below) point at the build
# tree, so a host can be built against an uninstalled build.
set(XELATLAS_INSTALL_FILES ${PROJECT_BINARY_DIR}/install-files)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/xelatlasConfig.cmake.in
  ${XELATLAS_INSTALL_FILES}/xelatlasConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/xelatlas)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/xelatlasConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${XELATLAS_INSTALL_FILES}/xelatlasConfig.cmake ${PROJECT_BINARY_DIR}/xelatlasConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/xelatlas COMPONENT development)

# pkg-config: paths relative to the .pc file's prefix so that a relocated
# install (a temporary prefix, a Debian package) stays right.
file(RELATIVE_PATH XELATLAS_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" XELATLAS_PC_TO_PREFIX "${XELATLAS_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/xelatlas.pc.in ${XELATLAS_INSTALL_FILES}/xelatlas.pc @ONLY)
install(FILES ${XELATLAS_INSTALL_FILES}/xelatlas.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

# Build tree: find_package(xelatlas CONFIG PATHS <build>) and
# PKG_CONFIG_PATH=<build> give the library where it was built and the
# headers of the source tree.
export(EXPORT xelatlasTargets NAMESPACE xelatlas:: FILE ${PROJECT_BINARY_DIR}/xelatlasTargets.cmake)
file(WRITE ${PROJECT_BINARY_DIR}/xelatlasConfig.cmake
  "# find_package(xelatlas CONFIG) in the build tree gives xelatlas::xelatlas.\n"
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/xelatlasTargets.cmake\")\n")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/xelatlas.pc CONTENT
"libdir=$<TARGET_FILE_DIR:xelatlas>
includedir=${PROJECT_SOURCE_DIR}/include

Name: xelatlas
Description: Place lookup and civil-time history library (build tree)
Version: ${PROJECT_VERSION}
Libs: -L\${libdir} -Wl,-rpath,\${libdir} -lxelatlas
Cflags: -I\${includedir}
")

set(CPACK_PACKAGE_NAME xelatlas)
set(CPACK_PACKAGE_VENDOR "xelatlas developers")
set(CPACK_PACKAGE_CONTACT "xelatlas developers <xelatlas@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Place lookup and civil-time history library")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# The tool links Debian's cpp-httplib for `xelatlas serve`.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libcpp-httplib0.11")
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
