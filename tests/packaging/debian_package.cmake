# The Debian package that CPack makes of the build tree: its control fields
# and the files it installs (scripts/test_deb.sh). Left out of the sanitizer
# build, which is not packaged.
if(NOT WIN32 AND NOT XELATLAS_SANITIZE)
  add_test(NAME DebianPackage COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test_deb.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(DebianPackage PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
  # The package carries the bundled set when it is built: pack only after the
  # set's build has finished, never while it is being written.
  if(TARGET xelatlas-build)
    set_tests_properties(DebianPackage PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset)
  endif()
endif()
