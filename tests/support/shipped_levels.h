#pragma once
// The levels the shipped world scenes list, read from their files, so tests over "every level"
// follow the content as it grows.
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "source_assets.h"

namespace sw::test {

struct ShippedLevel {
  int world;  // index: 0 is World1
  int level;
  std::vector<float> site;  // x, y, z of the level's "Point Building", where its building stands
};

inline std::vector<ShippedLevel> shippedLevels() {
  std::vector<ShippedLevel> levels;
  for (int w = 0; w < 2; ++w) {
    std::ifstream in(std::string(SW_ASSET_DIR) + "/scenes/World" + std::to_string(w + 1) + ".json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& object : scene["objects"]) {
      if (object.value("name", "") != "Levels") continue;
      int l = 0;
      for (const auto& root : object["children"]) {
        std::vector<float> site{0, 0, 0};
        for (const auto& child : root.value("children", nlohmann::json::array()))
          if (child.value("name", "") == "Point Building") site = child["position"].get<std::vector<float>>();
        levels.push_back({w, l++, site});
      }
    }
  }
  return levels;
}

}  // namespace sw::test
