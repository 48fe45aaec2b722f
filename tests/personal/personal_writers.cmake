# Several processes writing one personal atlas at once (personal_writers.py):
# 2 and 8 writers, half of them the command-line tool run in a loop and half
# Python hosts, in both file formats. In the sanitizer build the writers are
# the (instrumented) tool alone: an instrumented library in an uninstrumented
# interpreter is tested by the Python package's own tests.
if(NOT WIN32 AND TARGET xelatlas_cli AND TARGET write_fixture)
  set(xel_writers_mode "")
  if(XELATLAS_SANITIZE)
    set(xel_writers_mode --tool-only)
  endif()
  foreach(format current legacy)
    set(xel_writers_format "")
    if(format STREQUAL "legacy")
      set(xel_writers_format --legacy)
    endif()
    foreach(writers 2 8)
      add_test(NAME personal_writers_${format}_${writers}
        COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/personal_writers.py
          --tool $<TARGET_FILE:xelatlas_cli> --write-fixture $<TARGET_FILE:write_fixture>
          --python-package ${PROJECT_SOURCE_DIR}/python --library $<TARGET_FILE:xelatlas>
          --writers ${writers} ${xel_writers_format} ${xel_writers_mode})
      set_tests_properties(personal_writers_${format}_${writers} PROPERTIES TIMEOUT 600
        ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
    endforeach()
  endforeach()
endif()
