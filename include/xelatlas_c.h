/*
 * xelatlas C interface: the library for every language.
 *
 * Plain C names with the prefix xel_, every text in UTF-8, for hosts that
 * cannot link the C++ exports of xelatlas.h (Python through ctypes, Rust,
 * Go, Java through a foreign-function layer, ...). It lives in the same
 * shared library beside the 58 exports, which it calls: the answers and the
 * result codes are theirs (0 or more success, small negative numbers as
 * documented in docs/api.md).
 *
 * Conventions
 * - Text in: NUL-terminated UTF-8. Text that is not valid UTF-8 is refused
 *   with XEL_BAD_TEXT.
 * - Text out: a caller-supplied buffer and its size in bytes; the text is
 *   always NUL-terminated and never cut inside a character. A buffer too
 *   small for the answer gives XEL_BUFFER_TOO_SMALL (the buffer then holds
 *   the empty string). XEL_TEXT_CAPACITY bytes are always enough.
 * - Both directions go through the tables of the UTF-16 entry points: a
 *   character they cannot represent becomes "?" or a blank, as it does for a
 *   UTF-16 host. A text in that is longer than the export it reaches can take
 *   (in characters, one per UTF-16 code unit) is refused with
 *   XEL_TEXT_TOO_LONG rather than cut, so that no cut text is ever searched.
 * - A null input text counts as the empty text; a null output buffer (with
 *   any size) is allowed wherever the export allows a null output.
 * - The library keeps one process-wide state and takes no locks: call it
 *   from one thread at a time.
 *
 * Sections: the core layer (one function per capability of the 58
 * exports), then the answers layer (place reading that forgives what
 * people type, alternatives, repeated and skipped local times, IANA names).
 */
#ifndef XELATLAS_C_H
#define XELATLAS_C_H

#include "xelatlas.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of this interface beyond those of the exports. */
#define XEL_BAD_TEXT (-20)         /* an input text is not valid UTF-8 */
#define XEL_BUFFER_TOO_SMALL (-21) /* an output buffer cannot hold the answer */
#define XEL_TEXT_TOO_LONG (-22)    /* an input text is longer than its limit */
#define XEL_TEXT_CAPACITY 256      /* bytes that hold any text answer */

/* ==== Core layer ======================================================= */



/* ==== Answers layer ==================================================== */



#ifdef __cplusplus
}
#endif

#endif /* XELATLAS_C_H */
