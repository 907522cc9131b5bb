#pragma once
#include <cstdint>

namespace sw {

// Who moves a pointer: the mouse, or one finger of a touch screen.
struct PointerId {
  enum class Kind { Mouse, Finger };
  Kind kind = Kind::Mouse;
  std::int64_t finger = 0;

  static PointerId mouse() { return {Kind::Mouse, 0}; }
  static PointerId touch(std::int64_t fingerId) { return {Kind::Finger, fingerId}; }
  bool operator==(const PointerId&) const = default;
};

}  // namespace sw
