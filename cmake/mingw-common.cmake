# Settings shared by the mingw-w64 toolchain files; XELATLAS_MINGW_PREFIX
# names the target (i686-w64-mingw32, x86_64-w64-mingw32).
set(CMAKE_SYSTEM_NAME Windows)

# The win32 thread model needs no winpthread DLL beside the library.
find_program(XELATLAS_MINGW_CXX NAMES ${XELATLAS_MINGW_PREFIX}-g++-win32 ${XELATLAS_MINGW_PREFIX}-g++ REQUIRED)
find_program(XELATLAS_MINGW_CC NAMES ${XELATLAS_MINGW_PREFIX}-gcc-win32 ${XELATLAS_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${XELATLAS_MINGW_CXX})
if(XELATLAS_MINGW_CC)
  set(CMAKE_C_COMPILER ${XELATLAS_MINGW_CC})
endif()
set(CMAKE_RC_COMPILER ${XELATLAS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${XELATLAS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes are linked in: the DLL and the test host need
# nothing beyond the system's own DLLs.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

