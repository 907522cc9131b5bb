// The finished models of the shipped buildings as a player sees them after a win: a round part
// stacked on another either lines up with it or steps out plainly, never by a sliver whose lit
// top would show as a pale seam along the joint.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "source_assets.h"

namespace sw::test {
namespace {

constexpr float kSame = 1e-3f;
constexpr float kPlainStep = 0.1f;  // the narrowest step that reads as a step at the shot's distance

struct Round {
  std::string name;
  float x, z, bottom, top, radius;
};

std::vector<Round> roundParts(const nlohmann::json& complete) {
  std::vector<Round> parts;
  for (const auto& part : complete.value("children", nlohmann::json::array())) {
    bool cylinder = false;
    for (const auto& c : part.value("components", nlohmann::json::array()))
      cylinder |= c.value("type", "") == "MeshHolder" && c.value("Shape", "") == "Cylinder";
    const auto turn = part.value("rotation", std::vector<float>{0, 0, 0});
    if (!cylinder || std::abs(turn[0]) > kSame || std::abs(turn[2]) > kSame) continue;
    const auto at = part["position"].get<std::vector<float>>();
    const auto size = part["scale"].get<std::vector<float>>();
    parts.push_back({part.value("name", ""), at[0], at[2], at[1] - size[1] / 2, at[1] + size[1] / 2, size[0] / 2});
  }
  return parts;
}

TEST(FinishedModels, RoundPartsStackedOnEachOtherLineUpOrStepOutPlainly) {
  int buildings = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::string(SW_ASSET_DIR) + "/templates/buildings")) {
    std::ifstream in(file.path());
    const nlohmann::json building = nlohmann::json::parse(in);
    for (const auto& child : building.value("children", nlohmann::json::array())) {
      if (child.value("name", "") != "Building_Complete") continue;
      ++buildings;
      const std::vector<Round> parts = roundParts(child);
      for (const Round& below : parts)
        for (const Round& above : parts) {
          if (std::abs(below.top - above.bottom) > kSame || std::abs(below.x - above.x) > kSame ||
              std::abs(below.z - above.z) > kSame)
            continue;
          const float step = std::abs(below.radius - above.radius);
          EXPECT_TRUE(step < kSame || step >= kPlainStep) << file.path().filename() << ": " << above.name
                                                          << " stands on " << below.name << " with a ledge of " << step;
        }
    }
  }
  EXPECT_GE(buildings, 16);
}

}  // namespace
}  // namespace sw::test
