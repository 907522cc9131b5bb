/*
 * Looks through world scenes for faults that would spoil a level and returns each as a line of
 * text. checkWorldScene gathers the scene's objects into Found, then follows each MainGame through
 * its LevelSystem records to the levels, characters and building sites, while Report collects the
 * lines and drops repeats. checkBuildScenes does this for a list of scene files, asking a cache
 * for earlier answers where there is one, and refuseUnplayableWorld turns the lines into a
 * DataError. A check goes on after a problem wherever the rest can still be judged, so one run
 * lists many.
 */
#include "flow/level_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unordered_set>

#include "building/building.h"
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "flow/main_game.h"
#include "game_base/engine_service.h"
#include "game_base/vocabulary.h"
#include "platform/animation/animator.h"
#include "platform/core/reflect.h"
#include "platform/data/asset_fact_cache.h"
#include "platform/data/scene_file.h"
#include "platform/data/scene_list.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_area.h"
#include "platform/physics/box_collider.h"
#include "player/character.h"
#include "player/player_controller.h"

namespace sw {

namespace {

std::string at(std::size_t i) { return "[" + std::to_string(i) + "]"; }

class Report {
public:
  // The lines go straight into the caller's vector, which is held by reference and has to outlive
  // the Report.
  Report(std::string file, std::vector<std::string>& lines) : file_(std::move(file)), lines_(lines) {}
  void add(const std::string& path, const std::string& what) {
    std::string line = file_ + ": " + path + ": " + what;
    // A template used by several levels is reported once.
    if (seen_.insert(line).second) lines_.push_back(std::move(line));
  }

private:
  std::string file_;
  std::vector<std::string>& lines_;
  std::unordered_set<std::string> seen_;
};

// A problem inside a template, reached from a field of the scene object at `path`.
struct TemplateReport {
  Report& report;
  std::string path;   // the scene object holding the field
  std::string field;  // e.g. "Human[1]"
  std::string file;   // the template's asset path
  std::string root;   // its root object's path
  // Together with what Report puts in front, a line names the scene file, the scene object, the
  // field, the template file, the template's root and then the problem.
  void add(const std::string& what) const { report.add(path, field + ": " + file + ": " + root + ": " + what); }
};

// What the check needs of a level's building template. Kept by the text of the template (an
// engine's AssetFactCache), so that a start builds only the buildings it shows, not all of them.
struct SiteFacts {
  std::string unreadable;    // why the template cannot be read; nothing else holds then
  std::string root;          // the root object's path
  std::string tag;           // and its tag
  bool building = false;     // the root carries a Building
  std::vector<bool> towers;  // Building.Point_Tower, each entry set or not
  std::size_t results = 0;   // Building.Point_Result's entries
  std::size_t bricks = 0;    // Building.ListBricks' entries

