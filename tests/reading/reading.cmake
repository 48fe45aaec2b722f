# Place texts of real records through the Python package on the bundled
# open-data set: the hand-written list real_records.tsv and a list generated
# from the set's places, each text judged by the position of its place. Uses
# the Python test setting of tests/python/python.cmake (included before this
# file) and the set that builder_accuracy builds.
if(DEFINED xel_pytest AND TEST builder_accuracy)
  add_test(NAME python_reading
    COMMAND ${xel_pytest} ${CMAKE_CURRENT_LIST_DIR}/test_reading_lists.py
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # The package of the source tree, as python/tests/conftest.py finds it.
  set_tests_properties(python_reading PROPERTIES
                       ENVIRONMENT "${xel_py_env};PYTHONPATH=${PROJECT_SOURCE_DIR}/python" TIMEOUT 600
                       FIXTURES_REQUIRED bundled_dataset)
endif()
