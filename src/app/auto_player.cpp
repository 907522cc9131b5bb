#include "app/auto_player.h"

#include <algorithm>
#include <limits>

#include "building/building.h"
#include "flow/main_game.h"
#include "game_base/vocabulary.h"
#include "platform/navigation/nav_world.h"
#include "platform/navigation/navigation_system.h"
#include "player/character.h"
#include "resources/rock.h"
#include "resources/stone.h"

namespace sw::app {
namespace {

float horizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// The nearest whole stone of the character's colour, or null.
GameObject* nearestStone(const MainGame& game, const Character& character, const Vec3& from) {
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& group : game.AllStone) {
    if (!group) continue;
    std::vector<Stone*> stones;
    group->getComponentsInChildren<Stone>(false, stones);
    for (Stone* stone : stones) {
      if (stone->IsDestroy || stone->CodeColor != character.CodeColor) continue;
      float d = horizontalDistance(stone->transform().position(), from);
      if (d < bestDistance) {
        bestDistance = d;
        best = &stone->gameObject();
      }
    }
  }
  return best;
}

// The bricks one cracked stone gives: the fragments of its rock burst.
int bricksPerStone(const GameObject& stone) {
  const Stone* whole = stone.getComponent<Stone>();
  const Rock* burst = whole && whole->Rocks && whole->Rocks->root ? whole->Rocks->root->getComponent<Rock>() : nullptr;
  return burst ? static_cast<int>(burst->Rocks.size()) : 1;
}

int bricksLeftToLay(const MainGame& game) {
  const GameObject* site = game.DefaultBuilding.get();
  const Building* building = site ? site->getComponent<Building>() : nullptr;
  return building ? building->bricksLeftToLay() : 0;
}

// Clear of another colour's stones by this much beyond the outermost one's centre: a stone's
// half width and the character's own.
constexpr float kStoneClearance = 1.2f;

// Where to head for `to` without walking into a group of another colour's stones, which a person
// walks round: beside the first such group the straight way runs through, else `to` itself.
Vec3 roundOtherStones(const MainGame& game, const Character& character, const Vec3& from, const Vec3& to) {
  const Vec2 start(from.x, from.z), way = Vec2(to.x, to.z) - start;
  const float length = glm::length(way);
  if (length < 1e-4f) return to;
  const Vec2 along = way / length;
  float nearest = length;
  Vec3 detour = to;
  for (const auto& group : game.AllStone) {
    if (!group || group->name() == character.CodeColor) continue;
    std::vector<Stone*> stones;
    group->getComponentsInChildren<Stone>(false, stones);
    if (stones.empty()) continue;
    std::vector<Vec2> spots;
    for (const Stone* stone : stones)
      spots.emplace_back(stone->transform().position().x, stone->transform().position().z);
    Vec2 centre(0);
    for (const Vec2& spot : spots) centre += spot;
    centre /= static_cast<float>(spots.size());
    float radius = 0;
    for (const Vec2& spot : spots) radius = std::max(radius, glm::length(spot - centre));
    radius += kStoneClearance;
    const float t = glm::dot(centre - start, along);
    const Vec2 side(-along.y, along.x);
    const float offset = glm::dot(centre - start, side);
    if (t <= 0 || t >= nearest || std::abs(offset) >= radius) continue;
    nearest = t;
    // Past the group on the side of the way it stands less on.
    const Vec2 beside = centre - side * (offset < 0 ? -radius : radius);
    detour = Vec3(beside.x, from.y, beside.y);
  }
  return detour;
}

}  // namespace

Vec2 AutoPlayer::steerTowards(const Vec3& from, const Vec3& to) {
  Vec2 d(to.x - from.x, to.z - from.z);
  float length = glm::length(d);
  if (length < 1e-4f) return Vec2(0);
  d /= length;
  const double now = Time::time();
  const bool sidestepping = now < sidestepUntil_;
  if (checkpointTime_ < 0 || horizontalDistance(from, checkpoint_) > 0.3f) {
    if (!sidestepping) blockedTimes_ = 0;
    checkpoint_ = from;
    checkpointTime_ = now;
  } else if (now - checkpointTime_ > 1.0 && !sidestepping) {
    // No headway for a second: back off to one side, then the other for longer, widening the
    // search as a person would to get out of a crowd of stones.
    ++blockedTimes_;
    sidestepUntil_ = now + std::min(0.5 * blockedTimes_, 3.0);
    sidestepSign_ = -sidestepSign_;
    checkpointTime_ = now;
  }
  if (now < sidestepUntil_) d = glm::normalize(Vec2(-d.y, d.x) * sidestepSign_ - d * 0.3f);
  return d;
}

Vec3 AutoPlayer::wayTowards(const Vec3& from, const Vec3& to) {
  // Round whatever stands on the straight line (a building, the city), as a person would walk.
  if (const NavWorld* world = engine_.scene()->system<NavigationSystem>().world())
    if (const std::optional<Vec3> corner = world->nextCorner(from, to)) return *corner;
  return to;
}

MainGame* AutoPlayer::game() {
  Scene* scene = engine_.scene();
  if (scene != scene_ || !game_) {
    scene_ = scene;
    GameObject* controller = scene ? scene->findWithTag(vocab::tag::MainGame) : nullptr;
    game_ = controller ? controller->getComponent<MainGame>() : nullptr;
  }
  return game_.get();
}

Vec2 AutoPlayer::axes() {
  MainGame* game = this->game();
  GameObject* player = game ? game->DefaultCharacter.get() : nullptr;
  Character* character = player ? player->getComponent<Character>() : nullptr;
  if (!character || character->StopMove) return Vec2(0);
  // Busy cracking or building: the joystick is not read, so let go of it.
  if (character->Playing && (character->IsCraft || character->IsBuild)) return Vec2(0);

  const Vec3 from = player->transform().position();
  GameObject* stone = nearestStone(*game, *character, from);
  const int carried = character->LengthListBrick;
  // The last slot shows a brick without counting it: a bag counts one brick less than its slots.
  const int capacity = static_cast<int>(character->ListBrick.size()) - 1;
  // A full bag, no stone to crack, or enough on its back to finish the building: to the site.
  const bool deliver =
      carried > 0 && (!stone || carried + bricksPerStone(*stone) > capacity || carried >= bricksLeftToLay(*game));
  if (deliver && game->DefaultBuilding)
    return steerTowards(from, roundOtherStones(*game, *character, from, game->DefaultBuilding->transform().position()));
  if (stone)
    return steerTowards(from,
                        roundOtherStones(*game, *character, from, wayTowards(from, stone->transform().position())));
  // Every stone of its colour is growing back: wait beside the last one, or start the race.
  return character->Playing ? Vec2(0) : Vec2(0, 1);
}

}  // namespace sw::app
