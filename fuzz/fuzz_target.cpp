// One libFuzzer target; XELFUZZ_TARGET names the harness it drives.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return xelfuzz::RunTarget(XELFUZZ_TARGET, data, size);
}
