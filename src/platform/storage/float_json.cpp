/*
 * Converts vectors and colours through one pair of templates driven by a table of member names.
 * Position ties the two together: names[i] labels values[i] when writing and fills the same slot
 * when reading, so table order must match the component order in the functions below.
 */
#include "platform/storage/float_json.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sw {
namespace {

// Floats as the JSON number type keep the printed text short and exact (shortest round-trip for float),
// and the ordered map keeps members in the order they were written.
using FloatJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

template <std::size_t N>
std::optional<std::string> floatsToJson(const std::array<const char*, N>& names, const std::array<float, N>& values) {
  FloatJson object = FloatJson::object();
  for (std::size_t i = 0; i < N; ++i) {
    // The library would print a non-finite number as null, which reading rejects. One such
    // component gives up the whole object.
    if (!std::isfinite(values[i])) return std::nullopt;
    object[names[i]] = values[i];
  }
  return object.dump();
}

template <std::size_t N>
std::optional<std::array<float, N>> floatsFromJson(std::string_view text, const std::array<const char*, N>& names) {
  const FloatJson object = FloatJson::parse(text, nullptr, /*allow_exceptions=*/false);
  // A parse failure yields a discarded value, which is no object either, so this covers bad
  // syntax, arrays and numbers such as 1e39 that overflow a float.
  if (!object.is_object()) return std::nullopt;
  std::array<float, N> values{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto member = object.find(names[i]);
    // Integers count as numbers, so "x":1 reads as 1.0. Members outside the table are ignored.
    if (member == object.end() || !member->is_number()) return std::nullopt;
    values[i] = member->template get<float>();
  }
  return values;
}

constexpr std::array<const char*, 3> kVectorNames{"x", "y", "z"};
constexpr std::array<const char*, 4> kColorNames{"r", "g", "b", "a"};

}  // namespace

std::optional<std::string> vectorToJson(const Vec3& v) { return floatsToJson(kVectorNames, {v.x, v.y, v.z}); }

std::optional<std::string> colorToJson(const Color& c) { return floatsToJson(kColorNames, {c.r, c.g, c.b, c.a}); }

std::optional<Vec3> vectorFromJson(std::string_view text) {
  const auto values = floatsFromJson(text, kVectorNames);
  if (!values) return std::nullopt;
  return Vec3{(*values)[0], (*values)[1], (*values)[2]};
}

std::optional<Color> colorFromJson(std::string_view text) {
  const auto values = floatsFromJson(text, kColorNames);
  if (!values) return std::nullopt;
  return Color{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
}

}  // namespace sw
