# docs/api.md documents exactly the header's exports and the C interface's
# core layer, each under its own heading with the header's signature; the
# second test makes sure the check itself reports each kind of drift.
add_test(NAME ApiDocumentation
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_api_doc.py
          ${PROJECT_SOURCE_DIR}/include/xelatlas.h ${PROJECT_SOURCE_DIR}/docs/api.md
          ${PROJECT_SOURCE_DIR}/include/xelatlas_c.h)
add_test(NAME ApiDocumentationCheckCatchesDrift
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_api_doc.py --self-test
          ${PROJECT_SOURCE_DIR}/include/xelatlas.h ${PROJECT_SOURCE_DIR}/docs/api.md
          ${PROJECT_SOURCE_DIR}/include/xelatlas_c.h)
