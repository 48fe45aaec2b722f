# The dates of the C interface from a Python host (ctypes, Debian's
# /usr/bin/python3). Left out of the sanitizer build, whose library a plain
# Python process cannot load.
if(NOT WIN32 AND NOT XELATLAS_SANITIZE)
  add_test(NAME dates_python_host
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/dates_host.py --library $<TARGET_FILE:xelatlas>)
  set_tests_properties(dates_python_host PROPERTIES TIMEOUT 300)
endif()