  // A root without a Building leaves the flag false and the lists empty; checkSite reports that
  // and does not look at the rest.
  static SiteFacts of(const Template& site) {
    SiteFacts facts;
    facts.root = site.root->path();
    facts.tag = site.root->tag();
    if (const auto* b = site.root->getComponent<Building>()) {
      facts.building = true;
      // Only whether each point is set is noted, because a reference into the template could not
      // be kept as text.
      for (const Ref<GameObject>& point : b->Point_Tower) facts.towers.push_back(static_cast<bool>(point));
      facts.results = b->Point_Result.size();
      facts.bricks = b->ListBricks.size();
    }
    return facts;
  }
  // The field unreadable is left out: a template that cannot be read throws before it gets here.
  // The keys have to match those in load().
  Json save() const {
    return {{"root", root},     {"tag", tag},         {"building", building},
            {"towers", towers}, {"results", results}, {"bricks", bricks}};
  }
  // Kept facts are written by this same code; anything else in the file is damage.
  static SiteFacts load(const Json& j) {
    // at() throws on a missing key and get() on a wrong type; find() catches both and reads the
    // template instead.
    SiteFacts facts;
    facts.root = j.at("root").get<std::string>();
    facts.tag = j.at("tag").get<std::string>();
    facts.building = j.at("building").get<bool>();
    facts.towers = j.at("towers").get<std::vector<bool>>();
    facts.results = j.at("results").get<std::size_t>();
    facts.bricks = j.at("bricks").get<std::size_t>();
    return facts;
  }
};

// Each building template once per check, though several levels and records name it.
class Sites {
public:
  // Inserting into a std::map leaves its other entries in place, so a returned reference stays
  // valid while more sites are added; checkSite holds two at once.
  const SiteFacts& of(const DeferredAsset<Template>& site) {
    auto [at, fresh] = known_.try_emplace(site.path());
    if (fresh) at->second = find(site);
    return at->second;
  }

private:
  // A DataError becomes a SiteFacts with only unreadable filled in, so one bad template costs one
  // line and the check goes on.
  static SiteFacts find(const DeferredAsset<Template>& site) {
    const auto read = [&] {
      const Asset<Template>& loaded = site.get();
      if (!loaded || !loaded->root) throw DataError(site.path() + ": holds no object");
      return SiteFacts::of(*loaded);
    };
    try {
      const AssetFactCache* cache = engineService<AssetFactCache>();
      // Any one of these three conditions sends the question straight to the template.
      if (site.read() || !cache || !site.resolver()) return read();
      // The template is read inside the callback, so that an answer from the cache does not need
      // it.
      const Json kept = cache->facts(*site.resolver(), site.path(), "building site 2", [&] { return read().save(); });
      try {
        return SiteFacts::load(kept);
      } catch (const Json::exception&) {
        return read();
      }
    } catch (const DataError& e) {
      SiteFacts facts;
      facts.unreadable = e.what();
      return facts;
    }
  }
  std::map<std::string, SiteFacts> known_;
};

// Whether the object is active up to (not including) `root`: what the game finds once it shows
// that root alone.
bool activeBelow(const GameObject& object, const GameObject& root) {
  // An object outside root also passes if its whole parent chain is active, so callers ask
  // within() as well.
  for (const GameObject* o = &object; o && o != &root; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

bool activeInScene(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

bool within(const GameObject& object, const GameObject& root) {
  // The root counts as being within itself; countBelow leaves it out separately.
  for (const GameObject* o = &object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

// What the check looks for in a world scene, gathered in one pass over its objects: a world holds
// thousands of them, and the check asks about every level.
struct Found {
  std::vector<const MainGame*> games;
  // Counted apart from the components, since the tag and the MainGame may sit on different
  // objects.
  int gameTags = 0;
  std::vector<const GameObject*> cameras, markers, stones;
  std::vector<const NavArea*> grounds;  // walkable navigation areas

  explicit Found(const Scene& world) {
    // Both types are looked up once and then compared by address for every component. That matches
    // the exact type only, which is what permits the static_cast; a derived class would not be
    // found.
    const TypeInfo* game = TypeRegistry::instance().find(typeid(MainGame));
    const TypeInfo* area = TypeRegistry::instance().find(typeid(NavArea));
    for (const GameObject* object : world.objects()) {
      for (const auto& component : object->components()) {
        if (&component->type() == game) games.push_back(static_cast<const MainGame*>(component.get()));
        if (&component->type() == area && static_cast<const NavArea*>(component.get())->Kind == NavAreaKind::Walkable)
          grounds.push_back(static_cast<const NavArea*>(component.get()));
      }
      // Objects are gathered whether active or not. Level roots start hidden, so each check
      // applies activeBelow or activeInScene as it needs.
      const std::string& tag = object->tag();
      if (tag == vocab::tag::MainGame) ++gameTags;
      if (tag == vocab::tag::MainCamera) cameras.push_back(object);
      if (tag == vocab::tag::PointBuilding) markers.push_back(object);
      if (tag == vocab::tag::Stone) stones.push_back(object);
    }
  }
};

// The root's own active flag is ignored because level roots start hidden, but an object switched
// off below the root, itself or through a parent, is not counted.
int countBelow(const std::vector<const GameObject*>& tagged, const GameObject& root) {
  int count = 0;
  for (const GameObject* object : tagged)
    if (object != &root && within(*object, root) && activeBelow(*object, root)) ++count;
  return count;
}

std::string describe(const Vec3& v) {
  // %g gives at most 13 characters for a number, so three of them with brackets and separators
  // take 45 and fit.
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
  return text;
}

std::string describe(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A level's own competitor speed, where it sets one; a level past the list keeps its templates'.
void checkCompetitorSpeeds(Report& report, const std::string& gamePath, const sw::LevelSystem& world,
                           const std::string& record) {
  // The range is written as a negated condition so that NaN is reported too: every comparison with
  // it is false. A speed of 0 fails as well, while the maximum itself passes.
  for (std::size_t l = 0; l < world.CompetitorSpeed.size(); ++l)
    if (const float speed = world.CompetitorSpeed[l]; !(speed > 0 && speed <= sw::LevelSystem::kMaxCompetitorSpeed))
      report.add(gamePath, record + "CompetitorSpeed" + at(l) + " is " + describe(speed) +
                               ", but a competitor runs at more than 0 and at most " +
                               describe(sw::LevelSystem::kMaxCompetitorSpeed) + " m/s");
}

// A component equal to the limit fails, and so does NaN.
bool allAbove(const Vec3& v, float least) { return v.x > least && v.y > least && v.z > least; }

// The ground a level is walked on: flattened to nothing, it holds no one and bakes no path.
void checkGrounds(Report& report, const Found& found, const GameObject& root, std::size_t l) {
  // Anything up to this size counts as flat, so a scale of 0.00005 is reported just as 0 is.
  constexpr float kFlat = 1e-4f;
  for (const NavArea* area : found.grounds) {
    const GameObject& ground = area->gameObject();
    // Keeps to the grounds that appear when this level's root alone is shown.
    if (!within(ground, root) || !activeBelow(ground, root)) continue;
    const std::string where = "Levels" + at(l) + " ground: ";
    // The sign is dropped because a mirrored ground still has an extent: a scale of -2 passes and
    // 0 does not.
    if (!allAbove(glm::abs(ground.transform().lossyScale()), kFlat))
      report.add(ground.path(), where + "its scale is " + describe(ground.transform().lossyScale()) +
                                    "; a ground scaled to nothing cannot be walked on");
    // Height plays no part here; the area lies in x and z.
    if (!(area->Size.x > kFlat && area->Size.z > kFlat))
      report.add(ground.path(), where + "NavArea.Size is " + describe(area->Size) + ", which has no area");
    // The collider's size is compared with its sign, so a negative side is reported along with a
    // flat one. A ground without a BoxCollider is accepted.
    if (const auto* box = ground.getComponent<BoxCollider>(); box && !allAbove(box->Size, kFlat))
      report.add(ground.path(), where + "BoxCollider.Size is " + describe(box->Size) + ", which holds no one up");
  }
}

// What a competitor needs to run its race: an agent to walk, an animator whose clips make the
// events of the cracking, falling and staggering, and brick slots on its back.
void checkCompetitor(const TemplateReport& report, const Competitors& competitor) {
  const GameObject& root = competitor.gameObject();
  if (!root.getComponent<NavAgent>()) report.add("a competitor's template has no NavAgent");
  // Each step needs the one before it, so only the first missing link of animator, controller and
  // events is reported.
  if (const Animator* animator = root.getComponent<Animator>(); !animator) {
    report.add("a competitor's template has no Animator");
  } else if (!animator->Controller) {
    report.add("Animator.Controller is not set");
  } else {
    // These are the operations Competitors::reflect registers. Without ResetAfterCraft, for one, a
    // swing would not clear IsCraft, and WatchProgress would take the standing competitor for
    // busy.
    for (const char* event : {"CrackingStone", "ResetAfterCraft", "GettingUP", "AfterDrunk"}) {
      bool made = false;
      // One clip that makes the event is enough, whichever state plays it; whether that state can
      // be reached is not asked.
      for (const StateDefinition& state : animator->Controller->states)
        if (state.clip)
          for (const ClipEvent& e : state.clip->events) made = made || e.operation == event;
      if (!made)
        report.add("the clips of Animator.Controller " + animator->Controller.path() + " make no " + event + " event");
    }
  }
  if (competitor.ListBrick.empty()) report.add("Competitors.ListBrick is empty");
  for (std::size_t i = 0; i < competitor.ListBrick.size(); ++i)
    if (!competitor.ListBrick[i]) report.add("Competitors.ListBrick" + at(i) + " is not set");
}

// One character template against the slot it fills: slot 0 is the player.
void checkCharacter(Report& report, const std::string& gamePath, const Asset<Template>& source,
                    const std::string& field, std::size_t slot) {
  // An empty slot ends the check here, since everything below reads the template's root.
  if (!source || !source->root) {
    report.add(gamePath, field + " is not set");
    return;
  }
  const TemplateReport in{report, gamePath, field, source.path(), source->root->path()};
  const GameObject& root = *source->root;
  const bool player = slot == 0;
  if (player) {
    if (!root.getComponent<Character>()) in.add("the player's template carries no Character");
    if (!root.getComponent<PlayerController>()) in.add("the player's template carries no PlayerController");
  } else if (const auto* competitor = root.getComponent<Competitors>()) {
    checkCompetitor(in, *competitor);
  } else {
    in.add("a competitor's template carries no Competitors");
  }
  // For a competitor this is the layer Competitors::kindLayer returns.
  const int layer = player ? vocab::layer::Player : vocab::layer::Competitor;
  if (root.layer() != layer)
    in.add(std::string(player ? "the player's" : "a competitor's") + " template is on layer " +
           std::to_string(root.layer()) + ", not " + std::to_string(layer));
}

// The building site of a level: its tower points for the competitors, its result points for
// everyone at the end and, on the next level, at the start.
void checkSite(Report& report, Sites& sites, const std::string& gamePath, const std::string& record,
               const sw::LevelSystem& world, std::size_t l, const std::string& count, std::size_t n) {
  const std::string field = record + "ListBuilding" + at(l);
  const DeferredAsset<Template>& site = world.ListBuilding[l];
  // Tells an empty field from a template that fails to load, which comes back from Sites as
  // unreadable.
  if (!site.named()) {
    report.add(gamePath, field + " is not set");
    return;
  }
  const SiteFacts& facts = sites.of(site);
  if (!facts.unreadable.empty()) {
    report.add(gamePath, field + ": " + facts.unreadable);
    return;
  }
  const TemplateReport in{report, gamePath, field, site.path(), facts.root};
  if (!facts.building) {
    in.add("the root carries no Building");
    return;
  }
  // A wrong tag does not hide the rest; the point lists are checked all the same.
  if (facts.tag != vocab::tag::Building) in.add("the root is tagged \"" + facts.tag + "\", not \"Building\"");
  // The player needs no tower point, so 4 characters call for 3 tower points but 4 result points.
  // The caller makes sure n is at least 1, otherwise n - 1 would wrap around.
  if (facts.towers.size() < n - 1)
    in.add("Building.Point_Tower has " + std::to_string(facts.towers.size()) + " entries, but " + count + ", " +
           std::to_string(n - 1) + " competitors");
  // Bounded by both lengths, so entries missing at the end are covered by the line above and not
  // reported one by one.
  for (std::size_t t = 0; t + 1 < n && t < facts.towers.size(); ++t)
    if (!facts.towers[t]) in.add("Building.Point_Tower" + at(t) + " is not set");
  if (facts.results < n)
    in.add("Building.Point_Result has " + std::to_string(facts.results) + " entries, but " + count);
  if (facts.bricks == 0) in.add("Building.ListBricks is empty: the race would be over before a brick is laid");
  // The first level has no building before it, and an unset one is a matter for the check of its
  // own level.
  if (l == 0 || !world.ListBuilding[l - 1].named()) return;
  // The characters of a later level start on the result points of the building before.
  const DeferredAsset<Template>& before = world.ListBuilding[l - 1];
  const SiteFacts& previous = sites.of(before);
  // A building can suit its own level and still fail here: with 3 result points it serves 3
  // characters, but not the 4 that start the next level on them. One that is unreadable or has no
  // Building is not reported a second time.
  if (previous.unreadable.empty() && previous.building && previous.results < n)
    TemplateReport{report, gamePath, record + "ListBuilding" + at(l - 1), before.path(), previous.root}.add(
        "Building.Point_Result has " + std::to_string(previous.results) +
        " entries, but the next level starts its characters there and " + count);
}

void checkLevel(Report& report, Sites& sites, const Found& found, const MainGame& game, const sw::LevelSystem& world,
                const std::string& record, std::size_t l) {
  const std::string gamePath = game.gameObject().path();
  const int number = world.NumberOfCompetitors[l];
  // Opens several messages below, so that each shows the number its demand comes from.
  const std::string count = record + "NumberOfCompetitors" + at(l) + " is " + std::to_string(number);

  if (l < game.Levels.size() && game.Levels[l]) {
    const GameObject& root = *game.Levels[l];
    if (root.activeSelf())
      report.add(root.path(), "Levels" + at(l) + " is active; level roots start hidden and the game shows one");
    // More than one is as wrong as none, because the site is placed at a single marker.
    const int markers = countBelow(found.markers, root);
    if (markers != 1)
      report.add(root.path(), "Levels" + at(l) + " holds " + std::to_string(markers) +
                                  " active markers tagged \"Point Building\", not 1");
    checkGrounds(report, found, root, l);
    // Each character, the player included, needs a stone group of its own: 4 characters with 3
    // active groups are reported.
    if (const int groups = countBelow(found.stones, root); number >= 1 && groups < number)
      report.add(root.path(), count + ", but Levels" + at(l) + " holds " + std::to_string(groups) +
                                  " active stone groups (tagged \"Stone\")");
  } else {
    report.add(gamePath, "Levels" + at(l) + " is not set");
  }

  // The slot checks below need a positive count; a negative one would turn into a huge size_t.
  if (number < 1) {
    report.add(gamePath, count + ", but the player needs at least 1");
    return;
  }
  // The number includes the player in slot 0, so 4 stands for the player and 3 competitors.
  const auto n = static_cast<std::size_t>(number);
  const bool stickman = world.TypeCharacter[l] == TypeCharacters::Stickman;
  const std::vector<Asset<Template>>& templates = stickman ? game.Stickman : game.Human;
  const std::string listName = stickman ? "Stickman" : "Human";
  // Longer lists are fine, since the first n entries are the ones this level needs.
  const auto atLeast = [&](std::size_t length, const std::string& field) {
    if (length < n) report.add(gamePath, count + ", but " + field + " has " + std::to_string(length) + " entries");
  };
  atLeast(templates.size(), listName);
  atLeast(game.Point_Characters.size(), "Point_Characters");
  atLeast(game.Materials.size(), "Materials");
  atLeast(game.Colors.size(), "Colors");
  atLeast(game.ListResult.size(), "ListResult");
  // Stops at the shorter of the two lengths: atLeast has reported a short list once, and nothing
  // is read past its end.
  for (std::size_t s = 0; s < std::min(n, templates.size()); ++s)
    checkCharacter(report, gamePath, templates[s], listName + at(s), s);
  for (std::size_t s = 0; s < std::min(n, game.Point_Characters.size()); ++s)
    if (!game.Point_Characters[s]) report.add(gamePath, "Point_Characters" + at(s) + " is not set");
  for (std::size_t s = 0; s < std::min(n, game.Materials.size()); ++s)
    if (!game.Materials[s]) report.add(gamePath, "Materials" + at(s) + " is not set");
  checkSite(report, sites, gamePath, record, world, l, count, n);
}

// The building site is placed at the one active marker: one outside the level roots would be
// found before the level's own.
void checkStrayMarkers(Report& report, const Found& found, const MainGame& game) {
  for (const GameObject* object : found.markers) {
    // A hidden stray marker is ignored.
    if (!activeInScene(*object)) continue;
    const bool inLevel = std::any_of(game.Levels.begin(), game.Levels.end(),
                                     [&](const Ref<GameObject>& root) { return root && within(*object, *root); });
    if (!inLevel)
      report.add(object->path(),
                 "a marker tagged \"Point Building\" outside the level roots is taken for every level's");
  }
}

void checkGame(Report& report, Sites& sites, const Found& found, const MainGame& game, int worldIndex) {
  const std::string gamePath = game.gameObject().path();
  if (!game.gameObject().compareTag(vocab::tag::MainGame))
    report.add(gamePath, "the MainGame object is tagged \"" + game.gameObject().tag() + "\", not \"MainGame\"");
  // The level is assembled when the controller is created, which an inactive object never is.
  if (!activeInScene(game.gameObject())) report.add(gamePath, "the MainGame object is inactive");
  // Each repeated colour once, with its first two places and how many more there are.
  struct Places {
    std::size_t first = 0, second = 0, count = 0;
  };
  std::map<std::string, Places> codes;
  // Keeps the codes in the order their first repeat was met, which the map, sorted by code, would
  // lose.
  std::vector<std::string> repeated;
  for (std::size_t i = 0; i < game.Colors.size(); ++i) {
    const std::string code = colorCode(game.Colors[i]);
    auto [entry, fresh] = codes.try_emplace(code, Places{i, 0, 0});
    Places& places = entry->second;
    // The first place is set on insertion and count holds the repeats after it. A colour at 0, 3
    // and 5 gets first 0, second 3 and count 2, so the line names 0 and 3 and adds 1 more.
    if (!fresh && ++places.count == 1) {
      places.second = i;
      repeated.push_back(code);
    }
  }
  for (const std::string& code : repeated) {
    const Places& places = codes[code];
    report.add(gamePath, "Colors" + at(places.first) + " and Colors" + at(places.second) + " are both " + code +
                             (places.count > 1 ? " (and " + std::to_string(places.count - 1) + " more entries)" : ""));
  }
  // Every palette material is painted with the colour of its index.
  if (game.Colors.size() < game.Materials.size())
    report.add(gamePath, "Colors has " + std::to_string(game.Colors.size()) + " entries, but Materials has " +
                             std::to_string(game.Materials.size()));
  checkStrayMarkers(report, found, game);

  // The index is -1 for a scene name without a usable number. That has to be tested before the
  // cast, which would make it a huge size_t. Index 2 needs 3 entries.
  if (worldIndex >= 0 && static_cast<std::size_t>(worldIndex) >= game.LevelSystem.size())
    report.add(gamePath, "LevelSystem has " + std::to_string(game.LevelSystem.size()) + " entries, world index " +
                             std::to_string(worldIndex) + " needs at least " + std::to_string(worldIndex + 1));
  const std::size_t levels = game.Levels.size();
  if (levels == 0) report.add(gamePath, "Levels is empty");
  // Every record is checked: progress left in another world plays that record here when the
  // other world's scene cannot be opened.
  for (std::size_t w = 0; w < game.LevelSystem.size(); ++w) {
    const sw::LevelSystem& world = game.LevelSystem[w];
    const std::string record = "LevelSystem" + at(w) + ".";
    // The arrays that must cover every level. CompetitorSpeed is not among them because it may be
    // shorter.
    const std::pair<std::size_t, const char*> arrays[] = {
        {world.ListBuilding.size(), "ListBuilding"},
        {world.NumberOfCompetitors.size(), "NumberOfCompetitors"},
        {world.TypeCharacter.size(), "TypeCharacter"},
        {world.IntelligentCompetitors.size(), "IntelligentCompetitors"}};
    std::size_t checkable = levels;
    for (const auto& [length, name] : arrays) {
      if (length < levels)
        report.add(gamePath, record + name + " has " + std::to_string(length) + " entries, but Levels has " +
                                 std::to_string(levels));
      // Ends as the shortest of Levels and the four arrays, which lets checkLevel index them
      // without tests of its own. With 5 levels and 4 character types, levels 0 to 3 are checked
      // and the gap is reported once.
      checkable = std::min(checkable, length);
    }
    for (std::size_t l = 0; l < checkable; ++l) checkLevel(report, sites, found, game, world, record, l);
    checkCompetitorSpeeds(report, gamePath, world, record);
  }
}

}  // namespace

// Scene numbers start at 1 and indices at 0, so the prefix followed by 3 gives 2. A name that does
// not fit gives -1.
int worldIndexOfScene(const std::string& sceneName) {
  const std::string prefix = vocab::WorldScenePrefix;
  if (!sceneName.starts_with(prefix)) return -1;
  const std::string digits = sceneName.substr(prefix.size());
  // At most four digits keep stoi within range, the largest result being 9998. Refusing a leading
  // zero gives each world one spelling and also rules out 0, which would come out as -1.
  if (digits.empty() || digits.size() > 4 || digits.front() == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoi(digits) - 1;
}

namespace {

// Thrown by the check of a scene read only to be checked: nothing in it is to be created.
struct Checked {};

std::vector<std::string> problemsOfWorldFile(AssetRegistry& assets, const std::string& name) {
  const std::string file = "scenes/" + name + ".json";
  // Declared outside the try block so that the lines survive the throw that ends the load.
  std::vector<std::string> problems;
  try {
    Scene scratch(name);
    loadSceneFile(scratch, assets, file, [&](const Scene& scene, const std::string& fileName) {
      problems = checkWorldScene(scene, fileName, worldIndexOfScene(scene.name()));
      // Leaves loadSceneFile as soon as the answer is known; the empty handler below makes this a
      // normal end.
      throw Checked{};
    });
  } catch (const Checked&) {
  } catch (const DataError& e) {
    // A file that cannot be read gives one line, the text of the error.
    problems = {e.what()};
  }
  return problems;
}

}  // namespace

std::vector<std::string> checkBuildScenes(AssetRegistry& assets, const std::vector<std::string>& scenes) {
  std::vector<std::string> lines;
  const AssetFactCache* cache = engineService<AssetFactCache>();
  for (const std::string& name : scenes) {
    const std::string file = "scenes/" + name + ".json";
    std::error_code missing;
    // The error_code overload returns false instead of throwing, so a path that cannot be examined
    // is listed as having no file.
    if (!std::filesystem::is_regular_file(assets.filePath(file), missing)) {
      lines.push_back(std::string(kSceneListFile) + ": names the scene " + name + ", but there is no file " + file);
      continue;
    }
    // Other scenes only have to exist.
    if (!name.starts_with(vocab::WorldScenePrefix)) continue;
    std::vector<std::string> problems;
    try {
      // Without a cache this jumps to the handler below that checks the file directly.
      if (!cache) throw Checked{};
      const Json kept =
          cache->facts(assets, file, "world check 1", [&] { return Json(problemsOfWorldFile(assets, name)); });
      problems = kept.get<std::vector<std::string>>();
    } catch (const Checked&) {
      problems = problemsOfWorldFile(assets, name);
    } catch (const Json::exception&) {
      // Kept lines that are not a list of strings are dropped and the file is checked afresh.
      problems = problemsOfWorldFile(assets, name);
    } catch (const DataError& e) {
      problems = {e.what()};
    }
    lines.insert(lines.end(), problems.begin(), problems.end());
  }
  return lines;
}

// Puts all problems into one exception, a line each with no trailing line break, so they can be
// mended together. Scenes without the world prefix pass unchecked.
void refuseUnplayableWorld(const Scene& scene, const std::string& fileName) {
  if (!scene.name().starts_with(vocab::WorldScenePrefix)) return;
  const std::vector<std::string> problems = checkWorldScene(scene, fileName, worldIndexOfScene(scene.name()));
  if (problems.empty()) return;
  std::string message;
  for (const std::string& line : problems) message += (message.empty() ? "" : "\n") + line;
  throw DataError(message);
}

std::vector<std::string> checkWorldScene(const Scene& world, const std::string& fileName, int worldIndex) {
  std::vector<std::string> lines;
  Report report(fileName, lines);
  const Found found(world);
  // The actors find the controller by its tag.
  if (found.games.size() != 1)
    report.add("/", std::to_string(found.games.size()) + " MainGame components, a world scene needs exactly 1");
  // No tag at all is not reported here, because checkGame does so for the MainGame object itself.
  if (found.gameTags > 1) report.add("/", std::to_string(found.gameTags) + " objects are tagged \"MainGame\", not 1");
  // Tag, active state and component have to meet on one object; further cameras do no harm.
  const bool camera = std::any_of(found.cameras.begin(), found.cameras.end(), [](const GameObject* object) {
    return activeInScene(*object) && object->getComponent<sw::MainCamera>();
  });
  if (!camera) report.add("/", "no active object tagged \"MainCamera\" carries MainCamera");
  // Lives as long as this one check, so all games and records share the templates' facts.
  Sites sites;
  for (const MainGame* game : found.games) checkGame(report, sites, found, *game, worldIndex);
  return lines;
}

}  // namespace sw
