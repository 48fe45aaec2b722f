// Every export of the library as a typed function pointer, so that one host
// scenario runs against the DLL (resolved by name) and against the native
// library (linked directly): the 58 exports (decorated names) and the C
// interface (plain names). xel_exports.inc and xel_c_exports.inc are
// generated from include/xelatlas.h and include/xelatlas_c.h by
// scripts/gen_def.sh xmacro and c-xmacro.
#pragma once

#include "xelatlas.h"
#include "xelatlas_c.h"

struct XelApi {
#define XEL_EXPORT(name, decorated) decltype(&::name) name = nullptr;
#include "xel_exports.inc"
#undef XEL_EXPORT
#define XEL_C_EXPORT(name) decltype(&::name) name = nullptr;
#include "xel_c_exports.inc"
#undef XEL_C_EXPORT
};

// Runs the scenario named by argv[0] (see scenario.cpp) and prints its
// results on stdout; returns the process exit code.
int RunScenario(const XelApi& api, int argc, char** argv);
