#pragma once
#include <memory>
#include <vector>

#include "platform/physics/handle.h"

namespace sw {

// Owns items behind generational handles; items keep their address for life (Bullet points at them).
template <class T, class HandleType>
class SlotPool {
public:
  HandleType insert(std::unique_ptr<T> item) {
    std::uint32_t index;
    if (freeSlots_.empty()) {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back({});
    } else {
      index = freeSlots_.back();
      freeSlots_.pop_back();
    }
    slots_[index].item = std::move(item);
    return {index, slots_[index].generation};
  }

  T* find(HandleType handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.item.get() : nullptr;
  }

  // Hands the item back so the caller decides when it dies.
  std::unique_ptr<T> take(HandleType handle) {
    Slot& slot = slots_[handle.index];
    ++slot.generation;
    freeSlots_.push_back(handle.index);
    return std::move(slot.item);
  }

  template <class F>
  void forEach(F&& visit) const {
    for (const Slot& slot : slots_) {
      if (slot.item) visit(*slot.item);
    }
  }

private:
  struct Slot {
    std::unique_ptr<T> item;
    std::uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
};

}  // namespace sw
