# The open-data builder: unit tests of its encoding and name rules
# (builder_*_test.cpp link its library), the accuracy, recall and divisions
# tests of the data set it builds. Both tests share the source tree's cached
# set (tools/builder/cache/dataset, as scripts/run.sh makes it): the cache
# is keyed on the builder's sources, so the sanitizer build reuses the set
# the normal build made instead of building it again.
if(TARGET xelbuilder)
  foreach(t ${XELTEST_SOURCES})
    get_filename_component(name ${t} NAME_WE)
    if(name MATCHES "^builder_")
      target_link_libraries(${name} PRIVATE xelbuilder)
    endif()
  endforeach()

  add_executable(builder_accuracy_check ${CMAKE_CURRENT_LIST_DIR}/builder_accuracy_check.cpp)
  target_link_libraries(builder_accuracy_check PRIVATE xelatlas_static)
  add_executable(builder_recall_check ${CMAKE_CURRENT_LIST_DIR}/builder_recall_check.cpp)
  target_link_libraries(builder_recall_check PRIVATE xelbuilder xelatlas_static)
  set(XELTEST_DATASET ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset)

  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME builder_accuracy
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/builder_accuracy.py
        --script ${PROJECT_SOURCE_DIR}/scripts/build_dataset.sh
        --builder $<TARGET_FILE:xelatlas-build>
        --checker $<TARGET_FILE:builder_accuracy_check>
        --out ${XELTEST_DATASET}
        --work ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(builder_accuracy PROPERTIES TIMEOUT 1200)
    set(recall_cli)
    if(TARGET xelatlas_cli)
      set(recall_cli --cli $<TARGET_FILE:xelatlas_cli>)
    endif()
    add_test(NAME builder_recall
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/builder_recall.py
        --script ${PROJECT_SOURCE_DIR}/scripts/build_dataset.sh
        --builder $<TARGET_FILE:xelatlas-build>
        --checker $<TARGET_FILE:builder_recall_check>
        ${recall_cli}
        --out ${XELTEST_DATASET}
        --work ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(builder_recall PROPERTIES TIMEOUT 1200)
    if(TARGET xelatlas_cli)
      add_test(NAME builder_divisions
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/builder_divisions.py
          --script ${PROJECT_SOURCE_DIR}/scripts/build_dataset.sh
          --builder $<TARGET_FILE:xelatlas-build>
          --cli $<TARGET_FILE:xelatlas_cli>
          --out ${XELTEST_DATASET})
      set_tests_properties(builder_divisions PROPERTIES TIMEOUT 1200)
      add_test(NAME builder_jurisdictions
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/builder_jurisdictions.py
          --script ${PROJECT_SOURCE_DIR}/scripts/build_dataset.sh
          --builder $<TARGET_FILE:xelatlas-build>
          --cli $<TARGET_FILE:xelatlas_cli>
          --backzone ${PROJECT_SOURCE_DIR}/tools/builder/data/backzone.zi
          --counts ${CMAKE_CURRENT_LIST_DIR}/jurisdiction_counts.tsv
          --out ${XELTEST_DATASET})
      set_tests_properties(builder_jurisdictions PROPERTIES TIMEOUT 1200)
    endif()
  endif()
endif()
