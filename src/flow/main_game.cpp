/*
 * Assembles the level that the stored progress names and then carries it from the menu to the win
 * or lose panel. Creation reads the progress once into world_ and level_, may hand over to another
 * world's scene or reset unusable progress, and then runs the assembly steps. Those steps pass
 * data through shared members: the palette colours name the stone groups, the groups and the
 * building site go to the characters, and the characters are then moved to the newest finished
 * building. Winning or skipping writes new progress to the store without touching the two members,
 * and the next scene picks it up when it is created.
 */
#include "flow/main_game.h"

#include <algorithm>
#include <optional>

#include "building/building.h"
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "game_base/engine_service.h"
#include "game_base/level_result.h"
#include "game_base/progress.h"
#include "game_base/vocabulary.h"
#include "hud/way_point.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "player/character.h"
#include "resources/stone.h"

namespace sw {

namespace {

std::string cityKey(const char* prefix, int levelIndex) { return prefix + std::to_string(levelIndex); }

// Far past any level: a record out there was not written by a finished building, and a building
// there would leave the characters standing where they cannot walk.
constexpr float kFarthestCityRecord = 1e5f;

// Where the finished building of a level stands, from its stored record. The limit applies to each
// axis separately, and a NaN coordinate fails the comparison too, so such a record also ends at
// the origin.
Vec3 cityPosition(int levelIndex) {
  const std::string key = cityKey(vocab::pref::DataBuildingPosition, levelIndex);
  const Vec3 position = preferences().getVector(key);
  if (glm::all(glm::lessThanEqual(glm::abs(position), Vec3(kFarthestCityRecord)))) return position;
  log::warning("Preference '" + key + "' places a building more than " + std::to_string(int(kFarthestCityRecord)) +
               " units away; restoring it at the origin");
  return Vec3(0);
}

// A result row's child shown on the player's row only.
constexpr const char* kOwnRowMark = "You";

}  // namespace

// The strings are the names by which data and bindings reach these members, so a member can be
// renamed in code only if its string stays. world_, level_ and leaving_ are left out because they
// are run-time state.
void MainGame::reflect(Reflect<MainGame>& r) {
  r.field("Human", &MainGame::Human)
      .field("Stickman", &MainGame::Stickman)
      .field("ListResult", &MainGame::ListResult)
      .field("Levels", &MainGame::Levels)
      .field("PanelResult", &MainGame::PanelResult)
      .field("PanelWin", &MainGame::PanelWin)
      .field("PanelLose", &MainGame::PanelLose)
      .field("PanelMenu", &MainGame::PanelMenu)
      .field("WayPoint", &MainGame::WayPoint)
      .field("DefaultCharacter", &MainGame::DefaultCharacter)
      .field("Point_Characters", &MainGame::Point_Characters)
      .field("Colors", &MainGame::Colors)
      .field("Materials", &MainGame::Materials)
      .field("LevelProgress", &MainGame::LevelProgress)
      .field("LevelSystem", &MainGame::LevelSystem)
      .field("ClipWin", &MainGame::ClipWin)
      .field("ClipLose", &MainGame::ClipLose)
      .field("AllStone", &MainGame::AllStone)
      .field("MainCamera", &MainGame::MainCamera)
      .field("DefaultBuilding", &MainGame::DefaultBuilding)
      .field("ListCompetitors", &MainGame::ListCompetitors)
      .field("Point_Building", &MainGame::Point_Building)
      .method("ManageMenu", &MainGame::ManageMenu)
      .method("FinishPlay", &MainGame::FinishPlay)
      .method("Win", &MainGame::Win)
      .method("Lose", &MainGame::Lose)
      .method("NextLevel", &MainGame::NextLevel)
      .method("SkipLevel", &MainGame::SkipLevel)
      .method("TryAgain", &MainGame::TryAgain);
}

// Does no range check: call it only once configured() has held for the progress read.
const sw::LevelSystem& MainGame::currentWorld() const { return LevelSystem[static_cast<std::size_t>(world_)]; }

int MainGame::currentLevelIndex() const { return level_; }

// The count covers the whole roster, the player included, since ManageCharacters creates one
// character per count. Progress outside the data gives 0, which leaves the loops over the roster
// empty.
int MainGame::numberOfCompetitors() const {
  const int w = world_, l = level_;
  if (w < 0 || static_cast<std::size_t>(w) >= LevelSystem.size() || l < 0) return 0;
  const std::vector<int>& counts = LevelSystem[static_cast<std::size_t>(w)].NumberOfCompetitors;
  return static_cast<std::size_t>(l) < counts.size() ? counts[static_cast<std::size_t>(l)] : 0;
}

// Each list that assembly indexes by level must reach this one: with five entries in each, level 4
// passes and level 5 does not. CompetitorSpeed is not asked for because a level may go without a
// speed.
bool MainGame::configured() const {
  const int w = world_, l = level_;
  if (w < 0 || static_cast<std::size_t>(w) >= LevelSystem.size() || l < 0) return false;
  const sw::LevelSystem& world = LevelSystem[static_cast<std::size_t>(w)];
  const auto level = static_cast<std::size_t>(l);
  return level < Levels.size() && level < world.ListBuilding.size() && level < world.NumberOfCompetitors.size() &&
         level < world.TypeCharacter.size() && level < world.IntelligentCompetitors.size();
}

// Stays in this scene when the wanted one is not in the build list, or when the engine does not
// accept the load. The caller then goes on to repair the progress for the scene that is open.
bool MainGame::handOverToStoredWorld() {
  Engine* engine = Engine::current();
  const std::string wanted = worldSceneName(world_);
  const std::string& name = scene().name();
  if (!engine || !name.starts_with(vocab::WorldScenePrefix) || name == wanted) return false;
  const std::vector<std::string>& build = engine->buildScenes();
  if (std::find(build.begin(), build.end(), wanted) == build.end()) return false;
  log::info("The saved progress is in " + wanted + ", not " + name + "; opening " + wanted);
  return requestScene(wanted);
}

void MainGame::repairStoredProgress() {
  // A controller added in code gets its configuration afterwards: there is nothing to repair.
  if (configured() || LevelSystem.empty() || Levels.empty()) return;
  // The world is kept if this scene has a record for it, and only the level restarts. With two
  // records, world 1 at a level past its end becomes world 1, level 0, while world 2 becomes world
  // 0. A negative index turns into a huge unsigned number and so also gives 0.
  const int world = static_cast<std::size_t>(world_) < LevelSystem.size() ? world_ : 0;
  log::warning("Saved progress World " + std::to_string(preferences().getInt(vocab::pref::World)) + ", Level " +
               std::to_string(preferences().getInt(vocab::pref::Level)) + " names no level of scene " + scene().name() +
               "; starting world " + std::to_string(world) + " at its first level");
  PreferenceStore& store = preferences();
  // Both values go in one transaction, so that a new world is not stored beside the old level.
  store.transaction([&] {
    store.setInt(vocab::pref::World, world);
    store.setInt(vocab::pref::Level, 0);
  });
  // Reads back what the store really holds. If the write did not take, configured() still fails
  // and onCreate stops before assembling.
  readProgress();
}

void MainGame::readProgress() {
  world_ = worldIndex();
  level_ = levelIndex();
}

void MainGame::onCreate() {
  readProgress();
  // Comes before the repair, which would otherwise overwrite progress that is valid in the other
  // world's scene. After a handover nothing is assembled here, as this scene is about to be
  // replaced.
  if (handOverToStoredWorld()) return;
  repairStoredProgress();
  // A controller in a scene of another kind has no level to assemble. The scene's level data was
  // checked when its file was read (refuseUnplayableWorld).
  if (!scene().name().starts_with(vocab::WorldScenePrefix)) return;
  if (!configured()) {
    // Only a store whose writes fail even in memory keeps such progress past the repair.
    log::error("Saved progress World " + std::to_string(world_) + ", Level " + std::to_string(level_) +
               " names no level of scene " + scene().name() + ", and the store cannot be written to start it over");
    return;
  }
  // The order matters. Materials get their colours before the stones derive codes from them;
  // stones, building and camera must be known before the characters are tied to them; and the city
  // comes after the characters because it moves them.
  ManageMainCamera();
  ManageLevels();
  ManageMaterials();
  ManageStones();
  ManageBuilding();
  ManageCharacters(currentWorld().TypeCharacter[static_cast<std::size_t>(currentLevelIndex())]);
  ManageDataCity();
  ManageLevelProgress();
  if (Haptics* haptics = engineService<Haptics>()) haptics->initialise();
}

void MainGame::start() {
  AS = gameObject().getComponent<AudioSourceComponent>();
  if (auto* analytics = engineService<PublisherAnalytics>()) analytics->gameplayStarted();
}

void MainGame::onApplicationQuit() {
  // The shared palette materials must not keep the last level's colours.
  for (const Asset<Material>& material : Materials)
    if (material) material->color = Color(1, 1, 1, 1);
}

void MainGame::ManageMainCamera() { MainCamera = scene().findWithTag(vocab::tag::MainCamera); }

void MainGame::ManageLevels() {
  // Only switches the level's own object on; the others keep the state the scene gave them.
  const auto l = static_cast<std::size_t>(currentLevelIndex());
  if (l < Levels.size() && Levels[l]) Levels[l]->setActive(true);
}

void MainGame::ManageMaterials() {
  // Pairs colours and materials up to the shorter list. The materials are shared, so each renderer
  // using one changes with it, and the colours last beyond this level until they are set again.
  for (std::size_t i = 0; i < Materials.size() && i < Colors.size(); ++i)
    if (Materials[i]) Materials[i]->color = Colors[i];
}

void MainGame::ManageStones() {
  // All groups go dark first, so those not drawn below stay out of the level.
  std::vector<GameObject*> groups = scene().findAllWithTag(vocab::tag::Stone);
  for (GameObject* group : groups) group->setActive(false);

  // The first N groups of the query, in a random order.
  const int n = std::min(numberOfCompetitors(), static_cast<int>(groups.size()));
  AllStone.clear();
  if (n <= 0) return;
  // Draws again on a repeat until n different groups are found. This ends because n is capped at
  // the number of groups. With six groups and four competitors, the first four are shuffled and
  // the last two stay inactive.
  while (static_cast<int>(AllStone.size()) < n) {
    GameObject* drawn = groups[static_cast<std::size_t>(Random::range(0, n))];
    if (std::find(AllStone.begin(), AllStone.end(), drawn) == AllStone.end()) AllStone.push_back(drawn);
  }
  for (const Ref<GameObject>& group : AllStone) group->setActive(true);

  // Group k takes material k, the same one ManageCharacters gives to roster slot k. The shuffle
  // above therefore decides where each character's stones lie, not which colour it has.
  for (std::size_t k = 0; k < AllStone.size() && k < Materials.size(); ++k) {
    const std::shared_ptr<Material>& material = Materials[k].shared();
    const std::string code = material ? colorCode(material->color) : std::string();
    // The name is the link to the owner: ManageCharacters hands a group to the character whose
    // CodeColor equals it.
    AllStone[k]->setName(code);
    // Children without a mesh renderer are left as they are; the rest are switched on one by one,
    // since activating the group does not change a child's own flag.
    for (GameObject* child : AllStone[k]->children()) {
      auto* renderer = child->getComponent<MeshRenderer>();
      if (!renderer) continue;
      child->setActive(true);
      renderer->setSharedMaterial(material);
      if (auto* stone = child->getComponent<Stone>()) stone->CodeColor = code;
    }
  }
}

// Without a template for the level no site is created, and the characters are then placed without
// one. Without a marker the site stands at the origin.
void MainGame::ManageBuilding() {
  Point_Building = scene().findWithTag(vocab::tag::PointBuilding);
  const Asset<Template>& site = currentWorld().ListBuilding[static_cast<std::size_t>(currentLevelIndex())].get();
  if (!site || !site->root) return;
  const Vec3 position = Point_Building ? Point_Building->transform().position() : Vec3(0);
  // The site keeps its template's own turn; the marker only gives the place.
  DefaultBuilding = scene().instantiate(*site->root, position, site->root->transform().localRotation());
}

// Creates the roster for the level, one character per slot, and ties each to its colour, site and
// stones. The slot indexes the templates, start points and materials directly, so each of those
// lists needs an entry for every slot.
void MainGame::ManageCharacters(TypeCharacters Kind) {
  ListCompetitors.clear();
  std::size_t competitorNumber = 0;
  const std::vector<Asset<Template>>* templates = nullptr;
  switch (Kind) {
    case TypeCharacters::Human: templates = &Human; break;
    case TypeCharacters::Stickman: templates = &Stickman; break;
    default: return;
  }
  // The carriers take their colour by the kind's name, as the data names it.
  const std::string Type = kindText(Kind);

  // Looked up once for the whole roster; it is null if there is no site or the site has no
  // Building component, and the steps that need it are then skipped.
  Building* site = DefaultBuilding ? DefaultBuilding->getComponent<Building>() : nullptr;
  for (int s = 0; s < numberOfCompetitors(); ++s) {
    const auto slot = static_cast<std::size_t>(s);
    const Asset<Template>& source = (*templates)[slot];
    if (!source || !source->root) continue;
    const Vec3 start = Point_Characters[slot] ? Point_Characters[slot]->transform().position() : Vec3(0);
    GameObject* copy = scene().instantiate(*source->root, start, Quat(1, 0, 0, 0));
    ListCompetitors.push_back(copy);
    auto* character = copy->getComponent<BrickCarrier>();
    if (!character) continue;  // neither kind: it stays where it was placed
    // The colour is given before the stones are matched below, where the character's CodeColor is
    // compared with the group names.
    character->ManageColor(Type, Materials[slot].shared());
    character->Building = DefaultBuilding;
    if (site) site->ManageSystem(s, copy);
    if (auto* competitor = dynamic_cast<Competitors*>(character)) {
      const auto level = static_cast<std::size_t>(currentLevelIndex());
      // The cast goes by number, so both enums must keep their levels in the same order.
      competitor->Intelligent = static_cast<Intelligents>(currentWorld().IntelligentCompetitors[level]);
      if (auto* agent = copy->getComponent<NavAgent>()) {
        // Adding the slot gives agents that share a template different priorities: a base of 50
        // becomes 51 in slot 1 and 52 in slot 2.
        agent->setAvoidancePriority(agent->avoidancePriority() + s);
        if (const std::optional<float> speed = currentWorld().competitorSpeed(level)) agent->setSpeed(*speed);
      }
      // Towers are counted by competitor, not by slot. With the player in slot 0, slot 1 takes
      // tower 0 and slot 2 takes tower 1; a competitor beyond the last tower gets none here.
      if (site && competitorNumber < site->Point_Tower.size())
        competitor->Point_Tower = site->Point_Tower[competitorNumber];
      ++competitorNumber;
    } else {
      // A carrier that is not a competitor is the player, and this replaces whatever the scene had
      // set in DefaultCharacter.
      DefaultCharacter = copy;
    }
    for (const Ref<GameObject>& group : AllStone)
      if (group && group->name() == character->CodeColor) character->ManageStone(group.get());
    // The camera follows the player once its stones are its own.
    if (copy == DefaultCharacter.get() && MainCamera)
      if (auto* camera = MainCamera->getComponent<sw::MainCamera>()) camera->AddCharacter(copy);
  }
}

// Rebuilds the city from the levels before this one. At level 3 it restores buildings 0, 1 and 2,
// and the characters start from the result points of building 2. At level 0 there is no city and
// they stay at their start points.
void MainGame::ManageDataCity() {
  if (currentLevelIndex() <= 0) return;
  for (int n = 0; n < currentLevelIndex(); ++n) {
    const Asset<Template>& record = currentWorld().ListBuilding[static_cast<std::size_t>(n)].get();
    if (!record || !record->root) continue;
    GameObject* copy = scene().instantiate(*record->root, Vec3(0), record->root->transform().localRotation());
    copy->transform().setPosition(cityPosition(n));

    // Only the newest building repositions the roster, pairing slot i with result point i.
    // Characters beyond the last point keep the place ManageCharacters gave them.
    if (n == currentLevelIndex() - 1)
      if (auto* previous = copy->getComponent<Building>())
        for (std::size_t i = 0; i < ListCompetitors.size() && i < previous->Point_Result.size(); ++i) {
          GameObject* point = previous->Point_Result[i].get();
          GameObject* character = ListCompetitors[i].get();
          if (!point || !character) continue;
          character->transform().setPosition(point->transform().position());
          character->transform().setLocalEulerAngles(point->transform().localEulerAngles());
        }
    // The record's material: the last palette material of the recorded colour, or none.
    const Color recorded = preferences().getColor(cityKey(vocab::pref::DataBuildingColor, n));
    // The comparison needs the palette colours set by ManageMaterials. With no match the pointer
    // stays null and is passed on like that.
    std::shared_ptr<Material> material;
    for (const Asset<Material>& candidate : Materials)
      if (candidate && approxEqual(candidate->color, recorded)) material = candidate.shared();
    if (auto* city = copy->getComponent<Building>()) city->GetDataBuilding(material);
  }
}

void MainGame::ManageLevelProgress() {
  if (LevelProgress) LevelProgress->Text = vocab::LevelLabelPrefix + std::to_string(levelCounter());
}

void MainGame::ManageHaptic(Haptic pattern) {
  Haptics* haptics = engineService<Haptics>();
  if (!haptics) return;
  switch (pattern) {
    case Haptic::Light: haptics->lightImpact(false); break;
    case Haptic::Medium: haptics->mediumImpact(false); break;
    case Haptic::Heavy: haptics->heavyImpact(false); break;
    case Haptic::Vibrate: haptics->vibrate(); break;
    case Haptic::Failure: haptics->failure(false); break;
  }
}

void MainGame::ManageHaptic(const std::string& Type) {
  // A word that names no pattern is ignored.
  if (const std::optional<Haptic> pattern = hapticNamed(Type)) ManageHaptic(*pattern);
}

void MainGame::ManageSoundEffect(AudioSourceComponent* Source, const SoundClip* Clip) {
  // A missing source or clip means silence, so callers can pass their references unchecked.
  if (Source && Clip) Source->playOneShot(*Clip);
}

// Ends the menu and starts play: the camera begins to follow and each carrier on the roster is set
// going. The level is reported by its running counter, the same number the label shows.
void MainGame::ManageMenu() {
  if (PanelMenu) PanelMenu->setActive(false);
  if (WayPoint) WayPoint->setActive(true);
  if (MainCamera)
    if (auto* camera = MainCamera->getComponent<sw::MainCamera>()) camera->StartFollow();
  for (const Ref<GameObject>& character : ListCompetitors)
    if (BrickCarrier* carrier = carrierOn(character.get())) carrier->Play();
  if (auto* analytics = engineService<PublisherAnalytics>()) analytics->levelStarted(levelCounter());
}

void MainGame::FinishPlay() {
  if (WayPoint)
    if (auto* indicators = WayPoint->getComponent<sw::WayPoint>()) indicators->StopAllWayPoint();
}

void MainGame::ManageListResult(GameObject* Object, int Length) {
  // The panel opens even if the place has no row, so a ranking longer than the row list still
  // shows the rows there are.
  if (PanelResult && !PanelResult->activeInHierarchy()) PanelResult->setActive(true);
  if (!Object || Length < 0 || static_cast<std::size_t>(Length) >= ListResult.size()) return;
  GameObject* row = ListResult[static_cast<std::size_t>(Length)].get();
  BrickCarrier* carrier = carrierOn(Object);
  if (!carrier) return;
  if (row) row->setActive(true);
  // The carrier is called even when the row reference is empty, so it may receive null.
  carrier->ManageBrickCollected(row);
  // The player's row says so; a row the player had in an earlier ranking does not.
  if (GameObject* you = row ? row->find(kOwnRowMark) : nullptr) you->setActive(Object->layer() == vocab::layer::Player);
}

void MainGame::ShowResults(const LevelResult& result) {
  for (std::size_t place = 0; place < result.ranking.size(); ++place)
    ManageListResult(result.ranking[place].get(), static_cast<int>(place));
}

void MainGame::Win() {
  PreferenceStore& store = preferences();
  // Stores the next level, with the counter written through the callback. The level on screen
  // keeps its own index, because level_ was read at creation and is not refreshed here.
  advanceProgress(static_cast<int>(Levels.size()),
                  [&] { store.setInt(vocab::pref::LevelProgress, nextLevelCounter()); });
  if (auto* analytics = engineService<PublisherAnalytics>()) analytics->levelCompleted();
  // The reward lands in the hand together with the fanfare.
  ManageSoundEffect(AS.get(), ClipWin.get());
  ManageHaptic(Haptic::Heavy);
  startSequence(ShowPanelAfter(PanelWin, 1));
}

void MainGame::Lose() {
  // No progress is advanced on a loss, so the stored level stays the one just played.
  preferences().checkpoint();  // the building record was just written
  if (auto* analytics = engineService<PublisherAnalytics>()) analytics->levelFailed();
  ManageSoundEffect(AS.get(), ClipLose.get());
  ManageHaptic(Haptic::Failure);
  startSequence(ShowPanelAfter(PanelLose, 3));
}

// Takes the panel reference by value because the sequence outlives the call that starts it. The
// reference is tested after the wait, as the panel may be gone by then.
Sequence MainGame::ShowPanelAfter(Ref<GameObject> panel, double seconds) {
  co_await WaitSeconds(seconds);
  if (panel) panel->setActive(true);
}

bool MainGame::requestScene(const std::string& name) {
  Engine* engine = Engine::current();
  if (leaving_ || !engine) return false;
  // The flag takes the engine's answer, so a load that was not accepted leaves the buttons working
  // for another try.
  leaving_ = engine->loadScene(name);
  return leaving_;
}

// Asks the store for the world instead of using world_, since a win on the world's last level may
// have moved the progress on while world_ still names the world just played.
void MainGame::NextLevel() { requestScene(worldSceneName(worldIndex())); }

void MainGame::SkipLevel() {
  // Tested here as well as in requestScene, because the progress is advanced before that call and
  // a second tap would otherwise move it twice.
  if (leaving_) return;
  advanceProgress(static_cast<int>(Levels.size()));
  requestScene(worldSceneName(worldIndex()));
}

// Reopens the scene that is on screen, whatever world the store names; the new controller then
// reads the progress again.
void MainGame::TryAgain() {
  Engine* engine = Engine::current();
  if (leaving_ || !engine) return;
  const std::vector<std::string>& build = engine->buildScenes();
  const auto at = std::find(build.begin(), build.end(), scene().name());
  if (at == build.end()) {
    log::error("cannot replay " + scene().name() + ": it is not in the build's scene list");
    return;
  }
  // The distance from the start of the list is the build index: the third scene listed is loaded
  // as 2.
  leaving_ = engine->loadScene(static_cast<int>(at - build.begin()));
}

}  // namespace sw
