# Hosts that load the shared library as other programs do, use it and let it
# go, each with a data set written by the writer:
# - PythonHost: Debian's Python through ctypes, exiting with the library
#   still loaded (the interpreter never unloads it);
# - DlopenHost: a C++ program that loads, uses and unloads it twice.
# Each must end with exit status 0. In the normal build both also run under
# valgrind (*Valgrind), which reports a use of freed memory at unload even
# when it does not crash; in the sanitizer build the
# hosts run with AddressSanitizer (the Python interpreter with the
# compiler's ASan runtime preloaded, its own leaks not reported).
if(NOT WIN32)
  set(XELHOST_SET ${CMAKE_CURRENT_BINARY_DIR}/host-set)
  add_test(NAME HostDataSet
    COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && exec \"$2\" \"$1\"" sh ${XELHOST_SET} $<TARGET_FILE:write_fixture>)
  set_tests_properties(HostDataSet PROPERTIES FIXTURES_SETUP xelhostset)

  # The interpreter CI's fresh Debian machine has (scripts/setup.sh), not
  # whichever python3 comes first in PATH.
  if(EXISTS /usr/bin/python3)
    set(XELHOST_PYTHON /usr/bin/python3)
  else()
    set(XELHOST_PYTHON ${Python3_EXECUTABLE})
  endif()
  set(XELHOST_PY ${CMAKE_CURRENT_LIST_DIR}/python_host.py)

  add_executable(dlopen_host ${CMAKE_CURRENT_LIST_DIR}/dlopen_host.cpp)
  target_link_libraries(dlopen_host PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(dlopen_host xelatlas)
  add_test(NAME DlopenHost COMMAND dlopen_host $<TARGET_FILE:xelatlas> ${XELHOST_SET})

  if(NOT XELATLAS_SANITIZE)
    add_test(NAME PythonHost COMMAND ${XELHOST_PYTHON} ${XELHOST_PY} $<TARGET_FILE:xelatlas> ${XELHOST_SET})
    find_program(XELHOST_VALGRIND valgrind REQUIRED)
    add_test(NAME PythonHostValgrind
      COMMAND ${XELHOST_VALGRIND} -q --error-exitcode=99 ${XELHOST_PYTHON} ${XELHOST_PY}
              $<TARGET_FILE:xelatlas> ${XELHOST_SET})
    add_test(NAME DlopenHostValgrind
      COMMAND ${XELHOST_VALGRIND} -q --error-exitcode=99 $<TARGET_FILE:dlopen_host> $<TARGET_FILE:xelatlas> ${XELHOST_SET})
    set_tests_properties(PythonHostValgrind DlopenHostValgrind PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED xelhostset)
  else()
    # The interpreter is not instrumented: the ASan runtime the library was
    # built against must be loaded first.
    set(XELHOST_ASAN_NAME libasan.so)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      set(XELHOST_ASAN_NAME libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${XELHOST_ASAN_NAME}
      OUTPUT_VARIABLE XELHOST_ASAN OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${XELHOST_ASAN}" OR NOT EXISTS "${XELHOST_ASAN}")
      message(FATAL_ERROR "No ASan runtime for the Python host test (${XELHOST_ASAN_NAME})")
    endif()
    add_test(NAME PythonHost COMMAND ${XELHOST_PYTHON} ${XELHOST_PY} $<TARGET_FILE:xelatlas> ${XELHOST_SET})
    set_tests_properties(PythonHost PROPERTIES ENVIRONMENT
      "LD_PRELOAD=${XELHOST_ASAN};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1")
  endif()
  set_tests_properties(PythonHost DlopenHost PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED xelhostset)
endif()
