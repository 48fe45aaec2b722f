// Load and unload of the shared library on POSIX: the same work as the
// Windows entry point does at process attach and detach.
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace {

__attribute__((constructor)) void XelatlasAttach() {
  xel::ResetZezuvState();
  SetPathsA("", "");
}

__attribute__((destructor)) void XelatlasDetach() { xel::FreeZezuvData(); }

}  // namespace
