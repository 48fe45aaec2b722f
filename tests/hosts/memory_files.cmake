# The fuzz build's folders held in memory (src/platform/memory_files.h),
# checked against the same files on disk: memory_files_check links its own
# copy of the library compiled with XELATLAS_MEMORY_FILES and compares the
# answers over a writer-made set of each format, read from disk and from
# memory, and the personal atlas file each writes.
if(NOT WIN32)
  add_library(xelatlas_memory_files STATIC ${XELATLAS_SOURCES} ${XELATLAS_PLATFORM_SOURCES})
  target_include_directories(xelatlas_memory_files PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(xelatlas_memory_files PUBLIC XELATLAS_MEMORY_FILES=1)
  add_executable(memory_files_check ${CMAKE_CURRENT_LIST_DIR}/memory_files_check.cpp)
  target_link_libraries(memory_files_check PRIVATE xelatlas_memory_files)

  foreach(format current legacy)
    set(XELMEM_SET ${CMAKE_CURRENT_BINARY_DIR}/memory-files-${format})
    set(XELMEM_ARG "")
    if(format STREQUAL "legacy")
      set(XELMEM_ARG legacy)
    endif()
    add_test(NAME MemoryFilesSet_${format}
      COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && exec \"$2\" \"$1\" $3" sh ${XELMEM_SET}
              $<TARGET_FILE:write_fixture> "${XELMEM_ARG}")
    set_tests_properties(MemoryFilesSet_${format} PROPERTIES FIXTURES_SETUP xelmem_${format})
    add_test(NAME MemoryFiles_${format} COMMAND memory_files_check ${XELMEM_SET})
    set_tests_properties(MemoryFiles_${format} PROPERTIES FIXTURES_REQUIRED xelmem_${format} TIMEOUT 120)
  endforeach()
endif()
