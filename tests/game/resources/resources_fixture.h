#pragma once
// A scene with the game's types registered, the rock burst template and disabled carriers: the
// burst and the stone only read a carrier's fields and call its ChargeBricks, so the carrier's
// own behaviour stays out of these tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "competitors/competitors.h"
#include "game_base/vocabulary.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/data/scene_file.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "player/character.h"
#include "resources/rock.h"
#include "source_assets.h"

namespace sw::test {

class ResourcesFixture : public ::testing::Test {
protected:
  ResourcesFixture() : assets_(SW_ASSET_DIR) {
    registerPhysicsTypes();
    registerRenderTypes();
    registerGameTypes();
    addTemplateLoader(assets_);
    addRenderLoaders(assets_);
    engine_.setScene(std::make_unique<Scene>("T"));
  }

  Scene& scene() { return *engine_.scene(); }
  void frame() { engine_.frame(1.0 / 60); }
  void runFor(double seconds) {
    for (double end = Time::time() + seconds; Time::time() < end;) frame();
  }

  Asset<Template> rockBurst() {
    const std::string path = "templates/rocks/RockBurst.json";
    return Asset<Template>(assets_.get<Template>(path), path);
  }

  // A carrier on the given layer with `slots` brick slots lined up above and behind it.
  template <class C>
  C* carrier(const Vec3& position, int layer, int slots) {
    GameObject* object = scene().createObject("Carrier");
    object->setLayer(layer);
    object->transform().setPosition(position);
    C* c = object->addComponent<C>();
    c->setEnabled(false);
    for (int i = 0; i < slots; ++i) {
      GameObject* slot = scene().createObject("Slot" + std::to_string(i), object);
      slot->transform().setLocalPosition(Vec3(0, 1 + 0.3f * static_cast<float>(i), -0.5f));
      slot->setActive(false);
      c->ListBrick.push_back(slot);
    }
    return c;
  }

  std::vector<Rock*> bursts() {
    std::vector<Rock*> found;
    for (GameObject* o : scene().objects())
      if (Rock* r = o->getComponent<Rock>(); r && !o->destroyed()) found.push_back(r);
    return found;
  }

  Engine engine_;
  AssetRegistry assets_;
};

}  // namespace sw::test
