# xelatlas serve as clients meet it: the tool run as a process on a free
# loopback port and called over HTTP by Python's standard library, curl,
# geopy's GeoNames geocoder and headless Chromium (Debian's python3-geopy,
# chromium, chromium-driver and python3-selenium, from scripts/setup.sh).
# Every request goes to 127.0.0.1; every run is bounded in count and time.
if(TARGET xelatlas_cli AND TARGET write_fixture AND NOT WIN32)
  set(XELATLAS_SERVE_FIXTURE ${CMAKE_CURRENT_BINARY_DIR}/serve_fixture)
  file(MAKE_DIRECTORY ${XELATLAS_SERVE_FIXTURE})
  add_test(NAME serve_fixture_set COMMAND write_fixture ${XELATLAS_SERVE_FIXTURE})
  set_tests_properties(serve_fixture_set PROPERTIES FIXTURES_SETUP xelatlas_serve_fixture)

  add_test(NAME serve_http
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/serve_http_test.py $<TARGET_FILE:xelatlas_cli> ${XELATLAS_SERVE_FIXTURE})
  add_test(NAME serve_curl
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/serve_curl_test.sh $<TARGET_FILE:xelatlas_cli> ${XELATLAS_SERVE_FIXTURE})
  add_test(NAME serve_fuzz
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/serve_fuzz_test.py $<TARGET_FILE:xelatlas_cli> ${XELATLAS_SERVE_FIXTURE} 12000)
  set_tests_properties(serve_http serve_curl serve_fuzz PROPERTIES
    FIXTURES_REQUIRED xelatlas_serve_fixture TIMEOUT 600 ENVIRONMENT "PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}")

  # The real world: the bundled set (built by the answers_dataset fixture).
  set(XELATLAS_BUNDLED ${PROJECT_SOURCE_DIR}/tools/builder/cache/dataset)
  add_test(NAME serve_geopy
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/serve_geopy_test.py $<TARGET_FILE:xelatlas_cli> ${XELATLAS_BUNDLED})
  set_tests_properties(serve_geopy PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset TIMEOUT 300
    ENVIRONMENT "PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}")
  # The page in headless Chromium; its screenshot lands in the build folder.
  if(NOT XELATLAS_SANITIZE)
    add_test(NAME serve_page
      COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/serve_page_test.py $<TARGET_FILE:xelatlas_cli> ${XELATLAS_BUNDLED}
              ${CMAKE_CURRENT_BINARY_DIR}/serve_page.png)
    set_tests_properties(serve_page PROPERTIES FIXTURES_REQUIRED xelatlas_bundled_dataset TIMEOUT 300
      ENVIRONMENT "PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}")
  endif()
endif()
