/*
 * Binds the per-level lists of a world record to their field names and answers two lookups: a
 * level's optional running speed and a character kind's name.
 */
#include "flow/level_system.h"

#include "platform/core/reflect.h"

namespace sw {

void LevelSystem::reflect(Reflect<LevelSystem>& r) {
  r.field("ListBuilding", &LevelSystem::ListBuilding)
      .field("NumberOfCompetitors", &LevelSystem::NumberOfCompetitors)
      .field("TypeCharacter", &LevelSystem::TypeCharacter)
      .field("IntelligentCompetitors", &LevelSystem::IntelligentCompetitors)
      .field("CompetitorSpeed", &LevelSystem::CompetitorSpeed);
}

std::optional<float> LevelSystem::competitorSpeed(std::size_t level) const {
  // With two speeds listed, level 1 gets the second entry and level 2 gets none.
  if (level >= CompetitorSpeed.size()) return std::nullopt;
  return CompetitorSpeed[level];
}

const char* kindText(TypeCharacters type) { return EnumNames<TypeCharacters>::names[static_cast<std::size_t>(type)]; }

}  // namespace sw
