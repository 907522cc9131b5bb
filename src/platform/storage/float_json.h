#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace sw {

// Vectors and colours as JSON objects, e.g. {"x":1.0,"y":2.0,"z":3.0} and {"r":..,"g":..,"b":..,"a":..}.
// Numbers are printed in the shortest form that reads back to the same float bits; JSON has no
// infinity or NaN, so writing gives nothing when a component is not finite.
// Reading gives nothing unless the text is an object with every member as a number in float range.
std::optional<std::string> vectorToJson(const Vec3& v);
std::optional<std::string> colorToJson(const Color& c);
std::optional<Vec3> vectorFromJson(std::string_view text);
std::optional<Color> colorFromJson(std::string_view text);

}  // namespace sw
