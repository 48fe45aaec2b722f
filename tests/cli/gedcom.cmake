# xelatlas gedcom, run as a process on the GEDCOM files of tests/cli/gedcom/.
# The test reads the tool's CSV report with the tool's own CSV reader.
if(TARGET gedcom_test AND TARGET xelatlas_cli)
  find_package(nlohmann_json 3 REQUIRED)
  target_sources(gedcom_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/cli/delimited_reader.cpp)
  target_include_directories(gedcom_test PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(gedcom_test PRIVATE nlohmann_json::nlohmann_json)
  add_dependencies(gedcom_test xelatlas_cli)
  # The bundled open-data set's case, in an executable of its own run once
  # that set is built (answers.cmake's fixture).
  if(TARGET xelatlas-build AND NOT WIN32 AND NOT XELATLAS_SANITIZE)
    add_executable(gedcom_bundled_test ${CMAKE_CURRENT_LIST_DIR}/gedcom_test.cpp
                   ${PROJECT_SOURCE_DIR}/tools/cli/delimited_reader.cpp)
    target_compile_definitions(gedcom_bundled_test PRIVATE XELATLAS_GEDCOM_BUNDLED=1
      XELATLAS_SOURCE_DIR="${PROJECT_SOURCE_DIR}" XELATLAS_BINARY_DIR="${PROJECT_BINARY_DIR}")
    target_include_directories(gedcom_bundled_test PRIVATE ${PROJECT_SOURCE_DIR}/tools)
    target_link_libraries(gedcom_bundled_test PRIVATE xeltest_support GTest::gtest_main nlohmann_json::nlohmann_json)
    add_dependencies(gedcom_bundled_test xelatlas_cli)
    add_test(NAME cli_gedcom_bundled COMMAND gedcom_bundled_test --gtest_filter=GedcomBundled.*)
    set_tests_properties(cli_gedcom_bundled PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset TIMEOUT 300
      ENVIRONMENT "XELATLAS_GEDCOM_BUNDLED_DATA=${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset")
  endif()
endif()
