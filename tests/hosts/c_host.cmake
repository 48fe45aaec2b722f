# A host written in C includes xelatlas_c.h alone and calls the C interface
# of the shared library (the C++ exports stay out of its view).
if(NOT WIN32)
  enable_language(C)
  add_executable(c_host ${CMAKE_CURRENT_LIST_DIR}/c/main.c)
  set_target_properties(c_host PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  target_link_libraries(c_host PRIVATE xelatlas)
  target_compile_options(c_host PRIVATE -Wall -Wextra -pedantic -Werror)
  add_test(NAME CHostOfTheCInterface
    COMMAND sh -c "dir=$(mktemp -d) && \"$1\" \"$dir\" && \"$2\" \"$dir\" \"$dir\"; status=$?; rm -rf \"$dir\"; exit $status"
            c_host $<TARGET_FILE:write_fixture> $<TARGET_FILE:c_host>)
endif()
