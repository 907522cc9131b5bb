#pragma once
// What every loader test needs: the test types registered, a temporary assets folder with the
// template loader, and an empty scene.
#include "asset_folder.h"
#include "platform/data/scene_file.h"
#include "test_types.h"

namespace sw::test {

struct LoaderSetup {
  LoaderSetup() {
    registerTestTypes();
    addTemplateLoader(assets);
    creations().clear();
  }

  AssetFolder folder;
  AssetRegistry assets{folder.root()};
  Scene scene{"test"};
};

}  // namespace sw::test
