# The shared library's dynamic symbol table holds exactly the exports of the
# two headers: the 58 C++ functions and the C interface.
if(NOT WIN32)
  add_test(NAME SharedLibraryExports
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/exports.py check-so
            ${PROJECT_SOURCE_DIR}/include/xelatlas.h $<TARGET_FILE:xelatlas>
            ${PROJECT_SOURCE_DIR}/include/xelatlas_c.h)
endif()
