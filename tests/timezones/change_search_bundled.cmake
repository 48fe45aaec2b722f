# The changes around local times on the bundled open-data set, every
# (zone, code) pair of its places, the set the builder's accuracy test
# builds (that test is its fixture). The same source, built with
# XELTEST_BUNDLED_SET, holds the bundled-set test.
if(TARGET change_search_test AND TEST builder_accuracy AND DEFINED XELTEST_DATASET)
  add_executable(change_search_bundled ${CMAKE_CURRENT_LIST_DIR}/change_search_test.cpp)
  target_link_libraries(change_search_bundled PRIVATE xeltest_support GTest::gtest_main)
  target_compile_definitions(change_search_bundled PRIVATE XELTEST_BUNDLED_SET
    XELATLAS_SOURCE_DIR="${PROJECT_SOURCE_DIR}" XELATLAS_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_property(TEST builder_accuracy APPEND PROPERTY FIXTURES_SETUP bundled_dataset)
  add_test(NAME change_search_bundled COMMAND change_search_bundled --gtest_filter=BundledSet.*)
  set_tests_properties(change_search_bundled PROPERTIES
    FIXTURES_REQUIRED bundled_dataset
    ENVIRONMENT "XELATLAS_CHANGE_SEARCH_DATA=${XELTEST_DATASET}"
    TIMEOUT 900)
endif()
