#pragma once
#include <array>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/deferred_asset.h"
#include "platform/data/template.h"

namespace sw {

enum class TypeCharacters { Human = 0, Stickman = 1 };
enum class IntelligentCompetitor { Low = 0, Medium = 1, High = 2 };

template <>
struct EnumNames<TypeCharacters> {
  static constexpr std::array<const char*, 2> names{"Human", "Stickman"};
};
template <>
struct EnumNames<IntelligentCompetitor> {
  static constexpr std::array<const char*, 3> names{"Low", "Medium", "High"};
};

// The name of a character kind, as passed on to the characters ("Human" or "Stickman").
const char* kindText(TypeCharacters type);

// One world's configuration: each array is indexed by level index. A building is read when its
// level is played or stands in the city.
struct LevelSystem {
  std::vector<DeferredAsset<Template>> ListBuilding;
  std::vector<int> NumberOfCompetitors;
  std::vector<TypeCharacters> TypeCharacter;
  std::vector<IntelligentCompetitor> IntelligentCompetitors;

  static void reflect(Reflect<LevelSystem>& r);
};

}  // namespace sw
