# Cross-build for 64-bit Windows with mingw-w64 (Debian:
# g++-mingw-w64-x86-64). The library ships as a 32-bit DLL; the 64-bit build
# runs the same Windows code under a 64-bit-only Wine. Configure it with
# -DXELATLAS_DEF_FILE=<the 64-bit names from XEL_ARCH=x86_64 scripts/gen_def.sh>.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(XELATLAS_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
