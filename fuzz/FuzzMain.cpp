// The libFuzzer entry of one target; the build compiles this file once per
// target with QUORVANTA_FUZZ_FUNCTION naming the target's function.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuorvantaFuzz::QUORVANTA_FUZZ_FUNCTION(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
