#pragma once
#include <cstdint>

namespace sw {

// A generational index: a handle to a destroyed item never reaches the item that reuses its slot.
template <class Tag>
struct Handle {
  static constexpr std::uint32_t kNoIndex = 0xffffffffu;
  std::uint32_t index = kNoIndex;
  std::uint32_t generation = 0;

  bool valid() const { return index != kNoIndex; }
  bool operator==(const Handle&) const = default;
};

using ColliderHandle = Handle<struct ColliderTag>;
using BodyHandle = Handle<struct BodyTag>;

}  // namespace sw
