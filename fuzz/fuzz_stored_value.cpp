// Arbitrary text as a stored vector or colour: read as a value that writes back to the same
// text's value, or as nothing (the caller's default).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/storage/float_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto vector = sw::vectorFromJson(text)) {
    const auto again = sw::vectorToJson(*vector);
    if (!again || sw::vectorFromJson(*again) != *vector) std::abort();
  }
  if (const auto colour = sw::colorFromJson(text)) {
    const auto again = sw::colorToJson(*colour);
    if (!again || sw::colorFromJson(*again) != *colour) std::abort();
  }
  return 0;
}
