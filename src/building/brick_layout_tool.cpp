/*
 * Wraps each piece whose collider lies in the query box into a new brick under the tool's object,
 * and records the brick in ListBricks. update() repeats this every frame while Testing is set, so
 * a wrapped piece has to drop out of the next query.
 */
#include "building/brick_layout_tool.h"

#include "game_base/vocabulary.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"

namespace sw {

void Bricks::reflect(Reflect<Bricks>& r) { r.field("CodeColor", &Bricks::CodeColor).runInEditMode(); }

void Test::reflect(Reflect<Test>& r) {
  r.field("Prefab", &Test::Prefab)
      .field("ListBricks", &Test::ListBricks)
      .field("SizeColliderTest", &Test::SizeColliderTest)
      .field("OffSet", &Test::OffSet)
      .field("Testing", &Test::Testing)
      .field("Appearance", &Test::Appearance)
      .method("SetMesh", &Test::SetMesh)
      .runInEditMode();
}

Vec3 Test::gizmoCentre() const { return transform().position() + OffSet; }

void Test::update() {
  if (Testing) SetMesh();
  // The editor view shows the query region as a red wire cube.
  if (scene().editMode()) scene().system<RenderSystem>().drawWireCube(gizmoCentre(), gizmoSize(), Color(1, 0, 0, 1));
}

void Test::SetMesh() {
  if (!Prefab) return;
  const std::vector<Collider*> found =
      overlapBox(scene(), transform().position() + OffSet, SizeColliderTest, Quat(1, 0, 0, 0));
  // Held by Ref: destroying one piece's collider must not leave the others dangling.
  std::vector<Ref<Component>> colliders(found.begin(), found.end());
  for (const Ref<Component>& ref : colliders) {
    Component* collider = ref.get();
    if (!collider) continue;
    GameObject& piece = collider->gameObject();
    GameObject* brick = scene().instantiate(*Prefab->root, Vec3(0), Quat(1, 0, 0, 0), &gameObject());
    brick->transform().setLocalPosition(piece.transform().localPosition());
    brick->transform().setLocalScale(piece.transform().localScale());
    // The brick has already taken the piece's local position and scale, so the piece is reset to
    // zero and one beneath it; otherwise both would apply twice. The piece's rotation is not
    // reset.
    piece.setParent(brick, true);
    piece.transform().setLocalPosition(Vec3(0));
    piece.transform().setLocalScale(Vec3(1));
    Animator* animator = piece.addComponent<Animator>();
    animator->Controller = Appearance;
    // Done after the piece's scale is reset, so the piece shrinks with its brick: a scale of 1
    // becomes 0.95 on each axis.
    brick->transform().setLocalScale(brick->transform().localScale() - Vec3(0.05f));
    piece.setName(vocab::MeshName);
    brick->setName(vocab::BricksName);
    ListBricks.emplace_back(brick);
    // Left in place, this box would be found again on the next frame and the piece wrapped a
    // second time. Destroying it at once also keeps it out of a query made later in the same
    // frame.
    if (auto* box = piece.getComponent<BoxCollider>()) scene().destroyImmediate(box);
  }
}

}  // namespace sw
