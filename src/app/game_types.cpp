/*
 * Fills the engine's shared type registry with the game's component classes, from the level flow
 * and the building to the characters, the stones and the on-screen display. Each class is paired
 * with a text name.
 */
#include "app/game_types.h"

#include "building/brick_layout_tool.h"
#include "building/building.h"
#include "building/drop_off_area.h"
#include "camera/main_camera.h"
#include "competitors/competitors.h"
#include "flow/facebook_sdk.h"
#include "flow/main_game.h"
#include "flow/main_menu.h"
#include "hud/carried_bricks.h"
#include "hud/safe_area.h"
#include "hud/way_point.h"
#include "platform/core/reflect.h"
#include "player/character.h"
#include "player/hammer.h"
#include "player/player_controller.h"
#include "resources/rock.h"
#include "resources/stone.h"

namespace sw {

// The text name is independent of the C++ one: renaming a class leaves its registered name as it
// was until the string is changed too.
void registerGameTypes() {
  TypeRegistry& types = TypeRegistry::instance();
  types.add<MainGame>("MainGame");
  types.add<MainMenu>("MainMenu");
  types.add<FacebookSdk>("FacebookSdk");
  types.add<Building>("Building");
  types.add<Test>("Test");
  types.add<Bricks>("Bricks");
  types.add<Stone>("Stone");
  types.add<Rock>("Rock");
  types.add<MainCamera>("MainCamera");
  types.add<Character>("Character");
  types.add<Hammer>("Hammer");
  types.add<PlayerController>("PlayerController");
  types.add<CommonOnScreenControl>("CommonOnScreenControl");
  types.add<Competitors>("Competitors");
  types.add<WayPoint>("WayPoint");
  types.add<SafeArea>("SafeArea");
  types.add<CarriedBricks>("CarriedBricks");
  types.add<DropOffArea>("DropOffArea");
}

}  // namespace sw
