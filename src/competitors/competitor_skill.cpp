// The skill grade's two decisions: how many stones a trip may crack, and where to go next.
#include "building/building.h"
#include "competitors/competitors.h"
#include "platform/core/random.h"
#include "player/carrier.h"
#include "resources/stone.h"

namespace sw {

namespace {
// Above this many bricks left a High competitor makes long trips; at or below, one stone a trip.
constexpr int kLongTripsAbove = 50;
// At or below this many bricks left, a considered choice carries what it has to the site.
constexpr int kHurryAtOrBelow = 25;
}  // namespace

int Competitors::bricksRemaining() const {
  const auto* site = Building ? Building->getComponent<sw::Building>() : nullptr;
  return site ? site->bricksLeftToLay() : 0;
}

void Competitors::ManageLengthCraft() {
  switch (Intelligent) {
    case Intelligents::High:
      if (LengthOfFall > 1)
        RangeCraft = 1;
      else if (bricksRemaining() > kLongTripsAbove)
        RangeCraft = Random::range(2, 5);
      else
        RangeCraft = 0;
      break;
    case Intelligents::Medium:
      if (SwitchIntelligentMedium)
        RangeCraft = Random::range(1, 3);
      else if (LengthOfFall > 1)
        RangeCraft = 2;
      else
        RangeCraft = Random::range(0, 4);
      break;
    case Intelligents::Low: RangeCraft = Random::range(0, 2); break;
    default: return;  // a grade of no known value leaves the allowance as it was
  }
  LengthCraft = 0;
}

void Competitors::ManageCraft() {
  std::vector<GameObject*> candidates;
  for (const Ref<GameObject>& point : ListPointStone)
    if (point)
      if (const auto* stone = point->getComponent<Stone>(); stone && !stone->IsDestroy)
        candidates.push_back(point.get());

  if (LengthCraft > RangeCraft || candidates.empty()) {
    GoToBuilding = true;
    if (Point_Tower) ManageDestination(Point_Tower->transform().position());
    return;
  }
  const auto random = [&] {
    GameObject* pick = candidates[static_cast<std::size_t>(Random::range(0, static_cast<int>(candidates.size())))];
    ManageDestination(pick->transform().position());
  };
  switch (Intelligent) {
    case Intelligents::Low: random(); break;
    case Intelligents::Medium:
      if (SwitchIntelligentMedium)
        random();
      else
        NearestStone(candidates);
      SwitchIntelligentMedium = !SwitchIntelligentMedium;
      break;
    case Intelligents::High: NearestStone(candidates); break;
    default: break;
  }
}

void Competitors::NearestStone(const std::vector<GameObject*>& candidates) {
  GameObject* nearest = candidates.front();
  float nearestDistance = horizontalDistance(transform(), nearest->transform().position());
  for (GameObject* candidate : candidates)
    if (const float d = horizontalDistance(transform(), candidate->transform().position()); d < nearestDistance) {
      nearest = candidate;
      nearestDistance = d;
    }
  if (LengthListBrick >= 1 && Building && Point_Tower) {
    const bool siteNearer = horizontalDistance(transform(), Building->transform().position()) < nearestDistance;
    if (siteNearer || bricksRemaining() <= kHurryAtOrBelow) {
      GoToBuilding = true;
      LengthCraft = RangeCraft + LengthCraft;
      ManageDestination(Point_Tower->transform().position());
      return;
    }
  }
  ManageDestination(nearest->transform().position());
}

}  // namespace sw
