#pragma once
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/data/template.h"

namespace sw {

// The brick layout tool: while Testing is set, wraps every modelled piece inside its query box
// into a brick made from Prefab, for a building's brick list. Runs while a template is edited.
class Test : public Component {
public:
  Asset<Template> Prefab;
  std::vector<Ref<GameObject>> ListBricks;
  Vec3 SizeColliderTest{1};
  Vec3 OffSet{0};
  bool Testing = false;
  // The controller given to every wrapped piece: the brick's appearance when it is laid.
  Asset<const ControllerDefinition> Appearance;

  static void reflect(Reflect<Test>& r);

  void SetMesh();
  // The red wire cube of the editor view: centre and total size.
  Vec3 gizmoCentre() const;
  Vec3 gizmoSize() const { return SizeColliderTest; }

protected:
  void update() override;
};

// Marks a brick made by the layout tool.
class Bricks : public Component {
public:
  std::string CodeColor;

  static void reflect(Reflect<Bricks>& r);
};

}  // namespace sw
