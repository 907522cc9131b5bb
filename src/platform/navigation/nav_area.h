#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/navigation/nav_bake_settings.h"

namespace sw {

enum class NavAreaKind { Walkable, Obstacle };

template <>
struct EnumNames<NavAreaKind> {
  static constexpr std::array<const char*, 2> names{"Walkable", "Obstacle"};
};

// Scene data for the navmesh bake: a box in the object's local space (Size, Center). A Walkable box gives its
// top face as ground; an Obstacle box is carved out of the ground. Only areas active and enabled when the
// scene bakes count; moving or switching one later changes nothing until the next bake.
class NavArea : public Component {
public:
  NavAreaKind Kind = NavAreaKind::Walkable;
  Vec3 Size{1};
  Vec3 Center{0};

  static void reflect(Reflect<NavArea>& r);

  // Adds this area, placed by its object's transform, to the bake input.
  void addTo(NavBakeInput& input) const;

protected:
  void onCreate() override;
};

}  // namespace sw
