# The Python package (python/) with Debian's python3 and pytest: against a
# writer-made set (its ctypes structures against the header, compiled by the
# system's C compiler; the nearest places against the command-line tool),
# installed with pip into a temporary target, checked by mypy, and against
# the bundled open-data set with zoneinfo as the oracle. The last two need
# the set that builder_accuracy builds (the source tree's cached set), so
# they run after that test.
if(NOT WIN32 AND TARGET write_fixture)
  set(XELATLAS_TEST_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's Python for the package's tests")
  set(xel_py_env
    "XELATLAS_LIBRARY=$<TARGET_FILE:xelatlas>"
    "XELATLAS_TEST_WRITE_FIXTURE=$<TARGET_FILE:write_fixture>"
    "XELATLAS_TEST_CLI=$<TARGET_FILE:xelatlas_cli>"
    "XELATLAS_TEST_BUNDLED=${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset"
    "PYTHONDONTWRITEBYTECODE=1")
  set(xel_pytest ${XELATLAS_TEST_PYTHON} -m pytest -q -p no:cacheprovider)
  if(XELATLAS_SANITIZE)
    # An instrumented library in an uninstrumented interpreter: the sanitizer
    # runtimes are loaded first, and the interpreter's own allocations that
    # it never frees at exit are not reported as leaks.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE xel_asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                    OUTPUT_VARIABLE xel_ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND xel_py_env "LD_PRELOAD=${xel_asan}:${xel_ubsan}"
         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1"
         "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()

  add_test(NAME python_package
    COMMAND ${xel_pytest} ${PROJECT_SOURCE_DIR}/python/tests/test_atlas.py
            ${PROJECT_SOURCE_DIR}/python/tests/test_conventions.py ${PROJECT_SOURCE_DIR}/python/tests/test_layout.py
            ${PROJECT_SOURCE_DIR}/python/tests/test_world.py ${PROJECT_SOURCE_DIR}/python/tests/test_regions.py
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(python_package PROPERTIES ENVIRONMENT "${xel_py_env}" TIMEOUT 300)

  # pip installs the same package whatever the build; the normal build checks it.
  if(NOT XELATLAS_SANITIZE)
    add_test(NAME python_package_install
      COMMAND ${xel_pytest} ${PROJECT_SOURCE_DIR}/python/tests/test_install.py
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(python_package_install PROPERTIES ENVIRONMENT "${xel_py_env}" TIMEOUT 600)

    # The package's types (it ships py.typed): Debian's mypy, strict.
    find_program(XELATLAS_MYPY mypy)
    if(XELATLAS_MYPY)
      add_test(NAME python_package_types
        COMMAND ${XELATLAS_MYPY} --strict --no-incremental --cache-dir=/dev/null ${PROJECT_SOURCE_DIR}/python/xelatlas
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    else()
      add_test(NAME python_package_types COMMAND ${CMAKE_COMMAND} -E echo "mypy is missing: scripts/setup.sh installs it")
      set_tests_properties(python_package_types PROPERTIES WILL_FAIL TRUE)
    endif()
  endif()

  if(TEST builder_accuracy)
    set_tests_properties(builder_accuracy PROPERTIES FIXTURES_SETUP bundled_dataset)
    add_test(NAME python_zoneinfo
      COMMAND ${xel_pytest} ${PROJECT_SOURCE_DIR}/python/tests/test_zoneinfo.py
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(python_zoneinfo PROPERTIES ENVIRONMENT "${xel_py_env}" TIMEOUT 900
                         FIXTURES_REQUIRED bundled_dataset)
    # Places as people type them, alternatives, both readings of a repeated
    # or skipped hour and IANA abbreviations, on the same set.
    add_test(NAME python_answers
      COMMAND ${xel_pytest} ${PROJECT_SOURCE_DIR}/python/tests/test_answers_bundled.py
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(python_answers PROPERTIES ENVIRONMENT "${xel_py_env}" TIMEOUT 600
                         FIXTURES_REQUIRED bundled_dataset)
    # GEDCOM and ISO dates at places of the same set: parse_date, date
    # texts in clock_at and localize_many, seconds against the library.
    add_test(NAME python_dates
      COMMAND ${xel_pytest} ${PROJECT_SOURCE_DIR}/python/tests/test_dates.py
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(python_dates PROPERTIES ENVIRONMENT "${xel_py_env}" TIMEOUT 600
                         FIXTURES_REQUIRED bundled_dataset)
  endif()
endif()
