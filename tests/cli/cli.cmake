# The command-line tool's own parts tested in-process (its CSV/TSV reader),
# and the programs its process tests call (an SVG renderer, Python).
if(TARGET cli_delimited_reader_test)
  target_sources(cli_delimited_reader_test PRIVATE ${PROJECT_SOURCE_DIR}/tools/cli/delimited_reader.cpp)
  target_include_directories(cli_delimited_reader_test PRIVATE ${PROJECT_SOURCE_DIR}/tools)
endif()

# The process tests read the generated man page.
if(TARGET cli_test AND TARGET xelatlas_man)
  add_dependencies(cli_test xelatlas_man)
endif()

# changes --utc against zdump -v (Debian's libc-bin, on the system's tzdata,
# which the bundled set is built from), one place per zone of the bundled set
# (the fixture of answers.cmake builds it). Not in the sanitizer build: some
# four hundred runs of an instrumented tool take too long there, and the
# tool's code paths are the same ones cli_test runs.
find_program(XELATLAS_ZDUMP zdump)
if(TARGET xelatlas_cli AND TARGET xelatlas-build AND XELATLAS_ZDUMP AND NOT WIN32 AND NOT XELATLAS_SANITIZE)
  add_test(NAME cli_changes_against_zdump
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/cli_zdump_check.py
      --tool $<TARGET_FILE:xelatlas_cli> --data ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset
      --zdump ${XELATLAS_ZDUMP})
  set_tests_properties(cli_changes_against_zdump PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset TIMEOUT 600)
endif()

# The tool calls the library through its UTF-8 C interface only (binutils'
# nm, from build-essential).
find_program(XELATLAS_NM nm)
if(TARGET xelatlas_cli AND XELATLAS_NM AND NOT WIN32)
  add_test(NAME cli_c_interface_only
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/cli_c_interface_only.sh $<TARGET_FILE:xelatlas_cli> $<TARGET_FILE:xelatlas>)
endif()
