# The answers layer of the C interface from outside: the bundled open-data
# set built for the hosts that read it, and a host program built against
# this build tree through its CMake package and pkg-config files. Left out of
# the sanitizer build, whose library a plain host process cannot load.
if(NOT WIN32 AND NOT XELATLAS_SANITIZE)
  if(TARGET xelatlas-build)
    # The bundled set, built (or found up to date) once for the tests that
    # need it: the source tree's cached set, which scripts/run.sh and the
    # builder's tests use too.
    set(XELTEST_ANSWERS_DATASET ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset)
    add_test(NAME answers_dataset
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build_dataset.sh --builder $<TARGET_FILE:xelatlas-build>
              --out ${XELTEST_ANSWERS_DATASET})
    set_tests_properties(answers_dataset PROPERTIES FIXTURES_SETUP xelatlas_bundled_dataset TIMEOUT 1200)
    # The answers on this set from a Python host are python_answers
    # (tests/python/python.cmake).
  endif()
  add_test(NAME build_tree_host
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../hosts/build_tree_host.sh ${PROJECT_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/build_tree_host ${CMAKE_CXX_COMPILER})
  set_tests_properties(build_tree_host PROPERTIES TIMEOUT 300)
endif()
