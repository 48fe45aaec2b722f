// Every export of the library as a typed function pointer, so that one host
// scenario runs against the DLL (resolved by decorated name) and against the
// native library (linked directly). xel_exports.inc is generated from
// include/xelatlas.h by scripts/gen_def.sh xmacro.
#pragma once

#include "xelatlas.h"

struct XelApi {
#define XEL_EXPORT(name, decorated) decltype(&::name) name = nullptr;
#include "xel_exports.inc"
#undef XEL_EXPORT
};

// Runs the scenario named by argv[0] (see scenario.cpp) and prints its
// results on stdout; returns the process exit code.
int RunScenario(const XelApi& api, int argc, char** argv);
