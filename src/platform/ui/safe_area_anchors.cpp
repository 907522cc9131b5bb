/*
 * Turns the usable part of a screen from one form into another: a pixel rect into anchor
 * fractions, and a text of four insets into a pixel rect. The two functions do not call each
 * other, but a parsed rect is valid input for the anchor conversion when both get the same screen
 * size. Bad input throws instead of falling back to a default.
 */
#include "platform/ui/safe_area_anchors.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/float_chars.h"

namespace sw {

AnchorRange safeAreaAnchors(const ScreenRect& safeArea, Vec2 screenSize) {
  // Negated as a whole so that a NaN size is refused too; the divisions below rely on it.
  if (!(screenSize.x > 0.0f && screenSize.y > 0.0f))
    throw std::invalid_argument("safe area: screen size " + std::to_string(screenSize.x) + " x " +
                                std::to_string(screenSize.y) + " must be positive");
  // Phones sometimes report areas poking past the screen edge; anchors beyond 0..1 make no sense.
  const Vec2 low = glm::clamp(safeArea.min() / screenSize, Vec2{0.0f}, Vec2{1.0f});
  // On a 1000 x 2000 screen an area whose top lies at 2050 gives 1.025, which is clamped to 1.
  const Vec2 high = glm::clamp(safeArea.max() / screenSize, Vec2{0.0f}, Vec2{1.0f});
  return {low, high};
}

namespace {

[[noreturn]] void failInsets(std::string_view text, const std::string& why) {
  throw std::invalid_argument("--safe-area '" + std::string(text) + "': " + why +
                              " (expected four pixel insets L,T,R,B, e.g. 0,63,0,63)");
}

}  // namespace

ScreenRect parseSafeAreaInsets(std::string_view text, Vec2 screenSize) {
  static constexpr std::array<const char*, 4> names{"left", "top", "right", "bottom"};
  std::array<float, 4> insets{};
  std::string_view rest = text;
  for (std::size_t i = 0; i < insets.size(); ++i) {
    const std::size_t comma = rest.find(',');
    const std::string_view field = rest.substr(0, comma);
    const auto [end, error] = floatFromChars(field.data(), field.data() + field.size(), insets[i]);
    // The end check refuses leftovers after the number, so "63px" fails although it starts with
    // one.
    if (field.empty() || error != std::errc{} || end != field.data() + field.size() || !std::isfinite(insets[i]))
      failInsets(text, std::string(names[i]) + " inset '" + std::string(field) + "' is not a number");
    if (insets[i] < 0.0f) failInsets(text, std::string(names[i]) + " inset is negative");
    const bool last = i + 1 == insets.size();
    // A comma must follow each of the first three fields and must be absent after the fourth.
    if (last != (comma == std::string_view::npos))
      failInsets(text, last ? "more than four values" : "fewer than four values");
    if (!last) rest = rest.substr(comma + 1);
  }
  const auto [left, top, right, bottom] = insets;
  const Vec2 size{screenSize.x - left - right, screenSize.y - top - bottom};
  if (size.x <= 0.0f || size.y <= 0.0f)
    failInsets(text, "insets leave no room on a " + std::to_string(static_cast<int>(screenSize.x)) + " x " +
                         std::to_string(static_cast<int>(screenSize.y)) + " screen");
  // The bottom inset becomes y because the origin is bottom-left: "0,63,0,63" on 1280 x 720 gives
  // position (0, 63) and size 1280 x 594.
  return {{left, bottom}, size};
}

}  // namespace sw
