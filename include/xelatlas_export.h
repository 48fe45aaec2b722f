/*
 * xelatlas: the export macros of the public headers.
 *
 * Included by xelatlas.h (the 58 C++ exports) and xelatlas_c.h (the UTF-8 C
 * interface); a host includes one of those, not this file.
 *
 * XELATLAS_API marks a function of the library's interface:
 * - Windows: dllimport for a host (the default), dllexport where the DLL's
 *   exports come from the compiler (XELATLAS_BUILDING), nothing where they
 *   come from the module-definition file or the library is linked in whole
 *   (XELATLAS_STATIC; the DLL itself is built this way).
 * - elsewhere: default visibility; the library is built with hidden
 *   visibility, so only these functions are exported.
 * XELATLAS_CALL is the calling convention of every such function: cdecl.
 */
#ifndef XELATLAS_EXPORT_H
#define XELATLAS_EXPORT_H

#if defined(_WIN32)
#  if defined(XELATLAS_BUILDING)
#    define XELATLAS_API __declspec(dllexport)
#  elif defined(XELATLAS_STATIC)
#    define XELATLAS_API
#  else
#    define XELATLAS_API __declspec(dllimport)
#  endif
#  define XELATLAS_CALL __cdecl
#else
#  define XELATLAS_API __attribute__((visibility("default")))
#  define XELATLAS_CALL
#endif

#endif /* XELATLAS_EXPORT_H */
