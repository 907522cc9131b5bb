#pragma once
#include <array>
#include <cstddef>
#include <optional>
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
  // The competitors' running speed per level, m/s. It may be left out or be shorter than the
  // world's levels: a level without an entry keeps its templates' own agent speed.
  std::vector<float> CompetitorSpeed;

  // The speeds the level check lets through: a stopped competitor never delivers, and one much
  // faster than the player would seem to skip across the ground.
  static constexpr float kMaxCompetitorSpeed = 12.0f;

  // The level's competitor speed, or none where the level keeps its templates' own.
  std::optional<float> competitorSpeed(std::size_t level) const;

  static void reflect(Reflect<LevelSystem>& r);
};

}  // namespace sw
