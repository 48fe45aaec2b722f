# Golden records (tests/golden/README.md): the command-line tool's outputs
# for every line of cli_corpus.txt, its 100,000-row batch run, and the
# Python package's answers, on the bundled open-data set, compared byte for
# byte with what is recorded in this folder.
#
# Include it after the other suites (it looks for the tests that build the
# bundled set: answers_dataset, builder_accuracy) and run the checks after
# them, as tests/python.cmake and tests/cli.cmake do.
if(NOT WIN32 AND TARGET xelatlas_cli AND TARGET xelatlas)
  set(xel_golden_dir ${CMAKE_CURRENT_LIST_DIR})
  set(xel_golden_data ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset)
  set(xel_golden_python /usr/bin/python3)

  set(xel_golden_fixtures)
  if(TEST answers_dataset)
    list(APPEND xel_golden_fixtures xelatlas_bundled_dataset)
  endif()
  if(TEST builder_accuracy)
    set_property(TEST builder_accuracy APPEND PROPERTY FIXTURES_SETUP bundled_dataset)
    list(APPEND xel_golden_fixtures bundled_dataset)
  endif()

  add_test(NAME golden_cli
    COMMAND ${xel_golden_python} ${xel_golden_dir}/run_cli_corpus.py
      --tool $<TARGET_FILE:xelatlas_cli> --data ${xel_golden_data} --check ${xel_golden_dir})
  add_test(NAME golden_batch
    COMMAND ${xel_golden_python} ${xel_golden_dir}/run_batch.py
      --tool $<TARGET_FILE:xelatlas_cli> --data ${xel_golden_data} --check ${xel_golden_dir})
  set_tests_properties(golden_cli golden_batch PROPERTIES
    ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1" TIMEOUT 900)

  # The package over the build's library. In the sanitizer build the
  # instrumented library runs in an uninstrumented interpreter: its runtimes
  # are preloaded, as for the package's own tests.
  set(xel_golden_python_env "PYTHONDONTWRITEBYTECODE=1")
  if(XELATLAS_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE xel_golden_asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                    OUTPUT_VARIABLE xel_golden_ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND xel_golden_python_env "LD_PRELOAD=${xel_golden_asan}:${xel_golden_ubsan}"
         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1"
         "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  add_test(NAME golden_python
    COMMAND ${xel_golden_python} ${xel_golden_dir}/python_answers.py
      --library $<TARGET_FILE:xelatlas> --package ${PROJECT_SOURCE_DIR}/python
      --data ${xel_golden_data} --check ${xel_golden_dir})
  set_tests_properties(golden_python PROPERTIES ENVIRONMENT "${xel_golden_python_env}" TIMEOUT 600)

  if(xel_golden_fixtures)
    set_tests_properties(golden_cli golden_batch golden_python PROPERTIES
      FIXTURES_REQUIRED "${xel_golden_fixtures}")
  endif()
endif()
