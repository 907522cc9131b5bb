#include "platform/navigation/nav_bake_settings_component.h"

#include <cstdio>

#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation_system.h"

namespace sw {

namespace {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The sane range of a setting, in thousandths for the lengths, refused as the scene file is read:
// a cell a millionth of a unit across makes more cells than an int counts, and a radius of 0
// leaves the competitors' crowd nothing to sort them by.
template <int LeastMilli, int MostMilli>
std::string between(const float& value) {
  const float least = LeastMilli / 1000.0f, most = MostMilli / 1000.0f;
  if (value >= least && value <= most) return "";
  return "must be from " + number(least) + " to " + number(most) + ", got " + number(value);
}

template <int Least, int Most>
std::string count(const int& value) {
  if (value >= Least && value <= Most) return "";
  return "must be from " + std::to_string(Least) + " to " + std::to_string(Most) + ", got " + std::to_string(value);
}

}  // namespace

void NavBakeSettingsComponent::reflect(Reflect<NavBakeSettingsComponent>& r) {
  using C = NavBakeSettingsComponent;
  r.field("CellSize", &C::CellSize, between<20, 5000>)
      .field("CellHeight", &C::CellHeight, between<10, 5000>)
      .field("AgentHeight", &C::AgentHeight, between<100, 50000>)
      .field("AgentRadius", &C::AgentRadius, between<50, 20000>)
      .field("MaxClimb", &C::MaxClimb, between<0, 50000>)
      .field("MaxSlope", &C::MaxSlope, between<0, 90000>)
      .field("TileSize", &C::TileSize, count<8, 255>)
      .field("RegionMinSize", &C::RegionMinSize, between<0, 1000000>)
      .field("RegionMergeSize", &C::RegionMergeSize, between<0, 1000000>)
      .field("EdgeMaxLength", &C::EdgeMaxLength, between<0, 1000000>)
      .field("EdgeMaxError", &C::EdgeMaxError, between<0, 10000>)
      .field("MaxObstacles", &C::MaxObstacles, count<1, 4096>)
      .field("MaxAgents", &C::MaxAgents, count<1, 1024>);
}

// The system must exist when the scene file's load is announced, or nothing bakes.
void NavBakeSettingsComponent::onCreate() { scene().system<NavigationSystem>(); }

}  // namespace sw
