# The shared library's dynamic symbol table holds exactly the exports of the
# two headers: the 58 C++ functions and the C interface.
if(NOT WIN32)
  add_test(NAME SharedLibraryExports
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/exports.py check-so
            ${PROJECT_SOURCE_DIR}/include/xelatlas.h $<TARGET_FILE:xelatlas>
            ${PROJECT_SOURCE_DIR}/include/xelatlas_c.h)
endif()
# The 58 exports' decorated names are the DLL's ABI: hosts built against an
# earlier DLL call them by these names. The names the header gives today
# (scripts/gen_def.sh, from Microsoft's 32-bit naming) must equal the list
# kept here; a changed parameter or result type fails the test.
add_test(NAME DecoratedExportNames
  COMMAND bash -c "diff -u \"$0\" <(bash \"$1\" names) && echo \"$(wc -l <\"$0\") decorated names as pinned\""
          ${CMAKE_CURRENT_LIST_DIR}/decorated_names_i686.txt ${PROJECT_SOURCE_DIR}/scripts/gen_def.sh)
