# Installing into a temporary prefix and building the example host against
# it, once through find_package and once through pkg-config.
if(NOT WIN32)
  # Left out of the sanitizer build: a host built without the sanitizers
  # cannot load an instrumented library.
  if(NOT XELATLAS_SANITIZE)
    add_test(NAME InstallAndBuildHost
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test_install.sh ${PROJECT_BINARY_DIR}
              $<TARGET_FILE:write_fixture> ${CMAKE_CXX_COMPILER})
    set_tests_properties(InstallAndBuildHost PROPERTIES TIMEOUT 600)
  endif()
endif()
