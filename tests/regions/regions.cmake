# The names of regions on the bundled open-data set (built once by the
# answers_dataset test).
if(NOT WIN32 AND TARGET xelatlas-build)
  add_executable(regions_bundled ${CMAKE_CURRENT_LIST_DIR}/regions_bundled.cpp)
  target_link_libraries(regions_bundled PRIVATE xelatlas_static GTest::gtest)
  add_test(NAME regions_bundled
    COMMAND regions_bundled ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset)
  set_tests_properties(regions_bundled PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset TIMEOUT 300)
endif()
