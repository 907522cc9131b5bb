#pragma once
// A temporary asset folder for small level files, and the engine with the game's types, a
// preference store on a temporary file and every asset loader the level files need.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/registration.h"
#include "flow/main_game.h"
#include "platform/core/engine.h"
#include "platform/data/asset_registry.h"
#include "platform/storage/preference_store.h"
#include "player/brick_carrier.h"

namespace sw::test {

// Colours of the shipped palette, for rosters that wear them.
constexpr Color kOrange{0.902f, 0.624f, 0.0f};
constexpr Color kBlue{0.0f, 0.447f, 0.698f};
constexpr Color kGreen{0.0f, 0.620f, 0.451f};
constexpr Color kVermilion{0.835f, 0.369f, 0.0f};

class TempAssets {
public:
  TempAssets() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root_ = std::filesystem::temp_directory_path() / ("sw_flow_" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TempAssets() { std::filesystem::remove_all(root_); }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  std::string root() const { return root_.string(); }
  void write(const std::string& assetPath, const std::string& text) const {
    const auto file = root_ / assetPath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

private:
  std::filesystem::path root_;
};

class FlowFixture : public ::testing::Test {
protected:
  FlowFixture() : store_((std::filesystem::path(files_.root()) / "prefs.sqlite").string()), assets_(files_.root()) {
    app::registerComponentTypes();
    app::addAssetLoaders(assets_);
    engine_.provide(&store_);
    engine_.setScene(std::make_unique<Scene>("T"));
  }

  Scene& scene() { return *engine_.scene(); }

  // The controller at /Game takes the characters at `paths` as its roster, in slot order, each
  // wearing its own colour (material and colour code) from `colours`.
  void enterRoster(const std::vector<const char*>& paths, const std::vector<Color>& colours) {
    auto* game = scene().find("/Game")->getComponent<MainGame>();
    for (std::size_t slot = 0; slot < paths.size(); ++slot) {
      GameObject* character = scene().find(paths[slot]);
      BrickCarrier* carrier = carrierOn(character);
      carrier->Original_Material = std::make_shared<Material>();
      carrier->Original_Material->color = colours[slot];
      carrier->CodeColor = colorCode(colours[slot]);
      game->ListCompetitors.emplace_back(character);
    }
  }

  TempAssets files_;
  PreferenceStore store_;
  AssetRegistry assets_;
  Engine engine_;  // ends first: its scene may still reach the store
};

}  // namespace sw::test
