// The DLL's entry point: process attach resets the state and loads the data
// set found from the current directory; process detach releases it.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "state/zezuv_state.h"
#include "xelatlas.h"

// Always TRUE: loading the library never fails for want of a data set, and
// thread notifications need no work.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      xel::ResetZezuvState();
      SetPathsA("", "");
      break;
    case DLL_PROCESS_DETACH:
      // Releases everything and leaves the after-attach values, so that a
      // late call finds no data set. The state itself is never destroyed by
      // the runtime (state/zezuv_state.cpp), whatever order the C runtime
      // tears the DLL down in.
      xel::ResetZezuvState();
      break;
    default:
      break;
  }
  return TRUE;
}
