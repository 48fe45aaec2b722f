# The open-data builder: unit tests of its encoding (builder_*_test.cpp link
# its library) and the accuracy test of the data set it builds.
if(TARGET xelbuilder)
  foreach(t ${XELTEST_SOURCES})
    get_filename_component(name ${t} NAME_WE)
    if(name MATCHES "^builder_")
      target_link_libraries(${name} PRIVATE xelbuilder)
    endif()
  endforeach()

  add_executable(builder_accuracy_check ${CMAKE_CURRENT_SOURCE_DIR}/builder_accuracy_check.cpp)
  target_link_libraries(builder_accuracy_check PRIVATE xelatlas_static)

  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME builder_accuracy
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/builder_accuracy.py
        --script ${PROJECT_SOURCE_DIR}/scripts/build_dataset.sh
        --builder $<TARGET_FILE:xelatlas-build>
        --checker $<TARGET_FILE:builder_accuracy_check>
        --out ${CMAKE_CURRENT_BINARY_DIR}/builder_dataset
        --work ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(builder_accuracy PROPERTIES TIMEOUT 1200)
  endif()
endif()
