# xelatlas.dll: cross-built with mingw-w64 (scripts/windows_build.sh), its
# export table checked against the header, and the Windows host scenario run
# under Wine and compared line for line with the same scenario against the
# native library. The 32-bit DLL is the one that ships; 32-bit Wine runs it
# natively where the kernel allows 32-bit programs and under qemu-i386
# elsewhere (scripts/windows_wine32.sh); the 64-bit build of the same sources
# runs the same scenario. The Wine prefix is made once per build folder and
# kept. The sanitizer build does not repeat the Wine tests: the DLL,
# cross-built without sanitizers, and everything on the Wine side would be
# the same bytes as in the normal build. It runs the native side of the
# scenario instead (HostScenarioNative), under the sanitizers.
if(NOT WIN32)
  set(XELWIN_DIR ${PROJECT_BINARY_DIR}/windows)
  set(XELWIN_SCRIPTS ${PROJECT_SOURCE_DIR}/scripts)

  # Native side of the scenario: the same host code, linked to libxelatlas.so.
  add_custom_command(OUTPUT ${XELWIN_DIR}/native/xel_exports.inc ${XELWIN_DIR}/native/xel_c_exports.inc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${XELWIN_DIR}/native
    COMMAND bash ${XELWIN_SCRIPTS}/gen_def.sh xmacro > ${XELWIN_DIR}/native/xel_exports.inc
    COMMAND bash ${XELWIN_SCRIPTS}/gen_def.sh c-xmacro > ${XELWIN_DIR}/native/xel_c_exports.inc
    DEPENDS ${PROJECT_SOURCE_DIR}/include/xelatlas.h ${PROJECT_SOURCE_DIR}/include/xelatlas_c.h
            ${PROJECT_SOURCE_DIR}/include/xelatlas_export.h ${XELWIN_SCRIPTS}/gen_def.sh
            ${XELWIN_SCRIPTS}/exports.py
    VERBATIM)
  add_executable(xelatlas_host_native
    ${CMAKE_CURRENT_LIST_DIR}/host_native.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenario.cpp
    ${XELWIN_DIR}/native/xel_exports.inc ${XELWIN_DIR}/native/xel_c_exports.inc)
  target_include_directories(xelatlas_host_native PRIVATE ${XELWIN_DIR}/native ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(xelatlas_host_native PRIVATE xelatlas)

  add_executable(xel_host_data_sets ${CMAKE_CURRENT_LIST_DIR}/make_data_sets.cpp)
  target_link_libraries(xel_host_data_sets PRIVATE xeltest_support)
endif()

if(NOT WIN32 AND XELATLAS_SANITIZE)
  add_test(NAME HostScenarioNative
    COMMAND bash ${XELWIN_SCRIPTS}/windows_wine.sh native
            $<TARGET_FILE:xelatlas_host_native> $<TARGET_FILE:xel_host_data_sets> ${XELWIN_DIR}/run-native)
  set_tests_properties(HostScenarioNative PROPERTIES TIMEOUT 300)
endif()

if(NOT WIN32 AND NOT XELATLAS_SANITIZE)

  add_test(NAME WindowsWinePrefix
    COMMAND bash ${XELWIN_SCRIPTS}/windows_wine.sh prefix ${XELWIN_DIR}/wineprefix)
  set_tests_properties(WindowsWinePrefix PROPERTIES
    FIXTURES_SETUP xelwin_prefix RESOURCE_LOCK xelwin_wine TIMEOUT 600)

  foreach(arch i686 x86_64)
    add_test(NAME WindowsDllBuild_${arch}
      COMMAND bash ${XELWIN_SCRIPTS}/windows_build.sh ${XELWIN_DIR}/${arch} ${arch})
    set_tests_properties(WindowsDllBuild_${arch} PROPERTIES
      FIXTURES_SETUP xelwin_${arch} SKIP_RETURN_CODE 77 TIMEOUT 1800)

    add_test(NAME WindowsDllScenario_${arch}
      COMMAND bash ${XELWIN_SCRIPTS}/windows_wine.sh scenario ${XELWIN_DIR}/wineprefix ${XELWIN_DIR}/${arch} ${arch}
              $<TARGET_FILE:xelatlas_host_native> $<TARGET_FILE:xel_host_data_sets> ${XELWIN_DIR}/run-${arch})
    set_tests_properties(WindowsDllScenario_${arch} PROPERTIES
      FIXTURES_REQUIRED "xelwin_${arch};xelwin_prefix" RESOURCE_LOCK xelwin_wine
      SKIP_RETURN_CODE 77 TIMEOUT 900)
  endforeach()

  add_test(NAME WindowsDllExports
    COMMAND bash -c "if [ ! -f \"$1\" ] && ! command -v i686-w64-mingw32-g++ >/dev/null; then exit 77; fi; exec bash \"$0\" \"$1\""
            ${XELWIN_SCRIPTS}/check_dll_exports.sh ${XELWIN_DIR}/i686/xelatlas.dll)
  set_tests_properties(WindowsDllExports PROPERTIES
    FIXTURES_REQUIRED xelwin_i686 SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
