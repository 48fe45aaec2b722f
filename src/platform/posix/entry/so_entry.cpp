// Load and unload of the shared library on POSIX: the same work as the
// Windows entry point does at process attach and detach.
//
// The state these functions work on is built at compile time and never
// destroyed by the runtime (state/zezuv_state.cpp), so neither depends on
// the order in which the runtime runs the constructors and destructors of
// the library, of the C++ runtime or of the host.
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace {

__attribute__((constructor)) void XelatlasAttach() {
  xel::ResetZezuvState();
  SetPathsA("", "");
}

// Releases every file and table. The rest of the state returns to its
// after-attach values too, so that a call made after the unload function
// (another library's exit code) finds no data set rather than a catalogue
// whose files are closed.
__attribute__((destructor)) void XelatlasDetach() { xel::ResetZezuvState(); }

}  // namespace
