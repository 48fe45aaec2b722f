# Tests of the world search and of finding every place on the bundled
# open-data set (built once by the answers_dataset test).
if(NOT WIN32 AND TARGET xelatlas-build)
  add_executable(every_place_found ${CMAKE_CURRENT_LIST_DIR}/every_place_found.cpp)
  target_link_libraries(every_place_found PRIVATE xelatlas_static)
  add_test(NAME world_every_place_found
    COMMAND every_place_found ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset)
  set_tests_properties(world_every_place_found PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset TIMEOUT 600)
  # A name in every script of the set's names (iso-codes, Unicode data).
  add_executable(every_script_found ${CMAKE_CURRENT_LIST_DIR}/every_script_found.cpp)
  target_link_libraries(every_script_found PRIVATE xelatlas_static)
  add_test(NAME world_every_script_found
    COMMAND every_script_found ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset
      /usr/share/iso-codes/json/iso_15924.json /usr/share/unicode/Scripts.txt
      /usr/share/unicode/PropertyValueAliases.txt)
  set_tests_properties(world_every_script_found PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset TIMEOUT 600)
  # One-letter typos of 500 places of 10,000 people or more (typo_cases.tsv).
  add_executable(typo_recall ${CMAKE_CURRENT_LIST_DIR}/typo_recall.cpp)
  target_link_libraries(typo_recall PRIVATE xelatlas_static)
  add_test(NAME world_typo_recall
    COMMAND typo_recall ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset ${CMAKE_CURRENT_LIST_DIR}/typo_cases.tsv)
  set_tests_properties(world_typo_recall PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset TIMEOUT 600)
endif()

# The builder's world step writes the index file of the file tests.
if(TARGET xelbuilder AND TARGET world_index_file_test)
  target_link_libraries(world_index_file_test PRIVATE xelbuilder)
endif()
