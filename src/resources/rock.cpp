/*
 * Plays a rock burst in two phases: physics scatters the fragments, then update() steers them by
 * position into the carrier's next brick slot. start() tints and pushes the fragments and
 * schedules ActiveFollow, which strips their physics and sets Follow; until then update() does
 * nothing. The burst destroys itself once no fragment is left or the carrier stops receiving
 * bricks.
 */
#include "resources/rock.h"

#include "game_base/vocabulary.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "resources/brick_receiver.h"

namespace sw {

namespace {
constexpr float kScatterSeconds = 0.2f;
constexpr int kBaseSpeed = 25;
constexpr float kArrivalDistance = 0.1f;
// The scattering push: one explosion impulse from just below the burst's centre, so the fragments
// fly outwards and a little up before they turn towards the carrier.
constexpr float kScatterImpulse = 1.0f;
constexpr float kScatterRadius = 1.0f;
constexpr float kScatterLift = 0.3f;

// Moves one fragment towards the carrier's next brick slot and hands it over on arrival.
// False when the carrier has stopped and the whole burst must go.
bool stepFragment(Scene& scene, GameObject& fragment, BrickReceiver& carrier) {
  if (!carrier.receivesBricks()) return false;
  int next = 0;
  const GameObject* slot = carrier.nextBrickSlot(next);
  // With no slot for the next brick the fragment waits where it is and the burst lives on.
  if (!slot) return true;
  const Vec3 goal = slot->transform().position();
  // A fuller bag draws fragments faster: slot index 5 gives 25 + 5 = 30 units a second, or 0.5
  // units in a frame of 1/60 s.
  const float speed = static_cast<float>(next + kBaseSpeed);
  Transform& place = fragment.transform();
  place.setPosition(moveTowards(place.position(), goal, Time::deltaTime() * speed));
  if (glm::distance(place.position(), goal) <= kArrivalDistance) {
    carrier.ChargeBricks();
    scene.destroy(&fragment);
  }
  return true;
}
}  // namespace

void Rock::reflect(Reflect<Rock>& r) {
  r.field("Target", &Rock::Target)
      .field("Rocks", &Rock::Rocks)
      .field("Follow", &Rock::Follow)
      .method(vocab::call::ActiveFollow, &Rock::ActiveFollow);
}

void Rock::start() {
  if (Target) ManageRocksColors(Target->layer());
  Scatter();
  // The call goes by name, so it relies on reflect() registering ActiveFollow under the same
  // constant.
  invoke(vocab::call::ActiveFollow, kScatterSeconds);
}

void Rock::ManageRocksColors(std::int32_t Layer) {
  BrickReceiver* carrier = receiverOn(Target.get());
  if (!carrier || carrier->kindLayer() != Layer) return;
  for (const Ref<GameObject>& fragment : Rocks)
    if (fragment)
      if (auto* renderer = fragment->getComponent<MeshRenderer>())
        renderer->setSharedMaterial(carrier->brickMaterial());
}

void Rock::Scatter() {
  const Vec3 centre = transform().position();
  for (const Ref<GameObject>& fragment : Rocks)
    if (fragment)
      if (auto* body = fragment->getComponent<RigidBody>())
        body->addExplosionForce(kScatterImpulse, centre, kScatterRadius, kScatterLift, ForceMode::Impulse);
}

void Rock::ActiveFollow() {
  for (const Ref<GameObject>& fragment : Rocks) {
    if (!fragment) continue;
    // Collider and body go before Follow is set, so that physics no longer moves the fragments
    // while stepFragment places them.
    if (auto* collider = fragment->getComponent<BoxCollider>()) scene().destroy(collider);
    if (auto* body = fragment->getComponent<RigidBody>()) scene().destroy(body);
  }
  Follow = true;
}

void Rock::update() {
  if (!Follow) return;
  bool seen = false;
  for (const Ref<GameObject>& fragment : Rocks) {
    if (!fragment) continue;
    seen = true;
    if (BrickReceiver* carrier = receiverOn(Target.get()); carrier && !stepFragment(scene(), *fragment, *carrier))
      scene().destroy(&gameObject());
  }
  // Delivered fragments read as null in Rocks, so a pass that meets none means that the whole
  // burst has arrived.
  if (!seen) scene().destroy(&gameObject());
}

}  // namespace sw
