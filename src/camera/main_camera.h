#pragma once
#include <optional>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/render/mesh_data.h"

namespace sw {

// Trails the player at a fixed offset, shakes on request, glides to the finished building.
class MainCamera : public Component {
public:
  Ref<GameObject> Character;
  Ref<GameObject> Building;
  Vec3 OffSet{0, 9, -9};
  Vec3 OffSetRotation{0};
  Vec3 OffSetShake{0};
  bool FollowBuilding = false;
  bool FollowAICharacter = false;
  bool ActiveShake = false;

  static void reflect(Reflect<MainCamera>& r);

  void ShakeCamera();
  void ManageAICharacter();
  void AddCharacter(GameObject* object);
  void AddBuilding(GameObject* target, const Vec3& offset, const Vec3& angle);
  // A won level ends with a short look at the city round the finished building: a little later,
  // the building shot draws back until every building in `city` shows too.
  void LookAtCity(const Bounds& city);
  // The race has begun: an opening view gives way to the follow view.
  void StartFollow();
  // What of the building stands so far; the follow draws back to keep its top in the picture.
  void KeepInView(const Bounds& standing);

protected:
  void start() override;
  void update() override;
  void lateUpdate() override;

private:
  Sequence CalculeShake();
  Sequence StopCalculeShake();
  Sequence DrawBackToTheCity(Bounds city);
  // Until the player first moves: where the camera shows both the player and the level's site,
  // when the site lies off the follow view (from the second level on, the characters start at
  // the building before). Nothing when the follow view shows the site already.
  std::optional<Vec3> openingView() const;
  // OffSet, drawn back on a screen narrower than 16:9 (a phone held upright), so that the ground
  // across the screen at the player stays at least three quarters of what 16:9 shows.
  Vec3 followOffset() const;
  // Where the follow takes the camera: the follow offset from the player, drawn back further
  // while the building in view would rise into the level counter and the standings.
  Vec3 followGoal() const;

  std::optional<Vec3> opening_;
  std::optional<Bounds> standing_;
};

}  // namespace sw
