#include "app/level_runner.h"

#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "flow/progress.h"
#include "flow/vocabulary.h"
#include "platform/core/type_info.h"
#include "player/carrier.h"
#include "player/character.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

namespace sw::app {
namespace {

MainGame* findGame(Scene& scene) {
  GameObject* o = scene.findWithTag(vocab::tag::MainGame);
  return o ? o->getComponent<MainGame>() : nullptr;
}

std::string codeColorOf(GameObject& character) {
  const auto* c = character.getComponent<BrickCarrier>();
  return c ? c->CodeColor : std::string();
}

// One slot's race: what it laid, whether it stands on its result point, and for a competitor its
// skill grade, falls, drunk states and trips.
Json raceOf(GameObject* character, int laid) {
  Json entry = {{"bricks", laid}};
  const auto* carrier = character ? character->getComponent<BrickCarrier>() : nullptr;
  if (!carrier) return entry;
  entry["at_result"] = carrier->StopMove && !carrier->GoToPointResult &&
                       horizontalDistance(character->transform(), carrier->Point_Result) <= 0.1f;
  if (const auto* competitor = dynamic_cast<const Competitors*>(carrier)) {
    const auto grade = static_cast<std::size_t>(competitor->Intelligent);
    const auto& names = EnumNames<Intelligents>::names;
    entry["grade"] = grade < names.size() ? names[grade] : "other";
    entry["falls"] = competitor->LengthOfFall;
    entry["drunk"] = competitor->LengthOfDrunk;
    entry["trips"] = competitor->LengthOfTrip;
  }
  return entry;
}

}  // namespace

LevelRunner::LevelRunner(Engine& engine, int levels, double maxGameSeconds, std::ostream& out)
    : engine_(engine), levelsLeft_(levels), maxGameSeconds_(maxGameSeconds), out_(out) {}

void LevelRunner::beginLevel() {
  scene_ = engine_.scene();
  startGameTime_ = Time::time();
  startWall_ = SDL_GetPerformanceCounter();
  world_ = worldIndex();
  level_ = levelIndex();
  counter_ = preferences().getInt(vocab::pref::LevelProgress);
}

void LevelRunner::report(const char* outcome) {
  MainGame* game = game_.get();
  Building* site = game && game->DefaultBuilding ? game->DefaultBuilding->getComponent<Building>() : nullptr;
  Json bricks = Json::array();
  Json race = Json::array();
  int winner = -1, most = -1;
  if (game) {
    for (std::size_t slot = 0; slot < game->ListCompetitors.size(); ++slot) {
      int laid = 0;
      GameObject* character = game->ListCompetitors[slot].get();
      if (character && site) {
        std::string code = codeColorOf(*character);
        for (const auto& brick : site->ListBrickCodeColors) laid += brick == code ? 1 : 0;
      }
      bricks.push_back(laid);
      race.push_back(raceOf(character, laid));
      if (laid > most) {
        most = laid;
        winner = static_cast<int>(slot);
      }
    }
  }
  double wall = static_cast<double>(SDL_GetPerformanceCounter() - startWall_) / static_cast<double>(SDL_GetPerformanceFrequency());
  Json line = {{"world", world_},         {"level", level_},
               {"counter", counter_},     {"outcome", outcome},
               {"winner_slot", winner},   {"bricks", bricks},
               {"game_seconds", Time::time() - startGameTime_}, {"wall_seconds", wall}};
  line["race"] = race;
  out_ << line.dump() << std::endl;
}

bool LevelRunner::afterFrame() {
  Scene* scene = engine_.scene();
  if (!scene) return false;
  if (scene != scene_) {
    beginLevel();
    game_ = nullptr;
  }
  if (!game_) game_ = findGame(*scene);
  MainGame* game = game_.get();
  GameObject* player = game ? game->DefaultCharacter.get() : nullptr;
  Character* character = player ? player->getComponent<Character>() : nullptr;
  Building* site = game && game->DefaultBuilding ? game->DefaultBuilding->getComponent<Building>() : nullptr;

  // The player standing on its result point after the last brick ends the level.
  bool atResult = character && site && site->Building_Finished && character->StopMove && !character->GoToPointResult;
  bool outOfTime = Time::time() - startGameTime_ >= maxGameSeconds_;
  if (!atResult && !outOfTime) return true;
  report("unfinished");
  if (--levelsLeft_ <= 0) return false;
  if (game) advanceProgress(static_cast<int>(game->Levels.size()));
  engine_.loadScene("World" + std::to_string(worldIndex() + 1));
  scene_ = nullptr;
  return true;
}

}  // namespace sw::app
