# The time-change lookup against the reference walk on the bundled open-data
# set, the one the builder's accuracy test builds (that test is its fixture).
# The same source, built with XELTEST_BUNDLED_SET, holds the bundled-set test;
# the ordinary executable leaves it out so it is never listed without its set.
if(TARGET time_lookup_differential_test AND TEST builder_accuracy AND DEFINED XELTEST_DATASET)
  add_executable(time_lookup_differential_bundled ${CMAKE_CURRENT_LIST_DIR}/time_lookup_differential_test.cpp)
  target_link_libraries(time_lookup_differential_bundled PRIVATE xeltest_support GTest::gtest_main)
  target_compile_definitions(time_lookup_differential_bundled PRIVATE XELTEST_BUNDLED_SET
    XELATLAS_SOURCE_DIR="${PROJECT_SOURCE_DIR}" XELATLAS_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_property(TEST builder_accuracy APPEND PROPERTY FIXTURES_SETUP bundled_dataset)
  add_test(NAME time_lookup_differential_bundled
    COMMAND time_lookup_differential_bundled --gtest_filter=BundledSet.*)
  set_tests_properties(time_lookup_differential_bundled PROPERTIES
    FIXTURES_REQUIRED bundled_dataset
    ENVIRONMENT "XELATLAS_DIFFERENTIAL_DATA=${XELTEST_DATASET}"
    TIMEOUT 600)
endif()
