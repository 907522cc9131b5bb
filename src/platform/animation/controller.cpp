/*
 * Turns parameter and state names into vector indices by a linear scan; the loader uses the same
 * lookups to resolve references and to detect duplicates.
 */
#include "platform/animation/controller.h"

#include <algorithm>

namespace sw {
namespace {

// The first match wins, and a miss is nullopt because 0 is a valid index.
template <typename Item>
std::optional<int> indexByName(const std::vector<Item>& items, std::string_view name) {
  auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.name == name; });
  if (found == items.end()) return std::nullopt;
  return static_cast<int>(found - items.begin());
}

}  // namespace

std::optional<int> ControllerDefinition::findParameter(std::string_view parameterName) const {
  return indexByName(parameters, parameterName);
}

std::optional<int> ControllerDefinition::findState(std::string_view stateName) const {
  return indexByName(states, stateName);
}

}  // namespace sw
