#pragma once
#include "platform/core/component.h"
#include "platform/navigation/nav_bake_settings.h"

namespace sw {

// The scene's navmesh bake settings as scene data, one per scene; without one the scene bakes with
// NavBakeSettings' defaults. Field meanings are those of NavBakeSettings.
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

  static void reflect(Reflect<NavBakeSettingsComponent>& r);

  NavBakeSettings settings() const {
    return {CellSize,      CellHeight,      AgentHeight,   AgentRadius,  MaxClimb,     MaxSlope, TileSize,
            RegionMinSize, RegionMergeSize, EdgeMaxLength, EdgeMaxError, MaxObstacles, MaxAgents};
  }

protected:
  void onCreate() override;
};

}  // namespace sw
