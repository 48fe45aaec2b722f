#include "c_api/c_text.h"

#include "text/utf8_text.h"

namespace xel::c_api {

int ConvertIn(char* destination, std::size_t size, const char* utf8) {
  switch (Utf8ToNarrow(destination, size, utf8)) {
    case Utf8Result::kOk: return 0;
    case Utf8Result::kBadText: return XEL_BAD_TEXT;
    case Utf8Result::kTooLong: break;
  }
  return XEL_TEXT_TOO_LONG;
}

int TextOut(char* out, std::size_t size, const char* narrow) {
  if (out == nullptr) return 0;
  return NarrowToUtf8(out, size, narrow) == Utf8Result::kOk ? 0 : XEL_BUFFER_TOO_SMALL;
}

void ClearOut(char* out, std::size_t size) {
  if (out != nullptr && size > 0) out[0] = '\0';
}

}  // namespace xel::c_api
