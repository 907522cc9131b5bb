/*
 * Reads the world scenes and reports, as lines of text, content that does not fit together. The
 * asset-root entry point loads each listed world scene and hands it to the scene check, which
 * finds the MainGame objects. From there the checks go down through the game's arrays to each
 * level, its character templates and its building. Problems are collected rather than thrown, so
 * one run shows as many as it can, and a check stops early only where its later steps would have
 * nothing valid to read. An empty result means that no problem was found.
 */
#include "tools/validate_levels/level_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <map>

#include "app/registration.h"
#include "building/building.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "flow/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/data/scene_file.h"
#include "platform/navigation/nav_agent.h"
#include "player/character.h"

namespace sw::levels {

namespace {

// Writes into the caller's vector through a reference, so that vector must outlive the report.
class Report {
public:
  explicit Report(std::vector<std::string>& lines) : lines_(lines) {}
  void add(const std::string& file, const std::string& path, const std::string& what) {
    // The whole line is compared for duplicates. A message that carries a level or slot number
    // therefore stays separate for each of them, while a fault described by template alone appears
    // once.
    std::string line = file + ": " + path + ": " + what;
    // A template used by several levels is reported once.
    if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
  }

private:
  std::vector<std::string>& lines_;
};

// Counts tagged descendants at any depth but not the root itself. A tagged object below another
// tagged one adds to the count as well.
int countStoneGroups(const GameObject& root) {
  int count = 0;
  for (const GameObject* child : root.children())
    count += (child->compareTag(vocab::tag::Stone) ? 1 : 0) + countStoneGroups(*child);
  return count;
}

// Gives null for an unset asset, a template without a root, or a root without Building. Children
// are not searched, so a Building lower down does not count.
const Building* siteOf(const Asset<Template>& site) {
  return site && site->root ? site->root->getComponent<Building>() : nullptr;
}

// What a competitor needs to run its race: an agent to walk, an animator whose clips make the
// events of the cracking, falling and staggering, and brick slots on its back.
void checkCompetitor(Report& report, const Competitors& competitor, const std::string& file, const std::string& name) {
  const GameObject& root = competitor.gameObject();
  const auto add = [&](const std::string& what) { report.add(file, root.path(), what + " (" + name + ")"); };
  if (!root.getComponent<NavAgent>()) add("a competitor template has no NavAgent");
  // The chain reports just the first gap, since a missing animator has no controller and a missing
  // controller has no states to look through.
  if (const Animator* animator = root.getComponent<Animator>(); !animator) {
    add("a competitor template has no Animator");
  } else if (!animator->Controller) {
    add("Animator.Controller is not set");
  } else {
    // Each event needs to appear in at least one clip of one state; which state it is does not
    // matter. States without a clip are skipped.
    for (const char* event : {"CrackingStone", "ResetAfterCraft", "GettingUP", "AfterDrunk"}) {
      bool made = false;
      for (const StateDefinition& state : animator->Controller->states)
        if (state.clip)
          for (const ClipEvent& e : state.clip->events) made = made || e.operation == event;
      if (!made)
        add("the clips of Animator.Controller " + animator->Controller.path() + " make no " + event + " event");
    }
  }
  if (competitor.ListBrick.empty()) add("Competitors.ListBrick is empty");
  for (std::size_t i = 0; i < competitor.ListBrick.size(); ++i)
    if (!competitor.ListBrick[i]) add("Competitors.ListBrick[" + std::to_string(i) + "] is not set");
}

// Checks one character template against the slot it fills.
void checkCharacter(Report& report, const Asset<Template>& source, std::size_t slot, const std::string& listName,
                    const std::string& file, const std::string& gamePath) {
  // Reads like "Human[2]", so a message points to the entry in the scene's list.
  const std::string name = listName + "[" + std::to_string(slot) + "]";
  if (!source || !source->root) {
    // This is reported against the scene, as there is no template to name. The checks below use
    // the template's own path instead, which lets repeats from several levels fall together.
    report.add(file, gamePath, name + " has no template");
    return;
  }
  const GameObject& root = *source->root;
  // Slot 0 is the player and every later slot a competitor. The two need different components and
  // layers.
  const bool player = slot == 0;
  if (player && !root.getComponent<Character>())
    report.add(source.path(), root.path(), "the player template carries no Character");
  if (!player && !root.getComponent<Competitors>())
    report.add(source.path(), root.path(), "a competitor template carries no Competitors (" + name + ")");
  // A competitor slot without Competitors was reported above, so its further checks are skipped,
  // but the layer is still checked.
  if (const auto* competitor = player ? nullptr : root.getComponent<Competitors>())
    checkCompetitor(report, *competitor, source.path(), name);
  const int layer = player ? vocab::layer::Player : vocab::layer::Competitor;
  if (root.layer() != layer)
    report.add(source.path(), root.path(),
               std::string(player ? "the player" : "a competitor") + " template is on layer " +
                   std::to_string(root.layer()) + ", not " + std::to_string(layer) + " (" + name + ")");
}

// The caller must keep `l` below the lengths of NumberOfCompetitors, TypeCharacter and
// ListBuilding, which are indexed here without a test. checkGame does so by capping its loop at
// the shortest array.
void checkLevel(Report& report, const MainGame& game, const sw::LevelSystem& world, std::size_t l,
                const std::string& file, const std::string& gamePath) {
  const std::string level = "level " + std::to_string(l) + ": ";
  const int n = world.NumberOfCompetitors[l];
  // The early return also protects the arithmetic below: a negative number would turn into a huge
  // size, and count - 1 would wrap around at zero.
  if (n < 1) {
    report.add(file, gamePath, level + "NumberOfCompetitors is " + std::to_string(n) + ", the player needs at least 1");
    return;
  }
  // The count includes the player. With 4, the level needs 4 templates, 4 start points and 4
  // results, but 3 tower points.
  const auto count = static_cast<std::size_t>(n);
  const bool stickman = world.TypeCharacter[l] == TypeCharacters::Stickman;
  const std::vector<Asset<Template>>& templates = stickman ? game.Stickman : game.Human;
  const std::string listName = stickman ? "Stickman" : "Human";
  // Sets a lower bound only. These lists are shared by the game's levels, so entries beyond this
  // level's count are fine.
  const auto atLeast = [&](std::size_t length, const std::string& what) {
    if (length < count)
      report.add(file, gamePath,
                 level + std::to_string(n) + " characters but " + what + " has " + std::to_string(length));
  };
  atLeast(templates.size(), listName);
  atLeast(game.Point_Characters.size(), "Point_Characters");
  atLeast(game.Materials.size(), "Materials");
  atLeast(game.Colors.size(), "Colors");
  atLeast(game.ListResult.size(), "ListResult");
  // A list that is too short has been reported already, so the loop stops at its end instead of
  // reading past it.
  for (std::size_t s = 0; s < std::min(count, templates.size()); ++s)
    checkCharacter(report, templates[s], s, listName, file, gamePath);

  if (l < game.Levels.size() && game.Levels[l]) {
    const GameObject& root = *game.Levels[l];
    const int groups = countStoneGroups(root);
    if (groups < n)
      report.add(file, root.path(),
                 level + std::to_string(n) + " characters but " + std::to_string(groups) + " stone groups");
  } else {
    report.add(file, gamePath, level + "Levels[" + std::to_string(l) + "] is not set");
  }

  const Asset<Template>& site = world.ListBuilding[l];
  if (const Building* building = siteOf(site)) {
    const GameObject& root = building->gameObject();
    if (!root.compareTag(vocab::tag::Building))
      report.add(site.path(), root.path(),
                 "the building template root is tagged \"" + root.tag() + "\", not \"Building\"");
    // The player has no tower point, hence one fewer than the characters.
    if (building->Point_Tower.size() < count - 1)
      report.add(site.path(), root.path(),
                 level + std::to_string(n - 1) + " competitors but Point_Tower has " +
                     std::to_string(building->Point_Tower.size()));
    // Looks only at the entries this level uses. With 4 characters that is 0..2, so an unset
    // fourth entry is not reported.
    for (std::size_t t = 0; t + 1 < count && t < building->Point_Tower.size(); ++t)
      if (!building->Point_Tower[t])
        report.add(site.path(), root.path(), level + "Point_Tower[" + std::to_string(t) + "] is not set");
    if (building->Point_Result.size() < count)
      report.add(site.path(), root.path(),
                 level + std::to_string(n) + " characters but Point_Result has " +
                     std::to_string(building->Point_Result.size()));
  } else {
    report.add(file, gamePath,
               level + "ListBuilding[" + std::to_string(l) + "] is not a template whose root carries Building");
  }
  // From the second level on, the characters also need room at the building before. If level 2 has
  // 5 characters, ListBuilding[1] needs 5 results even when level 1 had only 3 characters. An
  // entry without a Building is passed over here, as it belongs to the check of its own level.
  if (l > 0)
    if (const Building* previous = siteOf(world.ListBuilding[l - 1]); previous && previous->Point_Result.size() < count)
      report.add(file, gamePath,
                 level + std::to_string(n) + " characters start on the previous building's Point_Result, which has " +
                     std::to_string(previous->Point_Result.size()) + " (" + world.ListBuilding[l - 1].path() + ")");
}

void checkGame(Report& report, const MainGame& game, const std::string& file, int worldIndex) {
  const std::string gamePath = game.gameObject().path();
  std::map<std::string, std::size_t> codes;
  for (std::size_t i = 0; i < game.Colors.size(); ++i) {
    const std::string code = colorCode(game.Colors[i]);
    // emplace keeps the first index for a code, so three equal colours at 0, 1 and 2 are reported
    // as 0 with 1 and 0 with 2.
    auto [at, fresh] = codes.emplace(code, i);
    if (!fresh)
      report.add(file, gamePath,
                 "Colors[" + std::to_string(at->second) + "] and Colors[" + std::to_string(i) + "] are both " + code);
  }
  // Without a record for this world there is nothing to compare the levels with, so only the
  // colours have been checked by then.
  if (worldIndex < 0 || static_cast<std::size_t>(worldIndex) >= game.LevelSystem.size()) {
    report.add(file, gamePath,
               "LevelSystem has " + std::to_string(game.LevelSystem.size()) + " entries, world index " +
                   std::to_string(worldIndex) + " needs at least " + std::to_string(worldIndex + 1));
    return;
  }
  const sw::LevelSystem& world = game.LevelSystem[static_cast<std::size_t>(worldIndex)];
  // The Levels list sets the measure: each array of the record needs at least this many entries,
  // and longer ones are accepted.
  const std::size_t levels = game.Levels.size();
  const std::string record = "LevelSystem[" + std::to_string(worldIndex) + "].";
  const std::pair<std::size_t, const char*> arrays[] = {
      {world.ListBuilding.size(), "ListBuilding"},
      {world.NumberOfCompetitors.size(), "NumberOfCompetitors"},
      {world.TypeCharacter.size(), "TypeCharacter"},
      {world.IntelligentCompetitors.size(), "IntelligentCompetitors"}};
  // Shrinks to the shortest array. With 10 levels and 8 entries in TypeCharacter, the gap is
  // reported and levels 0..7 are still checked.
  std::size_t checkable = levels;
  for (const auto& [length, name] : arrays) {
    if (length < levels)
      report.add(
          file, gamePath,
          record + name + " has " + std::to_string(length) + " entries for " + std::to_string(levels) + " levels");
    checkable = std::min(checkable, length);
  }
  if (levels == 0) report.add(file, gamePath, "Levels is empty");
  for (std::size_t l = 0; l < checkable; ++l) checkLevel(report, game, world, l, file, gamePath);
}

// "World2" is world index 1; -1 when the name carries no number.
int worldIndexOf(const std::string& sceneName) {
  // The name must start with "World", which the caller has tested; a name shorter than that prefix
  // would make substr throw.
  const std::string digits = sceneName.substr(std::string("World").size());
  // all_of holds for an empty range, so a bare "World" needs its own test.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  // "World0" also comes out as -1, and the caller treats it as having no number.
  return std::stoi(digits) - 1;
}

}  // namespace

std::vector<std::string> checkWorld(const Scene& world, const std::string& fileName, int worldIndex) {
  std::vector<std::string> lines;
  Report report(lines);
  int games = 0;
  for (GameObject* object : world.objects())
    if (const MainGame* game = object->getComponent<MainGame>()) {
      // Every MainGame found is checked, even when there are too many; the wrong number is
      // reported once after the loop.
      ++games;
      if (!object->compareTag(vocab::tag::MainGame))
        report.add(fileName, object->path(),
                   "the MainGame object is tagged \"" + object->tag() + "\", not \"MainGame\"");
      checkGame(report, *game, fileName, worldIndex);
    }
  if (games != 1) report.add(fileName, "/", "the scene has " + std::to_string(games) + " MainGame objects, not 1");
  return lines;
}

std::vector<std::string> checkShippedWorlds(const std::string& assetRoot) {
  // Types, the audio device and the loaders are set up before any scene is loaded, because loading
  // draws on them.
  app::registerComponentTypes();
  Engine engine;
  AudioSettings silent;
  silent.headless = true;
  AudioDevice audio(silent);  // sound clips load only for an open device
  engine.provide(&audio);
  AssetRegistry assets(assetRoot);
  app::addAssetLoaders(assets);

  std::vector<std::string> lines;
  const std::string buildFile = "scenes/build.json";
  std::vector<std::string> names;
  try {
    const nlohmann::json build = nlohmann::json::parse(assets.readText(buildFile));
    for (const auto& name : build.at("scenes")) names.push_back(name.get<std::string>());
  } catch (const std::exception& e) {
    // Without the scene list there is nothing to go through, so this one line is the whole result.
    return {e.what()};  // names the file already
  }
  // A missing world is only noted, and the worlds that are listed are still checked.
  for (const char* required : {"World1", "World2"})
    if (std::find(names.begin(), names.end(), required) == names.end())
      lines.push_back(buildFile + ": /scenes: the world scene " + required + " is not listed");

  for (const std::string& name : names) {
    // rfind with position 0 tests the prefix alone, so scenes that are not worlds are passed over.
    if (name.rfind("World", 0) != 0) continue;
    const std::string file = "scenes/" + name + ".json";
    const int worldIndex = worldIndexOf(name);
    if (worldIndex < 0) {
      lines.push_back(buildFile + ": /scenes: " + name + " names no world number");
      continue;
    }
    Scene scene(name);
    // Set before the load, so that it already holds while the objects are being created.
    scene.setInert(true);  // only read: nothing may assemble or run
    try {
      loadSceneFile(scene, assets, file);
    } catch (const std::exception& e) {
      // A world that fails to load gives one line, and the loop goes on with the next.
      lines.push_back(e.what());
      continue;
    }
    // Each call has its own report, so a template used by both worlds can show up once for each.
    for (std::string& line : checkWorld(scene, file, worldIndex)) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace sw::levels
