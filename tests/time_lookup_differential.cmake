# The time-change lookup against the reference walk on the bundled open-data
# set, the one the builder's accuracy test builds (that test is its fixture).
if(TARGET time_lookup_differential_test AND TEST builder_accuracy AND DEFINED XELTEST_DATASET)
  set_property(TEST builder_accuracy APPEND PROPERTY FIXTURES_SETUP bundled_dataset)
  add_test(NAME time_lookup_differential_bundled
    COMMAND time_lookup_differential_test --gtest_also_run_disabled_tests
      --gtest_filter=BundledSet.DISABLED_RandomMomentsAgree)
  set_tests_properties(time_lookup_differential_bundled PROPERTIES
    FIXTURES_REQUIRED bundled_dataset
    ENVIRONMENT "XELATLAS_DIFFERENTIAL_DATA=${XELTEST_DATASET}"
    TIMEOUT 600)
endif()
