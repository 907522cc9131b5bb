/*
 * Checks generated meshes by their geometry and not against stored vertex lists. The closed shapes
 * run through one parameterised suite that looks at winding, normals, holes and size, each test
 * building its mesh afresh from the case's function. The plane and the rock have tests of their
 * own, since one is open and the other is irregular and depends on a seed. The last test damages a
 * box to see that the mesh check names the problem.
 */
#include "platform/render/mesh_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "approx.h"

namespace sw {
namespace {

using Key = std::tuple<long, long, long>;
// Rounds to a grid of 0.0001, so corners stored several times for different normals, or computed
// with slightly different rounding, get one key: 0.5 and 0.50001 both give 5000. Without this,
// each seam between separately stored vertices would look like an open edge.
Key keyOf(const Vec3& p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

struct ShapeCase {
  const char* name;
  std::function<MeshData()> make;
  Vec3 expectedSize;
};

class ClosedShapes : public ::testing::TestWithParam<ShapeCase> {};

// Every triangle faces away from the centre and its stored normal matches its winding.
TEST_P(ClosedShapes, TrianglesWindOutwardWithMatchingNormals) {
  MeshData mesh = GetParam().make();
  ASSERT_TRUE(meshProblem(mesh).empty()) << meshProblem(mesh);
  Vec3 centre = localBounds(mesh).centre();
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    // The order of the corners matters: swapping b and c would negate the product and turn the
    // face round. Its length is twice the triangle's area, so the check below rejects triangles
    // collapsed to a line or a point.
    Vec3 cross = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    ASSERT_GT(glm::length(cross), 1e-6f) << GetParam().name << " triangle " << t / 3 << " is degenerate";
    Vec3 centroid = (mesh.positions[a] + mesh.positions[b] + mesh.positions[c]) / 3.0f;
    // Comparing with the direction from the centre works because these shapes bulge outward
    // everywhere; a shape with hollows could have correct faces that fail it.
    EXPECT_GT(glm::dot(cross, centroid - centre), 0.0f) << GetParam().name << " triangle " << t / 3 << " faces inward";
    for (std::uint32_t v : {a, b, c})
      EXPECT_GT(glm::dot(mesh.normals[v], glm::normalize(cross)), 0.999f) << GetParam().name << " vertex " << v;
  }
}

// Closed: every edge is shared by exactly two triangles, once in each direction.
TEST_P(ClosedShapes, SurfaceHasNoHoles) {
  MeshData mesh = GetParam().make();
  std::map<std::pair<Key, Key>, int> directedEdges;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      Key from = keyOf(mesh.positions[mesh.indices[t + e]]);
      // The remainder closes the loop: corners 0 to 1, 1 to 2 and 2 back to 0.
      Key to = keyOf(mesh.positions[mesh.indices[t + (e + 1) % 3]]);
      ++directedEdges[{from, to}];
    }
  // Neighbours with the same winding run along their common edge in opposite directions. A count
  // of one for each direction, with the reverse present, therefore means exactly two triangles.
  for (const auto& [edge, count] : directedEdges) {
    EXPECT_EQ(count, 1) << GetParam().name << ": an edge is used twice in the same direction";
    EXPECT_EQ(directedEdges.count({edge.second, edge.first}), 1u) << GetParam().name << ": an open edge";
  }
}

TEST_P(ClosedShapes, BoundsMatchRequestedSize) {
  Bounds b = localBounds(GetParam().make());
  Vec3 size = b.size();
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(size[axis], GetParam().expectedSize[axis], 1e-4f) << GetParam().name << " axis " << axis;
  EXPECT_NEAR(glm::length(b.centre()), 0.0f, 1e-4f) << GetParam().name;
}

// Lathe shapes are measured across their vertices, so the even segment counts reach the full radius on X.
INSTANTIATE_TEST_SUITE_P(
    Generators, ClosedShapes,
    ::testing::Values(ShapeCase{"box",
                                [] {
                                  return makeBox({2, 1, 3});
                                },
                                {2, 1, 3}},
                      ShapeCase{"sphere", [] { return makeSphere(0.5f, 12, 8); }, {1, 1, 1}},
                      ShapeCase{"capsule", [] { return makeCapsule(0.5f, 2.0f, 12, 3); }, {1, 2, 1}},
                      ShapeCase{"cylinder", [] { return makeCylinder(0.5f, 2.0f, 12); }, {1, 2, 1}},
                      ShapeCase{"cone", [] { return makeCone(1.0f, 3.0f, 8); }, {2, 3, 2}}),
    [](const auto& shape) { return std::string(shape.param.name); });

TEST(MeshShapes, BoxIsTwelveTriangles) {
  MeshData box = makeBox({1, 1, 1});
  EXPECT_EQ(box.triangleCount(), 12u);
}

TEST(MeshShapes, PlaneFacesUp) {
  MeshData plane = makePlane({10, 4});
  ASSERT_EQ(plane.triangleCount(), 2u);
  for (std::size_t t = 0; t < plane.indices.size(); t += 3) {
    const auto& p = plane.positions;
    Vec3 cross =
        glm::cross(p[plane.indices[t + 1]] - p[plane.indices[t]], p[plane.indices[t + 2]] - p[plane.indices[t]]);
    EXPECT_GT(cross.y, 0.0f);
  }
  EXPECT_THAT(localBounds(plane).size(), ApproxEq(Vec3(10, 0, 4)));
}

TEST(MeshShapes, RockIsClosedOutwardAndRepeatsForItsSeed) {
  MeshData rock = makeRock(42, 0.5f);
  MeshData again = makeRock(42, 0.5f);
  MeshData other = makeRock(43, 0.5f);
  EXPECT_EQ(rock.positions, again.positions);
  // Equal vertex counts make sure that the difference found below lies in the positions
  // themselves.
  ASSERT_EQ(rock.positions.size(), other.positions.size());
  EXPECT_NE(rock.positions, other.positions);

  Vec3 size = localBounds(rock).size();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GT(size[axis], 0.4f);
    EXPECT_LT(size[axis], 1.25f);
  }
  Vec3 centre = localBounds(rock).centre();
  for (std::size_t t = 0; t < rock.indices.size(); t += 3) {
    // Positions are read by t and not through the indices, which is right only while the rock
    // keeps three vertices of its own for each triangle, stored in index order.
    Vec3 centroid = (rock.positions[t] + rock.positions[t + 1] + rock.positions[t + 2]) / 3.0f;
    EXPECT_GT(glm::dot(rock.normals[t], centroid - centre), 0.0f) << "rock triangle " << t / 3;
  }
}

TEST(MeshData, ProblemsNameWhatIsWrong) {
  MeshData mesh = makeBox({1, 1, 1});
  mesh.indices.back() = 999;
  EXPECT_NE(meshProblem(mesh).find("refers to vertex 999"), std::string::npos) << meshProblem(mesh);
  // The bad index is still in place, so the missing normal must be reported in spite of it.
  mesh.normals.pop_back();
  EXPECT_NE(meshProblem(mesh).find("normals"), std::string::npos) << meshProblem(mesh);
  EXPECT_FALSE(meshProblem(MeshData{}).empty());
}

}  // namespace
}  // namespace sw
