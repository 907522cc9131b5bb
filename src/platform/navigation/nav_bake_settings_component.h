#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/navigation/nav_bake_settings.h"

namespace sw {

// The scene's navmesh bake settings as scene data (type name "NavBakeSettings"), one per scene; without one
// the scene bakes with NavBakeSettings' defaults. Field meanings are those of NavBakeSettings.
class NavBakeSettingsComponent : public Component {
public:
  float CellSize = NavBakeSettings{}.cellSize;
  float CellHeight = NavBakeSettings{}.cellHeight;
  float AgentHeight = NavBakeSettings{}.agentHeight;
  float AgentRadius = NavBakeSettings{}.agentRadius;
  float MaxClimb = NavBakeSettings{}.maxClimb;
  float MaxSlope = NavBakeSettings{}.maxSlope;
  int TileSize = NavBakeSettings{}.tileSize;
  float RegionMinSize = NavBakeSettings{}.regionMinSize;
  float RegionMergeSize = NavBakeSettings{}.regionMergeSize;
  float EdgeMaxLength = NavBakeSettings{}.edgeMaxLength;
  float EdgeMaxError = NavBakeSettings{}.edgeMaxError;
  int MaxObstacles = NavBakeSettings{}.maxObstacles;
  int MaxAgents = NavBakeSettings{}.maxAgents;

  static void reflect(Reflect<NavBakeSettingsComponent>& r) {
    using C = NavBakeSettingsComponent;
    r.field("CellSize", &C::CellSize)
        .field("CellHeight", &C::CellHeight)
        .field("AgentHeight", &C::AgentHeight)
        .field("AgentRadius", &C::AgentRadius)
        .field("MaxClimb", &C::MaxClimb)
        .field("MaxSlope", &C::MaxSlope)
        .field("TileSize", &C::TileSize)
        .field("RegionMinSize", &C::RegionMinSize)
        .field("RegionMergeSize", &C::RegionMergeSize)
        .field("EdgeMaxLength", &C::EdgeMaxLength)
        .field("EdgeMaxError", &C::EdgeMaxError)
        .field("MaxObstacles", &C::MaxObstacles)
        .field("MaxAgents", &C::MaxAgents);
  }

  NavBakeSettings settings() const {
    return {CellSize,      CellHeight,    AgentHeight,   AgentRadius,  MaxClimb, MaxSlope, TileSize,
            RegionMinSize, RegionMergeSize, EdgeMaxLength, EdgeMaxError, MaxObstacles, MaxAgents};
  }

protected:
  void onCreate() override;
};

}  // namespace sw
