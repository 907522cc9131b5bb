/*
 * Guides the player with two indicators: one for the building while the character is tagged Full,
 * one for the nearest showing stone of its own colour while it is tagged Empty. Start looks up the
 * building, camera, level context and character once, and tints the images with the palette's
 * first colour. Each update passes the current target to Place, which projects it, holds the
 * indicator inside the screen and hides it when the target is in view. StopAllWayPoint sets a flag
 * that ends these updates.
 */
#include "hud/way_point.h"

#include <algorithm>

#include "game_base/level_context.h"
#include "game_base/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/render/camera_component.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/ui_rect.h"

namespace sw {

namespace {

// Targets closer than this in front of the camera project unreliably; they go to the bottom edge.
constexpr float kNearDepth = 4.0f;

// Distance on the ground: the other point taken at the reference point's height.
float horizontalDistance(const Vec3& from, const Vec3& to) { return glm::distance(from, Vec3(to.x, from.y, to.z)); }

}  // namespace

void WayPoint::reflect(Reflect<WayPoint>& r) {
  r.field("WayPointBuilding", &WayPoint::WayPointBuilding)
      .field("WayPointRock", &WayPoint::WayPointRock)
      .field("IMG_WayPointBuilding", &WayPoint::IMG_WayPointBuilding)
      .field("IMG_WayPointRock", &WayPoint::IMG_WayPointRock)
      .field("TextDistanceBuilding", &WayPoint::TextDistanceBuilding)
      .field("TextDistanceRock", &WayPoint::TextDistanceRock)
      .method("StopAllWayPoint", &WayPoint::StopAllWayPoint);
}

void WayPoint::start() {
  if (WayPointBuilding) WayPointBuilding->setEnabled(true);
  if (WayPointRock) WayPointRock->setEnabled(true);
  Building = scene().findWithTag(vocab::tag::Building);
  Cam = scene().findWithTag(vocab::tag::MainCamera);
  MG = levelContext(scene());
  // Without a context Character stays unset, and both Manage methods then return at once.
  if (!MG) return;
  if (!MG->colors().empty()) {
    if (IMG_WayPointBuilding) IMG_WayPointBuilding->Color = MG->colors()[0];
    if (IMG_WayPointRock) IMG_WayPointRock->Color = MG->colors()[0];
  }
  Character = MG->player();
}

void WayPoint::update() {
  if (Stop) return;
  ManageWayPointBuilding();
  ManageWayPointRock();
}

void WayPoint::StopAllWayPoint() {
  // The flag keeps update idle even if this object is made active again.
  Stop = true;
  if (WayPointBuilding) WayPointBuilding->gameObject().setActive(false);
  if (WayPointRock) WayPointRock->gameObject().setActive(false);
  gameObject().setActive(false);
}

void WayPoint::ManageWayPointBuilding() {
  if (!Character || !Character->compareTag(vocab::tag::Full) || !WayPointBuilding || !Building) return;
  Place(*WayPointBuilding, IMG_WayPointBuilding.get(), TextDistanceBuilding.get(), Pos_Building, *Building);
}

void WayPoint::ManageWayPointRock() {
  if (!Character || !Character->compareTag(vocab::tag::Empty) || !WayPointRock) return;
  // Searched anew each time, so the target changes as stones are hidden or the character moves.
  if (!SearchRock() || !Rock) return;
  Place(*WayPointRock, IMG_WayPointRock.get(), TextDistanceRock.get(), Pos_Rock, *Rock);
}

bool WayPoint::SearchRock() {
  if (!MG || MG->colors().empty()) return false;
  const std::string own = colorCode(MG->colors()[0]);
  GameObject* group = nullptr;
  // A group is matched by its name, which must equal the code of the player's colour; if two
  // matched, the last would be taken.
  for (const Ref<GameObject>& candidate : MG->stoneGroups())
    if (candidate && candidate->name() == own) group = candidate.get();
  if (!group) return false;

  // One renderer per stone, in child order: the k-th renderer tells whether the k-th stone shows.
  std::vector<MeshRenderer*> renderers;
  group->getComponentsInChildren<MeshRenderer>(false, renderers);
  std::vector<GameObject*> candidates;
  // Stops at the shorter of the two lists, so neither is read past its end.
  for (std::size_t k = 0; k < group->children().size() && k < renderers.size(); ++k)
    if (renderers[k]->enabled()) candidates.push_back(group->child(k));
  if (candidates.empty()) return false;

  const Vec3 from = Character->transform().position();
  GameObject* nearest = candidates.front();
  // A stone takes over only when it is strictly nearer, so the first in child order wins a tie.
  // Height is left out of the comparison.
  for (GameObject* stone : candidates)
    if (horizontalDistance(from, nearest->transform().position()) >
        horizontalDistance(from, stone->transform().position()))
      nearest = stone;
  Rock = nearest;
  return true;
}

void WayPoint::Place(UiImage& indicator, UiImage* arrow, UiLabel* label, Vec2& position, const GameObject& target) {
  auto* rect = indicator.gameObject().getComponent<UiRect>();
  CameraComponent* camera = Cam ? Cam->getComponent<CameraComponent>() : nullptr;
  if (!rect || !camera) return;
  const CanvasSystem& canvas = scene().system<CanvasSystem>();
  // Half the indicator's size is the margin that keeps it whole on the screen: at 100 wide on a
  // screen of 1080, its centre stays between 50 and 1030.
  const Vec2 half = rect->screenRect().size * 0.5f;
  const Vec2 screen = canvas.screenSize();

  const Vec3 at = target.transform().position();
  // The signed distance along the camera's forward axis, negative for a target behind it.
  const float depth = glm::dot(at - Cam->transform().position(), Cam->transform().forward());
  if (depth <= kNearDepth) {
    // Behind the camera the projection flips; the mirrored point keeps the side, the bottom edge
    // says "turn round".
    position = {camera->worldToScreen(Vec3(at.x, at.y, -at.z)).x, half.y};
  } else {
    const Vec3 projected = camera->worldToScreen(at);
    position = {projected.x, projected.y};
  }
  // Not glm::clamp: an indicator wider than the screen still lands on one edge.
  const auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
  // The caller's position keeps the unclamped point, and only this copy is held inside the
  // margins: with the bounds 50 and 1030, an x of 1200 becomes 1030.
  const Vec2 p{clamp(position.x, half.x, screen.x - half.x), clamp(position.y, half.y, screen.y - half.y)};
  rect->setScreenPosition(p);

  // The clamp hands back the bound itself, so an exact comparison tells whether the target lies at
  // or beyond that edge.
  const bool left = p.x == half.x, right = p.x == screen.x - half.x;
  const bool bottom = p.y == half.y, top = p.y == screen.y - half.y;
  // Touching no edge means the target itself is in view and needs no indicator. A target nearer
  // than kNearDepth was given the height half.y above, so it counts as the bottom edge and its
  // indicator stays shown.
  if (!left && !right && !bottom && !top) {
    indicator.gameObject().setActive(false);
    return;
  }
  indicator.gameObject().setActive(true);
  // The cast drops the fraction, so a distance of 12.9 reads "12 m".
  if (label && Character)
    label->Text = std::to_string(static_cast<int>(horizontalDistance(Character->transform().position(), at))) +
                  vocab::DistanceSuffix;
  auto* arrowRect = arrow ? arrow->gameObject().getComponent<UiRect>() : nullptr;
  if (!arrowRect) return;
  // The sides are tested first, so in a corner left or right wins over bottom or top. The arrow is
  // unrotated at the bottom edge, and the other angles are turns from there.
  if (left)
    arrowRect->setRotation(-90.0f);
  else if (right)
    arrowRect->setRotation(90.0f);
  else if (bottom)
    arrowRect->setRotation(0.0f);
  else if (top)
    arrowRect->setRotation(180.0f);
}

}  // namespace sw
