#include "app/laid_brick_marks.h"

#include <algorithm>
#include <cmath>

#include "app/colour_marks.h"
#include "building/building.h"
#include "game_base/level_context.h"
#include "hud/colour_badge.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "player/brick_carrier.h"

namespace sw::app {

namespace {

// The mark's size against the brick's thinnest side: big enough to read from the follow camera,
// small enough that neighbouring marks never touch.
constexpr float kMarkToBrick = 1.6f;

const BrickCarrier* carrierOfCode(const LevelContext& level, const std::string& code, std::size_t& slot) {
  for (slot = 0; slot < level.characters().size(); ++slot)
    if (const BrickCarrier* carrier = carrierOn(level.characters()[slot].get()); carrier && carrier->CodeColor == code)
      return carrier;
  return nullptr;
}

// Of the brick's own side axes, the one that points most away from the site's middle.
Vec3 outwardFace(const Transform& brick, const Vec3& siteCentre) {
  Vec3 away = brick.position() - siteCentre;
  away.y = 0;
  if (glm::length(away) < 1e-4f) return Vec3(0, 0, -1);
  const Vec3 local = glm::inverse(brick.rotation()) * glm::normalize(away);
  if (std::abs(local.x) > std::abs(local.z)) return Vec3(local.x > 0 ? 1.0f : -1.0f, 0, 0);
  return Vec3(0, 0, local.z > 0 ? 1.0f : -1.0f);
}

// Turns a shape's own upright axis onto the face it stands out of.
Quat uprightOnto(const Vec3& face) {
  if (face.y > 0.5f) return Quat(1, 0, 0, 0);
  if (face.z != 0) return glm::angleAxis(face.z * glm::half_pi<float>(), Vec3(1, 0, 0));
  return glm::angleAxis(-face.x * glm::half_pi<float>(), Vec3(0, 0, 1));
}

void markBrick(GameObject& brick, std::size_t slot, const Color& brickColour, const Vec3& siteCentre) {
  const Vec3 scale = brick.transform().lossyScale();
  const float thinnest = std::min({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  if (thinnest < 1e-4f) return;
  const Color ink = readableOn(brickColour);
  // Half sunk into the face, so it shows as the shape's outline and not as a separate object.
  for (const Vec3& face : {Vec3(0, 1, 0), outwardFace(brick.transform(), siteCentre)}) {
    GameObject* mark = addColourMark(brick.scene(), brick, slot, face * 0.5f, ink);
    const Quat turn = uprightOnto(face);
    // The brick's scale is undone along whichever of its axes each of the mark's own lies on, so
    // a shape keeps its outline on a long or flat brick.
    Vec3 markScale(0);
    for (int axis = 0; axis < 3; ++axis) {
      Vec3 own(0);
      own[axis] = 1;
      const Vec3 onBrick = glm::abs(turn * own);
      const int along = onBrick.x > 0.5f ? 0 : onBrick.y > 0.5f ? 1 : 2;
      markScale[axis] = thinnest * kMarkToBrick / std::abs(scale[along]);
    }
    mark->transform().setLocalRotation(turn);
    mark->transform().setLocalScale(markScale);
  }
}

}  // namespace

void LaidBrickMarks::reflect(Reflect<LaidBrickMarks>&) {}

void LaidBrickMarks::update() {
  const auto* site = gameObject().getComponent<Building>();
  const LevelContext* level = levelContext(scene());
  if (!site || !level) return;
  const std::size_t laid = std::min(site->ListBrickCodeColors.size(), site->ListBricks.size());
  marked_.resize(site->ListBricks.size());
  for (std::size_t i = 0; i < marked_.size(); ++i) {
    const std::string code = i < laid ? site->ListBrickCodeColors[i] : std::string();
    GameObject* brick = site->ListBricks[i].get();
    if (!brick || marked_[i] == code) continue;
    marked_[i] = code;
    removeColourMarks(*brick);
    std::size_t slot = 0;
    const BrickCarrier* carrier = code.empty() ? nullptr : carrierOfCode(*level, code, slot);
    if (carrier && carrier->Original_Material)
      markBrick(*brick, slot, carrier->Original_Material->color, transform().position());
  }
}

}  // namespace sw::app
