/*
 * Fills the type registry with component types and an asset registry with loaders. The platform's
 * types are registered first, then the game's, then the app's own. The two functions share no
 * state here: types go to the single TypeRegistry instance, loaders to the registry the caller
 * passes in.
 */
#include "app/registration.h"

#include "app/colour_marks.h"
#include "app/demo_tint.h"
#include "app/game_types.h"
#include "app/laid_brick_marks.h"
#include "app/pause_menu.h"
#include "platform/animation/animation_loaders.h"
#include "platform/animation/animation_types.h"
#include "platform/audio/audio_types.h"
#include "platform/core/reflect.h"
#include "platform/data/scene_file.h"
#include "platform/input/input_types.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"

namespace sw::app {

void registerComponentTypes() {
  registerPhysicsTypes();
  registerNavigationTypes();
  registerAnimationTypes();
  registerRenderTypes();
  registerUiTypes();
  registerInputTypes();
  registerAudioTypes();
  registerGameTypes();
  // The string is the registered name and does not follow the class: renaming the C++ type leaves
  // it unchanged.
  TypeRegistry::instance().add<DemoTint>("DemoTint");
  TypeRegistry::instance().add<PauseMenu>("PauseMenu");
  TypeRegistry::instance().add<ColourMark>("ColourMark");
  TypeRegistry::instance().add<LaidBrickMarks>("LaidBrickMarks");
}

void addAssetLoaders(AssetRegistry& assets) {
  addTemplateLoader(assets);
  addAnimationLoaders(assets);
  addRenderLoaders(assets);
  addAudioLoaders(assets);
}

}  // namespace sw::app
