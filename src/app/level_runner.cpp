/*
 * Drives a run of several levels and writes a JSON line about each one as it ends. afterFrame() is
 * the entry point: it notices a new scene and calls beginLevel(), waits for an outcome, calls
 * report(), and then moves the game on, by press() where a panel is showing. The loss count
 * outlives a scene change, because a retry of the same level loads as a new scene.
 */
#include "app/level_runner.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "game_base/progress.h"
#include "game_base/vocabulary.h"
#include "platform/core/log.h"
#include "platform/core/type_info.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_button.h"
#include "player/carrier.h"
#include "player/character.h"

namespace sw::app {
namespace {

MainGame* findGame(Scene& scene) {
  GameObject* o = scene.findWithTag(vocab::tag::MainGame);
  return o ? o->getComponent<MainGame>() : nullptr;
}

// One slot's race: what it laid, whether it stands on its result point, and for a competitor its
// skill grade, falls, drunk states and trips.
Json raceOf(GameObject* character, int laid) {
  // An empty slot, or a character that carries no bricks, still gets an entry with its count, so
  // positions in the race array match the slot numbers.
  Json entry = {{"bricks", laid}};
  const auto* carrier = character ? character->getComponent<BrickCarrier>() : nullptr;
  if (!carrier) return entry;
  // A carrier has arrived when it has stopped, is no longer on its way to the result point, and
  // stands within 0.1 of it, height left out.
  entry["at_result"] = carrier->StopMove && !carrier->GoToPointResult &&
                       horizontalDistance(character->transform(), carrier->Point_Result) <= 0.1f;
  if (const auto* competitor = dynamic_cast<const Competitors*>(carrier)) {
    const auto grade = static_cast<std::size_t>(competitor->Intelligent);
    const auto& names = EnumNames<Intelligents>::names;
    // A grade outside the named ones is written as "other" instead of reading past the table. A
    // negative one lands there too, since the cast to an unsigned type makes it huge.
    entry["grade"] = grade < names.size() ? names[grade] : "other";
    entry["falls"] = competitor->LengthOfFall;
    entry["drunk"] = competitor->LengthOfDrunk;
    entry["trips"] = competitor->LengthOfTrip;
  }
  return entry;
}

bool shown(const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); }

Building* siteOf(const MainGame* game) {
  return game && game->DefaultBuilding ? game->DefaultBuilding->getComponent<Building>() : nullptr;
}

}  // namespace

LevelRunner::LevelRunner(Engine& engine, int levels, double maxGameSeconds, std::ostream& out)
    : engine_(engine), levelsLeft_(levels), maxGameSeconds_(maxGameSeconds), out_(out) {}

void LevelRunner::beginLevel() {
  const int world = worldIndex(), level = levelIndex();
  // Must come before world_ and level_ are overwritten below: the losses carry over only when the
  // same level starts again.
  if (world != world_ || level != level_) losses_ = 0;
  scene_ = engine_.scene();
  startGameTime_ = Time::time();
  startWall_ = SDL_GetPerformanceCounter();
  world_ = world;
  level_ = level;
  counter_ = levelCounter();
  reported_ = false;
}

void LevelRunner::report(const char* outcome) {
  MainGame* game = game_.get();
  Building* site = siteOf(game);
  Json bricks = Json::array();
  Json race = Json::array();
  // Stays -1 in the line when no ranking names a winner, for example when the time limit ended the
  // level.
  int winner = -1;
  if (game && site) {
    // Before construction ends the site's record holds no count yet: the race so far is reported.
    LevelResult result = site->result();
    if (!result.constructionEnded) result.laid = site->laidBySlot();
    for (std::size_t slot = 0; slot < game->ListCompetitors.size(); ++slot) {
      GameObject* character = game->ListCompetitors[slot].get();
      // The ranking's first place, after the tie-break; none before the ranking.
      if (character && !result.ranking.empty() && result.ranking[0] == character) winner = static_cast<int>(slot);
      const int count = result.bricksLaidBy(character);
      bricks.push_back(count);
      race.push_back(raceOf(character, count));
    }
  }
  // Real time, reported next to the game time, which can run at a different pace in a headless
  // run.
  double wall = static_cast<double>(SDL_GetPerformanceCounter() - startWall_) /
                static_cast<double>(SDL_GetPerformanceFrequency());
  Json line = {{"world", world_},
               {"level", level_},
               {"counter", counter_},
               {"outcome", outcome},
               {"winner_slot", winner},
               {"bricks", bricks},
               {"game_seconds", Time::time() - startGameTime_},
               {"wall_seconds", wall}};
  line["race"] = race;
  // endl flushes, so the lines of finished levels are already out if the run stops early.
  out_ << line.dump() << std::endl;
  reported_ = true;
}

void LevelRunner::press(const char* method) {
  Scene* scene = engine_.scene();
  CanvasSystem& canvas = scene->system<CanvasSystem>();
  for (GameObject* object : scene->objects()) {
    auto* button = object->getComponent<UiButton>();
    // Only a button that is active and enabled counts, and the first match is the one clicked.
    if (!button || !button->isActiveAndEnabled() || button->Method != method) continue;
    const ScreenRect area = button->hitArea().rect;
    const Vec2 centre = area.position + area.size * 0.5f;
    // Press and release land on the same point, the middle of the hit area, so the canvas handles
    // them as it would a player's click.
    canvas.pointerDown(PointerId::mouse(), centre);
    canvas.pointerUp(PointerId::mouse(), centre);
    return;
  }
  // A scene without the panel still moves on the way the button would have.
  log::warning(std::string("no button for ") + method + " on screen; calling it directly");
  if (MainGame* game = game_.get()) game->callMethod(method);
}

bool LevelRunner::afterFrame() {
  Scene* scene = engine_.scene();
  if (!scene) return false;
  if (scene != scene_) {
    beginLevel();
    // The reference belongs to the scene that was left; clearing it makes the next line look the
    // controller up again.
    game_ = nullptr;
  }
  // Tried again on every frame until the controller is found.
  if (!game_) game_ = findGame(*scene);
  MainGame* game = game_.get();
  if (reported_) return true;  // the button was pressed; the next scene comes at the end of a frame

  // The panels are checked before the clock, so a level won on the very frame the limit is reached
  // counts as won.
  const char* outcome = nullptr;
  if (game && shown(game->PanelWin))
    outcome = "won";
  else if (game && shown(game->PanelLose))
    outcome = "lost";
  else if (Time::time() - startGameTime_ >= maxGameSeconds_)
    outcome = "unfinished";
  if (!outcome) return true;

  report(outcome);
  // After the last level the run ends here, with no button pressed and no further scene started.
  if (--levelsLeft_ <= 0) return false;
  // Copied into a string so that the comparisons below are by text and not by pointer.
  const std::string result = outcome;
  if (result == "won") {
    // The loss is counted inside the next condition: the first and second give 1 and 2, below 3,
    // and press Try again; the third gives 3 and falls through to Skip level. A win or an
    // unfinished level does not touch the count.
    press("NextLevel");
  } else if (result == "lost" && ++losses_ < kLossesBeforeSkip) {
    press("TryAgain");
  } else if (result == "lost") {
    press("SkipLevel");
  } else if (game) {
    // An unfinished level shows no panel, so there is no button to click and the operation is
    // called directly.
    game->SkipLevel();
  } else {
    // Without a controller there is nothing to skip with, so the scene of the current world is
    // loaded afresh.
    engine_.loadScene(worldSceneName(worldIndex()));
  }
  // The next scene may take the old one's address: it is told apart by this reset.
  scene_ = nullptr;
  return true;
}

}  // namespace sw::app
