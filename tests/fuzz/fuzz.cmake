# Fuzzing in the test suite.
# 1. fuzz_regression_test replays every kept finding under fuzz/regressions/
#    through the harness the fuzz targets use (in every build).
# 2. The libFuzzer targets are built with clang in a folder of their own
#    (scripts/fuzz.sh; skipped when clang or libFuzzer is missing) and each
#    runs for a short fixed time. Only the normal build registers them: the
#    targets always carry their own sanitizers.
if(TARGET fuzz_regression_test)
  target_sources(fuzz_regression_test PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/harness/harness.cpp)
  target_include_directories(fuzz_regression_test PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
endif()

set(XELATLAS_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test suite")
if(NOT WIN32 AND NOT XELATLAS_SANITIZE AND NOT XELATLAS_FUZZ)
  set(XELFUZZ_DIR ${PROJECT_BINARY_DIR}/fuzz-build)
  add_test(NAME FuzzBuild COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh build ${XELFUZZ_DIR})
  set_tests_properties(FuzzBuild PROPERTIES FIXTURES_SETUP xelfuzz SKIP_RETURN_CODE 77 TIMEOUT 900)
  foreach(target current_loader legacy_loader personal_loader text_entry side_tables c_interface)
    add_test(NAME Fuzz_${target}
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fuzz.sh run ${XELFUZZ_DIR} ${target} ${XELATLAS_FUZZ_SECONDS})
    set_tests_properties(Fuzz_${target} PROPERTIES FIXTURES_REQUIRED xelfuzz TIMEOUT 300)
  endforeach()
endif()
