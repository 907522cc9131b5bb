#pragma once
#include <vector>

#include "platform/core/math.h"

namespace sw {

// How the walkable surface is voxelised. Scene data, so a plain struct; lengths in world units, angles in
// degrees. The defaults suit a level of about 60 x 60 units walked by characters of radius 0.5, height 2.
struct NavBakeSettings {
  float cellSize = 0.2f;       // horizontal voxel size
  float cellHeight = 0.1f;     // vertical voxel size
  float agentHeight = 2.0f;    // clearance needed above the ground
  float agentRadius = 0.5f;    // walls and obstacles are kept this far from the walkable surface
  float maxClimb = 0.4f;       // highest step an agent walks up
  float maxSlope = 45.0f;      // steepest walkable ground
  int tileSize = 48;           // cells per tile side; run-time obstacles rebuild whole tiles
  float regionMinSize = 8.0f;  // cells; smaller isolated regions are dropped
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;  // world units
  float edgeMaxError = 1.3f;    // cells
  int maxObstacles = 128;       // run-time obstacles alive at once
  int maxAgents = 64;
};

// An oriented box: yaw in degrees about the up axis, the same rotation as quatFromEuler({0, yaw, 0}).
struct NavBox {
  Vec3 centre{0.0f};
  Vec3 halfExtents{0.5f};
  float yawDegrees = 0.0f;
};

// Walkable ground as an indexed triangle list (counter-clockwise seen from above) plus static boxes that
// carve holes into it.
struct NavBakeInput {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  std::vector<NavBox> obstacles;
};

}  // namespace sw
