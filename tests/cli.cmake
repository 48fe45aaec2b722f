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
