// Arbitrary bytes as a material file: refused with DataError, or a material.
#include <cstdint>
#include <string>

#include "platform/core/reflect.h"
#include "platform/render/material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    sw::parseMaterial(std::string(reinterpret_cast<const char*>(data), size), "materials/Fuzz.json");
  } catch (const sw::DataError&) {
  }
  return 0;
}
