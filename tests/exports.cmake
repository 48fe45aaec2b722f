# The shared library's dynamic symbol table holds exactly the header's exports.
if(NOT WIN32)
  add_test(NAME SharedLibraryExports
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/exports.py check-so
            ${PROJECT_SOURCE_DIR}/include/xelatlas.h $<TARGET_FILE:xelatlas>)
endif()
