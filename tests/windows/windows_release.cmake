# The Windows release folder (scripts/windows_release.sh), made from the DLL
# that the Windows DLL tests cross-build, and used as a host developer would:
# the example host linked with MinGW against libxelatlas.dll.a and run under
# Wine, and Microsoft's import library checked with lld-link; the i686 hosts
# run under 32-bit Wine natively or through qemu-i386.
if(NOT WIN32 AND NOT XELATLAS_SANITIZE AND TARGET write_fixture)
  set(XELREL_DIR ${PROJECT_BINARY_DIR}/windows)
  # The release folder copies the bundled set when it exists: copy it only
  # after its build has finished.
  set(xelrel_fixtures)
  if(TARGET xelatlas-build)
    set(xelrel_fixtures ";xelatlas_bundled_dataset")
  endif()
  foreach(arch i686 x86_64)
    add_test(NAME WindowsRelease_${arch}
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test_windows_release.sh ${arch}
              ${XELREL_DIR}/${arch} ${XELREL_DIR}/release-${arch} ${XELREL_DIR}/wineprefix
              $<TARGET_FILE:write_fixture> ${XELREL_DIR}/release-run-${arch})
    set_tests_properties(WindowsRelease_${arch} PROPERTIES
      FIXTURES_REQUIRED "xelwin_${arch};xelwin_prefix${xelrel_fixtures}" RESOURCE_LOCK xelwin_wine
      SKIP_RETURN_CODE 77 TIMEOUT 600)
  endforeach()
endif()
