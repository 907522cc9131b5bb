#pragma once
#include <cstdint>

#include "platform/render/mesh_data.h"

namespace sw {

// Flat-shaded low-poly shapes centred on the origin, Y up. Each triangle has its own three
// vertices so its face normal gives the faceted look.
MeshData makeBox(const Vec3& size);
MeshData makeSphere(float radius, int segments = 12, int rings = 8);
// Height is end to end along Y, including both caps; clamped to at least 2 * radius.
MeshData makeCapsule(float radius, float height, int segments = 12, int capRings = 3);
MeshData makeCylinder(float radius, float height, int segments = 12);
// Apex up.
MeshData makeCone(float radius, float height, int segments = 12);
// Single-sided, facing +Y, lying in the XZ plane.
MeshData makePlane(const Vec2& size);
// A jittered icosphere: the same seed always gives the same rock.
MeshData makeRock(std::uint64_t seed, float radius = 0.5f);

}  // namespace sw
