#pragma once
// What the player character and the competitors do alike as carriers of bricks: the slots on
// the back, the palette colouring, the result row's count-up, turning at their own height and
// the animation flags read back.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/object.h"
#include "platform/render/body_renderer.h"
#include "platform/render/material.h"

namespace sw {

// One arriving brick: shows the slot at `count`; counts it (and tags the carrier "Full") only
// while a later slot is left, so with n slots the count stops at n - 1.
void chargeBrick(const std::vector<Ref<GameObject>>& slots, int& count, GameObject& carrier);
// No arriving brick would be counted any more.
bool bagIsFull(const std::vector<Ref<GameObject>>& slots, int count);
void setBrickSlotActive(const std::vector<Ref<GameObject>>& slots, int index, bool active);
void hideBrickSlots(const std::vector<Ref<GameObject>>& slots);

// The bricks take the shared palette material; the body's own copy at index 1 ("Human") or 0
// ("Stickman") takes its colour; any other kind leaves the body as it is.
void paintCarrier(const std::vector<Ref<GameObject>>& slots, BodyRenderer* body, const std::string& kind,
                  const std::shared_ptr<Material>& material);

// The result row takes the palette colour on its image.
void colourResultRow(GameObject* row, const std::shared_ptr<Material>& material);
// One frame of the count-up to `total` on the row's first label; false once it has ended.
bool countUpBricks(float& current, int total, GameObject* row);

// The point with its height replaced by the object's own.
Vec3 atOwnHeight(const Transform& own, const Vec3& point);
// The distance to the point taken at the object's own height: only the two horizontal axes count.
float horizontalDistance(const Transform& own, const Vec3& point);
// Turns about the vertical axis only, to face the point.
void faceAtOwnHeight(Transform& own, const Vec3& point);

bool animatorFlag(const Animator* animator, const char* name);
void setAnimatorFlag(Animator* animator, const char* name, bool value);
void fireAnimatorTrigger(Animator* animator, const char* name);

}  // namespace sw
